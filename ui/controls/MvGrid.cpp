/*
 * A table view addressed by grid numbers that count the locked header row and column, so with both
 * headers shown the model's cell (0, 0) is grid cell (1, 1). The locked counts are subtracted on
 * the way to Qt and added on the way back. On this base it fits column widths, works out cell and
 * box rectangles, places controls beside a cell and swaps one column's delegate for a while. The
 * mouse and key handlers control how an edit starts and ends, above all when a form hosted in the
 * cell is the editor.
 */
#include "ui/controls/MvGrid.h"

#include "ui/controls/MvFormScale.h"
#include "ui/controls/MvGridPnlFrm.h"
#include "ui/controls/MvTCForm.h"
#include "ui/forms/CSFrmPnl.h"
#include "ui/forms/Mv.UI.HighDPI.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>

namespace {

// Holds the grid's painting back while it lasts, in every case.
class TUpdatesSuspended
{
public:
    explicit TUpdatesSuspended(QWidget* widget)
        : FWidget(widget)
        , FWasEnabled(widget->updatesEnabled())
    {
        widget->setUpdatesEnabled(false);
    }
    // Restores the former state instead of plain true, so a nested hold does not switch painting
    // back on while an outer one still lasts.
    ~TUpdatesSuspended() { FWidget->setUpdatesEnabled(FWasEnabled); }
    TUpdatesSuspended(const TUpdatesSuspended&) = delete;
    TUpdatesSuspended& operator=(const TUpdatesSuspended&) = delete;

private:
    QWidget* FWidget;
    bool FWasEnabled;
};

} // namespace

TMvGrid::TMvGrid(QWidget* parent)
    : QTableView(parent)
{
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    SetLockedRows(1);
    SetLockedCols(1);
    // The signal also comes for widths set by code, so a held left button is taken as the sign of
    // a drag. The grid column number waits in FSizingColumn until eventFilter sees the button
    // released.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical) {
        if (QApplication::mouseButtons() & Qt::LeftButton)
            FSizingColumn = logical + FLockedCols;
    });
    // A header receives its mouse events on its viewport, so the filter has to sit there and not
    // on the header.
    horizontalHeader()->viewport()->installEventFilter(this);
    verticalHeader()->viewport()->installEventFilter(this);
}

TMvGrid::~TMvGrid()
{
    FDestroying = true;
}

void TMvGrid::SetLockedRows(int value)
{
    // Qt has a single header each way, so a larger value such as 3 becomes 1. The home row follows
    // it as the first row below the header.
    FLockedRows = qBound(0, value, 1);
    FHomeRow = FLockedRows;
    horizontalHeader()->setVisible(FLockedRows > 0);
    LayoutRefresh();
}

void TMvGrid::SetLockedCols(int value)
{
    FLockedCols = qBound(0, value, 1);
    FHomeCol = FLockedCols;
    verticalHeader()->setVisible(FLockedCols > 0);
    LayoutRefresh();
}

int TMvGrid::RowCount() const
{
    return (model() ? model()->rowCount() : 0) + FLockedRows;
}

int TMvGrid::ColCount() const
{
    return (model() ? model()->columnCount() : 0) + FLockedCols;
}

int TMvGrid::ColWidth(int aColNum) const
{
    if (aColNum < FLockedCols)
        return verticalHeader()->width();
    return columnWidth(aColNum - FLockedCols);
}

void TMvGrid::SetColWidth(int aColNum, int aWidth)
{
    if (aColNum < FLockedCols)
        verticalHeader()->setFixedWidth(aWidth);
    else
        setColumnWidth(aColNum - FLockedCols, aWidth);
}

bool TMvGrid::ColHidden(int aColNum) const
{
    if (aColNum < FLockedCols)
        return verticalHeader()->isHidden();
    return isColumnHidden(aColNum - FLockedCols);
}

