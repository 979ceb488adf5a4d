#include "database/access/MvStoredRoutineBodies.h"

#include "core/base/MvNumber.h"
#include "database/access/MvPaymentRoutineBodies.h"
#include "database/access/MvStoredRoutineRegistry.h"
#include "platform/db/DbTable.h"
#include "platform/db/DbTransaction.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

// The company's currency format: one row, or none when the company has no format stored.
void CompanyCurrencyFormatGet(TMvRoutineCall& aCall)
{
    aCall.SetResult(
        QStringLiteral("SELECT f.\"CompanyID\", c.\"CurrencyFormatID\", c.\"CurrencyString\", "
                       "c.\"CurrencyFormat\", c.\"CurrencyDecimals\", c.\"ThousandSeparator\", "
                       "c.\"DecimalSeparator\", c.\"NegCurrFormat\" "
                       "FROM \"CompanyFinancials\" f JOIN \"CurrencyFormats\" c "
                       "ON c.\"CurrencyFormatID\" = f.\"CurrencyFormatID\" "
                       "WHERE f.\"CompanyID\" = :aID"),
        {{QStringLiteral("aID"), aCall.Param(QStringLiteral("aID")).toInt()}});
}

// A separator is one character; a NUL character stands for none, as an empty text does.
QString Separator(const QVariant& aValue)
{
    const QString text = aValue.toString();
    return text.isEmpty() || text.at(0).isNull() ? QString() : text.left(1);
}

// Writes the format into the row the company's financials link to; a company without one gets
// a new row, and a company without financials a financials row that links it.
void CompanyCurrencyFormatUpdate(TMvRoutineCall& aCall)
{
    TDbDatabase& db = aCall.Database();
    const int companyId = aCall.Param(QStringLiteral("aID")).toInt();
    TDbTransaction transaction(db);

    TDbTable financials(&db);
    financials.SetTableName(QStringLiteral("CompanyFinancials"));
    financials.SetIndexName(QStringLiteral("idxCompanyID"));
    financials.Open();
    const bool hasFinancials = financials.FindKey({companyId});
    const QVariant linked =
        hasFinancials ? financials.FieldValue(QStringLiteral("CurrencyFormatID")) : QVariant();

    TDbTable formats(&db);
    formats.SetTableName(QStringLiteral("CurrencyFormats"));
    formats.SetIndexName(QStringLiteral("idxCurrencyFormatID"));
    formats.Open();
    if (!linked.isNull() && formats.FindKey({linked}))
        formats.Edit();
    else
        formats.Append();
    const auto set = [&formats](const char* field, const QVariant& value) {
        formats.FieldByName(QLatin1String(field)).SetValue(value);
    };
    const auto param = [&aCall](const char* name) { return aCall.Param(QLatin1String(name)); };
    set("CurrencyString", param("aCurrencyString").toString());
    set("CurrencyFormat", param("aCurrencyFormat").toInt());
    set("CurrencyDecimals", param("aCurrencyDecimals").toInt());
    set("ThousandSeparator", Separator(param("aThousandSeparator")));
    set("DecimalSeparator", Separator(param("aDecimalSeparator")));
    set("NegCurrFormat", param("aNegCurrFormat").toInt());
    formats.Post();

    const QVariant formatId = formats.FieldValue(QStringLiteral("CurrencyFormatID"));
    if (!hasFinancials) {
        financials.Append();
        financials.FieldByName(QStringLiteral("CompanyID")).SetAsInteger(companyId);
    } else if (linked != formatId) {
        financials.Edit();
    }
    if (financials.State() != TDbDataSetState::dsBrowse) {
        financials.FieldByName(QStringLiteral("CurrencyFormatID")).SetValue(formatId);
        financials.Post();
    }
    transaction.Commit();
}

// The dataset's grants of guest access to a company: one row per entry with the code, letter
// case aside, as the table's key compares codes.
void CoPermittedExists(TMvRoutineCall& aCall)
{
    aCall.SetResult(QStringLiteral("SELECT \"ID\", \"Code\" FROM \"CoPermitted\" "
                                   "WHERE lower(\"Code\") = lower(:code) ORDER BY \"ID\""),
                    {{QStringLiteral("code"), aCall.Param(QStringLiteral("code_str")).toString()}});
}

// Every measurement unit, in the order of their ids.
void MeasUnitGetAll(TMvRoutineCall& aCall)
{
    aCall.SetResult(QStringLiteral(
        "SELECT \"Measurement Units ID\", \"Measurement Type ID\", \"Description\", \"Abbrev\", "
        "\"Abbrev Plural\", \"Factor\", \"Metric Or Imperial\", \"Common\", \"PreDefined\" "
        "FROM \"MeasUnit\" ORDER BY \"Measurement Units ID\""));
}

// An account with the trading terms of its own options row.
void FinAccountGet(TMvRoutineCall& aCall)
{
    aCall.SetResult(
        QStringLiteral("SELECT a.\"Account ID\", a.\"Account Name\", a.\"Account Number\", "
                       "a.\"Account Code\", a.\"Balance Sheet Group\", a.\"Account Type\", "
                       "o.\"Trading Terms\" FROM \"Accounts\" a LEFT JOIN \"Accopt\" o "
                       "ON o.\"Account ID\" = a.\"Account ID\" AND o.\"SubAccount ID\" = 0 "
                       "WHERE a.\"Account ID\" = :aAccountID"),
        {{QStringLiteral("aAccountID"), aCall.Param(QStringLiteral("aAccountID")).toInt()}});
}

