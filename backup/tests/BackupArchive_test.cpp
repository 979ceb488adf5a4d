/*
 * Checks how a backup chooses, names and compresses its files, then writes real archives and reads
 * them back. The first tests call the rules directly with tables of cases and expected answers.
 * The fixture tests share a small source folder and a target path prepared before each test, and
 * run data through writing, listing, verifying and extracting. Python and unzip read several of
 * the archives as well, so that a mistake shared by the writer and reader here would still show.
 * The last tests damage, cancel or cut off the work and check what is reported and what stays on
 * disk.
 */
#include "backup/Qv.Backup.Archive.h"
#include "backup/Qv.Backup.ErrorList.h"
#include "backup/Qv.Backup.FilenameGenerator.h"
#include "backup/Qv.Backup.FlexCompress.h"
#include "backup/Qv.Backup.ZipWriter.h"
#include "backup/tests/BackupTestSupport.h"
#include "core/base/MvExcept.h"
#include "core/base/Qv.Version.h"
#include "testing/QvTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace BackupTest;

namespace {

// Whether a backup takes the file: the masks admit it and the image rule keeps it.
bool Taken(const QString& aPath, bool aImages)
{
    // The same image flag must go to both calls, because it selects the mask lists as well as the
    // image rule.
    return TQvArchiveMasks::ForBackup(aImages).Admits(aPath) &&
           !BackupLeavesOutImage(aPath, aImages);
}

} // namespace

TEST(BackupArchiveMasks, TheSelectionTablesAndTheImageRuleChooseTheFiles)
{
    struct TCase
    {
        const char* Path;
        bool Without; // taken without images
        bool With;    // taken with images
    };
    const TCase cases[] = {
        {"Dataset.nx1", true, true},
        {"Photo.png", false, true},
        {"DetachedFiles/Invoice.png", true, true},
        {"DetachedFiles/Sub/Scan.jpg", true, true},
        {"Map/Photo.jpg", false, true},
        {"Jobs/DetachedFiles/Scan.jpg", false,
         true},                                 // admitted only with images: no mask takes .jpg
        {"DetachedFiles/contract", true, true}, // a detached file needs no extension
        {"old2019.nx1", false, false},
        {"OLD.nx1", false, false},
        {"NXTRANS.CFG", false, false},
        {"nxtrans.cfg", false, false},
        {"2024-05-13 at 14-30_v118.QVBAK", false, false},
        {"Sub/Earlier.qvbak", false, false},
        {"FFSAVE.txt", false, false},
        {"$SQL$Temp.nx1", true, true},
        {"Notes.txt", true, true},
        {"Reports/Year.pdf", true, true},
        {"Layout.ttkproject", true, true},
        {"Grid.abw", true, true}, // "*.??w"
        {"Grid.aw", false, false},
        {"datanx1", false, false},
        {"Dataset.sqlite", false, false}, // the database enters as its copy, never as a file
        {"Map.ecw", false, true},
        {"Soil.asc", false, true},
    };
    for (const TCase& c : cases) {
        // Adds the path to a failure message, since the checks below are the same lines for every
        // row.
        SCOPED_TRACE(c.Path);
        EXPECT_EQ(Taken(QString::fromUtf8(c.Path), false), c.Without);
        EXPECT_EQ(Taken(QString::fromUtf8(c.Path), true), c.With);
    }
}

TEST(BackupArchiveMasks, EachMaskIsHeldOnceAndMovesBetweenTheLists)
{
    // These counts are fixed on purpose: a mask added to or removed from a table has to be counted
    // here too.
    EXPECT_EQ(BackupIncludeMasks().size(), 39);
    EXPECT_EQ(BackupExclusionMasks().size(), 5);
    EXPECT_EQ(BackupImageMasks().size(), 22);
    TQvArchiveMasks masks = TQvArchiveMasks::ForBackup(true);
    // The plain sum of 61 also shows that the include and image tables have no mask in common,
    // since a shared one would be held once and give a smaller number.
    EXPECT_EQ(masks.FileMasks.size(), 39 + 22);
    masks.AddExclusionMask(QStringLiteral("*.png"));
    // The repeated call must change nothing: the count below stays 1, so one later move back to
    // the file masks clears the exclusion completely.
    masks.AddExclusionMask(QStringLiteral("*.png"));
    EXPECT_FALSE(masks.FileMasks.contains(QStringLiteral("*.png")));
    EXPECT_EQ(masks.ExclusionMasks.count(QStringLiteral("*.png")), 1);
    masks.AddFileMask(QStringLiteral("*.png"));
    EXPECT_FALSE(masks.ExclusionMasks.contains(QStringLiteral("*.png")));
}

