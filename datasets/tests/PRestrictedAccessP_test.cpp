/*
 * Checks that programs sharing a dataset can claim modules, forms and tasks without getting in
 * each other's way. Two layers are tested: the semaphores, which lock a kind and value through the
 * database, and the access object, which decides which semaphore a module or form needs and
 * reports the holder's name and start time. An instance bundles a connection with both layers, and
 * two instances stand for alice and bob. Most rules sit in a table of cases, each run against a
 * new pair of instances. Two further tests cover a holder whose connection ends and a request made
 * from a worker thread.
 */
#include "core/options/QvOptionsCommandLine.h"
#include "database/schema/dictionary/QvDataDictionary.h"
#include "datasets/PAccessSemaphoreD.h"
#include "datasets/PRestrictedAccessP.h"
#include "platform/db/tests/DbTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QThread>
#include <atomic>
#include <functional>
#include <thread>

namespace {

// Supplies fixed answers, with the all-modules switch as the one setting a test can vary.
class TOptions : public IQvOptionsCommandLine
{
public:
    explicit TOptions(bool aAllModules)
        : fAllModules(aAllModules)
    {}
    bool GetMultiUserSelection() override { return true; }
    QString GetLocation() override { return QString(); }
    bool GetAllowGadgets() override { return false; }
    bool GetAllModulesMultiUser() override { return fAllModules; }
    bool GetTestAutomationMode() override { return false; }
    bool GetEnableReportBuilderEndUserDesigner() override { return false; }
    bool GetOverrideMorvaneApiUrl() override { return false; }
    QString GetMorvaneApiUrl() override { return QString(); }

private:
    bool fAllModules;
};

// One program instance: its own connection to the shared dataset, and its semaphores.
struct TInstance
{
    // The connection is declared first and so destroyed last. The other two members keep working
    // on its bare pointer until they are gone.
    std::unique_ptr<TDbDatabase> Db;
    std::unique_ptr<TRestrictedAccess> Access;
    std::unique_ptr<TAccessSemaphore> Semaphores;
};

class SemaphoreTest : public DbEngineTest
{
protected:
    void SetUp() override
    {
        DbEngineTest::SetUp();
        if (!FDb)
            return;
        for (const char* name : {"Semaphore", "SemaphoreUser", "User"}) {
            TDbTableDef def = BuildTableDefinition(QLatin1String(name))->Table;
            // The definitions come from the data dictionary. Their references are removed so that
            // the tables can be created in this order, without the other tables they point to.
            def.References.clear();
            FDb->CreateTable(def);
        }
        // The rows go in as alice, then bob, which matches the user ids 1 and 2 the instances are
        // made with. The enabled flag is a boolean on the server and a number on the embedded
        // engine.
        FDb->Execute(
            QStringLiteral("INSERT INTO \"User\" (\"UserName\", \"IsEnabled\") "
                           "VALUES ('alice', ?), ('bob', ?)"),
            {Remote() ? QVariant(true) : QVariant(1), Remote() ? QVariant(true) : QVariant(1)});
    }

