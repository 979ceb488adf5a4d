/*
 * Takes a set of books through its upgrade as a chain of phases: exclusive use, snapshot, legacy
 * upgrade for data before 9.5, first stage, migration, second stage, key re-encryption and the new
 * data version. Long work runs on a pool thread through RunTask, whose queued completion sends a
 * signal, and the handler of that signal starts the next phase. FPhase says which signal may move
 * the chain on, while FError and FCancelRequested decide how it ends. Once the snapshot is taken,
 * a failure or cancellation goes through a restore before End sends the last signal.
 */
#include "upgrade/pipeline/Qv.DataUpgrade.DataUpgrade.h"

#include "core/base/Qv.Version.h"
#include "core/signals/Qv.Service.SignalClient.h"
#include "datasets/Qv.Dataset.Lock.h"
#include "platform/db/DbTypes.h"

#include <QCoreApplication>
#include <QDir>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

QString MessageOf(const std::exception& aError)
{
    return QString::fromUtf8(aError.what());
}

const QString ExclusiveAccessText = QStringLiteral(
    "Could not gain exclusive access to this set of books. Please ensure nobody else is "
    "currently using this set of books and then try upgrading again.");
const QString DamagedText =
    QStringLiteral("This set of books is damaged and cannot be upgraded. Restore it from a "
                   "backup, or choose another set of books.");

} // namespace

// A null aPool means the application's global pool. FContext belongs to the constructing thread,
// and task completions are delivered there, so the object has to be made on the thread that is to
// drive the phases. The logging and key re-encryption objects are used at once and must not be
// null.
TQvDataUpgrade::TQvDataUpgrade(std::shared_ptr<IQvDataUpgradeEnvironment> aEnvironment,
                               std::shared_ptr<IQvDataUpgradeLogging> aLogging,
                               std::shared_ptr<IQvDataUpgradeSnapshot> aSnapshot,
                               std::shared_ptr<IQvDataUpgradeRunner> aRunner,
                               std::shared_ptr<IQvDataUpgradeRunnerLegacy> aLegacyRunner,
                               std::shared_ptr<IQvSignalClient> aSignalClient,
                               std::shared_ptr<IQvDataUpgradeDatabaseProvider> aDatabaseProvider,
                               std::shared_ptr<IQvDatabaseUpgrader> aDatabaseUpgrader,
                               std::unique_ptr<TQvDataUpgradeItem> aKeyReencryption,
                               QThreadPool* aPool)
    : FEnvironment(std::move(aEnvironment))
    , FLogging(std::move(aLogging))
    , FLogger(FLogging->GetLogger())
    , FSnapshot(std::move(aSnapshot))
    , FRunner(std::move(aRunner))
    , FLegacyRunner(std::move(aLegacyRunner))
    , FSignalClient(std::move(aSignalClient))
    , FDatabaseProvider(std::move(aDatabaseProvider))
    , FDatabaseUpgrader(std::move(aDatabaseUpgrader))
    , FKeyReencryption(std::move(aKeyReencryption))
    , FPool(aPool ? aPool : QThreadPool::globalInstance())
    , FContext(std::make_unique<QObject>())
{
    FKeyReencryption->SetLogger(FLogger);
    RegisterSignals();
}

TQvDataUpgrade::~TQvDataUpgrade()
{
    // A running task uses this object's members, so it must finish first. A completion still
    // queued after that is dropped by Qt when FContext is destroyed.
    FCurrentTask.waitForFinished();
}

void TQvDataUpgrade::Send(const char* aSignal)
{
    Send(aSignal, QString(), -1);
}

void TQvDataUpgrade::Send(const char* aSignal, const QString& aText)
{
    Send(aSignal, aText, -1);
}

void TQvDataUpgrade::Send(const char* aSignal, int aValue)
{
    Send(aSignal, QString(), aValue);
}

