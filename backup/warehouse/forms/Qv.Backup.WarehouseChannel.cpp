/*
 * Moves backups between the backup form and an FTP server, one request at a time. Activate comes
 * first: it makes the scratch folder, settles which access key applies and, for a restore, fills
 * the tree with backups or key owners. For a backup, BackupArchiveName gives the form a path for
 * its archive and SendBackup enciphers and uploads it; for a restore, FetchForRestore downloads
 * the selected file and returns a deciphered archive. The steps share one client, the current
 * login and an abort flag, and Leave ends the session.
 */
#include "backup/warehouse/forms/Qv.Backup.WarehouseChannel.h"

#include "backup/warehouse/Qv.Warehouse.AccessKeys.h"
#include "backup/warehouse/Qv.Warehouse.Archive.h"
#include "backup/warehouse/Qv.Warehouse.BookStore.h"
#include "backup/warehouse/Qv.Warehouse.Config.h"
#include "backup/warehouse/Qv.Warehouse.FtpClient.h"
#include "backup/warehouse/Qv.Warehouse.KeyFolders.h"
#include "backup/warehouse/Qv.Warehouse.Service.h"
#include "backup/warehouse/forms/Qv.Backup.EmailChannel.h"
#include "backup/warehouse/forms/Qv.UI.Warehouse.ProxyConfig.h"
#include "core/base/QvTempFiles.h"
#include "core/crypto/MvCipherKeys.h"
#include "datasets/Qv.Globals.h"
#include "platform/ioc/IocContainer.h"
#include "ui/forms/Qv.UI.Application.h"
#include "web/Qv.Web.InternetCheck.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>

#include <curl/curl.h>

namespace {

// A node's remote name (for a key owner, the start of its keys' file names), the owner id of a
// backup, whether it is a backup, the folder a backup lies in, and whether a folder was read.
enum TNodeRole { RemoteName = Qt::UserRole, OwnerId, IsFile, Folder, Read };

// A book folder created here carries its title in a file of this name. SendBackup looks for it
// before an upload and has it written again when the listing comes back empty.
const QString DescriptionFile = QStringLiteral("BOOKDESC.TXT");

QString Duration(qint64 aMs, const char* aHours)
{
    // Whole seconds are split up and the remaining milliseconds dropped: 3725000 ms is 3725 s,
    // giving 3725 / 3600 = 1 hour, 62 % 60 = 2 minutes and 5 seconds. The hour text brings its own
    // spaces, since the two callers word it differently.
    const qint64 secs = aMs / 1000;
    return QStringLiteral("Duration : ") + QString::number(secs / 3600) + QLatin1String(aHours) +
           QString::number((secs / 60) % 60) + QStringLiteral(" mins ") +
           QString::number(secs % 60) + QStringLiteral(" secs.");
}

} // namespace

// Without a factory the curl client is used, but no client exists until the first Connect. The
// archive key is computed from the parameter rather than from fKeys, so it does not depend on the
// order of the members.
TQvWarehouseChannel::TQvWarehouseChannel(std::shared_ptr<IWarehouseLogins> aLogins,
                                         const TMvCipherKeys& aKeys, TClientFactory aClients)
    : fLogins(std::move(aLogins))
    , fKeys(aKeys)
    , fArchiveKey(WarehouseArchiveKey(aKeys))
    , fClients(aClients ? std::move(aClients) : TClientFactory(&MakeCurlFtpClient))
{}

TQvWarehouseChannel::~TQvWarehouseChannel() = default;

// The layout matters, because listings read it back by position: 8 characters of book id, 8 of
// owner id, 12 digits of time and ".QV" make 31. SavedText and AddBackupNodes cut the parts out at
// these offsets, so a change here has to be made there too.
QString TQvWarehouseChannel::BackupName(const QString& aBookId, const QString& aOwnerId,
                                        const QDateTime& aMoment)
{
    return aBookId + aOwnerId + aMoment.toString(QStringLiteral("yyMMddhhmmss")) +
           QStringLiteral(".QV");
}

bool TQvWarehouseChannel::IsBareBackupName(const QString& aName)
{
    // Only letters and digits may stand before ".QV", in capitals. A name with a path separator or
    // a second dot fails, which matters because FetchForRestore joins the name to a local folder;
    // an unfinished upload ending in ".part" fails as well.
    static const QRegularExpression bare(QStringLiteral("^[A-Za-z0-9]+\\.QV$"));
    return bare.match(aName).hasMatch();
}

// Turns the time inside a 31-character name into day/month/year and a clock time: the digits
// 240305143000 at position 16 become "File saved 05/03/24 14:30:00". That text is 28 characters
// long, and SelectionChanged takes it apart again by position, so the wording and its length are
// part of the contract.
QString TQvWarehouseChannel::SavedText(const QString& aName)
{
    if (aName.size() != 31)
        return QStringLiteral("File saved < unknown >");
    const QString t = aName.mid(16, 12);
    return QStringLiteral("File saved ") + t.mid(4, 2) + u'/' + t.mid(2, 2) + u'/' + t.left(2) +
           u' ' + t.mid(6, 2) + u':' + t.mid(8, 2) + u':' + t.mid(10, 2);
}

void TQvWarehouseChannel::Say(const QString& aText)
{
    // Leave clears fForm while a chain may still be winding down, so the text then reaches the log
    // alone.
    if (fForm)
        fForm->ChannelControls().FTPStatus->appendPlainText(aText);
    LogWarehouse(aText);
}

void TQvWarehouseChannel::Complain(const QString& aText)
{
    // After an abort nobody waits for the chain's failures: they are only logged.
    if (fAborting)
        LogWarehouse(aText);
    else
        ErrorMsg(aText);
}

void TQvWarehouseChannel::SetStatus(const QString& aText)
{
    if (fForm)
        fForm->ChannelControls().Status->setText(aText);
}

// Gives the form back to the user after a chain, whatever its outcome. Backup and Restore are left
// alone on purpose of state: SendBackup enables its own button again, and Restore follows the
// selection in the tree. Calling it twice does no harm, as it only sets fixed states.
void TQvWarehouseChannel::Idle()
{
    if (!fForm)
        return;
    const TBackupChannelControls c = fForm->ChannelControls();
    c.Marquee->hide();
    c.Abort->setEnabled(false);
    c.Close->setEnabled(true);
    c.Drive->setEnabled(true);
    c.Email->setEnabled(true);
}