    // An instance of user 1 (alice) or 2 (bob) on a connection of its own.
    TInstance Instance(uint32_t aUserId, bool aAllModules = false)
    {
        TInstance instance;
        instance.Db = Connect(300);
        instance.Access = std::make_unique<TRestrictedAccess>(
            instance.Db.get(), aUserId, std::make_shared<TOptions>(aAllModules));
        instance.Semaphores = std::make_unique<TAccessSemaphore>(instance.Db.get(), aUserId);
        return instance;
    }
};

struct TWorld
{
    TInstance A; // alice
    TInstance B; // bob
};

struct TCase
{
    const char* Name;
    std::function<void(TWorld&)> Run;
};

// The value passed for kinds that are locked as a whole. It is made as an 8-bit type explicitly,
// because a plain 0 would be a 32-bit int, which SetSemaphore refuses.
const QVariant Zero = QVariant::fromValue(uint8_t(0));

// Each entry gets its own pair of instances, so a case may leave semaphores set when it ends.
const TCase Cases[] = {
    {"a 32-bit signed value is refused, the same id as 16 bits names a semaphore",
     [](TWorld& w) {
         uint32_t id = 0;
         try {
             w.A.Semaphores->SetSemaphore(asTaskReconcile, QVariant(int32_t(7)), id);
             ADD_FAILURE() << "no exception";
         } catch (const ESemaphoreInvalidValue& e) {
             EXPECT_EQ(e.Message(), QStringLiteral("Invalid value passed to SetSemaphore"));
         }
         EXPECT_TRUE(
             w.A.Semaphores->SetSemaphore(asTaskReconcile, QVariant::fromValue(int16_t(7)), id));
         EXPECT_NE(id, 0u);
         // A text of blanks alone counts as no value and is refused like the wrong type.
         EXPECT_THROW(
             w.A.Semaphores->SetSemaphore(asTaskReconcile, QString(QStringLiteral("  ")), id),
             ESemaphoreInvalidValue);
     }},
    {"the second instance asking for a held module gets the holder's name in capitals and "
     "start time",
     [](TWorld& w) {
         uint32_t id = 0;
         const TDateTime before = TDateTime::Now();
         ASSERT_TRUE(w.A.Semaphores->SetSemaphore(asModuleLivestock, Zero, id));
         EXPECT_FALSE(w.B.Semaphores->SetSemaphore(asModuleLivestock, Zero, id));
         TDateTime start;
         QString user;
         // The refused instance looks up the holder. The name comes back in capitals although the
         // table has it as 'alice'.
         w.B.Semaphores->GetSemaphoreUserAndTime(asModuleLivestock, Zero, start, user);
         EXPECT_EQ(user, QStringLiteral("ALICE"));
         // Times are day counts, so 1.0 / 86400 is one second of tolerance on either side for
         // clocks and rounding.
         EXPECT_GE(start.Value(), before.Value() - 1.0 / 86400);
         EXPECT_LE(start.Value(), TDateTime::Now().Value() + 1.0 / 86400);
     }},
    {"two instances of one group share kind and value; an ungrouped request then fails",
     [](TWorld& w) {
         uint32_t idA = 0, idB = 0;
         EXPECT_TRUE(w.A.Semaphores->SetSemaphore(asModuleMapping, Zero, idA, sgProductionMap));
         EXPECT_TRUE(w.B.Semaphores->SetSemaphore(asModuleMapping, Zero, idB, sgProductionMap));
         EXPECT_NE(idA, idB);
         uint32_t id = 0;
         // The second instance holds this semaphore itself, as part of the group. Asking without a
         // group is still refused.
         EXPECT_FALSE(w.B.Semaphores->SetSemaphore(asModuleMapping, Zero, id, sgNone));
     }},
    {"texts differing in surrounding blanks and letter case name one semaphore",
     [](TWorld& w) {
         uint32_t id = 0;
         ASSERT_TRUE(w.A.Semaphores->SetSemaphore(asTaskBudgetFileEdit,
                                                  QString(QStringLiteral(" Paddock 7 ")), id));
         EXPECT_FALSE(w.B.Semaphores->SetSemaphore(asTaskBudgetFileEdit,
                                                   QString(QStringLiteral("paddock 7")), id));
         // The holder finds its own semaphore by a third spelling, so the text is brought to one
         // form for lookups as well as for locking.
         EXPECT_TRUE(w.A.Semaphores->SemaphoreIsSet(asTaskBudgetFileEdit,
                                                    QString(QStringLiteral("PADDOCK 7"))));
     }},
    {"setting twice answers true without a second lock; one clear releases it",
     [](TWorld& w) {
         uint32_t first = 0, second = 0;
         ASSERT_TRUE(w.A.Semaphores->SetSemaphore(asTaskGSTReturn, Zero, first));
         ASSERT_TRUE(w.A.Semaphores->SetSemaphore(asTaskGSTReturn, Zero, second));
         // The same id shows that the second call found the existing lock. Calls are not counted,
         // which is why a single clear frees it for the other instance.
         EXPECT_EQ(first, second);
         w.A.Semaphores->ClearSemaphore(asTaskGSTReturn, Zero);
         EXPECT_FALSE(w.A.Semaphores->SemaphoreIsSet(first));
         uint32_t id = 0;
         EXPECT_TRUE(w.B.Semaphores->SetSemaphore(asTaskGSTReturn, Zero, id));
     }},
    {"clearing all with a semaphore whose setting failed raises not set",
     [](TWorld& w) {
         uint32_t id = 0;
         ASSERT_TRUE(w.A.Semaphores->SetSemaphore(asTaskUAC, Zero, id));
         EXPECT_FALSE(w.B.Semaphores->SetSemaphore(asTaskUAC, Zero, id));
         try {
             // The refused request stays on this instance's list, so clearing everything comes to
             // a semaphore that it does not hold, and that raises the exception.
             w.B.Semaphores->ClearAllSemaphores();
             ADD_FAILURE() << "no exception";
         } catch (const ESemaphoreNotSet& e) {
             EXPECT_EQ(e.Message(),
                       QStringLiteral("ClearSemaphore attempted when the semaphore was not set"));
         }
     }},
    {"a form not restricted as a whole is granted without the database",
     [](TWorld&) {
         // There is no database behind this object, so a grant here proves that the answer was
         // given without a query.
         TRestrictedAccess noDatabase(nullptr, 1, std::make_shared<TOptions>(false));
         QString user;
         TDateTime start;
         EXPECT_TRUE(noDatabase.FormAccessGranted(ftBrowse, user, start));
         // The return form is free when asked for by account. Asked for as a whole, it does take a
         // semaphore, as the worker test at the end shows.
         EXPECT_TRUE(noDatabase.FormAccessGrantedForAccount(ftGSTReturn, 3, user, start));
         // The id and the user are filled beforehand, so that the checks below prove they are
         // reset and not just left alone.
         uint32_t id = 7;
         user = QStringLiteral("x");
         EXPECT_TRUE(noDatabase.ModuleGroupAccessGranted(TQuorvelModules::qmFinancial,
                                                         sgProductionMap, user, start, id));
         EXPECT_EQ(id, 0u);
         EXPECT_TRUE(user.isEmpty());
         EXPECT_EQ(start.Value(), 0.0);
     }},
    {"reconciling two accounts from two instances is granted; the same account is refused",
     [](TWorld& w) {
         QString user;
         TDateTime start;
         // The account is part of the lock, so accounts 3 and 4 do not collide. On success the
         // user returned is the caller's own name.
         EXPECT_TRUE(w.A.Access->FormAccessGrantedForAccount(ftReconcile, 3, user, start));
         EXPECT_EQ(user, QStringLiteral("ALICE"));
         EXPECT_TRUE(w.B.Access->FormAccessGrantedForAccount(ftReconcile, 4, user, start));
         EXPECT_FALSE(w.B.Access->FormAccessGrantedForAccount(ftReconcile, 3, user, start));
         // On refusal the name is that of the holder, alice, not of bob who asked.
         EXPECT_EQ(user, QStringLiteral("ALICE"));
         EXPECT_GT(start.Value(), 0.0);
     }},
    {"grazing is refused while another instance holds livestock",
     [](TWorld& w) {
         QString user;
         TDateTime start;
         ASSERT_TRUE(w.A.Access->ModuleAccessGranted(TQuorvelModules::qmLivestock, user, start));
         // These are different modules, yet holding one blocks the other.
         EXPECT_FALSE(w.B.Access->ModuleAccessGranted(TQuorvelModules::qmGrazing, user, start));
         EXPECT_EQ(user, QStringLiteral("ALICE"));
     }},
    {"with every module multi-user livestock is granted but a map task still takes its "
     "semaphore",
     [](TWorld& w) {
         QString user, error;
         TDateTime start;
         // Shares bob's connection and user id and differs from his own access object in the
         // option alone.
         TRestrictedAccess allModules(w.B.Db.get(), 2, std::make_shared<TOptions>(true));
         ASSERT_TRUE(w.A.Access->ModuleAccessGranted(TQuorvelModules::qmLivestock, user, start));
         // Alice holds livestock at this moment, so the grant comes from the option and not from a
         // free semaphore.
         EXPECT_TRUE(allModules.ModuleAccessGranted(TQuorvelModules::qmLivestock, user, start));
         ASSERT_TRUE(w.A.Access->ModuleTaskAccessGranted(
             TQuorvelModules::qmMap, QVariant::fromValue(uint16_t(12)), user, start, error));
         // The option covers modules as a whole. A single map task, here number 12, remains
         // exclusive.
         EXPECT_FALSE(allModules.ModuleTaskAccessGranted(
             TQuorvelModules::qmMap, QVariant::fromValue(uint16_t(12)), user, start, error));
         // An empty error text means that someone else holds the task. A value of the wrong type
         // also answers false, but with the text of the exception, so callers can tell the two
         // apart.
         EXPECT_TRUE(error.isEmpty());
         EXPECT_FALSE(allModules.ModuleTaskAccessGranted(TQuorvelModules::qmMap, QVariant(12), user,
                                                         start, error));
         EXPECT_EQ(error, QStringLiteral("Invalid value passed to SetSemaphore"));
     }},
    {"a refused request leaves nothing behind: asking again after the release succeeds",
     [](TWorld& w) {
         QString user;
         TDateTime start;
         ASSERT_TRUE(w.A.Access->FormAccessGranted(ftUAC, user, start));
         EXPECT_FALSE(w.B.Access->FormAccessGranted(ftUAC, user, start));
         w.A.Access->FormAccessRelease(ftUAC);
         // Had the refused attempt left an entry behind, this second request by the same instance
         // could not be trusted to take the lock anew.
         EXPECT_TRUE(w.B.Access->FormAccessGranted(ftUAC, user, start));
         EXPECT_EQ(user, QStringLiteral("BOB"));
         // Releases what this instance holds in one call, after which alice can claim the form
         // again.
         w.B.Access->AccessRelease_All();
         EXPECT_TRUE(w.A.Access->FormAccessGranted(ftUAC, user, start));
     }},
};

TEST_P(SemaphoreTest, EdgeCases)
{
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        // Built inside the loop so that both connections close at the end of each round.
        TWorld world{Instance(1), Instance(2)};
        c.Run(world);
        // Each case starts from free semaphores: closing the instances drops every lock.
    }
}