// The lambda holds the client itself and not this object, so a signal already queued can still be
// delivered after the upgrade object is gone. Callers without a text or value send an empty text
// and -1.
void TQvDataUpgrade::Send(const char* aSignal, const QString& aText, int aValue)
{
    // Always through the main thread's queue, also when sent there: every listener then sees
    // the signals one at a time, in the order they were sent, and a handler that sends the
    // next one never runs inside the handling of the last.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [client = FSignalClient, signal = QString::fromLatin1(aSignal), aText, aValue] {
            client->SendSignal(signal, aText, aValue, nullptr);
        },
        Qt::QueuedConnection);
}

// Only the first call has an effect, so one upgrade sends one final signal. Exclusive use is given
// up before that signal is queued, so a listener can open the books when it arrives.
void TQvDataUpgrade::End(const char* aSignal, const QString& aText, int aValue)
{
    if (FPhase == TPhase::Ended)
        return;
    FPhase = TPhase::Ended;
    FExclusiveUse.reset();
    Send(aSignal, aText, aValue);
}

void TQvDataUpgrade::RegisterSignals()
{
    using namespace QvUpgradeSignals;
    // Each handler acts only in the phase that sends its signal, so that a signal of another
    // upgrade object never moves this one on.
    auto on = [this](const char* aSignal, TPhase aPhase, const std::function<void(int)>& aHandler) {
        // The phase is compared when the signal arrives, not at registration. Handler and phase
        // are captured by copy because the references end with this call.
        if (auto handler = FSignalClient->RegisterFor(QString::fromLatin1(aSignal)))
            handler->OnSignal(
                [this, aPhase, aHandler](const QString&, int32_t aValue, const TObjectPtr&) {
                    if (FPhase == aPhase)
                        aHandler(aValue);
                });
    };
    on(SnapshotComplete, TPhase::Snapshot, [this](int) { DoLegacyUpgrade(); });
    // Both stages report with the same signal, so the stage number and the phase must agree: the
    // stage before the migration leads on to it, the one after it to the key re-encryption. Other
    // combinations are ignored.
    if (auto handler = FSignalClient->RegisterFor(QString::fromLatin1(StageComplete)))
        handler->OnSignal([this](const QString&, int32_t aStage, const TObjectPtr&) {
            if (aStage == static_cast<int>(TQvDataUpgradeStage::dusPreDbMigration) &&
                FPhase == TPhase::PreStage)
                DoDatabaseMigration();
            else if (aStage == static_cast<int>(TQvDataUpgradeStage::dusPostDbMigration) &&
                     FPhase == TPhase::PostStage)
                UpgradeDbKeyEncryption();
        });
    on(MigrationComplete, TPhase::Migration,
       [this](int) { DoExecuteUpgradeStage(TQvDataUpgradeStage::dusPostDbMigration); });
    on(KeyReencrypted, TPhase::KeyReencryption, [this](int) { DoUpgradeComplete(); });
    on(RestoreComplete, TPhase::Restoring, [this](int) { OnRestoreComplete(); });
    // The provider is stopped only when the signal has come through the queue. The phase test
    // keeps another object's completion from stopping the provider of an upgrade still under way.
    if (auto handler = FSignalClient->RegisterFor(QString::fromLatin1(Complete)))
        handler->OnSignal([this] {
            if (FPhase == TPhase::Ended)
                FDatabaseProvider->Stop();
        });
}

