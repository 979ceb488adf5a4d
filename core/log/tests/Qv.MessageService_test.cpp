/*
 * Checks what AskYesNo does when nobody can be asked: it returns the caller's default and writes
 * one log line with the question and the answer. Each test swaps the system log's writer for a
 * capturing one through TCapturedLog and compares the captured lines.
 */
#include "core/log/Qv.Log.h"
#include "core/log/Qv.MessageService.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QThread>

namespace {

class TCapturingWriter : public IQvSystemLogWriter
{
public:
    QStringList Lines;
    // Only plain text messages are kept; the overload with arguments drops its input.
    void WriteLog(const QString& message, TLogLevel) override { Lines << message; }
    void WriteLog(const QString&, const QVariantList&, TLogLevel) override {}
};

struct TCapturedLog
{
    std::shared_ptr<TCapturingWriter> Writer = std::make_shared<TCapturingWriter>();
    TCapturedLog()
    {
        // The resolver holds its own shared pointer, so the writer lives as long as the resolver
        // does.
        TQvSystemLog::SetWriterResolver([w = Writer] { return w; });
    }
    ~TCapturedLog() { TQvSystemLog::SetWriterResolver(nullptr); }
};

} // namespace

TEST(QvMessageService, QuestionWithoutServiceTakesItsDefaultAndIsLogged)
{
    TCapturedLog log;
    TQvMessageService::Register(nullptr);
    EXPECT_FALSE(TQvMessageService::AskYesNo("Newer data", "Errors may occur if you continue.",
                                             QString(), TQvMsgType::mtWarning, false));
    EXPECT_TRUE(TQvMessageService::AskYesNo("Check the integrity of the restored data?", QString(),
                                            QString(), TQvMsgType::mtInformation, true));
    // The second question has an empty message, so its line has no " | " part.
    EXPECT_EQ(QStringList({"Newer data | Errors may occur if you continue. - answered No",
                           "Check the integrity of the restored data? - answered Yes"}),
              log.Writer->Lines);
}

TEST(QvMessageService, QuestionFromAnotherThreadTakesItsDefault)
{
    TCapturedLog log;
    bool answer = false;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        answer = TQvMessageService::AskYesNo("Go on?", QString(), QString(), TQvMsgType::mtWarning,
                                             true);
    }));
    worker->start();
    // The worker writes answer and Lines, so they may be read only after it has ended.
    worker->wait();
    EXPECT_TRUE(answer);
    EXPECT_EQ(QStringList({"Go on? - answered Yes"}), log.Writer->Lines);
}
