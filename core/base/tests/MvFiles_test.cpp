/*
 * Exercises the file and folder helpers on real files below the test's temporary folder: names and
 * paths, sizes, copying, moving, deleting, recycling and searching. MakeFiles builds a source
 * tree, the helper under test runs on it, and FilesBelow lists what remains as relative paths for
 * comparison. The folder helpers that return a number give the count of failures, so 0 is success,
 * while the tree and recycle helpers return a bool. FilesBelow itself relies on TFileFinder, so a
 * fault in the finder shows up in the folder tests too.
 */
#include "core/base/MvFiles.h"

#include "core/base/Mv.Version.h"
#include "platform/os/DesktopLauncher.h"

#include "testing/QvTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <set>

namespace {

// Returns paths relative to root, in a set so that the order in which folders are visited does not
// matter. Files inside dot folders such as .git are missing from the result, since the finder does
// not enter them.
std::set<QString> FilesBelow(const QString& root)
{
    std::set<QString> found;
    TFileFinder finder;
    finder.SetPath(root);
    finder.SetRecursive(true);
    finder.SetOnFind([&](const QString& path, const QFileInfo& entry) {
        // The finder reports folders as well, including "." and "..", so these are dropped here.
        if (entry.isFile())
            found.insert(QDir(root).relativeFilePath(path + entry.fileName()));
    });
    finder.Find();
    return found;
}

// Writes each file's own relative name as its content, so a test can tell a fresh copy from a
// stale target by reading it.
void MakeFiles(const QString& root, const QStringList& names)
{
    for (const QString& name : names)
        QvTest::WriteFile(root + "/" + name, name.toUtf8());
}

TEST(NameHelpers, ValidNames)
{
    EXPECT_EQ(MakeValidFileName(" a:b. "), "a_b");
    EXPECT_EQ(MakeValidFileName("x??"), "x");
    EXPECT_EQ(MakeValidFileName("r/e\\p*ort"), "r_e_p_ort");
    // Positions count from 1: the dot is the 7th character of "report.pdf" and the bar the 2nd of
    // "a|b". 0 means that nothing was found, and -1 stands for a blank or reserved name. A dot is
    // refused here but accepted by ValidateFileName, as "con.txt" shows.
    EXPECT_EQ(FindInvalidFileNameChar("report.pdf"), 7);
    EXPECT_EQ(FindInvalidFileNameChar("CON"), -1);
    EXPECT_EQ(FindInvalidFileNameChar("ab"), 0);
    EXPECT_EQ(FindInvalidFileNameChar(" _\t"), -1);
    EXPECT_EQ(FindInvalidFileNameChar(QString::fromUtf8("Ωmega")), 0);
    EXPECT_EQ(ValidateFileName("con"), -1);
    EXPECT_EQ(ValidateFileName("con.txt"), 0);
    EXPECT_EQ(ValidateFileName(""), -1);
    EXPECT_EQ(ValidateFileName("a|b"), 2);
}

TEST(NameHelpers, PathParts)
{
    // A trailing separator does not count as an extra level. The parent of a top folder keeps the
    // slash on a Unix path ("/") but loses the backslash after a drive letter ("C:").
    EXPECT_EQ(GetParentDir("C:\\a\\b\\"), "C:\\a");
    EXPECT_EQ(GetParentDir("C:\\a"), "C:");
    EXPECT_EQ(GetParentDir("name"), "");
    EXPECT_EQ(GetParentDir("/home/u/f.txt"), "/home/u");
    EXPECT_EQ(GetParentDir("/a"), "/");
    EXPECT_EQ(GetLastPathComponent("C:\\a\\b\\"), "b");
    EXPECT_EQ(GetLastPathComponent("/x/y.txt"), "y.txt");
    EXPECT_EQ(FirstSemicolonItem("a;b;c"), "a");
    EXPECT_EQ(FirstSemicolonItem("abc"), "abc");
    EXPECT_TRUE(IsUncPath("\\\\server\\share"));
    EXPECT_FALSE(IsUncPath("C:\\x"));
    EXPECT_FALSE(IsUncPath("\\\\server\\a(b"));
    EXPECT_FALSE(IsCdRomDrive('D'));
}

TEST(NameHelpers, ShortenPath)
{
    const QString p = "C:\\data\\farm\\reports\\2024\\summary.pdf";
    // The result has to fit the given length. "C:\Data\...\summary.pdf" has 23 characters and fits
    // 30 but not 20, where the folder goes and 18 remain. At 12 even the file name is cut from its
    // front: 3 for the drive, 3 dots and the last 6 characters. A folder kept after the drive
    // comes back capitalised.
    EXPECT_EQ(ShortenPath(p, 30), "C:\\Data\\...\\summary.pdf");
    EXPECT_EQ(ShortenPath(p, 20), "C:\\...\\summary.pdf");
    EXPECT_EQ(ShortenPath(p, 12), "C:\\...ry.pdf");
    EXPECT_EQ(ShortenPath(p, 200), p);
    EXPECT_EQ(ShortenPath("/srv/data/farm/reports/summary.pdf", 25), "/srv/.../summary.pdf");
    EXPECT_THROW(ShortenPath(QString("a") + QChar(0), 5), EArgumentException);
}

TEST(NameHelpers, TrueCasePath)
{
    QvTest::WriteFile(QvTest::TempPath("Farm Data/Reports.TXT"), "x");
    const QString root = QvTest::TempDir();
    EXPECT_EQ(GetTrueCasePath(root + "/farm data/reports.txt"), root + "/Farm Data/Reports.TXT");
    // The true case is looked up as far as the path exists; from the first missing part on, the
    // text stays as it was given.
    EXPECT_EQ(GetTrueCasePath(root + "/FARM DATA/missing/Rest"), root + "/Farm Data/missing/Rest");
    EXPECT_THROW(GetTrueCasePath(QString("x") + QChar(0)), EArgumentException);
}

TEST(FileSizes, BytesAndMegabytes)
{
    const QString f = QvTest::TempPath("three.bin");
    QvTest::WriteFile(f, QByteArray(qsizetype(3) * 1048576, 'x'));
    EXPECT_EQ(GetFileSizeBytes(f), 3 * 1048576);
    EXPECT_FLOAT_EQ(GetFileSizeMB(f), 3.0f);
    // A missing file gives -1 bytes but 0 megabytes, so only the byte count can tell it from an
    // empty file.
    EXPECT_EQ(GetFileSizeBytes(QvTest::TempPath("none")), -1);
    EXPECT_EQ(GetFileSizeMB(QvTest::TempPath("none")), 0.0f);

    // Sizes past 2 GiB keep all their bits; the file is sparse, so no disk space is used.
    const QString big = QvTest::TempPath("big.bin");
    const qint64 bigSize = (qint64(3) << 30) + 1;
    QFile bigFile(big);
    ASSERT_TRUE(bigFile.open(QIODevice::WriteOnly) && bigFile.resize(bigSize));
    bigFile.close();
    EXPECT_EQ(GetFileSizeBytes(big), bigSize);
    // The extra byte is about a millionth of a megabyte, while floats near 3072 lie about 0.00024
    // apart, hence a tolerance instead of equality.
    EXPECT_NEAR(GetFileSizeMB(big), 3072.0f, 0.01f);
}

TEST(FolderCopy, CopiesFilesButNeverTheEngineFileNorSpecialFiles)
{
    const QString src = QvTest::TempPath("src");
    const QString dst = QvTest::TempPath("dst/deep");
    // On a case-sensitive file system the two spellings of nxtrans.cfg are separate files, and
    // both must stay behind without counting as failures. The file in sub stays behind as well,
    // since CopyFolderFiles takes just the folder's own files.
    MakeFiles(src, {"a.txt", ".hidden", "nxtrans.cfg", "NXTrans.CFG", "sub/inner.txt"});
    QvTest::WriteFile(dst + "/a.txt", "stale");
    QStringList failures;
    EXPECT_EQ(CopyFolderFiles(src, dst, false, false, &failures), 0);
    EXPECT_EQ(FilesBelow(dst), (std::set<QString>{"a.txt", ".hidden"}));
    EXPECT_EQ(QvTest::ReadFile(dst + "/a.txt"), "a.txt");
    EXPECT_TRUE(failures.isEmpty());
    // A missing source folder holds nothing to copy.
    EXPECT_EQ(CopyFolderFiles(QvTest::TempPath("none"), dst, false, false), 0);
}

TEST(FolderCopy, IncludeCallbackClearTargetAndFailures)
{
    const QString src = QvTest::TempPath("src");
    const QString dst = QvTest::TempPath("dst");
    MakeFiles(src, {"keep.txt", "skip.log"});
    MakeFiles(dst, {"old.txt"});
    auto onlyText = [](const QFileInfo& entry, bool, bool&) { return entry.suffix() == "txt"; };
    // The third argument empties the target first, which is why old.txt is gone afterwards. The
    // callback chooses which files are copied, and a file it turns down is not a failure.
    EXPECT_EQ(CopyFolderFiles(src, dst, true, false, nullptr, onlyText), 0);
    EXPECT_EQ(FilesBelow(dst), std::set<QString>{"keep.txt"});

    // A file that cannot be written (a folder holds its name) is noted, and with
    // ContinueOnError the rest still go.
    MakeFiles(src, {"z.txt"});
    // The copy made above has to go first, or mkpath could not create a folder of the same name.
    QFile::remove(dst + "/keep.txt");
    ASSERT_TRUE(QDir().mkpath(dst + "/keep.txt"));
    QStringList failures;
    EXPECT_EQ(CopyFolderFiles(src, dst, false, true, &failures, onlyText), 1);
    EXPECT_EQ(failures, QStringList{src + "/keep.txt"});
    EXPECT_TRUE(QFileInfo::exists(dst + "/z.txt"));
    failures.clear();
    EXPECT_EQ(CopyFolderFiles(src, dst, false, false, &failures), 1);
    EXPECT_EQ(failures.size(), 1);
}

TEST(FolderCopy, TreeKeepsSubFoldersThatRepeatTheSourceName)
{
    const QString src = QvTest::TempPath("Data");
    // The sub-folders a/data and a/DATA repeat the source folder's name in other cases. Target
    // paths must come from replacing the leading source path alone; replacing the name wherever it
    // occurs would send these files to the wrong place.
    MakeFiles(src,
              {"top.txt", "a/one.txt", "a/data/two.txt", "a/DATA/b/three.txt", ".git/objects.txt"});
    const QString dst = QvTest::TempPath("Backup");
    const QString current = QDir::currentPath();
    EXPECT_TRUE(CopyDirectoryTree(src, dst, true));
    // Other threads may rely on relative paths while a tree is copied.
    EXPECT_EQ(QDir::currentPath(), current);
    EXPECT_EQ(FilesBelow(dst),
              (std::set<QString>{"top.txt", "a/one.txt", "a/data/two.txt", "a/DATA/b/three.txt"}));
    // Five files were made, but FilesBelow does not look inside .git, so four are counted.
    EXPECT_EQ(FilesBelow(src).size(), 4u);
}

TEST(FolderCopy, TreeWithoutRecursionAndWithDeletion)
{
    const QString src = QvTest::TempPath("src");
    MakeFiles(src, {"top.txt", "a/one.txt", "a/b/two.txt", "c/three.txt"});
    const QString flat = QvTest::TempPath("flat");
    EXPECT_TRUE(CopyDirectoryTree(src, flat, false));
    // Without recursion the copy still goes one level down: a/one.txt arrives, a/b/two.txt does
    // not.
    EXPECT_EQ(FilesBelow(flat), (std::set<QString>{"top.txt", "a/one.txt", "c/three.txt"}));

    const QString moved = QvTest::TempPath("moved");
    auto onlyA = [](const QString& folder) { return folder.endsWith("/a"); };
    // The seventh argument deletes source files after copying, and onlyA limits this to
    // sub-folders whose path ends in "/a". The files directly in src are deleted although its own
    // path does not match, so top.txt and a/one.txt go while a/b and c keep theirs. All four files
    // are copied either way.
    EXPECT_TRUE(CopyDirectoryTree(src, moved, true, {}, false, nullptr, true, onlyA));
    EXPECT_EQ(FilesBelow(src), (std::set<QString>{"a/b/two.txt", "c/three.txt"}));
    EXPECT_EQ(FilesBelow(moved).size(), 4u);
}

TEST(FolderCopy, MissingSourceTreeCopiesNothing)
{
    EXPECT_TRUE(CopyDirectoryTree(QvTest::TempPath("none"), QvTest::TempPath("dst"), true));
}

TEST(FolderMove, MovesFilesReplacingOrKeepingTargets)
{
    const QString src = QvTest::TempPath("src");
    const QString dst = QvTest::TempPath("dst");
    MakeFiles(src, {"a.txt", "b.txt", "s/c.txt"});
    QvTest::WriteFile(dst + "/a.txt", "old");
    // A read-only target must not stop the replacing move further down.
    QFile::setPermissions(dst + "/a.txt", QFile::ReadOwner);
    // Replacing is off, so a.txt counts as the one failure and stays in the source; b.txt still
    // moves.
    EXPECT_EQ(MoveFolderFiles(src, dst, false, false), 1);
    EXPECT_EQ(QvTest::ReadFile(dst + "/a.txt"), "old");
    EXPECT_EQ(MoveFolderFiles(src, dst, false, true), 0);
    EXPECT_EQ(QvTest::ReadFile(dst + "/a.txt"), "a.txt");
    EXPECT_TRUE(MoveDirectoryTree(src, dst, true));
    EXPECT_TRUE(FilesBelow(src).empty());
    EXPECT_EQ(FilesBelow(dst), (std::set<QString>{"a.txt", "b.txt", "s/c.txt"}));
}

TEST(FolderDelete, DeletesMatchingFilesOnly)
{
    const QString folder = QvTest::TempPath("f");
    MakeFiles(folder, {"a.TXT", "b.txt", "c.log", "noext", "sub/d.txt"});
    QFile::setPermissions(folder + "/b.txt", QFile::ReadOwner);
    // The mask ignores case and the read-only b.txt is deleted too. Sub-folders are not entered,
    // so sub/d.txt stays.
    EXPECT_EQ(DeleteFilesInFolder(folder, "*.txt"), 0);
    EXPECT_EQ(FilesBelow(folder), (std::set<QString>{"c.log", "noext", "sub/d.txt"}));
    // A blank mask matches every file in the folder, including names without an extension.
    EXPECT_EQ(DeleteFilesInFolder(folder, " "), 0);
    EXPECT_EQ(FilesBelow(folder), std::set<QString>{"sub/d.txt"});
    EXPECT_EQ(DeleteFilesInFolder(QvTest::TempPath("none")), 0);
}

// Points XDG_DATA_HOME at a folder of the test for as long as the test runs. The variable belongs
// to the whole process, so the old value is read before it is overwritten and put back in
// TearDown, which also runs after a failed test.
class Recycling : public ::testing::Test
{
protected:
    // The trash of this test's own, so that nothing lands outside its folder.
    void SetUp() override
    {
        FSaved = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QvTest::TempPath("xdg-data").toLocal8Bit());
        QDir().mkpath(QvTest::TempPath("xdg-data"));
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", FSaved); }

