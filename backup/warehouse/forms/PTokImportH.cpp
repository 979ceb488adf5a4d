/*
 * Imports access keys and permission requests from a folder the user picks. The files pass through
 * a temporary folder: GatherFromFolder copies them in, RestoreLongNames gives them the names
 * stored inside them, and FileTheFiles moves on to the keys' or the requests' folder. FormBaseShow
 * sets the folders and the owner id that these steps share, so it has to run before an import
 * starts. Keys already filed are checked against the current owner id before new ones are
 * gathered. The extension carries a key's state: the searches here look for ".TOK" only, so a key
 * under ".OLD", ".BAD" or ".ORIG" stays on disk but no longer counts.
 */
#include "backup/warehouse/forms/PTokImportH.h"

#include "backup/warehouse/Qv.Warehouse.Config.h"
#include "backup/warehouse/Qv.Warehouse.KeyFolders.h"
#include "core/log/Qv.Log.h"
#include "core/signals/mvSignalClient.h"
#include "datasets/Qv.Session.h"
#include "datasets/Qv.Warehouse.RegistrationModule.h"
#include "web/mail/Qv.Email.Interfaces.h"
#include "web/mail/Qv.Email.Types.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace QvWarehouseForms;
using namespace QvWarehouseKeys;

namespace {

// Compared as text, so a version written "2" would not pass for "002".
const QString RequiredVersion = QStringLiteral("002");
const QString Master = QStringLiteral("MASTER");
// Announced for each request imported; its number is 1 when this installation holds its master
// key, else 0.
const QString RequestImported = QStringLiteral("v4WGPR");

// The desktop mail program names itself; of the hosted methods only these name their service.
QString MethodName(int aMethod, const std::function<QString()>& aMailClientName)
{
    switch (aMethod) {
    case emClient:
        return aMailClientName ? aMailClientName() : QString();
    case emQuorvelLive:
        return QStringLiteral("Quorvel Live");
    case emGmail:
        return QStringLiteral("Gmail");
    case emBigPond:
        return QStringLiteral("BigPond");
    default:
        return QString();
    }
}

// Decides whether a file is handled as a request or as a key. It is looser than IsRequestFileName
// and ignores case: "req-1.tok" is treated as a request here, though that stricter check refuses
// it as a final name.
bool IsRequestName(const QString& aName)
{
    return aName.toUpper().startsWith(QLatin1String("REQ")) &&
           aName.toUpper().endsWith(QLatin1String(".TOK"));
}

// QDir matches name filters without regard to case unless told otherwise, so "key1.tok" is found
// too. A missing folder gives an empty list, the same as a folder without keys.
QStringList KeyFiles(const QString& aFolder)
{
    return QDir(aFolder).entryList({QStringLiteral("*.TOK")}, QDir::Files, QDir::Name);
}

// Only the part after the last dot is replaced: "KEY1.TOK" with ".OLD" gives "KEY1.OLD", and
// "A.B.TOK" gives "A.B.OLD".
QString WithExtension(const QString& aName, const QString& aExtension)
{
    return QFileInfo(aName).completeBaseName() + aExtension;
}

// The width a title bar gives its icon and its buttons (minimise, maximise, close).
constexpr int TitleBarButtons = 140;

const QString UnreadableKey = QStringLiteral(
    "Unable to read access key. The key may be corrupt or \rit may be an incorrect version.");

} // namespace

