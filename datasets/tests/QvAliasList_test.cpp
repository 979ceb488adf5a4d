/*
 * Checks the lists of datasets offered for a location and the marks kept for every entry. A
 * provider's Load gathers the aliases, drops those that must not be offered and notes whether the
 * rest are owned, empty, archived or locked; the tests then read these by index or by name. The
 * embedded tests build folders in a temporary location. The server tests create databases on a
 * shared server and narrow the provider to them through TOwnAliases. The hosted test adds
 * permitted and guest aliases to that.
 */
#include "datasets/Qv.Database.AliasList.h"
#include "datasets/tests/DataSelectTestSupport.h"
#include "datasets/tests/DatasetsTestSupport.h"

#include "core/options/QvOptionsSvcFactory.h"
#include "database/access/MvStoredRoutineBodies.h"
#include "database/access/MvStoredRoutineManager.h"
#include "datasets/Qv.DataIdent.h"

#include <QUuid>

namespace {

// Indexes outside the list are treated in two ways: one past the end is logged as an error and
// gives an empty name, while a negative one throws.
TEST(AliasListProvider, IndexesOutsideTheList)
{
    QvTest::TempDir();
    TQvAlistListProviderEmbedded provider(std::make_shared<TTestDatabaseConnection>(),
                                          std::make_shared<TQvDatasetCheckEmbedded>());
    provider.Load(QvTest::TempPath("nowhere"), false, 0);
    EXPECT_FALSE(provider.GetLocationExists());
    // Capturing starts after Load, so that the exact comparison below sees just the message from
    // GetAlias.
    TLogCapture log;
    EXPECT_EQ(provider.GetAlias(0), QString());
    EXPECT_EQ(log.Lines(plError), QStringList{"Node index 0 is out of range of the alias list "
                                              "count of 0 in TQvAliasListProviderBase.GetAlias"});
    EXPECT_THROW(provider.GetAlias(-1), EArgumentOutOfRangeException);
    EXPECT_FALSE(provider.AliasIsOwned("Farm"));
}

class EmbeddedAliasListTest : public DatasetLocationTest
{};
INSTANTIATE_TEST_SUITE_P(Embedded, EmbeddedAliasListTest,
                         ::testing::Values(TDbServerMode::smEmbedded), ::QvTest::EngineName);

TEST_P(EmbeddedAliasListTest, DatasetsAndEmptyFoldersOnly)
{
    AddDataset("Glenrock", "11.8.0.0", "Glenrock Pastoral");
    AddDataset("Archived", "11.8.0.0", "Old Farm", QDate(2021, 6, 30));
    QDir location(Location());
    location.mkpath("Nearly empty");
    // This file does not stop a folder from counting as empty, whereas notes.txt in Papers keeps
    // that folder out of the list altogether.
    QvTest::WriteFile(location.filePath("Nearly empty/nxTrans.cfg"), "x");
    location.mkpath("Empty");
    location.mkpath("Papers");
    QvTest::WriteFile(location.filePath("Papers/notes.txt"), "x");
    location.mkpath("Legacy");
    QvTest::WriteFile(location.filePath("Legacy/Id.qvn"),
                      TLegacyRecord().Set(0, "4.52").Set(10, "Riverbend").Bytes());
    // An archive whose file runs on past its record, and one whose version cannot be read: it
    // marks only its own entry.
    location.mkpath("Legacy archive");
    QvTest::WriteFile(location.filePath("Legacy archive/Id.qvn"),
                      TLegacyRecord(700).Set(0, "4.52").Set(413, "30/06/21").Bytes());
    location.mkpath("Legacy no version");
    QvTest::WriteFile(location.filePath("Legacy no version/Id.qvf"),
                      TLegacyRecord().Set(0, "four").Set(413, "30/06/21").Bytes());
    // Datasets all, but never offered.
    for (const char* skipped : {"$SYSTEMDB", "$qvlive", "restore.sav1", "RESTORE.SAV", ".hidden"})
        AddDataset(QString::fromLatin1(skipped), "11.8.0.0", "Inner");

    // The same location is loaded with and without the archive status. The names must be the same
    // both times, and just the archive marks may differ.
    for (const bool archive : {false, true}) {
        TQvAlistListProviderEmbedded provider(std::make_shared<TTestDatabaseConnection>(),
                                              std::make_shared<TQvDatasetCheckEmbedded>());
        provider.Load(Location(), archive, 0);
        EXPECT_TRUE(provider.GetLocationExists());
        QStringList names = provider.Aliases();
        // Sorting frees the test from the order in which folders are found.
        names.sort();
        EXPECT_EQ(names, (QStringList{"Archived", "Empty", "Glenrock", "Legacy", "Legacy archive",
                                      "Legacy no version", "Nearly empty"}));
        // Marks are gathered by name as letters in a fixed order: o for owned, e empty, a
        // archived, l locked. An owned archive thus reads oa, and a plain empty folder e.
        std::map<QString, QString> marks;
        for (int i = 0; i < provider.GetCount(); ++i)
            marks[provider.GetAlias(i)] =
                QString(provider.GetOwned(i) ? "o" : "") + (provider.GetEmpty(i) ? "e" : "") +
                (provider.GetArchived(i) ? "a" : "") + (provider.GetLocked(i) ? "l" : "");
        EXPECT_EQ(marks["Glenrock"], "o");
        EXPECT_EQ(marks["Legacy"], "o");
        EXPECT_EQ(marks["Legacy archive"], archive ? "oa" : "o");
        // This record carries an archive date too, but with an unreadable version it gets no
        // archive mark even when the status is asked for. The entry stays in the list as owned.
        EXPECT_EQ(marks["Legacy no version"], "o");
        EXPECT_EQ(marks["Archived"], archive ? "oa" : "o");
        EXPECT_EQ(marks["Empty"], "e");
        EXPECT_EQ(marks["Nearly empty"], "e");
        EXPECT_TRUE(provider.AliasIsOwned("Glenrock"));
        EXPECT_FALSE(provider.AliasIsOwned("Empty"));
    }
    // Listing must not create a dataset file in a folder it merely looked at.
    EXPECT_FALSE(QFileInfo::exists(location.filePath("Empty/" + DatasetFileName)));
}

// Keeps the server's aliases to the test's own, so that other databases on the shared test
// server are never opened.
template <class TProvider> class TOwnAliases : public TProvider
{
public:
    using TProvider::TProvider;
    // Has to be filled before Load; while it is empty, every alias is dropped.
    QStringList Own;

protected:
    void ClassifyAliases(const QString& aLocation, int aPort, QStringList& aAliasList,
                         bool aLoadArchiveStatus) override
    {
        // The names go before the base class runs, because classifying is the step that opens
        // databases. The list is changed in place, so the base class and its caller see the
        // shortened one.
        aAliasList.removeIf([this](const QString& name) { return !Own.contains(name); });
        TProvider::ClassifyAliases(aLocation, aPort, aAliasList, aLoadArchiveStatus);
    }
};

class ServerAliasListTest : public DatasetLocationTest
{
protected:
    void TearDown() override
    {
        // Tests that never call AddNamed have nothing to remove here, so no server session is
        // opened for them.
        if (!fExtra.isEmpty()) {
            TDbSession session;
            session.SetServerMode(TDbServerMode::smRemote);
            session.SetServer(TestServerLogin());
            for (const QString& name : fExtra)
                session.DeleteAlias(name);
        }
    }

