/*
 * Runs the backup and restore dialog of a dataset, together with the routines that open it. An
 * entry routine moves the process into the data folder, hands the form its settings and calls
 * Backup or Restore, which set FMode and run the form modally. ChannelClick settles the target,
 * which is the drive while fActiveChannel is null, and LayoutControls places the controls that
 * mode and target need. The start buttons carry the work through its checks, the archive library
 * and the channel, leaving the outcome in fBackupErrorCode. fBusy and fTransfers hold back closing
 * meanwhile.
 */
#include "backup/forms/PBackupH.h"

#include "backup/Qv.Backup.Archive.h"
#include "backup/Qv.Backup.DatasetContent.h"
#include "backup/Qv.Backup.ErrorList.h"
#include "backup/Qv.Backup.FlexCompress.h"
#include "core/base/AVersionInfoP.h"
#include "core/base/MvFiles.h"
#include "core/base/MvWin32.h"
#include "core/log/MvTxtLog.h"
#include "core/options/QvProductNames.h"
#include "datasets/Qv.Globals.h"
#include "datasets/Qv.Session.h"
#include "datasets/qvCommsDM.h"
#include "platform/ioc/IocContainer.h"
#include "platform/ioc/ServiceLocator.h"
#include "platform/os/UserRegistry.h"
#include "ui/dialogs/MvDirDlgEx.h"
#include "ui/dialogs/Qv.UI.IntegrityCheck.h"
#include "ui/forms/Qv.UI.Application.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>
#include <unistd.h>

namespace {

// Folder beside the dataset's own that takes the files a restore replaces. RotateSafetyFolders
// adds a digit for the older ones, so RESTORE.SAV is the newest and RESTORE.SAV5 the oldest.
const QString SafetyFolderName = QStringLiteral("RESTORE.SAV");
const QString RestoreSection = QStringLiteral("Restore");

// Doubles each ampersand, so "Stock & Sales" becomes "Stock && Sales", the form in which Qt's
// mnemonic text shows a plain "&". The result is for display only: a path changed this way would
// no longer name its folder.
QString DoubleAmpersands(const QString& aText)
{
    QString s = aText;
    return s.replace(u'&', QStringLiteral("&&"));
}

// Strips separators of both kinds from the end, so "/data/books//" gives "/data/books". The size
// test keeps the last character, because a root of "/" would otherwise become an empty path. An
// empty path comes back empty.
QString WithoutTrailingSeparator(const QString& aPath)
{
    QString s = aPath;
    while (s.size() > 1 && (s.endsWith(u'/') || s.endsWith(u'\\')))
        s.chop(1);
    return s;
}

// The archive's size in whole kilobytes, as the progress panels show it.
QString KiloBytes(const QString& aFile)
{
    // The division drops the remainder, so 2560 bytes show as "2KB" and 1000 bytes as "0KB". A
    // negative size is counted as 0, which keeps a minus sign out of the panel.
    return QString::number(qMax<qint64>(0, GetFileSizeBytes(aFile)) / 1024) + QStringLiteral("KB");
}

// Names a file for the progress label and adds its size once it is over 1024 bytes. For example
// 1024 bytes give the name alone, 5000 give "4KB" by whole division, and 2048000 give "2.0MB",
// since the megabyte figure divides by 1024000. The change from one unit to the other comes above
// 999999 bytes.
QString FileLabel(const QString& aName, qint64 aSize)
{
    if (aSize <= 1024)
        return aName;
    if (aSize > 999999)
        return aName + QStringLiteral("  ") + QString::number(double(aSize) / 1024000.0, 'f', 1) +
               QStringLiteral("MB");
    return aName + QStringLiteral("  ") + QString::number(aSize / 1024) + QStringLiteral("KB");
}

// The settings of the registry files restored with a dataset are not to be edited by hand.
void MakeRegFilesReadOnly(const QString& aDestination)
{
    // Without the subdirectories flag the iterator stays in the destination folder itself, so
    // registry files further down keep their permissions. FormBaseShow gives the owner's write
    // permission back when the folder is next backed up.
    QDirIterator it(aDestination, {QStringLiteral("*.reg")}, QDir::Files);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile::setPermissions(file,
                              QFile::permissions(file) & ~(QFile::WriteOwner | QFile::WriteUser |
                                                           QFile::WriteGroup | QFile::WriteOther));
    }
}

// Whether the archive's folder takes new files: a read-only medium or folder does not, whoever
// the user is.
bool TargetFolderWritable(const QString& aTarget)
{
    // The question goes to the system through access(), which sees a read-only mount as well as
    // the folder's permission bits. A folder that does not exist also counts as not writable, so
    // the target folder has to be created before this is called.
    const QByteArray folder = QFile::encodeName(QFileInfo(aTarget).absolutePath());
    return ::access(folder.constData(), W_OK) == 0;
}

