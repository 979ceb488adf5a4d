/*
 * Loads the names of accounts and sub-accounts with one joined query and serves them from a hash.
 * TAccountNamesDS is the cursor over that query, and TAccountNameLookupService walks it in
 * Rebuild, once at construction and again on each registered signal. Lookups read the hash and do
 * not touch the database. The cursor's getters need an Open before them and are invalid after
 * Close.
 */
#include "accounting/Fin.Service.AccountNameLookup.h"

#include "accounting/Fin.DataSource.AccountInfo.h"
#include "core/base/MvExcept.h"
#include "core/signals/Qv.Service.SignalClient.h"
#include "database/access/ADatabaseProviderI.h"
#include "database/access/MvNexusDB.h"
#include "platform/db/DbQuery.h"

uint32_t Hasher(const TAccountIDs& aKey)
{
    // Account 1 with sub-account 2 gives 17 * 37 + 1 = 630, then 630 * 37 + 2 = 23312.
    uint32_t hash = 17;
    hash = hash * 37 + uint32_t(aKey.AccountID);
    hash = hash * 37 + uint32_t(aKey.SubAccountID);
    return hash;
}

TAccountNamesDS::TAccountNamesDS(std::shared_ptr<IDatabaseProvider> aDatabaseProvider)
    : fDatabaseProvider(std::move(aDatabaseProvider))
    , fDatabase(fDatabaseProvider->Database())
{}

TAccountNamesDS::TAccountNamesDS(TDbDatabase* aDatabase)
    : fDatabase(aDatabase)
{}

TAccountNamesDS::~TAccountNamesDS() = default;

void TAccountNamesDS::Open()
{
    fQuery = std::make_unique<TDbQuery>(fDatabase);
    // The LEFT JOIN keeps accounts without sub-accounts, with NULL in the last two columns.
    // Rebuild relies on the ORDER BY to find the rows of one account next to each other.
    fQuery->SetSQL(QStringLiteral(
        "SELECT a.\"Account ID\", a.\"Account Name\", s.\"SubAccount ID\", s.\"Name\" "
        "FROM \"Accounts\" a LEFT JOIN \"Accsub\" s ON s.\"Account ID\" = a.\"Account ID\" "
        "ORDER BY a.\"Account ID\", s.\"SubAccount ID\""));
    fQuery->Open();
}

int32_t TAccountNamesDS::GetAccountID()
{
    return fQuery->Fields(0).AsInteger();
}

QString TAccountNamesDS::GetAccountName()
{
    return fQuery->Fields(1).AsString();
}

bool TAccountNamesDS::GetAccountHasSubAccounts()
{
    return !fQuery->Fields(2).IsNull();
}

int32_t TAccountNamesDS::GetSubAccountID()
{
    return fQuery->Fields(2).AsInteger();
}

QString TAccountNamesDS::GetSubAccountName()
{
    return fQuery->Fields(3).AsString();
}

bool TAccountNamesDS::Eof()
{
    return fQuery->Eof();
}

void TAccountNamesDS::Next()
{
    fQuery->Next();
}

void TAccountNamesDS::Close()
{
    fQuery.reset();
}

void TAccountNamesDS::AccountNameForId(int32_t AAccountID, int32_t ASubAccountID,
                                       QString& AAccountName, QString& ASubAccountName)
{
    TAccountInfoDS(fDatabase).AccountNamesForIDs(AAccountID, ASubAccountID, AAccountName,
                                                 ASubAccountName);
}

TAccountNameLookupService::TAccountNameLookupService(
    std::shared_ptr<IAccountNamesDS> aAccountNamesDS,
    std::shared_ptr<IQvSignalClient> aSignalClient)
    : fAccountNamesDS(std::move(aAccountNamesDS))
    , fSignalClient(std::move(aSignalClient))
{
    // The names are loaded before the registration, so the service can answer as soon as it is
    // constructed.
    Rebuild();
    fRegistration = fSignalClient->RegisterFor({QStringLiteral("v4AC"), QStringLiteral("v4SAC"),
                                                QStringLiteral("rAC"), QStringLiteral("rSAC")});
    fRegistration->OnSignal([this] { Rebuild(); });
}

TAccountNameLookupService::~TAccountNameLookupService()
{
    // The callback holds a bare this pointer, so the keys registered in the constructor are
    // released here; keep both lists equal.
    for (const char* key : {"v4AC", "v4SAC", "rAC", "rSAC"})
        fSignalClient->UnRegister(QLatin1String(key));
}

void TAccountNameLookupService::Rebuild()
{
    fAccountNames.clear();
    IAccountNamesDS& names = *fAccountNamesDS;
    names.Open();
    try {
        int32_t last = -1;
        while (!names.Eof()) {
            if (names.GetAccountID() != last) {
                last = names.GetAccountID();
                // The account's own name is stored under sub-account 0, the key GetAccountName
                // asks for.
                fAccountNames.insert(TAccountIDs::New(last, 0), names.GetAccountName());
            }
            if (!names.GetAccountHasSubAccounts()) {
                names.Next();
                continue;
            }
            while (!names.Eof() && names.GetAccountID() == last) {
                const TAccountIDs key = TAccountIDs::New(last, names.GetSubAccountID());
                // A sub-account numbered 0 would also be caught here, as it collides with the
                // account's own entry.
                if (fAccountNames.contains(key))
                    throw EMvException(QStringLiteral("Duplicates not allowed"));
                fAccountNames.insert(key, names.GetSubAccountName());
                names.Next();
            }
        }
    } catch (...) {
        // The query is closed on failure too, before the exception goes on to the caller.
        names.Close();
        throw;
    }
    names.Close();
}

QString TAccountNameLookupService::GetAccountName(int32_t aAccountID)
{
    return fAccountNames.value(TAccountIDs::New(aAccountID, 0));
}

QString TAccountNameLookupService::GetSubAccountName(int32_t aAccountID, int32_t aSubAccountID)
{
    // Without this test, sub-account 0 would return the name of the account itself.
    if (aSubAccountID <= 0)
        return QString();
    return fAccountNames.value(TAccountIDs::New(aAccountID, aSubAccountID));
}
