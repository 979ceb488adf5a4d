/*
 * Checks and rewrites file names and paths, and copies, moves, deletes and searches files in
 * folders. The tree operations first collect the sub-folders into a list through WalkFolders, then
 * handle one folder's files at a time with CopyFolderFiles or MoveFolderFiles, and come to the
 * source folder last. Copies go through CopyFileReplacing, moves and the trash through
 * ShellFileOperation. File operations that return int give 0 for success and otherwise a system
 * error number, or 1 when a single file could not be copied or moved.
 */
#include "core/base/MvFiles.h"

#include "core/base/Mv.Version.h"
#include "core/base/MvExcept.h"
#include "core/base/MvFileCopyEx.h"
#include "core/base/MvString.h"
#include "platform/os/DesktopLauncher.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

const QString InvalidNameChars = QStringLiteral("\"#$'*,./:;<=>?\\`|");
// Narrower than InvalidNameChars: a dot passes here, so ValidateFileName accepts a name with its
// extension and FindInvalidFileNameChar does not.
const QString ValidateChars = QStringLiteral("\"*<>?|");
const QString InvalidUncChars = QStringLiteral("%'()*;=@`");
// Compared with the whole name, so "con" is reserved and "con.txt" is not.
const QStringList ReservedDeviceNames = {"AUX",  "CLOCK$", "COM1", "COM2", "COM3", "COM4", "CON",
                                         "LPT1", "LPT2",   "LPT3", "LST",  "PRN",  "NUL"};
// The old database engine's transaction file belongs to the running engine, never to a copy.
const QString EngineTransactionFile = QStringLiteral("NXTRANS.CFG");

bool IsSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

qsizetype LastSeparator(const QString& s)
{
    return std::max(s.lastIndexOf(QLatin1Char('/')), s.lastIndexOf(QLatin1Char('\\')));
}

QString TrimControls(const QString& s)
{
    qsizetype start = 0;
    qsizetype end = s.size();
    while (start < end && s.at(start).unicode() <= 32)
        ++start;
    while (end > start && s.at(end - 1).unicode() <= 32)
        --end;
    return s.mid(start, end - start);
}

void CheckPathChars(const QString& P)
{
    if (P.contains(QChar(0)))
        throw EArgumentException(QStringLiteral("Invalid characters in path"));
}

// The wildcards of file masks, without regard to case; "*.*" matches every name.
bool MatchesMask(const QString& name, const QString& mask)
{
    if (mask.isEmpty() || mask == QLatin1String("*") || mask == QLatin1String("*.*"))
        return true;
    // The expression is anchored at both ends, so "*.txt" takes "a.TXT" but not "a.txt.bak".
    const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(mask),
                                     QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

int ForceDirectories(const QString& path)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(path).constData()),
                                        error);
    return error.value();
}

// What walking a folder would answer: a missing folder is an empty one.
int FolderWalkError(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.exists())
        return 0;
    if (!info.isDir())
        return ENOTDIR;
    if (!info.isReadable() || !info.isExecutable())
        return EACCES;
    return 0;
}

// The files of a folder that the walks take: regular files, hidden ones included.
QFileInfoList FilesOf(const QString& folder, const QString& mask = QString())
{
    QFileInfoList files;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        if (entry.isFile() && MatchesMask(entry.fileName(), mask))
            files.append(entry);
    }
    return files;
}

bool IsEngineFile(const QFileInfo& entry)
{
    return entry.fileName().compare(EngineTransactionFile, Qt::CaseInsensitive) == 0;
}

int PrepareTarget(const QString& Dst, bool ClearTarget)
{
    if (!QFileInfo(Dst).isDir()) {
        if (const int error = ForceDirectories(Dst))
            return error;
    }
    return ClearTarget ? DeleteFilesInFolder(Dst) : 0;
}

// Stays inside this namespace: ListFolders throws it and ListFoldersOrNone turns it into an empty
// list.
class EInvalidStartingDirectory : public EMvException
{
public:
    using EMvException::EMvException;
};

