#pragma once

// The dialog through which the user runs the integrity checks of the open dataset: a status
// line, a progress bar and the buttons above a collapsed "Advanced" panel, which holds the tree
// of modules, categories and checks with a tick and a result per row. The checks run on the
// main thread; their progress lets the event loop run, so that "Stop" reaches them.

#include "accounting/shared/PPropertyP.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <map>
#include <memory>

class IIntegrityCheckProvider;
class IIntegrityCheckTree;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TfrmIntegrityCheck : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    // The tree is the provider's, fresh for this dialog.
    TfrmIntegrityCheck(QWidget* aOwner, const std::shared_ptr<IIntegrityCheckProvider>& aProvider);
    ~TfrmIntegrityCheck() override;

    // Run as soon as the dialog becomes active, every time it does, with nothing left out.
    bool ForceExecute() const { return fForceExecute; }
    void SetForceExecute(bool aValue) { fForceExecute = aValue; }
    // Close by itself after a run without errors.
    bool AutoClose() const { return fAutoClose; }
    void SetAutoClose(bool aValue) { fAutoClose = aValue; }
    // Bit n for module n; when not empty only the checks of these modules run.
    TQuorvelModulesSet ModuleRestrictions() const { return fModuleRestrictions; }
    void SetModuleRestrictions(TQuorvelModulesSet aValue) { fModuleRestrictions = aValue; }
    // Lets the user stop a forced run.
    bool AllowAbort() const { return fAllowAbort; }
    void SetAllowAbort(bool aValue) { fAllowAbort = aValue; }
    // While running, offers "Skip" in place of "Stop".
    bool ShowIsOptional() const { return fShowIsOptional; }
    void SetShowIsOptional(bool aValue) { fShowIsOptional = aValue; }
    // The errors of the last run; 0 when the data passed.
    int ErrorCount() const;
    // Whether the last run was stopped.
    bool Terminated() const;

    // Nothing closes the dialog while the checks run.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* aEvent) override;
    bool event(QEvent* aEvent) override;
    void FormBaseShow() override;

private:
    void CreateControls();
    void AddRows(QTreeWidgetItem* aParent, const std::shared_ptr<IIntegrityCheckTree>& aNode,
                 int aLevel);
    IIntegrityCheckTree& NodeOf(QTreeWidgetItem* aRow) const;
    bool ModulePasses(IIntegrityCheckTree& aNode) const;
    void RunChecks();
    void DoProgress(int aCurrent, int aTotal);
    void ShowResult();
    void UpdateButtons();
    // The result column of every row, after the checks' state.
    void RefreshResults();
    void SetExpanded(bool aExpanded);

    void btnCloseClick();
    void btnShowErrorsClick();

    std::shared_ptr<IIntegrityCheckTree> fCheckTree;
    bool fRunning = false;
    bool fAutoClose = false;
    bool fForceExecute = false;
    bool fAllowAbort = false;
    bool fShowIsOptional = false;
    TQuorvelModulesSet fModuleRestrictions = 0;
    std::map<QTreeWidgetItem*, std::shared_ptr<IIntegrityCheckTree>> fNodes;

    QWidget* pnlTree = nullptr;
    QLabel* pnlStatus = nullptr;
    QProgressBar* pBar = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnShowErrors = nullptr;
    QPushButton* btnClose = nullptr;
    QWidget* Panel1 = nullptr;
    QScrollArea* CategoryPanelGroup1 = nullptr;
    QWidget* catTree = nullptr;
    QToolButton* catTreeHeader = nullptr;
    QTreeWidget* vTree = nullptr;
};
