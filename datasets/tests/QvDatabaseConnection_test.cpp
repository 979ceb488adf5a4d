#include "datasets/Qv.Database.Connection.h"
#include "datasets/Qv.Session.DBUtil.h"

#include "core/options/QvProductNames.h"
#include "platform/os/UserRegistry.h"
#include "testing/QvTest.h"

#include <gtest/gtest.h>

TEST(DatabaseConnection, SizesAndVersionNumbers)
{
    const std::pair<qint64, const char*> sizes[] = {{0, "0 Bytes"},
                                                    {1024, "1024 Bytes"},
                                                    {1536, "1.5 KB"},
                                                    {1048577, "1 MB"},
                                                    {5LL * 1024 * 1024 * 1024 + 1, "5 GB"}};
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(FormatByteSize(bytes), QString::fromLatin1(text)) << bytes;
    const std::pair<const char*, uint32_t> versions[] = {
        {"4.5010 build", 45010},       {"Release 4.50", 450}, {"", 0}, {"none", 0},
        {"15.4 (Debian 15.4-1)", 154}, {"99999999999", 0}};
    for (const auto& [text, number] : versions)
        EXPECT_EQ(TDBServerEngineMetaData::VersionNumber(QString::fromLatin1(text)), number)
            << text;
}

TEST(DatabaseConnection, EmbeddedDatasetLiesInTheLocationsFolder)
{
    TQvDatabaseConnection connection;
    connection.Connect(QStringLiteral("/data"), QStringLiteral("Farm"), 0,
                       TQuorvelSysUser::qsuReadWrite, TDbServerMode::smEmbedded);
    EXPECT_EQ(connection.Database()->AliasPath(), QStringLiteral("/data/Farm"));
    for (const char* alias : {"../x", "a/b", "a\\b", "..", ""}) {
        EXPECT_THROW(connection.Connect(QStringLiteral("/data"), QString::fromLatin1(alias), 0,
                                        TQuorvelSysUser::qsuReadWrite, TDbServerMode::smEmbedded),
                     EDbError)
            << alias;
        EXPECT_EQ(connection.Database(), nullptr);
    }
}

TEST(DatabaseConnection, SystemUsersComeFromTheSettings)
{
    TQvSysUsers defaults = TQvSysUsers::Read();
    EXPECT_EQ(defaults.Login(TQuorvelSysUser::qsuAdmin).User, QStringLiteral("sys.qva"));
    EXPECT_TRUE(defaults.Login(TQuorvelSysUser::qsuAdmin).Password.isEmpty());

    QvOs::TUserRegistry machine(MachineRegistryFilePath());
    const QString key = GetProductRegistryKey() + QStringLiteral("\\Database Server");
    machine.WriteString(key, QStringLiteral("Host"), QStringLiteral("db.farm"));
    machine.WriteInteger(key, QStringLiteral("Port"), 16000);
    machine.WriteString(key, QStringLiteral("ReadWriteUser"), QStringLiteral("clerk"));
    // A password in the plain settings is not taken; the keys file holds the secrets.
    machine.WriteString(key, QStringLiteral("ReadWritePassword"), QStringLiteral("plain"));
    const QString keysFile = QvTest::TempPath(QStringLiteral("keys/QvKeys.conf"));
    QvTest::WriteFile(keysFile, "SysUserReadWritePassword=" + QByteArray("s3cret").toHex() + "\n");
    EXPECT_TRUE(TQvSysUsers::Read().Login(TQuorvelSysUser::qsuReadWrite).Password.isEmpty());
    const TQvSysUsers users = TQvSysUsers::Read(keysFile);
    const TDbServerSettings login = users.Login(TQuorvelSysUser::qsuReadWrite);
    EXPECT_EQ(login.Host, QStringLiteral("db.farm"));
    EXPECT_EQ(login.Port, 16000);
    EXPECT_EQ(login.User, QStringLiteral("clerk"));
    EXPECT_EQ(login.Password, QStringLiteral("s3cret"));
    EXPECT_EQ(users.Login(TQuorvelSysUser::qsuReadOnly, QStringLiteral("other"), 5433).Host,
              QStringLiteral("other"));
    EXPECT_EQ(users.Login(TQuorvelSysUser::qsuReadOnly).User, QStringLiteral("sys.qvro"));
}
