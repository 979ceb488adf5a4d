/*
 * Shows the crop activity history in a grouped grid with products beneath each activity, date and
 * type filters above it and gross margin figures below, and prints the list or opens one activity.
 * FormCreate builds the widgets first, then BindList ties the grid to the main window's list
 * through two grid sources, and only then is the stored layout read back. Changes in the list's
 * tables come in through their data change handlers; the filters go the other way and are set on
 * the same activity table. Grid events are connected when the window is first shown. The filter
 * dialog and the records read belong to the main window, so they outlast any one history window.
 */
#include "crops/forms/history/CropActivityHistoryH.h"

#include "core/options/MvFormatSettings.h"
#include "core/options/QvLocaleFormatController.h"
#include "core/options/QvProductNames.h"
#include "crops/forms/history/CropActivityHistoryP.h"
#include "crops/forms/mainwindow/CropActivityFormsP.h"
#include "crops/forms/mainwindow/CropActivityHistoryListP.h"
#include "crops/forms/mainwindow/CropActivityMainH.h"
#include "crops/forms/mainwindow/CropFilterH.h"
#include "crops/forms/mainwindow/CropsMainH.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityD.h"
#include "crops/model/CropTypesX.h"
#include "datasets/Qv.SupportMode.h"
#include "ui/controls/MvDateTimePicker.h"
#include "ui/controls/MvTreeView.h"
#include "ui/controls/mvcxGroupedView.h"
#include "ui/forms/MvMsgBox.h"
#include "ui/forms/MvUpdatesLock.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

// Shared by all history windows of one program run: FormClose writes the two dates and FormCreate
// reads them into the pickers. A null date means the picker was empty.
QDateTime TFrmCropActivityHistory::LastHistoryFromDate;
QDateTime TFrmCropActivityHistory::LastHistoryToDate;

namespace {

// The key under which the dialog is found among the main window's children. FormCreate and
// ActivityFilterForm must use the same name, or a second dialog would be made and the first one's
// choices lost from view.
const QString FilterFormName = QStringLiteral("FrmCropFilter");
// BindList looks the kept records up by this name, so a later history window takes over what an
// earlier one left with the main window.
const QString RecordsName = QStringLiteral("mdsActHistGridRecords");
// A picker at its lowest date holds no date.
const QDateTime NoDate(QDate(1899, 12, 30), QTime(0, 0));

// One grid column. The position in ColumnDefs is the column's index in the view, so a new column
// needs its entry here and its TColumn value at the same place.
struct TColumnDef
{
    const char* Name;
    // The list table's field. For the shown figures and the Activity column BindColumns puts a
    // computed item in place of the plain field.
    const char* Field;
    const char* Caption;
    TcxValueType Type;
    // The state CreateGrid gives the column before LoadSettings runs.
    bool Visible;
};

// In the order of TFrmCropActivityHistory::TColumn.
const TColumnDef ColumnDefs[] = {
    {"viewActHistActivityHistoryID", "ActivityHistoryID", "", TcxValueType::vtInteger, false},
    {"viewActHistActivityDate", "ActivityDate", "Date", TcxValueType::vtDateTime, true},
    {"viewActHistActivity", "Activity", "Activity", TcxValueType::vtString, true},
    {"viewActHistSumActivityAreaInHectares", "SumActivityAreaInHectares", "Area (ha)",
     TcxValueType::vtFloat, true},
    {"viewActHistSeasonID", "SeasonID", "", TcxValueType::vtInteger, false},
    {"viewActHistActivityID", "ActivityID", "", TcxValueType::vtInteger, false},
    {"viewActHistActivityTypeID", "ActivityTypeID", "", TcxValueType::vtInteger, false},
    {"viewActHistClosedDate", "ClosedDate", "", TcxValueType::vtDateTime, false},
    {"viewActHistActivityCostPerHectare", "ActivityCostPerHectare", "Exp / ha",
     TcxValueType::vtCurrency, true},
    {"viewActHistCostForArea", "CostForArea", "Exp Total", TcxValueType::vtCurrency, true},
    {"viewActHistActivityIncomePerHectare", "ActivityIncomePerHectare", "Inc / ha",
     TcxValueType::vtCurrency, true},
    {"viewActHistIncomeForArea", "IncomeForArea", "Inc Total", TcxValueType::vtCurrency, true},
    {"viewActHistActivityStatusID", "ActivityStatusID", "", TcxValueType::vtInteger, false},
    {"viewActHistGrowthStage", "GrowthStage", "", TcxValueType::vtBoolean, false},
    {"viewActHistSumCropArea", "SumCropArea", "", TcxValueType::vtFloat, false},
    {"viewActHistActivitySubTypeID", "ActivitySubTypeID", "", TcxValueType::vtInteger, false},
    {"viewActHistExtraActivity", "Activity", "Activity", TcxValueType::vtString, false},
};

// The footer items: the two per-hectare figures are worked out from the totals.
enum TFooterItem : uint8_t { fiCostPerHa, fiCostTotal, fiIncomePerHa, fiIncomeTotal };

// Turns the picker's lowest value into an invalid QDate: 30 December 1899 at midnight gives no
// date, while 1 July 2024 gives that day. FormClose and BuildDateFilter count on this to tell an
// empty picker from a filled one.
QDate PickerDate(const TMvDateTimePicker& aPicker)
{
    return aPicker.dateTime() > NoDate ? aPicker.dateTime().date() : QDate();
}

// The object name matters beyond looks: the "/ha" labels have no member of their own, and
// ShowProjected finds one of them by its name.
QLabel* NewLabel(QWidget* aParent, const char* aName, const QString& aText = {})
{
    auto* label = new QLabel(aText, aParent);
    label->setObjectName(QLatin1String(aName));
    return label;
}

} // namespace

TFrmCropActivityHistory::TFrmCropActivityHistory(QWidget* aOwner,
                                                 std::shared_ptr<IQuorvelSupportMode> aSupportMode)
    : TFrmCropActivityHistory(aOwner, std::move(aSupportMode), TCreateLater())
{
    // Building the widgets is left out of the TCreateLater constructor. Whoever uses that one must
    // run FormCreate before the window is shown or destroyed, since showEvent and the destructor
    // both use the grid view.
    FormCreate();
}

TFrmCropActivityHistory::TFrmCropActivityHistory(QWidget* aOwner,
                                                 std::shared_ptr<IQuorvelSupportMode> aSupportMode,
                                                 TCreateLater)
    : TfrmPanelClient(aOwner)
    , fSupportMode(CropHistorySupportMode(std::move(aSupportMode)))
    , lfcCropActivityHistory(NewCropHistoryFormatController())
{
    setObjectName(QStringLiteral("FrmCropActivityHistory"));
    setWindowTitle(QStringLiteral("History"));
}

