#pragma once

// Where the program keeps its files on this machine. Every folder comes from here so that one
// environment variable, QV_HOME, can move all of them (each test points it at a folder of its
// own). Paths are returned without a trailing separator; the folders are not created.

#include <QString>

namespace QvOs {

// The user's roaming application data: settings that follow the user.
QString RoamingAppDataDir();
// The user's application data that stays on this machine.
QString LocalAppDataDir();
// Application data shared by every user of the machine.
QString CommonAppDataDir();
// The user's documents.
QString DocumentsDir();
// The user's temporary folder, private to the user (not the shared system folder).
QString TempDir();
// Where the per-user key-value store lives.
QString ConfigDir();
// The folder of the running program.
QString ProgramDir();
// The full path of the running program.
QString ProgramFilePath();

} // namespace QvOs
