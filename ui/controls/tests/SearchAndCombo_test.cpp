/*
 * Drives a search field, a type-ahead combo box, a scaled grid and a lookup combo through key
 * presses, focus changes and direct calls, and checks their texts, events, heights and record
 * values. The event counters run on through a test, so an expected count includes the earlier
 * steps, and a step put in between shifts the numbers after it. The lookup test joins two tables:
 * one supplies the rows to choose from, the other holds the record whose key is shown and written.
 */
#include "ui/controls/MvComboBoxPlus.h"
#include "ui/controls/MvDBGrid.h"
#include "ui/controls/MvDBLookupCombo.h"
#include "ui/controls/MvSearchEdit.h"
#include "ui/forms/Qv.UI.Standards.h"

#include "ControlsTestSupport.h"
#include "WidgetTestSupport.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>

TEST(SearchAndCombo, SearchEditPromptAndEvents)
{
    TControlForm<TMvSearchEdit> f;
    auto* edit = f.Edit();
    int searches = 0;
    int clears = 0;
    edit->OnSearch = [&](QObject*) { ++searches; };
    edit->OnSearchClear = [&](QObject*) { ++clears; };
    EXPECT_EQ("Search", edit->text());
    EXPECT_TRUE(edit->font().italic());
    EXPECT_EQ(QColor(Qt::gray), edit->palette().color(QPalette::Text));
    // The prompt is what text() returns here, yet it does not count as a search, so the button
    // stays off.
    EXPECT_FALSE(edit->SearchEnabled());
    EXPECT_FALSE(edit->RightButton()->isEnabled());

    f.Enter();
    EXPECT_EQ("", edit->text());
    EXPECT_FALSE(edit->font().italic());
    f.Leave();
    EXPECT_EQ("Search", edit->text());
    EXPECT_EQ(0, clears);

    f.Enter();
    QTest::keyClicks(edit, "abc");
    EXPECT_EQ(3, searches);
    EXPECT_TRUE(edit->RightButton()->isEnabled());
    // Each change is a search, down to the empty text, which clears it.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(1, clears);
    // Three letters gave 3 searches; going back to ab and then a adds 2, and the empty text counts
    // as a clear instead.
    EXPECT_EQ(5, searches);

    QTest::keyClicks(edit, "x");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ("", edit->text());
    EXPECT_EQ(2, clears);

    QTest::keyClicks(edit, "y");
    edit->RightButton()->trigger();
    EXPECT_EQ("", edit->text());
    EXPECT_EQ(3, clears);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_FALSE(edit->RightButton()->isEnabled());

    // A search given in code, and a cleared search without the focus shows the prompt.
    f.Leave();
    edit->SetSearchText("wool");
    EXPECT_EQ("wool", edit->text());
    EXPECT_TRUE(edit->SearchEnabled());
    // The 5 from before, one each for the typed x and y, and one for this call make 8.
    EXPECT_EQ(8, searches);
    edit->Clear();
    EXPECT_EQ("Search", edit->text());
    EXPECT_EQ(4, clears);
    edit->SetSearchPromptText(" ");
    EXPECT_EQ("Search", edit->SearchPromptText());
    edit->SetSearchPromptText("Find a card");
    EXPECT_EQ("Find a card", edit->text());
}

TEST(SearchAndCombo, SearchEditImagesBySize)
{
    struct Case
    {
        float Factor;
        const char* Suffix;
    };
    // A factor between two sizes takes the smaller one, so 1.75 gives 24 and not 32. Below 1.0 the
    // smallest set is used, and above 3.0 the largest.
    for (const Case& c :
         {Case{1.0f, "_16X16"}, Case{1.25f, "_20X20"}, Case{1.5f, "_24X24"}, Case{2.0f, "_32X32"},
          Case{2.5f, "_40X40"}, Case{3.0f, "_48X48"}, Case{3.5f, "_48X48"}, Case{1.75f, "_24X24"},
          Case{1.1f, "_16X16"}, Case{0.75f, "_16X16"}})
        EXPECT_EQ(c.Suffix, SearchImageSuffix(c.Factor)) << c.Factor;
    TMvSearchEdit edit;
    edit.ChangeScale(1.5f);
    EXPECT_EQ((QStringList{"SEARCH_EMPTY_24X24", "SEARCH_CLEAR_24X24", "SEARCH_CLEAR_HOT_24X24"}),
              edit.ImageNames());
    EXPECT_EQ(24, edit.ImageSize());
    EXPECT_FALSE(edit.RightButton()->icon().isNull());
}

