/*
 * Upgrade steps for settings data: locale and currency format, invoice layouts, fuel tax regimes,
 * payment terms and financial ratio templates. Each works on the shared context, which supplies
 * table names, recorded version, flags, named statements and the notes and log shown for the run.
 * Most steps test their own condition again, so they hold even when called outside the sequence.
 * Changes that belong together are wrapped in one transaction, committed as the last database
 * action. Where rows are copied one by one, table cursors are used instead of SQL, and RunNamed
 * gives their errors the same form as a failed statement.
 */
#include "upgrade/legacy/Qv.LegacyUpgrade.Settings.h"

#include "core/base/MvExcept.h"
#include "core/options/MvLocaleP.h"
#include "database/access/MvNexusDB.h"
#include "datasets/Qv.DataIdent.h"
#include "datasets/Qv.LegacyDataId.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbTransaction.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Company.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Context.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVector>
#include <functional>

namespace {

// Work done through the layer's cursors fails as a named statement does.
void RunNamed(const QString& aName, const std::function<void()>& aWork)
{
    // An EQvException passes unchanged, so an error that already has its text is not wrapped in a
    // second one. Other standard exceptions are turned into an EQvException carrying the given
    // name.
    try {
        aWork();
    } catch (const EQvException&) {
        throw;
    } catch (const std::exception& e) {
        throw EQvException(QStringLiteral("Error running query %1:\r\n  %2")
                               .arg(aName, QString::fromUtf8(e.what())));
    }
}

// "120A": the category code and the sub-category's letter (1 is "A"; 0 a space).
QString FuelTaxCategoryText(const QVariant& aCategoryCode, int aSubCategoryCode)
{
    // Sub-category 3 gives 'A' + 2, which is "C". Letters come out for 1 to 26 only; a null code
    // is read as 0 by the callers and so gives the space.
    const QChar letter = aSubCategoryCode <= 0 ? QChar(u' ') : QChar(u'A' + aSubCategoryCode - 1);
    return aCategoryCode.toString() + letter;
}

// CheckFuelTaxRates reads the result by position, from 0 for the start date to 7 for the
// sub-category code, so the column order must not change. The inner joins drop a regime that lacks
// a setup row, a rate, a sub-category or a parent category. It is run twice, before and after the
// rate ids are moved.
QSqlQuery FuelTaxRegimesToCheck(TQvLegacyUpgradeContext& aContext)
{
    return aContext.RunQuery(
        QStringLiteral(
            "SELECT re.\"StartDate\", ra.\"FuelUseDescAbbrev\", ra.\"EligibleFuelDesc\", "
            "ra.\"CreditRate\", s.\"Description\",  s.\"FuelTaxRateID\", c.\"Category "
            "Code\", cs.\"SubCategory Code\" FROM %1 re INNER JOIN %2 s ON "
            "re.\"RegimeID\" = s.\"FuelRegimeID\" INNER JOIN %3 ra ON "
            "s.\"FuelTaxRateID\" = ra.\"FuelTaxRateID\" INNER JOIN %4 cs ON "
            "re.\"SubcategoryID\" = cs.\"SubCategory ID\" INNER JOIN %5 c ON "
            "cs.\"SubCategory Parent\" = c.\"Category ID\" WHERE s.\"FuelTaxRateID\" > "
            "179 ORDER BY re.\"StartDate\", s.\"FuelTaxSetupID\"")
            .arg(aContext.Table(QStringLiteral("FuelTaxRegime")),
                 aContext.Table(QStringLiteral("FuelTaxSetup")),
                 aContext.Table(QStringLiteral("FuelTaxRates")),
                 aContext.Table(QStringLiteral("CategSub")),
                 aContext.Table(QStringLiteral("Category"))),
        {}, false, QStringLiteral("CheckFuelTaxRates"));
}

} // namespace