// Sub-accounts with the trading terms of their own options row, else of their account's.
const QString SubAccountSelect = QStringLiteral(
    "SELECT s.\"SubAccount ID\", s.\"Account ID\", s.\"Name\", "
    "COALESCE(o.\"Trading Terms\", a.\"Trading Terms\") AS \"Trading Terms\" "
    "FROM \"Accsub\" s LEFT JOIN \"Accopt\" o ON o.\"Account ID\" = s.\"Account ID\" "
    "AND o.\"SubAccount ID\" = s.\"SubAccount ID\" LEFT JOIN \"Accopt\" a "
    "ON a.\"Account ID\" = s.\"Account ID\" AND a.\"SubAccount ID\" = 0 ");

void FinSubAccountGet(TMvRoutineCall& aCall)
{
    aCall.SetResult(
        SubAccountSelect + QStringLiteral("WHERE s.\"SubAccount ID\" = :aSubAccountID"),
        {{QStringLiteral("aSubAccountID"), aCall.Param(QStringLiteral("aSubAccountID")).toInt()}});
}

void FinAccountGetSubAccounts(TMvRoutineCall& aCall)
{
    aCall.SetResult(
        SubAccountSelect + QStringLiteral("WHERE s.\"Account ID\" = :aAccountID "
                                          "ORDER BY s.\"SubAccount ID\""),
        {{QStringLiteral("aAccountID"), aCall.Param(QStringLiteral("aAccountID")).toInt()}});
}

// A sub-account without its own options row gets a copy of its account's, or the defaults.
void FinAccountCreateAccOptForSub(TMvRoutineCall& aCall)
{
    TDbDatabase& db = aCall.Database();
    const int account = aCall.Param(QStringLiteral("aAccountID")).toInt();
    const int sub = aCall.Param(QStringLiteral("aSubAccountID")).toInt();
    TDbTransaction transaction(db);
    TDbTable options(&db);
    options.SetTableName(QStringLiteral("Accopt"));
    options.SetIndexName(QStringLiteral("Key1"));
    options.Open();
    if (options.FindKey({account, sub}))
        return;
    QVariantMap values;
    if (options.FindKey({account, 0}))
        for (const QString& name : options.FieldNames())
            values.insert(name, options.FieldValue(name));
    options.Append();
    for (auto it = values.begin(); it != values.end(); ++it)
        options.FieldByName(it.key()).SetValue(it.value());
    options.FieldByName(QStringLiteral("Account ID")).SetAsInteger(account);
    options.FieldByName(QStringLiteral("SubAccount ID")).SetAsInteger(sub);
    options.Post();
    transaction.Commit();
}

// Every category, with the name its first sub-category row carries.
void FinCatGetAll(TMvRoutineCall& aCall)
{
    aCall.SetResult(QStringLiteral(
        "SELECT c.\"Category ID\", c.\"Category Code\", c.\"Category Type\", "
        "c.\"Category Group\", s.\"SubCategory Name\" FROM \"Category\" c "
        "LEFT JOIN \"CategSub\" s ON s.\"SubCategory Parent\" = c.\"Category ID\" "
        "AND s.\"SubCategory Code\" = (SELECT MIN(f.\"SubCategory Code\") FROM \"CategSub\" f "
        "WHERE f.\"SubCategory Parent\" = c.\"Category ID\") ORDER BY c.\"Category Code\""));
}

void FinCatGetSubs(TMvRoutineCall& aCall)
{
    aCall.SetResult(QStringLiteral("SELECT * FROM \"CategSub\" WHERE \"SubCategory Parent\" = "
                                   ":aCatID ORDER BY \"SubCategory Code\""),
                    {{QStringLiteral("aCatID"), aCall.Param(QStringLiteral("aCatID")).toInt()}});
}

// A category and its first sub-category, which carries the category's name.
void FinCatInsert(TMvRoutineCall& aCall)
{
    TDbDatabase& db = aCall.Database();
    TDbTransaction transaction(db);
    TDbTable category(&db);
    category.SetTableName(QStringLiteral("Category"));
    category.Open();
    category.Append();
    category.FieldByName(QStringLiteral("Category Code"))
        .SetAsInteger(aCall.Param(QStringLiteral("aCode")).toInt());
    category.FieldByName(QStringLiteral("Category Group"))
        .SetAsInteger(aCall.Param(QStringLiteral("aGroupCode")).toInt());
    category.FieldByName(QStringLiteral("Category Type"))
        .SetAsInteger(aCall.Param(QStringLiteral("aType")).toInt());
    category.Post();
    const int catID = category.FieldByName(QStringLiteral("Category ID")).AsInteger();

    TDbTable sub(&db);
    sub.SetTableName(QStringLiteral("CategSub"));
    sub.Open();
    sub.Append();
    sub.FieldByName(QStringLiteral("SubCategory Parent")).SetAsInteger(catID);
    sub.FieldByName(QStringLiteral("SubCategory Code")).SetAsInteger(1);
    sub.FieldByName(QStringLiteral("SubCategory Name"))
        .SetAsString(aCall.Param(QStringLiteral("aName")).toString());
    sub.FieldByName(QStringLiteral("GST Rate ID"))
        .SetAsInteger(aCall.Param(QStringLiteral("aGSTRateID")).toInt());
    sub.Post();
    aCall.SetParam(QStringLiteral("aCatID"), catID);
    aCall.SetParam(QStringLiteral("aSubCatID"),
                   sub.FieldByName(QStringLiteral("SubCategory ID")).AsInteger());
    transaction.Commit();
}

