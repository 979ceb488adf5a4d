#pragma once

// "Manage Roles": the hub's page on which roles are created, renamed and deleted and their
// permissions set, one access item per panel with a check box per relevant access type, and for
// a data access item the same boxes once more per data value (three-state: ticked, unticked, or
// following the item's own permission). Items are grouped into modules (side-bar folders) and
// sets (the folders' items); a set's panels are shown on tabs.

#include "ui/forms/MvStayOnTopFormH.h"
#include "ui/uac/UacPageBase.h"

#include <QCheckBox>
#include <QIcon>
#include <QScrollArea>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QToolBox;
class QWidget;
class TPermissionPanelBase;

enum TDataValuePermission { dvpOff, dvpOn, dvpDefault };

using TPermissionChangedEvent =
    std::function<void(TPermissionPanelBase* aPanel, TAccessTypes aAccessType, bool aChecked)>;

// The widgets of one permission row, parented to a caller's container.
class TPermissionPanelBase
{
public:
    virtual ~TPermissionPanelBase() = default;
    QWidget* MainPanel() const { return fMainPanel; }
    QCheckBox* GetCheckbox(int aIndex) const { return fCheckboxes.at(size_t(aIndex)); }
    QCheckBox* GetCheckboxByValue(TAccessTypes aAccessType) const;
    int GetCheckboxCount() const { return int(fCheckboxes.size()); }
    virtual void SetOnPermissionChanged(TPermissionChangedEvent aEvent)
    {
        fPermissionChangedEvent = std::move(aEvent);
    }

protected:
    // A box of the access type; Full Access and Read Only exclude each other.
    QCheckBox* AddCheckbox(QWidget* aParent, TAccessTypes aAccessType, bool aTristate);
    virtual void CheckboxChanged(QCheckBox* aBox, TAccessTypes aAccessType) = 0;
    void Changed(TAccessTypes aAccessType, bool aChecked);

    QWidget* fMainPanel = nullptr;
    QLabel* fTitle = nullptr;
    std::vector<QCheckBox*> fCheckboxes;
    bool fAutoClick = false;
    bool fSynching = false;
    TPermissionChangedEvent fPermissionChangedEvent;
};

class TPermissionPanel;

// One data value of a data access item.
class TPermissionDataPanel : public TPermissionPanelBase
{
public:
    TPermissionDataPanel(TPermissionPanel& aParent, QWidget* aContainer, int aDataValueIdx);
    void SynchCheckboxesWithDataPermission();
    TUACDataValue* DataValue() const;

protected:
    void CheckboxChanged(QCheckBox* aBox, TAccessTypes aAccessType) override;

private:
    TPermissionPanel& fParent;
    int fDataValueIdx;
};

// One access item's permission of the role.
class TPermissionPanel : public TPermissionPanelBase
{
public:
    TPermissionPanel(QWidget* aOwner, TPermission& aPermission);
    ~TPermissionPanel() override;

    TPermission& Permission() const { return *fPermission; }
    int GetDataPanelCount() const { return int(fDataPanels.size()); }
    TPermissionDataPanel* GetPermissionDataPanel(int aIndex) const
    {
        return fDataPanels.at(size_t(aIndex)).get();
    }
    void SetReadOnly(bool aReadOnly);
    void SynchCheckboxesWithPermission();
    void SetPermission(TPermission& aPermission);
    void SetOnPermissionChanged(TPermissionChangedEvent aEvent) override;
    // Sets the column of every data panel: off, on, or following the permission.
    void SetAllData(TDataValuePermission aKind, int aColumn);
    QMenu* SetAllDataMenu() const { return fPmuSetAllData; }

protected:
    void CheckboxChanged(QCheckBox* aBox, TAccessTypes aAccessType) override;

private:
    TPermission* fPermission;
    QMenu* fPmuSetAllData = nullptr;
    int fMenuColumn = 0;
    std::vector<std::unique_ptr<TPermissionDataPanel>> fDataPanels;
};

// The scroll box of a permission tab: a wheel notch scrolls by the system's wheel lines of the
// scroll bar's step, or by a page when the system is set to scroll by pages.
class TPermissionScrollBox : public QScrollArea
{
    Q_OBJECT
public:
    using QScrollArea::QScrollArea;

