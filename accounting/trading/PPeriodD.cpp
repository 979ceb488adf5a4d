/*
 * Ages trading accounts from one statement to the next and undoes it. Ageing runs per account: the
 * open transactions of each sub-account are filtered, marked with the date of the closing
 * statement and summed, and the resulting balance, split by age, opens the new statement. After
 * the sub-accounts, the account's master list gets the new date in the same transaction. Undoing
 * relies on those marks to reopen the transactions. The remaining methods list statement dates and
 * balances or report the status of a range. Tables must be open, except the options table, which
 * is opened around the work that needs it.
 */
#include "accounting/trading/PPeriodD.h"

#include "accounting/PAccSubD.h"
#include "accounting/PTransEntryTypesP.h"
#include "core/base/MvDate.h"
#include "core/base/MvLegacyAssert.h"
#include "core/base/MvNumber.h"
#include "core/base/PExceptX.h"
#include "core/log/Qv.ExceptionHandlers.h"
#include "core/log/Qv.MessageService.h"
#include "core/options/MvFormatSettings.h"
#include "core/options/QvOptionsIntf.h"
#include "datasets/Qv.Globals.h"
#include "datasets/Qv.Session.h"
#include "platform/db/DbTransaction.h"
#include "platform/ioc/ServiceLocator.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

const QString KEY1 = QStringLiteral("KEY1");
// The same key name orders each table differently: in Transact it is account, sub-account, Period
// and Trans Num, while the periods table is ranged on it by account alone.
const QString KEY3 = QStringLiteral("KEY3");
const QString fAccount = QStringLiteral("Account ID");
const QString fSubAccount = QStringLiteral("SubAccount ID");
const QString fPeriod = QStringLiteral("Period");
// Empty while a transaction is open, otherwise the date of the statement that took it in. It is
// the third part of KEY1 in Transact, so changing it moves the row to another place in that key.
const QString fPeriodCleared = QStringLiteral("Period Cleared");
const QString fTransNum = QStringLiteral("Trans Num");
const QString fDate = QStringLiteral("Date");
const QString fType = QStringLiteral("Type");
const QString fAmount = QStringLiteral("Amount");
const QString fBalance = QStringLiteral("Balance_Value");
const QString fClosed = QStringLiteral("Closed");

QString FolderOf(const QString& aFilePath)
{
    // A bare file name has the path ".", which is turned into an empty folder so that InFolder
    // leaves sibling names bare too: "Accper.nx1" leads to "Transact.nx1", and "data/Accper.nx1"
    // to "data/Transact.nx1".
    const QString folder = QFileInfo(aFilePath).path();
    return folder == QLatin1String(".") ? QString() : folder;
}

QString InFolder(const QString& aFolder, const QString& aFile)
{
    return aFolder.isEmpty() ? aFile : QDir(aFolder).filePath(aFile);
}

bool Empty(TDbTable& aTable)
{
    // A table or range without rows is at its start and its end at once; Eof alone would also be
    // true after the last row of a filled one.
    return aTable.Eof() && aTable.Bof();
}

// Takes the amount x off the bucket as far as the bucket reaches; the rest is returned.
double Reduce(double& aBucket, double x)
{
    // The amount is expected to have the opposite sign to the bucket. With a bucket of 100 and x =
    // -30 the bucket becomes 70 and nothing is left over.
    if (std::fabs(x) <= std::fabs(aBucket)) {
        aBucket += x;
        return 0;
    }
    // The bucket is used up: with a bucket of 100 and x = -130 it becomes 0 and -30 is returned
    // for the next bucket. An empty bucket passes x on unchanged.
    const double rest = aBucket + x;
    aBucket = 0;
    return rest;
}

QString CurrencyText(double aAmount)
{
    TFormatSettings fs;
    LocaleFormatSettings(fs);
    return MvFormatSettings::FormatCurr(aAmount, 2, fs);
}

void ShowInformation(const QString& aText)
{
    TQvMessageService::Show(
        [aText](IQvMessageService& aService) { aService.ProductInfoMsgEx(aText, QString()); });
}

void SessionLog(const QString& aText)
{
    if (TQuorvelSession* session = QvSession())
        session->Log(aText);
}

bool SupportMode()
{
    return QvStartupFlags().SupportMode;
}

// The caption and number of the transaction's document, its description and amount.
struct TTransText
{
    QString Caption;
    QString Number;
    QString Description;
    QString Amount;
};

TTransText DescribeTransaction(TDbTable& aTrans, TAccountType AAcctType)
{
    TTransText text;
    const int status = aTrans.FieldByName(QStringLiteral("GST Status")).AsInteger();
    // A stored status outside the enum's range is read as gsNone, so the cast below never yields a
    // value the enum does not have.
    DocTypeStr(AAcctType, aTrans.FieldByName(fType).AsInteger(),
               status >= gsNone && status <= gsInvoiceOnly ? TGSTStatus(status) : gsNone, false,
               text.Caption);
    text.Number = NumberPrefixedText(
        uint8_t(aTrans.FieldByName(QStringLiteral("Document Group")).AsInteger()),
        aTrans.FieldByName(QStringLiteral("Reference")).AsString());
    text.Description = aTrans.FieldByName(QStringLiteral("Description")).AsString();
    text.Amount = CurrencyText(aTrans.FieldByName(fAmount).AsFloat());
    return text;
}

const QString FirstDateMessage =
    QStringLiteral("- Statement end date is before or the same as the start date - \r\nYou must "
                   "choose a date after %1, ie. the start of the current statement");
const QString SupplierMessage =
    QStringLiteral("Supplier accounts must be aged on month boundaries");

} // namespace

