#pragma once

// The window a staged backup or restore reports to: the stages with their state, the overall
// progress, a second bar while a large file is written, and at the end the completed state or
// the error state with the list of errors the work collected.

#include "backup/Qv.Backup.ControllerSupport.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

class TfrmBackupRestoreProgress : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    // The image a stage row shows.
    enum TStageImage { siNone = -1, siCurrent = 0, siDone = 1, siError = 2 };

    explicit TfrmBackupRestoreProgress(QWidget* aOwner = nullptr);

    TBackupRestore BackupRestoreType() const { return _backupRestoreType; }
    void SetBackupRestoreType(TBackupRestore aValue);
    QString Title() const;
    void SetTitle(const QString& aValue);
    void SetStageProvider(std::shared_ptr<IBackupRestoreStageProvider> aValue);
    // Called by the one button whatever it reads: the controller decides what a click means.
    std::function<void()> OnOkCancelClick;

    void UpdateProgress(int total, int progress, int stageTotal, int stageProgress,
                        TBackupStageType stageType, const QString& description,
                        std::shared_ptr<IBackupRestoreErrorList> errors);

    bool TaskComplete() const { return _taskComplete; }
    TStageImage StageImage(int aIndex) const;

protected:
    void FormBaseShow() override;

private:
    void SetMarquee(bool aOn);
    void SetStageImage(int aIndex, TStageImage aImage);
    void btnViewErrorsClick();

    TBackupRestore _backupRestoreType = TBackupRestore::brUndefined;
    QString _title;
    std::shared_ptr<IBackupRestoreStageProvider> _stageProvider;
    bool _taskComplete = false;
    std::shared_ptr<IBackupRestoreErrorList> _errors;

    QLabel* lblTitle = nullptr;
    QListWidget* lvStages = nullptr;
    QLabel* lblDescription = nullptr;
    QProgressBar* pbLargeFile = nullptr;
    QProgressBar* pbProgress = nullptr;
    QLabel* imgComplete = nullptr;
    QPushButton* btnViewErrors = nullptr;
    QPushButton* btnOkCancel = nullptr;
};
