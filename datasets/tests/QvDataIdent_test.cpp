/*
 * Takes a business's identity through storage and back, on each database engine. The fixture
 * creates the identity tables, puts a recorder in place of the currency routine, and writes a
 * first identity through its own connection, fDb. The tests then save and load through the
 * mapper's connection and look at the stored values through fDb. After a save that reached the
 * tables they disconnect the mapper before anything else reads them. The tests at the end need no
 * fixture and cover country rules, plain properties, alias names and the predefined copies.
 */
#include "datasets/Qv.DataIdent.h"

#include "core/base/AVersionInfoP.h"
#include "core/base/PExceptX.h"
#include "core/base/Qv.Version.h"
#include "core/options/MvLocaleP.h"
#include "core/signals/mvSignalClient.h"
#include "database/access/ADatabaseProvider.h"
#include "database/access/MvStoredRoutineBodies.h"
#include "database/access/MvStoredRoutineManager.h"
#include "database/access/MvStoredRoutineRegistry.h"
#include "database/access/tests/DbAccessTestSupport.h"
#include "database/schema/dictionary/QvDataDictionary.h"
#include "datasets/tests/DatasetsTestSupport.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The recorder, the failing bodies and the body put back in TearDown share this key, so that
// registering one replaces the other.
const QString CurrencyRoutine = QStringLiteral("Company_CurrencyFormat_Update");

// Remote() picks the server or the folder way in SetUp, Load and Save, so the test bodies are the
// same for both engines.
class IdentityTest : public DbAccessTest
{
protected:
    void SetUp() override
    {
        // The user's locale is British on purpose: a "$" in the recorded currency call can then
        // come only from the identity's own locale, not from the user's default.
        TMvLocale::SetUserDefaultLocaleName(QStringLiteral("en-GB"));
        DbAccessTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked for here
        // before fDb is used.
        if (IsSkipped())
            return;
        // The tables are built from the data dictionary, so their columns follow the definitions
        // there and need no upkeep in this test.
        for (TDataIDCategory c :
             {didcCompany, didcDataset, didcCompanyContact, didcCompanyFinancials, didcWarehouse})
            fDb->CreateTable(BuildTableDefinition(DataIDTableName(c))->Table);
        // The regular routines are registered first, then the currency body is kept, and only then
        // replaced. In another order fOwnBody would hold the recorder, or the recorder would be
        // overwritten.
        RegisterAllStoredRoutines();
        if (TMvStoredRoutineRegistry::Instance().Contains(CurrencyRoutine))
            fOwnBody = TMvStoredRoutineRegistry::Instance().Find(CurrencyRoutine);
        // The recorder only notes the parameter values in their order and touches no table, which
        // is why SetUp creates no CurrencyFormats table. It captures this fixture, so it must
        // leave the registry before the fixture is gone.
        TMvStoredRoutineRegistry::Instance().Register(CurrencyRoutine, [this](TMvRoutineCall& c) {
            QVariantList values;
            for (const auto& p : c.Params())
                values << p.Value;
            fCurrencyCalls << values;
        });
        if (Remote()) {
            // The settings are copied into the callback, so it still answers after SetUp has
            // returned; TearDown takes it away again.
            TDbServerSettings login = Server();
            TDataIdentificationDB_D::SetServerLogin([login] { return login; });
        }
    }

    void TearDown() override
    {
        // One test points this raw pointer at fDb, which does not outlive the fixture.
        DatabaseProviderState().MainDatabase = nullptr;
        TDataIdentificationDB_D::SetServerLogin({});
        // An empty fOwnBody means there was no body to keep, so the recorder is removed rather
        // than replaced.
        if (fOwnBody)
            TMvStoredRoutineRegistry::Instance().Register(CurrencyRoutine, fOwnBody);
        else
            TMvStoredRoutineRegistry::Instance().Unregister(CurrencyRoutine);
        TMvLocale::SetUserDefaultLocaleName(QString());
    }

