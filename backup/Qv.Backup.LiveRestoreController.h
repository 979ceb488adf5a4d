#pragma once

// The restore of hosted mode: the user picks an archive, it is copied into a private temporary
// folder, confirmed and verified; then, with the dataset's session let go, a restore point is
// made, the archive is staged and swapped in (the old data stays until the new is complete), and
// the mapping images the archive lacked come back from the restore point. A failure of the
// extraction or after it puts the restore point back.

#include "backup/Qv.Backup.ControllerSupport.h"

#include <QTemporaryDir>

class TQvLiveRestoreStageProvider : public TQvStageProvider
{
public:
    TQvLiveRestoreStageProvider();
};

// Whether a file name is one volume of a split archive: "<name>_001.QVBAK".
bool IsBackupSegmentName(const QString& aFileName);
// Whether the archive was split: it is a volume, or volumes of it lie beside it.
bool IsSegmentedBackup(const QString& aFile);

class TQvLiveRestoreController : public IRestoreController
{
public:
    TQvLiveRestoreController(std::shared_ptr<IRestore> aRestore,
                             std::shared_ptr<IBackupVerify> aVerify,
                             std::shared_ptr<IBackupRestorePoint> aRestorePoint,
                             TBackupControllerDialogs aDialogs, TBackupSessionAccess aSession);

    bool Execute(const TBackupBeforeStart& aOnBeforeStart) override;
    TQvRestoreType RestoreType() const override { return rtLive; }

private:
    void Work();
    bool CopyStage();
    bool ConfirmAndVerifyStage();
    void RestoreStages();
    bool RestorePointStage();
    bool ExtractStage();
    void Revert();
    void Fail(int aStage, const QString& aText);
    void SetErrors(TBackupErrorListPtr aErrors);
    void OkCancelClick();

    std::shared_ptr<IRestore> _restore;
    std::shared_ptr<IBackupVerify> _verify;
    std::shared_ptr<IBackupRestorePoint> _restorePoint;
    TBackupSessionAccess fSession;
    QString _sourceBackup;
    QString _tempBackupFile;
    QString _target;
    TBackupErrorListPtr _errors;
    // Whether _errors holds errors, for the button on the main thread.
    std::atomic_bool fErrorsLeft = false;
    TBackupBeforeStart _onBeforeStart;
    std::unique_ptr<QTemporaryDir> fTempFolder;
    TQvLiveRun fRun;
};