bool TMvGrid::ColumnVisible(int aColNum) const
{
    return aColNum >= 0 && aColNum < ColCount() && !ColHidden(aColNum);
}

QModelIndex TMvGrid::IndexOf(int aRowNum, int aColNum) const
{
    // A locked cell has no model index: row 0 with one locked row asks for model row -1, which
    // Qt's standard models answer with an invalid index.
    return model() ? model()->index(aRowNum - FLockedRows, aColNum - FLockedCols) : QModelIndex();
}

int TMvGrid::ActiveRow() const
{
    return currentIndex().isValid() ? RowOf(currentIndex()) : -1;
}

int TMvGrid::ActiveCol() const
{
    return currentIndex().isValid() ? ColOf(currentIndex()) : -1;
}

void TMvGrid::SetActiveCell(int aRowNum, int aColNum)
{
    setCurrentIndex(IndexOf(aRowNum, aColNum));
}

float TMvGrid::ScaleFactor() const
{
    return FormScaleFactor(this);
}

void TMvGrid::ScaleColumnWidths(int AIgnoreColumn, int AFixedWidthColumn, int AMinColumnWidth,
                                double AScale)
{
    const int m = TDisplayScale::Scale(AMinColumnWidth, ScaleFactor());
    // The minimum is applied before the scale, so a result can be below it: with a scaled minimum
    // of 30, a column 10 wide at scale 0.5 becomes 15. Fractions are cut off, which leaves spare
    // pixels for the caller to hand out.
    for (int col = 0; col < ColCount(); ++col)
        if (ColumnVisible(col) && col != AIgnoreColumn && col != AFixedWidthColumn)
            SetColWidth(col, int(qMax(ColWidth(col), m) * AScale));
}

void TMvGrid::AutoFitColumns(int APrimaryColumn, int AFixedWidthColumn)
{
    const TUpdatesSuspended suspended(this);
    const int all = WidthOfAllColumns();
    // With every column hidden or of no width there is nothing to scale, and the division below
    // would be by zero.
    if (all <= 0)
        return;
    const int client = ClientWidth();
    ScaleColumnWidths(APrimaryColumn, AFixedWidthColumn, 20, double(client) / all);
    // The primary column takes what the others leave. Columns of 100, 200 and 300 in a client of
    // 900 scale by 1.5; with the last as primary the others become 150 and 300, and it gets 900 +
    // 300 - 750 = 450. When too little is left, the scaled 40 holds and the columns run wider than
    // the client.
    SetColWidth(APrimaryColumn, qMax(client + ColWidth(APrimaryColumn) - WidthOfAllColumns(),
                                     TDisplayScale::Scale(40, ScaleFactor())));
}

void TMvGrid::SelectRow(int RowNum)
{
    selectRow(RowNum - FLockedRows);
}

void TMvGrid::SelectTable()
{
    selectAll();
}

void TMvGrid::DeselectAll()
{
    // The current cell remains selected; only the rest of the selection goes.
    selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect);
}

void TMvGrid::InvalidateCell(int aRowNum, int aColNum)
{
    FInvalidCells.insert({aRowNum, aColNum});
}

void TMvGrid::DrawInvalidCells()
{
    // Cells noted while the grid is hidden stay in the set until a later call finds it visible.
    if (!isVisible() || FInvalidCells.isEmpty())
        return;
    for (const auto& [row, col] : std::as_const(FInvalidCells))
        viewport()->update(visualRect(IndexOf(row, col)));
    FInvalidCells.clear();
}

QAbstractItemDelegate* TMvGrid::CellOf(int aColNum) const
{
    QAbstractItemDelegate* cell = itemDelegateForColumn(aColNum - FLockedCols);
    return cell ? cell : itemDelegate();
}

void TMvGrid::SetDefaultCell(int aColNum, QAbstractItemDelegate* aCell)
{
    setItemDelegateForColumn(aColNum - FLockedCols, aCell);
    LayoutRefresh();
}

