/*
 * Holds the edit's number twice, as the stored FValue and as the text, and Value() picks the text
 * while FFocused is set. Key presses become one character that either goes to the tape as an
 * operator or passes the format helper's check before it reaches the line edit. Text changes come
 * back through Change(), which regroups the digits while the edit has the focus. Leaving the edit
 * closes a running calculation, stores the text as FValue, checks the range and then raises the
 * events; a refused value or tape entry takes the focus back.
 */
#include "ui/controls/MvCalcEdit.h"

#include "core/options/MvFormatSettings.h"

#include <QKeyEvent>

#include <cmath>
#include <limits>

namespace {

constexpr double LargestValue = 1.7976931348623057E+308;

} // namespace

// Shortcuts go through matches(), so the platform's own key bindings count. Backspace and Enter
// are recognised by key code, because their text is a control character that the isPrint() test
// would turn into null.
QChar CalcEditKeyChar(const QKeyEvent& event)
{
    if (event.matches(QKeySequence::Copy))
        return QChar(CalcKey::CtrlC);
    if (event.matches(QKeySequence::Paste))
        return QChar(CalcKey::CtrlV);
    if (event.matches(QKeySequence::Cut))
        return QChar(CalcKey::CtrlX);
    if (event.matches(QKeySequence::SelectAll))
        return QChar(CalcKey::CtrlA);
    if (event.matches(QKeySequence::Undo))
        return QChar(CalcKey::CtrlZ);
    if (event.key() == Qt::Key_Backspace)
        return QChar(CalcKey::Backspace);
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        return QChar(CalcKey::Enter);
    const QString text = event.text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return {};
    return text.at(0);
}

void CalcEditGuarded(const std::function<void()>& aAction)
{
    try {
        aAction();
    } catch (const std::exception& e) {
        HandleUnhandledException(e);
    }
}

TCustomMvCalcEdit::TCustomMvCalcEdit(QWidget* AOwner)
    : QLineEdit(AOwner)
{
    // The helper does not exist yet at this point, so RefreshDouble() would do nothing; the
    // constructor therefore formats the first text itself, without virtual calls that would not
    // reach a derived class yet.
    FCalcTapePopup = new TMvCalcTapePopup(this, FCalcTape);
    connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
    SetDefaultFields();
    const TFormatSettings fs = OwnFormatSettings();
    FCalcFormatHelper = std::make_shared<TMvCalcFormatHelper>(fs);
    setText(FormattedValue(FValue, fs));
}

TCustomMvCalcEdit::~TCustomMvCalcEdit()
{
    if (FFormatController)
        FFormatController->UnRegisterForChange(FControllerToken);
    // The pop-up is a child of the edit and is deleted only after this class's members, the tape
    // among them, are gone. Hiding it here removes the display and the window's event filter while
    // both still have everything they use.
    FCalcTapePopup->Hide();
}

void TCustomMvCalcEdit::InitDefaults()
{
    SetDefaultFields();
    RefreshDouble(false);
}

void TCustomMvCalcEdit::SetDefaultFields()
{
    FUseThousandSeparator = true;
    FUseLocaleDecimals = true;
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FValue = 0;
    FDecimalPlaces = 2;
    FUseThousandSeparatorInEdit = true;
    FMinValue = -LargestValue;
    FMaxValue = LargestValue;
    setMaxLength(20);
    FAllowNegative = true;
    FAllowCalcTape = true;
    FLeftAlignOnEdit = true;
}

double TCustomMvCalcEdit::MaxValue() const
{
    return AllowNegative() || FMaxValue >= 0 ? FMaxValue : 0;
}

void TCustomMvCalcEdit::SetFormatController(TMvLocaleFormatController* value)
{
    // The old registration has to go first: the token is overwritten below, and it belongs to the
    // old controller.
    if (FFormatController)
        FFormatController->UnRegisterForChange(FControllerToken);
    FFormatController = value;
    if (value) {
        FControllerToken = value->RegisterForChange([this] { FormatControllerChanged(); });
        FCalcFormatHelper->SetFormatSettings(value->FormatSettings());
    }
    RefreshDouble(false);
}

void TCustomMvCalcEdit::FormatControllerChanged()
{
    if (FFormatController)
        FCalcFormatHelper->SetFormatSettings(FFormatController->FormatSettings());
    RefreshDouble(false);
}

TFormatSettings TCustomMvCalcEdit::FormatSettings() const
{
    return OwnFormatSettings();
}