// The sub-accounts of an account in the order of their names, then their IDs.
QList<int> SubAccountsByName(TDbDatabase& aDb, int aAccountID)
{
    TDbTable subs(&aDb);
    subs.SetTableName(QStringLiteral("Accsub"));
    subs.SetIndexName(QStringLiteral("Key5"));
    subs.Open();
    subs.SetRange({aAccountID}, {aAccountID});
    QList<std::pair<QString, int>> named;
    for (subs.First(); !subs.Eof(); subs.Next())
        named.append({subs.FieldByName(QStringLiteral("Name")).AsString(),
                      subs.FieldByName(QStringLiteral("SubAccount ID")).AsInteger()});
    std::stable_sort(named.begin(), named.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<int> ids;
    for (const auto& entry : named)
        ids << entry.second;
    return ids;
}

// The position (from 1) of the sub-account among its account's sub-accounts by name.
void FinAccountSubGetPos(TMvRoutineCall& aCall)
{
    const QList<int> ids =
        SubAccountsByName(aCall.Database(), aCall.Param(QStringLiteral("aAccountID")).toInt());
    const int pos = int(ids.indexOf(aCall.Param(QStringLiteral("aSubAccountID")).toInt())) + 1;
    aCall.SetResult(
        QStringLiteral("SELECT \"SubAccount ID\", CAST(:pos AS INTEGER) AS \"Pos\" "
                       "FROM \"Accsub\" WHERE \"SubAccount ID\" = :id"),
        {{QStringLiteral("pos"), pos}, {QStringLiteral("id"), pos > 0 ? ids[pos - 1] : -1}});
}

// The sub-account at a position (from 1) of its account's sub-accounts by name.
void FinAccountSubGetID(TMvRoutineCall& aCall)
{
    const QList<int> ids =
        SubAccountsByName(aCall.Database(), aCall.Param(QStringLiteral("aAccountID")).toInt());
    const int pos = aCall.Param(QStringLiteral("aPos")).toInt();
    aCall.SetResult(
        QStringLiteral("SELECT \"SubAccount ID\" FROM \"Accsub\" WHERE \"SubAccount ID\" = :id"),
        {{QStringLiteral("id"), pos >= 1 && pos <= ids.size() ? ids[pos - 1] : -1}});
}

// The account's sub-accounts that have periods since the system start and none of them closed.
void FinAccountGetOpenSubAccounts(TMvRoutineCall& aCall)
{
    aCall.SetResult(
        QStringLiteral("SELECT s.\"SubAccount ID\", s.\"Name\" FROM \"Accsub\" s WHERE "
                       "s.\"Account ID\" = :aAccountID AND EXISTS (SELECT 1 FROM \"Accper\" p "
                       "WHERE p.\"Account ID\" = s.\"Account ID\" AND p.\"SubAccount ID\" = "
                       "s.\"SubAccount ID\" AND p.\"Period\" >= (SELECT MIN(y.\"Period\") FROM "
                       "\"Accper\" y WHERE y.\"Account ID\" = :system)) AND NOT EXISTS (SELECT 1 "
                       "FROM \"Accper\" c WHERE c.\"Account ID\" = s.\"Account ID\" AND "
                       "c.\"SubAccount ID\" = s.\"SubAccount ID\" AND c.\"Closed\" = :closed) "
                       "ORDER BY s.\"SubAccount ID\""),
        {{QStringLiteral("aAccountID"), aCall.Param(QStringLiteral("aAccountID")).toInt()},
         {QStringLiteral("closed"), true},
         {QStringLiteral("system"), 32767}});
}

// The start row of the account or sub-account: its first period on or after the system start.
void FinAccountAccountSubAccountClosed(TMvRoutineCall& aCall)
{
    aCall.SetResult(
        QStringLiteral("SELECT p.\"Closed\" FROM \"Accper\" p WHERE p.\"Account ID\" = "
                       ":aAccountID AND p.\"SubAccount ID\" = :aSubAccountID AND p.\"Period\" >= "
                       "COALESCE((SELECT MIN(y.\"Period\") FROM \"Accper\" y WHERE "
                       "y.\"Account ID\" = :system), p.\"Period\") ORDER BY p.\"Period\" "
                       "LIMIT 1"),
        {{QStringLiteral("aAccountID"), aCall.Param(QStringLiteral("aAccountID")).toInt()},
         {QStringLiteral("aSubAccountID"), aCall.Param(QStringLiteral("aSubAccountID")).toInt()},
         {QStringLiteral("system"), 32767}});
}

// The invoice's transaction row.
void FinTransGetInvoice(TMvRoutineCall& aCall)
{
    aCall.SetResult(
        QStringLiteral("SELECT * FROM \"Transact\" WHERE \"Account ID\" = :aAccountID AND "
                       "\"SubAccount ID\" = :aSubAccountID AND \"Period\" = :aPeriod AND "
                       "\"Trans Num\" = :aTransNum"),
        {{QStringLiteral("aAccountID"), aCall.Param(QStringLiteral("aAccountID")).toInt()},
         {QStringLiteral("aSubAccountID"), aCall.Param(QStringLiteral("aSubAccountID")).toInt()},
         {QStringLiteral("aPeriod"), aCall.Param(QStringLiteral("aPeriod"))},
         {QStringLiteral("aTransNum"), aCall.Param(QStringLiteral("aTransNum")).toInt()}});
}

struct TTransactionKey
{
    int Account = 0;
    int Sub = 0;
    QVariant Period;
    int Number = 0;
};

// The next number of the account's sub-account in the period.
int NextTransNum(TDbDatabase& aDb, int aAccount, int aSub, const QVariant& aPeriod)
{
    QSqlQuery q = aDb.Execute(
        QStringLiteral("SELECT MAX(\"Trans Num\") FROM \"Transact\" WHERE \"Account ID\" = ? "
                       "AND \"SubAccount ID\" = ? AND \"Period\" = ?"),
        {aAccount, aSub, aPeriod});
    return (q.next() ? q.value(0).toInt() : 0) + 1;
}

// The percentage of the rate in force on the day: the latest that starts on or before it.
double RateInForce(TDbDatabase& aDb, int aRateID, const QVariant& aDate)
{
    QSqlQuery q = aDb.Execute(QStringLiteral("SELECT \"Rate\" FROM \"GSTRatePercent\" WHERE "
                                             "\"RateID\" = ? AND \"Period\" <= ? ORDER BY "
                                             "\"Period\" DESC LIMIT 1"),
                              {aRateID, aDate});
    return q.next() ? q.value(0).toDouble() : 0;
}

// The transaction's reference: the write routines name it "aReference", the linked payment "aRef".
QVariant Reference(const TMvRoutineCall& aCall)
{
    for (const TMvRoutineParam& param : aCall.Params())
        if (param.Name.compare(QLatin1String("aReference"), Qt::CaseInsensitive) == 0 ||
            param.Name.compare(QLatin1String("aRef"), Qt::CaseInsensitive) == 0)
            return param.Value;
    return {};
}

// A transaction with its one dissection; the dissection links to aLink when that names a
// transaction.
TTransactionKey WriteTransactionWithDissection(TMvRoutineCall& aCall, int aAccount, int aSub,
                                               int aType, const QVariant& aDueDate,
                                               const QString& aComment,
                                               const TTransactionKey& aLink,
                                               const QVariant& aSource = QVariant())
{
    TDbDatabase& db = aCall.Database();
    const auto param = [&aCall](const char* aName) { return aCall.Param(QLatin1String(aName)); };
    TTransactionKey key{aAccount, aSub, param("aPeriod"), 0};
    key.Number = NextTransNum(db, aAccount, aSub, key.Period);
    QVariantMap transaction{{QStringLiteral("Account ID"), aAccount},
                            {QStringLiteral("SubAccount ID"), aSub},
                            {QStringLiteral("Period"), key.Period},
                            {QStringLiteral("Trans Num"), key.Number},
                            {QStringLiteral("Date"), param("aDate")},
                            {QStringLiteral("DueDate"), aDueDate},
                            {QStringLiteral("Type"), aType},
                            {QStringLiteral("Reference"), Reference(aCall)},
                            {QStringLiteral("Description"), aComment},
                            {QStringLiteral("Amount"), param("aAmount").toDouble()}};
    if (!aSource.isNull())
        transaction.insert(QStringLiteral("Source"), aSource.toInt());
    AppendRoutineRow(db, QStringLiteral("Transact"), transaction);
    QVariantMap dissection{{QStringLiteral("Account ID"), aAccount},
                           {QStringLiteral("SubAccount ID"), aSub},
                           {QStringLiteral("Period"), key.Period},
                           {QStringLiteral("Trans Num"), key.Number},
                           {QStringLiteral("Dissect Count"), 1},
                           {QStringLiteral("Category ID"), param("aCategoryID").toInt()},
                           {QStringLiteral("SubCategory ID"), param("aSubCategoryID").toInt()},
                           {QStringLiteral("Ent ID"), param("aEnterpriseID").toInt()},
                           {QStringLiteral("Amount"), param("aAmount").toDouble()},
                           {QStringLiteral("Comment"), param("aDissectComment").toString()}};
    if (aLink.Number != 0) {
        dissection.insert(QStringLiteral("Link Account ID"), aLink.Account);
        dissection.insert(QStringLiteral("Link SubAccount ID"), aLink.Sub);
        dissection.insert(QStringLiteral("Link Trans Num"), aLink.Number);
    }
    AppendRoutineRow(db, QStringLiteral("Dissect"), dissection);
    return key;
}

// The dataset's GST control account; 0 while GST is not in use.
int GstControlAccount(TDbDatabase& aDb)
{
    QSqlQuery q = aDb.Execute(QStringLiteral("SELECT MIN(\"Account ID\") FROM \"Accounts\" WHERE "
                                             "\"Account Type\" = ?"),
                              {3});
    return q.next() ? q.value(0).toInt() : 0;
}

int AccountGstType(TDbDatabase& aDb, int aAccount)
{
    QSqlQuery q = aDb.Execute(
        QStringLiteral("SELECT \"GST Type\" FROM \"Accounts\" WHERE \"Account ID\" = ?"),
        {aAccount});
    return q.next() ? q.value(0).toInt() : 0;
}

// Whether the category is an expense category; a category the dataset does not have counts as
// revenue, and the integrity check names it.
bool IsExpenseCategory(TDbDatabase& aDb, int aCategory)
{
    constexpr int Expense = 1;
    QSqlQuery q = aDb.Execute(
        QStringLiteral("SELECT \"Category Type\" FROM \"Category\" WHERE \"Category ID\" = ?"),
        {aCategory});
    return q.next() && q.value(0).toInt() == Expense;
}

// A dissection's amount as it counts towards its transaction's amount: credit entry types (11 to
// 20) count revenue as it stands and expenses turned, debit entry types the other way round.
double SignedByEntryType(int aType, bool aExpense, double aAmount)
{
    const bool credit = aType >= 11 && aType <= 20;
    return credit != aExpense || IsNearZero(aAmount) ? aAmount : -aAmount;
}

// The claimable GST of a GST-inclusive amount to four places, as the integrity check and the
// export work it out: the GST part of the amount, then the claimable percentage of that.
double ClaimableGst(double aAmount, double aRate, double aClaimable)
{
    constexpr uint8_t Places = 4;
    const double gst = IsNearZero(aRate) ? 0.0 : RoundDecimal(aAmount / (100 / aRate + 1), Places);
    return IsNearZero(aClaimable - 100) ? gst : RoundDecimal(aClaimable / 100 * gst, Places);
}

// The GST of the written transaction's one dissection, by its account's GST tracking: a tracked
// account's dissection is tied to a dissection of a new transaction on the GST control account,
// in the line's category, that holds minus the claimable GST, and the transaction is GST-linked;
// an account tracked on invoices only keeps the rate without a control dissection. Nothing is
// written without a rate or with the rate "not applicable", for an untracked account, or for a
// tracked one while the dataset has no GST control account.
void WriteDissectionGst(TMvRoutineCall& aCall, const TTransactionKey& aKey, int aType,
                        const QString& aDescription)
{
    constexpr int Tracked = 1;
    constexpr int InvoiceOnly = 4;
    constexpr int GstLinked = 1;
    constexpr int InvoiceOnlyStatus = 2;
    constexpr int NotApplicableRate = 99;
    TDbDatabase& db = aCall.Database();
    const auto param = [&aCall](const char* aName) { return aCall.Param(QLatin1String(aName)); };
    const int rateID = param("aTaxRateID").toInt();
    if (rateID <= 0 || rateID == NotApplicableRate)
        return;
    const int gstType = AccountGstType(db, aKey.Account);
    const int control = gstType == Tracked ? GstControlAccount(db) : 0;
    if (gstType != InvoiceOnly && control == 0)
        return;
    const double rate = RateInForce(db, rateID, param("aDate"));
    const double claimable = param("aTaxClaimable").toDouble();
    QVariantMap link{{QStringLiteral("Account ID"), aKey.Account},
                     {QStringLiteral("SubAccount ID"), aKey.Sub},
                     {QStringLiteral("Period"), aKey.Period},
                     {QStringLiteral("Trans Num"), aKey.Number},
                     {QStringLiteral("Dissect Count"), 1},
                     {QStringLiteral("GST Rate ID"), rateID},
                     {QStringLiteral("Rate"), rate},
                     {QStringLiteral("GST Claimable"), claimable}};
    if (control != 0) {
        const double held = -ClaimableGst(param("aAmount").toDouble(), rate, claimable);
        const int category = param("aCategoryID").toInt();
        const int number = NextTransNum(db, control, 0, aKey.Period);
        AppendRoutineRow(db, QStringLiteral("Transact"),
                         {{QStringLiteral("Account ID"), control},
                          {QStringLiteral("SubAccount ID"), 0},
                          {QStringLiteral("Period"), aKey.Period},
                          {QStringLiteral("Trans Num"), number},
                          {QStringLiteral("Date"), param("aDate")},
                          {QStringLiteral("Type"), aType},
                          {QStringLiteral("Reference"), Reference(aCall)},
                          {QStringLiteral("Description"),
                           QStringLiteral("GST on %1").arg(aDescription).left(35)},
                          {QStringLiteral("Amount"),
                           SignedByEntryType(aType, IsExpenseCategory(db, category), held)}});
        AppendRoutineRow(db, QStringLiteral("Dissect"),
                         {{QStringLiteral("Account ID"), control},
                          {QStringLiteral("SubAccount ID"), 0},
                          {QStringLiteral("Period"), aKey.Period},
                          {QStringLiteral("Trans Num"), number},
                          {QStringLiteral("Dissect Count"), 1},
                          {QStringLiteral("Category ID"), category},
                          {QStringLiteral("SubCategory ID"), param("aSubCategoryID").toInt()},
                          {QStringLiteral("Amount"), held}});
        link.insert(QStringLiteral("GST Account ID"), control);
        link.insert(QStringLiteral("GST Period"), aKey.Period);
        link.insert(QStringLiteral("GST Trans Num"), number);
    }
    AppendRoutineRow(db, QStringLiteral("DissGST"), link);
    db.Execute(QStringLiteral("UPDATE \"Transact\" SET \"GST Status\" = ? WHERE \"Account ID\" = ? "
                              "AND \"SubAccount ID\" = ? AND \"Period\" = ? AND \"Trans Num\" = ?"),
               {control != 0 ? GstLinked : InvoiceOnlyStatus, aKey.Account, aKey.Sub, aKey.Period,
                aKey.Number});
}

// One transaction with one dissection and its GST; its number comes back in aTransNum.
void FinTransWriteWithDissection(TMvRoutineCall& aCall)
{
    const auto param = [&aCall](const char* aName) { return aCall.Param(QLatin1String(aName)); };
    TDbTransaction transaction(aCall.Database());
    const int type = param("aTransType").toInt();
    const QString comment = param("aTransComment").toString();
    const TTransactionKey written = WriteTransactionWithDissection(
        aCall, param("aAccountID").toInt(), param("aSubAccountID").toInt(), type, param("aDueDate"),
        comment, {}, param("aSource"));
    WriteDissectionGst(aCall, written, type, comment);
    transaction.Commit();
    aCall.SetParam(QStringLiteral("aTransNum"), written.Number);
}

struct TSide
{
    int Account = 0;
    int Sub = 0;
    int Type = 0;
    QVariant DueDate;
    QString Comment;
};

// A transaction and its counterpart, each dissection pointing at the other transaction, and the
// GST of each side.
std::pair<TTransactionKey, TTransactionKey>
WriteLinkedPair(TMvRoutineCall& aCall, const TSide& aFirst, const TSide& aSecond)
{
    TDbDatabase& db = aCall.Database();
    const QVariant period = aCall.Param(QStringLiteral("aPeriod"));
    // The counterpart's number is known before either row is written, so that both links hold;
    // the GST control transactions come after both for that reason.
    TTransactionKey link{aSecond.Account, aSecond.Sub, period,
                         NextTransNum(db, aSecond.Account, aSecond.Sub, period)};
    if (aSecond.Account == aFirst.Account && aSecond.Sub == aFirst.Sub)
        ++link.Number;
    const TTransactionKey first = WriteTransactionWithDissection(
        aCall, aFirst.Account, aFirst.Sub, aFirst.Type, aFirst.DueDate, aFirst.Comment, link);
    const TTransactionKey second = WriteTransactionWithDissection(
        aCall, aSecond.Account, aSecond.Sub, aSecond.Type, aSecond.DueDate, aSecond.Comment, first);
    WriteDissectionGst(aCall, first, aFirst.Type, aFirst.Comment);
    WriteDissectionGst(aCall, second, aSecond.Type, aSecond.Comment);
    return {first, second};
}

// A transfer: the transaction and its counterpart on the linked account.
void FinTransWriteTransferWithDissections(TMvRoutineCall& aCall)
{
    const auto param = [&aCall](const char* aName) { return aCall.Param(QLatin1String(aName)); };
    TDbTransaction transaction(aCall.Database());
    const auto [written, counterpart] = WriteLinkedPair(
        aCall,
        {param("aAccountID").toInt(), param("aSubAccountID").toInt(), param("aTransType").toInt(),
         param("aDueDate"), param("aTransComment").toString()},
        {param("aLinkAcctID").toInt(), param("aLinkSubAcctID").toInt(),
         param("aLinkTransType").toInt(), param("aLinkDueDate"), param("aLinkComment").toString()});
    transaction.Commit();
    aCall.SetParam(QStringLiteral("aTransNum"), written.Number);
    aCall.SetParam(QStringLiteral("aLinkTransNum"), counterpart.Number);
}

// Open-item trading accounts: a customer's invoice has the entry type of a supplier's payment.
constexpr int CreditPurchaseAccount = 19;

// A payment to an open-item sub-account and the transaction on the account it was paid through
// (a bank account, say), each with its dissection and linked to the other.
void FinTransWriteLinkedAccountPayment(TMvRoutineCall& aCall)
{
    TDbDatabase& db = aCall.Database();
    const auto param = [&aCall](const char* aName) { return aCall.Param(QLatin1String(aName)); };
    TDbTransaction transaction(db);
    const int account = param("aAccountID").toInt();
    const QString comment = param("aTransComment").toString();
    const auto [payment, source] =
        WriteLinkedPair(aCall,
                        {account, param("aSubAccountID").toInt(),
                         OpenItemTypes(db, account).Payment, QVariant(), comment},
                        {param("aSourceAccountID").toInt(), 0, param("aSourceTransType").toInt(),
                         QVariant(), comment});
    transaction.Commit();
    aCall.SetParam(QStringLiteral("aTransNum"), payment.Number);
    aCall.SetParam(QStringLiteral("aSourceTransNum"), source.Number);
}

// What has been applied to the transaction's side of the key, as a sub-query over TransPayments.
const QString AppliedFromPayment = QStringLiteral(
    "COALESCE((SELECT SUM(a.\"Payment\") FROM \"TransPayments\" a WHERE a.\"Applied\" = :yes "
    "AND a.\"Account ID\" = t.\"Account ID\" AND a.\"SubAccount ID\" = t.\"SubAccount ID\" AND "
    "a.\"Period\" = t.\"Period\" AND a.\"Trans Num\" = t.\"Trans Num\"), 0)");
// An application to a discount or refund dissection (a category of the other type) counts
// against the invoice negatively.
const QString PaidToInvoice = QStringLiteral(
    "COALESCE((SELECT SUM(CASE WHEN c.\"Category Type\" IS NULL OR ((t.\"Type\" BETWEEN 11 AND "
    "20) = (c.\"Category Type\" = 0)) THEN a.\"Payment\" ELSE -a.\"Payment\" END) FROM "
    "\"TransPayments\" a LEFT JOIN \"Dissect\" d ON d.\"Account ID\" = a.\"Account ID\" AND "
    "d.\"SubAccount ID\" = a.\"SubAccount ID\" AND d.\"Period\" = a.\"ToPeriod\" AND "
    "d.\"Trans Num\" = a.\"ToTransNum\" AND d.\"Dissect Count\" = a.\"ToDissectCount\" "
    "LEFT JOIN \"Category\" c ON c.\"Category ID\" = d.\"Category ID\" WHERE "
    "a.\"Applied\" = :yes AND a.\"Account ID\" = t.\"Account ID\" AND a.\"SubAccount ID\" = "
    "t.\"SubAccount ID\" AND a.\"ToPeriod\" = t.\"Period\" AND a.\"ToTransNum\" = "
    "t.\"Trans Num\"), 0)");

// The applications from a payment or credit note to the invoice dissections it pays, in the
// order of the dissections.
void FinTransTransPaymentsApplied(TMvRoutineCall& aCall)
{
    const auto param = [&aCall](const char* aName) { return aCall.Param(QLatin1String(aName)); };
    aCall.SetResult(
        QStringLiteral("SELECT a.\"Applied\", a.\"Account ID\", a.\"SubAccount ID\", a.\"Period\", "
                       "a.\"Trans Num\", a.\"ToPeriod\", a.\"ToTransNum\", a.\"ToDissectCount\", "
                       "a.\"Payment\" FROM \"TransPayments\" a WHERE a.\"Applied\" = :yes AND "
                       "a.\"Account ID\" = :account AND a.\"SubAccount ID\" = :sub AND "
                       "a.\"Period\" = :period AND a.\"Trans Num\" = :number ORDER BY "
                       "a.\"ToPeriod\", a.\"ToTransNum\", a.\"ToDissectCount\""),
        {{QStringLiteral("yes"), true},
         {QStringLiteral("account"), param("aAccountID").toInt()},
         {QStringLiteral("sub"), param("aSubAccountID").toInt()},
         {QStringLiteral("period"), param("aPeriod")},
         {QStringLiteral("number"), param("aTransNum").toInt()}});
}

// The payments and credit notes of an open-item sub-account up to a period that are not wholly
// applied, and with aCurrent every one of the period itself; "Applied" tells which are wholly
// applied, "Unapplied" what is left of each. Oldest first.
void OpenItemPayments(TMvRoutineCall& aCall, bool aCurrent)
{
    TDbDatabase& db = aCall.Database();
    const int account = aCall.Param(QStringLiteral("accountid")).toInt();
    const TOpenItemTypes types = OpenItemTypes(db, account);
    const QString unapplied = QStringLiteral("ABS(t.\"Amount\") - ") + AppliedFromPayment;
    const QString open = QStringLiteral("ABS(%1) >= 0.000001").arg(unapplied);
    aCall.SetResult(
        QStringLiteral(
            "SELECT (ABS(%1) < 0.000001) AS \"Applied\", t.\"Account ID\", "
            "t.\"SubAccount ID\", t.\"Period\", t.\"Trans Num\", t.\"Type\", t.\"Date\", "
            "t.\"Reference\", t.\"Description\", t.\"Amount\", %1 AS \"Unapplied\" "
            "FROM \"Transact\" t WHERE t.\"Account ID\" = :account AND "
            "t.\"SubAccount ID\" = :sub AND t.\"Type\" IN (:payment, :credit) AND "
            "t.\"Period\" <= :period AND (%2) ORDER BY t.\"Date\", t.\"Period\", "
            "t.\"Trans Num\"")
            .arg(unapplied, aCurrent ? open + QStringLiteral(" OR t.\"Period\" = :period") : open),
        {{QStringLiteral("yes"), true},
         {QStringLiteral("account"), account},
         {QStringLiteral("sub"), aCall.Param(QStringLiteral("subacctid")).toInt()},
         {QStringLiteral("payment"), types.Payment},
         {QStringLiteral("credit"), types.CreditNote},
         {QStringLiteral("period"), aCall.Param(QStringLiteral("aperiod"))}});
}

void FinTransUnappliedTransPaymentsForSubAcct(TMvRoutineCall& aCall)
{
    OpenItemPayments(aCall, false);
}

void FinTransUnappliedAndCurrentTransPaymentsForSubAcct(TMvRoutineCall& aCall)
{
    OpenItemPayments(aCall, true);
}

// The invoices and refunds of an open-item sub-account up to a period that are not wholly paid,
// and with aPaid also those with any payment applied; "Paid" is what has been applied to each.
// Oldest first (by period, then date), the order in which payments are applied to them.
void OpenItemInvoices(TMvRoutineCall& aCall, bool aPaid)
{
    TDbDatabase& db = aCall.Database();
    const int account = aCall.Param(QStringLiteral("accountid")).toInt();
    const TOpenItemTypes types = OpenItemTypes(db, account);
    const QString open =
        QStringLiteral("ABS(ABS(t.\"Amount\") - %1) >= 0.000001").arg(PaidToInvoice);
    aCall.SetResult(
        QStringLiteral("SELECT t.\"Account ID\", t.\"SubAccount ID\", t.\"Period\", "
                       "t.\"Trans Num\", t.\"Type\", t.\"Date\", t.\"DueDate\", t.\"Reference\", "
                       "t.\"Description\", t.\"Amount\", %1 AS \"Paid\" FROM \"Transact\" t "
                       "WHERE t.\"Account ID\" = :account AND t.\"SubAccount ID\" = :sub AND "
                       "t.\"Type\" IN (:invoice, :refund) AND t.\"Period\" <= :period AND (%2) "
                       "ORDER BY t.\"Period\", t.\"Date\", t.\"Trans Num\"")
            .arg(PaidToInvoice,
                 aPaid ? open + QStringLiteral(" OR ABS(%1) >= 0.000001").arg(PaidToInvoice)
                       : open),
        {{QStringLiteral("yes"), true},
         {QStringLiteral("account"), account},
         {QStringLiteral("sub"), aCall.Param(QStringLiteral("subacctid")).toInt()},
         {QStringLiteral("invoice"), types.Invoice},
         {QStringLiteral("refund"), types.Refund},
         {QStringLiteral("period"), aCall.Param(QStringLiteral("aper"))}});
}

void FinTransOpenForSubAcct(TMvRoutineCall& aCall)
{
    OpenItemInvoices(aCall, false);
}

void FinTransOpenOrPaidForSubAcct(TMvRoutineCall& aCall)
{
    OpenItemInvoices(aCall, true);
}

// A mob's head count per paddock at a date, from its location history: the events on or before
// the date, without the event given (below 0: none), so that an event can ask where the mob stood
// before it. Change types 3, 4, 7 and 8 put head on a paddock, 1 and 5 take them off. Every row
// also carries the mob's total over its paddocks.
void LstkMobsLocationsFromDate(TMvRoutineCall& aCall)
{
    aCall.SetResult(
        QStringLiteral(
            "SELECT l.\"AnimalID\", l.\"PaddockID\", l.\"HeadCount\", SUM(l.\"HeadCount\") OVER () "
            "AS \"TotalHeadCount\" FROM (SELECT c.\"AnimalID\", c.\"PaddockID\", SUM(CASE WHEN "
            "c.\"ChangeType\" IN (3, 4, 7, 8) THEN c.\"HeadCount\" WHEN c.\"ChangeType\" IN (1, 5) "
            "THEN -c.\"HeadCount\" ELSE 0 END) AS \"HeadCount\" FROM \"AnimalLocationChange\" c "
            "JOIN \"Events\" e ON e.\"EventID\" = c.\"EventID\" WHERE c.\"AnimalID\" = :animal_id "
            "AND e.\"Date\" <= :at_date AND (:event_id < 0 OR c.\"EventID\" <> :event_id) GROUP BY "
            "c.\"AnimalID\", c.\"PaddockID\") l WHERE l.\"HeadCount\" <> 0 ORDER BY "
            "l.\"PaddockID\""),
        {{QStringLiteral("animal_id"), aCall.Param(QStringLiteral("animal_id")).toInt()},
         {QStringLiteral("event_id"), aCall.Param(QStringLiteral("event_id")).toInt()},
         {QStringLiteral("at_date"), aCall.Param(QStringLiteral("at_date"))}});
}

} // namespace

