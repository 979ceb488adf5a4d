#include "backup/Qv.Backup.Archive.h"

#include "backup/Qv.Backup.ZipWriter.h"
#include "platform/db/DbDatabase.h"
#include "platform/os/FileWriter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <archive.h>
#include <archive_entry.h>
#include <memory>

namespace {

QStringList MakeList(std::initializer_list<const char*> aItems)
{
    QStringList list;
    for (const char* item : aItems)
        list << QString::fromLatin1(item);
    return list;
}

// A mask as a pattern over a "/"-relative path; see BackupMaskMatches.
QRegularExpression MaskPattern(const QString& aMask)
{
    const QStringList parts = aMask.split(QLatin1Char('\\'));
    const bool hasFolder = parts.size() > 1;
    QString pattern;
    if (!hasFolder)
        pattern = QStringLiteral("(?:.*/)?"); // the file's own name, in any folder
    for (qsizetype p = 0; p < parts.size(); ++p) {
        const QString& part = parts.at(p);
        if (p > 0)
            pattern += QLatin1Char('/');
        const bool last = p == parts.size() - 1;
        if (last && part == QLatin1String("*.*")) {
            // Every file, with or without a dot; below a folder, also in its sub-folders.
            pattern += hasFolder ? QStringLiteral(".+") : QStringLiteral("[^/]+");
            continue;
        }
        for (qsizetype i = 0; i < part.size(); ++i) {
            const QChar c = part.at(i);
            if (c == QLatin1Char('*'))
                pattern += (hasFolder && p == 0 && i == 0) ? QStringLiteral(".*")
                                                           : QStringLiteral("[^/]*");
            else if (c == QLatin1Char('?'))
                pattern += QStringLiteral("[^/]");
            else
                pattern += QRegularExpression::escape(QString(c));
        }
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                              QRegularExpression::CaseInsensitiveOption);
}

const QRegularExpression& CachedPattern(const QString& aMask)
{
    static thread_local QHash<QString, QRegularExpression> cache;
    auto it = cache.find(aMask);
    if (it == cache.end())
        it = cache.insert(aMask, MaskPattern(aMask));
    return *it;
}

void AddOnce(QStringList& aAdd, QStringList& aRemove, const QString& aMask)
{
    aRemove.removeAll(aMask);
    if (!aAdd.contains(aMask))
        aAdd << aMask;
}

bool IsTableFile(const QString& aEntryName)
{
    return aEntryName.compare(QStringLiteral("Dataset.sqlite"), Qt::CaseInsensitive) == 0;
}

// libarchive reads the archive through the central directory, so that one bad entry leaves the
// others readable.
struct TArchiveReader
{
    archive* Handle = nullptr;

    ~TArchiveReader()
    {
        if (Handle)
            archive_read_free(Handle);
    }

    bool Open(const QString& aFileName)
    {
        Handle = archive_read_new();
        archive_read_support_format_zip_seekable(Handle);
        archive_read_support_filter_none(Handle);
        return archive_read_open_filename(Handle, QFile::encodeName(aFileName).constData(),
                                          1 << 16) == ARCHIVE_OK;
    }

    QString Error() const
    {
        const char* text = Handle ? archive_error_string(Handle) : nullptr;
        return text ? QString::fromUtf8(text) : QStringLiteral("unknown error");
    }
};

QString EntryName(archive_entry* aEntry)
{
    const char* utf8 = archive_entry_pathname_utf8(aEntry);
    if (utf8)
        return QString::fromUtf8(utf8);
    const char* raw = archive_entry_pathname(aEntry);
    return raw ? QString::fromLocal8Bit(raw) : QString();
}

TQvArchiveEntry EntryOf(archive_entry* aEntry)
{
    TQvArchiveEntry entry;
    entry.Path = EntryName(aEntry);
    entry.Size = archive_entry_size_is_set(aEntry) ? archive_entry_size(aEntry) : 0;
    entry.IsRegularFile =
        archive_entry_filetype(aEntry) == AE_IFREG && !archive_entry_hardlink(aEntry);
    return entry;
}

bool IsDirectoryEntry(archive_entry* aEntry)
{
    return archive_entry_filetype(aEntry) == AE_IFDIR && !archive_entry_hardlink(aEntry);
}

constexpr qint64 NoComment = -1;

// The end-of-central-directory record's comment; the record lies in the last 64 KiB and 22
// bytes of the file.
qint64 FindEndRecord(const QByteArray& aTail)
{
    for (qsizetype i = aTail.size() - 22; i >= 0; --i) {
        if (aTail.at(i) == 'P' && aTail.at(i + 1) == 'K' && aTail.at(i + 2) == 5 &&
            aTail.at(i + 3) == 6) {
            const auto length = quint16(quint8(aTail.at(i + 20)) | (quint8(aTail.at(i + 21)) << 8));
            if (i + 22 + length == aTail.size())
                return i;
        }
    }
    return NoComment;
}

} // namespace

