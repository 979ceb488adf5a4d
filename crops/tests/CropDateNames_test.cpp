// The date trees' month and day names, and the lock-key notices.

#include "crops/seasons/CropDateNamesP.h"
#include "crops/seasons/CropLockKeysP.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Checks the short month and day names, which stay English whatever the default locale, and the
// lock-key hook, which passes codes for Caps Lock, Insert, Num Lock and Scroll Lock to registered
// listeners. The lock-key tests send key events to a line edit in a form and read the codes each
// listener recorded. The hook, the listener list and the default locale outlive a single test, so
// each test or its fixture puts them back.
TEST(CropDateNames, EveryMonthAndWeekdayHasItsEnglishShortName)
{
    const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Day 28 exists in every month. The array starts at 0, so month 2 is compared with months[1],
    // "Feb".
    for (int month = 1; month <= 12; ++month)
        EXPECT_EQ(ShortMonthName(QDate(2023, month, 28)), months[month - 1]) << month;
    EXPECT_EQ(ShortMonthName(QDate(2024, 9, 1)), "Sep");
    EXPECT_EQ(ShortMonthName(QDate(2024, 9, 30)), "Sep");
    // 2024-03-03 was a Sunday.
    const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (int day = 0; day < 7; ++day)
        EXPECT_EQ(ShortDayName(QDate(2024, 3, 3 + day)), days[day]) << day;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ShortMonthName(QDate(2024, 5, 1)), "May") << "not the user's language";
    EXPECT_EQ(ShortDayName(QDate(2024, 5, 1)), "Wed");
    QLocale::setDefault(QLocale::c());
    // An invalid date has month 0, so the lookup has to cope with a month outside 1 to 12.
    EXPECT_EQ(ShortMonthName(QDate()), "");
}

// Listener and indicator in one object: the codes meant for the listener's indicator land in
// Codes, where the test can compare them.
class TIndicator : public ILockKeyListener, public ILockKeyIndicator
{
public:
    ILockKeyIndicator& LockKeyIndicator() override { return *this; }
    void Update(uint8_t aKeyCode) override { Codes.push_back(aKeyCode); }
    std::vector<int> Codes;
};

class LockKeyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallLockKeyHook();
        auto* layout = new QVBoxLayout(&fForm);
        fEdit = new QLineEdit(&fForm);
        layout->addWidget(fEdit);
        fForm.show();
        fEdit->setFocus();
    }
    // The listeners are members of the fixture and must be off the list before they are destroyed.
    // Removal has to accept a listener that was not added and a hook already removed, as both
    // happen in the second test.
    void TearDown() override
    {
        RemoveLockKeyListener(&fFirst);
        RemoveLockKeyListener(&fSecond);
        RemoveLockKeyHook();
    }

    QWidget fForm;
    QLineEdit* fEdit = nullptr;
    TIndicator fFirst;
    TIndicator fSecond;
};

TEST_F(LockKeyTest, ALockKeyReachesEveryListenerOnceAndTheControlStill)
{
    AddLockKeyListener(&fFirst);
    AddLockKeyListener(&fSecond);
    AddLockKeyListener(&fFirst);
    EXPECT_EQ(LockKeyListeners().size(), 2u) << "a listener registers once";

    int capsSeen = 0;
    struct TKeyCounter : QObject
    {
        int* Count;
        explicit TKeyCounter(int* aCount)
            : Count(aCount)
        {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress &&
                static_cast<QKeyEvent*>(e)->key() == Qt::Key_CapsLock)
                ++*Count;
            // False lets the event go on to the edit; true would swallow the key.
            return false;
        }
    } counter(&capsSeen);
    fEdit->installEventFilter(&counter);

    QTest::keyPress(fEdit, Qt::Key_CapsLock);
    QTest::keyRelease(fEdit, Qt::Key_CapsLock);
    // One code for the press and one for the release. A key the edit does not accept is passed on
    // to the parent form, so counting every delivery would give more than two.
    EXPECT_EQ(fFirst.Codes, (std::vector<int>{3, 3})) << "press and release, not per parent";
    EXPECT_EQ(fSecond.Codes, (std::vector<int>{3, 3}));
    EXPECT_EQ(capsSeen, 1) << "the key reaches the control";

    fFirst.Codes.clear();
    QTest::keyClick(fEdit, Qt::Key_Insert);
    QTest::keyClick(fEdit, Qt::Key_NumLock);
    QTest::keyClick(fEdit, Qt::Key_ScrollLock);
    QTest::keyClick(fEdit, Qt::Key_A);
    // A click is a press and a release, so each lock key adds its code twice, and the letter adds
    // none.
    EXPECT_EQ(fFirst.Codes, (std::vector<int>{2, 2, 4, 4, 13, 13}));
    EXPECT_EQ(fEdit->text(), "a") << "other keys pass untouched";
    fEdit->removeEventFilter(&counter);
}

TEST_F(LockKeyTest, WithNoListenerCapsLockChangesNothing)
{
    QTest::keyClick(fEdit, Qt::Key_CapsLock);
    QTest::keyClicks(fEdit, "ab");
    EXPECT_EQ(fEdit->text(), "ab");
    AddLockKeyListener(&fFirst);
    RemoveLockKeyListener(&fFirst);
    QTest::keyClick(fEdit, Qt::Key_CapsLock);
    EXPECT_TRUE(fFirst.Codes.empty());
    RemoveLockKeyHook();
    // The listener is registered again after the hook is removed, so an empty list here is due to
    // the missing hook and not to a missing listener.
    AddLockKeyListener(&fFirst);
    QTest::keyClick(fEdit, Qt::Key_CapsLock);
    EXPECT_TRUE(fFirst.Codes.empty()) << "the hook is gone after the shutdown";
}

} // namespace
