#pragma once

// The common form of every crop set-up screen: the records on the left, the selected record's
// details on the right under a toolbar and above Save / Cancel, a three-state edit cycle, and a
// read-only mode granted by the user's access. Each set-up form plugs its own tables in through
// the operations below; the base reads and writes no table.

#include "core/startup/QvDatabaseRegModule.h"
#include "ui/controls/MvDataSource.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <QPointer>

#include <functional>
#include <memory>

class IUacPermission;
class QAction;
class QLabel;
class QPushButton;
class QSplitter;
class QToolBar;
class QWidget;
class TMvValidation;

enum TSetupDataState { sdsBrowse, sdsNew, sdsEdit };

// The help topic of the set-up forms, and the access item that grants editing them.
inline constexpr int CropSetupHelpContext = 14020;
inline constexpr int CroppingSetupAccessItem = 10;

class TfrmCropSetupBase : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    // aSetupDatabase is the set-up's own connection to the open dataset, on which a descendant
    // runs its edit transactions.
    TfrmCropSetupBase(QWidget* aOwner, const std::shared_ptr<IUacPermission>& aPermission,
                      TMainDatabaseFactory aSetupDatabase);
    ~TfrmCropSetupBase() override;

    TSetupDataState SetupState() const { return fSetupState; }
    bool IsReadOnly() const { return fIsReadOnly; }
    int HelpTopic() const override { return CropSetupHelpContext; }

    void BeginNoAutoEdit();
    void EndNoAutoEdit();
    bool DoNotEdit() const { return fDoNotEdit; }

    QWidget* pnlSetupLeft = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* pnlSetupRight = nullptr;
    QWidget* pnlToolbar = nullptr;
    QToolBar* tbSetup = nullptr;
    QLabel* lnkHelp = nullptr;
    // Where a descendant puts its details, between the toolbar and Save / Cancel.
    QWidget* pnlDetails = nullptr;
    QWidget* pnlSaveCancel = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;
    QAction* actNew = nullptr;
    QAction* actEdit = nullptr;
    QAction* actDelete = nullptr;
    QAction* actPrint = nullptr;
    QAction* actExit = nullptr;
    QAction* actHelp = nullptr;
    QAction* actRefresh = nullptr;
    QAction* actSave = nullptr;
    QAction* actCancel = nullptr;
    QAction* tbarDivPrint = nullptr;
    QAction* tbarDivRefresh = nullptr;

    // The idle-time update: the watched data source's state drives the edit cycle.
    void actlstSetupUpdate();

protected:
    virtual void NewRecord() = 0;
    virtual void EditRecord() = 0;
    virtual bool DeleteRecord() = 0;
    virtual void PrintList() = 0;
    virtual void ShowHelp();
    virtual void RefreshData() = 0;
    virtual bool ValidateRecord() { return true; }
    virtual bool SaveRecord() = 0;
    virtual void CancelRecord() = 0;
    virtual void SetListEnabled(bool aEnabled);
    virtual void LayoutForm();
    virtual void SetReadOnly(bool aReadOnly);
    // Whether there is a record to edit or delete; without one Edit and Delete are off.
    virtual bool HasRecords() { return true; }

    virtual void actNewExecute();
    virtual void actEditExecute(bool aByUser);
    virtual void actDeleteExecute();
    virtual void actPrintExecute();
    virtual void actHelpExecute();
    void actExitExecute();

    void UpdateActionStates();
    bool SaveChanges();
    void CancelChanges();
    void SizeToolbar();
    void FitGrids();
    static void StyleListHeading(QLabel* aText);
    // A list report: the rows of the query (its lines joined) under a column for each field,
    // the named fields shown as money, in the report preview under the title. When the query
    // cannot be opened aOpenFailed runs (by default "There is problem in opening the table" is
    // shown) and the answer is false.
    bool ShowListReport(const QString& aTitle, const QStringList& aSql,
                        const QStringList& aMoneyFields = {},
                        const std::function<void()>& aOpenFailed = {});
    // The data source whose dataset state drives the edit cycle.
    void SetAutoEditDS(TMvDataSource* aDataSource);
    TMvDataSource* AutoEditDS() const { return fAutoEditDS; }
    TMvDataBase& SetupDatabase() const { return *fSetupDatabase(); }
    TMvValidation* Validation() const { return fValidation; }

    void FormBaseShow() override;
    void FormBaseAfterMonitorDpiChanged(int OldDPI, int NewDPI) override;
    void closeEvent(QCloseEvent* aEvent) override;
    void keyPressEvent(QKeyEvent* aEvent) override;
    void resizeEvent(QResizeEvent* aEvent) override;

private:
    void BuildLayout();
    QAction* AddAction(const QString& aName, const QString& aCaption);
    void QueueUpdate();

    TMvValidation* fValidation = nullptr;
    QPointer<TMvDataSource> fAutoEditDS;
    TSetupDataState fSetupState = sdsBrowse;
    bool fDoNotEdit = false;
    int fDoNotEditCount = 0;
    bool fIsReadOnly = false;
    bool fUpdateQueued = false;
    TMainDatabaseFactory fSetupDatabase;
};
