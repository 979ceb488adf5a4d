#pragma once

// File copy with progress. The target is replaced whole or not at all: the copy is written
// beside it under a temporary name and renamed over it only when complete, so a failed or
// cancelled copy leaves an existing target as it was.

#include <QString>

#include <cstdint>
#include <functional>

// Called as the copy proceeds; setting Cancel stops it.
using TFileCopyProgressProc =
    std::function<void(int64_t TotalSize, int64_t Transferred, bool& Cancel)>;

struct TFileCopyProgressProcRec
{
    TFileCopyProgressProc Callback;
};

// Copies Src over Dst, keeping the file's permissions and modification time. Raises
// EMvException "File not found." when Src does not exist and "Failed to copy file. Error: <n>"
// (n the system's error number) for any other failure, a cancelled copy included.
bool CopyFileWithProgress(const QString& Src, const QString& Dst,
                          const TFileCopyProgressProc& Progress = {});
// The same, then deletes Src.
bool MoveFileWithProgress(const QString& Src, const QString& Dst,
                          const TFileCopyProgressProc& Progress = {});

// The copy itself, without raising: 0 on success, otherwise the system's error number
// (ECANCELED when the progress callback cancelled).
int CopyFileReplacing(const QString& Src, const QString& Dst,
                      const TFileCopyProgressProc& Progress = {});
