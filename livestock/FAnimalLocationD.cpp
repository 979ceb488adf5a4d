/*
 * Runs the SQL behind an animal's current locations and its history of location changes. The
 * constructor prepares the statements, and the methods then bind parameters by name and run them:
 * writes through Execute, existence checks through HasRow and row-by-row reads through Iterate.
 * The location list as at a date comes from a stored function instead. Since a prepared query
 * object is shared by all calls of its method, a callback that starts the same read again would
 * disturb the cursor its outer loop is stepping through.
 */
#include "livestock/FAnimalLocationD.h"

#include "database/access/MvStoredRoutineManager.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbTransaction.h"

#include <QScopeGuard>

namespace {

// These names must match the placeholders in the SQL below, where they follow a colon.
const QString AnimalID = QStringLiteral("AnimalID");
const QString EventID = QStringLiteral("EventID");
const QString PaddockID = QStringLiteral("PaddockID");
const QString PropertyID = QStringLiteral("PropertyID");
const QString HeadCount = QStringLiteral("HeadCount");
const QString ChangeType = QStringLiteral("ChangeType");

} // namespace

// The database must be usable already at this point, since each statement is prepared against it
// here, and it must outlive this object, which only borrows it.
TAnimalLocationData::TAnimalLocationData(TDbDatabase* aDatabase)
    : fDatabase(aDatabase)
{
    // The join brings in the paddock's name, which TAnimalLocation caches when it is built from
    // such a row. A location whose paddock has no Paddock row is left out.
    qryGetAnimalLocations = Prepared(QStringLiteral(
        "SELECT l.\"AnimalId\", l.\"PaddockId\", l.\"HeadCount\", p.\"PaddockName\" FROM "
        "\"AnimalLocation\" l, \"Paddock\" p WHERE l.\"AnimalId\" = :AnimalID AND p.\"PaddockID\" "
        "= l.\"PaddockId\""));
    qryGetAnimalLocationsByPaddock = Prepared(
        QStringLiteral("SELECT * FROM \"AnimalLocation\" WHERE \"PaddockId\" = :PaddockID"));
    // The property is known only from the Paddock row, hence the join.
    qryGetAnimalLocationsByProperty = Prepared(QStringLiteral(
        "SELECT * FROM \"AnimalLocation\" l INNER JOIN \"Paddock\" p ON l.\"PaddockId\" = "
        "p.\"PaddockID\" WHERE p.\"PropertyID\" = :PropertyID"));
    qryDeleteAnimalLocationChanges = Prepared(
        QStringLiteral("DELETE FROM \"AnimalLocationChange\" WHERE \"AnimalID\" = :AnimalID"));
    // An event that other animals' movements are part of stays theirs.
    qryDeleteAnimalEvents = Prepared(QStringLiteral(
        "DELETE FROM \"Events\" WHERE \"EventID\" IN (SELECT c.\"EventID\" FROM \"Changes\" c "
        "WHERE c.\"AnimalID\" = :AnimalID) AND NOT EXISTS (SELECT 1 FROM \"Changes\" o WHERE "
        "o.\"EventID\" = \"Events\".\"EventID\" AND o.\"AnimalID\" <> :AnimalID)"));
    qryDeleteAnimalChanges =
        Prepared(QStringLiteral("DELETE FROM \"Changes\" WHERE \"AnimalID\" = :AnimalID"));
    qryGetAnimalLocationChanges = Prepared(
        QStringLiteral("SELECT * FROM \"AnimalLocationChange\" WHERE \"EventID\" = :EventID AND "
                       "\"AnimalID\" = :AnimalID"));
    qryGetAnimalLocationChangesForPaddock = Prepared(
        QStringLiteral("SELECT * FROM \"AnimalLocationChange\" WHERE \"PaddockID\" = :PaddockID"));
    qryGetAnimalLocationChangesForProperty = Prepared(QStringLiteral(
        "SELECT * FROM \"AnimalLocationChange\" c INNER JOIN \"Paddock\" p ON c.\"PaddockID\" = "
        "p.\"PaddockID\" WHERE p.\"PropertyID\" = :PropertyID"));
    qryInsertAnimalLocationChange = Prepared(QStringLiteral(
        "INSERT INTO \"AnimalLocationChange\" (\"EventID\", \"AnimalID\", \"PaddockID\", "
        "\"HeadCount\", \"ChangeType\") VALUES (:EventID, :AnimalID, :PaddockID, :HeadCount, "
        ":ChangeType)"));
    // Event, animal and paddock together pick the row, and only the head count and type change.
    // This statement cannot move a change to another paddock.
    qryUpdateAnimalLocationChange = Prepared(QStringLiteral(
        "UPDATE \"AnimalLocationChange\" SET \"HeadCount\" = :HeadCount, \"ChangeType\" = "
        ":ChangeType WHERE \"EventID\" = :EventID AND \"AnimalID\" = :AnimalID AND \"PaddockID\" "
        "= :PaddockID"));
    // For event 12 and animal 7, a row with paddock 0 becomes one with paddock 30, say, and keeps
    // its head count. Repeating the call then matches nothing, because no row with paddock 0 is
    // left.
    qryUpdateAnimalLocationChange_PopulatePaddock = Prepared(QStringLiteral(
        "UPDATE \"AnimalLocationChange\" SET \"PaddockID\" = :PaddockID, \"ChangeType\" = "
        ":ChangeType WHERE \"EventID\" = :EventID AND \"AnimalID\" = :AnimalID AND \"PaddockID\" "
        "= 0"));
    qryDeleteAnimalLocationChange = Prepared(QStringLiteral(
        "DELETE FROM \"AnimalLocationChange\" WHERE \"EventID\" = :EventID AND \"AnimalID\" = "
        ":AnimalID AND \"PaddockID\" = :PaddockID"));
    qryDeleteAnimalLocationChangesForEvent = Prepared(
        QStringLiteral("DELETE FROM \"AnimalLocationChange\" WHERE \"EventID\" = :EventID AND "
                       "\"AnimalID\" = :AnimalID"));
    qryUpdateAnimalMobCount = Prepared(QStringLiteral(
        "UPDATE \"Animal\" SET \"MobCount\" = (SELECT SUM(\"HeadCount\") FROM \"AnimalLocation\" "
        "WHERE \"AnimalId\" = :AnimalID) WHERE \"AnimalID\" = :AnimalID"));
    // Joining to AnimalLocation drops paddocks the animal has left, and only the listed change
    // types count. Because of the GROUP BY, an animal without a matching change yields no row at
    // all instead of one row with a null date; GetLastMovementDate relies on that for its
    // fallback.
    qryLatestAnimalLocationMovement = Prepared(QStringLiteral(
        "SELECT l.\"AnimalId\", l.\"PaddockId\", MAX(e.\"Date\") AS \"LastMoveDate\" FROM "
        "\"AnimalLocation\" l INNER JOIN \"AnimalLocationChange\" c ON l.\"AnimalId\" = "
        "c.\"AnimalID\" AND l.\"PaddockId\" = c.\"PaddockID\" INNER JOIN \"Events\" e ON "
        "c.\"EventID\" = e.\"EventID\" WHERE c.\"ChangeType\" IN (1, 3, 4, 5, 7, 8) AND "
        "l.\"AnimalId\" = :AnimalID AND l.\"PaddockId\" = :PaddockID GROUP BY l.\"AnimalId\", "
        "l.\"PaddockId\""));
    qryGetAnimalRecord =
        Prepared(QStringLiteral("SELECT * FROM \"Animal\" WHERE \"AnimalID\" = :AnimalID"));
}

