/*
 * Drives a data selection that loads locations, aliases and alias details in the background and
 * reports through callbacks on the main thread. The fixture lays out real temporary folders and
 * hands the selection its collaborators through factories, which read the fixture's members.
 * Because results arrive through the event queue, a test acts and then runs WaitFor until a
 * callback counter or a value has changed. Two derived fixtures wrap the details provider in one
 * that blocks, which fixes the order in which slow readings end. Their TearDown lets the blocked
 * reading go before the base fixture destroys the selection.
 */
#include "datasets/Qv.DataSelection.h"
#include "datasets/tests/DataSelectTestSupport.h"

#include "core/base/AVersionInfoP.h"
#include "core/options/QvOptionsRegModule.h"
#include "datasets/Qv.DataIdent.h"
#include "platform/ioc/ServiceLocator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <future>
#include <thread>

namespace {

TCommandLine Args(QStringList args)
{
    // The first argument of a command line is the program itself, so a test's own arguments start
    // at index 1.
    args.prepend(QStringLiteral("/opt/ostrel/Ostrel"));
    return [args] { return args; };
}

// Runs the main thread's queued work until the condition holds or the time passes.
bool WaitFor(const std::function<bool()>& aDone, int aMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before any waiting, so one that already holds returns at once. Used
    // with EXPECT_FALSE the call shows that nothing happens, and then it lasts the full time
    // given.
    while (!aDone() && timer.elapsed() < aMs) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    // Asked once more, so that a result delivered by the last round of events still counts.
    return aDone();
}

// Refuses every alias and notes that it was asked. A permitted answer from the selection can
// therefore not come from here, and Asked shows when the question was passed on.
class TGuestAnswer : public IQvLiveGuestAccessAliasPermitted
{
public:
    TGuestAccessPermission GuestAccessPermissionToAlias(const QString&, const QString& aAlias,
                                                        int) override
    {
        Asked << aAlias;
        return TGuestAccessPermission::gaNotPermitted;
    }
    QStringList Asked;
};

class TRefresh : public IQvLiveRefreshGuestAccess
{
public:
    bool DoRefresh() const override { return Value; }
    void SetDoRefresh(bool value) override { Value = value; }
    bool Value = false;
};

// The details of the selection's own provider, through a test's provider that changes how long
// some of it takes.
class TDetailsThrough : public IQvAliasDetailsProvider
{
public:
    explicit TDetailsThrough(IQvAliasDetailsProviderPtr aInner)
        : fInner(std::move(aInner))
    {}
    // The three version answers are fixed to "current" and not passed on; only the details and the
    // loading come from the inner provider.
    bool GetDataVersionLaterThanCurrent() const override { return false; }
    bool GetDataVersionEarlierThanCurrent() const override { return false; }
    bool GetDataVersionCurrent() const override { return true; }
    IQvAliasDetailsPtr GetAliasDetails() const override { return fInner->GetAliasDetails(); }
    void Load(const QString& aLocation, const QString& aAlias, int aPort) override
    {
        fInner->Load(aLocation, aAlias, aPort);
    }

private:
    IQvAliasDetailsProviderPtr fInner;
};

// A server's fixed locations and aliases, for the selection's handling of remote locations.
class TFixedLocations : public IQvLocationListProvider
{
public:
    explicit TFixedLocations(QStringList aLocations)
        : fLocations(std::move(aLocations))
    {}
    int GetCount() const override { return int(fLocations.size()); }
    QString GetServer(int aIndex) const override { return fLocations.at(aIndex); }
    // There is nothing to load, as the list is fixed when the object is made.
    void Load(int) override {}
    QStringList Locations() const override { return fLocations; }

private:
    QStringList fLocations;
};

// The location folder holds two subfolders: Farm, which is a dataset, and Empty, which is not one
// yet. A test that needs other arguments, servers or folders changes the members before a
// selection is built.
class DataSelectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QvTest::TempDir();
        // The same version is given to the selection and to the validator further down, so Farm
        // counts as neither earlier nor later than the program.
        SetProgramVersionInfo(std::make_shared<TQvVersionInfo>(11, 8, 2, 0));
        TQvOptionsRegModule().Load(fContainer);
        fContainer.Build();
        fLocation = QvTest::TempPath("data");
        // The location is passed as a command-line argument, which makes the selection choose it
        // at the start without a stored last location.
        fArgs = {fLocation};
        QDir(fLocation).mkpath("Empty");
        AddDataset("Farm");
    }
    void TearDown() override
    {
        // The selection goes first, because its factories and callbacks use this fixture, and its
        // work may still need the version info.
        fSelection.reset();
        SetProgramVersionInfo(nullptr);
    }

    void AddDataset(const QString& aName) { MakeFolderDataset(fLocation, aName); }

    // Built anew on each call from the members as they are then, so one test can make several
    // selections with different arguments while the options stay shared.
    TQvDataSelection::TCollaborators Collaborators()
    {
        TQvDataSelection::TCollaborators c;
        const auto options = fContainer.Resolve<IQvOptions>();
        const auto commandLine = std::make_shared<TQvCommandLineOptions>(Args(fArgs));
        // The command line is fixed when Collaborators runs, but fServers and fFolders are read
        // when the factory is called. The remote mode gets the fixed servers; the folder mode gets
        // fFolders if it is set, and otherwise the real provider.
        c.LocationFactory = [this, options, commandLine](TDbServerMode aMode) {
            if (aMode == TDbServerMode::smRemote)
                return IQvLocationListProviderPtr(std::make_shared<TFixedLocations>(fServers));
            if (fFolders)
                return IQvLocationListProviderPtr(std::make_shared<TFixedLocations>(*fFolders));
            return IQvLocationListProviderPtr(
                std::make_shared<TQvEmbeddedLocationListProvider>(commandLine, options));
        };
        c.AliasFactory = [this](TDbServerMode) {
            ++fAliasLoads;
            return std::make_shared<TQvAlistListProviderEmbedded>(
                std::make_shared<TTestDatabaseConnection>(),
                std::make_shared<TQvDatasetCheckEmbedded>());
        };
        // Goes through the virtual method, so a derived fixture can put a slower provider in place
        // without repeating the other collaborators.
        c.AliasDetailsFactory = [this](TDbServerMode) { return DetailsProvider(); };
        c.CurrentVersion = ParseDataVersion("11.8.2.0");
        c.CommandLine = commandLine;
        c.DatasetCheck = std::make_shared<TQvDatasetCheckEmbedded>();
        c.GuestAccessPermitted = fGuests;
        c.RefreshGuestAccess = fRefresh;
        c.AliasNameValidator = std::make_shared<TQvAliasNameValidator>();
        c.QvOptions = options;
        return c;
    }

    virtual IQvAliasDetailsProviderPtr DetailsProvider()
    {
        return std::make_shared<TQvAliasDetailsProviderEmbedded>(
            std::make_shared<TTestDatabaseConnection>(),
            std::make_shared<TQvAliasDetails>(
                std::make_shared<TQvDatasetValidator>(ParseDataVersion("11.8.2.0")),
                std::make_shared<TQvAliasNameValidator>()),
            ParseDataVersion("11.8.2.0"));
    }

    // A selection whose aliases of the command line's folder are loaded.
    TQvDataSelection& Started()
    {
        fSelection = std::make_unique<TQvDataSelection>(Collaborators());
        // The callbacks are set after the selection exists but before events are processed, so
        // results that wait in the queue still find them.
        fSelection->SetAliasesLoadedCallback([this] { ++fAliasesLoaded; });
        fSelection->SetAliasDetailsLoadedCallback([this] { ++fDetailsLoaded; });
        EXPECT_TRUE(WaitFor([this] { return fAliasesLoaded > 0; }));
        return *fSelection;
    }

    QStringList Folders() const
    {
        QStringList names = QDir(fLocation).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }

    TContainer fContainer;
    QString fLocation;
    QStringList fServers = {"srv:16000"};
    // Without a value the real folder provider is used, which is different from an empty list:
    // that would mean a fixed set of no folders.
    std::optional<QStringList> fFolders;
    QStringList fArgs;
    std::shared_ptr<TGuestAnswer> fGuests = std::make_shared<TGuestAnswer>();
    std::shared_ptr<TRefresh> fRefresh = std::make_shared<TRefresh>();
    // Atomic because the factory may be called off the main thread. The two counters below change
    // only in callbacks on the main thread and can be plain numbers.
    std::atomic<int> fAliasLoads = 0;
    // Both counters keep counting through a test, so a test remembers the value before it acts and
    // waits for the next one.
    int fAliasesLoaded = 0;
    int fDetailsLoaded = 0;
    // Declared last, so that it is destroyed before the members its factories refer to.
    std::unique_ptr<TQvDataSelection> fSelection;
};

