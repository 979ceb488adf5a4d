#pragma once

// Import of access keys and permission requests: files brought from a folder are checked, and
// filed in the access-key folders: keys granted by owners as they are, one current master key of
// this installation (older ones put aside), master keys of another owner id put aside, and new
// requests for the grant form.

#include "backup/warehouse/Qv.Warehouse.KeyFiles.h"
#include "backup/warehouse/forms/Qv.Warehouse.FormSupport.h"
#include "datasets/Qv.Warehouse.RegistrationModule.h"
#include "ui/forms/MvStayOnTopFormH.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

class TfrmTokImport : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    TfrmTokImport(QWidget* aOwner, IQvSessionLogPtr aSessionLog, const TAccessKeyFiles& aFiles);

    QvWarehouseForms::TChooseFolder ChooseFolder = QvWarehouseForms::AskForFolder;
    // The installation's owner id, read when the form is shown.
    std::function<QString()> OwnerId = GetWarehouseOwnerId;
    // The session's e-mail method (the stored number).
    std::function<int()> EmailMethod;
    // The desktop mail program's name, of the session's e-mail settings.
    std::function<QString()> MailClientName;

    void btnStartClick();
    int NumNewReqs() const { return FNumNewReqs; }
    int NumNewToks() const { return FNumNewToks; }

protected:
    void FormBaseShow() override;

private:
    void rbEmailClick();
    void CompactLayout();
    void ValidateImportedKeys();
    void PutAside(const QString& aFile, const QString& aExtension, const QString& aDeleteFailure,
                  const QString& aRenameFailure);
    bool GatherFromFolder();
    bool VersionPasses(const QString& aPath);
    bool RestoreLongNames();
    void FileTheFiles();
    void FileKey(const QString& aPath);
    void Log(const QString& aLine);

    IQvSessionLogPtr FSessionLog;
    TAccessKeyFiles FFiles;
    QString FOwnerID;
    QString FTokMainDir;
    QString FTokRequestsDir;
    QString FProcessedDir;
    QString FTempDir;
    int FNumFilesFound = 0;
    int FNumNewReqs = 0;
    int FNumNewToks = 0;
    bool FCancelled = false;
    bool FAborted = false;

    QRadioButton* rbDisk;
    QRadioButton* rbEmail;
    QLabel* lblWarning;
    QLabel* lblProgress;
    QProgressBar* pbProgress;
    QPushButton* btnStart;
    QPushButton* btnClose;
    QPushButton* btnCancel;
};
