/*
 * Walks the dissections with one joined query, gathers the neighbouring rows of each into a single
 * record and runs a fixed list of checks on it. The checks work on that record and on look-ups of
 * accounts, sub-accounts and categories, and report through one method that heads each error with
 * the dissection's key. The walk can follow the key's order or the table's stored order, so each
 * error is tied to the row id of its dissection. A stop request is seen between two checks and
 * ends the walk.
 */
#include "upgrade/checks/Fin.Check.Dissections.h"

#include "accounting/Fin.Service.AccountNameLookup.h"
#include "accounting/PGSTRatD.h"
#include "accounting/PTransD.h"
#include "core/base/MvNumber.h"
#include "upgrade/checks/Fin.Check.Rows.h"
#include "upgrade/checks/Fin.Check.Text.h"

#include <array>
#include <cmath>

using namespace FinCheckText;
using namespace FinCheckRows;

namespace {

const QString InvalidAccountTitle = QStringLiteral("Invalid Account ID");
const QString MissingTransactionTitle = QStringLiteral("Transaction not found");
// LinkText fills this with number, name, number, name; a changed text must keep its placeholders
// in that order.
const QString LinkDetail =
    QStringLiteral("Link Account ID in dissection is invalid:\r\nLink Account ID %d: %s\r\nLink "
                   "SubAccount ID %d: %s");

} // namespace

TCheckDissections::TCheckDissections(std::shared_ptr<IOpenItemPaymentValidator> aPaymentValidator,
                                     std::shared_ptr<IAccountsTable> aAccounts,
                                     std::shared_ptr<IAccsubTable> aSubAccounts,
                                     std::shared_ptr<IDissectTable> aDissect,
                                     std::shared_ptr<ICategoryTable> aCategory,
                                     std::shared_ptr<IAccountNameLookupService> aAccountNameService)
    : fAccounts(std::move(aAccounts))
    , fSubAccounts(std::move(aSubAccounts))
    , fDissect(std::move(aDissect))
    , fCategory(std::move(aCategory))
    , fPaymentValidator(std::move(aPaymentValidator))
    , fAccountNameService(std::move(aAccountNameService))
{}

// Every dissection in its index's order (or, aInOrder false, in the table's) with its
// transaction, the rate of its first DissGST record, and a row for each payment applied to it
// (one row without a payment when it has none), the payments in their index's order.
QString TCheckDissections::Sql(TDbDatabase& aDb, bool aInOrder)
{
    const QString rowId = aDb.Dialect().RowIdColumn();
    // Walk reads these columns by number: the five key columns are 0 to 4, the row ids of
    // dissection, transaction and payment are 11, 12 and 16. A column added in between shifts the
    // rest. The left joins keep a dissection whose transaction or payments are missing, and the
    // null row id then shows what is missing. The rate is a subquery because a join would multiply
    // rows: two DissGST records and three payments would give six rows and count each payment
    // twice.
    return QStringLiteral(
               "SELECT %1, d.\"Link Account ID\", d.\"Link SubAccount ID\", d.\"Category ID\", "
               "d.\"Amount\", d.\"Quantity\", d.\"PricePerUnit\", d.%2, t.%2, t.\"Type\", "
               "t.\"Closed\", (SELECT g.\"Rate\" FROM \"DissGST\" g WHERE %3 ORDER BY g.%2 LIMIT "
               "1), p.%2, p.\"Payment\" "
               "FROM \"Dissect\" d "
               "LEFT JOIN \"Transact\" t ON %4 "
               "LEFT JOIN \"TransPayments\" p ON p.\"Account ID\" = d.\"Account ID\" AND "
               "p.\"SubAccount ID\" = d.\"SubAccount ID\" AND p.\"ToPeriod\" = d.\"Period\" AND "
               "p.\"ToTransNum\" = d.\"Trans Num\" AND p.\"ToDissectCount\" = d.\"Dissect Count\" "
               "ORDER BY %5, p.%2")
        .arg(Columns(QStringLiteral("d"), DissectionKey()), rowId,
             Equal(QStringLiteral("g"), DissectionKey(), QStringLiteral("d"), DissectionKey()),
             Equal(QStringLiteral("t"), TransactionKey(), QStringLiteral("d"), TransactionKey()),
             WalkOrder(aDb, QStringLiteral("d"), DissectionKey(), aInOrder));
}

