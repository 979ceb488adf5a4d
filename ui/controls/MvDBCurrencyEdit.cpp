/*
 * Edits a field's amount as text, with FDataLink between the two: OnDataChange runs DataChange to
 * show the field, OnUpdateData runs UpdateData to write the text back. Typed characters pass the
 * format helper, then EditLink asks for edit mode, and only then does the text change; textChanged
 * runs Change, which marks the link modified and regroups the digits. Leaving writes a modified
 * record, completes a calculation on the tape and checks the range, in that order, and a failure
 * takes the focus back. FFocused chooses the form of the text; FChanging and FRefocusing hold off
 * re-entry.
 */
#include "ui/controls/MvDBCurrencyEdit.h"

#include "core/options/MvFormatSettings.h"
#include "ui/controls/MvCalcEdit.h"

#include <QApplication>
#include <QKeyEvent>

#include <cmath>

namespace {

// Both bounds start from this, one of them negated, so no finite amount is out of range until a
// bound is set.
constexpr double LargestValue = 1.7976931348623057E+308;

// Half away from zero to the given decimals, worked as the tape's total is rounded: divided by
// the power of ten below one, so that 2.345 held as a double still gives 2.35.
double RoundHalfAway(double value, int decimals)
{
    const double unit = std::pow(10.0, -decimals);
    const double scaled = value / unit;
    // The half takes the sign of the value because trunc cuts towards zero: -2.5 to 0 decimals
    // becomes -3.0 and stays -3, where adding 0.5 would give -2.
    return std::trunc(value >= 0 ? scaled + 0.5 : scaled - 0.5) * unit;
}

} // namespace

TMvDBCurrencyEdit::TMvDBCurrencyEdit(QWidget* AOwner)
    : QLineEdit(AOwner)
    , FFormatSettings(TQvLocaleFormatController::SystemUserFormatSettings())
    , FMaxValue(LargestValue)
    , FMinValue(-LargestValue)
{
    QLineEdit::setReadOnly(true);
    FCalcTapePopup = new TMvCalcTapePopup(this, FCalcTape);
    FCalcFormatHelper = std::make_shared<TMvCalcFormatHelper>(FormatSettings());
    FDataLink = new TMvFieldDataLink(this);
    FDataLink->OnDataChange = [this] { DataChange(); };
    FDataLink->OnEditingChange = [this] { QLineEdit::setReadOnly(!FDataLink->Editing()); };
    FDataLink->OnUpdateData = [this] { UpdateData(); };
    connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
    DataChange();
}

TMvDBCurrencyEdit::~TMvDBCurrencyEdit()
{
    if (FFormatController)
        FFormatController->UnRegisterForChange(FControllerToken);
    // The callbacks capture this edit and call its methods, so they are cut before its members go.
    FDataLink->OnDataChange = nullptr;
    FDataLink->OnEditingChange = nullptr;
    FDataLink->OnUpdateData = nullptr;
    FCalcTapePopup->Hide();
}

void TMvDBCurrencyEdit::SetFormatController(TMvLocaleFormatController* value)
{
    if (FFormatController)
        FFormatController->UnRegisterForChange(FControllerToken);
    FFormatController = value;
    if (value)
        FControllerToken = value->RegisterForChange([this] { FormatControllerChanged(); });
    FormatControllerChanged();
}

void TMvDBCurrencyEdit::FormatControllerChanged()
{
    // The helper comes first: DataChange sets the text, which runs Change, and that reads the text
    // back through the helper. With the old separators it could take the new text for another
    // number.
    FCalcFormatHelper->SetFormatSettings(FormatSettings());
    DataChange();
}

TFormatSettings TMvDBCurrencyEdit::FormatSettings() const
{
    TFormatSettings fs = FFormatController ? FFormatController->FormatSettings() : FFormatSettings;
    if (!FUseThousandSeparator)
        fs.ThousandSeparator = QChar();
    if (!FUseLocaleDecimals)
        fs.CurrencyDecimals = FDecimalPlaces;
    if (!FUseCurrencySymbol)
        fs.CurrencyString.clear();
    return fs;
}

void TMvDBCurrencyEdit::SetUseThousandSeparator(bool value)
{
    FUseThousandSeparator = value;
    DataChange();
}

