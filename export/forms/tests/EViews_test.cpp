/*
 * Drives the export program's views, copy form and main window as a user would, by finding child
 * widgets by object name, clicking or typing, and reading back labels, files and stored codes.
 * Message boxes are recorded in Boxes->Shown and answered from Boxes->Answers, so a test fills in
 * the answers before the step that asks. Modal dialogs block the call that opens them, so the code
 * acting on them is queued beforehand. ViewsTest works on the session's open books; PanelBooksTest
 * adds a second set and a shown main window, to check what happens to a form in the panel when the
 * books change under it.
 */
#include "export/forms/tests/SessionTestSupport.h"

#include "export/forms/tests/PageTestSupport.h"

#include "core/options/MvIniFile.h"
#include "core/options/MvXMLFileStore.h"
#include "datasets/Qv.LegacyDataId.h"
#include "export/EMappingFiles.h"
#include "export/forms/ECatMapF.h"
#include "export/forms/ECodeMapF.h"
#include "export/forms/ECopyMappingF.h"
#include "export/forms/EExportViewF.h"
#include "export/forms/EMainForm.h"
#include "export/forms/EWizardF.h"
#include "ui/controls/MvExplorerBtn.h"
#include "ui/controls/MvMemPtP.h"
#include "ui/forms/CSFrmPnl.h"
#include "ui/forms/MvValid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The number is padded to four places and the fifth holds the sub-category as a letter, 1 giving A
// and 26 giving Z; 0 means no sub-category and leaves a blank there. So 12 with 2 is two spaces,
// "12" and "B", while 1234 fills its four places with no padding.
TEST(CategoryMapCode, IsRightAlignedInFiveWithTheSubCategorysLetter)
{
    EXPECT_EQ(CategoryMapCode(12, 2), "  12B");
    EXPECT_EQ(CategoryMapCode(12, 0), "  12 ");
    EXPECT_EQ(CategoryMapCode(7, 26), "   7Z");
    EXPECT_EQ(CategoryMapCode(1234, 1), "1234A");
}

// Adds nothing to the session fixture; it gives these tests their suite name and PanelBooksTest a
// base.
class ViewsTest : public ExportSessionTest
{};

TEST_F(ViewsTest, TheTransferFileViewShowsBothFilesAndTheirLineCounts)
{
    const QString target = QvTest::TempPath(QStringLiteral("out/SOL_651.TFR"));
    QvTest::WriteFile(target, "H,Farm\r\nT,1,10.00\r\nT,2,-4.50\r\n");
    // The error file exists but has no lines, which must count as 0 errors and raise no message
    // box.
    QvTest::WriteFile(QvTest::TempPath(QStringLiteral("out/SOL_651.Err")), QByteArray());
    {
        TfrmExportView view;
        view.ExecuteInPanel(target);
        EXPECT_TRUE(Boxes->Shown.empty());
        // Three lines, although the text ends with a line break: the last CR LF closes the third
        // line and does not start a fourth.
        EXPECT_EQ(view.findChild<QLabel*>("pnlExportCnt")->text(),
                  " Transfer Records (Inc Headers etc) :3");
        EXPECT_EQ(view.findChild<QPlainTextEdit*>("mnoExport")->toPlainText(),
                  "H,Farm\nT,1,10.00\nT,2,-4.50");
        EXPECT_EQ(view.findChild<QTabWidget*>("pgcView")->tabText(1), "Errors/w&arnings: 0");
    }

    // An error file with lines is pointed out; a missing transfer file is named in the hint.
    QvTest::WriteFile(QvTest::TempPath(QStringLiteral("out/SOL_651.Err")),
                      "Missing GST Control amount\r\nPlease check data integrity\r\n");
    // Nothing here creates the folder "gone", so neither the transfer file nor its error file
    // exists.
    const QString missing = QvTest::TempPath(QStringLiteral("gone/SOL_651.TFR"));
    TfrmExportView view;
    view.ExecuteInPanel(target);
    // Exactly one box, since the first view, with its empty error file, raised none.
    ASSERT_EQ(Boxes->Shown.size(), 1u);
    EXPECT_EQ(Boxes->Last().Text, "Please note the Errors or Warnings present");
    EXPECT_EQ(view.findChild<QTabWidget*>("pgcView")->tabText(1), "Errors/w&arnings: 2");
    // The same view is used again, so the count and the hints must be replaced and not left over
    // from the file shown before.
    view.ExecuteInPanel(missing);
    EXPECT_EQ(view.findChild<QLabel*>("pnlExportCnt")->text(),
              " Transfer Records (Inc Headers etc) :0");
    EXPECT_EQ(view.toolTip(), "Errors or Warnings File Not Found ");
    // The status tip carries the path of the error file derived from the transfer file's name, not
    // the transfer file's own path.
    EXPECT_EQ(view.statusTip(), ErrorFileName(missing));
}

