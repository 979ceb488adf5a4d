#include "ui/reports/MvEmailI.h"
#include "ui/reports/MvRBSaveH.h"
#include "ui/reports/MvRPSaveH.h"
#include "ui/reports/Qv.UI.Reports.PreviewRB.h"
#include "ui/reports/Qv.UI.Reports.PreviewRP.h"
#include "ui/reports/QvReportView.h"

#include "core/base/QvTempFiles.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/forms/CSFrmPnl.h"
#include "ui/forms/MvValid.h"
#include "ui/forms/tests/UiTestSupport.h"
#include "ui/reports/tests/ReportTestSupport.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGraphicsView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>
#include <QWheelEvent>

#include <csignal>
#include <sys/resource.h>

namespace {

// Records what a preview puts into a message and sends nothing. The tests keep their own shared
// pointer to it and read its fields after the preview has finished.
class TFakeEmail : public IMvEmail
{
public:
    void SetEmailTo(const QString& Value) override { To = Value; }
    QString GetEmailTo() const override { return To; }
    QString GetEmailCc() const override { return Cc; }
    void SetEmailCc(const QString& Value) override { Cc = Value; }
    QString GetEmailBcc() const override { return QString(); }
    void SetEmailBcc(const QString&) override {}
    void SetSubject(const QString& Value) override { Subject = Value; }
    QString GetSubject() const override { return Subject; }
    QStringList GetAttPathNames() const override { return Attachments; }
    void AddBodyTextLine(const QString& aStr, bool aClearBeforeAdd) override
    {
        // This flag separates the two previews: the line preview ends up with its own line alone,
        // while the band preview adds to what is already there.
        if (aClearBeforeAdd)
            Body.clear();
        Body << aStr;
    }
    bool AddFileAttachment(const QString& AFilePath) override
    {
        // A refused file isn't recorded, so Attachments holds just the files that were accepted.
        if (!TakeAttachments)
            return false;
        Attachments << AFilePath;
        return true;
    }
    // Counts the call and returns at once. No window opens, and a test can tell whether a message
    // was ever offered to the user.
    int ShowModal() override
    {
        ++Shown;
        return 1;
    }
    // From here on the overrides exist to satisfy the interface and keep nothing. A test that
    // depends on one of them has to add storage for it first.
    bool GetActive() const override { return false; }
    void SetAttPathNames(const QStringList&) override {}
    bool GetAutoCloseAfterSend() const override { return false; }
    void SetAutoCloseAfterSend(bool) override {}
    void ClearAttachments() override {}
    void AddToAddress(const QString&) override {}
    int ShowModalConfirmation(const QString&) override { return 2; }
    int ShowModalConfirmationPlus(const QString&) override { return 2; }
    int SendMessage() override { return 2; }

    // Set to false to act as a mail program that rejects the file.
    bool TakeAttachments = true;
    QString To, Cc, Subject;
    // Starts with a line already in place, so a test can see whether a preview cleared the body or
    // added to it.
    QStringList Body{QStringLiteral("(signature)")};
    QStringList Attachments;
    int Shown = 0;
};

// Registers the mail object in a fresh container for the test's duration.
class TRegisteredEmail
{
public:
    explicit TRegisteredEmail(std::shared_ptr<TFakeEmail> Email)
    {
        // Starts from an empty container, so that no registration from an earlier test answers in
        // place of this one. The instance has to be registered before Build.
        ResetGlobalContainer();
        GlobalContainer().RegisterInstance<TFakeEmail>(std::move(Email)).Implements<IMvEmail>();
        GlobalContainer().Build();
    }
    // Takes the mail object out again; otherwise a later test that expects no mail would find this
    // one.
    ~TRegisteredEmail() { ResetGlobalContainer(); }
};

// Answers the save-file dialog with a name and a type, and keeps what it was asked.
class TSaveAnswer
{
public:
    // An empty file name stands for Cancel. The type index counts from 1: in the tests below 1 is
    // PDF, 2 is rich text and 3 is the workbook.
    TSaveAnswer(const QString& FileName, int FilterIndex)
    {
        // Name and index are captured by value, so the arguments may be temporaries. The captured
        // object itself must live as long as the runner is set, which the destructor ensures.
        SetReportSaveDialogRunner([=, this](QWidget*, TSaveDialogRequest& Request) {
            // Copied before the answer is written in, so Asked shows the name, filter and
            // extension that the preview proposed.
            Asked = Request;
            Request.FileName = FileName;
            Request.FilterIndex = FilterIndex;
            // False tells the caller that the dialog was cancelled.
            return !FileName.isEmpty();
        });
    }
    ~TSaveAnswer() { SetReportSaveDialogRunner({}); }
    TSaveDialogRequest Asked;
};

// The report is set before the form is shown, so the page box, labels and buttons are already
// filled when a test looks at them.
std::unique_ptr<TMvRBPreviewForm> ShownRB(int Pages, const QString& Name = QStringLiteral("Stock"))
{
    auto form = std::make_unique<TMvRBPreviewForm>();
    form->SetReport(NumberedReport(Pages), Name);
    form->show();
    return form;
}

// Takes the report by value because it changes it: the pages are always replaced by numbered ones,
// and the job title is filled in only when the caller left it empty.
std::unique_ptr<TMvRPPreviewForm> ShownRP(int Pages, TRPPreviewReport Report = {})
{
    auto form = std::make_unique<TMvRPPreviewForm>();
    Report.Pages = NumberedReport(Pages);
    if (Report.PrinterJobTitle.isEmpty())
        Report.PrinterJobTitle = QStringLiteral("Stock on hand");
    form->InitFromRPSystem(Report);
    form->show();
    return form;
}

// Sends the key to the hidden edit box through which the tests reach the form's own shortcuts. A
// key sent to the page box would be taken as typing instead.
void Key(QWidget& Form, int KeyCode, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
{
    QTest::keyClick(Child<QLineEdit>(Form, "edtHiddenDummy"), Qt::Key(KeyCode), Modifiers);
}

// Sends one wheel event to the middle of the page area. Qt counts 120 to a notch, and a negative
// delta turns towards the next page.
void Wheel(TReportView& View, int Delta, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
{
    // The event goes to the viewport, since that is the widget of a scroll area which receives the
    // mouse.
    QWidget* viewport = View.PageArea()->viewport();
    const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
    QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, Delta), Qt::NoButton,
                      Modifiers, Qt::NoScrollPhase, false);
    // sendEvent delivers at once, so the page and the accumulated delta can be checked right after
    // the call.
    QApplication::sendEvent(viewport, &event);
}

} // namespace

