/*
 * Drives the two start dialogs, one for the first month of the data and one for the month an
 * account starts, and compares what they show and store with the period table. A dialog run with
 * exec blocks, so its checks and clicks are handed to WhenShown beforehand and run while it is up;
 * other cases call show and Accept directly. Tests seed the start through the period data object,
 * run a dialog, then read back through a newly opened object or query, so the result comes from
 * the database and not from the form.
 */
#include "accounting/trading/forms/PAccountStartH.h"
#include "accounting/trading/forms/PStartPeriodH.h"

#include "accounting/trading/forms/tests/TradingFormsTestSupport.h"
#include "core/base/Qv.Service.AccountingPeriods.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>

namespace {

class FirstPeriodDialogsTest : public TradingFormsTest
{
protected:
    // Called by the base SetUp after the option services are registered and before the container
    // is built, so the financial year is in place when a dialog is created.
    void RegisterServices(TContainer& aContainer) override
    {
        // The farm's financial year runs from April.
        aContainer.RegisterInstance<IQvAccountingPeriod>(
            std::make_shared<TQvAccountingPeriod>(apAprMar, apAprMar));
    }
    // Gives the caller its own opened data object. Used as a temporary, as in
    // Periods()->ReadAccountStart(...), it lives until the end of that statement.
    std::unique_ptr<TPeriodBase_D> Periods()
    {
        auto periods =
            TPeriodBase_D::CreateNewIDAccess(QString(), TReadWrite::rwReadWrite, fDb.get());
        periods->TableOpen();
        return periods;
    }
    void WriteSystemStart(TDateTime aStart)
    {
        // Stores a start without going through a dialog: a row is inserted, the start set, and
        // then written.
        auto periods = Periods();
        periods->DB_Table().Insert();
        periods->SetSystemStart(aStart);
        periods->WriteStartPeriod();
    }
    TDateTime SystemStart()
    {
        auto periods = Periods();
        periods->ReadStartPeriod();
        return periods->SystemStart();
    }
    int PeriodRows()
    {
        // Counts the rows of the whole table, system start and account starts alike, so an
        // unchanged count shows that neither kind was added.
        TDbQuery q(fDb.get());
        q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM \"Accper\""));
        q.Open();
        return q.Fields(0).AsInteger();
    }
};

TEST_P(FirstPeriodDialogsTest, WhileNoAccountHasStartedTheStartCanBeMoved)
{
    WriteSystemStart(Month(2023, 7));
    TfrmStartPeriod form;
    WhenShown<TfrmStartPeriod>([](TfrmStartPeriod& f) {
        EXPECT_EQ("Set First Period for Data", f.windowTitle());
        auto* month = Child<QComboBox>(f, "cboxStartMonth");
        EXPECT_TRUE(month->isVisible());
        EXPECT_EQ("Jul", month->currentText());
        EXPECT_TRUE(Child<QLineEdit>(f, "shwStartMonth")->isHidden());
        EXPECT_EQ(2023, Child<QSpinBox>(f, "edtStartYear")->value());
        // The list counts from 0 at January, so index 8 is September and the start read back is
        // Month(2024, 9).
        month->setCurrentIndex(8);
        Child<QSpinBox>(f, "edtStartYear")->setValue(2024);
        QTest::mouseClick(Child<QPushButton>(f, "btnOK"), Qt::LeftButton);
    });
    EXPECT_EQ(QDialog::Accepted, form.exec());
    EXPECT_EQ(Month(2024, 9), SystemStart());
    EXPECT_EQ(1, PeriodRows()) << "the start row is replaced, not added to";
}