    // A database of the server under a name of the test's choosing.
    QString AddNamed(const QString& aName)
    {
        TDbSession session;
        session.SetServerMode(TDbServerMode::smRemote);
        session.SetServer(TestServerLogin());
        session.AddAlias(aName, QString());
        // Noted after AddAlias has returned, so TearDown does not try to delete a database that
        // could not be created.
        fExtra << aName;
        return aName;
    }

    QStringList fExtra;
};
INSTANTIATE_TEST_SUITE_P(Server, ServerAliasListTest, ::testing::Values(TDbServerMode::smRemote),
                         ::QvTest::EngineName);

TEST_P(ServerAliasListTest, FamilyAliasesHiddenAndMarksStayWithTheirAlias)
{
    const QString locked = AddDataset("L", "11.8.0.0", "Locked Farm");
    const QString plain = AddDataset("P", "11.8.0.0", "Plain Farm", QDate(2022, 6, 30));
    const QString empty = AddEmpty("E");
    // Eight random hexadecimal digits keep runs that share the server from meeting each other's
    // names.
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(8);
    const QString predef = AddNamed("qvt_" + tag + "_Predef");
    const QString temp = AddNamed("qvt_" + tag + TempAliasName());
    const auto holder = HoldExclusively(locked);

    TOwnAliases<TQvAliasListProviderRemote> provider(std::make_shared<TTestSessionConnection>());
    // The two family aliases are let through on purpose. If they were left out, the test's own
    // filter would hide them and the count of 3 out of 5 would prove nothing about the provider.
    provider.Own = {locked, plain, empty, predef, temp};
    provider.Load(Location(), true, Port());
    EXPECT_TRUE(provider.GetLocationExists());
    ASSERT_EQ(provider.GetCount(), 3) << provider.Aliases().join(',').toStdString();
    // Entries are recognised by name, not position. Since two aliases were dropped, marks still
    // tied to the old positions would show up on the wrong entry.
    for (int i = 0; i < provider.GetCount(); ++i) {
        const QString alias = provider.GetAlias(i);
        SCOPED_TRACE(alias.toStdString());
        // On the server an empty database is owned as well, unlike an empty folder of the embedded
        // engine.
        EXPECT_TRUE(provider.GetOwned(i));
        EXPECT_EQ(provider.GetLocked(i), alias == locked);
        EXPECT_EQ(provider.GetEmpty(i), alias == empty);
        EXPECT_EQ(provider.GetArchived(i), alias == plain);
    }
}

TEST_P(ServerAliasListTest, HostedListsTheCompanysOwnThenItsGuests)
{
    const QString guest = AddDataset("G", "11.8.0.0", "Guest Farm");
    const QString locked = AddDataset("L", "11.8.0.0", "Locked Farm");
    const QString own = AddDataset("O", "11.8.0.0", "Own Farm");
    // Stays alive to the end of the test, so the dataset is still held when the provider loads.
    const auto holder = HoldExclusively(locked);

    // Stands in for the hosted service. Only aliases put into Permitted count as the company's
    // own, and the guest is left out of it so that it has to come from the stored guest access.
    class TLive : public IQuorvelLive
    {
    public:
        bool GetIsLiveMode() override { return true; }
        QString GetNetUserName() override { return "abcde-jo"; }
        QString GetCompanyCode() override { return "abcde"; }
        QStringList GetServers() override { return {}; }
        bool AliasIsPermitted(const QString& aAliasPath) override
        {
            return Permitted.contains(aAliasPath);
        }
        QStringList Permitted;
    };
    auto live = std::make_shared<TLive>();
    live->Permitted = {locked, own};
    class TDir : public IQvOptionDir
    {
    public:
        QString OptionDir(TOptionType) override { return QvTest::TempPath("roaming"); }
    };
    // The same directory object serves the saving below and the provider's own persistence, so the
    // provider reads back the guest that was saved here.
    const auto dir = std::make_shared<TDir>();
    {
        TQvLivePermitted stored(nullptr, nullptr);
        stored.AddAlias(guest);
        TQvLiveGuestAccessPersistence(Location(), dir).SaveGuestAccessAliases(stored);
    }
    class TRefresh : public IQvLiveRefreshGuestAccess
    {
    public:
        // No refresh is asked for, so the guest has to come from what was stored.
        bool DoRefresh() const override { return false; }
        void SetDoRefresh(bool) override {}
    };

    // The permitted object handed over is a new one with no guest added to it. The guest can
    // therefore reach the list only through the persistence made by the last argument, which is
    // called with the server name.
    TOwnAliases<TQvLiveAliasListProvider> provider(
        std::make_shared<TTestSessionConnection>(), std::make_shared<TRefresh>(),
        std::make_shared<TQvLivePermitted>(nullptr, nullptr), live, [dir](const QString& aServer) {
            return std::make_shared<TQvLiveGuestAccessPersistence>(aServer, dir);
        });
    provider.Own = {guest, locked, own};
    provider.Load(Location(), false, Port());
    // AddDataset decides the final names, so the expected order is worked out: the company's own
    // aliases sorted, then the guest. The guest is appended after the sort because it comes last
    // whatever its name is.
    QStringList expected = {locked, own};
    expected.sort();
    expected << guest;
    // Stops the test on a mismatch, since the loop below relies on three entries in this order.
    ASSERT_EQ(provider.Aliases(), expected);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(provider.GetAlias(i).toStdString());
        // Positions 0 and 1 are the company's own and position 2 is the guest, which is listed but
        // not owned. The lock mark is independent of this and follows the held alias.
        EXPECT_EQ(provider.GetOwned(i), i < 2);
        EXPECT_EQ(provider.GetLocked(i), provider.GetAlias(i) == locked);
    }
}

TEST_P(ServerAliasListTest, ServerThatDoesNotAnswer)
{
    TQvAliasListProviderRemote provider(std::make_shared<TTestSessionConnection>());
    // Port 1 is used as one where no database server answers. Load must return without throwing
    // and leave an empty list, with the location reported as missing.
    provider.Load(Location(), false, 1);
    EXPECT_FALSE(provider.GetLocationExists());
    EXPECT_EQ(provider.GetCount(), 0);
}

} // namespace
