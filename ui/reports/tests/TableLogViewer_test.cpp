#include "ui/reports/Qv.UI.TableLogViewer.h"

#include "core/base/MvExcept.h"
#include "core/log/Qv.RuntimeErrors.h"
#include "platform/os/DesktopLauncher.h"
#include "ui/controls/MvDBGrid.h"
#include "ui/forms/MvMsgBox.h"
#include "ui/forms/tests/UiTestSupport.h"
#include "ui/reports/tests/ReportTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

namespace {

class TableLogViewer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString folder = QvTest::TempPath(QStringLiteral("data"));
        QDir().mkpath(folder);
        FExportDir = QvTest::TempPath(QStringLiteral("exports"));
        QDir().mkpath(FExportDir);
        FDb = std::make_unique<TMvDataBase>(std::make_shared<TDbSession>());
        FDb->SetAliasPath(folder);
        FDb->Create();
        FLog = std::make_unique<TTableLog>();
        FLog->SetRecordOptions({TTableLogDisplayOptions::ldoTime});
        FLog->SetLogFileName(QStringLiteral("Log_Quorvel.nx1"));
        FLog->SetDatabase(FDb.get());
        // Each reading moves the time on 61 seconds before returning it, so the first is 09:01:01
        // and no two are equal. Whole seconds keep the milliseconds at zero, which the ".000"
        // check in the grid test relies on.
        FLog->SetClock([this] { return FNow = FNow.addSecs(61); });
        FLog->SetEnabled(true);
        // Logged out of time order: the grid shows them by time.
        FLog->LogEvent(QStringLiteral("Opened"), QStringLiteral("Sample Farm"),
                       QStringLiteral("anne"));
        FLog->LogEvent(QStringLiteral("Backup made"), QStringLiteral("Sample Farm"),
                       QStringLiteral("bob"));
        // Records the path and reports success, so no file manager opens during the tests.
        QvOs::SetLauncher([this](const QvOs::TLaunchRequest& Request) {
            Shown << Request.Url.toLocalFile();
            return true;
        });
    }
    // The launcher captures this fixture and would dangle if left set. The log goes before the
    // database, to which it was given a raw pointer.
    void TearDown() override
    {
        QvOs::SetLauncher(nullptr);
        TTableLog::SetViewerFactory(nullptr);
        FLog.reset();
    }

    // The form reads the table owned by FLog, so a test must let the viewer go before TearDown; a
    // local variable does that.
    std::unique_ptr<TfrmTableLogView> OpenViewer()
    {
        auto viewer = std::make_unique<TfrmTableLogView>();
        viewer->SetExportDir(FExportDir);
        viewer->SetExportFileName(QStringLiteral("Activity log"));
        viewer->OpenLog(FLog->LogTable(), QStringLiteral("Data Activity Log"));
        return viewer;
    }

    QDateTime FNow{QDate(2011, 3, 7), QTime(9, 0)};
    QString FExportDir;
    // Declared before FLog so that it is also destroyed after it.
    std::unique_ptr<TMvDataBase> FDb;
    std::unique_ptr<TTableLog> FLog;
    QStringList Shown;
};

// Takes the cells through the model in its current row order, so the result shows sorting as well
// as content.
QStringList GridColumn(TMvDBGrid& aGrid, int aColumn)
{
    QStringList cells;
    for (int row = 0; row < aGrid.model()->rowCount(); ++row)
        cells << aGrid.model()->index(row, aColumn).data().toString();
    return cells;
}

} // namespace