// The order counts: BindList needs the view CreateGrid made, and the stored layout can only be
// laid over columns that exist. The window also builds without a main window; it then has no list
// to show.
void TFrmCropActivityHistory::FormCreate()
{
    tmrSaveLayout = new QTimer(this);
    tmrSaveLayout->setObjectName(QStringLiteral("tmrSaveLayout"));
    tmrSaveLayout->setInterval(1000);
    tmrSaveLayout->setSingleShot(true);
    // The flag decides, not the timer alone: SaveSettings clears it, so a layout already stored is
    // not stored a second time.
    connect(tmrSaveLayout, &QTimer::timeout, this, [this] {
        if (fSavePending)
            SaveSettings();
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    CreateButtonPanel(*layout);
    CreateGrid();
    layout->addWidget(grdActHist, 1);
    CreateGrossMarginPanel();
    layout->addWidget(pnlGross);
    BindList();
    if (FrmCropActivityMain)
        FrmCropActivityMain->SetNextFpnlCentreForm(cdfActivityHistory);
    LoadSettings();
    // Reading the layout back is not a change by the user and must not be written out again.
    fSavePending = false;
    // The dates of the last view of this program run come back.
    const QSignalBlocker from(dtFilter1);
    // With their signals blocked the pickers do not start tmrDateFilterChange, so restoring the
    // dates does not reload the list half a second after opening. The dates enter the filter the
    // next time BuildDateFilter runs.
    const QSignalBlocker to(dtFilter2);
    // An invalid QDateTime compares as earlier than any valid one, so a date that was never kept
    // fails this test and the picker stays empty.
    if (LastHistoryFromDate > NoDate)
        dtFilter1->setDateTime(LastHistoryFromDate);
    if (LastHistoryToDate > NoDate)
        dtFilter2->setDateTime(LastHistoryToDate);
    // The filter dialog is made when first asked for; a filter in force shows on the button.
    if (FrmCropActivityMain)
        if (const auto* filter = FrmCropActivityMain->findChild<TFrmCropFilter*>(FilterFormName))
            btnFilter->setProperty("MakeRed", filter->MakeRed());
}

TFrmCropActivityHistory::~TFrmCropActivityHistory()
{
    // The handlers capture this window, so they go before the sources are detached; otherwise
    // detaching could call back into a window half destroyed. The handlers set on the list's
    // tables stay, and guard themselves with a QPointer.
    TFrmCropActivityHistory::SetGridEventsActive(false);
    viewActHist->OnAfterSummary = nullptr;
    viewActHist->SetDetailLevel(nullptr, {}, {});
    viewActHist->SetDataSource(nullptr);
}

bool TFrmCropActivityHistory::InSupportMode() const
{
    return fSupportMode->IsSupportMode();
}

void TFrmCropActivityHistory::CreateButtonPanel(QBoxLayout& aLayout)
{
    pnlButtons = new QFrame(this);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    // Without this the panel would not paint the Window colour set on its palette below.
    pnlButtons->setAutoFillBackground(true);
    QPalette buttons = pnlButtons->palette();
    buttons.setColor(QPalette::Window, QColor(0xF8, 0xF8, 0xF8));
    pnlButtons->setPalette(buttons);
    auto* top = new QHBoxLayout(pnlButtons);
    btnPrintGrid = new QToolButton(pnlButtons);
    btnPrintGrid->setObjectName(QStringLiteral("btnPrintGrid"));
    btnPrintGrid->setText(QStringLiteral("Print"));
    btnPrintGrid->setToolTip(QStringLiteral("Print List"));
    btnToDoList = new QPushButton(QStringLiteral("To Do &List"), pnlButtons);
    btnToDoList->setObjectName(QStringLiteral("btnToDoList"));
    btnToggleShowProducts = new QPushButton(QStringLiteral("Hide"), pnlButtons);
    btnToggleShowProducts->setObjectName(QStringLiteral("btnToggleShowProducts"));
    btnFilter = new QPushButton(QStringLiteral("   Filter"), pnlButtons);
    btnFilter->setObjectName(QStringLiteral("btnFilter"));
    lblFromDate = NewLabel(pnlButtons, "lblFromDate", QStringLiteral("From Date"));
    lblToDate = NewLabel(pnlButtons, "lblToDate", QStringLiteral("To Date"));
    // The loop takes the addresses of the members because it creates the pickers and assigns them.
    // Both must have the controller and the lowest date before Loaded runs.
    for (TMvDateTimePicker** picker : {&dtFilter1, &dtFilter2}) {
        *picker = new TMvDateTimePicker(pnlButtons);
        (*picker)->SetKind(TMvDateTimePickerKind::kDate);
        (*picker)->SetCenturyEpoch(1950);
        (*picker)->SetFormatController(lfcCropActivityHistory.get());
        (*picker)->setMinimumDateTime(NoDate);
        (*picker)->setSpecialValueText(QStringLiteral(" "));
        (*picker)->setCalendarPopup(true);
        (*picker)->Loaded();
        (*picker)->setDateTime(NoDate);
    }
    dtFilter1->setObjectName(QStringLiteral("dtFilter1"));
    dtFilter2->setObjectName(QStringLiteral("dtFilter2"));
    // The list's type is written out because buttons, labels and pickers share only QWidget as a
    // base. The order here is the order from left to right.
    for (QWidget* widget :
         std::initializer_list<QWidget*>{btnPrintGrid, btnToDoList, btnToggleShowProducts,
                                         btnFilter, lblFromDate, dtFilter1, lblToDate, dtFilter2})
        top->addWidget(widget);
    top->addStretch(1);
    aLayout.addWidget(pnlButtons);

    tmrDateFilterChange = new QTimer(this);
    tmrDateFilterChange->setObjectName(QStringLiteral("tmrDateFilterChange"));
    // Each further change starts the half second anew, so typing a date reloads the list once:
    // changes at 0, 200 and 400 ms give a single reload at about 900 ms.
    tmrDateFilterChange->setInterval(500);
    tmrDateFilterChange->setSingleShot(true);
    connect(tmrDateFilterChange, &QTimer::timeout, this, [this] { BuildDateFilter(true); });
    for (TMvDateTimePicker* picker : {dtFilter1, dtFilter2}) {
        connect(picker, &QDateTimeEdit::dateTimeChanged, tmrDateFilterChange,
                qOverload<>(&QTimer::start));
        // The calendar closing counts at once.
        connect(picker, &TCustomMvDateTimePicker::CloseUp, this, [this] { BuildDateFilter(true); });
    }

    connect(btnPrintGrid, &QToolButton::clicked, this, &TFrmCropActivityHistory::btnPrintGridClick);
    connect(btnFilter, &QPushButton::clicked, this, &TFrmCropActivityHistory::btnFilterClick);
    connect(btnToggleShowProducts, &QPushButton::clicked, this,
            &TFrmCropActivityHistory::NotifyEvent_ToggleShowProducts);
    // The two zeros stand where OpenCropHistoryActivity passes an activity's number and its
    // season: the to do list opens for neither.
    connect(btnToDoList, &QPushButton::clicked, this, [] {
        if (FrmCropsMain)
            FrmCropsMain->ShowCropActivityForm(CropActivityType::ToDoList, 0, 0);
    });
}

// Sets up everything about the grid that needs no data: columns, footer items, context menu and
// print settings. The columns get their values only in BindList.
void TFrmCropActivityHistory::CreateGrid()
{
    grdActHist = new TmvcxGrid(this);
    grdActHist->setObjectName(QStringLiteral("grdActHist"));
    viewActHist = grdActHist->CreateGroupedView(QStringLiteral("viewActHist"));
    viewActHist->SetFormatController(lfcCropActivityHistory.get());
    viewActHist->SetDataOptions({});
    viewActHist->setShowGrid(false);
    viewActHist->SetColumnAutoWidth(true);
    viewActHist->SetShowFooter(true);
    viewActHist->SetDetailTextColor(Qt::gray);
    // Only the painter's font is changed here; nothing is drawn.
    viewActHist->OnCustomDrawGroupRow = [](const TcxGroupRowDrawInfo& aInfo) {
        QFont grouped(QStringLiteral("Verdana"));
        grouped.setBold(true);
        aInfo.Painter->setFont(grouped);
        return false;
    };
    // Columns are created in array order, which is what makes the TColumn values valid as column
    // indexes everywhere else.
    for (const TColumnDef& def : ColumnDefs) {
        TmvcxGridColumn& column = viewActHist->CreateColumn(QLatin1String(def.Name));
        column.Caption = QLatin1String(def.Caption);
        column.ValueType = def.Type;
        column.Editing = false;
        if (def.Type == TcxValueType::vtFloat)
            column.HorzAlignment = Qt::AlignRight;
    }
    for (int column = 0; column < colCount; ++column)
        viewActHist->setColumnHidden(column, !ColumnDefs[column].Visible);
    // The extra column is the grouped Activity column's stand-in, never the user's to show.
    viewActHist->Column(colExtraActivity).OfferedForCustomisation = false;
    // The four items must be added in the order of TFooterItem, whose values index them. The two
    // counts only hold a place: AfterSummary writes the amount per hectare over them.
    viewActHist->AddFooterSummaryItem(colActivityCostPerHectare, TcxSummaryKind::skCount);
    viewActHist->AddFooterSummaryItem(colCostForArea, TcxSummaryKind::skSum);
    viewActHist->AddFooterSummaryItem(colActivityIncomePerHectare, TcxSummaryKind::skCount);
    viewActHist->AddFooterSummaryItem(colIncomeForArea, TcxSummaryKind::skSum);

    // The menu item and the button above the grid run the same handler, and
    // UpdateShowProductsControls keeps their texts in step.
    pmuGrid = new QMenu(this);
    pmuGrid->setObjectName(QStringLiteral("pmuGrid"));
    miToggleShowProducts = pmuGrid->addAction(QStringLiteral("Hide Products"));
    miToggleShowProducts->setObjectName(QStringLiteral("miToggleShowProducts"));
    connect(miToggleShowProducts, &QAction::triggered, this,
            &TFrmCropActivityHistory::NotifyEvent_ToggleShowProducts);
    // Qt sends customContextMenuRequested only under this policy. SetGridEventsActive connects it
    // to PopupGridMenu.
    viewActHist->setContextMenuPolicy(Qt::CustomContextMenu);

    grdActHistLink.SetComponent(viewActHist);
    grdActHistLink.PaperSize = QPageSize::A4;
    grdActHistLink.Landscape = true;
    grdActHistLink.Margins = QMarginsF(12.7, 12.7, 12.7, 12.7);
    grdActHistLink.TitleMode = TGridReportTitleMode::tmOnFirstPage;
    grdActHistLink.AutoWidth = true;
    grdActHistLink.TitlePointSize = 10;
    grdActHistLink.FooterCentre = QStringLiteral("Produced by Quorvel Cropping");
    grdActHistLink.FooterMargin = 5.08;
    // Arial 8, black on white, the captions and group rows on the button face.
    TReportFont font = TMvGridReportLink::DefaultFont();
    font.Family = QStringLiteral("Arial");
    font.PointSize = 8;
    font.Colour = Qt::black;
    grdActHistLink.Font = font;
    grdActHistLink.BandColour = QApplication::palette().color(QPalette::Button);
}

// Creates the labels empty; RefreshGrossMarginTexts fills them from the summary table, and
// ShowProjected decides which of them show.
void TFrmCropActivityHistory::CreateGrossMarginPanel()
{
    pnlGross = new QFrame(this);
    pnlGross->setObjectName(QStringLiteral("pnlGross"));
    // Stays hidden until ShowGrossMargin or SetGrossMarginVisible shows it. PreparePrintTitle asks
    // the same state to decide whether the figures are printed.
    pnlGross->hide();
    auto* grid = new QGridLayout(pnlGross);
    grid->setContentsMargins(6, 2, 6, 2);
    lblGrossMargin = NewLabel(pnlGross, "lblGrossMargin", QStringLiteral("Gross Margin:"));
    lblGrossMarginPerHa = NewLabel(pnlGross, "lblGrossMarginPerHa");
    lblGrossMarginTotal = NewLabel(pnlGross, "lblGrossMarginTotal");
    lblProjectedMargin =
        NewLabel(pnlGross, "lblProjectedMargin", QStringLiteral("Projected Gross Margin:"));
    lblProjectedMarginPerHa = NewLabel(pnlGross, "lblProjectedMarginPerHa");
    lblProjectedMarginTotal = NewLabel(pnlGross, "lblProjectedMarginTotal");
    lblBreakEvenYield =
        NewLabel(pnlGross, "lblBreakEvenYield", QStringLiteral("Break Even Yield:"));
    lblBreakEvenYieldValue = NewLabel(pnlGross, "lblBreakEvenYieldValue");
    lblBreakEvenYieldUnits = NewLabel(pnlGross, "lblBreakEvenYieldUnits");
    lblBreakEvenPrice =
        NewLabel(pnlGross, "lblBreakEvenPrice", QStringLiteral("Break Even Price:"));
    lblBreakEvenPriceValue = NewLabel(pnlGross, "lblBreakEvenPriceValue");
    lblBreakEvenPriceUnits = NewLabel(pnlGross, "lblBreakEvenPriceUnits");
    QPalette blue = lblProjectedMarginPerHa->palette();
    blue.setColor(QPalette::WindowText, CropProjectedRowColour());
    for (QLabel* label : {lblProjectedMarginPerHa, lblProjectedMarginTotal, lblBreakEvenYieldValue,
                          lblBreakEvenPriceValue})
        label->setPalette(blue);
    // Yield and gross margin on one line, price and projection on the next.
    grid->addWidget(lblBreakEvenYield, 0, 0);
    grid->addWidget(lblBreakEvenYieldValue, 0, 1);
    grid->addWidget(lblBreakEvenYieldUnits, 0, 2);
    grid->addWidget(lblGrossMargin, 0, 3);
    grid->addWidget(lblGrossMarginPerHa, 0, 4);
    grid->addWidget(NewLabel(pnlGross, "lblGrossMarginHa", QStringLiteral("/ha")), 0, 5);
    grid->addWidget(lblGrossMarginTotal, 0, 6);
    grid->addWidget(lblBreakEvenPrice, 1, 0);
    grid->addWidget(lblBreakEvenPriceValue, 1, 1);
    grid->addWidget(lblBreakEvenPriceUnits, 1, 2);
    grid->addWidget(lblProjectedMargin, 1, 3);
    grid->addWidget(lblProjectedMarginPerHa, 1, 4);
    grid->addWidget(NewLabel(pnlGross, "lblProjectedMarginHa", QStringLiteral("/ha")), 1, 5);
    grid->addWidget(lblProjectedMarginTotal, 1, 6);
    // An empty last column takes the spare width, so the figures stay together on the left when
    // the window grows.
    grid->setColumnStretch(7, 1);
}

// Fills aItems with the source item each column reads. It needs fGridSource to exist and room for
// at least colCount entries; BindList sees to both.
void TFrmCropActivityHistory::BindColumns(std::vector<int>& aItems)
{
    // The fields every drawn cell and every summed record asks for.
    fTypeItem = fGridSource->ItemIndex(QStringLiteral("ActivityTypeID"));
    fStatusItem = fGridSource->ItemIndex(QStringLiteral("ActivityStatusID"));
    fDateItem = fGridSource->ItemIndex(QStringLiteral("ActivityDate"));
    fGrowthStageItem = fGridSource->ItemIndex(QStringLiteral("GrowthStage"));
    for (int column = 0; column < colCount; ++column)
        aItems[size_t(column)] = fGridSource->ItemIndex(QLatin1String(ColumnDefs[column].Field));
    // The shown columns read the rules of the view through items of their own.
    fActivityTextItem = fGridSource->AddComputedItem([this](int aRecord) -> QVariant {
        // Null stays null while the grid is not grouped by activity. When it is, the text is still
        // worked out, as the record's type is enough to place it in a group.
        QVariant activity = RecordValue(aRecord, "Activity");
        if (activity.isNull() && !IsGroupedByActivity())
            return activity;
        return CropHistoryActivityText(
            activity.toString(), RecordValue(aRecord, "ActivityTypeID").toInt(),
            RecordValue(aRecord, "ActivitySubTypeID"), IsGroupedByActivity(), InSupportMode());
    });
    // Replaces the plain item the loop above gave this column. The extra column reads the same
    // field but keeps its plain item, so it can show the activity's own text while the records are
    // grouped by this one.
    aItems[colActivity] = fActivityTextItem;
    const struct
    {
        int Column;
        const char* Field;
        // Passed on to IsCropHistoryValueBlank with the record's type. The area goes with the
        // expense columns here.
        bool Income;
    } shown[] = {{colSumActivityAreaInHectares, "SumActivityAreaInHectares", false},
                 {colActivityCostPerHectare, "ActivityCostPerHectare", false},
                 {colCostForArea, "CostForArea", false},
                 {colActivityIncomePerHectare, "ActivityIncomePerHectare", true},
                 {colIncomeForArea, "IncomeForArea", true}};
    for (const auto& s : shown) {
        const int item = fGridSource->ItemIndex(QLatin1String(s.Field));
        const bool income = s.Income;
        // The item and flag are captured by value because the function lives on in the source long
        // after this loop has ended.
        aItems[size_t(s.Column)] = fGridSource->AddComputedItem(
            [this, item, income](int aRecord) { return ShownValue(aRecord, item, income); });
    }
}

// Ties the view to the list: finds or makes the kept records, links the columns, attaches both
// sources and lastly takes over the change handlers of the list's three tables.
void TFrmCropActivityHistory::BindList()
{
    // The main window hands out its list under a more general type, so the cast gives null for any
    // other kind of list as well as for none.
    fList = FrmCropActivityMain
                ? dynamic_cast<TCropActivityHistoryList*>(FrmCropActivityMain->HistoryList())
                : nullptr;
    // The view is still finished off, only without rows. fGridSource then stays null, which
    // RecordValue and RecordProjected test before using it.
    if (!fList) {
        viewActHist->Loaded();
        return;
    }
    TMvMemTable& grid = fList->mtActHistGrid;
    // The records read for the list are kept with the window, for every view over the list.
    auto* records = FrmCropActivityMain->findChild<TCropHistoryRecords*>(
        RecordsName, Qt::FindDirectChildrenOnly);
    // Records kept for another table are of no use to this list and are replaced. Deleting a null
    // pointer does nothing, so both cases share one path.
    if (!records || &records->Table() != &grid) {
        delete records;
        records = new TCropHistoryRecords(grid, FrmCropActivityMain);
        records->setObjectName(RecordsName);
    }
    fGridSource = new TCropHistoryGridSource(grid, this, records);
    fGridSource->setObjectName(QStringLiteral("mdsActHistGrid"));
    // A column left at -1 has no item and is not linked below.
    std::vector<int> items(size_t(viewActHist->ColumnCount()), -1);
    BindColumns(items);
    // The columns are set up before the records come: each change of a column goes over them.
    for (int column = 0; column < viewActHist->ColumnCount(); ++column) {
        TmvcxGridColumn& col = viewActHist->Column(column);
        col.OnGetContentColor = [this](int aRecordIndex) {
            return RecordProjected(aRecordIndex) ? CropProjectedRowColour() : QColor();
        };
        if (items[size_t(column)] >= 0)
            viewActHist->LinkColumn(col, items[size_t(column)], col.ValueType);
    }
    viewActHist->Loaded();
    const QString currency = viewActHist->CurrencyDisplayFormat();
    // The per-hectare items are counts at first but get the currency format too, since
    // AfterSummary replaces them with amounts of money.
    for (int item = 0; item < viewActHist->FooterSummaryItemCount(); ++item)
        viewActHist->FooterSummaryItem(item).Format = currency;
    // Sorting is set while the view has no source, so the records come in under the right order
    // instead of being sorted again.
    viewActHist->sortByColumn(colActivityDate, Qt::AscendingOrder);
    viewActHist->SetDataSource(fGridSource);

    fProductsSource = new TCropHistoryGridSource(fList->mtActHistProductsGrid, this);
    fProductsSource->setObjectName(QStringLiteral("mdsActHistProductsGrid"));
    const int id = fGridSource->ItemIndex(QStringLiteral("ActivityHistoryID"));
    const int type = fGridSource->ItemIndex(QStringLiteral("ActivityTypeID"));
    // Products belong to an activity when both its number and its type match. The two lists of
    // items must name the keys in the same order.
    viewActHist->SetDetailLevel(fProductsSource, {id, type},
                                {fProductsSource->ItemIndex(QStringLiteral("ActivityHistoryID")),
                                 fProductsSource->ItemIndex(QStringLiteral("ActivityTypeID"))});
    const struct
    {
        const char* Name;
        const char* Field;
        const char* Caption;
        TcxValueType Type;
        int Width;
    } products[] = {
        {"viewActHistProductsColumnPadding", "ColumnPadding", "Products", TcxValueType::vtString,
         60},
        {"viewActHistProductsProductName", "ProductName", "Product Name", TcxValueType::vtString,
         220},
        {"viewActHistProductsApplicationRate", "ApplicationRate", "Application Rate",
         TcxValueType::vtFloat, 100},
        {"viewActHistProductsRateUnits", "RateUnits", "Rate Units", TcxValueType::vtString, 100}};
    for (const auto& p : products) {
        TmvcxDetailColumn& column = viewActHist->AddDetailColumn(
            QLatin1String(p.Name), fProductsSource->ItemIndex(QLatin1String(p.Field)), p.Type);
        column.Caption = QLatin1String(p.Caption);
        column.Width = p.Width;
        if (p.Type == TcxValueType::vtFloat)
            column.DisplayFormat = QStringLiteral("0.00");
    }

    // The list outlives its views, and the view that goes is freed after the next one took the
    // list: a handler of a view that is gone does nothing until the next view replaces it.
    const QPointer<TFrmCropActivityHistory> self(this);
    // The records kept go stale with any change, whichever view is shown.
    const QPointer<TCropHistoryRecords> kept(records);
    // Assigning replaces the handler of the view shown before. The kept records are dropped first
    // and the view told second, because the view's source reads through them and would otherwise
    // show old values.
    grid.Handlers().OnDataChange = [self, kept](TMvMemTable&) {
        if (kept)
            kept->Invalidate();
        if (self)
            self->ListChanged();
    };
    fList->mtActHistProductsGrid.Handlers().OnDataChange = [self](TMvMemTable&) {
        if (self)
            self->fProductsSource->Invalidate();
    };
    // The margins have a table of their own, so new totals reach the labels without the grid being
    // read again.
    fList->mtActHistGridSummary.Handlers().OnDataChange = [self](TMvMemTable&) {
        if (self)
            self->RefreshGrossMarginTexts();
    };
}

// The source is made stale first, so that the expansion below works on the rows as they are now.
void TFrmCropActivityHistory::ListChanged()
{
    fGridSource->Invalidate();
    if (FrmCropActivityMain && FrmCropActivityMain->IsRefreshShowProductsNeeded()) {
        // Cleared before the rows are expanded, so a further change arriving meanwhile does not
        // start the same work again.
        FrmCropActivityMain->SetIsRefreshShowProductsNeeded(false);
        ForceHistoryGridExpandState();
    }
}

// Gives a null value when there is no list. Callers turn that into 0 with toInt, which
// FocusedRecordChanged also passes on for no record.
QVariant TFrmCropActivityHistory::RecordValue(int aRecordIndex, const char* aField) const
{
    if (!fGridSource)
        return {};
    // Every cell drawn and every record summed asks: each field's item is looked up once.
    auto found = fItems.constFind(aField);
    if (found == fItems.constEnd())
        found = fItems.insert(aField, fGridSource->ItemIndex(QLatin1String(aField)));
    return fGridSource->GetValue(aRecordIndex, *found);
}

// What a money or area column shows for a record: null where the activity type has no such figure,
// else the stored value. A null is also skipped by the footer totals. Runs only from items of
// fGridSource, so the source exists.
QVariant TFrmCropActivityHistory::ShownValue(int aRecordIndex, int aItem, bool aIncome) const
{
    if (IsCropHistoryValueBlank(fGridSource->GetValue(aRecordIndex, fTypeItem).toInt(), aIncome))
        return {};
    return fGridSource->GetValue(aRecordIndex, aItem);
}

// Tells planned rows from actual ones for both the cell colour and the footer totals, so the two
// agree on what is projected.
bool TFrmCropActivityHistory::RecordProjected(int aRecordIndex) const
{
    if (!fGridSource)
        return false;
    try {
        // Every cell drawn and every record summed asks: the clock is read once a second.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // A clock read at 10000 ms serves calls up to 11000 ms; the first call at 11001 ms reads
        // it again. The records of one repaint are thus nearly always judged against the same
        // moment.
        if (now - fNowRead > 1000) {
            fNowRead = now;
            fNow = QDateTime::currentDateTime();
        }
        return IsCropProjectedRow(fGridSource->GetValue(aRecordIndex, fStatusItem),
                                  fGridSource->GetValue(aRecordIndex, fDateItem),
                                  fGridSource->GetValue(aRecordIndex, fGrowthStageItem), fNow);
    } catch (const std::exception&) {
        // A row that cannot be read keeps the default style.
        return false;
    }
}

// Connects or drops what the user's actions in the grid set off. OnAfterSummary is not part of it
// and is set in showEvent and cleared in FormClose and the destructor.
void TFrmCropActivityHistory::SetGridEventsActive(bool aActive)
{
    // showEvent asks for this each time the window appears. Without the test every handler would
    // be connected again, and one double click would open the activity twice.
    if (aActive == fGridEventsActive)
        return;
    fGridEventsActive = aActive;
    if (!aActive) {
        // Drops all connections from the view to this window at once. The selection model and the
        // header are senders of their own and need their own calls.
        disconnect(viewActHist, nullptr, this, nullptr);
        if (viewActHist->selectionModel())
            disconnect(viewActHist->selectionModel(), nullptr, this, nullptr);
        disconnect(viewActHist->horizontalHeader(), nullptr, this, nullptr);
        viewActHist->OnFooterSummaryRecord = nullptr;
        viewActHist->OnCompare = nullptr;
        return;
    }
    connect(viewActHist, &QWidget::customContextMenuRequested, this, [this](const QPoint& aPos) {
        PopupGridMenu(viewActHist->viewport()->mapToGlobal(aPos));
    });
    connect(viewActHist, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& aIndex) {
                // A row without a record, such as a group row, gives a negative index and is
                // ignored.
                const int record = viewActHist->RecordIndexAtRow(aIndex.row());
                if (record >= 0)
                    CellDblClick(record, aIndex.column());
            });
    connect(viewActHist->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFrmCropActivityHistory::FocusedRecordChanged);
    // A run of resizes (a layout read back, a grouping, a drag) stores the layout once, a
    // moment after the last of them; closing or hiding the view stores it at once.
    connect(viewActHist->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        // GroupingChanged moves and resizes columns itself; those steps are not the user's and
        // start no store.
        if (fArrangingColumns)
            return;
        fSavePending = true;
        tmrSaveLayout->start();
    });
    connect(viewActHist, &TmvcxGroupedTableView::GroupingChanged, this,
            &TFrmCropActivityHistory::GroupingChanged);
    // Only actual activities count in the totals.
    viewActHist->OnFooterSummaryRecord = [this](int aItem, int aRecordIndex, QVariant& aValue) {
        // The two count items pass unchanged, as AfterSummary only needs them not to be null. A
        // record without a status is not tested for being projected and keeps its amount in the
        // total.
        if ((aItem != fiCostTotal && aItem != fiIncomeTotal) || aValue.isNull() ||
            fGridSource->GetValue(aRecordIndex, fStatusItem).isNull())
            return;
        // A null value leaves the record out of the sum: with 500 spent and 300 planned, the
        // footer shows 500.
        if (RecordProjected(aRecordIndex))
            aValue = QVariant();
    };
    viewActHist->OnCompare = [this](int aColumn, int aRecordA, const QVariant& aValueA,
                                    int aRecordB, const QVariant& aValueB) -> std::optional<int> {
        // While grouped by activity, records compare by the name of their type. Two sprays with
        // different texts then compare equal and fall into one group, where the texts would split
        // them. Without a record behind it, the value passed in is compared as it is.
        if (IsGroupedByActivity() && (aColumn == colActivity || aColumn == colExtraActivity)) {
            const auto name = [this](int aRecord, const QVariant& aValue) {
                return aRecord >= 0
                           ? CropHistoryTypeName(RecordValue(aRecord, "ActivityTypeID").toInt())
                           : aValue.toString();
            };
            return QString::compare(name(aRecordA, aValueA), name(aRecordB, aValueB),
                                    Qt::CaseInsensitive);
        }
        // Text sorts without regard to case, so "barley" and "Barley" count as equal.
        if (aValueA.metaType().id() == QMetaType::QString &&
            aValueB.metaType().id() == QMetaType::QString)
            return QString::compare(aValueA.toString(), aValueB.toString(), Qt::CaseInsensitive);
        // No answer of its own: numbers and dates are left to the view's comparison.
        return std::nullopt;
    };
}

