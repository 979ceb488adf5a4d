/*
 * Checks the services that surround the upgrade steps: the log file, the environment that follows
 * upgrade signals, the folder for detached files, and the step that moves the stored DBKey to
 * another cipher. The environment gets its facts as callables, so each test supplies fixed answers
 * in place of a real session. Signals also change DatabaseProviderState, which is shared beyond a
 * single environment, so the order in which they are sent matters. Only the DBKey test works on a
 * real database, once per engine.
 */
#include "upgrade/pipeline/Qv.DataUpgrade.DataUpgradeEnvironment.h"
#include "upgrade/pipeline/Qv.DataUpgrade.LoggerLifetimeManager.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Logging.h"
#include "upgrade/pipeline/Qv.DataUpgrade.UAC.ReencryptDBKey.h"
#include "upgrade/pipeline/tests/DataUpgradeTestSupport.h"

#include "core/base/AVersionInfoP.h"
#include "core/base/MvWin32.h"
#include "core/crypto/MvEncryptP.h"
#include "core/crypto/UacStringEncrypt.h"
#include "core/signals/Qv.Service.SignalClient.h"
#include "database/access/ADatabaseProvider.h"
#include "platform/db/DbDatabase.h"
#include "testing/QvEngineTest.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace UpgradeTest;

namespace {

// Here 11.9 is the program's version and aData the version of the data; the two are independent.
// No database callable is passed, so callers that need a database must supply it separately, as
// ReencryptTest does.
std::shared_ptr<TQvDataUpgradeEnvironment> Environment(const QString& aName,
                                                       const std::shared_ptr<IQvVersion>& aData)
{
    TQvDataUpgradeSessionFacts facts;
    facts.DataName = [aName] { return aName; };
    facts.DataVersion = [aData] { return aData; };
    return std::make_shared<TQvDataUpgradeEnvironment>(
        std::make_shared<TQvVersionInfo>(11, 9, 0, 0), std::make_shared<TQvSignalClient>(), facts,
        nullptr);
}

TEST(DataUpgradeLogging, FileNamedByMomentTargetAndDatasetLinesInUtf8)
{
    const QString logs = QvTest::TempPath("Logs");
    // The clock is fixed at 07:05:09.030 on 4 March 2026, which gives 20260304_0705 in the name:
    // seconds and milliseconds are left out. The dataset's trailing dot is dropped, so "Smith &
    // Co." becomes "Smith & Co".
    TQvDataUpgradeLogging logging(Environment("Smith & Co.", Version(10, 0)), logs,
                                  [] { return QDateTime(QDate(2026, 3, 4), QTime(7, 5, 9, 30)); });
    const QString name = logging.GetLogFilename();
    EXPECT_EQ(
        name.toStdString(),
        QDir(logs).filePath("20260304_0705_Version11.9_Smith & Co_QvUpgrade.log").toStdString());
    EXPECT_EQ(logging.GetLogFilename(), name);
    logging.GetLogger()->Info(QStringLiteral("Café"));
    logging.GetLogger()->Error(QStringLiteral("broken"));
    // The file is read while the logging object is still alive, so each line must have reached the
    // disk by the time the logging call returns.
    const QString text = QString::fromUtf8(QvTest::ReadFile(name));
    // The time is matched by its shape only. The level is padded to five characters so that the
    // texts line up, and lines end in CR LF.
    const QRegularExpression lines(
        QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:\\d{3}: \\[INFO \\] Café\r\n"
                       "\\d\\d:\\d\\d:\\d\\d:\\d{3}: \\[ERROR\\] broken\r\n$"));
    EXPECT_TRUE(lines.match(text).hasMatch()) << text.toStdString();
    // Milliseconds are padded to three digits, so 4 is written as 004.
    EXPECT_EQ(TQvDataUpgradeLogging::FormatLine(plWarn, "w",
                                                QDateTime(QDate(2026, 1, 1), QTime(13, 2, 3, 4)))
                  .toStdString(),
              "13:02:03:004: [WARN ] w");
}