// The flag is read again after Run, so a request that succeeded while the user was aborting still
// counts as failed. Callers can therefore join steps with && and trust that nothing new starts
// after an abort.
bool TQvWarehouseChannel::Request(int aRequest, const std::function<void()>& aStart)
{
    // Once aborted, a chain of requests stops at its next step.
    return !fAborting && Run(aRequest, aStart) && !fAborting;
}

// Runs one request regardless of the abort flag; Quit depends on that, while other steps go
// through Request.
bool TQvWarehouseChannel::Run(int aRequest, const std::function<void()>& aStart)
{
    // Leave may clear fForm before the request returns. The local copy makes sure that the form
    // that got TransferStarted also gets the matching TransferEnded.
    TfrmMvBackup* form = fForm;
    if (form) {
        form->ChannelControls().Marquee->show();
        form->TransferStarted();
    }
    const bool done = fClient->Run(TFtpRequest(aRequest), aStart);
    if (form) {
        form->ChannelControls().Marquee->hide();
        form->TransferEnded();
    }
    return done;
}

// Tries up to four hosts in order and returns true at the first one that accepts the login. Every
// path that returns false has already called Idle, so a caller may simply return. User, password
// and proxy mode are applied on each call, because UseKeyOf may have changed the login since the
// last one.
bool TQvWarehouseChannel::Connect()
{
    const TQvWarehouseSettings& settings = WarehouseSettings();
    // The client is made once and kept for later connections, so the Progress signal is connected
    // a single time; connecting it on every call would repeat each update.
    if (!fClient) {
        fClient = fClients();
        connect(fClient.get(), &IFtpClient::Progress, this, [this](qint64 aBytes, qint64 aTotal) {
            // Progress is shown at most once a second, however often the client reports it.
            if (!fForm || QDateTime::currentMSecsSinceEpoch() - fLastProgress < 1000)
                return;
            fLastProgress = QDateTime::currentMSecsSinceEpoch();
            SetStatus(QStringLiteral("Transferring ") + QString::number(aBytes) +
                      QStringLiteral(" bytes"));
            // The bar is not moved past 95 percent from here: 950 of 1000 bytes sets 95, 960
            // leaves it as it was. SendBackup sets 100 itself once the upload has ended. A total
            // of zero, meaning no usable size, is tested first to avoid dividing by it.
            if (aTotal > 0 && aBytes * 100 / aTotal <= 95)
                fForm->ChannelControls().Progress->setValue(int(aBytes * 100 / aTotal));
        });
    }
    ConfigureFtpClient(fClient.get(), [this](const QString& aLine) { Say(FtpLogFilter(aLine)); });
    fClient->SetUser(fLogin.UserId);
    fClient->SetPassword(fLogin.Password);
    const bool proxy = !settings.NoProxy;
    const bool passive = proxy ? settings.ProxyPassive : settings.DefaultPassive;
    SetStatus(proxy ? (passive ? QStringLiteral("Connecting via proxy...Passive")
                               : QStringLiteral("Connecting via proxy"))
                    : (passive ? QStringLiteral("Connecting...Passive")
                               : QStringLiteral("Connecting...")));
    LogWarehouse((proxy ? QStringLiteral("Connecting via proxy.")
                        : QStringLiteral("Connecting. No Proxy.")) +
                 (passive ? QStringLiteral(" Passive ON") : QStringLiteral(" Passive OFF")));
    // fTryCount counts from 1 for the messages, while Hosts is indexed from 0, so try 1 uses entry
    // 0 and try 4 entry 3. An entry without an address uses up its number but contacts nobody.
    for (fTryCount = 1; fTryCount <= 4 && !fAborting; ++fTryCount) {
        const QString host = settings.Hosts[size_t(fTryCount - 1)];
        if (host.isEmpty()) {
            LogWarehouse(QStringLiteral("Host %1 has no address; passed over").arg(fTryCount));
            continue;
        }
        if (fTryCount > 1) {
            SetStatus(QStringLiteral("Trying host %1...").arg(fTryCount));
            Say(QStringLiteral("Trying host %1...").arg(fTryCount));
        }
        fClient->SetHost(host);
        if (Request(int(TFtpRequest::Connect), [this] { fClient->ConnectAsync(); })) {
            SetStatus(QStringLiteral("Connected"));
            LogWarehouse(QStringLiteral("Connected to host %1").arg(fTryCount));
            // Connecting at the second or fourth entry counts as being redirected, and the user is
            // told that earlier backups may be missing there. The connection is already open while
            // the message shows.
            if (fTryCount == 2 || fTryCount == 4)
                InfoMsg(QStringLiteral(
                    "The primary server is currently unavailable. You have been redirected to "
                    "the secondary server.\r\nAny backups you make will be copied over to the "
                    "primary server when it \r\nbecomes available. Your previous backups may not "
                    "all be available for restore."));
            return true;
        }
        // The abort handler has already set the status, so the loop is left without asking or
        // reporting a connection error.
        if (fAborting)
            break;
        const int code = fClient->ErrorCode();
        // The client's own message names the host; the log keeps only what went wrong.
        Say(QStringLiteral("Error = %1 (%2)")
                .arg(code)
                .arg(QString::fromUtf8(curl_easy_strerror(CURLcode(code)))));
        // A refused login ends the search at once and the remaining hosts are not tried. The
        // server's own answer is shown, with advice on the account and key added when it contains
        // the 530 text, compared in capitals so that its case does not matter.
        if (code == CURLE_LOGIN_DENIED) {
            const QString message = fClient->LastResponse();
            ErrorMsg(message.toUpper().contains(QStringLiteral("530 LOGIN OR PASSWORD INCORRECT"))
                         ? message + QStringLiteral("\r\nYour account may still need to be "
                                                    "activated\r\nor your access key may have "
                                                    "been corrupted.\r\n\r\nPlease contact "
                                                    "Morvane Support.")
                         : message);
            SetStatus(QStringLiteral("Not connected"));
            Idle();
            return false;
        }
        // When the encryption asked for cannot be had, the search stops here too, instead of
        // moving on to another host.
        if (code == CURLE_USE_SSL_FAILED) {
            ErrorMsg(FtpNoEncryptionText());
            SetStatus(QStringLiteral("Not connected"));
            Idle();
            return false;
        }
        const bool unreachable = ClassifyConnectFailure({fClient->StatusCode(), code, {}, {}}) ==
                                 TWarehouseConnectFailureKind::Unreachable;
        // An unreachable host is passed over without a question. After other failures the user
        // decides, and Yes moves on to the next entry rather than repeating this one. On the
        // fourth try the first half of the || is already true, so no question is asked that could
        // not be acted on.
        if (!unreachable &&
            (fTryCount >= 4 || ConfirmMsg(QStringLiteral("Could not connect. Received message: ") +
                                              fClient->ErrorMessage() +
                                              QStringLiteral("\r\nDo you wish to try again?"),
                                          mbYesNo) != mrYes)) {
            SetStatus(QStringLiteral("Not connected"));
            Idle();
            return false;
        }
    }
    // Reached when the entries ran out or the user aborted. Only the first case is reported, since
    // the user already knows about the second.
    Idle();
    if (!fAborting) {
        ErrorMsg(QStringLiteral("Could not connect to Quorvel Warehouse"));
        SetStatus(QStringLiteral("Failed trying all hosts"));
        LogWarehouse(QStringLiteral("Tried all hosts. Failed to connect."));
    }
    return false;
}

