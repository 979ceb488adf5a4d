// The watch over every test, seen from outside: each probe runs in a process of its own, and how
// it ended is read from its exit code and its output.

#include "testing/QvTestWatch.h"

#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct TProbeRun
{
    int ExitCode = -1;
    QString Output;
    double Seconds = 0;
};

TProbeRun RunProbe(const char* test, int wait = 0)
{
    QProcess probe;
    if (wait > 0) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QV_TEST_UNANSWERED_WAIT_MS"), QString::number(wait));
        probe.setProcessEnvironment(environment);
    }
    probe.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    probe.start(QStringLiteral(QV_TEST_WATCH_PROBE),
                {QStringLiteral("--gtest_filter=Probe.") + QLatin1String(test)});
    EXPECT_TRUE(probe.waitForFinished(120000)) << test;
    return {probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1,
            QString::fromUtf8(probe.readAll()), clock.elapsed() / 1000.0};
}

// A test that leaves a modal window unanswered fails within seconds, naming the window, and goes
// on: the window is closed. Over another window, both are named, the one in front first.
TEST(QvTestWatch, AnUnansweredWindowFailsItsTestInSecondsAndIsClosed)
{
    const struct
    {
        const char* Test;
        QStringList Named;
    } cases[] = {
        {"AWindowNothingAnswers",
         {"TQuestion \"Nobody answers\" (dlgQuestion) showing \"Shall we wait?\""}},
        {"AWindowOverAnotherNothingAnswers",
         {"TQuestion \"Inner window\" (dlgQuestion) showing \"Request permissions now?\"",
          "TQuestion \"Outer window\""}},
    };
    for (const auto& c : cases) {
        const TProbeRun run = RunProbe(c.Test);
        EXPECT_EQ(run.ExitCode, 1) << c.Test << run.Output.toStdString();
        qsizetype at = 0;
        for (const QString& named : c.Named) {
            const qsizetype found = run.Output.indexOf(named, at);
            EXPECT_GE(found, at) << named.toStdString() << "\n" << run.Output.toStdString();
            at = qMax(found, at);
        }
        EXPECT_TRUE(run.Output.contains("with nothing to answer it, and is closed"));
        EXPECT_LT(run.Seconds, QvTest::UnansweredWindowWait() / 1000.0 + 15) << c.Test;
    }
}

TEST(QvTestWatch, AWindowAHandlerAnswersIsLeftAlone)
{
    // A short wait keeps the slow handler's run short.
    const TProbeRun run = RunProbe("AnsweredWindowsPass", 1000);
    EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
}

// Qt's warnings that mean lost work fail the test that raised them, from whichever thread; one
// that the test expects fails nothing.
TEST(QvTestWatch, AWarningOfLostWorkFailsItsTest)
{
    const struct
    {
        const char* Test;
        const char* Warning;
    } cases[] = {
        {"QueryResultsLost", "QPSQLDriver::getResult: Query results lost"},
        {"AQueryOnAClosedDatabase", "QSqlQuery::exec: database not open"},
        {"AConnectionStillInUse", "QSqlDatabasePrivate::removeDatabase: connection 'probe' is "
                                  "still in use"},
        {"ASignalThatIsNotThere", "QObject::connect: No such signal QTimer::expired()"},
        {"ATimerOnAnotherThread", "QObject::startTimer: Timers can only be used with threads "
                                  "started with QThread"},
    };
    for (const auto& c : cases) {
        const TProbeRun run = RunProbe(c.Test);
        EXPECT_EQ(run.ExitCode, 1) << c.Test << run.Output.toStdString();
        EXPECT_TRUE(run.Output.contains(QStringLiteral("Qt warned that work was lost: ") +
                                        QLatin1String(c.Warning)))
            << run.Output.toStdString();
        EXPECT_TRUE(
            run.Output.contains(QStringLiteral("[  FAILED  ] Probe.") + QLatin1String(c.Test)))
            << run.Output.toStdString();
    }
    const TProbeRun expected = RunProbe("AnExpectedWarningPasses");
    EXPECT_EQ(expected.ExitCode, 0) << expected.Output.toStdString();
}

} // namespace
