#pragma once

// The watch over every test, and what a test tells it.

#include <QObject>
#include <QPointer>
#include <QString>

namespace QvTest {

// Every test is watched for two faults that would otherwise pass unseen or hang the run:
// - a modal window that nothing answers: once it has waited for a few seconds in front, the
//   test fails, naming the window's class, title and texts, and the window is closed;
// - a Qt warning that means work was lost (query results lost, a database not open or still in
//   use, a connection to a signal or slot that is not there, a timer used from another thread):
//   the test that was running when it was raised fails, whichever thread raised it.

// How long a modal window may wait in front, unanswered, while the code under test waits on it.
int UnansweredWindowWait();

// While it lives, the window is being answered by a test's handler, however long that takes:
// the watch leaves it alone, though not the windows that come up in front of it.
class TAnswering
{
public:
    explicit TAnswering(QObject& window);
    ~TAnswering();
    TAnswering(const TAnswering&) = delete;
    TAnswering& operator=(const TAnswering&) = delete;

private:
    QPointer<QObject> FWindow;
};

// While it lives, a warning of lost work whose text holds `text` is what the test expects: it
// fails nothing, and Seen() counts it.
class TExpectedWarning
{
public:
    explicit TExpectedWarning(QString text);
    ~TExpectedWarning();
    TExpectedWarning(const TExpectedWarning&) = delete;
    TExpectedWarning& operator=(const TExpectedWarning&) = delete;

    int Seen() const;

private:
    QString FText;
};

// An object that lives as long as the running test: what a test leaves behind for the event loop
// (a handler still waiting for its window) goes with the test instead of acting in a later one.
QObject& TestLifetime();

} // namespace QvTest
