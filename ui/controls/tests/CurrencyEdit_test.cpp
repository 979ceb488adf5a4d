/*
 * Checks how amounts are shown, typed, validated and committed in a plain currency edit, a
 * currency label and their field-bound counterparts. Entering an edit swaps the formatted money
 * text for a plain number, and leaving it commits the number and formats it again. In the bound
 * edit, leaving writes to the current record, while the stored row changes when the source posts.
 * The bound tests share the table and data source that their fixture builds anew for each case.
 */
#include "ui/controls/MvCurrencyEdit.h"
#include "ui/controls/MvCurrencyLabel.h"
#include "ui/controls/MvDBCurrencyEdit.h"
#include "ui/controls/MvDBCurrencyText.h"

#include "ControlsTestSupport.h"
#include "WidgetTestSupport.h"

#include <QClipboard>

namespace {

// Reads the colour from the widget's palette, so no painting is needed to check it.
QColor TextColour(const QWidget& w)
{
    return w.palette().color(QPalette::Text);
}

} // namespace

TEST(CurrencyEdit, MoneyTextColourAndThePlainNumberWhileEditing)
{
    TControlForm<TMvCurrencyEdit> f;
    auto* edit = f.Edit();
    edit->SetValue(-12.5);
    EXPECT_EQ("-$12.50", edit->text());
    EXPECT_NE(QColor(Qt::red), TextColour(*edit));

    // The edit is handed a plain pointer to this local. The controllers are declared after the
    // form and so are destroyed before the edit, which is why the test ends by setting the
    // controller to nullptr.
    TFixedFormatController red(DotSettings(), true);
    edit->SetFormatController(&red);
    EXPECT_EQ(QColor(Qt::red), TextColour(*edit));
    TFixedFormatController plain(DotSettings(), false);
    edit->SetFormatController(&plain);
    EXPECT_NE(QColor(Qt::red), TextColour(*edit));
    edit->SetFormatController(&red);

    // Entering drops the currency symbol, selects the whole number, aligns it left and takes off
    // the red. Leaving restores the money text and the right alignment.
    f.Enter();
    EXPECT_EQ("-12.50", edit->text());
    EXPECT_EQ(edit->text(), edit->selectedText());
    EXPECT_EQ(Qt::AlignLeft, edit->alignment() & Qt::AlignHorizontal_Mask);
    EXPECT_NE(QColor(Qt::red), TextColour(*edit));
    f.Leave();
    EXPECT_EQ("-$12.50", edit->text());
    EXPECT_EQ(Qt::AlignRight, edit->alignment() & Qt::AlignHorizontal_Mask);

    // The controller's locale changing refreshes the text.
    red.Change(CommaSettings());
    EXPECT_EQ("-12,50 €", edit->text());
    edit->SetUseCurrencySymbol(false);
    EXPECT_EQ("-12,50", edit->text());
    edit->SetFormatController(nullptr);
}

TEST(CurrencyEdit, DerivedBoundsAndSigns)
{
    TControlForm<TMvCurrencyEdit> f;
    auto* edit = f.Edit();
    EXPECT_TRUE(edit->AllowNegative());
    edit->SetMinValue(0);
    EXPECT_FALSE(edit->AllowNegative());
    // The -5 is kept although the minimum is 0, but MaxValue() reads as 0 while the minimum is
    // above it. Once the minimum falls to -10, the -5 shows again.
    edit->SetMaxValue(-5);
    EXPECT_EQ(0, edit->MaxValue());
    edit->SetMinValue(-10);
    EXPECT_EQ(-5, edit->MaxValue());

    f.Enter();
    edit->clear();
    QTest::keyClicks(edit, "-");
    EXPECT_EQ("-", edit->text());
    edit->clear();
    // The sign is judged against the bounds as it is typed: with a minimum of -10 the "-" went in,
    // with a minimum of 0 it is refused at once.
    edit->SetMinValue(0);
    QTest::keyClicks(edit, "-");
    EXPECT_EQ("", edit->text());
    QTest::keyClicks(edit, "0");
    EXPECT_EQ("0", edit->text());
}