TEST(DataUpgradeEnvironment, FlagsFollowTheSignalsAndAnEndedUpgradeGetsANewOne)
{
    TContainer container;
    // Resolving gives one shared instance until the lifetime manager lets it go when an upgrade
    // ends; the next resolve then runs the factory again.
    container.RegisterType<IQvDataUpgradeEnvironment, TQvDataUpgradeEnvironment>()
        .AsReleasableSingleton(std::make_shared<TQvDataUpgradeLoggerLifetimeManager>())
        .DelegateTo([] {
            TQvDataUpgradeSessionFacts facts;
            facts.DataVersion = [] { return Version(9, 9); };
            facts.DataDirectory = [] { return QStringLiteral("/data/Farm"); };
            TMvDataBase* none = nullptr;
            return std::make_shared<TQvDataUpgradeEnvironment>(
                std::make_shared<TQvVersionInfo>(11, 9, 0, 0), std::make_shared<TQvSignalClient>(),
                facts, [none] { return none; });
        });
    container.Build();
    // This client is not the one handed to the environment, so the signals have to travel between
    // separate clients.
    TQvSignalClient sender;
    auto first = container.Resolve<IQvDataUpgradeEnvironment>();
    EXPECT_EQ(first, container.Resolve<IQvDataUpgradeEnvironment>());
    // Without an override, the encryption version is the major part of the data version, here 9
    // from 9.9.
    EXPECT_EQ(first->GetEncryptionVersion(), 9);
    // No data name is supplied, so the identity comes from the last part of the data directory.
    EXPECT_EQ(first->GetDataIdentity().toStdString(), "Farm");
    EXPECT_EQ(first->GetDetachedFilesDirectory().toStdString(), "/data/Farm/DetachedFiles");
    sender.SendSignal(QString::fromLatin1(QvUpgradeSignals::Started));
    EXPECT_TRUE(first->GetUpgradeInProgress());
    // The override is set while an upgrade runs and must be cleared however the upgrade ends,
    // because it lies outside the environment object and would outlast it.
    EXPECT_TRUE(DatabaseProviderState().UpgradeOverride);
    sender.SendSignal(QString::fromLatin1(QvUpgradeSignals::LegacyStarted));
    EXPECT_TRUE(first->GetLegacyUpgradeInProgress());
    sender.SendSignal(QString::fromLatin1(QvUpgradeSignals::LegacyComplete));
    EXPECT_FALSE(first->GetLegacyUpgradeInProgress());
    // The in-progress flag falls when the legacy part completes, but the performed flag stays up
    // for the rest of this environment's life.
    EXPECT_TRUE(first->GetLegacyUpgradePerformed());
    first->OverrideEncryptionVersion(11);
    EXPECT_EQ(first->GetEncryptionVersion(), 11);

    sender.SendSignal(QString::fromLatin1(QvUpgradeSignals::EndedWithError), "failed");
    EXPECT_FALSE(DatabaseProviderState().UpgradeOverride);
    const auto second = container.Resolve<IQvDataUpgradeEnvironment>();
    // The first environment is still held, so a new object cannot land on its address. The new one
    // starts with its flags down.
    EXPECT_NE(second, first);
    EXPECT_FALSE(second->GetUpgradeInProgress());
    EXPECT_FALSE(second->GetLegacyUpgradePerformed());
    // The ended one, still held by its window until that goes, leaves the next upgrade's start
    // and its connections to the new one, also when it goes meanwhile.
    sender.SendSignal(QString::fromLatin1(QvUpgradeSignals::Started));
    EXPECT_FALSE(first->GetUpgradeInProgress());
    EXPECT_TRUE(second->GetUpgradeInProgress());
    first.reset();
    EXPECT_TRUE(DatabaseProviderState().UpgradeOverride);
    for (const char* ending : {QvUpgradeSignals::Complete, QvUpgradeSignals::Cancelled,
                               QvUpgradeSignals::DatasetClosed}) {
        // Only the first round ends an upgrade that was started. The later two show that the
        // signal alone is enough to retire the current environment. Holding the old one keeps its
        // address from being reused.
        const auto before = container.Resolve<IQvDataUpgradeEnvironment>();
        sender.SendSignal(QString::fromLatin1(ending));
        EXPECT_NE(container.Resolve<IQvDataUpgradeEnvironment>(), before) << ending;
    }
}

TEST(DataUpgradeEnvironment, DetachedFilesLieInTheDataFolderOrForAServerInTheDocuments)
{
    const QString documents = TMvWinPath::GetMyDocumentsDir();
    struct TCase
    {
        // An empty server name selects the data directory; otherwise the path is built from
        // documents, server and alias.
        const char* Server;
        const char* Alias;
        QString Expected;
    } cases[] = {
        {"", "", "/data/Farm/DetachedFiles"},
        {"db.example", "Farm", documents + "/db.example/Farm/DetachedFiles"},
        {"10.0.0.7", "Smith", documents + "/10.0.0.7/Smith/DetachedFiles"},
        // A name from the connection settings never leads out of the documents folder.
        {"../../etc", "..", documents + "/.._.._etc/_/DetachedFiles"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Server);
        TQvDataUpgradeSessionFacts facts;
        // The data directory is set in every case, so the server cases also show that a server
        // name takes precedence over it.
        facts.DataDirectory = [] { return QStringLiteral("/data/Farm"); };
        facts.ServerName = [&c] { return QString::fromLatin1(c.Server); };
        facts.ServerAlias = [&c] { return QString::fromLatin1(c.Alias); };
        const TQvDataUpgradeEnvironment environment(std::make_shared<TQvVersionInfo>(11, 9, 0, 0),
                                                    std::make_shared<TQvSignalClient>(), facts,
                                                    nullptr);
        EXPECT_EQ(environment.GetDetachedFilesDirectory().toStdString(), c.Expected.toStdString());
    }
}

