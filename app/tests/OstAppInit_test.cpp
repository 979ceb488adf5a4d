#include "app/AOstAppInit.h"
#include "app/OstRegisterAll.h"

#include "core/base/MvWin32.h"
#include "core/base/Qv.Version.Interfaces.h"
#include "core/log/Qv.Log.h"
#include "core/options/QvOptionsIntf.h"
#include "core/options/QvOptionsSvcFactory.h"
#include "database/access/ADatabaseProviderI.h"
#include "database/access/MvDB.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/QvTest.h"

#include <QDir>
#include <QFileInfo>

namespace {

class OstAppInitTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        AppSession().reset();
        TQvSystemLog::SetWriterResolver(nullptr);
        ResetGlobalContainer();
        TDataAccess::SetCommonCreateCallback(nullptr);
        SetDataAccessTemplateDir(QString());
        AppStartupState() = TAppStartupState();
    }
};

TEST_F(OstAppInitTest, StartUpComposesTheProgramAndShutDownFreesTheSession)
{
    TOstAppInit init;
    ASSERT_TRUE(init.Init());

    // The modules in the order of the service areas, each loaded once.
    QStringList names;
    for (const TProgramModule& module : ProgramModules())
        names << module.Name;
    EXPECT_EQ(names,
              QStringList({"TLogModRegistration", "TQvChecksRegModule", "TQvOptionsRegModule",
                           "TQvOptionsDbRegModule", "TQvDatabaseRegistrationModule"}));
    EXPECT_EQ(TQvIoc::Modules().Count(), ProgramModules().size());

    ASSERT_TRUE(GlobalContainer().IsBuilt());
    EXPECT_TRUE(ServiceLocator().GetService<IQvVersionInfo>());
    EXPECT_TRUE(ServiceLocator().GetService<IQvOptions>());
    EXPECT_TRUE(ServiceLocator().GetService<IDataOptionsDS>());
    EXPECT_TRUE(ServiceLocator().GetService<IDatabaseProvider>());
    EXPECT_TRUE(ServiceLocator().GetService<IIntegrityCheckDatabaseProvider>());
    EXPECT_TRUE(ServiceLocator().GetService<IQvSystemLogWriter>());

    // The system log now writes to the day's file in the logs folder.
    TQvSystemLog::WriteLog(QStringLiteral("start-up test line"), plError);
    const QStringList logs = QDir(TMvWinPath::GetLogsDir()).entryList(QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(QvTest::ReadFile(TMvWinPath::GetLogsDir() + "/" + logs.first())
                    .contains("start-up test line"));

    EXPECT_EQ(QDir::cleanPath(DataAccessTemplateDir()),
              QDir::cleanPath(TMvWinPath::GetTemplateDir()));
    EXPECT_EQ(AppStartupState().HelpFile, TMvWinPath::GetProgramDir() + "/Export.chm");
    ASSERT_TRUE(AppSession());
    EXPECT_EQ(AppSession()->ServerMode(), TDbServerMode::smEmbedded);

    init.Finalise();
    EXPECT_FALSE(AppSession());
}

} // namespace
