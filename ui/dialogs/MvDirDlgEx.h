#pragma once

// The family's folder picker: a tree of folders with the chosen path in an edit above it. A
// restricted picker neither lists nor accepts the system's own folders.

#include "ui/forms/MvStayOnTopFormH.h"

#include <functional>

class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTreeView;

enum class TRootFolder { rfThisPC };

class TfrmSelectDirectoryEx : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    TfrmSelectDirectoryEx(QWidget* AOwner, bool aRestricted);
    TfrmSelectDirectoryEx(QWidget* AOwner, const QString& aRootPath, bool aRestricted);
    TfrmSelectDirectoryEx(QWidget* AOwner, TRootFolder aRootFolder, bool aRestricted);
    static TfrmSelectDirectoryEx* CreateCustom(QWidget* AOwner, const QString& CustomCaption);

    QString Directory() const;
    void SetDirectory(const QString& aValue);
    void SetExplanation(const QString& aValue);
    bool CreateDirectories() const { return fCreateDirectories; }
    void SetCreateDirectories(bool aValue) { fCreateDirectories = aValue; }
    bool Restricted() const { return FRestricted; }
    void SetRestricted(bool aValue);
    int HelpContext() const { return fHelpContext; }
    void SetHelpContext(int aValue) { fHelpContext = aValue; }
    // Whether a folder may be listed and chosen in a restricted picker.
    std::function<bool(const QString& aPath)> AllowDirectory;

    bool FolderAllowed(const QString& aPath) const;

protected:
    void FormBaseShow() override;
    void showEvent(QShowEvent* event) override;

private:
    void SetRoot(const QString& aRootPath);
    void btnOkClick();
    void tvShellChange();

    bool fCreateDirectories = true;
    bool FRestricted = false;
    int fHelpContext = 0;
    QLineEdit* edtDirectory;
    QLabel* lblPrompt;
    QTreeView* tvShell;
    QLabel* lnkHelp;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QFileSystemModel* fModel;
    QSortFilterProxyModel* fFilter;
};
