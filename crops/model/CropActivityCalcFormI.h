#pragma once

// What the activity calculations ask of the form in the cropping main window's centre panel.
// Which spray and product tables, lookups and cost source a calculation uses follows that
// form; a centre form that implements this beside the controller's open-form interface is
// asked, and with none the activity type decides.

#include <QString>
#include <cstdint>

class IInventoryUsage;
class TDbTable;
class TMvMemTable;

// The open activity form, as far as the calculations choose by it.
enum class TCropCalcFormKind : uint8_t {
    ccfNone,     // no activity form
    ccfPlanting, // planting, spraying, cultivating and fertilising
    ccfRecommendation,
    ccfCropPlan,
    ccfMonitoringTest,
    ccfGeneral,
    ccfWaterUseIndex,
    ccfOther // any other activity form
};

// What the calculations ask of the activity form open in the crop main window.
class ICropCalcForm
{
public:
    virtual ~ICropCalcForm() = default;
    virtual TCropCalcFormKind CalcFormKind() const = 0;

    // The data sets of the form's spray and product grids and its own lookups; null where the
    // form has none, and the store's serve instead.
    virtual TMvMemTable* SprayGridData() { return nullptr; }
    virtual TMvMemTable* ProductGridData() { return nullptr; }
    virtual TDbTable* ProductLookup() { return nullptr; }
    virtual TDbTable* UnitTable() { return nullptr; }
    virtual TDbTable* CostSource() { return nullptr; }
    virtual void RepaintSprayGrid() {}
    virtual void RepaintProductGrid() {}

    // The planting form: whether a changed product row clears the inventory taken for it, the
    // usage of the inventory it takes, and the write access of its cost columns, which follows
    // that usage.
    virtual bool ClearInventoryOnProductChange() const { return false; }
    virtual IInventoryUsage* InventoryUsage() { return nullptr; }
    virtual void SetCostColumnsWriteAccess() {}

    // The monitoring and test form works out its own cost.
    virtual void UpdateTestCost() {}
    // The general form shows the activity's net figures.
    virtual void SetGeneralTotal(double /*aTotal*/) {}
    virtual void SetGeneralTotalPerHectare(double /*aTotalPerHectare*/) {}
    // The water use index form: the field its figures are worked from, and its two results.
    virtual void SetDominantWaterUseField() {}
    virtual void SetWaterUseIndexLabels(const QString& /*aPerHectare*/, const QString& /*aTotal*/)
    {}
};