// Any cell of the row opens its activity; the column plays no part.
void TFrmCropActivityHistory::CellDblClick(int aRecordIndex, int /*aColumn*/)
{
    OpenActivity(aRecordIndex);
}

void TFrmCropActivityHistory::PopupGridMenu(const QPoint& aGlobalPos)
{
    pmuGrid->popup(aGlobalPos);
}

// Events are connected here and not in FormCreate, so that building the grid and reading its
// layout back set off none of the handlers.
void TFrmCropActivityHistory::showEvent(QShowEvent* aEvent)
{
    SetGridEventsActive(true);
    viewActHist->OnAfterSummary = [this] { AfterSummary(); };
    UpdateShowProductsControls();
    TfrmPanelClient::showEvent(aEvent);
}

// Keeps the dates and the layout while the widgets still exist, then lets the owner's handler
// decide what becomes of the window.
void TFrmCropActivityHistory::closeEvent(QCloseEvent* aEvent)
{
    FormClose();
    // The default when there is no handler or it leaves the value alone: the window frees itself.
    // It does so through deleteLater because this event is still being handled by it.
    TCloseAction action = caFree;
    if (fOnClose)
        fOnClose(this, action);
    aEvent->accept();
    if (action == caFree)
        deleteLater();
}

// Leaves behind what the next history window starts from: the two dates in the static members and
// the grid's layout in the settings.
void TFrmCropActivityHistory::FormClose()
{
    const QDate from = PickerDate(*dtFilter1);
    const QDate to = PickerDate(*dtFilter2);
    // A picker showing 1 July 2024 is kept as that day at midnight. An emptied one is kept as
    // null, so a date the user cleared does not come back.
    LastHistoryFromDate = from.isValid() ? from.startOfDay() : QDateTime();
    LastHistoryToDate = to.isValid() ? to.startOfDay() : QDateTime();
    viewActHist->OnAfterSummary = nullptr;
    SaveSettings();
}