TEST_F(TableLogViewer, TheTableLogOpensItWithTheRowsInTimeOrder)
{
    TfrmTableLogView::RegisterAsTableLogViewer();
    QString caption;
    QStringList events;
    QStringList headers;
    QTimer closer;
    // EditLog returns only once the modal form is closed, so the form has to be read and closed
    // from a timer that fires inside its event loop. Ticks before the form is up find no viewer
    // and do nothing.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* viewer = qobject_cast<TfrmTableLogView*>(QApplication::activeModalWidget());
        if (!viewer)
            return;
        caption = viewer->windowTitle();
        auto* grid = Child<TMvDBGrid>(*viewer, "cxgrdLog");
        events = GridColumn(*grid, 3);
        for (int column = 0; column < grid->model()->columnCount(); ++column)
            headers << grid->model()->headerData(column, Qt::Horizontal).toString();
        Child<QAction>(*viewer, "actClose")->trigger();
    });
    closer.start(20);
    FLog->EditLog(FExportDir, QStringLiteral("log"), nullptr, QStringLiteral("Activity log for X"));
    closer.stop();
    EXPECT_EQ(caption, QStringLiteral("Activity log for X"));
    EXPECT_EQ(headers, QStringList({"Date & Time", "Dataset", "User", "Event"}));
    ASSERT_GE(events.size(), 2);
    // Needed beside the order check: a missing "Opened" would give index -1, which is less than
    // any found position and would pass.
    EXPECT_TRUE(events.contains(QStringLiteral("Opened")));
    EXPECT_LT(events.indexOf(QStringLiteral("Opened")),
              events.indexOf(QStringLiteral("Backup made")));
}

TEST_F(TableLogViewer, GridCannotEditInsertOrDelete)
{
    auto viewer = OpenViewer();
    auto* grid = Child<TMvDBGrid>(*viewer, "cxgrdLog");
    const int rows = grid->model()->rowCount();
    ASSERT_GE(rows, 2);
    const QModelIndex cell = grid->model()->index(0, 3);
    EXPECT_FALSE(grid->model()->flags(cell).testFlag(Qt::ItemIsEditable));
    // Writing straight to the model must fail too, not just typing in the grid.
    EXPECT_FALSE(grid->model()->setData(cell, QStringLiteral("changed"), Qt::EditRole));
    // The keys below act on the current cell, so without one they would prove nothing.
    grid->setCurrentIndex(cell);
    QTest::keyClick(grid, Qt::Key_Delete);
    QTest::keyClick(grid, Qt::Key_Insert);
    QTest::keyClick(grid, Qt::Key_F2);
    QTest::keyClicks(grid, QStringLiteral("x"));
    EXPECT_EQ(grid->model()->rowCount(), rows);
    // The table is counted as well as the grid, so a change to the data that the view missed would
    // show.
    EXPECT_EQ(FLog->LogTable().RecordCount(), rows);
    EXPECT_EQ(grid->model()->index(0, 3).data().toString(), cell.data().toString());
    EXPECT_NE(cell.data().toString(), QStringLiteral("changed"));
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    // The time to the millisecond.
    EXPECT_TRUE(grid->model()->index(0, 0).data().toString().endsWith(QStringLiteral(".000")))
        << qPrintable(grid->model()->index(0, 0).data().toString());
}

TEST_F(TableLogViewer, TextExportKeepsTheBareNameAndShowsTheFolderWithoutAQuestion)
{
    auto viewer = OpenViewer();
    viewer->SetExportFileName(QStringLiteral("/somewhere/else/Activity log.xls"));
    viewer->SetExportDir(FExportDir);
    // Both the folder and the ending are dropped from the name. Each export then adds its own
    // ending, here giving "Activity log.txt" in the export folder.
    EXPECT_EQ(viewer->ExportFileName(), QStringLiteral("Activity log"));
    EXPECT_TRUE(viewer->ExportDir().endsWith(QLatin1Char('/')));
    Child<QAction>(*viewer, "actExportToText")->trigger();
    const QString file = FExportDir + QStringLiteral("/Activity log.txt");
    ASSERT_TRUE(QFile::exists(file));
    const QStringList lines =
        QString::fromUtf8(QvTest::ReadFile(file)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.first(), QStringLiteral("Date & Time\tDataset\tUser\tEvent"));
    EXPECT_TRUE(lines.filter(QStringLiteral("\tSample Farm\tanne\tOpened")).size() == 1)
        << qPrintable(lines.join('|'));
    // Without a question the folder opens at once, after each export.
    EXPECT_EQ(Shown, QStringList({FExportDir}));
    Child<QAction>(*viewer, "actExportToXLS")->trigger();
    EXPECT_EQ(Shown.size(), 2);
    EXPECT_EQ(BusyCount(), 0);
}

