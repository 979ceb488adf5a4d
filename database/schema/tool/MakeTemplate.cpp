// Builds the template dataset that the program copies pre-populated tables from:
//     qv_make_template SEED_FOLDER KEYS_FILE TEMPLATE_FILE

#include "database/schema/MvTemplateDataset.h"
#include "platform/os/WorkFolder.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: qv_make_template SEED_FOLDER KEYS_FILE TEMPLATE_FILE\n");
        return 2;
    }
    // A build killed part-way left its work folder behind.
    QvOs::RemoveAbandonedWorkFolders();
    try {
        TMvTemplateDataset::Build(args[1], args[2], args[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qv_make_template: %s\n", e.what());
        return 1;
    }
    return 0;
}
