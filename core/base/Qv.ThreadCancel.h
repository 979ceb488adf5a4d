#pragma once

// Work that a window hands to a pool thread and may give up on: the window keeps a flag, the
// thread installs it for as long as the work runs, and the waits of that work that can last
// (a web exchange among them) end soon after the flag is set.

#include <atomic>
#include <memory>

class TQvThreadCancel
{
public:
    using TFlag = std::shared_ptr<std::atomic<bool>>;

    // Installs aFlag for the calling thread until the object goes; the flag installed before
    // it comes back then.
    explicit TQvThreadCancel(TFlag aFlag);
    ~TQvThreadCancel();
    TQvThreadCancel(const TQvThreadCancel&) = delete;
    TQvThreadCancel& operator=(const TQvThreadCancel&) = delete;

    // Whether the work on the calling thread was given up.
    static bool Requested();

private:
    TFlag FFlag;
    TFlag FPrevious;
};
