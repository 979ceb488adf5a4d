#pragma once

// The backup form's warehouse channel: a backup is enciphered and uploaded into the dataset's
// own folder of the warehouse; a restore lists the backups the login opens, downloads the
// chosen one into a private folder and hands its deciphered archive to the form. Every step is
// written to the warehouse log and the form's status memo, protocol lines cleaned first.

#include "backup/forms/PBackupH.h"
#include "backup/warehouse/Qv.Warehouse.Logins.h"
#include "core/crypto/MvCipherKeys.h"

#include <QDateTime>
#include <QObject>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class IFtpClient;
class QTreeWidgetItem;
class TContainer;

class TQvWarehouseChannel : public QObject, public IBackupWarehouseChannel
{
    Q_OBJECT
public:
    using TClientFactory = std::function<std::unique_ptr<IFtpClient>()>;

    // aKeys: the installation's keys (host values, archive key). Without a factory the libcurl
    // client.
    TQvWarehouseChannel(std::shared_ptr<IWarehouseLogins> aLogins, const TMvCipherKeys& aKeys,
                        TClientFactory aClients = nullptr);
    ~TQvWarehouseChannel() override;

    bool TakesBackup(TfrmMvBackup& aForm) override;
    void Activate(TfrmMvBackup& aForm) override;
    void Leave(TfrmMvBackup& aForm) override;
    void AbortTransfer(TfrmMvBackup& aForm) override;
    QString BackupArchiveName(TfrmMvBackup& aForm) override;
    bool SendBackup(TfrmMvBackup& aForm, const QString& aArchive) override;
    QString FetchForRestore(TfrmMvBackup& aForm) override;

    // The name of a backup of the login's dataset at aMoment: book id, owner id, the time as
    // "yymmddhhmmss" and ".QV".
    static QString BackupName(const QString& aBookId, const QString& aOwnerId,
                              const QDateTime& aMoment);
    // A name the server listed that may be written here: letters and digits, then ".QV".
    static bool IsBareBackupName(const QString& aName);
    // "File saved dd/mm/yy hh:mm:ss" from a backup name's time stamp.
    static QString SavedText(const QString& aName);

private:
    // The login the access keys give the form's dataset; the reason in fProblem when none.
    void LookUpLogin(TfrmMvBackup& aForm);
    // A backup without a login: why, and the request for permissions offered.
    void OfferPermissionRequest();
    void Say(const QString& aText);
    // An error box, or after an abort only a log line.
    void Complain(const QString& aText);
    void SetStatus(const QString& aText);
    bool Connect();
    // One request, the form busy meanwhile; false when it failed or the transfer was aborted.
    bool Request(int aRequest, const std::function<void()>& aStart);
    bool Run(int aRequest, const std::function<void()>& aStart);
    bool EnterRoot();
    QString FindBookFolder(const QStringList& aNames) const;
    bool EnterBookFolder(bool aMayCreate);
    bool WriteDescription();
    void ListBackups();
    bool KeyFitsFolder(const QString& aFolder);
    // Tells the user, logs and shows the status; false.
    bool Refuse(const QString& aMessage, const QString& aLogged, const QString& aStatus);
    // A restore into a folder without a set of books: the owners of the keys held, their sets
    // and the sets' backups, each read when its folder is first opened.
    void ShowKeyOwners();
    void ShowAsFolder(QTreeWidgetItem* aItem) const;
    void ItemExpanded(QTreeWidgetItem* aItem);
    // Takes the login of the key owner's node unless it is the one in use.
    bool UseKeyOf(QTreeWidgetItem* aTop);
    bool KeyOpensFolder(const QString& aName) const;
    void ReadKeyOwner(QTreeWidgetItem* aItem);
    void ReadBookFolder(QTreeWidgetItem* aItem);
    // The backups the login opens, newest first, under aParent (the tree's top without one).
    void AddBackupNodes(QTreeWidgetItem* aParent, QStringList aNames, const QString& aFolder);
    void SelectionChanged();
    void Quit();
    void Idle();

    std::shared_ptr<IWarehouseLogins> fLogins;
    TMvCipherKeys fKeys;
    QString fArchiveKey;
    TClientFactory fClients;
    std::unique_ptr<IFtpClient> fClient;
    std::unique_ptr<QTemporaryDir> fScratch;
    TWarehouseLogin fLogin;
    bool fHaveLogin = false;
    // The login looked up before the activation, which takes it rather than ask again.
    bool fLoginLookedUp = false;
    QString fProblem;
    bool fNewBooks = false;
    // The key owner whose login is in use.
    QString fKeyName;
    TfrmMvBackup* fForm = nullptr;
    QString fRemoteFolder;
    int fTryCount = 1;
    bool fAborting = false;
    qint64 fLastProgress = 0;
};

// Binds the warehouse's entry points, its settings dialog and the backup form's warehouse and
// e-mail channels.
void RegisterWarehouseForms(TContainer& aContainer);
