/*
 * Drives a check list widget with simulated mouse and key input and by painting its items into
 * images. Each test builds a window with a search edit and a list, acts on the list, then reads
 * back the checked items, the current row, the search text or pixel counts. Keys sent to the list
 * show up in the linked edit. The last test also makes lists without a window, to count the
 * objects they free.
 */
#include "ui/controls/MvChecklist.h"

#include "testing/QvTest.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Form is declared before Search and List because members are initialised in that order and both
// take &Form as parent. Form then owns them and deletes them in its destructor.
struct TListForm
{
    QWidget Form;
    QLineEdit* Search = new QLineEdit(&Form);
    TMvCheckList* List = new TMvCheckList(&Form);
    TListForm(const QStringList& items, bool multi)
    {
        auto* layout = new QVBoxLayout(&Form);
        layout->addWidget(Search);
        layout->addWidget(List);
        List->SetMultiSelect(multi);
        for (const QString& item : items)
            List->AddItem(item);
        List->SetSearchEdit(Search);
        Form.show();
        QApplication::setActiveWindow(&Form);
        List->setFocus();
    }
};

// The item painted into an image of its own.
QImage PaintItem(TMvCheckList& list, int index, bool selected)
{
    QImage image(200, 19, QImage::Format_RGB32);
    QPainter painter(&image);
    list.PaintCheckItem(painter, index, image.rect(),
                        selected ? QStyle::State_Selected : QStyle::State_None);
    return image;
}

// QRect's bottom() and right() are inclusive, hence <=. For QRect(0, 0, 19, 19) both loops run
// from 0 to 18, which is 361 pixels. The match is exact, so blended edge pixels do not count.
int CountColour(const QImage& image, const QRect& area, QColor colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

// Adds to a counter outside itself when destroyed, so the count can be read after the object is
// gone. The int must outlive the object.
class TOwned : public QObject
{
public:
    explicit TOwned(int* freed)
        : fFreed(freed)
    {}
    ~TOwned() override { ++*fFreed; }

private:
    int* fFreed;
};

} // namespace

TEST(CheckList, SelectedItemsAreTheCheckedOnes)
{
    TListForm f({"Cattle", "Sheep", "Wheat"}, true);
    EXPECT_EQ(0, f.List->SelectedCount());
    f.List->SelectAll(true);
    EXPECT_EQ(3, f.List->SelectedCount());
    // BoxClickOnly is not set here, so a click in the middle of the row is enough to uncheck it: 3
    // checked become 2.
    QTest::mouseClick(f.List->viewport(), Qt::LeftButton, {},
                      f.List->visualItemRect(f.List->item(1)).center());
    EXPECT_FALSE(f.List->Checked(1));
    EXPECT_EQ(2, f.List->SelectedCount());
    f.List->SelectAll(false);
    EXPECT_EQ(0, f.List->SelectedCount());

    TListForm single({"a", "b"}, false);
    single.List->SetChecked(0, true);
    single.List->SelectAll(true);
    EXPECT_EQ(1, single.List->SelectedCount()) << "SelectAll is for multi-select lists only";
}

TEST(CheckList, BoxClickOnlyTogglesOnlyOnTheBox)
{
    TListForm f({"Cattle", "Sheep"}, true);
    f.List->BoxClickOnly = true;
    int clicks = 0;
    QObject::connect(f.List, &QListWidget::itemClicked, [&] { ++clicks; });
    const QRect item = f.List->visualItemRect(f.List->item(1));
    QTest::mouseClick(f.List->viewport(), Qt::LeftButton, {},
                      QPoint(item.left() + 60, item.center().y()));
    EXPECT_FALSE(f.List->Checked(1)) << "a press on the text only moves the focus";
    EXPECT_EQ(1, f.List->currentRow());
    // itemClicked fires even though the check did not change, so a handler cannot take it as a
    // sign of a toggle.
    EXPECT_EQ(1, clicks);
    QTest::mouseClick(f.List->viewport(), Qt::LeftButton, {},
                      QPoint(item.left() + 4, item.center().y()));
    EXPECT_TRUE(f.List->Checked(1));
}

