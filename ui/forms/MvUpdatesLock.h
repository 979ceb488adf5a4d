#pragma once

// Keeps a widget (and its children) from painting for as long as it lives, then gives it back
// the painting it had: a change of many steps shows once, when it is done.

#include <QWidget>

class TMvUpdatesLock
{
public:
    explicit TMvUpdatesLock(QWidget& aWidget)
        : fWidget(aWidget)
        , fWere(aWidget.updatesEnabled())
    {
        fWidget.setUpdatesEnabled(false);
    }
    ~TMvUpdatesLock() { fWidget.setUpdatesEnabled(fWere); }
    TMvUpdatesLock(const TMvUpdatesLock&) = delete;
    TMvUpdatesLock& operator=(const TMvUpdatesLock&) = delete;

private:
    QWidget& fWidget;
    bool fWere;
};