const QStringList& BackupIncludeMasks()
{
    static const QStringList masks =
        MakeList({"*.p*",       "*.qvf",         "*.nx1",
                  "*.qvn",      "*.pdw",         "*.tre",
                  "*.txt",      "*.ini",         "*.lst",
                  "*.log",      "*.er*",         "*.rtm",
                  "$SQL$*.nx1", "*.csv",         "*.xml",
                  "*.tmp",      "*.tfr",         "*.ttkproject",
                  "*.ttkstyle", "*.ttkwp",       "*.ttkgp",
                  "*.old",      "*.shp",         "*.shx",
                  "*.dbf",      "*.~ttkproject", "*.~ttkstyle",
                  "*.~ttkgp",   "*.~shp",        "*.~shx",
                  "*.~dbf",     "*.~ini",        "*.prj",
                  "*.fld",      "*.fldx",        "*.??w",
                  "*.tab",      "*.cgm",         "DetachedFiles\\*.*"});
    return masks;
}

const QStringList& BackupExclusionMasks()
{
    static const QStringList masks =
        MakeList({"FFSTRAN.CFG", "NXTRANS.CFG", "old*.nx1", "FFSAVE*", "*.QVBAK"});
    return masks;
}

const QStringList& BackupImageMasks()
{
    static const QStringList masks =
        MakeList({"*.jpg", "*.jpeg", "*.bmp", "*.tif", "*.ecw", "*.tiff", "*.ttkps", "*.png",
                  "*.img", "*.bil",  "*.gif", "*.jp2", "*.j2k", "*.jpf",  "*.jpx",   "*.jpc",
                  "*.toc", "*.sid",  "*.ddf", "*.adf", "*.grd", "*.asc"});
    return masks;
}

bool BackupMaskMatches(const QString& aMask, const QString& aRelativePath)
{
    return CachedPattern(aMask).match(aRelativePath).hasMatch();
}

bool BackupMasksMatch(const QStringList& aMasks, const QString& aRelativePath)
{
    return std::any_of(aMasks.cbegin(), aMasks.cend(),
                       [&](const QString& mask) { return BackupMaskMatches(mask, aRelativePath); });
}

bool BackupLeavesOutImage(const QString& aRelativePath, bool aIncludeImages)
{
    return !aIncludeImages && !BackupMaskMatches(DetachedFilesMask, aRelativePath) &&
           BackupMasksMatch(BackupImageMasks(), aRelativePath);
}

void TQvArchiveMasks::AddFileMask(const QString& aMask)
{
    AddOnce(FileMasks, ExclusionMasks, aMask);
}

void TQvArchiveMasks::AddExclusionMask(const QString& aMask)
{
    AddOnce(ExclusionMasks, FileMasks, aMask);
}

TQvArchiveMasks TQvArchiveMasks::ForBackup(bool aIncludeImages)
{
    TQvArchiveMasks masks;
    for (const QString& mask : BackupIncludeMasks())
        masks.AddFileMask(mask);
    for (const QString& mask : BackupExclusionMasks())
        masks.AddExclusionMask(mask);
    if (aIncludeImages)
        for (const QString& mask : BackupImageMasks())
            masks.AddFileMask(mask);
    return masks;
}

bool TQvArchiveMasks::Admits(const QString& aRelativePath) const
{
    return BackupMasksMatch(FileMasks, aRelativePath) &&
           !BackupMasksMatch(ExclusionMasks, aRelativePath);
}