TAnimalLocationData::~TAnimalLocationData() = default;

std::unique_ptr<TMvQuery> TAnimalLocationData::Prepared(const QString& aSql)
{
    auto query = std::make_unique<TMvQuery>(fDatabase);
    query->SetSQL(aSql);
    query->Prepare();
    return query;
}

void TAnimalLocationData::Execute(TMvQuery& aQuery, const QVariantMap& aValues)
{
    // Binding is by name, so the key order in which the map is walked does not matter.
    for (auto it = aValues.begin(); it != aValues.end(); ++it)
        aQuery.SetParam(it.key(), it.value());
    aQuery.ExecSQL();
}

bool TAnimalLocationData::HasRow(TMvQuery& aQuery, const QString& aName, int32_t aValue)
{
    aQuery.SetParam(aName, aValue);
    aQuery.Open();
    // The result is worked out before the guard closes the query, and the guard also runs when
    // IsEmpty throws, leaving the shared query closed for its next use.
    const auto close = qScopeGuard([&aQuery] { aQuery.Close(); });
    return !aQuery.IsEmpty();
}

void TAnimalLocationData::Iterate(TMvQuery& aQuery, const TOnIterateQueryRecord& aCallback)
{
    // The caller must have bound the parameters before this point.
    aQuery.Open();
    const auto close = qScopeGuard([&aQuery] { aQuery.Close(); });
    // The loop does the stepping, so a callback should read the current row and not advance the
    // query itself. When it returns false, the query is closed without moving on.
    for (; !aQuery.Eof(); aQuery.Next())
        if (!aCallback(aQuery))
            break;
}