TEST(CheckList, BoxOnlyInMultiSelectListsAndTheTickOnCheckedItems)
{
    TListForm f({"Cattle"}, false);
    f.List->BoxFrameColor = QColor(0, 0, 255);
    f.List->CheckXColor = QColor(255, 0, 0);
    const QRect box(0, 0, 19, 19);
    EXPECT_EQ(0, CountColour(PaintItem(*f.List, 0, false), box, QColor(0, 0, 255)));
    EXPECT_GT(CountColour(PaintItem(*f.List, 0, true), box, QColor(255, 0, 0)), 0);
    EXPECT_EQ(0, CountColour(PaintItem(*f.List, 0, false), box, QColor(255, 0, 0)));

    f.List->SetMultiSelect(true);
    EXPECT_GT(CountColour(PaintItem(*f.List, 0, false), box, QColor(0, 0, 255)), 0);
    f.List->SetMultiSelect(false);
    f.List->SetBoxOnMultiSelectOnly(false);
    EXPECT_GT(CountColour(PaintItem(*f.List, 0, false), box, QColor(0, 0, 255)), 0);

    // A disabled item is never shown checked.
    f.List->item(0)->setFlags(f.List->item(0)->flags() & ~Qt::ItemIsEnabled);
    EXPECT_EQ(0, CountColour(PaintItem(*f.List, 0, true), box, QColor(255, 0, 0)));
}

TEST(CheckList, TabStopsInAverageCharacterWidths)
{
    TListForm f({"a\tb\tc"}, false);
    f.List->SetTabsChars({10, 20});
    const int average = f.List->fontMetrics().averageCharWidth();
    EXPECT_EQ(QList<int>({10 * average, 20 * average}), f.List->PixelTabs());
}

TEST(CheckList, TypeToFindWithTheLinkedSearchEdit)
{
    TListForm f({"Barley", "Cattle", "Wheat", "Whey cows", "Sheep"}, false);
    QTest::keyClicks(f.List, "wh");
    EXPECT_EQ("wh", f.Search->text());
    EXPECT_EQ(2, f.List->currentRow());

    QTest::keyClick(f.List, Qt::Key_F3);
    EXPECT_EQ(3, f.List->currentRow());
    // The last match: the search text loses a character and the search starts from the top.
    QTest::keyClick(f.List, Qt::Key_F3);
    EXPECT_EQ("w", f.Search->text());
    EXPECT_EQ(2, f.List->currentRow());

    QTest::keyClick(f.List, 'z');
    EXPECT_EQ("w", f.Search->text()) << "a letter that matches nothing is taken back";
    QTest::keyClick(f.List, Qt::Key_Backspace);
    EXPECT_EQ("", f.Search->text());

    QTest::keyClicks(f.List, "sh");
    EXPECT_EQ("sh", f.Search->text());
    EXPECT_EQ(4, f.List->currentRow());
    // Ctrl+Up looks backwards from row 4. No row above holds "sh", so the text becomes "s", and
    // the first row from the top containing it is 3, "Whey cows": a match may lie anywhere in the
    // item's text.
    QTest::keyClick(f.List, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ("s", f.Search->text()) << "no earlier match: shortened, then from the top";
    EXPECT_EQ(3, f.List->currentRow());
    QTest::keyClick(f.List, Qt::Key_Home);
    EXPECT_EQ("", f.Search->text());
}

TEST(CheckList, LongTextsAreCutAndOwnedObjectsFreedOnce)
{
    TListForm f({QString(300, 'x')}, false);
    // Painting a long item must not fail; its text is cut to 255 characters.
    EXPECT_FALSE(PaintItem(*f.List, 0, false).isNull());

    int freed = 0;
    {
        TMvCheckList list;
        list.SetFreeObjects(true);
        list.AddItem("a", new TOwned(&freed));
        list.AddItem("b", nullptr);
        list.AddItem("c", new TOwned(&freed));
        // Clear frees "a" and "c" and passes over the null object of "b". The later "d" goes with
        // the list at the end of the scope, which makes 3.
        list.Clear();
        EXPECT_EQ(2, freed);
        list.AddItem("d", new TOwned(&freed));
    }
    EXPECT_EQ(3, freed);

    // This object is on the stack, so the list must not delete it. Its own destructor adds to
    // freed after the last check, which is why 3 is still expected there.
    TOwned kept(&freed);
    {
        TMvCheckList list;
        list.AddItem("a", &kept);
        list.Clear();
    }
    EXPECT_EQ(3, freed) << "without FreeObjects the list frees nothing";
}