// The transactions and dissections are taken from the folder of the periods table, so the path
// given for that table decides which set of data all three belong to.
TPeriod_D::TPeriod_D(const QString& ATableName, const QString& AIndexName, TReadWrite AReadWrite,
                     TDbDatabase* ADatabase)
    : TPeriodTrad_D(ATableName, AIndexName, AReadWrite, ADatabase)
    , FDBAcctOpt(std::make_unique<TAccountOption_D>(AReadWrite, ADatabase))
    , FDBTrans(
          std::make_unique<TTrans_D>(InFolder(FolderOf(ATableName), QStringLiteral("Transact.nx1")),
                                     KEY1, AReadWrite, ADatabase))
    , FDBDiss(std::make_unique<TDissect_D>(
          InFolder(FolderOf(ATableName), QStringLiteral("Dissect.nx1")), KEY1, AReadWrite,
          ADatabase))
{}

std::unique_ptr<TPeriod_D> TPeriod_D::CreateNewIDAccess(const QString& FileDirectory,
                                                        TReadWrite AReadWrite,
                                                        TDbDatabase* aDatabase)
{
    return std::make_unique<TPeriod_D>(InFolder(FileDirectory, QStringLiteral("Accper.nx1")), KEY1,
                                       AReadWrite, aDatabase);
}

TPeriod_D::~TPeriod_D() = default;

// The options table is left closed here. The methods that read or change it open it first and
// close it when done.
void TPeriod_D::TableOpen()
{
    TPeriodTrad_D::TableOpen();
    FDBTrans->TableOpen();
    FDBDiss->TableOpen();
}

void TPeriod_D::TableClose()
{
    FDBDiss->TableClose();
    FDBTrans->TableClose();
    // Opens of the options table are counted, so it is closed until the count is back at zero,
    // including any open that an interrupted operation left behind.
    while (FDBAcctOpt->OpenCount() > 0)
        FDBAcctOpt->TableClose();
    TPeriodTrad_D::TableClose();
}

void TPeriod_D::CancelEdits()
{
    TPeriodTrad_D::CancelEdits();
    CancelEditsOf({FDBTrans.get(), FDBDiss.get(), FDBAcctOpt.get()});
}

void TPeriod_D::DeleteAccount(int16_t AAccountID)
{
    // Opened before the transaction starts and closed on both ways out, so that the open count
    // stays balanced when the deletion fails. The account's periods and its options are deleted in
    // one transaction and so belong together.
    FDBAcctOpt->TableOpen();
    try {
        InTransaction([&] {
            TPeriodTrad_D::DeleteAccount(AAccountID);
            FDBAcctOpt->Delete(AAccountID);
        });
    } catch (...) {
        FDBAcctOpt->TableClose();
        throw;
    }
    FDBAcctOpt->TableClose();
}

void TPeriod_D::DeleteSubAccount(int16_t AAccountID, int16_t ASubAcctID)
{
    FDBAcctOpt->TableOpen();
    try {
        InTransaction([&] {
            TPeriodTrad_D::DeleteSubAccount(AAccountID, ASubAcctID);
            FDBAcctOpt->DeleteSubAcct(AAccountID, ASubAcctID);
        });
    } catch (...) {
        FDBAcctOpt->TableClose();
        throw;
    }
    FDBAcctOpt->TableClose();
}

// The categories are read on first use and the list is then reused, so ageing many sub-accounts
// does not fill it again for each one.
TCategoryList& TPeriod_D::CategoryList()
{
    if (!FCatList) {
        FCatList = std::make_unique<TCategoryList>(DB_Table().Database());
        FCatList->FillList();
    }
    return *FCatList;
}

// Copies the IDs out and closes the table before returning, so that callers loop over a fixed list
// and may read and change other tables for each sub-account without holding this one open.
QList<TPeriod_D::TSubAcct> TPeriod_D::SubAccountsOf(int16_t AAcctID)
{
    TSubAccount_D subAccounts(TReadWrite::rwReadOnly, DB_Table().Database());
    subAccounts.TableOpen();
    QList<TSubAcct> result;
    subAccounts.IterateBySubAcctID(AAcctID, [&](TDbTable&) {
        result.append({subAccounts.SubAcctID(), subAccounts.ClientID()});
        return true;
    });
    subAccounts.TableClose();
    return result;
}

void TPeriod_D::TradingStmt_ClosingBalances(int16_t AAcctID, int16_t ASubAcctID,
                                            TAccountType AAcctType, TDateTime AStmtDate,
                                            const TOnGetStatementTrans& AOnGetTrans,
                                            double& VBalPer1, double& VBalPer2, double& VBalPer3,
                                            double& VCurTotal, double& VBalTotal, bool& VActivity)
{
    const TStatementBalances b =
        TradingStmt_ClosingBalances(AAcctID, ASubAcctID, AAcctType, AStmtDate, AOnGetTrans);
    VBalPer1 = b.BalPer1;
    VBalPer2 = b.BalPer2;
    VBalPer3 = b.BalPer3;
    VCurTotal = b.CurTotal;
    VBalTotal = b.BalTotal;
    VActivity = b.Activity;
}