    // A full identity of a New Zealand business, written as the dataset's first identity.
    void MakeIdentity(TDataIdentification& id)
    {
        id.SetCreateVersion(std::make_shared<TQvVersion>(11, 8, 2, 100));
        // The apostrophe, the ampersand and the double quotes would show a value that was pasted
        // into SQL or escaped twice. The blanks around the address below are expected to be gone
        // after loading.
        id.SetNames(QStringLiteral("O'Brien & Sons"), QStringLiteral("Ridge \"Top\""));
        id.SetAddress(QStringLiteral("  1 Main Rd  "));
        id.SetPhone(QStringLiteral("07 123"));
        id.SetMobile(QStringLiteral("021 456"));
        id.SetFax(QStringLiteral("07 999"));
        id.SetEmail(QStringLiteral("a@b.nz"));
        id.SetWeb(QStringLiteral("b.nz"));
        id.SetACNNumber(QStringLiteral("ACN1"));
        id.SetTaxNumber(QStringLiteral("049091850"));
        id.SetBusinessPeriod(apAprMar);
        id.SetCountryLocale(QStringLiteral("mi-NZ"));
        id.SetOwnerID(QStringLiteral("owner-1"));
        id.SetBookID(QStringLiteral("book-2"));
        // This writes the first rows and gives the object its company id, without which a later
        // Save answers didrDataNotFound. A failed ASSERT here leaves only this helper, and the
        // calling test goes on.
        ASSERT_EQ(id.InitialiseDBTables(fDb.get()), didrOk);
        ASSERT_GT(id.PrimaryCompanyID(), 0);
    }

    // Reads the identity of this test's dataset through a connection of the mapper's own.
    TDataIDResult Load(TDataIdentification& id, TDataIDCategories cats = AllDataIDCategories)
    {
        if (Remote())
            return id.LoadFromRemoteDB(cats, Server().Host, Server().Port, DatasetPath());
        return id.LoadFromEmbeddedDB(cats, DatasetPath());
    }
    // Uses the mapper's own connection, so a test that goes on to read the tables calls Disconnect
    // on the same object first.
    TDataIDResult Save(TDataIdentification& id, TDataIDCategories cats = AllDataIDCategories)
    {
        if (Remote())
            return id.DataId_D().SaveToRemoteServer(cats, Server().Host, Server().Port,
                                                    DatasetPath());
        return id.DataId_D().SaveToPath(cats, DatasetPath());
    }

    // Gives the first column of the first row. A missing row and a stored null both come back as a
    // null QVariant, so isNull alone does not prove that the row exists.
    QVariant Scalar(const QString& sql)
    {
        QSqlQuery q = fDb->Execute(sql);
        return q.next() ? q.value(0) : QVariant();
    }

    TMvRoutineBody fOwnBody;
    // One entry for each run of the recorder, holding the parameter values by position. An empty
    // list proves that a save did not touch the currency.
    QList<QVariantList> fCurrencyCalls;
};

} // namespace