// The class of an exception as its source names it ("EQvException").
QString ExceptionClassName(const std::exception& aError)
{
    // typeid on the reference gives the class that was thrown, not std::exception, because the
    // type is polymorphic. The name arrives mangled, for example "12EQvException", and is
    // demangled to "EQvException". When demangling fails the mangled name is returned, so the log
    // line still says something.
    const char* mangled = typeid(aError).name();
    int status = -1;
    // The demangler allocates its result with malloc, so the pointer is released with free and not
    // with delete.
    const std::unique_ptr<char, decltype(&std::free)> plain(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return QString::fromLatin1(status == 0 && plain ? plain.get() : mangled);
}

// Looks for the first file at any depth, hidden ones included, and stops there. A folder that is
// missing, or that holds nothing but empty subfolders, gives false, and ExtractInto then asks for
// no safety folder.
bool FolderHoldsFiles(const QString& aFolder)
{
    QDirIterator it(aFolder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    return it.hasNext();
}

// Fetches a service from the global container, or null when the container is not built yet or has
// no such service. Callers have to test the result. Resolving a registered service can still throw
// EResolveException, which OfferedChannel turns into null for the places that only need to know
// whether a channel can be offered.
template <class T> std::shared_ptr<T> RegisteredService()
{
    TContainer& container = GlobalContainer();
    if (!container.IsBuilt() || !container.HasService<T>())
        return nullptr;
    return container.Resolve<T>();
}

// A channel whose part cannot make one here (the warehouse without access keys) is not offered.
template <class T> std::shared_ptr<T> OfferedChannel()
{
    try {
        return RegisteredService<T>();
    } catch (const EResolveException&) {
        return nullptr;
    }
}

// Gives the session's database when the dataset lives on a server, and null for an embedded
// dataset or without a session or comms layer. The code below uses it both as the handle and as
// the test for a server's books. The object belongs to the comms layer, so the pointer is not to
// be deleted. A result other than null also means that QvSession() is there, which ServerBooks
// relies on.
TDbDatabase* ServerDatabase()
{
    TQuorvelSession* session = QvSession();
    if (!session || session->ServerMode() != TDbServerMode::smRemote || !CommsLayer())
        return nullptr;
    return &CommsLayer()->Database();
}

// A server's books have no folder the user knows of: they are named with their server.
QString ServerBooks()
{
    return ServerDatabase() ? QvSession()->ServerBooksLabel() : QString();
}

// Lets the window paint and answer while a long archive run goes on in this thread.
void KeepResponsive()
{
    // User input stays queued while this runs, so a click cannot start a second operation in the
    // middle of an archive. Timers, queued calls and close requests of the window system can still
    // come through, which is why closeEvent and reject test Busy().
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

// Turns a result code into the sentence ShowResult displays. aOperation is the word the sentence
// starts with: "Restore" gives "Restore completed." for bcOk and "Restore failed" for bcFailed.
// The other codes have a fixed text, and a code without a case here reads "Unknown error".
QString BackupResultText(int aCode, const QString& aOperation)
{
    switch (aCode) {
    case bcOk:
        return aOperation + QStringLiteral(" completed.");
    case bcCouldNotMoveFiles:
        return QStringLiteral("Could not move existing files");
    case bcCouldNotRenameSafetyFolders:
        return QStringLiteral("Could not rename existing safety folders");
    case bcWriteProtected:
        return QStringLiteral("Disk is write protected");
    case bcEraseFailed:
        return QStringLiteral("A problem ocurred erasing the disc");
    case bcUnsupportedMedia:
        return QStringLiteral("Backup Failed. \r\n\r\nPlease check that you are using supported "
                              "media.");
    case bcDiskFull:
        return QStringLiteral("Backup cancelled - disk is full.");
    case bcEmailCancelled:
        return QStringLiteral("Emailing of the backup was cancelled");
    case bcCorrupt:
        return QStringLiteral("Backup file is corrupt");
    case bcFailed:
        return aOperation + QStringLiteral(" failed");
    default:
        return QStringLiteral("Unknown error");
    }
}

bool RotateSafetyFolders(const QString& aParent)
{
    const QDir parent(aParent);
    auto name = [](int n) {
        return n == 0 ? SafetyFolderName : SafetyFolderName + QString::number(n);
    };
    // Counting down matters: folder n + 1 has been moved or recycled before folder n takes its
    // name. Counting up would run each folder into the one that still holds the next number.
    for (int n = 5; n >= 0; --n) {
        const QString folder = parent.filePath(name(n));
        if (!QFileInfo(folder).isDir())
            continue;
        if (n == 5)
            RecycleFolder(folder, true);
        else
            ShellFileOperation(folder, parent.filePath(name(n + 1)), FO_MOVE, FOF_SILENT);
    }
    // Only the unnumbered name decides the result, since that is the one the coming restore needs.
    // A plain file called RESTORE.SAV is not moved by the loop and gives false as well.
    return !QFileInfo::exists(parent.filePath(SafetyFolderName));
}

// The form.

TfrmMvBackup::TfrmMvBackup(QWidget* aOwner, IQvOptionsPtr aQvOptions)
    : TfrmMvStayOnTop(aOwner)
    , fQvOptions(std::move(aQvOptions))
{
    setObjectName(QStringLiteral("frmMvBackup"));
    setWindowTitle(QStringLiteral("Backup Data"));
    CreateControls();
    ClearFilesToBackup();
    ResetProgress();
    SetSupportMode(false);
    chkIncludeImages->setChecked(false);
    // LayoutControls hides everything in this list and then shows what its rows contain. A control
    // that gets a row there has to be listed here too, or it stays on the form after its row has
    // gone.
    fDynamicPosCtrls = {
        gboxBackup,       lblBackupFrom,       showBackupFrom,  lblBackupPath,   edtBackupPath,
        btnPath,          lblFilename,         edtBackupName,   rgrpCompression, chkIncludeImages,
        cboxRestoreClear, chkSelectFiles,      gboxDataDetails, lblFiles,        cboxFiles,
        lblEmailTo,       edtEmailTo,          btnEmailTo,      tvFTPSite,       showRestoreFromFTP,
        memFTPStatus,     pbarWarehouseMarquee};
    // These are connected after the controls have their first state, so building the form does not
    // run UpdateStartButtons.
    connect(edtBackupPath, &QLineEdit::textChanged, this, [this] { UpdateStartButtons(); });
    connect(edtBackupName, &QLineEdit::textChanged, this, [this] { UpdateStartButtons(); });
    fLoadSettings = true;
    FFileFailure = false;
}

// Covers the ways out that did not leave the channel already. LeaveChannel may be called twice, as
// the second call finds no channel.
TfrmMvBackup::~TfrmMvBackup()
{
    LeaveChannel();
}

// Builds the controls without placing them, which is the work of LayoutControls. Object names are
// part of the behaviour: StoredProperties forms its registry value names from them, so renaming a
// control such as edtBackupPath loses the setting stored under the old name.
void TfrmMvBackup::CreateControls()
{
    resize(ScaleValue(586), ScaleValue(785));
    pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));

    gboxBackup = new QGroupBox(QStringLiteral("Backup Using"), pnlMain);
    gboxBackup->setObjectName(QStringLiteral("gboxBackup"));
    auto* channels = new QVBoxLayout(gboxBackup);
    auto radio = [&](const char* name, const char* caption) {
        auto* b = new QRadioButton(QString::fromLatin1(caption), gboxBackup);
        b->setObjectName(QLatin1String(name));
        channels->addWidget(b);
        // toggled fires for the button switched off as well as for the one switched on. Acting on
        // the second alone gives one ChannelClick for a change of channel.
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                ChannelClick();
        });
        return b;
    };
    rbtnDrive = radio("rbtnDrive", "&Drive");
    rbtnEmail = radio("rbtnEmail", "&Email");
    rbtnQvWarehouse = radio("rbtnQvWarehouse", "&Quorvel Warehouse");

    auto label = [&](const char* name, const QString& caption) {
        auto* l = new QLabel(caption, pnlMain);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    lblBackupFrom = label("lblBackupFrom", QStringLiteral("Data Folder:"));
    showBackupFrom = label("showBackupFrom", QString());
    showBackupFrom->setTextFormat(Qt::PlainText);
    showBackupFrom->setFrameShape(QFrame::StyledPanel);
    lblBackupPath = label("lblBackupPath", QStringLiteral("Location:"));
    edtBackupPath = new QLineEdit(pnlMain);
    edtBackupPath->setObjectName(QStringLiteral("edtBackupPath"));
    edtBackupPath->setToolTip(QStringLiteral("Location backup is to be saved to"));
    btnPath = new QPushButton(QStringLiteral("..."), pnlMain);
    btnPath->setObjectName(QStringLiteral("btnPath"));
    connect(btnPath, &QPushButton::clicked, this, [this] { PathClick(); });
    lblFilename = label("lblFilename", QStringLiteral("Filename:"));
    edtBackupName = new QLineEdit(pnlMain);
    edtBackupName->setObjectName(QStringLiteral("edtBackupName"));
    edtBackupName->setToolTip(QStringLiteral("Default filename of the backup"));

    rgrpCompression = new QGroupBox(QStringLiteral("Data Compression"), pnlMain);
    rgrpCompression->setObjectName(QStringLiteral("rgrpCompression"));
    auto* levels = new QHBoxLayout(rgrpCompression);
    // The position in this array is the index kept as rgrpCompression.ItemIndex and tested in
    // WriteArchive: 0 for none, 1 for normal, 2 for maximum. Reordering the captions would change
    // what a stored setting means.
    const char* levelCaptions[] = {"N&one", "&Normal", "&Max"};
    for (int i = 0; i < 3; ++i) {
        rbtnCompression[i] =
            new QRadioButton(QString::fromLatin1(levelCaptions[i]), rgrpCompression);
        rbtnCompression[i]->setObjectName(QStringLiteral("rgrpCompression%1").arg(i));
        levels->addWidget(rbtnCompression[i]);
    }
    chkIncludeImages = new QCheckBox(QStringLiteral("&Include map images"), pnlMain);
    chkIncludeImages->setObjectName(QStringLiteral("chkIncludeImages"));
    cboxRestoreClear = new QCheckBox(QStringLiteral("Clear Data Folder before Restore"), pnlMain);
    cboxRestoreClear->setObjectName(QStringLiteral("cboxRestoreClear"));
    chkSelectFiles = new QListWidget(pnlMain);
    chkSelectFiles->setObjectName(QStringLiteral("chkSelectFiles"));
    chkSelectFiles->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* selectMenu = new QMenu(chkSelectFiles);
    auto setAll = [this](Qt::CheckState aState) {
        for (int i = 0; i < chkSelectFiles->count(); ++i)
            chkSelectFiles->item(i)->setCheckState(aState);
    };
    selectMenu->addAction(QStringLiteral("Select &All"), this, [setAll] { setAll(Qt::Checked); });
    selectMenu->addAction(QStringLiteral("&Unselect All"), this,
                          [setAll] { setAll(Qt::Unchecked); });
    connect(chkSelectFiles, &QWidget::customContextMenuRequested, selectMenu,
            [this, selectMenu](const QPoint& p) {
                selectMenu->popup(chkSelectFiles->viewport()->mapToGlobal(p));
            });

    gboxDataDetails = new QGroupBox(QStringLiteral("Details"), pnlMain);
    gboxDataDetails->setObjectName(QStringLiteral("gboxDataDetails"));
    auto* details = new QVBoxLayout(gboxDataDetails);
    showDescription = new QLabel(gboxDataDetails);
    showDescription->setObjectName(QStringLiteral("showDescription"));
    // An archive's comment is whatever its maker wrote: shown as text, never as markup.
    showDescription->setTextFormat(Qt::PlainText);
    showDescription->setWordWrap(true);
    details->addWidget(showDescription);

    lblFiles = label("lblFiles", QStringLiteral("Backups:"));
    cboxFiles = new QComboBox(pnlMain);
    cboxFiles->setObjectName(QStringLiteral("cboxFiles"));
    lblEmailTo = label("lblEmailTo", QStringLiteral("Email To:"));
    edtEmailTo = new QLineEdit(pnlMain);
    edtEmailTo->setObjectName(QStringLiteral("edtEmailTo"));
    btnEmailTo = new QPushButton(QStringLiteral("To..."), pnlMain);
    btnEmailTo->setObjectName(QStringLiteral("btnEmailTo"));
    tvFTPSite = new QTreeWidget(pnlMain);
    tvFTPSite->setObjectName(QStringLiteral("tvFTPSite"));
    tvFTPSite->setHeaderHidden(true);
    showRestoreFromFTP = label("showRestoreFromFTP", QString());
    showRestoreFromFTP->setTextFormat(Qt::PlainText);
    memFTPStatus = new QPlainTextEdit(pnlMain);
    memFTPStatus->setObjectName(QStringLiteral("memFTPStatus"));
    memFTPStatus->setReadOnly(true);
    pbarWarehouseMarquee = new QProgressBar(pnlMain);
    pbarWarehouseMarquee->setObjectName(QStringLiteral("pbarWarehouseMarquee"));
    // Equal limits make Qt draw a busy bar that moves without a percentage, for work whose length
    // is not known.
    pbarWarehouseMarquee->setRange(0, 0);

    auto button = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    btnBackup = button("btnBackup", "&Start Backup");
    btnRestore = button("btnRestore", "&Start Restore");
    btnAbort = button("btnAbort", "&Abort");
    btnAbort->hide();
    btnClose = button("btnClose", "&Close");
    connect(btnBackup, &QPushButton::clicked, this, [this] { btnBackupClick(); });
    connect(btnRestore, &QPushButton::clicked, this, [this] { btnRestoreClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] {
        LeaveChannel();
        done(FSuccess ? mrOk : mrCancel);
    });
    // The target "help" is only a token. The label reports the click through linkActivated, and
    // the handler opens the help context set by the entry routine.
    lnkLearnMore = new QLabel(QStringLiteral("<a href=\"help\">Learn more...</a>"), this);
    lnkLearnMore->setObjectName(QStringLiteral("lnkLearnMore"));
    connect(lnkLearnMore, &QLabel::linkActivated, this,
            [this] { QvApp::HelpContext(fHelpContext); });

    auto panel = [&](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setFrameShape(QFrame::StyledPanel);
        return l;
    };
    showFileInProgress = panel("showFileInProgress");
    // The names of an archive's entries, as they come.
    showFileInProgress->setTextFormat(Qt::PlainText);
    mtrFileProgress = new QProgressBar(this);
    mtrFileProgress->setObjectName(QStringLiteral("mtrFileProgress"));
    mtrProgress = new QProgressBar(this);
    mtrProgress->setObjectName(QStringLiteral("mtrProgress"));
    pnlStatus = panel("pnlStatus");
    pnlFileCount = panel("pnlFileCount");
    pnlTimeRemaining = panel("pnlTimeRemaining");
}

// Clears the meters and panels and sets the counters for a new run. FFirstFile has to be true
// again here, because the progress handlers show "Copying files..." only on the first start event
// after it.
void TfrmMvBackup::ResetProgress()
{
    mtrProgress->setValue(0);
    mtrFileProgress->setValue(0);
    pnlStatus->clear();
    pnlTimeRemaining->clear();
    pnlFileCount->setText(QStringLiteral("0 file(s)"));
    FNumFiles = 0;
    FFirstFile = true;
}

void TfrmMvBackup::ClearFilesToBackup()
{
    fFileMasks.clear();
    fExclusionMasks.clear();
}

// Puts a mask on the include list and takes it off the exclude list, so a mask is on one list at
// most and the later call wins. Masks are compared as exact text: "*.BMP" and "*.bmp" count as
// two. AddFilestoExclude does the reverse, so a mask that the entry routine adds to both ends up
// excluded.
void TfrmMvBackup::AddFilesToBackup(const QString& APath)
{
    if (!fFileMasks.contains(APath))
        fFileMasks << APath;
    fExclusionMasks.removeAll(APath);
}

