#pragma once

// What the record forms' data grids share: fitting the columns to the grid's width, a column
// switched between read-only and editable, and the Delete key deleting the current record.

#include <QString>
#include <Qt>

class QObject;
class TMvDBGrid;

// Widens or narrows every column alike so that together they fill the grid; none becomes
// narrower than 2.2 average characters. Only for a grid on a visible form.
void FitGridColumnsToWidth(TMvDBGrid* Grid);

// Sets the read-only flag of the field's entry in the grid's field list.
void SetGridColumnReadOnly(TMvDBGrid* Grid, const QString& FieldName, bool ReadOnly);

// The grids' key-down handler: Delete deletes the current record where the grid allows it
// (asking first where it says so), cancels an edit first, and discards a new record; then the
// key is 0 and the answer true.
bool HandleGridDeleteKey(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
