/*
 * Tests the guests, data security and access item pages by themselves, without the hub around
 * them. A page is built on the fixture's manager and services and shown, worked through its child
 * controls or its grid data sources, and then judged by three things: the message boxes raised,
 * the state of its controls and the rows that end up in the tables.
 */
#include "ui/controls/mvcxGrid.h"
#include "ui/uac/UacAccessItemEditorH.h"
#include "ui/uac/UacDataSecurityH.h"
#include "ui/uac/UacManageGuestsH.h"
#include "ui/uac/tests/UacUiTestSupport.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class SmallPagesTest : public UacPageTest
{
protected:
    // The unique_ptr owns the page, so deletion on close is switched off; otherwise closing it
    // would free it a second time. It is shown because the tests ask whether its controls are
    // visible.
    template <class TPage> std::unique_ptr<TPage> Page(bool aHosted = false)
    {
        auto page = std::make_unique<TPage>(nullptr, *fManager, Services(aHosted));
        page->setAttribute(Qt::WA_DeleteOnClose, false);
        page->show();
        return page;
    }

    // The condition is put into the statement as given, including the word WHERE; without one the
    // whole table is counted.
    int Count(const QString& aTable, const QString& aWhere = QString())
    {
        return Value(QStringLiteral("SELECT COUNT(*) FROM \"%1\" %2").arg(aTable, aWhere)).toInt();
    }
};

// A new guest needs a code before the user may go on. Both ways out of the row raise one box and
// leave the same company active.
TEST_P(SmallPagesTest, AGuestWithABlankCodeCannotBeLeftSavedOrFollowedByAnother)
{
    // One stored guest gives the page a row 0, which the attempt to leave the new row needs as its
    // target.
    Sql(QStringLiteral("INSERT INTO \"CoPermitted\" (\"Code\") VALUES ('ABCTO')"));
    auto page = Page<TfrmManageGuests>(true);
    auto* code = Child<QLineEdit>(*page, "edtCompanyCode");
    EXPECT_FALSE(code->isEnabled());
    Trigger(*page, "actNewGuest");
    ASSERT_GE(page->ActiveCompany(), 0);
    EXPECT_TRUE(code->isEnabled());
    EXPECT_EQ(code->maxLength(), 5);
    EXPECT_FALSE(Child<QAction>(*page, "actSaveGuests")->isEnabled());

    struct TCase
    {
        const char* Name;
        std::function<void()> Act;
    };
    const TCase cases[] = {{"another new row", [&] { Trigger(*page, "actNewGuest"); }},
                           {"leaving the row", [&] { EXPECT_FALSE(page->FocusRow(0)); }}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const int active = page->ActiveCompany();
        // Cleared on each pass so that the count of one box belongs to this action alone.
        fBoxes->Shown.clear();
        c.Act();
        ASSERT_EQ(fBoxes->Shown.size(), 1u);
        EXPECT_TRUE(Said(fBoxes->Last()).contains("Please enter a company code"));
        EXPECT_EQ(page->ActiveCompany(), active);
    }
    // With a code it saves; deleting a guest that was never saved leaves nothing to write.
    code->setText(QStringLiteral("ABC50"));
    EXPECT_TRUE(Child<QAction>(*page, "actSaveGuests")->isEnabled());
    Trigger(*page, "actNewGuest");
    // This guest is added and deleted before any save, so no row for ZZZ may reach the table.
    Child<QLineEdit>(*page, "edtCompanyCode")->setText(QStringLiteral("ZZZ"));
    Trigger(*page, "actDeleteGuest");
    EXPECT_FALSE(Child<QAction>(*page, "actSaveGuests")->isEnabled()) << "nothing to delete";
    ASSERT_TRUE(page->FocusRow(1));
    Trigger(*page, "actSaveGuests");
    // The two rows are the stored ABCTO and the new ABC50.
    EXPECT_EQ(Count("CoPermitted"), 2);
    EXPECT_EQ(Count("CoPermitted", "WHERE \"Code\" = 'ZZZ'"), 0);
    EXPECT_FALSE(page->SaveNeeded());
}

