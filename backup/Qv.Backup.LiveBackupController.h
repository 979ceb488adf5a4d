#pragma once

// The backup of hosted mode: the user picks a folder of the local computer or of the hosted
// documents drive, the archive is written into a private temporary folder on a pool task while
// the dataset's session is let go, verified, and moved into the chosen folder under its generated
// name, with a staged progress window throughout.

#include "backup/Qv.Backup.ControllerSupport.h"

#include <QTemporaryDir>

class IQvVersion;

class TQvLiveBackupStageProvider : public TQvStageProvider
{
public:
    TQvLiveBackupStageProvider();
};

class TQvLiveBackupController : public IBackupController
{
public:
    TQvLiveBackupController(std::shared_ptr<IBackup> aBackup,
                            std::shared_ptr<IBackupVerify> aVerify,
                            std::shared_ptr<IBackupFilenameGenerator> aNameProvider,
                            std::shared_ptr<IQvVersion> aVersion, TBackupControllerDialogs aDialogs,
                            TBackupSessionAccess aSession);

    // False when the user cancels the choice of folder; true once the progress window has closed,
    // whatever the outcome.
    bool Execute(const TBackupBeforeStart& aOnBeforeStart) override;

    // "Smith Farm Smith Trust (11.8) recorded 13/05/2024 @ 2:30:15 PM".
    static QString Description(const QStringList& aNameLines, const IQvVersion& aVersion,
                               const QDateTime& aNow);

private:
    void Work();
    bool ArchiveStage();
    bool VerifyStage();
    void CopyStage();
    void OkCancelClick();

    std::shared_ptr<IBackup> _backup;
    std::shared_ptr<IBackupVerify> _verify;
    std::shared_ptr<IBackupFilenameGenerator> _nameProvider;
    std::shared_ptr<IQvVersion> _version;
    TBackupSessionAccess fSession;
    QString _targetFolder;
    QString _tempBackupFile;
    TQvBackupOptions _backupOptions;
    TBackupBeforeStart _onBeforeStart;
    std::unique_ptr<QTemporaryDir> fTempFolder;
    std::atomic_bool fUserCancelled = false;
    TQvLiveRun fRun;
};