TEST(CurrencyEdit, CommittedChangesAreReported)
{
    TControlForm<TMvCurrencyEdit> f;
    auto* edit = f.Edit();
    edit->SetValue(5);
    int changes = 0;
    edit->OnEditValueChanged = [&](QObject*) { ++changes; };
    f.Enter();
    f.Leave();
    EXPECT_EQ(0, changes);
    f.Enter();
    // Entering selected the old text, so the 7 replaces it. Return commits and reports the change;
    // the Leave that follows finds nothing new and does not report it again.
    QTest::keyClicks(edit, "7");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(1, changes);
    f.Leave();
    EXPECT_EQ(1, changes);
    EXPECT_EQ(7, edit->Value());

    // Pasted text that is no number reads 0.
    QApplication::clipboard()->setText("twelve");
    f.Enter();
    edit->selectAll();
    // Pasting does not go through the check on typed characters, so the word does get into the
    // edit. It is turned into 0 on leaving, and going from 7 to 0 is the second reported change.
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ("twelve", edit->text());
    f.Leave();
    EXPECT_EQ(0, edit->Value());
    EXPECT_EQ("$0.00", edit->text());
    EXPECT_EQ(2, changes);
}

TEST(CurrencyEdit, Labels)
{
    TPinnedLocale locale;
    TMvCurrencyLabel label;
    label.SetValue(5);
    label.SetDisplayPrefix("Total");
    EXPECT_EQ("Total $5.00", label.text());
    label.SetValue(-1234.56789);
    // The label keeps four decimals, so -1234.56789 is held as -1234.5679. The two decimals of the
    // text come from formatting and do not alter the value.
    EXPECT_EQ(-1234.5679, label.Value());
    EXPECT_EQ("Total -$1,234.57", label.text());
    label.SetDisplaySuffix("/ha");
    label.SetUseCurrencySymbol(false);
    EXPECT_EQ("Total -1,234.57 /ha", label.text());
    label.SetUseThousandSeparator(false);
    EXPECT_EQ("Total -1234.57 /ha", label.text());
    // Decimal places count only once the locale's are not used.
    label.SetDecimalPlaces(0);
    EXPECT_EQ("Total -1234.57 /ha", label.text());
    label.SetUseLocaleDecimals(false);
    EXPECT_EQ("Total -1235 /ha", label.text());

    TFixedFormatController controller(CommaSettings());
    label.SetFormatController(&controller);
    // Without symbol, thousand separator and decimals, nothing in the text depends on the locale,
    // so the new controller leaves it as it was. With the symbol on, its place follows the locale
    // too: after the number for the euro, between minus and number for the dollar.
    EXPECT_EQ("Total -1235 /ha", label.text());
    label.SetUseCurrencySymbol(true);
    EXPECT_EQ("Total -1235 € /ha", label.text());
    controller.Change(DotSettings());
    EXPECT_EQ("Total -$1235 /ha", label.text());
    label.SetFormatController(nullptr);
}

// Gives the bound cases a suite name of their own and takes the table, the data source and the
// pinned locale from the base.
class CurrencyEditBound : public BoundControlTest
{};

TEST_P(CurrencyEditBound, EditsPostsAndUndoes)
{
    TControlForm<TMvDBCurrencyEdit> f;
    auto* edit = f.Edit();
    edit->SetDataSource(Source.get());
    edit->SetDataField("Amount");
    EXPECT_EQ("$1,234.50", edit->text());
    EXPECT_EQ(Qt::AlignRight, edit->alignment() & Qt::AlignHorizontal_Mask);
    EXPECT_TRUE(edit->isReadOnly());

    f.Enter();
    EXPECT_EQ("1,234.50", edit->text());
    EXPECT_EQ(edit->text(), edit->selectedText());
    // Entering the edit does not touch the record. The first typed key puts the source into edit
    // mode.
    EXPECT_EQ(TDbDataSetState::dsBrowse, Source->State());
    QTest::keyClicks(edit, "99");
    EXPECT_EQ(TDbDataSetState::dsEdit, Source->State());
    EXPECT_EQ("99", edit->text());

    // Escape brings the field's value back, selected.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ("1,234.50", edit->text());
    EXPECT_EQ(edit->text(), edit->selectedText());

    QTest::keyClicks(edit, "1.23");
    QTest::keyClicks(edit, "4"); // a third decimal is refused
    EXPECT_EQ("1.23", edit->text());
    f.Leave();
    EXPECT_EQ("$1.23", edit->text());
    EXPECT_EQ(1.23, Table->FieldByName("Amount").AsCurrency());
    // Leaving has changed the record in memory, but the row still holds 1234.5 until Post.
    EXPECT_EQ(1234.5, StoredAmount("Fencing"));
    Source->Post();
    EXPECT_EQ(1.23, StoredAmount("Fencing"));

    // The next record shows through the same edit.
    Source->Next();
    EXPECT_EQ("-$12.50", edit->text());
}