// Works out what a statement closes with: its opening balance in three age groups plus its
// transactions. AStmtDate 0 or the current date means the current statement, whose transactions
// are still open; an older date takes the transactions marked with that date. AOnGetTrans may
// refuse a transaction, which leaves it out of every sum, and may change it. Throws
// EBalanceNotFound for a statement that does not exist.
TStatementBalances TPeriod_D::TradingStmt_ClosingBalances(int16_t AAcctID, int16_t ASubAcctID,
                                                          TAccountType AAcctType,
                                                          TDateTime AStmtDate,
                                                          const TOnGetStatementTrans& AOnGetTrans)
{
    const auto notFound = [&] {
        return EBalanceNotFound(
            QStringLiteral("Statement period not found -%1, Account ID: %2, SubAccount ID: %3")
                .arg(DateTimeText(AStmtDate))
                .arg(AAcctID)
                .arg(ASubAcctID));
    };
    if (AStmtDate.Value() != 0 && !TradingStmt_PeriodExists(ASubAcctID, AStmtDate))
        throw notFound();
    TDateTime current;
    double total = 0;
    double aged1 = 0;
    double aged2 = 0;
    TradingStmt_ReadCurrent(AAcctID, ASubAcctID, current, total, aged1, aged2);
    const bool isCurrent = AStmtDate.Value() == 0 || AStmtDate == current;
    TDateTime statement = isCurrent ? current : AStmtDate;
    if (!isCurrent) {
        TDateTime read;
        TTradingTermsType terms = ttt30days;
        TradingStmt_Read(AAcctID, ASubAcctID, AStmtDate, read, terms, total, aged1, aged2);
        // The read may come back with another date than the one asked for; its balances would then
        // belong to a different statement, so that counts as not found.
        if (read != AStmtDate)
            throw notFound();
    }

    // The statement's transactions: the open ones for the current statement.
    const TDateTime cleared = isCurrent ? TDateTime() : statement;
    // The keys are collected before any transaction is handed out. AgeingFilter sets Period
    // Cleared, which takes the row out of the very range being walked here, and stepping on from a
    // moved row could miss others.
    QList<QPair<TDateTime, int16_t>> transactions;
    {
        FDBTrans->ChangeKeyUsed(KEY1);
        FDBTrans->SetRange({AAcctID, ASubAcctID, DateKey(cleared)},
                           {AAcctID, ASubAcctID, DateKey(cleared)});
        TMvTable& table = FDBTrans->DB_Table();
        for (table.First(); !Empty(table) && !table.Eof(); table.Next())
            transactions.append(
                {DateField(table, fPeriod), int16_t(table.FieldByName(fTransNum).AsInteger())});
        FDBTrans->CancelRange();
    }

    double credits = 0;
    double currentAmount = 0;
    TCategoryList& categories = CategoryList();
    for (const auto& [period, number] : transactions) {
        // Finds the row again by its own key, which does not contain Period Cleared and so still
        // matches after earlier rows were marked.
        if (!FDBTrans->FindKey(KEY3, {AAcctID, ASubAcctID, DateKey(period), number}))
            continue;
        TMvTable& trans = FDBTrans->DB_Table();
        const int entryType = trans.FieldByName(fType).AsInteger();
        if (AOnGetTrans && !AOnGetTrans(trans, AAcctType))
            continue;
        FDBDiss->ChangeKeyUsed(KEY1);
        FDBDiss->SetRange({AAcctID, ASubAcctID, DateKey(period), number},
                          {AAcctID, ASubAcctID, DateKey(period), number});
        TMvTable& diss = FDBDiss->DB_Table();
        diss.First();
        // A transaction's amount is summed from its dissections, so one without any would silently
        // drop out of the balance; it is an error instead. The range is lifted first because the
        // table object is used again after the exception.
        if (Empty(diss)) {
            FDBDiss->CancelRange();
            throw EDissectionNotFound(QStringLiteral("No dissections found for transaction"));
        }
        for (; !diss.Eof(); diss.Next()) {
            const double amount = diss.FieldByName(fAmount).AsFloat();
            const int16_t category =
                int16_t(diss.FieldByName(QStringLiteral("Category ID")).AsInteger());
            // Expense lines count with the opposite sign, so that 40 in an expense category
            // becomes -40 and every v below has one common sense: positive raises a sales balance,
            // negative raises a purchase balance.
            const double v =
                categories.GetCatTypeForID(category, 0) == ctExpense ? -amount : amount;
            if (IsNearZero(v))
                continue;
            const bool unlinked =
                diss.FieldByName(QStringLiteral("Link Account ID")).AsInteger() == 0;
            // Lines that lower the balance are gathered as credits and settle old amounts; the
            // others form the current amount. Entry type 11 on sales and type 1 on purchases stay
            // in the current amount even with a lowering sign, provided the line has no linked
            // account.
            bool credit = false;
            if (AAcctType == atCreditSale)
                credit = v < 0 && !(entryType == 11 && unlinked);
            else
                credit = v > 0 && !(entryType == 1 && unlinked);
            if (credit)
                credits = RoundTo4dp(credits + v);
            else
                currentAmount = RoundTo4dp(currentAmount + v);
        }
        FDBDiss->CancelRange();
    }

    TStatementBalances result;
    // Judged on the sums, so transactions refused by AOnGetTrans do not count as activity.
    // WriteStatement uses it to decide whether a zero balance still gets a row.
    result.Activity = !IsNearZero(credits) || !IsNearZero(currentAmount);
    const bool inCredit = BalanceIsCreditForType(AAcctType, total);
    // The oldest group is not stored but follows from the total: 300 with aged amounts of 100 and
    // 80 leaves 120. An account in credit has no aged debt, and its three groups stay at zero.
    if (!inCredit) {
        result.BalPer1 = aged1;
        result.BalPer2 = aged2;
        result.BalPer3 = total - (aged1 + aged2);
    }
    // Credits settle the oldest amounts first.
    double rest = Reduce(result.BalPer3, credits);
    rest = Reduce(result.BalPer2, rest);
    rest = Reduce(result.BalPer1, rest);
    // Credit beyond all three groups lowers the current amount, which may turn it negative. For an
    // account in credit the groups are zero, so the whole of the credits arrives here.
    if (!IsNearZero(rest))
        currentAmount += rest;
    result.CurTotal = currentAmount;
    if (inCredit) {
        // The opening credit is set against the current amount: an opening of -50 with a current
        // amount of 80 gives a total of 30.
        result.CurTotal = currentAmount + total;
        result.BalTotal = result.CurTotal;
    } else {
        result.BalTotal = result.BalPer1 + result.BalPer2 + result.BalPer3 + result.CurTotal;
    }
    return result;
}

