/*
 * Exercises TMvGrid and the forms that edit its cells: column fitting, delegates, geometry,
 * selection, pop-ups, editing in place and keys passed between grids. TGridForm supplies a filled
 * grid at a chosen scale, and TfrmCardCell is the form that a TMvTCFormPanel lays over a cell. The
 * grid's own calls count rows and columns from 1, with 0 for the headings and the locked column,
 * while Qt's indexes start at 0: cell row 3, column 2 is model index (2, 1). Keys that end editing
 * are posted, so Settle has to run before their effect is checked.
 */
#include "ui/controls/MvGrid.h"
#include "ui/controls/MvGridPnlFrm.h"
#include "ui/controls/MvTCForm.h"

#include "ui/forms/CSFrmPnl.h"
#include "ui/forms/Mv.UI.FormBase.h"
#include "ui/forms/Mv.UI.HighDPI.h"
#include "ui/forms/Qv.UI.HighDPI.h"

#include "testing/QvTest.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A form of a chosen scale with a grid of twenty rows and four columns under headings.
class TGridForm : public TMvFormBase
{
public:
    explicit TGridForm(float factor = 1.0f)
        : fFactor(factor)
    {
        setObjectName("frmCardSetup");
        auto* layout = new QVBoxLayout(this);
        Grid = new TMvGrid(this);
        Grid->setObjectName("grdCards");
        layout->addWidget(Grid);
        Model.setColumnCount(4);
        Model.setHorizontalHeaderLabels({"Code", "Name", "Type", "Rate"});
        for (int row = 0; row < 20; ++row)
            Model.appendRow({new QStandardItem(QStringLiteral("C%1").arg(row)),
                             new QStandardItem(QStringLiteral("Card %1").arg(row)),
                             new QStandardItem("Stock"), new QStandardItem("1.5")});
        Grid->setModel(&Model);
        resize(420, 300);
    }
    // Overridden so that a test can run at 150 % whatever the screen's own scale is.
    float ScaleFactor() const override { return fFactor; }

    QStandardItemModel Model;
    TMvGrid* Grid;

private:
    float fFactor;
};

// A cell form with one edit; Escape and Down in it stop the editing.
class TfrmCardCell : public TfrmTableCellClient
{
public:
    explicit TfrmCardCell(TMvGrid* grid)
        : TfrmTableCellClient(grid)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        Edit = new QLineEdit(this);
        Edit->setObjectName("edtCard");
        layout->addWidget(Edit);
        // Stays hidden; it is there to show that a grid on a cell form learns which grid hosts it.
        Inner = new TMvGrid(this);
        Inner->setObjectName("grdInner");
        Inner->hide();
        // With the filter the form sees the edit's keys before the edit handles them.
        Edit->installEventFilter(this);
    }
    void Execute(QObject*, QObject*) override {}
    void FocusStart() override
    {
        // Counted so that a test can tell that each start of editing gives the form the focus
        // exactly once.
        ++Starts;
        Edit->setFocus();
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // StopEditing is a callback that may be unset, so it is tested before use.
        if (event->type() == QEvent::KeyPress && StopEditing) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape || key == Qt::Key_Down) {
                // 0 and 15 are the commands that TMvGrid::StopEditingKey maps to Escape and Down.
                StopEditing(this, key == Qt::Key_Escape ? 0 : 15);
                // Swallows the key, so the edit does not act on it as well.
                return true;
            }
        }
        return TfrmTableCellClient::eventFilter(watched, event);
    }

    QLineEdit* Edit;
    TMvGrid* Inner;
    int Starts = 0;
};

void Settle()
{
    // Handling one posted event may post another, hence several rounds.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

} // namespace

