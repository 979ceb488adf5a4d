#include "accounting/trading/Fin.Trading.RoutineRows.h"

#include "database/access/MvStoredRoutineManager.h"

void ReadRoutineRows(IUacAuthorisation& aAuth, TDbDatabase* aDatabase, const QString& aRoutine,
                     const QVariantList& aValues, const TOnRows& aCallback)
{
    if (!aAuth.CallPermitted(aRoutine))
        return;
    TDbDatabase& db = aDatabase ? *aDatabase : TMvStoredRoutineManager::DefaultDatabase();
    const auto function = TMvStoredRoutineManager::Instance().GetFunction(db, aRoutine, aValues);
    function->Run();
    aCallback(*function->Dataset());
}
