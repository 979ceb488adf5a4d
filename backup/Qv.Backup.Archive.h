#pragma once

// The backup archive: a ZIP file (deflate, bzip2 or stored per entry, UTF-8 names relative with
// "/", Zip64 where needed, a UTF-8 archive comment), written by our own writer over zlib and
// libbz2 and read, tested and extracted through libarchive. Also the rules every backup shares:
// the selection masks, the image rule, the archive's names and the segment files of a split one.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>

inline const QString BackupExtension = QStringLiteral(".QVBAK");

// The selection tables, one copy for the whole system. Masks are written with "\" as their
// folder separator and matched on "/"-relative paths without regard to case.
const QStringList& BackupIncludeMasks();   // 39
const QStringList& BackupExclusionMasks(); // 5
const QStringList& BackupImageMasks();     // 22
// Documents attached to records: never left out as images.
inline const QString DetachedFilesMask = QStringLiteral("*DetachedFiles\\*.*");

// Whether a path relative to the base folder ("DetachedFiles/Scan.jpg") matches a mask. A mask
// with a folder part matches the whole path; one without matches the file's own name, in any
// folder. "*" and "?" never stand for "/" except that a leading "*" of a folder mask may.
bool BackupMaskMatches(const QString& aMask, const QString& aRelativePath);
bool BackupMasksMatch(const QStringList& aMasks, const QString& aRelativePath);
// The image rule: without images asked for, an image file outside "DetachedFiles" is left out.
bool BackupLeavesOutImage(const QString& aRelativePath, bool aIncludeImages);

// A mask list that holds each mask once; adding to one list of a pair takes it from the other.
struct TQvArchiveMasks
{
    QStringList FileMasks;
    QStringList ExclusionMasks;

    void AddFileMask(const QString& aMask);
    void AddExclusionMask(const QString& aMask);
    // The 39 include masks and the 5 exclusions; with aIncludeImages the 22 image masks too.
    static TQvArchiveMasks ForBackup(bool aIncludeImages);
    // Admitted by a file mask and by no exclusion mask.
    bool Admits(const QString& aRelativePath) const;
};

enum class TQvArchiveMethod { Store, Deflate, Bzip2 };
enum class TQvCompressionLevel { None, Fastest, Normal, Max };

// The method the newer backup services give an entry: deflate for a table file, bzip2 for the
// rest; and the backup form's, the reverse (bzip2 for names ending "nx1", deflate otherwise). The
// dataset's own file "Dataset.sqlite" holds every table and counts as a table file for both.
TQvArchiveMethod ServiceEntryMethod(const QString& aEntryName);
TQvArchiveMethod FormEntryMethod(const QString& aEntryName);
// A file above this many bytes is written as a large file.
constexpr qint64 LargeFileBytes = 10LL * 1048576;

struct TQvArchiveEntry
{
    QString Path; // as stored, "/"-separated
    qint64 Size = 0;
    bool IsRegularFile = true;
};

// An entry to add: its stored name and the file that holds its data.
struct TQvArchiveSource
{
    QString EntryName;
    QString FilePath;
};

// What happens while an archive is written, tested or extracted. Every member may be empty.
struct TQvArchiveEvents
{
    // Before an entry is added: false leaves the file out (it is not counted).
    std::function<bool(const QString& aEntryName)> ConfirmFile;
    // At the start of each entry of an add, test or extract: its name and uncompressed size.
    std::function<void(const QString& aEntryName, qint64 aSize)> FileStart;
    std::function<void(const QString& aEntryName, qint64 aDone, qint64 aSize)> FileProgress;
    // The whole run's share done, 0 to 100, at its start, while working, and at its end.
    enum TPhase { Start, Working, End };
    std::function<void(double aPercent, TPhase aPhase)> OverallProgress;
    // An entry failed: the message, a code, the entry's name.
    std::function<void(const QString& aMessage, int aCode, const QString& aEntryName)> Failure;
};

// Codes of the failures an archive run reports.
enum TQvArchiveError {
    aeNone = 0,
    aeCannotOpen = 1,  // not an archive of ours, or unreadable
    aeReadFile = 2,    // a source file could not be read
    aeWrite = 3,       // the archive or an extracted file could not be written
    aeDamaged = 4,     // an entry's data is damaged (CRC, bad stream)
    aeUnsafeEntry = 5, // an entry's path or type would write outside the folder
    aeCancelled = 6,
};

class TQvArchive
{
public:
    explicit TQvArchive(QString aFileName);