void TfrmMvBackup::AddFilestoExclude(const QString& APath)
{
    if (!fExclusionMasks.contains(APath))
        fExclusionMasks << APath;
    fFileMasks.removeAll(APath);
}

QString TfrmMvBackup::GetDefaultBackupName()
{
    return ::GetDefaultBackupName();
}

// Decides by content and not by the name's extension: the file counts as an archive if its comment
// can be read.
bool TfrmMvBackup::IsFlexCompressArchive(const QString& aFileName)
{
    QString comment;
    return TQvArchive(aFileName).ReadComment(comment);
}

// Switches the technician's mode, which adds the file list and the clear option on a restore and
// the log and mask files on a backup. The log's file name doubles as its switch, since LogBackup
// returns at once while it is empty. LayoutControls reads the flag, so it is set before the form
// is shown.
void TfrmMvBackup::SetSupportMode(bool aValue)
{
    FSupportMode = aValue;
    fBackupLogFile = aValue
                         ? QDir(TMvWinPath::GetLogsDir()).filePath(QStringLiteral("QVBACKUP.LOG"))
                         : QString();
}

void TfrmMvBackup::LogBackup(const QString& aText)
{
    if (fBackupLogFile.isEmpty())
        return;
    TTextLog log;
    log.SetLogFileName(fBackupLogFile);
    log.SetEnabled(true);
    try {
        QDir().mkpath(QFileInfo(fBackupLogFile).path());
        log.LogEvent(aText);
    } catch (const std::exception&) {
        // The support log is a help to a technician; the backup does not depend on it.
    }
}

// Binds two fields of the form to named user options, which LoadAll and SaveAll then fill and
// read. These serve the restore mode only; a backup keeps its settings through StoredProperties.
// The names and the section are the storage keys, so changing one drops the value a user has
// stored. Without a stored value the defaults are "False" and an empty path.
std::vector<TOptionDescriptor> TfrmMvBackup::OptionDescriptors()
{
    return {OptionField(OptionAttribute(RestoreSection, TOptionType::otUser,
                                        QStringLiteral("rbtnWarehouseChecked"),
                                        QStringLiteral("False")),
                        TTypeInfo::Of(TTypeKind::Boolean), fRbtnQvWarehouseCheckedRestore),
            OptionField(OptionAttribute(RestoreSection, TOptionType::otUser,
                                        QStringLiteral("edtBackupPathText"), QString()),
                        TTypeInfo::Of(TTypeKind::String), fEdtBackupPathText)};
}

// Tells whether a channel can be used here. The drive needs no service, and a button that is
// neither drive nor e-mail is taken for the warehouse. The answer comes from resolving the
// channel, so one that is registered but cannot be made also counts as absent.
bool TfrmMvBackup::ChannelRegistered(const QRadioButton* aButton) const
{
    if (aButton == rbtnDrive)
        return true;
    if (aButton == rbtnEmail)
        return OfferedChannel<IBackupEmailChannel>() != nullptr;
    return OfferedChannel<IBackupWarehouseChannel>() != nullptr;
}

// Hands the channels the controls they work on. The values are matched to the members of
// TBackupChannelControls by position, so the order here has to follow the order of its
// declaration. The controls stay owned by the form, and the pointers are good only while it lives.
TBackupChannelControls TfrmMvBackup::ChannelControls() const
{
    return {tvFTPSite,   showRestoreFromFTP, memFTPStatus, pbarWarehouseMarquee,
            mtrProgress, pnlStatus,          pnlFileCount, showDescription,
            cboxFiles,   btnBackup,          btnRestore,   btnAbort,
            btnClose,    rbtnDrive,          rbtnEmail};
}

// Both fields are cleared before Leave runs. Whatever Leave sets off in the form then sees the
// drive as the current target, and a nested call does nothing. The local pointer keeps the channel
// alive until Leave returns.
void TfrmMvBackup::LeaveChannel()
{
    fActiveButton = nullptr;
    if (const auto left = std::exchange(fActiveChannel, nullptr))
        left->Leave(*this);
}

std::shared_ptr<IBackupFormChannel> TfrmMvBackup::Channel() const
{
    return fActiveChannel;
}

// Prepares the form for a backup and runs it until it closes. The mask list has to be filled and
// the current folder set to the data folder beforehand, because the source folder is worked out
// from the first mask.
bool TfrmMvBackup::Backup(const QString& ABaseName, const QString& ADescription)
{
    FMode = 1;
    edtBackupName->setText(ABaseName);
    const QDateTime now = QDateTime::currentDateTime();
    // The archive's comment is the additional information if there is any, otherwise the
    // description, followed by a carriage return and the time of recording. A restore shows this
    // text to let the user recognise the backup. The time is taken when the form opens, not when
    // the start button is pressed.
    fBackupComment =
        (FAdditionalInformation.trimmed().isEmpty() ? ADescription : FAdditionalInformation) +
        u'\r' + QStringLiteral("recorded ") + QLocale().toString(now.date(), QLocale::ShortFormat) +
        QStringLiteral(" @ ") + QLocale().toString(now.time(), QLocale::LongFormat);
    btnRestore->hide();
    btnRestore->setEnabled(false);
    btnBackup->show();
    btnBackup->setEnabled(true);
    // Enter in the fields starts the backup, never the folder picker.
    btnBackup->setDefault(true);
    QString caption = ADescription;
    setWindowTitle(QStringLiteral("Backup Data - ") + caption.replace(QStringLiteral("&&"), "&"));
    const QString firstMask = fFileMasks.value(0);
    fSourceFolder = WithoutTrailingSeparator(
        QFileInfo(QDir::current().absoluteFilePath(QString(firstMask).replace(u'\\', u'/')))
            .path());
    ShowBooks(fSourceFolder);
    return exec() == mrOk;
}

// Shows what is backed up or restored into, and sets fServerBooks on the way. DestinationName and
// the question before a restore read that field, so Restore calls this before it builds the window
// title.
void TfrmMvBackup::ShowBooks(const QString& aFolder)
{
    fServerBooks = ServerBooks();
    if (fServerBooks.isEmpty()) {
        showBackupFrom->setText(ShortenPath(DoubleAmpersands(aFolder), 36));
        return;
    }
    // The folder beside a server's dump is this run's own; the user knows the books.
    lblBackupFrom->setText(QStringLiteral("Set of Books:"));
    showBackupFrom->setText(fServerBooks);
}

// Prepares the form for a restore into ADestination and runs it. The start button is disabled
// until a location names an existing file or a channel enables it. ABaseName gives only a first
// archive name, which btnRestoreClick replaces with the file chosen. The old base name and the
// start drive are not used.
bool TfrmMvBackup::Restore(const QString& ABaseName, const QString& /*AOldBaseName*/,
                           int /*StartDrive*/, const QString& ADestination)
{
    FMode = 2;
    FBaseName = ABaseName;
    fArchiveFileName = ABaseName + BackupExtension;
    fDestination = ADestination;
    btnBackup->hide();
    rgrpCompression->hide();
    btnRestore->show();
    btnRestore->setEnabled(false);
    // Enter in the typed location starts the restore, never the file picker.
    btnRestore->setDefault(true);
    gboxDataDetails->show();
    showDescription->show();
    edtBackupName->hide();
    lblFilename->hide();
    gboxBackup->setTitle(QStringLiteral("Restore using             "));
    ShowBooks(ADestination);
    setWindowTitle(QStringLiteral("Restore Data - ") + DestinationName());
    UpdateStartButtons();
    return exec() == mrOk;
}

void TfrmMvBackup::FormBaseShow()
{
    TfrmMvStayOnTop::FormBaseShow();
    if (FMode != 1 && FMode != 2) {
        ErrorMsg(QStringLiteral("Backup form must be called via Restore or Backup methods"));
        // The form is still being shown at this point, so closing it is queued and happens once
        // the event loop is running.
        QMetaObject::invokeMethod(
            this, [this] { done(mrCancel); }, Qt::QueuedConnection);
        return;
    }
    FSuccess = false;
    chkIncludeImages->setVisible(FMode == 1);
    // Both channels are resolved anew at each showing, so the buttons follow what the container
    // offers at that moment.
    for (QRadioButton* b : {rbtnEmail, rbtnQvWarehouse}) {
        b->setEnabled(ChannelRegistered(b));
        b->setVisible(ChannelRegistered(b));
    }
    if (FMode == 1) {
        // The warehouse channel is asked once whether it takes this backup, and the answer is
        // kept. ChannelClick goes on with this same object, and StoredProperties uses the answer
        // to redirect or ignore a stored choice of channel.
        fWarehouse = OfferedChannel<IBackupWarehouseChannel>();
        fWarehouseTakesBackup = fWarehouse && fWarehouse->TakesBackup(*this);
        if (fWarehouseTakesBackup) {
            gboxBackup->setTitle(QStringLiteral("Backup to Quorvel Warehouse"));
            rbtnDrive->hide();
            rbtnEmail->hide();
            // Checking the button runs ChannelClick through its toggled signal, which activates
            // the channel. With all three buttons hidden, the user has no other target to choose.
            rbtnQvWarehouse->setChecked(true);
            rbtnQvWarehouse->hide();
        } else {
            // Without a login to the warehouse a backup is written to a drive or folder; asked
            // for the warehouse, the form shows it, and the channel says why it cannot serve.
            rbtnDrive->setChecked(true);
            if (fWarehouse && fWarehouseAsked)
                QMetaObject::invokeMethod(
                    this, [this] { rbtnQvWarehouse->setChecked(true); }, Qt::QueuedConnection);
        }
        rbtnCompression[2]->setChecked(true);
        // Files restored read-only (the registry files) would otherwise be left out or fail.
        QDirIterator it(fSourceFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            QFile::setPermissions(file, QFile::permissions(file) | QFile::WriteOwner);
        }
    }
    LayoutControls();
}

void TfrmMvBackup::showEvent(QShowEvent* event)
{
    TfrmMvStayOnTop::showEvent(event);
    // The settings are loaded once in the form's life, so hiding the form and showing it again
    // does not overwrite what the user has typed.
    if (fLoadSettings && (FMode == 1 || FMode == 2)) {
        fLoadSettings = false;
        LoadSettings();
    }
}

