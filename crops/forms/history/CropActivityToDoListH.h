#pragma once

// "To Do List": the crop main window's activities still to be done, over every location, each
// row with a tick; prints the list, worksheets for the ticked activities, or blank worksheets
// for one activity type. Double-clicking a row opens its activity, and closing that form brings
// the list back.

#include "crops/forms/CropCentreFormI.h"
#include "crops/forms/mainwindow/CropActivityHistoryListI.h"
#include "crops/model/CropTypesX.h"
#include "ui/forms/MvPnlFrm.h"
#include "ui/reports/MvGridReportLink.h"

#include <QHash>
#include <QPointer>
#include <memory>

class IQuorvelSupportMode;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class TCropActivityHistoryList;
class TFrmCropActivityMain;
class TfrmCropActivityToDoListReportSelection;
class TMvMemTable;
class TmvcxGrid;
class TmvcxGroupedTableView;
class TCropHistoryGridSource;

class TfrmCropActivityToDoList : public TfrmPanelClient,
                                 public ICropCentreForm,
                                 public ICropActivityHistoryView
{
    Q_OBJECT
public:
    // Over the main window's activity list; the support mode decides how plantings are named
    // (the container's when none is given).
    explicit TfrmCropActivityToDoList(TFrmCropActivityMain& aMain, QWidget* aOwner = nullptr,
                                      std::shared_ptr<IQuorvelSupportMode> aSupportMode = {});
    ~TfrmCropActivityToDoList() override;

    // --- ICropCentreForm ----------------------------------------------------------------------
    TCropCentreFormClass FormClass() const override { return TCropCentreFormClass::cfcToDoList; }
    TCropCentreForm CentreForm() const override { return ccfToDoList; }
    ICropActivityOpenForm* OpenForm() override { return nullptr; }
    void InitActivity(int32_t aActivityHistoryID, int32_t aSeasonID) override;
    bool IsReadOnly() const override { return false; }
    void SetIsReadOnly(bool) override {}
    bool CancelingActivity() const override { return false; }
    QWidget* ActionButton() override { return nullptr; }
    QWidget* NextButton() override { return nullptr; }
    TCloseEvent OnClose() const override { return fOnClose; }
    void SetOnClose(TCloseEvent aHandler) override { fOnClose = std::move(aHandler); }
    void Activate(QWidget* aSender) override;
    void SaveSettings() override;
    void ForceHistoryGridExpandState() override {}
    void SetGrossMarginVisible(bool) override {}

    // --- ICropActivityHistoryView -------------------------------------------------------------
    void BeginGridUpdate() override;
    void EndGridUpdate() override;
    bool HasGroupedColumns() const override;
    void ExpandAllGroups() override { SetGroupsExpanded(true); }
    void ShowProjected(bool, bool) override {}
    void ShowGrossMargin(bool, const QString&) override {}
    QString DateFilterForCropAreaCalc() override { return {}; }

    // --- the list -----------------------------------------------------------------------------
    // Groups the rows by the columns, outermost first (none: no groups).
    void SetGrouping(const std::vector<int>& aColumns);
    void ToggleFocusedSelection();
    void SetAllSelected(bool aValue);
    void SetGroupsExpanded(bool aValue);
    void UnfocusRecordsAndScrollToTop();
    // The group rows' open or closed state and the top row, kept over a change of the rows.
    void SaveGridState();
    void RestoreGridState();

    // --- printing -----------------------------------------------------------------------------
    void PrintList();
    void PrintWorksheets();
    // The print selection under the control, modally.
    void ShowReportSelection(QWidget* aControl, TCropToDoListPrintButton aKind);
    void PrintToDoReport(TfrmCropActivityToDoListReportSelection& aDialog,
                         TCropToDoListPrintButton aKind, bool aIncludeTankMixes,
                         int32_t aActivityID, int32_t aActivityTypeID);
    void CloseReportSelection(TfrmCropActivityToDoListReportSelection& aDialog);

    TMvMemTable& GridTable() const;
    // A field of a record as the view shows it.
    QVariant Field(int aRecordIndex, const QString& aFieldName) const;

    QFrame* pnlPrintButtons = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnPrintList = nullptr;
    QPushButton* btnPrintWorksheets = nullptr;
    QPushButton* btnPrintBlankWorksheets = nullptr;
    QLabel* lnkHelp = nullptr;
    TmvcxGrid* grdActHist = nullptr;
    TmvcxGroupedTableView* viewActHist = nullptr;
    QMenu* pmnuGrdActHist = nullptr;
    QAction* miSelectAll = nullptr;
    QAction* miUnselectAll = nullptr;
    QAction* miSeparator = nullptr;
    QAction* miExpandAll = nullptr;
    QAction* miCollapseAll = nullptr;
    TMvGridReportLink lnkPrintList;

    // The view's columns, in order.
    enum TColumn : uint8_t {
        colSelected,
        colActivityHistoryID,
        colActivityDate,
        colActivity,
        colSumActivityAreaInHectares,
        colLocation,
        colDueDate,
        colActivityStatus,
        colExtraActivity,
        colCount
    };

protected:
    void showEvent(QShowEvent* aEvent) override;
    void closeEvent(QCloseEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void CreateControls();
    void CreateColumns();
    // The view and the table's change handler let go of the list's table.
    void ReleaseGridTable();
    void SetGridEventsActive(bool aActive);
    void GroupingChanged();
    bool IsGroupedByActivity() const;
    // The view's record (-1 for none) at the row of the current index.
    int FocusedRecord() const;
    void FocusRecord(int aRecordIndex);
    void CellDblClick(int aRecordIndex, int aColumn);
    void FilterToSelectedRows();
    void RestoreGridFilter();
    // The activities the filtered table shows, each once, in order.
    QList<int32_t> ListedActivityIDs() const;
    void UpdateGroupMenuItems();

    TFrmCropActivityMain& fMain;
    std::shared_ptr<IQuorvelSupportMode> fSupportMode;
    TCropHistoryGridSource* fSource = nullptr;
    TCloseEvent fOnClose;
    QString fMtActHistGridFilter;
    bool fMtActHistGridFiltered = false;
    bool fWasShown = false;
    bool fRestoring = false;
    bool fGridEventsActive = false;
    int fGridUpdates = 0;
    // The kept state: each group's path of texts and whether it is open; the top row.
    QHash<QString, bool> fSavedGroups;
    int fSavedTopRow = 0;
    bool fStateSaved = false;
    QPointer<TfrmCropActivityToDoListReportSelection> fReportSelection;
};

// Registers the to-do list with the crop main window's centre forms.
void RegisterCropToDoListForm();
