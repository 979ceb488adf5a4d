/*
 * Drives the role permission page through its widgets and checks both what the panels show and
 * what the database holds. The fixture seeds access items and grants and logs in as Admin; a test
 * then opens a page, picks a role and clicks, toggles or saves. Message boxes are answered from
 * fBoxes->Answers, which has to be set before the action that raises the box. Rows added by a test
 * itself go in before its page is made, because the page builds its panels from them. The last
 * tests cover the side bar icons, wheel scrolling and a hidden diagnostic.
 */
#include "ui/uac/UacManagePermissionsH.h"
#include "ui/uac/tests/UacUiTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolBox>
#include <QWheelEvent>

namespace {

// Item 101 a task with Allowed, Full Access and Read Only; item 102 a list of two data values.
class ManagePermissionsTest : public UacPageTest
{
protected:
    // Role 2 is the Clerk and role 3 the Manager in the tests below.
    void SetUp() override
    {
        UacPageTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so this one has to stop by
        // itself before it touches the database.
        if (IsSkipped())
            return;
        AddAccessItem(101, QStringLiteral("Ledger"), 0);
        AddAccessItem(102, QStringLiteral("Paddocks"), 1);
        AddDataValue(102, 1, QStringLiteral("North"));
        AddDataValue(102, 2, QStringLiteral("South"));
        // The Clerk gets Allowed (1) on item 102, but North is stored as 0. South has no row of
        // its own and so follows the permission. The Manager gets Full Access (2) on item 101 and
        // nothing on 102.
        Grant(2, 102, 1);
        GrantDataValue(2, 102, 1, 0);
        Grant(3, 101, 2);
        Manager();
        QString error;
        fManager->DoLogin(QStringLiteral("Admin"), DefaultAdminPassword(), QString(), error, false);
    }

    // The unique_ptr owns the page, so deletion on close is turned off; otherwise closing the page
    // would leave the pointer to delete it a second time.
    std::unique_ptr<TfrmManagePermissions> Page()
    {
        auto page = std::make_unique<TfrmManagePermissions>(nullptr, *fManager, Services());
        page->setAttribute(Qt::WA_DeleteOnClose, false);
        page->show();
        return page;
    }

    // Goes through the page's own SelectRole with the combo box index, which is also where the
    // question about unsaved changes comes up. The name has to be in the list, as findText gives
    // -1 for one that is not.
    static void SelectRole(TfrmManagePermissions& aPage, const QString& aName)
    {
        aPage.SelectRole(Child<QComboBox>(aPage, "cmbRole")->findText(aName));
    }
};

TEST_P(ManagePermissionsTest, FullAccessAndReadOnlyExcludeEachOtherAndBothChangesAreRecorded)
{
    auto page = Page();
    SelectRole(*page, "Manager");
    TPermissionPanel* panel = page->PanelOf(101);
    ASSERT_NE(panel, nullptr);
    std::vector<std::pair<TAccessTypes, bool>> changes;
    // Records the callbacks in order, so the test sees the clicked box and the box cleared as a
    // consequence.
    panel->SetOnPermissionChanged([&](TPermissionPanelBase*, TAccessTypes aBit, bool aChecked) {
        changes.emplace_back(aBit, aChecked);
    });
    ASSERT_TRUE(panel->GetCheckboxByValue(atFullAccess)->isChecked());
    panel->GetCheckboxByValue(atReadOnly)->click();
    EXPECT_FALSE(panel->GetCheckboxByValue(atFullAccess)->isChecked());
    // One click reports two changes, the clicked bit first and then the one it displaced. A
    // listener that heard only the first would still take Full Access as set.
    EXPECT_EQ(changes, (std::vector<std::pair<TAccessTypes, bool>>{{atReadOnly, true},
                                                                   {atFullAccess, false}}));
    // The permission ends with the Read Only bit alone: 2 has been replaced by 4, not joined to it
    // as 6.
    EXPECT_EQ(panel->Permission().AccessTypeContainer().AccessTypes(), atReadOnly);
}

TEST_P(ManagePermissionsTest, AllDataDefaultGraysTheColumnAndSavingDropsTheRowsEqualToThePermission)
{
    auto page = Page();
    SelectRole(*page, "Clerk");
    TPermissionPanel* panel = page->PanelOf(102);
    ASSERT_NE(panel, nullptr);
    // Asserted because the lines below index panels 0 and 1.
    ASSERT_EQ(panel->GetDataPanelCount(), 2);
    // North has a stored 0, which shows as a plain unchecked box; South has no row, and the grey,
    // partially checked state marks a value that follows the permission.
    EXPECT_EQ(panel->GetPermissionDataPanel(0)->GetCheckbox(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(panel->GetPermissionDataPanel(1)->GetCheckbox(0)->checkState(), Qt::PartiallyChecked);
    // Puts every data value in column 0 back to the default, so North loses its own setting.
    panel->SetAllData(dvpDefault, 0);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(panel->GetPermissionDataPanel(i)->GetCheckbox(0)->checkState(),
                  Qt::PartiallyChecked);
    EXPECT_TRUE(page->SaveNeeded());
    page->Save();
    EXPECT_FALSE(page->SaveNeeded());
    // North now equals the permission's 1, so its row is redundant and saving removes it; South
    // never had one.
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM \"PermissionData\" WHERE \"RoleID\" = 2"))
                  .toInt(),
              0);

