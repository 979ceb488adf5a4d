/*
 * Ties single Qt editors to one field of a data source, in both directions. Each LinkField
 * function makes a TLink, which shows the field's value through a callback whenever the data link
 * reports a change, and connects the editor's change signal to TLink::Write. Write puts the record
 * into edit mode and stores the value, and falls back to showing the field when that fails. Two
 * flags break the loops: fWriting stops a write from being shown back, and the "showing" flags
 * stop a shown value from being written.
 */
#include "crops/forms/setup/CropSetupFieldLinksH.h"

#include "platform/db/DbTypes.h"
#include "ui/controls/MvDataSource.h"
#include "ui/controls/MvDateTimePicker.h"
#include "ui/controls/MvFieldDataLink.h"
#include "ui/forms/MvMsgBox.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>
#include <memory>

namespace {

// A date picker always holds some valid date, so this one stands for "none". LinkFieldDate makes
// it the minimum and LinkedDate turns it back into an invalid date.
const QDate NoDate(1899, 12, 30);

// One control's link: it shows the field unless it is the control's own change coming back.
class TLink : public QObject
{
public:
    TLink(QWidget* aControl, TMvDataSource& aSource, const QString& aField,
          std::function<void(const QVariant&)> aShow)
        : QObject(aControl)
        , fLink(new TMvFieldDataLink(this))
        , fShow(std::move(aShow))
    {
        // The field name and the callback are set before the source is attached, so that any
        // notice the attaching causes finds both in place.
        fLink->SetFieldName(aField);
        fLink->OnDataChange = [this] { Show(); };
        fLink->SetDataSource(&aSource);
    }

    void Show()
    {
        if (fWriting)
            return;
        const TDbField field = fLink->Field();
        fShow(field.IsValid() ? field.Value() : QVariant());
    }

    // Writes the control's value into the record, put into edit mode first; where the record
    // cannot be edited the field's value comes back.
    void Write(const QVariant& aValue)
    {
        // Storing the value reports a data change, which comes back to Show. Without the flag an
        // editor would be refilled while the user is typing in it.
        fWriting = true;
        bool written = false;
        try {
            if (fLink->Edit()) {
                WriteValue(aValue);
                written = true;
            }
        } catch (const std::exception& e) {
            // A record another user holds, or a value the field refuses.
            fWriting = false;
            // fWriting must be cleared first, or Show would return at once and leave the refused
            // value in the control.
            Show();
            ErrorMsg(QString::fromUtf8(e.what()));
            return;
        }
        fWriting = false;
        if (!written)
            Show();
    }

private:
    void WriteValue(const QVariant& aValue)
    {
        // An emptied editor means null for a field that holds no text, but stays an empty string
        // in a text field. If storing the null fails as well, the exception goes on to Write.
        TMvDataSource& source = *fLink->DataSource();
        if (aValue.typeId() == QMetaType::QString && aValue.toString().isEmpty() && !IsTextField())
            source.SetFieldValue(fLink->FieldName(), QVariant());
        else {
            try {
                source.SetFieldValue(fLink->FieldName(), aValue);
            } catch (const EDbError&) {
                // Text that is no number leaves a number field empty; the form's checks
                // read the text itself.
                source.SetFieldValue(fLink->FieldName(), QVariant());
            }
        }
    }
    bool IsTextField() const
    {
        const TDbFieldType type = fLink->Field().Def().Type;
        return type == TDbFieldType::ftShortString || type == TDbFieldType::ftBlobMemo ||
               type == TDbFieldType::ftWideString || type == TDbFieldType::ftNullString;
    }

