// The watch over every test: modal windows that nothing answers, and Qt's warnings of lost work.

#include "testing/QvTestWatch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <typeinfo>
#include <vector>

namespace QvTest {

namespace {

const char* const AnsweringProperty = "qvTestAnswering";

// Under the sanitizers a window that a handler answers can wait in front for a second before
// the handler's turn comes; five seconds leave room for that on a loaded machine.
constexpr int DefaultWait = 5000;
// Once one window was left unanswered, the test has failed: the windows that follow it in the
// same test are closed sooner, and a test that keeps showing them is ended.
constexpr int WaitAfterAFailure = 1000;
constexpr int MostWindowsClosed = 20;
constexpr int TickMs = 100;

// The warnings of Qt that mean a query, a connection or a timer did not do what the code asked.
bool MeansLostWork(const QString& message)
{
    static const char* const starts[] = {
        "QPSQLDriver::getResult: Query results lost",
        "QSqlDatabasePrivate::removeDatabase: connection",
        "QObject::connect",
        "QObject::startTimer",
        "QObject::killTimer",
        "QBasicTimer::",
    };
    for (const char* start : starts)
        if (message.startsWith(QLatin1String(start)))
            return !message.startsWith(QLatin1String("QSqlDatabasePrivate::removeDatabase")) ||
                   message.contains(QLatin1String("still in use"));
    return message.startsWith(QLatin1String("QSqlQuery::")) &&
           message.contains(QLatin1String(": database not open"));
}

struct TRaised
{
    QString Message;
    std::string Test;
};

// Shared with the threads that raise warnings; everything else is the main thread's.
struct TWarnings
{
    std::mutex Lock;
    std::map<const TExpectedWarning*, std::pair<QString, int>> Expected;
    std::vector<TRaised> Raised;
    std::string Running;
    QtMessageHandler Previous = nullptr;
    std::thread::id MainThread = std::this_thread::get_id();
};

TWarnings& Warnings()
{
    static TWarnings warnings;
    return warnings;
}

// Charges the warnings raised so far to the running test; with none running, they wait for the
// next test or for the end of the run.
void ChargeWarnings()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!test)
        return;
    std::vector<TRaised> raised;
    {
        const std::lock_guard lock(Warnings().Lock);
        raised.swap(Warnings().Raised);
    }
    const std::string running = std::string(test->test_suite_name()) + "." + test->name();
    for (const TRaised& r : raised) {
        std::string where;
        if (r.Test.empty())
            where = " (raised between tests)";
        else if (r.Test != running)
            where = " (raised during " + r.Test + ")";
        ADD_FAILURE() << "Qt warned that work was lost" << where << ": " << r.Message.toStdString();
    }
}

void WarningHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    TWarnings& w = Warnings();
    if (w.Previous)
        w.Previous(type, context, message);
    if ((type != QtWarningMsg && type != QtCriticalMsg) || !MeansLostWork(message))
        return;
    {
        const std::lock_guard lock(w.Lock);
        for (auto& [guard, expected] : w.Expected)
            if (message.contains(expected.first)) {
                ++expected.second;
                return;
            }
        w.Raised.push_back({message, w.Running});
    }
    // Another thread's warning waits for the main thread, which alone may touch the test's
    // result while the test runs.
    if (std::this_thread::get_id() == w.MainThread)
        ChargeWarnings();
}

std::string ClassName(const QObject& object)
{
    const char* mangled = typeid(object).name();
    int status = 0;
    char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string result = status == 0 && name ? name : mangled;
    std::free(name);
    return result;
}

// What the window shows: its title, then the texts of its labels and buttons, as a reader would
// need them to tell which question went unanswered.
std::string Describe(const QWidget& window)
{
    std::string text = ClassName(window) + " \"" + window.windowTitle().toStdString() + "\"";
    if (!window.objectName().isEmpty())
        text += " (" + window.objectName().toStdString() + ")";
    QStringList shown;
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (label->isVisible() && !label->text().trimmed().isEmpty())
            shown << label->text().trimmed().left(160);
    QStringList buttons;
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (button->isVisible() && !button->text().isEmpty())
            buttons << button->text();
    if (!shown.isEmpty())
        text += " showing \"" + shown.mid(0, 4).join(QLatin1String("\" \"")).toStdString() + "\"";
    if (!buttons.isEmpty())
        text += " with the buttons " + buttons.join(QLatin1String(", ")).toStdString();
    return text;
}

std::string Progress(const QWidget& window)
{
    std::string values;
    for (const QProgressBar* bar : window.findChildren<QProgressBar*>())
        values += ' ' + std::to_string(bar->value());
    return values;
}

// Ends a window as its user would, from the event loop so that a question it asks on the way
// out has a loop to be watched in; one that will not go is hidden.
void CloseWindow(QWidget& window, bool force)
{
    QPointer<QWidget> w(&window);
    QMetaObject::invokeMethod(
        &window,
        [w, force] {
            if (!w)
                return;
            if (force)
                w->hide();
            else if (auto* dialog = qobject_cast<QDialog*>(w.data()))
                dialog->reject();
            else
                w->close();
        },
        Qt::QueuedConnection);
}

