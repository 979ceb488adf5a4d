#include "upgrade/legacy/Qv.LegacyUpgrade.Accounts.h"

#include "accounting/PAccLstP.h"
#include "accounting/PGSTRatD.h"
#include "core/base/MvExcept.h"
#include "database/access/MvNexusDB.h"
#include "database/schema/MvSchemaBuilder.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbTransaction.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Company.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Context.h"
#include "upgrade/steps/Qv.DataUpgrade.Financial.PricePerUnit.h"

#include <QLocale>
#include <QSqlQuery>
#include <QString>
#include <QVector>

namespace {

// The account types the steps name by number.
constexpr int GstControlType = 3;
constexpr int CreditSaleType = 6;
constexpr int OpenItemSaleType = 7;
constexpr int OpenItemPurchaseType = 19;
constexpr int CreditPurchaseType = 20;
constexpr int NewZealand = 64;

// Characters below 33 count as white space at both ends of a bank number.
QString TrimControls(const QString& aText)
{
    qsizetype from = 0;
    qsizetype to = aText.size();
    while (from < to && aText.at(from).unicode() < 33)
        ++from;
    while (to > from && aText.at(to - 1).unicode() < 33)
        --to;
    return aText.mid(from, to - from);
}

QString LettersAndDigits(const QString& aText)
{
    QString kept;
    for (const QChar c : aText) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') ||
            (u >= 161 && u <= 255))
            kept += c;
    }
    return kept;
}

// The core padded with spaces to aLength, with the dash made the character at aPosition
// (counted from 1).
QString WithDash(const QString& aCore, int aLength, int aPosition)
{
    QString text = aCore.leftJustified(aLength, u' ');
    text.insert(aPosition - 1, u'-');
    return text;
}

// The bank and branch part of a New Zealand account ("12-3456"), taken from the branch when it
// is written as three and three, else from the front of a full account number.
QString NormaliseNZBankBranch(const QString& aBranch, const QString& aAccountNumber)
{
    const QString branch = TrimControls(aBranch);
    QString core;
    if (!branch.isEmpty() && branch.indexOf(u'-') == 3)
        core = LettersAndDigits(branch);
    else if (TrimControls(aAccountNumber).size() <= 11)
        return aBranch;
    else
        core = LettersAndDigits(aAccountNumber).left(6);
    return WithDash(core, 6, 3);
}

// The account and suffix part ("1234567-001"), from a short number written otherwise or from
// the rest of a full account number after its bank and branch.
QString NormaliseNZAccountNumber(const QString& aNumber)
{
    const QString number = TrimControls(aNumber);
    QString core;
    if (!number.isEmpty() && number.indexOf(u'-') != 7 && number.size() <= 11)
        core = LettersAndDigits(number);
    else if (number.size() <= 11)
        return aNumber;
    else
        core = LettersAndDigits(number).mid(6).left(10);
    return WithDash(core, 10, 8);
}

// Rewrites the two fields of every row the filter selects; only changed rows are written.
void NormaliseBankFields(TMvDataBase& aDb, const QString& aTable, const QString& aFilter,
                         const QString& aBranchField, const QString& aNumberField)
{
    TMvTable table(&aDb);
    table.SetTableName(aTable);
    if (!aFilter.isEmpty()) {
        table.SetFilter(aFilter);
        table.SetFiltered(true);
    }
    table.Open();
    for (table.First(); !table.Eof(); table.Next()) {
        const QString branch = table.FieldByName(aBranchField).AsString();
        const QString number = table.FieldByName(aNumberField).AsString();
        const QString newBranch = NormaliseNZBankBranch(branch, number);
        const QString newNumber = NormaliseNZAccountNumber(number);
        if (newBranch == branch && newNumber == number)
            continue;
        table.Edit();
        table.FieldByName(aBranchField).SetAsString(newBranch);
        table.FieldByName(aNumberField).SetAsString(newNumber);
        table.Post();
    }
    table.Close();
}

QDateTime DateOf(const QVariant& aValue)
{
    return TDbDialect::ParseDateTime(aValue);
}