bool TQvWarehouseChannel::EnterRoot()
{
    const QString root = WarehouseRootFolder();
    return Request(int(TFtpRequest::Cwd), [this, root] { fClient->CwdAsync(root); });
}

QString TQvWarehouseChannel::FindBookFolder(const QStringList& aNames) const
{
    // The first matching name wins. Book id ABCD1234 finds "abcd123401" in any case, the two extra
    // characters being the suffix that KeyFitsFolder checks later. Names with a dot are taken for
    // files, and names with a separator could lead out of the root folder.
    for (const QString& name : aNames)
        if (name.startsWith(fLogin.BookId, Qt::CaseInsensitive) && !name.contains(u'.') &&
            !name.contains(u'/') && !name.contains(u'\\'))
            return name;
    return QString();
}

// Uploads the title into whatever folder the server is in now, so the caller must have entered the
// book folder first. The text goes through a file in the scratch folder, which Activate must have
// made, and that file is removed whether or not the upload worked.
bool TQvWarehouseChannel::WriteDescription()
{
    const QString file = QDir(fScratch->path()).filePath(DescriptionFile);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QString first =
        fLogin.BookDescription.isEmpty() ? QStringLiteral("- Blank -") : fLogin.BookDescription;
    out.write((first + QStringLiteral("\r\n")).toUtf8());
    out.close();
    SetStatus(QStringLiteral("Creating description..."));
    // The title is text and goes over in ASCII mode. Binary mode is restored even after a failure,
    // because a later archive sent in ASCII mode could have its line ends rewritten and be ruined.
    fClient->SetBinary(false);
    const bool sent =
        Request(int(TFtpRequest::Put), [this, file] { fClient->PutAsync(file, DescriptionFile); });
    fClient->SetBinary(true);
    QFile::remove(file);
    return sent;
}

// Leaves the server inside the current login's book folder and its name in fRemoteFolder. It
// starts again from the root each time, so it can be called after any connect. With aMayCreate
// false a missing folder is refused; with true, only an owner who agrees gets a new one. The
// caller disconnects after a false result.
bool TQvWarehouseChannel::EnterBookFolder(bool aMayCreate)
{
    SetStatus(QStringLiteral("Listing directory..."));
    if (!EnterRoot() ||
        !Request(int(TFtpRequest::List), [this] { fClient->ListAsync(QString()); })) {
        Complain(QStringLiteral("Failed directory listing."));
        LogWarehouse(QStringLiteral("Failed directory listing"));
        return false;
    }
    SetStatus(QStringLiteral("Verifying folder exists..."));
    fRemoteFolder = FindBookFolder(fClient->ListResult());
    if (fRemoteFolder.isEmpty()) {
        if (!aMayCreate) {
            return Refuse(QStringLiteral("Could not locate this data. You may not have previously "
                                         "\r\nbacked up this data to the Quorvel Warehouse. "
                                         "Please \r\nrun a backup then try again."),
                          QStringLiteral("Remote folder not found"),
                          QStringLiteral("Folder not found"));
        }
        if (!fLogin.IsOwner) {
            return Refuse(QStringLiteral("Unable to locate folder on remote site. This set \r\nof "
                                         "books may have not been previously backed up to the "
                                         "\r\nQuorvel Warehouse. You do not have permissions to "
                                         "\r\ncreate a new folder."),
                          QStringLiteral("Could not find folder"),
                          QStringLiteral("Folder not found"));
        }
        LogWarehouse(QStringLiteral("User asked if want to create new folder..."));
        if (ConfirmMsg(QStringLiteral("You have not previously backed up this data to the "
                                      "Quorvel Warehouse.\r\nA new folder will be created in your "
                                      "Quorvel Warehouse account.\r\n\r\nDo you wish to continue?"),
                       mbYesNo) != mrYes) {
            SetStatus(QStringLiteral("User cancelled backup"));
            LogWarehouse(QStringLiteral("User responded NO to create new folder"));
            return false;
        }
        LogWarehouse(QStringLiteral("User responded YES to create new folder"));
        // The new folder is named by book id and suffix, with "01" when the login has none:
        // ABCD1234 becomes ABCD123401. FindBookFolder recognises that name by its start on the
        // next visit.
        const QString suffix =
            fLogin.BookSuffix.isEmpty() ? QStringLiteral("01") : fLogin.BookSuffix;
        fRemoteFolder = fLogin.BookId + suffix;
        SetStatus(QStringLiteral("Creating new folder..."));
        if (!Request(int(TFtpRequest::Mkd), [this] { fClient->MkdAsync(fRemoteFolder); })) {
            Complain(QStringLiteral("Failed creating new directory."));
            LogWarehouse(QStringLiteral("Failed creating new directory"));
            return false;
        }
        SetStatus(QStringLiteral("New folder created"));
        LogWarehouse(QStringLiteral("New remote folder created."));
        // The folder must be entered before the title is written, as WriteDescription uploads into
        // the current folder. The suffix check below is skipped, because only an owner gets here
        // and owners pass it anyway.
        if (!Request(int(TFtpRequest::Cwd), [this] { fClient->CwdAsync(fRemoteFolder); }) ||
            !WriteDescription())
            return false;
        return true;
    }
    // The key is checked against the name the server listed, before the folder is entered, so an
    // outdated guest key gets no further than the root listing.
    if (!KeyFitsFolder(fRemoteFolder))
        return false;
    SetStatus(QStringLiteral("Changing directory..."));
    if (!Request(int(TFtpRequest::Cwd), [this] { fClient->CwdAsync(fRemoteFolder); })) {
        Complain(QStringLiteral("Failed changing into directory."));
        return false;
    }
    return true;
}