// Asks include with true whether to list a folder and, when recursing, with false whether to enter
// a listed one. All folders of one level are listed before the first of them is entered, so the
// order is a, b, a/x. The one abort flag is passed down by reference and checked after each call,
// so setting it at any depth ends the whole walk, with list keeping what it has so far.
void WalkFolders(const QString& folder, bool recurse, const TIncludeItemFunc& include,
                 QStringList& list, bool& abort)
{
    // The whole tree, hidden folders included; links (which could lead round in a circle) are
    // left out.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
    QFileInfoList taken;
    for (const QFileInfo& entry : entries) {
        const bool wanted = !include || include(entry, true, abort);
        if (abort)
            return;
        if (wanted) {
            list.append(entry.absoluteFilePath());
            taken.append(entry);
        }
    }
    if (!recurse)
        return;
    for (const QFileInfo& entry : taken) {
        const bool enter = !include || include(entry, false, abort);
        if (abort)
            return;
        if (enter)
            WalkFolders(entry.absoluteFilePath(), recurse, include, list, abort);
        if (abort)
            return;
    }
}

QStringList ListFolders(const QString& start, bool recurse, const TIncludeItemFunc& include)
{
    // The start folder itself is never listed; the tree functions handle it separately.
    if (!QFileInfo(start).isDir())
        throw EInvalidStartingDirectory(QStringLiteral("Invalid starting directory"));
    QStringList list;
    bool abort = false;
    WalkFolders(start, recurse, include, list, abort);
    return list;
}

QStringList ListFoldersOrNone(const QString& start, bool recurse, const TIncludeItemFunc& include)
{
    try {
        return ListFolders(start, recurse, include);
    } catch (const EInvalidStartingDirectory&) {
        // With no sub-folders the callers still go on to the source itself, where FolderWalkError
        // decides: a missing folder counts as empty, a plain file gives ENOTDIR.
        return QStringList();
    }
}

// The folder's place below Src: only the leading Src is taken off, so a sub-folder that
// repeats the source's name further down keeps its whole relative path.
QString TargetFor(const QString& folder, const QString& Src, const QString& Dst)
{
    // With Src /a/b and Dst /t, the folder /a/b/c/b becomes /t/c/b.
    return QDir::cleanPath(Dst + QLatin1Char('/') + QDir(Src).relativeFilePath(folder));
}

int CopyTree(const QString& From, const QString& To)
{
    if (!QFileInfo(From).isDir())
        return CopyFileReplacing(From, To);
    if (const int error = ForceDirectories(To))
        return error;
    const QFileInfoList entries = QDir(From).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        if (const int error = CopyTree(entry.absoluteFilePath(), To + "/" + entry.fileName()))
            return error;
    }
    return 0;
}

} // namespace

bool IsImageFile(const QString& FileName)
{
    static const QStringList extensions = {
        QStringLiteral("jpg"),   QStringLiteral("bmp"),  QStringLiteral("tif"),
        QStringLiteral("ecw"),   QStringLiteral("tiff"), QStringLiteral("jpeg"),
        QStringLiteral("png"),   QStringLiteral("img"),  QStringLiteral("bil"),
        QStringLiteral("gif"),   QStringLiteral("jp2"),  QStringLiteral("j2k"),
        QStringLiteral("jpf"),   QStringLiteral("jpx"),  QStringLiteral("jpc"),
        QStringLiteral("ttkps"), QStringLiteral("toc"),  QStringLiteral("sid"),
        QStringLiteral("ddf")};
    // Only the part after the last dot counts: "map.TIF" is an image, "map.tif.bak" and a bare
    // "tif" are not.
    const qsizetype dot = FileName.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && extensions.contains(FileName.mid(dot + 1), Qt::CaseInsensitive);
}

