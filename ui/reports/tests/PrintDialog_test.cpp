/*
 * Drives the print dialog through its child widgets, alone and opened from two preview forms, and
 * checks what it accepts, refuses and prints. The fixture installs a printer list that turns a
 * chosen printer into a PDF file of that name, so printed pages can be read back as text. Message
 * boxes are recorded in Boxes, where the tests look for the refusals. When a preview opens the
 * dialog, WhenShown must be given the clicks beforehand, because the results are checked straight
 * after the call that opens it.
 */
#include "ui/reports/Qv.Reports.SetPrinterRP.h"
#include "ui/reports/Qv.UI.Reports.PreviewRB.h"
#include "ui/reports/Qv.UI.Reports.PreviewRP.h"
#include "ui/reports/Qv.UI.Reports.PrintDialogRB.h"
#include "ui/reports/QvReportView.h"

#include "ui/forms/tests/UiTestSupport.h"
#include "ui/reports/tests/ReportTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

namespace {

// Printers of the test's own: choosing one points the QPrinter at a PDF file of its name.
class TTestPrinters : public TPrinterList
{
public:
    std::vector<TPrinterEntry> List;
    QString Default;
    // Mutable because ShowProperties is const in the interface but has to count its calls.
    mutable int PropertiesShown = 0;

    std::vector<TPrinterEntry> Printers() const override { return List; }
    QString DefaultPrinterName() const override { return Default; }
    void Select(QPrinter& Printer, const QString& Name) const override
    {
        Printer.setOutputFormat(QPrinter::PdfFormat);
        Printer.setOutputFileName(FileOf(Name));
    }
    bool ShowProperties(QPrinter&, QWidget*) const override
    {
        ++PropertiesShown;
        return true;
    }
    // Select and the tests both get the path from here, so they agree on it: "Zeta Laser" gives
    // printed/Zeta Laser.pdf under the test's temporary path.
    static QString FileOf(const QString& Name)
    {
        return QvTest::TempPath(QStringLiteral("printed/") + Name + QStringLiteral(".pdf"));
    }
};

// The fixture and the current printer list share one TTestPrinters object, so a test can change
// Printers->List after SetUp and the dialog code sees the change.
class PrintDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Printers = std::make_shared<TTestPrinters>();
        // The default printer comes first here but last by name, so the tests can tell sorting
        // from the given order. The second entry has no location, which is the case that hides the
        // location caption.
        Printers->List = {
            {QStringLiteral("Zeta Laser"), QStringLiteral("HP LaserJet 4"),
             QStringLiteral("Office"), true},
            {QStringLiteral("Alpha Inkjet"), QStringLiteral("Canon Pixma"), QString(), false}};
        Printers->Default = QStringLiteral("Zeta Laser");
        TPrinterList::SetCurrent(Printers);
    }
    // The current list is set through a static call and would otherwise outlive the test.
    void TearDown() override { TPrinterList::SetCurrent(nullptr); }

    // The page headings of a printed PDF, in order.
    static QStringList PrintedPages(const QString& Printer)
    {
        QStringList pages;
        // Pages are split at form feeds. A piece without "Page " in it, such as the empty one
        // after the last form feed, is skipped, and the first line of each remaining piece is its
        // heading.
        for (const QString& page : PdfText(TTestPrinters::FileOf(Printer)).split(QLatin1Char('\f')))
            if (page.contains(QLatin1String("Page ")))
                pages << page.section(QLatin1Char('\n'), 0, 0).trimmed();
        return pages;
    }

    std::shared_ptr<TTestPrinters> Printers;
    TBoxAnswerer Boxes;
};

} // namespace

TEST_F(PrintDialog, WithoutPrintersTheDialogSaysSoAndWillNotPrint)
{
    // Emptied before the dialog is built, so it finds no printer from the start.
    Printers->List.clear();
    QPrinter printer;
    TMvRBPrintDialog dialog(printer);
    dialog.show();
    EXPECT_FALSE(Child<QComboBox>(dialog, "cbxPrinters")->isVisible());
    EXPECT_FALSE(Child<QPushButton>(dialog, "btnPrinterProperties")->isVisible());
    auto* none = Child<QLabel>(dialog, "lblNoPrintersInstalled");
    EXPECT_TRUE(none->isVisible());
    EXPECT_EQ(none->text(), "There are no printers connected to your computer.");

    // OK is refused with a message: the dialog stays open and its result stays 0, where an
    // accepted dialog would give 1.
    dialog.btnOKClick();
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Last().Text, "There are no printers connected to your computer.");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
}

