/*
 * Drives the editor that gives each sub-category of the books an export code, one category at a
 * time, with a second grid that marks each code Y or N. Execute opens it for the wizard with a
 * fixed export type; ExecuteWithUserSelectedDirectory opens it as a stand-alone editor in which a
 * radio button picks the type. Typed codes are first held in MapList, which becomes dirty, and
 * reach the CategMap table through Save, a move to another category or a Yes to SaveCheck. The
 * cases therefore look at the grids and at the table separately.
 */
#include "export/forms/ECodeMapF.h"
#include "export/forms/tests/PageTestSupport.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QToolButton>

namespace {

class CodeMapPageTest : public PageFixtureTest
{
protected:
    // The shown rows as "code name account-code valid".
    static QStringList Rows(TfrmCodeMap& page)
    {
        auto* data = page.findChild<QTableWidget*>("grdData");
        auto* valid = page.findChild<QTableWidget*>("grdValid");
        QStringList rows;
        // The two grids run in step, so one row number serves both. A sub-category without a code
        // leaves two blanks before its mark, as in "101-A Cattle sales  N".
        for (int row = 0; row < data->rowCount(); ++row)
            rows << QStringList{data->item(row, 1)->text(), data->item(row, 2)->text(),
                                data->item(row, 3)->text(), valid->item(row, 0)->text()}
                        .join(u' ');
        return rows;
    }
    static QString Category(TfrmCodeMap& page)
    {
        return page.findChild<QLineEdit*>("edtCatCode")->text() + ' ' +
               page.findChild<QLineEdit*>("EdtCatName")->text();
    }
    static void Click(TfrmCodeMap& page, const char* name)
    {
        QTest::mouseClick(page.findChild<QAbstractButton*>(name), Qt::LeftButton);
    }
    static void Type(TfrmCodeMap& page, int row, const QString& code)
    {
        TypeIntoCell(page.findChild<QTableWidget*>("grdData"), row, 3, code);
    }
    static QColor LabelColour(TfrmCodeMap& page)
    {
        return page.findChild<QLabel*>("lblExportFormat")->palette().color(QPalette::WindowText);
    }
    // The saved codes as "sub-category id=code", in id order.
    QStringList SavedCodes() const
    {
        QStringList rows;
        QSqlQuery q = FDb->Execute(
            "SELECT \"SubCategory ID\", \"SubCat Alt Code\" FROM \"CategMap\" ORDER BY 1");
        while (q.next())
            rows << q.value(0).toString() + '=' + q.value(1).toString();
        return rows;
    }
    static void Show(TfrmCodeMap& page)
    {
        page.resize(600, 400);
        page.show();
    }
};

TEST_P(CodeMapPageTest, TheExistingMapIsShownOneCategoryAtATime)
{
    // Code 27 has no letter: it is not shown.
    const int livestock = FDb->Execute("SELECT \"Category ID\" FROM \"Category\" WHERE "
                                       "\"Category Code\" = 101")
                              .value(0)
                              .toInt();
    InsertRow(*FDb, "CategSub",
              {{"SubCategory Parent", livestock},
               {"SubCategory Code", 27},
               {"SubCategory Name", "Hides"}});
    TfrmCodeMap page(nullptr, FDb.get());
    Show(page);
    // With true the codes saved in the dataset are loaded; with false, as in the next case, the
    // map starts empty although the table holds codes.
    page.Execute(etHandiSoft, true);
    EXPECT_TRUE(page.initialized());
    // The heading of the validity column is seen whole in this desktop's font: its section lies
    // within the grid and is as wide as the heading needs.
    const auto* validGrid = page.findChild<QTableWidget*>("grdValid");
    const QHeaderView* valid = validGrid->horizontalHeader();
    EXPECT_LE(valid->sectionSize(0), validGrid->viewport()->width());
    EXPECT_GE(valid->sectionSize(0), valid->sectionSizeHint(0));
    EXPECT_LE(valid->fontMetrics().horizontalAdvance("Valid"), valid->sectionSize(0));
    EXPECT_EQ(page.findChild<QLabel*>("lblExportFormat")->text(), "Required format: 999999");
    EXPECT_EQ(Category(page), "101 Livestock sales");
    EXPECT_EQ(Rows(page), (QStringList{"101-A Cattle sales 4100 Y", "101-B Wool sales 4110 Y"}));
    // The choice of format and the Close button belong to the stand-alone editor; in the wizard
    // both are hidden.
    EXPECT_TRUE(page.findChild<QGroupBox*>("rgrpFormat")->isHidden());
    EXPECT_TRUE(page.findChild<QWidget*>("btnClose")->isHidden());

    Click(page, "btnNext");
    EXPECT_EQ(Category(page), "102 Interest");
    EXPECT_EQ(Rows(page), (QStringList{"102-A Bank interest 4900 Y"}));
    Click(page, "btnLast");
    EXPECT_EQ(Category(page), "203 Farm supplies");
    Click(page, "btnFirst");
    EXPECT_EQ(Category(page), "101 Livestock sales");

    // Down on the last row goes on to the next category, Up on the first row back.
    auto* grid = page.findChild<QTableWidget*>("grdData");
    // Row 1 is the last of this category's two rows, so Down has nowhere to go within the grid.
    grid->setCurrentCell(1, 3);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(Category(page), "102 Interest");
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(Category(page), "101 Livestock sales");
    // Up enters the previous category at its last row, so Down followed by Up returns to the same
    // cell.
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_TRUE(page.Validate());
    EXPECT_TRUE(page.SaveCheck()) << "nothing changed, nothing asked";
}

TEST_P(CodeMapPageTest, ANewMapStartsEmptyAndKeepsWhatIsTyped)
{
    TfrmCodeMap page(nullptr, FDb.get());
    Show(page);
    page.Execute(etHandiSoft, false);
    EXPECT_EQ(Rows(page), (QStringList{"101-A Cattle sales  N", "101-B Wool sales  N"}));

    // The mark follows every key typed.
    auto* valid = page.findChild<QTableWidget*>("grdValid");
    // The editor stays open over the next checks, so they see the mark and the colour change
    // before the code is committed.
    QLineEdit* editor = OpenCellEditor(page.findChild<QTableWidget*>("grdData"), 0, 3);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "41");
    // Two digits already pass: the mask 999999 limits the length to six and does not demand six.
    EXPECT_EQ(valid->item(0, 0)->text(), "Y");
    EXPECT_EQ(LabelColour(page), QColor(Qt::black));
    // These keys follow the "41" already there and make "4100000", seven digits, which is one too
    // many.
    QTest::keyClicks(editor, "00000");
    EXPECT_EQ(valid->item(0, 0)->text(), "N");
    EXPECT_EQ(LabelColour(page), QColor(Qt::red));
    QTest::keyClick(editor, Qt::Key_Escape);
    // Lets the events left over from closing the editor run before the cell is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(page.findChild<QTableWidget*>("grdData")->item(0, 3)->text(), "");