TEST_P(SemaphoreTest, AHolderWhoseConnectionEndsLeavesNoLockBehind)
{
    TInstance a = Instance(1);
    TInstance b = Instance(2);
    QString user;
    TDateTime start;
    ASSERT_TRUE(a.Access->ModuleAccessGranted(TQuorvelModules::qmCropping, user, start));
    ASSERT_FALSE(b.Access->ModuleAccessGranted(TQuorvelModules::qmCropping, user, start));
    // The process id has to be asked for over the holder's own connection, since it names the
    // session that answers. The other instance then ends that session.
    if (Remote()) {
        // The server ends the holder's session, as when its program dies.
        QSqlQuery pid = a.Db->Execute(QStringLiteral("SELECT pg_backend_pid()"));
        ASSERT_TRUE(pid.next());
        QSqlQuery kill =
            b.Db->Execute(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid.value(0).toInt()});
        ASSERT_TRUE(kill.next());
        ASSERT_TRUE(kill.value(0).toBool());
    } else {
        a.Db->Close();
    }
    // The lock may outlast the ended session for a moment, so the request is repeated for up to
    // five seconds. Repeating is possible because a refused request leaves nothing behind.
    const QDeadlineTimer deadline(5000);
    bool granted = false;
    while (!granted && !deadline.hasExpired()) {
        granted = b.Access->ModuleAccessGranted(TQuorvelModules::qmCropping, user, start);
        if (!granted)
            QThread::msleep(50);
    }
    EXPECT_TRUE(granted);
    EXPECT_EQ(user, QStringLiteral("BOB"));
}

