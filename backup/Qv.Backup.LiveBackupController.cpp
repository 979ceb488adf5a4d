/*
 * Runs a hosted backup in three stages: archive into a private temporary folder, verify that file,
 * then move it to the folder the user chose. Only a verified archive reaches the destination.
 * Execute asks for the location and passes Work and the button's handler to fRun, which holds the
 * dialog and the cancel state. Failures also set that cancel state, so fUserCancelled separately
 * records that the user asked to stop. The stages share the temporary file's path and must run in
 * this order.
 */
#include "backup/Qv.Backup.LiveBackupController.h"

#include "core/base/MvFileCopyEx.h"
#include "core/base/Qv.Version.Interfaces.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>

namespace {

// Must match the number of texts in the stage provider; the stage numbers given to Report run from
// 0 to 2.
const int StageCount = 3;
const QString Caption = QStringLiteral("Quorvel Live Backup");

} // namespace

TQvLiveBackupStageProvider::TQvLiveBackupStageProvider()
    : TQvStageProvider({QStringLiteral("Backing up set of books"),
                        QStringLiteral("Verifying backup"),
                        QStringLiteral("Copying backup to your chosen folder")})
{}

TQvLiveBackupController::TQvLiveBackupController(
    std::shared_ptr<IBackup> aBackup, std::shared_ptr<IBackupVerify> aVerify,
    std::shared_ptr<IBackupFilenameGenerator> aNameProvider, std::shared_ptr<IQvVersion> aVersion,
    TBackupControllerDialogs aDialogs, TBackupSessionAccess aSession)
    : _backup(std::move(aBackup))
    , _verify(std::move(aVerify))
    , _nameProvider(std::move(aNameProvider))
    , _version(std::move(aVersion))
    , fSession(std::move(aSession))
    , fRun(std::move(aDialogs), StageCount)
{}

// Lines "Books" and "A1" with version 11.8 give "Books A1 (11.8) recorded 13/05/2024 @ 2:30:00
// PM"; a missing line leaves its place empty. The single arg call fills all places in one pass, so
// a "%1" inside a name is not replaced.
QString TQvLiveBackupController::Description(const QStringList& aNameLines,
                                             const IQvVersion& aVersion, const QDateTime& aNow)
{
    return QStringLiteral("%1 %2 (%3) recorded %4 @ %5")
        .arg(aNameLines.value(0), aNameLines.value(1), aVersion.ToDataVersionString(),
             aNow.toString(QStringLiteral("dd/MM/yyyy")),
             QLocale::system().toString(aNow.time(), QStringLiteral("h:mm:ss AP")));
}

bool TQvLiveBackupController::Execute(const TBackupBeforeStart& aOnBeforeStart)
{
    // The object can be executed again, so options and the user's cancel from an earlier run are
    // cleared first.
    _onBeforeStart = aOnBeforeStart;
    _backupOptions = {};
    fUserCancelled = false;
    TBackupLocationRequest request;
    request.Caption = Caption;
    request.Title = QStringLiteral("Backup to Local Computer or to Quorvel Live Documents");
    request.Description = QStringLiteral(
        "To get started, select a destination folder from the list of mapped folders on the left.");
    request.OkLabel = QStringLiteral("Start Backup");
    request.LearnMoreUrl = LearnMoreLink(LiveUserGuideUrl(QStringLiteral("#BackupData")));
    request.NoFoldersListedUrl =
        NoFoldersListedLink(LiveUserGuideUrl(QStringLiteral("#LocalDrivesAndFolders")));
    request.Type = brBackup;
    TBackupLocationChoice choice;
    if (!fRun.Dialogs().ChooseLocation(request, choice))
        return false;
    _targetFolder = choice.Location;
    if (choice.IncludeMappingImages)
        _backupOptions |= qvboMappingIncImg;
    fRun.Run(
        Caption, brBackup, std::make_shared<TQvLiveBackupStageProvider>(),
        [this] { OkCancelClick(); }, [this] { Work(); });
    // The stages work inside this folder, so it may go only once Run has returned.
    fTempFolder.reset();
    // True tells that a run took place, not that it succeeded; failures and cancels are shown in
    // the dialog.
    return true;
}

void TQvLiveBackupController::Work()
{
    fTempFolder = NewPrivateTempFolder();
    if (!fTempFolder->isValid()) {
        fRun.Cancel();
        fRun.Report(100, 100, QStringLiteral("Backup failed. ") + fTempFolder->errorString(),
                    bstError, 0);
        fRun.CloseDialog();
        return;
    }
    _tempBackupFile = fTempFolder->filePath(QStringLiteral("Backup") + QStringLiteral(".QVBAK"));
    // ArchiveStage leaves closing the dialog to this method, while the later stages close or end
    // it themselves.
    if (!ArchiveStage()) {
        fRun.CloseDialog();
        return;
    }
    if (!VerifyStage())
        return;
    CopyStage();
}

