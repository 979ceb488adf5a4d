/*
 * Runs the grid helpers and the data source model of TMvDBGrid against a real table, on each
 * database engine. Fitting column widths, marking columns read-only and handling the Delete key
 * are called as free functions on a grid. The remaining tests read cells through the grid's model
 * and check that the grid, its data source and the stored record stay in step. Changes made
 * straight to the table are followed by a Refresh of the source before the grid reads them.
 */
#include "ui/controls/MvDBGrid.h"
#include "ui/controls/MvGridHelpers.h"

#include "ControlsTestSupport.h"
#include "WidgetTestSupport.h"
#include "ui/forms/tests/UiTestSupport.h"

#include <QApplication>
#include <QHeaderView>

namespace {

// A grid of the three columns Description, Amount and Rate on a shown form.
struct TGridForm
{
    // Form owns the grid as its Qt parent, so Grid is valid for as long as this struct; the data
    // source stays with the caller and has to outlive it.
    QWidget Form;
    TMvDBGrid* Grid;

    explicit TGridForm(TMvDataSource* source)
    {
        Grid = new TMvDBGrid(&Form);
        Grid->setObjectName("grdCosts");
        // Without a frame or scroll bars the client width equals the width given to setGeometry,
        // which makes the expected column widths exact.
        Grid->setFrameShape(QFrame::NoFrame);
        Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        Grid->SetDataSource(source);
        // Each entry holds field, width, title and a read-only flag, separated by tabs. The flag
        // of Rate is left empty on purpose, as a third form beside T and F.
        Grid->SetSelected({"Description\t10\tItem\tF", "Amount\t10\tCost\tF", "Rate\t10\tRate\t"});
        // Clearing the options takes away the indicator column, which would otherwise use part of
        // the 400 pixels.
        Grid->SetOptions({});
        Grid->setGeometry(0, 0, 400, 200);
        Form.resize(420, 220);
        Form.show();
        for (int i = 0; i < 3; ++i)
            Grid->setColumnWidth(i, 100);
    }

    std::vector<int> Widths() const
    {
        return {Grid->columnWidth(0), Grid->columnWidth(1), Grid->columnWidth(2)};
    }
};

} // namespace

// The base fixture supplies the database, the table and the source, and starts each test with
// three records: Fencing, Seed and Fuel.
class GridHelpers : public BoundControlTest
{};

TEST_P(GridHelpers, FitColumnsToTheGridsWidth)
{
    TGridForm f(Source.get());
    ASSERT_EQ(400, f.Grid->ClientWidth());
    FitGridColumnsToWidth(f.Grid);
    // The widths add up to 397 of the 400 pixels, and below to 197 of 200, so three pixels stay
    // free with three columns. The remainder of the division is spread so that columns differ by
    // at most one pixel.
    EXPECT_EQ((std::vector<int>{133, 132, 132}), f.Widths());

    f.Grid->setGeometry(0, 0, 200, 200);
    // Starting from equal widths again keeps this case independent of the result of the first fit.
    for (int i = 0; i < 3; ++i)
        f.Grid->setColumnWidth(i, 100);
    FitGridColumnsToWidth(f.Grid);
    EXPECT_EQ((std::vector<int>{65, 66, 66}), f.Widths());

    // Never narrower than 2.2 average characters.
    f.Grid->setGeometry(0, 0, 20, 200);
    FitGridColumnsToWidth(f.Grid);
    // The product is cut to a whole number: an average character of 7 pixels gives 15.4 and so a
    // minimum of 15. Three such columns may be wider than the grid itself.
    const int minimum = int(2.2 * f.Grid->fontMetrics().averageCharWidth());
    EXPECT_EQ((std::vector<int>{minimum, minimum, minimum}), f.Widths());

    // With the indicator its column comes off; a hidden form is left alone.
    f.Grid->SetOptions(TMvDBGrid::dgIndicator);
    // The grid is widened by just the indicator's width, so the same 400 pixels remain for the
    // columns and the first result has to return.
    f.Grid->setGeometry(0, 0, 400 + f.Grid->IndicatorWidth(), 200);
    FitGridColumnsToWidth(f.Grid);
    EXPECT_EQ((std::vector<int>{133, 132, 132}), f.Widths());
    f.Form.hide();
    f.Grid->setColumnWidth(0, 50);
    FitGridColumnsToWidth(f.Grid);
    EXPECT_EQ(50, f.Grid->columnWidth(0));
}