TEST_P(IdentityTest, SavedIdentityLoadsBackWhole)
{
    TDataIdentification id;
    MakeIdentity(id);
    id.SetFax(QStringLiteral("07 888"));
    id.SetArchiveDate(QDate(2023, 6, 30));
    id.SetCreateVersion(std::make_shared<TQvVersion>(11, 9, 0, 0));
    ASSERT_EQ(Save(id), didrOk);
    id.DataId_D().Disconnect();

    TDataIdentification loaded;
    ASSERT_EQ(Load(loaded), didrOk);
    EXPECT_EQ(loaded.PrimaryCompanyID(), id.PrimaryCompanyID());
    EXPECT_EQ(loaded.CreateVersion()->ToString(4), QStringLiteral("11.9.0.0"));
    EXPECT_EQ(loaded.DataName1(), QStringLiteral("O'Brien & Sons"));
    EXPECT_EQ(loaded.DataName2(), QStringLiteral("Ridge \"Top\""));
    EXPECT_EQ(loaded.Address(), QStringLiteral("1 Main Rd"));
    EXPECT_EQ(loaded.Phone(), QStringLiteral("07 123"));
    EXPECT_EQ(loaded.Mobile(), QStringLiteral("021 456"));
    EXPECT_EQ(loaded.Fax(), QStringLiteral("07 888"));
    EXPECT_EQ(loaded.Email(), QStringLiteral("a@b.nz"));
    EXPECT_EQ(loaded.Web(), QStringLiteral("b.nz"));
    EXPECT_EQ(loaded.ACNNumber(), QStringLiteral("ACN1"));
    EXPECT_EQ(loaded.TaxNumber(), QStringLiteral("049091850"));
    // The nine stored digits are laid into the mask 999-999-999 of country 64; the tax number
    // itself stays without dashes.
    EXPECT_EQ(loaded.GSTFormatted(), QStringLiteral("049-091-850"));
    EXPECT_EQ(loaded.BusinessPeriod(), apAprMar);
    EXPECT_EQ(loaded.CountryLocale(), QStringLiteral("mi-NZ"));
    EXPECT_EQ(loaded.CountryCode(), 64);
    EXPECT_EQ(loaded.CountrySelected(), QStringLiteral("64"));
    EXPECT_EQ(loaded.OwnerID(), QStringLiteral("owner-1"));
    EXPECT_EQ(loaded.BookID(), QStringLiteral("book-2"));
    EXPECT_EQ(loaded.ArchiveDate(), QDate(2023, 6, 30));
    EXPECT_TRUE(loaded.IsArchiveDataSet());
    // No main database is set in this test, so the mapper had to open a connection of its own.
    EXPECT_FALSE(loaded.DataId_D().UsingQuorvelCommsLayer());

    // The company's currency format comes from the country's locale, with the company's id.
    ASSERT_EQ(fCurrencyCalls.size(), 1);
    const QVariantList& call = fCurrencyCalls.first();
    // The count is asserted first so that the positions below exist. Position 3 holds the
    // decimals, 4 the thousands separator and 5 the decimal separator; 2 and 6 are not compared.
    ASSERT_EQ(call.size(), 7);
    EXPECT_EQ(call[0].toInt(), id.PrimaryCompanyID());
    EXPECT_EQ(call[1].toString(), QStringLiteral("$"));
    EXPECT_EQ(call[3].toInt(), 2);
    EXPECT_EQ(call[4].toString(), QStringLiteral(","));
    EXPECT_EQ(call[5].toString(), QStringLiteral("."));

    // Clearing the archive date stores no date.
    loaded.SetArchiveDate(QDate());
    // Only the dataset category is written, yet the object still needs the company id it got from
    // loading.
    ASSERT_EQ(Save(loaded, {didcDataset}), didrOk);
    loaded.DataId_D().Disconnect();
    EXPECT_TRUE(Scalar(QStringLiteral("SELECT \"ArchiveDate\" FROM \"Dataset\"")).isNull());
    TDataIdentification again;
    // The successful load also shows that the Dataset row exists, so the null above was a stored
    // null and not a missing row.
    ASSERT_EQ(Load(again), didrOk);
    EXPECT_FALSE(again.IsArchiveDataSet());
}

TEST_P(IdentityTest, SavingTheCompanyStoresItsCountrysCurrencyFormat)
{
    fDb->CreateTable(BuildTableDefinition(QStringLiteral("CurrencyFormats"))->Table);
    TDataIdentification id;
    MakeIdentity(id);
    // Puts the real routine back over the recorder, which would store nothing. It follows SetUp
    // for that reason, and TearDown registers the kept body again.
    RegisterStoredRoutineBodies();
    ASSERT_EQ(Save(id, {didcCompany}), didrOk);
    id.DataId_D().Disconnect();

    // The join follows the id in the company's financial row, so a format that was stored but not
    // linked to the company gives no row and fails.
    QSqlQuery q = fDb->Execute(
        QStringLiteral("SELECT f.\"CurrencyString\", f.\"CurrencyDecimals\", "
                       "f.\"DecimalSeparator\" FROM \"CurrencyFormats\" f JOIN "
                       "\"CompanyFinancials\" c ON c.\"CurrencyFormatID\" = f.\"CurrencyFormatID\" "
                       "WHERE c.\"CompanyID\" = %1")
            .arg(id.PrimaryCompanyID()));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("$"));
    EXPECT_EQ(q.value(1).toInt(), 2);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("."));
}