bool SnapshotFileFilter(const QFileInfo& File)
{
    const QString name = File.fileName();
    return name.compare(QStringLiteral("NXTRANS.CFG"), Qt::CaseInsensitive) != 0 &&
           !name.contains(QStringLiteral("FFSAVE"), Qt::CaseInsensitive) && !IsImageFile(name);
}

bool IsCdRomDrive(QChar)
{
    return false;
}

bool IsUncPath(const QString& P)
{
    if (P.contains(QLatin1Char(':')) || !P.startsWith(QLatin1String("\\\\")))
        return false;
    return std::none_of(P.begin(), P.end(), [](QChar c) { return InvalidUncChars.contains(c); });
}

// Walks down from the root and takes the stored spelling of each part. If the folders are
// /data/Maps and x does not exist, /DATA/maps/x becomes /data/Maps/x.
QString GetTrueCasePath(const QString& P)
{
    CheckPathChars(P);
    const QString expanded = QDir::cleanPath(QFileInfo(P).absoluteFilePath());
    const QStringList parts = expanded.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString result = QStringLiteral("/");
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        QString stored;
        if (QFileInfo::exists(result + part)) {
            stored = part;
        } else {
            const QStringList names = QDir(result).entryList(QDir::AllEntries | QDir::Hidden |
                                                             QDir::System | QDir::NoDotAndDotDot);
            for (const QString& name : names) {
                if (name.compare(part, Qt::CaseInsensitive) == 0) {
                    stored = name;
                    break;
                }
            }
        }
        // At this point result ends with a slash, and the rest is added as given because nothing
        // below a missing part can be looked up.
        if (stored.isEmpty())
            return result + parts.mid(i).join(QLatin1Char('/'));
        result += stored;
        if (i + 1 < parts.size())
            result += QLatin1Char('/');
    }
    return result;
}

// Gives 0 for a usable name, the position from 1 of the first bad character ("a.b" gives 2), or -1
// for a blank or reserved name.
int FindInvalidFileNameChar(const QString& N)
{
    if (IsBlank(N))
        return -1;
    for (qsizetype i = 0; i < N.size(); ++i) {
        if (InvalidNameChars.contains(N.at(i)))
            return int(i + 1);
    }
    // Its character set is contained in the one just checked, so this call can only add the
    // reserved names.
    return ValidateFileName(N);
}

// A trailing run of one invalid character is dropped and the others become underscores: "a.b..."
// gives "a_b", while "a.," gives "a_". A name made only of dots comes out empty, so the caller
// must expect that.
QString MakeValidFileName(const QString& N)
{
    QString result = TrimControls(N);
    if (!result.isEmpty() && InvalidNameChars.contains(result.back())) {
        const QChar last = result.back();
        while (!result.isEmpty() && result.back() == last)
            result.chop(1);
    }
    for (QChar& c : result) {
        if (InvalidNameChars.contains(c))
            c = QLatin1Char('_');
    }
    return result;
}

int ValidateFileName(const QString& N)
{
    if (N.isEmpty())
        return -1;
    for (qsizetype i = 0; i < N.size(); ++i) {
        if (ValidateChars.contains(N.at(i)))
            return int(i + 1);
    }
    return ReservedDeviceNames.contains(N, Qt::CaseInsensitive) ? -1 : 0;
}

QString GetParentDir(const QString& P)
{
    QString path = P;
    if (path.size() > 1 && IsSeparator(path.back()))
        path.chop(1);
    // A colon ends the parent like a separator: "C:name" gives "C:", and so does "C:\name".
    // Without either the result is empty.
    const qsizetype cut = std::max(LastSeparator(path), path.lastIndexOf(QLatin1Char(':')));
    if (cut < 0)
        return QString();
    if (path.at(cut) == QLatin1Char(':'))
        return path.left(cut + 1);
    // The root folder of this file system has no drive before it to stand for it.
    if (cut == 0)
        return path.left(1);
    return path.left(cut);
}

