/*
 * Checks how the static access controller answers in the three states an open session can be in.
 * With an embedded or exclusive dataset there is no restricted access object and requests are
 * granted; with a shared server dataset the request goes to the semaphores, which a second
 * instance can hold; a shared dataset without the object raises an exception. The session has to
 * be opened first, as the controller's calls take no session of their own.
 */
#include "access/UacRestrictedAccessController.h"
#include "access/tests/UacSessionFixture.h"

namespace {

using TRAC = TRestrictedAccessController;

class RestrictedAccessControllerTest : public UacOpenSessionTest
{};

TEST_P(RestrictedAccessControllerTest,
       AnEmbeddedOrExclusiveDatasetGrantsEverythingWithoutSemaphores)
{
    ASSERT_TRUE(Open(true)) << fMessages->Titles.join('|').toStdString();
    EXPECT_EQ(fSession->RestrictedAccess(), nullptr);
    QString user;
    TDateTime start;
    uint32_t id = 0;
    EXPECT_TRUE(TRAC::FormAccessGranted(ftUAC, user, start));
    EXPECT_TRUE(TRAC::FormAccessGrantedForAccount(ftUAC, 3, user, start));
    EXPECT_TRUE(TRAC::ModuleAccessGranted(TQuorvelModules::qmLivestock, user, start));
    EXPECT_TRUE(
        TRAC::ModuleGroupAccessGranted(TQuorvelModules::qmMap, sgProductionMap, user, start, id));
    EXPECT_TRUE(
        TRAC::ModuleTaskAccessGranted(TQuorvelModules::qmBudget, QString("a"), user, start));
    // The grants above took no semaphore, so none is found set.
    EXPECT_FALSE(TRAC::SemaphoreIsSet(1));
    TRAC::FormAccessRelease(ftUAC);
    TRAC::AccessRelease_All();
    // The name is filled in for a refusal only; after these grants it is still empty.
    EXPECT_TRUE(user.isEmpty());
    EXPECT_TRUE(fMessages->Shown.isEmpty()) << fMessages->Shown.join('|').toStdString();
}

TEST_P(RestrictedAccessControllerTest, ASharedServerDatasetRefusesTheSecondHolderWithHisNameAndTime)
{
    if (!Remote())
        GTEST_SKIP() << "only a server dataset is shared";
    ASSERT_TRUE(Open(false)) << fMessages->Titles.join('|').toStdString();
    ASSERT_NE(fSession->RestrictedAccess(), nullptr);
    TRestrictedAccess& other = OtherInstance(QStringLiteral("Bob"));
    QString user;
    TDateTime start;
    // Taken before the other instance gets the form, as a lower limit for the start time reported
    // with the refusal.
    const TDateTime before = TDateTime::Now();
    ASSERT_TRUE(other.FormAccessGranted(ftUAC, user, start));

    // Cleared so that the name checked below can only come from the refused call.
    user.clear();
    EXPECT_FALSE(TRAC::FormAccessGranted(ftUAC, user, start));
    EXPECT_EQ(user, QStringLiteral("BOB"));
    // TDateTime counts in days, so 2.0 / 86400 is two seconds of tolerance.
    EXPECT_GE(start.Value(), before.Value() - 2.0 / 86400);

    // The form then changes hands twice, which shows that a release on either side is seen by the
    // other.
    other.FormAccessRelease(ftUAC);
    EXPECT_TRUE(TRAC::FormAccessGranted(ftUAC, user, start));
    TRAC::FormAccessRelease(ftUAC);
    EXPECT_TRUE(other.FormAccessGranted(ftUAC, user, start));
}

TEST_P(RestrictedAccessControllerTest, ASharedServerDatasetWithoutRestrictedAccessRaises)
{
    if (!Remote())
        GTEST_SKIP() << "only a server dataset is shared";
    // Has to come before Open, because the user's id is asked for while the session opens.
    InstallHooks(false);
    ASSERT_TRUE(Open(false)) << fMessages->Titles.join('|').toStdString();
    ASSERT_EQ(fSession->RestrictedAccess(), nullptr);
    QString user;
    TDateTime start;
    // Caught by hand instead of with EXPECT_THROW, as the message is compared too.
    try {
        TRAC::FormAccessGranted(ftUAC, user, start);
        ADD_FAILURE() << "no exception";
    } catch (const ERestrictedAccessControlNotInstantiated& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Restricted access control is not available."));
    }
    try {
        TRAC::SemaphoreIsSet(1);
        ADD_FAILURE() << "no exception";
    } catch (const ERestrictedAccessControlNotInstantiated& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Restriced access control is not available."));
    }
    // A release is never raised to the caller.
    TRAC::AccessRelease_All();
}

QV_ON_EACH_ENGINE(RestrictedAccessControllerTest);

} // namespace
