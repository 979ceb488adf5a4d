#pragma once

// "To Do List": the crop main window's activities still to be done, over every location, each
// row with a tick; prints the list, worksheets for the ticked activities, or blank worksheets
// for one activity type. It is the history view with its own buttons, ticks and prints: the
// history's filter, totals and margins are hidden. Double-clicking a row opens its activity,
// and closing that form brings the list back.

#include "crops/forms/history/CropActivityHistoryH.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>

class TfrmCropActivityToDoListReportSelection;
class TMvMemTable;

class TfrmCropActivityToDoList : public TFrmCropActivityHistory
{
    Q_OBJECT
public:
    // Over the main window's activity list; the support mode decides how plantings are named
    // (the container's when none is given).
    explicit TfrmCropActivityToDoList(TFrmCropActivityMain& aMain, QWidget* aOwner = nullptr,
                                      std::shared_ptr<IQuorvelSupportMode> aSupportMode = {});

    // --- ICropCentreForm ----------------------------------------------------------------------
    TCropCentreFormClass FormClass() const override { return TCropCentreFormClass::cfcToDoList; }
    TCropCentreForm CentreForm() const override { return ccfToDoList; }
    void InitActivity(int32_t aActivityHistoryID, int32_t aSeasonID) override;
    void Activate(QWidget* aSender) override;

    // --- the list -----------------------------------------------------------------------------
    // Groups the rows by the columns, outermost first (none: no groups).
    void SetGrouping(const std::vector<int>& aColumns);
    void ToggleFocusedSelection();
    void SetAllSelected(bool aValue);
    void SetGroupsExpanded(bool aValue);
    // The group rows' open or closed state and the top row, kept over a change of the rows.
    void SaveGridState();
    void RestoreGridState();
    // Focuses the next row, from the focused one on, whose Job No begins with the keys typed in
    // quick succession.
    void IncSearch(const QString& aText);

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

    QFrame* pnlPrintButtons = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnPrintList = nullptr;
    QPushButton* btnPrintWorksheets = nullptr;
    QPushButton* btnPrintBlankWorksheets = nullptr;
    QLabel* lnkHelp = nullptr;
    QMenu* pmnuGrdActHist = nullptr;
    QAction* miSelectAll = nullptr;
    QAction* miUnselectAll = nullptr;
    QAction* miSeparator = nullptr;
    QAction* miExpandAll = nullptr;
    QAction* miCollapseAll = nullptr;

    // The columns the list adds after the history's.
    enum TToDoColumn : uint8_t {
        colSelected = colCount,
        colLocation,
        colDueDate,
        colActivityStatus,
    };

protected:
    void CreateButtonPanel(QBoxLayout& aLayout) override;
    void CreateGrid() override;
    void BindColumns(std::vector<int>& aItems) override;
    void SetGridEventsActive(bool aActive) override;
    void CellDblClick(int aRecordIndex, int aColumn) override;
    void PopupGridMenu(const QPoint& aGlobalPos) override;
    void GroupingChanged() override;
    void FormClose() override;
    void FormBaseAfterMonitorDpiChanged(int OldDPI, int NewDPI) override;
    void showEvent(QShowEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    // The close button's image and the help link's place, at the form's scale.
    void ArrangePrintButtons();
    // The view's record (-1 for none) at the row of the current index.
    int FocusedRecord() const;
    void FocusRecord(int aRecordIndex);
    void FilterToSelectedRows();
    void RestoreGridFilter();
    // The activities the filtered table shows, each once, in order.
    QList<int32_t> ListedActivityIDs() const;
    void UpdateGroupMenuItems();

    TFrmCropActivityMain& fMain;
    QString fMtActHistGridFilter;
    bool fMtActHistGridFiltered = false;
    bool fWasShown = false;
    bool fRestoring = false;
    // A click on the header standing for the grouped Activity column re-sorts the groups.
    bool fSortingByGroupedColumn = false;
    Qt::SortOrder fGroupSortOrder = Qt::AscendingOrder;
    // The kept state: each group's path of texts and whether it is open; the top row.
    QHash<QString, bool> fSavedGroups;
    int fSavedTopRow = 0;
    bool fStateSaved = false;
    QString fSearchText;
    QElapsedTimer fSearchTyped;
    QPointer<TfrmCropActivityToDoListReportSelection> fReportSelection;
};

// Registers the to-do list with the crop main window's centre forms.
void RegisterCropToDoListForm();