void UpdateCountryLocale(TQvLegacyUpgradeContext& aContext)
{
    const TQvLegacyCompany company = LegacyPrimaryCompany(aContext);
    // A locale already stored is kept, which also makes a repeated run do nothing.
    if (!company.CountryLocale.isEmpty())
        return;
    // When no locale is found for the stored country code, the row stays as it is and later runs
    // try again.
    const QString locale = LocaleForCountryCode(company.StoredCountryCode, QString());
    if (locale.isEmpty())
        return;
    aContext.RunQuery(QStringLiteral("UPDATE %1 set \"CountryLocale\" = ? WHERE \"CompanyID\" = ?;")
                          .arg(aContext.Table(QStringLiteral("CompanyFinancials"))),
                      {locale, company.CompanyID}, true, QStringLiteral("UpdateCountryLocale"));
    // The identity object in memory, if there is one, is given the same value as the row, so that
    // the two agree for the rest of the run.
    if (aContext.DataID())
        aContext.DataID()->SetCountryLocale(locale);
}

// Adds a format row and points the company at it. Both statements share one transaction, as the
// second finds the new row by its id and a row without its link would serve no company.
void InsertCurrencyFormat(TQvLegacyUpgradeContext& aContext, int32_t aCompanyID,
                          const TFormatSettings& aSettings)
{
    const QString formats = aContext.Table(QStringLiteral("CurrencyFormats"));
    TDbTransaction transaction(aContext.Database());
    aContext.RunQuery(QStringLiteral("INSERT INTO %1 (\"CurrencyString\", \"CurrencyFormat\", "
                                     "\"CurrencyDecimals\", \"ThousandSeparator\", "
                                     "\"DecimalSeparator\", \"NegCurrFormat\") VALUES (?, ?, ?, ?, "
                                     "?, ?);")
                          .arg(formats),
                      {aSettings.CurrencyString, int(aSettings.CurrencyFormat),
                       int(aSettings.CurrencyDecimals), QString(aSettings.ThousandSeparator),
                       QString(aSettings.DecimalSeparator), int(aSettings.NegCurrFormat)},
                      true, QStringLiteral("PopulateCurrencyFormat"));
    // Inside the transaction the highest id is the row just inserted.
    aContext.RunQuery(QStringLiteral("UPDATE %1 SET \"CurrencyFormatID\" = (SELECT "
                                     "MAX(\"CurrencyFormatID\") FROM %2) WHERE \"CompanyID\" = ?;")
                          .arg(aContext.Table(QStringLiteral("CompanyFinancials")), formats),
                      {aCompanyID}, true, QStringLiteral("PopulateCurrencyFormatID"));
    // Commits only after the company points at the new row.
    transaction.Commit();
}

void PopulateCurrencyFormat(TQvLegacyUpgradeContext& aContext)
{
    // The same bound as in the sequence, tested again; a forced run does not lift it.
    if (aContext.RecordedMajor() > 6)
        return;
    const TQvLegacyCompany company = LegacyPrimaryCompany(aContext);
    QSqlQuery q = aContext.RunQuery(
        QStringLiteral(
            "SELECT Count(*) from %1 WHERE \"CompanyID\" = ? and \"CurrencyFormatID\" is "
            "not NULL;")
            .arg(aContext.Table(QStringLiteral("CompanyFinancials"))),
        {company.CompanyID}, false, QStringLiteral("PopulateCurrencyFormat"));
    // A count other than 0 means the company already has a format. Without this test each run up
    // to version 6 would add another row and replace the link.
    if (q.next() && q.value(0).toInt() != 0)
        return;
    // The settings come from the operating system's data for the company's locale name, not from
    // the user's current settings. UpdateCountryLocale runs earlier, so a company that began
    // without a locale may have one by now.
    const auto locale = CreateOsLocale();
    InsertCurrencyFormat(
        aContext, company.CompanyID,
        locale->GetFormatSettings(locale->GetLocaleIDForRFC4646(company.CountryLocale)));
}