TEST(CellGrid, AutoFitFillsTheClientWidthAndKeepsMinimums)
{
    // A scale other than 1 makes the minimums given in scaled pixels differ from plain ones.
    TGridForm form(1.5f);
    form.show();
    TMvGrid* grid = form.Grid;
    // Read after show(), when the layout has given the grid its final size.
    const int client = grid->ClientWidth();
    auto setWidths = [&](int width) {
        // Column 0 is the locked one, 1 to 4 are the model's.
        for (int col = 0; col <= 4; ++col)
            grid->SetColWidth(col, width);
    };

    setWidths(100);
    grid->SetColWidth(4, 20);
    // Must be taken before the fit, which changes the widths it is worked out from.
    double ratio = double(client) / grid->WidthOfAllColumns();
    // Column 2 is the primary column and 4 the fixed one. With a client width of 630 and 420 for
    // all columns the ratio is 1.5: the others become 150 each, the fixed one stays 20 and the
    // primary column gets 630 - 470 = 160.
    grid->AutoFitColumns(2, 4);
    EXPECT_EQ(grid->ColWidth(4), 20) << "the fixed column keeps its width";
    EXPECT_EQ(grid->ColWidth(1), int(100 * ratio));
    EXPECT_EQ(grid->ColWidth(0), int(100 * ratio)) << "the locked column counts as well";
    EXPECT_EQ(grid->WidthOfAllColumns(), client) << "the primary column takes what is left";
    // Painting must be switched on again after the fit, or the grid would stay frozen.
    EXPECT_TRUE(grid->updatesEnabled());

    // Narrower than 20 scaled pixels (30 at 150 %): widened first, then scaled; the others
    // overflow and the primary column keeps 40 scaled pixels.
    setWidths(10);
    // The ratio comes from the original 5 * 10 = 50 pixels, although the columns are widened to 30
    // before scaling. Columns 1 and 4 alone then take 2 * 30 / 50 = 1.2 times the client width, so
    // nothing is left for the primary column but its minimum of 40 * 1.5 = 60.
    ratio = double(client) / grid->WidthOfAllColumns();
    grid->AutoFitColumns(2, -1);
    EXPECT_EQ(grid->ColWidth(1), int(30 * ratio));
    EXPECT_EQ(grid->ColWidth(4), int(30 * ratio));
    EXPECT_EQ(grid->ColWidth(2), 60);

    setWidths(100);
    // setColumnHidden is Qt's call and counts from 0, so this hides the grid's column 3.
    grid->setColumnHidden(2, true);
    // Column 0 is left out, -1 names no second one, 20 is the minimum width and 0.5 the factor.
    grid->ScaleColumnWidths(0, -1, 20, 0.5);
    EXPECT_EQ(grid->ColWidth(1), 50);
    EXPECT_EQ(grid->ColWidth(0), 100) << "the ignored column";
    // Shown again before the width is read, because Qt reports a hidden section as 0 wide.
    grid->setColumnHidden(2, false);
    EXPECT_EQ(grid->ColWidth(3), 100) << "a hidden column is left alone";
}

TEST(CellGrid, TemporaryCellReplacesTheDefaultOnce)
{
    TGridForm form;
    TMvGrid* grid = form.Grid;
    QStyledItemDelegate own, first, second;
    grid->SetDefaultCell(2, &own);
    grid->ReplaceDefaultCell(2, &first);
    EXPECT_TRUE(grid->TempCellChange());
    EXPECT_EQ(grid->CellOf(2), &first);
    // Were the second replacement taken, the cell to go back to could be mistaken for the first
    // replacement instead of the column's own.
    grid->ReplaceDefaultCell(2, &second);
    EXPECT_EQ(grid->CellOf(2), &first) << "the first replacement stays";
    grid->RestoreDefaultCell();
    EXPECT_FALSE(grid->TempCellChange());
    EXPECT_EQ(grid->CellOf(2), &own);
    // Restoring with no replacement pending changes nothing.
    grid->RestoreDefaultCell();
    EXPECT_EQ(grid->CellOf(2), &own);
}