// Null when the program has registered no dialogs; both uses in AgeingFilter then go on without
// asking.
std::shared_ptr<ITradingAgeingQuestions> TPeriod_D::Questions()
{
    return ServiceLocator().HasService<ITradingAgeingQuestions>()
               ? ServiceLocator().GetService<ITradingAgeingQuestions>()
               : nullptr;
}

// Decides whether an open transaction goes into the closing statement and, if so, marks it. True
// means marked and counted; false leaves the row untouched, so it stays open for a later
// statement. AgeSubAccount must have set the closing and cleared dates beforehand.
bool TPeriod_D::AgeingFilter(TDbTable& ATransTable, TAccountType AAcctType)
{
    const TDateTime period = DateField(ATransTable, fPeriod);
    const TDateTime date = DateField(ATransTable, fDate);
    if (period > FCallback_ClosingStmtDate) {
        // A transaction entered in a later period is left out whatever the answer; the question
        // only offers the choice to stop. The "all" answer silences it for the rest of the
        // account, not just this sub-account.
        if (!FAgeYesToAll) {
            const TTransText t = DescribeTransaction(ATransTable, AAcctType);
            QString month;
            MonthYearText(false, period, month);
            const QString message =
                QStringLiteral("%1 number %2, \"%3\"\r\nin the amount of %4\r\nis entered in the "
                               "%5 period.\r\nThis period is after the closing statement date of "
                               "%6 and\r\nthe transaction therefore will not be included with "
                               "this statement.\r\n\r\n- Click OK to continue -\r\n- Click Abort "
                               "to safely cancel the ageing -")
                    .arg(t.Caption, t.Number, t.Description, t.Amount, month,
                         ShortDateText(FCallback_ClosingStmtDate));
            const auto questions = Questions();
            const TOKorAbortResult answer =
                questions ? questions->OKorAbort(QStringLiteral("Continue ageing? ..."), message,
                                                 SupportMode())
                          : TOKorAbortResult::okrOK;
            // The exception leaves the transaction in TradingStmt_AgeAccount, so an abort ends the
            // ageing of the whole account, not just of this sub-account.
            if (answer == TOKorAbortResult::okrAbort)
                throw EAgeingAborted(QStringLiteral("Ageing aborted"));
            if (answer == TOKorAbortResult::okrAll)
                FAgeYesToAll = true;
        }
        return false;
    }
    // From here on the period is within the statement and only the date can be too late.
    // FIncludeAllTrans takes such a transaction in without asking and keeps its date.
    bool include = date <= FCallback_ClosingStmtDate || FIncludeAllTrans;
    bool forceDate = false;
    if (!include) {
        // The form is created for the first late transaction and kept until TradingStmt_AgeAccount
        // ends, so one instance handles all late transactions of the run. Without a form the
        // transaction is left out.
        if (!FAgingCallback_LateTransForm) {
            if (const auto questions = Questions())
                FAgingCallback_LateTransForm = questions->CreateLeaveOrIncludeTrans();
        }
        if (FAgingCallback_LateTransForm) {
            const TTransText t = DescribeTransaction(ATransTable, AAcctType);
            include = FAgingCallback_LateTransForm->Execute(
                QStringLiteral("%1 number %2, \"%3\"\r\nin the amount of %4 is dated %5, \r\nwhich "
                               "is after the selected closing statement date.")
                    .arg(t.Caption, t.Number, t.Description, t.Amount, ShortDateText(date)),
                forceDate);
        }
    }
    if (!include)
        return false;
    ATransTable.Edit();
    ATransTable.PostChange([&] {
        // The mark is the opening date of the statement being closed, not the closing date: with
        // statements of 1 June and 1 July, transactions taken in at the end of June carry 1 June.
        // UndoAgeSubAccount looks for exactly this date.
        ATransTable.FieldByName(fPeriodCleared).SetValue(DateKey(FCallback_TransClearedPeriod));
        if (forceDate && date > FCallback_ClosingStmtDate)
            ATransTable.FieldByName(fDate).SetValue(DateKey(FCallback_ClosingStmtDate));
    });
    return true;
}