TFormatSettings TCustomMvCalcEdit::OwnFormatSettings() const
{
    TFormatSettings fs = FFormatController ? FFormatController->FormatSettings()
                                           : TQvLocaleFormatController::SystemUserFormatSettings();
    if (!FUseThousandSeparator)
        fs.ThousandSeparator = QChar();
    if (!FUseLocaleDecimals)
        fs.CurrencyDecimals = FDecimalPlaces;
    return fs;
}

void TCustomMvCalcEdit::SetUseThousandSeparator(bool value)
{
    FUseThousandSeparator = value;
    RefreshDouble(false);
}

void TCustomMvCalcEdit::SetUseLocaleDecimals(bool value)
{
    FUseLocaleDecimals = value;
    RefreshDouble(false);
}

double TCustomMvCalcEdit::TextValue() const
{
    return FCalcFormatHelper ? FCalcFormatHelper->GetFloatForString(text()) : FValue;
}

double TCustomMvCalcEdit::Value() const
{
    return FFocused ? TextValue() : FValue;
}

void TCustomMvCalcEdit::SetValue(double value)
{
    FValue = value;
    RefreshDouble(true);
}

void TCustomMvCalcEdit::UpdateValueFromText()
{
    SetValue(TextValue());
}

void TCustomMvCalcEdit::ValidateValue()
{
    TMvFloatValidator(FormatSettings()).ValidateRange(Value(), MinValue(), MaxValue());
}

QString TCustomMvCalcEdit::FormatValue(double value) const
{
    return FormattedValue(value, FormatSettings());
}

QString TCustomMvCalcEdit::FormattedValue(double value, const TFormatSettings& fs) const
{
    QString pattern = QStringLiteral("#,##0");
    if (FDecimalPlaces > 0)
        pattern += u'.' + QString(FDecimalPlaces, u'#');
    return MvFormatSettings::FormatFloat(pattern, value, fs);
}

// With AForce the stored value is written even while the edit has the focus. Without it Value()
// reads the text first, so a number being typed survives a change of settings. Example: the
// focused text is "3" and SetValue(5) is called; Value() would still give 3, so only the forced
// form shows 5.
void TCustomMvCalcEdit::RefreshDouble(bool AForce)
{
    if (!FCalcFormatHelper)
        return;
    setText(FormatValue(AForce ? FValue : Value()));
}

void TCustomMvCalcEdit::Change()
{
    // Setting the text inside OnChange or ReformatEditText() emits textChanged again; the flag
    // stops that from recursing.
    if (fChanging)
        return;
    fChanging = true;
    if (OnChange)
        OnChange(this);
    if (FFocused && FUseThousandSeparatorInEdit && !isReadOnly())
        ReformatEditText();
    fChanging = false;
}

void TCustomMvCalcEdit::ReformatEditText()
{
    QString value = text();
    int caret = cursorPosition();
    FCalcFormatHelper->ReformatValue(value, caret);
    if (value != text())
        setText(value);
    // setText() leaves the cursor at the end, so the caret the helper worked out is set after it.
    setCursorPosition(caret);
}

// With a selection the cursor may stand at either end of it; the left end is what counts for a
// sign.
int TCustomMvCalcEdit::SelStart() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void TCustomMvCalcEdit::keyPressEvent(QKeyEvent* event)
{
    // Example with separators kept in the edit: "1,234" with the caret at 1 comes back as "1234"
    // and 2. setText() restores the comma through Change(), so caret 2 stands behind it, and the
    // line edit's own Delete further down removes the 2.
    if (!hasSelectedText() && event->key() == Qt::Key_Delete) {
        QString value = text();
        int caret = cursorPosition();
        FCalcFormatHelper->DeleteKeyDownHandler(CalcKey::VkDelete, event->modifiers(), value,
                                                caret);
        if (value != text()) {
            setText(value);
            setCursorPosition(caret);
        }
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!CompleteCalculation())
            return;
        if (TextValue() != FInitialValue)
            DoEditValueChanged();
    }
    const QChar decimal = FCalcFormatHelper->FormatSettings().DecimalSeparator;
    const QChar typed = CalcEditKeyChar(*event);
    QChar key = typed;
    // The keypad's decimal key types the locale's separator.
    if ((event->modifiers() & Qt::KeypadModifier) && (key == u'.' || key == u','))
        key = decimal;
    if (key.isNull()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    TCalcOperator op;
    // A minus at position 0 is typed as a sign; anywhere else it is an operator. With "5" fully
    // selected the start is 0 too, so the minus replaces the 5.
    if (FCalcFormatHelper->IsOperator(key, op) && !(key == u'-' && SelStart() == 0)) {
        DoCalcOperator(op);
        return;
    }
    // A full stop stands for the decimal separator; it is checked as one.
    if (key == u'.')
        key = decimal;
    FCalcFormatHelper->ValidateKey(key, AllowNegative(), text(), selectedText());
    if (key.isNull())
        return;
    // The event still carries the character the user typed, so an exchanged separator has to be
    // inserted directly.
    if (key != typed)
        insert(QString(key));
    else
        QLineEdit::keyPressEvent(event);
}