// While work is going on the request is refused, and CloseWhenIdle decides whether to remember it.
// Otherwise the channel is left before the base class closes the window. reject() follows the same
// path for the Escape key.
void TfrmMvBackup::closeEvent(QCloseEvent* event)
{
    if (Busy()) {
        event->ignore();
        CloseWhenIdle();
        return;
    }
    LeaveChannel();
    TfrmMvStayOnTop::closeEvent(event);
}

void TfrmMvBackup::reject()
{
    if (Busy()) {
        CloseWhenIdle();
        return;
    }
    LeaveChannel();
    TfrmMvStayOnTop::reject();
}

// Asks whether to break off a running transfer. Without a transfer the request is dropped, and a
// second request is ignored once the user has agreed. On agreement the form stays open: the
// channel is told to stop, and CloseIfWaiting closes the form when the operation has ended.
void TfrmMvBackup::CloseWhenIdle()
{
    // The archive is written here in one go; only a transfer can be stopped halfway.
    if (fTransfers == 0 || fCloseWhenIdle)
        return;
    if (ConfirmMsg(QStringLiteral("A transfer to or from the Quorvel Warehouse is running.\r\n"
                                  "Abort it and close the window?"),
                   mbYesNo) != mrYes)
        return;
    fCloseWhenIdle = true;
    if (fActiveChannel)
        fActiveChannel->AbortTransfer(*this);
}

// Takes one transfer off the count and closes the form if that was asked for. The count does not
// go below zero, so a surplus call cannot hide a later transfer from CloseWhenIdle.
void TfrmMvBackup::TransferEnded()
{
    if (fTransfers > 0)
        --fTransfers;
    CloseIfWaiting();
}

void TfrmMvBackup::CloseIfWaiting()
{
    // Asked after the operation has unwound: a further request of the same chain may follow.
    if (fCloseWhenIdle)
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The conditions are tested again because other work may have started, or the form
                // may have closed, between queuing this call and running it. The result still
                // follows FSuccess, so a backup completed before the close request is reported as
                // done.
                if (fCloseWhenIdle && !Busy()) {
                    fCloseWhenIdle = false;
                    LeaveChannel();
                    done(FSuccess ? mrOk : mrCancel);
                }
            },
            Qt::QueuedConnection);
}

QString TfrmMvBackup::GuiSettingsKey()
{
    return GetBackupRegistryKey() + QStringLiteral("\\GUISettings");
}

// Describes each setting kept for a backup as a name with a getter and a setter, which
// LoadSettings and SaveSettings walk through. Setters run in the order of the list, and a setter
// may have effects of its own, as the channel buttons do. The lambdas hold pointers to the form's
// controls, so the list must not outlive the form.
std::vector<TfrmMvBackup::TStoredProperty> TfrmMvBackup::StoredProperties()
{
    // A stored checked channel runs its click handler as a click would; a channel whose part is
    // not there is left as it is, and an unchecked button unchecks nothing (its group's other
    // button carries the choice).
    const auto channel = [this](QRadioButton* aButton) {
        return TStoredProperty{aButton->objectName() + QStringLiteral(".Checked"),
                               [aButton] { return QVariant(aButton->isChecked()); },
                               [this, aButton](const QVariant& aValue) {
                                   QRadioButton* chosen = aButton;
                                   // A backup is not mailed: a stored e-mail choice backs up
                                   // to the warehouse, where there is one.
                                   if (FMode == 1 && chosen == rbtnEmail && fWarehouseTakesBackup)
                                       chosen = rbtnQvWarehouse;
                                   // A backup goes to the warehouse only with a login there.
                                   if (FMode == 1 && chosen == rbtnQvWarehouse &&
                                       !fWarehouseTakesBackup)
                                       return;
                                   if (!aValue.toBool() || !ChannelRegistered(chosen))
                                       return;
                                   // The button's own signal is blocked because ChannelClick is
                                   // called directly below. That gives exactly one call, even when
                                   // the button was already checked and would have sent no signal
                                   // at all.
                                   const QSignalBlocker quiet(chosen);
                                   chosen->setChecked(true);
                                   ChannelClick();
                               }};
    };
    const auto text = [](QLineEdit* aEdit) {
        return TStoredProperty{
            aEdit->objectName() + QStringLiteral(".Text"),
            [aEdit] { return QVariant(aEdit->text()); },
            [aEdit](const QVariant& aValue) { aEdit->setText(aValue.toString()); }};
    };
    return {channel(rbtnDrive),
            channel(rbtnEmail),
            channel(rbtnQvWarehouse),
            text(edtBackupPath),
            text(edtEmailTo),
            {QStringLiteral("rgrpCompression.ItemIndex"),
             [this] {
                 for (int i = 0; i < 3; ++i)
                     if (rbtnCompression[i]->isChecked())
                         return QVariant(qint64(i));
                 return QVariant(qint64(-1));
             },
             [this](const QVariant& aValue) {
                 // A value from the store is checked against the range 0 to 2 before it is used as
                 // an index. An index outside it, such as the -1 saved when no level was chosen,
                 // leaves the level that FormBaseShow set.
                 const qint64 index = aValue.toLongLong();
                 if (index >= 0 && index < 3)
                     rbtnCompression[index]->setChecked(true);
             }},
            {QStringLiteral("chkIncludeImages.Checked"),
             [this] { return QVariant(chkIncludeImages->isChecked()); },
             [this](const QVariant& aValue) { chkIncludeImages->setChecked(aValue.toBool()); }}};
}

// Puts back what SaveSettings kept, by a separate way for each mode. A backup reads the registry
// values, and one that is missing leaves its control as it is. A restore goes through the user's
// options and falls back to the drive. FormBaseShow must have run first, since the stored channel
// is judged by fWarehouseTakesBackup.
void TfrmMvBackup::LoadSettings()
{
    if (FMode == 1) {
        const QvOs::TUserRegistry store;
        for (const TStoredProperty& property : StoredProperties())
            if (const std::optional<QVariant> value =
                    store.ReadValue(GuiSettingsKey(), property.Name))
                property.Set(*value);
        return;
    }
    if (FMode != 2)
        return;
    // Without a store of the user's options the form starts on the drive.
    if (fQvOptions) {
        fQvOptions->LoadAll(*this, QString());
        edtBackupPath->setText(fEdtBackupPathText);
    }
    // The stored choice counts only where the warehouse can be offered now, otherwise the form
    // would open on a channel that cannot be activated.
    if (fRbtnQvWarehouseCheckedRestore && ChannelRegistered(rbtnQvWarehouse))
        rbtnQvWarehouse->setChecked(true);
    else
        rbtnDrive->setChecked(true);
    // The path was an archive; the picker opens in its folder.
    if (!edtBackupPath->text().isEmpty())
        edtBackupPath->setText(QFileInfo(edtBackupPath->text()).path());
}

// Called only after an archive was written and verified or a restore succeeded, so a failed
// attempt leaves the earlier settings in place. A value that cannot be stored is noted in the
// support log and the others are still tried.
void TfrmMvBackup::SaveSettings()
{
    if (FMode == 1) {
        QvOs::TUserRegistry store;
        for (const TStoredProperty& property : StoredProperties()) {
            const QVariant value = property.Get();
            const QString key = GuiSettingsKey();
            // The type held in the variant picks the way of storing it. Integers have to be handed
            // over as qint64, as the compression getter does, because a plain int has another type
            // id and would be written as a string.
            const bool kept = value.typeId() == QMetaType::Bool
                                  ? store.WriteBool(key, property.Name, value.toBool())
                              : value.typeId() == QMetaType::LongLong
                                  ? store.WriteInteger(key, property.Name, value.toLongLong())
                                  : store.WriteString(key, property.Name, value.toString());
            if (!kept)
                LogBackup(QStringLiteral("The backup settings could not be kept"));
        }
        return;
    }
    if (FMode != 2 || !fQvOptions)
        return;
    fRbtnQvWarehouseCheckedRestore = rbtnQvWarehouse->isChecked();
    fEdtBackupPathText = edtBackupPath->text();
    fQvOptions->SaveAll(*this, QString());
}

// Enables the start button according to what has been entered for the drive. A backup needs a
// location and a name that are more than spaces; a restore needs the path of an existing file. It
// runs at each change of the two fields and does nothing while a channel is active.
void TfrmMvBackup::UpdateStartButtons()
{
    // The warehouse and e-mail channels enable their start buttons themselves.
    if (Channel())
        return;
    if (FMode == 2) {
        if (rbtnDrive->isChecked() || rbtnQvWarehouse->isChecked()) {
            const QString path = edtBackupPath->text();
            const bool file = QFileInfo(path).isFile();
            // A typed archive is taken as a picked one: its description and files are shown.
            if (file && isVisible())
                ReadArchiveDescription(path, FSupportMode);
            btnRestore->setEnabled(file);
        }
    } else if (FMode == 1) {
        btnBackup->setEnabled(!edtBackupPath->text().trimmed().isEmpty() &&
                              !edtBackupName->text().trimmed().isEmpty());
    }
}

// Brings the form in line with the checked button: leaves the old channel, lays out the controls
// and activates the new channel. The drive is represented by null, both here and in fActiveButton,
// so a click on the channel already active changes nothing but the layout. LeaveChannel has to
// come before UpdateStartButtons, which returns early as long as a channel is set.
void TfrmMvBackup::ChannelClick()
{
    QRadioButton* checked = rbtnEmail->isChecked()         ? rbtnEmail
                            : rbtnQvWarehouse->isChecked() ? rbtnQvWarehouse
                                                           : nullptr;
    const bool changed = checked != fActiveButton;
    if (changed)
        LeaveChannel();
    if (rbtnDrive->isChecked()) {
        tvFTPSite->hide();
        ResetProgress();
        // The channel left had the start button; the drive's is ready with its location.
        if (changed)
            UpdateStartButtons();
    }
    LayoutControls();
    if (rbtnDrive->isChecked() && edtBackupPath->isVisible())
        edtBackupPath->setFocus();
    if (changed && checked) {
        fActiveButton = checked;
        // A backup reuses the warehouse object that FormBaseShow asked. A restore has none from
        // there and resolves one now. RegisteredService can throw here where OfferedChannel would
        // not, but the buttons of channels that cannot be resolved have been disabled.
        fActiveChannel =
            checked == rbtnEmail
                ? std::shared_ptr<IBackupFormChannel>(RegisteredService<IBackupEmailChannel>())
            : fWarehouse
                ? std::shared_ptr<IBackupFormChannel>(fWarehouse)
                : std::shared_ptr<IBackupFormChannel>(RegisteredService<IBackupWarehouseChannel>());
        const auto channel = fActiveChannel;
        if (!channel)
            return;
        // The channel enables its start button once it is ready.
        (FMode == 1 ? btnBackup : btnRestore)->setEnabled(false);
        // A channel may reach a server before it is ready: the form shows first.
        QMetaObject::invokeMethod(
            this,
            [this, channel] {
                // The user may have switched to another target before this queued call runs.
                // Comparing with the current channel keeps one that was already left from being
                // activated. The captured pointer keeps the object alive for the comparison.
                if (fActiveChannel == channel)
                    channel->Activate(*this);
            },
            Qt::QueuedConnection);
    }
}

