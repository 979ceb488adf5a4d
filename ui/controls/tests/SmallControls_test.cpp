/*
 * Checks a memo printer, a date and time picker and a scroll box. The printer tests compare the
 * pages the printer reports with the text read back from the PDF it wrote, which needs the
 * pdftotext program to be installed. The picker tests go from the static format and year functions
 * to typing, leaving and Enter in a shown form. Tests that show a form activate it before they
 * move the focus, as Qt gives the keyboard focus only within the active window.
 */
#include "ui/controls/MvDateTimePicker.h"
#include "ui/controls/MvMemPtP.h"
#include "ui/controls/MvScrollBox.h"

#include "core/options/MvLocaleP.h"

#include "testing/QvTest.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Sets the locale name for the length of a scope. The destructor resets it even when an ASSERT
// returns early, so that later tests do not run under it.
struct TLocaleScope
{
    explicit TLocaleScope(const QString& name) { TMvLocale::SetUserDefaultLocaleName(name); }
    ~TLocaleScope() { TMvLocale::SetUserDefaultLocaleName(QString()); }
};

QStringList NumberedLines(int count, const QString& prefix)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("%1 line %2").arg(prefix).arg(i, 3, 10, QChar(u'0'));
    return lines;
}

void PrintToPdf(TMvMemoPrinter& printer, const QString& path)
{
    printer.Printer().setOutputFormat(QPrinter::PdfFormat);
    printer.Printer().setOutputFileName(path);
}

// A failed run returns the program's error as text instead of stopping the test, so it shows up as
// a mismatch in the caller. The last argument, -, sends the text to standard output.
QString PdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") + p.readAllStandardError();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(SmallControls, MemoPrinterPagesStartWithTwoEmptyLinesAndEachPrintHasItsOwnLines)
{
    const QString first = QvTest::TempPath("first.pdf");
    TMvMemoPrinter printer;
    PrintToPdf(printer, first);
    const QStringList lines = NumberedLines(200, "memo");
    printer.Execute(lines);

    const auto& pages = printer.Pages();
    ASSERT_GE(pages.size(), 2u) << "200 lines take several pages";
    QStringList printed;
    for (const QStringList& page : pages) {
        ASSERT_GE(page.size(), 3);
        EXPECT_EQ(page[0], "");
        EXPECT_EQ(page[1], "");
        printed << page.mid(2);
    }
    EXPECT_EQ(printed, lines) << "every line once, in order";

    const QString text = PdfText(first);
    // pdftotext ends each page with a form feed, so their number is the page count.
    EXPECT_EQ(text.count("\f"), int(pages.size())) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains("memo line 001"));
    EXPECT_TRUE(text.contains("memo line 200"));
    EXPECT_LT(text.indexOf("memo line 001"), text.indexOf("memo line 200"));
    // The first line of the second page follows the page break.
    const QString secondPageFirst = pages[1][2];
    EXPECT_GT(text.indexOf(secondPageFirst), text.indexOf("\f"));

    // The same printer again: only the new lines.
    const QString second = QvTest::TempPath("second.pdf");
    PrintToPdf(printer, second);
    QPlainTextEdit memo;
    memo.setPlainText("again 1\nagain 2");
    printer.ExecuteUsingTMemo(memo);
    ASSERT_EQ(printer.Pages().size(), 1u);
    // Two empty lines head the page, the third comes from ExecuteUsingTMemo, and the pages of the
    // first print are gone.
    EXPECT_EQ(printer.Pages()[0], (QStringList{"", "", "", "again 1", "again 2"}))
        << "the memo's lines follow an empty line";
    const QString again = PdfText(second);
    EXPECT_TRUE(again.contains("again 2"));
    EXPECT_FALSE(again.contains("memo line")) << "nothing of the earlier print";
}

