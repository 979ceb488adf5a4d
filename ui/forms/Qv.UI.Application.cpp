/*
 * Keeps the main form, title and help handler in function-local statics, made at first use, so
 * callers do not depend on the order in which files initialise their globals.
 */
#include "ui/forms/Qv.UI.Application.h"

#include <QPointer>
#include <QWidget>

namespace {

// The QPointer turns null by itself when the form is destroyed, so MainForm needs no
// deregistration.
QPointer<QWidget>& MainFormPointer()
{
    static QPointer<QWidget> form;
    return form;
}

QString& TitleText()
{
    static QString title;
    return title;
}

QvApp::THelpHandler& Handler()
{
    static QvApp::THelpHandler handler;
    return handler;
}

} // namespace

QWidget* QvApp::MainForm()
{
    return MainFormPointer().data();
}

void QvApp::SetMainForm(QWidget* form)
{
    MainFormPointer() = form;
}

QString QvApp::Title()
{
    return TitleText();
}

void QvApp::SetTitle(const QString& aTitle)
{
    TitleText() = aTitle;
}

void QvApp::SetHelpHandler(THelpHandler handler)
{
    Handler() = std::move(handler);
}

bool QvApp::HelpCommand(int command, int data)
{
    // A copy, so that a handler that replaces itself is not destroyed while it runs.
    const THelpHandler handler = Handler();
    return handler && handler(command, data);
}