// Every reader of a file that comes from outside (a path the user names, a file found in a data
// folder or a settings folder) reads a regular file, also through a link, and refuses at once,
// saying why, a named pipe, a device, a folder and a file larger than its format's limit.
TEST_F(ViewsTest, FilesFromOutsideAreReadOnlyAsRegularFilesOfTheirFormatsSize)
{
    // Opening a named pipe for reading normally waits until something opens it for writing, so a
    // reader that tried would hang. The watchdog is declared first and so lives through all the
    // reads below.
    const QvTest::TPipeWatchdog watchdog;
    // The reason a reader gives, or empty when it read the file.
    using TRead = std::function<QString(const QString& path)>;
    // Turns a reader that throws into one that returns its message. The last two readers are not
    // wrapped: they report through the view's hints and through a message box.
    const auto message = [](const TRead& read) {
        return [read](const QString& path) {
            try {
                return read(path);
            } catch (const std::exception& e) {
                return QString::fromUtf8(e.what());
            }
        };
    };
    // 512 characters become 512 bytes in Latin-1, exactly the MaxSize given for the two identity
    // files.
    const QString record = QString(512, u' ');
    const struct
    {
        const char* Reader;
        QString Name; // inside the data folder "Data/Books"
        QByteArray Contents;
        const char* Limit; // none: a file larger than MaxSize is read by its first part
        qint64 MaxSize;
        TRead Read;
    } readers[] = {
        {"ini file", "Legacy.ini", "[Export]\r\nType=CSV\r\n", "16 MB", 16 << 20,
         message([](const QString& path) {
             // A result without the one section is reported as text, so a reader that quietly
             // gives back nothing fails the cases where the file should be read.
             return ReadIniFile(path).size() == 1 ? QString() : QStringLiteral("no section");
         })},
        {"XML settings store", "Ostrel.xml", "<FORMS>\r\n  <A value=\"1\"/>\r\n</FORMS>\r\n",
         "16 MB", 16 << 20, message([](const QString& path) {
             TMvXMLFileStore store(QStringLiteral("FORMS"), path);
             return store.ReadString(QString(), QStringLiteral("A"), QString()) == u'1'
                        ? QString()
                        : QStringLiteral("value lost");
         })},
        // An identity file is its first record, whatever follows it: a larger one is read.
        {"identity file for the lists", "Id.qvn", record.toLatin1(), nullptr, 512,
         message([](const QString& path) {
             // Load takes the folder and the name apart. absolutePath() does not follow a link, so
             // in the link case the name handed over is still that of the link.
             const QFileInfo folder(QFileInfo(path).absolutePath());
             TQvLegacyDataId legacy;
             return legacy.Load(folder.absolutePath(), folder.fileName()) ? QString()
                                                                          : QStringLiteral("none");
         })},
        {"identity file read whole", "Id.qvf", record.toLatin1(), nullptr, 512,
         message([](const QString& path) {
             // Only an exception counts as a refusal here; reaching the return means the file was
             // accepted.
             TDataIdentification_D::CreateForRead(nullptr, path);
             return QString();
         })},
        {"transfer file view", "CDS.TFR", "H,Farm\r\n", "1 GB", qint64(1) << 30,
         [](const QString& path) {
             // An empty error file is put beside the transfer file so that neither a missing one
             // nor one with lines sets a hint or raises a box. A tool tip then can only be about
             // the transfer file, and the status tip gives the reason.
             QvTest::WriteFile(ErrorFileName(path), QByteArray());
             TfrmExportView view;
             view.ExecuteInPanel(path);
             return view.toolTip().isEmpty() ? QString() : view.statusTip();
         }},
        {"transfer file copy", "CDS.CSV", "H,Farm\r\n", "1 GB", qint64(1) << 30,
         [this](const QString& path) {
             const QString target = QvTest::TempPath(QStringLiteral("client/CDS.CSV"));
             // The target lies outside the folder that is emptied before every case, so a copy
             // left by an earlier case has to be removed here, or the check below would find it.
             QFile::remove(target);
             const bool copied = CopyFileAsking(path, target);
             // A refused copy must leave no target behind, not even an empty or partial one.
             EXPECT_EQ(QFileInfo::exists(target), copied);
             return copied ? QString() : Boxes->Last().Title;
         }},
    };
    // Six readers with six cases apiece: a plain file, a link to one, an oversized file, a named
    // pipe, a link to a device and a folder.
    for (const auto& r : readers) {
        const QString folder = QvTest::TempPath(QStringLiteral("Data/Books"));
        const QString path = QDir(folder).filePath(r.Name);
        const QString plain = QDir(folder).filePath(QStringLiteral("plain.bin"));
        // The refusals, each with the words it must give; an empty one is read.
        std::vector<std::pair<std::function<void()>, QString>> cases = {
            {[&] { QvTest::WriteFile(path, r.Contents); }, QString()},
            {[&] {
                 QvTest::WriteFile(plain, r.Contents);
                 // The link is made at path and points to plain, so the reader is given the link's
                 // name.
                 QFile::link(plain, path);
             },
             QString()},
            {[&] {
                 if (!r.Limit) {
                     // 512 + 700 = 1212 bytes, which is not a whole number of 512-byte records;
                     // the file must still be read by its first record.
                     QvTest::WriteFile(path, r.Contents + QByteArray(700, ' '));
                     return;
                 }
                 QvTest::WriteFile(path, QByteArray());
                 QFile file(path);
                 // One byte over the limit, 16,777,217 bytes for the 16 MB formats. Growing an
                 // empty file sets its size without writing the contents, which keeps the 1 GB
                 // cases quick. A failed assertion leaves only this lambda, not the test.
                 ASSERT_TRUE(file.resize(r.MaxSize + 1));
             },
             r.Limit ? QStringLiteral("It is larger than %1, more than a file of its kind holds.")
                           .arg(QLatin1String(r.Limit))
                     : QString()},
        };
        // These cases run after this loop has ended, so kind is captured by value and the refusal
        // is turned into a QString; path outlives the cases and can be captured by reference.
        for (const auto& [kind, refusal] :
             {std::pair(QvTest::TNotAFile::NamedPipe, "It is a named pipe, not a file."),
              std::pair(QvTest::TNotAFile::LinkToDevZero, "It is a device, not a file."),
              std::pair(QvTest::TNotAFile::Folder, "It is a folder, not a file.")})
            cases.push_back({[&path, kind] { QvTest::MakeNotAFile(kind, path); },
                             QString::fromLatin1(refusal)});
        for (const auto& [make, refusal] : cases) {
            // Starts from an empty folder because the case before may have left a link, a pipe or
            // a folder at path: writing there would go through the link, wait on the pipe or fail
            // on the folder.
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
            make();
            QElapsedTimer timer;
            timer.start();
            const QString error = r.Read(path);
            // The time limit holds for accepted files too. A reader that went through an endless
            // device or a gigabyte of data before deciding would be likely to exceed it.
            EXPECT_LT(timer.elapsed(), 500) << r.Reader << ": " << refusal.toStdString();
            // An empty refusal means the file must have been read. Otherwise the message must name
            // the file as the caller gave it and end with the exact reason, while the words
            // between are left free.
            if (refusal.isEmpty())
                EXPECT_EQ(error, QString()) << r.Reader;
            else
                EXPECT_TRUE(error.contains(path) && error.endsWith(refusal))
                    << r.Reader << ": " << error.toStdString();
        }
    }
}