class TWatchListener : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart(const ::testing::TestInfo& test) override
    {
        {
            const std::lock_guard lock(Warnings().Lock);
            Warnings().Running = std::string(test.test_suite_name()) + "." + test.name();
        }
        ChargeWarnings();
        FClosed = 0;
        FWatched.clear();
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return;
        FTimer = std::make_unique<QTimer>();
        FTimer->setInterval(TickMs);
        QObject::connect(FTimer.get(), &QTimer::timeout, [this] { Tick(); });
        FTimer->start();
        FSinceTick.start();
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        FTimer.reset();
        Lifetime().reset();
        ChargeWarnings();
        const std::lock_guard lock(Warnings().Lock);
        Warnings().Running.clear();
    }

    static std::unique_ptr<QObject>& Lifetime()
    {
        static std::unique_ptr<QObject> lifetime;
        return lifetime;
    }

private:
    void Tick()
    {
        ChargeWarnings();
        const qint64 waited = qMin<qint64>(FSinceTick.restart(), 2 * TickMs);
        QWidget* front = QApplication::activePopupWidget();
        if (!front)
            front = QApplication::activeModalWidget();
        // A window in front that no loop waits on is the test's own to work with, and one that a
        // handler is answering is in hand.
        if (!front || QThread::currentThread()->loopLevel() == 0 ||
            front->property(AnsweringProperty).toInt() > 0) {
            FWatched.clear();
            return;
        }
        // A window whose texts or progress change is at work, not waiting for an answer.
        const std::string shown = Describe(*front) + Progress(*front);
        if (FWatched != front || (!FClosing && shown != FShown)) {
            FWatched = front;
            FShown = shown;
            FWaited = 0;
            FClosing = false;
        }
        FWaited += waited;
        const int limit = FClosed == 0 ? UnansweredWindowWait() : WaitAfterAFailure;
        if (FWaited < limit)
            return;
        if (FClosing) {
            // Asked to close, it stayed: it goes without being asked.
            CloseWindow(*front, true);
            FWaited = 0;
            return;
        }
        ADD_FAILURE() << "A modal window waited "
                      << QString::number(FWaited / 1000.0, 'f', 1).toStdString()
                      << " s with nothing to answer it, and is closed: " << Describe(*front);
        FClosing = true;
        FWaited = 0;
        if (++FClosed > MostWindowsClosed) {
            std::fprintf(stderr, "The test keeps showing windows that nothing answers: ended.\n");
            std::fflush(stderr);
            std::abort();
        }
        CloseWindow(*front, false);
    }

    std::unique_ptr<QTimer> FTimer;
    QElapsedTimer FSinceTick;
    QPointer<QWidget> FWatched;
    std::string FShown;
    qint64 FWaited = 0;
    bool FClosing = false;
    int FClosed = 0;
};

} // namespace

int UnansweredWindowWait()
{
    bool ok = false;
    const int wait = qEnvironmentVariableIntValue("QV_TEST_UNANSWERED_WAIT_MS", &ok);
    return ok && wait > 0 ? wait : DefaultWait;
}

TAnswering::TAnswering(QObject& window)
    : FWindow(&window)
{
    window.setProperty(AnsweringProperty, window.property(AnsweringProperty).toInt() + 1);
}

TAnswering::~TAnswering()
{
    if (FWindow)
        FWindow->setProperty(AnsweringProperty, FWindow->property(AnsweringProperty).toInt() - 1);
}

TExpectedWarning::TExpectedWarning(QString text)
    : FText(std::move(text))
{
    const std::lock_guard lock(Warnings().Lock);
    Warnings().Expected[this] = {FText, 0};
}

TExpectedWarning::~TExpectedWarning()
{
    const std::lock_guard lock(Warnings().Lock);
    Warnings().Expected.erase(this);
}

int TExpectedWarning::Seen() const
{
    const std::lock_guard lock(Warnings().Lock);
    return Warnings().Expected[this].second;
}

QObject& TestLifetime()
{
    std::unique_ptr<QObject>& lifetime = TWatchListener::Lifetime();
    if (!lifetime)
        lifetime = std::make_unique<QObject>();
    return *lifetime;
}

void InstallWarningHandler()
{
    Warnings().MainThread = std::this_thread::get_id();
    Warnings().Previous = qInstallMessageHandler(WarningHandler);
}

void InstallWatchListener()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new TWatchListener);
}

bool ChargeWarningsAfterTheTests()
{
    const std::lock_guard lock(Warnings().Lock);
    for (const TRaised& r : Warnings().Raised)
        std::fprintf(stderr, "[  FAILED  ] Qt warned after the tests that work was lost: %s\n",
                     qPrintable(r.Message));
    const bool any = !Warnings().Raised.empty();
    Warnings().Raised.clear();
    return any;
}

} // namespace QvTest
