#pragma once

// The product grid of the planting, spraying, cultivating and fertilising form: the products an
// activity applies, each a row of the activity store's product-history memory table, with the
// product chosen from the form's product list and quantities taken from inventory batches
// through the inventory usage dialog. The grid records which field the user works in, so that
// the store's calculations know which way to compute, and re-costs its rows from the inventory
// usage when the activity's date moves.

#include "crops/forms/setup/CropEditGridH.h"

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class IInventoryUsage;
class ICropInventoryUsageDialogFactory;
class QComboBox;
class QPushButton;
class TDbTable;
class TMvDBCurrencyText;
class TMvDataSource;
class TdmCropActivity;
struct TFormatSettings;

// The rate that drives a product row (the rate per hectare, or the share of the water) is
// drawn bold; while the water share drives it, the row's spray box follows the product.
void SetDominantRateRules(TCropEditGridModel& aModel);

class TCropActivityProductsGrid : public QWidget
{
    Q_OBJECT
public:
    // aProductLookup is the form's product list (ltProduct, filtered to what may be chosen),
    // aProductTable the form's unfiltered product table (tblProduct).
    TCropActivityProductsGrid(TdmCropActivity& aStore, TDbTable& aProductLookup,
                              TDbTable& aProductTable, QWidget* aParent = nullptr);
    ~TCropActivityProductsGrid() override;

    TCropEditGrid* grdProducts = nullptr;
    QComboBox* cmbProductName = nullptr;
    QPushButton* btnInv = nullptr;
    TMvDBCurrencyText* db_txtProductCost = nullptr;

    // The activity's inventory usage; not owned, null where crop inventory is not there.
    IInventoryUsage* InventoryUsage() const { return fUsage; }
    void SetInventoryUsage(IInventoryUsage* aUsage) { fUsage = aUsage; }
    void SetUsageDialogFactory(std::shared_ptr<ICropInventoryUsageDialogFactory> aFactory);
    // The activity date of the form's date picker, and whether the form is read-only.
    std::function<QDateTime()> ActivityDate;
    std::function<bool()> FormReadOnly;
    // True except while the grid writes a quantity itself: a quantity changed otherwise drops
    // the product's inventory allocation.
    bool ClearInventoryGrid() const { return fClearInventoryGrid; }
    void SetClearInventoryGrid(bool aValue) { fClearInventoryGrid = aValue; }

    // The store's product table handlers of the form's lifetime: a deleted row's product leaves
    // the usage; Detach removes them.
    void AttachStoreHandlers();
    void DetachStoreHandlers();
    // The after-delete handler alone goes, for the activity's rows are about to go wholesale.
    void DetachAfterDelete();

    // The product list's filter: switched off, set and switched on, with its controls disabled.
    void ApplyProductFilter(const QString& aFilter);
    // The column titles of the money columns in the locale's currency text.
    void SetCostColumnTitles(const TFormatSettings& aSettings);
    // The cost columns may be typed over unless inventory was taken for the row's product.
    void SetGridCostColumnsWriteAccess();
    void SetReadOnly(bool aReadOnly);

    // The product list as it stands (the product combo's items).
    void FillProductChoices();
    // The product chosen in the combo, by id; aModified when the user changed the choice.
    void cmbProductNameCloseUp(const QVariant& aProductID, bool aModified);
    void btnInvClick();
    // The row takes a quantity and its cost per unit as the inventory gave them.
    void WriteQuantity(double aCostPerUnit, double aQuantity);
    // Every product row re-costed from the inventory usage (after the activity date moved).
    void RecostFromUsage();

    // The row's product, 0 for none.
    int32_t CurrentProductID() const;

private:
    void BuildLayout();
    // The columns, with the titles of the three money columns.
    void SetColumns(const QString& aUnit, const QString& aProductCost, const QString& aPerHectare);
    void RecordField(const QString& aField);
    int CountProductRows(int32_t aProductID);
    void DeleteCurrentRowDetached();
    // A row is being added, edited or stands under the cursor.
    bool HasRow() const;
    void EditRow();
    TMvDataSource& Source() const;

    TdmCropActivity& fStore;
    TDbTable& ltProduct;
    TDbTable& tblProduct;
    IInventoryUsage* fUsage = nullptr;
    std::shared_ptr<ICropInventoryUsageDialogFactory> fDialogs;
    bool fClearInventoryGrid = true;
};
