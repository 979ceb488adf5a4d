/*
 * Carries messages and questions from code with no user interface to the service registered at
 * that moment, and writes them to the system log when there is none. Both threads and registration
 * are settled in two helpers: OnMainThread decides whether a call may run here, and Run picks the
 * service and makes the call. Show queues itself to the main thread from elsewhere, while the Ask
 * methods return their fallback answer there and then. The registered pointer is the one piece of
 * shared state, and ServiceLock guards it.
 */
#include "core/log/Qv.MessageService.h"

#include "core/base/MvFiles.h"
#include "core/log/Qv.Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QThread>

namespace {

// Guards the pointer that Service() returns, not the calls made on the service.
QMutex ServiceLock;
// Hands out a reference to the shared pointer itself, so a caller must hold ServiceLock while
// using it.
std::shared_ptr<IQvMessageService>& Service()
{
    static std::shared_ptr<IQvMessageService> service;
    return service;
}

// Empty parts are dropped before joining, so {"Title", "", "Details"} gives "Title | Details" with
// no gap. The suffix is added last and stays as given.
void WriteToLog(QStringList parts, TLogLevel level, const QString& suffix = QString())
{
    parts.removeAll(QString());
    TQvSystemLog::WriteLog(
        parts.join(QStringLiteral(" | ")).replace(QStringLiteral("\r\n"), QStringLiteral("|")) +
            suffix,
        level);
}

// Stands in while no user interface is registered: the message is kept in the system log.
class TLogMessageService : public IQvMessageService
{
public:
    void EndAllBusy() override {}
    void ProductTechnicalMsg(const QString& title, const QString& message, const QString& details,
                             const QString&, TQvMsgType type) override
    {
        // Only mtError is logged as an error; mtWarning and mtInformation both become plWarn.
        WriteToLog({title, message, details}, type == TQvMsgType::mtError ? plError : plWarn);
    }
    void ProductWarningMsg(const QString& title, const QString& message, const QString& details,
                           const QString&) override
    {
        WriteToLog({title, message, details}, plWarn);
    }
    void ProductWarningLinkMsg(const QString& title, const QString& message) override
    {
        WriteToLog({title, message}, plWarn);
    }
    void ProductInfoMsgEx(const QString& title, const QString& message) override
    {
        WriteToLog({title, message}, plInfo);
    }
    void ShowMessage(const QString& text) override { WriteToLog({text}, plWarn); }
};

// Without an application object there is no main thread to queue to, so the calling thread counts
// as it.
bool OnMainThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void Run(const std::function<void(IQvMessageService&)>& call)
{
    std::shared_ptr<IQvMessageService> service;
    {
        // The lock covers only the copy. The call runs outside it, so it may itself register or
        // show something without a deadlock, and the copy keeps the service alive if another
        // thread replaces it meanwhile.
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

// Off the main thread the call outlives this method, so whatever it captures must be held by
// value. The service is looked up when the queued call runs, not when it is queued.
void TQvMessageService::Show(std::function<void(IQvMessageService&)> call)
{
    if (OnMainThread()) {
        Run(call);
        return;
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [call = std::move(call)] { Run(call); },
        Qt::QueuedConnection);
}

bool TQvMessageService::AskYesNo(const QString& title, const QString& message,
                                 const QString& caption, TQvMsgType type, bool defaultYes)
{
    // Goes straight to the log service even when a real one is registered: the line ends in " -
    // answered Yes" or " - answered No", after defaultYes.
    if (!OnMainThread())
        return TLogMessageService().YesNoQuestion(title, message, caption, type, defaultYes);
    bool answer = defaultYes;
    Run([&](IQvMessageService& service) {
        answer = service.YesNoQuestion(title, message, caption, type, defaultYes);
    });
    return answer;
}

bool TQvMessageService::AskInput(const QString& caption, const QString& prompt, QString& aValue)
{
    if (!OnMainThread())
        return false;
    bool answer = false;
    // Capturing by reference is fine here, because Run returns only after the call is done.
    Run([&](IQvMessageService& service) { answer = service.InputQuery(caption, prompt, aValue); });
    return answer;
}

int TQvMessageService::AskCommand(const QString& caption, const QString& title, const QString& text,
                                  const QList<TQvCommandButton>& buttons, bool withCancel,
                                  TQvMsgType type)
{
    if (!OnMainThread())
        return TLogMessageService().CommandQuestion(caption, title, text, buttons, withCancel,
                                                    type);
    int answer = -1;
    Run([&](IQvMessageService& service) {
        answer = service.CommandQuestion(caption, title, text, buttons, withCancel, type);
    });
    return answer;
}

void TQvMessageService::WarnAndLog(const QString& title, const QString& message)
{
    // Logged at once on the calling thread, so the line does not depend on the queued box being
    // reached.
    TQvSystemLog::WriteLog(title + QLatin1Char(' ') + message, plWarn);
    Show([title, message](IQvMessageService& service) {
        service.ProductWarningMsg(title, message, QString(), QString());
    });
}

// Returns aOpened unchanged, so a caller can return the result directly.
bool TellWhenNotOpened(bool aOpened, const QString& aWhat)
{
    if (aOpened)
        return true;
    const QString title = QStringLiteral("Could not open %1.").arg(aWhat);
    TQvMessageService::WarnAndLog(
        title, QStringLiteral("This desktop has no program that opens it, such as a file manager "
                              "or a web browser."));
    return false;
}

bool ShowFolderOfFile(const QString& aFile)
{
    return TellWhenNotOpened(ShowFileInExplorer(aFile),
                             QStringLiteral("the folder %1")
                                 .arg(QDir::toNativeSeparators(QFileInfo(aFile).absolutePath())));
}

bool IQvMessageService::InputQuery(const QString&, const QString&, QString&)
{
    return false;
}

// The buttons are not logged, and -1 reads to the caller like a question closed without a choice.
int IQvMessageService::CommandQuestion(const QString&, const QString& title, const QString& text,
                                       const QList<TQvCommandButton>&, bool, TQvMsgType type)
{
    WriteToLog({title, text}, type == TQvMsgType::mtError ? plError : plWarn,
               QStringLiteral(" - not answered"));
    return -1;
}

bool IQvMessageService::YesNoQuestion(const QString& title, const QString& message, const QString&,
                                      TQvMsgType type, bool defaultYes)
{
    WriteToLog({title, message}, type == TQvMsgType::mtError ? plError : plWarn,
               defaultYes ? QStringLiteral(" - answered Yes") : QStringLiteral(" - answered No"));
    return defaultYes;
}