TQvArchiveMethod ServiceEntryMethod(const QString& aEntryName)
{
    return QFileInfo(aEntryName).suffix().compare(QStringLiteral("nx1"), Qt::CaseInsensitive) ==
                       0 ||
                   IsTableFile(aEntryName)
               ? TQvArchiveMethod::Deflate
               : TQvArchiveMethod::Bzip2;
}

TQvArchiveMethod FormEntryMethod(const QString& aEntryName)
{
    const QString name = QFileInfo(aEntryName).fileName();
    return name.right(3).toLower() == QLatin1String("nx1") || IsTableFile(aEntryName)
               ? TQvArchiveMethod::Bzip2
               : TQvArchiveMethod::Deflate;
}

bool IsUnsafeEntryName(const QString& aEntryName)
{
    if (aEntryName.isEmpty() || aEntryName.startsWith(QLatin1Char('/')) ||
        aEntryName.startsWith(QLatin1Char('\\')))
        return true;
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (drive.match(aEntryName).hasMatch())
        return true;
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const QStringList parts = aEntryName.split(separators);
    return parts.contains(QStringLiteral("..")) || aEntryName.contains(QChar(0));
}

TQvArchive::TQvArchive(QString aFileName)
    : fFileName(std::move(aFileName))
    , fChooser(ServiceEntryMethod)
{}

void TQvArchive::SetMethodChooser(std::function<TQvArchiveMethod(const QString&)> aChooser)
{
    fChooser = aChooser ? std::move(aChooser) : ServiceEntryMethod;
}

bool TQvArchive::Fail(int aCode, const QString& aMessage, const QString& aEntry)
{
    fErrorCode = aCode;
    fErrorMessage = aMessage;
    fErrorEntry = aEntry;
    return false;
}

QStringList TQvArchive::CollectFiles() const
{
    QStringList files;
    const QDir base(fBaseDir);
    QDirIterator it(fBaseDir, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // Links are not followed: an archive holds the folder's own files only.
        if (info.isSymLink() || !info.isFile())
            continue;
        const QString relative = base.relativeFilePath(info.absoluteFilePath());
        // Only the engine opens a live dataset's files; its database enters as a copy.
        if (!IsDatasetEngineFile(relative) && fMasks.Admits(relative))
            files << relative;
    }
    files.sort();
    return files;
}

bool TQvArchive::AddFiles()
{
    QList<TQvArchiveSource> sources;
    const QDir base(fBaseDir);
    for (const QString& relative : CollectFiles())
        sources.append({relative, base.filePath(relative)});
    return Write(sources);
}

bool TQvArchive::Write(const QList<TQvArchiveSource>& aSources)
{
    fErrorCode = aeNone;
    fErrorMessage.clear();
    fErrorEntry.clear();
    QList<TQvArchiveSource> chosen;
    qint64 total = 0;
    for (const TQvArchiveSource& source : aSources) {
        if (fEvents.ConfirmFile && !fEvents.ConfirmFile(source.EntryName))
            continue;
        chosen.append(source);
        total += QFileInfo(source.FilePath).size();
    }
    if (fEvents.OverallProgress)
        fEvents.OverallProgress(0, TQvArchiveEvents::Start);

    TQvZipWriter writer(fFileName, fComment);
    if (!writer.Begin())
        return Fail(aeWrite, writer.Error());
    qint64 done = 0;
    for (const TQvArchiveSource& source : chosen) {
        const TQvArchiveMethod method = fLevel == TQvCompressionLevel::None
                                            ? TQvArchiveMethod::Store
                                            : fChooser(source.EntryName);
        const qint64 size = QFileInfo(source.FilePath).size();
        if (fEvents.FileStart)
            fEvents.FileStart(source.EntryName, size);
        const auto progress = [&](qint64 aEntryDone) {
            if (fEvents.FileProgress)
                fEvents.FileProgress(source.EntryName, aEntryDone, size);
            if (fEvents.OverallProgress && total > 0)
                fEvents.OverallProgress(100.0 * double(done + aEntryDone) / double(total),
                                        TQvArchiveEvents::Working);
            return !fCancelled;
        };
        const TQvZipWriter::TResult result =
            writer.AddFile(source.EntryName, source.FilePath, method, fLevel, progress);
        if (result != TQvZipWriter::Ok) {
            writer.Abandon();
            if (result == TQvZipWriter::Cancelled)
                return Fail(aeCancelled, QStringLiteral("The archive was cancelled"));
            const int code = result == TQvZipWriter::ReadFailed ? aeReadFile : aeWrite;
            Fail(code, writer.Error(), source.EntryName);
            if (fEvents.Failure)
                fEvents.Failure(fErrorMessage, fErrorCode, source.EntryName);
            return false;
        }
        done += size;
    }
    if (fCancelled) {
        writer.Abandon();
        return Fail(aeCancelled, QStringLiteral("The archive was cancelled"));
    }
    if (!writer.Finish())
        return Fail(aeWrite, writer.Error());
    if (fEvents.OverallProgress)
        fEvents.OverallProgress(100, TQvArchiveEvents::End);
    return true;
}

