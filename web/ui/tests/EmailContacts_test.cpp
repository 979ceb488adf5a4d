/*
 * Drives the contacts dialog against address lines held in memory and a fixed list of five
 * contacts, then checks row order, the To, Cc and Bcc lines and the count text. The fixture gives
 * the dialog a shared TLines and keeps a pointer to it, so a test clicks a button and reads the
 * outcome straight from the fields. Rows are picked by name through Select, because the dialog
 * sorts them into another order than the loader gives.
 */
#include "ui/forms/tests/UiTestSupport.h"
#include "web/ui/Qv.UI.SMTPEmail.Contacts.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class TLines : public IMvEmailAddresses
{
public:
    void SetEmailTo(const QString& aValue) override { To = aValue; }
    QString GetEmailTo() const override { return To; }
    QString GetEmailCc() const override { return Cc; }
    void SetEmailCc(const QString& aValue) override { Cc = aValue; }
    QString GetEmailBcc() const override { return Bcc; }
    void SetEmailBcc(const QString& aValue) override { Bcc = aValue; }
    QString To;
    QString Cc;
    QString Bcc;
};

class EmailContacts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // To starts with Joanne's address so that a move to another line can be seen leaving it.
        fLines->To = QStringLiteral("jo@x.com");
        fDialog = std::make_unique<TfrmEmailContacts>(fLines);
        // The rows come unsorted on purpose, and "Nobody" has an address of two spaces. The last
        // column is the contact's ID as text: the edit test gets 3 for Peter.
        fDialog->SetLoad([] {
            return QList<QStringList>{{"Smith, Joanne", "Office", "jo@x.com", "4"},
                                      {"Brown, Bob", "Home", "bobjo@x.com", "2"},
                                      {"ANNAND, Peter", "Home", "peter@x.com", "3"},
                                      {"Nobody", "Home", "  ", "5"},
                                      {"Clark, Joan", "Shed", "joan@x.com", "6"}};
        });
        fDialog->show();
        fList = Child<QTreeWidget>(*fDialog, "lvContacts");
    }

    // Replaces the selection instead of adding to it. A name that matches no row is passed over
    // silently, so a misspelt one just leaves fewer rows selected.
    void Select(const QStringList& aNames)
    {
        fList->clearSelection();
        for (int i = 0; i < fList->topLevelItemCount(); ++i)
            if (aNames.contains(fList->topLevelItem(i)->text(0)))
                fList->topLevelItem(i)->setSelected(true);
    }

    std::shared_ptr<TLines> fLines = std::make_shared<TLines>();
    std::unique_ptr<TfrmEmailContacts> fDialog;
    QTreeWidget* fList = nullptr;
};

TEST_F(EmailContacts, LoadsSortedAndCountsTheRows)
{
    ASSERT_EQ(fList->topLevelItemCount(), 5);
    EXPECT_EQ(fList->topLevelItem(0)->text(0), "ANNAND, Peter");
    EXPECT_EQ(fList->topLevelItem(4)->text(0), "Smith, Joanne");
    EXPECT_EQ(fDialog->CountText(), "5 contacts");
}

TEST_F(EmailContacts, ButtonsWithNothingSelectedExplainAndChangeNothing)
{
    TBoxAnswerer boxes;
    QTest::mouseClick(Child<QToolButton>(*fDialog, "btnCc"), Qt::LeftButton);
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Last().Caption, "To Select Email Addresses:");
    EXPECT_TRUE(boxes.Last().Text.startsWith("1) Highlight an email address by clicking it"));
    EXPECT_EQ(fLines->To, "jo@x.com");
    EXPECT_TRUE(fLines->Cc.isEmpty());
}

