/*
 * Runs a restore in four stages, whose numbers 0 to 3 go with the reports to the progress window.
 * Execute asks for the archive and starts the run; Work then calls the stages in order and stops
 * at the first that returns false. Failure and cancellation share one flag, the run's Cancelled(),
 * and fErrorsLeft tells them apart: with errors the window stays open, without them Work closes
 * it. Before the extraction a failure just ends the run; once the new data is in place, a failure
 * or a cancel also goes through Revert.
 */
#include "backup/Qv.Backup.LiveRestoreController.h"

#include "backup/Qv.Backup.DatasetContent.h"
#include "backup/Qv.Backup.ErrorList.h"
#include "core/base/MvFileCopyEx.h"
#include "core/base/MvFiles.h"
#include "core/log/Qv.MessageService.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

// Has to match the number of texts in TQvLiveRestoreStageProvider and the stage numbers 0 to 3
// used below.
const int StageCount = 4;
const QString Caption = QStringLiteral("Quorvel Live Backup");
const QString CancellingText = QStringLiteral("Cancelling, please wait...");
const QString RevertingText = QStringLiteral("Error - reverting to restore point");

TBackupErrorListPtr ErrorListOf(const QString& aText)
{
    auto errors = std::make_shared<TQvBackupErrorList>();
    errors->AddError(aText);
    return errors;
}

} // namespace

TQvLiveRestoreStageProvider::TQvLiveRestoreStageProvider()
    : TQvStageProvider({QStringLiteral("Copying backup to Quorvel Live"),
                        QStringLiteral("Verifying backup"),
                        QStringLiteral("Creating restore point"), QStringLiteral("Restoring")})
{}

bool IsBackupSegmentName(const QString& aFileName)
{
    // For "Smith_001.QVBAK" the base is "Smith_001", with the underscore at index 5 and digits at
    // 6 to 8. A bare "_001" is refused because a name must come before the underscore.
    const QString base = QFileInfo(aFileName).completeBaseName();
    if (base.size() <= 4 || base.at(base.size() - 4) != QLatin1Char('_'))
        return false;
    for (int i = base.size() - 3; i < base.size(); ++i)
        if (!base.at(i).isDigit())
            return false;
    return true;
}

bool IsSegmentedBackup(const QString& aFile)
{
    const QFileInfo chosen(aFile);
    QString base = chosen.completeBaseName();
    // Going back to the common name lets a volume lead to its siblings: "Smith_002" becomes
    // "Smith", and the search is for "Smith_*.QVBAK".
    if (IsBackupSegmentName(chosen.fileName()))
        base.chop(4);
    const QFileInfoList found = chosen.dir().entryInfoList(
        {base + QStringLiteral("_*.QVBAK")}, QDir::Files | QDir::Hidden | QDir::CaseSensitive);
    // The wildcard also lets "Smith_old.QVBAK" through, so each hit has to pass the digit test
    // too.
    for (const QFileInfo& file : found)
        if (IsBackupSegmentName(file.fileName()))
            return true;
    return false;
}

TQvLiveRestoreController::TQvLiveRestoreController(
    std::shared_ptr<IRestore> aRestore, std::shared_ptr<IBackupVerify> aVerify,
    std::shared_ptr<IBackupRestorePoint> aRestorePoint, TBackupControllerDialogs aDialogs,
    TBackupSessionAccess aSession)
    : _restore(std::move(aRestore))
    , _verify(std::move(aVerify))
    , _restorePoint(std::move(aRestorePoint))
    , fSession(std::move(aSession))
    , fRun(std::move(aDialogs), StageCount)
{}

