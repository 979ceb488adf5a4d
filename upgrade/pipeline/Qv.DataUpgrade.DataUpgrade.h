#pragma once

// The pipeline that brings the open dataset up to the program's data version: exclusive use,
// snapshot, legacy upgrade, the pre-migration stage, the schema migration, the post-migration
// stage, the key re-encryption and the version write, with a restore of the snapshot when a
// phase fails or the user cancels. Each long phase is one task on a thread pool; its outcome
// comes back to the main thread, which sends the phase's signal, and the next phase starts
// from that signal. Every upgrade ends with exactly one of "v10_DUC", "v10_DUCC", "v10_DUEC".

#include "upgrade/pipeline/Qv.DataUpgrade.DatabaseProvider.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Interfaces.h"

#include <QFuture>
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>

class IQvSignalClient;
class QThreadPool;

class TQvDataUpgrade : public IQvDataUpgrade
{
public:
    // Made on the main thread; aPool null for the application's pool.
    TQvDataUpgrade(std::shared_ptr<IQvDataUpgradeEnvironment> aEnvironment,
                   std::shared_ptr<IQvDataUpgradeLogging> aLogging,
                   std::shared_ptr<IQvDataUpgradeSnapshot> aSnapshot,
                   std::shared_ptr<IQvDataUpgradeRunner> aRunner,
                   std::shared_ptr<IQvDataUpgradeRunnerLegacy> aLegacyRunner,
                   std::shared_ptr<IQvSignalClient> aSignalClient,
                   std::shared_ptr<IQvDataUpgradeDatabaseProvider> aDatabaseProvider,
                   std::shared_ptr<IQvDatabaseUpgrader> aDatabaseUpgrader,
                   std::unique_ptr<TQvDataUpgradeItem> aKeyReencryption,
                   QThreadPool* aPool = nullptr);
    // Waits for a phase task that still runs; its outcome is dropped.
    ~TQvDataUpgrade() override;
    TQvDataUpgrade(const TQvDataUpgrade&) = delete;
    TQvDataUpgrade& operator=(const TQvDataUpgrade&) = delete;

    void UpgradeData() override;
    // Heeded when the running phase ends, or before the next one starts; an upgrade that has
    // ended is not changed by it, and a restore runs to its end.
    void Cancel() override;

private:
    enum class TPhase {
        Idle,
        Snapshot,
        Legacy,
        PreStage,
        Migration,
        PostStage,
        KeyReencryption,
        Completing,
        Restoring,
        Ended
    };

    void RegisterSignals();
    // False with the refusal to show when the books cannot be held alone.
    bool CheckExclusiveAccess(QString& aError);
    void DoSnapshot();
    void DoLegacyUpgrade();
    void DoExecuteUpgradeStage(TQvDataUpgradeStage aStage);
    void DoDatabaseMigration();
    void UpgradeDbKeyEncryption();
    void DoUpgradeComplete();
    void DoRestoreSnapshot();
    void DoUpgradeError(const QString& aText, bool aRestore);
    void DoStageFailed(const IQvDataUpgradeResult& aResult);
    void DoUpgradeCancelled(bool aRestore);
    void OnRestoreComplete();
    // A cancel that came while no task ran ends the upgrade before the phase starts.
    bool CancelledBeforePhase(bool aRestore);
    // Runs aWork on the pool; back on the main thread, a raised error ends the upgrade (with
    // a restore when aRestore), a cancel request ends it as cancelled, else aDone runs.
    void RunTask(TPhase aPhase, std::function<void()> aWork, std::function<void()> aDone,
                 bool aRestore);
    void Send(const char* aSignal);
    void Send(const char* aSignal, const QString& aText);
    void Send(const char* aSignal, int aValue);
    void Send(const char* aSignal, const QString& aText, int aValue);
    void End(const char* aSignal, const QString& aText = QString(), int aValue = -1);

    std::shared_ptr<IQvDataUpgradeEnvironment> FEnvironment;
    std::shared_ptr<IQvDataUpgradeLogging> FLogging;
    std::shared_ptr<IQvUpgradeLogger> FLogger;
    std::shared_ptr<IQvDataUpgradeSnapshot> FSnapshot;
    std::shared_ptr<IQvDataUpgradeRunner> FRunner;
    std::shared_ptr<IQvDataUpgradeRunnerLegacy> FLegacyRunner;
    std::shared_ptr<IQvSignalClient> FSignalClient;
    std::shared_ptr<IQvDataUpgradeDatabaseProvider> FDatabaseProvider;
    std::shared_ptr<IQvDatabaseUpgrader> FDatabaseUpgrader;
    std::unique_ptr<TQvDataUpgradeItem> FKeyReencryption;
    QThreadPool* FPool;
    // The main thread's receiver of the tasks' outcomes; gone with the pipeline.
    std::unique_ptr<QObject> FContext;
    QFuture<void> FCurrentTask;
    TPhase FPhase = TPhase::Idle;
    std::atomic<bool> FCancelRequested = false;
    // Set by the restore's task when it fails; read on the main thread after.
    std::atomic<bool> FRestoreFailed = false;
    QString FError;
    // Exclusive use of the dataset, from the access check to the upgrade's end.
    std::unique_ptr<IQvDatasetLock> FExclusiveUse;
};