bool TQvArchive::ReadEntries(QList<TQvArchiveEntry>& aEntries)
{
    aEntries.clear();
    TArchiveReader reader;
    if (!reader.Open(fFileName))
        return Fail(aeCannotOpen, reader.Error());
    archive_entry* entry = nullptr;
    int r = ARCHIVE_OK;
    while ((r = archive_read_next_header(reader.Handle, &entry)) == ARCHIVE_OK ||
           r == ARCHIVE_WARN) {
        if (!IsDirectoryEntry(entry))
            aEntries.append(EntryOf(entry));
    }
    if (r != ARCHIVE_EOF)
        return Fail(aeCannotOpen, reader.Error());
    return true;
}

bool TQvArchive::ReadComment(QString& aComment)
{
    aComment.clear();
    QFile file(fFileName); // not a database file: the archive
    if (!file.open(QIODevice::ReadOnly))
        return Fail(aeCannotOpen, file.errorString());
    const qint64 tailSize = std::min<qint64>(file.size(), 65535 + 22);
    file.seek(file.size() - tailSize);
    const QByteArray tail = file.read(tailSize);
    const qint64 at = FindEndRecord(tail);
    if (at == NoComment)
        return Fail(aeCannotOpen, QStringLiteral("%1 is not an archive").arg(fFileName));
    aComment = QString::fromUtf8(tail.mid(at + 22));
    return true;
}

bool TQvArchive::Test()
{
    fErrorCode = aeNone;
    QList<TQvArchiveEntry> entries;
    if (!ReadEntries(entries))
        return false;
    qint64 total = 0;
    for (const TQvArchiveEntry& e : entries)
        total += e.Size;
    if (fEvents.OverallProgress)
        fEvents.OverallProgress(0, TQvArchiveEvents::Start);
    bool allGood = true;
    qint64 done = 0;
    qsizetype index = 0; // the entry to test next, counted over every header
    while (true) {
        // A damaged stream can leave the reader unusable: the next entry is found anew.
        TArchiveReader reader;
        if (!reader.Open(fFileName))
            return Fail(aeCannotOpen, reader.Error());
        archive_entry* entry = nullptr;
        qsizetype position = 0;
        bool reopen = false;
        int r = ARCHIVE_OK;
        while (!reopen && ((r = archive_read_next_header(reader.Handle, &entry)) == ARCHIVE_OK ||
                           r == ARCHIVE_WARN)) {
            if (position++ < index)
                continue;
            ++index;
            if (IsDirectoryEntry(entry))
                continue;
            const TQvArchiveEntry info = EntryOf(entry);
            if (fEvents.FileStart)
                fEvents.FileStart(info.Path, info.Size);
            const void* buffer = nullptr;
            size_t length = 0;
            la_int64_t offset = 0;
            qint64 entryDone = 0;
            int d = ARCHIVE_OK;
            while ((d = archive_read_data_block(reader.Handle, &buffer, &length, &offset)) ==
                   ARCHIVE_OK) {
                entryDone += qint64(length);
                if (fEvents.FileProgress)
                    fEvents.FileProgress(info.Path, entryDone, info.Size);
                if (fEvents.OverallProgress && total > 0)
                    fEvents.OverallProgress(100.0 * double(done + entryDone) / double(total),
                                            TQvArchiveEvents::Working);
                if (fCancelled)
                    return Fail(aeCancelled, QStringLiteral("The test was cancelled"));
            }
            if (d != ARCHIVE_EOF) {
                allGood = false;
                Fail(aeDamaged, reader.Error(), info.Path);
                if (fEvents.Failure)
                    fEvents.Failure(fErrorMessage, fErrorCode, info.Path);
                reopen = d == ARCHIVE_FATAL;
            }
            done += info.Size;
        }
        if (reopen)
            continue;
        if (r != ARCHIVE_EOF) {
            if (allGood)
                Fail(aeCannotOpen, reader.Error());
            return false;
        }
        break;
    }
    if (fEvents.OverallProgress)
        fEvents.OverallProgress(100, TQvArchiveEvents::End);
    return allGood;
}

