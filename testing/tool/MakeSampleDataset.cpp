// Makes the sample set of books in the user's data folder (or the folder given) when it has none,
// and prints the folder that holds it. The program's template dataset lies beside this tool.

#include "core/base/MvWin32.h"
#include "testing/ledger/QvSampleDataset.h"

#include <QCoreApplication>
#include <QTextStream>

#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString location = arguments.size() > 1 ? arguments.at(1) : SampleDatasetLocation();
    try {
        if (BuildSampleDataset(location, TMvWinPath::GetTemplateDir()))
            QTextStream(stderr) << "Made the sample set of books \"" << SampleDatasetAlias
                                << "\" in " << location << '\n';
    } catch (const std::exception& e) {
        QTextStream(stderr) << "The sample set of books could not be made: " << e.what() << '\n';
        return 1;
    }
    QTextStream(stdout) << location << '\n';
    return 0;
}
