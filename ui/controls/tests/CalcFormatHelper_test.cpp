/*
 * Checks how number text is parsed, filtered key by key and reformatted, first on a bare
 * TMvCalcFormatHelper and at the end through an edit driven by key events. The parsing and typing
 * tests run the same expectations under a full-stop and a comma locale. The reformatting and
 * deleting calls change text and caret in place, so the tests read their own variables after each
 * call. A refused key comes back as a null character.
 */
#include "ui/controls/MvCalcEdit.h"

#include "WidgetTestSupport.h"

namespace {

// The text written for the comma locale: full stops and commas swap places.
QString Swapped(QString text)
{
    // Each character is looked at once, so a comma made from a full stop is not turned back:
    // "1,234.50" becomes "1.234,50".
    for (QChar& c : text)
        c = c == u'.' ? u',' : c == u',' ? u'.' : c;
    return text;
}

struct TSettingsCase
{
    const char* Name;
    TFormatSettings Settings;
    bool Swap;
};

std::vector<TSettingsCase> BothLocales()
{
    return {{"dot", DotSettings(), false}, {"comma", CommaSettings(), true}};
}

} // namespace

TEST(CalcFormatHelper, ParsesUnderBothSeparators)
{
    struct Case
    {
        const char* Text; // as written under the full stop
        double Expected;
    };
    // Parentheses or a trailing minus negate. A second decimal separator ends the number, so
    // "1.2.3" reads as 1.2, while a minus between digits makes the whole text 0. Thousand
    // separators are dropped wherever they stand: "1,2,3" is 123.
    const Case cases[] = {
        {"(1,234.50)", -1234.5}, {"1,234.50-", -1234.5}, {"$ 12", 12}, {"-", 0},   {" - ", 0},
        {"1.2.3", 1.2},          {"12-34", 0},           {"", 0},      {"   ", 0}, {"abc", 0},
        {"-.5", -0.5},           {"12,345.5", 12345.5},  {"(7)", -7},  {"0.0", 0}, {"--3", 0},
        {"1,2,3", 123},
    };
    for (const auto& locale : BothLocales()) {
        TMvCalcFormatHelper helper(locale.Settings);
        for (const Case& c : cases) {
            const QString text =
                locale.Swap ? Swapped(QString::fromUtf8(c.Text)) : QString::fromUtf8(c.Text);
            EXPECT_DOUBLE_EQ(c.Expected, helper.GetFloatForString(text))
                << locale.Name << ": " << text.toStdString();
        }
    }
}

TEST(CalcFormatHelper, KeyRules)
{
    TMvCalcFormatHelper helper(DotSettings());
    struct Case
    {
        char16_t Key;
        bool AllowNegative;
        const char* Text;
        const char* Selected;
        bool Kept;
    };
    // A second decimal separator or opening parenthesis is refused unless the selection, which the
    // key replaces, holds the first: in "1.5" a full stop is kept only with ".5" selected. The
    // signs "-" and "(" also need AllowNegative.
    const Case cases[] = {
        {u'.', true, "1.5", "", false},
        {u'.', true, "1.5", ".5", true},
        {u'.', true, "15", "", true},
        {u'(', true, "(1", "", false},
        {u'(', true, "(1", "(1", true},
        {u'(', false, "1", "", false},
        {u'-', true, "", "", true},
        {u'-', false, "", "", false},
        {u')', true, "(1", "", true},
        {u'7', true, "1", "", true},
        {u',', true, "1", "", true},
        {u'a', true, "1", "", false},
        {u' ', true, "1", "", false},
        {CalcKey::CtrlA, true, "1", "", false},
        {CalcKey::CtrlZ, true, "1", "", false},
        {CalcKey::CtrlC, true, "1", "", true},
        {CalcKey::CtrlV, true, "1", "", true},
        {CalcKey::CtrlX, true, "1", "", true},
        {CalcKey::Backspace, true, "1", "", true},
        {CalcKey::Enter, true, "1", "", true},
    };
    for (const Case& c : cases) {
        // The key is passed by reference and a refusal overwrites it with null, so each case
        // starts from a fresh one.
        QChar key(c.Key);
        helper.ValidateKey(key, c.AllowNegative, c.Text, c.Selected);
        EXPECT_EQ(c.Kept, !key.isNull()) << int(c.Key) << " in " << c.Text;
    }
    // Without thousand separators the separator key is refused too.
    TFormatSettings plain = DotSettings();
    plain.ThousandSeparator = QChar();
    QChar comma(u',');
    TMvCalcFormatHelper(plain).ValidateKey(comma, true, "1", "");
    EXPECT_TRUE(comma.isNull());

    // Two currency decimals: a third decimal is refused after the separator only.
    struct Places
    {
        int SelStart;
        int SelLength;
        bool Kept;
    };
    // In "1.23" carets 4 and 2 lie behind the separator, where a digit would be the third decimal;
    // 1 and 0 lie before it. A selection makes room: 3+1 replaces the "3", and 1+1 replaces the
    // separator itself, leaving "1923".
    for (const Places& p :
         {Places{4, 0, false}, Places{2, 0, false}, Places{1, 0, true}, Places{0, 0, true},
          Places{0, 4, true}, Places{3, 1, true}, Places{1, 1, true}}) {
        QChar key(u'9');
        helper.ValidateKeyDecimalPlaces(key, "1.23", p.SelStart, p.SelLength);
        EXPECT_EQ(p.Kept, !key.isNull()) << p.SelStart << "+" << p.SelLength;
    }
    // This check limits digits only. A letter passes through it unchanged, as refusing letters is
    // left to ValidateKey.
    QChar letter(u'x');
    helper.ValidateKeyDecimalPlaces(letter, "1.23", 4, 0);
    EXPECT_EQ(QChar(u'x'), letter);

    TCalcOperator op;
    EXPECT_TRUE(helper.IsOperator(u'/', op));
    EXPECT_EQ(TCalcOperator::copDivide, op);
    EXPECT_FALSE(helper.IsOperator(u'%'));
}