void TMvGrid::ReplaceDefaultCell(int AColNum, QAbstractItemDelegate* ACell)
{
    // One swap at a time: a second call is ignored until RestoreDefaultCell has run, otherwise the
    // delegate saved here would be overwritten by a temporary one.
    if (FReplacedColNum >= 0)
        return;
    // May be null when the column has no delegate of its own; restoring null puts the column back
    // on the grid's common delegate.
    FDefaultCell = itemDelegateForColumn(AColNum - FLockedCols);
    FReplacedColNum = AColNum;
    FReplacedCell = ACell;
    FTempCellChange = true;
    setItemDelegateForColumn(AColNum - FLockedCols, ACell);
}

void TMvGrid::RestoreDefaultCell()
{
    if (FReplacedColNum >= 0) {
        setItemDelegateForColumn(FReplacedColNum - FLockedCols, FDefaultCell);
        FReplacedColNum = -1;
        FDefaultCell = nullptr;
        FReplacedCell = nullptr;
    }
    FTempCellChange = false;
}

void TMvGrid::LayoutRefresh()
{
    // Does nothing while a delegate is swapped in, so a temporary change does not lay the grid out
    // again.
    if (FTempCellChange)
        return;
    updateGeometries();
    viewport()->update();
}

bool TMvGrid::RowHasSelectedCells(int aValue) const
{
    const int row = aValue - FLockedRows;
    const auto selected = selectionModel()->selectedIndexes();
    return std::any_of(selected.begin(), selected.end(),
                       [row](const QModelIndex& index) { return index.row() == row; });
}

bool TMvGrid::RowIsVisible(int aRowNum) const
{
    if (aRowNum < FLockedRows)
        return aRowNum >= 0;
    const int row = aRowNum - FLockedRows;
    if (row >= RowCount() - FLockedRows || isRowHidden(row))
        return false;
    const int y = rowViewportPosition(row);
    // The row's top edge decides: a row starting at -3 counts as not visible though part of it
    // shows, while one cut off by the lower edge counts as visible.
    return y >= 0 && y < viewport()->height();
}

bool TMvGrid::GetSectionRange(TMvSelectionRec& aSelectionRec) const
{
    aSelectionRec = TMvSelectionRec();
    const auto selected = selectionModel()->selectedIndexes();
    for (const QModelIndex& index : selected) {
        const int row = RowOf(index);
        const int col = ColOf(index);
        // A negative edge means not set yet. The result is the bounding box of the selection:
        // cells (3, 2) and (5, 1) give rows 3 to 5 and columns 1 to 2, even though (4, 1) is not
        // selected.
        auto lower = [](int& edge, int value) { edge = edge < 0 ? value : qMin(edge, value); };
        lower(aSelectionRec.StartRow, row);
        lower(aSelectionRec.StartCol, col);
        aSelectionRec.EndRow = qMax(aSelectionRec.EndRow, row);
        aSelectionRec.EndCol = qMax(aSelectionRec.EndCol, col);
    }
    return !selected.isEmpty();
}

int TMvGrid::WidthOfAllColumns() const
{
    int width = 0;
    for (int col = 0; col < ColCount(); ++col)
        if (ColumnVisible(col))
            width += ColWidth(col);
    return width;
}

bool TMvGrid::CalcXYfromRowCol(int ARowNum, int AColNum, int& AY, int& AX) const
{
    // The position is in the grid's own coordinates, hence the viewport offsets added below. AX
    // and AY are written only on success, so a caller must check the answer before using them.
    if (!RowIsVisible(ARowNum) || !ColumnVisible(AColNum))
        return false;
    int x = 0;
    if (AColNum < FLockedCols) {
        x = verticalHeader()->geometry().left();
    } else {
        const int position = columnViewportPosition(AColNum - FLockedCols);
        if (position < 0 || position >= viewport()->width())
            return false;
        x = viewport()->geometry().left() + position;
    }
    const int y = ARowNum < FLockedRows
                      ? horizontalHeader()->geometry().top()
                      : viewport()->geometry().top() + rowViewportPosition(ARowNum - FLockedRows);
    const int less = FGridLineEffect == 4 ? 1 : 0;
    AX = x - less;
    AY = y - less;
    return true;
}