TEST_F(EmailContacts, AnAddressSentToCcLeavesToAndBlankAddressesAreSkipped)
{
    TBoxAnswerer boxes;
    Select({"Smith, Joanne", "Nobody", "Brown, Bob"});
    QTest::mouseClick(Child<QToolButton>(*fDialog, "btnCc"), Qt::LeftButton);
    EXPECT_TRUE(boxes.Shown.empty());
    EXPECT_TRUE(fLines->To.isEmpty());
    EXPECT_EQ(fLines->Cc, "bobjo@x.com; jo@x.com");
    QTest::mouseClick(Child<QToolButton>(*fDialog, "btnCc"), Qt::LeftButton);
    EXPECT_EQ(fLines->Cc, "bobjo@x.com; jo@x.com") << "each address once";
    Select({"Brown, Bob"});
    QTest::mouseClick(Child<QToolButton>(*fDialog, "btnBcc"), Qt::LeftButton);
    EXPECT_EQ(fLines->Cc, "jo@x.com") << "the longer address holding it leaves alone";
    EXPECT_EQ(fLines->Bcc, "bobjo@x.com");
}

TEST_F(EmailContacts, SearchSelectsTheNamesThatHoldTheTextInAnyCase)
{
    fDialog->Search(QStringLiteral("JOAN"));
    QStringList selected;
    for (QTreeWidgetItem* item : fList->selectedItems())
        selected << item->text(0);
    // Sorted so that the comparison doesn't depend on the order in which the list reports its
    // selection.
    selected.sort();
    EXPECT_EQ(selected, (QStringList{"Clark, Joan", "Smith, Joanne"}));
    EXPECT_EQ(fDialog->CountText(), "2 of 5 contacts");
    EXPECT_TRUE(Child<QToolButton>(*fDialog, "btnClear")->isEnabled());
    // Typing in the list feeds the search.
    fList->setFocus();
    // Two backspaces turn "JOAN" into "JO", which still matches Joan and Joanne only.
    QTest::keyClick(fList, Qt::Key_Backspace);
    QTest::keyClick(fList, Qt::Key_Backspace);
    EXPECT_EQ(Child<QLineEdit>(*fDialog, "edtSearch")->text(), "JO");
    EXPECT_EQ(fDialog->CountText(), "2 of 5 contacts");
    // The key comes without Shift, so a small h is added. "JOh" is in no name, which empties the
    // selection and brings back the plain total.
    QTest::keyClick(fList, Qt::Key_H);
    EXPECT_EQ(Child<QLineEdit>(*fDialog, "edtSearch")->text(), "JOh");
    EXPECT_EQ(fDialog->CountText(), "5 contacts") << "nothing selected";
    QTest::mouseClick(Child<QToolButton>(*fDialog, "btnClear"), Qt::LeftButton);
    EXPECT_TRUE(fList->selectedItems().isEmpty());
    EXPECT_EQ(fDialog->CountText(), "5 contacts");
}

TEST_F(EmailContacts, OnlyTheAllowedButtonsAreEnabled)
{
    fDialog->SetSendToCcBcc(sTo);
    EXPECT_TRUE(Child<QToolButton>(*fDialog, "btnTo")->isEnabled());
    EXPECT_FALSE(Child<QToolButton>(*fDialog, "btnCc")->isEnabled());
    EXPECT_FALSE(Child<QToolButton>(*fDialog, "btnBcc")->isEnabled());
}

TEST_F(EmailContacts, DoubleClickSendsToToAndEditReloadsAtTheContact)
{
    Select({"ANNAND, Peter"});
    // front() needs a selected row, so the Select above must have found Peter. His address is
    // added after the one already in To.
    emit fList->itemDoubleClicked(fList->selectedItems().front(), 0);
    EXPECT_EQ(fLines->To, "jo@x.com; peter@x.com");
    // Starts at -1 so that an edit callback that never ran can't pass for a contact.
    int edited = -1;
    fDialog->SetEdit([&](int aID, int, int) { edited = aID; });
    QTest::mouseClick(Child<QToolButton>(*fDialog, "btnEdit"), Qt::LeftButton);
    EXPECT_EQ(edited, 3);
    // The reload after the edit must replace the rows; adding to them would give 10.
    EXPECT_EQ(fList->topLevelItemCount(), 5);
}

} // namespace
