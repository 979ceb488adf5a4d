/*
 * Fills season rows with the variety that was planted, as a routine body called by name with its
 * parameters in the call object. Registration ties the name to the function, so it has to run
 * before the routine is called by that name. Each paddock is handled on its own: find the
 * planting, find its variety, write the season row.
 */
#include "crops/seasons/CropRoutineBodies.h"

#include "crops/model/CropTypesX.h"
#include "crops/seasons/CropSeasonD.h"
#include "database/access/MvStoredRoutineManager.h"
#include "database/access/MvStoredRoutineRegistry.h"

#include <QSqlQuery>
#include <mutex>

namespace {

// Each listed paddock's row of the season takes the variety of the season's latest remaining
// planting on it (a product row's variety above 0); a paddock without one keeps its variety.
void UpdateSeasonVariety(TMvRoutineCall& aCall)
{
    TDbDatabase& db = aCall.Database();
    const int32_t season = aCall.Param(QStringLiteral("aSeasonID")).toInt();
    const std::vector<int32_t> paddocks =
        PaddockIdsFromCommaText(aCall.Param(QStringLiteral("aPaddocks")).toString());
    for (const int32_t paddock : paddocks) {
        QSqlQuery latest = db.Execute(
            QStringLiteral(
                "SELECT a.\"ActivityHistoryID\" FROM \"AH\" a JOIN \"PAH\" p "
                "ON p.\"ActivityHistoryID\" = a.\"ActivityHistoryID\" "
                "WHERE a.\"ActivityTypeID\" = ? AND a.\"SeasonID\" = ? "
                "AND p.\"PaddockID\" = ? "
                "ORDER BY a.\"ActivityDate\" DESC, a.\"ActivityHistoryID\" DESC LIMIT 1"),
            {CropActivityType::Planting, season, paddock});
        // The search stops at the latest planting: if its product rows carry no variety above 0,
        // an earlier planting is not tried.
        if (!latest.next())
            continue;
        const int32_t activity = latest.value(0).toInt();
        // Ends the read before the next statement runs on the same database.
        latest.finish();
        QSqlQuery variety = db.Execute(
            QStringLiteral(
                "SELECT \"CropVarietyID\" FROM \"ProdH\" WHERE \"ActivityHistoryID\" = ? "
                "AND \"CropVarietyID\" > 0 ORDER BY \"ProductHistoryID\" LIMIT 1"),
            {activity});
        if (!variety.next())
            continue;
        const int32_t varietyID = variety.value(0).toInt();
        variety.finish();
        db.Execute(QStringLiteral("UPDATE \"SeasPad\" SET \"VarietyID\" = ? WHERE \"SeasonID\" = ? "
                                  "AND \"PaddockID\" = ?"),
                   {varietyID, season, paddock});
    }
}

} // namespace

void RegisterCropRoutineBodies()
{
    // If a registration throws, the flag stays unset and the next call tries again.
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterAllStoredRoutines();
        TMvStoredRoutineRegistry::Instance().Register(
            QStringLiteral("Crop_Plant_UpdateSeasonVariety"), UpdateSeasonVariety);
    });
}