    // "All Data Off" stores a row for each value that now differs from the permission.
    panel->SetAllData(dvpOff, 0);
    page->Save();
    // The permission itself still allows (1), so an explicit 0 differs from it for both North and
    // South and needs two rows.
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM \"PermissionData\" WHERE \"RoleID\" = 2 "
                                   "AND \"AccessTypes\" = 0"))
                  .toInt(),
              2);
}

TEST_P(ManagePermissionsTest, CancellingTheSaveQuestionKeepsTheActiveRole)
{
    auto page = Page();
    SelectRole(*page, "Clerk");
    // The Clerk has no grant on item 101, so this click makes a change that would need a new row.
    page->PanelOf(101)->GetCheckboxByValue(atAllowed)->click();
    // Set first, because the question is raised inside SelectRole.
    fBoxes->Answers = {"btnCancel"};
    SelectRole(*page, "Manager");
    EXPECT_EQ(Said(fBoxes->Last()), QStringLiteral("\nSave the changes to the Clerk role?"));
    EXPECT_EQ(page->ActiveRole()->RoleName, QStringLiteral("Clerk"));
    // The combo box has to show the Clerk again too, or it would name a role other than the one
    // being edited.
    EXPECT_EQ(Child<QComboBox>(*page, "cmbRole")->currentText(), QStringLiteral("Clerk"));
    EXPECT_TRUE(page->SaveNeeded());

    // "No" drops the change; the panels then show the other role.
    fBoxes->Answers = {"btnNo"};
    SelectRole(*page, "Manager");
    EXPECT_EQ(page->ActiveRole()->RoleName, QStringLiteral("Manager"));
    EXPECT_TRUE(page->PanelOf(101)->GetCheckboxByValue(atFullAccess)->isChecked());
    // No row for item 101 shows that the dropped change did not reach the database on the way to
    // the other role.
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM \"Permission\" WHERE \"RoleID\" = 2 AND "
                                   "\"AccessItemID\" = 101"))
                  .toInt(),
              0);
}

