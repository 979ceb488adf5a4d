#pragma once

// The small control routines the set-up forms share: named controls, combos of id and name with
// a blank choice first, numbers typed in the user's format, and the cells of plain grids.

#include <QList>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <utility>

class QComboBox;
class QTableWidget;
class QWidget;

template <class T> T* Named(T* aWidget, const QString& aName)
{
    aWidget->setObjectName(aName);
    return aWidget;
}

// The id of the chosen item; null for the blank choice or none.
QVariant ComboID(const QComboBox* aCombo);
// The item of that id, or the blank choice.
void SelectID(QComboBox* aCombo, const QVariant& aID);
// A blank choice first, so that "none" can be shown and chosen; the chosen id stays chosen.
void FillCombo(QComboBox* aCombo, const QList<std::pair<int32_t, QString>>& aItems);

// Numbers are typed in the user's format; a full stop is understood as well. Null when the
// text is empty or no number.
QVariant NumberOf(const QString& aText);
QVariant WholeNumberOf(const QString& aText);
QString NumberText(const QVariant& aValue);

QString CellText(const QTableWidget* aGrid, int aRow, int aColumn);
QComboBox* CellCombo(const QTableWidget* aGrid, int aRow, int aColumn);