bool TCustomMvCalcEdit::DoCalcOperator(TCalcOperator op)
{
    if (!FAllowCalcTape)
        return true;
    // Showing comes before the entry, since Show() connects the tape's callbacks to the display.
    // If the entry is refused the text stays for the user to correct; otherwise it is emptied for
    // the next number.
    FCalcTapePopup->Show(true);
    const bool entered = EnterOnTape([&] {
        if (!text().isEmpty())
            FCalcTape.AddSequence(TextValue(), op);
        else
            FCalcTape.AddOperator(op);
    });
    if (entered)
        clear();
    return entered;
}

bool TCustomMvCalcEdit::CompleteCalculation()
{
    if (!FCalcTapePopup->Shown())
        return true;
    if (!DoCalcOperator(TCalcOperator::copEquals))
        return false;
    const double total = FCalcTape.Value();
    // Where negatives are not allowed, a total such as -3, or one that is not a number, becomes 0.
    SetValue((total < 0 || std::isnan(total)) && !AllowNegative() ? 0 : total);
    setText(FormatValue(FValue));
    FCalcTapePopup->Hide();
    if (FFocused)
        selectAll();
    return true;
}

void TCustomMvCalcEdit::DoEditValueChanged()
{
    // The committed number becomes the new starting point, so a second Enter on the same text
    // raises nothing.
    FInitialValue = TextValue();
    if (OnEditValueChanged)
        OnEditValueChanged(this);
}

void TCustomMvCalcEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (event->reason() == Qt::PopupFocusReason || FFocused)
        return;
    FFocused = true;
    if (FRefocusing)
        return;
    CalcEditGuarded([this] { DoEnter(); });
}

void TCustomMvCalcEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Another window taking over (a message, a dialog) leaves the field entered; coming back to
    // the window is then no new entering either.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason ||
        !FFocused)
        return;
    // Cleared before DoExit(), so that Value() gives the stored number there and new text is not
    // regrouped.
    FFocused = false;
    CalcEditGuarded([this] { DoExit(); });
}

void TCustomMvCalcEdit::DoEnter()
{
    if (OnEnter)
        OnEnter(this);
    // Read after OnEnter, so a value set by that handler counts as the starting one.
    FInitialValue = Value();
    if (!isReadOnly())
        PostCalcEditAlign(0);
}

void TCustomMvCalcEdit::PostCalcEditAlign(int aAlign)
{
    QMetaObject::invokeMethod(
        this, [this, aAlign] { CalcEditAlign(aAlign); }, Qt::QueuedConnection);
}

void TCustomMvCalcEdit::CalcEditAlign(int aAlign)
{
    if (FLeftAlignOnEdit)
        setAlignment((aAlign == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
}

void TCustomMvCalcEdit::DoExit()
{
    if (!CompleteCalculation()) {
        TakeFocusBack();
        return;
    }
    if (!isReadOnly()) {
        // The text is stored before the check because ValidateValue() reads FValue once the focus
        // is gone. A refused number is therefore already in FValue, but neither OnExit nor
        // OnEditValueChanged has been raised for it.
        UpdateValueFromText();
        try {
            ValidateValue();
        } catch (const EMvFloatValueException& e) {
            DoInvalidValue(e);
            return;
        }
    }
    if (OnExit)
        OnExit(this);
    if (!isReadOnly())
        PostCalcEditAlign(1);
    if (FValue != FInitialValue || std::isnan(FValue))
        DoEditValueChanged();
}

void TCustomMvCalcEdit::DoInvalidValue(const EMvFloatValueException& E)
{
    if (OnInvalidValue)
        OnInvalidValue(this, E);
    TakeFocusBack();
}

void TCustomMvCalcEdit::TakeFocusBack()
{
    // The flag keeps focusInEvent() from calling DoEnter(), so FInitialValue still holds the
    // number from the first entering.
    FRefocusing = true;
    setFocus(Qt::OtherFocusReason);
    FRefocusing = false;
    // Where the window is not the active one the edit gets the focus when it comes back.
    FFocused = true;
    selectAll();
}
