#pragma once

// What the family's forms ask of the application object: its main form, its title and its help.
// The main form registers itself when it is created; the help window manager installs the help.

#include <QString>

#include <functional>

class QWidget;

namespace QvApp {

// The program's main form, or null before it exists and after it is gone.
QWidget* MainForm();
void SetMainForm(QWidget* form);

// The application's title, as the program set it at start-up: the name its main window shows.
// Empty in a program that has set none.
QString Title();
void SetTitle(const QString& aTitle);

// Help commands as the help event receives them.
enum THelpCommand {
    HELP_CONTEXT = 1,
    HELP_QUIT = 2,
    HELP_INDEX = 3,
    HELP_CONTEXTPOPUP = 8,
    HELP_KEY = 0x101
};
// Answers whether the request was handled.
using THelpHandler = std::function<bool(int command, int data)>;
// Replaces the help handler; an empty function removes it.
void SetHelpHandler(THelpHandler handler);
// Hands a help request to the installed handler; false when there is none.
bool HelpCommand(int command, int data);
// The topic of a help context number.
inline bool HelpContext(int context)
{
    return HelpCommand(HELP_CONTEXT, context);
}

} // namespace QvApp
