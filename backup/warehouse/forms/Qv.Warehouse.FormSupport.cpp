/*
 * Helpers shared by the warehouse's dialogs: a folder question, optional services from the
 * container, log output, and the interactive connection to the warehouse. The connection hooks two
 * callbacks into the store, lets it work through its hosts, and turns each kind of failure into a
 * message, a question or a silent move to the next host. Services may be absent, and callers then
 * get null.
 */
#include "backup/warehouse/forms/Qv.Warehouse.FormSupport.h"

#include "backup/warehouse/Qv.Warehouse.BookStore.h"
#include "backup/warehouse/Qv.Warehouse.Config.h"
#include "core/log/Qv.Log.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/dialogs/MvDirDlgEx.h"
#include "ui/forms/MvMsgBox.h"
#include "ui/reports/MvEmailI.h"
#include "web/ui/Qv.UI.Mail.ContactsSelector.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <memory>

namespace QvWarehouseForms {

namespace {

// IsBuilt is asked first, so the locator is not consulted before the container is ready. A missing
// service gives null instead of an error, and callers have to test for it.
template <typename T> std::shared_ptr<T> FromContainer()
{
    if (GlobalContainer().IsBuilt() && ServiceLocator().HasService<T>())
        return ServiceLocator().GetService<T>();
    return nullptr;
}

} // namespace

// Accepting without a folder opens a fresh picker, so an empty result can only mean that the user
// cancelled. Each picker is deleted at the end of its round although it has an owner.
QString AskForFolder(QWidget* aOwner, const QString& aCaption, const QString& aExplanation)
{
    for (;;) {
        std::unique_ptr<TfrmSelectDirectoryEx> picker(
            TfrmSelectDirectoryEx::CreateCustom(aOwner, aCaption));
        picker->SetExplanation(aExplanation);
        if (picker->exec() != QDialog::Accepted)
            return QString();
        if (!picker->Directory().isEmpty())
            return picker->Directory();
    }
}

std::shared_ptr<IMvEmail> ContainerMail()
{
    return FromContainer<IMvEmail>();
}

std::shared_ptr<IEmailContactsSelector> ContainerContacts()
{
    return FromContainer<IEmailContactsSelector>();
}

QString NoEmailMethodText()
{
    return QStringLiteral(
        "No email method has been selected for Quorvel on this computer.\r\n\r\nPlease configure "
        "email from the Quorvel Suite screen; the screen first shown when you start Quorvel. "
        "\r\n\r\nTo configure email:\r\n 1. Click the 'Options' toolbar button.\r\n 2. Click the "
        "'Send Emails' tab.");
}

// The line goes through WarehouseLogText before either log sees it, so callers may pass raw server
// replies.
void LogTo(const IQvSessionLogPtr& aLog, const QString& aLine)
{
    const QString kept = WarehouseLogText(aLine);
    if (aLog)
        aLog->Log(kept);
    else
        TQvSystemLog::WriteLog(kept, plInfo);
}

bool ConnectToWarehouse(IWarehouseBookStore& aStore, const QString& aUser, const QString& aPassword,
                        const TWarehouseConnectView& aView)
{
    const auto progress = [&aView](const QString& aText) {
        if (aView.Progress)
            aView.Progress->setText(aText);
    };
    // The timer ticks only while Connect runs an event loop. At 100 ms a step the bar goes from 0
    // to 100 and then wraps, since 101 % 101 is 0: one sweep takes about ten seconds and says
    // nothing about real progress.
    QTimer timer;
    if (aView.Bar) {
        aView.Bar->setRange(0, 100);
        aView.Bar->setValue(0);
        aView.Bar->show();
        QObject::connect(&timer, &QTimer::timeout, aView.Bar,
                         [bar = aView.Bar] { bar->setValue((bar->value() + 1) % 101); });
    }
    timer.start(100);
    bool gaveUp = false;
    aStore.OnTryingHost = [&](int aHost) {
        const QString text = QStringLiteral("Trying host %1...").arg(aHost);
        progress(text);
        LogTo(aView.Log, text);
    };
    // True lets the store go on, false ends the attempt. Every path to false has already told the
    // user why, and gaveUp records that.
    aStore.OnHostFailed = [&](int, const TWarehouseConnectFailure& aFailure) {
        switch (ClassifyConnectFailure(aFailure)) {
        case TWarehouseConnectFailureKind::Unreachable:
            return true;
        case TWarehouseConnectFailureKind::Refused:
            ErrorMsg(aFailure.Reply);
            break;
        case TWarehouseConnectFailureKind::LoginRefused: {
            QString text = aFailure.Reply;
            if (text.contains(QLatin1String("Login or Password incorrect")))
                text += QStringLiteral("\r\nYour account may still need to be activated\r\nor "
                                       "your access key may have been corrupted.\r\n\r\nPlease "
                                       "contact MORVANE Support.");
            if (aView.LoginRefusalAsInfo)
                InfoMsg(text);
            else
                ErrorMsg(text);
            break;
        }
        case TWarehouseConnectFailureKind::Other:
            // The bar stands still while the question is open and moves again only if the answer
            // is Yes.
            timer.stop();
            if (ConfirmMsg(QStringLiteral("Could not connect. Server responded with: ") +
                               aFailure.Message + QStringLiteral("\r\n") +
                               QStringLiteral("Do you wish to try again?"),
                           mbYesNo) == mrYes) {
                timer.start(100);
                return true;
            }
            InfoMsg(QStringLiteral("User cancelled."));
            LogTo(aView.Log, QStringLiteral("Could not connect. User said no to retry."));
            break;
        }
        gaveUp = true;
        return false;
    };
    QString error;
    const bool connected = aStore.Connect(aUser, aPassword, error);
    timer.stop();
    // Both callbacks hold references to locals of this function, such as gaveUp and timer, so they
    // must be removed before it returns; the store outlives the call.
    aStore.OnTryingHost = nullptr;
    aStore.OnHostFailed = nullptr;
    if (connected)
        return true;
    if (aView.Bar)
        aView.Bar->hide();
    // No second message after a refusal or a No. What remains below is the case where the hosts
    // ran out.
    if (gaveUp)
        return false;
    progress(QStringLiteral("Connect failed. Reached max hosts."));
    ErrorMsg(QStringLiteral("Could not connect to Quorvel Warehouse.\r\nPlease try again later."));
    LogTo(aView.Log, QStringLiteral("Connect failed. Tried all hosts. ") + error);
    return false;
}

} // namespace QvWarehouseForms