    const QString& FileName() const { return fFileName; }
    // The folder whose files are added, and the masks that choose them.
    void SetBaseDir(const QString& aFolder) { fBaseDir = aFolder; }
    const QString& BaseDir() const { return fBaseDir; }
    TQvArchiveMasks& Masks() { return fMasks; }
    void SetLevel(TQvCompressionLevel aLevel) { fLevel = aLevel; }
    // Per entry; by default the services' choice. Level None stores every entry.
    void SetMethodChooser(std::function<TQvArchiveMethod(const QString&)> aChooser);
    void SetComment(const QString& aComment) { fComment = aComment; }
    TQvArchiveEvents& Events() { return fEvents; }
    // Safe from any thread: the run stops at its next block and fails with aeCancelled.
    void Cancel() { fCancelled = true; }
    bool Cancelled() const { return fCancelled; }

    // The files below the base folder that the masks admit, by "/"-relative path, sorted; never
    // the dataset file or the engine's working files beside it, which only the engine opens.
    QStringList CollectFiles() const;
    // Writes the archive anew from the admitted files of the base folder (AddFiles) or from the
    // given sources. The archive is written under a temporary name in its folder and takes its
    // name only when complete: a failed, cancelled or killed run leaves any earlier file as it was.
    bool AddFiles();
    bool Write(const QList<TQvArchiveSource>& aSources);

    // Reading. Each raises nothing: false with ErrorMessage/ErrorCode set.
    bool ReadEntries(QList<TQvArchiveEntry>& aEntries);
    // The comment of the end record (also behind a Zip64 one); false when the file is none.
    bool ReadComment(QString& aComment);
    // Reads every entry through; each bad one is reported to Failure and testing goes on.
    bool Test();
    // Extracts all entries (or those named) into aFolder, made when missing. Every entry is
    // checked before anything is written: an absolute path, a drive or backslash root, a ".."
    // component, a link, a device or any other non-regular entry fails the whole run, naming it.
    bool ExtractAll(const QString& aFolder);
    bool Extract(const QStringList& aEntryNames, const QString& aFolder);

    QString ErrorMessage() const { return fErrorMessage; }
    int ErrorCode() const { return fErrorCode; }
    QString ErrorEntry() const { return fErrorEntry; }

private:
    bool Fail(int aCode, const QString& aMessage, const QString& aEntry = {});
    bool ExtractSelected(const QStringList* aEntryNames, const QString& aFolder);

    QString fFileName;
    QString fBaseDir;
    TQvArchiveMasks fMasks;
    TQvCompressionLevel fLevel = TQvCompressionLevel::Max;
    std::function<TQvArchiveMethod(const QString&)> fChooser;
    QString fComment;
    TQvArchiveEvents fEvents;
    std::atomic_bool fCancelled = false;
    QString fErrorMessage;
    int fErrorCode = aeNone;
    QString fErrorEntry;
};

// Whether a stored entry name could write outside the folder it is extracted into.
bool IsUnsafeEntryName(const QString& aEntryName);

// Names of archives.

// "yyyy-MM-dd at hh-mm" of the time (the present local time when invalid).
QString GetDefaultBackupName(const QDateTime& aTime = {});
// "_v" and the data-version text without any character other than 0-9, A-Z, a-z or codes 161 to
// 255 ("_v118" for "11.8"); empty for an empty text.
QString BackupVersionTag(const QString& aDataVersionText);
// A typed name without every trailing ".QVBAK" (case ignored): "Weekly.QVBAK.QVBAK" is "Weekly".
QString StripBackupExtension(const QString& aName);
// The archive a typed name stands for: aFolder, the name without its ".QVBAK"s, the version tag
// and ".QVBAK" ("/Backups" and "Weekly.QVBAK" give "/Backups/Weekly_v118.QVBAK").
QString BackupFilePath(const QString& aFolder, const QString& aTypedName,
                       const QString& aVersionTag);
// Whether a typed name, given ".QVBAK", would be taken for a segment file ("Weekly_002").
bool IsReservedSegmentName(const QString& aTypedName);

// A backup file name taken apart: the name before any segment or copy suffix, the segment
// number ("_001" or empty) and a mail program's copy number (" (2)" or empty).
struct TQvBackupFileName
{
    QString BackupName;
    QString SegNum;
    QString MapiNum;
    bool IsSegment() const { return !SegNum.isEmpty(); }
};
// False when the name holds no ".QVBAK" (case ignored); the match is not anchored at the end.
bool ParseBackupFileName(const QString& aFileName, TQvBackupFileName& aParsed);
// Deletes aFile's segment files "<name>_001<ext>", "_002" ... up to the first that is missing.
int DeleteSegmentFiles(const QString& aFile);
