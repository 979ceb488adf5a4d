/*
 * Lays a separate widget over the current cell of one grid column. Header resizes, scrolling and
 * moves of the current cell all lead to Place, which works out from the grid's present state
 * whether to show the widget and where. No state is carried from one signal to the next, so Place
 * may be called at will.
 */
#include "crops/forms/setup/CropGridCellEditorP.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTableView>

TGridCellEditor::TGridCellEditor(QTableView* aGrid, QWidget* aEditor, QString aField,
                                 std::function<QStringList()> aColumnFields,
                                 std::function<bool()> aAllowed)
    : QObject(aEditor)
    , fGrid(aGrid)
    , fEditor(aEditor)
    , fField(std::move(aField))
    , fColumnFields(std::move(aColumnFields))
    , fAllowed(std::move(aAllowed))
{
    aEditor->setParent(aGrid->viewport());
    aEditor->hide();
    const auto place = [this] { Place(); };
    connect(aGrid->horizontalHeader(), &QHeaderView::sectionResized, this, place);
    connect(aGrid->verticalHeader(), &QHeaderView::sectionResized, this, place);
    connect(aGrid->horizontalScrollBar(), &QScrollBar::valueChanged, this, place);
    connect(aGrid->verticalScrollBar(), &QScrollBar::valueChanged, this, place);
    FollowSelection();
}

void TGridCellEditor::FollowSelection()
{
    // A grid given a new model has a new selection model: the editor follows that one.
    QItemSelectionModel* selection = fGrid->selectionModel();
    // Place comes here on each run, so this test keeps currentChanged from being connected again
    // and again to one selection model. A grid without a model has none yet; a later Place picks
    // it up.
    if (selection == fSelection || !selection)
        return;
    fSelection = selection;
    connect(selection, &QItemSelectionModel::currentChanged, this, [this] { Place(); });
}

void TGridCellEditor::Place()
{
    if (!fEditor)
        return;
    FollowSelection();
    const QModelIndex current = fGrid->currentIndex();
    const QStringList fields = fColumnFields();
    // The size test guards the lookup in the list, which may name fewer columns than the model
    // has.
    const bool onColumn = current.isValid() && current.column() < fields.size() &&
                          fields[current.column()].compare(fField, Qt::CaseInsensitive) == 0;
    if (!onColumn || (fAllowed && !fAllowed())) {
        fEditor->hide();
        return;
    }
    // visualRect answers in viewport coordinates, which fit because the constructor made the
    // editor a child of the viewport.
    fEditor->setGeometry(fGrid->visualRect(current));
    fEditor->show();
}
