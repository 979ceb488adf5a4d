/*
 * Links one card-file entry to the trading ledger through its Accsub rows, holding one customer
 * side and one supplier side. Loading sets the stored and the edited values of a side alike, the
 * setters then change only the edited account and raise the side's flag, and posting compares the
 * two to choose between removing, inserting and renaming a row. Removal goes through the account
 * object, whose ledger version looks for transactions before it deletes periods. Errors are thrown
 * part-way through a sequence of statements, so the caller's rollback is what undoes the earlier
 * ones.
 */
#include "accounting/cardfile/PClientTradingP.h"

#include "accounting/PAccLstP.h"
#include "accounting/PAccOptP.h"
#include "accounting/PPeriodBaseD.h"
#include "accounting/PTransD.h"
#include "datasets/Qv.Globals.h"
#include "platform/db/DbDatabase.h"

#include <QRegularExpression>
#include <QSqlQuery>

// Copies the text between matches unchanged and quotes each captured name. A name must start with
// a letter or underscore right after the bracket, so a comparison such as "a < 5" or "a <> b"
// passes through untouched, while "<Account ID>" is replaced, brackets included.
QString CardFileSql(TDbDatabase& aDb, const QString& aText)
{
    static const QRegularExpression name(QStringLiteral("<([A-Za-z_][A-Za-z0-9_ ]*)>"));
    QString out;
    qsizetype from = 0;
    for (auto it = name.globalMatch(aText); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += aText.mid(from, m.capturedStart() - from) + aDb.QuoteName(m.captured(1));
        from = m.capturedEnd();
    }
    return out + aText.mid(from);
}

void RaiseClientError(EClientError& aKeep, const QString& aMessage, const QString& aField)
{
    // Stored before the throw, so the owner's ClientError() still answers after the exception has
    // been handled.
    aKeep = EClientError(aMessage, aField);
    throw aKeep;
}

TClientLedgerAccount::TClientLedgerAccount(TDbDatabase& aDatabase, TTermCheck aTermCheck)
    : FTrans(std::make_unique<TTrans_D>(QStringLiteral("Transact.nx1"), QStringLiteral("KEY3"),
                                        TReadWrite::rwReadWrite, &aDatabase))
    , FPeriods(TPeriodBase_D::CreateNewIDAccess(QString(), TReadWrite::rwReadWrite, &aDatabase))
    , FTermCheck(std::move(aTermCheck))
{}

TClientLedgerAccount::~TClientLedgerAccount() = default;

void TClientLedgerAccount::InitSubAccount(int16_t aAccountID, int16_t aSubAcctID)
{
    FAccountID = aAccountID;
    FSubAcctID = aSubAcctID;
}

// Answers for the pair last given to InitSubAccount, so that call must come first; both numbers
// are 0 until then.
bool TClientLedgerAccount::TransactionsEntered()
{
    FTrans->ChangeKeyUsed(QStringLiteral("KEY3"));
    return FTrans->TransactionsEnteredForSubAccount(FAccountID, FSubAcctID);
}

bool TClientLedgerAccount::DeleteSubAccount()
{
    // The periods go only when no transaction is found, so a false result leaves them as they
    // were.
    if (TransactionsEntered())
        return false;
    FPeriods->TableOpen();
    FPeriods->DeleteSubAccount(FAccountID, FSubAcctID);
    return true;
}

bool TClientLedgerAccount::OKToChangeToTerm(int16_t aAccountID, int16_t aSubAcctID, int aNewTerm)
{
    return !FTermCheck || FTermCheck(aAccountID, aSubAcctID, aNewTerm);
}

TAccountState TClientLedgerAccount::State()
{
    FPeriods->TableOpen();
    TDateTime start;
    // These starting values are what the caller gets if the read leaves its output arguments
    // alone.
    TAccountState state = asNotInUse;
    double balance = 0;
    FPeriods->ReadSubAccountStart(FAccountID, FSubAcctID, start, state, balance);
    return state;
}

TClientTrading::TClientTrading(TDbDatabase& aDatabase, TNewSignalClient* aSignal,
                               TAccountGroupsDef aAcctGroup,
                               std::unique_ptr<IClientTradingAccount> aAccount)
    : FDb(aDatabase)
    , FCardFileChange(aSignal)
    , FAccountGroup(aAcctGroup)
    , FAccount(std::move(aAccount))
{}

TClientTrading::~TClientTrading() = default;

void TClientTrading::Raise(const QString& aMessage, const QString& aField)
{
    RaiseClientError(FClientError, aMessage, aField);
}

void TClientTrading::IntializeDataProperties()
{
    FCustomer = TSide();
    FSupplier = TSide();
}

// Compares with the edited account, not the stored one. Going from 5 to 7 and back to 5 therefore
// leaves Modified set, and the post then takes the rename branch because the edited and stored
// accounts agree again.
void TClientTrading::SetAccountID(TSide& aSide, int16_t aValue)
{
    if (aSide.AccountID == aValue)
        return;
    aSide.AccountID = aValue;
    aSide.Modified = true;
}

