#include "datasets/Qv.Live.GuestAccess.h"
#include "datasets/tests/DataSelectTestSupport.h"
#include "datasets/tests/DatasetsTestSupport.h"

#include "core/options/QvOptionsSvcFactory.h"
#include "database/access/MvStoredRoutineBodies.h"
#include "database/access/MvStoredRoutineManager.h"

namespace {

class TTestLive : public IQuorvelLiveMode
{
public:
    bool GetIsLiveMode() override { return LiveMode; }
    QString GetNetUserName() override { return QStringLiteral("abcde-jo"); }
    QString GetCompanyCode() override { return CompanyCode; }
    bool ValidLiveDirectory(const QString&) override { return true; }

    bool LiveMode = true;
    QString CompanyCode = QStringLiteral("abcde");
};

class TTestSupportMode : public IQuorvelSupportMode
{
public:
    bool IsSupportMode() override { return On; }
    bool EnableSupportMode() override { return On = true; }
    bool DisableSupportMode() override { return !(On = false); }
    bool On = false;
};

// A dataset that grants guest access to the given company codes.
QString AddGrantingDataset(DatasetLocationTest& aTest, const QString& aName,
                           const QStringList& aCodes)
{
    QString alias = aTest.AddEmpty(aName);
    auto db = aTest.Open(alias);
    CreateOrUpgradeNamedTable(*db, QStringLiteral("CoPermitted"), QString(), nullptr);
    TDbTable grants(db.get());
    grants.SetTableName(QStringLiteral("CoPermitted"));
    grants.Open();
    for (const QString& code : aCodes) {
        grants.Append();
        grants.FieldByName(QStringLiteral("Code")).SetAsString(code);
        grants.Post();
    }
    return alias;
}

class GrantsRoutineTest : public DatasetLocationTest
{
protected:
    void SetUp() override
    {
        DatasetLocationTest::SetUp();
        RegisterAllStoredRoutines();
        RegisterStoredRoutineBodies();
    }
};
QV_ON_EACH_ENGINE(GrantsRoutineTest);

TEST_P(GrantsRoutineTest, OneRowPerGrantOfTheCode)
{
    if (IsSkipped())
        return;
    const QString alias = AddGrantingDataset(*this, "Granting", {"abcde", "o'brien", "zentu"});
    auto db = Open(alias);
    const struct
    {
        const char* Code;
        int Rows;
    } cases[] = {{"abcde", 1}, {"ABCDE", 1}, {"o'brien", 1}, {"x' OR '1'='1", 0}, {"", 0}};
    for (const auto& c : cases) {
        auto function = TMvStoredRoutineManager::Instance().GetFunction(
            *db, "CoPermitted_Exists", {QString::fromLatin1(c.Code)});
        function->Run();
        int rows = 0;
        for (function->Dataset()->First(); !function->Dataset()->Eof(); function->Dataset()->Next())
            ++rows;
        EXPECT_EQ(rows, c.Rows) << c.Code;
    }
}

// The guest-access services work on a database server.
class GuestAccessTest : public DatasetLocationTest
{
protected:
    void SetUp() override
    {
        DatasetLocationTest::SetUp();
        if (IsSkipped())
            return;
        RegisterAllStoredRoutines();
        RegisterStoredRoutineBodies();
        fGranting = AddGrantingDataset(*this, "A", {"ABCDE"});
        fOther = AddGrantingDataset(*this, "B", {"fghij"});
        fNoTable = AddEmpty("C");
        fHeld = AddGrantingDataset(*this, "D", {"abcde"});
        fMissing = QStringLiteral("qvt_no_such_alias");
    }