void TFrmCropActivityHistory::FormBaseAfterMonitorDpiChanged(int aOldDPI, int aNewDPI)
{
    // The form paints once, at the new scale.
    const TMvUpdatesLock locked(*this);
    TfrmPanelClient::FormBaseAfterMonitorDpiChanged(aOldDPI, aNewDPI);
}

// Goes over all labels found under the panel, which also reaches the "/ha" ones that have no
// member.
void TFrmCropActivityHistory::Activate(QWidget* /*aSender*/)
{
    for (QLabel* label : pnlGross->findChildren<QLabel*>())
        label->setFont(font());
}

// Flag and timer are reset first, so a resize still waiting to be stored is covered by this call
// and does not store the same layout again.
void TFrmCropActivityHistory::SaveSettings()
{
    fSavePending = false;
    if (tmrSaveLayout)
        tmrSaveLayout->stop();
    StoreCropHistoryGridLayout(*viewActHist, *this);
}

void TFrmCropActivityHistory::LoadSettings()
{
    RestoreCropHistoryGridLayout(*viewActHist, *this);
}

// Runs after the view has added up its footers and replaces the two counts with the total divided
// by the selected crop area. The totals already leave projected rows out, so the figures per
// hectare do too.
void TFrmCropActivityHistory::AfterSummary()
{
    // Only the history itself works its per-hectare footers out, and only under a footer.
    if (fInAfterSummary || !viewActHist->ShowFooter() || !FrmCropActivityMain)
        return;
    // Setting a footer value may bring the view back to this handler; the flag ends such a second
    // call at once.
    fInAfterSummary = true;
    const double area = FrmCropActivityMain->SelectedCropArea();
    const auto perHectare = [this, area](int aTotal, int aPerHectare) {
        const QVariant total = viewActHist->FooterSummaryValue(aTotal);
        // An item the view gave no value stays empty.
        if (viewActHist->FooterSummaryValue(aPerHectare).isNull())
            return;
        // A total of 12,000 over 80 ha gives 150 per hectare. With no area selected the result is
        // 0, not a division by zero.
        viewActHist->SetFooterSummaryValue(aPerHectare, area == 0 ? 0.0 : total.toDouble() / area);
    };
    perHectare(fiCostTotal, fiCostPerHa);
    perHectare(fiIncomeTotal, fiIncomePerHa);
    fInAfterSummary = false;
}

