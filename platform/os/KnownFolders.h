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

// Creates the folder and any missing parents, the way the program makes every folder of its
// own: each folder created here is the user's alone (0700, whatever the umask), since the
// user's settings, logs and books lie in them. Folders already there are left as they are. A
// common application data folder that other users of the machine share is the exception: what
// is made there keeps the usual permissions, as the other users use it too. False when the
// folder is not there afterwards.
bool MakePrivatePath(const QString& path);

} // namespace QvOs
