/*
 * Drives the page that collects an export code for each selected account, on the dataset of the
 * page fixture. The cases follow one path: PrepareForExportType sets the type's mask and its extra
 * GST rows, Execute fills the grid from "id;name" strings, codes go in through the cells, Validate
 * judges them and SaveCodes writes them to the AccMap table. Rows are compared as text read back
 * from the grid, so a case fails when the user would see something wrong. The last two cases send
 * keys to whatever widget has the focus, so they need an active window first.
 */
#include "export/forms/EAccountCodesF.h"
#include "export/forms/tests/PageTestSupport.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

class AccountCodesPageTest : public PageFixtureTest
{
protected:
    QStringList Selected() const
    {
        return {QStringLiteral("%1;Farm Cheque").arg(F.Cheque),
                QStringLiteral("%1;Farm Savings").arg(F.Savings)};
    }
    static QTableWidget* Grid(TfrmAccountCodes& page)
    {
        return page.findChild<QTableWidget*>("grdAccountCodes");
    }
    static QStringList Rows(TfrmAccountCodes& page)
    {
        QStringList rows;
        QTableWidget* grid = Grid(page);
        // Column 1 holds the name and column 2 the code, so an account without a code reads "Farm
        // Cheque=".
        for (int row = 0; row < grid->rowCount(); ++row)
            rows << grid->item(row, 1)->text() + '=' + grid->item(row, 2)->text();
        return rows;
    }
    static void Type(TfrmAccountCodes& page, int row, const QString& code)
    {
        TypeIntoCell(Grid(page), row, 2, code);
    }
    QStringList AccMapRows() const
    {
        QStringList rows = TableRows(*FDb, "AccMap");
        // Sorting makes the comparison independent of the order in which the table returns its
        // rows. Each row reads "account id|kind|code"; the cases below show kind 0 for an
        // account's own code, 1 for GST adjustment, 2 for GST paid and 3 for GST collected.
        rows.sort();
        return rows;
    }
};

TEST_P(AccountCodesPageTest, CodesAreCheckedAgainstTheMaskSavedAndShownOnTheNextEntry)
{
    TfrmAccountCodes page(nullptr, FDb.get());
    page.resize(500, 300);
    page.show();
    page.PrepareForExportType(etHandiSoft);
    page.Execute(Selected());
    // The mask sets a maximum of six digits, not an exact length: "1000" passes and the seven
    // digits of "1234567" fail. The blank at the end belongs to the label's text.
    EXPECT_EQ(page.findChild<QLabel*>("lblExportFormat")->text(), "Required format: 999999 ");
    // No saved codes: an empty code fails.
    EXPECT_EQ(Rows(page), (QStringList{"Farm Cheque=", "Farm Savings="}));
    EXPECT_FALSE(page.Validate());
    EXPECT_EQ(page.Invalid(), "Invalid Codes Found\rPlease ensure all selected accounts have a "
                              "valid export code");
    EXPECT_EQ(Grid(page)->currentRow(), 0);

    Type(page, 0, "1000");
    // The editor is left open so that the label can be checked between keys, before the code is
    // committed to the cell.
    QLineEdit* editor = OpenCellEditor(Grid(page), 1, 2);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "1010");
    EXPECT_EQ(page.findChild<QLabel*>("lblExportFormat")->palette().color(QPalette::WindowText),
              QColor(Qt::black))
        << "checked as it is typed";
    // Escape drops the "1010" just typed, so row 1 is without a code again when the overlong one
    // goes in.
    QTest::keyClick(editor, Qt::Key_Escape);
    Type(page, 1, "1234567");
    EXPECT_EQ(page.findChild<QLabel*>("lblExportFormat")->palette().color(QPalette::WindowText),
              QColor(Qt::red));
    EXPECT_FALSE(page.Validate());
    EXPECT_EQ(Grid(page)->currentRow(), 1) << "the first failing row is selected";
    Type(page, 1, "1010");
    EXPECT_EQ(page.findChild<QLabel*>("lblExportFormat")->palette().color(QPalette::WindowText),
              QColor(Qt::black));
    {
        // The answerer must exist before the click: the click raises a message box, which would
        // otherwise wait for a user.
        TBoxAnswerer answerer;
        QTest::mouseClick(page.findChild<QPushButton*>("btnValidate"), Qt::LeftButton);
        ASSERT_EQ(answerer.Shown.size(), 1u);
        EXPECT_EQ(answerer.Last().Text, "All Codes have a valid format ");
    }
    ASSERT_TRUE(page.Validate());
    // The order inside an entry differs from the input: "id;name" went in and "id;code:name" comes
    // out.
    EXPECT_EQ(page.CodeList(),
              (QStringList{QStringLiteral("%1;1000:Farm Cheque").arg(F.Cheque),
                           QStringLiteral("%1;1010:Farm Savings").arg(F.Savings)}));
    page.SaveCodes();
    EXPECT_EQ(AccMapRows(), (QStringList{QStringLiteral("%1|0|1000").arg(F.Cheque),
                                         QStringLiteral("%1|0|1010").arg(F.Savings)}));

    // Codes typed and not saved give way to the saved codes when the page is entered again.
    Type(page, 0, "2000");
    page.PrepareForExportType(etHandiSoft);
    page.Execute(Selected());
    EXPECT_EQ(Rows(page), (QStringList{"Farm Cheque=1000", "Farm Savings=1010"}));
    // This type adds no GST rows, and the getters then give an empty string.
    EXPECT_TRUE(page.GetGSTAdjustmentAccount().isEmpty());
    EXPECT_TRUE(page.GetGSTPaidAccount().isEmpty());
}

