/*
 * Runs the stored routines behind the account reads and writes a sub-account's trading terms. The
 * three reads differ only in routine name and share RunFunction, which checks permission, runs the
 * routine and passes its dataset to the callback. The write takes no authorisation and goes
 * straight to the database.
 */
#include "accounting/AAccountsDS.h"

#include "database/access/MvStoredRoutineManager.h"

namespace {
// Resolved at each use rather than in the constructors, so a null pointer means the default
// database at the time of the call.
TDbDatabase& DatabaseOr(TDbDatabase* aDatabase)
{
    return aDatabase ? *aDatabase : TMvStoredRoutineManager::DefaultDatabase();
}
} // namespace

TAccountsDS::TAccountsDS(std::shared_ptr<IUacAuthorisation> aAuth, TDbDatabase* aDatabase)
    : fAuth(AuthorisationOrPassAll(std::move(aAuth)))
    , fDatabase(aDatabase)
{}

void TAccountsDS::RunFunction(const QString& aRoutine, int32_t aID, const TOnRows& aCallback)
{
    // Checked before the routine is even fetched; the caller learns of a refusal only by its
    // callback not being called.
    if (!fAuth->CallPermitted(aRoutine))
        return;
    const auto function =
        TMvStoredRoutineManager::Instance().GetFunction(DatabaseOr(fDatabase), aRoutine, {aID});
    function->Run();
    // The dataset is reached through the local function object, so the callback must finish with
    // the rows before returning.
    aCallback(*function->Dataset());
}

void TAccountsDS::Read(const TOnRows& aCallback, int32_t aAccountID)
{
    RunFunction(QStringLiteral("Fin_Account_Get"), aAccountID, aCallback);
}

void TAccountsDS::ReadSub(const TOnRows& aCallback, int32_t aSubAccountID)
{
    RunFunction(QStringLiteral("Fin_SubAccount_Get"), aSubAccountID, aCallback);
}

void TAccountsDS::ReadSubAccounts(const TOnRows& aCallback, int32_t aAccountID)
{
    RunFunction(QStringLiteral("Fin_Account_GetSubAccounts"), aAccountID, aCallback);
}

TSubAccountDS::TSubAccountDS(int32_t aSubAccountID, TDbDatabase* aDatabase)
    : FID(int16_t(aSubAccountID))
    , fDatabase(aDatabase)
{}

void TSubAccountDS::UpdateTradingTerms(const QVariantList& aValues)
{
    TDbDatabase& db = DatabaseOr(fDatabase);
    const TMvStoredRoutineManager& manager = TMvStoredRoutineManager::Instance();
    // Index 1 is the account ID and index 0 the trading terms. The procedure runs first because
    // the UPDATE below can only change a row that already exists.
    manager.DoProcedure(db, QStringLiteral("Fin_Account_CreateAccOptForSub"),
                        {aValues.value(1).toInt(), int(FID)});
    const auto query = manager.GetQuery(db);
    // Table and column names can't be bound as parameters, so they are put into the text; the
    // values are bound.
    query->SetSQL(QStringLiteral("UPDATE \"%1\" SET \"%2\" = :tterms WHERE \"%3\" = :id")
                      .arg(QStringLiteral("Accopt"), QStringLiteral("Trading Terms"),
                           QStringLiteral("SubAccount ID")));
    query->ParamByName(QStringLiteral("tterms")).Value = aValues.value(0).toInt();
    query->ParamByName(QStringLiteral("id")).Value = int(FID);
    query->ExecSQL();
}