TEST_F(DataSelectionTest, FolderAliasesAndDetailsArriveOnTheMainThread)
{
    TQvDataSelection& selection = Started();
    EXPECT_EQ(selection.GetServerMode(), TDbServerMode::smEmbedded);
    EXPECT_EQ(selection.GetLocation(), fLocation);
    EXPECT_EQ(selection.GetSelectedLocation(), fLocation);
    EXPECT_EQ(selection.GetSelectedPort(), 0);
    EXPECT_TRUE(selection.GetLocationExists());
    ASSERT_EQ(selection.GetAliasCount(), 2);
    QStringList marks;
    // Each name is joined with its flags so that one comparison covers all of them; sorting makes
    // it independent of the order in which the folders were found.
    for (int i = 0; i < selection.GetAliasCount(); ++i)
        marks << selection.GetAliases(i) + (selection.GetAliasOwned(i) ? "+owned" : "") +
                     (selection.GetAliasEmpty(i) ? "+empty" : "");
    marks.sort();
    EXPECT_EQ(marks, (QStringList{"Empty+empty", "Farm+owned"}));

    // The blanks around the name are dropped, and the choice leads to exactly one delivery of
    // details.
    selection.SetAlias(" Farm ");
    EXPECT_EQ(selection.GetAlias(), "Farm");
    ASSERT_TRUE(WaitFor([this] { return fDetailsLoaded == 1; }));
    EXPECT_EQ(selection.GetAliasDetails()->GetCompanyName(), "Glenrock Pastoral");
    EXPECT_FALSE(selection.GetAliasVersionEarlier()) << "the program's own data version";
    EXPECT_TRUE(selection.CanOpenAlias());
    EXPECT_TRUE(selection.GetValid());
    EXPECT_FALSE(selection.GetExclusiveAccess());
    // An existing dataset is permitted without asking the guest service. For the empty folder
    // below the service is asked once and its refusal is returned.
    EXPECT_EQ(selection.GuestAccessPermissionToAlias(), TGuestAccessPermission::gaPermitted);
    EXPECT_TRUE(fGuests->Asked.isEmpty());

    selection.SetAlias("Empty");
    ASSERT_TRUE(WaitFor([this] { return fDetailsLoaded == 2; }));
    EXPECT_TRUE(selection.GetAliasDetails()->GetEmpty());
    EXPECT_TRUE(selection.GetExclusiveAccess()) << "a new dataset is made alone";
    EXPECT_TRUE(selection.CanOpenAlias());
    EXPECT_EQ(selection.GuestAccessPermissionToAlias(), TGuestAccessPermission::gaNotPermitted);
    EXPECT_EQ(fGuests->Asked, QStringList{"Empty"});
}