TEST_F(TableLogViewer, QuestionAfterTheExportDecidesWhetherTheFolderOpens)
{
    // 6 is the answer that opens the folder and 7 the one that does not. The fixture lives through
    // both passes, hence the clearing of Shown.
    for (int answer : {7, 6}) {
        Shown.clear();
        auto viewer = OpenViewer();
        QStringList asked;
        bool fileThere = false;
        viewer->SetOnQueryExportView(
            [&](const QString& Title, const QString& Text, const QString& No, const QString& Yes) {
                asked = QStringList({Title, Text, No, Yes});
                // Looked up inside the callback, because the file must already be written when the
                // question is asked.
                fileThere = QFile::exists(FExportDir + QStringLiteral("/Activity log.xlsx"));
                return answer;
            });
        Child<QAction>(*viewer, "actDefaultExportToXLS")->trigger();
        EXPECT_TRUE(fileThere);
        EXPECT_EQ(asked, QStringList({"Log has been exported...",
                                      QDir::toNativeSeparators(FExportDir + "/Activity log.xlsx") +
                                          "\n\nShow the folder location of the exported log?",
                                      "Don't show", "Show in folder"}));
        EXPECT_EQ(Shown.size(), answer == 6 ? 1 : 0) << answer;
    }
    // The workbook holds the captions and the rows.
    const QString sheet =
        ToolOutput(QStringLiteral("unzip"),
                   {QStringLiteral("-p"), FExportDir + QStringLiteral("/Activity log.xlsx"),
                    QStringLiteral("xl/worksheets/sheet1.xml")});
    for (const char* text : {"Date &amp; Time", "Dataset", "User", "Event", "Backup made", "bob"})
        EXPECT_TRUE(sheet.contains(QLatin1String(text))) << text;
}

TEST_F(TableLogViewer, TheTableLogsYesNoQuestionAnswersThroughTheViewer)
{
    for (bool yes : {false, true}) {
        Shown.clear();
        auto viewer = OpenViewer();
        QString asked;
        // The simpler form of the question: a yes or no result in place of a button number, with
        // the same effect on the folder.
        viewer->SetOnExportQuery([&](QString& Text) {
            asked = Text;
            return yes;
        });
        viewer->ExportToText();
        EXPECT_TRUE(
            asked.endsWith(QStringLiteral("Show the folder location of the exported log?")));
        EXPECT_EQ(Shown.size(), yes ? 1 : 0);
    }
}

TEST_F(TableLogViewer, FailedExportGoesToTheErrorHandlerEndsBusyAndWritesNothing)
{
    auto viewer = OpenViewer();
    // This folder is never created, so the export cannot create its file.
    viewer->SetExportDir(FExportDir + QStringLiteral("/missing"));
    QStringList errors;
    const auto previous = SetUnhandledExceptionHook(
        [&](const std::exception& Error, const std::source_location&) { errors << Error.what(); });
    Child<QAction>(*viewer, "actExportToText")->trigger();
    Child<QAction>(*viewer, "actExportToXLS")->trigger();
    // Restored before the checks, since the hook refers to the local error list.
    SetUnhandledExceptionHook(previous);
    EXPECT_EQ(errors.size(), 2);
    EXPECT_EQ(BusyCount(), 0);
    EXPECT_TRUE(Shown.isEmpty());
    // Called directly, the export throws to its caller; only the actions pass the error to the
    // hook.
    EXPECT_THROW(viewer->ExportToText(), EFCreateError);
}