TEST(CalcFormatHelper, ReformatsAsTheUserTypesKeepingTheCaret)
{
    for (const auto& locale : BothLocales()) {
        TMvCalcFormatHelper helper(locale.Settings);
        const QChar decimal = locale.Settings.DecimalSeparator;
        QString text;
        int caret = 0;
        // Plays the part of the edit: insert at the caret, step over the character, then reformat.
        // After "1,234" the caret is 5; typing 5 gives "1,2345" with caret 6, which is regrouped
        // to "12,345" with the caret still at the end.
        auto type = [&](QChar c) {
            text.insert(caret++, c);
            helper.ReformatValue(text, caret);
        };
        for (QChar c : QStringLiteral("12345"))
            type(c);
        EXPECT_EQ(locale.Swap ? "12.345" : "12,345", text) << locale.Name;
        EXPECT_EQ(6, caret);
        // A separator at the end has to survive the reformatting although no decimal follows yet,
        // or the decimals could never be typed.
        type(decimal);
        EXPECT_EQ(locale.Swap ? "12.345," : "12,345.", text);
        EXPECT_EQ(7, caret);
        type(u'5');
        EXPECT_EQ(locale.Swap ? "12.345,5" : "12,345.5", text);
        EXPECT_EQ(8, caret);

        // A digit typed in the middle keeps the caret behind it.
        text = locale.Swap ? "1.234" : "1,234";
        caret = 1;
        type(u'9');
        EXPECT_EQ(locale.Swap ? "19.234" : "19,234", text);
        EXPECT_EQ(2, caret);

        // A leading separator gets its zero; the caret stays behind the digit typed.
        text.clear();
        caret = 0;
        // Two keys are typed but the caret ends at 3, because the added zero counts as well.
        type(decimal);
        type(u'5');
        EXPECT_EQ(QString("0") + decimal + "5", text);
        EXPECT_EQ(3, caret);
    }
    // What reads as zero stays as typed.
    TMvCalcFormatHelper helper(DotSettings());
    // Texts such as "-" or "0." are stages on the way to "-3" or "0.5"; rewriting them would undo
    // the user's typing.
    for (const char* typed : {"0", "-", "0.", "0.0", "-0"}) {
        QString text = typed;
        int caret = int(text.size());
        helper.ReformatValue(text, caret);
        EXPECT_EQ(typed, text);
    }
}