void SetTemplateInvoiceDissectNotes(TQvLegacyUpgradeContext& aContext)
{
    if (!aContext.DatasetHasTable(QStringLiteral("InvoiceLayouts")))
        return;
    // Touches template layouts only; the other layouts keep their own setting. Running it again
    // writes the same value.
    aContext.RunQuery(QStringLiteral("UPDATE %1\r\nSET \"DissectNote\" = TRUE\r\nWHERE "
                                     "\"IsTemplate\" = TRUE")
                          .arg(aContext.Table(QStringLiteral("InvoiceLayouts"))),
                      {}, true, QStringLiteral("SetTemplateInvoiceDissectNotes"));
}

// Gives each existing layout an open-item twin, with the images that belong to it. The flag is the
// guard against repetition: a second pass would reset the earlier twins to FALSE and copy them
// too, turning 4 layouts into 8 and then 16. Layouts and images change in one transaction, so no
// twin is committed without its images.
void InsertOpenItemInvoiceLayouts(TQvLegacyUpgradeContext& aContext)
{
    if (!aContext.Flags().InsertOpenItemInvoiceLayouts)
        return;
    TMvDataBase& db = aContext.Database();
    const QString layouts = aContext.Table(QStringLiteral("InvoiceLayouts"));
    const QString images = aContext.Table(QStringLiteral("InvoiceImages"));
    TDbTransaction transaction(db);
    // Writes FALSE to every row, including those with no value yet, so that the filter and the
    // subquery below find all the old layouts.
    aContext.RunQuery(QStringLiteral("UPDATE %1 SET \"IsOpenItem\" = FALSE").arg(layouts), {}, true,
                      QStringLiteral("UpdateOldBBFInvoiceTemplates"));

    // The open-item copy of each layout, by the id of the layout it was copied from.
    QHash<int, int> copies;
    RunNamed(QStringLiteral("InsertOIInvoiceTemplates"), [&] {
        // LayoutID is left out because the new row needs an id of its own, and IsOpenItem because
        // it is set differently below. A field missing from this list is not carried over to the
        // twin.
        static const char* const copied[] = {
            "HeaderID",    "BodyID",       "FooterID",           "LayoutName",
            "IsTemplate",  "QtyDecimals",  "EachDecimals",       "GSTDecimals",
            "MessageNum",  "RemitAcct",    "RemitPaymentOption", "RemitCardsAccepted",
            "LogoStretch", "RemitStretch", "DissectNote"};
        TMvTable source(&db);
        source.SetTableName(db.ResolveTableName(QStringLiteral("InvoiceLayouts")));
        // Source and target are the same table, so the filter is what keeps freshly added twins
        // out of the loop.
        source.SetFilter(QStringLiteral("[IsOpenItem] = FALSE"));
        source.SetFiltered(true);
        source.Open();
        TMvTable target(&db);
        target.SetTableName(source.TableName());
        target.Open();
        for (source.First(); !source.Eof(); source.Next()) {
            target.Append();
            for (const char* field : copied)
                target.SetFieldValue(QLatin1String(field), source.FieldValue(QLatin1String(field)));
            // Set before Post, so that the new row never appears to the source cursor as an old
            // layout.
            target.FieldByName(QStringLiteral("IsOpenItem")).SetAsBoolean(true);
            target.Post();
            // The new id is read after Post, once the row is stored. If layout 4 was copied as
            // layout 12, the map now holds 4 -> 12.
            copies.insert(source.FieldByName(QStringLiteral("LayoutID")).AsInteger(),
                          target.FieldByName(QStringLiteral("LayoutID")).AsInteger());
        }
    });

    // Removes images that no old layout owns, so each image read below has an entry in the map; a
    // missing key would yield layout 0. Null needs its own test because NULL NOT IN (...) is not
    // true in SQL.
    aContext.RunQuery(QStringLiteral("DELETE FROM %1\r\nWHERE \"LayoutID\" IS NULL\r\nOR "
                                     "\"LayoutID\" NOT IN (\r\n  SELECT \"LayoutID\"\r\n  FROM "
                                     "%2\r\n  WHERE NOT \"IsOpenItem\"\r\n)")
                          .arg(images, layouts),
                      {}, true, QStringLiteral("DeleteInvalidInvoiceImages"));

    QSqlQuery existing = aContext.RunQuery(
        QStringLiteral("SELECT \"LayoutID\", \"LogoImage\", \"RemitImage\" FROM %1 ORDER BY \"ID\"")
            .arg(images),
        {}, false, QStringLiteral("InsertOIInvoiceImages"));
    QVector<QVariantList> rows;
    // All rows are collected before any is added, since the copies go into the same table that is
    // being read.
    while (existing.next())
        rows.push_back(
            {copies.value(existing.value(0).toInt()), existing.value(1), existing.value(2)});
    RunNamed(QStringLiteral("InsertOIInvoiceImages"), [&] {
        TMvTable target(&db);
        target.SetTableName(db.ResolveTableName(QStringLiteral("InvoiceImages")));
        target.Open();
        for (const QVariantList& row : rows) {
            target.Append();
            // The layout id here is already the twin's: an image of layout 4 is added again under
            // layout 12, while the original image stays where it was.
            target.SetFieldValue(QStringLiteral("LayoutID"), row[0]);
            target.SetFieldValue(QStringLiteral("LogoImage"), row[1]);
            target.SetFieldValue(QStringLiteral("RemitImage"), row[2]);
            target.Post();
        }
    });
    transaction.Commit();
}

