/*
 * Checks the calculator tape by itself, then as the window that operator keys open above the edit,
 * and last the range check made when the edit is left. An operator key moves the typed number to
 * the tape together with the operator; Return completes the sum, closes the tape and puts the
 * total into the edit. A division by zero is reported as a message and a value out of range
 * through OnInvalidValue. In both cases the edit keeps the focus and OnExit stays silent until the
 * input is corrected.
 */
#include "ui/controls/MvCalcEdit.h"

#include "core/base/RtlExcept.h"
#include "core/log/tests/RecordingMessages.h"

#include "WidgetTestSupport.h"

#include <QTextBlock>
#include <QTextEdit>

namespace {

// The display's lines with the colour of each.
std::vector<std::pair<QString, QColor>> ColouredLines(const TMvCalcTapeDisplay& display)
{
    std::vector<std::pair<QString, QColor>> lines;
    // A line's colour is taken from its first text fragment, which is enough for lines written in
    // a single colour.
    for (QTextBlock b = display.Display()->document()->begin(); b.isValid(); b = b.next())
        lines.emplace_back(b.text(), b.begin().fragment().charFormat().foreground().color());
    return lines;
}

} // namespace

TEST(CalcTape, ArithmeticLeftToRightWithoutPrecedence)
{
    TMvCalcTape tape;
    std::vector<std::pair<double, TCalcOperator>> added;
    std::vector<double> totals;
    tape.OnAdd = [&](const TCalcRecord& r) { added.emplace_back(r.Value, r.Op); };
    tape.OnTotal = [&](double total) { totals.push_back(total); };
    // Each operator is stored with the number before it and joins that number to the next. The sum
    // runs (2 + 3) * 4 = 20, where precedence would give 14.
    tape.AddSequence(2, TCalcOperator::copAdd);
    tape.AddSequence(3, TCalcOperator::copMultiply);
    tape.AddSequence(4, TCalcOperator::copEquals);
    EXPECT_EQ(20, tape.Value());
    EXPECT_EQ(std::vector<double>{20}, totals);
    // The equals entry is a record like the others; the total is reported through OnTotal and adds
    // no record.
    EXPECT_EQ(3u, added.size());
    EXPECT_EQ(TCalcOperator::copEquals, added.back().second);
    // The total is the starting point of what follows.
    tape.AddOperator(TCalcOperator::copMinus);
    // Continues from the total: 20 - 5 = 15.
    tape.AddSequence(5, TCalcOperator::copEquals);
    EXPECT_EQ(15, tape.Value());

    tape.Clear();
    tape.AddSequence(5, TCalcOperator::copAdd);
    // An operator without a number of its own repeats the last one: 5 + 5 = 10.
    tape.AddOperator(TCalcOperator::copEquals);
    EXPECT_EQ(10, tape.Value());

    // A division on an empty tape is ignored; any other operator starts from 0.
    tape.Clear();
    tape.AddOperator(TCalcOperator::copDivide);
    EXPECT_EQ(0, tape.Count());
    tape.AddOperator(TCalcOperator::copMinus);
    tape.AddSequence(3, TCalcOperator::copEquals);
    EXPECT_EQ(-3, tape.Value());
    EXPECT_THROW(tape.GetItem(tape.Count()), EListError);

    // A division by zero is refused and leaves the tape as it was.
    tape.Clear();
    tape.AddSequence(8, TCalcOperator::copDivide);
    // The divisor must be checked before it is recorded. With "8 /" still the only entry, the next
    // number completes the division: 8 / 2 = 4.
    EXPECT_THROW(tape.AddSequence(0, TCalcOperator::copEquals), EMvCalcDivideByZero);
    EXPECT_EQ(1, tape.Count());
    tape.AddSequence(2, TCalcOperator::copEquals);
    EXPECT_EQ(4, tape.Value());
}