void TMvDBCurrencyEdit::SetUseLocaleDecimals(bool value)
{
    FUseLocaleDecimals = value;
    FCalcFormatHelper->SetFormatSettings(FormatSettings());
    DataChange();
}

void TMvDBCurrencyEdit::SetUseCurrencySymbol(bool value)
{
    FUseCurrencySymbol = value;
    DataChange();
}

double TMvDBCurrencyEdit::MinValue() const
{
    // With negatives off, a lower bound of -100 reads 0 while one of 5 stays 5. FMinValue itself
    // is kept, so -100 counts again once negatives are allowed.
    return FAllowNegative || FMinValue >= 0 ? FMinValue : 0;
}

double TMvDBCurrencyEdit::MaxValue() const
{
    return FAllowNegative || FMaxValue >= 0 ? FMaxValue : 0;
}

double TMvDBCurrencyEdit::Value() const
{
    // Reads the field, not the text: a typed amount counts here only once it has been written to
    // the field.
    const TDbField field = Field();
    return field.IsValid() ? field.AsFloat() : 0;
}

void TMvDBCurrencyEdit::SetValue(double value)
{
    if (Field().IsValid())
        DataSource()->SetFieldValue(DataField(), value);
}

bool TMvDBCurrencyEdit::DataSetEditing() const
{
    return DataSource() && DataSource()->Editing();
}

void TMvDBCurrencyEdit::DataChange()
{
    const TDbField field = Field();
    if (!field.IsValid()) {
        FAlignment = Qt::AlignLeft;
        setAlignment(FAlignment | Qt::AlignVCenter);
        clear();
        return;
    }
    const Qt::Alignment alignment = DataSource()->FieldAlignment(DataField());
    if (alignment != FAlignment) {
        clear();
        if (!ReadOnly()) {
            FAlignment = alignment;
            setAlignment(FAlignment | Qt::AlignVCenter);
        }
    }
    // While the tape is up the text is an operand of the calculation, so the field's value must
    // not overwrite it.
    if (FCalcTapePopup->Shown())
        return;
    const TFormatSettings fs = FormatSettings();
    if (FFocused && FDataLink->CanModify()) {
        // The plain number, with as many decimals as the amount is kept to.
        SetEditText(MvFormatSettings::FormatNumber(field.AsCurrency(), fs.CurrencyDecimals, fs));
    } else {
        SetEditText(MvFormatSettings::FormatCurr(field.AsCurrency(), fs));
        // QLineEdit's setText clears the line's own modified flag, so it is set again while the
        // link still holds an edit.
        if (FDataLink->Editing() && FDataLink->IsModified())
            setModified(true);
    }
    UpdateFontColor();
}

void TMvDBCurrencyEdit::SetEditText(const QString& value)
{
    // Setting the same text again would lose the caret and the selection the user has.
    if (value != text())
        setText(value);
}

void TMvDBCurrencyEdit::Change()
{
    // ReformatEditText below sets the text and so raises textChanged again; the flag stops that
    // from coming back in here, as it does for an OnChange handler that sets the text.
    if (FChanging)
        return;
    FChanging = true;
    if (!FCalcTapePopup->Shown()) {
        const TDbField field = Field();
        // Numbers are compared, not texts, so putting up the field's own value, grouped or with a
        // currency string, need not count as an edit.
        if (field.IsValid() && field.AsFloat() != EditTextAsValue())
            FDataLink->Modified();
    }
    if (OnChange)
        OnChange(this);
    if (FUseThousandSeparatorInEdit)
        ReformatEditText();
    FChanging = false;
}

void TMvDBCurrencyEdit::ReformatEditText()
{
    QString value = text();
    int caret = cursorPosition();
    if (FFocused) {
        if (!DataSetEditing())
            return;
        FCalcFormatHelper->ReformatValue(value, caret);
    } else {
        // The caret is carried over as a position free of formatting: taken from the old text,
        // then placed in the money text, whose separators may stand elsewhere.
        const int real = FCalcFormatHelper->GetRealCaretPos(caret, value);
        value = MvFormatSettings::FormatCurr(Value(), FormatSettings());
        caret = FCalcFormatHelper->GetStringPosForRealPos(real, value);
    }
    if (value != text())
        setText(value);
    setCursorPosition(caret);
}

void TMvDBCurrencyEdit::UpdateData()
{
    DataSource()->SetFieldValue(DataField(), EditTextAsValue());
}