    TMvFieldDataLink* fLink;
    std::function<void(const QVariant&)> fShow;
    bool fWriting = false;
};

// The link lives as long as the control.
TLink* NewLink(QWidget* aControl, TMvDataSource& aSource, const QString& aField,
               std::function<void(const QVariant&)> aShow)
{
    return new TLink(aControl, aSource, aField, std::move(aShow));
}

class TClearDate : public QObject
{
public:
    using QObject::QObject;

protected:
    // Clears the whole date on Delete or Backspace instead of letting the key edit one section.
    // The parent must be the picker, as the cast relies on it. Setting the date fires dateChanged,
    // through which the link writes the null.
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override
    {
        if (aEvent->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(aEvent)->key();
            if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
                auto* picker = static_cast<QDateTimeEdit*>(parent());
                if (aWatched == picker || aWatched == picker->findChild<QLineEdit*>()) {
                    picker->setDate(NoDate);
                    return true;
                }
            }
        }
        return QObject::eventFilter(aWatched, aEvent);
    }
};

} // namespace

void LinkFieldEdit(QLineEdit* aEdit, TMvDataSource& aSource, const QString& aField)
{
    TLink* link = NewLink(aEdit, aSource, aField, [aEdit](const QVariant& aValue) {
        aEdit->setText(aValue.isNull() ? QString() : aValue.toString());
    });
    // textEdited is sent for the user's typing and not for setText, so showing a value needs no
    // guard here.
    QObject::connect(aEdit, &QLineEdit::textEdited, aEdit,
                     [link](const QString& aText) { link->Write(aText); });
}

void LinkFieldMemo(QPlainTextEdit* aMemo, TMvDataSource& aSource, const QString& aField)
{
    // textChanged is sent for setPlainText too, so this flag marks text that comes from the
    // record. Both lambdas outlive this function, hence the shared ownership.
    auto showing = std::make_shared<bool>(false);
    TLink* link = NewLink(aMemo, aSource, aField, [aMemo, showing](const QVariant& aValue) {
        const QString text = aValue.toString();
        // Setting the same text again would move the cursor to the start and drop the undo
        // history.
        if (aMemo->toPlainText() == text)
            return;
        *showing = true;
        aMemo->setPlainText(text);
        *showing = false;
    });
    QObject::connect(aMemo, &QPlainTextEdit::textChanged, aMemo, [aMemo, link, showing] {
        if (!*showing)
            link->Write(aMemo->toPlainText());
    });
}

void LinkFieldCheckBox(QCheckBox* aBox, TMvDataSource& aSource, const QString& aField)
{
    TLink* link = NewLink(aBox, aSource, aField,
                          [aBox](const QVariant& aValue) { aBox->setChecked(aValue.toBool()); });
    // clicked is sent for the user's clicks and not for setChecked.
    QObject::connect(aBox, &QCheckBox::clicked, aBox,
                     [link](bool aChecked) { link->Write(aChecked); });
}

void LinkFieldDate(TCustomMvDateTimePicker* aPicker, TMvDataSource& aSource, const QString& aField)
{
    aPicker->setMinimumDate(NoDate);
    // Qt shows this text in place of the minimum date. It is a space because an empty text would
    // switch the feature off.
    aPicker->setSpecialValueText(QStringLiteral(" "));
    auto* clear = new TClearDate(aPicker);
    aPicker->installEventFilter(clear);
    // The keys may arrive at the picker or at its inner line edit, so both are watched.
    if (QLineEdit* edit = aPicker->findChild<QLineEdit*>())
        edit->installEventFilter(clear);
    auto showing = std::make_shared<bool>(false);
    TLink* link = NewLink(aPicker, aSource, aField, [aPicker, showing](const QVariant& aValue) {
        *showing = true;
        const QDate date = aValue.toDate();
        aPicker->setDate(date.isValid() ? date : NoDate);
        *showing = false;
    });
    QObject::connect(aPicker, &QDateTimeEdit::dateChanged, aPicker,
                     [link, showing](const QDate& aDate) {
                         if (*showing)
                             return;
                         link->Write(aDate == NoDate ? QVariant() : QVariant(aDate));
                     });
}

QDate LinkedDate(const TCustomMvDateTimePicker* aPicker)
{
    const QDate date = aPicker->date();
    return date == NoDate ? QDate() : date;
}