// True at whatever level of the grouping the Activity column stands. The texts, the sort order and
// the column swap all go by this answer.
bool TFrmCropActivityHistory::IsGroupedByActivity() const
{
    const std::vector<int>& grouping = viewActHist->Grouping();
    return std::find(grouping.begin(), grouping.end(), int(colActivity)) != grouping.end();
}

// Keeps an activity column among the others while the real one serves as the group. In the
// starting order Activity stands at 2 and the extra column at 16: grouping puts the extra one at 2
// and pushes Activity to 3. Runs on any change of grouping.
void TFrmCropActivityHistory::GroupingChanged()
{
    QHeaderView* header = viewActHist->horizontalHeader();
    // The columns swapped here are the form's own doing: the layout is kept when it closes.
    const QScopedValueRollback arranging(fArrangingColumns, true);
    // While grouped by it the Activity column stays hidden: the user is not offered it.
    viewActHist->Column(colActivity).OfferedForCustomisation = !IsGroupedByActivity();
    if (IsGroupedByActivity()) {
        // The plain activity text moves to the extra column, in the Activity column's place.
        header->moveSection(header->visualIndex(colExtraActivity),
                            header->visualIndex(colActivity));
        // The width is read before the Activity column is hidden, because Qt reports 0 for a
        // hidden column. The other branch reads the extra column's width early for the same
        // reason.
        viewActHist->setColumnWidth(colExtraActivity, viewActHist->columnWidth(colActivity));
        viewActHist->setColumnHidden(colExtraActivity, false);
        viewActHist->setColumnHidden(colActivity, true);
        viewActHist->FullExpand();
    } else if (!viewActHist->isColumnHidden(colExtraActivity)) {
        // The Activity column comes back in the extra column's place, which goes back last:
        // grouped and ungrouped again, the columns stand as before.
        const int width = viewActHist->columnWidth(colExtraActivity);
        // Undoes the example above: Activity goes from 3 back to 2, which leaves the extra column
        // at 3, and the next move sends that one to the end. The other order would lose the place
        // Activity has to return to.
        header->moveSection(header->visualIndex(colActivity),
                            header->visualIndex(colExtraActivity));
        header->moveSection(header->visualIndex(colExtraActivity), header->count() - 1);
        viewActHist->setColumnHidden(colActivity, false);
        viewActHist->setColumnHidden(colExtraActivity, true);
        viewActHist->setColumnWidth(colActivity, width);
    }
}

