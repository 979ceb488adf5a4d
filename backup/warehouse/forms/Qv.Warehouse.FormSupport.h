#pragma once

// What the access-key forms share: the folder question, the mail object and contacts picker of
// the container, and the session log.

#include "datasets/Qv.Session.Services.h"

#include <QString>
#include <functional>
#include <memory>

class IMvEmail;
class IWarehouseBookStore;
class QLabel;
class QProgressBar;
class IEmailContactsSelector;
class QWidget;

namespace QvWarehouseForms {

// Asks for a folder under the caption with the explanation, again until one is chosen; empty
// when the user cancels. A test puts its own answer in place.
using TChooseFolder =
    std::function<QString(QWidget* aOwner, const QString& aCaption, const QString& aExplanation)>;
QString AskForFolder(QWidget* aOwner, const QString& aCaption, const QString& aExplanation);

// Null when the container has none.
std::shared_ptr<IMvEmail> ContainerMail();
std::shared_ptr<IEmailContactsSelector> ContainerContacts();

// Shown when no mail method is configured on this computer.
QString NoEmailMethodText();

// Writes the line to the session log, or to the system log without one.
void LogTo(const IQvSessionLogPtr& aLog, const QString& aLine);

// Where a form shows its connection to the warehouse.
struct TWarehouseConnectView
{
    QLabel* Progress = nullptr;
    QProgressBar* Bar = nullptr;
    IQvSessionLogPtr Log;
    // The login refusal is an error, or only information.
    bool LoginRefusalAsInfo = false;
};

// Connects the store with the owner's login as the grant and revoke forms do: the bar moves while
// connecting, each further host is shown, a server refusing the service or the login is shown
// and ends the attempt, an unreachable host passes to the next, any other failure asks whether
// to try again, and the end of the hosts says so. True when connected.
bool ConnectToWarehouse(IWarehouseBookStore& aStore, const QString& aUser, const QString& aPassword,
                        const TWarehouseConnectView& aView);

} // namespace QvWarehouseForms
