#pragma once

// A folder of the user's temporary folder that one process works in and removes when done. A
// process killed part-way cannot remove its folder, so the folder tells who owns it: its name
// carries the owner's process id, and the owner holds a lock on a file inside it for as long as
// it lives. The system drops that lock when the process ends however it ends, which makes the
// lock, not the process id (the system gives ended processes' ids to new ones), the test of
// whether the owner still runs.

#include <QString>

#include <functional>

namespace QvOs {

class TWorkFolder
{
public:
    // A new folder "qv-work-PURPOSE-PID-XXXXXX" in the user's temporary folder, made there
    // with its parents when missing.
    explicit TWorkFolder(const QString& purpose);
    ~TWorkFolder();
    TWorkFolder(const TWorkFolder&) = delete;
    TWorkFolder& operator=(const TWorkFolder&) = delete;

    // False when the folder could not be made or locked; the folder is then not there.
    bool isValid() const { return FLockFd >= 0; }
    QString path() const { return FPath; }

private:
    QString FPath;
    int FLockFd = -1;
};

// Removes the work folders of the user's temporary folder whose owners no longer run, and
// gives how many it removed. A live process's folder is never touched, nor anything else there.
// aSettle, when given, first sees each such folder (while no other process can take it up) and
// finishes what its owner left; false from it keeps the folder.
int RemoveAbandonedWorkFolders(const std::function<bool(const QString& aFolder)>& aSettle = {});

} // namespace QvOs
