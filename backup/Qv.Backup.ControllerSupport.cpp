/*
 * Runs a controller's work on a pool thread while the main thread shows a modal progress window,
 * and supplies the session calls, texts and temporary folder that go with it. Traffic from the
 * task takes two routes: progress and close requests are queued and not waited for, while session
 * calls block the task until the main thread has made them. The main thread therefore has to keep
 * handling events for as long as the task lives, even after the window has closed. The task and
 * the window's button handler share the atomic cancelled and ended flags, and the window outlives
 * the task.
 */
#include "backup/Qv.Backup.ControllerSupport.h"

#include "core/app/Qv.Service.LaunchWebURL.h"
#include "datasets/Qv.DataIdent.h"
#include "datasets/Qv.Session.DBUtil.h"
#include "datasets/Qv.Session.h"
#include "platform/os/KnownFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QPromise>
#include <QScopeGuard>
#include <QThread>
#include <QThreadPool>
#include <limits>

TBackupSessionAccess ProgramSessionAccess()
{
    TBackupSessionAccess access;
    // The session is looked up at the time of the call, so one opened or closed later is
    // respected; with none open the folder is an empty string. Capturing the local by reference
    // works because RunOnMainThread returns only after the call has run.
    access.DataFolder = [] {
        QString folder;
        RunOnMainThread([&folder] {
            if (TQuorvelSession* session = QvSession())
                folder = session->DataDir_Long();
        });
        return folder;
    };
    access.Disconnect = [] {
        RunOnMainThread([] {
            if (TQuorvelSession* session = QvSession())
                session->ReconnectDatasetSession(false, false);
        });
    };
    access.Reconnect = [] {
        RunOnMainThread([] {
            if (TQuorvelSession* session = QvSession())
                session->ReconnectDatasetSession(true, false);
        });
    };
    access.NameLines = [] {
        QStringList lines;
        RunOnMainThread([&lines] {
            if (TDataIdentification* identity = QvDataID())
                lines = {identity->DataName1(), identity->DataName2()};
        });
        return lines;
    };
    return access;
}

QString LiveUserGuideUrl(const QString& aSection)
{
    // aSection is appended as it stands, so it has to bring its own leading separator.
    return TQvWebAddresses().FamilySite + QStringLiteral("/live/userguide") + aSection;
}

QString LearnMoreLink(const QString& aUrl)
{
    return QStringLiteral("<a href=\"%1\">Learn more...</a>").arg(aUrl);
}

QString NoFoldersListedLink(const QString& aUrl)
{
    return QStringLiteral("<a href=\"%1\">No folders listed?...</a>").arg(aUrl);
}

std::unique_ptr<QTemporaryDir> NewPrivateTempFolder()
{
    QvOs::MakePrivatePath(QvOs::TempDir());
    // QTemporaryDir replaces the X's with random characters. It reports failure through isValid()
    // and does not throw, so the caller has to check that.
    return std::make_unique<QTemporaryDir>(
        QDir(QvOs::TempDir()).filePath(QStringLiteral("Backup-XXXXXX")));
}

QList<TQvCommandButton> RestoreOverwriteButtons()
{
    // The doubled ampersand shows as a single one on a button, where a lone one would mark a
    // shortcut key.
    return {{QStringLiteral("Restore && overwrite data"),
             QStringLiteral("This will overwrite all data. This operation is not reversible.")},
            {QStringLiteral("Do not restore"),
             QStringLiteral("Cancel the restore operation. Current data will not be touched.")}};
}

void RunOnMainThread(const std::function<void()>& aCall)
{
    QCoreApplication* app = QCoreApplication::instance();
    // Queuing to the own thread and blocking on it would deadlock, hence the direct call. Without
    // an application object there is no main thread to ask, so the call runs where it is.
    if (!app || QThread::currentThread() == app->thread()) {
        aCall();
        return;
    }
    QMetaObject::invokeMethod(app, aCall, Qt::BlockingQueuedConnection);
}

QString CopiedOfSizeText(qint64 aCopied, qint64 aSize)
{
    return FormatByteSize(aCopied) + QLatin1Char('/') + FormatByteSize(aSize);
}