    Type(page, 0, "4100");
    EXPECT_EQ(Rows(page)[0], "101-A Cattle sales 4100 Y");
    EXPECT_EQ(LabelColour(page), QColor(Qt::black));
    Type(page, 1, "1234567");
    EXPECT_EQ(Rows(page)[1], "101-B Wool sales 1234567 N");
    EXPECT_EQ(LabelColour(page), QColor(Qt::red));
    Type(page, 1, "4110");
    EXPECT_TRUE(page.MapList().IsDirty());

    // Moving to another category keeps the codes typed so far in the dataset.
    Click(page, "btnNext");
    EXPECT_FALSE(page.MapList().IsDirty());
    const QStringList saved = SavedCodes();
    // The save writes a row for each shown sub-category, with or without a code: the two typed
    // here and five empty ones. Codes of the old map, such as 4900 for Bank interest, are
    // overwritten with nothing.
    EXPECT_EQ(saved.size(), 7);
    // The pattern matches 4100 and 4110, the two codes typed above.
    EXPECT_EQ(saved.filter(QRegularExpression("=41[01]0$")).size(), 2);
    EXPECT_EQ(saved.filter(QRegularExpression("=$")).size(), 5) << "the others cleared";

    // The first sub-category without a valid code is shown and its code cell selected.
    EXPECT_FALSE(page.Validate());
    EXPECT_EQ(page.Invalid(),
              "Invalid Codes Found\r\nPlease ensure all Quorvel codes have a valid export code");
    // Category 101 is complete, so the search for the first failing code ends in 102.
    EXPECT_EQ(Category(page), "102 Interest");
    auto* grid = page.findChild<QTableWidget*>("grdData");
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_EQ(grid->currentColumn(), 3);
    {
        TBoxAnswerer answerer;
        Click(page, "btnValidate");
        ASSERT_EQ(answerer.Shown.size(), 1u);
        EXPECT_EQ(answerer.Last().Text,
                  "The HandiLedger (DOS) Code for Bank interest has an Invalid Format!");
    }
    // One code for 102, two for the next category, one for the one after and one for 203 fill the
    // five that were empty.
    Type(page, 0, "4900");
    Click(page, "btnNext");
    Type(page, 0, "5200");
    Type(page, 1, "5210");
    Click(page, "btnNext");
    Type(page, 0, "5900");
    Click(page, "btnNext");
    // No move follows this last code, so it is not yet in the table. The check below still counts
    // it, because it works on the codes held in the page; btnSave then stores it.
    Type(page, 0, "5300");
    {
        TBoxAnswerer answerer;
        Click(page, "btnValidate");
        ASSERT_EQ(answerer.Shown.size(), 1u);
        EXPECT_EQ(answerer.Last().Text, "All Codes have a valid format ");
    }
    Click(page, "btnSave");
    EXPECT_FALSE(page.MapList().IsDirty());
    EXPECT_EQ(SavedCodes().filter(QRegularExpression("=$")).size(), 0);
}

