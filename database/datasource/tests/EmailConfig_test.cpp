#include "database/access/tests/DbAccessTestSupport.h"
#include "database/datasource/Qv.DataSource.EmailConfig.h"
#include "database/datasource/tests/DataSourceTestSupport.h"

namespace {

TDbTableDef EmailConfigDef()
{
    TDbTableDef def;
    def.TableName = QStringLiteral("EmailConfig");
    def.Fields = {FieldDef(QStringLiteral("ID"), TDbFieldType::ftAutoInc),
                  FieldDef(QStringLiteral("UserID"), TDbFieldType::ftWord32),
                  FieldDef(QStringLiteral("EmailMethod"), TDbFieldType::ftWord16),
                  FieldDef(QStringLiteral("AccountName"), TDbFieldType::ftShortString, 50),
                  FieldDef(QStringLiteral("AccountType"), TDbFieldType::ftWord16),
                  FieldDef(QStringLiteral("EmailAddress"), TDbFieldType::ftShortString, 254),
                  FieldDef(QStringLiteral("ReplyAddress"), TDbFieldType::ftShortString, 254),
                  FieldDef(QStringLiteral("Username"), TDbFieldType::ftShortString, 254),
                  FieldDef(QStringLiteral("Password"), TDbFieldType::ftNullString, 1024),
                  FieldDef(QStringLiteral("IncomingHost"), TDbFieldType::ftShortString, 254),
                  FieldDef(QStringLiteral("OutgoingHost"), TDbFieldType::ftShortString, 254),
                  FieldDef(QStringLiteral("Port"), TDbFieldType::ftWord16),
                  FieldDef(QStringLiteral("SSLMethod"), TDbFieldType::ftWord16),
                  FieldDef(QStringLiteral("SSLMode"), TDbFieldType::ftWord16),
                  FieldDef(QStringLiteral("AuthType"), TDbFieldType::ftInt16),
                  FieldDef(QStringLiteral("UseTLS"), TDbFieldType::ftInt16)};
    TDbIndexDef byId;
    byId.Name = QStringLiteral("idxID");
    byId.Dups = TDbIndexDups::idNone;
    byId.Fields = {{QStringLiteral("ID")}};
    TDbIndexDef byUser;
    byUser.Name = QStringLiteral("idxUserIDEmailMethod");
    byUser.Dups = TDbIndexDups::idNone;
    byUser.Fields = {{QStringLiteral("UserID")}, {QStringLiteral("EmailMethod")}};
    def.Indices = {byId, byUser};
    return def;
}

class TConfig : public IEmailAccountValues
{
public:
    QString GetAccountName() const override { return AccountName; }
    int16_t GetAccountType() const override { return 2; }
    QString GetEmailAddress() const override { return Address; }
    QString GetPassword() const override { return QStringLiteral("ENC:0a1b2c"); }
    uint16_t GetPort() const override { return 587; }
    QString GetReplyAddress() const override { return QStringLiteral("reply@farm.example"); }
    int16_t GetSSLMethod() const override { return 3; }
    int16_t GetSSLMode() const override { return 1; }
    QString GetUsername() const override { return QStringLiteral("o'brien"); }
    QString GetIncomingMailServer() const override { return QStringLiteral("imap.example"); }
    QString GetOutgoingMailServer() const override { return QStringLiteral("smtp.example"); }
    int16_t GetAuthType() const override { return 1; }
    int16_t GetUseTLS() const override { return 3; }
    QString AccountName = QStringLiteral("Farm office");
    QString Address = QStringLiteral("o'brien@farm.example");
};

using TProvider = TTestDatabaseProvider;

} // namespace

class EmailConfigTest : public DbAccessTest
{
protected:
    void SetUp() override
    {
        DbAccessTest::SetUp();
        if (IsSkipped())
            return;
        fDb->CreateTable(EmailConfigDef());
        fProvider = std::make_shared<TProvider>();
        fProvider->Db = fDb.get();
    }
    std::shared_ptr<TProvider> fProvider;
};
QV_ON_EACH_ENGINE(EmailConfigTest);

TEST_P(EmailConfigTest, SavesLoadsAndUpdatesOneUsersAccountForOneMethod)
{
    TEmailConfigDS writer(fProvider);
    TConfig config;
    writer.Save(7, 1, config, true);
    const uint32_t first = writer.GetId();
    EXPECT_GT(first, 0u);
    config.AccountName = QStringLiteral("Other method");
    writer.Save(7, 2, config, true);
    EXPECT_GT(writer.GetId(), first);
    config.AccountName = QStringLiteral("Other user");
    writer.Save(8, 1, config, true);

    TEmailConfigDS reader(fProvider);
    ASSERT_TRUE(reader.Load(7, 1));
    EXPECT_EQ(reader.GetId(), first);
    EXPECT_EQ(reader.GetAccountName(), QStringLiteral("Farm office"));
    EXPECT_EQ(reader.GetEmailAddress(), QStringLiteral("o'brien@farm.example"));
    EXPECT_EQ(reader.GetUsername(), QStringLiteral("o'brien"));
    EXPECT_EQ(reader.GetPassword(), QStringLiteral("ENC:0a1b2c"));
    EXPECT_EQ(reader.GetPort(), 587);
    EXPECT_EQ(reader.GetAccountType(), 2);
    EXPECT_EQ(reader.GetSSLMethod(), 3);
    EXPECT_EQ(reader.GetUseTLS(), 3);
    EXPECT_EQ(reader.GetOutgoingMailServer(), QStringLiteral("smtp.example"));

    // No row for that user and method: false, the values of the last load stay.
    EXPECT_FALSE(reader.Load(9, 1));
    EXPECT_EQ(reader.GetAccountName(), QStringLiteral("Farm office"));

    config.AccountName = QStringLiteral("Renamed");
    config.Address = QStringLiteral("new'one@farm.example");
    writer.Save(7, 1, config, false);
    ASSERT_TRUE(reader.Load(7, 1));
    EXPECT_EQ(reader.GetAccountName(), QStringLiteral("Renamed"));
    EXPECT_EQ(reader.GetEmailAddress(), QStringLiteral("new'one@farm.example"));
    ASSERT_TRUE(reader.Load(7, 2));
    EXPECT_EQ(reader.GetAccountName(), QStringLiteral("Other method"));
    ASSERT_TRUE(reader.Load(8, 1));
    EXPECT_EQ(reader.GetAccountName(), QStringLiteral("Other user"));
}

TEST_P(EmailConfigTest, AMissingTableRaises)
{
    fDb->DeleteTable(QStringLiteral("EmailConfig"));
    TEmailConfigDS reader(fProvider);
    EXPECT_THROW(reader.Load(7, 1), EDbError);
}