TEST(SmallControls, MemoPrinterCarriesLinesWiderThanThePageOverWhole)
{
    // A bank-journal line of a transfer file: account numbers well past the page's right edge.
    QString longLine = QStringLiteral("B,2011-03-05,Journal");
    // Twelve numbers of 19 characters, commas included, follow a start of 20 and make a line of
    // 248. The numbers all differ, so a lost or repeated piece can be told.
    for (int i = 1; i <= 12; ++i)
        longLine += QStringLiteral(",06-0123-%1-00").arg(4567800 + i);
    const QStringList lines{"H,Sample Farm", longLine, "T,1,10.00"};

    const QString pdf = QvTest::TempPath("wide.pdf");
    TMvMemoPrinter printer;
    PrintToPdf(printer, pdf);
    printer.Execute(lines);

    ASSERT_EQ(printer.Pages().size(), 1u);
    const QStringList printed = printer.Pages()[0].mid(2);
    ASSERT_GT(printed.size(), 3) << "the long line takes more than one printed line";
    EXPECT_EQ(printed.first(), "H,Sample Farm") << "a short line prints as it stands";
    EXPECT_EQ(printed.last(), "T,1,10.00");
    // Leaves out the short first and last lines. The pieces between are joined with nothing added,
    // so an extra indent or hyphen at a break would fail.
    EXPECT_EQ(printed.mid(1, printed.size() - 2).join(QString()), longLine)
        << "every character of the long line, in order";

    // Read back from the PDF: the pieces, one under the other, make the whole line again.
    const QStringList pdfLines = PdfText(pdf).split(u'\n');
    // Trimming takes off the margin that -layout puts before a piece. The long line has no spaces
    // of its own, so nothing of it is lost.
    QString joined;
    for (const QString& line : pdfLines)
        joined += line.trimmed();
    EXPECT_TRUE(joined.contains(longLine)) << joined.toStdString();
    const qsizetype at = pdfLines.indexOf(QRegularExpression("^\\s*H,Sample Farm$"));
    ASSERT_GE(at, 0) << "the short line comes back as it was";
    EXPECT_EQ(pdfLines.at(at + 1).trimmed(), printed.at(1));
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(joined.count(QStringLiteral("06-0123-%1-00").arg(4567800 + i)), 1) << i;
}

TEST(SmallControls, MemoPrinterFontIsSmallAndMonospaced)
{
    const QFont font = TMvMemoPrinter::PrintFont();
    EXPECT_EQ(font.family(), "Courier New");
    EXPECT_EQ(font.pointSize(), 8);
    EXPECT_EQ(font.styleHint(), QFont::Monospace);

    TMvMemoPrinter printer;
    PrintToPdf(printer, QvTest::TempPath("unused.pdf"));
    EXPECT_EQ(TMvMemoPrinter::LayoutPages({}, printer.Printer()),
              (std::vector<QStringList>{QStringList{"", ""}}))
        << "an empty list still prints its head";
}

TEST(SmallControls, DateTimePickerShowsTheLocalesShortFormats)
{
    TFormatSettings fs;
    // The dot shows that / in a pattern is replaced by DateSeparator, while - is kept as written.
    fs.DateSeparator = u'.';
    fs.TimeSeparator = u':';
    const struct
    {
        const char* Pattern;
        const char* Qt;
    } cases[] = {
        {"d/MM/yyyy", "d'.'MM'.'yyyy"},     {"dd/mm/yy", "dd'.'MM'.'yy"},
        {"h:mm tt", "h':'mm' 'AP"},         {"HH:nn:ss", "HH':'mm':'ss"},
        {"hh:mm AMPM", "hh':'mm' 'AP"},     {"yyyy-MM-dd 'week' d", "yyyy'-'MM'-'dd' week 'd"},
        {"d MMMM yyyy", "d' 'MMMM' 'yyyy"},
    };
    // The meaning of mm depends on its place: the month in dd/mm/yy, but minutes after an hour, as
    // in h:mm tt. Qt writes these as MM and mm, so the translation has to decide. Separators and
    // fixed text come out quoted, with neighbouring pieces joined, as in ' week '.
    for (const auto& c : cases)
        EXPECT_EQ(TCustomMvDateTimePicker::QtDisplayFormat(c.Pattern, fs), c.Qt) << c.Pattern;

    TLocaleScope locale("en-AU");
    TMvDateTimePicker date;
    date.SetDate(QDateTime(QDate(2011, 3, 5), QTime(14, 7)));
    EXPECT_EQ(date.text(), "5/03/2011");
    TMvDateTimePicker time;
    time.SetKind(TMvDateTimePickerKind::kTime);
    time.Loaded();
    time.SetDate(QDateTime(QDate(2011, 3, 5), QTime(14, 7)));
    EXPECT_EQ(time.text(), "2:07 PM");
}