// The lines a print laid out, without the two empty lines that head each page.
QStringList PrintedLines(const TMvMemoPrinter& aPrinter)
{
    QStringList lines;
    // Pages are joined in order. mid(2) of a page with two lines or fewer is an empty list, so
    // such a page adds nothing.
    for (const QStringList& page : aPrinter.Pages())
        lines << page.mid(2);
    return lines;
}

TEST_F(ViewsTest, ThePrintMenuPrintsEachMemoInTheMemoPrintersLayoutOnce)
{
    const QString target = QvTest::TempPath(QStringLiteral("out/SOL_651.TFR"));
    QvTest::WriteFile(target, "H,Farm\r\nT,1,10.00\r\nT,2,-4.50\r\n");
    QvTest::WriteFile(QvTest::TempPath(QStringLiteral("out/SOL_651.Err")),
                      "Missing GST Control amount\r\n");
    TfrmExportView view;
    view.ExecuteInPanel(target);
    view.show();
    auto* print = view.findChild<TExplorerButton*>("btnPrint");
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->Caption(), "Print");
    EXPECT_EQ(print->toolTip(), "Print the Transfer File");
    QMenu* menu = print->DropDownMenu();
    ASSERT_NE(menu, nullptr);
    QStringList entries;
    for (const QAction* entry : menu->actions())
        entries << entry->text();
    EXPECT_EQ(entries, (QStringList{"Print the Transfer File", "Print the Error File",
                                    "Print the Summary File"}));
    // A press without a release, because the menu is to open on the press. It is closed before the
    // release is sent.
    QTest::mousePress(print, Qt::LeftButton);
    EXPECT_TRUE(menu->isVisible()) << "a press drops the menu down";
    menu->close();
    QTest::mouseRelease(print, Qt::LeftButton);

    // Each print goes through the setup dialog to the printer chosen there.
    QPrinter& printer = view.MemoPrinter().Printer();
    // Triggers a print entry, accepts the setup dialog it opens and checks that a file was
    // written.
    auto printTo = [&](QAction* aEntry, const QString& aPdf) {
        // The view's own printer is pointed at a PDF file beforehand, so accepting the dialog
        // unchanged prints there and needs no real printer.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(aPdf);
        bool asked = false;
        // trigger() does not return while the dialog is open, so the timer is queued first and
        // fires inside the dialog's event loop. Capturing asked by reference works because the
        // dialog ends before this lambda returns.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            asked = dialog != nullptr;
            if (dialog)
                dialog->accept();
        });
        aEntry->trigger();
        EXPECT_TRUE(asked);
        EXPECT_GT(QFileInfo(aPdf).size(), 0) << aPdf.toStdString();
    };
    printTo(menu->actions().at(0), QvTest::TempPath(QStringLiteral("transfer.pdf")));
    // The first empty string is a further blank line before the text; the two that head the page
    // have already been dropped by PrintedLines.
    EXPECT_EQ(PrintedLines(view.MemoPrinter()),
              (QStringList{"", "H,Farm", "T,1,10.00", "T,2,-4.50"}));
    ASSERT_FALSE(view.MemoPrinter().Pages().empty());
    // Checks the two heading lines that PrintedLines cuts off, so that the helper cannot hide a
    // change in them.
    EXPECT_EQ(view.MemoPrinter().Pages()[0].mid(0, 2), (QStringList{"", ""}));

    printTo(menu->actions().at(1), QvTest::TempPath(QStringLiteral("errors.pdf")));
    EXPECT_EQ(PrintedLines(view.MemoPrinter()), (QStringList{"", "Missing GST Control amount"}))
        << "nothing of the earlier print";
}

