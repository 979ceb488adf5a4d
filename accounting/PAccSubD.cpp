/*
 * Reads Accsub rows through one table cursor: the field getters answer for the row it stands on,
 * the lookup and the walk move it, and the count runs a query of its own that leaves it in place.
 */
#include "accounting/PAccSubD.h"

#include "platform/db/DbQuery.h"

TSubAccount_D::TSubAccount_D(TReadWrite AReadWrite, TDbDatabase* ADatabase)
    : TDataAccess(QStringLiteral("Accsub"), QStringLiteral("Key1"), AReadWrite, ADatabase)
{}

int16_t TSubAccount_D::SubAcctID() const
{
    return int16_t(daDataTable->FieldByName(QStringLiteral("SubAccount ID")).AsInteger());
}

QString TSubAccount_D::SubAcctName() const
{
    return daDataTable->FieldByName(QStringLiteral("Name")).AsString();
}

int16_t TSubAccount_D::AcctID() const
{
    return int16_t(daDataTable->FieldByName(QStringLiteral("Account ID")).AsInteger());
}

uint32_t TSubAccount_D::ClientID() const
{
    return uint32_t(daDataTable->FieldByName(QStringLiteral("Client ID")).AsInteger());
}

bool TSubAccount_D::GetRecordForID(int16_t ASubAcctID)
{
    return FindKey(QStringLiteral("KEY6"), {int(ASubAcctID)});
}

void TSubAccount_D::IterateBySubAcctID(int16_t AAcctID, const TOnIterateDBRecord& ACallback)
{
    if (!daDataTable->Active())
        daDataTable->Open();
    FindNearest(QStringLiteral("KEY5"), {int(AAcctID)});
    // KEY5 starts with the account ID, so the rows of one account lie together and the first row
    // of another account ends the walk; an account without rows ends it at once.
    for (; !daDataTable->Eof() && AcctID() == AAcctID; daDataTable->Next())
        if (!ACallback(*daDataTable))
            return;
}

int TSubAccount_D::GetNumSubAccts(int16_t AAcctID)
{
    TDbQuery q(daDataTable->Database());
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM \"Accsub\" WHERE \"Account ID\" = :id"));
    q.ParamByName(QStringLiteral("id")).Value = int(AAcctID);
    q.Open();
    return q.Fields(0).AsInteger();
}