// The GST accounting method the periods without linked trading dissections get, from the GST
// settings of the credit and open-item trading accounts.
int DefaultGstAccountingMethod(TQvLegacyUpgradeContext& aContext, uint16_t aCountry)
{
    TAccountsWithSubaccounts accounts(aContext.Database());
    accounts.Execute({agFinancial, agTrading});
    int r = 0;
    for (int i = 0; i < accounts.Count(); ++i) {
        const TOneAccount& account = accounts.Item(i);
        const int type = int(account.acctType);
        const int gstType = int(account.acctGSTType);
        if (gstType == 2 || (type != CreditSaleType && type != OpenItemSaleType &&
                             type != OpenItemPurchaseType && type != CreditPurchaseType))
            continue;
        if (gstType == 1) {
            if (r == 0 || r == 1 || r == 4 || r == 5)
                r = ((type == CreditSaleType || type == OpenItemSaleType) && aCountry == NewZealand)
                        ? 4
                        : 2;
        } else if (gstType == 4 && aCountry == NewZealand) {
            if ((r == 0 || r == 1) && (type == OpenItemPurchaseType || type == CreditPurchaseType))
                r = 5;
        } else if (r == 0) {
            r = 1;
        }
    }
    if (r == 0 || r == 5)
        r = 1;
    return r == 4 ? 3 : r;
}

// The method of a GST period from the trading dissections linked to it.
int LinkedGstAccountingMethod(TQvLegacyUpgradeContext& aContext, const QVariant& aAccount,
                              const QVariant& aPeriod, uint16_t aCountry)
{
    QSqlQuery q = aContext.RunQuery(
        QStringLiteral("SELECT a.\"Account Type\" FROM %1 g INNER JOIN %2 a ON a.\"Account ID\" = "
                       "g.\"Account ID\" WHERE g.\"GST Account ID\" = ? AND g.\"GST Period\" = ? "
                       "AND a.\"Account Type\" IN (?, ?)")
            .arg(aContext.Table(QStringLiteral("DissGST")),
                 aContext.Table(QStringLiteral("Accounts"))),
        {aAccount, aPeriod, CreditSaleType, CreditPurchaseType}, false,
        QStringLiteral("qryTradingDissectLinkedToGST"));
    bool anySale = false;
    bool anyPurchase = false;
    while (q.next()) {
        if (q.value(0).toInt() == CreditPurchaseType)
            anyPurchase = true;
        else
            anySale = true;
    }
    if (aCountry == NewZealand)
        return anyPurchase ? 2 : (anySale ? 3 : 1);
    return (anyPurchase || anySale) ? 2 : 1;
}

// The second-latest period of the account; with a single period, that one.
QVariant SecondLatestPeriod(TQvLegacyUpgradeContext& aContext, const QVariant& aAccount)
{
    QSqlQuery q = aContext.RunQuery(
        QStringLiteral("SELECT \"Period\" FROM %1 WHERE \"Account ID\" = ? ORDER BY \"Period\" "
                       "DESC%2")
            .arg(aContext.Table(QStringLiteral("Accper")), TDbDialect::RowsClause(2, 1)),
        {aAccount}, false, QStringLiteral("qryCurrentPeriod"));
    QVariant period;
    while (q.next())
        period = q.value(0);
    return period;
}

} // namespace

void ClearZeroSubAccountClients(TQvLegacyUpgradeContext& aContext)
{
    aContext.RunQuery(QStringLiteral("UPDATE %1\r\nSET \"Client ID\" = NULL\r\nWHERE (\"Client "
                                     "ID\" = 0)")
                          .arg(aContext.Table(QStringLiteral("AccSub"))),
                      {}, true, QStringLiteral("ClearZeroSubAccountClients"));
}

void DeleteZeroAccountSubAccounts(TQvLegacyUpgradeContext& aContext)
{
    const QString accsub = aContext.Table(QStringLiteral("AccSub"));
    aContext.RunQuery(QStringLiteral("DELETE FROM %1 WHERE \"Account ID\" = 0 AND NOT EXISTS "
                                     "(SELECT * FROM %2 t WHERE t.\"Account ID\" = 0 AND "
                                     "t.\"SubAccount ID\" = %1.\"SubAccount ID\")")
                          .arg(accsub, aContext.Table(QStringLiteral("Transact"))),
                      {}, true, QStringLiteral("DeleteZeroAccountSubAccounts"));
}