TEST_P(IdentityTest, CategoriesLimitWhatIsReadAndWritten)
{
    TDataIdentification id;
    MakeIdentity(id);

    TDataIdentification companyOnly;
    ASSERT_EQ(Load(companyOnly, {didcCompany}), didrOk);
    // The create version is read although only the company category was asked for, while the phone
    // and the owner id of other categories stay empty.
    EXPECT_EQ(companyOnly.CreateVersion()->ToDataVersionString(), QStringLiteral("11.8"));
    EXPECT_EQ(companyOnly.PrimaryCompanyID(), id.PrimaryCompanyID());
    EXPECT_EQ(companyOnly.DataName1(), QStringLiteral("O'Brien & Sons"));
    EXPECT_TRUE(companyOnly.Phone().isEmpty());
    EXPECT_TRUE(companyOnly.OwnerID().isEmpty());

    // Both values change in memory but only the contact category is saved. The reload therefore
    // shows the new phone next to the old name, and the currency routine has not run.
    id.SetPhone(QStringLiteral("changed"));
    id.SetNames(QStringLiteral("Changed"), QString());
    ASSERT_EQ(Save(id, {didcCompanyContact}), didrOk);
    id.DataId_D().Disconnect();
    TDataIdentification loaded;
    ASSERT_EQ(Load(loaded), didrOk);
    EXPECT_EQ(loaded.Phone(), QStringLiteral("changed"));
    EXPECT_EQ(loaded.DataName1(), QStringLiteral("O'Brien & Sons"));
    EXPECT_TRUE(fCurrencyCalls.isEmpty());
}

TEST_P(IdentityTest, BlankFirstNameIsStoredAsUnnamed)
{
    TDataIdentification id;
    MakeIdentity(id);
    // Blanks, tabs and underscores alone count as no name. The setter replaces them at once,
    // before any save, and the second name does not move up into the first.
    id.SetNames(QStringLiteral(" _\t_ "), QStringLiteral("Second"));
    EXPECT_EQ(id.DataName1(), QStringLiteral("Unnamed"));
    ASSERT_EQ(Save(id, {didcCompany}), didrOk);
    id.DataId_D().Disconnect();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT \"Name1\" FROM \"Company\"")).toString(),
              QStringLiteral("Unnamed"));
}

TEST_P(IdentityTest, MissingIdentityResults)
{
    // A row whose create version is empty: the company id is read, nothing more.
    TDataIdentification id;
    MakeIdentity(id);
    fDb->Execute(QStringLiteral("UPDATE \"Dataset\" SET \"CreateVersion\" = ''"));
    TDataIdentification loaded;
    // The old name is there to be lost: "Unnamed" afterwards proves that a load which finds no
    // data still clears the object.
    loaded.SetNames(QStringLiteral("Old"), QString());
    EXPECT_EQ(Load(loaded), didrDataNotFound);
    EXPECT_EQ(loaded.PrimaryCompanyID(), id.PrimaryCompanyID());
    EXPECT_EQ(loaded.DataName1(), QStringLiteral("Unnamed"));

    // No company id: nothing is written.
    TDataIdentification unsaved;
    unsaved.SetNames(QStringLiteral("Nobody"), QString());
    EXPECT_EQ(Save(unsaved), didrDataNotFound);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT \"Name1\" FROM \"Company\"")).toString(),
              QStringLiteral("O'Brien & Sons"));

    // A dataset without the identity tables: the identity is cleared but keeps its locale.
    fDb->DeleteTable(QStringLiteral("Dataset"));
    TDataIdentification none;
    none.SetNames(QStringLiteral("Kept?"), QString());
    none.SetCountryLocale(QStringLiteral("en-NZ"));
    none.SetPrimaryCompanyID(1);
    EXPECT_EQ(Load(none), didNoDataIDTables);
    EXPECT_EQ(none.DataName1(), QStringLiteral("Unnamed"));
    EXPECT_EQ(none.PrimaryCompanyID(), 0);
    EXPECT_EQ(none.CountryLocale(), QStringLiteral("en-NZ"));
    // The failed load has set the id to 0. It is given again so that the missing table, and not a
    // missing id, decides the result of Save.
    none.SetPrimaryCompanyID(1);
    EXPECT_EQ(Save(none), didNoDataIDTables);
}