TEST(CellGrid, CellGeometryFollowsScrolling)
{
    TGridForm form;
    form.show();
    TMvGrid* grid = form.Grid;
    EXPECT_EQ(grid->HomeRow(), 1);
    EXPECT_EQ(grid->HomeCol(), 1);
    EXPECT_EQ(grid->HomeCellOrigin(), grid->viewport()->geometry().topLeft());
    int y = 0, x = 0;
    // The row comes before the column, and likewise y before x. The result is relative to the
    // grid, while visualRect is relative to its viewport, hence the viewport's corner added below.
    ASSERT_TRUE(grid->CalcXYfromRowCol(3, 2, y, x));
    const QRect cell = grid->visualRect(form.Model.index(2, 1));
    EXPECT_EQ(QPoint(x, y), grid->viewport()->geometry().topLeft() + cell.topLeft());
    ASSERT_TRUE(grid->CalcXYfromRowCol(0, 0, y, x)) << "the locked corner";
    EXPECT_EQ(QPoint(x, y), QPoint(grid->verticalHeader()->geometry().left(),
                                   grid->horizontalHeader()->geometry().top()));

    // This line effect moves a cell's origin one pixel up and left, and the box inside is two
    // pixels smaller each way. Effect 3 below takes off one pixel.
    grid->SetGridLineEffect(4);
    int y4 = 0, x4 = 0;
    grid->CalcXYfromRowCol(3, 2, y4, x4);
    const QPoint corner = grid->viewport()->geometry().topLeft() + cell.topLeft();
    EXPECT_EQ(QPoint(x4, y4), corner - QPoint(1, 1));
    // The arguments are left column, top row, right column and bottom row; the rectangle is in
    // screen coordinates. rowHeight(2) is Qt's index for the grid's row 3.
    EXPECT_EQ(grid->BoxRect(2, 3, 2, 3),
              QRect(grid->mapToGlobal(corner + QPoint(1, 1)),
                    QSize(grid->ColWidth(2) - 2, grid->rowHeight(2) - 2)));
    grid->SetGridLineEffect(3);
    EXPECT_EQ(grid->BoxRect(1, 1, 2, 3).size(),
              QSize(grid->ColWidth(1) + grid->ColWidth(2) - 1, 3 * grid->rowHeight(0) - 1));

    grid->scrollToBottom();
    EXPECT_FALSE(grid->CalcXYfromRowCol(1, 2, y, x)) << "a row scrolled out of view";
    EXPECT_FALSE(grid->RowIsVisible(1));
    // A box whose cells are scrolled away comes back empty, so callers have to check for that
    // before placing anything by it.
    EXPECT_TRUE(grid->BoxRect(1, 1, 2, 3).isEmpty());
    EXPECT_TRUE(grid->RowIsVisible(20));
}

TEST(CellGrid, SelectionRanges)
{
    TGridForm form;
    form.show();
    TMvGrid* grid = form.Grid;
    TMvSelectionRec range;
    grid->clearSelection();
    EXPECT_FALSE(grid->GetSectionRange(range));
    // Without a selection the range is marked by -1 in addition to the false result.
    EXPECT_EQ(range.StartRow, -1);
    grid->SelectRow(4);
    EXPECT_TRUE(grid->RowHasSelectedCells(4));
    EXPECT_FALSE(grid->RowHasSelectedCells(5));
    ASSERT_TRUE(grid->GetSectionRange(range));
    EXPECT_EQ(range.StartRow, 4);
    EXPECT_EQ(range.EndRow, 4);
    EXPECT_EQ(range.StartCol, 1);
    EXPECT_EQ(range.EndCol, 4);
    // The active cell is set first, because deselecting the whole table falls back to it and not
    // to an empty selection.
    grid->SetActiveCell(6, 2);
    grid->SelectTable();
    grid->DeselectAll();
    ASSERT_TRUE(grid->GetSectionRange(range));
    // Packs columns as x and rows as y, so that one comparison covers all four bounds.
    EXPECT_EQ(QRect(QPoint(range.StartCol, range.StartRow), QPoint(range.EndCol, range.EndRow)),
              QRect(QPoint(2, 6), QPoint(2, 6)))
        << "only the active cell";
}

TEST(CellGrid, PopupsAlignToTheActiveCell)
{
    // The part of the screen that is free of taskbars and docks; pop-ups are kept inside it.
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    TGridForm form;
    form.show();
    TMvGrid* grid = form.Grid;
    QWidget popup(nullptr, Qt::Popup);
    popup.resize(150, 120);

    grid->SetActiveCell(2, 2);
    grid->AlignToActiveCell(0, &popup);
    const QRect cell = grid->ActiveCellRect();
    // QRect::bottom() is the last row inside the cell, so the pop-up starts one row further down.
    EXPECT_EQ(popup.pos(), QPoint(cell.left(), cell.bottom() + 1)) << "below, left edges level";
    grid->AlignToActiveCell(1, &popup);
    EXPECT_EQ(popup.pos(), QPoint(cell.left() + cell.width() - 150, cell.bottom() + 1))
        << "right edges level";

    // Near the bottom of the screen the pop-up goes above the cell.
    form.move(work.left() + 100, work.bottom() - form.height() + 1);
    Settle();
    grid->SetActiveCell(10, 2);
    grid->scrollTo(form.Model.index(9, 1));
    const QRect low = grid->ActiveCellRect();
    // Makes sure that the 120 pixel high pop-up really does not fit below, with 5 pixels to spare;
    // otherwise the next check would prove nothing.
    ASSERT_GT(low.bottom() + 1 + 120, work.bottom() - 5);
    grid->AlignToActiveCell(0, &popup);
    // Its height is taken off the cell's top, so the pop-up ends right above the cell.
    EXPECT_EQ(popup.pos(), QPoint(low.left(), low.top() - 120));

    // A cell outside the grid's client area: the home cell's corner.
    grid->AlignToCell(0, QRect(-500, -500, 10, 10), &popup);
    EXPECT_EQ(popup.pos(), grid->HomeCellScreenOrigin() + QPoint(4, 4));
}