TEST_F(PrintDialog, PrintersAreListedWithTypeAndLocation)
{
    QPrinter printer;
    TMvRBPrintDialog dialog(printer);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Print");
    auto* printers = Child<QComboBox>(dialog, "cbxPrinters");
    ASSERT_EQ(printers->count(), 2);
    EXPECT_EQ(printers->itemText(0), "Alpha Inkjet");
    // The default printer is selected even though it sorts second.
    EXPECT_EQ(printers->currentText(), "Zeta Laser");
    EXPECT_EQ(Child<QLabel>(dialog, "lblPrinterTypeDesc")->text(), "HP LaserJet 4");
    EXPECT_EQ(Child<QLabel>(dialog, "lblPrinterWhereDesc")->text(), "Office");
    EXPECT_TRUE(Child<QLabel>(dialog, "lblPrinterWhere")->isVisible());

    // Choosing another entry updates the descriptions and also points the QPrinter at the new
    // printer at once, before OK is pressed.
    printers->setCurrentIndex(0);
    EXPECT_EQ(Child<QLabel>(dialog, "lblPrinterTypeDesc")->text(), "Canon Pixma");
    EXPECT_FALSE(Child<QLabel>(dialog, "lblPrinterWhere")->isVisible());
    EXPECT_EQ(printer.outputFileName(), TTestPrinters::FileOf("Alpha Inkjet"));

    QTest::mouseClick(Child<QPushButton>(dialog, "btnPrinterProperties"), Qt::LeftButton);
    EXPECT_EQ(Printers->PropertiesShown, 1);
    EXPECT_TRUE(dialog.PrinterChanged());
}

TEST_F(PrintDialog, PageRequestIsShownAndPageListsAreChecked)
{
    // One page request with the radio button and the range text it should produce.
    struct TShown
    {
        TPageSetting Setting;
        std::vector<int> Pages;
        const char* Radio;
        QString Text;
    };
    // A range holds just its two ends, so {5, 7} reads "5-7", while a list names each page, so {1,
    // 2, 5} reads "1,2,5" and is not shortened to "1-2,5". The other two settings leave the box
    // empty.
    const TShown shown[] = {
        {psPageRange, {5, 7}, "rdbPages", QStringLiteral("5-7")},
        {psPageList, {1, 2, 5}, "rdbPages", QStringLiteral("1,2,5")},
        {psSinglePage, {}, "rdbCurrentPage", QString()},
        {psAll, {}, "rdbAll", QString()},
    };
    // A new dialog for each case keeps the previous request from showing through.
    for (const TShown& s : shown) {
        QPrinter printer;
        TMvRBPrintDialog dialog(printer);
        dialog.SetPageRequest({s.Setting, s.Pages, prAll});
        dialog.show();
        EXPECT_TRUE(Child<QRadioButton>(dialog, s.Radio)->isChecked()) << s.Radio;
        EXPECT_EQ(Child<QLineEdit>(dialog, "edtPageRange")->text(), s.Text);
    }

    QPrinter printer;
    TMvRBPrintDialog dialog(printer);
    dialog.show();
    auto* range = Child<QLineEdit>(dialog, "edtPageRange");
    // Empty text, a range without an end, text that is no number and a range running backwards are
    // all refused with the same message.
    for (const char* refused : {"", "5-", "x", "7-5"}) {
        // The pages button is set first so that OK has to judge the text in the box.
        Child<QRadioButton>(dialog, "rdbPages")->setChecked(true);
        range->setText(QLatin1String(refused));
        // Boxes keeps earlier messages, so each round checks that exactly one was added.
        const size_t before = Boxes.Shown.size();
        dialog.btnOKClick();
        ASSERT_EQ(Boxes.Shown.size(), before + 1) << refused;
        EXPECT_EQ(Boxes.Last().Text, "No pages entered.") << refused;
        EXPECT_TRUE(dialog.isVisible());
    }
    // Typing in the box picks the pages button.
    Child<QRadioButton>(dialog, "rdbAll")->setChecked(true);
    range->clear();
    QTest::keyClicks(range, "1,3-4");
    EXPECT_TRUE(Child<QRadioButton>(dialog, "rdbPages")->isChecked());
    dialog.btnOKClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.PageRequest().PageSetting, psPageList);
    // The typed "1,3-4" is spread out into single pages: 1, then 3 and 4.
    EXPECT_EQ(dialog.PageRequest().PageList, (std::vector<int>{1, 3, 4}));
    // The even-pages filter works on the requested list: 1 and 3 drop out and 4 stays.
    EXPECT_EQ(RequestedPages({psPageList, {1, 3, 4}, prEvenPages}, 1, 10), (std::vector<int>{4}));
}

TEST_F(PrintDialog, CollateLabelTogglesTheBoxAndThePictureAndCopiesStayInRange)
{
    QPrinter printer;
    TMvRBPrintDialog dialog(printer);
    dialog.show();
    auto* collate = Child<QCheckBox>(dialog, "cbxCollate");
    auto* picture = Child<QLabel>(dialog, "imgCollate");
    const bool was = collate->isChecked();
    // The pictures are compared as images, by their pixels, so a swapped picture is noticed
    // whatever the starting state of the box was.
    const QImage before = picture->pixmap().toImage();
    QTest::mouseClick(Child<QLabel>(dialog, "lblCollate"), Qt::LeftButton);
    EXPECT_NE(collate->isChecked(), was);
    EXPECT_NE(picture->pixmap().toImage(), before);

    auto* copies = Child<QSpinBox>(dialog, "edtCopies");
    // Copies run from 1 to 999; a step down from 1 or up from 999 leaves the value where it is.
    copies->setValue(1);
    QTest::keyClick(copies, Qt::Key_Down);
    EXPECT_EQ(copies->value(), 1);
    copies->setValue(999);
    QTest::keyClick(copies, Qt::Key_Up);
    EXPECT_EQ(copies->value(), 999);
}

