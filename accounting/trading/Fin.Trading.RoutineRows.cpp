/*
 * Runs a named stored routine and hands its dataset to a callback, beside two helpers for
 * one-value queries and session logging.
 */
#include "accounting/trading/Fin.Trading.RoutineRows.h"

#include "database/access/MvStoredRoutineManager.h"
#include "datasets/Qv.Session.h"
#include "platform/db/DbQuery.h"

void ReadRoutineRows(IUacAuthorisation& aAuth, TDbDatabase* aDatabase, const QString& aRoutine,
                     const QVariantList& aValues, const TOnRows& aCallback)
{
    // Without permission the callback is not run and nothing is raised, so callers keep the values
    // they started with.
    if (!aAuth.CallPermitted(aRoutine))
        return;
    TDbDatabase& db = aDatabase ? *aDatabase : TMvStoredRoutineManager::DefaultDatabase();
    const auto function = TMvStoredRoutineManager::Instance().GetFunction(db, aRoutine, aValues);
    function->Run();
    aCallback(*function->Dataset());
}

QVariant Scalar(TDbDatabase& aDb, const QString& aSql, const QVariantMap& aParams)
{
    TDbQuery q(&aDb);
    q.SetSQL(aSql);
    for (auto it = aParams.cbegin(); it != aParams.cend(); ++it)
        q.SetParam(it.key(), it.value());
    q.Open();
    // An empty result gives an invalid QVariant; columns after the first are ignored.
    return q.Eof() ? QVariant() : q.Fields(0).Value();
}

void LogToSession(const QString& aText)
{
    if (TQuorvelSession* session = QvSession())
        session->Log(aText);
}