void FixUndatedTransactions(TQvLegacyUpgradeContext& aContext)
{
    if (!(aContext.Force() || aContext.RecordedMajor() < 6))
        return;
    QSqlQuery q = aContext.RunQuery(
        QStringLiteral("SELECT t.\"Trans Num\", t.\"Period\", t.\"Account ID\", t.\"SubAccount "
                       "ID\", a.\"Account Name\", s.\"Name\" FROM %1 t INNER JOIN %2 a ON "
                       "a.\"Account ID\" = t.\"Account ID\" LEFT JOIN %3 s ON s.\"Account ID\" = "
                       "t.\"Account ID\" AND s.\"SubAccount ID\" = t.\"SubAccount ID\" WHERE "
                       "t.\"Date\" IS NULL ORDER BY t.\"Account ID\", t.\"SubAccount ID\", "
                       "t.\"Period\", t.\"Trans Num\"")
            .arg(aContext.Table(QStringLiteral("Transact")),
                 aContext.Table(QStringLiteral("Accounts")),
                 aContext.Table(QStringLiteral("AccSub"))),
        {}, false, QStringLiteral("qryUndatedTransactions"));
    bool any = false;
    while (q.next()) {
        if (!any) {
            aContext.AddNote(
                NoteFinancials,
                QStringLiteral("Transactions have been found that do not have a date."));
            aContext.AddNote(NoteFinancials,
                             QStringLiteral("The date of these transactions will be set to the "
                                            "first date of the period they are entered in."));
            aContext.AddNote(NoteFinancials, QString());
            aContext.AddNote(NoteFinancials,
                             QStringLiteral("These were the transactions that were corrected:"));
            any = true;
        }
        const QString number = q.value(0).toString();
        const QString period = QLocale().toString(DateOf(q.value(1)).date(), QLocale::ShortFormat);
        const QString account = q.value(4).toString();
        aContext.LogInfo(
            QStringLiteral("Undated transaction %1 of account %2 (%3), sub-account "
                           "%4, dated to its period %5")
                .arg(number, q.value(2).toString(), account, q.value(3).toString(), period));
        aContext.AddNote(NoteFinancials, QStringLiteral("Trans#: %1 Period: %2 Acct: %3 "
                                                        "SubAcct: %4")
                                             .arg(number, period, account, q.value(5).toString()));
    }
    if (any) {
        aContext.AddNote(NoteFinancials, QString());
        aContext.AddNote(NoteFinancials,
                         QStringLiteral("Please print the Data Upgrade Notes for future reference "
                                        "should the transactions need to be edited."));
    }
    aContext.RunQuery(QStringLiteral("UPDATE %1\r\nSET \"Date\" = \"Period\"\r\nWHERE (\"Date\" Is "
                                     "Null)")
                          .arg(aContext.Table(QStringLiteral("Transact"))),
                      {}, true, QStringLiteral("FixUndatedTransactions"));
}

void FixDuplicateAccountCodes(TQvLegacyUpgradeContext& aContext)
{
    const QString accounts = aContext.Table(QStringLiteral("Accounts"));
    QSqlQuery q = aContext.RunQuery(
        QStringLiteral("SELECT \"Account ID\" FROM %1 WHERE \"Account Code\" IN (SELECT "
                       "\"Account Code\" FROM %1 GROUP BY \"Account Code\" HAVING COUNT(*) > 1) "
                       "ORDER BY \"Account Code\", \"Account ID\"")
            .arg(accounts),
        {}, false, QStringLiteral("FixDuplicateAccountCodes"));
    QVector<int> clashing;
    while (q.next())
        clashing << q.value(0).toInt();
    if (clashing.isEmpty())
        return;
    QSqlQuery highest =
        aContext.RunQuery(QStringLiteral("SELECT MAX(\"Account Code\") FROM %1").arg(accounts), {},
                          false, QStringLiteral("FixDuplicateAccountCodes"));
    int next = highest.next() ? highest.value(0).toInt() : 0;
    TDbTransaction transaction(aContext.Database());
    for (const int id : clashing)
        aContext.RunQuery(
            QStringLiteral("UPDATE %1 SET \"Account Code\" = ? WHERE \"Account ID\" = ?")
                .arg(accounts),
            {++next, id}, true, QStringLiteral("FixDuplicateAccountCodes"));
    transaction.Commit();
}

void ResetClientAutoInc(TQvLegacyUpgradeContext& aContext)
{
    const QString client = QStringLiteral("Client");
    QSqlQuery q = aContext.RunQuery(
        QStringLiteral("SELECT MAX(\"Client Id\") FROM %1 WHERE \"Client Id\" < ?")
            .arg(aContext.Table(client)),
        {32767}, false, QStringLiteral("ResetClientAutoInc"));
    if (q.next() && !q.value(0).isNull())
        aContext.Database().SetAutoIncValue(aContext.Database().ResolveTableName(client),
                                            QStringLiteral("Client Id"), q.value(0).toLongLong());
}

void FixNZBankAccountNumbers(TQvLegacyUpgradeContext& aContext)
{
    if (!aContext.Flags().AccountNumberNZFix ||
        LegacyPrimaryCompany(aContext).CountryCode() != NewZealand)
        return;
    TMvDataBase& db = aContext.Database();
    TDbTransaction transaction(db);
    NormaliseBankFields(db, QStringLiteral("ClientPa"), QString(), QStringLiteral("EFT BSB"),
                        QStringLiteral("EFT Account No"));
    NormaliseBankFields(db, QStringLiteral("Accounts"), QStringLiteral("[Account Type] = 2"),
                        QStringLiteral("Account BSB"), QStringLiteral("Account Number"));
    transaction.Commit();
}