TEST_F(PrintDialog, BandPreviewPrintsTheOddPages)
{
    TMvRBPreviewForm preview;
    preview.SetReport(NumberedReport(5), QStringLiteral("Stock"));
    preview.show();
    // Set up before the click on Print, because the pages are read as soon as that click returns.
    // Entry 1 of the list picks the odd pages, so five pages give 1, 3 and 5.
    WhenShown<TMvRBPrintDialog>([](TMvRBPrintDialog& dialog) {
        Child<QComboBox>(dialog, "cbxPrintWhat")->setCurrentIndex(1);
        QTest::mouseClick(Child<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
    });
    QTest::mouseClick(Child<QToolButton>(preview, "btnPrint"), Qt::LeftButton);
    EXPECT_EQ(PrintedPages("Zeta Laser"), (QStringList{"Page 1", "Page 3", "Page 5"}));
}

TEST_F(PrintDialog, LineReportPrintsTheRangeChosen)
{
    struct TCase
    {
        const char* Typed;
        int Copies;
        QStringList Pages;
    };
    // In the first case the comma is dropped while typing, which leaves "5-7". In the second, 12
    // is beyond the ten pages and becomes the last one, 10. In the third, two collated copies come
    // out as 6, 7, 6, 7; uncollated they would be 6, 6, 7, 7.
    const TCase cases[] = {
        // A comma cannot be typed into the range.
        {"5,-7", 1, {"Page 5", "Page 6", "Page 7"}},
        {"12", 1, {"Page 10"}},
        {"6-7", 2, {"Page 6", "Page 7", "Page 6", "Page 7"}},
    };
    for (const TCase& c : cases) {
        // Removes the PDF of the previous case, so its pages cannot be taken for this one's.
        QFile::remove(TTestPrinters::FileOf("Zeta Laser"));
        TRPPreviewReport report;
        report.Pages = NumberedReport(10);
        TMvRPPreviewForm preview;
        preview.InitFromRPSystem(report);
        preview.show();
        int printed = 0;
        preview.AfterPrint = [&] { ++printed; };
        WhenShown<TMvRBPrintDialog>([c](TMvRBPrintDialog& dialog) {
            EXPECT_FALSE(Child<QComboBox>(dialog, "cbxPrintWhat")->isVisible());
            auto* range = Child<QLineEdit>(dialog, "edtPageRange");
            QTest::keyClicks(range, QLatin1String(c.Typed));
            EXPECT_TRUE(Child<QRadioButton>(dialog, "rdbPages")->isChecked());
            Child<QSpinBox>(dialog, "edtCopies")->setValue(c.Copies);
            Child<QCheckBox>(dialog, "cbxCollate")->setChecked(true);
            QTest::mouseClick(Child<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
        });
        preview.actPrintExecute();
        // AfterPrint runs once per print job, also when the job has two copies.
        EXPECT_EQ(printed, 1) << c.Typed;
        EXPECT_EQ(PrintedPages("Zeta Laser"), c.Pages) << c.Typed;
    }
}

TEST_F(PrintDialog, AnUnfinishedRangeOrAMissingPrinterPrintsNothing)
{
    TRPPreviewReport report;
    report.Pages = NumberedReport(10);
    TMvRPPreviewForm preview;
    preview.InitFromRPSystem(report);
    preview.show();
    // OK is refused and leaves the dialog open, so Cancel has to follow to close it and let
    // actPrintExecute return.
    WhenShown<TMvRBPrintDialog>([](TMvRBPrintDialog& dialog) {
        QTest::keyClicks(Child<QLineEdit>(dialog, "edtPageRange"), "5-");
        QTest::mouseClick(Child<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        QTest::mouseClick(Child<QPushButton>(dialog, "btnCancel"), Qt::LeftButton);
    });
    preview.actPrintExecute();
    ASSERT_FALSE(Boxes.Shown.empty());
    EXPECT_EQ(Boxes.Last().Text, "No pages entered.");
    EXPECT_FALSE(QFileInfo::exists(TTestPrinters::FileOf("Zeta Laser")));

    // The printer chosen is gone by the time the dialog closes.
    TRpPrinterSetup setup;
    QPrinter printer;
    WhenShown<TMvRBPrintDialog>([this](TMvRBPrintDialog& dialog) {
        // The first entry is "Zeta Laser", the default the dialog has already selected. It
        // disappears before OK is clicked, so Execute returns false although the user accepted the
        // dialog.
        Printers->List.erase(Printers->List.begin());
        QTest::mouseClick(Child<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
    });
    EXPECT_FALSE(setup.Execute(printer, 10));
}