TEST_P(ManagePermissionsTest, DeletingARoleIsRefusedWhileAUserHoldsIt)
{
    auto page = Page();
    SelectRole(*page, "Clerk");
    // The first attempt is refused before any confirmation is asked for, so no answer is set up
    // for it.
    Trigger(*page, "actDelete");
    EXPECT_TRUE(
        Said(fBoxes->Last())
            .contains("Cannot delete the Clerk role - it is assigned to at least one user"));
    // Frees the role behind the page's back. The second attempt succeeds on the same page, so the
    // check for holders looks at the current state and not at what was known when the page opened.
    Sql(QStringLiteral("DELETE FROM \"UserRole\" WHERE \"RoleID\" = 2"));
    fBoxes->Answers = {"btnYes"};
    Trigger(*page, "actDelete");
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM \"Role\" WHERE \"RoleID\" = 2")).toInt(),
              0);
    // Deleting the active role must leave another one active.
    EXPECT_NE(page->ActiveRole(), nullptr);
    EXPECT_EQ(Child<QComboBox>(*page, "cmbRole")->findText("Clerk"), -1);
}

// One attempt to confirm the role dialog; ChooseBase false leaves the base role combo box
// untouched.
struct TRoleEditCase
{
    const char* Name;
    QString RoleName;
    bool ChooseBase;
    QString Message; // empty: accepted
};

// The cases run on a dialog of their own, without the page. The taken name differs from the stored
// Clerk only in its first letter's case, and two faults at once are reported together in a single
// box.
TEST_P(ManagePermissionsTest, TheRoleDialogRefusesABlankOrTakenNameAndAMissingBaseRole)
{
    const TRoleEditCase cases[] = {
        {"blank", QStringLiteral("  "), true, QStringLiteral("Please enter a role name")},
        {"taken, letter case aside", QStringLiteral("clerk"), true,
         QStringLiteral("There is already a role named \"clerk\" -\r\nPlease choose another name")},
        {"blank and no base role", QString(), false,
         QStringLiteral("Please enter a role name\r\nPlease choose a role to base the new role "
                        "upon")},
        {"valid", QStringLiteral("Agronomist"), true, QString()},
    };
    // Kept in a local so that the list outlives each dialog that is given a reference to it.
    auto roles = fManager->GetAllRoles();
    for (const TRoleEditCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TfrmRoleEdit dialog(nullptr, *roles, true, QStringLiteral("Create New Role"));
        Child<QLineEdit>(dialog, "edtRoleName")->setText(c.RoleName);
        if (c.ChooseBase)
            Child<QComboBox>(dialog, "cmbRoleTemplate")->setCurrentIndex(0);
        // Comparing with this count proves that a refusal shows exactly one box and an accepted
        // name shows none.
        const size_t shown = fBoxes->Shown.size();
        // Called directly, as the dialog is never executed; its result stays Rejected, Qt's
        // initial value, unless the click accepts it.
        dialog.OkClicked();
        if (c.Message.isEmpty()) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(fBoxes->Shown.size(), shown);
        } else {
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            ASSERT_EQ(fBoxes->Shown.size(), shown + 1);
            EXPECT_TRUE(Said(fBoxes->Last()).contains(c.Message))
                << Said(fBoxes->Last()).toStdString();
        }
    }

    // A new role is a clone of its base role and becomes the active one.
    auto page = Page();
    // The runner takes the place of showing the dialog and waiting for a person. It is static, so
    // it has to be installed before the action and cleared after it, or it would answer the
    // dialogs of later tests as well.
    TfrmManagePermissions::SetRoleEditRunner([](TfrmRoleEdit& aDialog) {
        Child<QLineEdit>(aDialog, "edtRoleName")->setText(QStringLiteral("Agronomist"));
        auto* base = Child<QComboBox>(aDialog, "cmbRoleTemplate");
        base->setCurrentIndex(base->findText(QStringLiteral("Manager")));
        aDialog.OkClicked();
        return aDialog.result();
    });
    Trigger(*page, "actNewRole");
    TfrmManagePermissions::SetRoleEditRunner({});
    ASSERT_NE(page->ActiveRole(), nullptr);
    EXPECT_EQ(page->ActiveRole()->RoleName, QStringLiteral("Agronomist"));
    // Full Access on item 101 can only come from the Manager's grant, which shows that the
    // permissions were copied along with the new name.
    EXPECT_TRUE(page->PanelOf(101)->GetCheckboxByValue(atFullAccess)->isChecked());
}

