#include "export/forms/EEnterpriseSelectF.h"
#include "export/forms/tests/PageTestSupport.h"

#include "core/base/PExceptX.h"
#include "ui/controls/MvChecklist.h"

namespace {

using EnterprisePageTest = PageFixtureTest;

TEST_P(EnterprisePageTest, UnallocatedFirstThenEveryEnterpriseAllTicked)
{
    TfrmEnterpriseSelect page(nullptr, FDb.get());
    page.Execute();
    TMvCheckList* list = page.List();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), "Unallocated");
    EXPECT_EQ(list->item(1)->text(), "Beef");
    EXPECT_EQ(list->item(2)->text(), "Sheep");
    ASSERT_TRUE(page.GetHasSelection());
    EXPECT_EQ(page.SelectedList(),
              (QStringList{"0", QString::number(F.Beef), QString::number(F.Sheep)}));
    EXPECT_EQ(page.Summary(), (QStringList{"ENTERPRISES|Unallocated", "Beef", "Sheep"}));

    // Unticking "Unallocated" leaves the dissections of no enterprise out.
    list->SetChecked(0, false);
    ASSERT_TRUE(page.GetHasSelection());
    EXPECT_EQ(page.SelectedList(),
              (QStringList{QString::number(F.Beef), QString::number(F.Sheep)}));
    EXPECT_EQ(page.Summary(), (QStringList{"ENTERPRISES|Beef", "Sheep"}));

    QTest::mouseClick(page.findChild<QPushButton*>("btnSelectNone"), Qt::LeftButton);
    EXPECT_FALSE(page.GetHasSelection());
    EXPECT_TRUE(page.SelectedList().isEmpty());
    EXPECT_EQ(page.Invalid(), "No Selected Enterprises\rYou must have at least one selected "
                              "Enterprises before continuing");

    // Entering the page again lists the enterprises afresh, all ticked.
    InsertRow(*FDb, "Enterpri", {{"Ent Code", 3}, {"Ent Name", "Dairy"}});
    page.Execute();
    EXPECT_EQ(list->count(), 4);
    EXPECT_EQ(list->SelectedCount(), 4);
}

QV_ON_EACH_ENGINE(EnterprisePageTest);

TEST(ExportPagesTest, WithoutADatabaseThePagesNeedAnOpenDataset)
{
    QvTest::TempDir();
    EXPECT_THROW(TfrmEnterpriseSelect page, ESessionNotActive);
}

} // namespace