bool TQvLiveRestoreController::Execute(const TBackupBeforeStart& aOnBeforeStart)
{
    _onBeforeStart = aOnBeforeStart;
    SetErrors(nullptr);
    TBackupLocationRequest request;
    request.Caption = QStringLiteral("Start Restore");
    request.Title = QStringLiteral("Restore");
    request.Description = QStringLiteral("Restore a set of books. Restore either from your local "
                                         "computer, or from your Documents (H:) in Quorvel Live.");
    request.OkLabel = QStringLiteral("Start Restore");
    request.LearnMoreUrl = LearnMoreLink(LiveUserGuideUrl(QStringLiteral("#RestoreData")));
    request.NoFoldersListedUrl =
        NoFoldersListedLink(LiveUserGuideUrl(QStringLiteral("#LocalDrivesAndFolders")));
    request.Type = brRestore;
    TBackupLocationChoice choice;
    if (!fRun.Dialogs().ChooseLocation(request, choice))
        return false;
    _sourceBackup = choice.Location;
    if (IsSegmentedBackup(_sourceBackup)) {
        TQvMessageService::Show([](IQvMessageService& service) {
            service.ProductInfoMsgEx(
                QStringLiteral("Segmented backups are not supported on Quorvel Live"), QString());
        });
        return false;
    }
    fRun.Run(
        Caption, brRestore, std::make_shared<TQvLiveRestoreStageProvider>(),
        [this] { OkCancelClick(); }, [this] { Work(); });
    fTempFolder.reset();
    // Every failing stage calls Cancel() too, so the result is false for a failed restore as well
    // as for a cancelled one.
    return !fRun.Cancelled();
}

// The list and its flag change together. An empty list counts as no errors, and passing the
// current list again recomputes the flag after errors were added.
void TQvLiveRestoreController::SetErrors(TBackupErrorListPtr aErrors)
{
    _errors = std::move(aErrors);
    fErrorsLeft = _errors && _errors->HasErrors();
}

// Ends the run at a stage before the dataset is touched. With no errors recorded the stop is taken
// for a cancellation, so aText gives way to the cancelling text and Work closes the window.
void TQvLiveRestoreController::Fail(int aStage, const QString& aText)
{
    fRun.Report(0, 1, fErrorsLeft ? aText : CancellingText, bstError, aStage, _errors);
    fRun.Cancel();
}

void TQvLiveRestoreController::Work()
{
    if (CopyStage() && ConfirmAndVerifyStage())
        RestoreStages();
    // With errors left the window stays for the user to read them, and OkCancelClick closes it.
    if (fRun.Cancelled() && !fErrorsLeft)
        fRun.CloseDialog();
}

bool TQvLiveRestoreController::CopyStage()
{
    fRun.Report(100, 0, QString(), bstProgress, 0);
    fTempFolder = NewPrivateTempFolder();
    _tempBackupFile = fTempFolder->filePath(QStringLiteral("Restore.QVBAK"));
    SetErrors(nullptr);
    bool copied = false;
    try {
        copied = fTempFolder->isValid() &&
                 CopyFileWithProgress(
                     _sourceBackup, _tempBackupFile,
                     [this](int64_t aSize, int64_t aCopied, bool& aCancel) {
                         const TCopyProgressReport report = CopyProgressReport(aCopied, aSize);
                         fRun.Report(report.Total, report.Position, report.Text, report.Type, 0);
                         // This is how a click on Cancel reaches the copy: the flag is looked at
                         // on each progress call.
                         aCancel = fRun.Cancelled();
                     });
    } catch (const std::exception& e) {
        // After a cancel the exception may just be the interrupted copy; recording it would keep
        // the window open on an error.
        if (!fRun.Cancelled())
            SetErrors(ErrorListOf(QString::fromUtf8(e.what())));
    }
    if (copied && !fRun.Cancelled()) {
        fRun.Report(100, 100, QString(), bstFinished, 0);
        return true;
    }
    Fail(0, QStringLiteral("Restore Failed"));
    fTempFolder.reset();
    return false;
}