void TMvDBCurrencyEdit::SetFocused(bool value)
{
    if (FFocused == value)
        return;
    // Set before the link's Reset, since DataChange reads FFocused to pick the form of the text.
    FFocused = value;
    update();
    // The text switches between the plain number and the money text.
    FDataLink->Reset();
    UpdateFontColor();
}

void TMvDBCurrencyEdit::UpdateFontColor()
{
    QPalette colours = palette();
    // Starts from the application's colour each time, not from the current palette, so an earlier
    // red goes once the amount is no longer negative or the field is entered.
    QColor colour = QApplication::palette(this).color(QPalette::Text);
    if (!FFocused && Value() < 0 && FFormatController &&
        FFormatController->OptionsCurrency()->NegativesRed())
        colour = Qt::red;
    colours.setColor(QPalette::Text, colour);
    setPalette(colours);
}

void TMvDBCurrencyEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (event->reason() == Qt::PopupFocusReason || FRefocusing)
        return;
    // The window coming back (after a message or another window) is no entering of the field.
    if (event->reason() == Qt::ActiveWindowFocusReason && FFocused)
        return;
    // Entering starts with no edit pending, so leaving again without a change skips UpdateRecord.
    FDataLink->SetIsModified(false);
    SetFocused(true);
    ReformatEditText();
    if (OnEnter)
        OnEnter(this);
    // The line opens as soon as the field can be modified, before the record is in edit mode;
    // keyPressEvent calls EditLink ahead of each change.
    if (FDataLink->CanModify())
        QLineEdit::setReadOnly(false);
    selectAll();
}

void TMvDBCurrencyEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Another window taking over leaves the field entered: the user comes back to it as it was.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason ||
        !FFocused)
        return;
    if (FDataLink->IsModified()) {
        try {
            // FFocused is still true if this throws, so the refused text stays in its editing form
            // when the focus comes back.
            FDataLink->UpdateRecord();
        } catch (const std::exception& e) {
            // The record refused the value: the user stays to mend it.
            TakeFocusBack(false);
            HandleUnhandledException(e);
            return;
        }
    }
    SetFocused(false);
    CalcEditGuarded([this] { DoExit(); });
}

void TMvDBCurrencyEdit::DoExit()
{
    // The calculation comes first because its total goes into the field, and the range check below
    // reads the field. OnExit runs only when both have passed.
    if (!CompleteCalculation()) {
        TakeFocusBack(true);
        return;
    }
    if (DataSetEditing()) {
        try {
            TMvFloatValidator(FormatSettings()).ValidateRange(Value(), MinValue(), MaxValue());
        } catch (const EMvFloatValueException& e) {
            if (OnInvalidValue)
                OnInvalidValue(this, e);
            TakeFocusBack(true);
            return;
        }
    }
    if (OnExit)
        OnExit(this);
}

void TMvDBCurrencyEdit::TakeFocusBack(bool aEnterAgain)
{
    // With the flag set focusInEvent stops early: the typed text is not reset and OnEnter does not
    // run. After DoExit has failed the field was already left, so it is entered again in full.
    FRefocusing = !aEnterAgain;
    setFocus(Qt::OtherFocusReason);
    FRefocusing = false;
    // Covers a focus that came back without focusInEvent entering the field, as when its window is
    // not active.
    if (!FFocused)
        SetFocused(true);
    selectAll();
}

