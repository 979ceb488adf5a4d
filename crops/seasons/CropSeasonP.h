#pragma once

// The season service: opens a season on paddocks, edits it and takes it off paddocks, keeping
// the paddocks' first season slot in step. Each change is one transaction; inside a
// transaction the caller holds, it runs as a part of it that is undone alone on failure, and
// the caller's transaction is left for the caller to end.

#include "crops/seasons/CropSeasonD.h"

#include <functional>
#include <memory>

class TCropSeasonP
{
public:
    // The store on the given database, the provider's when none is given.
    explicit TCropSeasonP(TDbDatabase* aDatabase = nullptr);
    ~TCropSeasonP();
    TCropSeasonP(const TCropSeasonP&) = delete;
    TCropSeasonP& operator=(const TCropSeasonP&) = delete;

    TdmCropSeason& Store() const { return *FCropSeasonDM; }
    // Where the failures of DeleteOpenSeason are written; the session log by default.
    void SetOnLog(std::function<void(const QString&)> aLog) { FLog = std::move(aLog); }

    bool FindSeason(int32_t aSeasonID);
    int32_t FindSeason(int32_t aCropTypeID, int32_t aGrowingPeriodID);
    bool GetSeason(TCropSeasonRec& aRec, const TCropTickedNodeList* aPaddocks);
    int32_t GetSeasonForCropTypeAndPerennial(int32_t aCropTypeID, bool aPerennial,
                                             int32_t aIgnoreSeasonID);
    bool SeasonIsClosedOnAPaddock(int32_t aSeasonID, const TCropTickedNodeList* aPaddocks);

    // Finds or creates the season of the record's crop type and growing period and opens it on
    // the paddocks, their crop area reset to the arable area. Raises
    // ECropSeasonPaddockException when a paddock already has the season; any other failure
    // gives false. Either way nothing is changed.
    bool NewOpenSeason(TCropSeasonRec& aRec, const TCropTickedNodeList* aPaddocks,
                       int32_t aVarietyID);
    // Writes the edited season and its paddocks; a changed crop type or growing period moves the
    // new paddocks to the season of the new pair. False, nothing changed, on failure.
    bool EditOpenSeason(int32_t aEditedSeasonID, TCropSeasonRec& aRec,
                        const TCropTickedNodeList* aEarlierPaddocks,
                        const TCropTickedNodeList* aNewPaddocks, int32_t aVarietyID);
    // Takes the current season off the paddocks, and deletes it when no paddock is left. False
    // (logged), nothing changed, on failure.
    bool DeleteOpenSeason(const TCropTickedNodeList* aPaddocks);
    bool OkToDeleteFromPaddocks(int32_t aOpenSeasonActivityID,
                                const TCropTickedNodeList* aPaddocks);

    void InsertSeasonPaddock(int32_t aPaddockID, bool aResetCropArea, int32_t aVarietyID);
    void UpdateSeasonPaddocks(const TCropTickedNodeList* aEarlierPaddocks,
                              const TCropTickedNodeList* aNewPaddocks, const TCropSeasonRec& aRec,
                              int32_t aVarietyID);
    void RemovePaddocksFromSeason(const TCropTickedNodeList* aPaddocks);
    void RemoveSeasonPaddock();
    // 0: the paddock of the current SeasPad row.
    void ResetPaddocksSeasonDetails(int32_t aPaddockID);

private:
    // The change in a transaction of its own (a savepoint in the caller's); on failure the
    // tables' pending changes are dropped before the failure goes on.
    void RunChange(const std::function<void()>& aChange);
    // RunChange, the record given back as it came when the change fails; false for a failure
    // other than a season already on a paddock, which is raised again.
    bool RunSeasonChange(TCropSeasonRec& aRec, const std::function<void()>& aChange);
    void OpenOnPaddocks(TCropSeasonRec& aRec, const TCropTickedNodeList* aPaddocks,
                        int32_t aVarietyID);

    std::unique_ptr<TdmCropSeason> FCropSeasonDM;
    std::function<void(const QString&)> FLog;
};
