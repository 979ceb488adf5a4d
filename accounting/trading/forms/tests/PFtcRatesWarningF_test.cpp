/*
 * The form under test lists fuel tax rows, logs them, and refuses to close until a checkbox
 * confirms they were read. The fixture fills it with three rows and puts a recorder in place of
 * the message service, so that messages can be read back instead of popping up. One test runs the
 * form modally through Execute, the others call Prepare themselves and work on it without
 * blocking.
 */
#include "accounting/trading/forms/PFtcRatesWarningF.h"

#include "core/log/Qv.Log.h"
#include "core/log/Qv.MessageService.h"
#include "ui/forms/tests/UiTestSupport.h"

#include <QCheckBox>
#include <QClipboard>

namespace {

// Keeps the title of each message, or the text where ShowMessage has no title, in the order they
// arrive; details and types are dropped.
class TRecordedMessages : public IQvMessageService
{
public:
    void EndAllBusy() override {}
    void ProductTechnicalMsg(const QString& title, const QString&, const QString&, const QString&,
                             TQvMsgType) override
    {
        Shown << title;
    }
    void ProductWarningMsg(const QString& title, const QString&, const QString&,
                           const QString&) override
    {
        Shown << title;
    }
    void ProductWarningLinkMsg(const QString& title, const QString&) override { Shown << title; }
    void ProductInfoMsgEx(const QString& title, const QString&) override { Shown << title; }
    void ShowMessage(const QString& text) override { Shown << text; }
    QStringList Shown;
};

class TRecordedLog : public IQvLogWrite
{
public:
    void WriteLog(const QString& message, TLogLevel) override { Lines << message; }
    // Keeps the format without filling in its arguments, so an expected line such as "Rate: 0.21"
    // matches only if the caller has formatted the text itself.
    void WriteLog(const QString& format, const QVariantList&, TLogLevel) override
    {
        Lines << format;
    }
    QStringList Lines;
};

class FtcRatesWarning : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registered before the form does anything, as a refused click needs the recorder to
        // receive its message.
        TQvMessageService::Register(fMessages);
        // The rate 0.206 has three decimals on purpose of the checks below: the log rounds it to
        // 0.21, whereas the copied table keeps 0.488 in full.
        fForm.AddFtcInfo("D1", TDateTime::EncodeDate(2024, 7, 1), "Heavy vehicles on road",
                         "Diesel", 0.206, "On road");
        fForm.AddFtcInfo("D2", TDateTime::EncodeDate(2024, 2, 5), "Off road", "Petrol", 0.488,
                         "Farm");
        fForm.AddFtcInfo("D3", TDateTime::EncodeDate(2023, 12, 31), "Machinery", "Diesel", 0.5,
                         "Farm");
    }
    // The registration is global, so it is taken back to keep the recorder from serving later
    // tests.
    void TearDown() override { TQvMessageService::Register(nullptr); }

    std::shared_ptr<TRecordedMessages> fMessages = std::make_shared<TRecordedMessages>();
    TfrmFtcRatesWarning fForm;
};

// Four lines are expected: the heading and one for each of the three rows.
TEST_F(FtcRatesWarning, LogsAHeadingAndEveryRowBeforeShowing)
{
    TRecordedLog log;
    WhenShown<TfrmFtcRatesWarning>([&](TfrmFtcRatesWarning& form) {
        EXPECT_EQ(4, log.Lines.size()) << "the rows are logged before the form is shown";
        // Without this tick the button would not close the form, and Execute would not return.
        Child<QCheckBox>(form, "chkReadConfirmation")->setChecked(true);
        QTest::mouseClick(Child<QPushButton>(form, "btnOk"), Qt::LeftButton);
    });
    EXPECT_EQ(QDialog::Accepted, fForm.Execute(log));
    ASSERT_EQ(4, log.Lines.size());
    EXPECT_EQ("Potential FTC Regime problems: ", log.Lines[0]);
    // The line is checked up to the date and again after it, which leaves the date's own format
    // open.
    EXPECT_TRUE(log.Lines[1].startsWith("Cat: D1  Regime Start: "));
    EXPECT_TRUE(log.Lines[1].endsWith(
        "  Fuel Use: Heavy vehicles on road  Fuel: Diesel  Rate: 0.21  Use: On road"))
        << log.Lines[1].toStdString();
    EXPECT_TRUE(log.Lines[3].startsWith("Cat: D3  "));
}

// Uses Prepare and show, not Execute, so that the test regains control after the refused attempts
// to close.
TEST_F(FtcRatesWarning, ClosesOnlyOnceTheReadingIsConfirmedAndThenCopiesTheTable)
{
    // A known text shows that neither the refused click nor the refused close has copied anything.
    QApplication::clipboard()->setText("before");
    fForm.Prepare();
    fForm.show();
    QTest::mouseClick(Child<QPushButton>(fForm, "btnOk"), Qt::LeftButton);
    EXPECT_TRUE(fForm.isVisible());
    ASSERT_EQ(1, fMessages->Shown.size());
    EXPECT_EQ("Please indicate that you've read the information by ticking the checkbox at the "
              "bottom of the form.",
              fMessages->Shown[0]);
    fForm.close();
    EXPECT_TRUE(fForm.isVisible()) << "closing the window obeys the same rule";
    EXPECT_EQ("before", QApplication::clipboard()->text());

    Child<QCheckBox>(fForm, "chkReadConfirmation")->setChecked(true);
    QTest::mouseClick(Child<QPushButton>(fForm, "btnOk"), Qt::LeftButton);
    EXPECT_FALSE(fForm.isVisible());
    EXPECT_EQ(QDialog::Accepted, fForm.result());
    EXPECT_EQ("The regime information in the table has been copied to the clipboard.",
              fMessages->Shown.last());
    // Empty parts are skipped so that a line break at the end does not count as a row: the column
    // headings and three rows make four, and lines[2] is the second row.
    const QStringList lines = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(4, lines.size());
    EXPECT_EQ("Category\tRegime Start\tFuel Use Description\tEligible Fuel\tRate\tFuel Use",
              lines[0]);
    EXPECT_TRUE(lines[2].startsWith("D2\t"));
    EXPECT_TRUE(lines[2].endsWith("\tOff road\tPetrol\t0.488\tFarm"));
}

// The flag takes effect on the panel through Prepare, which is therefore called again after the
// setter.
TEST_F(FtcRatesWarning, ShowsTheBasWarningOnlyWhenAsked)
{
    auto* bas = Child<QWidget>(fForm, "pnlBasWarning");
    fForm.Prepare();
    EXPECT_TRUE(bas->isHidden());
    fForm.SetShowGstWarning(true);
    fForm.Prepare();
    EXPECT_FALSE(bas->isHidden());
    // Emptied first so that the text can only come from the button, which copies without asking
    // for the confirmation.
    QApplication::clipboard()->clear();
    QTest::mouseClick(Child<QPushButton>(fForm, "btnCopyGrid"), Qt::LeftButton);
    EXPECT_EQ(fForm.GridText(), QApplication::clipboard()->text());
}

} // namespace