// Runs aWork on the pool, then exactly one of DoUpgradeError, DoUpgradeCancelled or aDone on
// FContext's thread, so the phase logic needs no locks of its own. aRestore says whether an error
// or cancellation must bring the snapshot back. It is false for the snapshot and for the restore
// itself, which must not start another restore.
void TQvDataUpgrade::RunTask(TPhase aPhase, std::function<void()> aWork,
                             std::function<void()> aDone, bool aRestore)
{
    FPhase = aPhase;
    FCurrentTask = QtConcurrent::run(
        FPool, [this, work = std::move(aWork), done = std::move(aDone), aRestore] {
            bool failed = false;
            QString error;
            // Nothing may escape from the work: an exception leaving the lambda would skip the
            // queued completion below, and the upgrade would stay in this phase for good.
            try {
                work();
            } catch (const std::exception& e) {
                failed = true;
                error = MessageOf(e);
            } catch (...) {
                failed = true;
                error = QStringLiteral("Unknown error");
            }
            // A connection belongs to the thread that opened it, so it is closed here.
            try {
                FDatabaseProvider->ReleaseThreadConnection();
            } catch (const std::exception& e) {
                // An error of the work itself comes first; trouble in closing the connection is
                // reported only when the work went well.
                if (!failed) {
                    failed = true;
                    error = MessageOf(e);
                }
            }
            QMetaObject::invokeMethod(
                FContext.get(),
                [this, failed, error, done, aRestore] {
                    // A failure outranks a cancellation. While restoring, a cancel request is
                    // passed over: it may be the very reason for the restore, and aDone must still
                    // send RestoreComplete so that OnRestoreComplete chooses the ending.
                    if (failed)
                        DoUpgradeError(error, aRestore);
                    else if (FCancelRequested && FPhase != TPhase::Restoring)
                        DoUpgradeCancelled(aRestore);
                    else
                        done();
                },
                Qt::QueuedConnection);
        });
}

// Catches a request made between the end of one task and the start of the next phase. When it
// returns true, the way to the cancelled ending has already begun and the caller must return at
// once.
bool TQvDataUpgrade::CancelledBeforePhase(bool aRestore)
{
    if (!FCancelRequested)
        return false;
    DoUpgradeCancelled(aRestore);
    return true;
}

// On failure aError holds the advice for the user followed by the engine's own message, and
// nothing is held.
bool TQvDataUpgrade::CheckExclusiveAccess(QString& aError)
{
    // Held to the upgrade's end: nobody else may write what a restore would then discard.
    try {
        FExclusiveUse = FDatabaseProvider->HoldExclusiveUse();
        return true;
    } catch (const EDbError& e) {
        // Damaged books are no matter of who else has them open: the damage is said first.
        aError = (e.Code() == DbErrorCode::Damaged ? DamagedText : ExclusiveAccessText) + u' ' +
                 MessageOf(e);
        return false;
    } catch (const std::exception& e) {
        aError = ExclusiveAccessText + u' ' + MessageOf(e);
        return false;
    }
}

void TQvDataUpgrade::UpgradeData()
{
    // An object serves one upgrade: no phase leads back to Idle, so a second call does nothing.
    if (FPhase != TPhase::Idle)
        return;
    QString error;
    if (!CheckExclusiveAccess(error)) {
        DoUpgradeError(error, false);
        return;
    }
    // At once, not queued: the environment puts the database factory on the upgrade's own
    // connections on this signal, and the snapshot's task, started next, already asks for one.
    // Nothing is sent before it, so the order of the signals stays.
    FSignalClient->SendSignal(QString::fromLatin1(QvUpgradeSignals::Started));
    FLogger->Info(QStringLiteral("Data upgrade started. ") +
                  FEnvironment->GetDataVersion()->ToDataVersionString() + QStringLiteral(" to ") +
                  FEnvironment->GetTargetDataVersion()->ToDataVersionString());
    DoSnapshot();
}

void TQvDataUpgrade::DoSnapshot()
{
    FDatabaseProvider->Stop();
    Send(QvUpgradeSignals::SnapshotStarted);
    // The answer is shared because this method returns before the task has run. The pool thread
    // writes it and the completion, queued afterwards, reads it.
    auto taken = std::make_shared<bool>(false);
    RunTask(
        TPhase::Snapshot, [this, taken] { *taken = FSnapshot->Snapshot(); },
        [this, taken] {
            // Without a fresh snapshot there is nothing to come back to: nothing may change.
            if (!*taken) {
                DoUpgradeError(QStringLiteral("Failed backup data. The snapshot folder could not "
                                              "be freed for a new snapshot."),
                               false);
                return;
            }
            Send(QvUpgradeSignals::SnapshotComplete);
        },
        false);
}

