/*
 * Starts the program's own start-up on a test database and checks the currency-format routines it
 * registers, both directly and through the locale built from them. SetUp creates the tables and
 * one company with a financials row. The tests then write formats with the update routine and read
 * them back with the get routine. One test follows a stored format through a signal into the
 * screen locale and formatted text; the other checks which rows an update adds, changes or leaves
 * alone, also under a rollback.
 */
#include "app/AOstAppInit.h"
#include "app/tests/OstAppTestSupport.h"

#include "core/options/ALocaleFactoryP.h"
#include "core/options/MvFormatSettings.h"
#include "core/signals/Qv.Service.SignalClient.h"
#include "database/access/ADatabaseProvider.h"
#include "database/access/MvStoredRoutineManager.h"
#include "database/access/tests/DbAccessTestSupport.h"
#include "database/schema/MvSchemaBuilder.h"
#include "platform/ioc/ServiceLocator.h"

namespace {

// A dataset's company tables, with the program started as it starts for a user: every stored
// routine the test runs is one the program itself registered.
class ProgramRoutinesTest : public DbAccessTest
{
protected:
    void SetUp() override
    {
        DbAccessTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be asked
        // for here before anything uses the database.
        if (IsSkipped())
            return;
        ASSERT_TRUE(fInit.Init());
        // Reached only when Init succeeded, since a failed ASSERT returns from SetUp. TearDown
        // still runs then and must not finalise a program that did not start.
        fStarted = true;
        for (const char* table : {"Company", "CompanyFinancials", "CurrencyFormats"})
            CreateOrUpgradeNamedTable(*fDb, QString::fromLatin1(table), QString(), nullptr);
        fCompanyId = AddCompany("Glenrock Pastoral", true);
    }
    void TearDown() override
    {
        // Cleared first because a test may have left a raw pointer here to the database that fDb
        // owns.
        DatabaseProviderState() = TDatabaseProviderState();
        if (fStarted)
            fInit.Finalise();
        ResetProgramStartUp();
    }

    int AddCompany(const QString& aName, bool aWithFinancials)
    {
        TDbTable company(fDb.get());
        company.SetTableName("Company");
        company.Open();
        company.Append();
        company.FieldByName("Name1").SetAsString(aName);
        company.Post();
        // The key is never set here, so it is read back after Post.
        const int id = company.FieldByName("CompanyID").AsInteger();
        // Without this row the company is the case in which the update routine must add the
        // financials row itself.
        if (aWithFinancials) {
            TDbTable financials(fDb.get());
            financials.SetTableName("CompanyFinancials");
            financials.Open();
            financials.Append();
            financials.FieldByName("CompanyID").SetAsInteger(id);
            financials.Post();
        }
        return id;
    }

    void UpdateFormat(int aCompanyId, const QString& aCurrency, int aFormat, int aDecimals,
                      const QString& aThousand, const QString& aDecimal, int aNegative)
    {
        // The values are passed by position, so their order must match the routine's parameters.
        TMvStoredRoutineManager::Instance().DoProcedure(
            *fDb, "Company_CurrencyFormat_Update",
            {aCompanyId, aCurrency, aFormat, aDecimals, aThousand, aDecimal, aNegative});
    }

    // The company's format as the routine gives it; empty when it gives no row.
    QVariantMap FormatRow(int aCompanyId)
    {
        auto function = TMvStoredRoutineManager::Instance().GetFunction(
            *fDb, "Company_CurrencyFormat_Get", {aCompanyId});
        function->Run();
        TMvQuery& rows = *function->Dataset();
        QVariantMap row;
        rows.First();
        if (rows.Eof())
            return row;
        for (const QString& field : rows.FieldNames())
            row.insert(field, rows.FieldByName(field).Value());
        rows.Next();
        // This check does not end the function: the first row is still returned when a second one
        // exists.
        EXPECT_TRUE(rows.Eof()) << "more than one row for company " << aCompanyId;
        return row;
    }

    int RowCount(const char* aTable)
    {
        QSqlQuery count = fDb->Execute(QStringLiteral("SELECT COUNT(*) FROM %1")
                                           .arg(fDb->QuoteName(QString::fromLatin1(aTable))));
        // A count that gives no row becomes -1, which no expected count can equal.
        return count.next() ? count.value(0).toInt() : -1;
    }

