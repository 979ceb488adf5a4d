/*
 * Checks how hosted mode is recognised, how the company code is worked out, which paths are
 * allowed, and how programs lock a dataset against each other. The mode object takes its settings,
 * command line and user name from outside, so most cases run on made-up values, while one test
 * writes to the machine's settings store and reads it back. The directory test puts the live
 * object on top of a mode, whose company code decides which alias paths pass. The lock tests use
 * real connections, each one playing a separate program.
 */
#include "datasets/PLiveD.h"
#include "datasets/Qv.Dataset.Lock.h"

#include "core/log/Qv.DatabaseErrorCodes.h"
#include "core/log/Qv.RuntimeErrors.h"
#include "core/options/QvProductNames.h"
#include "platform/db/tests/DbTestSupport.h"
#include "platform/os/UserRegistry.h"

#include <gtest/gtest.h>

namespace {

// The list is captured by value, so the function stays valid after the caller's argument is gone.
TCommandLine Args(const QStringList& args)
{
    return [args] { return args; };
}

// No domain at all (nullopt) and a domain that is not hosted are separate cases, hence the
// optional. The default arguments carry no switch, so that hosted mode then depends on the domain
// alone.
std::shared_ptr<TQuorvelLiveMode> Live(std::optional<QString> domain, const QString& user,
                                       const QStringList& args = {QStringLiteral("/opt/Ostrel")},
                                       const QString& companyCode = QString())
{
    TQvLiveSettings settings;
    settings.LogonDomain = std::move(domain);
    settings.CompanyCode = companyCode;
    return std::make_shared<TQuorvelLiveMode>(settings, Args(args), [user] { return user; });
}

} // namespace