TEST_P(IdentityTest, FailedSaveRollsBackAndIsLogged)
{
    TDataIdentification id;
    MakeIdentity(id);
    // The failure comes from inside the save that also carries the new company name, so the old
    // name in the table afterwards proves that the whole save was undone.
    TMvStoredRoutineRegistry::Instance().Register(CurrencyRoutine, [](TMvRoutineCall&) {
        throw EDbError(QStringLiteral("no currency"), QStringLiteral("42"));
    });
    // The capture has to exist before the save, as it collects the lines written from here on.
    TLogCapture log;
    id.SetNames(QStringLiteral("Renamed"), QString());
    EXPECT_THROW(Save(id), EDbError);
    id.DataId_D().Disconnect();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT \"Name1\" FROM \"Company\"")).toString(),
              QStringLiteral("O'Brien & Sons"));
    ASSERT_EQ(log.Lines(plError).size(), 1);
    // The logged line joins the failing method, the error code and the message, here 42 and "no
    // currency".
    EXPECT_EQ(log.Lines(plError).first(),
              QStringLiteral("TDataIdentificationDB_D.StoreIDData: NexusDB error code 42. no "
                             "currency"));

    // A database error passes through with its own type, as above, but another exception such as
    // this runtime_error reaches the caller as EInvalidDataID.
    TMvStoredRoutineRegistry::Instance().Register(
        CurrencyRoutine, [](TMvRoutineCall&) { throw std::runtime_error("broken"); });
    EXPECT_THROW(Save(id), EInvalidDataID);
}

TEST_P(IdentityTest, OpenDatasetIsReadAndWrittenThroughItsOwnConnection)
{
    TDataIdentification id;
    MakeIdentity(id);
    // Set before Load, because this is what makes the mapper use fDb instead of connecting by
    // itself. The argument passed to Load is the same as in the other tests.
    DatabaseProviderState().MainDatabase = fDb.get();

    // Declared before the listener, whose callback holds a reference to it, so that it is
    // destroyed after the listener.
    QStringList announced;
    TNewSignalClient listener;
    listener.RegisterKey(QStringLiteral("v6LCC"));
    listener.SetOnSignalChange([&](TNewSignalClient*, const QString&, const QString& text, int32_t,
                                   const TObjectPtr&) { announced << text; });

    TDataIdentification current;
    ASSERT_EQ(Load(current), didrOk);
    EXPECT_TRUE(current.DataId_D().UsingQuorvelCommsLayer());
    EXPECT_EQ(current.DataId_D().nxDB(), fDb.get());
    current.SetWeb(QStringLiteral("new.nz"));
    // No path is given: the save goes to the open main database. It announces the locale once
    // under "v6LCC", which the listener above collects.
    ASSERT_EQ(current.SaveToCurrentQuorvelDB({didcCompanyContact}), didrOk);
    EXPECT_EQ(announced, QStringList{QStringLiteral("mi-NZ")});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT \"WebURL\" FROM \"CompanyContact\"")).toString(),
              QStringLiteral("new.nz"));

    // Another user's change arrives as "rCIC" and is read again.
    fDb->Execute(QStringLiteral("UPDATE \"Company\" SET \"Name1\" = 'From elsewhere'"));
    // The signal is handled before Announce returns, since the new name is expected on the next
    // line without running an event loop.
    TNewSignalClient::Announce(QStringLiteral("rCIC"), QString(), 0, nullptr);
    EXPECT_EQ(current.DataName1(), QStringLiteral("From elsewhere"));
}

// Supplies the engine parameter; without it the TEST_P bodies above would have no instances to
// run.
QV_ON_EACH_ENGINE(IdentityTest);