// Compares the last two characters: a guest key with suffix 01 opens ABCD123401 but is refused for
// ABCD123402. It relies on fLogin already being the login for this folder.
bool TQvWarehouseChannel::KeyFitsFolder(const QString& aFolder)
{
    // A guest's key names the folder's suffix; the owner moves the set to a new one to revoke it.
    if (fLogin.IsOwner || aFolder.right(2) == fLogin.BookSuffix)
        return true;
    return Refuse(QStringLiteral("Your permissions to this data are no longer valid.\r\nPlease "
                                 "contact the owner of this data to request\r\nupdated "
                                 "permissions."),
                  QStringLiteral("Guest token booksuffix did not match actual folder suffix"),
                  QStringLiteral("Require updated access key"));
}

// Always returns false, so a check can report and fail in one return statement. The message box
// goes through Complain and is left out after an abort, while the log entry and status are still
// written.
bool TQvWarehouseChannel::Refuse(const QString& aMessage, const QString& aLogged,
                                 const QString& aStatus)
{
    Complain(aMessage);
    LogWarehouse(aLogged);
    SetStatus(aStatus);
    return false;
}

// May be called at any point of a chain, even before a client exists or after the connection has
// dropped; it then does nothing. It uses Run because Request would refuse to start anything once
// the abort flag is up.
void TQvWarehouseChannel::Quit()
{
    // An aborted transfer still says goodbye to the server.
    if (fClient && fClient->Connected())
        Run(int(TFtpRequest::Quit), [this] { fClient->QuitAsync(); });
}

void TQvWarehouseChannel::Activate(TfrmMvBackup& aForm)
{
    fForm = &aForm;
    fAborting = false;
    // Each activation gets a new scratch folder, and replacing the old one deletes it with
    // whatever an earlier session left inside.
    fScratch = std::make_unique<QTemporaryDir>(
        QDir(GetTempDirectory()).filePath(QStringLiteral("qvwh-XXXXXX")));
    const TBackupChannelControls c = aForm.ChannelControls();
    c.FTPStatus->clear();
    c.FTPSite->clear();
    c.Progress->setValue(0);
    c.Marquee->hide();
    c.Abort->setEnabled(false);
    // The form's controls outlive one activation. Without dropping the earlier connections, a
    // second Activate would make each click and each tree signal run its handler twice.
    QObject::disconnect(c.Abort, nullptr, this, nullptr);
    connect(c.Abort, &QPushButton::clicked, this, [this] {
        QCoreApplication::processEvents();
        InfoMsg(QStringLiteral("User requested to abort"));
        // The flag goes up before the client is told to abort, so that the request which then
        // returns is already seen as aborted and the chain does not go on to its next step. That
        // chain does its own disconnecting.
        fAborting = true;
        if (fClient)
            fClient->Abort();
        LogWarehouse(QStringLiteral("Abort button was clicked"));
        SetStatus(QStringLiteral("User aborted"));
        Idle();
    });
    QObject::disconnect(c.FTPSite, nullptr, this, nullptr);
    connect(c.FTPSite, &QTreeWidget::currentItemChanged, this, [this] { SelectionChanged(); });
    connect(c.FTPSite, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* aItem) { ItemExpanded(aItem); });
    connect(c.FTPSite, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* aItem) {
        if (fForm && !aItem->data(0, IsFile).toBool())
            aItem->setIcon(0, fForm->style()->standardIcon(QStyle::SP_DirClosedIcon));
    });
    const bool backup = aForm.Mode() == 1;
    QPushButton* start = backup ? c.Backup : c.Restore;
    // The start button stays off through all the early returns below. For a backup it is enabled
    // once login and permission are settled; for a restore, SelectionChanged enables it when a
    // backup is picked.
    start->setEnabled(false);
    if (!QvWarehouseKeys::EnsureTokensFolder()) {
        ErrorMsg(QStringLiteral("Failed to create permissions folder"));
        LogWarehouse(QStringLiteral("Failed create ") + QvWarehouseKeys::TokensDir());
    }
    try {
        LoadWarehouseConfig(&fKeys);
    } catch (const EMvException& e) {
        ErrorMsg(e.Message());
        return;
    }
    // A folder without a set of books takes any set the user's keys open.
    fNewBooks = !backup && !IsDatasetFolder(aForm.DataFolder());
    fKeyName.clear();
    if (fNewBooks) {
        fHaveLogin = false;
        fLogin = TWarehouseLogin();
    } else {
        // TakesBackup may have looked the login up just before, and that result is used once. The
        // exchange clears the mark in the same step, so a later activation asks the keys again and
        // notices a key added meanwhile.
        if (!std::exchange(fLoginLookedUp, false))
            LookUpLogin(aForm);
        if (!fHaveLogin) {
            SetStatus(fProblem);
            c.Abort->hide();
            if (backup)
                OfferPermissionRequest();
            return;
        }
    }
    // The connection is tested only when the settings ask for it, and before any listing is tried.
    if (WarehouseSettings().CheckInternet && !IsInternetConnected()) {
        ErrorMsg(QStringLiteral("No active internet connection found.\r\n\r\nYou need to be "
                                "connected to the internet to \r\naccess the Quorvel Warehouse. "
                                "Please \r\nensure you are connected then try again."));
        SetStatus(QStringLiteral("No active Internet connection"));
        c.Abort->hide();
        return;
    }
    c.Abort->show();
    if (backup) {
        LogWarehouse(QStringLiteral("Backing up ") + aForm.DataFolder());
        if (!fLogin.AllowBackup) {
            ErrorMsg(QStringLiteral("You do not have permission to backup this \r\ndata to the "
                                    "Quorvel Warehouse."));
            LogWarehouse(QStringLiteral("Cannot backup. User does not have backup permissions"));
            SetStatus(QStringLiteral("No backup permissions"));
            c.Abort->hide();
            return;
        }
        SetStatus(QStringLiteral("Click Start Backup"));
        Say(QStringLiteral("Click Start Backup to begin"));
        start->setEnabled(true);
        return;
    }
    LogWarehouse(QStringLiteral("Restoring to ") + aForm.DataFolder());
    if (fNewBooks)
        ShowKeyOwners();
    else
        ListBackups();
}

