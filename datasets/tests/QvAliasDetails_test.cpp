/*
 * Checks what is reported about a single dataset place: whether it is empty, valid, locked,
 * archived, damaged or upgradable. A provider loads one alias of a location and fills a details
 * object, which the tests then read. AliasDetailsTest runs the same expectations against both the
 * embedded and the server provider, branching on Remote() where the two differ.
 * EmbeddedAliasDetailsTest covers what belongs to folders and files, such as legacy identity
 * files, page reading and write probes. The last test sets the details by hand, without a
 * provider.
 */
#include "datasets/Qv.Database.AliasDetails.h"
#include "datasets/Qv.Database.AliasList.h"
#include "datasets/Qv.Dataset.Check.h"
#include "datasets/tests/DataSelectTestSupport.h"
#include "datasets/tests/DatasetsTestSupport.h"

#include "datasets/Qv.DataIdent.h"

#include <QFile>

namespace {

std::shared_ptr<IQvVersion> Version(const char* aText)
{
    return ParseDataVersion(QString::fromLatin1(aText));
}

class AliasDetailsTest : public DatasetLocationTest
{
protected:
    IQvAliasDetailsPtr NewDetails()
    {
        return std::make_shared<TQvAliasDetails>(
            std::make_shared<TQvDatasetValidator>(Version("11.8.2.0")),
            std::make_shared<TQvAliasNameValidator>());
    }

    std::unique_ptr<IQvAliasDetailsProvider> Provider()
    {
        auto conn = std::make_shared<TTestDatabaseConnection>();
        if (Remote())
            return std::make_unique<TQvAliasDetailsProviderRemote>(conn, NewDetails(),
                                                                   Version("11.8.2.0"));
        return std::make_unique<TQvAliasDetailsProviderEmbedded>(conn, NewDetails(),
                                                                 Version("11.8.2.0"));
    }

