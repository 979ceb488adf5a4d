#pragma once

// A session opened on a new set of books on either engine, with the access control's part of
// the open in place, and a second program instance's restricted access on a connection of its
// own for the shared server dataset.

#include "access/UacManager.h"
#include "access/UacSessionHooks.h"
#include "core/crypto/MvCipherKeys.h"
#include "core/log/Qv.MessageService.h"
#include "database/schema/MvSchemaBuilder.h"
#include "datasets/PRestrictedAccessP.h"
#include "datasets/Qv.Session.DBUtil.h"
#include "datasets/Qv.Session.GUI.h"
#include "datasets/Qv.Session.h"
#include "datasets/qvCommsDM.h"
#include "datasets/tests/DatasetsTestSupport.h"
#include "datasets/tests/SessionTestSupport.h"

#include <QDir>

class TUacNewBooksGUI : public TQvSessionGUIDefault
{
public:
    int ShowNewDataOptions() override { return 1; }
};

class UacOpenSessionTest : public SessionEngineTest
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
        SetSessionGUI(std::make_shared<TUacNewBooksGUI>());
        InstallHooks(true);
        TQuorvelSession::TServices services;
        services.SessionLog = fLog;
        services.DbAlias = std::make_shared<TQvDatabaseAlias>();
        fSession = std::make_unique<TQuorvelSession>(services);
    }

    void TearDown() override
    {
        fOther.reset();
        fOtherDb.reset();
        fSession.reset();
        FreeCommsLayer();
        SetQvSessionOpenHooks({});
        SetSessionGUI(nullptr);
        TQvMessageService::Register(nullptr);
        SetSchemaTemplateDir(QString());
    }

    // Without the logged-in user's id a server dataset opens without restricted access.
    static void InstallHooks(bool aWithUserID)
    {
        TQvSessionOpenHooks hooks;
        AddUacSessionHooks(hooks, TMvCipherKeys::LoadFromFile(QStringLiteral(QV_TEST_KEYS_FILE)));
        if (!aWithUserID)
            hooks.LoggedInUserID = nullptr;
        SetQvSessionOpenHooks(std::move(hooks));
    }

    std::shared_ptr<TQvDatasetConnectionParams> Params(bool aExclusive)
    {
        auto params = std::make_shared<TQvDatasetConnectionParams>();
        params->SetServerMode(GetParam());
        params->SetExclusiveAccess(aExclusive);
        if (Remote()) {
            params->SetLocation(Server().Host + u':' + QString::number(Server().Port));
            params->SetAlias(FPg->Name());
        } else {
            QDir().mkpath(QvTest::TempPath(QStringLiteral("Data/Farm")));
            params->SetLocation(QvTest::TempPath(QStringLiteral("Data")));
            params->SetAlias(QStringLiteral("Farm"));
        }
        return params;
    }

    // Opens the set of books (made new the first time); false when it did not open.
    bool Open(bool aExclusive = false)
    {
        fSession->CommitSessionChange(*Params(aExclusive));
        return fSession->State() == qvsActive;
    }

    // Another program of another user on the same server dataset; the user is added to the
    // dataset under that name.
    TRestrictedAccess& OtherInstance(const QString& aUserName)
    {
        fOtherDb = OpenDatabase();
        fOtherDb->Execute(QStringLiteral("INSERT INTO \"User\" (\"UserID\", \"UserName\", "
                                         "\"IsEnabled\", \"IsSysDefdUser\") VALUES (?, ?, ?, ?)"),
                          {77, aUserName, true, false});
        fOther = std::make_unique<TRestrictedAccess>(fOtherDb.get(), 77, nullptr);
        return *fOther;
    }

    std::shared_ptr<TRecordingMessages> fMessages = std::make_shared<TRecordingMessages>();
    std::shared_ptr<TRecordingLog> fLog = std::make_shared<TRecordingLog>();
    std::unique_ptr<TQuorvelSession> fSession;
    std::unique_ptr<TMvDataBase> fOtherDb;
    std::unique_ptr<TRestrictedAccess> fOther;
};