void TAnimalLocationData::DeleteAllAnimalLocations(int32_t aAnimalID)
{
    // Commit is reached only after all three deletes; an exception from one of them skips it.
    TDbTransaction transaction(*fDatabase);
    // The order matters: the event delete finds its events through the animal's Changes rows, so
    // those rows must go last. With animal 7 in events 10 and 11 and animal 9 also in 11, event 10
    // is deleted, 11 stays, and then both Changes rows of animal 7 go.
    for (TMvQuery* query : {qryDeleteAnimalLocationChanges.get(), qryDeleteAnimalEvents.get(),
                            qryDeleteAnimalChanges.get()})
        Execute(*query, {{AnimalID, aAnimalID}});
    transaction.Commit();
}

void TAnimalLocationData::IterateAnimalLocations(int32_t aAnimalID,
                                                 const TOnIterateQueryRecord& aCallback)
{
    qryGetAnimalLocations->SetParam(AnimalID, aAnimalID);
    Iterate(*qryGetAnimalLocations, aCallback);
}

void TAnimalLocationData::IterateAnimalLocationFromDate(int32_t aAnimalID, int32_t aEventID,
                                                        TDateTime aDate,
                                                        const TOnIterateQueryRecord& aCallback)
{
    // The function object is fetched for each call and must stay alive through the loop, because
    // the rows below are a reference to its dataset.
    const std::unique_ptr<TMvNexusStoredFunction> locations =
        TMvStoredRoutineManager::Instance().GetFunction(
            *fDatabase, QStringLiteral("Lstk_Mobs_LocationsFromDate"),
            {aAnimalID, aEventID, aDate.ToDateTime()});
    // The function has to run before its dataset is read.
    locations->Run();
    TMvQuery& rows = *locations->Dataset();
    // As in Iterate, a callback returning false ends the loop early.
    for (rows.First(); !rows.Eof(); rows.Next())
        if (!aCallback(rows))
            break;
}

bool TAnimalLocationData::IsAnimalOnPaddock(int32_t aPaddockID)
{
    // Asks about the present only; IsPaddockUsedInActivity asks about the recorded changes.
    return HasRow(*qryGetAnimalLocationsByPaddock, PaddockID, aPaddockID);
}

bool TAnimalLocationData::IsAnimalOnProperty(int32_t aPropertyID)
{
    return HasRow(*qryGetAnimalLocationsByProperty, PropertyID, aPropertyID);
}

void TAnimalLocationData::InsertAnimalLocationChange(int32_t aEventID, int32_t aAnimalID,
                                                     int32_t aPaddockID, int32_t aHeadCount,
                                                     int32_t aChangeType)
{
    // The change type is stored as given, but it decides whether GetLastMovementDate later counts
    // this row as a movement.
    Execute(*qryInsertAnimalLocationChange, {{EventID, aEventID},
                                             {AnimalID, aAnimalID},
                                             {PaddockID, aPaddockID},
                                             {HeadCount, aHeadCount},
                                             {ChangeType, aChangeType}});
}

void TAnimalLocationData::UpdateAnimalLocationChange(int32_t aEventID, int32_t aAnimalID,
                                                     int32_t aPaddockID, int32_t aHeadCount,
                                                     int32_t aChangeType)
{
    Execute(*qryUpdateAnimalLocationChange, {{EventID, aEventID},
                                             {AnimalID, aAnimalID},
                                             {PaddockID, aPaddockID},
                                             {HeadCount, aHeadCount},
                                             {ChangeType, aChangeType}});
}