// Sets fHaveLogin, fLogin and fProblem together, so that they describe the same lookup. Without a
// login service or a matching key, fLogin is reset to an empty login, and fProblem gets a default
// text if the lookup gave no reason.
void TQvWarehouseChannel::LookUpLogin(TfrmMvBackup& aForm)
{
    QString problem;
    const std::optional<TWarehouseLogin> login =
        fLogins ? fLogins->LoginForDataset(aForm.DataFolder(), problem) : std::nullopt;
    fHaveLogin = login.has_value();
    fLogin = login.value_or(TWarehouseLogin());
    fProblem = problem.isEmpty() ? QStringLiteral("No access key") : problem;
}

// Can be asked before Activate, as it touches no controls. It keeps the login it found and marks
// it as fresh for the Activate that follows.
bool TQvWarehouseChannel::TakesBackup(TfrmMvBackup& aForm)
{
    LookUpLogin(aForm);
    fLoginLookedUp = true;
    return fHaveLogin;
}

void TQvWarehouseChannel::OfferPermissionRequest()
{
    if (ProductYesNoMsg(mtInformation, fProblem,
                        QStringLiteral("A backup to the Quorvel Warehouse needs an access key "
                                       "that opens this data.\r\nYou can back up to a drive or "
                                       "folder instead, or ask the data's owner for permissions."
                                       "\r\n\r\nRequest permissions now?"),
                        QStringLiteral("&Request Permissions"), QStringLiteral("&Not now"),
                        mrNo) != mrYes)
        return;
    // The dialog is a replaceable function that may not be set; testing it first avoids calling an
    // empty one, and a Yes then has no further effect.
    if (const auto& request = QuorvelWarehouseDialogs().RequestPermissions)
        request();
}

// Fills only the top level from the local keys, without connecting. Each node keeps its key name
// in RemoteName; the folders below it are fetched by ItemExpanded when the user opens the node.
void TQvWarehouseChannel::ShowKeyOwners()
{
    const TBackupChannelControls c = fForm->ChannelControls();
    Say(QStringLiteral("Double-click a folder to expand the tree"));
    const QList<TWarehouseKeyOwner> owners =
        fLogins ? fLogins->KeyOwners() : QList<TWarehouseKeyOwner>();
    if (owners.isEmpty()) {
        SetStatus(QStringLiteral("No access key"));
        c.Abort->hide();
        return;
    }
    for (const TWarehouseKeyOwner& owner : owners) {
        auto* item = new QTreeWidgetItem(c.FTPSite, {owner.Caption});
        item->setData(0, RemoteName, owner.KeyName);
        if (owner.OwnerBooks) {
            QFont bold = item->font(0);
            bold.setBold(true);
            item->setFont(0, bold);
        }
        ShowAsFolder(item);
    }
    SetStatus(QStringLiteral("Double-click on folder"));
}

void TQvWarehouseChannel::ShowAsFolder(QTreeWidgetItem* aItem) const
{
    // The node has no children yet, and Qt would show no expander for it. Forcing the indicator
    // lets the user open it, which is what triggers the reading.
    aItem->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    aItem->setIcon(0, fForm->style()->standardIcon(QStyle::SP_DirClosedIcon));
}

// Loads a node's children the first time it is opened. A top node stands for a key and gets book
// folders; a node below it is a folder and gets backups. Each opening connects, reads and
// disconnects, and the Read flag prevents a second fetch. An empty result does not set the flag,
// so it is fetched again next time.
void TQvWarehouseChannel::ItemExpanded(QTreeWidgetItem* aItem)
{
    if (!fForm || aItem->data(0, IsFile).toBool())
        return;
    aItem->setIcon(0, fForm->style()->standardIcon(QStyle::SP_DirOpenIcon));
    if (!fNewBooks || aItem->data(0, Read).toBool())
        return;
    const TBackupChannelControls c = fForm->ChannelControls();
    c.Close->setEnabled(false);
    c.Abort->setEnabled(true);
    if (!aItem->parent())
        ReadKeyOwner(aItem);
    else
        ReadBookFolder(aItem);
    Quit();
    Idle();
    if (!aItem->data(0, Read).toBool()) {
        // Nothing was read: the folder stays closed, to be tried again.
        const QSignalBlocker quiet(c.FTPSite);
        aItem->setExpanded(false);
        ShowAsFolder(aItem);
    }
}

// Makes the login of a top node's key the current one. If that key is already in use nothing
// changes, so moving about under one owner costs no lookup. On failure the previous login stays in
// place.
bool TQvWarehouseChannel::UseKeyOf(QTreeWidgetItem* aTop)
{
    const QString keyName = aTop->data(0, RemoteName).toString();
    if (fHaveLogin && keyName.compare(fKeyName, Qt::CaseInsensitive) == 0)
        return true;
    SetStatus(QStringLiteral("Searching for access key..."));
    const std::optional<TWarehouseLogin> login =
        fLogins ? fLogins->LoginForKey(keyName) : std::nullopt;
    if (!login) {
        ErrorMsg(QStringLiteral("Failed to find access key"));
        SetStatus(QStringLiteral("No access key"));
        return false;
    }
    // An open connection belongs to the old login, so it is closed before fLogin is replaced.
    if (fClient && fClient->Connected()) {
        Say(QStringLiteral("Disconnecting current login..."));
        Quit();
    }
    fLogin = *login;
    fHaveLogin = true;
    fKeyName = keyName;
    return true;
}