TEST(BackupArchiveMethods, EachEntryGetsItsMethodAndTheFormTheReverse)
{
    struct TCase
    {
        const char* Name;
        TQvArchiveMethod Service;
        TQvArchiveMethod Form;
    };
    // The two choosers swap Deflate and Bzip2 for names with an extension, whatever its case or
    // folder. "datanx1" is the exception: it has no dot, so it is not taken for an .nx1 file, and
    // both choosers give Bzip2.
    const TCase cases[] = {
        {"Accounts.nx1", TQvArchiveMethod::Deflate, TQvArchiveMethod::Bzip2},
        {"Sub/Accounts.NX1", TQvArchiveMethod::Deflate, TQvArchiveMethod::Bzip2},
        {"Dataset.sqlite", TQvArchiveMethod::Deflate, TQvArchiveMethod::Bzip2},
        {"Notes.txt", TQvArchiveMethod::Bzip2, TQvArchiveMethod::Deflate},
        {"datanx1", TQvArchiveMethod::Bzip2, TQvArchiveMethod::Bzip2},
        {"Dataset.pgdump", TQvArchiveMethod::Bzip2, TQvArchiveMethod::Deflate},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ServiceEntryMethod(QString::fromUtf8(c.Name)), c.Service);
        EXPECT_EQ(FormEntryMethod(QString::fromUtf8(c.Name)), c.Form);
    }
}

TEST(BackupArchiveNames, NamesTagsAndTypedNames)
{
    // The 59 seconds show that the time is cut to the minute and not rounded: the name says 14-30,
    // not 14-31.
    const QDateTime at(QDate(2024, 5, 13), QTime(14, 30, 59));
    TQvBackupFilenameGen names;
    // Only the first two numbers reach the tag: 11 and 8 give "_v118", and 3 and 120 are dropped.
    const auto version = std::make_shared<TQvVersion>(11, 8, 3, 120);
    EXPECT_EQ(names.GetFilename(version, at), "2024-05-13 at 14-30_v118.QVBAK");
    // Without a version the name simply has no tag, so a null pointer is a valid argument here.
    EXPECT_EQ(names.GetFilename(nullptr, at), "2024-05-13 at 14-30.QVBAK");
    EXPECT_EQ(names.GetVersionTag(version), "_v118");
    // An invalid time stands for now.
    const QString now = names.GetFilename(nullptr);
    // The two names are made one after the other and the minute can turn between them. The second
    // condition then accepts a name that merely starts with today's date.
    EXPECT_TRUE(now == GetDefaultBackupName() + ".QVBAK" ||
                now.startsWith(QDate::currentDate().toString("yyyy-MM-dd")))
        << now.toStdString();
    // The tag drops the dot, the space and the hyphen but keeps the accented letter, whose code,
    // 233, is within 255.
    EXPECT_EQ(BackupVersionTag(QString::fromUtf8("11.8 b\xc3\xa9ta-2")),
              QString::fromUtf8("_v118b\xc3\xa9ta2"));
    // The literal is split because a 2 straight after \xac would be read as another hex digit. The
    // euro sign has code 8364, so it is dropped and "12" remains.
    EXPECT_EQ(BackupVersionTag(QString::fromUtf8("1\xe2\x82\xac"
                                                 "2")),
              "_v12"); // code above 255
    // Repeated extensions all go, in either case, but only from the end of the name: with ".txt"
    // behind it, ".QVBAK" stays.
    EXPECT_EQ(StripBackupExtension("Weekly.QVBAK.QVBAK"), "Weekly");
    EXPECT_EQ(StripBackupExtension("Weekly.qvbak"), "Weekly");
    EXPECT_EQ(StripBackupExtension("Weekly.QVBAK.txt"), "Weekly.QVBAK.txt");
    // The extension has to come off before the tag is added, otherwise the tag would land behind
    // the typed ".QVBAK".
    EXPECT_EQ(BackupFilePath("/Backups", "Weekly.QVBAK.QVBAK", "_v118"),
              "/Backups/Weekly_v118.QVBAK");
    // A reserved name ends in an underscore and three digits, the form segment files use, so two
    // digits are still free for a user's own name.
    EXPECT_TRUE(IsReservedSegmentName("Weekly_002"));
    EXPECT_FALSE(IsReservedSegmentName("Weekly_02"));
    EXPECT_FALSE(IsReservedSegmentName("2024-05-13 at 14-30"));
}

