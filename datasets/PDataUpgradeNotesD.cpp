#include "datasets/PDataUpgradeNotesD.h"

#include "core/log/Qv.Log.h"
#include "database/access/MvNexusStoredProc.h"
#include "platform/ioc/ServiceLocator.h"
#include "platform/os/AnsiCodePage.h"
#include "platform/os/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

namespace {

const QString AdminUserName = QStringLiteral("Admin");
constexpr int32_t FinancialModule = 1;
// The notepad of the older programs kept short texts; a larger file is no note of theirs.
constexpr qint64 MaxNoteFileSize = qint64(16) * 1024 * 1024;

// Old note files were written in the system's code page; newer ones may be UTF-8.
QString NoteText(const QByteArray& aBytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(aBytes);
    return utf8.hasError() ? QvOs::DecodeAnsi(aBytes) : text;
}

// Renames the file without replacing one of the new name: 0, or the system's error number.
int RenameWithoutReplacing(const QString& aFrom, const QString& aTo)
{
    const QByteArray from = QFile::encodeName(aFrom);
    const QByteArray to = QFile::encodeName(aTo);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // A file system that cannot refuse the replacement itself (a network share) is asked first.
    if (errno != EINVAL)
        return errno;
    if (QFileInfo::exists(aTo))
        return EEXIST;
    return std::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

[[noreturn]] void RaiseArchiveTaken(const QString& aFileName, const QString& aArchiveName)
{
    throw NoteArchiveException(
        QStringLiteral("Cannot archive %1 as %2 already exists").arg(aFileName, aArchiveName));
}

} // namespace

TNoteUpgrade::TNoteUpgrade(std::shared_ptr<IQvNotesUpgradeStore> aStore)
    : fStore(std::move(aStore))
{
    if (!fStore && GlobalContainer().IsBuilt() &&
        ServiceLocator().HasService<IQvNotesUpgradeStore>())
        fStore = ServiceLocator().GetService<IQvNotesUpgradeStore>();
}

QString TNoteUpgrade::ArchiveName(const QString& aFileName)
{
    return QStringLiteral("%1.%2").arg(QFileInfo(aFileName).completeBaseName(),
                                       QStringLiteral("V5_Note"));
}

bool TNoteUpgrade::UpgradeNotepad(const QString& aFolder, QString& aError)
{
    aError.clear();
    if (!fStore) {
        aError = QStringLiteral("Notes store not available");
        return false;
    }
    QDir folder(aFolder);
    const QStringList files = folder.entryList({QStringLiteral("*.%1").arg(QStringLiteral("txt"))},
                                               QDir::Files | QDir::Hidden, QDir::Name);
    try {
        for (const QString& fileName : files) {
            // A taken archive name is found before anything is stored, so that the next run
            // does not store the same note again.
            const QString archiveName = ArchiveName(fileName);
            if (folder.exists(archiveName))
                RaiseArchiveTaken(fileName, archiveName);
            const QString path = folder.filePath(fileName);
            QString why;
            const std::optional<QByteArray> data =
                QvOs::ReadRegularFile(path, MaxNoteFileSize, why);
            if (!data)
                throw EMvException(QStringLiteral("Cannot read %1: %2").arg(path, why));
            const QString text = NoteText(*data);
            const QString title = QFileInfo(fileName).completeBaseName();
            // The file takes its archive name before its note is stored, and gets its own name
            // back when the store fails: a file left under its own name never has a stored note,
            // so the next run cannot store it twice.
            const QString archivePath = folder.filePath(archiveName);
            if (const int error = RenameWithoutReplacing(path, archivePath)) {
                if (error == EEXIST)
                    RaiseArchiveTaken(fileName, archiveName);
                throw NoteArchiveException(
                    QStringLiteral("Cannot archive %1 as %2: %3")
                        .arg(fileName, archiveName, QString::fromLocal8Bit(std::strerror(error))));
            }
            try {
                const int32_t tag = fStore->InsertTag(title, FinancialModule);
                fStore->InsertTextNote(title, text, {tag}, AdminUserName);
            } catch (...) {
                if (RenameWithoutReplacing(archivePath, path) != 0)
                    TQvSystemLog::WriteLog(QStringLiteral("The note file %1 keeps its archive name "
                                                          "%2, its note not stored")
                                               .arg(path, archiveName),
                                           plError);
                throw;
            }
        }
    } catch (const NoteArchiveException& e) {
        aError = e.Message();
        return false;
    }
    return true;
}

QList<int32_t> TNoteUpgrade::GetAllRoleIDs(TDbDatabase& aDatabase)
{
    TMvNexusStoredFunction roles(&aDatabase, QStringLiteral("UAC_GetAllRoles"));
    roles.Run();
    QList<int32_t> ids;
    TMvQuery& rows = *roles.GetDataset();
    for (rows.First(); !rows.Eof(); rows.Next())
        ids << rows.FieldByName(QStringLiteral("RoleID")).AsInteger();
    return ids;
}