TEST(CalcFormatHelper, CaretPositionsAmongFormatting)
{
    TMvCalcFormatHelper helper(DotSettings());
    // Of the five characters before the caret, "$" and "," are formatting: the offset is 2 and the
    // real position 5 - 2 = 3. The other way round, real position 2 lies behind "$1,2", which is
    // 4. Positions past the end stop at the text's length, and a text without digits gives 0.
    EXPECT_EQ(2, helper.GetCaretOffset(5, "$1,23"));
    EXPECT_EQ(3, helper.GetRealCaretPos(5, "$1,23"));
    EXPECT_EQ(4, helper.GetStringPosForRealPos(2, "$1,23"));
    EXPECT_EQ(5, helper.GetStringPosForRealPos(9, "$1,23"));
    EXPECT_EQ(0, helper.GetStringPosForRealPos(2, "$"));
    // Decimals are counted up to the next separator, so the "3" does not count.
    EXPECT_EQ(2, helper.GetNumberOfEditDecimals("1.25.3"));
    EXPECT_EQ(2, helper.GetDecimalPos("1.25"));
    EXPECT_EQ(-1, helper.GetDecimalPos("125"));

    QString text = "$1,234.50";
    int caret = 5; // before the 4
    // Before the caret stand "$1,23"; without "$" and "," three characters remain, so the caret is
    // still before the 4.
    helper.RemoveFormattingFromFloatString(text, caret);
    EXPECT_EQ("1234.50", text);
    EXPECT_EQ(3, caret);

    // Delete before a thousand separator takes the separator and moves past it.
    text = "12,345";
    caret = 2;
    helper.DeleteKeyDownHandler(CalcKey::VkDelete, Qt::NoModifier, text, caret);
    EXPECT_EQ("12345", text);
    EXPECT_EQ(3, caret);
    // The text has five characters now, so caret 6 lies past its end and the key changes nothing.
    caret = 6;
    helper.DeleteKeyDownHandler(CalcKey::VkDelete, Qt::NoModifier, text, caret);
    EXPECT_EQ("12345", text);
}

TEST(CalcFormatHelper, DecimalSeparatorThatMeansSomethingToExpressions)
{
    // A separator that is special in a pattern is taken as itself.
    TFormatSettings fs = DotSettings();
    // In a regular expression "^" anchors and "|" separates alternatives, so both must be escaped
    // before they go into one.
    fs.DecimalSeparator = u'^';
    fs.ThousandSeparator = u'|';
    TMvCalcFormatHelper helper(fs);
    EXPECT_DOUBLE_EQ(1234.5, helper.GetFloatForString("1|234^5"));
    EXPECT_EQ(1, helper.GetNumberOfEditDecimals("1^5"));
    EXPECT_EQ(0, helper.GetNumberOfEditDecimals("1a5"));
}

TEST(CalcFormatHelper, TypingIntoTheEdit)
{
    TControlForm<TCustomMvCalcEdit> f;
    auto* edit = f.Edit();
    f.Enter();
    // The typed digits replace whatever the edit showed on entry.
    edit->selectAll();
    QTest::keyClicks(edit, "12345");
    EXPECT_EQ("12,345", edit->text());
    EXPECT_EQ(6, edit->cursorPosition());
    QTest::keyClick(edit, Qt::Key_Period);
    EXPECT_EQ("12,345.", edit->text());
    QTest::keyClick(edit, Qt::Key_5);
    EXPECT_EQ("12,345.5", edit->text());
    EXPECT_EQ(8, edit->cursorPosition());

    // A refused key leaves the text as it was.
    QTest::keyClicks(edit, "x.");
    // Ctrl+A is one of the keys ValidateKey refuses, so it selects nothing here, unlike in a plain
    // QLineEdit.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ("12,345.5", edit->text());
    EXPECT_FALSE(edit->hasSelectedText());

    // Delete over a separator takes the digit behind it.
    edit->setCursorPosition(2);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ("1,245.5", edit->text());

    // The keypad's decimal key types the separator.
    edit->selectAll();
    QTest::keyClicks(edit, "3");
    // The event carries a comma, yet the full stop of this locale is expected: the keypad modifier
    // decides.
    QTest::keyClick(edit, Qt::Key_Comma, Qt::KeypadModifier);
    EXPECT_EQ("3.", edit->text());
    f.Leave();
    // Leaving reads the text into the value and writes it back, which drops the separator without
    // decimals.
    EXPECT_EQ(3.0, edit->Value());
    EXPECT_EQ("3", edit->text());
}