bool TCheckDissections::ExecuteInternal()
{
    // Both maps hold answers of an earlier run, missing records included; kept, they would hide
    // what changed in the tables since.
    fSubAccountOwners.clear();
    fCategoryTypes.clear();
    TDbDatabase& db = fDissect->GetReadDatabase();
    // The first function may be asked to walk in stored order; the second then finds where given
    // row ids stand by the dissection key.
    return WalkInAnyOrder(
        StoredOrderCheaper(db), [&](bool aInOrder) { return Walk(db, aInOrder); },
        [&](const std::vector<qint64>& aRowIds) {
            return Positions(db, QStringLiteral("Dissect"), DissectionKey(), aRowIds);
        });
}

bool TCheckDissections::Walk(TDbDatabase& aDb, bool aInOrder)
{
    // Counts dissections, not joined rows, to match the position, which moves once per dissection
    // however many payments it has.
    const int total = Count(aDb, QStringLiteral("Dissect"));
    int position = 0;
    bool stopped = false;
    TDissection current;
    qint64 currentRow = -1;
    TDbDateCache dates;
    // Checks the dissection gathered so far, which is complete only when a row of another one
    // arrives or the rows end. With row ids 7, 7, 9 the first two rows collect two payments, the
    // third has 7 checked, and the call after the walk checks 9. The -1 before the first row means
    // that there is nothing to check yet.
    const auto close = [&] {
        if (currentRow < 0)
            return true;
        DoProgress(++position, total);
        // Set before the checks run, so that the errors they add belong to this row.
        SetErrorPlace(currentRow);
        stopped = !CheckDissection(current);
        return !stopped;
    };
    WalkDbRows(aDb, Sql(aDb, aInOrder), {}, [&](const TDbRowReader& aRow) {
        // The rows of one dissection follow each other.
        if (const qint64 row = aRow.Int64(11); row != currentRow) {
            if (!close())
                return false;
            // A new record also drops the payments of the dissection before.
            current = TDissection();
            current.AccountID = aRow.Int(0);
            current.SubAccountID = aRow.Int(1);
            current.Period = Date(dates, aRow, 2);
            current.TransNum = aRow.Int(3);
            current.DissectCount = aRow.Int(4);
            current.LinkAccountID = aRow.Int(5);
            current.LinkSubAccountID = aRow.Int(6);
            current.CategoryID = aRow.Int(7);
            current.Amount = aRow.Double(8);
            current.Quantity = aRow.Double(9);
            current.PricePerUnit = aRow.Double(10);
            // Without a transaction the type and closed flag below carry no meaning; CheckPayments
            // returns before it uses them.
            current.TransactionFound = !aRow.IsNull(12);
            current.TransactionType = TTransEntryType_WithNull(aRow.Int(13));
            current.TransactionClosed = aRow.Bool(14);
            current.GSTRate = aRow.Double(15);
            currentRow = row;
        }
        if (!aRow.IsNull(16))
            current.Payments.push_back(aRow.Double(17));
        return true;
    });
    // The last dissection has no following row to set off its check. After a stop, current is
    // still the one already checked, and closing it again would repeat its errors.
    if (!stopped)
        close();
    return !stopped;
}

bool TCheckDissections::CheckDissection(const TDissection& aDissection)
{
    using TStep = void (TCheckDissections::*)(const TDissection&);
    // The order here is the order in which one dissection's errors are reported.
    static constexpr std::array<TStep, 7> Steps = {
        &TCheckDissections::CheckAccount,     &TCheckDissections::CheckSubAccount,
        &TCheckDissections::CheckLinkAccount, &TCheckDissections::CheckLinkSubAccount,
        &TCheckDissections::CheckTransaction, &TCheckDissections::CheckPayments,
        &TCheckDissections::CheckPricePerUnit};
    for (const TStep step : Steps) {
        (this->*step)(aDissection);
        if (ShouldStop())
            return false;
    }
    return true;
}

void TCheckDissections::DoProgress(int aCurrent, int aTotal)
{
    // With 45 dissections the base class hears of 20 and 40, and not of 45.
    if (aCurrent % 20 == 0)
        TIntegrityCheck::DoProgress(aCurrent, aTotal);
}

std::optional<int32_t> TCheckDissections::SubAccountOwner(int32_t aSubAccountID)
{
    const auto known = fSubAccountOwners.find(aSubAccountID);
    if (known != fSubAccountOwners.end())
        return known->second;
    // Stays empty for a missing sub-account and is stored like that, so a bad ID used by many
    // dissections costs one search.
    std::optional<int32_t> owner;
    if (fSubAccounts->FindKey({aSubAccountID}))
        owner = fSubAccounts->GetAccountID();
    fSubAccountOwners.emplace(aSubAccountID, owner);
    return owner;
}