// Passes the focused activity on to the main window, but only while its location tree is showing.
void TFrmCropActivityHistory::FocusedRecordChanged()
{
    if (!FrmCropActivityMain ||
        !FrmCropActivityMain->LocationTree()->isVisibleTo(FrmCropActivityMain))
        return;
    const QModelIndex current = viewActHist->currentIndex();
    const int record = current.isValid() ? viewActHist->RecordIndexAtRow(current.row()) : -1;
    // A group row or no row at all passes 0, so the tree does not go on showing the activity
    // focused before.
    FrmCropActivityMain->TractoriseNodes(
        record >= 0 ? RecordValue(record, "ActivityHistoryID").toInt() : 0);
}

// --- ICropActivityHistoryView ----------------------------------------------------------------

void TFrmCropActivityHistory::BeginGridUpdate()
{
    // Calls may be nested. Only the outermost one stops painting, while the source is told of each
    // and must be told of the end as often.
    if (fGridUpdates++ == 0)
        viewActHist->setUpdatesEnabled(false);
    if (fGridSource)
        fGridSource->BeginUpdate();
}

void TFrmCropActivityHistory::EndGridUpdate()
{
    // The source ends its update while painting is still off, so the view paints once with the
    // finished rows.
    if (fGridSource)
        fGridSource->EndUpdate();
    // After two calls of BeginGridUpdate the first end takes the count from 2 to 1 and the second
    // turns painting on. The test for more than 0 keeps a surplus call from driving the count
    // negative.
    if (fGridUpdates > 0 && --fGridUpdates == 0)
        viewActHist->setUpdatesEnabled(true);
}

bool TFrmCropActivityHistory::HasGroupedColumns() const
{
    return !viewActHist->Grouping().empty();
}

void TFrmCropActivityHistory::ExpandAllGroups()
{
    viewActHist->FullExpand();
}

// Chooses between the one-line and two-line form of the margin panel. Whether the panel itself
// shows is up to ShowGrossMargin.
void TFrmCropActivityHistory::ShowProjected(bool aValue, bool aBreakEvenVisible)
{
    pnlGross->setFixedHeight(ScaleValue(aValue ? 52 : 28));
    // Break-even figures never show without the projected ones.
    const bool breakEven = aValue && aBreakEvenVisible;
    for (QLabel* label : {lblBreakEvenYield, lblBreakEvenYieldValue, lblBreakEvenYieldUnits,
                          lblBreakEvenPrice, lblBreakEvenPriceValue, lblBreakEvenPriceUnits})
        label->setVisible(breakEven);
    for (QLabel* label : {lblProjectedMargin, lblProjectedMarginPerHa, lblProjectedMarginTotal})
        label->setVisible(aValue);
    pnlGross->findChild<QLabel*>(QStringLiteral("lblProjectedMarginHa"))->setVisible(aValue);
    if (breakEven && fList) {
        // With "t" for both forms the units read "t/ha" beside the yield and "/t" beside the
        // price.
        lblBreakEvenYieldUnits->setText(fList->HarvestYieldAbbrevPlural() + QStringLiteral("/ha"));
        lblBreakEvenPriceUnits->setText(u'/' + fList->HarvestYieldAbbrev());
    }
}

