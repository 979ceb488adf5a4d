/*
 * Runs the ESI update dialog and checks which ApplyProduct rows it gives new dates. SetUp writes
 * five treatment rows that all start with the same old dates, so a changed date marks a row the
 * dialog reached. Dialog sets the product, the day counts and the range; a test then clicks a
 * button and compares Dates and the number of signals heard. The expected dates are the event's
 * day plus the ESI or WHP days.
 */
#include "livestock/forms/FConfirmESIUpdateH.h"
#include "livestock/tests/ActivityTestSupport.h"

#include "core/log/tests/RecordingMessages.h"
#include "core/signals/mvSignalClient.h"
#include "ui/controls/MvDateTimePicker.h"

#include <QPushButton>
#include <QTest>

namespace {

class ConfirmESIUpdateTest : public ActivityTest
{
protected:
    void SetUp() override
    {
        ActivityTest::SetUp();
        if (IsSkipped())
            return;
        // Treatments with product 5 on 1, 10 and 11 June; event 4 also applied product 6.
        const int days[] = {1, 10, 11, 10};
        // Event n falls on days[n - 1], so events 2 and 4 share the 10th. The date range cannot
        // tell those two apart; the product alone keeps event 4 out.
        for (int event = 1; event <= 4; ++event) {
            AddEventRow(event, QDateTime(QDate(2024, 6, days[event - 1]), QTime(0, 0)),
                        "ApplyProduct");
            Insert("ApplyProduct", {{"EventID", event},
                                    {"AnimalID", 10},
                                    {"ProductID", event == 4 ? 6 : 5},
                                    {"DateESI", Stored(Old())},
                                    {"DateWHP", Stored(Old())}});
        }
        // Gives event 2 a second animal: one event then has two rows to update, and a failure can
        // be placed on the second.
        Insert("ApplyProduct", {{"EventID", 2},
                                {"AnimalID", 11},
                                {"ProductID", 5},
                                {"DateESI", Stored(Old())},
                                {"DateWHP", Stored(Old())}});
        fListener.RegisterKey("fRAH");
        // Counts signals, not rows: a save that changes several rows is still expected to add one.
        fListener.SetOnSignalChange([this](TNewSignalClient*, const QString&, const QString&,
                                           int32_t, const TObjectPtr&) { ++fSignals; });
    }

    // Lies decades before the results the tests expect, so an updated row cannot match it by
    // chance.
    static QDateTime Old() { return QDateTime(QDate(2000, 1, 1), QTime(0, 0)); }

    // The product is always 5. The pickers are found by object name and both get midnight, so
    // including the whole last day is left to the dialog.
    std::unique_ptr<TfrmConfirmESIUpdate> Dialog(int aFromDay, int aToDay, int aESI, int aWHP)
    {
        auto dialog = std::make_unique<TfrmConfirmESIUpdate>(
            TMainDatabaseFactory([this] { return fDb.get(); }));
        dialog->SetProductID(5);
        dialog->SetESI_Days(aESI);
        dialog->SetWHP_Days(aWHP);
        dialog->findChild<TMvDateTimePicker*>("dtFrom")->SetDate(
            QDateTime(QDate(2024, 6, aFromDay), QTime(0, 0)));
        dialog->findChild<TMvDateTimePicker*>("dtTo")->SetDate(
            QDateTime(QDate(2024, 6, aToDay), QTime(0, 0)));
        return dialog;
    }

    // "EventID/AnimalID/ProductID ESI WHP" per row.
    QStringList Dates()
    {
        // Sorting by event and animal fixes the order of the two rows of event 2. The times are
        // dropped on output, so the tests compare days.
        QSqlQuery q = fDb->Execute("SELECT \"EventID\", \"AnimalID\", \"ProductID\", \"DateESI\", "
                                   "\"DateWHP\" FROM \"ApplyProduct\" ORDER BY 1, 2");
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1/%2/%3 %4 %5")
                        .arg(q.value(0).toInt())
                        .arg(q.value(1).toInt())
                        .arg(q.value(2).toInt())
                        .arg(q.value(3).toDateTime().toString("yyyy-MM-dd"))
                        .arg(q.value(4).toDateTime().toString("yyyy-MM-dd"));
        return rows;
    }