bool TQvWarehouseChannel::KeyOpensFolder(const QString& aName) const
{
    for (const TWarehouseFilter& filter : fLogin.Filters) {
        // Drops the filter's last part: "ABCD123401\X" gives "ABCD123401". For a guest, both names
        // then lose their last two characters, so folder ABCD123402 still matches and is listed;
        // KeyFitsFolder refuses it when it is opened. The qMin keeps chopped within a name shorter
        // than two characters.
        const QString folder = filter.Filter.section(u'\\', 0, -2);
        // The owner's filter is a mask of folders; a guest's names one set, whatever its suffix.
        if (filter.Master ? MatchesMask(aName + u'\\', folder + u'\\')
                          : aName.chopped(qMin(2, aName.size()))
                                    .compare(folder.chopped(qMin(2, folder.size())),
                                             Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void TQvWarehouseChannel::ReadKeyOwner(QTreeWidgetItem* aItem)
{
    if (!UseKeyOf(aItem) || !Connect())
        return;
    // The listing talks to the client directly and shows only the folders that the current key's
    // filters accept, which is why UseKeyOf has to run first.
    const QList<TWarehouseBookSet> sets = ListWarehouseBookSets(
        *fClient, LogWarehouse, QStringLiteral("Could not download description file"),
        [this](const QString& aName) { return KeyOpensFolder(aName); });
    for (const TWarehouseBookSet& set : sets) {
        auto* folder = new QTreeWidgetItem(aItem, {set.Description});
        folder->setData(0, RemoteName, set.Folder);
        ShowAsFolder(folder);
    }
    aItem->setData(0, Read, aItem->childCount() > 0);
    SetStatus(QStringLiteral("Double-click subfolder"));
}

void TQvWarehouseChannel::ReadBookFolder(QTreeWidgetItem* aItem)
{
    const QString folder = aItem->data(0, RemoteName).toString();
    // The order counts: KeyFitsFolder judges by the login that UseKeyOf has just set, and an
    // outdated key is turned away before any connection is made.
    if (!UseKeyOf(aItem->parent()) || !KeyFitsFolder(folder) || !Connect())
        return;
    const QString path = WarehouseFolderPath(folder);
    SetStatus(QStringLiteral("Listing directory..."));
    if (!Request(int(TFtpRequest::Cwd), [this, path] { fClient->CwdAsync(path); }) ||
        !Request(int(TFtpRequest::List), [this] { fClient->ListAsync(QStringLiteral("*.QV")); })) {
        Complain(QStringLiteral("Failed directory listing."));
        return;
    }
    AddBackupNodes(aItem, fClient->ListResult(), folder);
    aItem->setData(0, Read, aItem->childCount() > 0);
    SetStatus(QStringLiteral("Select file"));
    Say(QStringLiteral("Select a file then click Start Restore to begin"));
}

void TQvWarehouseChannel::AddBackupNodes(QTreeWidgetItem* aParent, QStringList aNames,
                                         const QString& aFolder)
{
    // Descending order puts the newest backup first among names with the same book and owner ids,
    // since the time that follows runs from year down to second.
    std::sort(aNames.begin(), aNames.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) > 0;
    });
    QStringList owners = fLogin.OwnerIds;
    owners << fLogin.OwnerId;
    for (const QString& name : aNames) {
        if (!IsBareBackupName(name)) {
            // The name itself may be anything the server sent; it is not repeated.
            LogWarehouse(QStringLiteral("A listed name that is not a backup name was passed over"));
            continue;
        }
        // In a 31-character name the owner id stands at positions 8 to 15. Any other length gives
        // an empty id, which is passed over unless the login itself holds an empty one. The id is
        // kept on the node because FetchForRestore needs it to open the file, and it may differ
        // from the login's present id.
        const QString owner = name.size() == 31 ? name.mid(8, 8) : QString();
        if (!owners.contains(owner))
            continue;
        auto* item = aParent
                         ? new QTreeWidgetItem(aParent, {SavedText(name)})
                         : new QTreeWidgetItem(fForm->ChannelControls().FTPSite, {SavedText(name)});
        item->setData(0, RemoteName, name);
        item->setData(0, OwnerId, owner);
        item->setData(0, IsFile, true);
        item->setData(0, Folder, aFolder);
        item->setIcon(0, fForm->style()->standardIcon(QStyle::SP_FileIcon));
        // A backup of an earlier owner id of the key's is marked.
        if (owner.compare(fLogin.OwnerId, Qt::CaseInsensitive) != 0)
            item->setForeground(0, Qt::red);
    }
}

void TQvWarehouseChannel::ListBackups()
{
    const TBackupChannelControls c = fForm->ChannelControls();
    c.Close->setEnabled(false);
    c.Abort->setEnabled(true);
    // Connect has already called Idle when it fails. The later failures happen on an open
    // connection, so they call Quit before Idle.
    if (!Connect())
        return;
    if (!EnterBookFolder(false)) {
        Quit();
        Idle();
        return;
    }
    SetStatus(QStringLiteral("Listing directory..."));
    if (!Request(int(TFtpRequest::List), [this] { fClient->ListAsync(QStringLiteral("*.QV")); })) {
        Complain(QStringLiteral("Failed directory listing."));
        Quit();
        Idle();
        return;
    }
    SetStatus(QStringLiteral("Loading files..."));
    AddBackupNodes(nullptr, fClient->ListResult(), fRemoteFolder);
    Quit();
    SetStatus(QStringLiteral("Select file"));
    Say(QStringLiteral("Select a file then click Start Restore to begin"));
    Idle();
}

void TQvWarehouseChannel::SelectionChanged()
{
    if (!fForm || fForm->Mode() != 2)
        return;
    const TBackupChannelControls c = fForm->ChannelControls();
    QTreeWidgetItem* item = c.FTPSite->currentItem();
    // Only a backup node can be restored. For a folder or owner, Restore is switched off and the
    // node's caption serves as the description.
    const bool file = item && item->data(0, IsFile).toBool();
    c.Restore->setEnabled(file);
    if (!file) {
        c.Description->setText(item ? item->text(0) : QString());
        return;
    }
    // A set of books taken into a new folder is described as its folder is.
    if (fNewBooks && item->parent())
        fLogin.BookDescription = item->parent()->text(0);
    const QString text = item->text(0);
    // Takes the 28-character text of SavedText apart: date at 11 to 18, time from 20, so "File
    // saved 05/03/24 14:30:00" gives " @ 14:30:00 05/03/24". The text for an unknown time is
    // shorter and falls to the other branch.
    const QString when = text.size() == 28
                             ? QStringLiteral(" @ ") + text.mid(20) + u' ' + text.mid(11, 8)
                             : QStringLiteral(" < unknown >");
    const QString description = fLogin.BookDescription + u'\r' + QStringLiteral("recorded ") + when;
    fForm->SetRestoreDescription(description);
    c.Description->setText(description);
    SetStatus(QStringLiteral("Click Start Restore"));
}

// Tells the form where to write its archive, and so must be called before SendBackup. An empty
// result means there is no login or Activate has not made the scratch folder. The base name chosen
// here, with its time, becomes the file's name on the server.
QString TQvWarehouseChannel::BackupArchiveName(TfrmMvBackup& aForm)
{
    fForm = &aForm;
    if (!fHaveLogin || !fScratch)
        return QString();
    aForm.ChannelControls().FTPStatus->clear();
    const QString folder = QDir(fScratch->path()).filePath(QStringLiteral("Backup"));
    QDir().mkpath(folder);
    QString name = BackupName(fLogin.BookId, fLogin.OwnerId, QDateTime::currentDateTime());
    if (fLogin.BookId.isEmpty() || fLogin.OwnerId.isEmpty()) {
        LogWarehouse(QStringLiteral("Error creating backup filename. OwnerID = ") + fLogin.OwnerId +
                     QStringLiteral(", BookID =  ") + fLogin.BookId);
        // The substitute name has 7 + 12 + 3 = 22 characters, so neither an owner id nor a time
        // can be read from it in a listing.
        name = QStringLiteral("BlankID") +
               QDateTime::currentDateTime().toString(QStringLiteral("yyMMddhhmmss")) +
               QStringLiteral(".QV");
    }
    Say(QStringLiteral("Creating compressed encrypted backup file..."));
    // The form writes its archive beside the warehouse file, which is made from it.
    return QDir(folder).filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".QVBAK"));
}