TEST(CellGrid, EllipsisBitmapByScaleBand)
{
    // The scale picks a bitmap from a few fixed sizes: below 1 the smallest still serves, and 3.0
    // gets the same one as 2.5.
    const struct
    {
        float Factor;
        const char* Name;
        int Size;
    } cases[] = {{1.0f, "BMP_ELLIPSES_8X8", 8},    {1.25f, "BMP_ELLIPSES_11X11", 11},
                 {1.5f, "BMP_ELLIPSES_14X14", 14}, {2.0f, "BMP_ELLIPSES_16X16", 16},
                 {2.5f, "BMP_ELLIPSES_20X20", 20}, {3.0f, "BMP_ELLIPSES_20X20", 20},
                 {0.75f, "BMP_ELLIPSES_8X8", 8}};
    for (const auto& c : cases) {
        EXPECT_EQ(TMvTCCustomFormPanel::EllipsisBitmapName(c.Factor), c.Name) << c.Factor;
        EXPECT_EQ(TDisplayScaling::ResourceImage(c.Name).size(), QSize(c.Size, c.Size));
        TGridForm form(c.Factor);
        TMvTCFormPanel cell;
        // The bitmap is not scaled again; only the 10 pixels around it are. At 1.5 the button is
        // 15 + 14 = 29 wide.
        EXPECT_EQ(cell.ButtonWidth(form.Grid), TDisplayScale::Scale(10, c.Factor) + c.Size);
    }
}