TEST_P(CodeMapPageTest, AMissingMapTableIsCreatedSoThatTypedCodesAreKept)
{
    // Execute is asked for an existing map while its table is gone: it has to create the table
    // without raising a box.
    FDb->DeleteTable("CategMap");
    TfrmCodeMap page(nullptr, FDb.get());
    Show(page);
    TBoxAnswerer answerer;
    page.Execute(etHandiSoft, true);
    EXPECT_TRUE(answerer.Shown.empty()) << answerer.Last().Text.toStdString();
    ASSERT_TRUE(FDb->TableExists("CategMap"));
    EXPECT_EQ(Rows(page)[0], "101-A Cattle sales  N");
    Type(page, 0, "4100");
    page.Save();
    // A single match shows that the typed code reached the new table.
    EXPECT_EQ(SavedCodes().filter(QRegularExpression("=4100$")).size(), 1);
}

TEST_P(CodeMapPageTest, UnsavedChangesAreOfferedForSavingBeforeClosing)
{
    TfrmCodeMap page(nullptr, FDb.get());
    Show(page);
    page.Execute(etHandiSoft, true);
    // One digit away from the saved 4100, so that the table tells whether the change was stored.
    Type(page, 0, "4101");
    {
        TBoxAnswerer answerer;
        answerer.Answers = {"btnCancel"};
        // False means that the caller must not go on; Yes and No both give true.
        EXPECT_FALSE(page.SaveCheck());
        ASSERT_EQ(answerer.Shown.size(), 1u);
        EXPECT_EQ(answerer.Last().Text,
                  "Map File contains unsaved changes!\rDo you want to save the changes?");
        answerer.Answers = {"btnCancel"};
        // Closing asks the same question as SaveCheck, and Cancel makes close() fail.
        EXPECT_FALSE(page.close()) << "Cancel keeps the form open";
        answerer.Answers = {"btnNo"};
        EXPECT_TRUE(page.SaveCheck());
        // No lets the caller go on but neither stores the change nor forgets it: the next
        // SaveCheck asks again, and Yes then saves 4101.
        EXPECT_TRUE(SavedCodes().filter(QRegularExpression("=4101$")).isEmpty());
        answerer.Answers = {"btnYes"};
        EXPECT_TRUE(page.SaveCheck());
    }
    EXPECT_EQ(SavedCodes().filter(QRegularExpression("=4101$")).size(), 1);
    // The answerer is gone by now, so this and the close below rely on no question being asked
    // once the changes are saved.
    EXPECT_TRUE(page.SaveCheck());
    EXPECT_TRUE(page.close());
}

