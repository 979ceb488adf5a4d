#pragma once

// The planting rules: which planting type a planting gets or may get, whether its date,
// variety, paddocks and areas are acceptable, and, after a planting is saved or deleted, the
// crop areas the season's plantings leave on its paddocks. The rules that read the planting
// being edited work on the activity store's memory tables; the crop-area walk needs only the
// dataset, so the data upgrade runs it without a store.
//
// Two crop areas are stored: PAH.CropArea of each planting row is the paddock's crop area
// before that planting, and Paddock.CropArea the crop area after the season's latest planting
// (the arable area while the season has none).

#include "crops/model/CropTypesX.h"
#include "crops/seasons/CropPlantingD.h"
#include "crops/trees/CropTreeUtilsP.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TMvMemTable;
class TdmCropActivity;
class TMvTreeNode;
class TNewSignalClient;
class TContainer;

// The crop area after a planting of the type: the activity area for a legacy, initial or full
// planting, the previous area plus the activity area for an additional one, the previous area
// otherwise.
double CalculateCropArea(int32_t aPlantingType, double aPreviousCropArea, double aActivityArea);

class TCropPlantingTypeItem
{
public:
    TCropPlantingTypeItem(TPlantingTypes aType, QString aCaption)
        : fCaption(std::move(aCaption))
        , fPlantingType(aType)
    {}
    const QString& Caption() const { return fCaption; }
    TPlantingTypes PlantingType() const { return fPlantingType; }

private:
    QString fCaption;
    TPlantingTypes fPlantingType;
};
using TOnGetPlantingType = std::function<void(const TCropPlantingTypeItem& aItem)>;

// What a step of the crop-area walk hands on, with the planting row it is on.
struct TPlantingCropAreaStep
{
    double NewCropArea = 0;
    double PreviousCropArea = 0;
    double ActivityArea = 0;
};
using TPlantingStepEvent =
    std::function<void(const TPlantingRow& aRow, const TPlantingCropAreaStep& aStep)>;

class TPlantingActivity
{
public:
    // The store is the activity store of the planting being edited (null for the crop-area
    // walk alone, as the data upgrade runs it); the database is the store's, else the one
    // given, else the provider's. Only with a store does it listen for changed activity areas.
    explicit TPlantingActivity(TdmCropActivity* aStore = nullptr, TDbDatabase* aDatabase = nullptr);
    ~TPlantingActivity();
    TPlantingActivity(const TPlantingActivity&) = delete;
    TPlantingActivity& operator=(const TPlantingActivity&) = delete;

    TPlantingActivityD& Data() const { return *fPlantingActivityD; }

    int32_t SeasonID() const { return fSeasonID; }
    void SetSeasonID(int32_t aSeasonID) { fSeasonID = aSeasonID; }
    TPlantingTypes PlantingType() const { return fPlantingTypes; }
    // The planting form gives a new planting of no type the initial type before its checks.
    void SetPlantingType(TPlantingTypes aType) { fPlantingTypes = aType; }
    TCropActivityDataState ActivityState() const { return fActivityState; }
    bool ActivityDateChanged() const { return fActivityDateChanged; }
    bool ActivityAreaChanged() const { return fActivityAreaChanged; }
    bool PlantingTypeChanged() const { return fPlantingTypeChanged; }

    // The paddocks a new or edited planting is done on: the main window's ticked paddocks. With
    // none set, the planting's paddock rows in the store.
    void SetTickedPaddocks(std::function<TCropTickedNodeListPtr()> aSource)
    {
        fTickedPaddocks = std::move(aSource);
    }

    // Offers the replant types, in order, each to the callback.
    void LoadPlantingTypes(const TOnGetPlantingType& aOnGet);
    const std::vector<std::unique_ptr<TCropPlantingTypeItem>>& PlantingTypes() const
    {
        return fPlantingTypesList;
    }
    int PlantingTypeIndex() const;
    void SetPlantingTypeIndex(int aIndex);
    int32_t FirstPaddockPlantingType() const;

    void New(int32_t aSeasonID);
    void Edit();
    // Before the activity's rows are posted.
    void Save();
    void DoAfterSave();
    // Before the activity's rows are deleted.
    void Delete();
    void DoAfterDelete();
    bool OKToDelete();
    bool PlantingTypesVisible();

