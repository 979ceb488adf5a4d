#pragma once

// The crop main window's list of activities: loaded by location, season or date from the
// window's trees, with growth-stage and yield rows derived from plantings and harvests, each
// row's cost and income for its area, the products under each activity, the totals with gross
// margin and break-even figures, the crop area of the selection, and the delete of a row
// through the activity's own form.

#include "crops/forms/mainwindow/CropActivityHistoryListI.h"
#include "database/memtable/MvMemTable.h"

#include <QDateTime>
#include <QList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

class ICropActivityProductsService;
class TFrmCropActivityMain;
class TDbDatabase;
class TCropTickedNode;

class TCropActivityHistoryList : public ICropActivityHistoryList
{
public:
    // Deletes the activity through its form, as the form's own delete does; answers whether it
    // went. Types without a form answer false.
    using TActivityDeleter =
        std::function<bool(int32_t aActivityTypeID, int32_t aActivityHistoryID, int32_t aSeasonID)>;
    // Asks whether the activity is to be deleted for all its paddocks.
    using TDeleteQuestion = std::function<bool()>;

    explicit TCropActivityHistoryList(TFrmCropActivityMain& aMain,
                                      std::shared_ptr<ICropActivityProductsService> aProducts = {});
    ~TCropActivityHistoryList() override;

    // --- ICropActivityHistoryList -------------------------------------------------------------
    void LoadByLocation() override;
    void LoadBySeason() override;
    void LoadByDate() override;
    void UpdateSummaryTotals() override;
    void GetCropArea(double& aCropArea, double& aProjectedCropArea) override;
    void Clear() override;
    void FocusActivity(int32_t aActivityHistoryID) override;

    // --- the window's other operations on the list ---------------------------------------------
    void RefreshActivityHistoryByCurrentTreeview();
    void RefreshActivityHistoryProducts();
    void SetMtActHistGridIsSelected(bool aValue);
    // The crop area of the selected paddocks, or of the paddocks of the selected seasons.
    double GetCropAreaFromLocationTreeview(bool aInHectares);
    double GetCropAreaFromSeasonTreeview(bool aInHectares);
    double GetCurrentCropArea();

    void SetActivityDeleter(TActivityDeleter aDeleter) { fDeleter = std::move(aDeleter); }
    void SetDeleteQuestion(TDeleteQuestion aQuestion) { fDeleteQuestion = std::move(aQuestion); }
    const QString& HarvestYieldAbbrev() const { return fharvestYieldAbbrev; }
    const QString& HarvestYieldAbbrevPlural() const { return fharvestYieldAbbrevPlural; }
    bool DeletingRecord() const { return fDeletingRecord; }

    TMvMemTable mtActHistGrid;
    TMvMemTable mtActHistGridSummary;
    TMvMemTable mtActHistProductsGrid;
    TMvMemTable mtPaddockSeasonArea;

private:
    struct TSeasonCondition
    {
        QString Sql;
        QVariantList Values;
    };

    void CreateTables();
    void SetGridDisplayFormats();
    TDbDatabase& Database() const;
    ICropActivityHistoryView* HistoryView() const;
    bool HistoryFormItselfInCentre() const;
    bool ToDoListInCentre() const;
    TSeasonCondition SeasonCondition() const;

    void LoadActivityHistoryByLocation();
    // The activities of the list's records that pass the filter, each once, in record order.
    QVariantList ListedActivities(const std::function<bool(int aRecord)>& aRecordFilter = {}) const;
    // The activities of the condition with their paddock sums, each row appended.
    void AppendActivityRows(const QString& aCondition, const QVariantList& aValues,
                            bool aWithDueDate);
    void AppendGrowthStagesToActivityHistory();
    void AppendYieldTypesToActivityHistory();
    void AppendLocationsToActivityHistory();
    void ForceHistoryGridExpandState();
    // Empties the list and fills it; the list's controls are enabled and its totals worked out
    // again however the fill ends, and with aSelectRows every row is ticked for the to-do list.
    void Reload(const std::function<void()>& aFill, bool aSelectRows = false);
    // The selection's crop areas into the main window.
    void UpdateSelectedCropArea();
    void AfterLoad();
    void CalculateCropAreas(double& aCropArea, double& aProjectedCropArea);
    void LoadPaddockSeasonArea(const QString& aSql, const QVariantList& aValues);
    // The crop area of the paddocks of the rows, each in hectares when asked.
    double SumPaddockCropAreas(const QString& aCondition, const QVariantList& aValues,
                               bool aInHectares);
    void CalcFields(TMvMemTable& aTable);
    void BeforeDelete(TMvMemTable& aTable);
    void AfterDelete();

    TFrmCropActivityMain& fMain;
    std::shared_ptr<ICropActivityProductsService> fActivityProductsService;
    TActivityDeleter fDeleter;
    TDeleteQuestion fDeleteQuestion;
    QList<int32_t> fActivityHistoryIDsForProducts;
    QString fharvestYieldAbbrev = QStringLiteral("t");
    QString fharvestYieldAbbrevPlural = QStringLiteral("t");
    bool fGridRefreshRequiredAfterDelete = false;
    bool fDeletingRecord = false;
    std::unique_ptr<std::vector<TCropTickedNode>> fDeletedActivityPaddocks;
};
