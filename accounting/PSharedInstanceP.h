#pragma once

// One process-wide object shared by counted users: made by the first acquisition, freed with the
// last release. An object that cannot be made is freed at once, its failure shown, and none is
// returned; the count then stands at 1, a release without an object does nothing and the next
// acquisition starts afresh.

#include "core/log/Qv.ExceptionHandlers.h"

#include <memory>
#include <mutex>

template <class T> class TSharedInstance
{
public:
    template <class TMake> T* Acquire(TMake&& aMake)
    {
        std::lock_guard lock(fMutex);
        if (!fObject) {
            fUsers = 0;
            try {
                fObject = aMake();
            } catch (const std::exception& e) {
                fObject.reset();
                fUsers = 1;
                TQvExceptionHandlers::HandleException(e);
                return nullptr;
            }
        }
        ++fUsers;
        return fObject.get();
    }

    void Release()
    {
        std::lock_guard lock(fMutex);
        if (fObject && --fUsers <= 0)
            fObject.reset();
    }

    // The shared object; null while nobody uses one.
    T* Current()
    {
        std::lock_guard lock(fMutex);
        return fObject.get();
    }

private:
    std::mutex fMutex;
    std::unique_ptr<T> fObject;
    int fUsers = 0;
};
