/*
 * Runs the stored routines and the one UPDATE statement behind the category data source. Reads
 * hand the open rows to a callback instead of returning them, and the insert reads its new IDs
 * from the procedure's output parameters.
 */
#include "accounting/PCategoryDS.h"

#include "database/access/MvStoredRoutineManager.h"

TCategoryDS::TCategoryDS(TDbDatabase* aDatabase)
    : fDatabase(aDatabase)
{}

// Resolved at each call, not in the constructor, so an object made without a database follows
// whatever the default is at that moment.
TDbDatabase& TCategoryDS::Database() const
{
    return fDatabase ? *fDatabase : TMvStoredRoutineManager::DefaultDatabase();
}

void TCategoryDS::ReadAll(const TOnRows& aCallback)
{
    const auto function = TMvStoredRoutineManager::Instance().GetFunction(
        Database(), QStringLiteral("Fin_Cat_GetAll"));
    function->Run();
    // The callback works on the rows while the function object is still in scope, so it should
    // copy what it needs and not keep the dataset.
    aCallback(*function->Dataset());
}

void TCategoryDS::ReadAllSub(const TOnRows& aCallback, int32_t aCatID)
{
    const auto function = TMvStoredRoutineManager::Instance().GetFunction(
        Database(), QStringLiteral("Fin_Cat_GetSubs"), {aCatID});
    function->Run();
    aCallback(*function->Dataset());
}

bool TCategoryDS::Insert(const QVariantList& aValues, int32_t& aCatID, int32_t& aSubCatID)
{
    const auto procedure = TMvStoredRoutineManager::Instance().GetProcedure(
        Database(), QStringLiteral("Fin_Cat_Insert"), aValues);
    procedure->Run();
    // The output parameters have their values only after Run.
    aCatID = procedure->Read(QStringLiteral("aCatID")).toInt();
    aSubCatID = procedure->Read(QStringLiteral("aSubCatID")).toInt();
    return true;
}

void TCategoryDS::UpdateGroup(const QVariantList& aValues)
{
    const auto query = TMvStoredRoutineManager::Instance().GetQuery(Database());
    // The names contain spaces, hence the double quotes; the values are bound as parameters.
    query->SetSQL(QStringLiteral("UPDATE \"%1\" SET \"%2\" = :group WHERE \"%3\" = :id")
                      .arg(QStringLiteral("Category"), QStringLiteral("Category Group"),
                           QStringLiteral("Category ID")));
    // Position 0 is the group set's bits and position 1 the category ID.
    query->ParamByName(QStringLiteral("group")).Value = aValues.value(0).toInt();
    query->ParamByName(QStringLiteral("id")).Value = aValues.value(1).toInt();
    query->ExecSQL();
}
