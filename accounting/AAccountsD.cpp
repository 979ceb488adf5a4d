/*
 * Turns the rows of three stored routines into accounts and sub-accounts. TAccountsS forwards to
 * TAccountsD, which hands its data source a callback; the callback copies the current row into a
 * dictionary, asks the authorisation about that row and lets a factory build or fill the object.
 * Permission is thus asked twice: by the data source for the call and here for the row.
 */
#include "accounting/AAccountsD.h"

#include "platform/db/DbQuery.h"

TAccountsD::TAccountsD(std::shared_ptr<IUacAuthorisation> aPermission, TDbDatabase* aDatabase)
    : TDataMapperBaseD(std::move(aPermission), aDatabase)
    , FAccountFactory(std::make_unique<TAccountFactory>())
    , FSubAccountFactory(std::make_unique<TSubAccountFactory>())
{
    // The base has already set FAuth and FDatabase, so the data source shares the mapper's
    // authorisation object, including the one substituted for a null argument.
    FDataSource = std::make_shared<TAccountsDS>(FAuth, FDatabase);
}

std::shared_ptr<IAccount> TAccountsD::Read(int16_t aAccountID)
{
    // Made before the read so that a refused call, an empty result or a refused row all return an
    // object with default values, never null.
    auto result = std::shared_ptr<IAccount>(std::make_shared<AAccountP::TAccount>());
    FDataSource->Read(
        [&](TDbQuery& rows) {
            rows.First();
            if (rows.Eof())
                return;
            const TRowValues row = Row(rows);
            // The name must match the routine the data source runs for this read, since the row's
            // permission is asked under it.
            if (FAuth->RowPermitted(QStringLiteral("Fin_Account_Get"), row))
                FAccountFactory->GetInstance(row, result);
        },
        aAccountID);
    return result;
}

std::shared_ptr<ISubAccount> TAccountsD::ReadSub(int16_t aSubAccountID)
{
    // As in Read, the default object is what the caller gets when nothing may be read.
    auto result = std::shared_ptr<ISubAccount>(std::make_shared<AAccountP::TSubAccount>());
    FDataSource->ReadSub(
        [&](TDbQuery& rows) {
            rows.First();
            if (rows.Eof())
                return;
            const TRowValues row = Row(rows);
            if (FAuth->RowPermitted(QStringLiteral("Fin_SubAccount_Get"), row))
                FSubAccountFactory->GetInstance(row, result);
        },
        aSubAccountID);
    return result;
}

TSubAccountList TAccountsD::ReadSubAccounts(int16_t aAccountID)
{
    TSubAccountList list;
    LoadSubAccounts(aAccountID, list);
    return list;
}

void TAccountsD::LoadSubAccounts(int16_t aAccountID, TSubAccountList& aSubAccountList)
{
    FDataSource->ReadSubAccounts(
        [&](TDbQuery& rows) {
            for (rows.First(); !rows.Eof(); rows.Next()) {
                const TRowValues row = Row(rows);
                // Each row is judged by itself: a refused one is left out and the loop goes on, so
                // the list can be shorter than the result.
                if (FAuth->RowPermitted(QStringLiteral("Fin_Account_GetSubAccounts"), row))
                    aSubAccountList.append(FSubAccountFactory->GetInstance(row));
            }
        },
        aAccountID);
}

TAccountsS::TAccountsS(std::shared_ptr<IUacAuthorisation> aAuth, TDbDatabase* aDatabase)
    : FMapper(std::make_shared<TAccountsD>(std::move(aAuth), aDatabase))
{}

std::shared_ptr<IAccount> TAccountsS::Get(int16_t aAccountID)
{
    return FMapper->Read(aAccountID);
}

std::shared_ptr<ISubAccount> TAccountsS::GetSub(int16_t aSubAccountID)
{
    return FMapper->ReadSub(aSubAccountID);
}

TSubAccountList TAccountsS::GetAllSubAccounts(int16_t aAccountID)
{
    return FMapper->ReadSubAccounts(aAccountID);
}
