#pragma once

// The backup and restore form: writes the open dataset's folder into one archive and restores a
// dataset folder from one, over a drive or folder. The e-mail and warehouse channels belong to
// other parts of the family; the form offers them only once their part has registered.

#include "backup/Qv.Backup.DatasetContent.h"
#include "core/options/QvOptionsIntf.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QWidget;
class TfrmMvBackup;

// A transfer channel beyond the drive. Registered in the container by the part that brings it;
// without a registration the form hides the channel's button and controls.
class IBackupFormChannel
{
public:
    virtual ~IBackupFormChannel() = default;
    // The channel's button was chosen: the channel takes over its controls.
    virtual void Activate(TfrmMvBackup& aForm) { (void)aForm; }
    // Another channel was chosen, or the form closes.
    virtual void Leave(TfrmMvBackup& aForm) { (void)aForm; }
    // The user closes the form while the channel's transfer runs: the transfer ends as soon as
    // it can, and nothing after it asks the user anything.
    virtual void AbortTransfer(TfrmMvBackup& aForm) { (void)aForm; }
    // Whether a backup of the form's dataset can go this way (the warehouse: the access keys give
    // it a login); what was found is kept for the channel's activation.
    virtual bool TakesBackup(TfrmMvBackup& aForm)
    {
        (void)aForm;
        return true;
    }
    // The archive the form writes for the channel; empty stops the backup.
    virtual QString BackupArchiveName(TfrmMvBackup& aForm)
    {
        (void)aForm;
        return QString();
    }
    // Hands the finished archive on; false when the transfer did not complete.
    virtual bool SendBackup(TfrmMvBackup& aForm, const QString& aArchive) = 0;
    // A local copy of the archive the user chose in the channel's controls; empty when none.
    virtual QString FetchForRestore(TfrmMvBackup& aForm) = 0;
};

// The form's controls that a channel drives.
struct TBackupChannelControls
{
    QTreeWidget* FTPSite;
    QLabel* RestoreFromFTP;
    QPlainTextEdit* FTPStatus;
    QProgressBar* Marquee;
    QProgressBar* Progress;
    QLabel* Status;
    QLabel* FileCount;
    QLabel* Description;
    QComboBox* Files;
    QPushButton* Backup;
    QPushButton* Restore;
    QPushButton* Abort;
    QPushButton* Close;
    QRadioButton* Drive;
    QRadioButton* Email;
};
class IBackupWarehouseChannel : public IBackupFormChannel
{};
class IBackupEmailChannel : public IBackupFormChannel
{};

enum TRestoreComponent { rcUnknown, rcFlexCompress };

// Result codes of an archive operation.
enum : int {
    bcOk = 0,
    bcCouldNotMoveFiles = 900,
    bcCouldNotRenameSafetyFolders = 901,
    bcWriteProtected = 919,
    bcEraseFailed = 950,
    bcUnsupportedMedia = 960,
    bcDiskFull = 970,
    bcEmailCancelled = 980,
    bcCorrupt = 998,
    bcFailed = 999
};

// The result text of aCode for the operation ("Backup", "Restore").
QString BackupResultText(int aCode, const QString& aOperation);

// Moves "RESTORE.SAV" .. "RESTORE.SAV4" of aParent up by one, the fifth to the trash; false
// when "RESTORE.SAV" is still there afterwards.
bool RotateSafetyFolders(const QString& aParent);

class TfrmMvBackup : public TfrmMvStayOnTop, public IQvOptionsObject
{
    Q_OBJECT
public:
    // The mail method check of the e-mail channel is that channel's own.
    TfrmMvBackup(QWidget* aOwner, IQvOptionsPtr aQvOptions);
    ~TfrmMvBackup() override;

    bool Backup(const QString& ABaseName, const QString& ADescription);
    bool Restore(const QString& ABaseName, const QString& AOldBaseName, int StartDrive,
                 const QString& ADestination);