QRect TMvGrid::BoxRect(int ALeftCol, int ATopRow, int ARightCol, int ABottomRow) const
{
    int left = 0, top = 0, right = 0, bottom = 0;
    // Both corner cells have to be visible; if either is scrolled away or hidden the box is empty,
    // not clipped.
    if (!CalcXYfromRowCol(ATopRow, ALeftCol, top, left) ||
        !CalcXYfromRowCol(ABottomRow, ARightCol, bottom, right))
        return {};
    if (FGridLineEffect == 4) {
        // Undo the corner's step back; the box itself is shrunk below.
        ++left, ++top, ++right, ++bottom;
    }
    right += ColWidth(ARightCol);
    bottom += ABottomRow < FLockedRows ? horizontalHeader()->height()
                                       : rowHeight(ABottomRow - FLockedRows);
    if (FGridLineEffect == 1 || FGridLineEffect == 3)
        --right;
    if (FGridLineEffect == 2 || FGridLineEffect == 3)
        --bottom;
    // Cells spanning 100 to 250 give a box from 101 to 249, which is 148 wide.
    if (FGridLineEffect == 4) {
        ++left, ++top, --right, --bottom;
    }
    // Right and bottom are the first pixels outside the box.
    return QRect(mapToGlobal(QPoint(left, top)), QSize(right - left, bottom - top));
}

int TMvGrid::ClientWidth() const
{
    // From the locked column's left to the viewport's right, both of which stay put while a new
    // width of the locked column is being laid out.
    const int left =
        FLockedCols > 0 ? verticalHeader()->geometry().left() : viewport()->geometry().left();
    return viewport()->geometry().right() + 1 - left;
}

QPoint TMvGrid::HomeCellOrigin() const
{
    int x = contentsRect().left();
    int y = contentsRect().top();
    if (FHomeCol > 0)
        x = verticalHeader()->geometry().left() + ColWidth(FHomeCol - 1);
    if (FHomeRow > 0)
        y = horizontalHeader()->geometry().top() + horizontalHeader()->height();
    return {x, y};
}

QPoint TMvGrid::HomeCellScreenOrigin() const
{
    return mapToGlobal(HomeCellOrigin());
}

