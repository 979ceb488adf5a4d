#pragma once

// What the hosted-mode controllers share: the dialogs they show (through seams, so that the
// controllers stay below the user interface and a test can stand in for the dialogs), the open
// dataset's session, and the run that reports from a pool task to the main thread.

#include "backup/Qv.Backup.Interfaces.h"
#include "core/log/Qv.MessageService.h"

#include <QFuture>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <memory>

class IBackupRestoreStageProvider
{
public:
    virtual ~IBackupRestoreStageProvider() = default;
    virtual int Count() const = 0;
    // The stage's caption; blank for an index out of range.
    virtual QString GetStage(int aIndex) const = 0;
};

class TQvStageProvider : public IBackupRestoreStageProvider
{
public:
    explicit TQvStageProvider(QStringList aStages)
        : fStages(std::move(aStages))
    {}
    int Count() const override { return int(fStages.size()); }
    QString GetStage(int aIndex) const override { return fStages.value(aIndex); }

private:
    QStringList fStages;
};

// What the location dialog is asked to show.
struct TBackupLocationRequest
{
    QString Caption;
    QString Title;
    QString Description;
    QString OkLabel;
    QString LearnMoreUrl;
    QString NoFoldersListedUrl;
    TBackupRestore Type = brUndefined;
};

struct TBackupLocationChoice
{
    QString Location;
    bool IncludeMappingImages = false;
};

// The staged progress window, used on the main thread only.
class IBackupRestoreProgressView
{
public:
    virtual ~IBackupRestoreProgressView() = default;
    virtual void UpdateProgress(int aTotal, int aProgress, int aStageTotal, int aStageProgress,
                                TBackupStageType aStageType, const QString& aDescription,
                                TBackupErrorListPtr aErrors) = 0;
    virtual void SetOnOkCancelClick(std::function<void()> aHandler) = 0;
    // Shows the window modally until Close.
    virtual void ShowModal() = 0;
    virtual void Close() = 0;
    virtual bool IsVisible() const = 0;
};

struct TBackupControllerDialogs
{
    // The location dialog: true on OK, with the choice.
    std::function<bool(const TBackupLocationRequest&, TBackupLocationChoice&)> ChooseLocation;
    std::function<std::unique_ptr<IBackupRestoreProgressView>(
        const QString& aCaption, TBackupRestore aType,
        std::shared_ptr<IBackupRestoreStageProvider> aStages)>
        MakeProgress;
};

// The open dataset as the controllers see it. The calls that touch the session run on the main
// thread, where its connections live.
struct TBackupSessionAccess
{
    std::function<QString()> DataFolder;
    std::function<void()> Disconnect;
    std::function<void()> Reconnect;
    // The dataset identity's first and second name lines.
    std::function<QStringList()> NameLines;
};
// Over the program's session and the open dataset's identity.
TBackupSessionAccess ProgramSessionAccess();

// "<host>/live/userguide<section>" of the family's site.
QString LiveUserGuideUrl(const QString& aSection);
QString LearnMoreLink(const QString& aUrl);
QString NoFoldersListedLink(const QString& aUrl);

// A folder of the run's own in the per-user temporary folder, private to the user, removed with
// the object: the temporary archive lies in it, so no other program can take or swap its name.
std::unique_ptr<QTemporaryDir> NewPrivateTempFolder();

// "Restore && overwrite data" and "Do not restore" with their notes: the buttons of every
// question before data is overwritten.
QList<TQvCommandButton> RestoreOverwriteButtons();

// Runs the call on the main thread and waits for it; on the main thread it simply runs.
void RunOnMainThread(const std::function<void()>& aCall);

// "1.52 MB/3.04 MB".
QString CopiedOfSizeText(qint64 aCopied, qint64 aSize);

// A file copy's progress as a report of the progress window, whose range is an int: sizes past
// its range are reported in thousandths.
struct TCopyProgressReport
{
    int Total;
    int Position;
    TBackupStageType Type;
    QString Text;
};
TCopyProgressReport CopyProgressReport(qint64 aCopied, qint64 aSize);

// One run of a hosted-mode controller: the progress window, the cancel flag and the pool task.
// Reports from the task are queued to the main thread and dropped once no window exists.
class TQvLiveRun
{
public:
    TQvLiveRun(TBackupControllerDialogs aDialogs, int aStageCount);
    ~TQvLiveRun();

    // Makes the window, starts the work on a pool task and shows the window until it closes;
    // returns once the task has ended.
    void Run(const QString& aCaption, TBackupRestore aType,
             std::shared_ptr<IBackupRestoreStageProvider> aStages, std::function<void()> aOnButton,
             std::function<void()> aWork);

    void Report(int aTotal, int aPosition, const QString& aDescription, TBackupStageType aType,
                int aStage, const TBackupErrorListPtr& aErrors = nullptr);
    // Closes the window when it is visible.
    void CloseDialog();
    // Closes the window now; main thread only.
    void CloseNow();

    const TBackupControllerDialogs& Dialogs() const { return fDialogs; }
    // The work has reached its last state (complete, or an error the window keeps showing): the
    // button now closes the window, whatever the task still tidies up.
    void SetEnded() { fEnded = true; }
    bool Ended() const { return fEnded; }
    void Cancel() { fCancelled = true; }
    bool Cancelled() const { return fCancelled; }
    bool TaskFinished() const { return fTask.isFinished(); }

private:
    TBackupControllerDialogs fDialogs;
    int fStageCount;
    std::shared_ptr<IBackupRestoreProgressView> fView;
    std::atomic_bool fCancelled = false;
    std::atomic_bool fEnded = false;
    QFuture<void> fTask;
};
