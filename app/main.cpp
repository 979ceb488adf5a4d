// The export program's entry point.

#include "app/AOstAppInit.h"
#include "ui/dialogs/Suite.HelpWindowManager.h"
#include "ui/forms/Qv.UI.MessageService.h"
#include "ui/forms/Qv.UI.Splash.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Ostrel"));
    TQvUIMessageService::RegisterAsMessageService();
    THelpWindowManager help;
    CreateSplash();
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
    FreeSplash();
    init.Finalise();
    return exitCode;
}
