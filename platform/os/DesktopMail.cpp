/*
 * Composes a message in the user's mail program by running xdg-email, after asking xdg-mime which
 * program handles mailto links. SendDesktopMail checks through DesktopMailLogon that both are in
 * place, then that the attachments exist, and starts the tool through StartProgram, so a launcher
 * set with SetLauncher sees the request. Nothing is cached: each check searches for the tools and
 * runs the query again.
 */
#include "platform/os/DesktopMail.h"

#include "platform/os/DesktopLauncher.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace QvOs {
namespace {

constexpr int QueryTimeoutMs = 10000;

QString Program(const char* name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// The "Name" of a desktop file's main group; empty when it has none.
QString DesktopEntryName(const QString& desktopFile)
{
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopFile);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    // Other groups, such as the desktop actions, carry a "Name=" of their own, so only lines
    // inside the main group count. A translated "Name[de]=" does not match either; the
    // untranslated name is returned.
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.startsWith(QLatin1String("Name=")))
            return line.mid(5).trimmed();
    }
    return QString();
}

TDesktopMailResult Failed(TDesktopMailStatus status, const QString& reason)
{
    return TDesktopMailResult{status, reason};
}

} // namespace

QString DesktopMailDescription()
{
    return QStringLiteral("Simple MAPI");
}

QString DesktopMailHandler()
{
    const QString xdgMime = Program("xdg-mime");
    if (xdgMime.isEmpty())
        return QString();
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"),
                          QStringLiteral("x-scheme-handler/mailto")});
    // False also when the tool could not be started. The call blocks the calling thread for up to
    // ten seconds.
    if (!query.waitForFinished(QueryTimeoutMs) || query.exitStatus() != QProcess::NormalExit ||
        query.exitCode() != 0) {
        query.kill();
        // Waits for the killed process to end, since a QProcess must not be destroyed while its
        // process runs.
        query.waitForFinished(QueryTimeoutMs);
        return QString();
    }
    // The answer ends in a line break: "mail.desktop\n" becomes "mail.desktop".
    return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
}

QString DesktopMailClients()
{
    const QString handler = DesktopMailHandler();
    if (handler.isEmpty())
        return QStringLiteral("< none >");
    const QString name = DesktopEntryName(handler);
    // A handler whose desktop file is missing or has no name is shown by its file name.
    return name.isEmpty() ? handler : name;
}

TDesktopMailResult DesktopMailLogon()
{
    if (Program("xdg-email").isEmpty())
        return Failed(TDesktopMailStatus::dmsLogonFailure,
                      QStringLiteral("The desktop's mail hand-off (xdg-email) is not installed"));
    if (DesktopMailHandler().isEmpty())
        return Failed(TDesktopMailStatus::dmsLogonFailure,
                      QStringLiteral("No mail program is registered for mailto links"));
    return TDesktopMailResult();
}

QStringList DesktopMailArguments(const TDesktopMailMessage& message)
{
    QStringList arguments{QStringLiteral("--utf8")};
    // "--to" rather than a bare address: a bare value that begins with "mailto:" would be taken
    // as a whole address with its own parameters.
    for (const QString& address : message.To)
        arguments << QStringLiteral("--to") << address;
    for (const QString& address : message.Cc)
        arguments << QStringLiteral("--cc") << address;
    // xdg-email refuses an empty value.
    if (!message.Subject.isEmpty())
        arguments << QStringLiteral("--subject") << message.Subject;
    // xdg-email writes every line break as CR LF: a CR LF of ours would arrive doubled.
    QString body = message.Body;
    // Only pairs are changed: "a\r\nb" becomes "a\nb", while a lone CR stays.
    body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (!body.isEmpty())
        arguments << QStringLiteral("--body") << body;
    for (const QString& file : message.Attachments)
        arguments << QStringLiteral("--attach") << QFileInfo(file).absoluteFilePath();
    return arguments;
}

TDesktopMailResult SendDesktopMail(const TDesktopMailMessage& message)
{
    TDesktopMailResult logon = DesktopMailLogon();
    if (!logon.Ok())
        return logon;
    // All attachments are checked before anything starts, so no message opens with some of its
    // files missing. A folder fails the check too.
    for (const QString& file : message.Attachments)
        if (!QFileInfo(file).isFile())
            return Failed(TDesktopMailStatus::dmsFailure,
                          QStringLiteral("The file %1 to attach does not exist").arg(file));
    if (!StartProgram(Program("xdg-email"), DesktopMailArguments(message)))
        return Failed(TDesktopMailStatus::dmsFailure,
                      QStringLiteral("The mail program could not be started"));
    // Success means that xdg-email was started; its exit code is not seen here.
    return TDesktopMailResult();
}

} // namespace QvOs