    void ClearFilesToBackup();
    void AddFilesToBackup(const QString& APath);
    void AddFilestoExclude(const QString& APath);
    QStringList FileMasks() const { return fFileMasks; }
    QStringList ExclusionMasks() const { return fExclusionMasks; }

    static QString GetDefaultBackupName();
    static bool IsFlexCompressArchive(const QString& aFileName);

    bool SupportMode() const { return FSupportMode; }
    void SetSupportMode(bool aValue);
    QString AdditionalInformation() const { return FAdditionalInformation; }
    void SetAdditionalInformation(const QString& aValue) { FAdditionalInformation = aValue; }
    bool RbtnQvWarehouseCheckedRestore() const { return fRbtnQvWarehouseCheckedRestore; }
    QString EdtBackupPathText() const { return fEdtBackupPathText; }

    int BackupErrorCode() const { return fBackupErrorCode; }
    QString BackupComment() const { return fBackupComment; }
    QString SafetyDir() const { return FSafetyDir; }
    int Mode() const { return FMode; }
    // The folder backed up (backup) or restored into (restore).
    QString DataFolder() const { return FMode == 1 ? fSourceFolder : fDestination; }
    TBackupChannelControls ChannelControls() const;
    void SetRestoreDescription(const QString& aText) { FRestoreDescription = aText; }
    void SetHelpContext(int aValue) { fHelpContext = aValue; }
    // The user asked for a backup to the warehouse: the form opens on it even when the access
    // keys give no login, so that the channel says why.
    void SetWarehouseAsked(bool aValue) { fWarehouseAsked = aValue; }
    int HelpTopic() const override { return fHelpContext; }
    // While busy, a close waits for the operation (see CloseWhenIdle).
    void reject() override;
    // A channel's transfer runs between the two: the form is busy, and a close waits for it.
    void TransferStarted() { ++fTransfers; }
    void TransferEnded();

    std::vector<TOptionDescriptor> OptionDescriptors() override;

protected:
    void FormBaseShow() override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void ResetProgress();
    void LayoutControls();
    // Backup mode's settings: named properties of the form's controls kept per user.
    struct TStoredProperty
    {
        QString Name;
        std::function<QVariant()> Get;
        std::function<void(const QVariant&)> Set;
    };
    static QString GuiSettingsKey();
    std::vector<TStoredProperty> StoredProperties();
    void LoadSettings();
    void SaveSettings();
    void UpdateStartButtons();
    void ChannelClick();
    void PathClick();
    void PickRestoreFile(const QString& aFile);
    bool ReadArchiveDescription(const QString& aFile, bool aWithList);
    // The books backed up or restored into, beside "Data Folder:": a server's by their name.
    void ShowBooks(const QString& aFolder);
    // A technician's restore of chosen files over the folder, without emptying it first.
    bool RestoresSelection() const;
    // Where the restore goes, as the user knows it: the books and their server, or the folder.
    QString DestinationName() const;
    QString BuildBackupFileName(const QString& aVersionTag);
    bool PrepareBackupTarget(const QString& aVersionTag, QString& aTarget);
    void WriteArchive(const QString& aTarget);
    void VerifyArchive(const QString& aTarget);
    void FinishBackup();
    void btnBackupClick();
    void btnRestoreClick();
    int ExtractInto(const QString& aArchive, const QString& aDestination);
    void ShowResult(const QString& aOperation, int aHelpContext, const QString& aAdvice);
    void ProgressEvent(int aPosition);
    void LogBackup(const QString& aText);
    bool ChannelRegistered(const QRadioButton* aButton) const;
    std::shared_ptr<IBackupFormChannel> Channel() const;
    void LeaveChannel();
    bool Busy() const { return fBusy || fTransfers > 0; }
    // A close while busy: during a transfer the user is asked to abort it, and the form closes
    // once the operation has ended.
    void CloseWhenIdle();
    void CloseIfWaiting();