TEST(Identity, FolderWithoutDatasetIsNotTouched)
{
    const QString folder = QvTest::TempPath("plain");
    QDir().mkpath(folder);
    TDataIdentification id;
    EXPECT_EQ(id.LoadFromEmbeddedDB(AllDataIDCategories, folder), didNoDataIDTables);
    // The id is set so that a missing id cannot be the reason for the result; the folder exists
    // but holds no dataset.
    id.SetPrimaryCompanyID(3);
    EXPECT_EQ(id.DataId_D().SaveToPath(AllDataIDCategories, folder), didNoDataIDTables);
    // Neither the load nor the save may leave a new dataset file in a folder that had none.
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(DatasetFileName)));
}

TEST(Identity, RemoteLoadNeedsServerAndAlias)
{
    TDataIdentification id;
    // A host of blanks counts as no host. The second call has a host but an empty alias, so each
    // call fails on one argument alone.
    EXPECT_EQ(id.LoadFromRemoteDB(AllDataIDCategories, QStringLiteral("   "), 5432,
                                  QStringLiteral("books")),
              didrInvalidArg);
    EXPECT_EQ(id.LoadFromRemoteDB(AllDataIDCategories, QStringLiteral("host"), 5432, QString()),
              didrInvalidArg);
}

TEST(Identity, CountryFollowsTheLocale)
{
    TMvLocale::SetUserDefaultLocaleName(QStringLiteral("en-NZ"));
    struct Case
    {
        const char* Locale;
        uint16_t Code;
        bool UsesGST;
        const char* Description;
    };
    // In the last case the code and the description fall back to the user's New Zealand locale,
    // giving 64 and "GST No". CountryUsesGST and CountryUsesEFT still answer false, since they do
    // not take the user's locale for a stored one.
    const Case cases[] = {{"en-AU", 61, true, "ABN"},
                          {"mi-NZ", 64, true, "GST No"},
                          {"en-US", 0, false, "Tax No"},
                          {"", 64, false, "GST No"}}; // no stored locale: the user's
    for (const Case& c : cases) {
        TDataIdentification id;
        id.SetCountryLocale(QString::fromLatin1(c.Locale));
        EXPECT_EQ(id.CountryCode(), c.Code) << c.Locale;
        EXPECT_EQ(id.CountryUsesGST(), c.UsesGST) << c.Locale;
        EXPECT_EQ(id.CountryUsesEFT(), c.UsesGST) << c.Locale;
        EXPECT_EQ(id.GSTDescription(), QString::fromLatin1(c.Description)) << c.Locale;
    }
    // The default locale is shared by the whole process, so it is put back for the tests that
    // follow.
    TMvLocale::SetUserDefaultLocaleName(QString());
}

TEST(Identity, PlainProperties)
{
    TDataIdentification id;
    // A new identity has a version object that is empty rather than null, so it can be asked
    // without a check.
    EXPECT_TRUE(id.CreateVersion()->IsEmpty());
    EXPECT_EQ(id.BusinessPeriod(), apJulJun);
    id.SetBusinessPeriod(apJanDec);
    EXPECT_EQ(id.BusinessPeriod(), apJanDec);

    id.SetCountryLocale(QStringLiteral("en-AU"));
    // Formatting gives the same text whether the number was entered with blanks or as bare digits,
    // so blanks are not doubled.
    id.SetTaxNumber(QStringLiteral("51 824 753 556"));
    EXPECT_EQ(id.GSTFormatted(), QStringLiteral("51 824 753 556"));
    id.SetTaxNumber(QStringLiteral("51824753556"));
    EXPECT_EQ(id.GSTFormatted(), QStringLiteral("51 824 753 556"));
    // Only the locale changes here, and the same number now comes out ungrouped because the
    // general mask has no separators.
    id.SetCountryLocale(QStringLiteral("en-US"));
    EXPECT_EQ(id.GSTFormatted(), QStringLiteral("51824753556"));

    id.SetNames(QStringLiteral("Name"), QString());
    id.SetArchiveDate(QDate(2020, 1, 1));
    id.SetPrimaryCompanyID(4);
    // Clearing resets the name, the archive date and the company id but keeps the locale, as the
    // last line of this group checks.
    id.ClearAllData();
    EXPECT_EQ(id.DataName1(), QStringLiteral("Unnamed"));
    EXPECT_FALSE(id.IsArchiveDataSet());
    EXPECT_EQ(id.PrimaryCompanyID(), 0);
    EXPECT_EQ(id.CountryLocale(), QStringLiteral("en-US"));

    // The legacy password is only ever compared in its scrambled form.
    const TLegacyPasswordScrambler scramble = [](const QString& clear) {
        QString s = clear;
        std::reverse(s.begin(), s.end());
        return s;
    };
    EXPECT_TRUE(id.PasswordMatches(QString(), scramble));
    id.SetRawPassword(QStringLiteral("terces"));
    EXPECT_TRUE(id.HasPassword());
    EXPECT_TRUE(id.PasswordMatches(QStringLiteral("secret"), scramble));
    // Entering the stored form itself fails, because it is scrambled too and turns into "secret".
    // Without a scrambler the answer is false even for the right password.
    EXPECT_FALSE(id.PasswordMatches(QStringLiteral("terces"), scramble));
    EXPECT_FALSE(id.PasswordMatches(QStringLiteral("secret"), {}));
}