TEST(CellGrid, FormEditsTheCellInPlace)
{
    TGridForm form;
    TMvGrid* grid = form.Grid;
    // AnyKeyPressed is what lets a typed character start the editing further down.
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
    TMvTCFormPanel cell(&form);
    auto* client = new TfrmCardCell(grid);
    // The client belongs to the form while idle; it moves to the editor panel for the editing and
    // comes back afterwards.
    client->setParent(&form, Qt::Widget);
    cell.SetForm(client);
    cell.SetCellStyle(1);
    grid->SetDefaultCell(2, &cell);
    form.show();
    // Focus changes take effect only in the active window, and the test relies on them.
    QApplication::setActiveWindow(&form);
    grid->setFocus();
    grid->SetActiveCell(3, 2);
    Settle();

    // The active cell shows the ellipsis button at its right end.
    const QRect rect = grid->visualRect(form.Model.index(2, 1));
    // Drawn into an image to look at one pixel where the button's left frame is expected, halfway
    // down the cell.
    const QImage shot = grid->viewport()->grab().toImage();
    const int buttonWidth = cell.ButtonWidth(grid);
    EXPECT_EQ(shot.pixelColor(rect.right() - buttonWidth, rect.center().y()).rgb(),
              QColor(Qt::black).rgb())
        << "the button's frame";

    // Typing starts the form with the key in its first control.
    QTest::keyClick(grid, Qt::Key_K, Qt::NoModifier);
    // Editing has to be under way, with the key passed on, before the editor is looked at.
    Settle();
    ASSERT_TRUE(grid->InEditingState());
    TcsFormPanel* panel = cell.Editor();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Form(), client);
    EXPECT_EQ(panel->geometry(), rect) << "laid over the cell";
    EXPECT_EQ(panel->frameShape(), QFrame::Box);
    EXPECT_EQ(client->Starts, 1);
    EXPECT_EQ(client->Edit->text(), "k");
    // The link is made by the host when editing starts; the grid on the form never set it itself.
    EXPECT_EQ(client->Inner->ParentGrid(), grid);
    EXPECT_EQ(cell.CellEditor(), client);
    EXPECT_EQ(cell.EditHandle(), client->Edit);

    // A click on a heading is dropped while a form edits; on another cell the grid asks first.
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid->horizontalHeader()->sectionViewportPosition(0) + 5, 5));
    EXPECT_TRUE(grid->InEditingState());
    int asked = 0;
    // The handler's veto works through the allowed reference. It is given the cell being edited,
    // row 3 and column 2, not the one clicked.
    grid->OnBeforeEndEdit = [&](TMvGrid*, QAbstractItemDelegate* editing, bool& allowed, int row,
                                int col) {
        ++asked;
        EXPECT_EQ(editing, &cell);
        EXPECT_EQ(QPoint(col, row), QPoint(2, 3));
        allowed = false;
    };
    const QRect other = grid->visualRect(form.Model.index(5, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, other.center());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(grid->ActiveRow(), 3) << "the veto keeps the editing";
    EXPECT_TRUE(grid->InEditingState());

    // Escape in the form posts Escape to the grid, which ends the editing.
    client->Edit->setFocus();
    QTest::keyClick(client->Edit, Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(grid->InEditingState());
    EXPECT_EQ(cell.Editor(), nullptr);
    EXPECT_EQ(client->parentWidget(), &form) << "given back to the cell's owner";
    EXPECT_FALSE(client->isVisible());
    // The rectangle is still available after the editor is gone.
    EXPECT_EQ(cell.EditRect().size(), rect.size());

    // Down stops the editing and moves on.
    grid->OnBeforeEndEdit = nullptr;
    // Started by a call this time, without a key, yet the form is given the focus again and Starts
    // rises to 2.
    grid->edit(grid->currentIndex());
    Settle();
    ASSERT_TRUE(grid->InEditingState());
    EXPECT_EQ(client->Starts, 2);
    // Command 15 becomes a Down key posted to the grid: it ends the editing and then moves from
    // row 3 to row 4.
    QTest::keyClick(client->Edit, Qt::Key_Down);
    Settle();
    EXPECT_FALSE(grid->InEditingState());
    EXPECT_EQ(grid->ActiveRow(), 4);
}

TEST(CellGrid, KeysAndSizing)
{
    // Commands that stand for no key, such as 99 here, give 0.
    const struct
    {
        uint16_t Command;
        int Key;
    } commands[] = {{0, Qt::Key_Escape}, {15, Qt::Key_Down}, {46, Qt::Key_Left},
                    {55, Qt::Key_Right}, {73, Qt::Key_Up},   {99, 0}};
    for (const auto& c : commands)
        EXPECT_EQ(TMvGrid::StopEditingKey(c.Command), c.Key) << c.Command;

    // Page keys in a grid on a cell form go to the grid that hosts the form.
    TGridForm form;
    TGridForm inner;
    // The two grids are on separate forms, so this link is the only way the key can reach the
    // outer one.
    inner.Grid->SetParentGrid(form.Grid);
    form.show();
    form.Grid->SetActiveCell(1, 1);
    QTest::keyClick(inner.Grid, Qt::Key_PageDown);
    Settle();
    // How far a page goes depends on the grid's height, so only the movement is checked.
    EXPECT_GT(form.Grid->ActiveRow(), 1);

    // Sizing a column by its heading reports the column once the button is up.
    int sized = -1;
    form.Grid->OnColumnSizeChanged = [&](TMvGrid*, int column) { sized = column; };
    form.Grid->SetColWidth(2, 80);
    QWidget* header = form.Grid->horizontalHeader()->viewport();
    // Section 1 is the grid's column 2. It is 80 wide, so its last pixel is at the start + 79,
    // inside the strip where Qt begins sizing.
    const int edge = form.Grid->horizontalHeader()->sectionViewportPosition(1) + 80 - 1;
    QTest::mousePress(header, Qt::LeftButton, {}, QPoint(edge, 5));
    QTest::mouseMove(header, QPoint(edge + 30, 5));
    // Nothing is reported while the button is down, so a drag gives no stream of calls.
    EXPECT_EQ(sized, -1);
    QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(edge + 30, 5));
    // The column is reported in the grid's own count, 2, and not as Qt's section 1.
    EXPECT_EQ(sized, 2);
    EXPECT_GT(form.Grid->ColWidth(2), 80);
}