QString GetLastPathComponent(const QString& P)
{
    QString path = P;
    if (!path.isEmpty() && IsSeparator(path.back()))
        path.chop(1);
    const qsizetype cut = std::max(LastSeparator(path), path.lastIndexOf(QLatin1Char(':')));
    return path.mid(cut + 1);
}

QString FirstSemicolonItem(const QString& S)
{
    return S.section(QLatin1Char(';'), 0, 0);
}

// Tries shorter and shorter forms until one fits in Max. For /data/projects/maps/file.txt, 20
// gives /data/.../file.txt, 15 gives /.../file.txt, 12 gives /...file.txt and 10 gives /...le.txt.
QString ShortenPath(const QString& P, uint8_t Max)
{
    CheckPathChars(P);
    static const QRegularExpression drivePattern(QStringLiteral("^[A-Za-z]:"));
    const bool hasDrive = drivePattern.match(P).hasMatch();
    const QString expanded =
        hasDrive || P.startsWith(QLatin1String("\\\\")) || P.startsWith(QLatin1Char('/'))
            ? P
            : QFileInfo(P).absoluteFilePath();
    // The length is measured on the absolute path, but a path that fits is returned as it was
    // given.
    if (expanded.size() <= Max)
        return P;

    const QChar sep = expanded.contains(QLatin1Char('\\')) && !expanded.contains(QLatin1Char('/'))
                          ? QLatin1Char('\\')
                          : QLatin1Char('/');
    const QString drive = hasDrive ? expanded.left(2) : QString();
    const QStringList parts = expanded.mid(drive.size()).split(sep, Qt::SkipEmptyParts);
    const QString name = parts.isEmpty() ? QString() : parts.last();
    QString first;
    if (parts.size() >= 2) {
        first = parts.first();
        // A drive's paths ignore case, so the display may tidy it; names here do not.
        if (hasDrive && first.at(0) >= QLatin1Char('a') && first.at(0) <= QLatin1Char('z'))
            first[0] = first.at(0).toUpper();
        first = sep + first;
    }
    const QString dots = sep + QStringLiteral("...");
    const QString dotsAndName = drive + dots + sep + name;
    if (dotsAndName.size() > Max) {
        // The 4 below is the length of dots. The floor of 0 matters because right() returns the
        // whole string for a negative count.
        QString squeezed = drive + dots + name;
        if (squeezed.size() > Max)
            return drive + dots + name.right(std::max<qsizetype>(0, Max - drive.size() - 4));
        return squeezed;
    }
    const QString withFirst = drive + first + dots + sep + name;
    return withFirst.size() > Max ? dotsAndName : withFirst;
}

int64_t GetFileSizeBytes(const QString& F)
{
    const QFileInfo info(F);
    if (!info.exists())
        return -1;
    return info.isFile() ? info.size() : 0;
}

float GetFileSizeMB(const QString& F)
{
    const int64_t bytes = GetFileSizeBytes(F);
    // The -1 of a missing file is not passed on: it gives 0, as an empty file does. 1572864 bytes
    // give 1.5.
    return bytes < 0 ? 0.0f : float(double(bytes) / 1048576.0);
}

bool ShowFileInExplorer(const QString& F)
{
    return QvOs::ShowInFileManager(F);
}

// Copies the files directly in Src, replacing those of the same name in Dst. An error before the
// first file returns its error number; a file that fails returns 1, at once or, with
// ContinueOnError, after the rest. Failures receives the source path in both cases.
int CopyFolderFiles(const QString& Src, const QString& Dst, bool ClearTarget, bool ContinueOnError,
                    QStringList* Failures, const TIncludeItemFunc& IncludeItem)
{
    if (const int error = PrepareTarget(Dst, ClearTarget))
        return error;
    if (const int error = FolderWalkError(Src))
        return error;
    bool failed = false;
    for (const QFileInfo& entry : FilesOf(Src)) {
        if (IsEngineFile(entry))
            continue;
        if (IncludeItem) {
            bool abort = false;
            const bool wanted = IncludeItem(entry, true, abort);
            // Checked before wanted, so the file on which the callback aborts is not copied.
            // Stopping this way is not a failure: the result depends only on the files tried so
            // far.
            if (abort)
                break;
            if (!wanted)
                continue;
        }
        if (CopyFileReplacing(entry.absoluteFilePath(), Dst + "/" + entry.fileName()) != 0) {
            if (Failures)
                Failures->append(entry.absoluteFilePath());
            if (!ContinueOnError)
                return 1;
            failed = true;
        }
    }
    return failed ? 1 : 0;
}