TEST_P(FirstPeriodDialogsTest, OnceAccountsHaveStartedTheStartIsOnlyShown)
{
    WriteSystemStart(Month(2023, 7));
    // One started account is enough to lock the system start; here it is the cheque account.
    Periods()->WriteAccountStart(int16_t(fLedger.Cheque), Month(2023, 7), 0, 0, 1);
    TfrmStartPeriod form;
    WhenShown<TfrmStartPeriod>([](TfrmStartPeriod& f) {
        EXPECT_EQ("First Month on Record", f.windowTitle());
        EXPECT_TRUE(Child<QComboBox>(f, "cboxStartMonth")->isHidden());
        EXPECT_EQ("Jul", Child<QLineEdit>(f, "shwStartMonth")->text());
        EXPECT_TRUE(Child<QSpinBox>(f, "edtStartYear")->isReadOnly());
        EXPECT_EQ("Accounts have been started\n- cannot alter",
                  Child<QLabel>(f, "lblStarted")->text());
        auto* close = Child<QPushButton>(f, "btnOK");
        EXPECT_EQ("&Close", close->text());
        QTest::mouseClick(close, Qt::LeftButton);
    });
    // The same button now closes the dialog with Rejected, so a caller does not take it for a new
    // start.
    EXPECT_EQ(QDialog::Rejected, form.exec());
    EXPECT_EQ(Month(2023, 7), SystemStart());
}

TEST_P(FirstPeriodDialogsTest, ANewStartIsProposedFromTheFinancialYearAndYearsOutOfRangeRefused)
{
    TBoxAnswerer boxes;
    TfrmStartPeriod form;
    // A fixed date makes the proposal predictable. The month comes from the financial year and the
    // year from the calendar: 10 January 2025 proposes April 2025, not April 2024, when the
    // financial year holding that day began.
    form.Today = [] { return QDate(2025, 1, 10); };
    WhenShown<TfrmStartPeriod>([&](TfrmStartPeriod& f) {
        EXPECT_EQ("Apr", Child<QComboBox>(f, "cboxStartMonth")->currentText());
        auto* year = Child<QSpinBox>(f, "edtStartYear");
        EXPECT_EQ(2025, year->value());
        year->setFocus();
        // Selecting the text first makes the typed digits replace 2025 instead of joining it. 2080
        // is one past the upper limit.
        year->selectAll();
        QTest::keyClicks(year, QStringLiteral("2080"));
        QTest::mouseClick(Child<QPushButton>(f, "btnOK"), Qt::LeftButton);
        ASSERT_EQ(1u, boxes.Shown.size());
        EXPECT_EQ("Entry must be between 1950 and 2079", boxes.Last().Text);
        // A refused year leaves the dialog open with nothing stored, so the entry can be corrected
        // and accepted in the same run.
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(0, PeriodRows());
        year->selectAll();
        QTest::keyClicks(year, QStringLiteral("2025"));
        QTest::mouseClick(Child<QPushButton>(f, "btnOK"), Qt::LeftButton);
    });
    EXPECT_EQ(QDialog::Accepted, form.exec());
    EXPECT_EQ(Month(2025, 4), SystemStart());
}