    TOstAppInit fInit;
    bool fStarted = false;
    int fCompanyId = 0;
};
QV_ON_EACH_ENGINE(ProgramRoutinesTest);

TEST_P(ProgramRoutinesTest, OpeningADatasetBuildsTheLocaleFromTheStoredFormat)
{
    // An exact count, so it has to change whenever a routine is registered or removed.
    EXPECT_EQ(TMvStoredRoutineManager::Instance().RoutineCount(), 182);
    UpdateFormat(fCompanyId, "kr", 3, 1, "", ",", 8);

    // Set before the signal, which carries the company's id but no database.
    DatabaseProviderState().MainDatabase = fDb.get();
    ServiceLocator().GetService<IQvSignalClient>()->SendSignal(
        QStringLiteral("v6DIN"), QStringLiteral("en-AU"), fCompanyId, nullptr);
    // Read straight after SendSignal, so the locale must be rebuilt by the time that call returns.
    const TFormatSettings screen = TQvLocaleFactory::GetQvLocale()->FormatSettings();
    EXPECT_EQ(screen.CurrencyString, "kr");
    EXPECT_EQ(screen.CurrencyFormat, 3);
    EXPECT_EQ(screen.CurrencyDecimals, 1);
    EXPECT_EQ(screen.DecimalSeparator, QChar(','));
    EXPECT_TRUE(screen.ThousandSeparator.isNull());

    TFormatSettings fs;
    TQvLocaleD::PopulateCompanyCurrencyFormat(fCompanyId, fs);
    EXPECT_EQ(fs.NegCurrFormat, 8);
    // One decimal rounds 12345.67 to 12345,7, the empty thousand separator leaves the digits
    // ungrouped, and negative format 8 puts the minus in front and the symbol last after a space.
    EXPECT_EQ(MvFormatSettings::FormatCurr(-12345.67, fs), "-12345,7 kr");
    // A company without a stored format leaves the locale's own.
    TFormatSettings untouched;
    // SetUp added a single company, so the next id has no format to find.
    TQvLocaleD::PopulateCompanyCurrencyFormat(fCompanyId + 1, untouched);
    EXPECT_EQ(untouched, TFormatSettings());
}

TEST_P(ProgramRoutinesTest, UpdateKeepsOneFormatPerCompany)
{
    // SetUp gave this company a financials row but no format, and that must read as no row at all.
    EXPECT_TRUE(FormatRow(fCompanyId).isEmpty());
    UpdateFormat(fCompanyId, "$", 0, 2, ",", ".", 1);
    const QVariantMap first = FormatRow(fCompanyId);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first.value("CurrencyString").toString(), "$");
    EXPECT_EQ(first.value("ThousandSeparator").toString(), ",");

    // A second save changes the same row; a NUL separator means no grouping.
    UpdateFormat(fCompanyId, "NZ$", 2, 0, QString(QChar()), ",", 5);
    const QVariantMap second = FormatRow(fCompanyId);
    // An equal id shows that the row was updated in place; deleting and inserting would leave the
    // count at 1 as well.
    EXPECT_EQ(second.value("CurrencyFormatID"), first.value("CurrencyFormatID"));
    EXPECT_EQ(second.value("CurrencyString").toString(), "NZ$");
    EXPECT_EQ(second.value("CurrencyFormat").toInt(), 2);
    EXPECT_EQ(second.value("CurrencyDecimals").toInt(), 0);
    // The value sent was a string of one NUL character, not an empty one, yet it must come back as
    // empty text.
    EXPECT_EQ(second.value("ThousandSeparator").toString(), "");
    EXPECT_EQ(second.value("DecimalSeparator").toString(), ",");
    EXPECT_EQ(second.value("NegCurrFormat").toInt(), 5);
    EXPECT_EQ(RowCount("CurrencyFormats"), 1);

    // A company without financials gets a row that links its format.
    const int other = AddCompany("Second Farm", false);
    UpdateFormat(other, "A$", 1, 2, ",", ".", 0);
    EXPECT_EQ(FormatRow(other).value("CurrencyString").toString(), "A$");
    // One row is from SetUp; the second can only come from the update routine.
    EXPECT_EQ(RowCount("CompanyFinancials"), 2);
    EXPECT_EQ(RowCount("CurrencyFormats"), 2);
    EXPECT_EQ(FormatRow(fCompanyId).value("CurrencyString").toString(), "NZ$");

    // A company that is not there gets nothing, not even a format row of its own.
    EXPECT_THROW(UpdateFormat(other + 1, "X", 0, 2, ",", ".", 0), EDbError);
    EXPECT_EQ(RowCount("CompanyFinancials"), 2);
    EXPECT_EQ(RowCount("CurrencyFormats"), 2);

    // Inside the caller's transaction the change goes when the caller rolls back.
    fDb->StartTransaction();
    UpdateFormat(fCompanyId, "kr", 3, 2, ".", ",", 8);
    EXPECT_EQ(FormatRow(fCompanyId).value("CurrencyString").toString(), "kr");
    fDb->Rollback();
    // A routine that committed on its own would leave "kr" here.
    EXPECT_EQ(FormatRow(fCompanyId).value("CurrencyString").toString(), "NZ$");
}

} // namespace