std::optional<TCategoryType> TCheckDissections::CategoryType(int32_t aCategoryID)
{
    const auto known = fCategoryTypes.find(aCategoryID);
    if (known != fCategoryTypes.end())
        return known->second;
    std::optional<TCategoryType> type;
    if (fCategory->FindKey({aCategoryID}))
        type = fCategory->GetCategoryType();
    fCategoryTypes.emplace(aCategoryID, type);
    return type;
}

void TCheckDissections::CheckAccount(const TDissection& aDissection)
{
    if (!fAccounts.Find(aDissection.AccountID))
        AddDissectionError(aDissection, 21, InvalidAccountTitle,
                           Format(QStringLiteral("Account ID in dissection is invalid: %d"),
                                  {aDissection.AccountID}));
}

void TCheckDissections::CheckSubAccount(const TDissection& aDissection)
{
    const int32_t sub = aDissection.SubAccountID;
    // An ID of 0 stands for no sub-account and passes.
    if (sub != 0 && !SubAccountOwner(sub))
        AddDissectionError(aDissection, 22, QStringLiteral("Invalid SubAccount ID"),
                           Format(QStringLiteral("SubAccountID is invalid: %d"), {sub}));
}

void TCheckDissections::CheckLinkAccount(const TDissection& aDissection)
{
    const int32_t link = aDissection.LinkAccountID;
    // Shares code 21 with an invalid own account; the title tells the two apart.
    if (link != 0 && !fAccounts.Find(link))
        AddDissectionError(aDissection, 21, QStringLiteral("Invalid Link Account ID"),
                           LinkText(aDissection, LinkDetail));
}

void TCheckDissections::CheckLinkSubAccount(const TDissection& aDissection)
{
    const int32_t linkSub = aDissection.LinkSubAccountID;
    if (linkSub == 0)
        return;
    const std::optional<int32_t> owner = SubAccountOwner(linkSub);
    // A missing sub-account gives 22, one owned by another account gives 27. A link to sub-account
    // 5 of account 3 with a link account of 0 is also a 27, since 3 differs from 0.
    if (!owner)
        AddDissectionError(aDissection, 22, QStringLiteral("Invalid Link SubAccount ID"),
                           LinkText(aDissection, LinkDetail));
    else if (*owner != aDissection.LinkAccountID)
        AddDissectionError(
            aDissection, 27,
            QStringLiteral("Linked SubAccount ID does not belong to Linked Account"),
            LinkText(aDissection,
                     QStringLiteral("Dissection is linked to AccountID %d: %s and SubAccountID "
                                    "%d: %s.\r\nThis sub account does not belong to that "
                                    "account.")));
}

void TCheckDissections::CheckTransaction(const TDissection& aDissection)
{
    if (!aDissection.TransactionFound)
        AddDissectionError(aDissection, 31, MissingTransactionTitle,
                           MissingTransactionText(aDissection));
}

void TCheckDissections::CheckPayments(const TDissection& aDissection)
{
    // Comparing payments needs both the account and the transaction's type; if either is missing,
    // that is reported and the payments are left alone.
    const std::optional<TAccountType> accountType = fAccounts.Find(aDissection.AccountID);
    if (!accountType) {
        CheckAccount(aDissection);
        return;
    }
    if (!aDissection.TransactionFound) {
        CheckTransaction(aDissection);
        return;
    }
    const TTransEntryType_WithNull entryType = aDissection.TransactionType;
    const double amount = aDissection.Amount;
    if (aDissection.Payments.empty()) {
        // InterpretFor stores its reading in fEntryTypes, and IsInvoiceOrRefund answers from it,
        // so the call has to come first. A closed invoice with a near-zero amount needs no payment
        // and goes on to the comparison below.
        fEntryTypes.InterpretFor(*accountType, entryType);
        if (fEntryTypes.IsInvoiceOrRefund() && aDissection.TransactionClosed &&
            !IsNearZero(amount)) {
            AddDissectionError(
                aDissection, 99, QStringLiteral("Incorrect dissection amount"),
                Format(
                    QStringLiteral("Transaction is marked as closed, but its dissection %d has no "
                                   "payment applied."),
                    {aDissection.DissectCount}));
            return;
        }
    }
    double sum = 0;
    // Without payments the loop is skipped: the category is not looked up, and the amount due is
    // signed as revenue and compared with a sum of 0.
    TCategoryType categoryType = ctRevenue;
    for (const double payment : aDissection.Payments) {
        const std::optional<TCategoryType> type = CategoryType(aDissection.CategoryID);
        if (!type) {
            AddDissectionError(
                aDissection, 999, QStringLiteral("Invalid CategoryID"),
                Format(QStringLiteral("Couldn't find dissection category for given CategoryID: %d"),
                       {aDissection.CategoryID}));
            return;
        }
        categoryType = *type;
        sum += SignedByEntryAndCategory(entryType, categoryType, payment);
    }
    // Payments and amount get their sign by the same rule, so they can be compared: payments of 30
    // and 20 on an amount of 80 reach the validator as 50 against 80, or with both signs turned.
    const double due = SignedByEntryAndCategory(entryType, categoryType, amount);
    QString message;
    if (!fPaymentValidator->IsOpenItemPaymentValid(sum, due, message))
        AddDissectionError(aDissection, 98, QStringLiteral("Incorrect dissection payment amount"),
                           message);
}

