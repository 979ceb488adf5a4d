/*
 * Drives the backup and restore form through its own widgets and checks what is left on disk, in
 * the per-user registry and in the message boxes. WhenShown queues an action for the next modal
 * form, and RunDatasetBackup or RunDatasetRestore then opens that form and returns once the action
 * has closed it, so the action has to be queued first. Boxes->Answers holds the replies to the
 * coming boxes in order, and Boxes->Shown records what they said. The simpler fixtures need a
 * container and a temporary folder, while BackupFormDrive opens a session on the sample books,
 * embedded or on a server. Support mode, the restore hooks, the container and the current folder
 * are process-wide, so whatever a test changes there has to be put back.
 */
#include "backup/forms/PBackupH.h"

#include "backup/forms/tests/BackupFormTestSupport.h"

#include "backup/Qv.Backup.Archive.h"
#include "backup/Qv.Backup.DatasetContent.h"
#include "backup/tests/BackupTestSupport.h"
#include "core/base/AVersionInfoP.h"
#include "core/base/MvFiles.h"
#include "core/base/MvWin32.h"
#include "core/options/QvOptionsRegModule.h"
#include "core/options/QvProductNames.h"
#include "database/access/MvDB.h"
#include "database/schema/MvSchemaBuilder.h"
#include "datasets/Qv.Dataset.ConnectionParams.h"
#include "datasets/Qv.Dataset.Lock.h"
#include "datasets/Qv.Globals.h"
#include "datasets/Qv.Session.DBUtil.h"
#include "datasets/Qv.Session.h"
#include "datasets/qvCommsDM.h"
#include "platform/ioc/ServiceLocator.h"
#include "platform/os/UserRegistry.h"
#include "testing/QvDatasetContents.h"
#include "testing/QvEngineTest.h"
#include "testing/ledger/QvSampleDataset.h"
#include "ui/dialogs/Qv.UI.IntegrityCheck.h"
#include "ui/forms/Qv.UI.MessageService.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <iostream>

namespace {

// Resolved from the test program's own folder, not from the current one, because
// BackUpDailyWithANote changes the current folder in the middle of a test.
QString TemplateFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../app/Template");
}

// The lines only one of two dataset listings holds, for a failure's message.
std::string Difference(const QStringList& aOne, const QStringList& aOther)
{
    // Compares by membership, so two listings that differ only in their order or in repeated lines
    // give an empty text although EXPECT_EQ reports them unequal.
    QStringList only;
    for (const QString& line : aOne)
        if (!aOther.contains(line))
            only << "- " + line;
    for (const QString& line : aOther)
        if (!aOne.contains(line))
            only << "+ " + line;
    // Twenty lines at most, the missing ones ahead of the added ones, so that a wholly different
    // dataset does not flood the log.
    return only.mid(0, 20).join('\n').toStdString();
}

// The dataset's rows and catalogue without the open connections' own lock rows, which name the
// connection that wrote them.
QStringList Contents(TDbDatabase& aDb)
{
    QStringList lines = DatasetContents(aDb);
    // Just the lines with this prefix are dropped; any other line that concerns the lock table is
    // still compared. Reconnecting the session around a backup or restore may write new lock rows,
    // which would otherwise make equal books look different.
    lines.removeIf([](const QString& l) { return l.startsWith("row __qv_locks:"); });
    return lines;
}