bool TQvLiveBackupController::ArchiveStage()
{
    if (fRun.Cancelled())
        return false;
    const QString description =
        Description(fSession.NameLines(), *_version, QDateTime::currentDateTime());
    // The session is disconnected only while the archive is written. Exceptions from the backup
    // are caught below so that Reconnect is reached after a failure too.
    fSession.Disconnect();
    try {
        TBackupErrorListPtr errors;
        const bool done = _backup->Backup(
            fSession.DataFolder(), _tempBackupFile, description, _backupOptions, errors,
            [this](int aTotal, int aPosition, TBackupStageType aStage, bool& aCancel) {
                fRun.Report(aTotal, aPosition,
                            aStage == bstLargeFile ? QStringLiteral("Backing Up Large File")
                                                   : QStringLiteral("Backing Up"),
                            aStage, 0);
                // A running archive learns of the cancel button here, at its next progress report.
                aCancel = fRun.Cancelled();
            });
        if (!done) {
            fRun.Cancel();
            // A cancelled backup also arrives here; with an empty list no failure is reported for
            // it.
            if (errors && errors->HasErrors())
                fRun.Report(100, 100, QStringLiteral("Backup failed. ") + errors->Errors(0),
                            bstError, 0, errors);
        }
    } catch (const std::exception&) {
        fRun.Cancel();
        fRun.Report(100, 100, QStringLiteral("Backup failed."), bstError, 0);
    }
    fSession.Reconnect();
    return !fRun.Cancelled();
}

bool TQvLiveBackupController::VerifyStage()
{
    TBackupErrorListPtr errors;
    const bool verified = _verify->Verify(
        _tempBackupFile, errors,
        [this](int aTotal, int aPosition, TBackupStageType, bool& aCancel) {
            fRun.Report(aTotal, aPosition, QStringLiteral("Verifying backup"), bstProgress, 1);
            aCancel = fRun.Cancelled();
        });
    // Tested before the result, since a cancelled check may come back as false and would otherwise
    // be shown as a failed verification.
    if (fUserCancelled) {
        fRun.CloseDialog();
        return false;
    }
    if (verified)
        return true;
    fRun.Cancel();
    const QString text =
        errors && errors->HasErrors()
            ? QStringLiteral("Backup verify failed. %1 errors.").arg(errors->Count())
            : QStringLiteral("Backup verify failed.");
    fRun.Report(100, 100, text, bstError, 1, errors);
    fRun.SetEnded();
    return false;
}

void TQvLiveBackupController::CopyStage()
{
    fRun.Report(100, 0, QString(), bstProgress, 2);
    // The name takes the time of this step, while the description holds the time just before
    // archiving, so the two can differ.
    const QString target = QDir(_targetFolder).filePath(_nameProvider->GetFilename(_version));
    QString failure;
    try {
        if (!MoveFileWithProgress(
                _tempBackupFile, target, [this](int64_t aSize, int64_t aCopied, bool& aCancel) {
                    // The argument order changes here: the copy callback gives the size first,
                    // CopyProgressReport takes the copied bytes first.
                    const TCopyProgressReport report = CopyProgressReport(aCopied, aSize);
                    fRun.Report(report.Total, report.Position, report.Text, report.Type, 2);
                    aCancel = fRun.Cancelled();
                }))
            failure = QStringLiteral("Error copying backup to final destination.");
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // The user's cancel outranks the outcome of the move, so a move stopped by it is not reported
    // as an error.
    if (fUserCancelled) {
        fRun.CloseDialog();
        return;
    }
    if (!failure.isEmpty()) {
        fRun.Cancel();
        fRun.Report(100, 100, failure, bstError, 2);
        fRun.SetEnded();
        return;
    }
    fRun.Report(100, 100, QString(), bstFinished, 2);
    fRun.SetEnded();
}

void TQvLiveBackupController::OkCancelClick()
{
    fRun.Report(0, 0, QStringLiteral("Cancelling, please wait..."), bstCancelling, 0);
    // One button serves both purposes: on a finished run it closes the dialog, on a running one it
    // cancels.
    if (fRun.TaskFinished() || fRun.Ended()) {
        fRun.CloseNow();
        return;
    }
    // Set before Cancel, so a stage that stops because of the cancel finds the user's flag already
    // there.
    fUserCancelled = true;
    fRun.Cancel();
}
