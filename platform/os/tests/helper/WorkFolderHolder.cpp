// A second process for the work folders' tests: makes a work folder, prints its path on a line
// of its own and keeps it until it is killed.
//     qv_work_folder_holder PURPOSE

#include "platform/os/WorkFolder.h"

#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: qv_work_folder_holder PURPOSE\n");
        return 2;
    }
    QvOs::TWorkFolder folder(args[1]);
    if (!folder.isValid())
        return 1;
    std::fprintf(stdout, "%s\n", folder.path().toLocal8Bit().constData());
    std::fflush(stdout);
    for (;;)
        ::pause();
}