TEST(CalcTape, KeysOnTheEditShowTheTapeAboveIt)
{
    TControlForm<TCustomMvCalcEdit> f;
    auto* edit = f.Edit();
    f.Enter();
    // "=" writes the total but leaves the tape open; closing it is up to Return below.
    QTest::keyClicks(edit, "2+3*4=");
    auto* display = edit->findChild<TMvCalcTapeDisplay*>();
    ASSERT_NE(nullptr, display);
    EXPECT_TRUE(display->isVisible());
    const auto lines = ColouredLines(*display);
    // Three entries and the total, which is told apart by its red colour.
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ("2.00 +", lines[0].first);
    EXPECT_EQ("3.00 *", lines[1].first);
    EXPECT_EQ("4.00 =", lines[2].first);
    EXPECT_EQ("20.00", lines[3].first);
    EXPECT_EQ(QColor(Qt::red), lines[3].second);
    EXPECT_NE(QColor(Qt::red), lines[0].second);

    // A window without border that takes no focus, right above the edit; the edit keeps it.
    EXPECT_TRUE(display->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(display->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(edit->hasFocus());
    const QPoint editTop = edit->mapToGlobal(QPoint(0, 0));
    // QRect::bottom() is the last row inside the window, so bottom() + 1 is the first row below
    // it. With the edit's top at 200 the display ends at 198 and row 199 stays free.
    EXPECT_EQ(editTop.y() - 1, display->geometry().bottom() + 1);
    EXPECT_EQ(editTop.x() - 2, display->x());
    EXPECT_EQ(edit->width(), display->width());
    // The display is a window of its own, which the system does not move along with the form; it
    // has to follow by itself.
    f.Form.move(f.Form.pos() + QPoint(40, 30));
    QApplication::processEvents();
    EXPECT_EQ(edit->mapToGlobal(QPoint(0, 0)).x() - 2, display->x());

    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(nullptr, edit->findChild<TMvCalcTapeDisplay*>());
    EXPECT_EQ("20", edit->text());
    EXPECT_EQ(20, edit->Value());
    // The total comes back selected, so the next key typed replaces it.
    EXPECT_TRUE(edit->hasSelectedText());

    // Enter completes what was typed last; an operator with an empty edit repeats the number.
    edit->clear();
    QTest::keyClicks(edit, "2+3*4");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(20, edit->Value());
    edit->clear();
    QTest::keyClicks(edit, "5+");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(10, edit->Value());

    // A slash into an empty edit on an empty tape only shows the tape.
    edit->clear();
    QTest::keyClicks(edit, "/");
    // Looked up again, since the display found earlier went away when Return closed the tape.
    display = edit->findChild<TMvCalcTapeDisplay*>();
    ASSERT_NE(nullptr, display);
    EXPECT_TRUE(display->Lines().isEmpty());
    EXPECT_EQ("", edit->text());
}

TEST(CalcTape, DivisionByZeroIsRefused)
{
    // Must be in place before the keys are sent, so that the warning is recorded for the checks
    // below.
    TRecordingMessagesScope messages;
    TControlForm<TCustomMvCalcEdit> f;
    auto* edit = f.Edit();
    f.Enter();
    QTest::keyClicks(edit, "8/0");
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(1, messages.Messages->Shown.size());
    EXPECT_EQ("warning||Cannot divide by zero.||", messages.Messages->Shown.first());
    auto* display = edit->findChild<TMvCalcTapeDisplay*>();
    ASSERT_NE(nullptr, display);
    // The refused divisor is not on the tape but still in the edit, where it can be corrected.
    EXPECT_EQ(QStringList{"8.00 /"}, display->Lines());
    EXPECT_EQ("0", edit->text());

    // Leaving cannot complete it either: the edit keeps the focus.
    bool exited = false;
    edit->OnExit = [&](QObject*) { exited = true; };
    f.Leave();
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_FALSE(exited);

    // Without the selection the 2 would be added to the refused 0 instead of replacing it. The
    // waiting "8 /" then gives 4.
    edit->selectAll();
    QTest::keyClicks(edit, "2");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(4, edit->Value());
}

TEST(CalcTape, NegativeTotalWhereNegativesAreNotAllowed)
{
    TControlForm<TCustomMvCalcEdit> f;
    auto* edit = f.Edit();
    // A minimum of 0 rules negatives out. The total 2 - 5 = -3 is taken as 0.
    edit->SetMinValue(0);
    f.Enter();
    edit->selectAll();
    QTest::keyClicks(edit, "2-5");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(0, edit->Value());
    EXPECT_EQ("0", edit->text());
}

TEST(CalcTape, RangeMessages)
{
    TPinnedLocale locale;
    const TMvFloatValidator validator(DotSettings());
    struct Case
    {
        double Value, Min, Max;
        const char* Message;
        double Bound;
        bool Under;
    };
    // A limit of 0 has its own wording; other limits are named in the message with two decimals.
    // Bound is the limit that was broken, not the value refused: for 2000 in 0 to 1000 it is 1000.
    const Case cases[] = {
        {-1, 0, 10, "Negative values not allowed", 0, true},
        {5, 10, 100, "Minimum allowed is 10.00", 10, true},
        {1, -10, 0, "Positive values not allowed", 0, false},
        {2000, 0, 1000, "Maximum allowed is 1,000.00", 1000, false},
    };
    for (const Case& c : cases) {
        try {
            validator.ValidateRange(c.Value, c.Min, c.Max);
            // Reached only when nothing was thrown.
            ADD_FAILURE() << c.Message;
        } catch (const EMvFloatValueException& e) {
            EXPECT_EQ(c.Message, e.Message());
            EXPECT_EQ(c.Bound, e.Value());
            EXPECT_EQ(c.Under, dynamic_cast<const EMvFloatUnderValueException*>(&e) != nullptr);
        }
    }
    // Both limits belong to the range.
    EXPECT_TRUE(validator.ValidateRange(10, 10, 10));

    // On the edit: the message goes to OnInvalidValue, the edit keeps the focus and OnExit
    // does not fire.
    TControlForm<TCustomMvCalcEdit> f;
    auto* edit = f.Edit();
    edit->SetMinValue(10);
    QString reported;
    bool exited = false;
    edit->OnInvalidValue = [&](QObject*, const EMvFloatValueException& e) {
        reported = e.Message();
    };
    edit->OnExit = [&](QObject*) { exited = true; };
    f.Enter();
    edit->selectAll();
    QTest::keyClicks(edit, "5");
    f.Leave();
    EXPECT_EQ("Minimum allowed is 10.00", reported);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_FALSE(exited);
    // The refused text is selected, so typing "12" below replaces it and does not make "512".
    EXPECT_EQ("5", edit->selectedText());
    // The text stands left while the edit is being worked in and goes back to the right once
    // leaving succeeds.
    EXPECT_EQ(Qt::AlignLeft, edit->alignment() & Qt::AlignHorizontal_Mask);

    QTest::keyClicks(edit, "12");
    f.Leave();
    EXPECT_TRUE(exited);
    EXPECT_EQ(12, edit->Value());
    EXPECT_EQ(Qt::AlignRight, edit->alignment() & Qt::AlignHorizontal_Mask);
}
