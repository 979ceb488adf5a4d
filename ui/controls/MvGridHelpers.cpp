/*
 * Three separate helpers that work on the grid they are given and keep no state between calls.
 * Fitting compares the width in use with the width available and spreads the difference over the
 * columns. The read-only switch rewrites one character of a tab-separated entry and hands the
 * whole list back to the grid. The Delete handler checks the key, the grid's options and the data
 * source before it asks the user and acts.
 */
#include "ui/controls/MvGridHelpers.h"

#include "ui/controls/MvDBGrid.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <QHeaderView>

void FitGridColumnsToWidth(TMvDBGrid* Grid)
{
    if (!Grid || !Grid->parentWidget() || !Grid->window()->isVisible())
        return;
    int n = int(Grid->Selected().size());
    if (n == 0)
        n = Grid->Model()->columnCount();
    if (n == 0)
        return;
    const bool indicator = Grid->Options().testFlag(TMvDBGrid::dgIndicator);
    const int line = Grid->GridLineWidth();
    const int available = Grid->ClientWidth() - line - (indicator ? Grid->IndicatorWidth() : 0);
    int used = n > 1 ? (n - 1) * line : 0;
    for (int i = 0; i < n; ++i)
        used += Grid->columnWidth(i);
    // Positive when the columns are too wide. With 3 columns and a difference of 8, each gives up
    // 2 and the first two give up one more; with -8 each gains 2 and the first two gain one more,
    // because the division truncates towards zero and the remainder keeps the sign.
    const int diff = used - available;
    if (diff == 0)
        return;
    const int minimum = int(2.2 * Grid->fontMetrics().averageCharWidth());
    const int each = diff / n;
    int rest = diff % n;
    for (int i = 0; i < n; ++i) {
        int width = Grid->columnWidth(i) - each;
        if (rest > 0) {
            --width;
            --rest;
        } else if (rest < 0) {
            ++width;
            ++rest;
        }
        Grid->setColumnWidth(i, std::max(width, minimum));
    }
    Grid->viewport()->update();
}

void SetGridColumnReadOnly(TMvDBGrid* Grid, const QString& FieldName, bool ReadOnly)
{
    QStringList entries = Grid->Selected();
    for (QString& entry : entries) {
        if (entry.section(u'\t', 0, 0).compare(FieldName, Qt::CaseInsensitive) != 0)
            continue;
        // Without a third tab the entry has no place for the flag, and the list stays as it was.
        if (entry.count(u'\t') < 3)
            return;
        qsizetype at = -1;
        for (int tab = 0; tab < 3; ++tab)
            at = entry.indexOf(u'\t', at + 1);
        const QString flag = ReadOnly ? QStringLiteral("T") : QStringLiteral("F");
        // An entry that ends with its third tab gets the flag appended.
        if (at + 1 < entry.size())
            entry.replace(at + 1, 1, flag);
        else
            entry += flag;
        Grid->SetSelected(entries);
        return;
    }
}

bool HandleGridDeleteKey(QObject* Sender, int& Key, Qt::KeyboardModifiers)
{
    auto* grid = qobject_cast<TMvDBGrid*>(Sender);
    if (Key != Qt::Key_Delete || !grid || !grid->KeyOptions().testFlag(TMvDBGrid::dgAllowDelete))
        return false;
    TMvDataSource* source = grid->DataSource();
    if (!source || !source->Active())
        return false;
    if (grid->Options().testFlag(TMvDBGrid::dgConfirmDelete) &&
        ProductConfirmMsg(QStringLiteral("Delete record?"), mbYesNo) != mrYes)
        return false;
    switch (source->State()) {
    case TDbDataSetState::dsEdit:
        source->Cancel();
        source->Delete();
        break;
    case TDbDataSetState::dsInsert:
        source->Cancel();
        break;
    default:
        source->Delete();
        break;
    }
    // Reached only after a delete or a cancel; a declined question leaves the key untouched.
    Key = 0;
    return true;
}