// Moves the sub-accounts with these terms on to a new statement. An unsuitable date is reported
// and nothing changes, but the supplier rule is thrown to the caller because it is checked before
// the try block. Errors during the ageing itself are shown here and not passed on.
void TPeriod_D::TradingStmt_AgeAccount(int16_t AAcctID, TAccountType AAcctType,
                                       TDateTime AStmtClosingDate, TTradingTermsType ATradingTerms,
                                       const TOnBeforeAgeSubAcct& AOnBeforeAgeSubAcct,
                                       bool AIncludeAllTrans)
{
    // A statement is dated by its first day, so closing on 30 June opens one dated 1 July. The
    // time of day is dropped before the day is added.
    const TDateTime newDate(std::floor(AStmtClosingDate.Value()) + 1);
    const TDateTime master = TradingStmt_MasterGetCurrent(AAcctID, ATradingTerms);
    if (master.Value() != 0) {
        if (master >= newDate) {
            ShowInformation(FirstDateMessage.arg(ShortDateText(master)));
            return;
        }
        // Supplier accounts move exactly one month at a time: after a master date of 1 June only 1
        // July is accepted. With no master date yet, the check further down asks for the first day
        // of a month.
        if (AAcctType == atCreditPurchase && newDate != master.IncMonth(1))
            throw EQvException(SupplierMessage);
    } else {
        const TDateTime earliest = TradingStmt_Earliest(AAcctID, AAcctType, ATradingTerms);
        if (earliest.Value() == 0) {
            ShowInformation(QStringLiteral("No sub-accounts started"));
            return;
        }
        if (earliest >= newDate) {
            ShowInformation(FirstDateMessage.arg(ShortDateText(earliest)));
            return;
        }
        if (AAcctType == atCreditPurchase && newDate != FirstDayOfMonth(newDate))
            throw EQvException(SupplierMessage);
    }

    FOnBeforeAgeSubAcct = AOnBeforeAgeSubAcct;
    FIncludeAllTrans = AIncludeAllTrans;
    // Reset for each run, so that an "all" answer given for one account does not silence the
    // questions for the next.
    FAgeYesToAll = false;
    FDBAcctOpt->TableOpen();
    uint32_t clientID = 0;
    try {
        InTransaction([&] {
            for (const TSubAcct& sub : SubAccountsOf(AAcctID)) {
                // Noted before any work on the sub-account, so that the message after a failure
                // can name its client; it is still 0 if the failure came before the first one.
                clientID = sub.ClientID;
                if (AAcctType == atCreditSale) {
                    if (FDBAcctOpt->TradingTerms(AAcctID, sub.ID) != ATradingTerms)
                        continue;
                } else if (AAcctType != atCreditPurchase) {
                    throw EQvException(QStringLiteral("Invalid account type - aging accounts"));
                }
                TDateTime start;
                TAccountState state = asNotInUse;
                double balance = 0;
                ReadSubAccountStart(AAcctID, sub.ID, start, state, balance);
                // Closed sub-accounts are aged along with the open ones; only those not in use are
                // passed over.
                if (state == asOpen || state == asClosed)
                    AgeSubAccount(AAcctID, sub, AAcctType, ATradingTerms, newDate);
            }
            // Added once, after the sub-accounts and within the same transaction, so that the
            // master date does not get ahead of them.
            TradingStmt_MasterAddPeriod(AAcctID, newDate, ATradingTerms);
        });
    } catch (const std::exception& e) {
        if (!dynamic_cast<const EAgeingAborted*>(&e))
            TQvExceptionHandlers::HandleException(e);
        ShowInformation(QStringLiteral("Error occurred with sub-account %1").arg(clientID));
    }
    FDBAcctOpt->TableClose();
    FAgingCallback_LateTransForm.reset();
    FOnBeforeAgeSubAcct = nullptr;
}

void TPeriod_D::AgeSubAccount(int16_t AAcctID, const TSubAcct& ASubAcct, TAccountType AAcctType,
                              TTradingTermsType ATradingTerms, TDateTime ANewStmtDate)
{
    if (FOnBeforeAgeSubAcct)
        FOnBeforeAgeSubAcct(uint16_t(ASubAcct.ID), ASubAcct.ClientID);
    TDateTime current;
    double balance = 0;
    TradingStmt_ReadCurrent(AAcctID, ASubAcct.ID, current, balance);
    // A sub-account whose current statement already starts on or after the new date is logged and
    // skipped rather than treated as an error, so the others can still be aged.
    if (ANewStmtDate <= current) {
        SessionLog(QStringLiteral("Aging skipped for sub a/c# %1 (new statement date is before "
                                  "the current statement)")
                       .arg(ASubAcct.ClientID));
        return;
    }
    // Both dates are read by AgeingFilter during the call below and have to be set before it. The
    // closing date is the day before the new statement: 30 June for 1 July.
    FCallback_TransClearedPeriod = current;
    FCallback_ClosingStmtDate = TDateTime(ANewStmtDate.Value() - 1);
    const TStatementBalances b = TradingStmt_ClosingBalances(
        AAcctID, ASubAcct.ID, AAcctType, current,
        [this](TDbTable& aTrans, TAccountType aType) { return AgeingFilter(aTrans, aType); });
    // The statement closing now is one period older at the next.
    double age1 = 0;
    double age2 = 0;
    double age3 = 0;
    if (!BalanceIsCreditForType(AAcctType, b.BalTotal)) {
        // The groups move up one step. Groups of 0, 50 and 100 with a current amount of 60 and a
        // total of 210 give age3 = 50, age2 = 100 and age1 = 60. Taking age1 as the remainder
        // makes the three add up to the total, which WriteStatement insists on.
        age3 = RoundDecimal(b.BalPer3 + b.BalPer2, 2);
        age2 = b.BalPer1;
        age1 = RoundDecimal(b.BalTotal - age3 - age2, 2);
    }
    WriteStatement(AAcctID, ASubAcct.ID, AAcctType, ANewStmtDate, ATradingTerms, b, age1, age2,
                   age3);
}