    // The provider is destroyed on return, while the details live on through their shared pointer.
    // Tests that also ask the provider itself, for instance whether the version is current, have
    // to create and keep their own.
    IQvAliasDetailsPtr Load(const QString& aAlias)
    {
        auto provider = Provider();
        provider->Load(Location(), aAlias, Port());
        return provider->GetAliasDetails();
    }
};
QV_ON_EACH_ENGINE(AliasDetailsTest);

// An empty place counts as valid because a dataset can be put there, but with no version there is
// nothing to upgrade. The version pointer is null in this state, so callers must test it before
// use.
TEST_P(AliasDetailsTest, EmptyPlaceIsValidWithoutVersion)
{
    const auto details = Load(AddEmpty("Fresh"));
    EXPECT_TRUE(details->GetEmpty());
    EXPECT_TRUE(details->GetValid());
    EXPECT_TRUE(details->GetPermission());
    EXPECT_FALSE(details->GetLocked());
    EXPECT_EQ(details->GetVersion(), nullptr);
    EXPECT_FALSE(details->GetCanUpgrade());
    if (!Remote()) {
        EXPECT_FALSE(QFileInfo::exists(QDir(Location()).filePath("Fresh/" + DatasetFileName)))
            << "looking at a folder must not create a dataset in it";
    }
}

TEST_P(AliasDetailsTest, DatasetRowGivesVersionNameAndArchiveDate)
{
    const struct
    {
        const char* Version;
        QDate Archive;
        bool Archived;
        bool Earlier;
        bool CanUpgrade;
    } cases[] = {
        {"11.8.0.0", QDate(), false, false, true},
        {"4.50.1.0", QDate(2020, 6, 30), true, true, true},
        {"4.49.0.0", QDate(1899, 12, 30), false, true, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The counter gives every case its own alias, Farm1 to Farm3, so that no case loads the
        // dataset of another.
        const QString alias = AddDataset(QStringLiteral("Farm%1").arg(++n), c.Version,
                                         "Glenrock Pastoral", c.Archive);
        auto provider = Provider();
        provider->Load(Location(), alias, Port());
        const auto details = provider->GetAliasDetails();
        SCOPED_TRACE(c.Version);
        EXPECT_FALSE(details->GetEmpty());
        EXPECT_TRUE(details->GetValid());
        EXPECT_EQ(details->GetCompanyName(), "Glenrock Pastoral");
        // An assertion that stops the test, because the next line dereferences the version.
        ASSERT_NE(details->GetVersion(), nullptr);
        EXPECT_TRUE(details->GetVersion()->Equals(QString::fromLatin1(c.Version)));
        EXPECT_EQ(details->GetArchived(), c.Archived);
        EXPECT_EQ(provider->GetDataVersionEarlierThanCurrent(), c.Earlier);
        EXPECT_EQ(provider->GetDataVersionCurrent(), !c.Earlier);
        EXPECT_EQ(details->GetCanUpgrade(), c.CanUpgrade);
    }
}

TEST_P(AliasDetailsTest, DatasetHeldAloneIsLockedValidOnlyOnTheServer)
{
    const QString alias = AddDataset("Held", "11.8.0.0", "Glenrock Pastoral");
    // The holder needs a name to stay alive during the Load below; an unnamed result would be
    // destroyed at the end of this line.
    const auto other = HoldExclusively(alias);
    const auto details = Load(alias);
    EXPECT_TRUE(details->GetLocked());
    EXPECT_FALSE(details->GetEmpty());
    // The two engines differ here: a locked dataset still counts as valid on the server, but not
    // as an embedded one. Neither may be upgraded while it is held.
    EXPECT_EQ(details->GetValid(), Remote());
    EXPECT_FALSE(details->GetCanUpgrade());
}

TEST_P(AliasDetailsTest, MissingAliasIsMarkedNotRaised)
{
    // Load has to return normally for an alias that does not exist, and the caller learns of it
    // from the flags.
    const auto details =
        Load(Remote() ? QStringLiteral("qvt_gone_for_good") : QStringLiteral("Gone"));
    EXPECT_FALSE(details->GetValid());
    // A folder that is not there cannot be written to; a server database that is not there
    // is a guest dataset deleted.
    EXPECT_EQ(details->GetGuestDBDeleted(), Remote());
    EXPECT_EQ(details->GetPermission(), Remote());
}

// Covers the state between empty and valid: the place holds tables, so it is not free for a new
// dataset, but it has no dataset row to make it valid either.
TEST_P(AliasDetailsTest, TablesWithoutDatasetTableAreNoDataset)
{
    const QString alias = AddEmpty("Other");
    TDbTableDef notes;
    notes.TableName = "Notes";
    notes.Fields.append(TDbFieldDef());
    notes.Fields[0].Name = "ID";
    Open(alias)->CreateTable(notes);
    const auto details = Load(alias);
    EXPECT_FALSE(details->GetEmpty());
    EXPECT_FALSE(details->GetValid());
}

class EmbeddedAliasDetailsTest : public DatasetLocationTest
{
protected:
    // The details provider of the embedded engine as the program makes it, for version 11.8.2.
    static TQvAliasDetailsProviderEmbedded
    DetailsProvider(std::shared_ptr<TTestDatabaseConnection> aConnection =
                        std::make_shared<TTestDatabaseConnection>())
    {
        // The connection is a parameter so that a test can keep a pointer to it and look at it
        // after Load, as the refused aliases test does.
        return TQvAliasDetailsProviderEmbedded(
            std::move(aConnection),
            std::make_shared<TQvAliasDetails>(
                std::make_shared<TQvDatasetValidator>(Version("11.8.2.0")),
                std::make_shared<TQvAliasNameValidator>()),
            Version("11.8.2.0"));
    }
};
INSTANTIATE_TEST_SUITE_P(Embedded, EmbeddedAliasDetailsTest,
                         ::testing::Values(TDbServerMode::smEmbedded), ::QvTest::EngineName);

TEST_P(EmbeddedAliasDetailsTest, LegacyIdentityFileAlone)
{
    QDir(Location()).mkpath("Old");
    // The folder holds no dataset file, so everything must come from this record: position 0 gives
    // the version, whose minor part is 52, and position 10 the company name.
    QvTest::WriteFile(QDir(Location()).filePath("Old/Id.qvf"),
                      TLegacyRecord().Set(0, "4.52").Set(10, "Riverbend Farms").Bytes());
    TQvAliasDetailsProviderEmbedded provider = DetailsProvider();
    provider.Load(Location(), "Old", 0);
    const auto details = provider.GetAliasDetails();
    EXPECT_FALSE(details->GetEmpty());
    EXPECT_TRUE(details->GetValid());
    ASSERT_NE(details->GetVersion(), nullptr);
    EXPECT_EQ(details->GetVersion()->GetMinor(), 52);
    EXPECT_EQ(details->GetCompanyName(), "Riverbend Farms");
}

// The list of a location reads each dataset file's header and schema, and so do the details of
// the books chosen; their pages are read after, once, so that a damaged page further in is shown
// while the books are chosen, and the open for work that follows finds the reading done.
TEST_P(EmbeddedAliasDetailsTest, TheChosenBooksAreReadThroughWhileTheListOnlyLooks)
{
    const QString alias = AddDataset("Farm", "11.8.0.0", "Glenrock Pastoral");
    const QString folder = QDir(Location()).filePath(alias);
    const QString file = QDir(folder).filePath(DatasetFileName);
    {
        TDbDatabase db;
        db.SetAliasPath(folder);
        db.Open();
        db.Execute(R"(CREATE TABLE "Notes" ("Text" TEXT NOT NULL))");
        TDbTransaction t(db);
        // Rows from 1000 on hold ten characters repeated 100 times, about 1000 bytes each. The
        // 3000 rows together come to nearly 2.9 million bytes, enough for the size check of 2 MiB
        // below. A small file would let header reads blur the byte limits.
        for (int i = 0; i < 3000; ++i)
            db.Execute(R"(INSERT INTO "Notes" ("Text") VALUES (?))",
                       {QStringLiteral("note %1 ").arg(i).repeated(100)});
        t.Commit();
    }
    const qint64 size = QFileInfo(file).size();
    ASSERT_GT(size, 2 * 1024 * 1024);
    // Every call makes a new provider, so nothing learnt in one call can reach the next through
    // the provider object.
    auto list = [&] {
        auto provider = std::make_unique<TQvAlistListProviderEmbedded>(
            std::make_shared<TTestDatabaseConnection>(),
            std::make_shared<TQvDatasetCheckEmbedded>());
        provider->Load(Location(), true, 0);
        return provider;
    };
    // The details, and whether reading the pages after found them damaged.
    auto details = [&] {
        TQvAliasDetailsProviderEmbedded provider = DetailsProvider();
        provider.Load(Location(), alias, 0);
        return std::make_pair(provider.GetAliasDetails(), provider.PagesDamaged());
    };

    // The process counter keeps growing, so each step takes a fresh starting value and checks the
    // difference. The steps must stay in this order: list, details, then a plain open.
    qint64 before = QvTest::BytesReadByProcess();
    EXPECT_EQ(list()->Aliases(), QStringList{alias});
    EXPECT_LT(QvTest::BytesReadByProcess() - before, size / 8);
    before = QvTest::BytesReadByProcess();
    const auto [sound, soundPagesDamaged] = details();
    EXPECT_TRUE(sound->GetValid());
    EXPECT_FALSE(soundPagesDamaged);
    // At least nine tenths of the file shows that the pages really were read; the upper limit of
    // one and a half times the size rules out a second pass.
    EXPECT_GE(QvTest::BytesReadByProcess() - before, size * 9 / 10);
    EXPECT_LT(QvTest::BytesReadByProcess() - before, size * 3 / 2) << "the pages are read once";
    before = QvTest::BytesReadByProcess();
    {
        TDbDatabase db;
        db.SetAliasPath(folder);
        db.Open();
    }
    // This open comes after the details have read the pages and must cost less than an eighth of
    // the file, so it cannot be reading them again.
    EXPECT_LT(QvTest::BytesReadByProcess() - before, size / 8);

    QvTest::DamageDatabaseFile(file);
    EXPECT_FALSE(list()->GetDamaged(0)) << "the list reads no page beyond the schema";
    // The reading of the pages may end while the details are still read, which then say so.
    const auto [damaged, pagesDamaged] = details();
    EXPECT_TRUE(pagesDamaged || damaged->GetDamaged());
    // The same question gave false before the details were loaded, and this is a new list
    // provider, so the finding is remembered outside the providers.
    EXPECT_TRUE(list()->GetDamaged(0)) << "what reading every page found stands for the file";
}

TEST_P(EmbeddedAliasDetailsTest, PermissionProbeLeavesTheUsersFilesAlone)
{
    QDir(Location()).mkpath("Farm");
    // A user's file may have any name, even a bare number, and the write probe must neither
    // overwrite nor remove it.
    const QString users = QDir(Location()).filePath("Farm/123");
    QvTest::WriteFile(users, "the user's own file");
    EXPECT_TRUE(TQvAliasDetailsProviderEmbedded::CanWriteTo(QDir(Location()).filePath("Farm")));
    EXPECT_EQ(QvTest::ReadFile(users), "the user's own file");
    // The exact listing also proves that the probe leaves no file of its own behind.
    EXPECT_EQ(QDir(QDir(Location()).filePath("Farm")).entryList(QDir::Files), QStringList{"123"});
}

TEST_P(EmbeddedAliasDetailsTest, AliasLeavingTheLocationIsRefused)
{
    QDir(Location()).mkpath("Farm");
    // Parent steps and separators of either kind could lead out of the location, so the alias must
    // be a plain folder name. The exception has to come before any database is set on the
    // connection, hence the null check in the loop.
    for (const char* alias : {"../data", "Farm/..", "a/b", "..", "\\x"}) {
        auto conn = std::make_shared<TTestDatabaseConnection>();
        TQvAliasDetailsProviderEmbedded provider = DetailsProvider(conn);
        EXPECT_THROW(provider.Load(Location(), QString::fromLatin1(alias), 0), EQvException)
            << alias;
        EXPECT_EQ(conn->Database(), nullptr) << "no path was built for " << alias;
    }
}

TEST(AliasDetails, DerivedAnswers)
{
    TQvAliasDetails details(std::make_shared<TQvDatasetValidator>(Version("11.8.2.0")),
                            std::make_shared<TQvAliasNameValidator>());
    details.SetAlias("  Farm  ");
    EXPECT_EQ(details.GetAlias(), "Farm");
    // GetValid needs both the valid flag and the permission, so setting either one alone is not
    // enough.
    EXPECT_FALSE(details.GetValid());
    details.SetValid(true);
    EXPECT_FALSE(details.GetValid()) << "valid data the user cannot write to";
    details.SetPermission(true);
    EXPECT_TRUE(details.GetValid());
    details.SetArchivedDate(QDate(1899, 12, 30));
    EXPECT_FALSE(details.GetArchived());
    // One day after the zero day is the earliest date that counts as an archive date.
    details.SetArchivedDate(QDate(1899, 12, 31));
    EXPECT_TRUE(details.GetArchived());
    details.SetEncrypted(true);
    EXPECT_FALSE(details.GetCanUpgrade()) << "no version";
}

} // namespace