// The caption changes only when the panel is shown, but the figures are refreshed either way, so
// they are current when it appears through SetGrossMarginVisible.
void TFrmCropActivityHistory::ShowGrossMargin(bool aVisible, const QString& aCaption)
{
    pnlGross->setVisible(aVisible);
    if (aVisible)
        lblGrossMargin->setText(aCaption);
    RefreshGrossMarginTexts();
}

void TFrmCropActivityHistory::SetGrossMarginVisible(bool aVisible)
{
    pnlGross->setVisible(aVisible);
}

// Runs when the summary table changes and when ShowGrossMargin is called. It reads the first
// record only.
void TFrmCropActivityHistory::RefreshGrossMarginTexts()
{
    // With no summary record the labels keep the texts they have.
    if (!fList || fList->mtActHistGridSummary.StoredCount() == 0)
        return;
    const QVariantList row = fList->mtActHistGridSummary.RecordValues(0);
    const TMvMemTable& summary = fList->mtActHistGridSummary;
    const auto value = [&](const char* aField) {
        // An empty field reads as 0 and is shown as such.
        return row.value(summary.FieldIndex(QLatin1String(aField))).toDouble();
    };
    // The window's own controller decides the separators and currency; the system's settings serve
    // only when there is none.
    const TFormatSettings fs = lfcCropActivityHistory
                                   ? lfcCropActivityHistory->FormatHelpers()->FormatSettings()
                                   : TQvLocaleFormatController::SystemUserFormatSettings();
    const QString money =
        lfcCropActivityHistory
            ? lfcCropActivityHistory->FormatHelpers()->FieldCurrencyDisplayFormat()
            : viewActHist->CurrencyDisplayFormat();
    const auto currency = [&](const char* aField) {
        return MvFormatSettings::FormatFloat(money, value(aField), fs);
    };
    lblGrossMarginPerHa->setText(currency("GrossMarginPerHectare"));
    lblGrossMarginTotal->setText(currency("GrossMargin"));
    lblProjectedMarginPerHa->setText(currency("ProjectedMarginPerHectare"));
    lblProjectedMarginTotal->setText(currency("ProjectedMargin"));
    // The yield is a quantity and not money, so it gets a plain pattern: 1234.5 becomes 1,234.50
    // where comma and point are the separators.
    lblBreakEvenYieldValue->setText(
        MvFormatSettings::FormatFloat(QStringLiteral("#,##0.00"), value("BreakEvenYield"), fs));
    lblBreakEvenPriceValue->setText(currency("BreakEvenPrice"));
}

// Also sets the filter on the activity table again, so the area worked out and the rows shown go
// by the same dates.
QString TFrmCropActivityHistory::DateFilterForCropAreaCalc()
{
    // The dates as the pickers hold them, without loading the list again.
    BuildDateFilter(false);
    return fDateFilter;
}

// --- filters ---------------------------------------------------------------------------------

void TFrmCropActivityHistory::BuildDateFilter(bool aRefresh)
{
    // Picking a day in the calendar changes the date, which starts the timer, and then closes it,
    // which calls here directly. Without the stop the list would be loaded twice.
    tmrDateFilterChange->stop();
    fDateFilter = BuildCropHistoryDateFilter(PickerDate(*dtFilter1), PickerDate(*dtFilter2));
    // The filter is in place before the list is loaded again, so the new records come in under the
    // new dates.
    ApplyHistoryFilter();
    if (aRefresh && FrmCropActivityMain)
        if (TCropActivityHistoryList* list = fList)
            list->RefreshActivityHistoryByCurrentTreeview();
}

// Joins the type filter and the date filter. Each is kept in its own member, so changing one
// leaves the other in force.
void TFrmCropActivityHistory::ApplyHistoryFilter()
{
    if (!fList)
        return;
    const QString filter = JoinCropHistoryFilter(fActivityTypeFilter, fDateFilter);
    TMvMemTable& grid = fList->mtActHistGrid;
    // With neither part set, filtering is turned off and the old text removed, so no earlier
    // filter can linger on the table.
    if (filter.isEmpty()) {
        grid.SetFilter(QString());
        grid.SetFiltered(false);
    } else {
        grid.SetFilter(filter);
        grid.SetFiltered(true);
    }
}

// The dialog is made a child of the main window, so it lives on when this view is replaced and the
// next view finds the user's choices in it. Null without a main window.
TFrmCropFilter* TFrmCropActivityHistory::ActivityFilterForm() const
{
    if (!FrmCropActivityMain)
        return nullptr;
    auto* filter = FrmCropActivityMain->findChild<TFrmCropFilter*>(FilterFormName);
    if (!filter) {
        filter = new TFrmCropFilter(FrmCropActivityMain);
        filter->setObjectName(FilterFormName);
    }
    return filter;
}

void TFrmCropActivityHistory::btnFilterClick()
{
    TFrmCropFilter* filter = ActivityFilterForm();
    if (!filter)
        return;
    const TBusyScope busy;
    const QPoint at = btnFilter->mapToGlobal(QPoint(0, 0));
    // The form paints once, with the filter applied and the button restyled.
    std::optional<TMvUpdatesLock> locked;
    // Only OK takes over the dialog's filter. After a cancel the rows stay as they are and just
    // the button's look is set again.
    if (filter->ShowModalAt(at.x(), at.y()) == mrOk) {
        // Held from here to the end of the method. It is not taken before the dialog closes, as
        // the window would otherwise stay unpainted behind it.
        locked.emplace(*this);
        fActivityTypeFilter = filter->GetFilter();
        ApplyHistoryFilter();
    }
    // A filter in force shows the button red.
    btnFilter->setProperty("MakeRed", filter->MakeRed());
    btnFilter->setStyleSheet(filter->MakeRed()
                                 ? QStringLiteral("QPushButton { background: rgb(255, 0, 0); "
                                                  "color: white; }")
                                 : QString());
    // Hands the keyboard back to the list after the dialog, unless the grid takes no focus.
    if (viewActHist->isVisible() && viewActHist->focusPolicy() != Qt::NoFocus)
        viewActHist->setFocus();
}

// --- opening and showing ---------------------------------------------------------------------

void TFrmCropActivityHistory::OpenActivity(int aRecordIndex)
{
    const TBusyScope busy;
    const QModelIndex focused = viewActHist->currentIndex();
    // The number is read before anything opens: a record index holds only for the list as it
    // stands now.
    const int32_t id = RecordValue(aRecordIndex, "ActivityHistoryID").toInt();
    TFrmCropActivityMain* main = FrmCropActivityMain;
    if (!main)
        return;
    // The history goes when the activity's form takes its place; nothing of it is used after.
    const QPointer<TFrmCropActivityHistory> self(this);
    OpenCropHistoryActivity(*main, id, cdfActivityHistory);
    // Reached with the window still alive when the activity could not be shown or the history was
    // kept. The pointer is tested first because the grid is gone with the window, and the row
    // because a reloaded list may be shorter.
    if (self && focused.isValid() && focused.row() < viewActHist->model()->rowCount())
        viewActHist->setCurrentIndex(focused);
}