TEST_P(GridHelpers, ColumnReadOnlyFlags)
{
    TGridForm f(Source.get());
    f.Grid->SetOptions(TMvDBGrid::dgEditing);
    // The field name is matched whatever its case, and a name without a column, such as Missing,
    // changes nothing.
    SetGridColumnReadOnly(f.Grid, "amount", true);
    SetGridColumnReadOnly(f.Grid, "Rate", true);
    SetGridColumnReadOnly(f.Grid, "Missing", true);
    EXPECT_EQ((QStringList{"Description\t10\tItem\tF", "Amount\t10\tCost\tT", "Rate\t10\tRate\tT"}),
              f.Grid->Selected());
    // The flag reaches the model too: with editing switched on, a cell of Description can be
    // edited and one of Amount cannot.
    EXPECT_TRUE(f.Grid->Model()->flags(f.Grid->Model()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(f.Grid->Model()->flags(f.Grid->Model()->index(0, 1)) & Qt::ItemIsEditable);
    SetGridColumnReadOnly(f.Grid, "Amount", false);
    EXPECT_EQ("Amount\t10\tCost\tF", f.Grid->Selected().at(1));

    // An entry that stops after the width has no title or flag part, and it is left as it is
    // rather than extended.
    f.Grid->SetSelected({"Description\t10"});
    SetGridColumnReadOnly(f.Grid, "Description", true);
    EXPECT_EQ(QStringList{"Description\t10"}, f.Grid->Selected());
}

TEST_P(GridHelpers, DeleteKey)
{
    TGridForm f(Source.get());
    // The grid passes its key presses on to the helper, so the keyClick calls below take the same
    // path as the direct calls. The key goes by reference because the helper sets it to 0 once it
    // has dealt with it.
    f.Grid->OnKeyDown = [](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
        HandleGridDeleteKey(sender, key, shift);
    };
    // Deleting has to be allowed through dgAllowDelete first. Until then the helper returns false
    // and leaves the key for others to handle.
    int key = Qt::Key_Delete;
    EXPECT_FALSE(HandleGridDeleteKey(f.Grid, key, Qt::NoModifier));
    EXPECT_EQ(Qt::Key_Delete, key);
    QTest::keyClick(f.Grid, Qt::Key_Delete);
    EXPECT_EQ(3, Table->RecordCount());

    f.Grid->SetKeyOptions(TMvDBGrid::dgAllowDelete);
    key = Qt::Key_Return;
    EXPECT_FALSE(HandleGridDeleteKey(f.Grid, key, Qt::NoModifier));
    // The sender arrives as a plain QObject, so one that is not a grid has to be turned away, even
    // with the right key.
    QObject notAGrid;
    key = Qt::Key_Delete;
    EXPECT_FALSE(HandleGridDeleteKey(&notAGrid, key, Qt::NoModifier));

    // A new record is discarded and nothing else deleted.
    Source->Append();
    Source->SetFieldValue("Description", "Twine");
    // The key has to be set again before a direct call that expects to handle it, since a handled
    // key comes back as 0.
    key = Qt::Key_Delete;
    EXPECT_TRUE(HandleGridDeleteKey(f.Grid, key, Qt::NoModifier));
    EXPECT_EQ(0, key);
    EXPECT_EQ(TDbDataSetState::dsBrowse, Source->State());
    EXPECT_EQ(3, Table->RecordCount());

    // An edit is given up and the record deleted; the grid reads the rest again.
    Source->First();
    Source->Edit();
    QTest::keyClick(f.Grid, Qt::Key_Delete);
    EXPECT_EQ(2, Table->RecordCount());
    EXPECT_EQ(-999, StoredAmount("Fencing"));
    EXPECT_EQ(2, f.Grid->Model()->rowCount());

    // Asked first: No keeps the record and the key, Yes deletes.
    f.Grid->SetOptions(TMvDBGrid::dgConfirmDelete);
    TBoxAnswerer answers;
    // The answers are used up in order, one for each question.
    answers.Answers = {"btnNo", "btnYes"};
    key = Qt::Key_Delete;
    EXPECT_FALSE(HandleGridDeleteKey(f.Grid, key, Qt::NoModifier));
    EXPECT_EQ(Qt::Key_Delete, key);
    EXPECT_EQ(2, Table->RecordCount());
    EXPECT_EQ("Delete record?", answers.Last().Text + answers.Last().Title);
    // The refusal left the key at Key_Delete, so it can be passed again without being reset.
    EXPECT_TRUE(HandleGridDeleteKey(f.Grid, key, Qt::NoModifier));
    EXPECT_EQ(1, Table->RecordCount());
}

TEST_P(GridHelpers, RowsAreReadInBlocksAndFollowTheRecord)
{
    // The inserts share one transaction, and the source is refreshed after the commit so that its
    // record count takes them in.
    FDb->StartTransaction();
    for (int i = 0; i < 1200; ++i) {
        Table->Insert();
        Table->SetFieldValue("Description", QStringLiteral("Row %1").arg(i));
        Table->SetFieldValue("Amount", double(i));
        Table->Post();
    }
    FDb->Commit();
    Source->Refresh();
    TGridForm f(Source.get());
    auto* model = f.Grid->Model();
    ASSERT_EQ(1203, model->rowCount());
    // The three starting records come first, so "Row n" stands at row n + 3. Reading the last row
    // before the first makes the model fetch from both ends.
    EXPECT_EQ("Row 1199", model->index(1202, 0).data().toString());
    EXPECT_EQ("$1,199.00", model->index(1202, 1).data().toString());
    EXPECT_EQ("Fencing", model->index(0, 0).data().toString());
    // Steps of 37 rows reach over the whole table in 33 reads; however many blocks that touches,
    // the cache has to stay within MaxBlocks.
    for (int row = 0; row < 1203; row += 37)
        model->index(row, 0).data();
    EXPECT_LE(model->CachedRows(), TMvDataSourceModel::BlockSize * TMvDataSourceModel::MaxBlocks);
    EXPECT_EQ("Row 500", model->index(503, 0).data().toString());
    EXPECT_EQ("Cost", model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString());

    // The grid's row and the data source's record follow each other.
    f.Grid->setCurrentIndex(model->index(503, 0));
    EXPECT_EQ("Row 500", Source->DisplayText("Description"));
    Source->Prior();
    EXPECT_EQ(502, f.Grid->currentIndex().row());

    // A range of the data source holds for the grid too.
    Source->SetRange({500}, {509});
    // Both ends of the range are included, which gives ten rows. The three starting records hold
    // the first keys, so "Row 0" has key 4 and key 500 belongs to "Row 496".
    EXPECT_EQ(10, model->rowCount());
    EXPECT_EQ("Row 496", model->index(0, 0).data().toString());
    Source->CancelRange();
    EXPECT_EQ(1203, model->rowCount());

    // A cell edited in the grid is written to the record.
    f.Grid->SetOptions(TMvDBGrid::dgEditing);
    // The text is converted to the field's number and posted at once, so the stored amount can be
    // read without a separate Post.
    EXPECT_TRUE(model->setData(model->index(0, 1), "7.5", Qt::EditRole));
    EXPECT_EQ(7.5, StoredAmount("Fencing"));
}

// A column computed from each record, showing the image of a list that its value picks.
TEST_P(GridHelpers, AComputedColumnShowsTheImageItsValuePicks)
{
    // The value is the record's unit, -1 when it has none; image 1 of the list is empty.
    FDb->Execute("UPDATE \"Costs\" SET \"UnitID\" = 0 WHERE \"Description\" = 'Fencing'");
    FDb->Execute("UPDATE \"Costs\" SET \"UnitID\" = 5 WHERE \"Description\" = 'Seed'");
    Table->Insert();
    Table->SetFieldValue("Description", QStringLiteral("Lime"));
    Table->SetFieldValue("UnitID", 1);
    Table->Post();
    Source->Refresh();
    QPixmap red(20, 20);
    red.fill(Qt::red);
    QWidget form;
    auto* grid = new TMvDBGrid(&form);
    TMvDataSourceModel* model = grid->Model();
    // The function is given an accessor to the other fields of the same record, and its result is
    // the value of the column Mark.
    model->SetCalculatedField("Mark", [](const TMvDataSourceModel::TMvRecordValue& aRecord) {
        const QVariant unit = aRecord("UnitID");
        return unit.isNull() ? QVariant(-1) : unit;
    });
    // The value is used as an index into this list. Index 0 is the red image and index 1 an empty
    // icon, while 5 and -1 lie outside the list and have to give no image.
    model->SetFieldImages("Mark", {QIcon(red), QIcon()}, QSize(20, 20));
    grid->SetDataSource(Source.get());
    grid->SetSelected({"Mark\t4\t\tF", "Description\t10\tItem\tF"});
    // Editing is switched on, and Mark is flagged F, so that a read-only cell in that column can
    // only come from its being computed.
    grid->SetOptions(TMvDBGrid::dgEditing);
    grid->verticalHeader()->setDefaultSectionSize(24);
    grid->setGeometry(0, 0, 300, 200);
    form.resize(320, 220);
    form.show();

    ASSERT_EQ(2, model->columnCount());
    EXPECT_EQ("", model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString())
        << "an image column has only the title it is given";
    // Rows are looked up by description so that the checks do not depend on the order of the
    // records.
    const auto row = [&](const char* aDescription) {
        return model->FindRow("Description", QString::fromLatin1(aDescription));
    };
    const struct
    {
        const char* Description;
        int Value;
        bool Image;
    } cases[] = {{"Fencing", 0, true}, {"Lime", 1, false}, {"Seed", 5, false}, {"Fuel", -1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Description);
        const QModelIndex cell = model->index(row(c.Description), 0);
        EXPECT_EQ(c.Value, model->RecordValue(cell.row(), "Mark").toInt());
        EXPECT_FALSE(cell.data(Qt::DisplayRole).isValid()) << "no text";
        const QPixmap image = cell.data(Qt::DecorationRole).value<QPixmap>();
        EXPECT_EQ(c.Image, !image.isNull());
        if (c.Image) {
            EXPECT_EQ(QSize(20, 20), image.size());
            EXPECT_EQ(QColor(Qt::red), image.toImage().pixelColor(10, 10));
        }
        EXPECT_FALSE(cell.flags() & Qt::ItemIsEditable) << "computed, never edited";
        EXPECT_TRUE(model->index(cell.row(), 1).flags() & Qt::ItemIsEditable);
    }

    // The image cell keeps the plain cell colour on a selected row; the other cells do not.
    grid->setColumnWidth(0, 40);
    grid->selectRow(row("Fencing"));
    QApplication::processEvents();
    const QImage shown = grid->viewport()->grab().toImage();
    const QRect imageCell = grid->visualRect(model->index(row("Fencing"), 0));
    const QRect textCell = grid->visualRect(model->index(row("Fencing"), 1));
    const QColor base = grid->palette().color(QPalette::Base);
    EXPECT_EQ(base, shown.pixelColor(imageCell.topLeft() + QPoint(1, 1)));
    EXPECT_EQ(QColor(Qt::red), shown.pixelColor(imageCell.center()));
    // The point lies close to the right edge, clear of the short text, so it shows the cell's
    // selection colour.
    EXPECT_NE(base, shown.pixelColor(textCell.right() - 2, textCell.center().y()));

    // A write to the record computes the value afresh.
    Source->GotoBookmark(TDbBookmark{*model->RowIdAt(row("Seed"))});
    Source->Edit();
    Source->SetFieldValue("UnitID", 0);
    Source->Post();
    EXPECT_FALSE(model->index(row("Seed"), 0).data(Qt::DecorationRole).value<QPixmap>().isNull());
}

QV_ON_EACH_ENGINE(GridHelpers);