TEST_F(ViewsTest, TheCategoryMapsViewChooserDropsDownItsViews)
{
    TfrmCatMap view;
    view.ExecuteInPanel(true, 1);
    view.show();
    auto* chooser = view.findChild<TExplorerButton*>("cboView");
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->Caption(), "MainView");
    QMenu* menu = chooser->DropDownMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_TRUE(menu->actions().at(0)->isChecked());
    EXPECT_EQ(menu->actions().at(1)->text(), "Groups");

    QTest::mousePress(chooser, Qt::LeftButton);
    EXPECT_TRUE(menu->isVisible());
    // Triggering the action from code does not dismiss the open menu as a click would, so it is
    // closed by hand.
    menu->actions().at(1)->trigger();
    menu->close();
    EXPECT_EQ(chooser->Caption(), "Groups");
    EXPECT_FALSE(menu->actions().at(0)->isChecked());
    // isHidden() tells whether the widget itself was hidden, so the check does not depend on the
    // state of its parents.
    EXPECT_TRUE(view.MainView()->isHidden());
    EXPECT_FALSE(view.Groups()->isHidden());
    menu->actions().at(0)->trigger();
    EXPECT_EQ(chooser->Caption(), "MainView");
    EXPECT_FALSE(view.MainView()->isHidden());
    EXPECT_TRUE(view.Groups()->isHidden());
}

TEST_F(ViewsTest, TheCategoryMapViewListsEverySubCategoryWithItsPackageCode)
{
    TfrmCatMap view;
    view.ExecuteInPanel(true, 1);
    EXPECT_EQ(view.windowTitle(),
              "Category Mapping Codes - " + QvSession()->DataDir() + "/Dataset.sqlite");
    // Each row becomes one string with its four columns joined by '|', so that a whole row is
    // compared at once and a failure can print the list.
    QStringList rows;
    for (int i = 0; i < view.MainView()->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = view.MainView()->topLevelItem(i);
        rows << item->text(0) + '|' + item->text(1) + '|' + item->text(2) + '|' + item->text(3);
    }
    EXPECT_EQ(rows.size(), 12) << rows.join('\n').toStdString();
    // The category's own row has a blank in place of the letter, a filler for the sub-category
    // name and no package code. Its first sub-category follows the pattern of CategoryMapCode: "
    // 101A".
    EXPECT_TRUE(rows.contains(" 101 |Livestock sales|XXXXXXXXXXXXXXX|"))
        << rows.join('\n').toStdString();
    EXPECT_TRUE(rows.contains(" 101A|Livestock sales|Cattle sales|4100"))
        << rows.join('\n').toStdString();
    // Grouped by category and package code.
    EXPECT_GE(view.Groups()->topLevelItemCount(), 5);
}