TEST(SearchAndCombo, ComboBoxTypeAhead)
{
    TControlForm<TMvComboBoxPlus> f;
    auto* combo = f.Edit();
    combo->AddRow({"1", "Apple"});
    combo->AddRow({"2", "Apricot"});
    combo->AddRow({"3", "Banana"});
    EXPECT_EQ(1, combo->RowOf("2"));
    EXPECT_EQ(-1, combo->RowOf("9"));
    // Fixed rows are left out of the key search, so key 1 in row 0 is no longer found.
    combo->SetFixedRows(2);
    EXPECT_EQ(-1, combo->RowOf("1"));
    combo->SetFixedRows(0);

    f.Enter();
    // The typed part stays unselected and the completed rest is selected, so the next key replaces
    // that rest. The search value is kept in capitals.
    QTest::keyClicks(combo->lineEdit(), "apr");
    EXPECT_EQ("Apricot", combo->currentText());
    EXPECT_EQ("APR", combo->SearchValue());
    EXPECT_EQ("icot", combo->lineEdit()->selectedText());
    // Backspace shortens the search to AP instead of only deleting the selected rest, and the
    // first row that matches AP is Apple.
    QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ("Apple", combo->currentText());
    EXPECT_EQ("ple", combo->lineEdit()->selectedText());
    // No row begins with APZ, so the key is refused and both the search and the choice stay.
    QTest::keyClicks(combo->lineEdit(), "z");
    EXPECT_EQ("AP", combo->SearchValue());
    EXPECT_EQ("Apple", combo->currentText());
    QTest::keyClick(combo->lineEdit(), Qt::Key_Down);
    EXPECT_EQ("", combo->SearchValue());

    int closed = 0;
    combo->OnCloseUp = [&](QObject*) { ++closed; };
    combo->hidePopup();
    EXPECT_EQ(1, closed);
    EXPECT_EQ(combo->currentText(), combo->lineEdit()->selectedText());
    // With the whole text selected, a cursor at 0 means the selection runs from the end back to
    // the start.
    EXPECT_EQ(0, combo->lineEdit()->cursorPosition());

    // The form's look rules raise its rows and its height.
    f.Form.setObjectName("frmSample");
    combo->SetDefaultRowHeight(5);
    combo->setMinimumHeight(5);
    TQvUIStandard::SetComboBoxAndChecklistItemHeights(&f.Form);
    EXPECT_EQ(TQvUIStandard::StandardComboBoxItemHeight(1.0f), combo->DefaultRowHeight());
    EXPECT_EQ(TQvUIStandard::HeightAdjustedForFontAndScaleFactor(21, 1.0f), combo->minimumHeight());
}

namespace {

// Supplies the scale factor by hand, so that the result does not depend on the screen the test
// runs on.
class TScaledGrid : public TMvDBGrid
{
public:
    float Factor = 1.5f;
    float ScaleFactor() const override { return Factor; }
};

} // namespace

TEST(SearchAndCombo, DataGridScales)
{
    TScaledGrid grid;
    grid.Loaded();
    const int row = grid.RowHeight();
    const int indicator = grid.IndicatorWidth();
    int called = 0;
    grid.UpdateDpi([&](TMvDBGrid* g) {
        ++called;
        EXPECT_EQ(&grid, g);
    });
    EXPECT_EQ(1, called);
    EXPECT_EQ(int(std::lround(row * 1.5)), grid.RowHeight());
    EXPECT_EQ(int(std::lround(row * 1.5)), grid.HeaderHeight());
    EXPECT_EQ(int(std::lround(indicator * 1.5)), grid.IndicatorWidth());
    // From the remembered design values, not from the scaled ones.
    grid.Factor = 2.0f;
    // With a row of 20, say, the first update gives 30 and this one 40; scaling the scaled value
    // would give 60.
    grid.UpdateDpi();
    EXPECT_EQ(row * 2, grid.RowHeight());
}

class SearchAndComboBound : public BoundControlTest
{};

TEST_P(SearchAndComboBound, LookupComboShowsAndWritesTheKey)
{
    TDbTableDef units;
    units.TableName = "Units";
    units.Fields = {Field("ID", TDbFieldType::ftInt32),
                    Field("Name", TDbFieldType::ftShortString, 20)};
    FDb->CreateTable(units);
    TDbTable unitTable(FDb.get());
    unitTable.SetTableName("Units");
    unitTable.Open();
    for (const auto& [id, name] : {std::pair{1, "Hectare"}, std::pair{2, "Tonne"}}) {
        unitTable.Insert();
        unitTable.SetFieldValue("ID", id);
        unitTable.SetFieldValue("Name", QString::fromLatin1(name));
        unitTable.Post();
    }
    unitTable.First();
    TMvDataSource unitSource;
    unitSource.SetDataSet(&unitTable);
    Source->Edit();
    Source->SetFieldValue("UnitID", 2);
    Source->Post();

    // Declared after the unit table and its source, so the combo is destroyed before the data it
    // looks at.
    TControlForm<TMvDBLookupCombo> f;
    auto* combo = f.Edit();
    combo->SetLookupSource(&unitSource);
    combo->SetLookupField("ID");
    // The combo shows Name, the first column listed, while the lookup field ID is matched against
    // UnitID: the value 2 finds Tonne.
    combo->SetSelected({"Name\t20\tUnit\tF", "ID\t5\tCode\tF"});
    combo->SetDataSource(Source.get());
    combo->SetDataField("UnitID");
    EXPECT_EQ("Tonne", combo->currentText());
    EXPECT_EQ(2, combo->LookupValue().toInt());
    EXPECT_EQ(2, combo->Grid()->Model()->columnCount());
    EXPECT_EQ(combo->Grid(), combo->view());

    combo->Grid()->setCurrentIndex(combo->Grid()->Model()->index(0, 0));
    EXPECT_EQ(combo->Grid()->visualRect(combo->Grid()->Model()->index(0, 1)),
              combo->CalcColumnRect(1));

    // Choosing a row writes its key into the record.
    combo->setCurrentIndex(0);
    // Qt emits activated for a user's choice and not for setCurrentIndex, so the test sends it to
    // play the user's part.
    emit combo->activated(0);
    EXPECT_EQ(TDbDataSetState::dsEdit, Source->State());
    EXPECT_EQ(1, Table->FieldByName("UnitID").AsInteger());
    Source->Post();
    Source->Next();
    // The next record's UnitID matches no unit, so no row is current. Going back shows the posted
    // key 1 as Hectare.
    EXPECT_EQ(-1, combo->currentIndex());
    Source->First();
    EXPECT_EQ("Hectare", combo->currentText());
}

QV_ON_EACH_ENGINE(SearchAndComboBound);
