/*
 * Builds the folder paths and file names of keys and requests, and does the small file work around
 * them. The working folders hang below TokensDir, while the two folders for copies lie directly in
 * the program's data folder. CopyKeyFile does not create its target folder, so EnsureFolder has to
 * come first. The name checks judge the text alone and never look at the disk.
 */
#include "backup/warehouse/Qv.Warehouse.KeyFolders.h"

#include "backup/warehouse/Qv.Warehouse.Config.h"

#include "core/base/MvString.h"
#include "core/base/MvWin32.h"
#include "core/options/MvXMLFileStore.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace QvWarehouseKeys {

QString TokensDir()
{
    return TMvWinPath::GetTokensDir();
}

QString RequestsDir()
{
    return QDir(TokensDir()).filePath(QStringLiteral("REQUESTS"));
}

QString ProcessedDir()
{
    return QDir(RequestsDir()).filePath(QStringLiteral("PROCESSED"));
}

QString SentDir()
{
    return QDir(RequestsDir()).filePath(QStringLiteral("SENT"));
}

QString GrantedDir()
{
    return QDir(TokensDir()).filePath(QStringLiteral("GRANTED"));
}

QString TokTempDir()
{
    return QDir(TokensDir()).filePath(QStringLiteral("TOKTEMP"));
}

QString RequestCopiesDir()
{
    // Joined by plain concatenation, so the data folder has to come with its closing separator.
    return TMvWinPath::GetProgramDataMajorVersionDir() + QStringLiteral("QVREQUESTS");
}

QString PermissionCopiesDir()
{
    return TMvWinPath::GetProgramDataMajorVersionDir() + QStringLiteral("QVPERMISSIONS");
}

// A folder already there is accepted with the permissions it has. mkdir can set the owner-only
// permissions but creates one level only, so mkpath makes the parents first.
bool EnsureTokensFolder()
{
    const QString folder = TokensDir();
    if (QFileInfo(folder).isDir())
        return true;
    return QDir().mkpath(QFileInfo(folder).path()) &&
           QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool EnsureFolder(const QString& aPath)
{
    // The keys' folder has to be made before the mkpath below, which would otherwise create it on
    // the way with default permissions.
    const QString tokens = QDir::cleanPath(TokensDir());
    if (QDir::cleanPath(aPath).startsWith(tokens) && !EnsureTokensFolder())
        return false;
    return QDir().mkpath(aPath) && QFileInfo(aPath).isDir();
}

// Folders below are not entered, and a file that cannot be removed is passed over without notice.
void DeleteFilesIn(const QString& aPath)
{
    QDir dir(aPath);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(name);
}

bool IsRequestFileName(const QString& aName)
{
    // Case counts, and at least one character must follow the prefix: "REQ1.TOK" fits, "req1.tok"
    // and "REQ.TOK" do not.
    static const QRegularExpression pattern(
        QStringLiteral("^REQ[A-Za-z0-9\\x{A1}-\\x{FF}]+\\.TOK$"));
    return pattern.match(aName).hasMatch();
}

bool IsKeyFileName(const QString& aName)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9\\x{A1}-\\x{FF}]+\\.TOK$"));
    return pattern.match(aName).hasMatch();
}

QString RequesterFolderName(const QString& aName)
{
    return StripNonAlphaNumeric(aName);
}

QString RequestFileName(const QString& aOwnerID, const QDateTime& aNow, const QString& aToName)
{
    // In Qt's format MM is the month and mm the minute. With no seconds in the name, two requests
    // of one owner to the same person within a minute get the same name.
    return QStringLiteral("REQ") + aOwnerID + aNow.toString(QStringLiteral("yyyyMMddhhmm")) +
           StripNonAlphaNumeric(aToName).left(10) + QStringLiteral(".TOK");
}

QString GrantedKeyFileName(const QString& aOwnerID, const QString& aBookID, const QDateTime& aNow,
                           int aIndex)
{
    // Index 0 gives A, 25 gives Z, and 27 gives 27 % 26 = 1, so B.
    return aOwnerID + aBookID + aNow.toString(QStringLiteral("yyyyMMddhhmmss")) +
           QChar(u'A' + aIndex % 26) + QStringLiteral(".TOK");
}

QString RevokedFolderName(const QString& aFolder)
{
    const QString first = aFolder.left(18);
    // Text that is no number converts to 0, so "BOOKNAMEXX" gives "BOOKNAME01".
    const int suffix = first.right(2).toInt();
    const int next = suffix >= 99 ? 1 : suffix + 1;
    return aFolder.left(8) + QStringLiteral("%1").arg(next, 2, 10, QLatin1Char('0'));
}

} // namespace QvWarehouseKeys

namespace QvWarehouseKeys {

bool CopyKeyFile(const QString& aSource, const QString& aFolder, const QString& aName)
{
    QFile source(aSource);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return false;
    QSaveFile target(QDir(aFolder).filePath(aName));
    if (!target.open(QIODevice::WriteOnly))
        return false;
    target.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return target.write(bytes) == bytes.size() && target.commit();
}

QString ReadValidation()
{
    // Asking leaves no settings file behind.
    if (!QFileInfo::exists(WarehouseConfigFileName()))
        return QString();
    TMvXMLFileStore store(WarehouseConfigSection(), WarehouseConfigFileName());
    return store.ReadString(WarehouseConfigSection(), QStringLiteral("Validation"), QString());
}

void WriteValidation(const QString& aOwnerID)
{
    QDir().mkpath(QFileInfo(WarehouseConfigFileName()).path());
    TMvXMLFileStore store(WarehouseConfigSection(), WarehouseConfigFileName());
    store.WriteString(WarehouseConfigSection(), QStringLiteral("Validation"), aOwnerID);
}

} // namespace QvWarehouseKeys