TEST_F(ViewsTest, TheMappingFilesAreCopiedElsewhereButNeverOntoTheOpenDataset)
{
    TFrmCopyMappingFile copy;
    EXPECT_EQ(copy.findChild<QLineEdit*>("EdtSource")->text(),
              QvSession()->DataDir() + "/Dataset.sqlite");
    EXPECT_TRUE(copy.findChild<QLineEdit*>("EdtDest")->text().endsWith("/Ostrel/CategMap.sqlite"));

    const QByteArray before = QvTest::ReadFile(QvSession()->DataDir() + "/" + DatasetFileName);
    // The file name differs from the open Dataset.sqlite, yet the copy must be refused because the
    // folder is that of the open dataset.
    copy.findChild<QLineEdit*>("EdtDest")->setText(QvSession()->DataDir() + "/CategMap.sqlite");
    EXPECT_FALSE(copy.CopyClick());
    // The refusal is shown in the form's own message area, and the check on Boxes below makes sure
    // that no box appears as well.
    EXPECT_FALSE(copy.LocalMessage()->isHidden());
    EXPECT_TRUE(
        copy.LocalMessage()->Label()->text().startsWith("The mapping files cannot be copied to"));
    EXPECT_TRUE(Boxes->Shown.empty());

    const QString client = QvTest::TempPath(QStringLiteral("Client"));
    copy.findChild<QLineEdit*>("EdtDest")->setText(client + "/CategMap.sqlite");
    EXPECT_TRUE(copy.CopyClick());
    // The copy goes by the name typed in the destination; no file with the dataset's name may turn
    // up beside it.
    EXPECT_FALSE(QFileInfo::exists(client + "/Dataset.sqlite"));
    // The copy is opened through a session of its own, so the tables found are those in the copied
    // file and not those of the open dataset.
    auto session = std::make_shared<TDbSession>();
    TMvDataBase target(session);
    target.SetDatabaseFile(client + "/CategMap.sqlite");
    target.Open();
    for (const QString& table : MappingTableNames)
        EXPECT_TRUE(target.TableExists(table)) << table.toStdString();
}

TEST_F(ViewsTest, TheMainWindowShowsTheViewsInItsPanel)
{
    TfrmExportMain form;
    // The menu state is brought up to date before an entry is used, since a disabled action
    // ignores trigger().
    form.UpdateMenus();
    auto* panel = form.findChild<TcsFormPanel*>("pnlForm");
    form.findChild<QAction*>("mnuMappingFile")->trigger();
    EXPECT_NE(qobject_cast<TfrmCatMap*>(panel->Form()), nullptr);
    const QString target = QvTest::TempPath(QStringLiteral("Generic.CSV"));
    QvTest::WriteFile(target, "1\r\n");
    // The panel holds one form at a time: the transfer view takes the place of the mapping view
    // shown just before.
    form.ShowTransferFile(target);
    auto* view = qobject_cast<TfrmExportView*>(panel->Form());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->FileName(), target);
}

// Edit > Codes edits the open dataset's code map in the panel, beside the other views.
TEST_F(ViewsTest, TheCodesEntryEditsTheCodeMapInThePanel)
{
    TfrmExportMain form;
    form.show();
    form.UpdateMenus();
    auto* panel = form.findChild<TcsFormPanel*>("pnlForm");
    form.findChild<QAction*>("mnuMappingFile")->trigger();
    QAction* codes = form.findChild<QAction*>("mtmCodes");
    ASSERT_TRUE(codes->isEnabled());
    codes->trigger();
    // A QPointer turns null when the form is deleted, which is how the test sees further down that
    // Close destroyed it and did not just hide it.
    QPointer<TfrmCodeMap> map = qobject_cast<TfrmCodeMap*>(panel->Form());
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->isVisible());
    EXPECT_TRUE(codes->isChecked());
    EXPECT_FALSE(form.findChild<QAction*>("mnuMappingFile")->isChecked());
    EXPECT_TRUE(map->findChild<QGroupBox*>("rgrpFormat")->isVisible()) << "the format is chosen";
    EXPECT_TRUE(map->windowTitle().endsWith("/Dataset.sqlite")) << map->windowTitle().toStdString();
    EXPECT_GE(map->CategoryIndex(), 0) << "the first category is shown";

    QTest::mouseClick(map->findChild<QPushButton*>("btnClose"), Qt::LeftButton);
    // Gives the event loop time to carry out a deletion that was put off; without it the pointer
    // might still be set.
    QTest::qWait(10);
    EXPECT_TRUE(map.isNull());
    EXPECT_EQ(panel->Form(), nullptr);
    EXPECT_FALSE(codes->isChecked());
}

// The code stored for a sub-category in the books of a folder, read on a connection of its own.
QString StoredCode(const QString& aFolder, int aSubCategoryId)
{
    // A separate connection sees what is saved in the books, not what is only typed in the editor,
    // and works for books the session does not have open.
    auto session = std::make_shared<TDbSession>();
    TMvDataBase db(session);
    db.SetAliasPath(aFolder);
    db.Open();
    QSqlQuery q = db.Execute(QStringLiteral("SELECT \"SubCat Alt Code\" FROM \"CategMap\" WHERE "
                                            "\"SubCategory ID\" = ?"),
                             {aSubCategoryId});
    // The marker keeps a missing row apart from a row whose code is empty.
    return q.next() ? q.value(0).toString() : QStringLiteral("(no row)");
}