    QByteArray FSaved;
};

TEST_F(Recycling, ContentsAndWholeFolders)
{
    const QString folder = QvTest::TempPath("bin");
    MakeFiles(folder, {"a.txt", "b.txt"});
    EXPECT_TRUE(RecycleFolderContents(folder));
    // Hidden entries must be counted or a leftover could go unnoticed; "." and ".." must not, or
    // no folder would ever be empty.
    EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    MakeFiles(folder, {"c.txt", "sub/d.txt"});
    EXPECT_TRUE(RecycleFolderContents(folder));
    EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    MakeFiles(folder, {"e.txt"});
    // With false the folder itself survives and just its contents go; with true it goes as well,
    // so a second call finds nothing and returns false.
    EXPECT_TRUE(RecycleFolder(folder, false));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(RecycleFolder(folder, true));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(RecycleFolder(folder, true));
    // The sub-folder, the file and the folder went to this test's own trash.
    EXPECT_EQ(QDir(QvTest::TempDir() + "/xdg-data/Trash/files")
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                  .size(),
              3);
}

TEST(ShellFileOperation, RenameCopyMoveDelete)
{
    const QString a = QvTest::TempPath("a.prj");
    QvTest::WriteFile(a, "project");
    // The result is 0 or an errno value. After the rename a.prj is gone, hence ENOENT for the next
    // call, and a rename onto an existing file gives EEXIST and leaves that file alone.
    EXPECT_EQ(ShellFileOperation(a, QvTest::TempPath("b.prj"), FO_RENAME, 0), 0);
    EXPECT_EQ(ShellFileOperation(a, QvTest::TempPath("c.prj"), FO_RENAME, 0), ENOENT);
    const QString b = QvTest::TempPath("b.prj");
    QvTest::WriteFile(a, "other");
    EXPECT_EQ(ShellFileOperation(a, b, FO_RENAME, 0), EEXIST);
    EXPECT_EQ(QvTest::ReadFile(b), "project");
    QDir().mkpath(QvTest::TempPath("into"));
    // Copying to an existing folder puts the file inside it under its own name. Copying a folder
    // to a name that does not exist makes that name the copy, so the result is copy/b.prj and not
    // copy/into/b.prj.
    EXPECT_EQ(ShellFileOperation(b, QvTest::TempPath("into"), FO_COPY, 0), 0);
    EXPECT_EQ(QvTest::ReadFile(QvTest::TempPath("into/b.prj")), "project");
    EXPECT_EQ(ShellFileOperation(QvTest::TempPath("into"), QvTest::TempPath("copy"), FO_COPY, 0),
              0);
    EXPECT_EQ(QvTest::ReadFile(QvTest::TempPath("copy/b.prj")), "project");
    EXPECT_EQ(ShellFileOperation(QvTest::TempPath("copy"), QString(), FO_DELETE, 0), 0);
    EXPECT_FALSE(QFileInfo::exists(QvTest::TempPath("copy")));
}

TEST(FileFinder, VisitsMatchingEntriesAndSkipsDotFolders)
{
    const QString root = QvTest::TempPath("tree");
    MakeFiles(root, {"a.txt", "b.TXT", "c.log", "s/d.txt", ".git/e.txt"});
    QStringList seen;
    TFileFinder finder;
    EXPECT_EQ(finder.FileMask(), "*.*");
    // With neither a path nor a callback set, the search must simply return.
    finder.Find();
    finder.SetPath(root);
    finder.SetFileMask("*.txt");
    finder.SetRecursive(true);
    finder.SetOnFind([&](const QString& path, const QFileInfo& entry) {
        // The path ends in a slash, so callbacks can append the file name directly, as FilesBelow
        // does.
        EXPECT_TRUE(path.endsWith('/'));
        seen.append(QDir(root).relativeFilePath(path + entry.fileName()));
    });
    finder.Find();
    seen.sort();
    // The mask ignores case, and it does not hold back recursion: s is entered although its own
    // name does not match "*.txt".
    EXPECT_EQ(seen, QStringList({"a.txt", "b.TXT", "s/d.txt"}));

    seen.clear();
    finder.SetFileMask("*.*");
    finder.SetRecursive(false);
    finder.SetOnFind(
        [&](const QString&, const QFileInfo& entry) { seen.append(entry.fileName()); });
    finder.Find();
    // "*.*" also matches names without a dot, and "." and ".." are reported too, so a callback has
    // to sort out what it wants.
    EXPECT_TRUE(seen.contains(".") && seen.contains("..") && seen.contains("s"));
}

TEST(ShowFileInExplorer, GoesToTheFileManagerWithoutAShell)
{
    QStringList shown;
    // Records the request instead of opening a window. The launcher outlives this test and the
    // lambda refers to the local list shown, so it must be reset before the test ends.
    QvOs::SetLauncher([&shown](const QvOs::TLaunchRequest& request) {
        shown.append(request.Url.toLocalFile());
        return true;
    });
    // The name holds shell syntax. The launcher receives a URL of the containing folder, so the
    // file name is not part of the request.
    const QString file = QvTest::TempPath("out/x$(id).txt");
    QvTest::WriteFile(file, "x");
    EXPECT_TRUE(ShowFileInExplorer(file));
    QvOs::SetLauncher({});
    EXPECT_EQ(shown, QStringList{QvTest::TempPath("out")});
}

TEST(CrashReportFileFilter, SnapshotsLeaveOutTheEngineFileEarlierSnapshotsAndImages)
{
    // Copied is the answer expected from SnapshotFileFilter, Image the one from IsImageFile. Names
    // are compared without regard to case, and "ffsave" counts anywhere in the name. For images
    // just the last suffix of the file name counts: "jpeg.txt", "archive.tiff.bak" and a folder
    // called maps.png are no images.
    const struct
    {
        const char* Name;
        bool Copied;
        bool Image;
    } cases[] = {{"Notes.txt", true, false},        {"nxtrans.cfg", false, false},
                 {"NXTRANS.CFG", false, false},     {"FFSAVE1", false, false},
                 {"ffsave", false, false},          {"old-ffsave.zip", false, false},
                 {"MAP.ECW", false, true},          {"cow.JpEg", false, true},
                 {"layer.sid", false, true},        {"grid.TTKPS", false, true},
                 {"jpeg.txt", true, false},         {"Dataset.sqlite", true, false},
                 {"archive.tiff.bak", true, false}, {"/maps.png/farm", true, false}};
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.Name);
        EXPECT_EQ(SnapshotFileFilter(QFileInfo(name)), c.Copied) << c.Name;
        EXPECT_EQ(IsImageFile(name), c.Image) << c.Name;
    }
}

} // namespace
