#include "core/crypto/MvEncryptP.h"
#include "core/crypto/MvPasswordHash.h"
#include "testing/QvEngineTest.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Security.h"
#include "upgrade/legacy/tests/LegacyTestSupport.h"
#include "upgrade/pipeline/Qv.DataUpgrade.AddOneUacPermission.h"

#include <gtest/gtest.h>

namespace {

class LegacySecurityTest : public LegacyStepTest
{
protected:
    // A context with the manager of a dataset written by version 5 and the single grant.
    TQvLegacyUpgradeContext SecurityContext(const QString& aRecorded, bool aForce = false)
    {
        TQvLegacyUpgradeSetup setup = ContextSetup(aRecorded, QString(), aForce);
        setup.Uac = &Manager(5);
        setup.Permissions = std::make_shared<TAddOneUacPermission>(*fDb, fLogging->Logger);
        setup.CipherKey = UacTestKeys().StringCipherKey();
        setup.KeyStoredInForm = [this](int aMajor) { fKeyForms << aMajor; };
        return TQvLegacyUpgradeContext(std::move(setup));
    }

    QList<int> fKeyForms;

    QString Version5(const QString& aText)
    {
        TMvEncrypt cipher(UacTestKeys().StringCipherKey());
        cipher.EncryptionForVersion5();
        return cipher.EncodeToString(aText);
    }

    void AddVersion5User(int aUserID, const QString& aStored)
    {
        Sql(QStringLiteral("INSERT INTO \"User\" (\"UserID\", \"UserName\", \"GivenName\", "
                           "\"Surname\", \"Password\", \"IsEnabled\", \"IsSysDefdUser\", "
                           "\"MustChangePassword\") VALUES (?, ?, '', '', ?, ?, ?, ?)"),
            {aUserID, QStringLiteral("user%1").arg(aUserID), aStored, true, false, false});
    }

    QString Password(int aUserID)
    {
        return Column(QStringLiteral("SELECT \"Password\" FROM \"User\" WHERE \"UserID\" = ?"),
                      {aUserID});
    }

    void AddNamedRole(int aRoleID, const QString& aName, bool aTemplate = false)
    {
        Sql(QStringLiteral("INSERT INTO \"Role\" (\"RoleID\", \"RoleName\", \"IsEnabled\", "
                           "\"IsTemplate\", \"Rank\", \"Flags\") VALUES (?, ?, ?, ?, ?, 0)"),
            {aRoleID, aName, true, aTemplate, aRoleID});
    }

    QString RoleID(const QString& aName)
    {
        return Column(QStringLiteral("SELECT \"RoleID\" FROM \"Role\" WHERE \"RoleName\" = ?"),
                      {aName});
    }

