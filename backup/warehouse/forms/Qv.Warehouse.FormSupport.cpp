#include "backup/warehouse/forms/Qv.Warehouse.FormSupport.h"

#include "core/log/Qv.Log.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/dialogs/MvDirDlgEx.h"
#include "ui/reports/MvEmailI.h"
#include "web/ui/Qv.UI.Mail.ContactsSelector.h"

#include <memory>

namespace QvWarehouseForms {

namespace {

template <typename T> std::shared_ptr<T> FromContainer()
{
    if (GlobalContainer().IsBuilt() && ServiceLocator().HasService<T>())
        return ServiceLocator().GetService<T>();
    return nullptr;
}

} // namespace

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

void LogTo(const IQvSessionLogPtr& aLog, const QString& aLine)
{
    if (aLog)
        aLog->Log(aLine);
    else
        TQvSystemLog::WriteLog(aLine, plInfo);
}

} // namespace QvWarehouseForms
