#include "access/UacManager.h"
#include "access/UacSessionHooks.h"
#include "core/crypto/MvCipherKeys.h"
#include "core/log/Qv.MessageService.h"
#include "database/schema/MvSchemaBuilder.h"
#include "datasets/Qv.Session.GUI.h"
#include "datasets/Qv.Session.h"
#include "datasets/tests/DatasetsTestSupport.h"
#include "datasets/tests/SessionTestSupport.h"

namespace {

// A new set of books is made when the folder is empty.
class TNewBooksGUI : public TQvSessionGUIDefault
{
public:
    int ShowNewDataOptions() override { return 1; }
};

// The session opens datasets with the access control's part of the open in place.
class UacSessionOpenTest : public SessionEngineTest
{
protected:
    void SetUp() override
    {
        SessionEngineTest::SetUp();
        if (IsSkipped())
            return;
        PointSystemUsersAtTestServer();
        SetSchemaTemplateDir(SessionTemplateFolder());
        TQvMessageService::Register(fMessages);
        SetSessionGUI(std::make_shared<TNewBooksGUI>());
        TQvSessionOpenHooks hooks;
        AddUacSessionHooks(hooks, TMvCipherKeys::LoadFromFile(QStringLiteral(QV_TEST_KEYS_FILE)));
        SetQvSessionOpenHooks(std::move(hooks));
        TQuorvelSession::TServices services;
        services.SessionLog = fLog;
        services.DbAlias = std::make_shared<TQvDatabaseAlias>();
        fSession = std::make_unique<TQuorvelSession>(services);
    }

    void TearDown() override
    {
        fSession.reset();
        FreeCommsLayer();
        SetQvSessionOpenHooks({});
        SetSessionGUI(nullptr);
        TQvMessageService::Register(nullptr);
        SetSchemaTemplateDir(QString());
    }

    QString DataLocation() const { return QvTest::TempPath(QStringLiteral("Data")); }

    std::shared_ptr<TQvDatasetConnectionParams> Params()
    {
        auto params = std::make_shared<TQvDatasetConnectionParams>();
        params->SetServerMode(GetParam());
        if (Remote()) {
            params->SetLocation(Server().Host + u':' + QString::number(Server().Port));
            params->SetAlias(FPg->Name());
        } else {
            params->SetLocation(DataLocation());
            params->SetAlias(QStringLiteral("Farm"));
        }
        return params;
    }

    // The dataset opened apart from the session, as another program would.
    std::unique_ptr<TMvDataBase> OpenApart()
    {
        if (Remote())
            return OpenDatabase();
        auto db = std::make_unique<TMvDataBase>(std::make_shared<TDbSession>());
        db->SetAliasPath(DataLocation() + QStringLiteral("/Farm"));
        db->Open();
        return db;
    }

    void Open()
    {
        fLog->Lines.clear();
        fSession->CommitSessionChange(*Params());
    }

    std::shared_ptr<TRecordingMessages> fMessages = std::make_shared<TRecordingMessages>();
    std::shared_ptr<TRecordingLog> fLog = std::make_shared<TRecordingLog>();
    std::unique_ptr<TQuorvelSession> fSession;
};

TEST_P(UacSessionOpenTest, TheAdministratorIsLoggedInSilentlyWithoutSecurityAndNobodyWithoutUac)
{
    QDir().mkpath(DataLocation() + QStringLiteral("/Farm"));
    Open();
    ASSERT_EQ(qvsActive, fSession->State()) << fMessages->Titles.join('|').toStdString();
    ASSERT_NE(nullptr, TUACFactory::UACManager());
    ASSERT_NE(nullptr, TUACFactory::UACManager()->GetUserProperty());
    EXPECT_EQ(QStringLiteral("Admin"), TUACFactory::UACManager()->GetUserProperty()->UserName());
    EXPECT_TRUE(fLog->Lines.contains(QStringLiteral("User logged in: Admin")));
    fSession->CloseSession(false);
    EXPECT_EQ(nullptr, TUACFactory::UACManager());

    // A password is asked at level Basic; nobody answers here, so the open fails.
    Open();
    ASSERT_EQ(qvsActive, fSession->State());
    CommsLayer()->Database().Execute(
        QStringLiteral("UPDATE \"UACConfig\" SET \"PropValue\" = 'Standard' WHERE \"PropName\" = "
                       "'SecurityLevel'"));
    fSession->CloseSession(false);
    Open();
    EXPECT_EQ(qvsUndefined, fSession->State());
    EXPECT_FALSE(fLog->Lines.contains(QStringLiteral("User logged in: Admin")));
    fSession->CloseSession(false);

    // Without the access-control tables nobody logs in and no manager is made.
    OpenApart()->DeleteTable(QStringLiteral("UACConfig"));
    Open();
    ASSERT_EQ(qvsActive, fSession->State()) << fMessages->Titles.join('|').toStdString();
    EXPECT_EQ(nullptr, TUACFactory::UACManager());
    EXPECT_TRUE(fSession->UserName().isEmpty());
    fSession->CloseSession(false);
}

TEST_P(UacSessionOpenTest, AnUnreadableSecurityLevelIsRefusedAndAMissingOneOpensUnsecured)
{
    QDir().mkpath(DataLocation() + QStringLiteral("/Farm"));
    Open();
    ASSERT_EQ(qvsActive, fSession->State()) << fMessages->Titles.join('|').toStdString();
    const QString label = fSession->DatasetLabel();
    CommsLayer()->Database().Execute(QStringLiteral("UPDATE \"UACConfig\" SET \"PropValue\" = "
                                                    "'Paranoid' WHERE \"PropName\" = "
                                                    "'SecurityLevel'"));
    fSession->CloseSession(false);
    fMessages->Shown.clear();
    Open();
    EXPECT_EQ(qvsUndefined, fSession->State());
    EXPECT_EQ(nullptr, TUACFactory::UACManager());
    EXPECT_FALSE(fLog->Lines.contains(QStringLiteral("User logged in: Admin")));
    EXPECT_EQ(fMessages->Shown,
              QStringList{QStringLiteral("Cannot connect to the chosen \"%1\" dataset|The "
                                         "security level \"Paranoid\" stored in this set of "
                                         "books is not one this program knows. The books are "
                                         "not opened, as they may be secured.|Data Alert")
                              .arg(label)});

    // Without the row the books were never secured: the administrator is let in.
    OpenApart()->Execute(
        QStringLiteral("DELETE FROM \"UACConfig\" WHERE \"PropName\" = 'SecurityLevel'"));
    Open();
    ASSERT_EQ(qvsActive, fSession->State()) << fMessages->Titles.join('|').toStdString();
    EXPECT_EQ(QStringLiteral("Admin"), fSession->UserName());
    EXPECT_TRUE(fLog->Lines.contains(QStringLiteral("User logged in: Admin")));
    fSession->CloseSession(false);
}

QV_ON_EACH_ENGINE(UacSessionOpenTest);

} // namespace
