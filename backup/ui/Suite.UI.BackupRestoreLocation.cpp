/*
 * Builds the dialog that asks for a backup folder or a restore archive and keeps its OK button in
 * step with the selection. SetRoots puts the top-level folders in the tree; the level below a
 * folder is read from disk only when it is expanded, through FillChildren, Listed and AddEntry.
 * Each tree item carries its absolute path in a data role, and Location and UpdateOk work from
 * that, not from the shown text. The backup or restore type decides which entries are listed and
 * what may be chosen, so a change of type rebuilds the tree.
 */
#include "backup/ui/Suite.UI.BackupRestoreLocation.h"

#include "core/app/Qv.Service.LaunchWebURL.h"
#include "core/log/Qv.Log.h"
#include "platform/ioc/ServiceLocator.h"
#include "platform/os/KnownFolders.h"
#include "platform/os/SystemInfo.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Folders of the system and personal folders the user keeps no backups in.
const QStringList& FilteredFolderNames()
{
    // Compared as whole names without regard to case, at every depth below a root: a folder
    // "music" is dropped, "Music Books" is kept.
    static const QStringList names = {
        QStringLiteral("Program Files"), QStringLiteral("Program Files (x86)"),
        QStringLiteral("Windows"),       QStringLiteral("ProgramData"),
        QStringLiteral("Printers"),      QStringLiteral("Control Panel"),
        QStringLiteral("Libraries"),     QStringLiteral("Network"),
        QStringLiteral("Recycle Bin"),   QStringLiteral("Desktop"),
        QStringLiteral("3D Objects"),    QStringLiteral("Music"),
        QStringLiteral("Pictures"),      QStringLiteral("Videos")};
    return names;
}

// An empty filter name matches nothing, so an unknown user name hides no folder. The filter
// belongs in the second argument, the one tested for being empty.
bool SameName(const QString& a, const QString& b)
{
    return !b.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

constexpr int PathRole = Qt::UserRole;
// Unset until the first expansion; a missing value reads as false, so a new item counts as not yet
// filled.
constexpr int FilledRole = Qt::UserRole + 1;

} // namespace

