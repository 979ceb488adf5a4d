// Grid layouts kept per user under the cropping grids key: stored and restored by view name,
// nothing made until a layout was stored, and grouping taken off on request.

#include "core/options/QvProductNames.h"
#include "crops/seasons/CropGridLayoutsP.h"
#include "platform/os/UserRegistry.h"
#include "ui/controls/mvcxGroupedView.h"

#include <QFile>
#include <QHeaderView>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Stores the layout of a grid view in the user's registry under a key for its view name, restores
// it into a newly made view, and compares widths, column order, hidden columns and grouping. All
// views show the same three records and three columns, so a difference between them comes from the
// layout. The first test needs a registry that does not yet hold the cropping grids key. The last
// test uses the identity of the registry's file to tell whether a store wrote anything.
class TRows : public TmvcxCustomDataSource
{
public:
    std::vector<QVariantList> Records{
        {"Wheat", "North", 12.5}, {"Barley", "South", 3.0}, {"Wheat", "South", 7.0}};
    int GetRecordCount() const override { return int(Records.size()); }
    QVariant GetValue(int aRecordIndex, int aItemIndex) const override
    {
        // A record index out of range throws, while an item index out of range gives an invalid
        // value.
        return Records.at(size_t(aRecordIndex)).value(aItemIndex);
    }
};

class CropGridLayoutsTest : public ::testing::Test
{
protected:
    // Returns the concrete view type, so that a test can call SetGrouping on a grouped view. The
    // view keeps using the fixture's data source and has to be destroyed before it; the tests hold
    // their views as locals.
    template <class TView> std::unique_ptr<TView> MakeView()
    {
        auto view = std::make_unique<TView>();
        view->SetDataSource(&fRows);
        const TcxValueType types[] = {TcxValueType::vtString, TcxValueType::vtString,
                                      TcxValueType::vtFloat};
        for (int col = 0; col < 3; ++col)
            view->LinkColumn(view->CreateColumn(), col, types[col]);
        view->resize(400, 200);
        return view;
    }

    // The last part must equal the view name the tests store under, or the key checks would look
    // at another key.
    static QString Key() { return GetCroppingGridsRegistryKey() + QStringLiteral("\\viewHistory"); }

    TRows fRows;
};

TEST_F(CropGridLayoutsTest, RestoringANeverStoredViewChangesNothingAndMakesNoKey)
{
    auto view = MakeView<TmvcxGroupedTableView>();
    // Grouping and width are set to values a new view does not have, so a restore that reset the
    // view would show.
    view->SetGrouping({1});
    view->horizontalHeader()->resizeSection(0, 77);
    RestoreGridViewFromRegistry(*view, QStringLiteral("viewHistory"), GetCroppingGridsRegistryKey(),
                                true);
    EXPECT_FALSE(QvOs::TUserRegistry().KeyExists(Key()));
    // The parent key is checked too, since a restore could create it without creating the view's
    // own key.
    EXPECT_FALSE(QvOs::TUserRegistry().KeyExists(GetCroppingGridsRegistryKey()));
    EXPECT_EQ(view->Grouping(), std::vector<int>{1}) << "not ungrouped either";
    EXPECT_EQ(view->horizontalHeader()->sectionSize(0), 77);
}

TEST_F(CropGridLayoutsTest, AStoredLayoutComesBackUnderItsViewName)
{
    {
        auto view = MakeView<TmvcxGroupedTableView>();
        view->horizontalHeader()->resizeSection(0, 91);
        // Moves the third column to the front, so the shown order is 2, 0, 1. Widths and hidden
        // flags go by the logical index, which a move does not change: column 0 stays 91 wide.
        view->horizontalHeader()->moveSection(2, 0);
        view->setColumnHidden(1, true);
        view->SetGrouping({0});
        StoreGridViewToRegistry(*view, QStringLiteral("viewHistory"),
                                GetCroppingGridsRegistryKey());
    }
    EXPECT_TRUE(QvOs::TUserRegistry().KeyExists(Key()));

    auto other = MakeView<TmvcxGroupedTableView>();
    RestoreGridViewFromRegistry(*other, QStringLiteral("viewOther"), GetCroppingGridsRegistryKey(),
                                false);
    EXPECT_TRUE(other->Grouping().empty()) << "another view name holds nothing";

    auto view = MakeView<TmvcxGroupedTableView>();
    RestoreGridViewFromRegistry(*view, QStringLiteral("viewHistory"), GetCroppingGridsRegistryKey(),
                                false);
    EXPECT_EQ(view->horizontalHeader()->sectionSize(0), 91);
    EXPECT_EQ(view->horizontalHeader()->visualIndex(2), 0);
    EXPECT_TRUE(view->isColumnHidden(1));
    EXPECT_EQ(view->Grouping(), std::vector<int>{0});

    // The layout was stored by a grouped view. A plain view has no grouping to restore, but must
    // still accept the rest.
    auto plain = MakeView<TmvcxTableView>();
    RestoreGridViewFromRegistry(*plain, QStringLiteral("viewHistory"),
                                GetCroppingGridsRegistryKey(), false);
    EXPECT_EQ(plain->horizontalHeader()->sectionSize(0), 91) << "a plain view takes the columns";
}