bool CopyDirectoryTree(const QString& Src, const QString& Dst, bool Recurse,
                       const TIncludeItemFunc& IncludeItem, bool ContinueOnError,
                       QStringList* Failures, bool DeleteSource,
                       const TShouldDeleteSourceFunc& ShouldDeleteSource, bool ClearTarget)
{
    const QString source = QDir::cleanPath(QFileInfo(Src).absoluteFilePath());
    bool failed = false;
    // The list is complete before the first copy, so folders that the copy itself creates are not
    // walked.
    for (const QString& folder : ListFoldersOrNone(source, Recurse, IncludeItem)) {
        const int result = CopyFolderFiles(folder, TargetFor(folder, source, Dst), ClearTarget,
                                           ContinueOnError, Failures, IncludeItem);
        if (result != 0) {
            if (!ContinueOnError)
                return false;
            failed = true;
        } else if (DeleteSource && ShouldDeleteSource && ShouldDeleteSource(folder)) {
            // Needs a folder copied with result 0 and a ShouldDeleteSource that is set and agrees;
            // for the source's own files further down DeleteSource is enough.
            DeleteFilesInFolder(folder);
        }
    }
    // Clearing Dst this late leaves the sub-folders copied above in place, because only files
    // directly in Dst are removed.
    const int result =
        CopyFolderFiles(source, Dst, ClearTarget, ContinueOnError, Failures, IncludeItem);
    if (result == 0 && DeleteSource)
        DeleteFilesInFolder(source);
    return result == 0 && !failed;
}

int MoveFolderFiles(const QString& Src, const QString& Dst, bool ClearTarget, bool ReplaceExisting)
{
    if (const int error = PrepareTarget(Dst, ClearTarget))
        return error;
    if (const int error = FolderWalkError(Src))
        return error;
    for (const QFileInfo& entry : FilesOf(Src)) {
        if (IsEngineFile(entry))
            continue;
        const QString target = Dst + "/" + entry.fileName();
        // ShellFileOperation refuses an existing target with EEXIST, so it is removed first.
        // Without ReplaceExisting such a file ends the move with 1.
        if (ReplaceExisting && QFileInfo::exists(target) &&
            QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner))
            QFile::remove(target);
        if (ShellFileOperation(entry.absoluteFilePath(), target, FO_MOVE, 0) != 0)
            return 1;
    }
    return 0;
}

// The filter chooses folders only; MoveFolderFiles does not ask it about files. The first failure
// stops the run, what was moved stays moved, and the source folders themselves remain.
bool MoveDirectoryTree(const QString& Src, const QString& Dst, bool Recurse,
                       const TIncludeItemFunc& IncludeItem, bool ClearTarget)
{
    const QString source = QDir::cleanPath(QFileInfo(Src).absoluteFilePath());
    for (const QString& folder : ListFoldersOrNone(source, Recurse, IncludeItem)) {
        if (MoveFolderFiles(folder, TargetFor(folder, source, Dst), ClearTarget, true) != 0)
            return false;
    }
    return MoveFolderFiles(source, Dst, ClearTarget, true) == 0;
}

// The result tells whether the folder could be walked; the outcome of single removals is not part
// of it. A missing folder gives 0.
int DeleteFilesInFolder(const QString& Folder, const QString& Mask)
{
    if (const int error = FolderWalkError(Folder))
        return error;
    const QString mask = IsBlank(Mask) ? QStringLiteral("*.*") : Mask;
    for (const QFileInfo& entry : FilesOf(Folder, mask)) {
        const QString path = entry.absoluteFilePath();
        QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
        QFile::remove(path);
    }
    return 0;
}

