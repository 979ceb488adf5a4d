#pragma once

// How the crash reporter presents a failure that reached the top of a thread. The start-up fills
// the settings once; the reporter reads them when it shows its dialog.

#include <QString>

struct TCrashReportSettings
{
    bool Applied = false;
    QString MessageText; // "<product> has encountered a problem"
    QString Title;       // the product's name
    QString ContinueButtonCaption;
    QString RestartButtonCaption;
    QString CloseButtonCaption;
    QString SendButtonCaption;
    QString ViewErrorButtonCaption;
    bool ShowPrintButton = true;
    bool OwnerDrawButtons = true;
    // A hosted program has no user at a mail client: its reports go to a file instead.
    bool SendReportByMail = true;
    bool SaveReportToFile = false;
};

// Fills the settings for the running product; hosted mode as the hosted-mode service says when
// it is registered, else off.
void ApplyCrashReportSettings();
const TCrashReportSettings& CrashReportSettings();
// For tests: the settings before ApplyCrashReportSettings.
void ResetCrashReportSettings();
// The settings for a product name and hosting, without applying them.
TCrashReportSettings BuildCrashReportSettings(const QString& productName, bool hostedMode);
