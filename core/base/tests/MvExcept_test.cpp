#include "core/base/MvDataExcept.h"
#include "core/base/MvExcept.h"
#include "core/base/MvLegacyAssert.h"
#include "core/base/PExceptX.h"
#include "core/base/Qv.Types.WebExceptions.h"
#include "platform/os/KnownFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <type_traits>

namespace {

// Collects what reaches the unhandled-exception handler during one test.
class TCapturedErrors
{
public:
    TCapturedErrors()
    {
        FPrevious = SetUnhandledExceptionHook(
            [this](const std::exception& error, const std::source_location& where) {
                FMessages << QString::fromUtf8(error.what());
                FIsAssert << (dynamic_cast<const EMvAssert*>(&error) != nullptr);
                FLines << static_cast<int>(where.line());
            });
    }
    ~TCapturedErrors() { SetUnhandledExceptionHook(FPrevious); }

    QStringList FMessages;
    QList<bool> FIsAssert;
    QList<int> FLines;

private:
    TUnhandledExceptionHook FPrevious;
};

} // namespace

TEST(MvExcept, ExceptionTree)
{
    static_assert(std::is_base_of_v<EMvException, EQvException>);
    static_assert(std::is_base_of_v<EMvException, EMvAssert>);
    static_assert(!std::is_base_of_v<EQvException, EMvAssert>);
    static_assert(std::is_base_of_v<EQvException, ESessionNotActive>);
    static_assert(std::is_base_of_v<EQvException, EQvLiveCompanyCodeNotFound>);
    static_assert(std::is_base_of_v<EMvException, EWebException>);
    static_assert(!std::is_base_of_v<EQvException, EWebException>);
    static_assert(std::is_base_of_v<EMvException, EInvalidCodeException>);

    try {
        throw EAccountNotFound(QStringLiteral("Account 1-2000 not found"));
    } catch (const EMvException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Account 1-2000 not found"));
        EXPECT_STREQ(e.what(), "Account 1-2000 not found");
    }

    EWebException web(QStringLiteral("Call failed"), QStringLiteral("more"), QStringLiteral("raw"),
                      true);
    EXPECT_EQ(web.Message(), QStringLiteral("Call failed"));
    EXPECT_EQ(web.MoreInfo(), QStringLiteral("more"));
    EXPECT_EQ(web.RawMessage(), QStringLiteral("raw"));
    EXPECT_TRUE(web.Timeout());
    EXPECT_FALSE(web.AllowAlertSuppression());
    web.SetAllowAlertSuppression(true);
    EXPECT_TRUE(web.AllowAlertSuppression());
}

TEST(MvLegacyAssert, FailedAssertionsReachTheHandlerAndTheCallerGoesOn)
{
    TCapturedErrors captured;
    EXPECT_TRUE(LegacyAssert(true, QStringLiteral("never shown")));
    const int line = __LINE__ + 1;
    EXPECT_FALSE(LegacyAssert(false, QStringLiteral("Balance is out")));
    LegacyAssertFailed(QStringLiteral("bad state"));

    ASSERT_EQ(captured.FMessages.size(), 2);
    EXPECT_EQ(captured.FMessages[0], QStringLiteral("Balance is out"));
    EXPECT_FALSE(captured.FIsAssert[0]);
    EXPECT_EQ(captured.FLines[0], line);
    EXPECT_EQ(captured.FMessages[1], QStringLiteral("ASSERTION FAILURE- bad state"));
    EXPECT_TRUE(captured.FIsAssert[1]);
    EXPECT_EQ(captured.FLines[1], line + 1);
}

TEST(MvLegacyAssert, WithoutAHandlerTheMessageGoesToStderr)
{
    const TUnhandledExceptionHook previous = SetUnhandledExceptionHook({});
    testing::internal::CaptureStderr();
    LegacyAssertFailed(QStringLiteral("to stderr"));
    const std::string err = testing::internal::GetCapturedStderr();
    SetUnhandledExceptionHook(previous);
    EXPECT_NE(err.find("ASSERTION FAILURE- to stderr"), std::string::npos) << err;
}

TEST(MvExcept, NamedMutexHeldInThisProcess)
{
    const QString name = QStringLiteral("qv_test_%1").arg(QCoreApplication::applicationPid());
    EXPECT_FALSE(NamedMutexExists(name));
    {
        TMvNamedMutex holder(name);
        ASSERT_TRUE(holder.Held());
        EXPECT_TRUE(NamedMutexExists(name));
        // The probe must not take the mutex away from its holder.
        EXPECT_TRUE(NamedMutexExists(name));
        TMvNamedMutex second(name);
        EXPECT_FALSE(second.Held());
    }
    EXPECT_FALSE(NamedMutexExists(name));
    EXPECT_FALSE(NamedMutexExists(QString()));
}

TEST(MvExcept, NamedMutexNameCannotLeaveTheTemporaryFolder)
{
    const QString file = NamedMutexFileName(QStringLiteral("../../etc/x"));
    EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(QvOs::TempDir()).absoluteFilePath());
    EXPECT_NE(NamedMutexFileName(QStringLiteral("a/b")), NamedMutexFileName(QStringLiteral("a_b")));
}

TEST(MvExcept, NamedMutexHeldByAnotherProcess)
{
    const QString name = QStringLiteral("qv_other_%1").arg(QCoreApplication::applicationPid());
    // A lock file written by a live process of another name, as a running program leaves it.
    QProcess sleeper;
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(sleeper.waitForStarted());
    QFile lock(NamedMutexFileName(name));
    ASSERT_TRUE(QDir().mkpath(QvOs::TempDir()));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(sleeper.processId()) + "\nsleep\n" +
               QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();
    EXPECT_TRUE(NamedMutexExists(name));

    sleeper.kill();
    sleeper.waitForFinished();
    // Its holder is gone: the lock is stale and the mutex no longer exists.
    EXPECT_FALSE(NamedMutexExists(name));
    QFile::remove(lock.fileName());
}