// Takes over the form's archive and deletes it, even when enciphering fails. The upload goes
// through a temporary name, a size check and a rename, and true is returned only after the rename.
bool TQvWarehouseChannel::SendBackup(TfrmMvBackup& aForm, const QString& aArchive)
{
    fForm = &aForm;
    fAborting = false;
    if (!fHaveLogin)
        return false;
    const TBackupChannelControls c = aForm.ChannelControls();
    const QString local = QFileInfo(aArchive).path() + u'/' +
                          QFileInfo(aArchive).completeBaseName() + QStringLiteral(".QV");
    // The password depends on the owner id that BackupArchiveName also put into the file name, so
    // a restore can derive it again from the name alone.
    const bool sealed = EncipherWarehouseArchive(
        aArchive, local, WarehouseArchivePassword(fArchiveKey, fLogin.OwnerId));
    QFile::remove(aArchive);
    if (!sealed) {
        ErrorMsg(QStringLiteral("Could not create the backup file"));
        return false;
    }
    c.Backup->setEnabled(false);
    c.Close->setEnabled(false);
    c.Abort->setEnabled(true);
    c.Drive->setEnabled(false);
    c.Email->setEnabled(false);
    Say(QStringLiteral("Establishing connection to Quorvel Warehouse..."));
    // Every exit after this point goes through here, so the connection, the enciphered copy and
    // the buttons are dealt with on success, failure and abort alike.
    const auto finish = [&](bool aDone) {
        Quit();
        QFile::remove(local);
        Idle();
        c.Backup->setEnabled(true);
        return aDone;
    };
    if (!Connect())
        return finish(false);
    if (!EnterBookFolder(true))
        return finish(false);
    const QString remote = QFileInfo(local).fileName();
    // The backup arrives under a name no listing of backups takes, and gets its own name only
    // once the server holds all of it: a broken upload never passes for the newest backup.
    const QString part = remote + QStringLiteral(".part");
    const qint64 localSize = QFileInfo::exists(local) ? QFileInfo(local).size() : -1;
    c.Progress->setValue(0);
    SetStatus(QStringLiteral("Sending file..."));
    // An empty answer means the title file is gone, and it is written again. Its outcome is not
    // checked, so a missing title does not stop the backup.
    if (Request(int(TFtpRequest::List), [this] { fClient->ListAsync(DescriptionFile); }) &&
        fClient->ListResult().isEmpty()) {
        SetStatus(QStringLiteral("Recreating description..."));
        WriteDescription();
    }
    QElapsedTimer clock;
    clock.start();
    const bool put =
        Request(int(TFtpRequest::Put), [this, local, part] { fClient->PutAsync(local, part); });
    const auto removePart = [this, &part] {
        if (fClient->Connected() &&
            !Request(int(TFtpRequest::Delete), [this, &part] { fClient->DeleteAsync(part); }))
            LogWarehouse(QStringLiteral("Could not remove the incomplete upload"));
    };
    // Tested before put, because an abort makes put false as well, and the branch below would then
    // treat it as a lost answer and reconnect.
    if (fAborting)
        return finish(false);
    if (!put) {
        // The upload ended without its answer: what reached the server decides.
        LogWarehouse(QStringLiteral("Quit then reconnect to check remote file size"));
        Quit();
        // A new connection starts outside the book folder, so it has to be entered again before
        // the size of the upload can be asked.
        if (!Connect() || !Request(int(TFtpRequest::Cwd), [this] {
                fClient->CwdAsync(WarehouseFolderPath(fRemoteFolder));
            }))
            return finish(false);
    }
    c.Progress->setValue(100);
    // A failed size request counts as -1, which never equals the size of an existing local file,
    // so the upload is then handled as incomplete.
    const qint64 serverSize =
        Request(int(TFtpRequest::Size), [this, &part] { fClient->SizeAsync(part); })
            ? fClient->SizeResult()
            : -1;
    if (serverSize != localSize) {
        removePart();
        Complain(
            QStringLiteral("Backup failed. Incorrect file size on server.\r\nServer file size = ") +
            QString::number(serverSize) + QStringLiteral(", Local file size = ") +
            QString::number(localSize));
        SetStatus(QStringLiteral("Backup failed"));
        LogWarehouse(QStringLiteral("Backup failed. Incorrect file size on server.Server =") +
                     QString::number(serverSize) + QStringLiteral(", Local =") +
                     QString::number(localSize));
        return finish(false);
    }
    if (!Request(int(TFtpRequest::Rename),
                 [this, &part, &remote] { fClient->RenameAsync(part, remote); })) {
        removePart();
        Complain(QStringLiteral("Failed sending file to Quorvel Warehouse."));
        SetStatus(QStringLiteral("Backup failed"));
        LogWarehouse(QStringLiteral("Failed sending file to Quorvel Warehouse"));
        return finish(false);
    }
    const QString message = QStringLiteral("Backup completed. ") + QString::number(serverSize) +
                            QStringLiteral(" of ") + QString::number(localSize) +
                            QStringLiteral(" bytes sent to Quorvel Warehouse.") +
                            QStringLiteral("\r\n") + Duration(clock.elapsed(), " hours ");
    SetStatus(QStringLiteral("Backup completed"));
    c.FTPStatus->clear();
    Say(message);
    c.Progress->setValue(0);
    InfoMsg(message);
    return finish(true);
}

