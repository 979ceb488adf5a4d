#pragma once

// Hands addresses and files to the desktop and starts helper programs. Only web addresses
// (http, https) and existing files that are not executable go to the desktop: whatever reaches
// these functions may come from a dataset or a web answer, and must never run as a program.
// Programs are started with an argument list, never through a shell.
//
// The launching itself sits behind one replaceable function so that tests can see what would
// have been started without starting anything.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace QvOs {

struct TLaunchRequest
{
    // Set for a hand-over to the desktop ...
    QUrl Url;
    // ... or a program to start with its arguments.
    QString Program;
    QStringList Arguments;
};

using TLauncher = std::function<bool(const TLaunchRequest&)>;

// Replaces the launcher; an empty function restores the real one.
void SetLauncher(const TLauncher& launcher);

// Opens an http or https address in the user's browser; false for any other address.
bool OpenWebAddress(const QString& address);
// Opens a file with the application the desktop associates with it; false when the file is
// missing or executable.
bool OpenDocument(const QString& filePath);
// Shows the folder that holds the file in the file manager.
bool ShowInFileManager(const QString& filePath);
// Starts a program with the given arguments, detached from this process.
bool StartProgram(const QString& program, const QStringList& arguments);

} // namespace QvOs