void TCheckDissections::CheckPricePerUnit(const TDissection& aDissection)
{
    const double quantity = aDissection.Quantity;
    // Nothing can be divided by a quantity of 0, so such a dissection's price is not judged.
    if (quantity == 0)
        return;
    const double amount = aDissection.Amount;
    const double price = aDissection.PricePerUnit;
    // Exact comparisons: both sides are rounded the same way before they meet.
    const double unit = std::fabs(RoundDecimal(amount / quantity, 4));
    const double extended = std::fabs(RoundDecimal(price * quantity, 2));
    // One direction is enough, because a rounded price need not divide back exactly. For amount
    // 1.00, quantity 3 and price 0.333 the unit is 0.3333 and differs, but 0.999 rounds to 1.00
    // and agrees. Signs are ignored throughout.
    if (unit == std::fabs(price) || extended == std::fabs(amount))
        return;
    // The price may be the GST-exclusive one: compare net of the dissection's GST rate.
    const double rate = aDissection.GSTRate;
    const double netPrice = RoundDecimal(GSTExclusiveAmount(rate, price), 4);
    const double netAmount = RoundDecimal(GSTExclusiveAmount(rate, amount), 2);
    const double netUnit = std::fabs(RoundDecimal(netAmount / quantity, 4));
    const double netExtended = std::fabs(RoundDecimal(quantity * netPrice, 2));
    // An error needs both net directions to fail as well. Its text shows the net figures, not the
    // stored price.
    if (netUnit != std::fabs(netPrice) && netExtended != std::fabs(netAmount))
        AddDissectionError(aDissection, 25, QStringLiteral("Incorrect Price Per Unit"),
                           Format(QStringLiteral("Net price per unit should be %g, but is "
                                                 "recorded as %g"),
                                  {netUnit, std::fabs(netPrice)}));
}

void TCheckDissections::AddDissectionError(const TDissection& aDissection, int aCode,
                                           const QString& aTitle, const QString& aDetail)
{
    const int32_t account = aDissection.AccountID;
    const int32_t sub = aDissection.SubAccountID;
    const TDateTime period = aDissection.Period;
    // The description is built in two parts, first this common heading, then the caller's detail.
    // Account names are looked up only here and in the detail texts, so dissections without errors
    // cost no name look-up.
    const auto error = AddError(aCode);
    error->AppendToDescription(Format(
        QStringLiteral("Dissection error: %s\r\n    AccountID %d: %s\r\n    SubAccountID %d: "
                       "%s\r\n    Period: %s  TransNum: %s  DissCount: %d"),
        {aTitle, account, fAccountNameService->GetAccountName(account), sub,
         fAccountNameService->GetSubAccountName(account, sub), PeriodText(period),
         DatePartAndNumberText(uint16_t(aDissection.TransNum), period), aDissection.DissectCount}));
    error->AppendToDescription(aDetail);
}

QString TCheckDissections::LinkText(const TDissection& aDissection, const QString& aFormat)
{
    const int32_t link = aDissection.LinkAccountID;
    const int32_t linkSub = aDissection.LinkSubAccountID;
    return Format(aFormat, {link, fAccountNameService->GetAccountName(link), linkSub,
                            fAccountNameService->GetSubAccountName(link, linkSub)});
}

QString TCheckDissections::MissingTransactionText(const TDissection& aDissection)
{
    return QStringLiteral("Missing transaction:\r\n") +
           TransactionLines(*fAccountNameService, aDissection.AccountID, aDissection.SubAccountID,
                            aDissection.Period, aDissection.TransNum, false)
               .join(LineBreak);
}
