/*
 * Routes unhandled errors to one process-wide hook and implements named mutexes as lock files.
 * HookLock guards the hook, which may be set and read from different threads. NamedMutexExists and
 * TMvNamedMutex must both get their path from NamedMutexFileName, or they would not meet on the
 * same file.
 */
#include "core/base/MvExcept.h"

#include "platform/os/KnownFolders.h"

#include <QDir>
#include <QLockFile>
#include <QUrl>
#include <cstdio>
#include <mutex>

namespace {

std::mutex HookLock;
TUnhandledExceptionHook Hook;

void WriteToStderr(const std::exception& error, const std::source_location& where)
{
    std::fprintf(stderr, "%s (%s:%u)\n", error.what(), where.file_name(),
                 static_cast<unsigned>(where.line()));
}

} // namespace

TUnhandledExceptionHook SetUnhandledExceptionHook(TUnhandledExceptionHook hook)
{
    std::lock_guard guard(HookLock);
    std::swap(Hook, hook);
    return hook;
}

void HandleUnhandledException(const std::exception& error, const std::source_location& where)
{
    TUnhandledExceptionHook hook;
    {
        std::lock_guard guard(HookLock);
        // The hook is copied under the lock and called after it is released, so a hook may itself
        // call SetUnhandledExceptionHook without a deadlock.
        hook = Hook;
    }
    if (hook)
        hook(error, where);
    else
        WriteToStderr(error, where);
}

QString NamedMutexFileName(const QString& name)
{
    // Percent-encoding leaves no separator in the name, so "../x" stays one file in the folder.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(name));
    return QDir(QvOs::TempDir()).filePath(QStringLiteral("qv-mutex-%1.lock").arg(encoded));
}

bool NamedMutexExists(const QString& name)
{
    if (name.isEmpty())
        return false;
    QLockFile probe(NamedMutexFileName(name));
    // A holder keeps its mutex as long as its process lives, however old the file is.
    probe.setStaleLockTime(0);
    if (probe.tryLock(0)) {
        probe.unlock();
        return false;
    }
    // Only a lock that someone else holds counts; a missing folder or a refused permission gives
    // another error and so false.
    return probe.error() == QLockFile::LockFailedError;
}

TMvNamedMutex::TMvNamedMutex(const QString& name)
    : FLock(std::make_unique<QLockFile>(NamedMutexFileName(name)))
{
    FLock->setStaleLockTime(0);
    QvOs::MakePrivatePath(QvOs::TempDir());
    // An empty name never takes the lock, matching NamedMutexExists, which answers false for it.
    FHeld = !name.isEmpty() && FLock->tryLock(0);
}

TMvNamedMutex::~TMvNamedMutex()
{
    if (FHeld)
        FLock->unlock();
}

bool TMvNamedMutex::Held() const
{
    return FHeld;
}