void RepairAccountStatementsAndGstLinks(TQvLegacyUpgradeContext& aContext)
{
    const QString accStmt = QStringLiteral("AccStmt");
    aContext.ShowProgress(0, {}, {}, accStmt, QStringLiteral("Reindexing table..."));
    bool cancel = false;
    PackTableWithProgress(
        aContext.Database(), aContext.Database().ResolveTableName(accStmt), QString(),
        [&aContext](const QString& aTable, const TSchemaTaskStatus& aStatus, bool& aCancel) {
            aCancel = !aContext.RebuildProgress(aTable, aStatus.PercentDone);
        },
        cancel);

    aContext.ShowProgress(0, {}, {}, accStmt, QStringLiteral("Checking for duplicate records..."));
    const QString table = aContext.Table(accStmt);
    const QString rowId = aContext.Database().Dialect().RowIdColumn();
    const QSqlQuery removed = aContext.RunQuery(
        QStringLiteral("DELETE FROM %1 WHERE %2 NOT IN (SELECT MIN(%2) FROM %1 GROUP BY "
                       "\"SubAccount ID\", \"Period\", \"Trading Terms\")")
            .arg(table, rowId),
        {}, true, QStringLiteral("qryAccStmt"));
    if (removed.numRowsAffected() > 0)
        aContext.LogInfo(
            QStringLiteral("Data upgrade removed duplicate account statement periods"));

    const TDbWaitBound minute(aContext.Database(), 60000);
    // The links are looked up as one set, not once per GST row: the dissections' key has the
    // sub-account second, so a look-up per row would read every dissection of its account. The
    // NULL tests keep the answer of a look-up per row, in which a missing key part matches
    // nothing.
    const QString link =
        QStringLiteral("\"Account ID\", \"Period\", \"Trans Num\", \"Dissect Count\"");
    aContext.RunQuery(
        QStringLiteral("DELETE FROM %1 WHERE \"GST Account ID\" > 0 AND \"GST Period\" <> "
                       "TIMESTAMP '1899-12-30 00:00:00' AND \"GST Trans Num\" > 0 AND "
                       "(\"Account ID\" IS NULL OR \"Period\" IS NULL OR \"Trans Num\" IS NULL OR "
                       "\"Dissect Count\" IS NULL OR (%3) NOT IN (SELECT %3 FROM %2 WHERE "
                       "\"Account ID\" IS NOT NULL AND \"Period\" IS NOT NULL AND \"Trans Num\" "
                       "IS NOT NULL AND \"Dissect Count\" IS NOT NULL))")
            .arg(aContext.Table(QStringLiteral("DissGST")),
                 aContext.Table(QStringLiteral("Dissect")), link),
        {}, true, QStringLiteral("qryDissGstInvalidLinks"));
}

void CreateDefaultGstRates(TQvLegacyUpgradeContext& aContext)
{
    if (!aContext.RecordedBelowOrForced(QStringLiteral("5.70")))
        return;
    const uint16_t country = LegacyPrimaryCompany(aContext).CountryCode();
    if (country == 0)
        return;
    TGSTRate_D rates(TReadWrite::rwReadWrite, &aContext.Database(), country);
    rates.TableOpen();
    rates.CreateDefaultRates(country);
    rates.TableClose();
}

