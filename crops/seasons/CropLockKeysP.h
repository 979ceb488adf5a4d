#pragma once

// Tells registered listeners when a lock key (Caps Lock, Insert, Num Lock, Scroll Lock) is
// pressed or released anywhere in the program, so that status panels can show the keys' state.
// The notice comes from an event filter of the application, on the main thread; it only looks
// at the keys and never keeps one from the control it was meant for.

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <vector>

// The codes a lock-key indicator is updated with.
namespace LockKeyCode {
constexpr uint8_t Insert = 2;
constexpr uint8_t CapsLock = 3;
constexpr uint8_t NumLock = 4;
constexpr uint8_t ScrollLock = 13;
} // namespace LockKeyCode

class ILockKeyIndicator
{
public:
    virtual ~ILockKeyIndicator() = default;
    virtual void Update(uint8_t aKeyCode) = 0;
};

class ILockKeyListener
{
public:
    virtual ~ILockKeyListener() = default;
    virtual ILockKeyIndicator& LockKeyIndicator() = 0;
};

// The listeners in the order they registered; used on the main thread only.
const std::vector<ILockKeyListener*>& LockKeyListeners();
void AddLockKeyListener(ILockKeyListener* aListener);
void RemoveLockKeyListener(ILockKeyListener* aListener);

// The program's start-up installs the filter once on the application; its shutdown removes it.
void InstallLockKeyHook();
void RemoveLockKeyHook();

// The filter itself: a lock key's press or release updates every listener's indicator.
class TLockKeyHook : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // The code of a lock key; 0 for every other key.
    static uint8_t LockKeyCodeOf(int aQtKey);

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    bool IsPropagation(const QObject* aWatched, const QEvent* aEvent) const;

    const QEvent* fLastEvent = nullptr;
    QPointer<QObject> fLastReceiver;
};
