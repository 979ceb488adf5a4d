#pragma once

// A dataset made by the program's schema build on either engine, with the template's access
// control (the administrator "Admin" and his role) and a few users, roles and rights of the
// tests' own.

#include "access/UacManager.h"
#include "core/crypto/MvCipherKeys.h"
#include "core/crypto/MvPasswordHash.h"
#include "database/access/tests/DbAccessTestSupport.h"
#include "database/schema/MvSchemaBuilder.h"
#include "datasets/tests/SessionTestSupport.h"

#include <QSqlQuery>

inline TMvCipherKeys UacTestKeys()
{
    return TMvCipherKeys::LoadFromFile(QStringLiteral(QV_TEST_KEYS_FILE));
}

// The shipped administrator password, which the template's "Admin" starts with.
inline QString DefaultAdminPassword()
{
    return QString::fromUtf8(TMvCipherKeys::LoadFromFile(QStringLiteral(QV_SCHEMA_KEYS))
                                 .Value(QStringLiteral("DefaultAdminPassword")));
}

// A quick hash: the tests need its form, not its strength.
inline QString TestHash(const QString& aPassword)
{
    return TMvPasswordHash::Hash(aPassword.toUtf8(), QByteArray(), 1000);
}

class UacDatasetTest : public DbAccessTest
{
protected:
    void SetUp() override
    {
        DbAccessTest::SetUp();
        if (IsSkipped())
            return;
        SetSchemaTemplateDir(SessionTemplateFolder());
        CreateMissingDictionaryTables(*fDb, nullptr, QString());
    }

    void TearDown() override
    {
        TUACFactory::FreeUACManager();
        fManager.reset();
        SetSchemaTemplateDir(QString());
        DbAccessTest::TearDown();
    }

    void Sql(const QString& aSql, const QVariantList& aValues = {}) { fDb->Execute(aSql, aValues); }

    QString Config(const QString& aName)
    {
        QSqlQuery q = fDb->Execute(
            QStringLiteral("SELECT \"PropValue\" FROM \"UACConfig\" WHERE \"PropName\" = ?"),
            {aName});
        return q.next() ? q.value(0).toString() : QStringLiteral("(missing)");
    }

    void SetConfig(const QString& aName, const QString& aValue)
    {
        Sql(QStringLiteral("DELETE FROM \"UACConfig\" WHERE \"PropName\" = ?"), {aName});
        Sql(QStringLiteral("INSERT INTO \"UACConfig\" (\"PropName\", \"PropValue\") VALUES (?, ?)"),
            {aName, aValue});
    }

    void AddRole(int aRoleID, const QString& aName, bool aEnabled)
    {
        Sql(QStringLiteral("INSERT INTO \"Role\" (\"RoleID\", \"RoleName\", \"IsEnabled\", "
                           "\"IsTemplate\", \"Rank\", \"Flags\") VALUES (?, ?, ?, ?, ?, 0)"),
            {aRoleID, aName, aEnabled, false, aRoleID});
    }

    struct TTestUser
    {
        int UserID;
        QString UserName;
        QString Password;
        int RoleID = 0; // 0: no role
        bool Enabled = true;
        bool MustChangePassword = false;
        QString OnlineAccountEmail = QString();
        QString OnlineAccountId = QString();
    };

    void AddUser(const TTestUser& aUser)
    {
        Sql(QStringLiteral(
                "INSERT INTO \"User\" (\"UserID\", \"UserName\", \"GivenName\", \"Surname\", "
                "\"Password\", \"IsEnabled\", \"IsSysDefdUser\", \"MustChangePassword\", "
                "\"OnlineAccountEmail\", \"OnlineAccountId\") VALUES (?, ?, '', '', ?, ?, ?, ?, ?, "
                "?)"),
            {aUser.UserID, aUser.UserName, TestHash(aUser.Password), aUser.Enabled, false,
             aUser.MustChangePassword, aUser.OnlineAccountEmail, aUser.OnlineAccountId});
        if (aUser.RoleID != 0)
            Sql(QStringLiteral("INSERT INTO \"UserRole\" (\"UserID\", \"RoleID\") VALUES (?, ?)"),
                {aUser.UserID, aUser.RoleID});
    }

    void AddAccessItem(int aID, const QString& aName, int aType)
    {
        Sql(QStringLiteral("INSERT INTO \"AccessItem\" (\"AccessItemID\", \"AccessItemName\", "
                           "\"AccessItemType\", \"RelevantAccessTypes\", \"Rank\") "
                           "VALUES (?, ?, ?, 7, ?)"),
            {aID, aName, aType, aID + 100});
    }

    void Grant(int aRoleID, int aAccessItemID, int aBits)
    {
        Sql(QStringLiteral("INSERT INTO \"Permission\" (\"RoleID\", \"AccessItemID\", "
                           "\"AccessTypes\") VALUES (?, ?, ?)"),
            {aRoleID, aAccessItemID, aBits});
    }

    void AddDataValue(int aAccessItemID, int aDataValueID, const QString& aText)
    {
        Sql(QStringLiteral("INSERT INTO \"AccessItemDataList\" (\"AccessItemID\", "
                           "\"DataValueID\", \"DataValue\", \"Rank\") VALUES (?, ?, ?, ?)"),
            {aAccessItemID, aDataValueID, aText, aDataValueID});
    }

    void GrantDataValue(int aRoleID, int aAccessItemID, int aDataValueID, int aBits)
    {
        Sql(QStringLiteral("INSERT INTO \"PermissionData\" (\"RoleID\", \"AccessItemID\", "
                           "\"DataValueID\", \"AccessTypes\") VALUES (?, ?, ?, ?)"),
            {aRoleID, aAccessItemID, aDataValueID, aBits});
    }

    TUACManager& Manager(int aCreationMajorVersion = 11, bool aHosted = false)
    {
        fManager.reset();
        TUacManagerSettings settings = TUacManagerSettings::FromKeys(UacTestKeys());
        settings.CreationMajorVersion = aCreationMajorVersion;
        settings.HostedMode = [aHosted] { return aHosted; };
        fManager = std::make_unique<TUACManager>(*fDb, std::move(settings),
                                                 [this](const QString& aText) { fLog << aText; });
        return *fManager;
    }

    std::unique_ptr<TUACManager> fManager;
    QStringList fLog;
};