void SetGstAccountingMethods(TQvLegacyUpgradeContext& aContext)
{
    const QString accounts = aContext.Table(QStringLiteral("Accounts"));
    QSqlQuery openItem = aContext.RunQuery(
        QStringLiteral("SELECT Count(\"Account ID\") AS NumOIAccts FROM %1 WHERE \"Account "
                       "Type\" IN (%2, %3)")
            .arg(accounts)
            .arg(OpenItemSaleType)
            .arg(OpenItemPurchaseType),
        {}, false, QStringLiteral("Temp"));
    if (openItem.next() && openItem.value(0).toInt() != 0)
        return;

    const uint16_t country = LegacyPrimaryCompany(aContext).CountryCode();
    const int defaultMethod = DefaultGstAccountingMethod(aContext, country);
    const QString accper = aContext.Table(QStringLiteral("Accper"));
    QSqlQuery periods = aContext.RunQuery(
        QStringLiteral("SELECT p.\"Account ID\", p.\"Period\" FROM %1 p INNER JOIN %2 a ON "
                       "a.\"Account ID\" = p.\"Account ID\" WHERE a.\"Account Type\" = ? ORDER BY "
                       "p.\"Account ID\", p.\"Period\"")
            .arg(accper, accounts),
        {GstControlType}, false, QStringLiteral("qryGSTAccounts"));
    struct TPeriod
    {
        QVariant Account;
        QVariant Period;
    };
    QVector<TPeriod> rows;
    while (periods.next())
        rows.push_back({periods.value(0), periods.value(1)});

    QVariant account;
    QDateTime secondLatest;
    for (const TPeriod& row : rows) {
        if (account != row.Account) {
            account = row.Account;
            secondLatest = DateOf(SecondLatestPeriod(aContext, account));
        }
        const int method = DateOf(row.Period) < secondLatest
                               ? LinkedGstAccountingMethod(aContext, account, row.Period, country)
                               : defaultMethod;
        aContext.RunQuery(
            QStringLiteral("UPDATE %1 SET \"AccountingMethod\" = ? WHERE \"Account ID\" = ? AND "
                           "\"Period\" = ? AND \"Period\" >= (SELECT MIN(\"Period\") FROM %1 "
                           "WHERE \"Account ID\" = 32767) AND (\"AccountingMethod\" IS NULL)")
                .arg(accper),
            {method, account, row.Period}, true, QStringLiteral("qryUpdateAccountMethod"));
    }
}

void FixCategoryGroups(TQvLegacyUpgradeContext& aContext)
{
    if (aContext.RecordedMajor() >= 6)
        return;
    QSqlQuery named = aContext.RunQuery(
        QStringLiteral("SELECT \"Group Name\" FROM %1 WHERE \"Category Group\" = %2")
            .arg(aContext.Table(QStringLiteral("CategGrp")))
            .arg(29),
        {}, false, QStringLiteral("FixCategoryGroups"));
    if (named.next())
        return;
    constexpr int group29 = 1 << 29;
    constexpr int group30 = 1 << 30;
    aContext.RunQuery(QStringLiteral("UPDATE %1 SET \"Category Group\" = (\"Category Group\" - ?) "
                                     "| ? WHERE (\"Category Group\" & ?) <> 0")
                          .arg(aContext.Table(QStringLiteral("Category"))),
                      {group29, group30, group29}, true, QStringLiteral("FixCategoryGroups"));
}

void RecalculateDissectPrices(TQvLegacyUpgradeContext& aContext)
{
    if (!aContext.RecordedBelowOrForced(QStringLiteral("9.3")))
        return;
    RecalculateDissectPricesPerUnit(aContext.Database());
}

void FixDuplicateCategoryCodes(TQvLegacyUpgradeContext& aContext)
{
    if (!aContext.DatasetHasTable(QStringLiteral("Category")))
        return;
    const QString category = aContext.Table(QStringLiteral("Category"));
    const QString code = QStringLiteral("Category Code");
    QSqlQuery q = aContext.RunQuery(
        QStringLiteral("SELECT * FROM %1\r\nWHERE \"%2\" IN (\r\n  SELECT \"%2\"\r\n  FROM "
                       "%1\r\n  GROUP BY \"%2\"\r\n  HAVING COUNT(\"%2\") > 1)\r\nORDER BY "
                       "\"%2\", \"Category ID\"")
            .arg(category, code),
        {}, false, QStringLiteral("FixDuplicateCategoryCodes"));
    struct TCategory
    {
        int ID;
        int Code;
    };
    QVector<TCategory> shared;
    while (q.next())
        shared.push_back({q.value(QStringLiteral("Category ID")).toInt(), q.value(code).toInt()});
    if (shared.isEmpty())
        return;
    QSqlQuery high = aContext.RunQuery(
        QStringLiteral("SELECT MAX(\"%1\") as HighCatCodeVal\r\nFROM %2\r\nWHERE \"%1\" <= %3")
            .arg(code, category)
            .arg(200),
        {}, false, QStringLiteral("FixDuplicateCategoryCodes"));
    int next = high.next() ? high.value(0).toInt() : 0;
    TDbTransaction transaction(aContext.Database());
    int before = 0;
    for (const TCategory& row : shared) {
        if (row.Code == before)
            aContext.RunQuery(QStringLiteral("UPDATE %1 SET \"%2\" = ? WHERE \"Category ID\" = ?")
                                  .arg(category, code),
                              {++next, row.ID}, true, QStringLiteral("FixDuplicateCategoryCodes"));
        before = row.Code;
    }
    transaction.Commit();
}