TEST(LiveMode, HostedOnlyWhereTheSettingsNameAHostedDomain)
{
    struct Case
    {
        const char* Name;
        std::optional<QString> Domain;
        QStringList Args;
        bool Hosted;
    };
    // The LV switch counts when a domain is set and the program is Ostrel. The name is taken
    // without path and extension, and the switch may start with a hyphen or a backslash, in either
    // case: "/x/Ostrel.exe" with "\lv" is hosted.
    const Case cases[] = {
        {"no domain, even with LV", std::nullopt, {"Ostrel", "-LV"}, false},
        {"hosted domain any case", QStringLiteral("qvlive"), {"Ostrel"}, true},
        {"test domain", QStringLiteral("QVLTEST"), {"Other"}, true},
        {"other domain", QStringLiteral("FARM"), {"Ostrel"}, false},
        {"LV for the export program", QStringLiteral("FARM"), {"/x/Ostrel.exe", "\\lv"}, true},
        {"LV ignored by other programs", QStringLiteral("FARM"), {"Budget", "-LV"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Live(c.Domain, QStringLiteral("x"), c.Args)->GetIsLiveMode(), c.Hosted) << c.Name;
}

TEST(LiveMode, CompanyCodeFromSettingOrUserName)
{
    // The code is the part of the user name before the hyphen, in lower case. Five and six letters
    // are accepted below, while the four of "abcd-jo" raise the exception.
    EXPECT_EQ(Live(QStringLiteral("QVLIVE"), QStringLiteral("abcde-jo"))->GetCompanyCode(),
              QStringLiteral("abcde"));
    EXPECT_EQ(Live(QStringLiteral("QVLIVE"), QStringLiteral("ABCDEF-jo"))->GetCompanyCode(),
              QStringLiteral("abcdef"));
    // This user name has no hyphen and maps to a fixed code instead of failing.
    EXPECT_EQ(Live(QStringLiteral("qvlive"), QStringLiteral("Administrator"))->GetCompanyCode(),
              QStringLiteral("zentu"));
    // A code from the settings wins over the user name and is put in lower case too. It helps here
    // because "abcd-jo" yields none.
    EXPECT_EQ(Live(QStringLiteral("QVLIVE"), QStringLiteral("abcd-jo"), {"Ostrel"},
                   QStringLiteral("Farmco"))
                  ->GetCompanyCode(),
              QStringLiteral("farmco"));
    EXPECT_THROW(Live(QStringLiteral("QVLIVE"), QStringLiteral("abcd-jo"))->GetCompanyCode(),
                 EQvLiveCompanyCodeNotFound);
    EXPECT_THROW(Live(QStringLiteral("FARM"), QStringLiteral("live_admin"))->GetCompanyCode(),
                 EQvLiveCompanyCodeNotFound);
    // The same user name gives a code under the hosted domain, but outside hosted mode it is not
    // consulted.
    EXPECT_THROW(Live(QStringLiteral("FARM"), QStringLiteral("abcde-jo"))->GetCompanyCode(),
                 EQvLiveCompanyCodeNotFound);
    // A configured code is returned even when no domain is set.
    EXPECT_EQ(Live(std::nullopt, QStringLiteral("x"), {"Ostrel"}, QStringLiteral("farmco"))
                  ->GetCompanyCode(),
              QStringLiteral("farmco"));
}

TEST(LiveMode, DirectoriesAndAliasPaths)
{
    auto mode = Live(QStringLiteral("QVLIVE"), QStringLiteral("abcdef-jo"));
    // Network shares and the H: drive are accepted, the local C: drive is not.
    EXPECT_TRUE(mode->ValidLiveDirectory(QStringLiteral("\\\\srv\\share\\x")));
    EXPECT_TRUE(mode->ValidLiveDirectory(QStringLiteral("h:\\x")));
    EXPECT_FALSE(mode->ValidLiveDirectory(QStringLiteral("C:\\x")));

    TQuorvelLive live(mode, {QStringLiteral("srv1")});
    // A path passes when it has a directory named after the company code, here "abcdef". Letter
    // case, the kind of separator and a trailing slash make no difference.
    EXPECT_TRUE(live.AliasIsPermitted(QStringLiteral("H:\\Data\\abcdef\\Farm")));
    EXPECT_TRUE(live.AliasIsPermitted(QStringLiteral("/data/ABCDEF/Farm/")));
    EXPECT_FALSE(live.AliasIsPermitted(QStringLiteral("H:\\Data\\other\\Farm")));
    // The code does appear in this path, but the ".." steps out of it again, so the path must be
    // resolved before it is compared.
    EXPECT_FALSE(live.AliasIsPermitted(QStringLiteral("/data/abcdef/../other/Farm")));
    EXPECT_FALSE(live.AliasIsPermitted(QStringLiteral("Farm")));
}

TEST(LiveMode, SettingsComeFromTheMachineStore)
{
    QvOs::TUserRegistry machine(MachineRegistryFilePath());
    const QString key = GetProductRegistryKey() + QStringLiteral("\\Hosted");
    // This read has to come before the writes below: it shows that a missing entry gives an empty
    // optional and not an empty text.
    EXPECT_FALSE(TQvLiveSettings::Read().LogonDomain.has_value());
    machine.WriteString(key, QStringLiteral("LogonDomain"), QStringLiteral("QVLIVE"));
    machine.WriteString(key, QStringLiteral("CompanyCode"), QStringLiteral("farmco"));
    machine.WriteString(key, QStringLiteral("Servers"), QStringLiteral("db1; db2;"));
    const TQvLiveSettings settings = TQvLiveSettings::Read();
    EXPECT_EQ(settings.LogonDomain, QStringLiteral("QVLIVE"));
    EXPECT_EQ(settings.CompanyCode, QStringLiteral("farmco"));
    // The list is split at semicolons and trimmed, and the empty piece after the last semicolon is
    // dropped: "db1; db2;" gives two servers.
    EXPECT_EQ(settings.Servers, (QStringList{QStringLiteral("db1"), QStringLiteral("db2")}));
}

class DatasetLockTest : public DbEngineTest
{};

TEST_P(DatasetLockTest, ExclusiveLockShutsOutOtherPrograms)
{
    auto other = Connect();
    {
        // The inner block limits the life of the exclusive lock. Its destructor must release it
        // before the shared locks further down can be taken.
        TQvDatasetLock exclusive(*FDb, true);
        // A plain throw check would not look at the error code, so the exception is caught by
        // hand.
        try {
            TQvDatasetLock refused(*other, false);
            FAIL() << "a second program was let in";
        } catch (const EnxDatabaseError& e) {
            EXPECT_EQ(e.ErrorCode(), QvDbError::DatasetLocked);
        }
    }
    TQvDatasetLock shared(*other, false);
    TQvDatasetLock alsoShared(*FDb, false);
    // Shared locks get along with each other but shut out an exclusive one, asked for here over a
    // third connection.
    EXPECT_THROW(TQvDatasetLock(*Connect(), true), EnxDatabaseError);
}

QV_ON_EACH_ENGINE(DatasetLockTest);
