#pragma once

// The pages of the user-management hub over a real dataset of the program's schema, with the
// template's administrator logged in, and the message boxes answered by the test.

#include "access/UacManager.h"
#include "access/UacUserService.h"
#include "access/tests/UacTestSupport.h"
#include "datasets/tests/DatasetsTestSupport.h"
#include "ui/forms/tests/UiTestSupport.h"
#include "ui/uac/UacManageUsersH.h"
#include "ui/uac/UacPageBase.h"

#include <QAction>
#include <QApplication>
#include <optional>

// An online-account service whose answers the test sets.
class TOnlineAccountsDouble : public IQvOnlineAccountsService
{
public:
    enum TDetach { dtOk, dtUserGone, dtApiError };
    TDetach Detach = dtOk;
    QStringList Calls;

    // Run after an invitation or a link was recorded, with the recorded call: a test's failure
    // throws from it.
    std::function<void(const QString& aCall)> Fail;
    // Run on every look-up by address, before it answers.
    std::function<void()> LookupFail;

    void InviteOnlineAccount(const QString& aEmail) override { Record("invite " + aEmail); }
    // Set before the page asks; read on the page's pool thread.
    std::optional<TQvOnlineAccount> Existing;
    bool OnlineAccountExistsForEmail(const QString&, TQvOnlineAccount& aAccount) override
    {
        if (LookupFail)
            LookupFail();
        if (Existing)
            aAccount = *Existing;
        return Existing.has_value();
    }
    std::unique_ptr<TQvOnlineAccount> GetOnlineAccountForId(const QString&) override
    {
        return nullptr;
    }
    void DetachDataset(const QString& aId) override
    {
        Calls << "detach " + aId;
        if (Detach == dtUserGone)
            throw EMvApiUsersNotFoundException(QStringLiteral("no such user"));
        if (Detach == dtApiError)
            throw EMvApiException(QStringLiteral("the service is down"));
    }
    void AddDatasetToOnlineAccount(const QString& aId) override { Record("add " + aId); }

private:
    void Record(const QString& aCall)
    {
        Calls << aCall;
        if (Fail)
            Fail(aCall);
    }
};

// What a box said: its title and its text.
inline QString Said(const TShownBox& aBox)
{
    return aBox.Title + QLatin1Char('\n') + aBox.Text;
}

class UacPageTest : public UacDatasetTest
{
protected:
    void SetUp() override
    {
        UacDatasetTest::SetUp();
        if (IsSkipped())
            return;
        TQvMessageService::Register(fMessages);
        AddRole(2, QStringLiteral("Clerk"), true);
        AddRole(3, QStringLiteral("Manager"), true);
        AddUser({2, QStringLiteral("carol"), QStringLiteral("secret1"), 2});
        AddUser({3, QStringLiteral("dave"), QStringLiteral("secret2"), 3});
        TUACManager& manager = Manager();
        QString error;
        ASSERT_EQ(manager.DoLogin(QStringLiteral("Admin"), DefaultAdminPassword(), QString(), error,
                                  false),
                  urOk)
            << error.toStdString();
    }

    void TearDown() override
    {
        fBoxes.reset();
        TQvMessageService::Register(nullptr);
        UacDatasetTest::TearDown();
    }

    TUacPageServices Services(bool aHosted = false)
    {
        TUacPageServices services;
        TDbDatabase* db = fDb.get();
        services.Users = std::make_shared<TUacUserService>(
            [db] { return std::shared_ptr<TDbDatabase>(std::shared_ptr<TDbDatabase>(), db); },
            nullptr);
        services.HostedMode = [aHosted] { return aHosted; };
        services.OnlineAccounts = fOnline;
        services.DefaultAdminPassword = [] { return DefaultAdminPassword(); };
        return services;
    }

    // The users page, shown, kept when it closes.
    std::unique_ptr<TfrmManageUsers> UsersPage(TUacPageServices aServices,
                                               bool aInitialisation = false)
    {
        auto page = std::make_unique<TfrmManageUsers>(nullptr, *fManager, std::move(aServices),
                                                      aInitialisation);
        page->setAttribute(Qt::WA_DeleteOnClose, false);
        page->show();
        return page;
    }

    // The list row of the user; -1 when the page does not list it.
    static int Row(const TfrmManageUsers& aPage, const QString& aUserName)
    {
        for (int i = 0; i < aPage.Users().Count(); ++i)
            if (aPage.Users().GetUser(i)->UserName() == aUserName)
                return i;
        return -1;
    }

    // The one value of the first row the query gives.
    QVariant Value(const QString& aSql, const QVariantList& aValues = {})
    {
        QSqlQuery q = fDb->Execute(aSql, aValues);
        return q.next() ? q.value(0) : QVariant();
    }

    static void Trigger(const QWidget& aForm, const char* aAction)
    {
        if (auto* action = Child<QAction>(aForm, aAction))
            action->trigger();
    }

    std::shared_ptr<TRecordingMessages> fMessages = std::make_shared<TRecordingMessages>();
    std::shared_ptr<TOnlineAccountsDouble> fOnline = std::make_shared<TOnlineAccountsDouble>();
    std::unique_ptr<TBoxAnswerer> fBoxes = std::make_unique<TBoxAnswerer>();
};