// Details that cannot be read still arrive, as an invalid dataset's; the details of the alias
// chosen before never answer for the new one meanwhile.
TEST_F(DataSelectionTest, DetailsThatCannotBeReadArriveAsAnInvalidDataset)
{
    TQvDataSelection& selection = Started();
    selection.SetAlias("Farm");
    ASSERT_TRUE(WaitFor([this] { return fDetailsLoaded == 1; }));
    ASSERT_TRUE(selection.CanOpenAlias());

    selection.SetAlias("../Farm");
    // Asked before any event has been processed: Farm's details must already be gone, or
    // CanOpenAlias would answer for the wrong alias.
    EXPECT_EQ(selection.GetAliasDetails(), nullptr);
    EXPECT_FALSE(selection.CanOpenAlias());
    ASSERT_TRUE(WaitFor([this] { return fDetailsLoaded == 2; }));
    ASSERT_NE(selection.GetAliasDetails(), nullptr);
    EXPECT_EQ(selection.GetAliasDetails()->GetAlias(), "../Farm");
    EXPECT_FALSE(selection.GetAliasDetails()->GetValid());
    EXPECT_TRUE(selection.GetAliasDetails()->GetPermission()) << "not taken for a permission error";
    EXPECT_FALSE(selection.CanOpenAlias());
}