TCopyProgressReport CopyProgressReport(qint64 aCopied, qint64 aSize)
{
    TCopyProgressReport report{int(aSize), int(aCopied),
                               aCopied < aSize ? bstProgress : bstFinished,
                               CopiedOfSizeText(aCopied, aSize)};
    // With 3,000,000,000 bytes in all and 1,500,000,000 copied, this gives position 500 of 1000.
    // An empty file never gets here, so the division has no zero to meet; it is reported as
    // finished, 0 of 0.
    if (aSize > std::numeric_limits<int>::max()) {
        report.Total = 1000;
        report.Position = int(aCopied * 1000 / aSize);
    }
    return report;
}

TQvLiveRun::TQvLiveRun(TBackupControllerDialogs aDialogs, int aStageCount)
    : fDialogs(std::move(aDialogs))
    , fStageCount(aStageCount)
{}

TQvLiveRun::~TQvLiveRun()
{
    // The task uses this object, so it has to end before the members go.
    fTask.waitForFinished();
}

void TQvLiveRun::Run(const QString& aCaption, TBackupRestore aType,
                     std::shared_ptr<IBackupRestoreStageProvider> aStages,
                     std::function<void()> aOnButton, std::function<void()> aWork)
{
    fCancelled = false;
    fEnded = false;
    fView.reset();
    fView = fDialogs.MakeProgress(aCaption, aType, std::move(aStages));
    fView->SetOnOkCancelClick(std::move(aOnButton));
    // The pool takes a copyable function and QPromise can only be moved, so the task holds it
    // through a shared pointer.
    auto promise = std::make_shared<QPromise<void>>();
    fTask = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([this, promise, work = std::move(aWork)] {
        // Declared outside the try block, so the future finishes only after the work or the error
        // handling is over, also when an exception ends it.
        const auto finish = qScopeGuard([&promise] { promise->finish(); });
        try {
            work();
        } catch (const std::exception& e) {
            // Nothing may escape a pool thread: the run ends and the user is told why, unless
            // the user had cancelled it already.
            CloseDialog();
            if (!fCancelled.exchange(true)) {
                const QString message = QString::fromUtf8(e.what());
                TQvMessageService::Show([message](IQvMessageService& service) {
                    service.ProductTechnicalMsg(message, QString(), QString(), QString(),
                                                TQvMsgType::mtError);
                });
            }
        }
    });
    fView->ShowModal();
    // The window may close while the task cleans up after a cancel; the task ends before the
    // run's state goes. The main thread keeps serving it meanwhile, since the task hands the
    // session's calls to it.
    if (!fTask.isFinished()) {
        QFutureWatcher<void> watcher;
        QEventLoop loop;
        QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(fTask);
        // The future may have finished since the first test, and then there is nothing to wait
        // for. If it finishes after this one, the watcher's signal arrives as an event inside the
        // loop and ends it.
        if (!fTask.isFinished())
            loop.exec();
    }
    fView.reset();
}

void TQvLiveRun::Report(int aTotal, int aPosition, const QString& aDescription,
                        TBackupStageType aType, int aStage, const TBackupErrorListPtr& aErrors)
{
    // The task may read fView here because Run sets it before the task starts and clears it after
    // the task has ended. The queued call holds only a weak pointer and copies, so it can arrive
    // late without keeping the window alive or touching this object.
    const std::weak_ptr<IBackupRestoreProgressView> view = fView;
    const int stages = fStageCount;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [view, aTotal, aPosition, aDescription, aType, aStage, stages, aErrors] {
            if (const auto shown = view.lock())
                shown->UpdateProgress(aTotal, aPosition, stages, aStage, aType, aDescription,
                                      aErrors);
        },
        Qt::QueuedConnection);
}

void TQvLiveRun::CloseDialog()
{
    const std::weak_ptr<IBackupRestoreProgressView> view = fView;
    // Queued behind the reports the task has already sent, so the window shows those before it
    // closes.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [view] {
            if (const auto shown = view.lock(); shown && shown->IsVisible())
                shown->Close();
        },
        Qt::QueuedConnection);
}

void TQvLiveRun::CloseNow()
{
    if (fView)
        fView->Close();
}