TEST_P(AccountCodesPageTest, TheAdjustmentAccountShowsItsPresetOnEveryEntry)
{
    for (TExportType type :
         {etSol651, etHandiSoft2, etAPS, etComparto, etApsGeneric, etMYOBOffice}) {
        SCOPED_TRACE(ExportTypeNames[type].toStdString());
        // A new page for each type, so that no row or code of the type before can make the check
        // pass.
        TfrmAccountCodes page(nullptr, FDb.get());
        page.PrepareForExportType(type);
        page.Execute(Selected());
        EXPECT_EQ(Rows(page).last(), "GST Adjustment Account=894");
        // The two selected accounts and the adjustment row, which comes last.
        EXPECT_EQ(Rows(page).size(), 3);
        EXPECT_EQ(page.GetGSTAdjustmentAccount(), "894");
    }

    TfrmAccountCodes page(nullptr, FDb.get());
    page.resize(500, 300);
    page.show();
    page.PrepareForExportType(etMYOBOffice);
    page.Execute(Selected());
    Type(page, 0, "1000");
    Type(page, 1, "1010");
    Type(page, 2, "895");
    ASSERT_TRUE(page.Validate());
    EXPECT_EQ(page.GetGSTAdjustmentAccount(), "895");
    page.SaveCodes();
    // The adjustment code is stored under the GST control account with kind 1, not under one of
    // the selected accounts.
    EXPECT_TRUE(AccMapRows().contains(QStringLiteral("%1|1|895").arg(F.GstControl)));
    // The preset takes the place of the saved code.
    page.PrepareForExportType(etMYOBOffice);
    page.Execute(Selected());
    // 895 is still in AccMap at this point, but only the accounts' own codes and the paid and
    // collected ones are read back; this row starts from 894 again.
    EXPECT_EQ(Rows(page).last(), "GST Adjustment Account=894");
}

TEST_P(AccountCodesPageTest, PaidAndCollectedAccountsShowTheirSavedCodes)
{
    TfrmAccountCodes page(nullptr, FDb.get());
    page.resize(500, 300);
    page.show();
    page.PrepareForExportType(etVena);
    page.Execute(Selected());
    EXPECT_EQ(Rows(page),
              (QStringList{"Farm Cheque=", "Farm Savings=", "GST Paid=", "GST Collected="}));
    Type(page, 0, "1000");
    Type(page, 1, "1010");
    Type(page, 2, "2110");
    Type(page, 3, "2120");
    ASSERT_TRUE(page.Validate());
    page.SaveCodes();
    // Paid and collected share one account id, so the kind, 2 or 3, is all that keeps their rows
    // apart.
    EXPECT_EQ(AccMapRows(), (QStringList{QStringLiteral("%1|0|1000").arg(F.Cheque),
                                         QStringLiteral("%1|0|1010").arg(F.Savings),
                                         QStringLiteral("%1|2|2110").arg(F.GstControl),
                                         QStringLiteral("%1|3|2120").arg(F.GstControl)}));

    // The codes were saved under the first type and are found under the second as well: AccMap is
    // keyed by account and kind, not by export type.
    for (TExportType type : {etVena, etMYOBCSV}) {
        page.PrepareForExportType(type);
        page.Execute(Selected());
        EXPECT_EQ(Rows(page).mid(2), (QStringList{"GST Paid=2110", "GST Collected=2120"}));
        EXPECT_EQ(page.GetGSTPaidAccount(), "2110");
        EXPECT_EQ(page.GetGSTCollectedAccount(), "2120");
        EXPECT_TRUE(page.GetGSTAdjustmentAccount().isEmpty()) << "no adjustment row";
    }
    // Types whose writers take no GST account show none.
    page.PrepareForExportType(etSol6);
    page.Execute(Selected());
    EXPECT_EQ(Rows(page).size(), 2);
    // The same page showed 2110 a moment ago, so this also proves that the GST rows of the
    // previous type are dropped.
    EXPECT_TRUE(page.GetGSTPaidAccount().isEmpty());
}

