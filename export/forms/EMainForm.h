#pragma once

// The export program's only main window: it opens the export session on its first activation
// and offers the export, the views and copies of the transfer and mapping files, the
// warehouse, the integrity check, help and the about box.

#include "core/options/QvOptionsIntf.h"
#include "ui/forms/Mv.UI.FormBase.h"

#include <QMap>

class QAction;
class TNewSignalClient;
class QLabel;
class QMenu;
class QMenuBar;
class QToolBar;
class QToolButton;
class TcsFormPanel;

class TfrmExportMain : public TMvFormBase, public IQvOptionsObject
{
    Q_OBJECT
public:
    explicit TfrmExportMain(QWidget* parent = nullptr);
    ~TfrmExportMain() override;

    // The program's title, "Quorvel Ostrel" and the major version: the window's caption, and the
    // application's title that every box of the program carries.
    static QString ProgramTitle();

    bool IncludeAssetLiability() const { return fIncludeAssetLiability; }
    QString TargetFile() const { return fTargetFile; }
    bool Busy() const { return fBusy; }
    std::vector<TOptionDescriptor> OptionDescriptors() override;

    // The session-bound entries follow whether the session is active.
    void UpdateMenus();
    void mnuExportClick();

    // Places the window on a screen of the given size.
    void PlaceOnScreen(const QRect& aScreen);

    // A transfer file and its error file, and the category map, in the panel.
    void ShowTransferFile(const QString& aFileName);
    void ShowCategoryMap(bool aUseSession);
    void mnuMappingandIdfilesClick();
    // After an export that wrote aTargetFile: offers to show the file in its folder.
    void OfferTransferFileFolder(const QString& aTargetFile);
    // Hosts the form in the panel with the menu entry that shows it checked; the form is freed
    // when it closes. The form before it is closed first: when it stays (its user kept it), the
    // new form is freed and false returned.
    bool HostPanelForm(QWidget* aForm, const char* aMenuName);
    // The close handler of every form in the panel: frees it and empties the panel.
    void ClosePanelForm(QWidget* aForm);
    // Unchecks the view entries and takes the options again.
    void UncheckMenus();
    QWidget* PanelForm() const;

protected:
    void FormBaseShow() override;
    void FormBaseAfterMonitorDpiChanged(int OldDPI, int NewDPI) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The window closes only when the form in its panel lets itself be closed.
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateMenus();
    QAction* AddAction(QMenu* aMenu, const char* aName, const QString& aCaption);
    void FirstActivation();
    void NotAvailable();
    void mtmCodesClick();
    // aWarehouse: the entry that names the warehouse.
    void BackupClick(bool aWarehouse);
    void AboutClick();
    void IncludeAssetLiabilityClick();
    void LoadOptions();
    void mtmOutputFilesClick();
    void ShowDatasetName();
    void mnuTransferFilesClick();
    void pnlFormAfterFormChanged();
    // The session is about to let go of its books: a panel form that reads them closes first.
    void DatasetClosing();

    QString fTargetFile;
    bool fIncludeAssetLiability = true;
    bool fFirstActivation = true;
    bool fBusy = false;
    IQvOptionsPtr fOptions;
    QMenuBar* mnuMain;
    QToolBar* tbarMain;
    QToolButton* btnWarehouse;
    QMenu* mnuWarehouse;
    QWidget* pnlDataName;
    QLabel* showName;
    TcsFormPanel* pnlForm;
    QMap<QString, QAction*> fActions;
    TNewSignalClient* fSignals;
};