void TPeriod_D::WriteStatement(int16_t AAcctID, int16_t ASubAcctID, TAccountType AAcctType,
                               TDateTime ANewStmtDate, TTradingTermsType ATradingTerms,
                               const TStatementBalances& ABalances, double AAge1, double AAge2,
                               double AAge3)
{
    const double total = ABalances.BalTotal;
    // The aged amounts are checked before anything is written. An account in credit must have
    // none; otherwise the three must equal the total, as in 50 - (210 - (60 + 100)) = 0.
    if (BalanceIsCreditForType(AAcctType, total)) {
        if (AAge1 != 0 || AAge2 != 0 || AAge3 != 0)
            throw EInvalidStatementBal(
                QStringLiteral("Aged balances must be zero when account is in credit"));
    } else if (const double difference = AAge3 - (total - (AAge1 + AAge2));
               !IsNearZero(difference)) {
        const QString text = QString::asprintf(
            "Account: %d; subaccount: %d\r\nABalAge3 - (ABalance - (ABalAge1 + "
            "ABalAge2))\r\n%8.4f-(%8.4f-(%8.4f+%8.4f)) = %8.4f",
            int(AAcctID), int(ASubAcctID), AAge3, total, AAge1, AAge2, difference);
        TQvMessageService::Show(
            [text](IQvMessageService& aService) { aService.ShowMessage(text); });
        throw EInvalidStatementBal(QStringLiteral("Aged balances do not equal the total"));
    }
    InTransaction([&] {
        // The statement date is recorded in every case, but the balance row only when there is a
        // balance or activity. A statement without a row in the periods table is therefore normal.
        Stmt().AddPeriod(ASubAcctID, ANewStmtDate, ATradingTerms);
        if (IsNearZero(total) && !ABalances.Activity)
            return;
        TMvTable& table = DB_Table();
        table.Append();
        table.PostChange([&] {
            table.FieldByName(fAccount).SetAsInteger(AAcctID);
            table.FieldByName(fSubAccount).SetAsInteger(ASubAcctID);
            table.FieldByName(fPeriod).SetValue(DateKey(ANewStmtDate));
            table.FieldByName(fBalance).SetAsFloat(RoundTo2dp(total));
            // Only two of the three aged amounts are stored; the third is worked out again as the
            // total less these two when the statement is read for closing.
            table.FieldByName(QStringLiteral("Balance 1")).SetAsFloat(RoundTo2dp(AAge1));
            table.FieldByName(QStringLiteral("Balance 2")).SetAsFloat(RoundTo2dp(AAge2));
            table.FieldByName(QStringLiteral("Reconciled")).SetAsBoolean(false);
            table.FieldByName(fClosed).SetAsBoolean(false);
        });
    });
}

void TPeriod_D::UnclearTransactions(int16_t AAcctID, int16_t ASubAcctID, TDateTime APeriod)
{
    FDBTrans->ChangeKeyUsed(KEY1);
    TMvTable& table = FDBTrans->DB_Table();
    // Clearing the mark takes the row out of the key being searched, so each search finds the next
    // marked transaction and the loop ends when none is left. Stepping through a range with Next
    // would be upset by the moving rows.
    while (FDBTrans->FindKey(KEY1, {AAcctID, ASubAcctID, DateKey(APeriod)})) {
        table.Edit();
        table.PostChange([&] { table.FieldByName(fPeriodCleared).Clear(); });
    }
}

void TPeriod_D::DeleteStatementBalances(int16_t AAcctID, int16_t ASubAcctID, TDateTime AStmtDate)
{
    // Finding no row is not an error, because WriteStatement leaves it out for a zero balance
    // without activity.
    if (FindKey(KEY1, {AAcctID, ASubAcctID, DateKey(AStmtDate)}))
        DB_Table().Delete();
}

void TPeriod_D::TradingStmt_UndoAgeAccount(int16_t AAcctID, TAccountType,
                                           TTradingTermsType ATradingTerms,
                                           TDateTime ACurrentStmtDate, TDateTime ALastStmtDate,
                                           const TOnBeforeAgeSubAcct& AOnBeforeAgeSubAcct)
{
    FOnBeforeAgeSubAcct = AOnBeforeAgeSubAcct;
    try {
        InTransaction([&] {
            for (const TSubAcct& sub : SubAccountsOf(AAcctID))
                UndoAgeSubAccount(AAcctID, sub, ATradingTerms, ACurrentStmtDate, ALastStmtDate);
            TDateTime newCurrent;
            MasterStmt().DeleteCurrent(AAcctID, ATradingTerms, newCurrent);
            // With no master statement left the date is 0, which is accepted; otherwise the new
            // current date must be the one the caller expected to return to.
            if (newCurrent.Value() != 0 && newCurrent != ALastStmtDate)
                throw EQvException(
                    QStringLiteral("Incorrect master current statement date after unage"));
        });
    } catch (const std::exception& e) {
        if (!dynamic_cast<const EAgeingAborted*>(&e))
            TQvExceptionHandlers::HandleException(e);
    }
    FOnBeforeAgeSubAcct = nullptr;
}