TEST_P(ManagePermissionsTest, AProxiedItemGetsNoPanelAndTheLaterPanelsKeepTheirItems)
{
    AddAccessItem(103, QStringLiteral("Ledger Reports"), 0);
    AddAccessItem(104, QStringLiteral("Stock"), 0);
    // Puts item 103 behind item 101. It lies between two ordinary items, so a page that matched
    // panels to items by position would be off by one from 104 onwards.
    Sql(QStringLiteral("INSERT INTO \"AccessItemProxyItems\" (\"ProxyID\", \"AccessItemID\", "
                       "\"AccessTypes\") VALUES (101, 103, 1)"));
    // Gives the Manager, but not the Clerk, Allowed on the item after the proxied one, so a
    // shifted panel or a stale check mark would show.
    Grant(3, 104, 1);
    auto page = Page();
    SelectRole(*page, "Manager");
    EXPECT_EQ(page->PanelOf(103), nullptr);
    ASSERT_NE(page->PanelOf(104), nullptr);
    EXPECT_TRUE(page->PanelOf(104)->GetCheckboxByValue(atAllowed)->isChecked());
    // Another role reuses the panels, each still on its own item.
    SelectRole(*page, "Clerk");
    for (int i = 0; i < page->PanelCount(); ++i)
        EXPECT_FALSE(page->Panel(i)->Permission().AccessItem()->Proxied());
    EXPECT_FALSE(page->PanelOf(104)->GetCheckboxByValue(atAllowed)->isChecked());
    // A reused panel has to point at the new role's permission, not just repaint its boxes;
    // otherwise a later edit would go to the Manager.
    EXPECT_EQ(page->PanelOf(104)->Permission().RoleID(), 2);
}

TEST_P(ManagePermissionsTest, ALongItemNameWrapsAndKeepsTheBoxesInTheColumnsOfTheOtherPanels)
{
    // As long as a name may be.
    AddAccessItem(
        103, QStringLiteral("Ledger entries of every account with their notes and attachments"), 0);
    auto page = Page();
    SelectRole(*page, "Manager");
    // The unfiled items' folder follows the module's.
    Child<QToolBox>(*page, "obarAccessItemSets")->setCurrentIndex(1);
    // Lets the pending layout run, since positions and heights read before it would be out of
    // date.
    QApplication::processEvents();
    QCheckBox* shortName = page->PanelOf(101)->GetCheckboxByValue(atAllowed);
    QCheckBox* longName = page->PanelOf(103)->GetCheckboxByValue(atAllowed);
    // Both panels have to be on show, as the geometry of a hidden widget need not have been laid
    // out.
    ASSERT_TRUE(shortName->isVisible());
    ASSERT_TRUE(longName->isVisible());
    // Each box's own x is relative to its parent, so both are mapped to the page before they are
    // compared.
    EXPECT_EQ(shortName->mapTo(page.get(), QPoint()).x(),
              longName->mapTo(page.get(), QPoint()).x());
    // The greater height is the sign that the name wrapped instead of pushing the boxes aside or
    // being cut.
    EXPECT_GT(page->PanelOf(103)->MainPanel()->height(), page->PanelOf(101)->MainPanel()->height());
}

// Whether any visible pixel of the icon has colour.
bool Coloured(const QIcon& aIcon)
{
    // A fixed pixel format makes the channel tests below hold whatever format the icon was drawn
    // in. A null icon gives an empty image, and the answer is then false.
    const QImage image = aIcon.pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Grey means equal channels: (90, 90, 90) is grey and (90, 91, 90) is coloured. Fully
            // transparent pixels are passed over, since colour values left in them are not seen.
            if (qAlpha(pixel) > 0 &&
                (qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel)))
                return true;
        }
    return false;
}