// The files of that name anywhere below aFolder, hidden folders included.
QStringList FilesNamed(const QString& aFolder, const QString& aName)
{
    QStringList found;
    // Without QDir::Hidden the iterator would pass over hidden folders, and a database dump left
    // behind in one of them would go unnoticed by the tests that expect an empty list here.
    QDirIterator it(aFolder, {aName}, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

// Stands in for the program's integrity check: Execute returns the error count given to the
// constructor and counts its calls, so a test can tell "not asked to run" from "ran and found
// nothing". A count of 0 is a sound dataset; a positive count leads to the warning box.
class TRunnerDouble : public IIntegrityCheckRunner
{
public:
    explicit TRunnerDouble(int aErrors)
        : Errors(aErrors)
    {}
    int Execute(QWidget*, bool) override
    {
        ++Runs;
        return Errors;
    }
    int Errors;
    int Runs = 0;
};

class BackupFormBase : public TBackupFormTest
{
protected:
    void SetUp() override
    {
        TBackupFormTest::SetUp();
        // Starts every test with a built container that holds no integrity check and no channels,
        // so the form offers the drive alone unless the test registers more.
        Register({});
    }

    // Resets the container before filling it, so it can be called again within one test to swap
    // the runner. With a null runner the interface stays unregistered, which is how a program
    // without an integrity check looks to ConfirmIntegrityCheckBeforeBackup.
    static void Register(const std::shared_ptr<IIntegrityCheckRunner>& aRunner)
    {
        ResetGlobalContainer();
        if (aRunner)
            GlobalContainer().RegisterInstance(aRunner).Implements<IIntegrityCheckRunner>();
        GlobalContainer().Build();
    }
};

using BackupFormTexts = BackupFormBase;

// Pins the texts to the letter, spelling and line breaks included. The operation's name is part of
// the text for 0 and 999: 999 gives "Restore failed" or "Backup failed" depending on the second
// argument. Codes with no text of their own, such as 1 and 24, fall back to "Unknown error".
TEST_F(BackupFormTexts, ResultCodesGiveTheirTexts)
{
    const struct
    {
        int Code;
        const char* Operation;
        const char* Text;
    } cases[] = {
        {0, "Backup", "Backup completed."},
        {0, "Restore", "Restore completed."},
        {900, "Restore", "Could not move existing files"},
        {901, "Restore", "Could not rename existing safety folders"},
        {919, "Backup", "Disk is write protected"},
        {950, "Backup", "A problem ocurred erasing the disc"},
        {960, "Backup", "Backup Failed. \r\n\r\nPlease check that you are using supported media."},
        {970, "Backup", "Backup cancelled - disk is full."},
        {980, "Backup", "Emailing of the backup was cancelled"},
        {998, "Restore", "Backup file is corrupt"},
        {999, "Restore", "Restore failed"},
        {999, "Backup", "Backup failed"},
        {1, "Backup", "Unknown error"},
        {24, "Restore", "Unknown error"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BackupResultText(c.Code, QString::fromLatin1(c.Operation)),
                  QString::fromLatin1(c.Text))
            << c.Code;
}

// Runs exec() directly instead of going through Backup() or Restore(), so the mode is still 0. The
// form must then show one box and end by itself with mrCancel; nothing here closes it, so a form
// that stayed open would hang the test.
TEST_F(BackupFormTexts, AFormWithoutModeClosesItself)
{
    TfrmMvBackup form(nullptr, nullptr);
    EXPECT_EQ(form.exec(), int(mrCancel));
    ASSERT_EQ(Boxes->Shown.size(), 1u);
    // Heading and text are joined before the comparison, so the test does not depend on where the
    // message service splits the sentence between the two.
    EXPECT_EQ(Boxes->Last().Title + Boxes->Last().Text,
              "Backup form must be called via Restore or Backup methods");
}

// A mask is in one list at a time, and the latest call decides which. Traced: "*.tmp" is first
// excluded, then added to the backup, which empties the exclusion list; excluding "*.p*"
// afterwards takes it out of the backup list and leaves "*.tmp" there alone. ClearFilesToBackup
// empties both lists, not just the one it is named for.
TEST_F(BackupFormTexts, MasksAreHeldOnceAndMoveBetweenTheLists)
{
    TfrmMvBackup form(nullptr, nullptr);
    form.AddFilesToBackup("*.p*");
    form.AddFilesToBackup("*.p*");
    form.AddFilestoExclude("*.tmp");
    EXPECT_EQ(form.FileMasks(), QStringList{"*.p*"});
    form.AddFilesToBackup("*.tmp");
    EXPECT_EQ(form.FileMasks(), (QStringList{"*.p*", "*.tmp"}));
    EXPECT_TRUE(form.ExclusionMasks().isEmpty());
    form.AddFilestoExclude("*.p*");
    EXPECT_EQ(form.FileMasks(), QStringList{"*.tmp"});
    EXPECT_EQ(form.ExclusionMasks(), QStringList{"*.p*"});
    form.ClearFilesToBackup();
    EXPECT_TRUE(form.FileMasks().isEmpty());
    EXPECT_TRUE(form.ExclusionMasks().isEmpty());
}

// The trash of this test's own.
class BackupFormSafetyFolders : public BackupFormBase
{
protected:
    void SetUp() override
    {
        BackupFormBase::SetUp();
        // The trash lives below XDG_DATA_HOME, so pointing that variable into the temporary folder
        // keeps the user's own trash untouched and lets the test look inside it. The form's code
        // runs in this same process and therefore sees the change.
        FSaved = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QvTest::TempPath("xdg-data").toLocal8Bit());
        QDir().mkpath(QvTest::TempPath("xdg-data"));
    }
    void TearDown() override
    {
        // If the variable was not set beforehand it is left empty, which the XDG base directory
        // rules treat the same as not set.
        qputenv("XDG_DATA_HOME", FSaved);
        BackupFormBase::TearDown();
    }
    QByteArray FSaved;
};

TEST_F(BackupFormSafetyFolders, EarlierSafetyFoldersMoveUpAndTheSixthGoesToTheTrash)
{
    const QString parent = QvTest::TempPath("Books");
    const struct
    {
        const char* Name;
        QStringList Existing;
        QStringList After; // folder: the marker file it holds
        bool Free;
    } cases[] = {
        {"none", {}, {}, true},
        {"only the newest", {""}, {"1="}, true},
        {"a gap", {"", "2"}, {"1=", "3=2"}, true},
        {"all six", {"", "1", "2", "3", "4", "5"}, {"1=", "2=1", "3=2", "4=3", "5=4"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts without the parent folder, so nothing carries over from the previous
        // one. In the case "none" nothing is written afterwards either, which shows that a parent
        // that does not exist counts as free.
        QDir(parent).removeRecursively();
        for (const QString& n : c.Existing)
            QvTest::WriteFile(parent + "/RESTORE.SAV" + n + "/marker", n.toUtf8());
        EXPECT_EQ(RotateSafetyFolders(parent), c.Free);
        QStringList after;
        for (const QString& folder :
             QDir(parent).entryList({"RESTORE.SAV*"}, QDir::Dirs | QDir::NoDotAndDotDot)) {
            after << folder.mid(QStringLiteral("RESTORE.SAV").size()) + u'=' +
                         QString::fromUtf8(QvTest::ReadFile(parent + '/' + folder + "/marker"));
        }
        after.sort();
        EXPECT_EQ(after, c.After);
    }
    // The fifth went to the trash, not away.
    bool inTrash = false;
    // AllDirs makes the iterator return folders whatever their name, so each hit is checked to be
    // a file before it is read. The marker "5" is written by the last case alone, so finding it
    // identifies the folder that was pushed out.
    QDirIterator it(QvTest::TempDir() + "/xdg-data/Trash", {"marker"},
                    QDir::Files | QDir::AllDirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        if (QFileInfo(it.next()).isFile() && QvTest::ReadFile(it.filePath()) == "5")
            inTrash = true;
    EXPECT_TRUE(inTrash);
}

// The rotation reports failure instead of overwriting what is in the way, and the newest safety
// folder keeps its contents. A caller that gets false must not move the current data to
// RESTORE.SAV, since that name is still taken.
TEST_F(BackupFormSafetyFolders, ASafetyFolderThatCannotMoveStopsTheRotation)
{
    const QString parent = QvTest::TempPath("Books");
    QvTest::WriteFile(parent + "/RESTORE.SAV/marker", "0");
    // A file, not a folder, holds the next name: the newest cannot move up.
    QvTest::WriteFile(parent + "/RESTORE.SAV1", "in the way");
    EXPECT_FALSE(RotateSafetyFolders(parent));
    EXPECT_EQ(QvTest::ReadFile(parent + "/RESTORE.SAV/marker"), "0");
}

using BackupFormIntegrityPrompt = BackupFormBase;

TEST_F(BackupFormIntegrityPrompt, TheCheckBeforeABackup)
{
    const QString prompt = "Check data integrity before backing up?"
                           "A regular check of the data is recommended.";
    const QString warning =
        "Warning! The data check was not successful.\r\n - continue with backup?";
    // Each answer belongs to one expected box, so the number of answers is also the number of
    // boxes the case must show. Of all the combinations, errors followed by "btnNo" is the one
    // that stops the backup; declining the check, a sound result and a program without a check all
    // let it go on.
    const struct
    {
        const char* Name;
        int Errors; // -1: no integrity check in the program
        std::deque<QString> Answers;
        bool GoesOn;
        QString Last; // the last box's heading and text
    } cases[] = {
        {"not checked", 0, {"btnNo"}, true, prompt},
        {"checked and sound", 0, {"btnYes"}, true, prompt},
        {"errors, go on", 2, {"btnYes", "btnYes"}, true, warning},
        {"errors, stop", 1, {"btnYes", "btnNo"}, false, warning},
        {"no check in the program",
         -1,
         {"btnYes", ""},
         true,
         "Checking data integrity is not available in this build."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A negative count stands for "no runner at all" and registers nothing; 0 is a real runner
        // that finds no errors. The test keeps its own pointer to the runner so that it can read
        // the call count afterwards.
        auto runner = c.Errors >= 0 ? std::make_shared<TRunnerDouble>(c.Errors) : nullptr;
        Register(runner);
        Boxes->Shown.clear();
        Boxes->Answers = c.Answers;
        EXPECT_EQ(ConfirmIntegrityCheckBeforeBackup(), c.GoesOn);
        ASSERT_EQ(Boxes->Shown.size(), c.Answers.size());
        EXPECT_EQ(Boxes->Shown.front().Title + Boxes->Shown.front().Text, prompt);
        EXPECT_EQ(Boxes->Shown.front().Buttons.join('|'), "Check|Don't check");
        EXPECT_EQ(Boxes->Last().Title + Boxes->Last().Text, c.Last);
        if (runner) {
            // The runner must be called once when the first answer is "Check" and not at all when
            // it is "Don't check". The warning box, if there is one, must not start a second run.
            EXPECT_EQ(runner->Runs, c.Answers.front() == "btnYes" ? 1 : 0);
        }
    }
}

TEST_F(BackupFormIntegrityPrompt, AStoppedCheckShowsNoFormAndAnUnaskedOneNoPrompt)
{
    // Three errors and a "No" at the warning stop the backup before any form exists, so
    // RunDatasetBackup returns 0 after exactly two boxes.
    Register(std::make_shared<TRunnerDouble>(3));
    Boxes->Answers = {"btnYes", "btnNo"};
    bool formShown = false;
    {
        // A watch of this case's own: a pending one would act on the next case's form.
        QTimer watch;
        // Looks every 10 ms for a modal backup form and rejects it if one appears. A form shown by
        // mistake therefore fails the test through formShown instead of blocking it for good.
        QObject::connect(&watch, &QTimer::timeout, [&formShown] {
            if (auto* form = qobject_cast<TfrmMvBackup*>(QApplication::activeModalWidget())) {
                formShown = true;
                form->reject();
            }
        });
        watch.start(10);
        EXPECT_EQ(RunDatasetBackup(QvTest::TempPath("Farm"), "Farm", true, false), 0);
        // Keeps the event loop running for another 50 ms, several ticks of the watch, so that a
        // form opened with a delay would still be caught before the timer goes out of scope.
        QTest::qWait(50);
    }
    EXPECT_EQ(Boxes->Shown.size(), 2u);
    EXPECT_FALSE(formShown);

    // The second half needs a real folder because here the form does open. The runner with errors
    // is still registered, so the empty list of boxes proves that the prompt was skipped because
    // of the argument and not for lack of a check.
    QDir().mkpath(QvTest::TempPath("Farm"));
    Boxes->Shown.clear();
    WhenShown<TfrmMvBackup>([&](TfrmMvBackup& form) {
        formShown = true;
        QTest::mouseClick(Child<QPushButton>(form, "btnClose"), Qt::LeftButton);
    });
    EXPECT_EQ(RunDatasetBackup(QvTest::TempPath("Farm"), "Farm", false, false), 1);
    EXPECT_TRUE(formShown);
    EXPECT_TRUE(Boxes->Shown.empty());
}

// A channel of another part, present only so that the form offers it.
class TChannelDouble : public IBackupWarehouseChannel, public IBackupEmailChannel
{
public:
    // TakesBackup keeps its default of true, so the form may choose this channel by itself in
    // backup mode. BackupArchiveName keeps its default too, and that empty name stops a backup, so
    // the double is fit for testing the choice of channel and the layout but not a transfer.
    bool SendBackup(TfrmMvBackup&, const QString&) override { return true; }
    QString FetchForRestore(TfrmMvBackup&) override { return QString(); }
};

// Works on a plain folder with one text file and no dataset in it, which is enough for the form's
// settings, masks, log and error texts and spares these tests a session.
class BackupFormSettings : public BackupFormBase
{
protected:
    void SetUp() override
    {
        BackupFormBase::SetUp();
        QvTest::WriteFile(Farm + "/Notes.txt", "notes");
        QDir().mkpath(Backups);
    }
    // Runs a backup of the farm's folder; aAct works the form once it is shown.
    void RunBackup(const std::function<void(TfrmMvBackup&)>& aAct)
    {
        // The action is captured by value because it runs later, inside the modal loop. Clicking
        // btnClose is what lets RunDatasetBackup return, so it follows every action; the result 1
        // means that the form ran, not that a backup was made.
        WhenShown<TfrmMvBackup>([aAct](TfrmMvBackup& form) {
            aAct(form);
            QTest::mouseClick(Child<QPushButton>(form, "btnClose"), Qt::LeftButton);
        });
        EXPECT_EQ(RunDatasetBackup(Farm, "Farm", false, false), 1);
    }
    // A value that was never stored comes back as an invalid QVariant, which equals neither false
    // nor an empty text. Comparing with QVariant(false) therefore proves that the setting was
    // written and not merely absent.
    static QVariant Stored(const char* aName)
    {
        return QvOs::TUserRegistry()
            .ReadValue(GetBackupRegistryKey() + "\\GUISettings", QString::fromLatin1(aName))
            .value_or(QVariant());
    }

    QString Farm = QvTest::TempPath("Farm");
    QString Backups = QvTest::TempPath("Backups");
};

// Three runs of the form share one registry: the first backup succeeds and stores the choices, the
// second changes the path but does not happen, and the third only reads what the form opens with.
// The path has to be that of the first run at the end.
TEST_F(BackupFormSettings, ASuccessfulBackupKeepsTheFormsChoicesForTheNextOne)
{
    RunBackup([this](TfrmMvBackup& form) {
        Child<QLineEdit>(form, "edtBackupPath")->setText(Backups);
        Child<QRadioButton>(form, "rgrpCompression0")->setChecked(true);
        Child<QCheckBox>(form, "chkIncludeImages")->setChecked(true);
        QTest::mouseClick(Child<QPushButton>(form, "btnBackup"), Qt::LeftButton);
    });
    ASSERT_EQ(Boxes->Last().Title, "Backup completed.") << Said(*Boxes);
    EXPECT_EQ(Stored("rbtnDrive.Checked"), QVariant(true));
    EXPECT_EQ(Stored("rbtnEmail.Checked"), QVariant(false));
    EXPECT_EQ(Stored("rbtnQvWarehouse.Checked"), QVariant(false));
    EXPECT_EQ(Stored("edtBackupPath.Text"), QVariant(Backups));
    EXPECT_EQ(Stored("edtEmailTo.Text"), QVariant(QString()));
    // The compression level is kept as the index of the chosen button, so rgrpCompression0 gives
    // 0, and the registry returns whole numbers as 64-bit values.
    EXPECT_EQ(Stored("rgrpCompression.ItemIndex"), QVariant(qint64(0)));
    EXPECT_EQ(Stored("chkIncludeImages.Checked"), QVariant(true));

    // A backup that does not happen keeps nothing of what was changed for it.
    RunBackup([](TfrmMvBackup& form) {
        Child<QLineEdit>(form, "edtBackupPath")->setText(QvTest::TempPath("Elsewhere"));
        Child<QLineEdit>(form, "edtBackupName")->setText("Weekly_001");
        QTest::mouseClick(Child<QPushButton>(form, "btnBackup"), Qt::LeftButton);
    });
    EXPECT_EQ(Stored("edtBackupPath.Text"), QVariant(Backups));

    bool none = false;
    bool images = false;
    QString path;
    // Nothing is clicked but btnClose here, so the values read are the ones the form loaded on
    // showing.
    RunBackup([&](TfrmMvBackup& form) {
        path = Child<QLineEdit>(form, "edtBackupPath")->text();
        none = Child<QRadioButton>(form, "rgrpCompression0")->isChecked();
        images = Child<QCheckBox>(form, "chkIncludeImages")->isChecked();
    });
    EXPECT_EQ(path, Backups);
    EXPECT_TRUE(none) << "the stored level replaces the form's own \"&Max\"";
    EXPECT_TRUE(images);
}

// Both channels are registered, so all three buttons are on offer and the stored setting decides.
// With nothing stored the form opens on the warehouse; a stored drive choice wins over that; a
// stored e-mail choice leads back to the warehouse.
TEST_F(BackupFormSettings, AStoredChannelReplacesTheWarehouseChosenOnShowing)
{
    const auto channels = std::make_shared<TChannelDouble>();
    ResetGlobalContainer();
    // The double inherits the common channel interface twice, once through each channel type, so a
    // direct conversion to that base would be ambiguous. Casting to the specific interface first
    // gives each registration its own unambiguous part of the one shared object.
    GlobalContainer()
        .RegisterInstance(std::static_pointer_cast<IBackupWarehouseChannel>(channels))
        .Implements<IBackupWarehouseChannel>();
    GlobalContainer()
        .RegisterInstance(std::static_pointer_cast<IBackupEmailChannel>(channels))
        .Implements<IBackupEmailChannel>();
    GlobalContainer().Build();
    const struct
    {
        const char* Stored;
        const char* Checked;
        const char* Shown; // a control of the channel, laid out by its click handler
    } cases[] = {{"", "rbtnQvWarehouse", "tvFTPSite"},
                 {"rbtnDrive.Checked", "rbtnDrive", "edtBackupPath"},
                 // A backup is never mailed: the stored e-mail choice backs up to the warehouse.
                 {"rbtnEmail.Checked", "rbtnQvWarehouse", "tvFTPSite"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Stored);
        QvOs::TUserRegistry store;
        // Clears the settings for each row, otherwise the choice stored for the row before would
        // still be there and two buttons could be marked as checked.
        store.DeleteKey(GetBackupRegistryKey() + "\\GUISettings");
        if (*c.Stored)
            store.WriteBool(GetBackupRegistryKey() + "\\GUISettings", c.Stored, true);
        QString checked;
        bool shown = false;
        RunBackup([&](TfrmMvBackup& form) {
            for (const char* name : {"rbtnDrive", "rbtnEmail", "rbtnQvWarehouse"})
                if (Child<QRadioButton>(form, name)->isChecked())
                    checked = name;
            // Checks a control that belongs to the channel as well as the button, because a button
            // can be checked while the form is still laid out for another channel.
            shown = Child<QWidget>(form, c.Shown)->isVisible();
        });
        EXPECT_EQ(checked, c.Checked);
        EXPECT_TRUE(shown);
    }
}

// Support mode's switch for one test.
class TSupportModeScope
{
public:
    // The flag is process-wide, and the destructor sets it to false rather than to its earlier
    // value, so these scopes must not be nested. Copying is deleted because the end of a copy
    // would switch support mode off too early.
    TSupportModeScope() { QvStartupFlags().SupportMode = true; }
    ~TSupportModeScope() { QvStartupFlags().SupportMode = false; }
    TSupportModeScope(const TSupportModeScope&) = delete;
    TSupportModeScope& operator=(const TSupportModeScope&) = delete;
};

TEST_F(BackupFormSettings, InSupportModeABackupKeepsItsMasksAndLogsEveryFile)
{
    const QString folder = TMvWinPath::GetProgramDataVersionDir();
    const QString log = QDir(TMvWinPath::GetLogsDir()).filePath("QVBACKUP.LOG");
    RunBackup([this](TfrmMvBackup& form) {
        Child<QLineEdit>(form, "edtBackupPath")->setText(Backups);
        QTest::mouseClick(Child<QPushButton>(form, "btnBackup"), Qt::LeftButton);
    });
    // The run in normal mode comes first so that the absence of the mask file and the log means
    // something: after the second run both exist.
    EXPECT_FALSE(QFileInfo::exists(folder + "/QvBackupInclude.txt"));
    EXPECT_FALSE(QFileInfo::exists(log));

    const TSupportModeScope support;
    RunBackup([this](TfrmMvBackup& form) {
        Child<QLineEdit>(form, "edtBackupPath")->setText(Backups);
        // Gives the second archive a name of its own, so this backup does not depend on what the
        // first one left in the same folder under the default name.
        Child<QLineEdit>(form, "edtBackupName")->setText("Support");
        QTest::mouseClick(Child<QPushButton>(form, "btnBackup"), Qt::LeftButton);
    });
    ASSERT_EQ(Boxes->Last().Title, "Backup completed.") << Said(*Boxes);
    const QStringList include =
        QString::fromUtf8(QvTest::ReadFile(folder + "/QvBackupInclude.txt")).split("\r\n");
    const QStringList exclude =
        QString::fromUtf8(QvTest::ReadFile(folder + "/QvBackupExclude.txt")).split("\r\n");
    // The files end with a line break, so splitting yields one empty part after the last mask,
    // which is dropped here. Two masks, for example, give three parts, of which the first two are
    // compared.
    EXPECT_EQ(include.mid(0, include.size() - 1), BackupIncludeMasks());
    EXPECT_EQ(exclude.mid(0, exclude.size() - 1), BackupExclusionMasks());
    EXPECT_TRUE(QString::fromUtf8(QvTest::ReadFile(log)).contains(Farm + "/Notes.txt"));
}

// A folder that takes no new files, whoever asks, is a write-protected disk.
TEST_F(BackupFormSettings, AReadOnlyTargetIsADiskThatIsWriteProtected)
{
    // Set up before the folder is locked, so the flag is lifted on every way out, the skip and a
    // failed assertion included. As long as the flag is on, the temporary folder cannot be
    // removed.
    const auto unlock = qScopeGuard([this] { QProcess::execute("chattr", {"-i", Backups}); });
    // The immutable flag of chattr stops even root from creating files, which plain folder
    // permissions would not. It depends on the file system and on the rights of the user running
    // the tests, so a result other than 0 skips the test.
    if (QProcess::execute("chattr", {"+i", Backups}) != 0)
        GTEST_SKIP() << "the temporary folder's file system cannot make a folder read-only";
    RunBackup([this](TfrmMvBackup& form) {
        Child<QLineEdit>(form, "edtBackupPath")->setText(Backups);
        QTest::mouseClick(Child<QPushButton>(form, "btnBackup"), Qt::LeftButton);
    });
    ASSERT_FALSE(Boxes->Shown.empty());
    EXPECT_EQ(Boxes->Last().Title, "Disk is write protected") << Said(*Boxes);
    // No part of an archive may remain in the target after the refusal.
    EXPECT_TRUE(QDir(Backups).isEmpty());
}

// A backup's comment is the text its maker wrote, shown as such when its archive is typed in.
TEST_F(BackupFormSettings, ATypedArchiveShowsItsCommentAsPlainText)
{
    // The text looks like rich text on purpose: a QLabel left to detect the format itself would
    // render the heading and reserve room for the picture. The carriage return divides it into the
    // two lines that the height is measured against later.
    const QString comment =
        "<img src=\"paddock.png\" width=\"400\" height=\"300\"><h1>Creek Farm</h1>\rrecorded";
    const QString archive = Backups + "/Crafted.QVBAK";
    TQvArchive crafted(archive);
    crafted.SetComment(comment);
    // A backup of books in a folder: their database and a note.
    QvTest::WriteFile(Backups + "/Crafted/" + DatasetFileName, "data");
    ASSERT_TRUE(crafted.Write({{"Notes.txt", Farm + "/Notes.txt"},
                               {DatasetFileName, Backups + "/Crafted/" + DatasetFileName}}));
    QString shown;
    int height = 0;
    int lineHeight = 0;
    QString files;
    bool start = false;
    bool stayed = false;
    WhenShown<TfrmMvBackup>([&](TfrmMvBackup& form) {
        auto* path = Child<QLineEdit>(form, "edtBackupPath");
        path->clear();
        path->setFocus();
        // Typed key by key rather than set in one go or picked in the dialog, because the form has
        // to notice by itself when the text has become the path of an archive. Description, file
        // count and Restore button are read right after the last key.
        QTest::keyClicks(path, archive);
        auto* description = Child<QLabel>(form, "showDescription");
        shown = description->text();
        height = description->sizeHint().height();
        lineHeight = description->fontMetrics().lineSpacing();
        files = Child<QLabel>(form, "pnlFileCount")->text();
        start = Child<QPushButton>(form, "btnRestore")->isEnabled();
        // Enter in the location starts the restore, which asks first ("No" here).
        Boxes->Answers = {"btnNo"};
        QTest::keyClick(path, Qt::Key_Return);
        // Return in a dialog can also trigger a default button or close the dialog, so the form
        // must still be visible after the question was answered with "No".
        stayed = form.isVisible();
        QTest::mouseClick(Child<QPushButton>(form, "btnClose"), Qt::LeftButton);
    });
    EXPECT_FALSE(RunDatasetRestore(Farm));
    EXPECT_TRUE(stayed);
    ASSERT_EQ(Boxes->Shown.size(), 1u) << Said(*Boxes);
    EXPECT_TRUE(Boxes->Shown[0].Text.startsWith("Restore data - ")) << Said(*Boxes);
    EXPECT_EQ(shown, comment);
    // Two lines of text, not a picture 300 pixels high.
    EXPECT_LE(height, 4 * lineHeight);
    EXPECT_EQ(files, "2 files(s)");
    EXPECT_TRUE(start);
}

// The form on a small laptop's screen, in each of its layouts: run by the next test on a screen
// of that size.
TEST_F(BackupFormSettings, OnASmallScreenEveryLayoutFitsWithItsStatusLine)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // The primary screen is fixed when the application starts, so this test cannot set its size
    // itself. On any other screen it skips and leaves the measuring to the run started by
    // BackupFormScreen.
    if (screen->size() != QSize(1366, 768))
        GTEST_SKIP() << "runs on a 1366x768 screen, started by TheFormFitsASmallLaptopScreen";
    const auto channels = std::make_shared<TChannelDouble>();
    ResetGlobalContainer();
    // The warehouse alone is registered here, so the form shows its layout for the drive and the
    // one for the warehouse, and both are measured.
    GlobalContainer().RegisterInstance(channels).Implements<IBackupWarehouseChannel>();
    GlobalContainer().Build();
    const QRect area = screen->availableGeometry();
    // Where each part of the form lies on the screen, and that it lies inside the area.
    const auto measure = [&area](TfrmMvBackup& form, const QString& aLayout) {
        std::cout << aLayout.toStdString() << ": " << form.frameGeometry().width() << "x"
                  << form.frameGeometry().height() << " in " << area.width() << "x" << area.height()
                  << std::endl;
        EXPECT_TRUE(area.contains(form.frameGeometry())) << aLayout.toStdString();
        // Positions inside the form count from its client area, so the origin added is that of
        // geometry(), not of frameGeometry(), which would be off by the title bar and border.
        const auto onScreen = [&form](QWidget* w) {
            return QRect(w->mapTo(&form, QPoint(0, 0)) + form.geometry().topLeft(), w->size());
        };
        for (const char* name : {"btnClose", "btnBackup", "btnRestore", "pnlStatus", "pnlFileCount",
                                 "pnlTimeRemaining", "mtrProgress"}) {
            auto* w = Child<QWidget>(form, name);
            // Each mode hides some of these controls, the Restore button during a backup for
            // example, and a hidden control has no meaningful place to check.
            if (w && w->isVisible())
                EXPECT_TRUE(area.contains(onScreen(w))) << aLayout.toStdString() << " " << name;
        }
        auto* count = Child<QWidget>(form, "pnlFileCount");
        // The file count must stay readable during an operation, so its rectangle may not touch
        // either progress bar or the name of the file in progress. This is checked whether or not
        // they are visible at the moment.
        for (const char* name : {"mtrProgress", "mtrFileProgress", "showFileInProgress"})
            EXPECT_FALSE(onScreen(count).intersects(onScreen(Child<QWidget>(form, name))))
                << aLayout.toStdString() << " " << name;
    };
    RunBackup([&](TfrmMvBackup& form) {
        measure(form, "backup to the warehouse");
        Child<QRadioButton>(form, "rbtnDrive")->setChecked(true);
        measure(form, "backup to a folder");
    });
    for (const bool support : {false, true}) {
        // Set before the form opens, as the form has to be built for the mode, and cleared at the
        // end of each pass. The EXPECT checks in between do not leave the loop, so the reset is
        // reached even when a layout does not fit.
        QvStartupFlags().SupportMode = support;
        WhenShown<TfrmMvBackup>([&](TfrmMvBackup& form) {
            const QString mode = support ? "restore in support mode" : "restore";
            measure(form, mode + " from a folder");
            Child<QRadioButton>(form, "rbtnQvWarehouse")->setChecked(true);
            measure(form, mode + " from the warehouse");
            QTest::mouseClick(Child<QPushButton>(form, "btnClose"), Qt::LeftButton);
        });
        RunDatasetRestore(Farm);
        QvStartupFlags().SupportMode = false;
    }
}

// Starts this same test program again on a virtual screen described by a small JSON file and lets
// it run the layout test there. The size in the file has to match the one the layout test asks
// for, 1366x768, or the child skips.
TEST(BackupFormScreen, TheFormFitsASmallLaptopScreen)
{
    const QString config = QvTest::TempPath("screen.json");
    QvTest::WriteFile(config, R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366,
        "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The platform named on the command line goes before the one the tests' main sets.
    child.start(
        QCoreApplication::applicationFilePath(),
        {"-platform", "offscreen:configfile=" + config,
         "--gtest_filter=BackupFormSettings.OnASmallScreenEveryLayoutFitsWithItsStatusLine"});
    ASSERT_TRUE(child.waitForFinished(120000));
    // The child's lines as this test's own: a skip there is a failure here, not a skip.
    const QString output = QString::fromUtf8(child.readAll()).replace("[  SKIPPED ]", "(skipped)");
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // A skipped test also ends with exit code 0, so the code alone would not reveal it. The
    // summary line says "1 test" after PASSED only if the layout test really ran and succeeded.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    // The sizes measured, for the record.
    for (const QString& line : output.split('\n'))
        if (line.contains(" in 1366x768"))
            std::cout << line.toStdString() << std::endl;
}

// The session open on the sample books, in a folder or on the test server.
class BackupFormDrive : public QvTest::TEngineTest
{
protected:
    void SetUp() override
    {
        QvTest::TEngineTest::SetUp();
        // The engine fixture may skip the test, in which case nothing below is set up. TearDown
        // allows for that by checking FSession before it closes the session.
        if (IsSkipped())
            return;
        QvTest::TempDir();
        Boxes = std::make_unique<TBoxAnswerer>();
        SetProgramVersionInfo(std::make_shared<TQvVersionInfo>(11, 8, 2, 0, "/opt/q/Ostrel"));
        TQvUIMessageService::RegisterAsMessageService();
        SetSchemaTemplateDir(TemplateFolder());
        SetDataAccessTemplateDir(TemplateFolder());
        ResetGlobalContainer();
        TQvOptionsRegModule().Load(GlobalContainer());
        GlobalContainer().Build();
        TQuorvelSession::TServices services;
        services.DbAlias = std::make_shared<TQvDatabaseAlias>();
        services.SessionState = std::make_shared<TQvSessionState>();
        services.SessionLog = std::make_shared<TQvSessionLog>(services.SessionState);
        FSession = std::make_unique<TQuorvelSession>(services);
        TQvDatasetConnectionParams params;
        if (Remote()) {
            // Writes the server's address and the user names for the three kinds of access into
            // the machine-wide settings, where the session will look for them. All three get the
            // test server's one user.
            QvOs::TUserRegistry machine(MachineRegistryFilePath());
            const QString key = GetProductRegistryKey() + QStringLiteral("\\Database Server");
            machine.WriteString(key, QStringLiteral("Host"), FPg->Server().Host);
            machine.WriteInteger(key, QStringLiteral("Port"), FPg->Server().Port);
            for (const char* kind : {"ReadOnly", "ReadWrite", "Admin"})
                machine.WriteString(key, QString::fromLatin1(kind) + QStringLiteral("User"),
                                    FPg->Server().User);
            // The sample books are created over a separate database session that is closed again
            // before the program's own session opens, so no second connection stays on them.
            auto session = std::make_shared<TDbSession>();
            session->SetServerMode(TDbServerMode::smRemote);
            session->SetServer(Server());
            TDbDatabase db(session);
            db.SetAliasPath(FPg->Name());
            db.Create();
            FillSampleDataset(db, TemplateFolder());
            db.Close();
            params.SetServerMode(TDbServerMode::smRemote);
            params.SetLocation(FPg->Server().Host + u':' + QString::number(FPg->Server().Port));
            params.SetAlias(FPg->Name());
        } else {
            ASSERT_TRUE(BuildSampleDataset(QvTest::TempPath("Books"), TemplateFolder()));
            params.SetServerMode(TDbServerMode::smEmbedded);
            params.SetLocation(QvTest::TempPath("Books"));
            params.SetAlias(SampleDatasetAlias);
        }
        FSession->CommitSessionChange(params);
        ASSERT_EQ(FSession->State(), qvsActive);
        // Taken from the session and not put together by the test, because it depends on the
        // engine: embedded books lie below the folder "Books", and a server's folder can be
        // relative to the current one.
        DataDir = FSession->DataDir_Long();
    }
    void TearDown() override
    {
        // The session is closed first, while the container, the message service and the template
        // folders it was opened with are still in place.
        if (FSession)
            FSession->CloseSession(false);
        FSession.reset();
        FreeCommsLayer();
        ResetGlobalContainer();
        TQvMessageService::Register(nullptr);
        SetSchemaTemplateDir(QString());
        SetDataAccessTemplateDir(QString());
        Boxes.reset();
        SetProgramVersionInfo(nullptr);
        // Empty unless BackUpDailyWithANote changed the current folder. Going back matters because
        // that working folder lies inside the temporary folder, and later tests would otherwise
        // resolve relative paths against it.
        if (!FSavedCurrent.isEmpty())
            QDir::setCurrent(FSavedCurrent);
    }

    // The connection belongs to the session's communication layer, so it is usable only while the
    // session is connected. Tests that replaced the books close and reopen it before they read, to
    // get a fresh view of the catalogue.
    TDbDatabase& Db() { return CommsLayer()->Database(); }

    // Backs up through the form into aFolder under the name typed; the boxes shown meanwhile.
    void BackUp(const QString& aFolder, const QString& aName)
    {
        WhenShown<TfrmMvBackup>([aFolder, aName](TfrmMvBackup& form) {
            Child<QLineEdit>(form, "edtBackupPath")->setText(aFolder);
            Child<QLineEdit>(form, "edtBackupName")->setText(aName);
            QTest::mouseClick(Child<QPushButton>(form, "btnBackup"), Qt::LeftButton);
            QTest::mouseClick(Child<QPushButton>(form, "btnClose"), Qt::LeftButton);
        });
        EXPECT_EQ(RunDatasetBackup(DataDir, "Quorvel Ostrel", false, false), 1);
    }

    // Restores aArchive through the form; the form's answer.
    bool RestoreFrom(const QString& aArchive)
    {
        WhenShown<TfrmMvBackup>([aArchive](TfrmMvBackup& form) {
            Child<QLineEdit>(form, "edtBackupPath")->setText(aArchive);
            QTest::mouseClick(Child<QPushButton>(form, "btnRestore"), Qt::LeftButton);
            QTest::mouseClick(Child<QPushButton>(form, "btnClose"), Qt::LeftButton);
        });
        const bool restored = RunDatasetRestore(DataDir);
        // RunDatasetRestore lets go of the session and leaves reopening it to the caller, so this
        // is done whether or not the restore succeeded. The result is taken beforehand and
        // returned unchanged.
        FSession->ReconnectDatasetSession(true, false);
        return restored;
    }

    // The books backed up as "Daily" into a backups folder, with a note beside them. A server's
    // books have a folder of their files too where the session finds one: their alias's name,
    // here in a working folder of the test's own, the current one until the test ends.
    struct TDailyBackup
    {
        // An absolute path, so that it stays valid whatever the current folder is. AtBackup holds
        // the rows as they were just before the archive was written, the state that a later
        // restore must bring back.
        QString Folder;
        QStringList AtBackup;
        QString Backups;
    };
    TDailyBackup BackUpDailyWithANote()
    {
        const QString work = QvTest::TempPath("Work");
        QDir().mkpath(work);
        FSavedCurrent = QDir::currentPath();
        // Has to come before the next line: a server's DataDir may be just a name, and
        // absoluteFilePath resolves it against the folder that is current at that moment. The old
        // folder is remembered first so that TearDown can return to it.
        QDir::setCurrent(work);
        TDailyBackup backup{QFileInfo(DataDir).absoluteFilePath(), {}, QvTest::TempPath("Backups")};
        // Written before the backup so that it gets into the archive; tests change it afterwards
        // to tell restored files from those left alone.
        QvTest::WriteFile(backup.Folder + "/Notes.txt", "at the backup");
        backup.AtBackup = Contents(Db());
        QDir().mkpath(backup.Backups);
        BackUp(backup.Backups, "Daily");
        return backup;
    }

    std::unique_ptr<TBoxAnswerer> Boxes;
    std::unique_ptr<TQuorvelSession> FSession;
    QString DataDir;
    QString FSavedCurrent;
};

TEST_P(BackupFormDrive, ABackupRestoresRowForRow)
{
    const QStringList before = Contents(Db());
    const QString backups = QvTest::TempPath("Backups");
    QDir().mkpath(backups);
    // The repeated extension tests the clean-up of typed names: both copies are taken off, the
    // version tag is added and the extension put back once, which gives "Weekly_v118.QVBAK".
    BackUp(backups, "Weekly.QVBAK.QVBAK");
    const QString archive = backups + "/Weekly_v118.QVBAK";
    ASSERT_TRUE(QFileInfo::exists(archive)) << Said(*Boxes);
    ASSERT_FALSE(Boxes->Shown.empty());
    EXPECT_EQ(Boxes->Last().Title, "Backup completed.");
    EXPECT_TRUE(Boxes->Last().Text.startsWith("Morvane recommends that you test your backup"));
    // Help is not installed: the box itself says how to test the backup.
    EXPECT_TRUE(Boxes->Last().Text.contains("restore it into an empty folder")) << Said(*Boxes);
    EXPECT_FALSE(Boxes->Last().Text.contains("Help")) << Said(*Boxes);
    QString comment;
    ASSERT_TRUE(TQvArchive(archive).ReadComment(comment));
    EXPECT_TRUE(comment.startsWith(QvDataID()->DataName1())) << comment.toStdString();
    EXPECT_TRUE(comment.contains("(11.8.2.0)\rrecorded ")) << comment.toStdString();
    ASSERT_EQ(FSession->State(), qvsActive) << "the session is open again after the backup";

    Db().Execute(QStringLiteral("DELETE FROM \"TransMem\""));
    // Makes sure that the deletion really changed the contents; otherwise the comparison after the
    // restore would pass even if nothing had been restored.
    ASSERT_NE(Contents(Db()), before);

    Boxes->Shown.clear();
    Boxes->Answers = {"btnYes", ""};
    // The progress the form showed: its meter's highest value, and what it said at the end.
    int highest = -1;
    int last = -1;
    QString counted;
    WhenShown<TfrmMvBackup>([&](TfrmMvBackup& form) {
        auto* meter = Child<QProgressBar>(form, "mtrProgress");
        // The highest value is recorded apart from the final one, since a meter that reached 100
        // and was then reset would show only in the latter. Both variables outlive the modal run
        // that writes to them by reference.
        QObject::connect(meter, &QProgressBar::valueChanged,
                         [&highest](int aValue) { highest = qMax(highest, aValue); });
        Child<QLineEdit>(form, "edtBackupPath")->setText(archive);
        QTest::mouseClick(Child<QPushButton>(form, "btnRestore"), Qt::LeftButton);
        last = meter->value();
        counted = Child<QLabel>(form, "pnlFileCount")->text();
        QTest::mouseClick(Child<QPushButton>(form, "btnClose"), Qt::LeftButton);
    });
    EXPECT_TRUE(RunDatasetRestore(DataDir));
    FSession->ReconnectDatasetSession(true, false);
    ASSERT_EQ(Boxes->Shown.size(), 2u);
    EXPECT_TRUE(Boxes->Shown[0].Text.startsWith("Restore data - \r\n" + comment.left(10)))
        << Boxes->Shown[0].Text.toStdString();
    EXPECT_EQ(Boxes->Last().Title, "Restore completed.");
    const QStringList after = Contents(Db());
    EXPECT_EQ(after, before) << Difference(before, after);
    // Every entry of the archive, as the archive tool lists them, was counted.
    QProcess list;
    // Counts the entries with an outside tool, one name per line, so that the form's count is not
    // checked against the same archive code that produced it.
    list.start("unzip", {"-Z1", archive});
    ASSERT_TRUE(list.waitForFinished(30000));
    const int entries =
        int(QString::fromUtf8(list.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size());
    ASSERT_GT(entries, 0);
    // arg replaces every occurrence of the same marker, so 7 entries give "7 of 7 Files".
    EXPECT_EQ(counted, QStringLiteral("%1 of %1 Files").arg(entries));
    EXPECT_EQ(highest, 100);
    EXPECT_EQ(last, 100) << "the meter stays full after the restore";
    // For books in a folder the replaced files are set aside beside them, in RESTORE.SAV of the
    // parent folder, and the closing box has to name that place.
    if (!Remote()) {
        EXPECT_TRUE(
            QFileInfo(QvTest::TempPath("Books") + "/RESTORE.SAV/" + DatasetFileName).isFile())
            << "the replaced books are kept aside";
        EXPECT_TRUE(Boxes->Last().Text.contains(
            QDir::toNativeSeparators(QvTest::TempPath("Books") + "/RESTORE.SAV")))
            << "and the user is told where: " << Said(*Boxes);
    }
}

// A restore that fails once the new data is in (on a server: loaded) leaves the books as they
// were, rows and folder alike, and no copy of the database behind.
TEST_P(BackupFormDrive, ARestoreFailingAfterTheLoadLeavesTheBooksAsTheyWere)
{
    const auto [folder, atBackup, backups] = BackUpDailyWithANote();
    const QString archive = backups + "/Daily_v118.QVBAK";
    ASSERT_TRUE(QFileInfo::exists(archive)) << Said(*Boxes);
    QList<TQvArchiveEntry> entries;
    ASSERT_TRUE(TQvArchive(archive).ReadEntries(entries));
    ASSERT_TRUE(BackupTest::EntryNames(entries).contains("Notes.txt"));
    Db().Execute(QStringLiteral("DELETE FROM \"TransMem\""));
    QvTest::WriteFile(folder + "/Notes.txt", "after the backup");
    QvTest::WriteFile(folder + "/Layout.reg", "[grid]");
    const QStringList before = Contents(Db());
    // The session is let go while the files are read, so that open connections do not change the
    // engine's files under the snapshot. The same is done for the second snapshot, so that the two
    // can be compared.
    FSession->ReconnectDatasetSession(false, false);
    const auto files = BackupTest::FolderFiles(folder);
    FSession->ReconnectDatasetSession(true, false);

    bool loaded = false;
    // The hook runs once the new data is in, the latest point at which everything has to be
    // undone. The flag shows that the restore got that far and did not fail earlier for some other
    // reason.
    DatasetRestoreHooks().AfterDataIn = [&loaded](const QString&) {
        loaded = true;
        throw EQvException(QStringLiteral("Lost the connection"));
    };
    Boxes->Shown.clear();
    Boxes->Answers = {"btnYes", "", ""};
    const bool failed = RestoreFrom(archive);
    // Cleared before any check, since the hook is global and the second restore of this test has
    // to succeed.
    DatasetRestoreHooks() = {};
    EXPECT_FALSE(failed);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(Boxes->Last().Title, "Restore failed") << Said(*Boxes);
    // The test's own connection reads the catalogue afresh.
    Db().Close();
    Db().Open();
    const QStringList after = Contents(Db());
    EXPECT_EQ(after, before) << Difference(before, after);
    FSession->ReconnectDatasetSession(false, false);
    auto now = BackupTest::FolderFiles(folder);
    FSession->ReconnectDatasetSession(true, false);
    // The engine's working files of the restore's own check are no part of the dataset.
    now.remove(DatasetFileName + "-wal");
    now.remove(DatasetFileName + "-shm");
    // The names are compared first, which also reveals files that were added; the loop then
    // compares the contents of each file that was there before.
    EXPECT_EQ(now.keys(), files.keys());
    for (auto it = files.begin(); it != files.end(); ++it)
        EXPECT_TRUE(now.value(it.key()) == it.value()) << it.key().toStdString();
    // A failed restore must put the old files back in place and take the safety folder away again,
    // as if it had never started.
    EXPECT_FALSE(QFileInfo::exists(GetParentDir(folder) + "/RESTORE.SAV"));
    EXPECT_EQ(FilesNamed(GetParentDir(folder), ServerDumpEntry), QStringList());
    // The registry files put back are read-only as after any restore.
    EXPECT_FALSE(QFileInfo(folder + "/Layout.reg").permissions() & QFile::WriteOwner);

    // Once it succeeds, the safety folder holds the old files alone.
    Boxes->Shown.clear();
    // The same archive is restored again without the hook, which also shows that the failed
    // attempt left nothing behind that blocks the next one. RESTORE.SAV now holds the note as it
    // was just before this restore.
    Boxes->Answers = {"btnYes", ""};
    EXPECT_TRUE(RestoreFrom(archive)) << Said(*Boxes);
    Db().Close();
    Db().Open();
    const QStringList restored = Contents(Db());
    EXPECT_EQ(restored, atBackup) << Difference(atBackup, restored);
    EXPECT_EQ(QvTest::ReadFile(folder + "/Notes.txt"), "at the backup");
    EXPECT_EQ(QvTest::ReadFile(GetParentDir(folder) + "/RESTORE.SAV/Notes.txt"),
              "after the backup");
    EXPECT_EQ(FilesNamed(GetParentDir(folder), ServerDumpEntry), QStringList());
}

// In support mode, without emptying the folder first, the files chosen are staged and swapped in
// as every restore's are: a server's dump is loaded, the engine's working files are never
// written, and an archive of the other kind of dataset is refused.
TEST_P(BackupFormDrive, InSupportModeAChosenRestoreIsStagedAndLoadsItsDump)
{
    const auto [folder, atBackup, backups] = BackUpDailyWithANote();
    // The backup with a working file of the engine planted in it, and a file the folder lacks.
    const QString unpacked = QvTest::TempPath("Unpacked");
    ASSERT_TRUE(TQvArchive(backups + "/Daily_v118.QVBAK").ExtractAll(unpacked));
    const QByteArray planted(4096, 'w');
    // A write-ahead log belongs to the one database file it was written for. Restored next to
    // another, it could damage the books or stop them from opening, so the restore has to leave
    // this entry out.
    QvTest::WriteFile(unpacked + "/" + DatasetFileName + "-wal", planted);
    QvTest::WriteFile(unpacked + "/Extra.txt", "extra");
    QList<TQvArchiveSource> sources;
    // Lists the top level only and uses the bare file names as entry names, which suits a backup
    // whose files all lie directly in the dataset's folder.
    for (const QString& name : QDir(unpacked).entryList(QDir::Files))
        sources.push_back({name, unpacked + '/' + name});
    const QString archive = backups + "/Planted.QVBAK";
    ASSERT_TRUE(TQvArchive(archive).Write(sources));
    Db().Execute(QStringLiteral("DELETE FROM \"TransMem\""));
    QvTest::WriteFile(folder + "/Notes.txt", "after the backup");
    QvTest::WriteFile(folder + "/Later.txt", "later");
    const TSupportModeScope support;

    Boxes->Shown.clear();
    Boxes->Answers = {"btnYes", ""};
    EXPECT_TRUE(RestoreFrom(archive)) << Said(*Boxes);
    EXPECT_EQ(Boxes->Last().Title, "Restore completed.") << Said(*Boxes);
    Db().Close();
    Db().Open();
    const QStringList restored = Contents(Db());
    EXPECT_EQ(restored, atBackup) << Difference(atBackup, restored);
    EXPECT_EQ(QvTest::ReadFile(folder + "/Notes.txt"), "at the backup");
    EXPECT_EQ(QvTest::ReadFile(folder + "/Extra.txt"), "extra");
    // This file is in the folder but not in the archive, so its survival shows that the folder was
    // not emptied first.
    EXPECT_EQ(QvTest::ReadFile(folder + "/Later.txt"), "later");
    const QString wal = folder + "/" + DatasetFileName + "-wal";
    // The engine may have made a log of its own after reopening the books, so the file is allowed
    // to exist; it just must not be the planted one.
    EXPECT_TRUE(!QFileInfo::exists(wal) || QvTest::ReadFile(wal) != planted);
    EXPECT_EQ(FilesNamed(GetParentDir(folder), ServerDumpEntry), QStringList());

    // An archive of the other kind of dataset changes nothing.
    const QString otherFile =
        QvTest::TempPath(Remote() ? "Other/Dataset.sqlite" : "Other/Dataset.pgdump");
    QvTest::WriteFile(otherFile, "data");
    const QString other = backups + "/Other.QVBAK";
    ASSERT_TRUE(TQvArchive(other).Write({{QFileInfo(otherFile).fileName(), otherFile}}));
    Boxes->Shown.clear();
    // With no answers queued, a question asked before the refusal would show up as an additional
    // box and fail the count of one.
    Boxes->Answers.clear();
    EXPECT_FALSE(RestoreFrom(other)) << Said(*Boxes);
    // Refused before anything is asked.
    ASSERT_EQ(Boxes->Shown.size(), 1u) << Said(*Boxes);
    EXPECT_TRUE(Boxes->Last().Title.startsWith("This backup cannot be restored into "))
        << Said(*Boxes);
    Db().Close();
    Db().Open();
    EXPECT_EQ(Contents(Db()), restored);
    EXPECT_FALSE(QFileInfo::exists(folder + "/" + QFileInfo(otherFile).fileName()) &&
                 QvTest::ReadFile(folder + "/" + QFileInfo(otherFile).fileName()) == "data");
}

QV_ON_EACH_ENGINE(BackupFormDrive);

using BackupFormFolder = BackupFormDrive;

// Follows one restore into books that have images, newer notes and a full set of safety folders,
// then a second one into an empty folder. Images stay in place, files missing from the backup move
// to the safety folder, and registry files arrive read-only.
TEST_P(BackupFormFolder, ARestoreKeepsImagesAndSetsTheOldFilesAside)
{
    const QString backups = QvTest::TempPath("Backups");
    QDir().mkpath(backups);
    BackUp(backups, "Daily");
    ASSERT_TRUE(QFileInfo::exists(backups + "/Daily_v118.QVBAK"));
    // Registry files come with older backups: the same backup with one added.
    const QString unpacked = QvTest::TempPath("Unpacked");
    ASSERT_TRUE(TQvArchive(backups + "/Daily_v118.QVBAK").ExtractAll(unpacked));
    QvTest::WriteFile(unpacked + "/Settings.reg", "[a]");
    QList<TQvArchiveSource> sources;
    for (const QString& name : QDir(unpacked).entryList(QDir::Files))
        sources.push_back({name, unpacked + '/' + name});
    const QString archive = backups + "/WithSettings.QVBAK";
    TQvArchive withSettings(archive);
    withSettings.SetComment("Creek Farm");
    ASSERT_TRUE(withSettings.Write(sources)) << withSettings.ErrorMessage().toStdString();

    // Five earlier safety folders and one more: the oldest goes, the others move up.
    const QString books = QvTest::TempPath("Books");
    for (const char* n : {"", "1", "2", "3", "4", "5"})
        QvTest::WriteFile(books + "/RESTORE.SAV" + n + "/marker", n);
    QvTest::WriteFile(DataDir + "/Images/Paddock.jpg", "map");
    QvTest::WriteFile(DataDir + "/Notes.txt", "after the backup");
    Boxes->Answers = {"btnYes", ""};
    ASSERT_TRUE(RestoreFrom(archive));
    EXPECT_EQ(Boxes->Last().Title, "Restore completed.");
    // Of the markers "" to "5", the newest moves to RESTORE.SAV1 and "4" to RESTORE.SAV5, which
    // pushes "5" out. RESTORE.SAV itself is then free for the files that this restore replaces.
    EXPECT_EQ(QvTest::ReadFile(books + "/RESTORE.SAV1/marker"), "");
    EXPECT_EQ(QvTest::ReadFile(books + "/RESTORE.SAV5/marker"), "4");
    EXPECT_TRUE(QFileInfo(books + "/RESTORE.SAV/Notes.txt").isFile());
    EXPECT_FALSE(QFileInfo::exists(DataDir + "/Notes.txt"));
    EXPECT_EQ(QvTest::ReadFile(DataDir + "/Images/Paddock.jpg"), "map");
    const QFileInfo reg(DataDir + "/Settings.reg");
    ASSERT_TRUE(reg.isFile());
    EXPECT_FALSE(reg.permissions() & QFile::WriteOwner) << std::hex << int(reg.permissions());
    EXPECT_FALSE(reg.isHidden());

    // An empty folder: nothing is set aside. The form offers the folder of the last backup
    // restored.
    FSession->CloseSession(false);
    QDir(books).removeRecursively();
    QDir().mkpath(DataDir);
    Boxes->Answers = {"btnYes", ""};
    QString offered;
    WhenShown<TfrmMvBackup>([archive, &offered](TfrmMvBackup& form) {
        offered = Child<QLineEdit>(form, "edtBackupPath")->text();
        Child<QLineEdit>(form, "edtBackupPath")->setText(archive);
        QTest::mouseClick(Child<QPushButton>(form, "btnRestore"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(form, "btnClose"), Qt::LeftButton);
    });
    EXPECT_TRUE(RunDatasetRestore(DataDir));
    // Compared as QDir, so a different way of writing the same folder, such as a trailing
    // separator, does not matter.
    EXPECT_EQ(QDir(offered), QDir(backups));
    EXPECT_EQ(Boxes->Last().Title, "Restore completed.");
    EXPECT_TRUE(IsDatasetFolder(DataDir));
    EXPECT_FALSE(QFileInfo::exists(books + "/RESTORE.SAV"));
}

TEST_P(BackupFormFolder, ATargetAnotherProgramHoldsIsRefusedAndNothingMoves)
{
    const QString backups = QvTest::TempPath("Backups");
    QDir().mkpath(backups);
    BackUp(backups, "Daily");
    const QString archive = backups + "/Daily_v118.QVBAK";
    ASSERT_TRUE(QFileInfo::exists(archive));

    // Another program holds the books open: a read lock on the byte of the dataset lock, taken
    // once this program has let go of them.
    FSession->ReconnectDatasetSession(false, false);
    // Works out the byte that the dataset lock uses: the first eight bytes of the SHA-256 of the
    // lower-case lock name, the first byte being the most significant. This has to match the
    // lock's own rule exactly, or the other program would hold a different byte and the restore
    // would go ahead.
    const QByteArray hash =
        QCryptographicHash::hash(DatasetLockName.toLower().toUtf8(), QCryptographicHash::Sha256);
    qint64 offset = 0;
    for (int i = 0; i < 8; ++i)
        offset = (offset << 8) | quint8(hash[i]);
    // Keeps the lowest 62 bits, so the offset lies between 0 and 2^62 - 1 and is not negative,
    // whatever the hash.
    offset &= (qint64(1) << 62) - 1;
    QProcess holder;
    // A separate process is needed because such file locks do not conflict within one process. It
    // takes a shared lock on one byte without waiting, reports "held" and then blocks on its
    // input, so the lock lasts until the test closes that channel. If the lock is refused nothing
    // is reported and the assertion below fails.
    holder.start("/usr/bin/python3",
                 {"-c",
                  "import fcntl,sys\n"
                  "f=open(sys.argv[1],'a+')\n"
                  "fcntl.lockf(f,fcntl.LOCK_SH|fcntl.LOCK_NB,1,int(sys.argv[2]))\n"
                  "print('held',flush=True)\n"
                  "sys.stdin.read()\n",
                  DataDir + '/' + DatasetFileName + "-opens", QString::number(offset)});
    ASSERT_TRUE(holder.waitForReadyRead(10000)) << holder.readAllStandardError().toStdString();
    // Taken after the other program has opened its file, since opening it in append mode creates
    // it when it is missing, and that must not count as a change made by the restore.
    const auto before = BackupTest::FolderFiles(DataDir);

    Boxes->Shown.clear();
    Boxes->Answers = {"btnYes", "", ""};
    WhenShown<TfrmMvBackup>([archive](TfrmMvBackup& form) {
        Child<QLineEdit>(form, "edtBackupPath")->setText(archive);
        QTest::mouseClick(Child<QPushButton>(form, "btnRestore"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(form, "btnClose"), Qt::LeftButton);
    });
    EXPECT_FALSE(RunDatasetRestore(DataDir));
    holder.closeWriteChannel();
    holder.waitForFinished(5000);
    ASSERT_EQ(Boxes->Shown.size(), 3u) << Said(*Boxes);
    // The three boxes are the question, the reason for the refusal, which has to name the books,
    // and the result.
    EXPECT_TRUE(Boxes->Shown[1].Text.contains(SampleDatasetAlias)) << Said(*Boxes);
    EXPECT_EQ(Boxes->Last().Title, "Restore failed");
    // The engine's working files of the check's own read are no part of the dataset.
    auto after = BackupTest::FolderFiles(DataDir);
    after.remove(DatasetFileName + "-wal");
    after.remove(DatasetFileName + "-shm");
    EXPECT_EQ(after.keys(), before.keys());
    for (auto it = before.begin(); it != before.end(); ++it)
        EXPECT_TRUE(after.value(it.key()) == it.value()) << it.key().toStdString();
    EXPECT_FALSE(QFileInfo::exists(QvTest::TempPath("Books") + "/RESTORE.SAV"));
    FSession->ReconnectDatasetSession(true, false);
}

// In support mode a technician restores a selection of the archive's files straight over the
// folder, or empties the folder first.
TEST_P(BackupFormFolder, InSupportModeASelectionIsRestoredOverTheFolder)
{
    const QString backups = QvTest::TempPath("Backups");
    QDir().mkpath(backups);
    QvTest::WriteFile(DataDir + "/Notes.txt", "at the backup");
    QvTest::WriteFile(DataDir + "/Layout.ini", "[at the backup]");
    BackUp(backups, "Daily");
    const QString archive = backups + "/Daily_v118.QVBAK";
    ASSERT_TRUE(QFileInfo::exists(archive)) << Said(*Boxes);
    QvTest::WriteFile(DataDir + "/Notes.txt", "later");
    QvTest::WriteFile(DataDir + "/Layout.ini", "[later]");
    QvTest::WriteFile(DataDir + "/Extra.txt", "extra");
    const TSupportModeScope support;

    // Picks the archive through the path button and restores what aAct leaves selected.
    const auto restore = [&](const std::function<void(TfrmMvBackup&)>& aAct) {
        // The file dialog's action is queued inside the form's action and before btnPath is
        // clicked, because that click does not return until the dialog has been closed.
        WhenShown<TfrmMvBackup>([archive, aAct](TfrmMvBackup& form) {
            WhenShown<QFileDialog>([archive](QFileDialog& dialog) {
                // The dialog leaves its file name box alone while that box has the focus, which
                // it takes soon after it is shown.
                if (QWidget* focused = dialog.focusWidget())
                    focused->clearFocus();
                dialog.selectFile(archive);
                QMetaObject::invokeMethod(&dialog, "accept");
            });
            QTest::mouseClick(Child<QPushButton>(form, "btnPath"), Qt::LeftButton);
            aAct(form);
            QTest::mouseClick(Child<QPushButton>(form, "btnRestore"), Qt::LeftButton);
            QTest::mouseClick(Child<QPushButton>(form, "btnClose"), Qt::LeftButton);
        });
        const bool restored = RunDatasetRestore(DataDir);
        FSession->ReconnectDatasetSession(true, false);
        return restored;
    };

    int listed = 0;
    Boxes->Answers = {"btnYes", ""};
    EXPECT_TRUE(restore([&listed](TfrmMvBackup& form) {
        auto* files = Child<QListWidget>(form, "chkSelectFiles");
        EXPECT_TRUE(files->isVisible());
        listed = files->count();
        // Leaves one file checked. Notes.txt therefore returns to its state at the backup, while
        // Layout.ini, which is in the archive as well, keeps its later text.
        for (int i = 0; i < files->count(); ++i)
            if (files->item(i)->text() != "Notes.txt")
                files->item(i)->setCheckState(Qt::Unchecked);
    })) << Said(*Boxes);
    EXPECT_GT(listed, 2);
    EXPECT_EQ(QvTest::ReadFile(DataDir + "/Notes.txt"), "at the backup");
    EXPECT_EQ(QvTest::ReadFile(DataDir + "/Layout.ini"), "[later]");
    EXPECT_EQ(QvTest::ReadFile(DataDir + "/Extra.txt"), "extra");
    // A restore of chosen files over the folder sets nothing aside, so there is no earlier copy of
    // what it replaced.
    EXPECT_FALSE(QFileInfo::exists(QvTest::TempPath("Books") + "/RESTORE.SAV"));

    // Emptying the folder first asks once more; "No" leaves it as it is.
    const auto clearFirst = [](TfrmMvBackup& form) {
        auto* clear = Child<QCheckBox>(form, "cboxRestoreClear");
        EXPECT_TRUE(clear->isVisible());
        clear->setChecked(true);
    };
    Boxes->Shown.clear();
    // The first answer accepts the restore, the second declines the emptying. The whole restore
    // ends there with false and does not fall back to restoring over the existing files.
    Boxes->Answers = {"btnYes", "btnNo"};
    EXPECT_FALSE(restore(clearFirst));
    ASSERT_EQ(Boxes->Shown.size(), 2u) << Said(*Boxes);
    EXPECT_EQ(Boxes->Shown[1].Text, "OK to remove all existing files\r\nfrom " + DataDir);
    EXPECT_EQ(QvTest::ReadFile(DataDir + "/Extra.txt"), "extra");

    Boxes->Shown.clear();
    Boxes->Answers = {"btnYes", "btnYes", ""};
    EXPECT_TRUE(restore(clearFirst)) << Said(*Boxes);
    EXPECT_EQ(Boxes->Last().Title, "Restore completed.");
    EXPECT_FALSE(QFileInfo::exists(DataDir + "/Extra.txt"));
    EXPECT_EQ(QvTest::ReadFile(DataDir + "/Layout.ini"), "[at the backup]");
    // Emptying the folder in support mode deletes the old files for good instead of moving them to
    // a safety folder, which is the reason for the additional question.
    EXPECT_FALSE(QFileInfo::exists(QvTest::TempPath("Books") + "/RESTORE.SAV"));
}

// The support log names the class of what stopped a restore as the source names it.
TEST_P(BackupFormFolder, InSupportModeAFailedRestoreLogsTheClassOfItsException)
{
    const QString backups = QvTest::TempPath("Backups");
    QDir().mkpath(backups);
    BackUp(backups, "Daily");
    const QString archive = backups + "/Daily_v118.QVBAK";
    ASSERT_TRUE(QFileInfo::exists(archive)) << Said(*Boxes);
    const TSupportModeScope support;
    // Throws the general exception class, while the log is expected to name
    // EQvDatasetRestoreException: the restore wraps what stopped it in its own class and keeps the
    // message.
    DatasetRestoreHooks().AfterDataIn = [](const QString&) {
        throw EQvException(QStringLiteral("Lost the connection"));
    };
    // Clears the hook on every way out, so that a failed assertion cannot leave it behind to break
    // the restores of later tests.
    const auto noHook = qScopeGuard([] { DatasetRestoreHooks() = {}; });
    Boxes->Shown.clear();
    // Four boxes are expected: the restore question, the one about removing existing files, which
    // appears because the box for it is checked below, and two to dismiss after the failure.
    Boxes->Answers = {"btnYes", "btnYes", "", ""};
    WhenShown<TfrmMvBackup>([archive](TfrmMvBackup& form) {
        Child<QLineEdit>(form, "edtBackupPath")->setText(archive);
        Child<QCheckBox>(form, "cboxRestoreClear")->setChecked(true);
        QTest::mouseClick(Child<QPushButton>(form, "btnRestore"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(form, "btnClose"), Qt::LeftButton);
    });
    EXPECT_FALSE(RunDatasetRestore(DataDir));
    FSession->ReconnectDatasetSession(true, false);
    const QString log = QString::fromUtf8(
        QvTest::ReadFile(QDir(TMvWinPath::GetLogsDir()).filePath("QVBACKUP.LOG")));
    EXPECT_TRUE(log.contains("TfrmMvBackup.btnRestoreClick: Exception "
                             "EQvDatasetRestoreException - \r\nLost the connection"))
        << log.toStdString() << Said(*Boxes);
}

// The folder cases have no folder on the server.
INSTANTIATE_TEST_SUITE_P(Engines, BackupFormFolder, ::testing::Values(TDbServerMode::smEmbedded),
                         ::QvTest::EngineName);

} // namespace