TEST(Identity, AliasNamesCarryTheMajorVersion)
{
    // The number is read from the running program, so the expected names stay right when the major
    // version changes.
    const QString major = QString::number(GetProgramVersionInfo()->GetMajor());
    EXPECT_EQ(TempAliasName(), QStringLiteral("QVTEMP") + major);
    EXPECT_EQ(PredefAliasName(), QStringLiteral("Predefs") + major);
    EXPECT_EQ(ServerAliasName(), QStringLiteral("Quorvel") + major);
}

TEST(Identity, PredefinedCopiesOfDatasetAndCompany)
{
    const QString predef = QvTest::TempPath("PREDEF");
    TDataIdentification id;
    id.SetNames(QStringLiteral("Template Farm"), QStringLiteral("Two"));
    id.SetCreateVersion(std::make_shared<TQvVersion>(11, 8, 2, 0));
    EXPECT_EQ(id.CreatePredefTables(predef, QStringLiteral("T1_")), didrOk);
    // The second copy under the same prefix replaces the first: the row count at the end is 1 and
    // the name read back is "Second Farm".
    id.SetNames(QStringLiteral("Second Farm"), QString());
    ASSERT_EQ(id.CreatePredefTables(predef, QStringLiteral("T1_")), didrOk);
    EXPECT_GT(id.PrimaryCompanyID(), 0);
    // The prefix becomes part of a quoted table name such as "T1_Company", so one that contains a
    // quote is refused as an argument.
    EXPECT_EQ(id.CreatePredefTables(predef, QStringLiteral("x\"; DROP")), didrInvalidArg);

    TDataIdentification read;
    // The copies hold the dataset and company data but no contact, so a phone set beforehand must
    // be empty after reading.
    read.SetPhone(QStringLiteral("cleared"));
    ASSERT_EQ(read.ReadPredefTables(predef, QStringLiteral("T1_")), didrOk);
    EXPECT_EQ(read.DataName1(), QStringLiteral("Second Farm"));
    EXPECT_EQ(read.CreateVersion()->ToDataVersionString(), QStringLiteral("11.8"));
    EXPECT_EQ(read.PrimaryCompanyID(), id.PrimaryCompanyID());
    EXPECT_TRUE(read.Phone().isEmpty());
    EXPECT_EQ(read.ReadPredefTables(predef, QStringLiteral("T2_")), didNoDataIDTables);

    // A separate connection looks at the tables themselves: the name without a prefix must not
    // exist, because the copies live only under their prefix.
    TDbDatabase db(std::make_shared<TDbSession>());
    db.SetAliasPath(predef);
    db.Open();
    EXPECT_FALSE(db.TableExists(QStringLiteral("Dataset")));
    QSqlQuery rows = db.Execute(QStringLiteral("SELECT count(*) FROM \"T1_Company\""));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toInt(), 1);
}