TEST_F(CropGridLayoutsTest, RestoringWithUngroupShowsTheGroupedColumnsAsOrdinaryColumns)
{
    {
        auto view = MakeView<TmvcxGroupedTableView>();
        view->SetGrouping({0, 1});
        // Column 0 is hidden explicitly as well as grouped, so the restore has to show it again
        // besides clearing the grouping.
        view->setColumnHidden(0, true);
        StoreGridViewToRegistry(*view, QStringLiteral("viewHistory"),
                                GetCroppingGridsRegistryKey());
    }
    auto view = MakeView<TmvcxGroupedTableView>();
    RestoreGridViewFromRegistry(*view, QStringLiteral("viewHistory"), GetCroppingGridsRegistryKey(),
                                true);
    EXPECT_TRUE(view->Grouping().empty());
    EXPECT_FALSE(view->isColumnHidden(0));
    EXPECT_FALSE(view->isColumnHidden(1));
    EXPECT_EQ(view->RowCount(), 3) << "the records, without group rows";
}

TEST_F(CropGridLayoutsTest, StoringAgainReplacesTheLayout)
{
    auto view = MakeView<TmvcxGroupedTableView>();
    view->SetGrouping({1});
    StoreGridViewToRegistry(*view, QStringLiteral("viewHistory"), GetCroppingGridsRegistryKey());
    view->SetGrouping({});
    StoreGridViewToRegistry(*view, QStringLiteral("viewHistory"), GetCroppingGridsRegistryKey());
    auto again = MakeView<TmvcxGroupedTableView>();
    // The target starts out grouped, so an empty grouping afterwards proves that the stored empty
    // grouping was applied and did not merely find nothing to do.
    again->SetGrouping({2});
    RestoreGridViewFromRegistry(*again, QStringLiteral("viewHistory"),
                                GetCroppingGridsRegistryKey(), false);
    EXPECT_TRUE(again->Grouping().empty());
}

// The store file's identity: a store written anew is a new file in its place.
ino_t StoreFileId()
{
    // The struct keyword is needed because the function stat hides the type of the same name.
    struct stat info
    {};
    // Zero stands for a file that cannot be read, for instance because nothing has been stored
    // yet; the caller must rule it out before comparing two ids.
    if (::stat(QFile::encodeName(QvOs::TUserRegistry().FilePath()).constData(), &info) != 0)
        return 0;
    return info.st_ino;
}

TEST_F(CropGridLayoutsTest, AnUnchangedLayoutIsNotWrittenAgainAndAChangedOneIs)
{
    const QString name = QStringLiteral("viewHistory");
    for (const bool grouped : {true, false}) {
        SCOPED_TRACE(grouped ? "grouped view" : "plain view");
        std::unique_ptr<TmvcxCustomTableView> view;
        if (grouped)
            view = MakeView<TmvcxGroupedTableView>();
        else
            view = MakeView<TmvcxTableView>();
        StoreGridViewToRegistry(*view, name, GetCroppingGridsRegistryKey());
        // Writing the store replaces its file, so an equal id after the next call means that
        // nothing was written.
        const ino_t stored = StoreFileId();
        ASSERT_NE(stored, ino_t(0));
        StoreGridViewToRegistry(*view, name, GetCroppingGridsRegistryKey());
        EXPECT_EQ(StoreFileId(), stored) << "the same layout again";

        // Anything else under the key goes with the next store, as does a changed width.
        QvOs::TUserRegistry().WriteString(Key(), QStringLiteral("Stale"), QStringLiteral("x"));
        // The stray value makes the key differ from the layout although the view is unchanged. The
        // store has to notice this and rewrite the whole key, not just the values it knows.
        StoreGridViewToRegistry(*view, name, GetCroppingGridsRegistryKey());
        EXPECT_FALSE(QvOs::TUserRegistry().ValueExists(Key(), QStringLiteral("Stale")));
        view->horizontalHeader()->resizeSection(0, 77);
        StoreGridViewToRegistry(*view, name, GetCroppingGridsRegistryKey());
        auto again = MakeView<TmvcxTableView>();
        RestoreGridViewFromRegistry(*again, name, GetCroppingGridsRegistryKey(), false);
        EXPECT_EQ(again->horizontalHeader()->sectionSize(0), 77);
        if (grouped) {
            // The cast is valid because this branch runs only in the round that made a grouped
            // view.
            auto* groupedView = static_cast<TmvcxGroupedTableView*>(view.get());
            groupedView->SetGrouping({1});
            StoreGridViewToRegistry(*view, name, GetCroppingGridsRegistryKey());
            auto regrouped = MakeView<TmvcxGroupedTableView>();
            RestoreGridViewFromRegistry(*regrouped, name, GetCroppingGridsRegistryKey(), false);
            EXPECT_EQ(regrouped->Grouping(), std::vector<int>{1});
        }
        // Clears the key so that the plain view's round starts without the layout and grouping of
        // the round before.
        QvOs::TUserRegistry().DeleteKey(Key());
    }
}

} // namespace