    // The pixels a wheel turn of aDelta (120 a notch) moves the contents up or down; a negative
    // line count is the system's setting to scroll a page a notch.
    static int WheelScrollAmount(int aDelta, int aLines, int aSingleStep, int aPageHeight);

protected:
    void wheelEvent(QWheelEvent* aEvent) override;
};

// The dialog that asks a new role's name and base role, or a role's new name.
class TfrmRoleEdit : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    TfrmRoleEdit(QWidget* aOwner, const TRoleList& aRoles, bool aShowTemplate,
                 const QString& aCaption);
    QString GetNewRoleName() const;
    int32_t GetTemplateRoleID() const;
    // Closes with OK when the entries are valid, else says why.
    void OkClicked();

private:
    const TRoleList& fRoles;
    bool fShowTemplate;
    QLineEdit* edtRoleName = nullptr;
    QComboBox* cmbRoleTemplate = nullptr;
};

class TfrmManagePermissions : public TfrmUacPageBase
{
    Q_OBJECT
public:
    TfrmManagePermissions(QWidget* aOwner, TUACManager& aUac, TUacPageServices aServices);
    ~TfrmManagePermissions() override;

    bool SaveNeeded() const { return fPermissionsChanged || fRoleChanged; }
    TRole* ActiveRole() const { return fActiveRole; }
    int PanelCount() const { return int(fPermPanels.size()); }
    TPermissionPanel* Panel(int aIndex) const { return fPermPanels.at(size_t(aIndex)).get(); }
    // The panel of the access item; none for a proxied or unknown item.
    TPermissionPanel* PanelOf(int32_t aAccessItemID) const;
    void SelectRole(int aIndex);
    void Save();
    void Undo();
    void NewRole();
    void RenameRole();
    void DeleteRole();
    bool CloseQuery() override;

    // Runs the role dialog; the tests answer it.
    static void SetRoleEditRunner(std::function<int(TfrmRoleEdit&)> aRunner);

    // Developer diagnostics: every access item in a box of its own, and every permission of a
    // role asked for.
    void ShowAccessItems();
    void ShowRolePermissions();

protected:
    void FormBaseShow() override;
    void FormBaseAfterMonitorDpiChanged(int aOldDpi, int aNewDpi) override;

private:
    void LoadRoles();
    void RoleChanged();
    bool AskSave();
    void BuildPage();
    void RefreshPanels();
    bool PanelReadOnly() const;
    void ShowRole();
    void ShowTabs(int aFolder, int aItem);
    // Side-bar icons, spacing and label fonts at the form's current scale.
    void ScaleSideBar();
    void MarkSideBarItem(int aFolder, int aItem);
    void UpdateActions();
    int RunRoleEdit(TfrmRoleEdit& aDialog);

    std::unique_ptr<TAccessItemList> fAccessItems;
    std::unique_ptr<TRoleList> fRoles;
    TRole* fActiveRole = nullptr;
    std::unique_ptr<TPermissionList> fPermissions;
    std::vector<std::unique_ptr<TPermissionPanel>> fPermPanels;
    struct TTab
    {
        QString ModuleName;
        QString SetName;
        QString TabName;
        QWidget* Page;
    };
    std::vector<TTab> fPermTabs;
    bool fPermissionsChanged = false;
    bool fRoleChanged = false;
    bool fBuilt = false;
    bool fLoading = false;
    QIcon fActiveItemIcon;
    QIcon fNormalItemIcon;
    int fShownFolder = -1;
    int fShownItem = -1;

    QComboBox* cmbRole = nullptr;
    QLabel* lblRole = nullptr;
    QLabel* lblDescription = nullptr;
    QCheckBox* chkRoleEnabled = nullptr;
    QCheckBox* chkRoleTemplate = nullptr;
    QPlainTextEdit* mmoRoleDescription = nullptr;
    QToolBox* obarAccessItemSets = nullptr;
    QTabWidget* pgctrlPermissions = nullptr;
    QAction* actNewRole = nullptr;
    QAction* actRename = nullptr;
    QAction* actDelete = nullptr;
    QAction* actSave = nullptr;
    QAction* actUndo = nullptr;
};