TEST_P(CodeMapPageTest, TheStandAloneEditorCheckAgainstTheChosenFormat)
{
    TfrmCodeMap page(nullptr, FDb.get());
    page.resize(900, 500);
    page.ExecuteWithUserSelectedDirectory();
    EXPECT_TRUE(page.isVisible());
    EXPECT_TRUE(page.findChild<QGroupBox*>("rgrpFormat")->isVisible());
    EXPECT_TRUE(page.findChild<QWidget*>("btnClose")->isVisible());
    EXPECT_TRUE(page.windowTitle().endsWith("/Dataset.sqlite"));
    // Validation needs a chosen format, so the button stays disabled until a radio button is
    // clicked.
    EXPECT_FALSE(page.findChild<QWidget*>("btnValidate")->isEnabled());
    // Until a format is chosen the codes are checked against the third type's mask.
    EXPECT_EQ(Rows(page)[0], "101-A Cattle sales 4100 N");
    const QList<QRadioButton*> formats = page.findChildren<QRadioButton*>();
    // The buttons are picked by export type number below, which needs one button for each type, in
    // the order of the types.
    ASSERT_EQ(formats.size(), ExportTypeCount);
    // The point near the left edge hits the round indicator; the middle of a wide button can lie
    // beyond its text, where a click does nothing.
    QTest::mouseClick(formats[etHandiSoft], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(page.findChild<QWidget*>("btnValidate")->isEnabled());
    EXPECT_EQ(page.findChild<QLabel*>("lblExportFormat")->text(), "Rqd Format = 999999");
    EXPECT_EQ(Rows(page)[0], "101-A Cattle sales 4100 Y");

    // The mask's help: double-click the label to show it, Escape in its text to hide it.
    auto* help = page.findChild<QWidget*>("pnlHelp");
    EXPECT_TRUE(help->isHidden());
    QTest::mouseDClick(page.findChild<QLabel*>("lblExportFormat"), Qt::LeftButton);
    ASSERT_TRUE(help->isVisible());
    EXPECT_TRUE(page.findChild<QLabel*>("lblHelp")->text().startsWith("EXPORT FORMAT \nSTRINGS\n"));
    // Sent to the help text itself, since that is where Escape is expected.
    QTest::keyClick(page.findChild<QLabel*>("lblHelp"), Qt::Key_Escape);
    EXPECT_TRUE(help->isHidden());

    Click(page, "btnClose");
    EXPECT_FALSE(page.isVisible());
}

// Codes typed straight into the selected cell, after a click or the arrow keys, replace that
// cell's code whole and touch no other row: in the wizard's map and in the stand-alone editor.
TEST_P(CodeMapPageTest, TypingIntoTheSelectedCodeCellReplacesItsCodeInThatRow)
{
    for (const bool standAlone : {false, true}) {
        SCOPED_TRACE(standAlone ? "stand-alone" : "wizard");
        TfrmCodeMap page(nullptr, FDb.get());
        Show(page);
        if (standAlone) {
            page.ExecuteWithUserSelectedDirectory();
            QTest::mouseClick(page.findChildren<QRadioButton*>()[etHandiSoft], Qt::LeftButton, {},
                              QPoint(5, 5));
        } else {
            page.Execute(etHandiSoft, false);
        }
        page.activateWindow();
        // As with the other typing cases, keys go to the focus widget, which exists only while a
        // window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
        auto* grid = page.findChild<QTableWidget*>("grdData");
        grid->setFocus();
        const auto codes = [&page] {
            // Counted from the end because names differ in their number of words: the last word is
            // the mark and the one before it the code, so "101-A Cattle sales 1000 Y" gives
            // "1000".
            return Rows(page)[0].section(u' ', -2, -2) + '/' + Rows(page)[1].section(u' ', -2, -2);
        };

        ClickCell(grid, 1, 3);
        TypeAtTheFocus("8888");
        EXPECT_EQ(Rows(page)[1], "101-B Wool sales 8888 Y") << "after a click";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        TypeAtTheFocus("1000");
        EXPECT_EQ(Rows(page)[0], "101-A Cattle sales 1000 Y") << "after Up";
        // Both codes are compared together, so a code that landed in the neighbouring row would
        // show.
        EXPECT_EQ(codes(), "1000/8888");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        TypeAtTheFocus("2000");
        // The cell held 8888; appended keys would have made "88882000".
        EXPECT_EQ(codes(), "1000/2000") << "after Down, over a code";
        ClickCell(grid, 0, 3);
        // The second click falls on a cell that is already selected, where Qt may open an editor;
        // the code must still be replaced whole.
        ClickCell(grid, 0, 3);
        TypeAtTheFocus("3000");
        EXPECT_EQ(codes(), "3000/2000") << "after a second click on the selected cell";
    }
}

QV_ON_EACH_ENGINE(CodeMapPageTest);

} // namespace
