#pragma once

// The family's cell grid over a cell model: a locked heading row and column (the headers),
// column widths scaled and fitted to the grid, the cell geometry that pop-ups are placed by, a
// temporary cell component for a column, a veto before the in-place editor closes, and in-place
// editing by a whole form (see MvTCForm.h).
//
// Rows and columns are numbered as the user sees them: with a locked heading row, row 0 is the
// heading and the model's first row is row 1; likewise for the locked column.

#include <QSet>
#include <QTableView>

#include <functional>

class QAbstractItemDelegate;

// The smallest and largest selected row and column.
struct TMvSelectionRec
{
    int StartRow = -1;
    int StartCol = -1;
    int EndRow = -1;
    int EndCol = -1;
};

class TMvGrid final : public QTableView
{
    Q_OBJECT
public:
    using TBeforeEndEditEvent = std::function<void(TMvGrid* sender, QAbstractItemDelegate* cell,
                                                   bool& allowed, int row, int column)>;
    using TColumnSizeChangedEvent = std::function<void(TMvGrid* sender, int column)>;

    explicit TMvGrid(QWidget* parent = nullptr);
    ~TMvGrid() override;

    // At most one locked heading row and one locked heading column.
    int LockedRows() const { return FLockedRows; }
    void SetLockedRows(int value);
    int LockedCols() const { return FLockedCols; }
    void SetLockedCols(int value);
    int HomeRow() const { return FHomeRow; }
    int HomeCol() const { return FHomeCol; }
    int RowCount() const;
    int ColCount() const;
    int ColWidth(int aColNum) const;
    void SetColWidth(int aColNum, int aWidth);
    bool ColHidden(int aColNum) const;
    // Cell lines: 0 none, 1 the right edge drawn, 2 the bottom, 3 both, 4 a box round each cell.
    int GridLineEffect() const { return FGridLineEffect; }
    void SetGridLineEffect(int value) { FGridLineEffect = value; }
    int ActiveRow() const;
    int ActiveCol() const;
    void SetActiveCell(int aRowNum, int aColNum);
    // A cell is being edited in place.
    bool InEditingState() const { return state() == QAbstractItemView::EditingState; }

    TMvGrid* ParentGrid() const { return FParentGrid; }
    void SetParentGrid(TMvGrid* value) { FParentGrid = value; }
    // Loading and destroying grids let editing end without asking.
    void SetLoading(bool value) { FLoading = value; }

    // Every visible column but the two named becomes at least the scaled minimum, times the
    // scale, truncated.
    void ScaleColumnWidths(int AIgnoreColumn, int AFixedWidthColumn, int AMinColumnWidth,
                           double AScale);
    // The columns fill the client width; the primary column takes what is left.
    void AutoFitColumns(int APrimaryColumn, int AFixedWidthColumn);
    void SelectRow(int RowNum);
    void SelectTable();
    // Keeps only the active cell selected.
    void DeselectAll();
    void InvalidateCell(int aRowNum, int aColNum);
    void DrawInvalidCells();

    // A temporary default cell for one column, until RestoreDefaultCell.
    void ReplaceDefaultCell(int AColNum, QAbstractItemDelegate* ACell);
    void RestoreDefaultCell();
    bool TempCellChange() const { return FTempCellChange; }
    QAbstractItemDelegate* CellOf(int aColNum) const;
    void SetDefaultCell(int aColNum, QAbstractItemDelegate* aCell);

    bool RowHasSelectedCells(int aValue) const;
    bool RowIsVisible(int aRowNum) const;
    bool GetSectionRange(TMvSelectionRec& aSelectionRec) const;
    int WidthOfAllColumns() const;
    // The width the locked and the scrolling columns share.
    int ClientWidth() const;
    bool CalcXYfromRowCol(int ARowNum, int AColNum, int& AY, int& AX) const;
    QRect BoxRect(int ALeftCol, int ATopRow, int ARightCol, int ABottomRow) const;
    QPoint HomeCellOrigin() const;
    QPoint HomeCellScreenOrigin() const;
    QRect ActiveCellRect() const;
    int ActiveCellX() const;
    int ActiveCellY() const;
    int ActiveCellLeft() const;
    int ActiveCellTop() const;

    // Places a pop-up at a cell given in screen coordinates: below it, or above when there is no
    // room below; its right edge on the cell's for a non-zero alignment, else its left edge.
    void AlignToCell(int Alignment, const QRect& ACellRect, QWidget* AControl) const;
    void AlignToActiveCell(int Alignment, QWidget* AControl) const;

    // The key a hosted cell form asks for as it stops editing, posted to the grid.
    void PostStopEditingKey(uint16_t aCommand);
    static int StopEditingKey(uint16_t aCommand);

    TBeforeEndEditEvent OnBeforeEndEdit;
    TColumnSizeChangedEvent OnColumnSizeChanged;

protected:
    virtual bool DoBeforeEndEdit(QAbstractItemDelegate* cell, int row, int column);
    // Re-lays the grid out; nothing while a temporary cell is in place.
    virtual void LayoutRefresh();
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QModelIndex IndexOf(int aRowNum, int aColNum) const;
    int RowOf(const QModelIndex& index) const { return index.row() + FLockedRows; }
    int ColOf(const QModelIndex& index) const { return index.column() + FLockedCols; }
    bool ColumnVisible(int aColNum) const;
    bool EditingWithForm() const;
    float ScaleFactor() const;

    TMvGrid* FParentGrid = nullptr;
    bool FTempCellChange = false;
    int FReplacedColNum = -1;
    QAbstractItemDelegate* FDefaultCell = nullptr;
    QAbstractItemDelegate* FReplacedCell = nullptr;
    int FHomeRow = 0;
    int FHomeCol = 0;
    int FLockedRows = 0;
    int FLockedCols = 0;
    int FGridLineEffect = 0;
    bool FLoading = false;
    bool FDestroying = false;
    int FSizingColumn = -1;
    QSet<QPair<int, int>> FInvalidCells;
};
