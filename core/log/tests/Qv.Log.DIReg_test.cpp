#include "core/log/Qv.Log.DIReg.h"

#include "core/log/Qv.Log.Writer.TextFile.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/QvTest.h"

#include <QDir>
#include <QRegularExpression>

TEST(LogModRegistration, OneWriterWithOptionsReadWhenFirstResolved)
{
    int reads = 0;
    const TQvLogOptionReader read = [&](const QString&, const QString& name,
                                        const QString& fallback) {
        ++reads;
        return name == "TextLogFilename" ? QStringLiteral("Export.log") : fallback;
    };
    const QString logsDir = QvTest::TempDir() + "/common/Logs";
    ResetGlobalContainer();
    TLogModRegistration(read, logsDir).Load(GlobalContainer());
    GlobalContainer().Build();
    EXPECT_EQ(0, reads) << "nothing is read before the writer is needed";

    TLogModRegistration::UseGlobalContainer();
    TQvSystemLog::WriteLog("first", plInfo);
    const int readsForTheWriter = reads;
    EXPECT_EQ(3, readsForTheWriter);
    TQvSystemLog::WriteLog("%s", {"second"}, plWarn);
    TQvSystemLog::WriteLog("dropped", plDebug);
    EXPECT_EQ(readsForTheWriter, reads) << "the writer keeps its options";
    EXPECT_EQ(GlobalContainer().Resolve<IQvSystemLogWriter>(),
              GlobalContainer().Resolve<IQvSystemLogWriter>());

    const QStringList files = QDir(logsDir).entryList(QDir::Files);
    ASSERT_EQ(1, files.size());
    EXPECT_TRUE(QRegularExpression("^\\d{8}_Export\\.log$").match(files[0]).hasMatch())
        << files[0].toStdString();
    const QStringList lines =
        QString::fromUtf8(QvTest::ReadFile(logsDir + "/" + files[0])).split("\r\n");
    ASSERT_EQ(3, lines.size());
    EXPECT_TRUE(lines[0].endsWith("][INFO] first")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith("][WARN] second")) << lines[1].toStdString();

    TQvSystemLog::SetWriterResolver(nullptr);
    ResetGlobalContainer();
}