// Derives each regime's end date from the start of the next one in its sub-category. With regimes
// starting on the 1st and the 15th, the first ends on the 14th and the second stays open with a
// null end. End dates already stored are overwritten.
void SetFuelTaxRegimeEndDates(TQvLegacyUpgradeContext& aContext)
{
    if (!aContext.DatasetHasTable(QStringLiteral("FuelTaxRegime")))
        return;
    TMvDataBase& db = aContext.Database();
    TDbTransaction transaction(db);
    TMvTable regimes(&db);
    regimes.SetTableName(db.ResolveTableName(QStringLiteral("FuelTaxRegime")));
    // The loops below rely on this index for their order: equal sub-categories must lie together,
    // and within one the rows must follow the start date.
    regimes.SetIndexName(QStringLiteral("idxSubcatIDStartDate"));
    regimes.Open();
    QVector<int> subcategories;
    for (regimes.First(); !regimes.Eof(); regimes.Next()) {
        const int id = regimes.FieldByName(QStringLiteral("SubcategoryID")).AsInteger();
        // Compares with the last id only, which is enough to avoid repeats because equal ids are
        // adjacent.
        if (subcategories.isEmpty() || subcategories.last() != id)
            subcategories << id;
    }
    // The ids are gathered first because the filter set here changes which rows the cursor can
    // see.
    for (const int id : subcategories) {
        regimes.SetFilter(QStringLiteral("[%1]=%2").arg(QStringLiteral("SubcategoryID")).arg(id));
        regimes.SetFiltered(true);
        QVariant nextStart;
        // Goes from the latest regime back to the earliest, so the start of the following regime
        // is already known at each row.
        for (regimes.Last(); !regimes.Bof(); regimes.Prior()) {
            const QDateTime start = regimes.FieldByName(QStringLiteral("StartDate")).AsDateTime();
            regimes.Edit();
            // The last regime has no follower, and the invalid value clears its end date.
            regimes.SetFieldValue(QStringLiteral("EndDate"),
                                  nextStart.isValid() ? QVariant(nextStart.toDateTime().addDays(-1))
                                                      : QVariant());
            regimes.Post();
            // Becomes the follower's start for the next row visited, which is the regime before
            // this one.
            nextStart = start;
        }
        regimes.SetFiltered(false);
    }
    regimes.Close();
    transaction.Commit();
}

