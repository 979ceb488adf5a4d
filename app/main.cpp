// The export program's entry point.

#include "app/AOstAppInit.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Ostrel"));
    TOstAppInit init;
    int exitCode = 0;
    try {
        if (init.Init())
            QTextStream(stdout)
                << "Quorvel Ostrel: start-up ran; the main window is not built yet.\n";
        else
            exitCode = 1;
    } catch (const std::exception& e) {
        QTextStream(stderr) << "Quorvel Ostrel could not start: " << e.what() << '\n';
        exitCode = 1;
    }
    init.Finalise();
    return exitCode;
}
