/*
 * Moves the grid's current index from the editor's column to another one and back, on a single
 * row, and reads the editor's visibility and place after each move.
 */
#pragma once

// Whether a grid's lookup editor stands over the current cell of its own column and nowhere
// else.

#include <QTableView>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>

inline void ExpectEditorInItsCell(QTableView& aGrid, QWidget& aEditor, int aColumn, int aOther)
{
    aGrid.show();
    ASSERT_GT(aGrid.model()->rowCount(), 0);
    // Without a current index the row is -1, which becomes row 0; the assertion above ensures that
    // row exists.
    const int row = std::max(aGrid.currentIndex().row(), 0);
    EXPECT_EQ(aGrid.viewport(), aEditor.parentWidget()) << "inside the grid";
    aGrid.setCurrentIndex(aGrid.model()->index(row, aColumn));
    EXPECT_TRUE(aEditor.isVisible());
    // visualRect answers in viewport coordinates and geometry() in the parent's, so the two are
    // comparable because the viewport is the editor's parent.
    const QRect cell = aGrid.visualRect(aGrid.currentIndex());
    EXPECT_EQ(cell.topLeft(), aEditor.geometry().topLeft()) << "over the cell";
    EXPECT_EQ(cell.width(), aEditor.width());
    aGrid.setCurrentIndex(aGrid.model()->index(row, aOther));
    EXPECT_FALSE(aEditor.isVisible()) << "another column's cell";
    aGrid.setCurrentIndex(aGrid.model()->index(row, aColumn));
    EXPECT_TRUE(aEditor.isVisible());
}