QRect TMvGrid::ActiveCellRect() const
{
    const QRect rect = visualRect(currentIndex());
    return QRect(viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

// In the grid's coordinates, as is ActiveCellY, while ActiveCellLeft and ActiveCellTop are in
// screen coordinates.
int TMvGrid::ActiveCellX() const
{
    return viewport()->geometry().left() + visualRect(currentIndex()).left();
}

int TMvGrid::ActiveCellY() const
{
    return viewport()->geometry().top() + visualRect(currentIndex()).top();
}

int TMvGrid::ActiveCellLeft() const
{
    return ActiveCellRect().left();
}

int TMvGrid::ActiveCellTop() const
{
    return ActiveCellRect().top();
}

// ACellRect must be in screen coordinates, as ActiveCellRect returns it. The control goes below
// the cell if it fits, else above it, else to the top of the work area.
void TMvGrid::AlignToCell(int Alignment, const QRect& ACellRect, QWidget* AControl) const
{
    // A window is moved in screen coordinates, a child widget in those of its parent.
    auto place = [AControl](const QPoint& screen) {
        AControl->move(AControl->isWindow() || !AControl->parentWidget()
                           ? screen
                           : AControl->parentWidget()->mapFromGlobal(screen));
    };
    const QRect client(mapToGlobal(contentsRect().topLeft()), contentsRect().size());
    // A cell partly scrolled out, or the empty rectangle of a grid with no current cell, gives no
    // usable anchor, so the control goes just inside the home cell.
    if (!client.contains(ACellRect)) {
        place(HomeCellScreenOrigin() + QPoint(4, 4));
        return;
    }
    const int g = TDisplayScale::Scale(5, ScaleFactor());
    const QScreen* monitor = QGuiApplication::screenAt(mapToGlobal(rect().center()));
    // The grid's centre can lie off every monitor, in which case screenAt returns null.
    if (!monitor)
        monitor = screen();
    const QRect w = monitor->availableGeometry();
    // Work-area edges as first pixels outside it.
    const int workRight = w.left() + w.width();
    const int workBottom = w.top() + w.height();
    const int cellWidth = ACellRect.width();
    const int height = AControl->height();
    const int width = AControl->width();

    int top = ACellRect.bottom() + 1;
    // With a work area ending at 1040, a gap of 5 and a cell from 1000 to 1020, a control 200 high
    // would end at 1220, past 1035, so it moves up to 800.
    if (top + height > workBottom - g) {
        top = ACellRect.top() - height;
        if (top <= w.top())
            top = w.top() + g;
    }
    int left = ACellRect.left();
    const int rightAligned = ACellRect.left() + cellWidth - width;
    // Right edges are lined up unless that leaves the work area: a cell at 50, 80 wide, and a
    // control 200 wide give -70, so the cell's left is used. With Alignment 0 the same formula
    // serves only when the control would cross the right edge.
    if (Alignment != 0) {
        left = rightAligned < w.left() ? ACellRect.left() : rightAligned;
    } else if (left + width > workRight) {
        left = rightAligned;
    }
    place({left, top});
}

void TMvGrid::AlignToActiveCell(int Alignment, QWidget* AControl) const
{
    AlignToCell(Alignment, ActiveCellRect(), AControl);
}

int TMvGrid::StopEditingKey(uint16_t aCommand)
{
    switch (aCommand) {
    case 0:
        return Qt::Key_Escape;
    case 15:
        return Qt::Key_Down;
    case 46:
        return Qt::Key_Left;
    case 55:
        return Qt::Key_Right;
    case 73:
        return Qt::Key_Up;
    default:
        // An unknown command is still posted, as key 0, which keyPressEvent drops while a form is
        // being edited.
        return 0;
    }
}

void TMvGrid::PostStopEditingKey(uint16_t aCommand)
{
    if (!window()->windowHandle())
        return;
    // Posted, not sent, so the grid handles the key after the caller has returned; the event queue
    // takes ownership of the event.
    QCoreApplication::postEvent(
        this, new QKeyEvent(QEvent::KeyPress, StopEditingKey(aCommand), Qt::NoModifier));
}

bool TMvGrid::DoBeforeEndEdit(QAbstractItemDelegate* cell, int row, int column)
{
    // While loading or being destroyed the answer is false and the handler is not called. Without
    // a handler the edit may end.
    if (FLoading || FDestroying)
        return false;
    bool allowed = true;
    if (OnBeforeEndEdit)
        OnBeforeEndEdit(this, cell, allowed, row, column);
    return allowed;
}

bool TMvGrid::EditingWithForm() const
{
    auto* cell = qobject_cast<TMvTCCustomFormPanel*>(CellOf(ActiveCol()));
    return state() == QAbstractItemView::EditingState && cell && cell->Editor();
}

void TMvGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && state() == QAbstractItemView::EditingState) {
        const QModelIndex target = indexAt(event->position().toPoint());
        // Only a press on another valid cell asks for leave to end the edit. When refused, the
        // press is swallowed here, so the current cell and its editor stay as they are.
        if (target.isValid() && target != currentIndex() &&
            !DoBeforeEndEdit(CellOf(ActiveCol()), ActiveRow(), ActiveCol())) {
            event->accept();
            return;
        }
    }
    QTableView::mousePressEvent(event);
}

void TMvGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    const QModelIndex target = indexAt(event->position().toPoint());
    if (editTriggers() == QAbstractItemView::NoEditTriggers || !target.isValid())
        return;
    setCurrentIndex(target);
    // Editing starts once the double click has been fully handled. The persistent index follows
    // the cell if rows move meanwhile and turns invalid if it is removed, and the state check
    // skips an edit that is already running.
    QMetaObject::invokeMethod(
        this,
        [this, target = QPersistentModelIndex(target)] {
            if (target.isValid() && state() != QAbstractItemView::EditingState)
                edit(target);
        },
        Qt::QueuedConnection);
}

bool TMvGrid::eventFilter(QObject* watched, QEvent* event)
{
    const bool onHeader =
        watched == horizontalHeader()->viewport() || watched == verticalHeader()->viewport();
    // A header press could select or resize under the hosted form, so it is swallowed while the
    // form is open.
    if (onHeader && event->type() == QEvent::MouseButtonPress && EditingWithForm())
        return true;
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const int sized = FSizingColumn;
        // Reset before the handler runs, so a later release without a new drag reports nothing.
        FSizingColumn = -1;
        if (sized >= 0 && OnColumnSizeChanged)
            OnColumnSizeChanged(this, sized);
    }
    return QTableView::eventFilter(watched, event);
}

void TMvGrid::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();

    if (FParentGrid && (key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
        QCoreApplication::postEvent(FParentGrid,
                                    new QKeyEvent(QEvent::KeyPress, key, event->modifiers()));
        return;
    }
    auto* formCell = qobject_cast<TMvTCCustomFormPanel*>(CellOf(ActiveCol()));
    if (EditingWithForm()) {
        // The keys a hosted form asks for as the user leaves it. The grid takes the focus
        // first: a focused form hidden with its panel would pass the focus on with a Tab.
        TcsFormPanel* editor = formCell->Editor();
        if (key == Qt::Key_Escape || key == Qt::Key_Up || key == Qt::Key_Down ||
            key == Qt::Key_Left || key == Qt::Key_Right)
            setFocus();
        if (key == Qt::Key_Escape) {
            closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
            return;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left ||
            key == Qt::Key_Right) {
            // The value has to be committed while the editor is still open. The base class then
            // gets the same arrow key and moves the current cell.
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
            QTableView::keyPressEvent(event);
            return;
        }
        if (key == 0)
            return;
    }
    // Typing on a form cell starts the form with that key in its first control.
    if (formCell && formCell->Form() && state() != QAbstractItemView::EditingState &&
        !event->text().isEmpty() && event->text().at(0).isPrint() &&
        editTriggers().testFlag(QAbstractItemView::AnyKeyPressed)) {
        // The null event keeps the key out of Qt's own editor start; it is delivered by the queued
        // call below instead. The key is used up even when the cell refuses the edit.
        if (edit(currentIndex(), QAbstractItemView::AnyKeyPressed, nullptr)) {
            // Queued behind the form's own start, which picks its active control.
            QPointer<TMvTCCustomFormPanel> cell = formCell;
            // The event is gone by the time the queued call runs, so its text and modifiers are
            // copied.
            const QString text = event->text();
            const Qt::KeyboardModifiers modifiers = event->modifiers();
            QMetaObject::invokeMethod(
                this,
                [cell, key, text, modifiers] {
                    QWidget* target = cell ? cell->EditHandle() : nullptr;
                    if (!target)
                        return;
                    target->setFocus();
                    QKeyEvent typed(QEvent::KeyPress, key, modifiers, text);
                    QCoreApplication::sendEvent(target, &typed);
                },
                Qt::QueuedConnection);
        }
        return;
    }
    QTableView::keyPressEvent(event);
}