TEST_F(DataSelectionTest, SameLocationLoadsOnceAndIsKeptTrimmed)
{
    TQvDataSelection& selection = Started();
    const int loads = fAliasLoads;
    selection.SetLocation(fLocation);
    EXPECT_EQ(fAliasLoads, loads);
    selection.SetLocation(" " + QvTest::TempPath("data/Empty") + " ");
    EXPECT_EQ(selection.GetLocation(), QvTest::TempPath("data/Empty"));
    // The counter rises when the provider is requested, which can be before its result arrives.
    // The wait therefore also asks for the alias count to drop to 0, as the new location has no
    // subfolders.
    EXPECT_TRUE(
        WaitFor([&] { return fAliasLoads == loads + 1 && selection.GetAliasCount() == 0; }));
}

TEST_F(DataSelectionTest, ArchiveStatusReloadsOnlyWhenNoLongerIgnored)
{
    TQvDataSelection& selection = Started();
    QList<bool> changes;
    selection.SetIgnoreArchiveStatusChanged([&](bool aValue) { changes << aValue; });
    EXPECT_TRUE(selection.GetIgnoreArchiveStatus());
    const int loaded = fAliasesLoaded;
    // Once the archive status matters it has to be read, so the aliases load again. Ignoring it
    // again needs nothing new, and the wait of 300 ms below shows that no load follows. The change
    // is reported in both directions.
    selection.SetIgnoreArchiveStatus(false);
    EXPECT_TRUE(WaitFor([&] { return fAliasesLoaded == loaded + 1; }));
    selection.SetIgnoreArchiveStatus(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(WaitFor([&] { return fAliasesLoaded > loaded + 1; }, 300));
    EXPECT_EQ(changes, (QList<bool>{false, true}));
}

TEST_F(DataSelectionTest, AddLocationOfADatasetFolderAddsItsParent)
{
    TQvDataSelection& selection = Started();
    // Farm is itself a dataset, so the folder above it is what gets listed. Adding it a second
    // time returns the same index instead of a duplicate, while a folder that is no dataset is
    // added as it is.
    const int index = selection.AddLocation(QDir(fLocation).filePath("Farm"));
    EXPECT_EQ(selection.GetLocations(index), QDir::cleanPath(fLocation));
    EXPECT_EQ(selection.AddLocation(QDir(fLocation).filePath("Farm")), index);
    const QString other = QvTest::TempPath("other");
    QDir().mkpath(other);
    EXPECT_EQ(selection.GetLocations(selection.AddLocation(other)), other);
}

TEST_F(DataSelectionTest, RenamingAFolderStaysInsideTheLocation)
{
    TQvDataSelection& selection = Started();
    selection.SetAlias("Farm");
    const QStringList before = Folders();
    // The names cover path parts with both kinds of slash, the parent folder, blanks, a name
    // already taken, a dot within a name and a leading dollar sign. After each refusal the folders
    // must be as before.
    for (const char* name :
         {"../x", "a/b", "..", "", "   ", "Empty", "Farm.old", "$Farm", "a\\b"}) {
        EXPECT_FALSE(selection.RenameAliasFolder(QString::fromLatin1(name))) << name;
        EXPECT_EQ(Folders(), before) << name;
    }
    // "../x" under the location would have ended up here, beside the data folder, where the list
    // of its subfolders does not show it.
    EXPECT_FALSE(QFileInfo::exists(QvTest::TempPath("x")));
    const int loaded = fAliasesLoaded;
    // The outer blanks are dropped and the inner one is kept. The rename takes effect on disk
    // before the call returns, while the new alias list arrives later.
    EXPECT_TRUE(selection.RenameAliasFolder(" Glenrock 2024 "));
    EXPECT_EQ(Folders(), (QStringList{"Empty", "Glenrock 2024"}));
    EXPECT_TRUE(WaitFor([&] { return fAliasesLoaded == loaded + 1; }));
}

TEST_F(DataSelectionTest, RemovedLocationLeavesTheHistory)
{
    const auto options = fContainer.Resolve<IQvOptions>();
    const TTypeInfo type = TTypeInfo::Of(TTypeKind::StringList, "TStringList");
    // Stored before the selection is built, with the location between two others, so that the
    // result shows that only this entry goes and the rest keep their order.
    options->SaveSingle("DataSelect", TOptionType::otUserCommon, "EmbeddedLocationHistory", type,
                        QStringList{"/a", fLocation, "/b"});
    TQvDataSelection& selection = Started();
    selection.RemoveLocation(fLocation);
    QVariant history;
    // Read back from the options and not from the selection, which proves that the removal was
    // stored.
    options->LoadSingle("DataSelect", TOptionType::otUserCommon, "EmbeddedLocationHistory", history,
                        type, QString());
    EXPECT_EQ(history.toStringList(), (QStringList{"/a", "/b"}));
}

TEST_F(DataSelectionTest, ServerLocationGivesServerAndPort)
{
    const struct
    {
        const char* Location;
        const char* Server;
        // A port that is not a number gives 0, and the server part is still taken: "srv:abc"
        // becomes "srv" and 0.
        int Port;
    } cases[] = {
        {"srv:16000", "srv", 16000}, {"10.0.0.5:16000", "10.0.0.5", 16000}, {"srv:abc", "srv", 0}};
    for (const auto& c : cases) {
        fServers = {QString::fromLatin1(c.Location)};
        TQvDataSelection& selection = Started();
        // The new server list reaches the selection here, because the factory for the remote mode
        // reads it when it is called.
        selection.SetServerMode(TDbServerMode::smRemote);
        ASSERT_TRUE(WaitFor([&] { return selection.GetLocation() == fServers.first(); }))
            << "one server location is taken at once";
        EXPECT_EQ(selection.GetSelectedLocation(), QString::fromLatin1(c.Server));
        EXPECT_EQ(selection.GetSelectedPort(), c.Port);
        EXPECT_EQ(selection.GetLocationCount(), 1);
    }
}

TEST_F(DataSelectionTest, LocationChosenAfterLoading)
{
    const QString a = QvTest::TempPath("data/Farm"), b = QvTest::TempPath("data/Empty");
    // Two folders are offered so that the rule that takes a single location at once cannot decide.
    // What is left is the choice between the command line and the last used location.
    fFolders = QStringList{a, b};
    const auto options = fContainer.Resolve<IQvOptions>();
    // The last used b is taken when there is no argument, and the argument a wins over it. A path
    // that is not among the offered folders chooses nothing, whichever of the two it comes from.
    const struct
    {
        QString LastUsed;
        QString CommandLine;
        QString Chosen;
    } cases[] = {
        {b, "", b},
        {b, a, a},
        {QvTest::TempPath("data/Gone"), "", ""},
        {"", QvTest::TempPath("data/Gone"), ""},
    };
    for (const auto& c : cases) {
        options->SaveSingleString("DataSelect", TOptionType::otUserCommon, "LastUsedLocation",
                                  c.LastUsed);
        fArgs = c.CommandLine.isEmpty() ? QStringList() : QStringList{c.CommandLine};
        // Started is not used, because it waits for aliases and two of the cases choose no
        // location to load them from.
        fSelection = std::make_unique<TQvDataSelection>(Collaborators());
        int loaded = 0;
        fSelection->SetLocationsLoadedCallback([&] { ++loaded; });
        ASSERT_TRUE(WaitFor([&] { return loaded == 1; }));
        EXPECT_EQ(fSelection->GetLocation(), c.Chosen)
            << c.LastUsed.toStdString() << " / " << c.CommandLine.toStdString();
        EXPECT_EQ(fSelection->GetLocationCount(), 2);
    }
}

// Details of alias A that arrive after alias B was chosen never reach the selection.
class StaleDetailsTest : public DataSelectionTest
{
protected:
    IQvAliasDetailsProviderPtr DetailsProvider() override
    {
        class TSlowFirst : public TDetailsThrough
        {
        public:
            TSlowFirst(IQvAliasDetailsProviderPtr aInner, std::atomic<bool>& aRelease)
                : TDetailsThrough(std::move(aInner))
                , fRelease(aRelease)
            {}
            // The reading is done first and held back afterwards, so Farm's result is complete and
            // merely late. Other aliases pass straight through.
            void Load(const QString& aLocation, const QString& aAlias, int aPort) override
            {
                TDetailsThrough::Load(aLocation, aAlias, aPort);
                while (aAlias == "Farm" && !fRelease)
                    QThread::msleep(5);
            }

        private:
            std::atomic<bool>& fRelease;
        };
        // The base method is named in full, since a plain call would come back to this override
        // without end.
        return std::make_shared<TSlowFirst>(DataSelectionTest::DetailsProvider(), fRelease);
    }
    void TearDown() override
    {
        // The held reader polls this member, so it has to be let go while the fixture still exists
        // and before the base destroys the selection.
        fRelease = true;
        DataSelectionTest::TearDown();
    }
    std::atomic<bool> fRelease = false;
};

TEST_F(StaleDetailsTest, LaterChoiceWins)
{
    TQvDataSelection& selection = Started();
    // Both choices are made before any event is processed, so Farm is still being held when Empty
    // is chosen.
    selection.SetAlias("Farm");
    selection.SetAlias("Empty");
    ASSERT_TRUE(WaitFor([this] { return fDetailsLoaded == 1; }));
    EXPECT_EQ(selection.GetAliasDetails()->GetAlias(), "Empty");
    fRelease = true;
    // Farm's reading ends now; if its details were still accepted, the counter would go to 2 and
    // the alias would change back.
    EXPECT_FALSE(WaitFor([this] { return fDetailsLoaded > 1; }, 300));
    EXPECT_EQ(selection.GetAliasDetails()->GetAlias(), "Empty");
}

// The reading of the chosen books' every page does not hold the selection's end (the window's
// closing, the books' open after Return): damage found while the selection lives is shown in its
// details, and found after it is gone reaches nothing.
class SlowPagesTest : public DataSelectionTest
{
protected:
    IQvAliasDetailsProviderPtr DetailsProvider() override
    {
        class TSlowPages : public TDetailsThrough
        {
        public:
            TSlowPages(IQvAliasDetailsProviderPtr aInner, std::shared_future<void> aRelease)
                : TDetailsThrough(std::move(aInner))
                , fRelease(std::move(aRelease))
            {}
            // Waits until the test lets it go and then reports damage. The future is held by
            // value, so a reader that outlasts its selection still has something valid to wait on.
            bool PagesDamaged() override
            {
                fRelease.wait();
                return true;
            }

        private:
            std::shared_future<void> fRelease;
        };
        return std::make_shared<TSlowPages>(DataSelectionTest::DetailsProvider(), fReleased);
    }
    void TearDown() override
    {
        Release();
        DataSelectionTest::TearDown();
    }
    void Release()
    {
        // A promise can be set only once and throws on a second try. The test, the helper thread
        // and TearDown may all call this, and the flag lets only the first one through.
        if (!fDone.test_and_set())
            fRelease.set_value();
    }
    std::promise<void> fRelease;
    // Taken from the promise above, which must therefore be declared first.
    std::shared_future<void> fReleased = fRelease.get_future().share();
    std::atomic_flag fDone;
};

TEST_F(SlowPagesTest, TheReadingOfThePagesHoldsNeitherTheDetailsNorTheEnd)
{
    {
        TQvDataSelection& selection = Started();
        selection.SetAlias("Farm");
        ASSERT_TRUE(WaitFor([this] { return fDetailsLoaded == 1; }));
        EXPECT_TRUE(selection.CanOpenAlias()) << "the details come before the reading ends";
        Release();
        // The damage comes as a second delivery for the same alias: it marks the details as
        // damaged, and the alias that could be opened before is now closed.
        ASSERT_TRUE(WaitFor([this] { return fDetailsLoaded == 2; }));
        EXPECT_TRUE(selection.GetAliasDetails()->GetDamaged());
        EXPECT_FALSE(selection.CanOpenAlias());
    }

    // A promise that has been set cannot be used again, so the second half needs a new promise, a
    // future taken from it and a cleared flag. The details counter starts again at 0 so that 1
    // means the new selection.
    fRelease = std::promise<void>();
    fReleased = fRelease.get_future().share();
    fDone.clear();
    fDetailsLoaded = 0;
    TQvDataSelection& selection = Started();
    selection.SetAlias("Farm");
    ASSERT_TRUE(WaitFor([this] { return fDetailsLoaded == 1; }));
    // Should the end wait for the reading after all, the reading ends by itself in a while.
    std::thread late([this, released = fReleased] {
        // Ends early when the test releases the reading. Otherwise it does so after 3 seconds,
        // well above the 1500 ms allowed below, so an end that waits fails the test instead of
        // hanging it.
        released.wait_for(std::chrono::seconds(3));
        Release();
    });
    QElapsedTimer timer;
    timer.start();
    // Destroyed while PagesDamaged is still waiting, which is the case this half is about.
    fSelection.reset();
    EXPECT_LT(timer.elapsed(), 1500);
    Release();
    // The thread uses this fixture and a std::thread must be joined before it is destroyed; the
    // release above keeps the wait short.
    late.join();
    // The damage is reported only now, with the selection gone, and the counter must stay at 1.
    EXPECT_FALSE(WaitFor([this] { return fDetailsLoaded > 1; }, 300));
}

} // namespace