bool TQvArchive::ExtractAll(const QString& aFolder)
{
    return ExtractSelected(nullptr, aFolder);
}

bool TQvArchive::Extract(const QStringList& aEntryNames, const QString& aFolder)
{
    return ExtractSelected(&aEntryNames, aFolder);
}

bool TQvArchive::ExtractSelected(const QStringList* aEntryNames, const QString& aFolder)
{
    fErrorCode = aeNone;
    fErrorMessage.clear();
    fErrorEntry.clear();
    const auto failEntry = [&](int aCode, const QString& aMessage, const QString& aEntry) {
        Fail(aCode, aMessage, aEntry);
        if (fEvents.Failure)
            fEvents.Failure(aMessage, aCode, aEntry);
        return false;
    };
    // Every entry is looked at before the first is written.
    qint64 total = 0;
    {
        TArchiveReader reader;
        if (!reader.Open(fFileName))
            return Fail(aeCannotOpen, reader.Error());
        archive_entry* entry = nullptr;
        int r = ARCHIVE_OK;
        QSet<QString> seen;
        while ((r = archive_read_next_header(reader.Handle, &entry)) == ARCHIVE_OK ||
               r == ARCHIVE_WARN) {
            const QString name = EntryName(entry);
            // A second entry of one name would replace the first as it is extracted.
            if (!IsDirectoryEntry(entry) && !IsUnsafeEntryName(name)) {
                const QString key = QDir::cleanPath(name);
                if (seen.contains(key))
                    return failEntry(
                        aeDamaged,
                        QStringLiteral("The backup holds two entries of the name %1").arg(name),
                        name);
                seen.insert(key);
            }
            const bool regular = archive_entry_filetype(entry) == AE_IFREG;
            if (IsUnsafeEntryName(name) || archive_entry_hardlink(entry) ||
                (!regular && !IsDirectoryEntry(entry)))
                return failEntry(aeUnsafeEntry,
                                 QStringLiteral("The backup holds an entry that cannot be "
                                                "restored safely: %1")
                                     .arg(name),
                                 name);
            if (regular && (!aEntryNames || aEntryNames->contains(name)))
                total += archive_entry_size(entry);
        }
        if (r != ARCHIVE_EOF)
            return Fail(aeCannotOpen, reader.Error());
    }
    if (!QDir().mkpath(aFolder))
        return Fail(aeWrite, QStringLiteral("The folder %1 could not be made").arg(aFolder));
    if (fEvents.OverallProgress)
        fEvents.OverallProgress(0, TQvArchiveEvents::Start);
    TArchiveReader reader;
    if (!reader.Open(fFileName))
        return Fail(aeCannotOpen, reader.Error());
    const QDir target(aFolder);
    archive_entry* entry = nullptr;
    qint64 done = 0;
    int r = ARCHIVE_OK;
    while ((r = archive_read_next_header(reader.Handle, &entry)) == ARCHIVE_OK ||
           r == ARCHIVE_WARN) {
        const QString name = EntryName(entry);
        if (IsDirectoryEntry(entry)) {
            if (!aEntryNames && !target.mkpath(name))
                return failEntry(aeWrite, QStringLiteral("Cannot create the folder"), name);
            continue;
        }
        if (aEntryNames && !aEntryNames->contains(name))
            continue;
        const TQvArchiveEntry info = EntryOf(entry);
        if (fEvents.FileStart)
            fEvents.FileStart(name, info.Size);
        const QString path = target.filePath(name);
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return failEntry(aeWrite, QStringLiteral("Cannot create the folder"), name);
        QFile out(path); // not a database file: one this extraction makes, which no engine holds
        if (!out.open(QvOs::WriterOpenMode(QIODevice::WriteOnly | QIODevice::Truncate)))
            return failEntry(aeWrite, out.errorString(), name);
        QString reason;
        const void* buffer = nullptr;
        size_t length = 0;
        la_int64_t offset = 0;
        qint64 entryDone = 0;
        int d = ARCHIVE_OK;
        while ((d = archive_read_data_block(reader.Handle, &buffer, &length, &offset)) ==
               ARCHIVE_OK) {
            if (offset != entryDone && !out.seek(offset))
                return failEntry(aeWrite, out.errorString(), name);
            if (!QvOs::WriteFully(out, static_cast<const char*>(buffer), qint64(length), reason))
                return failEntry(aeWrite, reason, name);
            entryDone = offset + qint64(length);
            if (fEvents.FileProgress)
                fEvents.FileProgress(name, entryDone, info.Size);
            if (fEvents.OverallProgress && total > 0)
                fEvents.OverallProgress(100.0 * double(done + entryDone) / double(total),
                                        TQvArchiveEvents::Working);
            if (fCancelled)
                return Fail(aeCancelled, QStringLiteral("The restore was cancelled"));
        }
        if (d != ARCHIVE_EOF)
            return failEntry(aeDamaged, reader.Error(), name);
        if (!out.flush())
            return failEntry(aeWrite, out.errorString(), name);
        if (archive_entry_mtime_is_set(entry))
            out.setFileTime(QDateTime::fromSecsSinceEpoch(archive_entry_mtime(entry)),
                            QFileDevice::FileModificationTime);
        out.close();
        done += info.Size;
    }
    if (r != ARCHIVE_EOF)
        return Fail(aeCannotOpen, reader.Error());
    if (fEvents.OverallProgress)
        fEvents.OverallProgress(100, TQvArchiveEvents::End);
    return true;
}