TEST(ReportPreview, PageBoxShowsThePageAndJumpsAsANumberIsTyped)
{
    auto rb = ShownRB(5);
    auto* box = Child<QLineEdit>(*rb, "edtCurrentPage");
    EXPECT_EQ(box->text(), "1");
    EXPECT_EQ(Child<QLabel>(*rb, "lblNumberOfPages")->text(), "of 5");
    EXPECT_FALSE(Child<QToolButton>(*rb, "btnPrevPage")->isEnabled());

    // The old number is selected first so that the typed digit replaces it; otherwise "3" would
    // make "13" or "31".
    box->selectAll();
    QTest::keyClicks(box, "3");
    // No Enter was pressed: the jump follows from the typing alone.
    EXPECT_EQ(rb->Viewer()->CurrentPage(), 3);
    EXPECT_TRUE(Child<QToolButton>(*rb, "btnPrevPage")->isEnabled());
    // 0 empties the box and stays on the page.
    box->selectAll();
    QTest::keyClicks(box, "0");
    EXPECT_EQ(box->text(), "");
    EXPECT_EQ(rb->Viewer()->CurrentPage(), 3);

    // The line-report preview does not render again for the page it shows.
    auto rp = ShownRP(4);
    // Each paintRequested stands for one rendering. The spy is attached after the form was shown,
    // so the first rendering isn't counted.
    QSignalSpy renders(rp->Viewer(), &QPrintPreviewWidget::paintRequested);
    auto* rpBox = Child<QLineEdit>(*rp, "edtCurrentPage");
    rpBox->selectAll();
    QTest::keyClicks(rpBox, "1");
    // Page 1 is already on view, so typing its number must not render anything again.
    EXPECT_EQ(renders.count(), 0);
    rpBox->selectAll();
    QTest::keyClicks(rpBox, "4");
    EXPECT_EQ(rp->Viewer()->CurrentPage(), 4);
    EXPECT_EQ(renders.count(), 1);
    // On the last of four pages there is nothing to go forward to.
    EXPECT_FALSE(rp->findChild<QAction*>("actNextPage")->isEnabled());
}