// Finds the activity in the store, ticks its nodes in the main window and opens the form for its
// type, with aBack as the form to come next. False, after a message, when the activity is not
// found.
bool OpenCropHistoryActivity(TFrmCropActivityMain& aMain, int32_t aActivityHistoryID,
                             TCropDefaultForm aBack)
{
    aMain.SetActHistIDEdited(aActivityHistoryID);
    TdmCropActivity& store = aMain.Store();
    bool found = false;
    {
        const TBusyScope busy;
        // The tables already in memory are tried first. Loading all of the history is the costly
        // step and happens only when that fails, followed by one more try.
        found = store.Controller().LocateActivity(aActivityHistoryID);
        if (!found) {
            store.LoadAllHistoryTables();
            found = store.Controller().LocateActivity(aActivityHistoryID);
        }
    }
    if (!found) {
        ShowMsg(QStringLiteral("Cannot display activity. Please restart Cropping."));
        return false;
    }
    // Season and type are read from the record just located, before the calls below get a chance
    // to move the table to another one.
    const int32_t season = store.tblActivityHistory.FieldValue(QStringLiteral("SeasonID")).toInt();
    const auto type =
        int16_t(store.tblActivityHistory.FieldValue(QStringLiteral("ActivityTypeID")).toInt());
    aMain.TickNodesForActivity(aActivityHistoryID);
    if (FrmCropsMain)
        FrmCropsMain->ShowCropActivityForm(type, aActivityHistoryID, season);
    // Set after the form is shown, because a history window sets the same value while it is being
    // built; here the caller's choice comes last.
    aMain.SetNextFpnlCentreForm(aBack);
    return true;
}

// Taking the current row away also reaches FocusedRecordChanged, which then passes 0 on, so no
// activity stays marked in the tree.
void TFrmCropActivityHistory::UnfocusRecordsAndScrollToTop()
{
    viewActHist->setCurrentIndex(QModelIndex());
    viewActHist->scrollToTop();
}

// Brings every record to the state the main window remembers, so records loaded later open or
// close their products like those before.
void TFrmCropActivityHistory::ForceHistoryGridExpandState()
{
    if (FrmCropActivityMain)
        viewActHist->SetAllRecordsExpanded(FrmCropActivityMain->ShowProductsInHistory());
}

void TFrmCropActivityHistory::ToggleShowProducts()
{
    if (FrmCropActivityMain)
        SetShowProducts(!FrmCropActivityMain->ShowProductsInHistory());
}

// The setting is stored first because both calls after it read it back from the main window. There
// must be a main window; ToggleShowProducts tests for it.
void TFrmCropActivityHistory::SetShowProducts(bool aValue)
{
    FrmCropActivityMain->SetShowProductsInHistory(aValue);
    ForceHistoryGridExpandState();
    UpdateShowProductsControls();
}

// The texts name what a click will do, not the present state: with products showing they read
// "Hide". Without a main window products count as showing.
void TFrmCropActivityHistory::UpdateShowProductsControls()
{
    const bool shown = !FrmCropActivityMain || FrmCropActivityMain->ShowProductsInHistory();
    btnToggleShowProducts->setText(shown ? QStringLiteral("Hide") : QStringLiteral("Show"));
    btnToggleShowProducts->setToolTip(
        shown ? QStringLiteral("Hide products displayed under activities")
              : QStringLiteral("Show products used under activities"));
    miToggleShowProducts->setText(shown ? QStringLiteral("Hide Products")
                                        : QStringLiteral("Show Products"));
}

// --- printing --------------------------------------------------------------------------------

QString TFrmCropActivityHistory::PreparePrintTitle() const
{
    // The title lists what is ticked in the tree now showing, then the margin figures if their
    // panel is shown. With no tree showing, the list is left out.
    QString title;
    TFrmCropActivityMain* main = FrmCropActivityMain;
    if (main) {
        if (main->LocationTree()->isVisibleTo(main)) {
            title = QStringLiteral("Locations Selected:\r\n\r\n");
            // Indent by depth in the tree: none at the top, three spaces at the first level, seven
            // at the second. Deeper nodes are held at the last entry by qBound, so the array is
            // not overrun.
            static const QString indents[] = {QString(), QStringLiteral("   "),
                                              QStringLiteral("       ")};
            TMvTreeView* tree = main->LocationTree();
            for (TMvTreeNode* node = tree->First(); node; node = tree->Next(node))
                if (node->MultiSelected)
                    title += indents[qBound(0, node->Level(), 2)] + node->Text() +
                             QStringLiteral("\r\n");
        } else if (main->DateTree()->isVisibleTo(main)) {
            title = QStringLiteral("Dates Selected:\r\n\r\n");
            TMvTreeView* tree = main->DateTree();
            // Of the date tree only ticked nodes at level 2 are printed; ticked nodes above them
            // add no line.
            for (TMvTreeNode* node = tree->First(); node; node = tree->Next(node))
                if (node->MultiSelected && node->Level() == 2)
                    title += node->StringData2 + QStringLiteral("\r\n");
        } else if (main->SeasonTree()->isVisibleTo(main)) {
            title = QStringLiteral("Seasons Selected:\r\n\r\n");
            TMvTreeView* tree = main->SeasonTree();
            for (TMvTreeNode* node = tree->First(); node; node = tree->Next(node))
                if (node->MultiSelected)
                    title += node->Text() + QStringLiteral("\r\n");
        }
    }
    title += QStringLiteral("\r\n\r\n");
    // isHidden is asked, not isVisible, here and for the labels: it tells whether the item itself
    // was hidden, even when the whole window is not on screen.
    if (!pnlGross->isHidden()) {
        QString block;
        const QString gap = QStringLiteral("   ");
        if (!lblBreakEvenYield->isHidden())
            block += lblBreakEvenYield->text() + gap + lblBreakEvenYieldValue->text() +
                     QStringLiteral("\t\t");
        if (!lblGrossMargin->isHidden())
            block += QString(16, u' ') + lblGrossMargin->text() + gap +
                     lblGrossMarginPerHa->text() + u'\t' + lblGrossMarginTotal->text() +
                     QStringLiteral("\r\n");
        if (!lblBreakEvenPrice->isHidden())
            block += lblBreakEvenPrice->text() + gap + lblBreakEvenPriceValue->text() +
                     QStringLiteral("\t\t");
        if (!lblProjectedMargin->isHidden())
            block += lblProjectedMargin->text() + gap + lblProjectedMarginPerHa->text() + u'\t' +
                     lblProjectedMarginTotal->text();
        // The tabs and line ends follow the panel: yield and gross margin on one line, price and
        // projected margin on the next, each part left out when its label is hidden.
        title += block + QStringLiteral("\r\n\r\n");
    }
    return title;
}

// Run before each preview, so ticks, figures and date are those of the moment of printing.
void TFrmCropActivityHistory::PreparePrint()
{
    grdActHistLink.ReportTitle = PreparePrintTitle();
    const TFormatSettings fs = lfcCropActivityHistory
                                   ? lfcCropActivityHistory->FormatSettings()
                                   : TQvLocaleFormatController::SystemUserFormatSettings();
    // The day of printing in the user's short date form, at the left of the footer.
    grdActHistLink.FooterLeft =
        MvFormatSettings::FormatDateTime(fs.ShortDateFormat, QDate::currentDate().startOfDay(), fs);
}

void TFrmCropActivityHistory::btnPrintGridClick()
{
    PreparePrint();
    grdActHistLink.Preview();
}

// ---------------------------------------------------------------------------------------------

void RegisterCropActivityHistoryForm()
{
    // Lets the form be made by its class name. The constructor used here builds the whole window
    // at once, so the caller gets it ready to show.
    RegisterCropFormClass(CropActivityHistoryFormClass, [](QWidget* aOwner) -> QWidget* {
        return new TFrmCropActivityHistory(aOwner);
    });
}
