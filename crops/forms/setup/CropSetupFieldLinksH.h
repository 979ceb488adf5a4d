#pragma once

// Plain editors of the crop set-up forms bound to a field of a data source: each shows the
// field of the current record, puts the record into edit mode when the user changes it and
// writes the change into the field at once. A date editor shows a blank for no date.

#include <QDate>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class TCustomMvDateTimePicker;
class TMvDataSource;

void LinkFieldEdit(QLineEdit* aEdit, TMvDataSource& aSource, const QString& aField);
void LinkFieldMemo(QPlainTextEdit* aMemo, TMvDataSource& aSource, const QString& aField);
void LinkFieldCheckBox(QCheckBox* aBox, TMvDataSource& aSource, const QString& aField);
// The picker's lowest date stands for no date; Delete clears it.
void LinkFieldDate(TCustomMvDateTimePicker* aPicker, TMvDataSource& aSource, const QString& aField);
// The picker's date, invalid for the blank.
QDate LinkedDate(const TCustomMvDateTimePicker* aPicker);