// Places everything for the current mode and target: rows of controls on the left, the buttons in
// a column on the right, progress and status below. It works in three steps: choose the rows,
// settle their heights within the screen, then set the positions and fit the form's height. It
// hides and shows controls, so it has to run again after any change of mode, channel or support
// mode.
void TfrmMvBackup::LayoutControls()
{
    setUpdatesEnabled(false);
    for (QWidget* w : fDynamicPosCtrls)
        w->hide();
    const bool backup = FMode == 1;
    const bool drive = rbtnDrive->isChecked();
    const bool email = rbtnEmail->isChecked();
    // Each row: the control, and the label that stands to its left.
    std::vector<std::vector<QWidget*>> rows;
    rows.push_back({gboxBackup});
    rows.push_back({lblBackupFrom, showBackupFrom});
    if (drive) {
        rows.push_back({lblBackupPath, edtBackupPath, btnPath});
        if (backup)
            rows.push_back({lblFilename, edtBackupName});
    } else if (email) {
        if (backup)
            rows.push_back({lblEmailTo, edtEmailTo, btnEmailTo});
        else
            rows.push_back({lblFiles, cboxFiles});
    } else {
        rows.push_back({tvFTPSite});
        rows.push_back({showRestoreFromFTP});
        rows.push_back({memFTPStatus});
        rows.push_back({pbarWarehouseMarquee});
    }
    if (backup) {
        rows.push_back({rgrpCompression});
        rows.push_back({chkIncludeImages});
    } else {
        rows.push_back({gboxDataDetails});
        if (FSupportMode) {
            rows.push_back({cboxRestoreClear});
            rows.push_back({chkSelectFiles});
        }
    }
    // Sizes are scaled for the display. At a scale of 1 and a form width of 586, the rows get 586
    // - 120 - 27 = 439, which leaves a gap at the left, between rows and buttons, and at the
    // right.
    const int gap = ScaleValue(9);
    const int labelWidth = ScaleValue(90);
    const int columnWidth = ScaleValue(120);
    const int width = this->width() - columnWidth - 3 * gap;
    const int rowHeight = pnlStatus->sizeHint().height() + ScaleValue(6);
    // Each row's height; the lists and the status memo give way where the screen is small.
    std::vector<int> heights;
    std::vector<bool> flexible;
    int natural = 0;
    for (const auto& row : rows) {
        int height = 0;
        for (QWidget* w : row)
            height = qMax(height, w->sizeHint().height());
        // These four can scroll or shorten their content, so they get a minimum of 100 scaled
        // units where there is room and may be cut back below that on a small screen. The other
        // rows keep the height their controls ask for.
        const bool grows = row.front() == gboxDataDetails || row.front() == tvFTPSite ||
                           row.front() == chkSelectFiles || row.front() == memFTPStatus;
        if (grows)
            height = qMax(height, ScaleValue(100));
        heights.push_back(height);
        flexible.push_back(grows);
        natural += height + gap;
    }
    // Below the rows: the file label, the two meters and the status line.
    const int below = gap + 3 * (rowHeight + gap) + rowHeight;
    const QScreen* shownOn = screen();
    // Before the window has been shown its frame may not be known and the difference is 0, so a
    // minimum is assumed for the title bar.
    const int frame = qMax(frameGeometry().height() - this->height(), ScaleValue(32));
    const int room = shownOn ? shownOn->availableGeometry().height() - frame : INT_MAX;
    const int flexibleRows = int(std::count(flexible.begin(), flexible.end(), true));
    // The factor 1.1 is the same allowance that the height of pnlMain gets further down. Both
    // places have to agree, or the test would pass a layout that does not fit the screen.
    if (flexibleRows > 0 && int(1.1 * natural) + below > room) {
        // What the fixed rows and the gaps leave of the room is shared by the others.
        int fixedPart = 0;
        for (size_t i = 0; i < heights.size(); ++i)
            fixedPart += gap + (flexible[i] ? 0 : heights[i]);
        const int shared = int((room - below) / 1.1) - fixedPart;
        // The room left over is split evenly, with 40 scaled units as the least. With 300 left and
        // two flexible rows each may have 150; with 60 left each gets 40 and not 30, so the form
        // may then be taller than the screen. The limit only shortens a row and does not stretch
        // one.
        const int each = qMax(ScaleValue(40), shared / flexibleRows);
        for (size_t i = 0; i < heights.size(); ++i)
            if (flexible[i])
                heights[i] = qMin(heights[i], each);
    }
    int y = gap;
    int sum = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        const auto& row = rows[r];
        int x = gap;
        const int height = heights[r];
        for (size_t i = 0; i < row.size(); ++i) {
            QWidget* w = row[i];
            // The position in the row gives the role: the first of several controls is the label,
            // and a push button at the end gets a fixed width. At a scale of 1 and a row width of
            // 439, the location row has a label of 90, a field of 291 and a button of 40, with
            // gaps of 9 between them.
            const bool isLabel = row.size() > 1 && i == 0;
            const bool isButton = i + 1 == row.size() && qobject_cast<QPushButton*>(w);
            int wWidth = width - (x - gap);
            if (isLabel)
                wWidth = labelWidth;
            else if (isButton)
                wWidth = ScaleValue(40);
            else if (i + 2 == row.size() && qobject_cast<QPushButton*>(row.back()))
                wWidth -= ScaleValue(40) + gap;
            w->setGeometry(x, y + (isLabel ? ScaleValue(3) : 0), wWidth, height);
            w->show();
            x += wWidth + gap;
        }
        y += height + gap;
        sum += height + gap;
    }
    pnlMain->setGeometry(0, 0, width + 2 * gap, int(1.1 * sum));
    const int right = this->width() - columnWidth - gap;
    int by = gap;
    // The start button of the current mode stands between Close and Abort. Abort gets a place only
    // with the warehouse; on the drive and e-mail targets it takes no room, and the help link
    // moves up.
    for (QPushButton* b : {btnClose, FMode == 1 ? btnBackup : btnRestore, btnAbort}) {
        if (b == btnAbort && (drive || email))
            continue;
        b->setGeometry(right, by, columnWidth, b->sizeHint().height());
        by += b->sizeHint().height() + gap;
    }
    lnkLearnMore->setGeometry(right, by, columnWidth, lnkLearnMore->sizeHint().height());
    const int statusTop =
        qMax(pnlMain->geometry().bottom(), lnkLearnMore->geometry().bottom()) + gap;
    showFileInProgress->setGeometry(gap, statusTop, width, rowHeight);
    mtrFileProgress->setGeometry(gap, statusTop + rowHeight + gap, width, rowHeight);
    mtrProgress->setGeometry(gap, statusTop + 2 * (rowHeight + gap), width, rowHeight);
    // The form is as tall as what it shows, the status line at its foot below the meters.
    const int statusBar = statusTop + 3 * (rowHeight + gap);
    resize(this->width(), statusBar + rowHeight);
    // The last panel takes what the division by three leaves over, so the status line reaches the
    // right edge at widths that are not a multiple of three.
    const int third = (this->width() - 2 * gap) / 3;
    pnlStatus->setGeometry(0, statusBar, third, rowHeight);
    pnlFileCount->setGeometry(third, statusBar, third, rowHeight);
    pnlTimeRemaining->setGeometry(2 * third, statusBar, this->width() - 2 * third, rowHeight);
    setUpdatesEnabled(true);
}

void TfrmMvBackup::PathClick()
{
    // The current folder is the data folder while the form runs and is shared by the whole
    // process. It is put back in case a dialog has moved it.
    const QString saved = QDir::currentPath();
    if (FMode == 1) {
        TfrmSelectDirectoryEx picker(this, false);
        picker.SetDirectory(edtBackupPath->text());
        if (picker.exec() == QDialog::Accepted)
            edtBackupPath->setText(picker.Directory());
    } else {
        const QString file = QFileDialog::getOpenFileName(
            this, QString(), edtBackupPath->text(),
            QStringLiteral("Morvane Backups (*%1)").arg(BackupExtension));
        if (!file.isEmpty())
            PickRestoreFile(file);
    }
    QDir::setCurrent(saved);
}

// Takes the archive chosen in the file dialog. A segment of a divided backup is refused with the
// name of the main file, and the location is emptied. For another file the start button is enabled
// only if its comment and its list of entries can be read.
void TfrmMvBackup::PickRestoreFile(const QString& aFile)
{
    TQvBackupFileName parsed;
    const QString name = QFileInfo(aFile).fileName();
    if (ParseBackupFileName(name, parsed) && parsed.IsSegment()) {
        ErrorMsg(
            u'"' + name + u'"' +
            QStringLiteral(" is a segment of a backup file.\r\nTo restore this dataset, please "
                           "open the \r\nmain segment file ") +
            u'"' + parsed.BackupName + BackupExtension + u'"');
        edtBackupPath->clear();
        return;
    }
    {
        // Without the blocker the change of text would run UpdateStartButtons, which reads the
        // archive too, and the file would be read twice.
        const QSignalBlocker once(edtBackupPath);
        edtBackupPath->setText(aFile);
    }
    btnRestore->setEnabled(ReadArchiveDescription(aFile, FSupportMode));
}