bool RecycleFolderContents(const QString& Folder)
{
    // The files directly in the folder are deleted outright; the sub-folders below go to the
    // trash.
    if (DeleteFilesInFolder(Folder) != 0)
        return false;
    const QFileInfoList folders = QDir(Folder).entryInfoList(
        QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& folder : folders) {
        if (!RecycleFolder(folder.absoluteFilePath(), true))
            return false;
    }
    return true;
}

// With Whole the folder itself goes to the trash; otherwise each entry goes on its own and the
// folder stays. The first failure ends it.
bool RecycleFolder(const QString& Path, bool Whole)
{
    if (Whole)
        return ShellFileOperation(Path, QString(), FO_DELETE, FOF_ALLOWUNDO | FOF_SILENT) == 0;
    if (!QFileInfo(Path).isDir())
        return false;
    const QFileInfoList entries = QDir(Path).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        if (ShellFileOperation(entry.absoluteFilePath(), QString(), FO_DELETE,
                               FOF_ALLOWUNDO | FOF_SILENT) != 0)
            return false;
    }
    return true;
}

int ShellFileOperation(const QString& From, const QString& To, int Operation, int Flags)
{
    const QFileInfo source(From);
    // exists() follows links and is false for a dangling one, so the link test lets such a link
    // through.
    if (!source.exists() && !source.isSymLink())
        return ENOENT;
    if (Operation == FO_DELETE) {
        if (Flags & FOF_ALLOWUNDO)
            return QFile::moveToTrash(From) ? 0 : EIO;
        // A link to a folder is removed as a link; the tree behind it is not touched.
        if (source.isDir() && !source.isSymLink())
            return QDir(From).removeRecursively() ? 0 : EIO;
        return QFile::remove(From) ? 0 : EACCES;
    }
    QString target = To;
    if (Operation == FO_MOVE || Operation == FO_COPY) {
        // Moving a.txt to the existing folder /t means /t/a.txt. A folder as source is not
        // redirected, so an existing To ends in EEXIST below. FO_RENAME takes To as it stands.
        if (QFileInfo(To).isDir() && !source.isDir())
            target = To + "/" + source.fileName();
    } else if (Operation != FO_RENAME) {
        return EINVAL;
    }
    if (QFileInfo::exists(target))
        return EEXIST;
    if (Operation == FO_COPY)
        return CopyTree(From, target);
    if (source.isDir())
        return QDir().rename(From, target) ? 0 : EIO;
    return QFile::rename(From, target) ? 0 : EIO;
}

TFileFinder::TFileFinder()
    : fFromPath(QDir::rootPath())
    , fFileMask(QStringLiteral("*.*"))
{}

// Does nothing without fOnFound. The slash is added because Search joins paths by plain
// concatenation and hands the folder to the callback in that form.
void TFileFinder::Find()
{
    if (!fOnFound)
        return;
    QString folder = fFromPath;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    Search(folder);
}

void TFileFinder::Search(const QString& aFolder)
{
    const QDir dir(aFolder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        // The mask decides what is reported, not what is entered. Folders are reported as well,
        // and the callback must expect "." and ".." since this listing does not leave them out.
        if (MatchesMask(entry.fileName(), fFileMask))
            fOnFound(aFolder, entry);
    }
    if (!fRecursive)
        return;
    const QFileInfoList folders = dir.entryInfoList(
        QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
    for (const QFileInfo& folder : folders) {
        // Folders with a leading dot may be reported above but are not entered. Links are left out
        // of this listing so that a circle of them cannot trap the search.
        if (!folder.fileName().startsWith(QLatin1Char('.')))
            Search(aFolder + folder.fileName() + QLatin1Char('/'));
    }
}
