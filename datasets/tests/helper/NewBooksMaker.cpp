// A program that makes a new set of books through the session, as the program does, in a process
// of its own, for the tests of what a making that never ended leaves behind. Once the schema build
// has made the measurement units' table it prints "building" and waits, inside the build, for the
// test to kill it.
//
//   qv_new_books_maker LOCATION ALIAS TEMPLATE_FOLDER

#include "database/schema/MvSchemaBuilder.h"
#include "database/schema/MvSchemaTypes.h"
#include "datasets/Qv.Dataset.ConnectionParams.h"
#include "datasets/Qv.Session.h"
#include "platform/ioc/ServiceLocator.h"

#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

namespace {

class TStopInTheBuild : public IMeasUnitDataLoader
{
public:
    void UpdateAllMeasUnitData() override
    {
        std::printf("building\n");
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
    void UpdatePredefinedMeasUnitData() override {}
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: qv_new_books_maker LOCATION ALIAS TEMPLATE_FOLDER\n");
        return 2;
    }
    try {
        SetSchemaTemplateDir(args[3]);
        GlobalContainer().RegisterInstance<IMeasUnitDataLoader>(
            std::make_shared<TStopInTheBuild>());
        GlobalContainer().Build();
        TQuorvelSession session;
        TQvDatasetConnectionParams params;
        params.SetServerMode(TDbServerMode::smEmbedded);
        params.SetLocation(args[1]);
        params.SetAlias(args[2]);
        params.SetNewData(true);
        session.CommitSessionChange(params);
        std::fprintf(stderr, "the schema build was never reached\n");
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