TEST_P(FirstPeriodDialogsTest, AccountStartWritesOnlyForTheKindsThatKeepAStart)
{
    WriteSystemStart(Month(2010, 4));
    // An open-item client's start is written by whoever opens it.
    {
        TfrmAccountStart form;
        form.SetAccountType(atOpenItemCreditSale);
        form.SetAccountID(AddAccount(41, atOpenItemCreditSale, QStringLiteral("Customers")));
        form.SetAccountName(QStringLiteral("Customers"));
        form.SetSubAccountID(3);
        form.SetSubAccountName(QStringLiteral("Hill Station"));
        form.SetToday(QDate(2011, 2, 14));
        WhenShown<TfrmAccountStart>([](TfrmAccountStart& f) {
            EXPECT_EQ("Customers - Hill Station", Child<QLabel>(f, "showAccount")->text());
            auto* list = Child<QListView>(f, "lboxPeriods");
            // Row 0 is April 2010, so rows 0 to 9 reach January 2011, the month before today's.
            // The other 121 run on from February 2011. Row 9, chosen below, is therefore January
            // 2011.
            EXPECT_EQ(10 + 121, list->model()->rowCount());
            EXPECT_EQ("2010 Apr - System Start", list->model()->index(0, 0).data().toString());
            list->setCurrentIndex(list->model()->index(9, 0));
            QTest::mouseClick(Child<QPushButton>(f, "btnOK"), Qt::LeftButton);
        });
        // Taken before the dialog runs: for this type the form just reports the chosen month in
        // PeriodSelected, and the row count must stay the same.
        const int rows = PeriodRows();
        EXPECT_EQ(QDialog::Accepted, form.exec());
        EXPECT_EQ(Month(2011, 1), form.PeriodSelected());
        EXPECT_EQ(rows, PeriodRows());
    }
    // An aged customer needs its terms.
    TfrmAccountStart aged;
    aged.SetAccountType(atCreditSale);
    aged.SetAccountID(AddAccount(40, atCreditSale, QStringLiteral("Stock Debtors")));
    aged.SetSubAccountID(2);
    aged.show();
    Child<QListView>(aged, "lboxPeriods")
        ->setCurrentIndex(Child<QListView>(aged, "lboxPeriods")->model()->index(2, 0));
    // Accept is called directly so that the exception reaches this handler. From a button click it
    // would have to pass through Qt's event handling, which does not support that.
    try {
        aged.Accept();
        ADD_FAILURE() << "no terms, no start";
    } catch (const EQvException& e) {
        EXPECT_EQ("TfrmAccountStart - Trading terms not set", e.Message());
    }
    EXPECT_TRUE(aged.isVisible());
}

TEST_P(FirstPeriodDialogsTest, AnAccountStartsInTheMonthChosenOnceAndNotAgain)
{
    WriteSystemStart(Month(2010, 4));
    // Runs the dialog for the cheque account and picks a row. The result is the month that was on
    // record when the dialog opened, not the one just chosen: 0 the first time, July 2010 the
    // second.
    const auto choose = [&](int aRow) {
        TfrmAccountStart form;
        form.SetAccountType(atBank);
        form.SetAccountID(int16_t(fLedger.Cheque));
        form.SetAccountName(QStringLiteral("Farm Cheque"));
        form.show();
        auto* list = Child<QListView>(form, "lboxPeriods");
        list->setCurrentIndex(list->model()->index(aRow, 0));
        form.Accept();
        EXPECT_EQ(QDialog::Accepted, form.result());
        return form.ExistingPeriod();
    };
    EXPECT_EQ(0, choose(3).Value());
    // Reads the account's rows as "period|balance" in period order, so comparing two lists shows a
    // changed balance as well as an added or removed row.
    const auto rows = [&] {
        TDbQuery q(fDb.get());
        q.SetSQL(QStringLiteral("SELECT \"Period\", \"Balance_Value\" FROM \"Accper\" WHERE "
                                "\"Account ID\" = :a ORDER BY 1"));
        q.SetParam(QStringLiteral("a"), fLedger.Cheque);
        q.Open();
        QStringList values;
        for (; !q.Eof(); q.Next())
            values << q.Fields(0).AsString() + u'|' + q.Fields(1).AsString();
        return values;
    };
    const QStringList written = rows();
    EXPECT_FALSE(written.isEmpty());
    EXPECT_EQ(Month(2010, 7), choose(3)) << "the stored month is shown and kept";
    EXPECT_EQ(written, rows()) << "the same month writes nothing";
    // The balance starts at 1 so that the 0 expected below can only come from the read.
    TDateTime start;
    TAccountInterval interval = 0;
    TAccountState state = asUnknown;
    double balance = 1;
    Periods()->ReadAccountStart(int16_t(fLedger.Cheque), start, interval, state, balance);
    EXPECT_EQ(Month(2010, 7), start);
    EXPECT_EQ(0, balance);
}

// Parameterised tests do not run until their suite is instantiated, which happens here for the
// database engines.
QV_ON_EACH_ENGINE(FirstPeriodDialogsTest);

} // namespace