TEST_P(ManagePermissionsTest, TheSideBarShowsTheShownItemInColourAndEveryOtherInGrey)
{
    // The module's first folder holds "General" and "Mobs"; the unfiled items make a second.
    Sql(QStringLiteral("INSERT INTO \"AccessItemSet\" (\"SetID\", \"SetName\", \"ModuleID\", "
                       "\"Rank\") VALUES (2, 'Mobs', 1, 2)"));
    // Item 101 moves into the folder item "Mobs", so the first folder has two entries to switch
    // between.
    Sql(QStringLiteral("INSERT INTO \"AccessItemSetLink\" (\"SetID\", \"AccessItemID\") VALUES "
                       "(2, 101)"));
    auto page = Page();
    auto* bar = Child<QToolBox>(*page, "obarAccessItemSets");
    ASSERT_EQ(bar->count(), 2);
    auto* first = qobject_cast<QListWidget*>(bar->widget(0));
    ASSERT_EQ(first->count(), 2);
    // Which items are coloured, as "folder/item".
    const auto colouredItems = [bar] {
        QStringList items;
        for (int f = 0; f < bar->count(); ++f) {
            auto* folder = qobject_cast<QListWidget*>(bar->widget(f));
            for (int i = 0; folder && i < folder->count(); ++i) {
                // A missing icon would count as grey in the test below, so it is checked for
                // separately.
                EXPECT_FALSE(folder->item(i)->icon().isNull());
                if (Coloured(folder->item(i)->icon()))
                    items << QStringLiteral("%1/%2").arg(f).arg(i);
            }
        }
        return items;
    };
    // A new page shows the first item of the first folder, and that one alone is in colour.
    EXPECT_EQ(colouredItems(), QStringList{QStringLiteral("0/0")});
    // Another item, then another folder: the mark follows what is shown.
    emit first->itemClicked(first->item(1));
    EXPECT_EQ(colouredItems(), QStringList{QStringLiteral("0/1")});
    bar->setCurrentIndex(1);
    // Changing the folder shows its first item and takes the colour from 0/1, although no item was
    // clicked.
    EXPECT_EQ(colouredItems(), QStringList{QStringLiteral("1/0")});
    // Shown again, the icons are made anew and keep the mark.
    page->hide();
    page->show();
    EXPECT_EQ(colouredItems(), QStringList{QStringLiteral("1/0")});
    EXPECT_EQ(first->iconSize(), QSize(page->ScaleValue(24), page->ScaleValue(24)));
}