// Choosing None asks for confirmation only in set-up mode, even though None is already checked.
// "btnNo" moves the choice to dslBasic and "btnYes" keeps dslNone.
TEST_P(SmallPagesTest, TheDataSecurityPageSaysTheFileIsNotEncryptedAndAsksBeforeDroppingSecurity)
{
    struct TCase
    {
        const char* Name;
        bool Hosted;
        bool InitialisationMode;
        QString Answer;
        TDatabaseSecurityLevel Expected;
        bool Asked;
    };
    const TCase cases[] = {
        {"set-up, stored None, No", false, true, "btnNo", dslBasic, true},
        {"set-up, stored None, Yes", false, true, "btnYes", dslNone, true},
        {"stored None, not set-up: no change, no question", false, false, "", dslNone, false},
        {"hosted", true, true, "btnNo", dslBasic, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto page = Page<TfrmDBSecurity>(c.Hosted);
        page->SetInitialisationMode(c.InitialisationMode);
        auto* line = Child<QLabel>(*page, "lblNotEncrypted");
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->isVisible());
        EXPECT_TRUE(line->text().contains(QStringLiteral("not encrypted at rest")));
        // The Full level is not offered on a hosted system.
        EXPECT_EQ(Child<QAbstractButton>(*page, "rbFull")->isVisible(), !c.Hosted);
        EXPECT_TRUE(Child<QAbstractButton>(*page, "rbNone")->isChecked());
        fBoxes->Shown.clear();
        fBoxes->Answers = {c.Answer};
        Child<QAbstractButton>(*page, "rbNone")->click();
        // The third case must pass without a box: outside set-up, clicking the level already
        // stored changes nothing.
        EXPECT_EQ(fBoxes->Shown.size(), c.Asked ? 1u : 0u);
        if (c.Asked) {
            EXPECT_EQ(fBoxes->Last().Title,
                      QStringLiteral("Do you want to remove database security?"));
        }
        EXPECT_EQ(page->Choice(), c.Expected);
        fBoxes->Answers = {"btnYes"};
    }
}

// Follows a new level all the way: the manager, the stored configuration and the page, which must
// then close without holding the user back.
TEST_P(SmallPagesTest, SavingANewLevelStoresItAndReportsDone)
{
    auto page = Page<TfrmDBSecurity>();
    Child<QAbstractButton>(*page, "rbNone")->setChecked(false);
    Child<QAbstractButton>(*page, "rbStandard")->click();
    ASSERT_TRUE(Child<QPushButton>(*page, "btnOk")->isEnabled());
    Child<QPushButton>(*page, "btnOk")->click();
    EXPECT_EQ(Said(fBoxes->Last()), QStringLiteral("\nDone"));
    EXPECT_EQ(fManager->DatabaseSecurityLevel(), dslBasic);
    // The level called dslBasic in code is stored under the word "Standard".
    EXPECT_EQ(Config(QStringLiteral("SecurityLevel")), QStringLiteral("Standard"));
    EXPECT_TRUE(page->CloseQuery());
}

TEST_P(SmallPagesTest, TheAccessItemEditorRefusesATypeChangeOfAStoredItemAndWritesOnlyWhatStays)
{
    auto page = Page<TfrmAccessItemEditor>();
    using E = TfrmAccessItemEditor;
    TmvcxCustomDataSource& items = page->AccessItemSource();
    // The number of stored items is also the index that the next appended record gets, and it is
    // used that way below.
    const int stored = items.GetRecordCount();
    ASSERT_GT(stored, 0);
    // Item 0 is already stored, so its type is fixed: the attempt raises a message and the old
    // value "Task" is read back.
    items.SetValue(0, E::colItemType, QStringLiteral("data (list)"));
    EXPECT_TRUE(Said(fBoxes->Last()).contains("Cannot edit this value"));
    EXPECT_EQ(items.GetValue(0, E::colItemType).toString(), QStringLiteral("Task"));
    // There is no column 99; the source answers with a text instead of failing.
    EXPECT_EQ(items.GetValue(0, 99).toString(), QStringLiteral("unknown!"));

    // A new item takes any type; one added and deleted again is never written.
    items.AppendRecord();
    items.SetValue(stored, E::colAccessItemName, QStringLiteral("Weather"));
    // The type is matched without regard to case and reads back in its standard spelling, "Data
    // (Function)".
    items.SetValue(stored, E::colItemType, QStringLiteral("DATA (FUNCTION)"));
    items.SetValue(stored, E::colFirstAccessType, true);
    EXPECT_EQ(items.GetValue(stored, E::colItemType).toString(), QStringLiteral("Data (Function)"));
    // Lands at stored + 1, behind "Weather", and is deleted again before the save.
    items.AppendRecord();
    items.SetValue(stored + 1, E::colAccessItemName, QStringLiteral("Ghost"));
    items.DeleteRecord(stored + 1);

    // A set that still holds items stays.
    TmvcxCustomDataSource& sets = page->SetSource();
    const int setCount = sets.GetRecordCount();
    // The refusal has to leave the set in the list as well as show the message, hence the count
    // after it.
    sets.DeleteRecord(0);
    EXPECT_TRUE(Said(fBoxes->Last())
                    .contains("This set cannot be deleted as it still contains "
                              "access items"));
    EXPECT_EQ(sets.GetRecordCount(), setCount);

    page->Save();
    // The type is stored as a number; "Data (Function)" is written as 2.
    EXPECT_EQ(
        Count("AccessItem", "WHERE \"AccessItemName\" = 'Weather' AND \"AccessItemType\" = 2"), 1);
    EXPECT_EQ(Count("AccessItem", "WHERE \"AccessItemName\" = 'Ghost'"), 0);
    EXPECT_EQ(Count("AccessItemSet"), setCount);
    // The new item gets its id with the save, and the page's own record must carry it afterwards.
    EXPECT_GT(items.GetValue(stored, E::colAccessItemID).toInt(), 0);
}

QV_ON_EACH_ENGINE(SmallPagesTest);

} // namespace
