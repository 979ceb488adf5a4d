#include "core/log/Qv.MessageService.h"

#include "core/log/Qv.Log.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QThread>

namespace {

QMutex ServiceLock;
std::shared_ptr<IQvMessageService>& Service()
{
    static std::shared_ptr<IQvMessageService> service;
    return service;
}

// Stands in while no user interface is registered: the message is kept in the system log.
class TLogMessageService : public IQvMessageService
{
public:
    void EndAllBusy() override {}
    void ProductTechnicalMsg(const QString& title, const QString& message, const QString& details,
                             const QString&, TQvMsgType type) override
    {
        Write({title, message, details}, type == TQvMsgType::mtError ? plError : plWarn);
    }
    void ProductWarningMsg(const QString& title, const QString& message, const QString& details,
                           const QString&) override
    {
        Write({title, message, details}, plWarn);
    }
    void ProductWarningLinkMsg(const QString& title, const QString& message) override
    {
        Write({title, message}, plWarn);
    }
    void ProductInfoMsgEx(const QString& title, const QString& message) override
    {
        Write({title, message}, plInfo);
    }
    void ShowMessage(const QString& text) override { Write({text}, plWarn); }

private:
    static void Write(QStringList parts, TLogLevel level)
    {
        parts.removeAll(QString());
        TQvSystemLog::WriteLog(
            parts.join(QStringLiteral(" | ")).replace(QStringLiteral("\r\n"), QStringLiteral("|")),
            level);
    }
};

void Run(const std::function<void(IQvMessageService&)>& call)
{
    std::shared_ptr<IQvMessageService> service;
    {
        QMutexLocker locker(&ServiceLock);
        service = Service();
    }
    if (!service)
        service = std::make_shared<TLogMessageService>();
    call(*service);
}

} // namespace

void TQvMessageService::Register(std::shared_ptr<IQvMessageService> service)
{
    QMutexLocker locker(&ServiceLock);
    Service() = std::move(service);
}

void TQvMessageService::Show(std::function<void(IQvMessageService&)> call)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        Run(call);
        return;
    }
    QMetaObject::invokeMethod(
        app, [call = std::move(call)] { Run(call); }, Qt::QueuedConnection);
}

bool TQvMessageService::AskYesNo(const QString& title, const QString& message,
                                 const QString& caption, TQvMsgType type, bool defaultYes)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread())
        return TLogMessageService().YesNoQuestion(title, message, caption, type, defaultYes);
    bool answer = defaultYes;
    Run([&](IQvMessageService& service) {
        answer = service.YesNoQuestion(title, message, caption, type, defaultYes);
    });
    return answer;
}

bool IQvMessageService::YesNoQuestion(const QString& title, const QString& message, const QString&,
                                      TQvMsgType type, bool defaultYes)
{
    QStringList parts{title, message};
    parts.removeAll(QString());
    TQvSystemLog::WriteLog(
        parts.join(QStringLiteral(" | ")) +
            (defaultYes ? QStringLiteral(" - answered Yes") : QStringLiteral(" - answered No")),
        type == TQvMsgType::mtError ? plError : plWarn);
    return defaultYes;
}