// Reads an archive's comment and entries into the form and returns whether both could be read. All
// that was known of an earlier archive is cleared first, so after a failure the description is
// empty, the count 0 and the kind NoDataset. A file without the backup extension is not opened.
// aWithList refills the selection list with each entry checked, which discards the ticks a
// technician has set.
bool TfrmMvBackup::ReadArchiveDescription(const QString& aFile, bool aWithList)
{
    FRestoreDescription.clear();
    fRestoreType = rcUnknown;
    fArchiveKind = TQvDatasetArchiveKind::NoDataset;
    int count = 0;
    if (aWithList)
        chkSelectFiles->clear();
    bool read = false;
    if (aFile.endsWith(BackupExtension, Qt::CaseInsensitive)) {
        fRestoreType = rcFlexCompress;
        TQvArchive archive(aFile);
        QList<TQvArchiveEntry> entries;
        read = archive.ReadComment(FRestoreDescription) && archive.ReadEntries(entries);
        if (read) {
            count = int(entries.size());
            fArchiveKind = DatasetArchiveKind(entries);
            if (aWithList)
                for (const TQvArchiveEntry& e : entries) {
                    auto* item = new QListWidgetItem(e.Path, chkSelectFiles);
                    item->setCheckState(Qt::Checked);
                }
        } else {
            FRestoreDescription.clear();
        }
    }
    fArchiveFileCount = count;
    showDescription->setText(FRestoreDescription);
    pnlFileCount->setText(QString::number(count) + QStringLiteral(" files(s)"));
    return read;
}

// Builds the full archive name from the two fields, or returns an empty string after telling the
// user what is wrong. Location "/media/usb/" and name "Books" give "/media/usb/Books", then the
// version tag and the backup extension. Problems of both fields are gathered into one message,
// with the focus on the first field at fault; an illegal character or a refused folder ends the
// method at once.
QString TfrmMvBackup::BuildBackupFileName(const QString& aVersionTag)
{
    QStringList messages;
    QWidget* focus = nullptr;
    QString folder;
    const QString path = edtBackupPath->text().trimmed();
    if (path.isEmpty()) {
        messages << QStringLiteral("Please select a backup location");
        focus = edtBackupPath;
    } else {
        int bad = -1;
        for (int i = 0; i < path.size(); ++i)
            if (QStringLiteral("*?\"<>|").contains(path[i]) || path[i].unicode() < 32) {
                bad = i;
                break;
            }
        if (bad >= 0) {
            ErrorMsg(QStringLiteral("%1 is not a valid path").arg(path) + QStringLiteral("\r\n") +
                     QStringLiteral(" - ") +
                     QStringLiteral("\"%1\" is illegal in path names").arg(path[bad]));
            edtBackupPath->setFocus();
            return QString();
        }
        if (!QFileInfo(path).isDir()) {
            // The folder is created here, before the target is tested for write access, because
            // TargetFolderWritable fails for a folder that does not exist.
            if (ConfirmMsg(QStringLiteral("Create directory %1 ?").arg(path), mbYesNo) != mrYes)
                return QString();
            if (!QDir().mkpath(path)) {
                messages << QStringLiteral("Could not create directory %1").arg(path);
                focus = edtBackupPath;
            }
        }
        folder = WithoutTrailingSeparator(path) + u'/';
    }
    QString name = edtBackupName->text().trimmed();
    TQvBackupFileName parsed;
    if (name.isEmpty()) {
        messages << QStringLiteral("Please enter a name for the backup file");
        focus = focus ? focus : edtBackupName;
    } else if (ParseBackupFileName(name + BackupExtension, parsed) && parsed.IsSegment()) {
        messages << QStringLiteral("Filenames containing \"_nnn\" (digits) are reserved for "
                                   "segment files.\r\nPlease choose another filename.");
        focus = focus ? focus : edtBackupName;
    }
    if (!messages.isEmpty()) {
        ErrorMsg(messages.join(QStringLiteral("\r\n")));
        if (focus)
            focus->setFocus();
        return QString();
    }
    name = StripBackupExtension(name);
    // The name without its extension goes back into the field, so what the user sees, and what
    // SaveSettings or a second run builds on, is the bare name.
    edtBackupName->setText(name);
    return folder + name + aVersionTag + BackupExtension;
}

// Settles the name of the archive before any work starts, and returns false when the user or the
// channel calls it off. A channel supplies its own name, and an empty one means stop. On the
// drive, an existing file needs the user's consent, with "Don't overwrite" as the preset answer.
bool TfrmMvBackup::PrepareBackupTarget(const QString& aVersionTag, QString& aTarget)
{
    fOverwrite = false;
    if (const auto channel = Channel()) {
        aTarget = channel->BackupArchiveName(*this);
        return !aTarget.isEmpty();
    }
    aTarget = BuildBackupFileName(aVersionTag);
    if (aTarget.isEmpty())
        return false;
    if (QFileInfo::exists(aTarget)) {
        if (ProductYesNoMsg(mtConfirmation,
                            QStringLiteral("A file named \"%1\" already exists.")
                                .arg(QFileInfo(aTarget).fileName()),
                            QStringLiteral("Overwrite the existing backup?"),
                            QStringLiteral("Overwrite"), QStringLiteral("Don't overwrite"),
                            mrNo) != mrYes)
            return false;
        fOverwrite = true;
    }
    return true;
}

void TfrmMvBackup::ProgressEvent(int aPosition)
{
    mtrProgress->setValue(aPosition);
    KeepResponsive();
}