TEST(SmallControls, DateTimePickerPlacesAShortYearInItsCenturyWindow)
{
    // The epoch starts a window of a hundred years: 1950 covers 1950 to 2049, so 49 becomes 2049
    // and 50 becomes 1950. A four-digit year, a yy format or an epoch of 0 leaves the text as it
    // is.
    const struct
    {
        const char* Text;
        const char* Format;
        int Epoch;
        const char* Windowed;
    } cases[] = {
        {"5/03/24", "d'/'MM'/'yyyy", 1950, "5/03/2024"},
        {"5/03/49", "d'/'MM'/'yyyy", 1950, "5/03/2049"},
        {"5/03/50", "d'/'MM'/'yyyy", 1950, "5/03/1950"},
        {"5/03/7", "d'/'MM'/'yyyy", 1950, "5/03/2007"},
        {"5/03/2024", "d'/'MM'/'yyyy", 1950, "5/03/2024"},
        {"24-03-05", "yyyy'-'MM'-'dd", 1950, "2024-03-05"},
        {"5 March 99", "d' 'MMMM' 'yyyy", 1950, "5 March 1999"},
        {"5/03/24", "d'/'MM'/'yy", 1950, "5/03/24"},
        {"5/03/24", "d'/'MM'/'yyyy", 0, "5/03/24"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TCustomMvDateTimePicker::WindowShortYear(c.Text, c.Format, c.Epoch), c.Windowed)
            << c.Text << " " << c.Format;

    // Typed into the field, the short year is placed on leaving it and on Enter; without an
    // epoch the field keeps the year it had.
    TLocaleScope locale("en-AU");
    for (const int epoch : {1950, 0}) {
        for (const bool enter : {false, true}) {
            QWidget form;
            auto* layout = new QVBoxLayout(&form);
            auto* picker = new TMvDateTimePicker(&form);
            auto* other = new QLineEdit(&form);
            layout->addWidget(picker);
            layout->addWidget(other);
            picker->SetCenturyEpoch(epoch);
            picker->SetDate(QDateTime(QDate(2011, 3, 5), QTime()));
            form.show();
            QApplication::setActiveWindow(&form);
            picker->setFocus();
            // Selects the year alone, so the typed digits leave day and month as they are. 48 is
            // an unfinished entry for a four-digit year: the epoch 1950 makes it 2048, and with 0
            // the year goes back to 2011.
            picker->setSelectedSection(QDateTimeEdit::YearSection);
            QTest::keyClicks(picker, "48");
            if (enter)
                QTest::keyClick(picker, Qt::Key_Return);
            else
                other->setFocus();
            EXPECT_EQ(picker->Date().date(), epoch ? QDate(2048, 3, 5) : QDate(2011, 3, 5))
                << epoch << " " << enter;
        }
    }
}

TEST(SmallControls, DateTimePickerReportsACommittedChangeOnce)
{
    TLocaleScope locale("en-AU");
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* picker = new TMvDateTimePicker(&form);
    picker->setObjectName("dtpDate");
    auto* other = new QLineEdit(&form);
    layout->addWidget(picker);
    layout->addWidget(other);
    picker->SetDate(QDateTime(QDate(2011, 3, 5), QTime()));
    int changes = 0;
    picker->OnEditValueChanged = [&](QObject*) { ++changes; };
    form.show();
    QApplication::setActiveWindow(&form);

    picker->setFocus();
    other->setFocus();
    EXPECT_EQ(changes, 0) << "entered and left without a change";

    picker->setFocus();
    QCalendarWidget* calendar = picker->calendarWidget();
    // Shows the calendar's window directly instead of clicking the arrow; Return in its inner view
    // then takes the selected day as a user would.
    calendar->window()->show();
    calendar->setSelectedDate(QDate(2011, 3, 9));
    QTest::keyClick(calendar->findChild<QAbstractItemView*>(), Qt::Key_Return);
    EXPECT_FALSE(calendar->window()->isVisible());
    EXPECT_EQ(picker->Date().date(), QDate(2011, 3, 9));
    EXPECT_EQ(changes, 1) << "once as the calendar closes";
    other->setFocus();
    EXPECT_EQ(changes, 1) << "not again on leaving";

    picker->setFocus();
    // A date set in code while the field has the focus has been reported once by the time Enter is
    // handled, and leaving afterwards adds nothing.
    picker->SetDate(QDateTime(QDate(2011, 4, 1), QTime()));
    QTest::keyClick(picker, Qt::Key_Return);
    EXPECT_EQ(changes, 2) << "Enter commits";
    other->setFocus();
    EXPECT_EQ(changes, 2);
}

TEST(SmallControls, ScrollBoxStaysPutWhenAControlTakesTheFocusUnlessAsked)
{
    // The form is built afresh for both settings. With true the box behaves as a plain QScrollArea
    // does, which brings the control reached by Tab into view.
    for (const bool autoScroll : {false, true}) {
        QWidget form;
        auto* layout = new QVBoxLayout(&form);
        auto* box = new TMvScrollBox(&form);
        box->setObjectName("sbxFields");
        layout->addWidget(box);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        QList<QLineEdit*> edits;
        // Thirty fields are far taller than the 150 pixel form, so field 20 lies below the visible
        // part and the bar leaves 0 only if the box scrolls.
        for (int i = 0; i < 30; ++i)
            column->addWidget(edits.emplace_back(new QLineEdit(content)));
        box->setWidget(content);
        box->SetMvAutoScrollInView(autoScroll);
        form.resize(200, 150);
        form.show();
        QApplication::setActiveWindow(&form);
        edits[0]->setFocus();
        // Each Tab goes to the widget that has the focus at that moment, so 20 presses from field
        // 0 reach field 20.
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), edits[20]);
        EXPECT_EQ(box->verticalScrollBar()->value() > 0, autoScroll) << autoScroll;
    }
}