TOpenItemTypes OpenItemTypes(TDbDatabase& aDb, int aAccount)
{
    QSqlQuery q = aDb.Execute(
        QStringLiteral("SELECT \"Account Type\" FROM \"Accounts\" WHERE \"Account ID\" = ?"),
        {aAccount});
    if (q.next() && q.value(0).toInt() == CreditPurchaseAccount)
        return {1, 2, 11, 12};
    return {11, 12, 1, 2};
}

void RegisterStoredRoutineBodies()
{
    TMvStoredRoutineRegistry& registry = TMvStoredRoutineRegistry::Instance();
    registry.Register(QStringLiteral("Company_CurrencyFormat_Get"), CompanyCurrencyFormatGet);
    registry.Register(QStringLiteral("Company_CurrencyFormat_Update"), CompanyCurrencyFormatUpdate);
    registry.Register(QStringLiteral("CoPermitted_Exists"), CoPermittedExists);
    registry.Register(QStringLiteral("A_MeasUnit_GetAll"), MeasUnitGetAll);
    registry.Register(QStringLiteral("Fin_Account_Get"), FinAccountGet);
    registry.Register(QStringLiteral("Fin_SubAccount_Get"), FinSubAccountGet);
    registry.Register(QStringLiteral("Fin_Account_GetSubAccounts"), FinAccountGetSubAccounts);
    registry.Register(QStringLiteral("Fin_Account_CreateAccOptForSub"),
                      FinAccountCreateAccOptForSub);
    registry.Register(QStringLiteral("Fin_Cat_GetAll"), FinCatGetAll);
    registry.Register(QStringLiteral("Fin_Cat_GetSubs"), FinCatGetSubs);
    registry.Register(QStringLiteral("Fin_Cat_Insert"), FinCatInsert);
    registry.Register(QStringLiteral("Fin_AccountSub_GetPos"), FinAccountSubGetPos);
    registry.Register(QStringLiteral("Fin_AccountSub_GetID"), FinAccountSubGetID);
    registry.Register(QStringLiteral("Fin_Account_GetOpenSubAccounts"),
                      FinAccountGetOpenSubAccounts);
    registry.Register(QStringLiteral("Fin_Account_AccountSubAccountClosed"),
                      FinAccountAccountSubAccountClosed);
    registry.Register(QStringLiteral("Fin_Trans_GetInvoice"), FinTransGetInvoice);
    registry.Register(QStringLiteral("Fin_Trans_WriteWithDissection"), FinTransWriteWithDissection);
    registry.Register(QStringLiteral("Fin_Trans_WriteTransferWithDissections"),
                      FinTransWriteTransferWithDissections);
    registry.Register(QStringLiteral("Fin_Trans_WriteLinkedAccountPayment"),
                      FinTransWriteLinkedAccountPayment);
    registry.Register(QStringLiteral("Fin_Trans_TransPaymentsApplied"),
                      FinTransTransPaymentsApplied);
    registry.Register(QStringLiteral("Fin_Trans_UnappliedTransPaymentsForSubAcct"),
                      FinTransUnappliedTransPaymentsForSubAcct);
    registry.Register(QStringLiteral("Fin_Trans_UnappliedAndCurrentTransPaymentsForSubAcct"),
                      FinTransUnappliedAndCurrentTransPaymentsForSubAcct);
    registry.Register(QStringLiteral("Fin_Trans_OpenForSubAcct"), FinTransOpenForSubAcct);
    registry.Register(QStringLiteral("Fin_Trans_OpenOrPaidForSubAcct"),
                      FinTransOpenOrPaidForSubAcct);
    registry.Register(QStringLiteral("Lstk_Mobs_LocationsFromDate"), LstkMobsLocationsFromDate);
    RegisterPaymentRoutineBodies();
}