    // "item:types" of the role's permissions, in item order.
    QString Rights(const QString& aRoleID)
    {
        QSqlQuery q = fDb->Execute(
            QStringLiteral("SELECT \"AccessItemID\", \"AccessTypes\" FROM \"Permission\" WHERE "
                           "\"RoleID\" = ? ORDER BY \"AccessItemID\""),
            {aRoleID.toInt()});
        QStringList rights;
        while (q.next())
            rights << QStringLiteral("%1:%2").arg(q.value(0).toInt()).arg(q.value(1).toInt());
        return rights.join(u',');
    }
};

TEST_P(LegacySecurityTest, Version5PasswordsAreStoredAsTheirHash)
{
    AddVersion5User(2, Version5(QStringLiteral("Shearing Shed 7")));
    AddVersion5User(3, QString());
    const QString key = Config(QStringLiteral("DBKey"));
    TQvLegacyUpgradeContext context = SecurityContext("5.02");
    ReencryptUserPasswords(context);
    EXPECT_TRUE(TMvPasswordHash::Verify(QStringLiteral("Shearing Shed 7"), Password(2)));
    EXPECT_FALSE(TMvPasswordHash::Verify(QStringLiteral("shearing shed 7"), Password(2)));
    // An empty password stays empty, as the program keeps one.
    EXPECT_EQ(Password(3), "");
    // At level None the dataset key is left alone.
    EXPECT_EQ(Config(QStringLiteral("DBKey")), key);
}

TEST_P(LegacySecurityTest, TheDatasetKeyIsStoredInTheVersion6FormAboveLevelNone)
{
    SetConfig(QStringLiteral("SecurityLevel"), QStringLiteral("Standard"));
    SetConfig(QStringLiteral("DBKey"), Version5(QStringLiteral("paddock key")));
    TQvLegacyUpgradeContext context = SecurityContext("5.50");
    ASSERT_EQ(context.Uac()->DBKey(), "paddock key");
    ReencryptUserPasswords(context);
    TMvEncrypt version6(UacTestKeys().StringCipherKey());
    version6.EncryptionForVersion6();
    EXPECT_EQ(version6.DecodeFromString(Config(QStringLiteral("DBKey"))), "paddock key");
    // The key's re-encryption later in the upgrade must read it in that form.
    EXPECT_EQ(fKeyForms, QList<int>{6});
}

TEST_P(LegacySecurityTest, APasswordThatDoesNotDecodeFailsTheStep)
{
    AddVersion5User(2, Version5(QStringLiteral("first")));
    AddVersion5User(3, QStringLiteral("not a code at all!"));
    TQvLegacyUpgradeContext context = SecurityContext("5.02");
    EXPECT_ANY_THROW(ReencryptUserPasswords(context));
    // The rows before it are rewritten; the snapshot puts them back.
    EXPECT_TRUE(TMvPasswordHash::Verify(QStringLiteral("first"), Password(2)));
    EXPECT_EQ(Password(3), "not a code at all!");
}

// A dataset written by 5.02 with the shipped roles: the run adds the template roles, the
// permissions of later versions and the feed rights, and removes grazing and orphan rows.
TEST_P(LegacySecurityTest, AnOldDatasetsRolesAndPermissionsAreBroughtUpToDate)
{
    const QString manager = QStringLiteral("Manager (template)");
    AddNamedRole(2, manager, true);
    for (int item : {2, 7, 15, 17, 18, 50})
        Grant(2, item, 1);
    AddNamedRole(3, QStringLiteral("Consultant"));
    AddNamedRole(4, QStringLiteral("Data Entry (template)"), true);
    for (int role : {5, 7, 8, 13, 15, 16})
        AddRole(role);
    // Role 1 lacks the feed items, as before they existed, so the feed rights go in.
    Sql(QStringLiteral("DELETE FROM \"Permission\" WHERE \"AccessItemID\" BETWEEN 73 AND 77"));
    Grant(5, 60, 1);
    Grant(99, 2, 1);
    TQvLegacyUpgradeContext context = SecurityContext("5.02");
    context.Flags().SetRoleFlags = true;
    UpgradeUserManagementAndSecurity(context);

    EXPECT_EQ(Column("SELECT \"RoleName\" FROM \"Role\" WHERE \"Flags\" = 1 ORDER BY \"RoleID\""),
              "Administrator,Consultant,Data Entry (template)");
    const QString productionTemplate = RoleID(QStringLiteral("Production Only (template)"));
    const QString production = RoleID(QStringLiteral("Production Only"));
    const QString financialsTemplate = RoleID(QStringLiteral("Financials Only (template)"));
    ASSERT_FALSE(productionTemplate.isEmpty());
    ASSERT_FALSE(production.isEmpty());
    ASSERT_FALSE(financialsTemplate.isEmpty());
    EXPECT_FALSE(RoleID(QStringLiteral("Financials Only")).isEmpty());
    EXPECT_EQ(Column("SELECT \"Rank\" FROM \"Role\" WHERE \"RoleName\" IN ('Production Only "
                     "(template)', 'Production Only') ORDER BY \"Rank\""),
              "60,90");
    EXPECT_TRUE(Rights(productionTemplate).contains("17:0,18:0"))
        << Rights(productionTemplate).toStdString();
    EXPECT_TRUE(Rights(productionTemplate).startsWith("2:1,7:1,15:1,17:0"));
    EXPECT_TRUE(Rights(financialsTemplate).startsWith("2:0,7:0,15:0,17:1,18:1,50:0"))
        << Rights(financialsTemplate).toStdString();

    // The 6.1 passes: roles 15 and 16 take no 66 to 69; roles 3, 4, 7, 8 and 13 no 71, 72.
    EXPECT_EQ(Items(15), "64,65,71,72,73,74,75,76,77,80,81");
    EXPECT_EQ(Items(16), "64,65,71,72,73,74,75,76,77,80,81");
    EXPECT_EQ(Items(3), "64,65,66,67,68,69,75");
    EXPECT_EQ(Items(7), "64,65,66,67,68,69,75");
    EXPECT_EQ(Items(8), "64,65,66,67,68,69,75,76,77,81");
    EXPECT_EQ(Items(13), "64,65,66,67,68,69,73,74,75,76,77");
    EXPECT_EQ(Column("SELECT \"AccessTypes\" FROM \"Permission\" WHERE \"RoleID\" = 5 AND "
                     "\"AccessItemID\" IN (66, 67, 68, 69, 71, 72) ORDER BY \"AccessItemID\""),
              "1,16,16,1,16,1");
    // The grazing permissions are gone, and so are a missing role's rows.
    EXPECT_EQ(Column("SELECT COUNT(*) FROM \"Permission\" WHERE \"AccessItemID\" = 60 OR "
                     "\"RoleID\" = 99"),
              "0");
    // The 9.4 rights.
    EXPECT_EQ(Column("SELECT \"AccessItemID\" FROM \"Permission\" WHERE \"RoleID\" = 5 AND "
                     "\"AccessItemID\" IN (78, 80, 81) ORDER BY \"AccessItemID\""),
              "78,80,81");
    EXPECT_EQ(Column("SELECT \"AccessItemID\" FROM \"Permission\" WHERE \"RoleID\" = 1 AND "
                     "\"AccessItemID\" BETWEEN 73 AND 77 ORDER BY \"AccessItemID\""),
              "73,74,75,76,77");
    EXPECT_FALSE(fNotes->HasMessages());
}

TEST_P(LegacySecurityTest, FeedRightsGoInOnlyWhenTheAdministratorLacksItem73)
{
    AddRole(2);
    Grant(2, 60, 1);
    TQvLegacyUpgradeContext context = SecurityContext("9.4");
    UpgradeUserManagementAndSecurity(context);
    // Role 1 has item 73: no feed rows, not even for role 2; at 9.4 grazing rights stay.
    EXPECT_EQ(Items(2), "60");
    EXPECT_EQ(
        Column("SELECT COUNT(*) FROM \"Permission\" WHERE \"AccessItemID\" BETWEEN 74 AND 77"),
        "0");
    // At 9.4 none of the older versions' rights are granted.
    EXPECT_EQ(Column("SELECT COUNT(*) FROM \"Permission\" WHERE \"RoleID\" = 1 AND "
                     "\"AccessItemID\" = 73"),
              "1");
}

// The "Production Only" roles: kept while they have rights, made anew when they have none, and
// not made at all without the manager's template, which is logged and noted.
TEST_P(LegacySecurityTest, TheProductionOnlyRoleCases)
{
    struct TCase
    {
        const char* Name;
        bool Manager;
        bool TemplateExists;
        bool TemplateUsed;
        const char* TemplateRank; // of "Production Only (template)" afterwards; "" when none
    };
    const TCase cases[] = {
        {"used template kept", true, true, true, "7"},
        {"unused template made anew", true, true, false, "60"},
        {"no manager template", false, false, false, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Sql(QStringLiteral("DELETE FROM \"Permission\" WHERE \"RoleID\" <> 1"));
        Sql(QStringLiteral("DELETE FROM \"Role\" WHERE \"RoleID\" <> 1"));
        fNotes->Clear();
        fLogging->Logger->Lines.clear();
        if (c.Manager) {
            AddNamedRole(2, QStringLiteral("Manager (template)"), true);
            Grant(2, 17, 1);
        }
        if (c.TemplateExists) {
            AddNamedRole(7, QStringLiteral("Production Only (template)"), true);
            if (c.TemplateUsed)
                Grant(7, 17, 1);
        }
        if (!c.Manager) {
            Grant(99, 21, 1);
        }
        TQvLegacyUpgradeContext context = SecurityContext("9.4");
        UpgradeUserManagementAndSecurity(context);
        EXPECT_EQ(Column("SELECT \"Rank\" FROM \"Role\" WHERE \"RoleName\" = 'Production Only "
                         "(template)'"),
                  c.TemplateRank);
        if (c.TemplateUsed) {
            EXPECT_EQ(Rights("7"), "17:1");
        }
        if (!c.Manager) {
            EXPECT_EQ(RoleID(QStringLiteral("Production Only")), "");
            EXPECT_EQ(fNotes->GetMessageCount(NoteSecurity), 2);
            EXPECT_TRUE(Lines().join('\n').contains("Manager (template) role not found"))
                << Lines().join('\n').toStdString();
            // The run went on past the roles: orphan rows are still removed.
            EXPECT_EQ(Column("SELECT COUNT(*) FROM \"Permission\" WHERE \"RoleID\" NOT IN "
                             "(SELECT \"RoleID\" FROM \"Role\")"),
                      "0");
        } else {
            EXPECT_FALSE(fNotes->HasMessages());
        }
    }
}

QV_ON_EACH_ENGINE(LegacySecurityTest);

} // namespace