// Runs an action on the main thread when the first queued call for the application arrives,
// before that call is delivered: its sender is waiting for it then.
class TBeforeQueuedCall : public QObject
{
public:
    explicit TBeforeQueuedCall(std::function<void()> aAct)
        : fAct(std::move(aAct))
    {
        // Watches the application object, where calls queued for the main thread arrive. The
        // filter is removed automatically when this object is destroyed.
        QCoreApplication::instance()->installEventFilter(this);
    }
    bool Ran = false;

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override
    {
        // Ran is set before the action starts, so a further queued call delivered while the action
        // runs cannot start it again.
        if (!Ran && aWatched == QCoreApplication::instance() &&
            aEvent->type() == QEvent::MetaCall) {
            Ran = true;
            fAct();
        }
        // False lets the queued call go on to its receiver, so the worker's request is carried out
        // right after the action.
        return false;
    }

private:
    std::function<void()> fAct;
};

TEST_P(SemaphoreTest, AWorkerAndTheMainThreadAskingAtOnceBothFinish)
{
    ASSERT_TRUE(QCoreApplication::instance());
    TInstance a = Instance(1);
    // The main thread asks for itself while the worker's request waits for it, queued.
    QString user;
    TDateTime start;
    bool mainGranted = false;
    // Must be in place before the worker starts, or its queued request could pass unnoticed.
    TBeforeQueuedCall mainAsks([&] {
        mainGranted = a.Access->ModuleAccessGranted(TQuorvelModules::qmWeather, user, start);
    });
    std::atomic<bool> workerDone = false;
    bool workerGranted = false;
    // The thread is declared after the variables it captures, so its destructor joins before they
    // are destroyed.
    std::jthread worker([&] {
        QString workerUser;
        TDateTime workerStart;
        workerGranted = a.Access->FormAccessGranted(ftGSTReturn, workerUser, workerStart);
        // Set last: once the main thread sees true in the atomic, the plain workerGranted written
        // before it can be read as well.
        workerDone = true;
    });
    const QDeadlineTimer deadline(10000);
    // The worker's request is carried out by the main thread, so events must be pumped here.
    // Simply joining the worker would leave both waiting for each other.
    while (!workerDone && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Without this check the test could pass without the two requests ever having overlapped.
    ASSERT_TRUE(mainAsks.Ran) << "the worker never asked the main thread";
    EXPECT_TRUE(mainGranted);
    ASSERT_TRUE(workerDone) << "the worker's request never ran";
    EXPECT_TRUE(workerGranted);
    // A second instance is refused both, so the two grants really took their semaphores in the
    // database.
    TInstance b = Instance(2);
    EXPECT_FALSE(b.Access->FormAccessGranted(ftGSTReturn, user, start));
    EXPECT_FALSE(b.Access->ModuleAccessGranted(TQuorvelModules::qmWeather, user, start));
}

QV_ON_EACH_ENGINE(SemaphoreTest);

} // namespace
