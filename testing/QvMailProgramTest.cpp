/*
 * Points the process environment at a desktop inside the test's folder and can register a shell
 * script there as the handler for mailto links. Each variable's former value is saved before its
 * first change and restored by the destructor. The script runs as a separate process, so its
 * arguments come back through a file that WaitForArguments polls for.
 */
#include "testing/QvMailProgramTest.h"

#include "testing/QvTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace QvTest {

TMailProgramDesktop::TMailProgramDesktop(bool withMailProgram)
    : FRecord(TempPath(QStringLiteral("mail-program/arguments.txt")))
{
    for (const char* folder :
         {"xdg-data/applications", "xdg-config", "xdg-data-dirs", "xdg-config-dirs"})
        QDir().mkpath(TempDir() + QLatin1Char('/') + QLatin1String(folder));
    Set("XDG_DATA_HOME", TempPath(QStringLiteral("xdg-data")).toLocal8Bit());
    Set("XDG_CONFIG_HOME", TempPath(QStringLiteral("xdg-config")).toLocal8Bit());
    Set("XDG_DATA_DIRS", TempPath(QStringLiteral("xdg-data-dirs")).toLocal8Bit());
    Set("XDG_CONFIG_DIRS", TempPath(QStringLiteral("xdg-config-dirs")).toLocal8Bit());
    // The desktop's own mail hand-off would leave the test's folders.
    for (const char* name :
         {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
          "MATE_DESKTOP_SESSION_ID", "MAILER", "BROWSER", "WAYLAND_DISPLAY"})
        Unset(name);
    // The desktop hands mailto links to a mail program only where there is a display; the
    // recording program needs none.
    Set("DISPLAY", ":999");
    // Without the program the environment is still redirected, but no handler is registered in the
    // test's folders.
    if (!withMailProgram)
        return;
    const QString script = TempPath(QStringLiteral("mail-program/record.sh"));
    // The script writes to a side file and renames it, so the record appears only when complete
    // and the polling never reads half of it.
    WriteFile(script, QStringLiteral("#!/bin/sh\n"
                                     "printf '%s\\n' \"$@\" > '%1.part' && mv '%1.part' '%1'\n")
                          .arg(FRecord)
                          .toUtf8());
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The two-argument arg() fills %1 and %2 and leaves %u, which the launcher replaces with the
    // link.
    WriteFile(TempPath(QStringLiteral("xdg-data/applications/qvrecorder.desktop")),
              QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2 %u\n"
                             "MimeType=x-scheme-handler/mailto;\n")
                  .arg(ProgramName(), script)
                  .toUtf8());
    // The entry refers to the desktop file by its file name, so the two must match.
    WriteFile(TempPath(QStringLiteral("xdg-config/mimeapps.list")),
              "[Default Applications]\nx-scheme-handler/mailto=qvrecorder.desktop\n");
}

TMailProgramDesktop::~TMailProgramDesktop()
{
    for (const auto& [name, value] : FSaved) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

QString TMailProgramDesktop::ProgramName()
{
    return QStringLiteral("Recording Mail");
}

QStringList TMailProgramDesktop::WaitForArguments(int timeoutMs) const
{
    QElapsedTimer timer;
    timer.start();
    while (!QFile::exists(FRecord) && timer.elapsed() < timeoutMs)
        QThread::msleep(50);
    // Checked again because the file may have appeared during the last sleep.
    if (!QFile::exists(FRecord))
        return {};
    QString text = QString::fromUtf8(ReadFile(FRecord));
    // Without this, the final line break would add an empty last entry. A start without arguments
    // records one empty line and gives a list with one empty string, not an empty list.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

void TMailProgramDesktop::Save(const char* name)
{
    // Only the first change saves; a later one would store the guard's own value as the original.
    if (!FSaved.count(name))
        FSaved[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                       : std::optional<QByteArray>();
}

void TMailProgramDesktop::Set(const char* name, const QByteArray& value)
{
    Save(name);
    qputenv(name, value);
}

void TMailProgramDesktop::Unset(const char* name)
{
    Save(name);
    qunsetenv(name);
}

} // namespace QvTest