TEST_P(ManagePermissionsTest, AWheelNotchScrollsTheTabByTheSystemsLinesOrByAPage)
{
    auto page = Page();
    page->resize(800, 500);
    auto* scroll =
        qobject_cast<QScrollArea*>(Child<QTabWidget>(*page, "pgctrlPermissions")->currentWidget());
    ASSERT_NE(scroll, nullptr);
    // The tall content gives the bar room on both sides of 1000, so no move below is cut short at
    // either end.
    scroll->widget()->setMinimumHeight(5000);
    QApplication::processEvents();
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 2000);
    const int step = bar->singleStep();
    const int pageHeight = scroll->viewport()->height();
    // The line count belongs to the whole application, so it is put back after the cases.
    const int savedLines = QApplication::wheelScrollLines();
    struct TCase
    {
        const char* Name;
        int Lines;
        int Delta;
        int Moved;
    };
    // A notch is 120 units and a negative delta moves the bar forward. Two notches up at three
    // lines are 240 / 120 * 3 = 6 steps back; half a notch is 1.5 steps, rounded.
    const TCase cases[] = {
        {"one notch down", 3, -120, 3 * step},
        {"two notches up", 3, 240, -6 * step},
        {"one line a notch", 1, -120, step},
        {"half a notch", 3, -60, qRound(1.5 * step)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QApplication::setWheelScrollLines(c.Lines);
        // Starting over at 1000 keeps each case free of the one before it.
        bar->setValue(1000);
        const QPointF at(10, 10);
        QWheelEvent wheel(at, scroll->viewport()->mapToGlobal(at), QPoint(), QPoint(0, c.Delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent delivers the event before it returns, so the bar can be read at once.
        QApplication::sendEvent(scroll->viewport(), &wheel);
        EXPECT_EQ(bar->value() - 1000, c.Moved);
    }
    QApplication::setWheelScrollLines(savedLines);
    // Qt takes no page setting from a program, only from the system: a negative line count.
    EXPECT_EQ(TPermissionScrollBox::WheelScrollAmount(-240, -1, step, pageHeight), -2 * pageHeight);
}

// Answers the one text question with the answer set, or cancels it.
class TInputMessages : public TRecordingMessages
{
public:
    // No value stands for Cancel: InputQuery then returns false and leaves aValue as it came.
    std::optional<QString> Answer;
    QStringList Prompts;
    bool InputQuery(const QString&, const QString& aPrompt, QString& aValue) override
    {
        // The default is recorded with the prompt before it is overwritten, which gives texts like
        // "Enter RoleID=-1".
        Prompts << aPrompt + QLatin1Char('=') + aValue;
        if (Answer)
            aValue = *Answer;
        return Answer.has_value();
    }
};

TEST_P(ManagePermissionsTest, TheHiddenRoleDiagnosticShowsEachPermissionOfTheRoleAskedFor)
{
    auto page = Page();
    auto* button = Child<QPushButton>(*page, "btnShowRolePermissions");
    EXPECT_TRUE(button->isHidden());
    EXPECT_TRUE(Child<QPushButton>(*page, "btnShowAccessItems")->isHidden());
    // This service replaces the fixture's registered one, which is put back as soon as the last
    // click is done.
    auto messages = std::make_shared<TInputMessages>();
    TQvMessageService::Register(messages);

    // Cancelled, the default kept, or no number: nothing is shown.
    for (const std::optional<QString>& answer :
         {std::optional<QString>(), std::optional<QString>("-1"), std::optional<QString>("two")}) {
        messages->Answer = answer;
        button->click();
    }
    EXPECT_TRUE(fBoxes->Shown.empty());
    EXPECT_EQ(messages->Prompts.value(0), QStringLiteral("Enter RoleID=-1"));

    messages->Answer = QStringLiteral("2");
    button->click();
    TQvMessageService::Register(fMessages);
    QStringList paddocks;
    // Each permission gets a box of its own, so the boxes are searched for the one item whose full
    // text is compared.
    for (const TShownBox& box : fBoxes->Shown)
        if (Said(box).contains(QStringLiteral("AccessItemName: Paddocks")))
            paddocks << box.Title + box.Text;
    EXPECT_GT(fBoxes->Shown.size(), 2u);
    ASSERT_EQ(paddocks.size(), 1);
    // The item's $7 is 1 + 2 + 4, everything it offers, while the role holds $1. North shows its
    // stored $0; South has no row and shows the permission's $1, so the text gives effective
    // rights.
    EXPECT_EQ(paddocks[0],
              QStringLiteral("RoleID: 2\r\nAccessTypes: $1 --> $1: Allowed\r\n========== "
                             "AccessItem ==========\r\nAccessItemName: Paddocks\r\nAccessItemID: "
                             "102\r\nAccessItemType: 1\r\nAccessTypes: $7 --> $1: Allowed  $2: "
                             "Full Access  $4: Read Only\r\nModule: \r\nSet: \r\n-------- Data "
                             "Values: 2 --------\r\nDataValueID: 1  DataValue: <North>  "
                             "AccessTypes: $0 --> \r\nDataValueID: 2  DataValue: <South>  "
                             "AccessTypes: $1 --> $1: Allowed"));
}

// Parameterised test bodies run only once their suite is instantiated, which this line does for
// the engines.
QV_ON_EACH_ENGINE(ManagePermissionsTest);

} // namespace