void UpdateUnallocatedHayEnterpriseType(TQvLegacyUpgradeContext& aContext)
{
    if (!aContext.Flags().UpdateUnallocHayEntType)
        return;
    // Matches the whole code '20.10', so rows already changed to '20.10.10' are not found by a
    // later run.
    aContext.RunQuery(QStringLiteral("UPDATE %1\r\nSET \"EntType\" = '20.10.10'\r\nWHERE "
                                     "\"EntType\" = '20.10'")
                          .arg(aContext.Table(QStringLiteral("Enterpri"))),
                      {}, true, QStringLiteral("UpdateUnallocatedHayEnterpriseType"));
}

void ExpandPaymentTerms(TQvLegacyUpgradeContext& aContext)
{
    if (!aContext.RecordedBelowOrForced(QStringLiteral("6.1")))
        return;
    const QString notes = aContext.Table(QStringLiteral("notes"));
    QSqlQuery found =
        aContext.RunQuery(QStringLiteral("SELECT \"Notes ID\"\rFROM %1\rWHERE \"Notes Type\" = 3%2")
                              .arg(notes, TDbDialect::RowsClause(1, 1)),
                          {}, false, QStringLiteral("GetPaymentTermsNotesID"));
    // The id is taken before the old rows are deleted, so the new terms stay under the same notes
    // id. With no such row, 3 is used.
    const int notesID = found.next() ? found.value(0).toInt() : 3;
    static const char* const terms[] = {"Due on Delivery",
                                        "Due within 7 days",
                                        "Due within 14 days",
                                        "Due within 30 days",
                                        "Due within 60 days",
                                        "Due within 90 days",
                                        "Due on specified day of month",
                                        "Due end of invoice month",
                                        "Due on specified day of next month"};
    QStringList rows;
    QVariantList values;
    int number = 0;
    for (const char* term : terms) {
        rows << QStringLiteral("(?, ?, ?, ?)");
        // The four values follow the column order of the INSERT below. Nine terms are numbered 1
        // to 9 and give 36 bound values in one statement.
        values << notesID << ++number << QString::fromLatin1(term) << 3;
    }
    TDbTransaction transaction(aContext.Database());
    // Removes all notes of type 3, the user's own wording included, before the standard terms go
    // in. The shared transaction keeps the dataset from being left without terms if the insert
    // fails.
    aContext.RunQuery(QStringLiteral("DELETE FROM %1\rWHERE \"Notes Type\" = 3").arg(notes), {},
                      true, QStringLiteral("DeleteExistingPaymentTerms"));
    aContext.RunQuery(
        QStringLiteral("INSERT INTO %1 (\"Notes ID\", \"Notes Num\", \"Note\", \"Notes "
                       "Type\") VALUES %2")
            .arg(notes, rows.join(u',')),
        values, true, QStringLiteral("NewPaymentTerms_Add"));
    transaction.Commit();
    // The terms are replaced on a forced run as well, but the user is then not told of it.
    if (aContext.Force())
        return;
    aContext.AddNote(NoteFinancials,
                     QStringLiteral("Invoice payment terms have been expanded as of "
                                    "Quorvel v6 and later versions."));
    aContext.AddNote(NoteFinancials,
                     QStringLiteral("> Check the terms by clicking Customer Messages "
                                    "from the Setup menu of the Financial module."));
}

void CopyFinancialRatioTemplates(TQvLegacyUpgradeContext& aContext)
{
    if (!aContext.RecordedBelowOrForced(QStringLiteral("7.3")))
        return;
    // The tables are copied one after another in this order, with no transaction opened here
    // around the three.
    for (const char* table : {"FinRatios", "FinRatioVars", "FinRatioGroup"})
        aContext.CopyTemplateTableToDataset(QLatin1String(table));
}