// Can only raise the flag: false is ignored, and so is a side with no account, which has no row to
// rewrite. The flag is lowered by a post or by resetting the sides.
void TClientTrading::SetModified(TSide& aSide, bool aValue)
{
    if (aValue && aSide.AccountID != 0)
        aSide.Modified = true;
}

void TClientTrading::Load(int32_t aClientID, const TAccounts& aAcctList, TAccountType aSaleAcctType,
                          TAccountType aPurchaseAcctType)
{
    // Both sides are cleared first, so a side without a row does not keep the values of the entry
    // loaded before.
    IntializeDataProperties();
    QSqlQuery q = FDb.Execute(
        CardFileSql(
            FDb, "SELECT <Account ID>, <SubAccount ID>, <Name> FROM <Accsub> WHERE <Client ID> = ? "
                 "ORDER BY <Account ID>, <SubAccount ID>"),
        {aClientID});
    while (q.next()) {
        const auto account = int16_t(q.value(0).toInt());
        const TAccountType type = aAcctList.AccountTypeForID(account);
        // Rows of other account types are skipped, so one group sees only its own links. If two
        // rows match the same side, the later one in account order replaces the earlier.
        TSide* side = type == aSaleAcctType       ? &FCustomer
                      : type == aPurchaseAcctType ? &FSupplier
                                                  : nullptr;
        if (!side)
            continue;
        side->AccountID = side->CurAccountID = account;
        side->SubAcctID = side->CurSubAcctID = int16_t(q.value(1).toInt());
        side->SubAcctName = q.value(2).toString();
    }
}

int16_t TClientTrading::SubAccountOfType(int32_t aClientID, TAccountType aAcctType,
                                         const TAccounts& aAcctList)
{
    QSqlQuery q =
        FDb.Execute(CardFileSql(FDb, "SELECT <Account ID>, <SubAccount ID> FROM <Accsub> WHERE "
                                     "<Client ID> = ? ORDER BY <Account ID>"),
                    {aClientID});
    int16_t found = 0;
    // Stops at the first matching row with a non-zero number, that is, the one with the lowest
    // account ID.
    while (found == 0 && q.next())
        if (aAcctList.AccountTypeForID(int16_t(q.value(0).toInt())) == aAcctType)
            found = int16_t(q.value(1).toInt());
    q.finish();
    return found;
}

void TClientTrading::PostCustomerEntry(int32_t aClientID, const QString& aClientName,
                                       bool& aNewSubAccount)
{
    PostEntry(FCustomer, true, aClientID, aClientName, aNewSubAccount);
}

void TClientTrading::PostSupplierEntry(int32_t aClientID, const QString& aClientName,
                                       bool& aNewSubAccount)
{
    PostEntry(FSupplier, false, aClientID, aClientName, aNewSubAccount);
}

// With stored and edited accounts written as pairs, 5 to 0 removes the row, 5 to 7 removes the old
// row and inserts a new one, 0 to 7 only inserts, and 5 to 5 rewrites the name.
void TClientTrading::PostEntry(TSide& aSide, bool aCustomer, int32_t aClientID,
                               const QString& aClientName, bool& aNewSubAccount)
{
    if (!aSide.Modified)
        return;
    if (aSide.CurAccountID == 0 && aSide.AccountID == 0) {
        // Chosen and cleared again before the post: there is nothing to link.
        aSide.Modified = false;
        return;
    }
    if (aSide.CurAccountID != 0 && aSide.AccountID == 0) {
        DeleteSubaccount(aSide, aCustomer, aClientID, aSide.CurAccountID, aClientName);
        aSide.CurAccountID = aSide.CurSubAcctID = 0;
        // The link is gone: no options are written for the removed sub-account.
        return;
    }
    if (aSide.CurAccountID != 0 && aSide.AccountID != aSide.CurAccountID) {
        DeleteSubaccount(aSide, aCustomer, aClientID, aSide.CurAccountID, aClientName);
        // Zeroing the stored account sends the move on into the insert branch below.
        aSide.CurAccountID = 0;
    }
    bool written = false;
    bool inserted = false;
    if (aSide.CurAccountID == 0) {
        if (aClientID == 0)
            Raise(QStringLiteral("Client ID is zero"), QStringLiteral("Client Id"));
        // The maximum is taken over the whole table, not per account, so numbers are not shared
        // between accounts. With 41 as the highest the new one is 42; an empty table gives NULL
        // and so 1. The same number also serves as the sub-account code.
        QSqlQuery last =
            FDb.Execute(CardFileSql(FDb, "SELECT MAX(<SubAccount ID>) FROM <Accsub>"), {});
        const int number = last.next() && !last.value(0).isNull() ? last.value(0).toInt() + 1 : 1;
        last.finish();
        FDb.Execute(CardFileSql(FDb,
                                "INSERT INTO <Accsub> (<Account ID>, <SubAccount ID>, "
                                "<SubAccount Code>, <Client ID>, <Name>) VALUES (?, ?, ?, ?, ?)"),
                    {aSide.AccountID, number, number, aClientID, aClientName});
        aSide.SubAcctID = int16_t(number);
        written = inserted = true;
    } else {
        if (aClientID == 0)
            Raise(QStringLiteral("Client ID is zero"), QStringLiteral("Client Id"));
        QSqlQuery q =
            FDb.Execute(CardFileSql(FDb, "UPDATE <Accsub> SET <Name> = ? WHERE <Client ID> = ? "
                                         "AND <Account ID> = ?"),
                        {aClientName, aClientID, aSide.AccountID});
        written = q.numRowsAffected() > 0;
    }
    if (written) {
        // The flag can only go from true to false here. A caller starting with true keeps it
        // through inserts, and one rename on either side clears it for good, so true at the end
        // means no existing row was renamed.
        if (aNewSubAccount)
            aNewSubAccount = inserted;
        aSide.SubAcctName = aClientName;
        aSide.CurAccountID = aSide.AccountID;
        aSide.CurSubAcctID = aSide.SubAcctID;
    }
    aSide.Modified = false;
    // Done last because the number of a new sub-account is known only after the insert.
    if (TAccountOption* option = aCustomer ? CustomerOption : SupplierOption) {
        option->SetSubAcctID(aSide.SubAcctID);
        option->Update(false);
    }
}

