/*
 * Gives the inventory dialogs their common way to read and set dates, quantities and lookup
 * choices. Each kind has one mark for "nothing": the picker's minimum date, 0 for a text that is
 * no number, and index -1 in a box, and the readers and setters here agree on it.
 */
#include "inventory/forms/CropInventoryDialogsP.h"

#include "core/options/MvFormatSettings.h"
#include "datasets/Qv.Globals.h"
#include "platform/db/DbDatabase.h"
#include "ui/controls/MvDateTimePicker.h"

#include <QComboBox>
#include <QSqlQuery>
#include <QSqlRecord>

const QString RecordDeletedByAnotherUserMsg =
    QStringLiteral("This record has been deleted by another user. Click OK to refresh the grid.");

namespace {

const QDate NoDate(1899, 12, 30);

} // namespace

void SetUpOptionalDatePicker(TMvDateTimePicker& aPicker)
{
    aPicker.setMinimumDate(NoDate);
    // Qt shows this text in place of the minimum date. It is a blank because an empty text would
    // switch the feature off.
    aPicker.setSpecialValueText(QStringLiteral(" "));
    aPicker.setDate(NoDate);
}

TDateTime PickerDate(const TMvDateTimePicker& aPicker)
{
    const QDate day = aPicker.date();
    return day <= NoDate ? TDateTime(0) : TDateTime::FromDate(day);
}

void SetPickerDate(TMvDateTimePicker& aPicker, TDateTime aDate)
{
    aPicker.setDate(aDate > 0 ? aDate.ToDate() : NoDate);
}

double QuantityFromText(const QString& aText)
{
    TFormatSettings fs;
    LocaleFormatSettings(fs);
    QString text = aText.trimmed();
    // The separators go before the parse: with a comma as separator "1,234.5" is read as 1234.5.
    if (!fs.ThousandSeparator.isNull())
        text.remove(fs.ThousandSeparator);
    double value = 0;
    return MvFormatSettings::TryTextToFloat(text, value, fs) ? value : 0;
}

QString QuantityText(double aValue)
{
    TFormatSettings fs;
    LocaleFormatSettings(fs);
    return MvFormatSettings::FormatFloat(QStringLiteral("0.######"), aValue, fs);
}

void FillLookupBox(QComboBox& aBox, TDbDatabase& aDb, const QString& aSql,
                   const QVariantList& aValues)
{
    // Keeps the clearing and refilling from sending index changes to the form's handlers.
    const QSignalBlocker quiet(&aBox);
    aBox.clear();
    QSqlQuery rows = aDb.Execute(aSql, aValues);
    while (rows.next()) {
        QStringList texts;
        // Column 0 is the ID. Blank columns are left out, so no double blanks arise.
        for (int i = 1; i < rows.record().count(); ++i)
            if (const QString text = rows.value(i).toString().trimmed(); !text.isEmpty())
                texts << text;
        aBox.addItem(texts.join(u' '), rows.value(0).toInt());
    }
    aBox.setCurrentIndex(-1);
}

int32_t LookupID(const QComboBox& aBox, int32_t aNone)
{
    return aBox.currentIndex() < 0 ? aNone : aBox.currentData().toInt();
}

void ChooseLookupID(QComboBox& aBox, int32_t aID)
{
    aBox.setCurrentIndex(aBox.findData(aID));
}
