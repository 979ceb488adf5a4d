/*
 * Runs the symbol library dialog without blocking, by putting a function in place of its modal
 * loop, and checks which categories and symbols it offers and which name it hands back. Run shows
 * the dialog, waits for its timer to load the symbols and passes it to the test, which closes it
 * by OK, Cancel or a double click. Controls are found by object name, so renaming one in the form
 * breaks these tests. The last test goes through a style's symbol instead, as the chooser does
 * when it is installed.
 */
#include "mapping/forms/Map.UI.SymbolSelector.h"

#include "mapping/projects/Map.QvSymbol.h"
#include "ui/forms/MvMsgBox.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class SymbolSelector : public ::testing::Test
{
protected:
    // Both hooks are static and outlive a test. Left in place, the runner would keep references to
    // locals of a test that has ended.
    void TearDown() override
    {
        TfrmSymbolSelector::SetDialogRunner(nullptr);
        TQvSymbolSVG_Tatuk::SetSelectorOpener(nullptr);
    }
    // Runs the dialog on the name: shows it, lets its timer load the symbols, then hands it to
    // the test, which closes it; answers the modal result and the name picked.
    int Run(const QString& aName, QString& aPicked,
            const std::function<void(TfrmSymbolSelector&)>& aAct)
    {
        TfrmSymbolSelector::SetDialogRunner([&](TfrmSymbolSelector& aForm) {
            aForm.show();
            // Showing the dialog just starts the timer; the list is filled when it fires. qWaitFor
            // keeps events running so that it can, for up to five seconds.
            EXPECT_TRUE(aForm.findChild<QTimer*>(QStringLiteral("tmrShow"))->isActive());
            EXPECT_TRUE(QTest::qWaitFor([&] { return List(aForm)->count() > 0; }, 5000));
            aAct(aForm);
            // The test has closed the dialog by now, so its result is set. It comes back through
            // ShowModalDialog as the answer of Run.
            return aForm.result();
        });
        return TfrmSymbolSelector::ShowModalDialog(nullptr, aName, aPicked);
    }
    static QComboBox* Category(TfrmSymbolSelector& aForm)
    {
        return aForm.findChild<QComboBox*>(QStringLiteral("cboxCategory"));
    }
    static QListWidget* List(TfrmSymbolSelector& aForm)
    {
        return aForm.findChild<QListWidget*>(QStringLiteral("lstSymbols"));
    }
    // The full symbol names in row order, taken from the items' user data; the visible text is
    // just the caption.
    static QStringList Names(TfrmSymbolSelector& aForm)
    {
        QStringList names;
        for (int i = 0; i < List(aForm)->count(); ++i)
            names << List(aForm)->item(i)->data(Qt::UserRole).toString();
        return names;
    }
    static void Click(TfrmSymbolSelector& aForm, const char* aButton)
    {
        QTest::mouseClick(aForm.findChild<QPushButton*>(QLatin1String(aButton)), Qt::LeftButton);
    }
};

TEST_F(SymbolSelector, OffersTheFarmCategoriesUnderTheirCaptions)
{
    // Built but not shown: the categories are there from construction on and do not wait for the
    // timer.
    TfrmSymbolSelector form(nullptr, QString());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Symbol Library"));
    QComboBox* categories = Category(form);
    // Two parallel lists, so an object name and its caption belong together when they have the
    // same index.
    QStringList captions;
    QStringList objects;
    for (int i = 0; i < categories->count(); ++i) {
        captions << categories->itemText(i);
        objects << categories->itemData(i).toString();
    }
    EXPECT_EQ(captions.first(), QStringLiteral("All"));
    EXPECT_EQ(objects.first(), QStringLiteral("All"));
    EXPECT_EQ(objects.indexOf(QStringLiteral("Areas")),
              captions.indexOf(QStringLiteral("Area Fill")));
    EXPECT_EQ(objects.indexOf(QStringLiteral("WaterMorvane")),
              captions.indexOf(QStringLiteral("Water")));
    // Two names that are both missing would also have equal indexes, -1 and -1. These checks rule
    // that out, and 0 as well, which is "All".
    EXPECT_GT(objects.indexOf(QStringLiteral("WaterMorvane")), 0);
    EXPECT_GT(objects.indexOf(QStringLiteral("Areas")), 0);
    EXPECT_TRUE(objects.contains(QStringLiteral("std")));
    // The library's own "Water", "Lines" and "Animals" are never offered.
    EXPECT_EQ(captions.count(QStringLiteral("Water")), 1);
    for (const char* hidden : {"Water", "Lines", "Animals"})
        EXPECT_FALSE(objects.contains(QLatin1String(hidden))) << hidden;
}

