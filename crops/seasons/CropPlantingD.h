#pragma once

// The data access of the planting rules: the plantings of a season on paddocks, the stored crop
// areas of planting rows and paddocks, the seasons' varieties, and the routine that gives a
// season's paddocks their variety from the plantings that remain. It needs only the dataset's
// tables; the activity store, where there is one, has its paddock rows read again after crop
// areas were written.

#include "crops/model/CropTypesX.h"
#include "crops/trees/CropTreeUtilsP.h"
#include "database/access/MvNexusDB.h"

#include <QDateTime>
#include <QSqlQuery>
#include <cstdint>
#include <vector>

class TdmCropActivity;

// Crop areas are stored to the hundredth.
double RoundCropArea(double aArea);

// One planting row of a season, in the order of the plantings.
struct TPlantingRow
{
    int32_t PadActHistID = 0;
    int32_t PaddockID = 0;
    int32_t SeasonID = 0;
    int32_t ActivityTypeID = 0;
    // A null planting type counts as ptLegacy.
    int32_t ActivitySubTypeID = 0;
    QDateTime ActivityDate;
    double PadActArea = 0;
    double PAHCropArea = 0;
    double PadCropArea = 0;
    int32_t ActivityHistoryID = 0;
};

class TPlantingActivityD
{
public:
    // On the database given, else the provider's. The store, when given, is the activity store
    // whose paddock rows follow the crop areas written.
    explicit TPlantingActivityD(TDbDatabase* aDatabase = nullptr,
                                TdmCropActivity* aStore = nullptr);
    ~TPlantingActivityD();
    TPlantingActivityD(const TPlantingActivityD&) = delete;
    TPlantingActivityD& operator=(const TPlantingActivityD&) = delete;

    TDbDatabase& Database() const { return fDb; }
    TMvQuery& PlantingsForSeasonQuery() { return fqryPlantingsForSeason; }

    // The plantings of the season on the paddocks dated on or after the day of aFromDate (every
    // one for a null date), whose planting type is in the set, left open in
    // PlantingsForSeasonQuery in date order. False, nothing opened, for no paddocks.
    bool LoadPlantingsForSeason(int32_t aSeasonID, const QDateTime& aFromDate,
                                const TCropTickedNodeList* aPaddocks,
                                const TPlantingTypesSet& aTypes);
    // The rows of the open plantings query.
    std::vector<TPlantingRow> PlantingRows();
    // In one read, the plantings of every paddock's open season whose type is in the set, by
    // season and then in the order of the plantings; the rows carry no activity date.
    std::vector<TPlantingRow> OpenSeasonPlantings(const TPlantingTypesSet& aTypes);
    // The date of the first (or, with aLatest, the last) planting of the season on the paddocks
    // whose type is in the set; null for none.
    QDateTime PlantingDate(int32_t aSeasonID, const TCropTickedNodeList* aPaddocks,
                           const TPlantingTypesSet& aTypes, bool aLatest);

    // The crop area before the planting row; the store's paddock rows are read again unless
    // the reload is deferred.
    void UpdatePAHCropArea(int32_t aPadActHistID, double aCropArea);
    void UpdatePaddockCropArea(int32_t aPaddockID, double aCropArea);
    void SetPaddockCropAreaToArableArea(const TCropTickedNodeList* aPaddocks);
    // While deferred, planting rows written are read into the store once, when it ends.
    void DeferStoreReload(bool aDefer);

    bool PaddockExistsInActivity(int32_t aActivityHistoryID, int32_t aPaddockID);
    // The paddock's variety in the season, 0 for none.
    int32_t GetCropVariety(int32_t aSeasonID, int32_t aPaddockID);
    // The earliest initial planting of the season on the paddock.
    bool HasInitialPlanting(int32_t aSeasonID, int32_t aPaddockID, int32_t& aActivityHistoryID);
    void UpdateVariety(int32_t aSeasonID, const TCropTickedNodeList* aPaddocks);

    // Every paddock with an open season, by season and paddock.
    struct TSeasonPaddock
    {
        int32_t SeasonID = 0;
        int32_t PaddockID = 0;
    };
    std::vector<TSeasonPaddock> LoadPaddocksWithOpenSeason();

private:
    void ReloadStorePaddocks();

    TDbDatabase& fDb;
    TdmCropActivity* fStore;
    bool fDeferReload = false;
    bool fReloadPending = false;
    TMvQuery fqryPlantingsForSeason;
    QSqlQuery fUpdatePAHCropArea;
    QSqlQuery fUpdatePaddockCropArea;
    TMvQuery fqryPaddockExistInActivity;
    TMvQuery fqryCropVariety;
    TMvQuery fQryPaddocksWithOpenSeasons;
};