TEST_P(CurrencyEditBound, MinusStartsTheTapeAndTotalsAreRounded)
{
    TControlForm<TMvDBCurrencyEdit> f;
    auto* edit = f.Edit();
    edit->SetDataSource(Source.get());
    edit->SetDataField("Amount");
    f.Enter();
    // After a number, "-" is an operator: it opens the tape with 5 and empties the edit for the
    // next operand. Return works out 5 - 2, closes the tape and leaves the result in the edit.
    QTest::keyClicks(edit, "5-");
    ASSERT_NE(nullptr, edit->CalcTapeDisplay());
    EXPECT_EQ("", edit->text());
    QTest::keyClicks(edit, "2");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(nullptr, edit->CalcTapeDisplay());
    EXPECT_EQ(3, edit->Value());
    EXPECT_EQ("3.00", edit->text());

    struct Case
    {
        const char* Keys;
        double Expected;
    };
    // Totals are rounded to cents with halves away from zero: 2.345 gives 2.35 and -2.345 gives
    // -2.35. The leading 0 gives the minus a number to follow, so that it acts as an operator.
    for (const Case& c : {Case{"2345/1000", 2.35}, Case{"1/3", 0.33}, Case{"0-2345/1000", -2.35}}) {
        edit->selectAll();
        QTest::keyClicks(edit, c.Keys);
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(c.Expected, edit->Value()) << c.Keys;
    }

    // An opening parenthesis makes the number negative.
    edit->selectAll();
    QTest::keyClicks(edit, "(5");
    f.Leave();
    EXPECT_EQ(-5, edit->Value());
    EXPECT_EQ("-$5.00", edit->text());
    Source->Post();
    EXPECT_EQ(-5, StoredAmount("Fencing"));
}

TEST_P(CurrencyEditBound, RefusedValuesKeepTheFocusAndTheRow)
{
    // Declared before the form, so the hook is still in place while the form and its edit are
    // destroyed.
    TUnhandled unhandled;
    TControlForm<TMvDBCurrencyEdit> f;
    auto* edit = f.Edit();
    edit->SetDataSource(Source.get());
    edit->SetDataField("Amount");
    edit->SetMinValue(0);
    QString invalid;
    int exits = 0;
    // Range errors arrive here and not in the unhandled hook. The count of 1 after the second
    // refusal below shows that the first one did not reach the hook.
    edit->OnInvalidValue = [&](QObject*, const EMvFloatValueException& e) {
        invalid = e.Message();
    };
    edit->OnExit = [&](QObject*) { ++exits; };

    // Out of range: the message, the focus kept, no exit, the stored row as it was.
    f.Enter();
    QTest::keyClicks(edit, "(5");
    f.Leave();
    EXPECT_EQ("Negative values not allowed", invalid);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(0, exits);
    EXPECT_EQ(edit->text(), edit->selectedText());
    EXPECT_EQ(1234.5, StoredAmount("Fencing"));

    // A value the record refuses (beyond what money keeps exactly): the focus stays with the
    // text selected, and the error goes on to the program's handling.
    edit->selectAll();
    QTest::keyClicks(edit, "999999999999");
    f.Leave();
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ("999,999,999,999", edit->selectedText());
    ASSERT_EQ(1, unhandled.Messages.size());
    EXPECT_TRUE(unhandled.Messages.first().startsWith("Value out of range for field 'Amount'"))
        << unhandled.Messages.first().toStdString();
    EXPECT_EQ(0, exits);
    Source->Cancel();
    EXPECT_EQ(1234.5, StoredAmount("Fencing"));

    // A record another user holds: typing is refused and the text stays as it was.
    auto other = Connect(100);
    TDbTable otherTable(other.get());
    otherTable.SetTableName("Costs");
    otherTable.Open();
    // Takes the lock on the record. The typed 7 needs edit mode, which fails on the lock, so the
    // source stays in dsBrowse and a second message reaches the hook.
    otherTable.Edit();
    edit->selectAll();
    const QString before = edit->text();
    QTest::keyClicks(edit, "7");
    EXPECT_EQ(before, edit->text());
    EXPECT_EQ(TDbDataSetState::dsBrowse, Source->State());
    EXPECT_EQ(2, unhandled.Messages.size());
    otherTable.Cancel();

    f.Leave();
    EXPECT_EQ(1, exits);
    EXPECT_EQ(1234.5, StoredAmount("Fencing"));
}

