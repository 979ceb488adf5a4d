/*
 * Writes a text report when the program fails and, for an unhandled exception, offers it to a
 * dialog. Failures arrive by three ways: the exception hook, the terminate handler and the fatal
 * signals. The first two build the report with normal library code and append it to the file under
 * a size limit; the signal way writes the same kind of report with plain system calls from buffers
 * filled beforehand. InstallCrashReporter must therefore run first, since it fills those buffers,
 * makes the folder and connects the three ways.
 */
#include "core/startup/ACrashReporter.h"

#include "core/base/AVersionInfoP.h"
#include "core/base/MvExcept.h"
#include "core/startup/ACrashReportSettings.h"
#include "platform/ioc/IocContainer.h"
#include "platform/os/KnownFolders.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QSaveFile>
#include <QThread>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <unistd.h>

// Opens each report in both ways of writing; TrimCrashReportFile searches for it to cut the file
// between reports, so the writers and the search must keep sharing this one text.
const char* const CrashReportStartLine = "==== crash report ====";

namespace {

constexpr int MaxFrames = 64;
// SIGABRT has to stay last: OnTerminate restores its earlier handling through the last slot of
// PreviousActions, which runs parallel to this list.
constexpr std::array<int, 5> FatalSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Guards the dialog, the file name and the limit below. Readers copy the values and release the
// lock before they touch the file or show the dialog, so slow work never holds it.
std::mutex ReporterLock;
TCrashDialog Dialog;
QString ReportFile;
qint64 ReportFileLimit = 0;

// What the signal handler writes, prepared while writing is still safe: a signal handler may
// not allocate, format or take a lock.
struct TSignalReportData
{
    std::array<char, 4096> File{};
    std::array<char, 256> Program{};
};
TSignalReportData SignalData;
// The handler runs on a stack of its own, so that an overflowed stack can still be reported.
std::array<char, 65536> SignalStack{};
// The handling each signal had before: normally the default action; a tool that watches the
// program (a sanitizer, a debugger's helper) keeps its own.
std::array<struct sigaction, FatalSignals.size()> PreviousActions{};

void CopyInto(char* target, size_t size, const QByteArray& text)
{
    // Longer text is cut to size - 1 bytes so that the closing zero always fits; size must be at
    // least 1.
    const size_t length = std::min(size - 1, static_cast<size_t>(text.size()));
    std::memcpy(target, text.constData(), length);
    target[length] = '\0';
}

QString ProgramLine()
{
    const auto info = GetProgramVersionInfo();
    return info->GetProductName() + QLatin1Char(' ') + info->ToString();
}

QString StackText()
{
    std::array<void*, MaxFrames> frames{};
    const int count = ::backtrace(frames.data(), MaxFrames);
    // backtrace_symbols returns one allocated block holding the pointers and their texts, so a
    // single free releases it all. If it returns null, the loop does not run and the stack text is
    // empty.
    std::unique_ptr<char*, void (*)(void*)> symbols(::backtrace_symbols(frames.data(), count),
                                                    std::free);
    QString text;
    for (int i = 0; symbols && i < count; ++i)
        text += QString::fromLocal8Bit(symbols.get()[i]) + QLatin1Char('\n');
    return text;
}

void WriteAll(int fd, const char* text, size_t length)
{
    // write may take only part of the text, so the loop goes on with the remainder. An error or a
    // result of zero ends it quietly, as there is nowhere to report a failure.
    while (length > 0) {
        const ssize_t written = ::write(fd, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<size_t>(written);
    }
}

void WriteText(int fd, const char* text)
{
    WriteAll(fd, text, std::strlen(text));
}

// Writes a number without the formatting functions, which are not safe in a signal handler.
void WriteNumber(int fd, long long value, int width)
{
    std::array<char, 24> digits{};
    int count = 0;
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also works for the smallest long long, whose positive
    // counterpart does not fit the signed type.
    unsigned long long rest = negative ? 0ULL - static_cast<unsigned long long>(value)
                                       : static_cast<unsigned long long>(value);
    // Digits are collected from the last to the first and written backwards below. The loop runs
    // at least once, so zero gives one digit. With width 2, the value 7 is written as "07"; the
    // width does not count a minus sign.
    do {
        digits[static_cast<size_t>(count++)] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest > 0 && count < static_cast<int>(digits.size()));
    if (negative)
        WriteText(fd, "-");
    for (int i = count; i < width; ++i)
        WriteText(fd, "0");
    while (count > 0)
        WriteAll(fd, &digits[static_cast<size_t>(--count)], 1);
}

// The time as "yyyy-mm-dd hh:mm:ss UTC", from the days since 1970 by the civil calendar.
void WriteUtcTime(int fd, time_t now)
{
    const long long seconds = static_cast<long long>(now);
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    // Division rounds towards zero, so times before 1970 need a correction: -1 second gives day 0
    // and rest -1, which becomes day -1 and rest 86399, or 23:59:59 on 31 December 1969.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Moves day zero to 1 March of year 0. With years that start in March the leap day falls at
    // the end, and the calendar repeats every era of 400 years or 146097 days.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    // Takes out the leap days before dividing by 365. For 29 February 2000, day 11016 since 1970,
    // the shifted day is 730484, which gives era 4, day of era 146096, year of era 399 and day of
    // year 365.
    const long long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Counts months from March as 0. Day of year 365 gives shifted 11, day 365 - 337 + 1 = 29 and
    // month 11 - 9 = 2. January and February belong to the next calendar year, hence the 1 added
    // below: 399 + 1600 + 1 = 2000.
    const long long shifted = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    const long long month = shifted < 10 ? shifted + 3 : shifted - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    WriteNumber(fd, year, 4);
    WriteText(fd, "-");
    WriteNumber(fd, month, 2);
    WriteText(fd, "-");
    WriteNumber(fd, day, 2);
    WriteText(fd, " ");
    WriteNumber(fd, rest / 3600, 2);
    WriteText(fd, ":");
    WriteNumber(fd, rest / 60 % 60, 2);
    WriteText(fd, ":");
    WriteNumber(fd, rest % 60, 2);
    WriteText(fd, " UTC");
}

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

void OnFatalSignal(int signal)
{
    // The calls below can change errno, which the interrupted code may still need if an earlier
    // handler lets it go on.
    const int saved = errno;
    // Appends, so earlier reports remain, and creates the file for its owner only. If it cannot be
    // opened, the report is skipped but the signal is still passed on. The file is not trimmed
    // here; that happens at the next installation or the next appended report.
    const int fd = ::open(SignalData.File.data(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        WriteText(fd, CrashReportStartLine);
        WriteText(fd, "\ndate/time       : ");
        WriteUtcTime(fd, ::time(nullptr));
        WriteText(fd, "\nprogram         : ");
        WriteText(fd, SignalData.Program.data());
        WriteText(fd, "\nsignal          : ");
        WriteNumber(fd, signal, 1);
        WriteText(fd, " (");
        WriteText(fd, SignalName(signal));
        WriteText(fd, ")\nstack:\n");
        std::array<void*, MaxFrames> frames{};
        ::backtrace_symbols_fd(frames.data(), ::backtrace(frames.data(), MaxFrames), fd);
        WriteText(fd, "\n");
        ::close(fd);
    }
    errno = saved;
    // Puts back the handling from before the installation and raises the signal again, so the
    // process ends, or a watching tool reacts, as it would have without this handler.
    for (size_t i = 0; i < FatalSignals.size(); ++i)
        if (FatalSignals[i] == signal)
            ::sigaction(signal, &PreviousActions[i], nullptr);
    ::raise(signal);
}

void InstallSignalHandlers()
{
    // backtrace loads its unwinder on first use, which a signal handler must not do.
    std::array<void*, 2> warmUp{};
    ::backtrace(warmUp.data(), static_cast<int>(warmUp.size()));
    stack_t stack{};
    stack.ss_sp = SignalStack.data();
    stack.ss_size = SignalStack.size();
    ::sigaltstack(&stack, nullptr);
    struct sigaction action
    {};
    action.sa_handler = OnFatalSignal;
    // SA_RESETHAND returns the signal to its default action on entry, so the same fault inside the
    // handler ends the process instead of looping. SA_NODEFER leaves the signal unblocked, so the
    // raise at the handler's end takes effect at once. SA_ONSTACK selects the stack registered
    // above.
    action.sa_flags = SA_RESETHAND | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < FatalSignals.size(); ++i)
        ::sigaction(FatalSignals[i], &action, &PreviousActions[i]);
}

void WriteReport(const QString& report)
{
    QString file;
    qint64 limit = 0;
    {
        std::lock_guard guard(ReporterLock);
        file = ReportFile;
        limit = ReportFileLimit;
    }
    // The standard error output is the last resort when no file is set or appending fails.
    if (file.isEmpty() || !AppendCrashReport(file, report, limit))
        std::fprintf(stderr, "The crash report could not be saved:\n%s\n", qPrintable(report));
}

[[noreturn]] void OnTerminate()
{
    std::exception_ptr current = std::current_exception();
    QString report;
    try {
        // Rethrowing is the way to learn the type of the current exception. Terminate can also be
        // called with no exception in flight; the report is then built without one. The source
        // location in each of these reports is this function, not the place of the throw.
        if (current)
            std::rethrow_exception(current);
        report = BuildCrashReport(nullptr, std::source_location::current());
    } catch (const std::exception& error) {
        report = BuildCrashReport(&error, std::source_location::current());
    } catch (...) {
        report = BuildCrashReport(nullptr, std::source_location::current());
    }
    WriteReport(report);
    // The report is written: the abort must not write a second one.
    ::sigaction(SIGABRT, &PreviousActions[FatalSignals.size() - 1], nullptr);
    std::abort();
}

} // namespace

void SetCrashDialog(TCrashDialog dialog)
{
    std::lock_guard guard(ReporterLock);
    Dialog = std::move(dialog);
}

void InstallCrashReporter(const TCrashReportSettings& settings)
{
    {
        std::lock_guard guard(ReporterLock);
        ReportFile = settings.BugReportFile;
        ReportFileLimit = settings.MaxReportFileSize;
        CopyInto(SignalData.File.data(), SignalData.File.size(), QFile::encodeName(ReportFile));
        CopyInto(SignalData.Program.data(), SignalData.Program.size(), ProgramLine().toUtf8());
    }
    // Trimming here also shortens a file that the signal handler let grow past the limit in an
    // earlier run.
    if (!settings.BugReportFile.isEmpty()) {
        // The signal handler cannot make the folder.
        QvOs::MakePrivatePath(QFileInfo(settings.BugReportFile).absolutePath());
        TrimCrashReportFile(settings.BugReportFile, settings.MaxReportFileSize);
    }
    // A later call can change the file and the limit, but the handlers go in only once. A second
    // installation would save OnFatalSignal itself as the earlier handling, and the raised signal
    // would come back to it again and again.
    static std::once_flag installed;
    std::call_once(installed, [] {
        SetUnhandledExceptionHook(ReportUnhandledException);
        std::set_terminate(OnTerminate);
        InstallSignalHandlers();
    });
}

// A null error stands for a failure whose exception is unknown or absent. The stack is that of the
// thread building the report, at the moment of building.
QString BuildCrashReport(const std::exception* error, const std::source_location& where)
{
    QString report = QString::fromLatin1(CrashReportStartLine) + QLatin1Char('\n');
    report += QStringLiteral("date/time       : ") +
              QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
              QStringLiteral(" UTC\n");
    report += QStringLiteral("program         : ") + ProgramLine() + QLatin1Char('\n');
    if (error) {
        // typeid on the dereferenced pointer gives the class of the actual object, not just
        // std::exception.
        report += QStringLiteral("exception class : ") + IocDetail::TypeName(typeid(*error)) +
                  QLatin1Char('\n');
        report += QStringLiteral("exception text  : ") + QString::fromUtf8(error->what()) +
                  QLatin1Char('\n');
    } else {
        report += QStringLiteral("exception class : unknown\n");
    }
    report += QStringLiteral("source          : %1:%2 (%3)\n")
                  .arg(QString::fromUtf8(where.file_name()))
                  .arg(where.line())
                  .arg(QString::fromUtf8(where.function_name()));
    const bool mainThread = QCoreApplication::instance() &&
                            QThread::currentThread() == QCoreApplication::instance()->thread();
    report += QStringLiteral("thread          : ") +
              (mainThread ? QStringLiteral("main") : QStringLiteral("worker")) +
              QStringLiteral("\nstack:\n") + StackText() + QLatin1Char('\n');
    return report;
}

bool AppendCrashReport(const QString& file, const QString& report, qint64 maxSize)
{
    {
        QvOs::MakePrivatePath(QFileInfo(file).absolutePath());
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
        out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        const QByteArray bytes = report.toUtf8();
        if (out.write(bytes) != bytes.size())
            return false;
    }
    return TrimCrashReportFile(file, maxSize);
}

// Answers true when there is nothing to do: no positive limit, no file, or a file within the
// limit. Otherwise the oldest reports are dropped whole where possible, so the result can be well
// below maxSize.
bool TrimCrashReportFile(const QString& file, qint64 maxSize)
{
    const QFileInfo info(file);
    if (maxSize <= 0 || !info.exists() || info.size() <= maxSize)
        return true;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = in.readAll();
    in.close();
    const QByteArray start = QByteArray(CrashReportStartLine) + '\n';
    // The first report that begins within the newest maxSize bytes.
    qsizetype from = data.size() - maxSize;
    qsizetype keep = -1;
    for (qsizetype at = data.indexOf(start, from); at >= 0; at = data.indexOf(start, at + 1)) {
        // The marker counts only at the start of a line, so the same words inside a line of a
        // report do not become a cut.
        if (at == 0 || data.at(at - 1) == '\n') {
            keep = at;
            break;
        }
    }
    QByteArray kept;
    if (keep >= 0) {
        kept = data.mid(keep);
    } else {
        // No report begins within the limit, so the newest one alone is too long. Its first
        // maxSize bytes are kept, because the date, the exception and the top of the stack stand
        // there. Without any marker the beginning of the file is kept.
        const qsizetype newest = data.lastIndexOf(start);
        kept = data.mid(std::max<qsizetype>(newest, 0)).left(maxSize);
    }
    // QSaveFile writes to a temporary file and replaces the old one only at commit, so a failure
    // on the way leaves the existing reports in place.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(kept);
    return out.commit();
}

void ReportUnhandledException(const std::exception& error, const std::source_location& where)
{
    const QString report = BuildCrashReport(&error, where);
    // Saved before any dialog is considered, so the report does not depend on the user or on the
    // dialog working.
    WriteReport(report);
    TCrashDialog dialog;
    {
        std::lock_guard guard(ReporterLock);
        // Calling a copy outside the lock lets the dialog use functions that take the lock
        // themselves, such as SetCrashDialog.
        dialog = Dialog;
    }
    QCoreApplication* application = QCoreApplication::instance();
    if (!dialog || !application) {
        std::fprintf(stderr, "%s (%s:%u)\n", error.what(), where.file_name(),
                     static_cast<unsigned>(where.line()));
        return;
    }
    // The dialog runs on the application's thread. A worker only queues the call and goes on
    // without waiting; the lambda holds its own copies of dialog and report because this function
    // may have returned by the time it runs.
    if (QThread::currentThread() == application->thread())
        dialog(report);
    else
        QMetaObject::invokeMethod(
            application, [dialog, report] { dialog(report); }, Qt::QueuedConnection);
}