void TClientTrading::DeleteCustomerSubaccount(int32_t aClientID, int16_t aAcctID,
                                              const QString& aClientName)
{
    DeleteSubaccount(FCustomer, true, aClientID, aAcctID, aClientName);
}

void TClientTrading::DeleteSupplierSubaccount(int32_t aClientID, int16_t aAcctID,
                                              const QString& aClientName)
{
    DeleteSubaccount(FSupplier, false, aClientID, aAcctID, aClientName);
}

// The checks run before the first deletion. The number compared comes from the side's stored
// values, so the side must have been loaded or posted for this client and account, also when
// called through the public delete methods.
void TClientTrading::DeleteSubaccount(TSide& aSide, bool aCustomer, int32_t aClientID,
                                      int16_t aAcctID, const QString& aClientName)
{
    const QString word = aCustomer ? QStringLiteral("customer") : QStringLiteral("supplier");
    if (!DatabaseReorganiseAllowed(FCardFileChange))
        Raise(ExclusiveAccessTaskMessage(QStringLiteral("remove from %1s").arg(word)), QString());
    // The stored number is the one to remove: the edited one may be a new sub-account's.
    const int16_t subAcct = aSide.CurSubAcctID;
    QSqlQuery q =
        FDb.Execute(CardFileSql(FDb, "SELECT <SubAccount ID> FROM <Accsub> WHERE <Client ID> = ? "
                                     "AND <Account ID> = ?"),
                    {aClientID, aAcctID});
    if (!q.next())
        Raise(QStringLiteral("Missing %1 sub-account for\r%2\rA/c ID %3\rSub a/c ID %4")
                  .arg(word, aClientName)
                  .arg(aAcctID)
                  .arg(subAcct),
              QStringLiteral("SubAccount ID"));
    const int stored = q.value(0).toInt();
    q.finish();
    if (stored != subAcct)
        Raise(QStringLiteral("Sub-account ID mismatch"), QStringLiteral("SubAccount ID"));
    FAccount->InitSubAccount(aAcctID, subAcct);
    // The periods are removed before the Accsub row. A refusal raises here and leaves the row, and
    // with it the link, in place.
    if (!FAccount->DeleteSubAccount())
        Raise(QStringLiteral("Cannot delete periods when transactions present"), QString());
    FDb.Execute(CardFileSql(FDb, "DELETE FROM <Accsub> WHERE <Client ID> = ? AND <Account ID> = ?"),
                {aClientID, aAcctID});
}

bool TClientTrading::ChangeOK(int aIndex)
{
    // Index 1 is the customer and 2 the supplier; other indexes and sides with no stored link may
    // change freely. The stored pair is tested, not the edited one, because existing transactions
    // belong to it.
    const TSide* side = aIndex == 1 ? &FCustomer : aIndex == 2 ? &FSupplier : nullptr;
    if (!side || side->CurAccountID == 0)
        return true;
    FAccount->InitSubAccount(side->CurAccountID, side->CurSubAcctID);
    return !FAccount->TransactionsEntered();
}

bool TClientTrading::OKToChangeTerm(int16_t aAccountID, int16_t aSubAcctID, int aNewTerm)
{
    // A zero number means there is no sub-account yet, and groups other than agTrading are not
    // restricted, so the account object is not asked in either case.
    if (aSubAcctID == 0 || FAccountGroup != agTrading)
        return true;
    return FAccount->OKToChangeToTerm(aAccountID, aSubAcctID, aNewTerm);
}