// Reverses AgeSubAccount: removes the current statement and its balance row, then reopens the
// transactions marked with the statement before it. Sub-accounts without this statement, never
// aged or on other terms are passed over, which matches those that ageing itself skipped.
void TPeriod_D::UndoAgeSubAccount(int16_t AAcctID, const TSubAcct& ASubAcct,
                                  TTradingTermsType ATradingTerms, TDateTime ACurrentStmtDate,
                                  TDateTime ALastStmtDate)
{
    const int16_t s = ASubAcct.ID;
    if (FOnBeforeAgeSubAcct)
        FOnBeforeAgeSubAcct(uint16_t(s), ASubAcct.ClientID);
    if (!Stmt().PeriodExists(s, ACurrentStmtDate) || !Stmt().HasBeenAged(s))
        return;
    TTradingTermsType terms = tttNone;
    Stmt().Read(s, ACurrentStmtDate, terms);
    if (terms != ATradingTerms)
        return;
    const auto describe = [&](const QString& aText) {
        return QString(aText).arg(AAcctID).arg(s).arg(ShortDateText(ACurrentStmtDate));
    };
    if (Stmt().GetCurrent(s) != ACurrentStmtDate && !SupportMode())
        throw EQvException(
            describe(QStringLiteral("Incorrect current statement date (%1 : %2  : %3)")));
    TDateTime lastAged;
    TTradingTermsType lastTerms = tttNone;
    // Read before the current statement is deleted: this is the statement that becomes current
    // again and whose date the transactions carry.
    Stmt().ReadLastAged(s, lastAged, lastTerms);
    TDateTime newCurrent;
    // In support mode a sub-account whose previous statement is older than expected is undone to
    // that older date and logged; otherwise the same condition is an error.
    if (SupportMode() && ALastStmtDate > lastAged) {
        Stmt().DeleteCurrent(s, newCurrent);
        DeleteStatementBalances(AAcctID, s, ACurrentStmtDate);
        UnclearTransactions(AAcctID, s, lastAged);
        SessionLog(describe(QStringLiteral(
            "Corrected: Incorrect previous statement date before unage (%1 : %2  : %3)")));
        return;
    }
    if (ALastStmtDate > lastAged)
        throw EQvException(describe(
            QStringLiteral("Incorrect previous statement date before unage (%1 : %2  : %3)")));
    Stmt().DeleteCurrent(s, newCurrent);
    // Checked before the balances and marks are touched: reopening by lastAged is only right if
    // that statement has really become the current one.
    if (newCurrent != lastAged)
        throw EQvException(QStringLiteral("Incorrect current statement date after unage"));
    DeleteStatementBalances(AAcctID, s, ACurrentStmtDate);
    UnclearTransactions(AAcctID, s, lastAged);
}

// Follows the statements from the first one onwards and returns them oldest first; the list is
// empty when there is no start date. Each date is stored before the call that overwrites it with
// the following one.
QList<QPair<TDateTime, TTradingTermsType>> TPeriod_D::StatementDates(int16_t ASubAcctID)
{
    QList<QPair<TDateTime, TTradingTermsType>> dates;
    TDateTime date;
    TTradingTermsType terms = tttNone;
    Stmt().ReadStart(ASubAcctID, date, terms);
    while (date.Value() != 0) {
        dates.append({date, terms});
        if (!Stmt().ReadFollowing(ASubAcctID, date, date, terms))
            break;
    }
    return dates;
}

// The order comes from the user's options, with oldest first when the option is not set or no
// options service is registered.
bool TPeriod_D::ListNewestFirst()
{
    if (!ServiceLocator().HasService<IQvOptions>())
        return false;
    bool descending = false;
    ServiceLocator().GetService<IQvOptions>()->LoadSingleBoolean(
        QStringLiteral("Financial"), TOptionType::otData,
        QStringLiteral("ListPeriodsDescendingOrder"), descending, QStringLiteral("False"));
    return descending;
}

void TPeriod_D::TradingStmt_IterateStmtDates(int16_t AAcctID, int16_t ASubAcctID,
                                             const TOnIterateStmtDates& AOnIterate)
{
    TDateTime start;
    TAccountState state = asNotInUse;
    double balance = 0;
    ReadSubAccountStart(AAcctID, ASubAcctID, start, state, balance);
    if (state == asNotInUse || !AOnIterate)
        return;
    auto dates = StatementDates(ASubAcctID);
    if (ListNewestFirst())
        std::reverse(dates.begin(), dates.end());
    for (const auto& [date, terms] : dates) {
        // The balance passed is the one the statement opened with, unlike in
        // TradingStmt_IterateStmtDates_ReturnClosingBal.
        ReadSubAccountBalance(AAcctID, ASubAcctID, date, balance);
        if (!AOnIterate(date, terms, balance))
            return;
    }
}

void TPeriod_D::TradingStmt_IterateStmtDates_ReturnClosingBal(int16_t AAcctID, int16_t ASubAcctID,
                                                              const TOnIterateStmtDates& AOnIterate)
{
    TDateTime start;
    TAccountState state = asNotInUse;
    double balance = 0;
    ReadSubAccountStart(AAcctID, ASubAcctID, start, state, balance);
    if (state == asNotInUse || !AOnIterate)
        return;
    auto dates = StatementDates(ASubAcctID);
    // Always newest first, whatever the list option says, since each closing balance is taken from
    // the statement visited just before. Openings of 100 in May, 250 in June and 80 in July are
    // reported as July 0, June 80 and May 250.
    std::reverse(dates.begin(), dates.end());
    // The statement that opens after another holds its closing balance.
    double closing = 0;
    for (const auto& [date, terms] : dates) {
        if (!AOnIterate(date, terms, closing))
            return;
        ReadSubAccountBalance(AAcctID, ASubAcctID, date, closing);
    }
}

void TPeriod_D::TradingStmt_IterateAcctDates(int16_t AAcctID, TAccountType AAcctType,
                                             TTradingTermsType ATradingTerms, bool AIncludeCurrent,
                                             const TOnIterateAcctDates& AOnIterate)
{
    const TDateTime earliest = TradingStmt_Earliest(AAcctID, AAcctType, ATradingTerms);
    if (earliest.Value() == 0 || !AOnIterate)
        return;
    // Before the first ageing there is no master statement, so the earliest sub-account statement
    // stands in as the current one, with an empty second date.
    if (TradingStmt_MasterGetCurrent(AAcctID, ATradingTerms).Value() != 0)
        MasterStmt().Iterate(AAcctID, ATradingTerms, earliest, AIncludeCurrent, AOnIterate);
    else if (AIncludeCurrent)
        AOnIterate(earliest, TDateTime());
}