TEST_F(SymbolSelector, AGivenSymbolSelectsItsCategoryAndItemAndOkPicksIt)
{
    QString picked;
    // The name is given in the wrong case on purpose. It must still find its category and row, and
    // what comes back is the library's spelling, LIBSVG:WaterMorvane:Dam01.
    const int result =
        Run(QStringLiteral("libsvg:watermorvane:DAM01"), picked, [](TfrmSymbolSelector& aForm) {
            EXPECT_EQ(Category(aForm)->currentText(), QStringLiteral("Water"));
            const QStringList names = Names(aForm);
            EXPECT_EQ(names.size(), 4);
            const int dam = int(names.indexOf(QStringLiteral("LIBSVG:WaterMorvane:Dam01")));
            // FirstIndex is the row of the symbol the dialog was opened with. The same row must be
            // current and also selected, because OK picks the selection.
            EXPECT_EQ(aForm.FirstIndex(), dam);
            EXPECT_EQ(List(aForm)->currentRow(), dam);
            ASSERT_EQ(List(aForm)->selectedItems().size(), 1);
            EXPECT_EQ(List(aForm)->selectedItems().first()->text(), QStringLiteral("Dam"));
            Click(aForm, "btnOk");
        });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(picked, QStringLiteral("LIBSVG:WaterMorvane:Dam01"));
}

TEST_F(SymbolSelector, AllListsEveryOfferedSymbolByCaption)
{
    // Starts with a text so that the check at the end proves that Cancel empties it.
    QString picked = QStringLiteral("(unchanged)");
    const int result =
        Run(QStringLiteral("LIBSVG:nowhere:Nothing"), picked, [](TfrmSymbolSelector& aForm) {
            // An unknown symbol is no error: the dialog falls back to "All", in row 0, with no
            // first row and nothing selected.
            EXPECT_EQ(Category(aForm)->currentIndex(), 0);
            EXPECT_EQ(aForm.FirstIndex(), -1);
            EXPECT_TRUE(List(aForm)->selectedItems().isEmpty());
            const QStringList names = Names(aForm);
            // "All" covers the offered categories alone, so symbols from the hidden Water and
            // Lines must be missing here too.
            EXPECT_TRUE(names.contains(QStringLiteral("LIBSVG:std:Circle01")));
            EXPECT_TRUE(names.contains(QStringLiteral("LIBSVG:Areas:Dots01")));
            EXPECT_FALSE(names.contains(QStringLiteral("LIBSVG:Water:Drop01")));
            EXPECT_FALSE(names.contains(QStringLiteral("LIBSVG:Lines:Arrow01")));
            QStringList captions;
            for (int i = 0; i < List(aForm)->count(); ++i)
                captions << List(aForm)->item(i)->text();
            // The list is compared with its own sorted copy, ignoring case, so the check holds
            // whatever symbols are installed.
            QStringList sorted = captions;
            sorted.sort(Qt::CaseInsensitive);
            EXPECT_EQ(captions, sorted);

            // Choosing a category shows its symbols only.
            Category(aForm)->setCurrentIndex(Category(aForm)->findData(QStringLiteral("Areas")));
            EXPECT_EQ(Names(aForm).size(), 4);
            Click(aForm, "btnCancel");
        });
    EXPECT_EQ(result, mrCancel);
    EXPECT_TRUE(picked.isEmpty());
}

TEST_F(SymbolSelector, ADoubleClickPicksTheSymbolAndClosesWithOk)
{
    QString picked;
    const int result = Run(QString(), picked, [](TfrmSymbolSelector& aForm) {
        QListWidget* list = List(aForm);
        EXPECT_TRUE(list->selectedItems().isEmpty());
        const int circle = int(Names(aForm).indexOf(QStringLiteral("LIBSVG:std:Circle01")));
        ASSERT_GE(circle, 0);
        QListWidgetItem* item = list->item(circle);
        // The mouse events go to a point in the viewport, so the item has to be scrolled into view
        // before its rectangle is taken.
        list->scrollToItem(item);
        const QPoint centre = list->visualItemRect(item).center();
        // A user's double click begins with a single click, which selects the item. No button is
        // pressed afterwards; the double click itself must close the dialog.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(picked, QStringLiteral("LIBSVG:std:Circle01"));
}

TEST_F(SymbolSelector, OkWithTheSelectionClearedEmptiesTheStylesSymbol)
{
    // Connects SelectFromLibrary to this dialog; TearDown removes the connection.
    TfrmSymbolSelector::InstallAsSymbolChooser();
    TfrmSymbolSelector::SetDialogRunner([](TfrmSymbolSelector& aForm) {
        aForm.show();
        // Waits for the selection and not just for rows, since clearing before the symbol is
        // selected would prove nothing.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !List(aForm)->selectedItems().isEmpty(); }, 5000));
        // Emits the label's signal directly, as a click on the link would, without having to find
        // the link's position in the text.
        emit aForm.findChild<QLabel*>(QStringLiteral("lnkClearSelection"))
            ->linkActivated(QStringLiteral("clear"));
        EXPECT_TRUE(List(aForm)->selectedItems().isEmpty());
        Click(aForm, "btnOk");
        return aForm.result();
    });
    TQvSymbolSVG_Tatuk symbol;
    symbol.Load(QStringLiteral("LIBSVG:std:Circle01"));
    // OK with nothing selected still counts as a choice: the call answers true and the symbol is
    // emptied. Treating it as a cancel would leave no way to remove a symbol here.
    EXPECT_TRUE(symbol.SelectFromLibrary());
    EXPECT_TRUE(symbol.IsEmpty());
}

} // namespace