// Writes the archive from the form's settings and leaves the outcome in fBackupErrorCode, without
// returning or throwing for a failed archive. The event handlers capture the form and the target
// by reference or pointer, which holds because the archive object ends with this method. The
// channel buttons stay disabled afterwards until FinishBackup enables them.
void TfrmMvBackup::WriteArchive(const QString& aTarget)
{
    fBackupErrorCode = bcOk;
    FFirstFile = true;
    FFileFailure = false;
    for (QRadioButton* b : {rbtnDrive, rbtnEmail, rbtnQvWarehouse})
        b->setEnabled(false);
    // The fastest level applies only if none of the three buttons is checked. FormBaseShow checks
    // the maximum, so this is a fallback.
    TQvCompressionLevel level = TQvCompressionLevel::Fastest;
    if (rbtnCompression[0]->isChecked())
        level = TQvCompressionLevel::None;
    else if (rbtnCompression[1]->isChecked())
        level = TQvCompressionLevel::Normal;
    else if (rbtnCompression[2]->isChecked())
        level = TQvCompressionLevel::Max;
    const bool images = chkIncludeImages->isChecked();
    // Adding the image masks also takes them off the exclusion list. They stay in the form's lists
    // for a second run, so the ConfirmFile handler looks at each image again with the setting of
    // the current run.
    if (images)
        for (const QString& mask : BackupImageMasks())
            AddFilesToBackup(mask);
    if (FSupportMode) {
        const QString folder = TMvWinPath::GetProgramDataVersionDir();
        QDir().mkpath(folder);
        auto save = [&](const QString& aName, const QStringList& aMasks) {
            QFile f(QDir(folder).filePath(aName));
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write((aMasks.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
        };
        save(QStringLiteral("QvBackupExclude.txt"), fExclusionMasks);
        save(QStringLiteral("QvBackupInclude.txt"), fFileMasks);
    }
    btnBackup->setEnabled(false);
    btnClose->setEnabled(false);
    TQvArchive archive(aTarget);
    archive.SetBaseDir(fSourceFolder);
    archive.Masks().FileMasks = fFileMasks;
    archive.Masks().ExclusionMasks = fExclusionMasks;
    archive.SetLevel(level);
    archive.SetMethodChooser(FormEntryMethod);
    archive.SetComment(fBackupComment);
    TQvArchiveEvents& events = archive.Events();
    // Asked for each file found, and false leaves the file out. The count is raised only after
    // that test, so "Files Scanned" shows the files accepted.
    events.ConfirmFile = [this, images](const QString& aEntry) {
        if (BackupLeavesOutImage(aEntry, images))
            return false;
        ++FNumFiles;
        pnlFileCount->setText(QString::number(FNumFiles) + QStringLiteral(" Files Scanned"));
        return true;
    };
    events.FileStart = [this](const QString& aEntry, qint64 aSize) {
        showFileInProgress->setText(FileLabel(aEntry, aSize));
        mtrFileProgress->setValue(100);
        if (FSupportMode)
            LogBackup(QDir(fSourceFolder).filePath(aEntry));
        KeepResponsive();
    };
    events.OverallProgress = [this, &aTarget](double aPercent, TQvArchiveEvents::TPhase aPhase) {
        if (aPhase == TQvArchiveEvents::Start && FFirstFile) {
            FFirstFile = false;
            pnlStatus->setText(QStringLiteral("Copying files..."));
            mtrFileProgress->show();
        } else if (aPhase == TQvArchiveEvents::End) {
            pnlStatus->setText(QStringLiteral("Completed"));
            showFileInProgress->clear();
            mtrFileProgress->hide();
        }
        pnlTimeRemaining->setText(QStringLiteral("Total size: ") + KiloBytes(aTarget));
        ProgressEvent(int(aPercent));
    };
    events.Failure = [this](const QString& aMessage, int, const QString&) {
        FFileFailure = true;
        ErrorMsg(aMessage);
    };
    pnlStatus->setText(QStringLiteral("Scanning for files..."));
    FNumFiles = 0;
    // The checks run from cheap to costly: first the target folder, then whether there is anything
    // to archive. The files are collected only for a local folder that is not a dataset, as the
    // conditions before it end the test otherwise.
    if (!TargetFolderWritable(aTarget)) {
        fBackupErrorCode = bcWriteProtected;
    } else if (!ServerDatabase() && !IsDatasetFolder(fSourceFolder) &&
               archive.CollectFiles().isEmpty()) {
        // The dataset itself is always archived; its copy is not among the folder's files.
        InfoMsg(QStringLiteral("No files found."));
        pnlStatus->clear();
        fBackupErrorCode = bcFailed;
    } else {
        try {
            if (!ArchiveDataset(archive, ServerDatabase())) {
                // A failure of a single file has been shown by the Failure handler already. The
                // general message appears only if that handler did not run, so the user is not
                // told twice.
                if (!FFileFailure)
                    ErrorMsgCaption(archive.ErrorMessage(),
                                    QStringLiteral("Could not create the backup file"));
                fBackupErrorCode = bcFailed;
            }
        } catch (const std::exception& e) {
            const auto* error = dynamic_cast<const EMvException*>(&e);
            ErrorMsgCaption(error ? error->Message() : QString::fromUtf8(e.what()),
                            QStringLiteral("Could not create the backup file"));
            fBackupErrorCode = bcFailed;
        }
    }
    btnBackup->setEnabled(true);
    btnClose->setEnabled(true);
}

// Opens the finished archive again and checks it. The code is set to bcCorrupt before the check
// and returns to bcOk only on success, so no path through here can leave an unverified archive
// marked as good. It needs the archive to be closed, which it is once WriteArchive has returned.
void TfrmMvBackup::VerifyArchive(const QString& aTarget)
{
    pnlStatus->setText(QStringLiteral("Verify"));
    fBackupErrorCode = bcCorrupt;
    TBackupErrorListPtr errors;
    TQvBackupVerifyFlexCompress verify;
    const bool sound =
        verify.Verify(aTarget, errors, [](int, int, TBackupStageType, bool&) { KeepResponsive(); });
    if (sound) {
        fBackupErrorCode = bcOk;
        pnlStatus->setText(QStringLiteral("Completed"));
        return;
    }
    QStringList details;
    // The list of errors may be null after a failed check, so the loop tests the pointer before it
    // asks for the count.
    for (int i = 0; errors && i < errors->Count(); ++i)
        details << errors->Errors(i);
    ProductErrorDetailsMsg(QStringLiteral("Verification of the backup failed"),
                           QStringLiteral("Unfortunately verification of the completed backup "
                                          "failed. The backup cannot be opened."),
                           {}, false, details.join(QStringLiteral("\r\n")),
                           QStringLiteral("Details"));
}

// Ends a backup: hands a verified archive to the channel, saves the settings, shows the result and
// frees the channel buttons. FSuccess is what the Close button reports to the caller, so it goes
// back to false when sending fails. The settings are saved in that case too, since the archive
// itself was made. For the warehouse no result is shown here.
void TfrmMvBackup::FinishBackup()
{
    if (fBackupErrorCode != bcOk) {
        pnlStatus->setText(QStringLiteral("Cancelled"));
    } else {
        FSuccess = true;
        if (auto channel = Channel(); channel && !channel->SendBackup(*this, fArchiveFileName)) {
            FSuccess = false;
            fBackupErrorCode = rbtnEmail->isChecked() ? bcEmailCancelled : bcFailed;
        }
        SaveSettings();
    }
    if (!rbtnQvWarehouse->isChecked())
        ShowResult(QStringLiteral("Backup"), 1031,
                   QStringLiteral("Morvane recommends that you test your backup to ensure\r\nthe "
                                  "integrity of your data.\r\n\r\nTo test it, restore it into an "
                                  "empty folder (Restore, then choose that folder) and open "
                                  "the books there."));
    for (QRadioButton* b : {rbtnDrive, rbtnEmail, rbtnQvWarehouse})
        b->setEnabled(ChannelRegistered(b));
}

// Runs a backup from start to end: target, archive, verification, channel. Nothing is changed
// before the target is settled, so a refusal there simply returns. The session is let go of before
// the archive is written and taken back before FinishBackup, so the dataset is not closed for the
// length of an upload.
void TfrmMvBackup::btnBackupClick()
{
    const QString saved = QDir::currentPath();
    const QString tag = BackupVersionTag(
        GetProgramVersionInfo() ? GetProgramVersionInfo()->ToDataVersionString() : QString());
    QString target;
    if (!PrepareBackupTarget(tag, target))
        return;
    fArchiveFileName = target;
    fBusy = true;
    // An embedded dataset's tables are read as a file, which its session lets go of meanwhile; a
    // server's dump is taken through the session's own connection.
    const bool letGo = QvSession() && !ServerDatabase();
    if (letGo)
        QvSession()->ReconnectDatasetSession(false, false);
    try {
        WriteArchive(target);
        if (fBackupErrorCode == bcOk)
            VerifyArchive(target);
    } catch (...) {
        // An exception must not leave this handler, because the session is reconnected and fBusy
        // cleared further down. Without those steps the dataset would stay closed and the form
        // would refuse to close.
        fBackupErrorCode = bcFailed;
    }
    // Reconnecting has its own handler. If it fails, the user is told, but the archive already
    // written keeps its result and is still sent.
    try {
        if (letGo)
            QvSession()->ReconnectDatasetSession(true, false);
    } catch (const std::exception& e) {
        const auto* error = dynamic_cast<const EMvException*>(&e);
        ErrorMsg(error ? error->Message() : QString::fromUtf8(e.what()));
    }
    // The upload of a channel belongs to the backup: the form stays busy until it ends.
    FinishBackup();
    fBusy = false;
    QDir::setCurrent(saved);
    CloseIfWaiting();
}

// Tells whether a restore replaces only the ticked files. This holds in support mode unless the
// clear option is both visible and checked; the visibility test leaves out a tick on a control
// that the layout does not show. The same answer goes into the refusal test and into ExtractInto,
// so both judge the same kind of restore.
bool TfrmMvBackup::RestoresSelection() const
{
    return FSupportMode && !(cboxRestoreClear->isVisible() && cboxRestoreClear->isChecked());
}

QString TfrmMvBackup::DestinationName() const
{
    return fServerBooks.isEmpty() ? fDestination : fServerBooks;
}

// Restores an archive into the folder or the server's database and returns a result code. Failures
// of single files come through the Failure handler and turn the result into bcFailed; other errors
// arrive as exceptions, which btnRestoreClick catches. A selective restore passes the ticked
// entries and no save folder, while a full one first makes room for a safety folder unless the
// clear option is on.
int TfrmMvBackup::ExtractInto(const QString& aArchive, const QString& aDestination)
{
    TQvArchive archive(aArchive);
    FFileFailure = false;
    FNumFiles = 0;
    archive.Events().FileStart = [this](const QString& aEntry, qint64 aSize) {
        ++FNumFiles;
        showFileInProgress->setText(FileLabel(aEntry, aSize));
        mtrFileProgress->setValue(100);
        KeepResponsive();
    };
    archive.Events().OverallProgress = [this, &aArchive](double aPercent,
                                                         TQvArchiveEvents::TPhase aPhase) {
        if (aPhase == TQvArchiveEvents::Start && FFirstFile) {
            FFirstFile = false;
            pnlStatus->setText(QStringLiteral("Copying files..."));
        } else if (aPhase == TQvArchiveEvents::End) {
            pnlStatus->setText(QStringLiteral("Completed"));
            showFileInProgress->clear();
        }
        pnlFileCount->setText(QString::number(FNumFiles) + QStringLiteral(" of ") +
                              QString::number(fArchiveFileCount) + QStringLiteral(" Files"));
        pnlTimeRemaining->setText(KiloBytes(aArchive));
        ProgressEvent(int(aPercent));
    };
    archive.Events().Failure = [this](const QString& aMessage, int, const QString&) {
        FFileFailure = true;
        ErrorMsg(aMessage);
    };

    QStringList selected;
    for (int i = 0; i < chkSelectFiles->count(); ++i)
        if (chkSelectFiles->item(i)->checkState() == Qt::Checked)
            selected << chkSelectFiles->item(i)->text();
    const bool clear = cboxRestoreClear->isVisible() && cboxRestoreClear->isChecked();
    if (RestoresSelection()) {
        // A technician's selection replaces those files alone, the rest of the folder kept; it is
        // staged and swapped in as every restore is, a server's dump loaded.
        if (selected.isEmpty())
            return bcOk;
        TQvDatasetRestoreRequest request;
        request.Archive = &archive;
        request.Target = aDestination;
        request.Server = ServerDatabase();
        request.Only = selected;
        request.KeepImages = false;
        RestoreDataset(request);
        return FFileFailure ? bcFailed : bcOk;
    }
    QString saveFolder;
    if (!clear) {
        // The older safety folders are moved on even if the destination turns out to be empty. If
        // the name cannot be freed, the restore stops here, before a file of the dataset is
        // touched, so that old and new safety copies are not mixed.
        if (!RotateSafetyFolders(GetParentDir(aDestination)))
            return bcCouldNotRenameSafetyFolders;
        if (FolderHoldsFiles(aDestination)) {
            pnlStatus->setText(QStringLiteral("Saving existing files..."));
            saveFolder = QDir(GetParentDir(aDestination)).filePath(SafetyFolderName);
        }
    }
    TQvDatasetRestoreRequest request;
    request.Archive = &archive;
    request.Target = aDestination;
    request.SaveFolder = saveFolder;
    request.Server = ServerDatabase();
    RestoreDataset(request);
    // Set only after RestoreDataset has returned. If it throws, FSafetyDir stays empty, and the
    // result message does not name a folder of kept files.
    FSafetyDir = saveFolder;
    return FFileFailure ? bcFailed : bcOk;
}

// Runs a restore from start to end: fetches the archive, reads it, refuses the wrong kind, asks
// the user, then extracts. The dataset is not touched before the last question is answered. The
// form is marked busy from the start, so each return on the way has to call endRestore first.
void TfrmMvBackup::btnRestoreClick()
{
    fBackupErrorCode = bcOk;
    FFirstFile = true;
    for (QRadioButton* b : {rbtnDrive, rbtnEmail, rbtnQvWarehouse})
        b->setEnabled(false);
    // A download of a channel belongs to the restore: the form is busy from here on.
    fBusy = true;
    // Undoes what the start of this method set: the busy cursor, the disabled channel buttons and
    // fBusy. CloseIfWaiting comes last, because it closes the form only when the form is no longer
    // busy.
    auto endRestore = [this] {
        EndAllBusy();
        for (QRadioButton* b : {rbtnDrive, rbtnEmail, rbtnQvWarehouse})
            b->setEnabled(ChannelRegistered(b));
        fBusy = false;
        CloseIfWaiting();
    };
    QString archiveFile;
    if (auto channel = Channel()) {
        archiveFile = channel->FetchForRestore(*this);
        if (archiveFile.isEmpty()) {
            endRestore();
            return;
        }
    } else {
        archiveFile = edtBackupPath->text();
        if (!QFileInfo(archiveFile).isFile()) {
            ErrorMsg(QStringLiteral("Please select a file to restore"));
            endRestore();
            return;
        }
    }
    fArchiveFileName = archiveFile;
    // The archive is read again here, as it may have come from a channel or changed since it was
    // picked. The list is filled only if it is empty, because filling it would tick each entry
    // again and lose a technician's selection.
    if (!ReadArchiveDescription(archiveFile, FSupportMode && chkSelectFiles->count() == 0)) {
        ProductErrorLinkMsg(QStringLiteral("Cannot open the backup"),
                            QStringLiteral("Unfortunately this backup is faulty and cannot be "
                                           "read."));
        endRestore();
        return;
    }
    // An archive of the other kind of books is refused before anything is asked or touched; the
    // user may choose another.
    if (const QString refusal =
            DatasetArchiveRefusal(fArchiveKind, ServerDatabase() != nullptr, RestoresSelection());
        !refusal.isEmpty()) {
        ProductErrorLinkMsg(
            QStringLiteral("This backup cannot be restored into %1").arg(DestinationName()),
            refusal);
        endRestore();
        return;
    }
    QString question =
        QStringLiteral("Restore data - \r\n") + DoubleAmpersands(FRestoreDescription);
    if (!fServerBooks.isEmpty())
        question += QStringLiteral("\r\n\r\ninto the set of books ") + fServerBooks;
    if (ConfirmMsg(question + u'?', mbYesNo) != mrYes) {
        endRestore();
        return;
    }
    if (FSupportMode && cboxRestoreClear->isChecked() &&
        ConfirmMsg(QStringLiteral("OK to remove all existing files\r\nfrom ") + fDestination,
                   mbYesNo) != mrYes) {
        endRestore();
        return;
    }
    // Outside support mode the list is not on the form, so no tick can be the user's wish.
    // Checking them all keeps leftover states from counting.
    if (!FSupportMode)
        for (int i = 0; i < chkSelectFiles->count(); ++i)
            chkSelectFiles->item(i)->setCheckState(Qt::Checked);
    FSafetyDir.clear();
    BeginBusy();
    try {
        fBackupErrorCode = ExtractInto(archiveFile, fDestination);
    } catch (const std::exception& e) {
        const auto* error = dynamic_cast<const EMvException*>(&e);
        const QString message = error ? error->Message() : QString::fromUtf8(e.what());
        LogBackup(QStringLiteral("TfrmMvBackup.btnRestoreClick: Exception %1 - %2%3")
                      .arg(ExceptionClassName(e), QStringLiteral("\r\n"), message));
        // The busy state ends before the message, so the user does not answer it under a wait
        // cursor. endRestore ends it once more later on.
        EndAllBusy();
        ErrorMsg(message);
        fBackupErrorCode = fRestoreType == rcFlexCompress ? bcFailed : bcCorrupt;
    }
    if (fBackupErrorCode != bcOk) {
        pnlStatus->setText(QStringLiteral("Cancelled"));
    } else {
        FSuccess = true;
        SaveSettings();
    }
    // The files the restore replaced are not lost: the user is told where they are.
    ShowResult(QStringLiteral("Restore"), 0,
               fBackupErrorCode == bcOk && !FSafetyDir.isEmpty()
                   ? QStringLiteral("The files the restore replaced have been kept in\r\n") +
                         QDir::toNativeSeparators(FSafetyDir)
                   : QString());
    // Also after a failed restore, whose old files were put back.
    MakeRegFilesReadOnly(fDestination);
    endRestore();
}

// Tells the user the outcome held in fBackupErrorCode. The advice and the help context are used
// only for bcOk; a failure shows the text of its code alone, as its details were shown where it
// arose.
void TfrmMvBackup::ShowResult(const QString& aOperation, int aHelpContext, const QString& aAdvice)
{
    EndAllBusy();
    unsetCursor();
    if (fBackupErrorCode == 0 || fBackupErrorCode == 1)
        showFileInProgress->clear();
    const QString message = BackupResultText(fBackupErrorCode, aOperation);
    if (fBackupErrorCode != bcOk)
        ProductErrorLinkMsg(message, QString());
    else
        ProductLinkMsg(mtInformation, message, aAdvice, aHelpContext, {}, false,
                       QStringLiteral("&Close"), QString());
}

// The entry routines.

bool ConfirmIntegrityCheckBeforeBackup()
{
    if (ProductYesNoMsg(mtConfirmation, QStringLiteral("Check data integrity before backing up?"),
                        QStringLiteral("A regular check of the data is recommended."),
                        QStringLiteral("Check"), QStringLiteral("Don't check"), mrYes) != mrYes)
        return true;
    const auto runner = RegisteredService<IIntegrityCheckRunner>();
    if (!runner) {
        InfoMsg(QStringLiteral("Checking data integrity is not available in this build."));
        return true;
    }
    if (runner->Execute(QvApp::MainForm(), false) < 1)
        return true;
    return ProductYesNoMsg(mtWarning, QString(),
                           QStringLiteral("Warning! The data check was not successful.\r\n - "
                                          "continue with backup?"),
                           QStringLiteral("&Yes"), QStringLiteral("&No"), mrNo) == mrYes;
}

namespace {

// The current folder is the data folder while the form runs, and what it was afterwards.
class TCurrentDirGuard
{
public:
    TCurrentDirGuard()
        : fSaved(QDir::currentPath())
    {}
    ~TCurrentDirGuard() { QDir::setCurrent(fSaved); }
    TCurrentDirGuard(const TCurrentDirGuard&) = delete;
    TCurrentDirGuard& operator=(const TCurrentDirGuard&) = delete;

private:
    QString fSaved;
};

IQvOptionsPtr FormOptions()
{
    return RegisteredService<IQvOptions>();
}

// A server's dataset without a folder here: its archive holds the dump and the files of a
// private folder of this run, which is what a restore puts its files into too. A folder is named
// as the current folder sees it now, before the entry routine moves into it.
QString LocalFolderOf(const QString& aFolder, std::unique_ptr<QTemporaryDir>& aScratch)
{
    if (!ServerDatabase() || QFileInfo(aFolder).isDir())
        return aFolder.isEmpty() ? aFolder : QFileInfo(aFolder).absoluteFilePath();
    aScratch = std::make_unique<QTemporaryDir>();
    // A subfolder is used so that its parent is private as well. BackUpThroughForm gathers log
    // files from the parent of the data folder, which would otherwise be the system's shared
    // folder for temporary files.
    QString folder = QDir(aScratch->path()).filePath(QStringLiteral("data"));
    QDir().mkpath(folder);
    return folder;
}

} // namespace

namespace {

// Common path of the two backup routines, which differ in aWarehouse only. It returns 0 when the
// user stops at the integrity check and 1 once it has gone further, also if the form is then
// cancelled or the folder is not valid. A caller cannot take 1 as proof that a backup was made.
int BackUpThroughForm(const QString& aDataFolder, const QString& aDescription,
                      bool aAskIntegrityCheck, bool aIncludeBudgets, bool aWarehouse)
{
    if (aAskIntegrityCheck && !ConfirmIntegrityCheckBeforeBackup())
        return 0;
    TCurrentDirGuard current;
    TfrmMvBackup form(QvApp::MainForm(), FormOptions());
    form.SetWarehouseAsked(aWarehouse);
    QString version = GetProgramVersionInfo() ? GetProgramVersionInfo()->ToString(4) : QString();
    if (aIncludeBudgets)
        version += QStringLiteral(" Fenwarra");
    if (TDataIdentification* id = QvDataID())
        form.SetAdditionalInformation(
            QStringLiteral("%1 %2 (%3)").arg(id->DataName1(), id->DataName2(), version));
    form.SetHelpContext(1030);
    std::unique_ptr<QTemporaryDir> scratch;
    // This has to come before the change of folder below, because a relative name is resolved
    // against the folder that is current now.
    const QString dataFolder = LocalFolderOf(aDataFolder, scratch);
    if (!QDir::setCurrent(dataFolder)) {
        ErrorMsg(QStringLiteral("%1 is not a valid path").arg(aDataFolder));
        return 1;
    }
    form.ClearFilesToBackup();
    // The program's logs beside the data folder travel with the backup.
    const QDir parent(GetParentDir(QDir(dataFolder).absolutePath()));
    for (const QFileInfo& log : parent.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!log.fileName().endsWith(QStringLiteral(".log"), Qt::CaseInsensitive))
            continue;
        const QString target = QDir(dataFolder).filePath(log.fileName());
        // QFile::copy does not replace an existing file, so the copy left by an earlier backup is
        // removed first. The copies stay in the data folder afterwards. A log that cannot be
        // copied is passed over, and the backup goes on without it.
        QFile::remove(target);
        QFile::copy(log.filePath(), target);
    }
    for (const QString& mask : BackupIncludeMasks())
        form.AddFilesToBackup(mask);
    // The exclusions are added after the inclusions, so a mask found in both sets ends up
    // excluded. The order also leaves an include mask as the first entry, from which Backup works
    // out the source folder.
    for (const QString& mask : BackupExclusionMasks())
        form.AddFilestoExclude(mask);
    form.SetSupportMode(QvStartupFlags().SupportMode);
    if (form.Backup(form.GetDefaultBackupName(), aDescription) && QvSession())
        QvSession()->Log(QStringLiteral("Backup completed"));
    return 1;
}

} // namespace

int RunDatasetBackup(const QString& aDataFolder, const QString& aDescription,
                     bool aAskIntegrityCheck, bool aIncludeBudgets)
{
    return BackUpThroughForm(aDataFolder, aDescription, aAskIntegrityCheck, aIncludeBudgets, false);
}

int RunDatasetWarehouseBackup(const QString& aDataFolder, const QString& aDescription,
                              bool aAskIntegrityCheck, bool aIncludeBudgets)
{
    return BackUpThroughForm(aDataFolder, aDescription, aAskIntegrityCheck, aIncludeBudgets, true);
}

// Opens the form for a restore into aDestination and returns whether it closed with success. An
// embedded dataset's session is let go of before the form opens, so its files can be replaced; a
// server's stays connected, because the restore runs through it. The destination is made absolute
// before the current folder changes, as in a backup.
bool RunDatasetRestore(const QString& aDestination)
{
    TCurrentDirGuard current;
    TfrmMvBackup form(QvApp::MainForm(), FormOptions());
    // A server's dataset is loaded in place through the session's own connection.
    if (QvSession() && !ServerDatabase())
        QvSession()->ReconnectDatasetSession(false, false);
    form.SetHelpContext(1040);
    std::unique_ptr<QTemporaryDir> scratch;
    const QString destination = LocalFolderOf(aDestination, scratch);
    QDir::setCurrent(destination);
    form.SetSupportMode(QvStartupFlags().SupportMode);
    return form.Restore(QStringLiteral("QvdNX"), QStringLiteral("Quorvel"), 0, destination);
}