// Returns the first row, in KEY3 order, whose statement has the given terms, or an empty date if
// there is none. The terms are not read from the periods table, so the rows are copied first and
// each is then looked up through Stmt.
TDateTime TPeriod_D::TradingStmt_Earliest(int16_t AAccountID, TAccountType,
                                          TTradingTermsType ATradingTerms)
{
    QList<QPair<int16_t, TDateTime>> rows;
    ChangeKeyUsed(KEY3);
    SetRange({AAccountID}, {AAccountID});
    TMvTable& table = DB_Table();
    for (table.First(); !Empty(table) && !table.Eof(); table.Next())
        rows.append(
            {int16_t(table.FieldByName(fSubAccount).AsInteger()), DateField(table, fPeriod)});
    CancelRange();
    ChangeKeyUsed(KEY1);
    for (const auto& [subAccount, date] : rows) {
        TTradingTermsType terms = tttNone;
        Stmt().Read(subAccount, date, terms);
        if (terms == ATradingTerms)
            return date;
    }
    return {};
}

// Finds the latest statement date over the sub-accounts and counts in ACount those whose newest
// statement has the given terms. With AOpenOnly only open sub-accounts are considered, and
// supplier accounts on terms other than 30 days give an empty date and a count of 0.
TDateTime TPeriod_D::MostRecentStatement(int16_t AAccountID, TAccountType AAcctType,
                                         TTradingTermsType ATradingTerms, bool AOpenOnly,
                                         int& ACount)
{
    ACount = 0;
    // Monthly supplier statements are counted whatever the clients' own terms.
    const bool allTerms = AAcctType == atCreditPurchase && ATradingTerms == ttt30days;
    if (AOpenOnly && !allTerms && AAcctType != atCreditSale)
        return {};
    TDateTime latest;
    FDBAcctOpt->TableOpen();
    for (const TSubAcct& sub : SubAccountsOf(AAccountID)) {
        if (!allTerms && FDBAcctOpt->TradingTerms(AAccountID, sub.ID) != ATradingTerms)
            continue;
        if (AOpenOnly) {
            TDateTime start;
            TAccountState state = asNotInUse;
            double balance = 0;
            ReadSubAccountStart(AAccountID, sub.ID, start, state, balance);
            if (state != asOpen)
                continue;
        }
        TDateTime date;
        TTradingTermsType terms = tttNone;
        Stmt().ReadMostRecent(sub.ID, {}, date, terms);
        // The newest statement's own terms must match even when the clients' terms were not
        // checked, so a sub-account that has no statement yet, or whose newest one is on other
        // terms, is not counted.
        if (date.Value() != 0 && terms == ATradingTerms) {
            ++ACount;
            latest = std::max(latest, date);
        }
    }
    FDBAcctOpt->TableClose();
    return latest;
}

TDateTime TPeriod_D::TradingStmt_MostRecent(int16_t AAccountID, TAccountType AAcctType,
                                            TTradingTermsType ATradingTerms,
                                            int& ASubAccountsStarted)
{
    return MostRecentStatement(AAccountID, AAcctType, ATradingTerms, false, ASubAccountsStarted);
}

TDateTime TPeriod_D::TradingStmt_MostRecent_IgnoreClosed(int16_t AAccountID, TAccountType AAcctType,
                                                         TTradingTermsType ATradingTerms,
                                                         int& ASubAccountsActive)
{
    return MostRecentStatement(AAccountID, AAcctType, ATradingTerms, true, ASubAccountsActive);
}

TTradingStatus TPeriod_D::Trading_Status(int16_t AAccountID, int16_t ASubAcctID,
                                         TDateTime AFromStmtDate, TDateTime AToStmtDate)
{
    // Activity: a transaction taken into a statement of the range, or, while the current
    // statement lies within it, one still open.
    TMvTable& trans = FDBTrans->DB_Table();
    FDBTrans->ChangeKeyUsed(KEY1);
    FDBTrans->SetRange({AAccountID, ASubAcctID, DateKey(AFromStmtDate)},
                       {AAccountID, ASubAcctID, DateKey(AToStmtDate)});
    trans.First();
    // Marked transactions carry a statement date, so one row between the two dates is enough. Open
    // ones have an empty mark and need the separate range below.
    bool active = !Empty(trans);
    FDBTrans->CancelRange();
    const TDateTime current = TradingStmt_GetCurrent(ASubAcctID);
    if (!active && current >= AFromStmtDate && current <= AToStmtDate) {
        FDBTrans->SetRange({AAccountID, ASubAcctID, DateKey({})},
                           {AAccountID, ASubAcctID, DateKey({})});
        trans.First();
        active = !Empty(trans);
        FDBTrans->CancelRange();
    }
    if (active)
        return tsCurrent;
    TDateTime read;
    TTradingTermsType terms = ttt30days;
    double balance = 0;
    TradingStmt_Read(AAccountID, ASubAcctID, AToStmtDate, read, terms, balance);
    // The date test keeps out a balance read from a statement before the range.
    if (!IsNearZero(balance) && read >= AFromStmtDate)
        return tsNonZero;
    return tsNone;
}

bool TPeriod_D::HasAccountsOpened()
{
    const bool wasOpen = DB_Table().Active();
    if (!wasOpen)
        TableOpen();
    TDbQuery q(DB_Table().Database());
    // Covers every account in the database: a single period row that is not closed is enough.
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM \"Accper\" WHERE \"Closed\" = :closed"));
    q.ParamByName(QStringLiteral("closed")).Value = false;
    q.Open();
    const bool opened = q.Fields(0).AsInteger() > 0;
    // The table is closed again only if it was opened here, so a caller that already had it open
    // can go on using it.
    if (!wasOpen)
        TableClose();
    return opened;
}
