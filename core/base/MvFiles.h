#pragma once

// Path and file-name helpers, folder copy, move, emptying and recycling, file sizes and a file
// finder. Paths use "/"; the name helpers also take the "\" and drive letters of paths that
// come from older data. Folder operations never change the process's current folder, so they
// may run on any thread.

#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

// Asked for each entry of a folder walk: with ForInclusion true whether to take the entry,
// with false whether to go into the folder. Setting Abort ends the walk.
using TIncludeItemFunc =
    std::function<bool(const QFileInfo& Entry, bool ForInclusion, bool& Abort)>;
// Asked before the files of a copied folder are deleted.
using TShouldDeleteSourceFunc = std::function<bool(const QString& Folder)>;

// Drive letters do not exist here: always false.
bool IsCdRomDrive(QChar Letter);
// "\\server\share": no ":", two leading backslashes, none of % ' ( ) * ; = @ `.
bool IsUncPath(const QString& P);
// P made absolute with each name spelled as it is stored on disk, where a name differs only
// in case from the one asked for. Raises EArgumentException "Invalid characters in path".
QString GetTrueCasePath(const QString& P);

// -1 for a blank N; else the 1-based position of the first character not allowed in a name;
// else ValidateFileName(N).
int FindInvalidFileNameChar(const QString& N);
// N trimmed, characters not allowed in a name replaced by "_" (dropped when they end N).
QString MakeValidFileName(const QString& N);
// -1 for an empty N; else the position of the first of " * < > ? |; else -1 for a reserved
// device name (CON, NUL, ...); else 0.
int ValidateFileName(const QString& N);

// P without its last component ("C:\a\b\" gives "C:\a", "C:\a" gives "C:", "/a" gives "/").
QString GetParentDir(const QString& P);
QString GetLastPathComponent(const QString& P);
QString FirstSemicolonItem(const QString& S);
// A display form of P at most Max characters long ("C:\Data\...\summary.pdf").
QString ShortenPath(const QString& P, uint8_t Max);

// -1 when F does not exist.
int64_t GetFileSizeBytes(const QString& F);
// 0 when F does not exist.
float GetFileSizeMB(const QString& F);
// Shows the folder holding F in the file manager.
bool ShowFileInExplorer(const QString& F);

// An image or raster-map file, by its extension (case ignored).
bool IsImageFile(const QString& FileName);
// False for the files a dataset's snapshot leaves out: the engine's transaction file
// "NXTRANS.CFG", earlier snapshots (any name that holds "FFSAVE") and image files; case ignored.
bool SnapshotFileFilter(const QFileInfo& File);

// The folder operations answer 0 for success, 1 when a file could not be copied or moved, or
// the system's error number. Failures receives the path of every file that was not copied.
int CopyFolderFiles(const QString& Src, const QString& Dst, bool ClearTarget, bool ContinueOnError,
                    QStringList* Failures = nullptr, const TIncludeItemFunc& IncludeItem = {});
bool CopyDirectoryTree(const QString& Src, const QString& Dst, bool Recurse,
                       const TIncludeItemFunc& IncludeItem = {}, bool ContinueOnError = false,
                       QStringList* Failures = nullptr, bool DeleteSource = false,
                       const TShouldDeleteSourceFunc& ShouldDeleteSource = {},
                       bool ClearTarget = false);
int MoveFolderFiles(const QString& Src, const QString& Dst, bool ClearTarget, bool ReplaceExisting);
bool MoveDirectoryTree(const QString& Src, const QString& Dst, bool Recurse,
                       const TIncludeItemFunc& IncludeItem = {}, bool ClearTarget = false);
// Deletes the files of Folder matching Mask ("*.*" when blank); files that cannot be deleted
// are left.
int DeleteFilesInFolder(const QString& Folder, const QString& Mask = QString());
// Deletes the files of Folder, then moves each sub-folder to the trash.
bool RecycleFolderContents(const QString& Folder);
// Moves Path (Whole) or everything inside it to the trash.
bool RecycleFolder(const QString& Path, bool Whole);

const int FO_MOVE = 1;
const int FO_COPY = 2;
const int FO_DELETE = 3;
const int FO_RENAME = 4;
const int FOF_SILENT = 0x4;
const int FOF_NOCONFIRMATION = 0x10;
const int FOF_ALLOWUNDO = 0x40;

// One move, copy, delete or rename of a file or folder. Deleting with FOF_ALLOWUNDO moves to
// the trash. An existing target is never overwritten. 0 or the system's error number.
int ShellFileOperation(const QString& From, const QString& To, int Operation, int Flags);

// Calls OnFind for every entry of Path matching FileMask, "." and ".." included when the mask
// matches them; with Recursive, then searches each sub-folder whose name does not begin with
// "." the same way.
class TFileFinder
{
public:
    using TFoundEvent = std::function<void(const QString& Path, const QFileInfo& FileFound)>;

    TFileFinder();

    QString Path() const { return fFromPath; }
    void SetPath(const QString& aValue) { fFromPath = aValue; }
    TFoundEvent OnFind() const { return fOnFound; }
    void SetOnFind(const TFoundEvent& aValue) { fOnFound = aValue; }
    QString FileMask() const { return fFileMask; }
    void SetFileMask(const QString& aValue) { fFileMask = aValue; }
    bool Recursive() const { return fRecursive; }
    void SetRecursive(bool aValue) { fRecursive = aValue; }

    void Find();

private:
    void Search(const QString& aFolder);

    QString fFromPath;
    QString fFileMask;
    TFoundEvent fOnFound;
    bool fRecursive = false;
};