TfrmBackupRestoreLocation::TfrmBackupRestoreLocation(QWidget* aOwner,
                                                     std::shared_ptr<IQvLaunchWebURL> aLaunchUrl)
    : TfrmMvStayOnTop(aOwner)
    , fLaunchUrl(std::move(aLaunchUrl))
{
    setObjectName(QStringLiteral("frmBackupRestoreLocation"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowStaysOnTopHint);
    SetCentredOnOwner(true);
    resize(ScaleValue(720), ScaleValue(440));
    // The argument was moved into the member, so only the member can be tested here. With no
    // launcher registered either it stays null, and LaunchLink then ignores clicks.
    if (!fLaunchUrl && ServiceLocator().HasService<IQvLaunchWebURL>())
        fLaunchUrl = ServiceLocator().GetService<IQvLaunchWebURL>();

    // Qt's parent objects own the widgets, so the raw pointers need no delete. The object names
    // matter beyond this class: the dialog tests find the widgets by them.
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTree = new QLabel(this);
    lblTree->setObjectName(QStringLiteral("lblTree"));
    tvFolders = new QTreeWidget(this);
    tvFolders->setObjectName(QStringLiteral("tvFolders"));
    tvFolders->setHeaderHidden(true);
    tvFolders->setRootIsDecorated(false);
    tvFolders->setContextMenuPolicy(Qt::NoContextMenu);
    tvFolders->setAutoExpandDelay(500);
    mMessage = new QPlainTextEdit(this);
    mMessage->setObjectName(QStringLiteral("mMessage"));
    mMessage->setReadOnly(true);
    mMessage->setFrameShape(QFrame::NoFrame);
    lblLearnMore = new QLabel(this);
    lblLearnMore->setObjectName(QStringLiteral("lblLearnMore"));
    pnlBackupOptions = new QWidget(this);
    pnlBackupOptions->setObjectName(QStringLiteral("pnlBackupOptions"));
    chkIncludeMappingImages =
        new QCheckBox(QStringLiteral("Include Mapping Images"), pnlBackupOptions);
    chkIncludeMappingImages->setObjectName(QStringLiteral("chkIncludeMappingImages"));
    pnlImagesWarning = new QWidget(pnlBackupOptions);
    pnlImagesWarning->setObjectName(QStringLiteral("pnlImagesWarning"));
    auto* warningIcon = new QLabel(pnlImagesWarning);
    warningIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(20));
    mImagesWarning = new QPlainTextEdit(pnlImagesWarning);
    mImagesWarning->setObjectName(QStringLiteral("mImagesWarning"));
    mImagesWarning->setReadOnly(true);
    mImagesWarning->setFrameShape(QFrame::NoFrame);
    mImagesWarning->setPlainText(QStringLiteral(
        "Backups that include mapping images are larger and take longer to download."));
    auto* warning = new QHBoxLayout(pnlImagesWarning);
    warning->addWidget(warningIcon, 0, Qt::AlignTop);
    warning->addWidget(mImagesWarning, 1);
    // Matches the unchecked box. The toggled signal comes only on a change, so without this the
    // warning would show until the box is first used.
    pnlImagesWarning->hide();
    auto* options = new QVBoxLayout(pnlBackupOptions);
    options->addWidget(chkIncludeMappingImages);
    options->addWidget(pnlImagesWarning);
    lblNoFoldersListed = new QLabel(this);
    lblNoFoldersListed->setObjectName(QStringLiteral("lblNoFoldersListed"));
    btnOk = new QPushButton(this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* left = new QVBoxLayout;
    left->addWidget(lblTree);
    left->addWidget(tvFolders, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(mMessage, 1);
    right->addWidget(lblLearnMore);
    right->addWidget(pnlBackupOptions);
    auto* middle = new QHBoxLayout;
    middle->addLayout(left, 1);
    middle->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblNoFoldersListed);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);

    btnOk->setEnabled(false);
    // Has to follow the creation of the widgets it touches. The member still holds brUndefined, so
    // this counts as a change, but the tree is empty and is filled only at the end of the
    // constructor.
    SetBackupRestoreType(TBackupRestore::brBackup);

    // The result is 1 for OK and 2 for Cancel, so a caller has to compare with 1: Cancel is not
    // zero.
    connect(btnOk, &QPushButton::clicked, this, [this] { done(1); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(chkIncludeMappingImages, &QCheckBox::toggled, pnlImagesWarning, &QWidget::setVisible);
    connect(lblLearnMore, &QLabel::linkActivated, this,
            [this](const QString& url) { LaunchLink(url); });
    connect(lblNoFoldersListed, &QLabel::linkActivated, this,
            [this](const QString& url) { LaunchLink(url); });
    connect(tvFolders, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { FillChildren(item); });
    connect(tvFolders, &QTreeWidget::currentItemChanged, this, [this] { UpdateOk(); });

    const QString displayName = QvOs::UserDisplayName().trimmed();
    if (!displayName.isEmpty())
        fUserDisplayName = displayName;
    else
        TQvSystemLog::WriteLog(
            QStringLiteral("Backup/Restore- GetWindowsUserDisplayName could not read the name. "
                           "Code: %1")
                .arg(1),
            plError);
    fUserName = QvOs::UserName();
    SetRoots(DefaultRoots());
}

QString TfrmBackupRestoreLocation::Title() const
{
    return lblTitle->text();
}

void TfrmBackupRestoreLocation::SetTitle(const QString& aValue)
{
    lblTitle->setText(aValue);
}

QString TfrmBackupRestoreLocation::Description() const
{
    return mMessage->toPlainText();
}

void TfrmBackupRestoreLocation::SetDescription(const QString& aValue)
{
    mMessage->clear();
    mMessage->setPlainText(aValue);
}

// The label needs HTML text with an anchor, whose target is what linkActivated hands to
// LaunchLink. A bare address would only be shown as text.
void TfrmBackupRestoreLocation::SetLearnMoreUrl(const QString& aValue)
{
    lblLearnMore->setText(aValue);
}

void TfrmBackupRestoreLocation::SetNoFoldersListedURL(const QString& aValue)
{
    lblNoFoldersListed->setText(aValue);
}

// SetBackupRestoreType writes its own caption to the same button, so a custom label has to be set
// after the type.
void TfrmBackupRestoreLocation::SetOkLabel(const QString& aValue)
{
    btnOk->setText(aValue);
}

QString TfrmBackupRestoreLocation::Location() const
{
    const QTreeWidgetItem* item = tvFolders->currentItem();
    return item ? item->data(0, PathRole).toString() : QString();
}

bool TfrmBackupRestoreLocation::IncludeMappingImages() const
{
    return chkIncludeMappingImages->isChecked();
}

void TfrmBackupRestoreLocation::SetIncludeMappingImages(bool aValue)
{
    chkIncludeMappingImages->setChecked(aValue);
}

void TfrmBackupRestoreLocation::SetBackupRestoreType(TBackupRestore aValue)
{
    const bool changed = aValue != fBackupRestoreType;
    fBackupRestoreType = aValue;
    const bool restore = aValue == TBackupRestore::brRestore;
    pnlBackupOptions->setVisible(!restore);
    lblTree->setText(restore ? QStringLiteral("Select backup file to restore")
                             : QStringLiteral("Backup to folder"));
    btnOk->setText(restore ? QStringLiteral("Start Restore") : QStringLiteral("Start Backup"));
    btnOk->setIcon(style()->standardIcon(restore ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown));
    // Files are listed only for a restore: the listed entries change with the type.
    if (changed && tvFolders->topLevelItemCount() > 0) {
        // The paths are copied out first because SetRoots deletes the items that hold them. A root
        // that has since vanished is dropped there.
        QStringList roots;
        for (int i = 0; i < tvFolders->topLevelItemCount(); ++i)
            roots << tvFolders->topLevelItem(i)->data(0, PathRole).toString();
        SetRoots(roots);
    }
    UpdateOk();
}

QStringList TfrmBackupRestoreLocation::DefaultRoots()
{
    QStringList roots = {QDir::homePath(), QvOs::DocumentsDir()};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // Pseudo file systems (proc, tmpfs, overlays) hold no place for a backup.
        if (volume.isValid() && volume.isReady() && !volume.isReadOnly() &&
            volume.device().startsWith("/dev/"))
            roots << volume.rootPath();
    }
    // The documents folder or a mount point may equal the home folder. The first copy is kept, so
    // home stays at the front, where FormBaseShow expands the first item.
    roots.removeDuplicates();
    return roots;
}

// Replaces the whole tree. The roots do not pass through Listed, so the home folder can be a root
// although a folder named after the user is hidden further down.
void TfrmBackupRestoreLocation::SetRoots(const QStringList& aRoots)
{
    tvFolders->clear();
    for (const QString& root : aRoots) {
        const QFileInfo info(root);
        if (!info.isDir())
            continue;
        auto* item = new QTreeWidgetItem(tvFolders, {QDir::toNativeSeparators(root)});
        item->setData(0, PathRole, info.absoluteFilePath());
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
}

bool TfrmBackupRestoreLocation::Listed(const QFileInfo& aEntry) const
{
    const QString name = aEntry.fileName();
    // The hidden test covers folders only; a hidden archive is still listed for a restore.
    if (aEntry.isDir()) {
        if (aEntry.isHidden() || SameName(name, fUserDisplayName) || SameName(name, fUserName))
            return false;
        for (const QString& filtered : FilteredFolderNames())
            if (SameName(name, filtered))
                return false;
        return true;
    }
    // The suffix is what follows the last dot, so "a.QVBAK" is listed and "a.qvbak.zip" is not.
    // For a backup, or with no type set, no file passes.
    return fBackupRestoreType == TBackupRestore::brRestore &&
           aEntry.suffix().compare(QLatin1String("qvbak"), Qt::CaseInsensitive) == 0;
}

void TfrmBackupRestoreLocation::FormBaseShow()
{
    TfrmMvStayOnTop::FormBaseShow();
    // Starts from the form's font, not the label's, so showing the form again does not enlarge the
    // title further.
    QFont heading = font();
    heading.setPointSizeF(heading.pointSizeF() + 4);
    lblTitle->setFont(heading);
    if (QTreeWidgetItem* first = tvFolders->topLevelItem(0); first && !first->isExpanded())
        first->setExpanded(true);
}

void TfrmBackupRestoreLocation::AddEntry(QTreeWidgetItem* aParent, const QFileInfo& aEntry)
{
    auto* item = new QTreeWidgetItem(aParent, {aEntry.fileName()});
    item->setData(0, PathRole, aEntry.absoluteFilePath());
    if (aEntry.isDir())
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
}

void TfrmBackupRestoreLocation::FillChildren(QTreeWidgetItem* aItem)
{
    if (aItem->data(0, FilledRole).toBool())
        return;
    // Set before reading, so an item is read once at most and expanding it again adds no
    // duplicates. Folders created later show up only after SetRoots rebuilds the tree.
    aItem->setData(0, FilledRole, true);
    const QFileInfoList entries =
        QDir(aItem->data(0, PathRole).toString())
            .entryInfoList(QDir::AllDirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                           QDir::DirsFirst | QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries)
        if (Listed(entry))
            AddEntry(aItem, entry);
    // The expand mark was provisional until now; a folder with nothing to list, or one that could
    // not be read, loses it.
    aItem->setChildIndicatorPolicy(aItem->childCount() > 0
                                       ? QTreeWidgetItem::ShowIndicator
                                       : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void TfrmBackupRestoreLocation::UpdateOk()
{
    const QString path = Location();
    if (path.trimmed().isEmpty()) {
        btnOk->setEnabled(false);
        return;
    }
    // Begun only after the early return; from here the guard ends the busy state on every way out
    // of the function.
    BeginBusy();
    const auto busy = qScopeGuard([] { EndBusy(); });
    const QFileInfo info(path);
    switch (fBackupRestoreType) {
    case TBackupRestore::brBackup:
        // The Users test looks at the last part of the path alone: /d/Users is refused,
        // /d/Users/books is accepted.
        btnOk->setEnabled(
            info.isDir() &&
            path.compare(QLatin1String("\\\\tsclient\\C"), Qt::CaseInsensitive) != 0 &&
            info.fileName().compare(QLatin1String("Users"), Qt::CaseInsensitive) != 0);
        break;
    case TBackupRestore::brRestore:
        btnOk->setEnabled(info.isFile());
        break;
    case TBackupRestore::brUndefined:
        btnOk->setEnabled(false);
        break;
    }
}

void TfrmBackupRestoreLocation::LaunchLink(const QString& aUrl)
{
    if (fLaunchUrl)
        fLaunchUrl->LaunchURL(aUrl);
}
