#pragma once

// The crash dialog: shown for an exception that every handler left, in the words of the
// crash-report settings. Continue goes back to work, Restart starts the program again with its
// arguments and ends this one, Close ends it; Send hands the report to the desktop's mail
// program, addressed to the maker's crash mailbox; View Error shows the report. A hosted
// program has no Send button.

#include "core/startup/ACrashReportSettings.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TfrmCrashReport : public QDialog
{
public:
    enum class TAction { caContinue, caRestart, caClose };

    TfrmCrashReport(const TCrashReportSettings& settings, const QString& report,
                    QWidget* parent = nullptr);

    TAction Action() const { return FAction; }
    using TEndProgram = std::function<void(int exitCode)>;
    // Restarts or ends the program as the action says; Continue does nothing. The program ends
    // through its event loop unless told otherwise.
    static void PerformAction(TAction action, const TEndProgram& endProgram = {});

    // Makes this dialog the crash reporter's.
    static void RegisterAsCrashDialog();
    // Shows the dialog for a report with the applied settings and carries out the choice.
    static void ShowCrashReport(const QString& report);

private:
    void Choose(TAction action);
    void Send();
    void ViewError();

    TCrashReportSettings FSettings;
    QString FReport;
    TAction FAction = TAction::caContinue;
    QPlainTextEdit* memReport = nullptr;
};
