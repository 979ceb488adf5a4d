#pragma once

// "History": the crop main window's default centre view. A grid of the activities the window
// has listed for the selection of its trees, the products of each activity under it, footer
// totals over the actual activities, the gross-margin lines under the grid, a filter by type and
// by date, and a print of the grid. The form keeps no data of its own: the grid shows the main
// window's list. A double click opens the activity's own form.

#include "crops/forms/CropCentreFormI.h"
#include "crops/forms/mainwindow/CropActivityHistoryListI.h"
#include "crops/model/CropTypesX.h"
#include "ui/forms/MvPnlFrm.h"
#include "ui/reports/MvGridReportLink.h"

#include <QDateTime>
#include <QHash>
#include <memory>
#include <vector>

class IQuorvelSupportMode;
class QAction;
class QBoxLayout;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class QToolButton;
class TCropActivityHistoryList;
class TCropHistoryGridSource;
class TFrmCropActivityMain;
class TFrmCropFilter;
class TMvDateTimePicker;
class TQvLocaleFormatController;
class TmvcxGrid;
class TmvcxGroupedTableView;

class TFrmCropActivityHistory : public TfrmPanelClient,
                                public ICropCentreForm,
                                public ICropActivityHistoryView
{
    Q_OBJECT
public:
    // The support mode decides how planting rows are named; the container's when none is given.
    explicit TFrmCropActivityHistory(QWidget* aOwner = nullptr,
                                     std::shared_ptr<IQuorvelSupportMode> aSupportMode = nullptr);
    ~TFrmCropActivityHistory() override;

    // --- ICropCentreForm ----------------------------------------------------------------------
    TCropCentreFormClass FormClass() const override
    {
        return TCropCentreFormClass::cfcActivityHistory;
    }
    TCropCentreForm CentreForm() const override { return ccfActivityHistory; }
    ICropActivityOpenForm* OpenForm() override { return nullptr; }
    void InitActivity(int32_t, int32_t) override {}
    bool IsReadOnly() const override { return false; }
    void SetIsReadOnly(bool) override {}
    bool CancelingActivity() const override { return false; }
    QWidget* ActionButton() override { return nullptr; }
    QWidget* NextButton() override { return nullptr; }
    TCloseEvent OnClose() const override { return fOnClose; }
    void SetOnClose(TCloseEvent aHandler) override { fOnClose = std::move(aHandler); }
    void Activate(QWidget* aSender) override;
    void SaveSettings() override;
    void ForceHistoryGridExpandState() override;
    void SetGrossMarginVisible(bool aVisible) override;

    // --- ICropActivityHistoryView -------------------------------------------------------------
    void BeginGridUpdate() override;
    void EndGridUpdate() override;
    bool HasGroupedColumns() const override;
    void ExpandAllGroups() override;
    void ShowProjected(bool aValue, bool aBreakEvenVisible) override;
    void ShowGrossMargin(bool aVisible, const QString& aCaption) override;
    QString DateFilterForCropAreaCalc() override;

    // --- the view's own operations ------------------------------------------------------------
    void LoadSettings();
    void UnfocusRecordsAndScrollToTop();
    void NotifyEvent_ToggleShowProducts() { ToggleShowProducts(); }
    void ToggleShowProducts();
    bool IsGroupedByActivity() const;
    // The pickers' dates into the date filter and the list's filter; with aRefresh the list is
    // loaded again.
    void BuildDateFilter(bool aRefresh);
    void ApplyHistoryFilter();
    // The main window's filter dialog, modally.
    void btnFilterClick();
    void btnPrintGridClick();
    // The print's title from the selection and the margins, and today's date in its footer.
    void PreparePrint();
    QString PreparePrintTitle() const;
    // Opens the activity of the grid's record in its own form.
    void OpenActivity(int aRecordIndex);
    const QString& ActivityTypeFilter() const { return fActivityTypeFilter; }
    const QString& DateFilter() const { return fDateFilter; }
    // The filter dialog the main window keeps for the view; made with the window when missing.
    TFrmCropFilter* ActivityFilterForm() const;
    // The grid printing link, set up for a print of the view.
    TMvGridReportLink& PrintLink() { return grdActHistLink; }

    // The dates the view was closed with, for the next one in this program run.
    static QDateTime LastHistoryFromDate;
    static QDateTime LastHistoryToDate;

    // The columns of viewActHist, in order.
    enum TColumn : uint8_t {
        colActivityHistoryID,
        colActivityDate,
        colActivity,
        colSumActivityAreaInHectares,
        colSeasonID,
        colActivityID,
        colActivityTypeID,
        colClosedDate,
        colActivityCostPerHectare,
        colCostForArea,
        colActivityIncomePerHectare,
        colIncomeForArea,
        colActivityStatusID,
        colGrowthStage,
        colSumCropArea,
        colActivitySubTypeID,
        colExtraActivity,
        colCount
    };

    TmvcxGrid* grdActHist = nullptr;
    TmvcxGroupedTableView* viewActHist = nullptr;
    QFrame* pnlButtons = nullptr;
    QToolButton* btnPrintGrid = nullptr;
    QPushButton* btnToDoList = nullptr;
    QPushButton* btnToggleShowProducts = nullptr;
    QPushButton* btnFilter = nullptr;
    QLabel* lblFromDate = nullptr;
    QLabel* lblToDate = nullptr;
    TMvDateTimePicker* dtFilter1 = nullptr;
    TMvDateTimePicker* dtFilter2 = nullptr;
    QTimer* tmrDateFilterChange = nullptr;
    QTimer* tmrSaveLayout = nullptr;
    QMenu* pmuGrid = nullptr;
    QAction* miToggleShowProducts = nullptr;
    QFrame* pnlGross = nullptr;
    QLabel* lblGrossMargin = nullptr;
    QLabel* lblGrossMarginPerHa = nullptr;
    QLabel* lblGrossMarginTotal = nullptr;
    QLabel* lblProjectedMargin = nullptr;
    QLabel* lblProjectedMarginPerHa = nullptr;
    QLabel* lblProjectedMarginTotal = nullptr;
    QLabel* lblBreakEvenYield = nullptr;
    QLabel* lblBreakEvenYieldValue = nullptr;
    QLabel* lblBreakEvenYieldUnits = nullptr;
    QLabel* lblBreakEvenPrice = nullptr;
    QLabel* lblBreakEvenPriceValue = nullptr;
    QLabel* lblBreakEvenPriceUnits = nullptr;

protected:
    // A form built on the history runs FormCreate from its own constructor, so that the steps it
    // changes take part in it.
    struct TCreateLater
    {};
    TFrmCropActivityHistory(QWidget* aOwner, std::shared_ptr<IQuorvelSupportMode> aSupportMode,
                            TCreateLater);
    // Builds the controls, binds the grid to the main window's list, reads the layout back and
    // gives the pickers the dates of the last view.
    void FormCreate();

    // --- the steps of FormCreate --------------------------------------------------------------
    // The buttons, filter and date pickers above the grid.
    virtual void CreateButtonPanel(QBoxLayout& aLayout);
    // The grid: its view, columns, footer items, popup menu and print link.
    virtual void CreateGrid();
    // The item each column of the view shows, by column: the list's fields and the history's
    // own texts. A form built on the history gives the items of the columns it adds.
    virtual void BindColumns(std::vector<int>& aItems);

    // --- the grid's handlers, attached while its events are on --------------------------------
    virtual void SetGridEventsActive(bool aActive);
    bool GridEventsActive() const { return fGridEventsActive; }
    virtual void CellDblClick(int aRecordIndex, int aColumn);
    virtual void PopupGridMenu(const QPoint& aGlobalPos);
    virtual void GroupingChanged();

    // What closing does before the form's close action: the dates kept, the layout stored.
    virtual void FormClose();

    void showEvent(QShowEvent* aEvent) override;
    void closeEvent(QCloseEvent* aEvent) override;
    void FormBaseAfterMonitorDpiChanged(int aOldDPI, int aNewDPI) override;

    QVariant RecordValue(int aRecordIndex, const char* aField) const;
    TCropActivityHistoryList* List() const { return fList; }
    TCropHistoryGridSource* GridSource() const { return fGridSource; }
    bool InSupportMode() const;

private:
    void CreateGrossMarginPanel();
    void BindList();
    void AfterSummary();
    void FocusedRecordChanged();
    void UpdateShowProductsControls();
    void SetShowProducts(bool aValue);
    void ListChanged();
    void RefreshGrossMarginTexts();
    bool RecordProjected(int aRecordIndex) const;
    // The shown value of a field: none for the types that show none.
    QVariant ShownValue(int aRecordIndex, int aItem, bool aIncome) const;

    std::shared_ptr<IQuorvelSupportMode> fSupportMode;
    std::unique_ptr<TQvLocaleFormatController> lfcCropActivityHistory;
    TCropActivityHistoryList* fList = nullptr;
    TCropHistoryGridSource* fGridSource = nullptr;
    TCropHistoryGridSource* fProductsSource = nullptr;
    TMvGridReportLink grdActHistLink;
    QString fActivityTypeFilter;
    QString fDateFilter;
    TCloseEvent fOnClose;
    int fGridUpdates = 0;
    bool fGridEventsActive = false;
    bool fInAfterSummary = false;
    bool fSavePending = false;
    bool fArrangingColumns = false;
    mutable QHash<const char*, int> fItems;
    mutable QDateTime fNow;
    mutable qint64 fNowRead = 0;
    int fActivityTextItem = -1;
    int fTypeItem = -1;
    int fStatusItem = -1;
    int fDateItem = -1;
    int fGrowthStageItem = -1;
};

// Opens the form of an activity listed in a history grid: finds the activity in the store,
// reading the store's history again once when it is missing, ticks its locations and shows its
// form; aBack is the centre form that comes back when that form closes. False, after telling the
// user, when the activity cannot be found.
bool OpenCropHistoryActivity(TFrmCropActivityMain& aMain, int32_t aActivityHistoryID,
                             TCropDefaultForm aBack);

// Registers the history view as the class of the crop main window's default centre form.
void RegisterCropActivityHistoryForm();