bool TQvLiveRestoreController::ConfirmAndVerifyStage()
{
    const QString description = _restore->BackupDescription(_tempBackupFile);
    int answer = -1;
    // The lambda writes to a local by reference, so this relies on the call returning only after
    // the user has answered.
    RunOnMainThread([&answer, &description] {
        answer = TQvMessageService::AskCommand(QStringLiteral("Quorvel Live Restore"),
                                               QStringLiteral("Are you sure you want to restore?"),
                                               description, RestoreOverwriteButtons(), false,
                                               TQvMsgType::mtWarning);
    });
    SetErrors(nullptr);
    // Any answer but 0, the initial -1 included, reaches Fail without errors and so ends as a
    // cancellation.
    if (answer == 0 && !fRun.Cancelled()) {
        fRun.Report(0, 100, QStringLiteral("Verifying backup"), bstProgress, 1);
        TBackupErrorListPtr errors;
        _verify->Verify(_tempBackupFile, errors,
                        [this](int aTotal, int aPosition, TBackupStageType aStage, bool& aCancel) {
                            fRun.Report(aTotal, aPosition, QStringLiteral("Verifying backup"),
                                        aStage, 1);
                            aCancel = fRun.Cancelled();
                        });
        SetErrors(errors);
        if (!fErrorsLeft && !fRun.Cancelled()) {
            fRun.Report(100, 100, QStringLiteral("Verifying backup"), bstFinished, 1);
            return true;
        }
    }
    Fail(1, QStringLiteral("Backup verify failed. %1 errors.").arg(_errors ? _errors->Count() : 0));
    fTempFolder.reset();
    return false;
}

void TQvLiveRestoreController::RestoreStages()
{
    _target = fSession.DataFolder();
    fSession.Disconnect();
    // Runs on every way out, so the session comes back after success, failure and revert alike,
    // with the temporary archive deleted first.
    const auto end = qScopeGuard([this] {
        fTempFolder.reset();
        fSession.Reconnect();
    });
    if (!RestorePointStage() || !ExtractStage())
        return;
    bool images = false;
    try {
        images = _restorePoint->CopyRestorePointImagesToFolder(
            QDir(_target).filePath(QStringLiteral("Images")));
    } catch (const std::exception& e) {
        SetErrors(ErrorListOf(QString::fromUtf8(e.what())));
    }
    if (!images || fRun.Cancelled()) {
        fRun.Cancel();
        Revert();
        // The window stays open on the error, as after a failed extraction.
        if (fErrorsLeft)
            fRun.Report(100, 100, QStringLiteral("Restore failed. ") + _errors->Errors(0), bstError,
                        3, _errors);
        return;
    }
    fRun.Report(100, 100, QString(), bstFinished, 3);
    // From here a click on the button closes the window instead of cancelling a restore that is
    // complete.
    fRun.SetEnded();
}

bool TQvLiveRestoreController::RestorePointStage()
{
    fRun.Report(100, 0, QStringLiteral("Creating restore point"), bstInit, 2);
    SetErrors(nullptr);
    bool made = false;
    try {
        TBackupErrorListPtr errors;
        made = _restorePoint->NewRestorePoint(_target, errors, false);
        SetErrors(errors);
    } catch (const std::exception& e) {
        SetErrors(ErrorListOf(QStringLiteral("Error creating restore point. ") +
                              QString::fromUtf8(e.what())));
    }
    if (made && !fRun.Cancelled()) {
        fRun.Report(100, 100, QString(), bstFinished, 2);
        return true;
    }
    // The dataset has not been changed yet, so there is nothing to revert.
    fRun.Report(0, 1, QStringLiteral("Restore Failed. Error creating restore point."), bstError, 2,
                _errors);
    fRun.Cancel();
    return false;
}

