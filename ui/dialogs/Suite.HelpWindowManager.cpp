/*
 * Keeps a handler registered with the application while the manager lives, and turns a context
 * request into a check for the help file followed by a call to the desktop's opener.
 */
#include "ui/dialogs/Suite.HelpWindowManager.h"

#include "core/startup/AAppInitBase.h"
#include "platform/os/DesktopLauncher.h"
#include "ui/forms/MvStayOnTopFormH.h"
#include "ui/forms/Qv.UI.Application.h"

#include <QDir>
#include <QFileInfo>

THelpWindowManager::THelpWindowManager()
{
    // The handler holds a bare pointer to this object, so the destructor has to take it out again.
    QvApp::SetHelpHandler([this](int command, int data) { return HelpEvent(command, data); });
}

THelpWindowManager::~THelpWindowManager()
{
    QvApp::SetHelpHandler({});
}

bool THelpWindowManager::HelpEvent(int command, int)
{
    if (command != QvApp::HELP_CONTEXT && command != QvApp::HELP_CONTEXTPOPUP)
        return true;
    const QString helpFile = AppStartupState().HelpFile;
    // isFile is also false for a directory, so only an existing file is handed to the desktop.
    if (helpFile.isEmpty() || !QFileInfo(helpFile).isFile()) {
        // Where the help would lie means nothing to the user: it is simply not there.
        ProductWarningMsg(QStringLiteral("Help is not available"),
                          QStringLiteral("The help for this program is not installed."));
        return true;
    }
    if (!QvOs::OpenDocument(helpFile))
        ProductWarningMsg(QStringLiteral("Help is not available"),
                          QStringLiteral("The help file \"%1\" could not be opened.")
                              .arg(QDir::toNativeSeparators(helpFile)));
    return true;
}
