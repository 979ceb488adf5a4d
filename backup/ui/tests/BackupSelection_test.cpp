/*
 * Checks which controllers the container hands out for each mix of example data and live mode.
 * Each table row loads the registration module into a fresh container, registers fixed answers for
 * the two services plus a version, builds it, and resolves the restore, backup and factory
 * interfaces. The example-data flag outranks live mode for restores, while the backup choice
 * follows live mode alone.
 */
#include "backup/ui/Qv.Backup.Registration.h"

#include "backup/Qv.Backup.ExampleData.h"
#include "backup/Qv.Backup.LiveBackupController.h"
#include "core/base/Qv.Version.h"
#include "core/startup/AAppStartupServices.h"

#include <gtest/gtest.h>

namespace {

class TFixedExampleData : public IExampleDataService
{
public:
    explicit TFixedExampleData(bool aExample)
        : fExample(aExample)
    {}
    bool IsExampleData() override { return fExample; }

private:
    bool fExample;
};

class TFixedLiveMode : public IQuorvelLiveMode
{
public:
    explicit TFixedLiveMode(bool aLive)
        : fLive(aLive)
    {}
    bool GetIsLiveMode() override { return fLive; }
    QString GetNetUserName() override { return {}; }
    QString GetCompanyCode() override { return {}; }
    bool ValidLiveDirectory(const QString&) override { return true; }

private:
    bool fLive;
};

TEST(BackupControllersSelection, ExampleDataRefusesRestoresAndHostedModePicksTheLiveControllers)
{
    struct TCase
    {
        bool Example;
        bool Live;
        TQvRestoreType Restore;
        bool LiveBackup;
    };
    // The first row fixes the precedence: with both flags true the restore is rtExampleData, yet
    // the backup is still the live one.
    const TCase cases[] = {{true, true, rtExampleData, true},
                           {false, true, rtLive, true},
                           {false, false, rtDesktop, false},
                           {true, false, rtExampleData, false}};
    for (const TCase& c : cases) {
        TContainer container;
        TQvBackupRegModule().Load(container);
        container.RegisterInstance<IExampleDataService>(
            std::make_shared<TFixedExampleData>(c.Example));
        container.RegisterInstance<IQuorvelLiveMode>(std::make_shared<TFixedLiveMode>(c.Live));
        container.RegisterInstance<IQvVersion>(std::make_shared<TQvVersion>(11, 8, 0, 0));
        container.Build();
        const auto restore = container.Resolve<IRestoreController>();
        EXPECT_EQ(restore->RestoreType(), c.Restore) << c.Example << c.Live;
        // Two resolves must give two objects, so callers do not share a controller; the factory
        // below is held to the same rule.
        EXPECT_NE(restore, container.Resolve<IRestoreController>());
        const auto backup = container.Resolve<IBackupController>();
        // The cast gives null for another controller class, which turns the resolved type into the
        // bool the table holds.
        EXPECT_EQ(std::dynamic_pointer_cast<TQvLiveBackupController>(backup) != nullptr,
                  c.LiveBackup)
            << c.Example << c.Live;
        const auto factory = container.Resolve<IBackupRestoreControllerFactory>();
        EXPECT_NE(factory->Controller(), factory->Controller());
    }
}

} // namespace
