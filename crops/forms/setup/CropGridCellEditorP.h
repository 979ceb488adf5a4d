#pragma once

// An editor that stands over the current cell of one column of a grid, as the grid's own cell
// editor does: shown while that column's cell is current and editing is allowed, hidden
// otherwise, and moved with the cell when the grid scrolls or its rows or columns resize. It
// lives as long as the editor, which the grid's viewport owns.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QTableView;
class QWidget;

class TGridCellEditor : public QObject
{
public:
    // The editor becomes a child of the grid's viewport. aColumnFields names the field of each
    // column; aAllowed says whether the cell may be edited now (none: always).
    TGridCellEditor(QTableView* aGrid, QWidget* aEditor, QString aField,
                    std::function<QStringList()> aColumnFields,
                    std::function<bool()> aAllowed = {});

    // Shows the editor over the current cell of its column, or hides it.
    void Place();

private:
    void FollowSelection();

    QTableView* fGrid;
    QPointer<QWidget> fEditor;
    QString fField;
    std::function<QStringList()> fColumnFields;
    std::function<bool()> fAllowed;
    QObject* fSelection = nullptr;
};
