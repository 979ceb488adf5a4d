#pragma once

// Where a hosted-mode backup goes, or which archive a hosted-mode restore takes: a tree of the
// user's folders and the mounted volumes, without the system's and the user's personal folders,
// the caller's message with its "Learn more..." link, and for a backup the choice to include the
// mapping images.

#include "backup/Qv.Backup.Interfaces.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <memory>

class IQvLaunchWebURL;
class QCheckBox;
class QFileInfo;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class TfrmBackupRestoreLocation : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    // Without a launcher the container's is used.
    explicit TfrmBackupRestoreLocation(QWidget* aOwner = nullptr,
                                       std::shared_ptr<IQvLaunchWebURL> aLaunchUrl = nullptr);

    QString Title() const;
    void SetTitle(const QString& aValue);
    QString Description() const;
    void SetDescription(const QString& aValue);
    void SetLearnMoreUrl(const QString& aValue);
    void SetNoFoldersListedURL(const QString& aValue);
    void SetOkLabel(const QString& aValue);
    // The absolute path selected in the tree.
    QString Location() const;
    bool IncludeMappingImages() const;
    void SetIncludeMappingImages(bool aValue);
    TBackupRestore BackupRestoreType() const { return fBackupRestoreType; }
    void SetBackupRestoreType(TBackupRestore aValue);

    // The folders the tree starts from: the home and documents folders and the mounted volumes.
    static QStringList DefaultRoots();
    void SetRoots(const QStringList& aRoots);
    // Whether the tree lists the entry.
    bool Listed(const QFileInfo& aEntry) const;

protected:
    void FormBaseShow() override;

private:
    void AddEntry(QTreeWidgetItem* aParent, const QFileInfo& aEntry);
    void FillChildren(QTreeWidgetItem* aItem);
    void UpdateOk();
    void LaunchLink(const QString& aUrl);

    TBackupRestore fBackupRestoreType = TBackupRestore::brUndefined;
    std::shared_ptr<IQvLaunchWebURL> fLaunchUrl;
    QString fUserName;
    QString fUserDisplayName;

    QLabel* lblTitle = nullptr;
    QLabel* lblTree = nullptr;
    QTreeWidget* tvFolders = nullptr;
    QPlainTextEdit* mMessage = nullptr;
    QLabel* lblLearnMore = nullptr;
    QWidget* pnlBackupOptions = nullptr;
    QCheckBox* chkIncludeMappingImages = nullptr;
    QWidget* pnlImagesWarning = nullptr;
    QPlainTextEdit* mImagesWarning = nullptr;
    QLabel* lblNoFoldersListed = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
};