// Gives each test an open database on the engine under test, and runs the upgrade step against it.
// The fixture owns the database, and the step only borrows it.
class ReencryptTest : public QvTest::TEngineTest
{
protected:
    void SetUp() override
    {
        TEngineTest::SetUp();
        // A skip raised in the base class ends only the base's own SetUp, so without this check
        // the code below would still go on to open a database.
        if (IsSkipped())
            return;
        auto session = std::make_shared<TDbSession>();
        session->SetServerMode(Mode());
        if (Remote())
            session->SetServer(Server());
        FDb = std::make_unique<TMvDataBase>(session);
        // On a server the database is opened by name, so it must exist already. Otherwise the
        // alias path is a folder, which is made first, and the database is created in it.
        if (Remote()) {
            FDb->SetAliasPath(FPg->Name());
            FDb->Open();
        } else {
            FDb->SetAliasPath(QvTest::TempPath("Farm"));
            QDir().mkpath(FDb->AliasPath());
            FDb->Create();
        }
    }

    QString Stored()
    {
        QSqlQuery q =
            FDb->Execute("SELECT \"PropValue\" FROM \"UACConfig\" WHERE \"PropName\" = 'DBKey'");
        // A missing row and an empty value both come back as an empty string.
        return q.next() ? q.value(0).toString() : QString();
    }

    std::shared_ptr<IQvDataUpgradeResult> Run(const std::shared_ptr<IQvVersion>& aData)
    {
        TMvDataBase* db = FDb.get();
        // Each call makes a new step, so nothing carries over between runs except the database and
        // the logger.
        TUACReencryptDBKeyUpgrader step(Environment("Farm", aData),
                                        TMainDatabaseFactory([db] { return db; }), Key);
        step.SetLogger(FLogger);
        return step.DoUpgrade();
    }

    const QByteArray Key = "installation key";
    std::shared_ptr<TMemoryLogger> FLogger = std::make_shared<TMemoryLogger>();
    std::unique_ptr<TMvDataBase> FDb;
};

// The runs build on one another: no table, then an empty key, then an old key in data that is too
// new, then the same key in older data. The third run must leave the value alone, or the last
// would have nothing to convert.
TEST_P(ReencryptTest, OlderKeyMovesToTheAesCipherBeforeVersion10Only)
{
    EXPECT_EQ(Run(Version(9, 9))->GetStatus(), TQvDataUpgradeStatus::durOk) << "no UACConfig table";
    FDb->Execute(
        "CREATE TABLE \"UACConfig\" (\"PropName\" VARCHAR(40), \"PropValue\" VARCHAR(400))");
    // The names are quoted in all statements, since PostgreSQL would otherwise fold them to lower
    // case and not find the table.
    FDb->Execute("INSERT INTO \"UACConfig\" (\"PropName\", \"PropValue\") VALUES ('DBKey', '')");
    EXPECT_EQ(Run(Version(9, 9))->GetStatus(), TQvDataUpgradeStatus::durOk);
    EXPECT_TRUE(Stored().isEmpty()) << "an empty key is not rewritten";

    TMvEncrypt older(Key);
    // The mode has to be set before encoding, so that the stored text is in the older form the
    // step expects.
    older.EncryptionForVersion6();
    const QString legacy = older.EncodeToString("table secret");
    FDb->Execute("UPDATE \"UACConfig\" SET \"PropValue\" = ? WHERE \"PropName\" = 'DBKey'",
                 {legacy});
    // The data version alone decides here: the value is still in the old form, yet at 10.0 the
    // step does not touch it.
    EXPECT_EQ(Run(Version(10, 0))->GetStatus(), TQvDataUpgradeStatus::durNotApplicable);
    EXPECT_EQ(Stored(), legacy);

    EXPECT_EQ(Run(Version(9, 9))->GetStatus(), TQvDataUpgradeStatus::durOk);
    EXPECT_NE(Stored(), legacy);
    // Decoding with the same installation key gives back the plain text, so only the cipher around
    // it has changed.
    EXPECT_EQ(TUacStringEncrypt(Key).DecodeString(Stored()).toStdString(), "table secret");
    // The logger has collected lines since the first run, so a single line means that the three
    // runs which changed nothing logged nothing.
    EXPECT_EQ(FLogger->Lines().join('|').toStdString(), "I: Finished updating UACConfig.");
}

// A parameterized test runs only once it is instantiated; this supplies the engines.
QV_ON_EACH_ENGINE(ReencryptTest);

} // namespace
