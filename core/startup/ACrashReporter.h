#pragma once

// The crash reporter: what is left of a failure once every handler has had its say. An
// exception that no handler took, one that ends the program (std::terminate) and a fatal signal
// each leave a report at the end of the report file of the crash-report settings; then the
// crash dialog, when one is registered, lets the user go on, restart, close or send the report.
//
// A fatal signal is written with async-signal-safe calls only (open, write, backtrace into a
// file descriptor, close), then the signal goes on to the handling it had before, normally its
// default action, so that the system still sees the program die of it. The file keeps its newest
// reports up to its size: whole older reports are dropped when a report is added and when the
// reporter is installed (a signal's report is never trimmed while the program dies).

#include <QString>

#include <exception>
#include <functional>
#include <source_location>

struct TCrashReportSettings;

// The first line of every report; the file is cut before one.
extern const char* const CrashReportStartLine;

// Shows the dialog for a report on the main thread. Registered by the user interface.
using TCrashDialog = std::function<void(const QString& report)>;
void SetCrashDialog(TCrashDialog dialog);

// Makes the reporter the end of the unhandled-exception handling, the end of std::terminate and
// the handler of the fatal signals, writing to the settings' report file. The family's handlers
// are installed over it afterwards (the start-up applies the crash settings first), so that the
// reporter sees only what they leave. Installing again only changes the file.
void InstallCrashReporter(const TCrashReportSettings& settings);

// The report of an exception: time, program and version, the exception's class and text,
// where it was handed over, and the stack.
QString BuildCrashReport(const std::exception* error, const std::source_location& where);

// Adds a report to the file, then trims it to the size; false when it could not be written.
bool AppendCrashReport(const QString& file, const QString& report, qint64 maxSize);
// Keeps the newest whole reports within the size. A newest report larger than the size alone
// is cut to the size.
bool TrimCrashReportFile(const QString& file, qint64 maxSize);

// What the reporter does with an exception no handler took: the report, then the dialog.
void ReportUnhandledException(const std::exception& error, const std::source_location& where);