// Runs the main window with two sets of books, "Farm" open and "Other" beside it, and holds the
// steps the tests share: typing an unsaved code, and changing books through the wizard.
class PanelBooksTest : public ViewsTest
{
protected:
    void SetUp() override
    {
        ViewsTest::SetUp();
        BuildFolder(QStringLiteral("Other"));
        Main = std::make_unique<TfrmExportMain>();
        Main->show();
        // The first activation opens the session as the program starts: the test's books are
        // opened again after it.
        QTest::qWait(20);
        ASSERT_TRUE(OpenExportSessionOn(Folder(QStringLiteral("Farm"))));
        Main->UpdateMenus();
        Panel = Main->findChild<TcsFormPanel*>("pnlForm");
    }
    void TearDown() override
    {
        // The window goes first, while the books and the session its forms may still use are
        // there. Panel belongs to the window and must not be used after this.
        Main.reset();
        ViewsTest::TearDown();
    }

    // Edit > Codes, a code typed over the first sub-category's: that sub-category's id.
    int OpenCodesAndType(const QString& aCode)
    {
        Main->findChild<QAction*>("mtmCodes")->trigger();
        Codes = qobject_cast<TfrmCodeMap*>(Panel->Form());
        EXPECT_NE(Codes, nullptr);
        // ASSERT cannot be used in a function that returns a value, so a missing editor is
        // recorded as a failure and 0 is returned.
        if (!Codes)
            return 0;
        auto* grid = Codes->findChild<QTableWidget*>("grdData");
        // Row 0 is the first sub-category; column 3 holds the account code and column 0 the id
        // that is returned. The code is left unsaved, as the tests need a dirty editor.
        TypeIntoCell(grid, 0, 3, aCode);
        EXPECT_TRUE(Codes->MapList().IsDirty());
        return grid->item(0, 0)->text().toInt();
    }