QV_ON_EACH_ENGINE(AccountCodesPageTest);

// Codes typed straight into the selected cell, after a click or the arrow keys, replace that
// cell's code whole and touch no other row.
TEST_P(AccountCodesPageTest, TypingIntoTheSelectedCodeCellReplacesItsCodeInThatRow)
{
    TfrmAccountCodes page(nullptr, FDb.get());
    page.resize(500, 300);
    page.show();
    page.activateWindow();
    // Without an active window QApplication::focusWidget() is null and the keys below would have
    // no receiver.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    page.PrepareForExportType(etHandiSoft);
    page.Execute(Selected());
    QTableWidget* grid = Grid(page);
    grid->setFocus();

    ClickCell(grid, 1, 2);
    TypeAtTheFocus("8888");
    EXPECT_EQ(Rows(page), (QStringList{"Farm Cheque=", "Farm Savings=8888"})) << "after a click";
    // The focus widget is asked for anew before each key, since the focus can move between the
    // grid and a cell's editor.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    TypeAtTheFocus("1000");
    EXPECT_EQ(Rows(page), (QStringList{"Farm Cheque=1000", "Farm Savings=8888"})) << "after Up";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    TypeAtTheFocus("2000");
    EXPECT_EQ(Rows(page), (QStringList{"Farm Cheque=1000", "Farm Savings=2000"}))
        << "after Down, over a code";
    ClickCell(grid, 0, 2);
    ClickCell(grid, 0, 2);
    TypeAtTheFocus("3000");
    EXPECT_EQ(Rows(page), (QStringList{"Farm Cheque=3000", "Farm Savings=2000"}))
        << "after a second click on the selected cell";
}

// The page as the wizard holds it: in a dialog whose default button is Next. A slow second click
// on a code cell, or a click on the cell that is highlighted on arrival, still lets the code
// typed replace the cell's whole; Return keeps the code in its cell and is no Next.
TEST_P(AccountCodesPageTest, ASecondClickOrTheHighlightedCellTakesTheCodeTypedWhole)
{
    QDialog wizard;
    auto* page = new TfrmAccountCodes(&wizard, FDb.get());
    // Qt::Widget clears the window flags of the form, so it is laid out inside the dialog and the
    // keys it leaves unhandled travel up to the dialog.
    page->setWindowFlags(Qt::Widget);
    auto* next = new QPushButton(QStringLiteral("&Next"), &wizard);
    // A dialog clicks its default button on a Return that no child has taken, so nextClicks shows
    // whether Return got past the grid.
    next->setDefault(true);
    int nextClicks = 0;
    QObject::connect(next, &QPushButton::clicked, [&] { ++nextClicks; });
    auto* layout = new QVBoxLayout(&wizard);
    layout->addWidget(page);
    layout->addWidget(next);
    wizard.resize(500, 300);
    wizard.show();
    wizard.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard));
    page->PrepareForExportType(etMYOBOffice);
    page->Execute(Selected());
    QTableWidget* grid = Grid(*page);

    // On arrival the first code cell is highlighted: a click on it, the code and Return.
    ClickCell(grid, 0, 2);
    TypeAtTheFocus("1100");
    // Qt opens an editor on a click with a delay of the double-click interval. Waiting longer than
    // that lets a late editor appear before the cell is read.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    EXPECT_EQ(Rows(*page)[0], "Farm Cheque=1100") << "on the highlighted cell";
    EXPECT_EQ(nextClicks, 0) << "Return ended the code, not the page";

    // A click on another code cell, a pause, a second click, the code and Return.
    ClickCell(grid, 2, 2);
    // The pause keeps the two clicks from being taken as a double-click; the second one then
    // counts as a click on a selected cell, which may open the editor after a delay.
    QTest::qWait(QApplication::doubleClickInterval() + 400);
    ClickCell(grid, 2, 2);
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    TypeAtTheFocus("8888");
    // The cell held the preset 894, so keys appended to it would have given "8948888".
    EXPECT_EQ(Rows(*page)[2], "GST Adjustment Account=8888") << "after a slow second click";
    EXPECT_EQ(nextClicks, 0);
    EXPECT_EQ(Rows(*page)[0], "Farm Cheque=1100");
}

} // namespace
