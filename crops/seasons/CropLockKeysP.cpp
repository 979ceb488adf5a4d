/*
 * Watches the key events of the whole application and passes a lock key's press or release to the
 * registered listeners' indicators. InstallLockKeyHook places one filter on the application
 * object, and its eventFilter reads the same list that AddLockKeyListener and
 * RemoveLockKeyListener change. The list holds plain pointers it does not own, so a listener must
 * be removed before it is destroyed.
 */
#include "crops/seasons/CropLockKeysP.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <algorithm>

namespace {

std::vector<ILockKeyListener*>& Listeners()
{
    static std::vector<ILockKeyListener*> listeners;
    return listeners;
}

QPointer<TLockKeyHook>& Hook()
{
    // Turns null by itself when the application deletes its child filter, so a later
    // RemoveLockKeyHook deletes nothing.
    static QPointer<TLockKeyHook> hook;
    return hook;
}

} // namespace

const std::vector<ILockKeyListener*>& LockKeyListeners()
{
    return Listeners();
}

void AddLockKeyListener(ILockKeyListener* aListener)
{
    if (aListener &&
        std::find(Listeners().begin(), Listeners().end(), aListener) == Listeners().end())
        Listeners().push_back(aListener);
}

void RemoveLockKeyListener(ILockKeyListener* aListener)
{
    std::erase(Listeners(), aListener);
}

void InstallLockKeyHook()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (Hook() || !application)
        return;
    Hook() = new TLockKeyHook(application);
    application->installEventFilter(Hook());
}

void RemoveLockKeyHook()
{
    delete Hook().data();
}

uint8_t TLockKeyHook::LockKeyCodeOf(int aQtKey)
{
    switch (aQtKey) {
    case Qt::Key_CapsLock:
        return LockKeyCode::CapsLock;
    case Qt::Key_Insert:
        return LockKeyCode::Insert;
    case Qt::Key_NumLock:
        return LockKeyCode::NumLock;
    case Qt::Key_ScrollLock:
        return LockKeyCode::ScrollLock;
    default:
        return 0;
    }
}

bool TLockKeyHook::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // Qt offers a key event to the native window object as well as to widgets; taking widgets only
    // avoids a second notice.
    if ((aEvent->type() == QEvent::KeyPress || aEvent->type() == QEvent::KeyRelease) &&
        aWatched->isWidgetType() && !IsPropagation(aWatched, aEvent)) {
        fLastEvent = aEvent;
        fLastReceiver = aWatched;
        const uint8_t code = LockKeyCodeOf(static_cast<QKeyEvent*>(aEvent)->key());
        if (code != 0) {
            // A listener may unregister while it is told, so the round goes over a copy.
            const std::vector<ILockKeyListener*> listeners = Listeners();
            for (ILockKeyListener* listener : listeners)
                listener->LockKeyIndicator().Update(code);
        }
    }
    return QObject::eventFilter(aWatched, aEvent);
}

bool TLockKeyHook::IsPropagation(const QObject* aWatched, const QEvent* aEvent) const
{
    // A key the focused control leaves passes the filter again on its way to each parent.
    if (aEvent != fLastEvent || !fLastReceiver)
        return false;
    // The walk starts at the parent, so a new event that reuses the old one's address still counts
    // when it reaches the same control.
    for (const QObject* parent = fLastReceiver->parent(); parent; parent = parent->parent())
        if (parent == aWatched)
            return true;
    return false;
}
