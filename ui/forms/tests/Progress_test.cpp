/*
 * Checks the progress window, the static status window and the dialog that lists messages by
 * category. The tests reach into each window by the object names of its child widgets, so renaming
 * a widget there makes the lookup return null here. Execute comes before any progress or status
 * call, since it sets the title and shows the window.
 */
#include "ui/forms/MvMeter.h"
#include "ui/forms/MvMultiMessageDialogH.h"
#include "ui/forms/Qv.UI.StaticStatus.h"

#include "core/log/MvCategorisedMessageLogger.h"
#include "core/options/QvProductNames.h"
#include "testing/QvTest.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

// Counts the bar's updates.
struct TMeterWatch
{
    QList<int> Updates;
    explicit TMeterWatch(TfrmProgress& form)
    {
        auto* meter = form.findChild<QProgressBar*>("Meter");
        // QProgressBar emits valueChanged only when the value differs, so repeated equal values
        // are not counted. The connection captures this, so the watch must not be moved and has to
        // outlive every update of the bar.
        QObject::connect(meter, &QProgressBar::valueChanged, [this](int v) { Updates << v; });
    }
};

} // namespace

TEST(Progress, BarPositionAndStatusShareOnePlace)
{
    TfrmProgress form;
    form.Execute("Exporting");
    EXPECT_EQ("Exporting", form.windowTitle());
    auto* meter = form.findChild<QProgressBar*>("Meter");
    auto* status = form.findChild<QLabel*>("pnlStatus");
    auto* caption = form.findChild<QLabel*>("showCaption");
    form.ShowProgress(1, 3);
    EXPECT_EQ(33, meter->value());
    // A total of 0 gives an empty bar instead of a division by zero.
    form.ShowProgress(5, 0);
    EXPECT_EQ(0, meter->value());

    form.SetCaption("Reading accounts");
    // A status takes the place of the bar and also clears the caption set just before; the next
    // progress call swaps them back.
    form.SetStatus("Writing the file");
    EXPECT_TRUE(meter->isHidden());
    EXPECT_FALSE(status->isHidden());
    EXPECT_EQ("", caption->text());
    EXPECT_EQ(meter->pos(), status->pos());
    form.ShowProgress(2, 4);
    EXPECT_FALSE(meter->isHidden());
    EXPECT_TRUE(status->isHidden());
    EXPECT_EQ(50, meter->value());
}

TEST(Progress, OptimisedProgressUpdatesAboutFiftyTimes)
{
    TfrmProgress form;
    form.Execute("x");
    TMeterWatch watch(form);
    for (int i = 1; i <= 1000; ++i)
        form.ShowOptimisedProgress(i, 1000);
    QList<int> expected{0}; // count 1 rounds to 0, the starting value, so no change is seen
    // One update for every 1000 / 50 = 20 counts, each moving the bar by 2: count 20 shows 2,
    // count 1000 shows 100.
    for (int i = 20; i <= 1000; i += 20)
        expected << i / 10;
    expected.removeFirst();
    EXPECT_EQ(50, watch.Updates.size());
    EXPECT_EQ(expected, watch.Updates);

    TMeterWatch every(form);
    // Takes the bar from 100 back to 0, which is itself an update and is therefore cleared before
    // counting. With a total of 50 each count then moves the bar by 2, so none is skipped.
    form.ShowProgress(0, 50);
    every.Updates.clear();
    for (int i = 1; i <= 50; ++i)
        form.ShowOptimisedProgress(i, 50);
    EXPECT_EQ(50, every.Updates.size());
}

TEST(Progress, CancelButtonOnlyWithAHandler)
{
    TfrmProgress withCancel;
    int cancelled = 0;
    // Set before Execute, which decides whether the button is shown.
    withCancel.OnCancel = [&](QObject*) { ++cancelled; };
    withCancel.Execute("x");
    auto* button = withCancel.findChild<QPushButton*>("btnCancel");
    EXPECT_TRUE(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(1, cancelled);

    TfrmProgress without;
    without.Execute("x");
    EXPECT_FALSE(without.findChild<QPushButton*>("btnCancel")->isVisible());
    // Without the button the window is narrower by the button's width and a gap of 10 pixels.
    EXPECT_EQ(withCancel.width() - button->width() - 10, without.width());
}

TEST(StaticProgress, TitleStatusAndEmblem)
{
    TfrmStaticProgress form;
    // An empty caption leaves just the suite name and version in the title, with no trailing dash.
    form.Execute("", "Opening");
    EXPECT_EQ(GetSuiteName() + " " + GetProgramMajorVersionText(), form.windowTitle());
    EXPECT_EQ("Opening", form.Status());
    form.Execute("New set of books", "Preparing - please wait...");
    EXPECT_EQ(GetSuiteName() + " " + GetProgramMajorVersionText() + " - New set of books",
              form.windowTitle());
    EXPECT_EQ(0, form.ImageIndex());
    form.NextImage();
    form.NextImage();
    EXPECT_EQ(1, form.ImageIndex());
    EXPECT_FALSE(form.findChild<QLabel*>("imgStatus")->pixmap().isNull());

    QWidget owner;
    owner.setGeometry(100, 100, 800, 600);
    owner.show();
    TfrmStaticProgress owned(&owner);
    // The few pixels allowed below absorb halves lost in centring.
    owned.Execute("x", "y");
    EXPECT_LE((owner.geometry().center() - owned.geometry().center()).manhattanLength(), 4)
        << "centred on its owner";
}

TEST(MultiMessageDialog, MessagesUnderTheirCategoriesAndPrinting)
{
    auto logger = std::make_shared<TCategorisedMessageLogger>();
    logger->Add("Accounts", "Account 1 fixed");
    logger->Add("Accounts", "Account 2 fixed");
    logger->Add("Stock", "Nothing to do");
    TfrmMultiMessageDialog form(nullptr, logger, "Upgrade results");
    form.show();
    EXPECT_EQ("Upgrade results", form.windowTitle());
    // Each heading stands between blank lines, with its messages below in the order they were
    // added.
    EXPECT_EQ("\n---== Accounts ==---\n\nAccount 1 fixed\nAccount 2 fixed\n"
              "\n---== Stock ==---\n\nNothing to do\n",
              form.findChild<QPlainTextEdit*>("mmoMsg")->toPlainText());

    // An empty logger gives no headings at all, and printing it must still produce a file.
    TfrmMultiMessageDialog empty(nullptr, std::make_shared<TCategorisedMessageLogger>(), "x");
    empty.show();
    EXPECT_EQ("", empty.findChild<QPlainTextEdit*>("mmoMsg")->toPlainText());
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QvTest::TempPath("frame.pdf"));
    empty.PrintTo(printer);
    EXPECT_GT(QFile(QvTest::TempPath("frame.pdf")).size(), 0);
}
