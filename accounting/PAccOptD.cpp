/*
 * Finds, walks and deletes rows of table Accopt by the key pair of account and sub-account, where
 * sub-account 0 marks the account's own row. The single-value readers first place the table's
 * cursor and then read a field from the row it stands on, falling back to a row of the account
 * when the pair has none. Whole rows are handed to the callback set beforehand. A separate query
 * class looks up remittance notes.
 */
#include "accounting/PAccOptD.h"

#include "core/base/PExceptX.h"
#include "platform/db/DbQuery.h"

namespace {
const QString Key1 = QStringLiteral("Key1");
} // namespace

TAccountOption_D::TAccountOption_D(TReadWrite AReadWrite, TDbDatabase* ADatabase)
    : TDataAccess(QStringLiteral("Accopt"), Key1, AReadWrite, ADatabase)
{}

// Account 0 means no account and is never looked up. The result tells whether the row exists, even
// when no callback is set to receive it.
bool TAccountOption_D::Get(int32_t AAccountID, int32_t ASubAcctID)
{
    if (AAccountID == 0 || !FindKey(Key1, {AAccountID, ASubAcctID}))
        return false;
    if (FOnGetRecord)
        FOnGetRecord(*daDataTable);
    return true;
}

void TAccountOption_D::GetSubAccounts(int32_t AAccountID)
{
    if (!FOnGetRecord || AAccountID == 0)
        return;
    ChangeKeyUsed(Key1);
    if (!daDataTable->Active())
        daDataTable->Open();
    // The range fixes only the first key field, so it spans the account's own row as well; the
    // test for sub-account 0 below leaves that one out.
    daDataTable->SetRange({AAccountID}, {AAccountID});
    try {
        for (daDataTable->First(); !daDataTable->Eof(); daDataTable->Next())
            if (daDataTable->FieldByName(QStringLiteral("SubAccount ID")).AsInteger() != 0)
                FOnGetRecord(*daDataTable);
    } catch (...) {
        // The range must go on failure too, or later searches on this shared table would see only
        // this account's rows.
        daDataTable->CancelRange();
        throw;
    }
    daDataTable->CancelRange();
}

bool TAccountOption_D::FindAccountAlone(int32_t AAccountID)
{
    CancelRange();
    ChangeKeyUsed(Key1);
    if (!daDataTable->Active())
        daDataTable->Open();
    // The search stops at the first row at or after the account, which may belong to another one.
    // With rows for accounts 5 and 9, looking for 7 lands on 9, and the comparison below returns
    // false.
    daDataTable->FindNearest({AAccountID});
    return !daDataTable->Eof() &&
           daDataTable->FieldByName(QStringLiteral("Account ID")).AsInteger() == AAccountID;
}

void TAccountOption_D::Delete(int32_t AAccountID)
{
    // Each pass deletes the first row left for the account, so its sub-accounts' rows go as well.
    while (FindAccountAlone(AAccountID))
        daDataTable->Delete();
}

void TAccountOption_D::DeleteSubAcct(int32_t AAccountID, int32_t ASubAcctID)
{
    if (FindKey(Key1, {AAccountID, ASubAcctID}))
        daDataTable->Delete();
}

// Leaves the cursor on the row it found; the callers read their field from there.
bool TAccountOption_D::FindPairOrAccount(int32_t AAccountID, int32_t ASubAcctID)
{
    if (FindKey(Key1, {AAccountID, ASubAcctID}))
        return true;
    return ASubAcctID != 0 && FindKey(Key1, {AAccountID, 0});
}

TTradingTermsType TAccountOption_D::TradingTerms(int32_t AAccountID, int32_t ASubAcctID)
{
    if (!FindPairOrAccount(AAccountID, ASubAcctID))
        throw EAccountNotFound(
            QStringLiteral("Account not found reading trading terms: A/c ID = %1").arg(AAccountID));
    return TTradingTermsType(daDataTable->FieldByName(QStringLiteral("Trading Terms")).AsInteger());
}

bool TAccountOption_D::PrintStmt(int32_t AAccountID, int32_t ASubAcctID)
{
    if (!FindPairOrAccount(AAccountID, ASubAcctID))
        throw EAccountNotFound(
            QStringLiteral("Account not found reading print stmt: A/c ID = %1").arg(AAccountID));
    return daDataTable->FieldByName(QStringLiteral("Print Statement")).AsBoolean();
}

TDocumentGroup TAccountOption_D::DocumentGroup(int32_t AAccountID, int32_t ASubAcctID)
{
    // The fallback takes the account's first row in key order, whatever its sub-account.
    const bool found = FindKey(Key1, {AAccountID, ASubAcctID}) ||
                       (ASubAcctID != 0 && FindAccountAlone(AAccountID));
    if (!found)
        throw EAccountNotFound(
            QStringLiteral("Account not found reading document group: A/c ID = %1")
                .arg(AAccountID));
    return TDocumentGroup(daDataTable->FieldByName(QStringLiteral("Document Group")).AsInteger());
}

TStatementType TAccountOption_D::StatementType(int32_t AAccountID)
{
    if (!FindAccountAlone(AAccountID))
        throw EAccountNotFound(
            QStringLiteral("Account not found reading statement type: A/c ID = %1")
                .arg(AAccountID));
    return TStatementType(daDataTable->FieldByName(QStringLiteral("StatementType")).AsInteger());
}

TAccountOptionsDS::TAccountOptionsDS(TDbDatabase* aDatabase)
    : fDatabase(aDatabase)
{}

bool TAccountOptionsDS::RemitNoteIDExists(int32_t ANoteID)
{
    TDbQuery q(fDatabase);
    q.SetSQL(QStringLiteral("SELECT COUNT(*) AS \"NumFound\" FROM \"Accopt\" WHERE "
                            "\"Remit Note ID\" = :id"));
    q.ParamByName(QStringLiteral("id")).Value = ANoteID;
    // A COUNT without grouping gives exactly one row, so the field can be read without testing for
    // the end.
    q.Open();
    return q.FieldByName(QStringLiteral("NumFound")).AsInteger() > 0;
}
