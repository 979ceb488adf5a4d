// The export program's entry point.

#include "app/AOstAppInit.h"
#include "core/log/Qv.MessageService.h"
#include "export/forms/EMainForm.h"
#include "ui/dialogs/Qv.UI.CrashReport.h"
#include "ui/dialogs/Suite.HelpWindowManager.h"
#include "ui/forms/Qv.UI.Application.h"
#include "ui/forms/Qv.UI.HighDPI.h"
#include "ui/forms/Qv.UI.Images.h"
#include "ui/forms/Qv.UI.MessageService.h"
#include "ui/forms/Qv.UI.Splash.h"
#include "ui/reports/Qv.UI.TableLogViewer.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    // The embedded browser shares its drawing contexts with the windows; it must be said before
    // the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Ostrel"));
    app.setWindowIcon(ProgramIcon());
    TQvUIMessageService::RegisterAsMessageService();
    TfrmTableLogView::RegisterAsTableLogViewer();
    TfrmCrashReport::RegisterAsCrashDialog();
    THelpWindowManager help;
    CreateSplash();
    TOstAppInit init;
    try {
        init.Init();
    } catch (const std::exception& e) {
        QTextStream(stderr) << "Quorvel Ostrel could not start: " << e.what() << '\n';
        FreeSplash();
        // A user at a desktop sees the splash vanish: the reason goes into a box as well.
        const QString platform = QGuiApplication::platformName();
        if (platform != QStringLiteral("offscreen") && platform != QStringLiteral("minimal")) {
            const QString reason = QString::fromUtf8(e.what());
            TQvMessageService::Show([&reason](IQvMessageService& service) {
                service.ProductTechnicalMsg(QStringLiteral("Quorvel Ostrel could not start"),
                                            reason, QString(), QString(), TQvMsgType::mtError);
            });
        }
        return 1;
    }
    int exitCode = 0;
    {
        TfrmExportMain mainForm;
        QvApp::SetMainForm(&mainForm);
        CreateQvImages();
        FreeSplash();
        mainForm.show();
        exitCode = app.exec();
        QvApp::SetMainForm(nullptr);
    }
    FreeQvImages();
    init.Finalise();
    return exitCode;
}