QString GetDefaultBackupName(const QDateTime& aTime)
{
    const QDateTime time = aTime.isValid() ? aTime : QDateTime::currentDateTime();
    return time.toString(QStringLiteral("yyyy-MM-dd 'at' hh-mm"));
}

QString BackupVersionTag(const QString& aDataVersionText)
{
    QString tag;
    for (const QChar c : aDataVersionText) {
        const char16_t u = c.unicode();
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
            (u >= 161 && u <= 255))
            tag += c;
    }
    return aDataVersionText.isEmpty() ? QString() : QStringLiteral("_v") + tag;
}

QString StripBackupExtension(const QString& aName)
{
    QString name = aName;
    while (name.endsWith(BackupExtension, Qt::CaseInsensitive))
        name.chop(BackupExtension.size());
    return name;
}

QString BackupFilePath(const QString& aFolder, const QString& aTypedName,
                       const QString& aVersionTag)
{
    return QDir(aFolder).filePath(StripBackupExtension(aTypedName) + aVersionTag + BackupExtension);
}

bool IsReservedSegmentName(const QString& aTypedName)
{
    TQvBackupFileName parsed;
    return ParseBackupFileName(aTypedName + BackupExtension, parsed) && parsed.IsSegment();
}

bool ParseBackupFileName(const QString& aFileName, TQvBackupFileName& aParsed)
{
    // Lazy throughout: the name gives way to a segment or copy suffix before ".QVBAK".
    static const QRegularExpression pattern(
        QStringLiteral(
            R"((?<backupName>.*?)(?<segNum>_\d{3})??(?<mapiNum>\s\(\d+\))??(?:\.QVBAK))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(aFileName);
    if (!match.hasMatch())
        return false;
    aParsed.BackupName = match.captured(QStringLiteral("backupName"));
    aParsed.SegNum = match.captured(QStringLiteral("segNum"));
    aParsed.MapiNum = match.captured(QStringLiteral("mapiNum"));
    return true;
}

int DeleteSegmentFiles(const QString& aFile)
{
    const QFileInfo info(aFile);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString stem = info.dir().filePath(info.completeBaseName());
    int deleted = 0;
    for (int n = 1;; ++n) {
        const QString segment =
            stem + QStringLiteral("_%1").arg(n, 3, 10, QLatin1Char('0')) + suffix;
        if (!QFileInfo::exists(segment) || !QFile::remove(segment))
            break;
        ++deleted;
    }
    return deleted;
}