void TAnimalLocationData::UpdateAnimalLocationChange_PopulatePaddock(int32_t aEventID,
                                                                     int32_t aAnimalID,
                                                                     int32_t aPaddockID,
                                                                     int32_t aChangeType)
{
    // No head count is bound, because the statement leaves the stored one as it is.
    Execute(*qryUpdateAnimalLocationChange_PopulatePaddock, {{EventID, aEventID},
                                                             {AnimalID, aAnimalID},
                                                             {PaddockID, aPaddockID},
                                                             {ChangeType, aChangeType}});
}

void TAnimalLocationData::DeleteAnimalLocationChange(int32_t aEventID, int32_t aAnimalID,
                                                     int32_t aPaddockID)
{
    Execute(*qryDeleteAnimalLocationChange,
            {{EventID, aEventID}, {AnimalID, aAnimalID}, {PaddockID, aPaddockID}});
}

void TAnimalLocationData::DeleteAnimalLocationChangesForEvent(int32_t aEventID, int32_t aAnimalID)
{
    // Removes the animal's change rows on every paddock of the event, while rows of other animals
    // in the same event stay.
    Execute(*qryDeleteAnimalLocationChangesForEvent, {{EventID, aEventID}, {AnimalID, aAnimalID}});
}

void TAnimalLocationData::IterateAnimalLocationChanges(int32_t aEventID, int32_t aAnimalID,
                                                       const TOnIterateQueryRecord& aCallback)
{
    qryGetAnimalLocationChanges->SetParam(EventID, aEventID);
    qryGetAnimalLocationChanges->SetParam(AnimalID, aAnimalID);
    Iterate(*qryGetAnimalLocationChanges, aCallback);
}

bool TAnimalLocationData::IsPaddockUsedInActivity(int32_t aPaddockID)
{
    // A paddock that stands empty today still counts as used when a change row names it.
    return HasRow(*qryGetAnimalLocationChangesForPaddock, PaddockID, aPaddockID);
}

bool TAnimalLocationData::IsPropertyUsedInActivity(int32_t aPropertyID)
{
    return HasRow(*qryGetAnimalLocationChangesForProperty, PropertyID, aPropertyID);
}

void TAnimalLocationData::UpdateAnimalMobCount(int32_t aAnimalID)
{
    // Works from the stored locations, so it belongs after the changes that affect them.
    Execute(*qryUpdateAnimalMobCount, {{AnimalID, aAnimalID}});
}

TDateTime TAnimalLocationData::GetLastMovementDate(int32_t aAnimalID, int32_t aPaddockID)
{
    // A null date becomes a default TDateTime, the same result as for an animal that does not
    // exist.
    const auto dateOf = [](const QVariant& aValue) {
        return aValue.isNull() ? TDateTime()
                               : TDateTime::FromDateTime(TDbDialect::ParseDateTime(aValue));
    };
    qryLatestAnimalLocationMovement->SetParam(AnimalID, aAnimalID);
    qryLatestAnimalLocationMovement->SetParam(PaddockID, aPaddockID);
    qryLatestAnimalLocationMovement->Open();
    {
        // The inner block ends the guard's life early, so the movement query is closed before the
        // animal record is opened.
        const auto close = qScopeGuard([this] { qryLatestAnimalLocationMovement->Close(); });
        // With movements onto paddock 4 on days 100 and 160, and the animal still there, the
        // result is day 160. For paddock 6, which it has left, there is no row and the creation
        // date below is used. A row that is found decides the result even if its date is null.
        if (!qryLatestAnimalLocationMovement->IsEmpty())
            return dateOf(
                qryLatestAnimalLocationMovement->FieldByName(QStringLiteral("LastMoveDate"))
                    .Value());
    }
    qryGetAnimalRecord->SetParam(AnimalID, aAnimalID);
    qryGetAnimalRecord->Open();
    const auto close = qScopeGuard([this] { qryGetAnimalRecord->Close(); });
    if (qryGetAnimalRecord->IsEmpty())
        return TDateTime();
    return dateOf(qryGetAnimalRecord->FieldByName(QStringLiteral("CreateDate")).Value());
}