bool TQvLiveRestoreController::ExtractStage()
{
    // The archive is staged beside the folder and swapped in only when complete, but a step after
    // the swap (or, on a server, after the load) can still fail: every failure goes back to the
    // restore point.
    SetErrors(nullptr);
    bool restored = false;
    QString failure;
    try {
        TBackupErrorListPtr errors;
        // The cancel argument of the callback stays unused: a click during the extraction does not
        // interrupt it and is acted on afterwards, by Revert.
        restored =
            _restore->Restore(_tempBackupFile, _target, errors,
                              [this](int aTotal, int aPosition, TBackupStageType aStage, bool&) {
                                  // The window shows the restore complete only once the images are
                                  // back: a click on its OK while they are copied would cancel the
                                  // run and revert it.
                                  fRun.Report(aTotal, aPosition, QStringLiteral("Restoring"),
                                              aStage == bstFinished ? bstProgress : aStage, 3);
                              });
        SetErrors(errors);
        if (fErrorsLeft)
            failure = QStringLiteral("Restore failed. ") + _errors->Errors(0);
        else if (!restored)
            failure = QStringLiteral("Restore failed.");
    } catch (const std::exception& e) {
        SetErrors(ErrorListOf(QString::fromUtf8(e.what())));
        failure = QStringLiteral("Restore failed.");
    }
    if (!failure.isEmpty()) {
        // A restore that fails leaves the folder as it was (it is staged and swapped in whole, and
        // a failure after the swap puts the old folder back): there is nothing to revert.
        fRun.Cancel();
        fRun.Report(100, 100, failure, bstError, 3, _errors);
        return false;
    }
    // The new data is already swapped in, so a cancel now means putting the restore point back.
    if (fRun.Cancelled()) {
        Revert();
        return false;
    }
    return true;
}

void TQvLiveRestoreController::Revert()
{
    fRun.Report(0, 100, RevertingText, bstReverting, 3);
    // The restore point is copied beside the folder and swapped in whole; the restored folder
    // then goes to the recycle bin. Until the swap the folder stays as the restore left it, so a
    // copy that fails, or a program that still writes to its files, loses nothing.
    const QFileInfo target(_target);
    // For "/data/Smith" this is "/data/.Smith.revert-" and six random characters. It lies in the
    // target's own parent, so that moving the staged data in needs no second copy.
    QTemporaryDir beside(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                         QStringLiteral(".revert-XXXXXX"));
    const QString staged = QDir(beside.path()).filePath(QStringLiteral("data"));
    QString error;
    bool reverted = false;
    try {
        // The order of the conditions matters: the target is touched only once the staged copy is
        // complete. A target that has gone missing needs no exchange and gets the staged folder by
        // a rename.
        reverted = beside.isValid() && _restorePoint->RevertToRestorePoint(staged) &&
                   (target.isDir() ? ExchangeFolders(staged, _target, error)
                                   : QDir().rename(staged, _target));
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    // After an exchange this path holds the replaced data, which must reach the recycle bin before
    // the destructor of beside deletes it. After a rename nothing is left here.
    if (reverted && QFileInfo(staged).isDir())
        RecycleFolder(staged, true);
    if (!reverted) {
        const QString text = QStringLiteral("Could not revert to the restore point: %1")
                                 .arg(error.isEmpty() ? beside.errorString() : error);
        // Adding behind the existing errors keeps the original cause as Errors(0), which
        // RestoreStages shows.
        if (_errors)
            _errors->AddError(text);
        SetErrors(_errors ? _errors : ErrorListOf(text));
    }
    fRun.Report(100, 100, RevertingText, bstReverting, 3);
}

// One button serves as Cancel and OK. While the task works a click sets the cancel flag, and the
// stages act on it; the window closes at once when the restore has ended, the task is finished or
// errors are left.
void TQvLiveRestoreController::OkCancelClick()
{
    fRun.Report(0, 0, CancellingText, bstCancelling, 0);
    if (fRun.Ended()) {
        fRun.CloseNow();
        return;
    }
    if (!fRun.TaskFinished())
        fRun.Cancel();
    if (fRun.TaskFinished() || fErrorsLeft)
        fRun.CloseNow();
}