void TQvDataUpgrade::DoLegacyUpgrade()
{
    if (CancelledBeforePhase(true))
        return;
    if (FEnvironment->GetDataVersion()->LessThan(QStringLiteral("9.5"))) {
        FPhase = TPhase::Legacy;
        std::shared_ptr<IQvDataUpgradeResult> result;
        try {
            result = FLegacyRunner->DoUpgrade();
            FDatabaseProvider->ReleaseThreadConnection();
        } catch (const std::exception& e) {
            FDatabaseProvider->ReleaseThreadConnection();
            DoUpgradeError(MessageOf(e), true);
            return;
        }
        // A missing result counts as a failure, just like one that did not succeed.
        if (!result || !result->GetSucceeded()) {
            FLogger->Error(
                QStringLiteral("Legacy upgrade of pre 9.5 data failed. Data upgrade aborted."));
            DoRestoreSnapshot();
            return;
        }
        if (CancelledBeforePhase(true))
            return;
    }
    DoExecuteUpgradeStage(TQvDataUpgradeStage::dusPreDbMigration);
}

// Serves both stages, and the phase chosen here decides which handler branch the StageComplete
// signal may take. A stage without a result is an error; one that failed goes to DoStageFailed,
// which tells errors from cancellations.
void TQvDataUpgrade::DoExecuteUpgradeStage(TQvDataUpgradeStage aStage)
{
    if (CancelledBeforePhase(true))
        return;
    const int stage = static_cast<int>(aStage);
    Send(QvUpgradeSignals::StageStarted, stage);
    auto result = std::make_shared<std::shared_ptr<IQvDataUpgradeResult>>();
    RunTask(
        aStage == TQvDataUpgradeStage::dusPreDbMigration ? TPhase::PreStage : TPhase::PostStage,
        [this, aStage, result] { *result = FRunner->RunStage(aStage); },
        [this, stage, result] {
            if (*result && (*result)->GetSucceeded())
                Send(QvUpgradeSignals::StageComplete, stage);
            else if (*result)
                DoStageFailed(**result);
            else
                DoUpgradeError(QStringLiteral("The upgrade stage gave no result."), true);
        },
        true);
}

void TQvDataUpgrade::DoDatabaseMigration()
{
    if (CancelledBeforePhase(true))
        return;
    // Set here because the shortcut below starts no task that would set it, and the
    // MigrationComplete handler acts only in this phase. After a legacy upgrade the chain thus
    // goes straight on to the second stage.
    FPhase = TPhase::Migration;
    if (FEnvironment->GetLegacyUpgradePerformed()) {
        Send(QvUpgradeSignals::MigrationComplete);
        return;
    }
    FLogger->Info(QStringLiteral("Database migration started."));
    Send(QvUpgradeSignals::MigrationStarted);
    RunTask(
        TPhase::Migration, [this] { FDatabaseUpgrader->UpgradeDatabase(); },
        [this] {
            FLogger->Info(QStringLiteral("Database migration complete."));
            Send(QvUpgradeSignals::MigrationComplete);
        },
        true);
}

// The encryption version is overridden only after DoUpgrade has returned, so a failed
// re-encryption leaves the environment's version as it was.
void TQvDataUpgrade::UpgradeDbKeyEncryption()
{
    if (CancelledBeforePhase(true))
        return;
    RunTask(
        TPhase::KeyReencryption,
        [this] {
            FKeyReencryption->DoUpgrade();
            FEnvironment->OverrideEncryptionVersion(
                FEnvironment->GetTargetDataVersion()->GetMajor());
        },
        [this] { Send(QvUpgradeSignals::KeyReencrypted); }, true);
}

// The version is written before the snapshot is ended: if writing fails, the snapshot is still
// there for the restore that DoUpgradeError starts. From the check above on, a cancellation can no
// longer stop the upgrade.
void TQvDataUpgrade::DoUpgradeComplete()
{
    if (CancelledBeforePhase(true))
        return;
    FPhase = TPhase::Completing;
    try {
        FDatabaseUpgrader->WriteDataVersion(
            FEnvironment->GetTargetDataVersion()->ToDataVersionString());
        FSnapshot->EndSnapshot();
        FDatabaseProvider->ReleaseThreadConnection();
    } catch (const std::exception& e) {
        FDatabaseProvider->ReleaseThreadConnection();
        DoUpgradeError(MessageOf(e), true);
        return;
    }
    End(QvUpgradeSignals::Complete, QStringLiteral("-1"));
}