    // Export; on the wizard's first page another folder typed, Next, then Cancel.
    void ExportAndChangeTheBooks()
    {
        // Registered before the export is triggered, because the wizard is modal and trigger()
        // returns only after it has closed. Cancel asks for confirmation, so the caller must have
        // left an answer for it.
        WhenShown<TfrmWizard>([](TfrmWizard& wizard) {
            auto* folder = wizard.findChild<QLineEdit*>("edtSourceDirectory");
            // Selects the folder already filled in, so that the typed one replaces it instead of
            // being added to it.
            folder->selectAll();
            QTest::keyClicks(folder, Folder(QStringLiteral("Other")));
            QTest::mouseClick(wizard.findChild<QPushButton*>("btnForward"), Qt::LeftButton);
            // Reaching the next page shows that the wizard accepted the other folder.
            EXPECT_EQ(wizard.PageIndex(), TfrmWizard::pgTransferFormat)
                << wizard.EMsg().toStdString();
            QTest::mouseClick(wizard.findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
        });
        Main->findChild<QAction*>("mnuExport")->trigger();
        QTest::qWait(10);
        // Cancelling the export does not bring the former books back: the session stays on
        // "Other". Comparing as QDir ignores differences in how the path is written.
        ASSERT_EQ(QDir(QvSession()->DataDir_Long()), QDir(Folder(QStringLiteral("Other"))));
    }

    // Searches title and text together, since a message may stand in either, and looks at all
    // boxes since Shown was last cleared.
    bool Asked(const QString& aText) const
    {
        return std::any_of(Boxes->Shown.begin(), Boxes->Shown.end(),
                           [&](const TShownBox& b) { return (b.Title + b.Text).contains(aText); });
    }

    std::unique_ptr<TfrmExportMain> Main;
    // A child of Main, not owned here.
    TcsFormPanel* Panel = nullptr;
    QPointer<TfrmCodeMap> Codes;
};

const QString kUnsavedMap = QStringLiteral("Map File contains unsaved changes!");

// Edit > Codes on one set of books, then another set opened on the wizard's first page: the code
// editor offers its codes for saving into the books it was opened on and closes before they go,
// so that nothing is saved into or read from books that are gone; Edit > Codes then edits the
// books now open.
TEST_F(PanelBooksTest, ACodeEditorClosesWithItsQuestionBeforeTheBooksChange)
{
    const int sub = OpenCodesAndType(QStringLiteral("410 00"));
    // Answers are taken in the order the questions come: the editor asks while the wizard changes
    // books, and only then does Cancel ask.
    Boxes->Answers = {"btnYes", "btnYes"}; // save the codes; cancel the export
    ExportAndChangeTheBooks();
    EXPECT_TRUE(Asked(kUnsavedMap));
    EXPECT_TRUE(Codes.isNull());
    EXPECT_EQ(Panel->Form(), nullptr);
    EXPECT_FALSE(Main->findChild<QAction*>("mtmCodes")->isChecked());
    // Both sets of books are read for the same sub-category id. The code must be in the books the
    // editor was opened on and must not have reached the ones opened after them.
    EXPECT_EQ(StoredCode(Folder(QStringLiteral("Farm")), sub), "410 00");
    EXPECT_NE(StoredCode(Folder(QStringLiteral("Other")), sub), "410 00");

    Main->findChild<QAction*>("mtmCodes")->trigger();
    Codes = qobject_cast<TfrmCodeMap*>(Panel->Form());
    ASSERT_NE(Codes, nullptr);
    EXPECT_TRUE(Codes->windowTitle().contains("/Other/")) << Codes->windowTitle().toStdString();
    TypeIntoCell(Codes->findChild<QTableWidget*>("grdData"), 0, 3, QStringLiteral("420 00"));
    // Saved with the button this time, to show that the new editor writes to "Other" and leaves
    // the "410 00" in "Farm" alone.
    QTest::mouseClick(Codes->findChild<QPushButton*>("btnSave"), Qt::LeftButton);
    EXPECT_EQ(StoredCode(Folder(QStringLiteral("Other")), sub), "420 00");
    EXPECT_EQ(StoredCode(Folder(QStringLiteral("Farm")), sub), "410 00");
}

// "Return Mapping File to Client" with the code editor in the panel: Browse lets the session open
// other books, and the editor keeps its codes in its own books and closes first.
TEST_F(PanelBooksTest, BrowsingForOtherBooksToReturnClosesTheCodeEditorFirst)
{
    const int sub = OpenCodesAndType(QStringLiteral("430 00"));
    // A single answer, for the editor's question about unsaved codes.
    Boxes->Answers = {"btnYes"};
    // Queued before the entry is run, as the copy form has to be worked while the call that opens
    // it is still going on.
    WhenShown<TFrmCopyMappingFile>([](TFrmCopyMappingFile& copy) {
        QTest::mouseClick(copy.findChild<QPushButton*>("btnBrowseSource"), Qt::LeftButton);
        QTest::mouseClick(copy.findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
    });
    Main->mnuMappingandIdfilesClick();
    QTest::qWait(10);
    EXPECT_TRUE(Asked(kUnsavedMap));
    EXPECT_TRUE(Codes.isNull());
    EXPECT_EQ(Panel->Form(), nullptr);
    EXPECT_EQ(StoredCode(Folder(QStringLiteral("Farm")), sub), "430 00");
}

// View > Mapping File, the same change of books, View > Mapping File again: the view of the
// books that went is closed with them, and the view shown reads the books now open.
TEST_F(PanelBooksTest, TheMappingViewClosesWithItsBooksAndShowsTheNextOnes)
{
    Main->findChild<QAction*>("mnuMappingFile")->trigger();
    QPointer<QWidget> view = qobject_cast<TfrmCatMap*>(Panel->Form());
    ASSERT_FALSE(view.isNull());
    // Only the wizard's Cancel needs an answer, as this view has no unsaved codes to ask about.
    Boxes->Answers = {"btnYes"};
    ExportAndChangeTheBooks();
    EXPECT_TRUE(view.isNull());
    EXPECT_EQ(Panel->Form(), nullptr);
    Main->findChild<QAction*>("mnuMappingFile")->trigger();
    auto* again = qobject_cast<TfrmCatMap*>(Panel->Form());
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->windowTitle().contains("/Other/")) << again->windowTitle().toStdString();
    EXPECT_GT(again->MainView()->topLevelItemCount(), 0);
    // A view that went on reading after its books were closed would have raised this message.
    EXPECT_FALSE(Asked(QStringLiteral("session not active")));
}

// Codes typed in the editor are offered for saving whenever it is to close: another view taking
// its place in the panel, and File > Exit. Cancel keeps the editor, and the window, open.
TEST_F(PanelBooksTest, TypedCodesAreOfferedForSavingBeforeTheEditorCloses)
{
    struct TCase
    {
        const char* Answer;
        bool EditorStays;
        // "(before)" stands for whatever code was stored when the case began; the other value is
        // compared as it is.
        const char* Stored;
    };
    // The saving case comes last. Once "999 99" is stored, typing it again would change nothing,
    // and the cases that expect the old code could no longer tell the two apart.
    for (const TCase& c : {TCase{"btnCancel", true, "(before)"}, TCase{"btnNo", false, "(before)"},
                           TCase{"btnYes", false, "999 99"}}) {
        SCOPED_TRACE(c.Answer);
        const int sub = OpenCodesAndType(QStringLiteral("999 99"));
        // Read after the typing, yet it still gives the old code, because nothing reaches the
        // books until it is saved.
        const QString before = StoredCode(Folder(QStringLiteral("Farm")), sub);
        // Drops the boxes of the case before, so that Asked below can only find this case's
        // question.
        Boxes->Shown.clear();
        Boxes->Answers = {c.Answer};
        Main->findChild<QAction*>("mnuMappingFile")->trigger();
        QTest::qWait(10);
        EXPECT_TRUE(Asked(kUnsavedMap));
        // With Cancel the same editor must still be in the panel; with No or Yes it must be gone
        // and the mapping view shown instead.
        EXPECT_EQ(!Codes.isNull() && Panel->Form() == Codes, c.EditorStays);
        EXPECT_EQ(qobject_cast<TfrmCatMap*>(Panel->Form()) != nullptr, !c.EditorStays);
        EXPECT_EQ(StoredCode(Folder(QStringLiteral("Farm")), sub),
                  QString::fromLatin1(c.Stored) == "(before)" ? before : QString(c.Stored));
        if (c.EditorStays) {
            // File > Exit asks too; Cancel keeps the window open.
            Boxes->Shown.clear();
            Boxes->Answers = {"btnCancel"};
            Main->findChild<QAction*>("mnuExit")->trigger();
            EXPECT_TRUE(Asked(kUnsavedMap));
            EXPECT_TRUE(Main->isVisible());
            EXPECT_EQ(Panel->Form(), Codes);
            // The editor kept by Cancel still holds its unsaved code. It is closed with No, so
            // that the next case starts without it and the stored code is unchanged.
            Boxes->Answers = {"btnNo"};
            Main->findChild<QAction*>("mnuMappingFile")->trigger();
            QTest::qWait(10);
        }
    }
}

// On a 1366-pixel-wide window Edit > Codes fits the window: the window keeps its width, and the
// editor's Account Code column, its last category buttons and Save lie inside it, also once the
// editor has closed.
TEST_F(PanelBooksTest, TheCodeEditorFitsTheWindowItIsShownIn)
{
    Main->resize(1366, 700);
    QTest::qWait(10);
    Main->findChild<QAction*>("mtmCodes")->trigger();
    Codes = qobject_cast<TfrmCodeMap*>(Panel->Form());
    ASSERT_NE(Codes, nullptr);
    QTest::qWait(10);
    EXPECT_EQ(Main->width(), 1366);
    // The window, the column and the buttons are all put in screen coordinates, so that widgets
    // with different parents can be compared.
    const QRect window(Main->mapToGlobal(QPoint()), Main->size());
    auto* grid = Codes->findChild<QTableWidget*>("grdData");
    // One pixel high, so the check is about the column's whole width and not about how many rows
    // fit.
    const QRect accountCode(
        grid->viewport()->mapToGlobal(QPoint(grid->columnViewportPosition(3), 0)),
        QSize(grid->columnWidth(3), 1));
    EXPECT_TRUE(window.contains(accountCode)) << "the Account Code column";
    for (const char* name : {"btnNext", "btnLast", "btnSave"}) {
        auto* button = Codes->findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(window.contains(QRect(button->mapToGlobal(QPoint()), button->size()))) << name;
    }
    QTest::mouseClick(Codes->findChild<QPushButton*>("btnClose"), Qt::LeftButton);
    QTest::qWait(10);
    EXPECT_EQ(Panel->Form(), nullptr);
    // Checked again after closing, so that neither showing nor removing the editor may resize the
    // window.
    EXPECT_EQ(Main->width(), 1366);
}

} // namespace

namespace {

TEST_F(ViewsTest, TheExportEntryRunsTheWizardOnTheOpenDataset)
{
    TfrmExportMain form;
    QString shownFolder;
    // Queued before the trigger, since the wizard holds up trigger() until it closes; the timer
    // then finds it as the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* wizard = qobject_cast<TfrmWizard*>(QApplication::activeModalWidget());
        ASSERT_NE(wizard, nullptr);
        shownFolder = wizard->findChild<QLineEdit*>("edtSourceDirectory")->text();
        // Set before Cancel is clicked, because the click itself brings up the question.
        Boxes->Answers = {"btnYes"};
        QTest::mouseClick(wizard->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
    });
    form.findChild<QAction*>("mnuExport")->trigger();
    EXPECT_EQ(shownFolder, QvSession()->DataDir_Long());
    EXPECT_EQ(Boxes->Last().Title, "Cancel the Export?");
    // A cancelled export must leave no target file name, while the window goes on showing the open
    // dataset's label.
    EXPECT_TRUE(form.TargetFile().isEmpty());
    EXPECT_EQ(form.findChild<QLabel*>("showName")->text(), QvSession()->DatasetLabel());
}

} // namespace