TfrmTokImport::TfrmTokImport(QWidget* aOwner, IQvSessionLogPtr aSessionLog,
                             const TAccessKeyFiles& aFiles)
    : TfrmMvStayOnTop(aOwner)
    , FSessionLog(std::move(aSessionLog))
    , FFiles(aFiles)
{
    setObjectName(QStringLiteral("frmTokImport"));
    setWindowTitle(QStringLiteral("Import Permissions/Requests"));
    // Both are kept as functions and asked when the Email choice is clicked, so the session of
    // that moment counts. Without a session the method is 0, and without a mail configuration the
    // client's name is empty.
    EmailMethod = [] { return QvSession() ? int(QvSession()->EmailMethod()) : 0; };
    MailClientName = [] {
        const IEmailConfigPtr config = SessionEmailConfig();
        return config ? config->EmailClientString() : QString();
    };

    auto* from = new QGroupBox(QStringLiteral("Import from:"), this);
    from->setObjectName(QStringLiteral("rgImportFrom"));
    rbDisk = new QRadioButton(QStringLiteral("Disk "), from);
    rbDisk->setObjectName(QStringLiteral("rbDisk"));
    rbEmail = new QRadioButton(QStringLiteral("Email"), from);
    rbEmail->setObjectName(QStringLiteral("rbEmail"));
    auto* fromLayout = new QHBoxLayout(from);
    fromLayout->addWidget(rbDisk);
    fromLayout->addWidget(rbEmail);
    rbDisk->setChecked(true);

    lblWarning = new QLabel(QStringLiteral("This may take a few minutes depending on how many "
                                           "messages you currently have in your Inbox."),
                            this);
    lblWarning->setObjectName(QStringLiteral("lblWarning"));
    lblWarning->setWordWrap(true);
    lblProgress = new QLabel(this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));

    btnStart = new QPushButton(QStringLiteral("&Start"), this);
    btnStart->setObjectName(QStringLiteral("btnStart"));
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnStart);
    buttons->addWidget(btnClose);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(from);
    layout->addWidget(lblWarning);
    layout->addWidget(lblProgress);
    layout->addWidget(pbProgress);
    layout->addLayout(buttons);
    // Wide enough for the window manager to show the whole caption beside its title-bar buttons.
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + ScaleValue(TitleBarButtons));
    CompactLayout();

    connect(btnStart, &QPushButton::clicked, this, [this] { btnStartClick(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(rbEmail, &QRadioButton::clicked, this, [this] { rbEmailClick(); });
    connect(rbDisk, &QRadioButton::clicked, this, [this] { CompactLayout(); });
}

// The resting state of the form, with the warning, the progress display and Cancel hidden. A
// layout gives hidden widgets no room, so adjustSize has to come last for the form to shrink to
// what is left.
void TfrmTokImport::CompactLayout()
{
    lblWarning->hide();
    lblProgress->hide();
    pbProgress->hide();
    btnClose->show();
    btnCancel->hide();
    btnStart->setEnabled(true);
    adjustSize();
}

void TfrmTokImport::rbEmailClick()
{
    // The mail program's inbox cannot be read on this system: the attachment is saved to disk
    // and imported from there.
    WarningMsg(QStringLiteral("Emailing from Quorvel is configured for %1 outgoing emails only.\r\n"
                              "Importing directly from email is therefore not currently "
                              "available.\r\n\r\nTo import, please save the email attachment to "
                              "disk, and import the token from disk.")
                   .arg(MethodName(EmailMethod ? EmailMethod() : 0, MailClientName)));
    // setChecked does not emit clicked, so the handler connected to rbDisk does not run and the
    // layout has to be reset here by hand.
    rbDisk->setChecked(true);
    CompactLayout();
}

void TfrmTokImport::Log(const QString& aLine)
{
    LogTo(FSessionLog, aLine);
}

// Runs at each showing, so a changed owner id or data folder is picked up when the form is opened
// again. A folder that cannot be made is reported and logged, but the form still opens and the
// remaining folders are tried.
void TfrmTokImport::FormBaseShow()
{
    TfrmMvStayOnTop::FormBaseShow();
    lblProgress->clear();
    FCancelled = false;
    FAborted = false;
    FOwnerID = OwnerId();
    FTokMainDir = TokensDir();
    FTokRequestsDir = RequestsDir();
    FProcessedDir = ProcessedDir();
    FTempDir = TokTempDir();
    const std::pair<QString, QString> folders[] = {
        {FTokMainDir, QStringLiteral("Could not create Permissions folder")},
        {FTokRequestsDir, QStringLiteral("Could not create Requests folder")},
        {FProcessedDir, QStringLiteral("Could not create Processed folder")},
        {FTempDir, QStringLiteral("Could not create Temp folder")}};
    for (const auto& [folder, failure] : folders) {
        if (!EnsureFolder(folder)) {
            ErrorMsg(failure);
            Log(QStringLiteral("Failed to create %1 in PTokImportH").arg(folder));
        }
    }
    // FileTheFiles takes whatever lies in the temporary folder, so files left there by an import
    // that broke off would be filed with the next one.
    DeleteFilesIn(FTempDir);
}

// Runs one whole import. The counters start from zero each time because the closing message
// reports this run alone. That message appears only when both gathering and renaming succeed; the
// steps report their own failures before they return false.
void TfrmTokImport::btnStartClick()
{
    FCancelled = false;
    FAborted = false;
    FNumFilesFound = 0;
    FNumNewReqs = 0;
    FNumNewToks = 0;
    btnStart->setEnabled(false);
    try {
        // Has to come before the filing: FileKey looks among the ".TOK" files for a master key
        // already held, and keys of another owner id should have left that set by then.
        ValidateImportedKeys();
        if (GatherFromFolder() && RestoreLongNames()) {
            FileTheFiles();
            const QString done =
                QStringLiteral("Import completed.\rFound %1 new requests and %2 new access keys.")
                    .arg(FNumNewReqs)
                    .arg(FNumNewToks);
            InfoMsg(done);
            Log(done);
        }
    } catch (const std::exception& e) {
        ErrorMsg(QString::fromUtf8(e.what()));
    }
    // Reached after success, a cancelled choice or a caught exception alike, so the working copies
    // are cleared and Start is usable again in each case.
    DeleteFilesIn(FTempDir);
    btnCancel->hide();
    btnClose->show();
    btnStart->setEnabled(true);
}

// Looks at filed keys whose name has 24 characters, extension included, and does not begin with
// the current owner id. The id recorded at an earlier import decides their new extension. With the
// current id "ABCD1234" and "WXYZ5678" recorded, "WXYZ5678202401010900.TOK" is marked ".ORIG",
// while a key beginning with a third id is marked ".BAD". With no id recorded, ".BAD" is used for
// them all.
void TfrmTokImport::ValidateImportedKeys()
{
    const QString validation = ReadValidation();
    for (const QString& name : KeyFiles(FTokMainDir)) {
        if (name.size() != 24 || QString::compare(name.left(8), FOwnerID, Qt::CaseInsensitive) == 0)
            continue;
        const QString path = QDir(FTokMainDir).filePath(name);
        if (QString::compare(name.left(8), validation, Qt::CaseInsensitive) != 0)
            PutAside(path, QStringLiteral(".BAD"),
                     QStringLiteral("Failed deleting bad file in PTokImportH"),
                     QStringLiteral("Failed renaming to bad file in PTokImportH"));
        else
            PutAside(path, QStringLiteral(".ORIG"),
                     QStringLiteral("Failed deleting original file in PTokImportH"),
                     QStringLiteral("Failed renaming to original file in PTokImportH"));
    }
}

void TfrmTokImport::PutAside(const QString& aFile, const QString& aExtension,
                             const QString& aDeleteFailure, const QString& aRenameFailure)
{
    const QFileInfo file(aFile);
    const QString target = file.dir().filePath(WithExtension(file.fileName(), aExtension));
    if (QFileInfo::exists(target)) {
        if (!QFile::remove(target))
            Log(aDeleteFailure);
        return;
    }
    // The key stays in its folder under the same base name. A failure is only logged, so one
    // stubborn file does not stop the import.
    if (!QFile::rename(aFile, target))
        Log(aRenameFailure);
}

// Requests pass on their name alone, since they hold lines of text and no token version. Any other
// file has to be read as a token first.
bool TfrmTokImport::VersionPasses(const QString& aPath)
{
    if (IsRequestName(QFileInfo(aPath).fileName()))
        return true;
    QString version;
    // A token that cannot be read leaves the version empty. It then fails the comparison below and
    // is logged and refused like one of a wrong version.
    try {
        version = FFiles.ReadToken(aPath).TokenVersion();
    } catch (const std::exception&) {
    }
    if (version == RequiredVersion)
        return true;
    Log(QStringLiteral("Failed import %1, version %2. Correct version is %3.")
            .arg(aPath, version, RequiredVersion));
    return false;
}

// Copies the files that pass into the temporary folder and leaves the chosen folder as it was. The
// result is true as soon as one file was copied; it is false when the user cancels, when the
// folder holds no ".TOK" file, or when each one failed.
bool TfrmTokImport::GatherFromFolder()
{
    const QString folder =
        ChooseFolder(this, QStringLiteral("Import from"),
                     QStringLiteral("Select the folder where the access key/request is located"));
    if (folder.isEmpty()) {
        FCancelled = true;
        return false;
    }
    const QStringList files = KeyFiles(folder);
    if (files.isEmpty()) {
        InfoMsg(QStringLiteral("No requests or access keys found in ") + folder);
        return false;
    }
    // Each file stands on its own: one that fails is reported, the others are filed.
    bool anyPassed = false;
    for (const QString& name : files) {
        const QString path = QDir(folder).filePath(name);
        if (!VersionPasses(path)) {
            ErrorMsg(QStringLiteral("Import failed. Access key is incorrect version."));
            continue;
        }
        if (!CopyKeyFile(path, FTempDir, name)) {
            ErrorMsg(QStringLiteral("Failed to copy file from disk."));
            Log(QStringLiteral("Failed copy %1 to %2.").arg(path, QDir(FTempDir).filePath(name)));
            continue;
        }
        anyPassed = true;
    }
    return anyPassed;
}

// A file may have been renamed on its way here, so the name stored inside it is the one that
// counts: a "KEY1.TOK" whose token says "ABCD1234202401010900.TOK" takes that name. Unreadable
// files and refused names are reported and passed over. Only a failed rename makes the result
// false, and btnStartClick then files nothing from this run.
bool TfrmTokImport::RestoreLongNames()
{
    bool passed = true;
    // The list is taken before the first rename, so a file that gets a new name is not visited a
    // second time under it.
    for (const QString& name : KeyFiles(FTempDir)) {
        const QString path = QDir(FTempDir).filePath(name);
        QString longName;
        bool bare = false;
        try {
            if (IsRequestName(name)) {
                // A request without a "Filename" line gives an empty name, which the check below
                // refuses.
                longName = TAccessKeyFiles::RequestValue(FFiles.ReadRequest(path),
                                                         QStringLiteral("Filename"));
                bare = IsRequestFileName(longName);
            } else {
                longName = FFiles.ReadToken(path).LongFilename();
                bare = IsKeyFileName(longName);
            }
        } catch (const std::exception& e) {
            ErrorMsg(QString::fromUtf8(e.what()));
            continue;
        }
        // The name inside a mailed file is only a name: anything that could lead elsewhere is
        // refused, and the file is not filed.
        if (!bare) {
            ErrorMsg(UnreadableKey);
            Log(QStringLiteral("Unable to read %1").arg(name));
            QFile::remove(path);
            continue;
        }
        if (longName != name) {
            const QString target = QDir(FTempDir).filePath(longName);
            // QFile::rename does not replace an existing file, so the target is cleared first.
            // When two gathered files carry the same inner name, only one of them stays.
            QFile::remove(target);
            if (!QFile::rename(path, target)) {
                ErrorMsg(QStringLiteral("Failed rename to long filename."));
                Log(QStringLiteral("Failed rename %1 to %2").arg(path, target));
                passed = false;
                continue;
            }
        }
        // Whoever shows the requests waiting learns of a new one, and whether this
        // installation can answer it.
        if (IsRequestName(name))
            TNewSignalClient::Announce(
                RequestImported, QString(),
                FindMasterToken(FOwnerID + QStringLiteral("*.TOK"), false) ? 1 : 0, {});
    }
    return passed;
}

// Sorts the temporary files into their folders. Keys go through FileKey, and an exception from one
// is shown and ends that key alone. Requests are copied to the requests' folder unless they are
// known already.
void TfrmTokImport::FileTheFiles()
{
    for (const QString& name : KeyFiles(FTempDir)) {
        ++FNumFilesFound;
        const QString path = QDir(FTempDir).filePath(name);
        if (!IsRequestName(name)) {
            try {
                FileKey(path);
            } catch (const std::exception& e) {
                ErrorMsg(QString::fromUtf8(e.what()));
            }
            continue;
        }
        // A request of that name is either still waiting or already processed. Filing it again
        // would bring an answered request back as a new one, so it is skipped and not counted.
        if (QFileInfo::exists(QDir(FTokRequestsDir).filePath(name)) ||
            QFileInfo::exists(QDir(FProcessedDir).filePath(name)))
            continue;
        ++FNumNewReqs;
        if (!CopyKeyFile(path, FTokRequestsDir, name)) {
            ErrorMsg(QStringLiteral("Failed copying request from temp folder"));
            Log(QStringLiteral("Failed copy %1 to %2.")
                    .arg(path, QDir(FTokRequestsDir).filePath(name)));
        }
    }
}

// Files one key. A name already in the keys' folder is left alone and not counted. A key that is
// no master key is simply copied in. A master key must belong to the current owner id and then
// compete with a master key already held, so that one of the two ends up as ".OLD".
void TfrmTokImport::FileKey(const QString& aPath)
{
    const QString name = QFileInfo(aPath).fileName();
    if (QFileInfo::exists(QDir(FTokMainDir).filePath(name)))
        return;
    const TToken token = FFiles.ReadToken(aPath);
    // Reports and logs its own failure, so callers use the result only to decide whether the key
    // is counted.
    const auto copyIn = [this](const QString& aFrom, const QString& aName) {
        if (CopyKeyFile(aFrom, FTokMainDir, aName))
            return true;
        ErrorMsg(QStringLiteral("Failed copying access key from temp folder"));
        Log(QStringLiteral("Failed copy %1 to %2.").arg(aFrom, QDir(FTokMainDir).filePath(aName)));
        return false;
    };
    if (token.TokenType() != Master) {
        if (copyIn(aPath, name))
            ++FNumNewToks;
        return;
    }
    // A master key of another owner is kept for reference under ".BAD" and does not count as a new
    // key.
    if (QString::compare(token.OwnerID(), FOwnerID, Qt::CaseInsensitive) != 0) {
        const QString bad = WithExtension(name, QStringLiteral(".BAD"));
        Log(QStringLiteral("OwnerID in access key, %1, does not match calculated OwnerID, %2. "
                           "Rename %3 to %4")
                .arg(token.OwnerID(), FOwnerID, name, bad));
        copyIn(aPath, bad);
        return;
    }
    // A name of 24 characters starts with the owner id, so only keys with the same first eight
    // characters are compared: "ABCD1234202401010900.TOK" searches "ABCD1234*.TOK". Names of
    // another length say nothing sure about the owner, so all filed keys are looked at.
    const QString mask =
        name.size() == 24 ? name.left(8) + QStringLiteral("*.TOK") : QStringLiteral("*.TOK");
    QStringList masters;
    for (const QString& filed : QDir(FTokMainDir).entryList({mask}, QDir::Files)) {
        try {
            // The name does not tell a master key from a granted one, so each token has to be
            // opened. One that cannot be read is left out of the search.
            if (FFiles.ReadToken(QDir(FTokMainDir).filePath(filed)).TokenType() == Master)
                masters << filed;
        } catch (const std::exception&) {
        }
    }
    if (masters.isEmpty()) {
        if (copyIn(aPath, name)) {
            ++FNumNewToks;
            // Recorded only when a first master key has been filed. ValidateImportedKeys reads
            // this id at later imports to recognise keys filed under it once the owner id has
            // changed.
            WriteValidation(FOwnerID);
        }
        return;
    }
    const QString found = masters.first();
    Log(QStringLiteral("Access key already exists in folder"));
    // The names alone decide which master key stays in use: the greater one in a comparison that
    // ignores case. With "ABCD1234202403010900.TOK" filed, an imported "ABCD1234202401010900.TOK"
    // is smaller, so it is stored as "ABCD1234202401010900.OLD" and not counted. The other way
    // round, the filed key becomes ".OLD" and the imported one takes its place.
    if (QString::compare(name, found, Qt::CaseInsensitive) <= 0) {
        const QString old = WithExtension(name, QStringLiteral(".OLD"));
        Log(QStringLiteral("Rename %1 to %2").arg(name, old));
        copyIn(aPath, old);
        return;
    }
    const QString foundOld = WithExtension(found, QStringLiteral(".OLD"));
    Log(QStringLiteral("Rename %1 to %2").arg(found, foundOld));
    // An ".OLD" file of that name would make the rename fail, so it goes first. The filed key has
    // to step aside before the new one is copied in, or two master keys would be held at once; if
    // the rename fails, the new key is not filed and the present one stays in use.
    QFile::remove(QDir(FTokMainDir).filePath(foundOld));
    if (!QFile::rename(QDir(FTokMainDir).filePath(found), QDir(FTokMainDir).filePath(foundOld))) {
        ErrorMsg(QStringLiteral("Failed renaming file"));
        return;
    }
    if (copyIn(aPath, name))
        ++FNumNewToks;
    else
        Log(QStringLiteral("Failed copying access key ") + aPath + QStringLiteral(" to ") +
            QDir(FTokMainDir).filePath(name));
}