namespace {

// Counts the focus losses a widget sees because its window stopped being the active one.
class TWindowFocusLossCounter : public QObject
{
public:
    explicit TWindowFocusLossCounter(QWidget* aWidget) { aWidget->installEventFilter(this); }
    int Count = 0;

protected:
    // Returning false passes the event on, so the edit handles its focus loss as it would without
    // the counter.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent*>(e)->reason() == Qt::ActiveWindowFocusReason)
            ++Count;
        return false;
    }
};

// Enters the form's edit, lets another window take over and gives the form back: the edit sees
// the window go and come back, and neither leaves nor enters again; the next control does.
template <class TEdit> void SwitchingWindowsNeitherLeavesNorEnters(TControlForm<TEdit>& f)
{
    auto* edit = f.Edit();
    int enters = 0;
    int exits = 0;
    edit->OnEnter = [&](QObject*) { ++enters; };
    edit->OnExit = [&](QObject*) { ++exits; };
    TWindowFocusLossCounter windowLeft(edit);
    f.Enter();
    ASSERT_EQ(1, enters);
    QTest::keyClicks(edit, "42");

    QWidget message;
    message.resize(100, 100);
    message.show();
    QApplication::setActiveWindow(&message);
    // Lets the pending activation and focus events reach the edit before the form is made active
    // again.
    QApplication::processEvents();
    QApplication::setActiveWindow(&f.Form);
    QApplication::processEvents();
    // Proves that the edit did lose the focus to the other window. Without this, the checks on
    // enters and exits could pass with no switch having taken place.
    EXPECT_EQ(1, windowLeft.Count);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(1, enters);
    EXPECT_EQ(0, exits);
    EXPECT_EQ("42", edit->text());

    f.Leave();
    EXPECT_EQ(1, exits);
    EXPECT_EQ(42, edit->Value());
}

} // namespace

TEST(CurrencyEdit, AnotherWindowTakingOverIsNoLeavingOfTheField)
{
    TControlForm<TMvCurrencyEdit> f;
    SwitchingWindowsNeitherLeavesNorEnters(f);
}

TEST_P(CurrencyEditBound, AnotherWindowTakingOverIsNoLeavingOfTheField)
{
    TControlForm<TMvDBCurrencyEdit> f;
    f.Edit()->SetDataSource(Source.get());
    f.Edit()->SetDataField("Amount");
    SwitchingWindowsNeitherLeavesNorEnters(f);
    // The final Leave in the helper has written the 42 to the field of the current record.
    EXPECT_EQ(42, Table->FieldByName("Amount").AsCurrency());
}

TEST_P(CurrencyEditBound, CurrencyTextOfAField)
{
    TMvDBCurrencyText text;
    EXPECT_EQ("", text.text());
    text.SetDataSource(Source.get());
    text.SetDataField("Amount");
    text.SetDisplaySuffix("/ha");
    // With a suffix set and no prefix, the text still has the space that stands between prefix and
    // amount.
    EXPECT_EQ(" $1,234.50 /ha", text.text());
    text.SetDisplayPrefix("Cost");
    Source->Next();
    EXPECT_EQ("Cost -$12.50 /ha", text.text());
    text.SetDataField("");
    EXPECT_EQ("", text.text());
}

QV_ON_EACH_ENGINE(CurrencyEditBound);
