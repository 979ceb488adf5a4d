/*
 * Checks that SetGridEditable switches a bound grid's options, key options and edit triggers
 * together, and that key presses obey them. The same grid is first made read-only, where Insert
 * and Delete must leave the three records alone, and then editable.
 */
#include "ui/controls/MvDBGrid.h"
#include "ui/controls/MvGridEditable.h"
#include "ui/controls/MvGridHelpers.h"

#include "ControlsTestSupport.h"

#include <QTest>

class SmallControlsGrid : public BoundControlTest
{};

TEST_P(SmallControlsGrid, GridEditableSwitchesEditingInsertAndDelete)
{
    QWidget form;
    auto* grid = new TMvDBGrid(&form);
    grid->setObjectName("grdCosts");
    grid->SetDataSource(Source.get());
    grid->SetSelected({"Description\t10\tItem\tF", "Amount\t10\tCost\tF"});
    // The handler stays attached in both states, so the read-only part shows that the delete is
    // withheld even with it in place.
    grid->OnKeyDown = [](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
        HandleGridDeleteKey(sender, key, shift);
    };
    form.resize(300, 200);
    form.show();
    grid->setFocus();

    SetGridEditable(grid, false);
    EXPECT_FALSE(grid->Options().testFlag(TMvDBGrid::dgEditing));
    EXPECT_EQ(grid->KeyOptions(), TMvDBGrid::TMvGridKeyOptions());
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_EQ(Source->State(), TDbDataSetState::dsBrowse) << "no insert by keyboard";
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(Table->RecordCount(), 3) << "no delete by keyboard";

    SetGridEditable(grid, true);
    EXPECT_TRUE(grid->Options().testFlag(TMvDBGrid::dgEditing));
    EXPECT_TRUE(grid->KeyOptions().testFlag(TMvDBGrid::dgAllowInsert));
    EXPECT_TRUE(grid->KeyOptions().testFlag(TMvDBGrid::dgAllowDelete));
    EXPECT_NE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_EQ(Source->State(), TDbDataSetState::dsInsert);
    // Ends the insert and returns to a stored record, so that Delete takes the count from 3 to 2.
    Source->Cancel();
    Source->First();
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(Table->RecordCount(), 2);
}

QV_ON_EACH_ENGINE(SmallControlsGrid);
