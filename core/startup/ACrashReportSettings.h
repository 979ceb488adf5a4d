#pragma once

// How the crash reporter presents a failure that reached the top of a thread, and where it
// keeps its reports. The start-up fills the settings once, before the main form exists; the
// reporter reads them when it writes a report or shows its dialog.

#include <QString>

struct TCrashReportSettings
{
    bool Applied = false;
    // The lines of the dialog's message, CR LF between them.
    QString MessageText;
    QString Title;
    QString ContinueButtonCaption;
    QString RestartButtonCaption;
    QString CloseButtonCaption;
    QString SendButtonCaption;
    QString ViewErrorButtonCaption;
    bool ShowPrintButton = true;
    bool OwnerDrawButtons = true;
    // Every report is appended to this file, also when it was sent; the file keeps its newest
    // MaxReportFileSize bytes.
    QString BugReportFile;
    bool AutoSaveReport = false;
    bool AppendReports = false;
    qint64 MaxReportFileSize = 0;
    // Outside the hosted mode the report can be handed to the desktop's mail program.
    bool SendReportByMail = false;
    bool ShowSendButton = false;
    bool FocusSendButton = false;
    QString SendBoxTitle;
    QString MailRecipient;
    QString MailSubject;
    QString AttachmentName;
    bool DeleteReportAfterSend = true;
};

// The maker's addresses: machine-wide settings under the product key's "CrashReports" key
// ("SupportEmail", "CrashMailbox").
struct TCrashReportAddresses
{
    QString SupportEmail;
    QString CrashMailbox;

    static TCrashReportAddresses Read();
};

// Fills the settings for the running product and hosting, and installs the crash reporter.
void ApplyCrashReportSettings();
const TCrashReportSettings& CrashReportSettings();
// For tests: the settings before ApplyCrashReportSettings.
void ResetCrashReportSettings();
// The settings for a product name, hosting and addresses, without applying them.
TCrashReportSettings BuildCrashReportSettings(const QString& productName, bool hostedMode,
                                              const TCrashReportAddresses& addresses);

// The folder of the report file, without a trailing separator: the user's local version folder,
// or in the hosted mode the user's Documents folder when there is one.
QString GetCrashReportFolder(bool hostedMode);
QString GetCrashReportFolder();
// "<product>_report.txt", the product name in lower case without blanks.
QString GetCrashReportFileName(const QString& productName);
QString GetCrashReportFileName();

// -1, 0 or 1 as a is less than, equal to or greater than b.
int CompareIntegers(int a, int b);