    TPlantingDateValidity ValidActivityDate();
    TPlantingTypeValidity ValidPlantingType();
    bool ValidCropVariety(int32_t aVarietyID);
    bool ValidCropAreas();
    bool ValidPaddockForPlanting(const TMvTreeNode* aNode, QString& aPaddockName);
    TPlantingTypes PlantingState(int32_t aPaddockID, QString& aPaddockName);
    void SetSeasonOwnerProperties(int32_t aPaddockID);
    bool LaterPlantingExists(int32_t aActivityHistoryID, const QDateTime& aActivityDate);

    // The crop-area walk over the season's plantings on the paddocks from the day of aFromDate
    // (every one for a null date); true when there was a planting. Each paddock's running crop
    // area starts from its first row's stored value.
    bool ForEachPlanting(const TCropTickedNodeList* aPaddocks, const TPlantingStepEvent& aOnStep,
                         const QDateTime& aFromDate);
    // Stores the walk's crop areas, in one transaction; over the planting's paddocks when none
    // are given.
    void RecalculateCropAreas(const TCropTickedNodeList* aPaddocks, const QDateTime& aFromDate);
    // Every paddock with an open season, season by season, in one transaction.
    void UpdateAllPaddocksCropArea();

    // The paddocks of the planting: ticked ones for a new or edited planting, the stored ones
    // otherwise.
    TCropTickedNodeListPtr GetActivityPaddocks();

private:
    using TPlantingRows = std::vector<TPlantingRow>;
    static void WalkPlantings(TPlantingRows::const_iterator aFirst,
                              TPlantingRows::const_iterator aEnd,
                              const TPlantingStepEvent& aOnStep);
    // The walk's crop areas written for the rows, which are in the order of the plantings.
    void StoreCropAreas(TPlantingRows::const_iterator aFirst, TPlantingRows::const_iterator aEnd);
    void ApplyPlantingTypeAreas(TPlantingTypes aType);
    void SigClientSignalChange(const QString& aKey);
    TdmCropActivity& Store() const;
    QDateTime ActivityRowDate() const;
    int32_t ActivityRowID() const;
    // The planting's paddock rows in the store, from the first.
    TCropTickedNodeListPtr StorePaddockRows() const;

    TdmCropActivity* fStore;
    int32_t fSeasonID = 0;
    TPlantingTypes fPlantingTypes = ptUndefined;
    TCropActivityDataState fActivityState = cadsBrowse;
    std::vector<std::unique_ptr<TCropPlantingTypeItem>> fPlantingTypesList;
    std::unique_ptr<TPlantingActivityD> fPlantingActivityD;
    QDateTime fActivityDate;
    TCropTickedNodeListPtr fDeletedPaddocksInActivity;
    std::unique_ptr<TNewSignalClient> fSigClient;
    std::function<TCropTickedNodeListPtr()> fTickedPaddocks;
    bool fActivityDateChanged = false;
    bool fActivityAreaChanged = false;
    bool fPlantingTypeChanged = false;
};

// One season and paddock of the main window's crop-area totals.
struct TCropAreaTotal
{
    int32_t SeasonID = 0;
    int32_t PaddockID = 0;
    double Area = 0;
    double OpenSeasonArea = 0;
    bool HasPlanting = false;
    TCropActivityStatus ActivityStatus = casUndefined;
};

class TCropAreaCalculator
{
public:
    void Clear() { fCropAreas.clear(); }
    void Add(int32_t aSeasonID, int32_t aPaddockID, int32_t aActivityTypeID, int32_t aPlantingType,
             double aArea, int32_t aActivityStatus);
    // Every row of the memory table (opened for the walk when closed, and closed again), with
    // the area from the named field.
    void LoadFromDataset(TMvMemTable& aDataSet, const QString& aAreaField);
    // Over the completed entries: the planted area, else the open season's.
    double TotalCropArea() const;
    // The same over every entry.
    double TotalProjectedCropArea() const;
    const std::vector<TCropAreaTotal>& CropAreas() const { return fCropAreas; }

private:
    TCropAreaTotal* FindCropAreaTotal(int32_t aSeasonID, int32_t aPaddockID);
    std::vector<TCropAreaTotal> fCropAreas;
};

// The crop records' season services in the container: the crop-area update the data upgrade
// of older sets of books runs.
void RegisterCropSeasonServices(TContainer& aContainer);