    TNewSignalClient fListener;
    int fSignals = 0;
};

TEST_P(ConfirmESIUpdateTest, TheRangeDefaultsToAMonthBackAndItsLastDayIsIncluded)
{
    // Built without the helper, so that the dialog's own defaults are seen. addMonths falls back
    // to the last day of a shorter month: 31 March gives 28 or 29 February.
    TfrmConfirmESIUpdate fresh(TMainDatabaseFactory([this] { return fDb.get(); }));
    EXPECT_EQ(fresh.windowTitle(), "Confirm");
    EXPECT_EQ(fresh.ToDate(), QDateTime(QDate::currentDate(), QTime(0, 0)));
    EXPECT_EQ(fresh.FromDate(), QDateTime(QDate::currentDate().addMonths(-1), QTime(0, 0)));

    // Zero days still writes a date, the event's own 10 June, and a negative count goes back:
    // three days before it is 7 June.
    auto dialog = Dialog(2, 10, 0, -3);
    QTest::mouseClick(dialog->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), mrYes);
    // The 1st is before the range, the 11th after it, event 4 is another product's.
    EXPECT_EQ(Dates(), (QStringList{"1/10/5 2000-01-01 2000-01-01", "2/10/5 2024-06-10 2024-06-07",
                                    "2/11/5 2024-06-10 2024-06-07", "3/10/5 2000-01-01 2000-01-01",
                                    "4/10/6 2000-01-01 2000-01-01"}));
    // Two rows were updated, yet one signal is sent for the whole save.
    EXPECT_EQ(fSignals, 1);
}

// Treatments carry the time of day: the last day is taken in up to its end, and the day after
// it not from its first moment.
TEST_P(ConfirmESIUpdateTest, TheLastDayIsTakenInWholeWhateverTheTime)
{
    fDb->Execute("UPDATE \"Events\" SET \"Date\" = ? WHERE \"EventID\" = 2",
                 {Stored(QDateTime(QDate(2024, 6, 10), QTime(23, 59, 30)))});
    fDb->Execute("UPDATE \"Events\" SET \"Date\" = ? WHERE \"EventID\" = 1",
                 {Stored(QDateTime(QDate(2024, 6, 1), QTime(14, 30)))});
    // With 2 and 1 days, the event at 14:30 on 1 June gives 3 and 2 June, and the one at 23:59:30
    // on the 10th gives 12 and 11 June: the late hour does not push the result on a day.
    auto dialog = Dialog(1, 10, 2, 1);
    QTest::mouseClick(dialog->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
    EXPECT_EQ(Dates(), (QStringList{"1/10/5 2024-06-03 2024-06-02", "2/10/5 2024-06-12 2024-06-11",
                                    "2/11/5 2024-06-12 2024-06-11", "3/10/5 2000-01-01 2000-01-01",
                                    "4/10/6 2000-01-01 2000-01-01"}));
}

TEST_P(ConfirmESIUpdateTest, NoChangesNothingAndSendsNoSignal)
{
    // This range takes in all four rows of product 5, so unchanged dates are due to the button and
    // not to an empty selection.
    auto dialog = Dialog(1, 30, 21, 7);
    const QStringList before = Dates();
    QTest::mouseClick(dialog->findChild<QPushButton*>("CancelBtn"), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), mrNo);
    EXPECT_EQ(Dates(), before);
    EXPECT_EQ(fSignals, 0);
}

TEST_P(ConfirmESIUpdateTest, AFailurePartWayLeavesEveryDateAsItWas)
{
    // The engine refuses the second treatment row of event 2.
    if (Remote())
        fDb->ExecuteBatch(
            "CREATE FUNCTION \"RefuseRow\"() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
            "'refused'; END; $$ LANGUAGE plpgsql; CREATE TRIGGER \"Refuse\" BEFORE UPDATE ON "
            "\"ApplyProduct\" FOR EACH ROW WHEN (NEW.\"AnimalID\" = 11) EXECUTE FUNCTION "
            "\"RefuseRow\"()");
    else
        fDb->Execute("CREATE TRIGGER \"Refuse\" BEFORE UPDATE ON \"ApplyProduct\" WHEN "
                     "NEW.\"AnimalID\" = 11 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    TRecordingMessagesScope messages;
    auto dialog = Dialog(1, 30, 21, 7);
    // Shown before the click because the last check is on visibility: a dialog that was never
    // shown would fail it too.
    dialog->show();
    const QStringList before = Dates();
    QTest::mouseClick(dialog->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
    // Event 1 and the first row of event 2 are in range as well and were not refused, so either of
    // them written before the failure has to be rolled back.
    EXPECT_EQ(Dates(), before);
    EXPECT_EQ(fSignals, 0);
    // The error is shown and the dialog stays for No.
    ASSERT_EQ(messages.Messages->Shown.size(), 1);
    EXPECT_TRUE(messages.Messages->Shown[0].startsWith("technical-error|"));
    EXPECT_TRUE(messages.Messages->Shown[0].contains("refused"))
        << messages.Messages->Shown[0].toStdString();
    EXPECT_TRUE(dialog->isVisible());
}

// Supplies the engines as the parameter of the TEST_P cases above, which would otherwise have
// nothing to run with.
QV_ON_EACH_ENGINE(ConfirmESIUpdateTest);

} // namespace
