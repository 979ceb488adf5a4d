/*
 * Works out how a crash is presented and where its report goes, from the product name, the hosting
 * and the support addresses. ApplyCrashReportSettings gathers these three, has
 * BuildCrashReportSettings turn them into one record, stores it for later readers and hands it to
 * the crash reporter. The folder and file name functions can also be called alone and give the
 * same path as long as product and hosting stay the same.
 */
#include "core/startup/ACrashReportSettings.h"

#include "core/base/AVersionInfoP.h"
#include "core/base/MvWin32.h"
#include "core/options/QvProductNames.h"
#include "core/startup/AAppStartupServices.h"
#include "core/startup/ACrashReporter.h"
#include "platform/os/UserRegistry.h"

#include <QDir>
#include <QFileInfo>

namespace {

// In bytes; the reporter receives it as the limit to which the report file is trimmed.
constexpr qint64 MaxReportFileSize = 500000;
const QString CrLf = QStringLiteral("\r\n");

TCrashReportSettings& Settings()
{
    static TCrashReportSettings settings;
    return settings;
}

QString ProductName()
{
    return GetProgramVersionInfo()->GetProductName();
}

// Keeps a lone "/", since cutting the root would leave an empty path: "/a/b/" gives "/a/b", while
// "/" stays "/".
QString WithoutTrailingSeparator(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

} // namespace

TCrashReportAddresses TCrashReportAddresses::Read()
{
    TCrashReportAddresses addresses;
    addresses.SupportEmail = QStringLiteral("support@morvane.example");
    addresses.CrashMailbox = QStringLiteral("crashreports@morvane.example");
    // The built-in addresses are set beforehand, so a machine without the settings file still gets
    // a usable record.
    if (!QFileInfo::exists(MachineRegistryFilePath()))
        return addresses;
    const QvOs::TUserRegistry machine(MachineRegistryFilePath());
    const QString key = GetProductRegistryKey() + QStringLiteral("\\CrashReports");
    // The built-in address goes in as the default of the read. Trimming removes stray blanks
    // around a configured address, which is shown in the message and used as a mail recipient.
    addresses.SupportEmail =
        machine.ReadString(key, QStringLiteral("SupportEmail"), addresses.SupportEmail).trimmed();
    addresses.CrashMailbox =
        machine.ReadString(key, QStringLiteral("CrashMailbox"), addresses.CrashMailbox).trimmed();
    return addresses;
}

TCrashReportSettings BuildCrashReportSettings(const QString& productName, bool hostedMode,
                                              const TCrashReportAddresses& addresses)
{
    TCrashReportSettings settings;
    settings.Applied = true;
    // An empty entry becomes a blank line in the joined text.
    settings.MessageText =
        QStringList{QStringLiteral("We're sorry for the inconvenience. %1 has run into a problem.")
                        .arg(productName),
                    QString(),
                    QStringLiteral("You can try the 'Restart %1' button to get back to work.")
                        .arg(productName),
                    QStringLiteral("If the problem persists, please contact MORVANE Technical "
                                   "Support: ") +
                        addresses.SupportEmail,
                    QString(),
                    QStringLiteral("For product quality control, the error report can be sent by "
                                   "clicking the button below."),
                    QStringLiteral("Note that you will not receive a reply or response.")}
            .join(CrLf);
    settings.Title = QStringLiteral("%1 has encountered a problem").arg(productName);
    settings.ShowPrintButton = false;
    settings.OwnerDrawButtons = false;
    settings.ContinueButtonCaption = QStringLiteral("Continue %1").arg(productName);
    settings.RestartButtonCaption = QStringLiteral("Restart %1").arg(productName);
    settings.CloseButtonCaption = QStringLiteral("Close %1").arg(productName);
    settings.SendButtonCaption = QStringLiteral("Send to MORVANE");
    settings.ViewErrorButtonCaption = QStringLiteral("View Error");
    settings.BugReportFile =
        GetCrashReportFolder(hostedMode) + QLatin1Char('/') + GetCrashReportFileName(productName);
    settings.AutoSaveReport = true;
    settings.AppendReports = true;
    settings.MaxReportFileSize = MaxReportFileSize;
    // A hosted program has no mail program of the user's to hand the report to.
    settings.SendReportByMail = !hostedMode;
    settings.ShowSendButton = !hostedMode;
    settings.FocusSendButton = !hostedMode;
    // In the hosted mode the mail fields stay empty and DeleteReportAfterSend keeps its initial
    // true.
    if (!hostedMode) {
        settings.SendBoxTitle = QStringLiteral("Sending to MORVANE");
        settings.MailRecipient = addresses.CrashMailbox;
        settings.MailSubject = productName + QStringLiteral(" Exception Log");
        settings.AttachmentName = GetCrashReportFileName(productName);
        settings.DeleteReportAfterSend = false;
    }
    return settings;
}

void ApplyCrashReportSettings()
{
    // The settings are stored before the reporter is installed, because the reporter is given the
    // stored record. IsLiveMode answers false until the container is built, so an earlier call
    // would choose the local folder and the mail button even for a hosted program.
    Settings() =
        BuildCrashReportSettings(ProductName(), IsLiveMode(), TCrashReportAddresses::Read());
    InstallCrashReporter(Settings());
}

const TCrashReportSettings& CrashReportSettings()
{
    return Settings();
}

void ResetCrashReportSettings()
{
    Settings() = TCrashReportSettings();
}

QString GetCrashReportFolder(bool hostedMode)
{
    // A blank Documents folder is not accepted: control falls through to the local version folder,
    // so the report still gets a path.
    if (hostedMode) {
        const QString documents = TMvWinPath::GetMyDocumentsDir();
        if (!documents.trimmed().isEmpty())
            return WithoutTrailingSeparator(QDir::cleanPath(documents));
    }
    return WithoutTrailingSeparator(QDir::cleanPath(TMvWinPath::GetLocalVersionDir()));
}

QString GetCrashReportFolder()
{
    return GetCrashReportFolder(IsLiveMode());
}

QString GetCrashReportFileName(const QString& productName)
{
    // A product called "Field Book" gives "fieldbook_report.txt". Only the blank character is
    // removed; other characters of the name go into the file name unchanged.
    QString name = productName.toLower();
    name.remove(QLatin1Char(' '));
    return name + QStringLiteral("_report.txt");
}

QString GetCrashReportFileName()
{
    return GetCrashReportFileName(ProductName());
}

int CompareIntegers(int a, int b)
{
    // Compares instead of subtracting, because a - b can overflow: with a = -2147483648 and b = 1
    // the difference does not fit an int, while this gives -1.
    return a < b ? -1 : (a > b ? 1 : 0);
}