// Moves fuel tax setups from rates 186 and 187 to 191 and 192, and gathers what the user should be
// warned about. It applies to recorded version 8.0 exactly, and force does not widen that. The
// work goes in order: list and log the old state, change the ids, list again for the warning, then
// look at the GST periods.
void CheckFuelTaxRates(TQvLegacyUpgradeContext& aContext)
{
    if (!aContext.RecordedEquals(QStringLiteral("8.0")))
        return;
    QSqlQuery listed = FuelTaxRegimesToCheck(aContext);
    // With nothing listed, the warning is not requested and no rate is changed.
    if (!listed.next())
        return;
    aContext.LogInfo(QStringLiteral("Fuel tax regimes include rates with IDs that need checking"));
    TQvLegacyFuelTaxWarning& warning = aContext.FuelTaxWarning();
    warning.Requested = true;
    QDateTime latestStart;
    do {
        const QDateTime start = TDbDialect::ParseDateTime(listed.value(0));
        // Keeps the latest start seen; the invalid initial value lets the first row in. The GST
        // test at the end compares against it.
        if (!latestStart.isValid() || start > latestStart)
            latestStart = start;
        const int rateID = listed.value(5).toInt();
        // Logged before the update, because afterwards the ids no longer show which rows were
        // moved. The added 5 must agree with the pairs below: 186 becomes 191 and 187 becomes 192.
        if (rateID == 186 || rateID == 187)
            aContext.LogInfo(
                QStringLiteral("Cat %1 regime %2 had FuelTaxRateID changed from %3 to %4")
                    .arg(FuelTaxCategoryText(listed.value(6), listed.value(7).toInt()),
                         start.toString(QStringLiteral("dd/MM/yyyy")))
                    .arg(rateID)
                    .arg(rateID + 5));
    } while (listed.next());

    const QString setup = aContext.Table(QStringLiteral("FuelTaxSetup"));
    // Neither new id is also an old one, so the two updates cannot affect each other's rows.
    for (const auto& [to, from] : {std::pair{191, 186}, {192, 187}})
        aContext.RunQuery(QStringLiteral("UPDATE %1 SET \"FuelTaxRateID\" = ? WHERE "
                                         "\"FuelTaxRateID\" = ?")
                              .arg(setup),
                          {to, from}, true, QStringLiteral("CheckFuelTaxRates"));

    // Listed afresh so that the warning shows the descriptions and credit rates of the new ids.
    // The moved rows are still included, as 191 and 192 lie above the query's limit of 179.
    QSqlQuery again = FuelTaxRegimesToCheck(aContext);
    while (again.next())
        warning.Rows.push_back({FuelTaxCategoryText(again.value(6), again.value(7).toInt()),
                                TDateTime::FromDateTime(TDbDialect::ParseDateTime(again.value(0))),
                                again.value(1).toString(), again.value(2).toString(),
                                again.value(3).toDouble(), again.value(4).toString()});

    // Newest periods come first within an account, starting from the lowest account id. The
    // condition on the account type also drops periods whose account is missing, despite the LEFT
    // JOIN.
    QSqlQuery periods = aContext.RunQuery(
        QStringLiteral("SELECT p.\"Period\" FROM %1 p LEFT JOIN %2 a ON a.\"Account ID\" = "
                       "p.\"Account ID\" WHERE a.\"Account Type\" = 3 ORDER BY p.\"Account ID\", "
                       "p.\"Period\" DESC%3")
            .arg(aContext.Table(QStringLiteral("Accper")),
                 aContext.Table(QStringLiteral("Accounts")), TDbDialect::RowsClause(2, 1)),
        {}, false, QStringLiteral("CheckFuelTaxRates"));
    // Two calls to next() reach the second row, so the newest period is passed over and the one
    // after it is compared. With fewer than two rows there is no GST warning. If that period is
    // later than the latest regime start, the warning is shown.
    if (periods.next() && periods.next() &&
        TDbDialect::ParseDateTime(periods.value(0)) > latestStart) {
        warning.ShowGstWarning = true;
        aContext.LogInfo(
            QStringLiteral("GST returns may have been submitted with incorrect fuel tax "
                           "regimes"));
    }
}