    int FMode = 0;
    IQvOptionsPtr fQvOptions;
    TRestoreComponent fRestoreType = rcUnknown;
    TQvDatasetArchiveKind fArchiveKind = TQvDatasetArchiveKind::NoDataset;
    // The books on a server that the form backs up or restores into; blank for a folder's.
    QString fServerBooks;
    QString fBackupComment;
    std::vector<QWidget*> fDynamicPosCtrls;
    QString FBaseName;
    bool FSupportMode = false;
    int FNumFiles = 0;
    // The entries of the archive chosen for restore.
    int fArchiveFileCount = 0;
    bool FFirstFile = true;
    QString FRestoreDescription;
    bool FSuccess = false;
    QString FAdditionalInformation;
    int fBackupErrorCode = 0;
    bool fLoadSettings = true;
    bool FFileFailure = false;
    QString FSafetyDir;
    bool fRbtnQvWarehouseCheckedRestore = false;
    QString fEdtBackupPathText;

    QStringList fFileMasks;
    QStringList fExclusionMasks;
    QString fSourceFolder;
    QString fDestination;
    QString fArchiveFileName;
    bool fOverwrite = false;
    bool fBusy = false;
    int fTransfers = 0;
    bool fCloseWhenIdle = false;
    int fHelpContext = 0;
    QString fBackupLogFile;
    std::shared_ptr<IBackupFormChannel> fActiveChannel;
    // Backup mode's warehouse channel, asked once on showing whether it takes the backup.
    std::shared_ptr<IBackupWarehouseChannel> fWarehouse;
    bool fWarehouseTakesBackup = false;
    bool fWarehouseAsked = false;
    QRadioButton* fActiveButton = nullptr;

    QWidget* pnlMain;
    QGroupBox* gboxBackup;
    QRadioButton* rbtnDrive;
    QRadioButton* rbtnEmail;
    QRadioButton* rbtnQvWarehouse;
    QLabel* lblBackupFrom;
    QLabel* showBackupFrom;
    QLabel* lblBackupPath;
    QLineEdit* edtBackupPath;
    QPushButton* btnPath;
    QLabel* lblFilename;
    QLineEdit* edtBackupName;
    QGroupBox* rgrpCompression;
    QRadioButton* rbtnCompression[3];
    QCheckBox* chkIncludeImages;
    QCheckBox* cboxRestoreClear;
    QListWidget* chkSelectFiles;
    QGroupBox* gboxDataDetails;
    QLabel* showDescription;
    QLabel* lblFiles;
    QComboBox* cboxFiles;
    QLabel* lblEmailTo;
    QLineEdit* edtEmailTo;
    QPushButton* btnEmailTo;
    QTreeWidget* tvFTPSite;
    QLabel* showRestoreFromFTP;
    QPlainTextEdit* memFTPStatus;
    QProgressBar* pbarWarehouseMarquee;
    QPushButton* btnBackup;
    QPushButton* btnRestore;
    QPushButton* btnAbort;
    QPushButton* btnClose;
    QLabel* lnkLearnMore;
    QLabel* pnlStatus;
    QLabel* pnlFileCount;
    QLabel* pnlTimeRemaining;
    QLabel* showFileInProgress;
    QProgressBar* mtrProgress;
    QProgressBar* mtrFileProgress;
};

// Offers the integrity check before a backup; true when the backup may go on.
bool ConfirmIntegrityCheckBeforeBackup();
// Backs up the data folder through the form: 1 when the form ran, 0 when the integrity prompt
// stopped it.
int RunDatasetBackup(const QString& aDataFolder, const QString& aDescription,
                     bool aAskIntegrityCheck, bool aIncludeBudgets);
// The same, asked for the warehouse: without a login the form says why there.
int RunDatasetWarehouseBackup(const QString& aDataFolder, const QString& aDescription,
                              bool aAskIntegrityCheck, bool aIncludeBudgets);
// Restores a backup the user chooses into aDestination; true after a successful restore. The
// dataset's session is let go here; the caller opens it again.
bool RunDatasetRestore(const QString& aDestination);