    QString fGranting, fOther, fNoTable, fHeld, fMissing;
};
INSTANTIATE_TEST_SUITE_P(Server, GuestAccessTest, ::testing::Values(TDbServerMode::smRemote),
                         ::QvTest::EngineName);

TEST_P(GuestAccessTest, ScanKeepsGrantingAliasesAndPassesOverTheRest)
{
    {
        auto db = Open(fGranting);
        CreateOrUpgradeNamedTable(*db, QStringLiteral("Dataset"), QString(), nullptr);
        TDbTable dataset(db.get());
        dataset.SetTableName(QStringLiteral("Dataset"));
        dataset.Open();
        dataset.Append();
        dataset.FieldByName(QStringLiteral("PrimaryCompanyID")).SetAsInteger(1);
        dataset.Post();
    }
    const auto holder = HoldExclusively(fHeld);
    TLogCapture log;
    auto support = std::make_shared<TTestSupportMode>();
    support->On = true;
    TQvLivePermitted permitted(std::make_shared<TTestDatabaseConnection>(), support);
    permitted.Load(Location(), Port(), {fGranting, fOther, fNoTable, fHeld, fMissing}, "abcde",
                   nullptr);
    ASSERT_EQ(permitted.Count(), 1);
    EXPECT_EQ(permitted.GetAlias(0), fGranting);
    EXPECT_TRUE(log.Lines(plInfo).contains("Guest Access Check: Could not check " + fHeld +
                                           "- already open with exclusive access."));
    EXPECT_EQ(log.Lines(plError), QStringList{"Invalid directory for alias: " + fMissing});
    // Support mode lists the dataset id of each alias that has the grants table.
    QStringList idLines;
    for (const QString& line : log.Lines(plInfo))
        if (line.startsWith(','))
            idLines << line;
    ASSERT_EQ(idLines.size(), 1);
    EXPECT_TRUE(idLines[0].endsWith("," + fGranting + "," + fGranting)) << idLines[0].toStdString();
    EXPECT_FALSE(idLines[0].contains('{'));
    EXPECT_EQ(idLines[0].section(',', 1, 1).size(), 36);
}

TEST_P(GuestAccessTest, ProgressOfALongScan)
{
    QStringList aliases;
    for (int i = 0; i < 25; ++i)
        aliases << QStringLiteral("qvt_missing_%1").arg(i);
    TLogCapture log;
    QList<int> progress;
    TQvLivePermitted permitted(std::make_shared<TTestDatabaseConnection>(), nullptr);
    permitted.Load(Location(), Port(), aliases, "abcde", [&](int p) { progress << p; });
    EXPECT_EQ(progress, (QList<int>{4, 44, 84, 100}));
    EXPECT_EQ(log.Lines(plError).size(), 25);
    EXPECT_EQ(permitted.Count(), 0);
}

TEST_P(GuestAccessTest, OneAliasAnswers)
{
    const auto holder = HoldExclusively(fHeld);
    auto live = std::make_shared<TTestLive>();
    live->CompanyCode = QStringLiteral("AbCdE");
    TQvLiveGuestAccessPermitted check(std::make_shared<TTestDatabaseConnection>(), live);
    const struct
    {
        QString Alias;
        TGuestAccessPermission Answer;
    } cases[] = {
        {fGranting, TGuestAccessPermission::gaPermitted},
        {fOther, TGuestAccessPermission::gaNotPermitted},
        {fNoTable, TGuestAccessPermission::gaNotPermitted},
        {fHeld, TGuestAccessPermission::gaUnknownExclusive},
        {fMissing, TGuestAccessPermission::gaDBDirDoesNotExist},
    };
    for (const auto& c : cases)
        EXPECT_EQ(check.GuestAccessPermissionToAlias(Location(), c.Alias, Port()), c.Answer)
            << c.Alias.toStdString();

    live->CompanyCode = QStringLiteral("x' OR '1'='1");
    EXPECT_EQ(check.GuestAccessPermissionToAlias(Location(), fGranting, Port()),
              TGuestAccessPermission::gaNotPermitted);
    live->CompanyCode = QStringLiteral("abcde");
    live->LiveMode = false;
    EXPECT_EQ(check.GuestAccessPermissionToAlias(Location(), fGranting, Port()),
              TGuestAccessPermission::gaNotPermitted)
        << "outside hosted working nobody is a guest";
}

class TFixedOptionDir : public IQvOptionDir
{
public:
    QString OptionDir(TOptionType) override { return QvTest::TempPath("roaming/Options"); }
};

TEST(GuestAccessPersistence, AliasesPerServerInOrder)
{
    QvTest::TempDir();
    const auto dir = std::make_shared<TFixedOptionDir>();
    TQvLivePermitted saved(nullptr, nullptr);
    for (const char* alias : {"Farm B", "Farm A", "Farm C"})
        saved.AddAlias(QString::fromLatin1(alias));
    TQvLiveGuestAccessPersistence("live-db.example", dir).SaveGuestAccessAliases(saved);
    TQvLivePermitted other(nullptr, nullptr);
    other.AddAlias("Elsewhere");
    TQvLiveGuestAccessPersistence("live-db2", dir).SaveGuestAccessAliases(other);

    TQvLivePermitted read(nullptr, nullptr);
    TQvLiveGuestAccessPersistence("live-db.example", dir).ReadGuestAccessAliases(read);
    ASSERT_EQ(read.Count(), 3);
    EXPECT_EQ(read.GetAlias(0), "Farm B");
    EXPECT_EQ(read.GetAlias(1), "Farm A");
    EXPECT_EQ(read.GetAlias(2), "Farm C");
    const QByteArray file =
        QvTest::ReadFile(dir->OptionDir(TOptionType::otUserRoaming) + "/QvStart.xml");
    EXPECT_TRUE(file.contains("live_db_example"));
    EXPECT_TRUE(file.contains("LiveGuests3"));
    EXPECT_EQ(TQvLiveGuestAccessPersistence::SectionName(QString::fromUtf8("srv-1.b\u00e9 x")),
              QString::fromUtf8("srv_1_b\u00e9_x"));
}

} // namespace