TEST(BackupArchiveNames, FileNamesAreTakenApart)
{
    struct TCase
    {
        const char* Name;
        bool Matches;
        const char* BackupName;
        const char* SegNum;
        const char* MapiNum;
    };
    // The segment number needs three digits, so "_02" stays part of the backup name. A copy number
    // in brackets comes after the segment number and keeps its leading space, so "Weekly_003 (4)"
    // splits into "Weekly", "_003" and " (4)". Text behind the extension, as in ".QVBAK.part",
    // does not prevent a match.
    const TCase cases[] = {
        {"2024-05-13 at 14-30_v118 (2).QVBAK", true, "2024-05-13 at 14-30_v118", "", " (2)"},
        {"Weekly_001.qvbak", true, "Weekly", "_001", ""},
        {"Weekly_002.QVBAK", true, "Weekly", "_002", ""},
        {"Weekly_02.QVBAK", true, "Weekly_02", "", ""},
        {"Weekly_003 (4).QVBAK", true, "Weekly", "_003", " (4)"},
        {"Weekly.QVBAK.part", true, "Weekly", "", ""},
        {"Weekly.zip", false, "", "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TQvBackupFileName parsed;
        ASSERT_EQ(ParseBackupFileName(QString::fromUtf8(c.Name), parsed), c.Matches);
        // For a name that does not match, only the return value counts; the parsed fields are not
        // looked at.
        if (!c.Matches)
            continue;
        EXPECT_EQ(parsed.BackupName, c.BackupName);
        EXPECT_EQ(parsed.SegNum, c.SegNum);
        EXPECT_EQ(parsed.MapiNum, c.MapiNum);
    }
}

TEST(BackupArchiveNames, SegmentFilesGoUpToTheFirstMissingOne)
{
    for (const char* name : {"Weekly.QVBAK", "Weekly_001.QVBAK", "Weekly_003.QVBAK"})
        QvTest::WriteFile(QvTest::TempPath(name), "x");
    // The count goes up from _001 and stops at the first gap. Here _001 is deleted, _002 is
    // missing, and so _003 survives and the result is 1. The main file is not counted or deleted.
    EXPECT_EQ(DeleteSegmentFiles(QvTest::TempPath("Weekly.QVBAK")), 1);
    EXPECT_TRUE(QFileInfo::exists(QvTest::TempPath("Weekly.QVBAK")));
    EXPECT_FALSE(QFileInfo::exists(QvTest::TempPath("Weekly_001.QVBAK")));
    EXPECT_TRUE(QFileInfo::exists(QvTest::TempPath("Weekly_003.QVBAK")));
}

TEST(BackupArchiveErrorList, TextsKeepTheirOrder)
{
    TQvBackupErrorList list;
    EXPECT_FALSE(list.HasErrors());
    // The result is the zero-based index of the new text, the same index Errors takes.
    EXPECT_EQ(list.AddError("first"), 0);
    EXPECT_EQ(list.AddError("second"), 1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Errors(1), "second");
    EXPECT_TRUE(list.HasErrors());
}

// The archive as the ordinary tools read it.
class BackupArchiveZip : public ::testing::Test
{
protected:
    // Of the seven files, three enter a backup without images and Photo.png joins them with
    // images. The old2019, NXTRANS.CFG and .QVBAK files stay out both ways. Tests that list
    // entries rely on exactly this set.
    void SetUp() override
    {
        Source = QvTest::TempPath("Farm");
        WriteFiles(Source, {{"Dataset.nx1", QByteArray(5000, 'a')},
                            {"Photo.png", "png"},
                            {"DetachedFiles/Invoice.png", "invoice"},
                            {QString::fromUtf8("Notes \xc3\xbc"
                                               "ber K\xc3\xbche.txt"),
                             "notes"},
                            {"old2019.nx1", "old"},
                            {"NXTRANS.CFG", "cfg"},
                            {"Earlier.QVBAK", "zip"}});
        // The target lies beside the source folder, not in it, so an archive being written cannot
        // become one of its own entries.
        Target = QvTest::TempPath("Out/Farm.QVBAK");
        QDir().mkpath(QFileInfo(Target).absolutePath());
    }

    QString Source;
    QString Target;
};

TEST_F(BackupArchiveZip, AWrittenArchiveReadsBackInTheOrdinaryTools)
{
    const QString description = QString::fromUtf8("Smith Farm \xe2\x80\x94 recorded 13/05/2024");
    TQvBackupFlexCompress backup;
    TBackupErrorListPtr errors;
    ASSERT_TRUE(backup.Backup(Source, Target, description, {}, errors, {}));
    // The pointer starts without a list and is filled in by the call, so it is checked before it
    // is used.
    ASSERT_TRUE(errors);
    EXPECT_FALSE(errors->HasErrors());

    // Methods per entry, UTF-8 names, and nothing the rules leave out.
    const QString listing =
        RunTool("python3", {"-c",
                            "import sys,zipfile\n"
                            "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                            "  print(i.filename, i.compress_type, i.flag_bits & 0x800)",
                            Target});
    // In the zip format 8 is Deflate and 12 is Bzip2, and 2048 is flag bit 0x800, which marks a
    // UTF-8 name. The list is in the archive's own order, so this also fixes the sorting of the
    // entries.
    EXPECT_EQ(listing.split('\n', Qt::SkipEmptyParts),
              QStringList({"Dataset.nx1 8 2048", "DetachedFiles/Invoice.png 12 2048",
                           QString::fromUtf8("Notes \xc3\xbc"
                                             "ber K\xc3\xbche.txt 12 2048")}));
    RunTool("python3", {"-m", "zipfile", "-t", Target});
    RunTool("unzip", {"-tq", Target});
    // unzip prints a line with the archive's name before the comment; mid(1) drops that line and
    // the trim removes the final newline.
    EXPECT_EQ(RunTool("unzip", {"-z", Target}).split('\n').mid(1).join('\n').trimmed().toUtf8(),
              description.toUtf8());

    TQvRestoreFlexCompress restore;
    EXPECT_EQ(restore.BackupDescription(Target), description);
    TQvBackupVerifyFlexCompress verify;
    EXPECT_TRUE(verify.Verify(Target, errors, {}));
    EXPECT_EQ(errors->Count(), 0);

    // With images asked for, the photo comes too.
    ASSERT_TRUE(backup.Backup(Source, Target, description, qvboMappingIncImg, errors, {}));
    QList<TQvArchiveEntry> entries;
    ASSERT_TRUE(TQvArchive(Target).ReadEntries(entries));
    EXPECT_EQ(EntryNames(entries), QStringList({"Dataset.nx1", "DetachedFiles/Invoice.png",
                                                QString::fromUtf8("Notes \xc3\xbc"
                                                                  "ber K\xc3\xbche.txt"),
                                                "Photo.png"}));
}

TEST_F(BackupArchiveZip, EveryLevelAndMethodReadsBack)
{
    // The form's chooser is used here, so Dataset.nx1 goes through Bzip2, where the service's
    // backup above uses Deflate.
    for (const TQvCompressionLevel level :
         {TQvCompressionLevel::None, TQvCompressionLevel::Fastest, TQvCompressionLevel::Normal,
          TQvCompressionLevel::Max}) {
        TQvArchive archive(Target);
        archive.SetBaseDir(Source);
        archive.Masks() = TQvArchiveMasks::ForBackup(true);
        archive.SetLevel(level);
        archive.SetMethodChooser(FormEntryMethod);
        ASSERT_TRUE(archive.AddFiles()) << archive.ErrorMessage().toStdString();
        RunTool("unzip", {"-tq", Target});
        // Each level extracts into its own folder, so files left by an earlier pass cannot make a
        // later one succeed.
        const QString out = QvTest::TempPath(QStringLiteral("Level%1").arg(int(level)));
        ASSERT_TRUE(TQvArchive(Target).ExtractAll(out));
        EXPECT_EQ(FolderFiles(out).value("Dataset.nx1"), QByteArray(5000, 'a'));
        EXPECT_EQ(FolderFiles(out).value("Photo.png"), "png");
    }
}

TEST_F(BackupArchiveZip, ManyEntriesGetTheLargeEndRecord)
{
    const QString many = QvTest::TempPath("Many");
    QList<TQvArchiveSource> sources;
    const QString one = QvTest::TempPath("one.txt");
    QvTest::WriteFile(one, "1");
    // 65546 entries are more than the 16-bit count in the classic end record can hold, which
    // forces the Zip64 record. Every entry reads the same one-byte file, so the disk needs only
    // one source.
    for (int i = 0; i < 65536 + 10; ++i)
        sources.append({QStringLiteral("f%1.txt").arg(i), one});
    TQvArchive archive(Target);
    archive.SetLevel(TQvCompressionLevel::None);
    ASSERT_TRUE(archive.Write(sources));
    // testzip gives None when it finds no bad entry, so the output confirms both the count and the
    // contents.
    EXPECT_EQ(
        RunTool("python3", {"-c",
                            "import sys,zipfile\n"
                            "z=zipfile.ZipFile(sys.argv[1]); print(len(z.infolist()), z.testzip())",
                            Target})
            .trimmed(),
        "65546 None");
    QList<TQvArchiveEntry> entries;
    ASSERT_TRUE(TQvArchive(Target).ReadEntries(entries));
    EXPECT_EQ(entries.size(), 65546);
}

TEST_F(BackupArchiveZip, TheLargeFileStageStartsAboveTenMegabytes)
{
    // The limit itself still counts as an ordinary file; one byte more makes it a large one.
    for (const qint64 size : {LargeFileBytes, LargeFileBytes + 1}) {
        SCOPED_TRACE(size);
        // The fixture's files must go, because any other entry would report stages of its own and
        // blur the result.
        QDir(Source).removeRecursively();
        QFile big(QvTest::TempPath("Farm/Accounts.nx1"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // Resizing fills the file with zeros without having to write the ten megabytes.
        big.resize(size);
        big.close();
        QList<TBackupStageType> stages;
        QList<int> positions;
        TBackupErrorListPtr errors;
        TQvBackupFlexCompress backup;
        ASSERT_TRUE(backup.Backup(Source, Target, "d", {}, errors,
                                  [&](int aTotal, int aPosition, TBackupStageType aStage, bool&) {
                                      // The total is a constant 100, so positions read as
                                      // percentages.
                                      EXPECT_EQ(aTotal, 100);
                                      stages << aStage;
                                      positions << aPosition;
                                  }));
        EXPECT_EQ(stages.contains(bstLargeFile), size > LargeFileBytes);
        EXPECT_EQ(stages.contains(bstProgress), size == LargeFileBytes);
        EXPECT_EQ(stages.first(), bstInit);
        EXPECT_EQ(positions.last(), 100);
        // Positions may repeat but must not go back, including where one stage hands over to the
        // next.
        EXPECT_TRUE(std::is_sorted(positions.cbegin(), positions.cend()));
    }
}

TEST_F(BackupArchiveZip, ACancelledBackupLeavesTheEarlierArchive)
{
    QvTest::WriteFile(QvTest::TempPath("Farm/Big.nx1"), QByteArray(3 << 20, 'b'));
    QvTest::WriteFile(Target, "the earlier archive");
    TBackupErrorListPtr errors;
    TQvBackupFlexCompress backup;
    int calls = 0;
    // The callback cancels on its second call only: ++calls == 2 gives false, true, then false
    // again. The request therefore has to be noticed straight after the call that makes it.
    EXPECT_FALSE(
        backup.Backup(Source, Target, "d", {}, errors,
                      [&](int, int, TBackupStageType, bool& aCancel) { aCancel = ++calls == 2; }));
    // The old content survives only if the new archive does not touch the target before it is
    // complete.
    EXPECT_EQ(QvTest::ReadFile(Target), "the earlier archive");
    // A cancelled run must also remove its part-written file, so the folder lists just the earlier
    // archive.
    EXPECT_EQ(QDir(QFileInfo(Target).absolutePath()).entryList(QDir::Files),
              QStringList({"Farm.QVBAK"}));
}

TEST_F(BackupArchiveZip, MissingFilesAreReportedAsThePartsSay)
{
    TQvBackupFlexCompress backup;
    TBackupErrorListPtr errors;
    try {
        backup.Backup(QvTest::TempPath("Nowhere"), Target, "d", {}, errors, {});
        // Reached only when Backup returns normally. The try block is used instead of EXPECT_THROW
        // because the message is compared too.
        FAIL() << "no exception";
    } catch (const EQvException& e) {
        EXPECT_EQ(e.Message(),
                  "Backup source directory does not exist: " + QvTest::TempPath("Nowhere"));
    }
    EXPECT_FALSE(QFileInfo::exists(Target));

    TQvRestoreFlexCompress restore;
    // The same missing archive is reported in two ways: reading the description throws, while
    // verifying returns false and puts one message in the list.
    EXPECT_THROW(restore.BackupDescription(Target), EQvException);
    TQvBackupVerifyFlexCompress verify;
    EXPECT_FALSE(verify.Verify(Target, errors, {}));
    ASSERT_EQ(errors->Count(), 1);
    EXPECT_EQ(errors->Errors(0), "Backup file does not exist: " + Target);
}

TEST_F(BackupArchiveZip, EachDamagedEntryIsOneVerifyMessageAndARestoreStopsAtTheFirst)
{
    WriteFiles(Source, {{"A.txt", QByteArray(20000, 'x')},
                        {"B.txt", QByteArray(20000, 'y')},
                        {"C.txt", QByteArray(20000, 'z')}});
    TQvArchive archive(Target);
    archive.SetBaseDir(Source);
    archive.Masks() = TQvArchiveMasks::ForBackup(false);
    ASSERT_TRUE(archive.AddFiles());
    DamageEntry(Target, "A.txt");
    DamageEntry(Target, "C.txt");

    TBackupErrorListPtr errors;
    TQvBackupVerifyFlexCompress verify;
    EXPECT_FALSE(verify.Verify(Target, errors, {}));
    // B.txt lies between the damaged entries and adds no message, so verifying carries on after an
    // error and reports in archive order. The assertion stops the test before a missing index
    // could be read.
    ASSERT_EQ(errors->Count(), 2);
    EXPECT_TRUE(errors->Errors(0).startsWith("Verify failed. Error "))
        << errors->Errors(0).toStdString();
    EXPECT_TRUE(errors->Errors(0).endsWith(": A.txt")) << errors->Errors(0).toStdString();
    EXPECT_TRUE(errors->Errors(1).startsWith("Verify failed. Error "));
    EXPECT_TRUE(errors->Errors(1).endsWith(": C.txt"));

    TQvArchive reading(Target);
    int failures = 0;
    // Counts the failure events. Extraction stops at A.txt, so C.txt must not raise a second one.
    reading.Events().Failure = [&](const QString&, int, const QString&) { ++failures; };
    EXPECT_FALSE(reading.ExtractAll(QvTest::TempPath("Extracted")));
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(reading.ErrorEntry(), "A.txt");
}

TEST_F(BackupArchiveZip, SizesAndOffsetsPastThirtyTwoBitsTakeTheirZip64Form)
{
    // Every size and offset from 1000 bytes up is written as one past 4 GiB would be.
    TQvZipWriter::SetZip64LimitForTests(1000);
    // Both files are longer than the lowered limit of 1000 bytes, but such repetitive data
    // compresses to far less. One entry can thus have a size above the limit beside one below it.
    WriteFiles(Source, {{"Big.nx1", QByteArray(3 << 20, 'q')}, {"Mid.txt", QByteArray(1500, 'm')}});
    TQvArchive archive(Target);
    archive.SetBaseDir(Source);
    archive.Masks() = TQvArchiveMasks::ForBackup(false);
    archive.SetComment("comment");
    const bool written = archive.AddFiles();
    // The limit is static and outlives this test. It is reset before the assertion, because a
    // failing assertion returns at once and would leave the lowered limit to later tests.
    TQvZipWriter::SetZip64LimitForTests(0);
    ASSERT_TRUE(written) << archive.ErrorMessage().toStdString();
    EXPECT_EQ(RunTool("python3", {"-c",
                                  "import sys,zipfile\n"
                                  "z=zipfile.ZipFile(sys.argv[1])\n"
                                  "print(z.testzip(), z.comment.decode(), "
                                  "z.getinfo('Big.nx1').file_size, z.getinfo('Mid.txt').file_size)",
                                  Target})
                  .trimmed(),
              "None comment 3145728 1500");
    RunTool("unzip", {"-tq", Target});
    QString comment;
    ASSERT_TRUE(TQvArchive(Target).ReadComment(comment));
    EXPECT_EQ(comment, "comment");
    const QString out = QvTest::TempPath("Out64");
    ASSERT_TRUE(TQvArchive(Target).ExtractAll(out));
    EXPECT_EQ(FolderFiles(out).value("Big.nx1"), QByteArray(3 << 20, 'q'));
}

// As a full disk stops them, a file-size limit stops the archive's writes part-way: the messages
// give the system's reason, not "Unknown error".
TEST_F(BackupArchiveZip, AWriteStoppedPartWayGivesTheSystemsReason)
{
    // One mebibyte, four times the limit set below, so that writing the archive and extracting the
    // file both run into it.
    QByteArray noise(qsizetype(1024) * 1024, 0);
    // A fixed formula gives varied bytes that are the same on every run: index 1 gives 0xEF and
    // index 32 gives 0xE1.
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919) ^ (i >> 5));
    const QString source = QvTest::TempPath("Limit/Big.txt");
    QvTest::WriteFile(source, noise);
    // This complete archive has to be written before the limit applies, so that the child's
    // extraction fails on its output and not on its input.
    const QString whole = QvTest::TempPath("Limit/Whole.QVBAK");
    TQvArchive written(whole);
    written.SetLevel(TQvCompressionLevel::None);
    ASSERT_TRUE(written.Write({{"Big.txt", source}}));
    // The child's messages come back through a pipe, since the file-size limit applies to files
    // and not to pipes.
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    // The limit is set in a child process because an ordinary process cannot raise its hard limit
    // again; the test program itself stays unrestricted.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are both 262144 bytes. With SIGXFSZ ignored, a write beyond that
        // fails with EFBIG instead of ending the process.
        const rlimit limit{rlim_t(256) * 1024, rlim_t(256) * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        TQvArchive archive(QvTest::TempPath("Limit/Cut.QVBAK"));
        archive.SetLevel(TQvCompressionLevel::None);
        archive.Write({{"Big.txt", source}});
        TQvArchive extracted(whole);
        extracted.ExtractAll(QvTest::TempPath("Limit/Out"));
        const QByteArray text = (archive.ErrorMessage() + "\n" + extracted.ErrorMessage()).toUtf8();
        (void)!::write(pipe[1], text.constData(), size_t(text.size()));
        // Leaves without running exit handlers or destructors, so the child neither continues with
        // the remaining tests nor flushes output buffers copied from the parent.
        _exit(0);
    }
    ::close(pipe[1]);
    QByteArray text;
    char buffer[1024];
    // The loop ends when the last write end is closed, which is why the parent closes its own copy
    // first. Reading before waiting also keeps the child from blocking on a full pipe.
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, qsizetype(n));
    ::close(pipe[0]);
    ::waitpid(child, nullptr, 0);
    const QStringList messages = QString::fromUtf8(text).split('\n');
    // One newline joins the two messages, so exactly two parts also means that neither message
    // contains a line break.
    ASSERT_EQ(messages.size(), 2) << text.toStdString();
    for (const QString& message : messages)
        EXPECT_TRUE(message.endsWith(QString::fromLocal8Bit(std::strerror(EFBIG))))
            << message.toStdString();
}