// The table holds a page to start from and the page expected in each preview. From page 1 a page
// up wraps to 4 in the band preview and stays at 1 in the line preview; between the ends both
// behave alike.
TEST(ReportPreview, CtrlPageUpAndDownTurnPagesWrappingOnlyInTheBandPreview)
{
    struct TCase
    {
        int Key;
        int From;
        int RB;
        int RP;
    };
    const TCase cases[] = {
        {Qt::Key_PageUp, 1, 4, 1},
        {Qt::Key_PageDown, 4, 1, 4},
        {Qt::Key_PageDown, 2, 3, 3},
        {Qt::Key_PageUp, 3, 2, 2},
    };
    auto rb = ShownRB(4);
    auto rp = ShownRP(4);
    for (const TCase& c : cases) {
        // Both previews are put on the starting page each round, so a failed case can't shift the
        // ones after it.
        rb->Viewer()->GoToPage(c.From);
        rp->Viewer()->GoToPage(c.From);
        Key(*rb, c.Key, Qt::ControlModifier);
        Key(*rp, c.Key, Qt::ControlModifier);
        EXPECT_EQ(rb->Viewer()->CurrentPage(), c.RB) << c.Key << " from " << c.From;
        EXPECT_EQ(rp->Viewer()->CurrentPage(), c.RP) << c.Key << " from " << c.From;
    }
    // Ctrl+End and Ctrl+Home go to the last and the first page.
    Key(*rb, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(rb->Viewer()->CurrentPage(), 4);
    Key(*rb, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(rb->Viewer()->CurrentPage(), 1);
}

// A page turns once the collected delta passes 180, which is one and a half notches of 120, and
// what is left over is kept for the next turn.
TEST(ReportPreview, WheelTurnsThePageAfterOneAndAHalfNotches)
{
    auto rp = ShownRP(3);
    // The whole page has to be in view for this, because on a larger page the wheel has something
    // to scroll.
    rp->findChild<QAction*>("actZoomOnePage")->trigger();
    // Lets pending layout and resize events run before the fit is tested.
    QApplication::processEvents();
    ASSERT_TRUE(rp->Viewer()->PageFitsVertically());

    Wheel(*rp->Viewer(), -120);
    EXPECT_EQ(rp->Viewer()->CurrentPage(), 1);
    EXPECT_EQ(rp->AccumulatedWheelDelta(), -120);
    Wheel(*rp->Viewer(), -120);
    EXPECT_EQ(rp->Viewer()->CurrentPage(), 2);
    // Two notches collect -240. Turning the page uses up 180 of that and leaves -60.
    EXPECT_EQ(rp->AccumulatedWheelDelta(), -60);

    // With Ctrl, two notches up zoom in once.
    auto zoomed = ShownRP(3);
    zoomed->findChild<QAction*>("actZoom100Percent")->trigger();
    const double before = zoomed->Viewer()->ZoomPercent();
    Wheel(*zoomed->Viewer(), 120, Qt::ControlModifier);
    // One notch stays below the threshold, so the zoom must be exactly what it was.
    EXPECT_DOUBLE_EQ(zoomed->Viewer()->ZoomPercent(), before);
    Wheel(*zoomed->Viewer(), 120, Qt::ControlModifier);
    EXPECT_GT(zoomed->Viewer()->ZoomPercent(), before);
    // The same sum as for pages: 240 less 180 leaves 60.
    EXPECT_EQ(zoomed->AccumulatedWheelDelta(), 60);
    // With Ctrl held the wheel must not turn pages as well.
    EXPECT_EQ(zoomed->Viewer()->CurrentPage(), 1);
}

TEST(ReportPreview, ZoomingInFromTheWholePageStartsAtTheFittedZoom)
{
    auto rb = ShownRB(2);
    // A small window pushes the fitted zoom well below 100 percent, so that a step from the fitted
    // value can't be mistaken for a step from 100.
    rb->resize(500, 400);
    QTest::mouseClick(Child<QToolButton>(*rb, "btnZoomPage"), Qt::LeftButton);
    // The fitted zoom depends on the size of the view, so pending layout events are handled before
    // it is read.
    QApplication::processEvents();
    const double fitted = rb->Viewer()->ZoomPercent();
    ASSERT_LT(fitted, 90.0);
    QTest::mouseClick(Child<QToolButton>(*rb, "btnZoomIn"), Qt::LeftButton);
    // The fitted zoom is rounded to a whole number and then raised by 10; a fitted 43.6, for
    // instance, would go to 54.
    EXPECT_NEAR(rb->Viewer()->ZoomPercent(), std::round(fitted) + 10, 0.01);
    // The zoom stays between 25 and 250.
    for (int i = 0; i < 30; ++i)
        QTest::mouseClick(Child<QToolButton>(*rb, "btnZoomOut"), Qt::LeftButton);
    // Thirty clicks at a step of 10 would go far below zero, so ending at 25 shows that the lower
    // limit holds.
    EXPECT_NEAR(rb->Viewer()->ZoomPercent(), 25.0, 0.01);
}

TEST(ReportPreview, SaveFiltersOfferTheWorkbookOnlyWhenAllowed)
{
    // The filter is a list of pairs, a description and its pattern, with a bar after each part and
    // one at the end.
    const QString pdfRtf = QStringLiteral("PDF Document|*.pdf|Rich Text Format|*.rtf|");
    const QString all = pdfRtf + QStringLiteral("Microsoft Excel Workbook|*.xlsx|");
    for (bool workbook : {false, true}) {
        // The empty name cancels the dialog, so nothing is written and the test looks only at what
        // was proposed. The same object answers for both previews.
        TSaveAnswer cancel(QString(), 1);
        // The colon and the slash can't stand in a file name, and each becomes an underscore in
        // the proposal below.
        auto rb = ShownRB(1, QStringLiteral("Stock: Fuel/Oil"));
        rb->SetSystemOptions(workbook ? TMvRBSystemOptions(rbsoAllowExportXLS)
                                      : TMvRBSystemOptions());
        QString produced;
        EXPECT_FALSE(rb->SaveReportAs(QStringLiteral("Save Report As"), produced));
        EXPECT_EQ(cancel.Asked.Filter, workbook ? all : pdfRtf);
        EXPECT_EQ(cancel.Asked.FilterIndex, 1);
        EXPECT_EQ(cancel.Asked.DefaultExt, "pdf");
        // Characters not allowed in a name are replaced.
        EXPECT_EQ(cancel.Asked.FileName, "Stock_ Fuel_Oil");

        // Without the option the report keeps its default settings, for which the line preview
        // must leave the workbook out too.
        TRPPreviewReport report;
        if (workbook)
            report.MvSystemOptions = uint8_t(TMvRPSystemOption::rpsoAllowExportXLS);
        auto rp = ShownRP(1, report);
        rp->actSaveToFileExecute();
        EXPECT_EQ(cancel.Asked.Filter, workbook ? all : pdfRtf);
        EXPECT_EQ(cancel.Asked.FileName, "Stock on hand");
    }
}

TEST(ReportPreview, EachTypeIsSavedAndReadsBack)
{
    auto rb = ShownRB(3);
    rb->SetSystemOptions(rbsoAllowExportXLS);
    TBoxAnswerer boxes;
    const QString folder = QvTest::TempPath(QStringLiteral("out"));
    QDir().mkpath(folder);

    {
        // The typed extension doesn't fit the chosen type: type 1 is PDF, so the file read back
        // below is stock.pdf and not stock.txt.
        TSaveAnswer answer(folder + QStringLiteral("/stock.txt"), 1);
        // Saving from the button ends with a question about showing the file's location, which has
        // to be answered for the click to return.
        boxes.Answers = {QStringLiteral("btnNo")};
        QTest::mouseClick(Child<QToolButton>(*rb, "btnSaveToFile"), Qt::LeftButton);
        ASSERT_EQ(boxes.Shown.size(), 1u);
        EXPECT_EQ(boxes.Last().Title, "Show the location of the exported report?");
        const QString text = PdfText(folder + QStringLiteral("/stock.pdf"));
        EXPECT_TRUE(text.contains("Page 1") && text.contains("Page 3")) << text.toStdString();
        EXPECT_TRUE(text.contains("1,234.50"));
    }
    {
        // No extension is typed this time, so the one for type 2 has to be added.
        TSaveAnswer answer(folder + QStringLiteral("/stock"), 2);
        boxes.Answers = {QStringLiteral("btnNo")};
        QString produced;
        ASSERT_TRUE(rb->SaveReportAs(QStringLiteral("Save Report As"), produced));
        EXPECT_EQ(produced, folder + QStringLiteral("/stock.rtf"));
        // An independent converter turns the file back into text, which shows that another program
        // can read it.
        const QString text =
            ToolOutput(QStringLiteral("unrtf"), {QStringLiteral("--text"), produced});
        EXPECT_TRUE(text.contains("Page 2") && text.contains("Fuel") && text.contains("1,234.50"))
            << text.toStdString();
        const QByteArray raw = QvTest::ReadFile(produced);
        // Three pages need two breaks between them; a third would leave an empty page at the end.
        EXPECT_EQ(raw.count("\\page"), 2);
        EXPECT_TRUE(raw.contains("\\b "));
    }
    {
        TSaveAnswer answer(folder + QStringLiteral("/stock"), 3);
        QString produced;
        ASSERT_TRUE(rb->SaveReportAs(QStringLiteral("Save Report As"), produced));
        // A workbook is a zip archive, so the sheet is taken out as XML and checked as text.
        const QString sheet =
            ToolOutput(QStringLiteral("unzip"), {QStringLiteral("-p"), produced,
                                                 QStringLiteral("xl/worksheets/sheet1.xml")});
        // Six lines in two columns; the amounts are numbers, the texts strings.
        EXPECT_TRUE(sheet.contains(QStringLiteral("showGridLines=\"0\""))) << sheet.toStdString();
        EXPECT_TRUE(sheet.contains(QStringLiteral("width=\"8.7109375\""))) << sheet.toStdString();
        // The amount stands once on each of the three pages. Stored as a number it loses its
        // separator and trailing zero: "1,234.50" becomes 1234.5.
        EXPECT_EQ(sheet.count(QStringLiteral("<v>1234.5</v>")), 3);
        EXPECT_TRUE(sheet.contains(QStringLiteral("<row r=\"6\"")));
        // Two lines a page for three pages make six rows, so a seventh would mean a blank or
        // repeated line.
        EXPECT_FALSE(sheet.contains(QStringLiteral("<row r=\"7\"")));
        const QString strings =
            ToolOutput(QStringLiteral("unzip"),
                       {QStringLiteral("-p"), produced, QStringLiteral("xl/sharedStrings.xml")});
        // Text may be kept in the sheet or in the shared string table, so both are searched.
        EXPECT_TRUE((sheet + strings).contains(QStringLiteral("Page 3")));
    }
    // The two previews number their types differently: 4 stands for the workbook in the line
    // preview, as a later test uses it, but isn't a type of the band preview.
    EXPECT_THROW(rb->RenderToFile(4, folder + QStringLiteral("/x")), EMvRBPrevException);
}

// In German notation the dot groups thousands and the comma marks decimals, so "1.234,50" has to
// be stored as 1234.5.
TEST(ReportPreview, WorkbookNumbersFollowTheReportsLocale)
{
    auto store = std::make_shared<TPageStore>();
    TReportPage page;
    page.Items.push_back(TPageItem::MakeText({20, 10, 30, 5}, QStringLiteral("1.234,50"), {}));
    // Begins like a number but carries a unit, so the whole has to stay text and must not be cut
    // down to 12.
    page.Items.push_back(TPageItem::MakeText({60, 10, 30, 5}, QStringLiteral("12 ha"), {}));
    store->AddPage(page);
    const QString file = QvTest::TempPath(QStringLiteral("de.xlsx"));
    SaveReportXlsx(*store, file, QLocale(QLocale::German, QLocale::Germany));
    const QString sheet =
        ToolOutput(QStringLiteral("unzip"),
                   {QStringLiteral("-p"), file, QStringLiteral("xl/worksheets/sheet1.xml")});
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>1234.5</v>"))) << sheet.toStdString();
    EXPECT_FALSE(sheet.contains(QStringLiteral("<v>12</v>")));
}

// Runs the work with writes stopped at a file size limit, as on a full disk.
template <class TWork> auto WithFullDisk(TWork Work)
{
    // Going over the limit raises SIGXFSZ, which ends the process by default. Once it is ignored,
    // the write fails with an error that the code under test can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be set
    // again afterwards without special rights.
    small.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    // The result is kept in a variable so that the limit is lifted before the caller uses it. Work
    // has to return a value.
    auto result = Work();
    setrlimit(RLIMIT_FSIZE, &old);
    return result;
}

TEST(ReportPreview, AFailedSaveShowsTheBoxAndKeepsTheOlderFile)
{
    // Forty pages make every file type larger than the 1024 bytes that can be written.
    auto rb = ShownRB(40);
    auto rp = ShownRP(40);
    TBoxAnswerer boxes;
    const QString folder = QvTest::TempPath(QStringLiteral("saved"));
    QDir().mkpath(folder);
    struct TCase
    {
        QString Name;
        // Types 2 and 4 are rich text and the workbook in the line preview's own numbering.
        int RPType; // -1: saved from the band preview
        QString Caption;
    };
    const TCase cases[] = {{QStringLiteral("stock.pdf"), -1, QStringLiteral("Quorvel")},
                           {QStringLiteral("stock.rtf"), 2, QStringLiteral("Save Report")},
                           {QStringLiteral("stock.xlsx"), 4, QStringLiteral("Save Report")}};
    for (const TCase& c : cases) {
        const QString target = folder + QLatin1Char('/') + c.Name;
        // Written before the limit is set. This content has to be there unchanged after the failed
        // save.
        QvTest::WriteFile(target, "older report");
        // The boxes of all cases collect in one list, so each round compares with the count it
        // started from.
        const size_t before = boxes.Shown.size();
        const QString produced = WithFullDisk([&] {
            if (c.RPType >= 0)
                return rp->RenderToFile(c.RPType, target);
            // Needed for the band preview alone, which asks for a name; RenderToFile is given the
            // target directly.
            TSaveAnswer answer(target, 1);
            QString name;
            rb->SaveReportAs(QStringLiteral("Save Report As"), name);
            return name;
        });
        // Both ways of saving report failure with an empty name, besides showing the box.
        EXPECT_TRUE(produced.isEmpty()) << c.Name.toStdString();
        ASSERT_EQ(boxes.Shown.size(), before + 1) << c.Name.toStdString();
        EXPECT_TRUE(boxes.Last().Caption.startsWith(c.Caption))
            << boxes.Last().Caption.toStdString();
        EXPECT_EQ(boxes.Last().Title, "We're sorry, Quorvel could not save the file");
        EXPECT_EQ(boxes.Last().Text, "Is the disk full?\r\n\r\nFile location: " + target);
        EXPECT_TRUE(boxes.Last().Details.startsWith("EWriteError: "))
            << boxes.Last().Details.toStdString();
        EXPECT_EQ(QvTest::ReadFile(target), "older report");
    }
    // Hidden files are listed too, so a temporary file left behind by a failed save would be
    // found.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"stock.pdf", "stock.rtf", "stock.xlsx"}));

    // A folder that does not exist: the file cannot be created.
    TSaveAnswer missing(QvTest::TempPath(QStringLiteral("none")) + QStringLiteral("/x/stock.pdf"),
                        1);
    // Removes the folder in case it exists, so that the path in the answer above leads nowhere.
    QDir(QvTest::TempPath(QStringLiteral("none"))).removeRecursively();
    QString produced;
    const size_t before = boxes.Shown.size();
    EXPECT_FALSE(rb->SaveReportAs(QStringLiteral("Save Report As"), produced));
    ASSERT_EQ(boxes.Shown.size(), before + 1);
    EXPECT_TRUE(boxes.Last().Text.contains("stock.pdf")) << boxes.Last().Text.toStdString();
}

// Two pages are written without a banner and three with one. By the time RenderToFile returns the
// banner is hidden again, so its showing has to be caught through events.
TEST(ReportPreview, RenderingBannerShowsFromThreePages)
{
    for (int pages : {2, 3}) {
        auto rp = ShownRP(pages);
        auto* banner = Child<QLabel>(*rp, "lblRendering");
        struct TShowSpy : QObject
        {
            int Shows = 0;
            QStringList Texts;
            QLabel* Label = nullptr;
            bool eventFilter(QObject*, QEvent* Event) override
            {
                if (Event->type() == QEvent::Show)
                    ++Shows;
                if (Event->type() == QEvent::Paint || Event->type() == QEvent::Show)
                    Texts << Label->text();
                // False passes the event on to the label, so watching it doesn't change how it
                // behaves.
                return false;
            }
        } spy;
        // Set before the filter is installed, because the filter reads the label's text.
        spy.Label = banner;
        banner->installEventFilter(&spy);
        const QString produced =
            rp->RenderToFile(0, QvTest::TempPath(QStringLiteral("banner%1.pdf").arg(pages)));
        EXPECT_FALSE(produced.isEmpty());
        EXPECT_EQ(spy.Shows, pages >= 3 ? 1 : 0) << pages;
        EXPECT_FALSE(banner->isVisible());
        // The text is cleared as well as hidden, so nothing stale is there the next time the
        // banner shows.
        EXPECT_TRUE(banner->text().isEmpty());
        banner->removeEventFilter(&spy);
    }
}

// Both dialogs run through the same steps, since TfrmSaveReport derives from TfrmRBSaveReport.
// They differ at the end, in how they take Escape.
TEST(ReportPreview, SaveAsDialogsRefuseNamesThatAreNotFileNames)
{
    TfrmRBSaveReport rb;
    TfrmSaveReport rp;
    for (TfrmRBSaveReport* dialog : {&rb, static_cast<TfrmRBSaveReport*>(&rp)}) {
        dialog->SetFilter(ReportSaveFilter(true));
        EXPECT_EQ(Child<QComboBox>(*dialog, "cbFilter")->count(), 3);
        dialog->show();
        auto* edit = Child<QLineEdit>(*dialog, "edtFileName");
        dialog->SetFilename(QStringLiteral("a:b"));
        dialog->btnOKClick();
        // A refused name leaves the dialog open with no result, so the user can correct it.
        EXPECT_EQ(dialog->result(), 0);
        EXPECT_TRUE(dialog->isVisible());
        // The colon is the second character of "a:b", and the cursor is put right behind it at
        // position 2.
        EXPECT_EQ(edit->cursorPosition(), 2);
        EXPECT_EQ(dialog->findChild<TMvValidation*>()->Label()->text(),
                  "Invalid character entered");
        // An empty name is refused in the same way.
        dialog->SetFilename(QString());
        dialog->btnOKClick();
        EXPECT_TRUE(dialog->isVisible());
        dialog->SetFilename(QStringLiteral("Stock list"));
        dialog->btnOKClick();
        EXPECT_EQ(dialog->result(), 1);
    }
    // Only the line-report dialog's Cancel answers Escape.
    for (TfrmRBSaveReport* dialog : {&rb, static_cast<TfrmRBSaveReport*>(&rp)}) {
        // Accepting a name closed the dialogs above, so they have to be shown again before Escape
        // means anything.
        dialog->show();
        QTest::keyClick(dialog, Qt::Key_Escape);
    }
    EXPECT_TRUE(rb.isVisible());
    EXPECT_FALSE(rp.isVisible());
}

TEST(ReportPreview, BandPreviewEmailsTheFileThroughTheRegisteredMailObject)
{
    auto email = std::make_shared<TFakeEmail>();
    // The band preview isn't given a mail object here, so it has to find the one in the container.
    TRegisteredEmail registered(email);
    // The empty subject leads to the default made from the file name, "Emailing: Stock list.pdf";
    // a subject among the report's parameters replaces it.
    for (const QString& subjectParam : {QString(), QStringLiteral("Your stock, as asked")}) {
        auto rb = std::make_unique<TMvRBPreviewForm>();
        TReportParameters parameters;
        if (!subjectParam.isEmpty())
            parameters.insert(QStringLiteral("PARAMEMAILSUBJECT"), subjectParam);
        rb->SetReport(NumberedReport(2), QStringLiteral("Stock"), parameters);
        rb->show();
        // Arranged before the click, because the click opens a modal dialog and doesn't return
        // until it is closed.
        WhenShown<TfrmRBSaveReport>([](TfrmRBSaveReport& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Email Report As");
            EXPECT_EQ(dialog.Filename(), "Stock");
            dialog.SetFilename(QStringLiteral("Stock list"));
            QTest::mouseClick(Child<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
        });
        QTest::mouseClick(Child<QToolButton>(*rb, "btnEmail"), Qt::LeftButton);
        ASSERT_FALSE(email->Attachments.isEmpty());
        // Taken out of the list, so the check in the next round can't be met by this round's file.
        const QString attached = email->Attachments.takeLast();
        EXPECT_EQ(attached, GetTempDirectory() + QStringLiteral("Stock list.pdf"));
        EXPECT_TRUE(PdfText(attached).contains("Page 2"));
        EXPECT_EQ(email->Subject, subjectParam.isEmpty()
                                      ? QStringLiteral("Emailing: Stock list.pdf")
                                      : subjectParam);
        EXPECT_EQ(email->Body.last(), "Report is attached and ready to send with this message.");
        // The signature is still the first line, so the preview added its sentence to the body and
        // cleared nothing.
        EXPECT_EQ(email->Body.first(), "(signature)");
    }
    EXPECT_EQ(email->Shown, 2);

    // A refused attachment composes nothing.
    email->TakeAttachments = false;
    auto rb = ShownRB(1);
    WhenShown<TfrmRBSaveReport>([](TfrmRBSaveReport& dialog) {
        QTest::mouseClick(Child<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
    });
    // The file is made and offered, but the refusal ends the work before the message is shown, so
    // the count below stays at 2.
    rb->btnEmailClick();
    EXPECT_EQ(email->Shown, 2);
}

TEST(ReportPreview, LinePreviewEmailsWithTheDocumentTypeInTheSubject)
{
    auto email = std::make_shared<TFakeEmail>();
    struct TCase
    {
        QString Title;
        QString Subject;
    };
    // The title is prefixed with the document type unless it already begins with it. Case doesn't
    // matter: "report of stock" stays as it is, and "Stock on hand" becomes "Report: Stock on
    // hand".
    const TCase cases[] = {
        {QStringLiteral("report of stock"), QStringLiteral("report of stock")},
        {QStringLiteral("Stock on hand"), QStringLiteral("Report: Stock on hand")}};
    for (const TCase& c : cases) {
        TRPPreviewReport report;
        report.AllowEmail = TEmailType::etSMTP_or_API;
        report.MvSystemOptions = uint8_t(TMvRPSystemOption::rpsoAllowExportXLS);
        // The line preview gets its mail object with the report, so no container is set up in this
        // test.
        report.Email = email;
        report.PrinterJobTitle = c.Title;
        auto rp = ShownRP(2, report);
        rp->EmailAddress = QStringLiteral("farm@example.com");
        rp->Email_Cc = QStringLiteral("accounts@example.com");
        int emailed = 0, closed = 0;
        rp->OnEmail = [&](IMvEmail&) { ++emailed; };
        rp->OnEmailClose = [&](TMvRPPreviewForm*) { ++closed; };
        WhenShown<TfrmSaveReport>([](TfrmSaveReport& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Email Report");
            EXPECT_EQ(Child<QComboBox>(dialog, "cbFilter")->count(), 3);
            // This index counts from 0, unlike that of the save dialog, so 2 picks the third type,
            // the workbook.
            dialog.SetFilterIndex(2);
            QTest::mouseClick(Child<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
        });
        Key(*rp, Qt::Key_E, Qt::ControlModifier);
        ASSERT_FALSE(email->Attachments.isEmpty());
        EXPECT_TRUE(email->Attachments.last().endsWith(".xlsx"));
        // The file has to remain on disk after the preview is done with it, since the message
        // holds just its path.
        EXPECT_TRUE(QFileInfo::exists(email->Attachments.last()));
        EXPECT_EQ(email->Subject, c.Subject);
        // One line is all that is left: this preview clears the body first, signature included.
        EXPECT_EQ(email->Body,
                  QStringList{QStringLiteral("Please find attached the ") + c.Subject});
        EXPECT_EQ(email->To, "farm@example.com");
        EXPECT_EQ(email->Cc, "accounts@example.com");
        EXPECT_EQ(emailed, 1);
        // The closing callback comes once for each message, just like the one for the e-mail
        // itself.
        EXPECT_EQ(closed, 1);
    }
    EXPECT_EQ(email->Shown, 2);
}

TEST(ReportPreview, WithoutMailThePreviewsSayWhy)
{
    // Makes sure that no mail object is registered, which the last message in the table depends
    // on.
    ResetGlobalContainer();
    TBoxAnswerer boxes;
    // Title and text are joined because an expected phrase may stand in either.
    auto shownText = [&] { return boxes.Last().Title + QLatin1Char('|') + boxes.Last().Text; };
    const auto notConfigured = [] { return QStringLiteral("Set up e-mail in Options."); };

    struct TCase
    {
        bool ShowEmail;
        bool HasEmail;
        bool Message;
        QString Expected;
    };
    // The order of the reasons matters. Without permission and without a mail object the dataset
    // is blamed; with a mail object the preview's own message is used if there is one, else the
    // general one. With permission the missing mail object shows up only after a name was chosen.
    const TCase cases[] = {
        {false, false, false,
         QStringLiteral("A dataset must be opened before emailing is possible")},
        {false, true, true, QStringLiteral("Set up e-mail in Options.")},
        {false, true, false,
         QStringLiteral("Emailing from the program has not been enabled or configured")},
        {true, false, false, QStringLiteral("Emailing is not enabled")},
    };
    for (const TCase& c : cases) {
        auto rb = ShownRB(1);
        rb->SetSystemOptions(c.ShowEmail ? TMvRBSystemOptions(rbsoShowEmail)
                                         : TMvRBSystemOptions());
        if (c.HasEmail)
            rb->SetEmail(std::make_shared<TFakeEmail>());
        if (c.Message)
            rb->EmailMessage_NotConfigured = notConfigured;
        // The name dialog opens only when e-mail is allowed. In the other cases nothing would use
        // this answer, and the box comes straight away.
        if (c.ShowEmail)
            WhenShown<TfrmRBSaveReport>([](TfrmRBSaveReport& dialog) {
                QTest::mouseClick(Child<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
            });
        const size_t before = boxes.Shown.size();
        rb->btnEmailClick();
        // Exactly one box a case, so two reasons are never given for one click.
        ASSERT_EQ(boxes.Shown.size(), before + 1);
        EXPECT_TRUE(shownText().contains(c.Expected)) << shownText().toStdString();
    }

    // The line preview hides its e-mail command when e-mail is not allowed.
    TRPPreviewReport report;
    report.EmailMessage_NotConfigured = notConfigured;
    auto rp = ShownRP(1, report);
    EXPECT_FALSE(rp->findChild<QAction*>("actEmail")->isVisible());
    // Run directly although the command is hidden, to show that it explains itself and sends
    // nothing.
    rp->actEmailExecute();
    EXPECT_TRUE(shownText().contains("Set up e-mail in Options.")) << shownText().toStdString();
    // Now e-mail is allowed but the report still has no mail object, so the name is asked for
    // first and the refusal follows.
    report.AllowEmail = TEmailType::etMAPI;
    auto noMail = ShownRP(1, report);
    WhenShown<TfrmSaveReport>([](TfrmSaveReport& dialog) {
        QTest::mouseClick(Child<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
    });
    noMail->actEmailExecute();
    EXPECT_TRUE(shownText().contains("Emailing is not enabled")) << shownText().toStdString();
}

// Create, Show, Wait and Free are separate calls that pass one widget pointer along. Create fills
// it, the two in the middle use it and Free empties it.
TEST(ReportPreview, ReportSystemStagesCreateShowWaitForAndFreeTheForm)
{
    TRPPreviewReport report;
    report.Pages = NumberedReport(2);
    report.PreviewTitle = QStringLiteral("Stock on hand");
    // Without this Show would block until the form is closed, and there would be nothing left for
    // Wait to do.
    report.ModalPreview = false;
    // A QPointer, so it becomes null by itself when the form is destroyed.
    QPointer<QWidget> widget;
    RPOverridePreview(report, TOverrideMode::omCreate, {}, widget);
    auto* form = qobject_cast<TMvRPPreviewForm*>(widget.data());
    ASSERT_NE(form, nullptr);
    RPOverridePreview(report, TOverrideMode::omShow, {}, widget);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Stock on hand");
    EXPECT_EQ(Child<QLabel>(*form, "lblNumberOfPages")->text(), "of 2");
    // Closed by its user only once the wait for it has begun, however long that takes.
    bool closedWhileWaiting = false;
    QTimer closer;
    closer.setInterval(10);
    // Having the form as context ends the connection with it, so the timer can't call into a form
    // that was freed.
    QObject::connect(&closer, &QTimer::timeout, form, [&] {
        // The wait marks the program as busy, so until that is seen the timer does nothing and
        // tries again 10 ms later.
        if (BusyState() != bsBusy)
            return;
        closer.stop();
        // Read before the form is closed, to show that the wait left it open until then.
        closedWhileWaiting = form->isVisible();
        form->CloseForm();
    });
    closer.start();
    RPOverridePreview(report, TOverrideMode::omWait, {}, widget);
    EXPECT_TRUE(closedWhileWaiting);
    EXPECT_TRUE(form->FormClosed());
    RPOverridePreview(report, TOverrideMode::omFree, {}, widget);
    EXPECT_TRUE(widget.isNull());

    // A modal preview returns from Show once closed.
    report.ModalPreview = true;
    RPOverridePreview(report, TOverrideMode::omCreate, {}, widget);
    // The closing is arranged first, because a modal Show returns only after the form has closed.
    WhenShown<TMvRPPreviewForm>([](TMvRPPreviewForm& shown) { shown.CloseForm(); });
    RPOverridePreview(report, TOverrideMode::omShow, {}, widget);
    // Closing doesn't free the form; it can still be asked for its state until the Free stage.
    EXPECT_TRUE(qobject_cast<TMvRPPreviewForm*>(widget.data())->FormClosed());
    RPOverridePreview(report, TOverrideMode::omFree, {}, widget);
}

TEST(ReportPreview, FindGoesToThePagesHoldingTheText)
{
    auto rb = ShownRB(4);
    Key(*rb, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(Child<QFrame>(*rb, "pnlTextSearch")->isVisible());
    auto* find = Child<QLineEdit>(*rb, "edtSearchText");
    // Typed in lower case while the page says "Page 3", so the search ignores case.
    QTest::keyClicks(find, "page 3");
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_EQ(rb->Viewer()->CurrentPage(), 3);
    // The word stands on every page. A new text is looked for from the current page on, so the
    // first Return stays on 3, the next goes to 4 and the one after wraps round to 1.
    find->setText(QStringLiteral("fuel"));
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_EQ(rb->Viewer()->CurrentPage(), 3);
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_EQ(rb->Viewer()->CurrentPage(), 4);
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_EQ(rb->Viewer()->CurrentPage(), 1);
}

TEST(ReportPreview, TheReportSystemHandsItsSettingsToThePreview)
{
    // Answers for the printer, so the test doesn't depend on one being installed. The probe
    // belongs to the class, which is why it is set before the system is created and emptied once
    // the report has been taken.
    TMvReportSystem::SetPrinterProbe([] { return TRpPrinterStatus::psOk; });
    TMvReportSystem system;
    system.SetTitlePreview(QStringLiteral("Stock preview"));
    system.SetTitle(QStringLiteral("Stock on hand"));
    system.SetAllowEmail(TEmailType::etMAPI);
    system.SetMvSystemOptions(uint8_t(TMvRPSystemOption::rpsoAllowExportXLS));
    // With no system options set the preview isn't modal, as checked below.
    system.SetSystemOptions(0);
    system.SetPreviewFormStateKeyName(QStringLiteral("Stock"));
    const TRPPreviewReport report = PreviewReportOf(system);
    TMvReportSystem::SetPrinterProbe({});
    // The two titles go to different places: the preview title to the window and the plain title
    // to the print job.
    EXPECT_EQ(report.PreviewTitle, "Stock preview");
    EXPECT_EQ(report.PrinterJobTitle, "Stock on hand");
    EXPECT_EQ(report.AllowEmail, TEmailType::etMAPI);
    EXPECT_EQ(report.MvSystemOptions, uint8_t(TMvRPSystemOption::rpsoAllowExportXLS));
    EXPECT_FALSE(report.ModalPreview);
    EXPECT_EQ(report.PreviewFormStateKeyName, "Stock");
    // Never set here, so this is the default; it is also the word that the line preview puts
    // before an e-mail subject.
    EXPECT_EQ(report.DocumentTypeAsString, "Report");
}

TEST(ReportPreview, HostedInAPanelThePreviewHasNoCloseButtonAndStaysOnEscape)
{
    QWidget host;
    auto* panel = new TcsFormPanel(&host);
    host.show();
    // Lives on the stack, so the test owns it and has to take it out of the panel before it goes
    // out of scope.
    TMvRBPreviewForm preview;
    preview.SetReport(NumberedReport(2), QStringLiteral("Stock"));
    int closed = 0;
    preview.OnPreviewClose = [&](TMvRBPreviewForm*) { ++closed; };
    panel->SetForm(&preview);
    EXPECT_TRUE(preview.isVisible());
    EXPECT_FALSE(preview.CloseButtonVisible());
    // In a panel the host decides when the preview ends, so Escape must neither hide it nor call
    // the closing callback.
    QTest::keyClick(Child<QLineEdit>(preview, "edtHiddenDummy"), Qt::Key_Escape);
    EXPECT_TRUE(preview.isVisible());
    preview.close();
    // One call in all, so the Escape before it didn't count as closing.
    EXPECT_EQ(closed, 1);
    // Detaches the form while it still exists, so the panel isn't left holding a pointer to a
    // destroyed object.
    panel->SetForm(nullptr);
}
