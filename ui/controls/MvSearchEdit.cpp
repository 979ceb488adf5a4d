/*
 * A line edit that shows a grey italic prompt when it is empty and without focus, and reports
 * searches through callbacks. FSearchEnabled tells the user's text from the prompt, and FTextData
 * holds the text as of the last change. Every text change runs through Change, which compares the
 * two texts and calls nobody while the flag is false. The order of flag and text therefore
 * matters: the flag must be false both when the prompt goes in and when it comes out, or the
 * prompt would count as a search.
 */
#include "ui/controls/MvSearchEdit.h"

#include "ui/forms/Mv.UI.Fonts.h"
#include "ui/forms/Qv.UI.HighDPI.h"

#include <QAction>
#include <QBitmap>
#include <QFocusEvent>
#include <QKeyEvent>

namespace {

const QString DefaultPrompt = QStringLiteral("Search");

QPixmap SearchImage(const QString& name, int size)
{
    QPixmap image;
    try {
        image = TDisplayScaling::ResourceImage(name);
    } catch (const EResNotFound&) {
        // A missing resource gives a transparent square of the wanted size instead of an error.
        image = QPixmap(size, size);
        image.fill(Qt::transparent);
    }
    // Fuchsia is the see-through colour of the bitmaps.
    if (!image.hasAlphaChannel())
        image.setMask(image.createMaskFromColor(QColor(255, 0, 255)));
    return image;
}

} // namespace

QString SearchImageSuffix(float aScaleFactor)
{
    if (aScaleFactor == 1.0f)
        return QStringLiteral("_16X16");
    if (TDisplayScale::Is125Percent(aScaleFactor))
        return QStringLiteral("_20X20");
    if (TDisplayScale::Is150Percent(aScaleFactor))
        return QStringLiteral("_24X24");
    if (TDisplayScale::Is200Percent(aScaleFactor))
        return QStringLiteral("_32X32");
    if (TDisplayScale::Is250Percent(aScaleFactor))
        return QStringLiteral("_40X40");
    if (TDisplayScale::Is300PercentOrMore(aScaleFactor))
        return QStringLiteral("_48X48");
    // A factor that none of the tests accepts gets the smallest image.
    return QStringLiteral("_16X16");
}

TMvSearchEdit::TMvSearchEdit(QWidget* AOwner)
    : QLineEdit(AOwner)
    , FSearchPromptText(DefaultPrompt)
    , FRightButton(new QAction(this))
{
    FRightButton->setObjectName(QStringLiteral("actClear"));
    FRightButton->setEnabled(false);
    addAction(FRightButton, QLineEdit::TrailingPosition);
    connect(FRightButton, &QAction::triggered, this, [this] { ClearClicked(); });
    connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
    ChangeScale(TFontScaling::ScaleFactorOf(this));
    // Sets the text and so runs Change, which needs the button to exist already.
    ShowPrompt();
}

void TMvSearchEdit::ChangeScale(float aScaleFactor)
{
    FImageSize = TDisplayScale::Scale(16, aScaleFactor);
    const QString suffix = SearchImageSuffix(aScaleFactor);
    FImageNames = {QStringLiteral("SEARCH_EMPTY") + suffix, QStringLiteral("SEARCH_CLEAR") + suffix,
                   QStringLiteral("SEARCH_CLEAR_HOT") + suffix};
    QIcon icon;
    icon.addPixmap(SearchImage(FImageNames[1], FImageSize), QIcon::Normal);
    icon.addPixmap(SearchImage(FImageNames[2], FImageSize), QIcon::Active);
    // The button is disabled while there is nothing to clear, and shows this image then.
    icon.addPixmap(SearchImage(FImageNames[0], FImageSize), QIcon::Disabled);
    FRightButton->setIcon(icon);
}

void TMvSearchEdit::SetSearchPromptText(const QString& value)
{
    if (value == FSearchPromptText)
        return;
    // A blank value brings the default prompt back.
    FSearchPromptText = value.trimmed().isEmpty() ? DefaultPrompt : value;
    if (!FSearchEnabled && !hasFocus())
        ShowPrompt();
}

void TMvSearchEdit::SetSearchText(const QString& value)
{
    // Set before the text: a new value is then reported through OnSearch, while an empty one
    // clears the field without a call to OnSearchClear.
    FSearchEnabled = !value.isEmpty();
    if (FSearchEnabled)
        NormalLook();
    setText(value);
    if (!FSearchEnabled && !hasFocus())
        ShowPrompt();
}

void TMvSearchEdit::Clear()
{
    // Change runs inside this call and reports the clearing if a search text was there; with the
    // prompt on show it stays silent.
    setText(QString());
    if (!hasFocus())
        ShowPrompt();
    if (!FTextData.isEmpty() && FSearchEnabled && OnSearchClear)
        OnSearchClear(this);
    FTextData = text();
}

void TMvSearchEdit::ShowPrompt()
{
    FSearchEnabled = false;
    QPalette colours = palette();
    colours.setColor(QPalette::Text, Qt::gray);
    setPalette(colours);
    QFont italic = font();
    italic.setItalic(true);
    setFont(italic);
    setText(FSearchPromptText);
}

void TMvSearchEdit::NormalLook()
{
    // An empty palette drops the grey and lets the inherited colours through again.
    setPalette(QPalette());
    QFont plain = font();
    plain.setItalic(false);
    setFont(plain);
    FSearchEnabled = true;
}

void TMvSearchEdit::Change()
{
    // Going from "ab" to "abc" calls OnSearch, and from "abc" to an empty field calls
    // OnSearchClear.
    if (FSearchEnabled) {
        if (!text().isEmpty() && text() != FTextData) {
            if (OnSearch)
                OnSearch(this);
        } else if (text().isEmpty() && !FTextData.isEmpty()) {
            if (OnSearchClear)
                OnSearchClear(this);
        }
    }
    FRightButton->setEnabled(!text().isEmpty() && FSearchEnabled);
    FTextData = text();
}

void TMvSearchEdit::ClearClicked()
{
    setText(QString());
    FRightButton->setEnabled(false);
    setFocus(Qt::OtherFocusReason);
}

void TMvSearchEdit::focusInEvent(QFocusEvent* event)
{
    // Taken out while the flag is still false, so that removing the prompt is not reported as a
    // cleared search.
    if (!FSearchEnabled && text() == FSearchPromptText)
        setText(QString());
    NormalLook();
    QLineEdit::focusInEvent(event);
}

void TMvSearchEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A pop-up such as the context menu borrows the focus; the field keeps its look and OnExit is
    // not called.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    if (text().isEmpty())
        ShowPrompt();
    if (OnExit)
        OnExit(this);
}

void TMvSearchEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // The event stays accepted, so Escape does not travel on to a surrounding dialog and close
        // it.
        Clear();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