void TMvDBCurrencyEdit::mousePressEvent(QMouseEvent* event)
{
    // The first click only gives the focus, so the selected text stays selected.
    if (!FFocused) {
        setFocus(Qt::MouseFocusReason);
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void TMvDBCurrencyEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // Paste and cut from the menu change the record too.
    EditLink();
    // If the record refused, the line turns read-only before the menu is built, and QLineEdit then
    // offers no cut or paste.
    QLineEdit::setReadOnly(!FDataLink->Editing());
    QLineEdit::contextMenuEvent(event);
}

bool TMvDBCurrencyEdit::EditLink()
{
    bool editing = false;
    CalcEditGuarded([&] { editing = FDataLink->Edit(); });
    return editing;
}

void TMvDBCurrencyEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (!hasSelectedText() && key == Qt::Key_Delete) {
        QString value = text();
        int caret = cursorPosition();
        FCalcFormatHelper->DeleteKeyDownHandler(CalcKey::VkDelete, event->modifiers(), value,
                                                caret);
        if (value != text() && EditLink()) {
            setText(value);
            setCursorPosition(caret);
        }
    }
    // Enter finishes a running calculation and does nothing else; it does not reach QLineEdit, so
    // returnPressed is not emitted.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        CompleteCalculation();
        return;
    }
    if (key == Qt::Key_Escape) {
        FDataLink->Reset();
        selectAll();
        return;
    }
    if (key == Qt::Key_Delete ||
        (key == Qt::Key_Insert && event->modifiers() & Qt::ShiftModifier)) {
        if (!EditLink())
            return;
        QLineEdit::keyPressEvent(event);
        return;
    }
    QChar typed = CalcEditKeyChar(*event);
    const QChar decimal = FCalcFormatHelper->FormatSettings().DecimalSeparator;
    // The keypad's decimal key types the decimal separator of the settings whichever of the two
    // characters the keyboard layout gives it.
    if ((event->modifiers() & Qt::KeypadModifier) && (typed == u'.' || typed == u','))
        typed = decimal;
    if (typed.isNull()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    TCalcOperator op;
    if (FCalcFormatHelper->IsOperator(typed, op)) {
        DoCalcOperator(op);
        return;
    }
    // A point typed on the main keys stands for the decimal separator as well: where that is a
    // comma, "1.5" is entered as "1,5".
    QChar ch = typed == u'.' ? decimal : typed;
    FCalcFormatHelper->ValidateKey(ch, FAllowNegative, text(), selectedText());
    // selectionStart is -1 without a selection, so the caret stands in for it.
    const int selStart = hasSelectedText() ? selectionStart() : cursorPosition();
    FCalcFormatHelper->ValidateKeyDecimalPlaces(ch, text(), selStart, int(selectedText().size()));
    if (ch.isNull())
        return;
    const char16_t code = ch.unicode();
    // Other control characters go on to QLineEdit without putting the record into edit mode.
    const bool changes = code == CalcKey::Backspace || code == CalcKey::CtrlV ||
                         code == CalcKey::CtrlX || ch.isPrint();
    if (changes && !EditLink())
        return;
    // QLineEdit would type the event's own character, so one that was exchanged above is inserted
    // by hand; insert replaces the selection just as typing does.
    if (ch != CalcEditKeyChar(*event))
        insert(QString(ch));
    else
        QLineEdit::keyPressEvent(event);
}

void TMvDBCurrencyEdit::EnsureCalcTape()
{
    ShowCalcTape();
}

void TMvDBCurrencyEdit::ShowCalcTape()
{
    FCalcTapePopup->Show(false);
}

void TMvDBCurrencyEdit::HideCalcTape()
{
    FCalcTapePopup->Hide();
}

void TMvDBCurrencyEdit::PositionCalcTape()
{
    FCalcTapePopup->Position();
}

bool TMvDBCurrencyEdit::DoCalcOperator(TCalcOperator op)
{
    // The operator key is used up all the same, since keyPressEvent returns after this call; the
    // text stays as it was.
    if (!FAllowCalcTape)
        return true;
    // The tape must be up before the text is cleared below: Change marks the link modified only
    // while it is hidden, so the empty line is not taken for an edit of the field.
    EnsureCalcTape();
    if (!text().isEmpty() && !EnterOnTape([&] { FCalcTape.AddSequence(EditTextAsValue(), op); }))
        return false;
    clear();
    return true;
}

bool TMvDBCurrencyEdit::CompleteCalculation()
{
    if (!FCalcTapePopup->Shown())
        return true;
    if (DataSetEditing()) {
        // For 10 + 5 and Enter, the 10 is on the tape already; this adds the 5 with copEquals, and
        // the tape's total is then rounded and written to the field.
        if (!DoCalcOperator(TCalcOperator::copEquals))
            return false;
        // A tape without an entry leaves the field as it is.
        if (FCalcTape.Count() > 0)
            SetValue(RoundHalfAway(FCalcTape.Value(), FDecimalPlaces));
    }
    FCalcTape.Clear();
    // Hidden before DataChange, which returns early while the tape is up; the line would otherwise
    // stay empty instead of showing the new value.
    HideCalcTape();
    DataChange();
    ReformatEditText();
    if (FFocused)
        selectAll();
    return true;
}