// Downloads the selected backup and returns the path of the deciphered archive, or an empty string
// after any failure. The file lies in the scratch folder, so the caller must be done with it
// before Leave or another Activate deletes that folder.
QString TQvWarehouseChannel::FetchForRestore(TfrmMvBackup& aForm)
{
    fForm = &aForm;
    fAborting = false;
    const TBackupChannelControls c = aForm.ChannelControls();
    QTreeWidgetItem* item = c.FTPSite->currentItem();
    if (!item || !item->data(0, IsFile).toBool()) {
        ErrorMsg(QStringLiteral("Cannot restore a folder. Please choose a file"));
        return QString();
    }
    const QString name = item->data(0, RemoteName).toString();
    // The name came from the server's listing and is about to become part of a local path, so its
    // form is checked again here.
    if (!fHaveLogin || !fScratch || !IsBareBackupName(name))
        return QString();
    c.Restore->setEnabled(false);
    c.Close->setEnabled(false);
    c.Abort->setEnabled(true);
    const auto finish = [&](const QString& aFile) {
        Quit();
        Idle();
        return aFile;
    };
    if (fNewBooks) {
        // The key sits on the topmost node, two levels above a backup. It is selected again
        // because the user may have opened another owner's node since this listing was read.
        QTreeWidgetItem* top = item;
        while (top->parent())
            top = top->parent();
        const QString path = WarehouseFolderPath(item->data(0, Folder).toString());
        SetStatus(QStringLiteral("Changing directory..."));
        if (!UseKeyOf(top) || !Connect() ||
            !Request(int(TFtpRequest::Cwd), [this, path] { fClient->CwdAsync(path); })) {
            Complain(QStringLiteral("Failed changing into directory."));
            return finish(QString());
        }
    } else if (!Connect() || !EnterBookFolder(false)) {
        return finish(QString());
    }
    SetStatus(QStringLiteral("Getting file size..."));
    // The size is fetched before the download so that a transfer cut short can be told from a
    // complete one by comparing the two numbers.
    if (!Request(int(TFtpRequest::Size), [this, name] { fClient->SizeAsync(name); })) {
        Complain(QStringLiteral("Failed getting remote file size."));
        return finish(QString());
    }
    const qint64 serverSize = fClient->SizeResult();
    const QString folder = QDir(fScratch->path()).filePath(QStringLiteral("Restore"));
    QDir().mkpath(folder);
    const QString local = QDir(folder).filePath(name);
    SetStatus(QStringLiteral("Receiving file..."));
    QElapsedTimer clock;
    clock.start();
    fClient->SetBinary(true);
    if (!Request(int(TFtpRequest::Get), [this, name, local] { fClient->GetAsync(name, local); })) {
        Complain(QStringLiteral("Failed receiving file from Quorvel Warehouse."));
        LogWarehouse(QStringLiteral("Failed receiving file from Quorvel Warehouse."));
        QFile::remove(local);
        return finish(QString());
    }
    const qint64 localSize = QFileInfo(local).size();
    if (localSize != serverSize) {
        const QString message =
            QStringLiteral("Download failed. Incorrect local file size.\r\nServer file size =") +
            QString::number(serverSize) + QStringLiteral(", Local file size =") +
            QString::number(localSize) + u')';
        Complain(message);
        LogWarehouse(message);
        QFile::remove(local);
        return finish(QString());
    }
    Say(QStringLiteral("Download successful. ") + QString::number(localSize) +
        QStringLiteral(" of ") + QString::number(serverSize) +
        QStringLiteral(" bytes received from Quorvel Warehouse.") + QStringLiteral("\r\n") +
        Duration(clock.elapsed(), " hrs "));
    const QString archive =
        QDir(folder).filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".QVBAK"));
    // The owner id comes from the chosen node, not from the login, because a backup made under an
    // earlier id was enciphered with that id. The downloaded file is removed either way, leaving
    // only the deciphered archive.
    const bool opened = DecipherWarehouseArchive(
        local, archive, WarehouseArchivePassword(fArchiveKey, item->data(0, OwnerId).toString()));
    QFile::remove(local);
    if (!opened) {
        ErrorMsg(BackupResultText(bcCorrupt, QStringLiteral("Restore")));
        LogWarehouse(QStringLiteral("The downloaded backup did not pass its check"));
        return finish(QString());
    }
    return finish(archive);
}

void TQvWarehouseChannel::AbortTransfer(TfrmMvBackup& aForm)
{
    (void)aForm;
    // Only raises the flag and stops the client; the chain that is running sees its request fail
    // and does its own clean-up. The form stays attached until Leave.
    fAborting = true;
    LogWarehouse(QStringLiteral("The window was closed during a transfer"));
    if (fClient)
        fClient->Abort();
}

void TQvWarehouseChannel::Leave(TfrmMvBackup& aForm)
{
    (void)aForm;
    // The flag stays up: whatever of a chain is still on its way stops without asking anything.
    fAborting = true;
    // Cleared before the client is stopped, so that nothing reported during the abort and the
    // goodbye touches the form's controls.
    fForm = nullptr;
    if (fClient) {
        fClient->Abort();
        Quit();
    }
    // Comes last, after the transfer has been stopped and the connection closed, as it deletes the
    // folder the transfer files lie in.
    fScratch.reset();
}

// Connects the channels to the container. Both are transient, so each resolve builds a new channel
// with its own state, and the warehouse channel reads the cipher keys from their file at that
// moment. Whoever resolves it must expect null when no login service is registered.
void RegisterWarehouseForms(TContainer& aContainer)
{
    RegisterQuorvelWarehouse(aContainer);
    QuorvelWarehouseDialogs().ViewEditConfig = [] {
        TfrmProxyConfig form(QvApp::MainForm());
        form.exec();
    };
    aContainer.RegisterType<IBackupWarehouseChannel, TQvWarehouseChannel>()
        .AsTransient()
        .DelegateTo([](TContainer& c) -> std::shared_ptr<TQvWarehouseChannel> {
            // Without the access keys' part there is no login to reach the warehouse with; with
            // it, the channel asks the keys for the dataset's login when the form shows.
            if (!c.HasService<IWarehouseLogins>())
                return nullptr;
            const std::shared_ptr<IWarehouseLogins> logins = c.Resolve<IWarehouseLogins>();
            return std::make_shared<TQvWarehouseChannel>(
                logins, TMvCipherKeys::LoadFromFile(TMvCipherKeys::DefaultFileName()));
        });
    aContainer.RegisterType<IBackupEmailChannel, TQvEmailChannel>().AsTransient();
}