void TQvDataUpgrade::DoRestoreSnapshot()
{
    FDatabaseProvider->Stop();
    Send(QvUpgradeSignals::RestoreStarted);
    RunTask(
        TPhase::Restoring,
        [this] {
            try {
                FSnapshot->RestoreSnapshot();
            } catch (...) {
                // Set before the error travels on through RunTask, so that DoUpgradeError already
                // sees it and adds the snapshot's location to the message.
                FRestoreFailed = true;
                throw;
            }
        },
        [this] { Send(QvUpgradeSignals::RestoreComplete); }, false);
}

// Keeps the text in FError, which later makes OnRestoreComplete end with an error and not as
// cancelled.
void TQvDataUpgrade::DoUpgradeError(const QString& aText, bool aRestore)
{
    FError = aText;
    // The books are neither old nor new: the user must know where their copy is.
    if (FRestoreFailed)
        FError += QStringLiteral("\r\nThe snapshot of this set of books lies in %1.")
                      .arg(QDir::toNativeSeparators(FSnapshot->SnapshotLocation()));
    FLogger->Error(FError);
    Send(QvUpgradeSignals::Error, FError);
    if (aRestore) {
        DoRestoreSnapshot();
    } else {
        // With nothing to restore, the phase and signal of a finished restore are still used, so
        // both kinds of error reach their end through OnRestoreComplete.
        FPhase = TPhase::Restoring;
        Send(QvUpgradeSignals::RestoreComplete);
    }
}

// Joins the errors line by line: "a" and "b" become "a\r\nb\r\n".
void TQvDataUpgrade::DoStageFailed(const IQvDataUpgradeResult& aResult)
{
    QString text;
    for (int i = 0; i < aResult.GetErrorCount(); ++i)
        text += aResult.GetError(i) + QStringLiteral("\r\n");
    // A step that fails without a word was cancelled by the user at its question: the data
    // comes back and the upgrade ends as cancelled, not as an error.
    if (text.isEmpty() && aResult.GetStatus() == TQvDataUpgradeStatus::durError) {
        DoUpgradeCancelled(true);
        return;
    }
    // Reached without a text only when the status is something other than durError, so the user
    // still gets a message.
    if (text.isEmpty())
        text = QStringLiteral("An upgrade step failed without saying why.");
    DoUpgradeError(text, true);
}

// With a restore, the final signal waits for OnRestoreComplete, which finds FError empty and ends
// as cancelled. Without one, the upgrade ends here.
void TQvDataUpgrade::DoUpgradeCancelled(bool aRestore)
{
    if (aRestore)
        DoRestoreSnapshot();
    else
        End(QvUpgradeSignals::Cancelled);
}

// The value tells listeners how the books stand: NotRestored when the restore itself failed,
// otherwise -1.
void TQvDataUpgrade::OnRestoreComplete()
{
    if (FError.isEmpty())
        End(QvUpgradeSignals::Cancelled);
    else
        End(QvUpgradeSignals::EndedWithError, FError,
            FRestoreFailed ? QvUpgradeSignals::NotRestored : -1);
}

// Only leaves a request: running work is not interrupted, and the flag is read when its task
// completes or before the next phase. Requests before the start, after the end or made a second
// time are ignored.
void TQvDataUpgrade::Cancel()
{
    if (FPhase == TPhase::Idle || FPhase == TPhase::Ended || FCancelRequested)
        return;
    Send(QvUpgradeSignals::CancelRequested);
    FLogger->Info(QStringLiteral("Data upgrade cancellation requested."));
    FCancelRequested = true;
    // A restore half done would leave the books neither old nor new: it runs to its end, which
    // the tools' own time-outs bound, and the upgrade then ends as the restore went.
    if (FPhase == TPhase::Restoring)
        FLogger->Info(QStringLiteral("The snapshot is being restored; the upgrade ends when the "
                                     "restore has finished."));
}
