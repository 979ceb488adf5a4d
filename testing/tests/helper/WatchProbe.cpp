// Tests under the harness's watch, run one at a time by the harness's own tests, which read how
// each ended: some must fail, and CTest never runs them itself.

#include "testing/QvTestWatch.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <thread>

namespace {

// A dialog the watch can name: a title and a question.
class TQuestion : public QDialog
{
public:
    TQuestion(const QString& title, const QString& question)
    {
        setWindowTitle(title);
        setObjectName(QStringLiteral("dlgQuestion"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(question, this));
    }
};

void Spin(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

TEST(Probe, AWindowNothingAnswers)
{
    TQuestion question(QStringLiteral("Nobody answers"), QStringLiteral("Shall we wait?"));
    EXPECT_EQ(question.exec(), QDialog::Rejected);
}

// The outer window shows the inner one by itself before anything sees the outer one, as a form
// that offers its next step as soon as it is shown does.
TEST(Probe, AWindowOverAnotherNothingAnswers)
{
    TQuestion outer(QStringLiteral("Outer window"), QStringLiteral("Back up now?"));
    QTimer::singleShot(0, &outer, [] {
        TQuestion inner(QStringLiteral("Inner window"), QStringLiteral("Request permissions now?"));
        inner.exec();
    });
    outer.exec();
}

// A handler that takes longer than the watch's wait over its window, and a window answered by a
// plain timer within moments.
TEST(Probe, AnsweredWindowsPass)
{
    TQuestion slow(QStringLiteral("Slow answer"), QStringLiteral("Work a while?"));
    QTimer::singleShot(20, &slow, [&slow] {
        const QvTest::TAnswering answering(slow);
        Spin(QvTest::UnansweredWindowWait() * 2);
        slow.accept();
    });
    EXPECT_EQ(slow.exec(), QDialog::Accepted);
    TQuestion quick(QStringLiteral("Quick answer"), QStringLiteral("Go on?"));
    QTimer::singleShot(QvTest::UnansweredWindowWait() / 3, &quick, &QDialog::accept);
    EXPECT_EQ(quick.exec(), QDialog::Accepted);
}

TEST(Probe, QueryResultsLost)
{
    qWarning("QPSQLDriver::getResult: Query results lost - probably discarded on executing "
             "another SQL query.");
}

TEST(Probe, AQueryOnAClosedDatabase)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "probe");
        QSqlQuery query(db);
        query.exec(QStringLiteral("SELECT 1"));
    }
    QSqlDatabase::removeDatabase("probe");
}

TEST(Probe, AConnectionStillInUse)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "probe");
    QSqlDatabase::removeDatabase("probe");
}

TEST(Probe, ASignalThatIsNotThere)
{
    QTimer timer;
    QObject::connect(&timer, SIGNAL(expired()), &timer, SLOT(stop()));
}

// A timer started on a thread of the standard library, which has no event loop for it.
TEST(Probe, ATimerOnAnotherThread)
{
    std::thread([] {
        QTimer timer;
        timer.start(10);
    }).join();
}

TEST(Probe, AnExpectedWarningPasses)
{
    const QvTest::TExpectedWarning expected(QStringLiteral("Query results lost"));
    std::thread([] { qWarning("QPSQLDriver::getResult: Query results lost"); }).join();
    EXPECT_EQ(expected.Seen(), 1);
}
