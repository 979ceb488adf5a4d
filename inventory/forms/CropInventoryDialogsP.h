#pragma once

// What the inventory dialogs share: the deleted-record message, the date pickers that may hold
// no date, quantities typed in the locale's format, and lookup boxes filled from a statement.

#include "core/base/MvDateTime.h"

#include <QString>
#include <QVariantList>

class QComboBox;
class TDbDatabase;
class TMvDateTimePicker;

extern const QString RecordDeletedByAnotherUserMsg;

// A picker that shows nothing for "no date" (its minimum) until a date is chosen.
void SetUpOptionalDatePicker(TMvDateTimePicker& aPicker);
// The picker's day, or 0 when it holds no date.
TDateTime PickerDate(const TMvDateTimePicker& aPicker);
// 0 or less clears the picker.
void SetPickerDate(TMvDateTimePicker& aPicker, TDateTime aDate);

// The text as a number in the locale's format; 0 when it is not one.
double QuantityFromText(const QString& aText);
// The quantity as it is typed back into an edit: up to six decimals, no thousands separators.
QString QuantityText(double aValue);

// Refills the box with one item per row of the statement: the text of the second column and
// up, joined by a blank, with the first column as the item's data.
void FillLookupBox(QComboBox& aBox, TDbDatabase& aDb, const QString& aSql,
                   const QVariantList& aValues = {});
// The data of the current item, or aNone when nothing is chosen.
int32_t LookupID(const QComboBox& aBox, int32_t aNone = -1);
// Chooses the item whose data is aID; nothing when there is none.
void ChooseLookupID(QComboBox& aBox, int32_t aID);
