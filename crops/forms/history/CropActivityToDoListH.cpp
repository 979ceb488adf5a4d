#include "crops/forms/history/CropActivityToDoListH.h"

#include "core/base/MvExcept.h"
#include "core/options/QvProductNames.h"
#include "crops/forms/CropTreeRulesP.h"
#include "crops/forms/history/CropActivityHistoryH.h"
#include "crops/forms/history/CropActivityHistoryP.h"
#include "crops/forms/history/CropActivityToDoListReportSelectionH.h"
#include "crops/forms/history/CropRptActivitiesToDoListD.h"
#include "crops/forms/mainwindow/CropActivityFormsP.h"
#include "crops/forms/mainwindow/CropActivityHistoryListP.h"
#include "crops/forms/mainwindow/CropActivityMainH.h"
#include "crops/forms/mainwindow/CropsMainH.h"
#include "crops/forms/setup/CropPrintingH.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityD.h"
#include "crops/seasons/CropGridLayoutsP.h"
#include "datasets/Qv.SupportMode.h"
#include "platform/db/DbDatabase.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/controls/MvTickDelegate.h"
#include "ui/controls/MvTreeView.h"
#include "ui/controls/mvcxGroupedView.h"
#include "ui/forms/MvMsgBox.h"
#include "ui/forms/MvStayOnTopFormH.h"
#include "ui/forms/Qv.UI.Application.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

constexpr int ToDoListHelpContext = 14050;
// The grid's layout is kept under the form's class name.
const QString LayoutName = QStringLiteral("TfrmCropActivityToDoList:AH");
constexpr int32_t GrowthStageRow = -3;

} // namespace

TfrmCropActivityToDoList::TfrmCropActivityToDoList(
    TFrmCropActivityMain& aMain, QWidget* aOwner, std::shared_ptr<IQuorvelSupportMode> aSupportMode)
    : TfrmPanelClient(aOwner)
    , fMain(aMain)
    , fSupportMode(std::move(aSupportMode))
{
    if (!fSupportMode && GlobalContainer().HasService<IQuorvelSupportMode>())
        fSupportMode = GlobalContainer().Resolve<IQuorvelSupportMode>();
    setObjectName(QStringLiteral("frmCropActivityToDoList"));
    setWindowTitle(QStringLiteral("To Do List"));
    CreateControls();
    RestoreGridViewFromRegistry(*viewActHist, LayoutName, GetCroppingGridsRegistryKey(), false,
                                true);
    GroupingChanged();
}

TfrmCropActivityToDoList::~TfrmCropActivityToDoList()
{
    ReleaseGridTable();
}

void TfrmCropActivityToDoList::ReleaseGridTable()
{
    viewActHist->SetDataSource(nullptr);
    if (FrmCropActivityMain == &fMain && fMain.HistoryList())
        GridTable().Handlers().OnDataChange = nullptr;
}

TMvMemTable& TfrmCropActivityToDoList::GridTable() const
{
    auto* list = dynamic_cast<TCropActivityHistoryList*>(fMain.HistoryList());
    if (!list)
        throw EMvException(QStringLiteral("The crop main window has no activity list."));
    return list->mtActHistGrid;
}

QVariant TfrmCropActivityToDoList::Field(int aRecordIndex, const QString& aFieldName) const
{
    return fSource->GetValue(aRecordIndex, fSource->ItemIndex(aFieldName));
}

void TfrmCropActivityToDoList::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnlPrintButtons = new QFrame(this);
    pnlPrintButtons->setObjectName(QStringLiteral("pnlPrintButtons"));
    pnlPrintButtons->setAutoFillBackground(true);
    QPalette palette = pnlPrintButtons->palette();
    palette.setColor(QPalette::Window, QColor(0xFA, 0xFA, 0xFA));
    pnlPrintButtons->setPalette(palette);
    auto* buttons = new QHBoxLayout(pnlPrintButtons);
    const auto button = [this, buttons](const char* aName, const char* aCaption,
                                        const char* aHint) {
        auto* b = new QPushButton(QLatin1String(aCaption), pnlPrintButtons);
        b->setObjectName(QLatin1String(aName));
        if (aHint)
            b->setToolTip(QLatin1String(aHint));
        buttons->addWidget(b);
        return b;
    };
    btnClose = button("btnClose", "&Close", nullptr);
    btnPrintList = button("btnPrintList", "&Print List", "Print List");
    btnPrintWorksheets = button("btnPrintWorksheets", "Print Wor&ksheets", "Print Worksheets");
    btnPrintBlankWorksheets =
        button("btnPrintBlankWorksheets", "Print &Blank Worksheets", "Print Blank Worksheets");
    btnPrintBlankWorksheets->setLayoutDirection(Qt::RightToLeft);
    buttons->addStretch();
    lnkHelp = new QLabel(QStringLiteral("<a href=\"#\">Learn more...</a>"), pnlPrintButtons);
    lnkHelp->setObjectName(QStringLiteral("lnkHelp"));
    lnkHelp->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    buttons->addWidget(lnkHelp);
    buttons->addSpacing(20);
    layout->addWidget(pnlPrintButtons);

    connect(btnClose, &QPushButton::clicked, this, [this] {
        // The history takes the centre again, not this list.
        fMain.SetNextFpnlCentreForm(cdfActivityHistory);
        fMain.ShowDefaultActivityForm(false, 0);
    });
    connect(btnPrintList, &QPushButton::clicked, this, [this] { PrintList(); });
    connect(btnPrintWorksheets, &QPushButton::clicked, this, [this] { PrintWorksheets(); });
    connect(btnPrintBlankWorksheets, &QPushButton::clicked, this,
            [this] { ShowReportSelection(btnPrintBlankWorksheets, ctpBlankWorkSheets); });
    connect(lnkHelp, &QLabel::linkActivated, this, [] { QvApp::HelpContext(ToDoListHelpContext); });

    grdActHist = new TmvcxGrid(this);
    grdActHist->setObjectName(QStringLiteral("grdActHist"));
    viewActHist = grdActHist->CreateGroupedView(QStringLiteral("viewActHist"));
    layout->addWidget(grdActHist, 1);
    CreateColumns();

    pmnuGrdActHist = new QMenu(this);
    pmnuGrdActHist->setObjectName(QStringLiteral("pmnuGrdActHist"));
    miSelectAll = pmnuGrdActHist->addAction(QStringLiteral("Select &All"));
    miUnselectAll = pmnuGrdActHist->addAction(QStringLiteral("&Unselect All"));
    miSeparator = pmnuGrdActHist->addSeparator();
    miExpandAll = pmnuGrdActHist->addAction(QStringLiteral("Expand All"));
    miCollapseAll = pmnuGrdActHist->addAction(QStringLiteral("Collapse All"));
    connect(miSelectAll, &QAction::triggered, this, [this] { SetAllSelected(true); });
    connect(miUnselectAll, &QAction::triggered, this, [this] { SetAllSelected(false); });
    connect(miExpandAll, &QAction::triggered, this, [this] {
        BeginGridUpdate();
        SetGroupsExpanded(true);
        EndGridUpdate();
    });
    connect(miCollapseAll, &QAction::triggered, this, [this] {
        BeginGridUpdate();
        SetGroupsExpanded(false);
        EndGridUpdate();
    });
    viewActHist->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(viewActHist, &QWidget::customContextMenuRequested, this, [this](const QPoint& aAt) {
        UpdateGroupMenuItems();
        pmnuGrdActHist->popup(viewActHist->viewport()->mapToGlobal(aAt));
    });

    lnkPrintList.SetComponent(viewActHist);
    lnkPrintList.PaperSize = QPageSize::A4;
    lnkPrintList.Landscape = true;
    lnkPrintList.ReportTitle = QStringLiteral("To Do List");
    lnkPrintList.PreviewCaption = QStringLiteral("To Do List");
    lnkPrintList.TitleMode = TGridReportTitleMode::tmOnFirstPage;
    lnkPrintList.AutoWidth = true;
    SetCroppingReportFooter(lnkPrintList);
}

void TfrmCropActivityToDoList::CreateColumns()
{
    // The view reads the list's records, then the status by name and the activity column's
    // text (the type's name while grouped by it) and the activity's own.
    fSource = new TCropHistoryGridSource(GridTable(), this);
    // The view follows every reload, filter and tick of the list.
    GridTable().Handlers().OnDataChange = [this](TMvMemTable&) { fSource->Invalidate(); };
    QSqlQuery statuses = fMain.Store().Database().Execute(
        QStringLiteral("SELECT \"ActivityStatusID\", \"ActivityStatus\" FROM \"AStat\" WHERE "
                       "\"ActivityStatusID\" <> 4"));
    QHash<int32_t, QString> names;
    while (statuses.next())
        names.insert(statuses.value(0).toInt(), statuses.value(1).toString());
    const int statusItem = fSource->AddComputedItem([this, names](int aRecord) -> QVariant {
        return names.value(Field(aRecord, QStringLiteral("ActivityStatusID")).toInt());
    });
    const auto activityText = [this](int aRecord, bool aByGroup) -> QVariant {
        return CropHistoryActivityText(Field(aRecord, QStringLiteral("Activity")).toString(),
                                       Field(aRecord, QStringLiteral("ActivityTypeID")).toInt(),
                                       Field(aRecord, QStringLiteral("ActivitySubTypeID")),
                                       aByGroup && IsGroupedByActivity(),
                                       fSupportMode && fSupportMode->IsSupportMode());
    };
    const int activityItem = fSource->AddComputedItem(
        [activityText](int aRecord) { return activityText(aRecord, true); });
    const int extraActivityItem = fSource->AddComputedItem(
        [activityText](int aRecord) { return activityText(aRecord, false); });
    viewActHist->SetDataSource(fSource);

    struct TColumnDef
    {
        const char* Name;
        const char* Caption;
        int Item;
        TcxValueType Type;
        Qt::Alignment Alignment;
    };
    const TColumnDef columns[colCount] = {
        {"viewActHistSelected", "Selected", fSource->ItemIndex(QStringLiteral("IsSelected")),
         TcxValueType::vtBoolean, Qt::AlignHCenter},
        {"viewActHistActivityHistoryID", "Job No",
         fSource->ItemIndex(QStringLiteral("ActivityHistoryID")), TcxValueType::vtString,
         Qt::AlignHCenter},
        {"viewActHistActivityDate", "Date", fSource->ItemIndex(QStringLiteral("ActivityDate")),
         TcxValueType::vtDateTime, Qt::AlignLeft},
        {"viewActHistActivity", "Activity", activityItem, TcxValueType::vtString, Qt::AlignLeft},
        {"viewActHistSumActivityAreaInHectares", "Area (ha)",
         fSource->ItemIndex(QStringLiteral("SumActivityAreaInHectares")), TcxValueType::vtFloat,
         Qt::AlignRight},
        {"viewActHistLocation", "Location", fSource->ItemIndex(QStringLiteral("Location")),
         TcxValueType::vtString, Qt::AlignRight},
        {"viewActHistDueDate", "Due Date", fSource->ItemIndex(QStringLiteral("DueDate")),
         TcxValueType::vtDateTime, Qt::AlignRight},
        {"viewActHistActivityStatus", "Status", statusItem, TcxValueType::vtString, Qt::AlignLeft},
        {"viewActHistExtraActivity", "Activity", extraActivityItem, TcxValueType::vtString,
         Qt::AlignLeft},
    };
    for (const TColumnDef& def : columns) {
        TmvcxGridColumn& column = viewActHist->CreateColumn(QLatin1String(def.Name));
        column.Caption = QLatin1String(def.Caption);
        column.HorzAlignment = def.Alignment;
        column.Editing = false;
        viewActHist->LinkColumn(column, def.Item, def.Type);
    }
    const auto projected = [this](int aRecord) -> QColor {
        return IsCropProjectedRow(Field(aRecord, QStringLiteral("ActivityStatusID")),
                                  Field(aRecord, QStringLiteral("ActivityDate")),
                                  Field(aRecord, QStringLiteral("GrowthStage")),
                                  QDateTime::currentDateTime())
                   ? CropProjectedRowColour()
                   : QColor();
    };
    for (int column = 0; column < viewActHist->ColumnCount(); ++column)
        viewActHist->Column(column).OnGetContentColor = projected;
    viewActHist->SetDataOptions({});
    viewActHist->setEditTriggers(QAbstractItemView::NoEditTriggers);
    viewActHist->setSelectionBehavior(QAbstractItemView::SelectItems);
    viewActHist->SetShowFooter(false);
    viewActHist->verticalHeader()->setVisible(true);
    viewActHist->setItemDelegateForColumn(colSelected, new TMvTickDelegate(viewActHist));
    viewActHist->ColumnsChanged();
    viewActHist->Loaded();
    viewActHist->setColumnHidden(colLocation, true);
    viewActHist->setColumnHidden(colExtraActivity, true);
    viewActHist->installEventFilter(this);
}

// --- showing ---------------------------------------------------------------------------------

void TfrmCropActivityToDoList::showEvent(QShowEvent* aEvent)
{
    TfrmPanelClient::showEvent(aEvent);
    if (fGridEventsActive)
        return;
    const TBusyScope busy;
    SetGridEventsActive(true);
    if (auto* list = dynamic_cast<TCropActivityHistoryList*>(fMain.HistoryList()))
        list->SetMtActHistGridIsSelected(true);
    TMvMemTable& table = GridTable();
    table.SetFiltered(false);
    table.SetFilter(QStringLiteral("([ActivityStatusId] <> %1) and ([ActivityTypeId] <> %2)")
                        .arg(casCompleted)
                        .arg(GrowthStageRow));
    table.SetFiltered(true);
    // Whatever filter the table is given, completed activities and growth stages stay out.
    table.SetFilterPredicate([](const TMvMemTable& aTable, int aRecord) {
        const int status = aTable.FieldIndex(QStringLiteral("ActivityStatusID"));
        const int type = aTable.FieldIndex(QStringLiteral("ActivityTypeID"));
        return aTable.Value(aRecord, status).toInt() != casCompleted &&
               aTable.Value(aRecord, type).toInt() != GrowthStageRow;
    });
    GroupingChanged();
}

void TfrmCropActivityToDoList::Activate(QWidget*)
{
    BeginGridUpdate();
    try {
        SelectAllTopLevelNodes(fMain.LocationTree(), true);
    } catch (...) {
        EndGridUpdate();
        throw;
    }
    EndGridUpdate();
    if (!fWasShown && HasGroupedColumns())
        SetGroupsExpanded(true);
    fWasShown = true;
}

void TfrmCropActivityToDoList::InitActivity(int32_t, int32_t)
{
    UnfocusRecordsAndScrollToTop();
}

void TfrmCropActivityToDoList::SetGridEventsActive(bool aActive)
{
    if (aActive == fGridEventsActive)
        return;
    fGridEventsActive = aActive;
    if (!aActive) {
        disconnect(viewActHist, &QAbstractItemView::clicked, this, nullptr);
        disconnect(viewActHist, &QAbstractItemView::doubleClicked, this, nullptr);
        return;
    }
    connect(viewActHist, &QAbstractItemView::clicked, this, [this](const QModelIndex& aIndex) {
        if (aIndex.column() == colSelected && viewActHist->RecordIndexAtRow(aIndex.row()) >= 0) {
            BeginGridUpdate();
            ToggleFocusedSelection();
            EndGridUpdate();
        }
    });
    connect(viewActHist, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& aIndex) {
                const int record = viewActHist->RecordIndexAtRow(aIndex.row());
                if (record >= 0 && aIndex.column() != colSelected)
                    CellDblClick(record, aIndex.column());
            });
}

bool TfrmCropActivityToDoList::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aWatched == viewActHist && aEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(aEvent)->key() == Qt::Key_Space) {
        BeginGridUpdate();
        ToggleFocusedSelection();
        EndGridUpdate();
        return true;
    }
    return TfrmPanelClient::eventFilter(aWatched, aEvent);
}

void TfrmCropActivityToDoList::closeEvent(QCloseEvent* aEvent)
{
    SaveSettings();
    SetGridEventsActive(false);
    if (fMain.HistoryList()) {
        TMvMemTable& table = GridTable();
        table.SetFilterPredicate({});
        table.SetFiltered(false);
    }
    fMain.SetNextFpnlCentreForm(cdfActivityHistory);
    for (TMvTreeView* tree : {fMain.DateTree(), fMain.SeasonTree(), fMain.LocationTree()}) {
        if (tree && tree->isVisibleTo(&fMain)) {
            for (TMvTreeNode* node = tree->First(); node; node = tree->Next(node))
                node->MultiSelected = false;
            tree->viewport()->update();
            break;
        }
    }
    ReleaseGridTable();
    fMain.DoActivityHistoryByLocation();
    TCloseAction action = caFree;
    if (fOnClose)
        fOnClose(this, action);
    aEvent->accept();
    if (action == caFree)
        deleteLater();
}

void TfrmCropActivityToDoList::SaveSettings()
{
    StoreGridViewToRegistry(*viewActHist, LayoutName, GetCroppingGridsRegistryKey());
}

// --- the grid --------------------------------------------------------------------------------

void TfrmCropActivityToDoList::BeginGridUpdate()
{
    if (fGridUpdates++ == 0)
        viewActHist->setUpdatesEnabled(false);
}

void TfrmCropActivityToDoList::EndGridUpdate()
{
    if (fGridUpdates > 0 && --fGridUpdates == 0)
        viewActHist->setUpdatesEnabled(true);
}

bool TfrmCropActivityToDoList::HasGroupedColumns() const
{
    return !viewActHist->Grouping().empty();
}

bool TfrmCropActivityToDoList::IsGroupedByActivity() const
{
    const std::vector<int>& grouping = viewActHist->Grouping();
    return std::find(grouping.begin(), grouping.end(), int(colActivity)) != grouping.end();
}

void TfrmCropActivityToDoList::SetGrouping(const std::vector<int>& aColumns)
{
    // The extra column is never grouped by.
    std::vector<int> columns;
    for (const int column : aColumns)
        if (column != colExtraActivity)
            columns.push_back(column);
    viewActHist->SetGrouping(columns);
    GroupingChanged();
}

void TfrmCropActivityToDoList::GroupingChanged()
{
    QHeaderView* header = viewActHist->horizontalHeader();
    if (IsGroupedByActivity()) {
        if (viewActHist->isColumnHidden(colExtraActivity)) {
            header->moveSection(header->visualIndex(colExtraActivity),
                                header->visualIndex(colActivity));
            viewActHist->setColumnWidth(colExtraActivity, viewActHist->columnWidth(colActivity));
            viewActHist->setColumnHidden(colExtraActivity, false);
        }
        viewActHist->Regroup();
        SetGroupsExpanded(true);
    } else if (!viewActHist->isColumnHidden(colExtraActivity)) {
        viewActHist->setColumnWidth(colActivity, viewActHist->columnWidth(colExtraActivity));
        viewActHist->setColumnHidden(colExtraActivity, true);
        viewActHist->Regroup();
    }
    UpdateGroupMenuItems();
}

void TfrmCropActivityToDoList::UpdateGroupMenuItems()
{
    const bool grouped = !viewActHist->Grouping().empty();
    miSeparator->setVisible(grouped);
    miExpandAll->setVisible(grouped);
    miCollapseAll->setVisible(grouped);
}

void TfrmCropActivityToDoList::SetGroupsExpanded(bool aValue)
{
    if (aValue)
        viewActHist->FullExpand();
    else
        viewActHist->FullCollapse();
}

int TfrmCropActivityToDoList::FocusedRecord() const
{
    const QModelIndex current = viewActHist->currentIndex();
    return current.isValid() ? viewActHist->RecordIndexAtRow(current.row()) : -1;
}

void TfrmCropActivityToDoList::FocusRecord(int aRecordIndex)
{
    if (aRecordIndex < 0 || aRecordIndex >= fSource->GetRecordCount())
        return;
    const int row = viewActHist->ShowRecord(aRecordIndex);
    if (row >= 0)
        viewActHist->setCurrentIndex(
            viewActHist->model()->index(row, qMax(0, viewActHist->currentIndex().column())));
}

void TfrmCropActivityToDoList::UnfocusRecordsAndScrollToTop()
{
    if (viewActHist->currentIndex().isValid())
        viewActHist->setCurrentIndex(QModelIndex());
    viewActHist->scrollToTop();
}

void TfrmCropActivityToDoList::SaveGridState()
{
    if (fRestoring)
        return;
    fSavedGroups.clear();
    std::function<void(const TmvcxGridGroup&, const QString&)> keep =
        [&](const TmvcxGridGroup& aGroup, const QString& aPath) {
            const QString path = aPath + QChar(0x1f) + aGroup.DisplayText;
            fSavedGroups.insert(path, aGroup.Expanded);
            for (const auto& child : aGroup.Children)
                keep(*child, path);
        };
    for (const auto& group : viewActHist->Groups())
        keep(*group, QString());
    fSavedTopRow = viewActHist->verticalScrollBar()->value();
    fStateSaved = true;
}

void TfrmCropActivityToDoList::RestoreGridState()
{
    if (fRestoring)
        return;
    fRestoring = true;
    try {
        if (fWasShown && fStateSaved) {
            viewActHist->Regroup();
            std::function<void(TmvcxGridGroup&, const QString&)> apply = [&](TmvcxGridGroup& aGroup,
                                                                             const QString& aPath) {
                const QString path = aPath + QChar(0x1f) + aGroup.DisplayText;
                if (auto it = fSavedGroups.constFind(path);
                    it != fSavedGroups.constEnd() && aGroup.Expanded != it.value())
                    viewActHist->SetGroupExpanded(aGroup, it.value());
                for (const auto& child : aGroup.Children)
                    apply(*child, path);
            };
            for (const auto& group : viewActHist->Groups())
                apply(*group, QString());
            viewActHist->verticalScrollBar()->setValue(fSavedTopRow);
        }
    } catch (...) {
        fRestoring = false;
        throw;
    }
    fRestoring = false;
}

void TfrmCropActivityToDoList::ToggleFocusedSelection()
{
    const int record = FocusedRecord();
    if (record < 0)
        return;
    SaveGridState();
    const bool value = !Field(record, QStringLiteral("IsSelected")).toBool();
    const QString activity = Field(record, QStringLiteral("Activity")).toString();
    const int32_t id = Field(record, QStringLiteral("ActivityHistoryID")).toInt();
    TMvMemTable& table = GridTable();
    // Rows of one activity (a harvest and its produce) share the id: the activity text tells
    // them apart.
    table.DisableControls();
    try {
        for (table.First(); !table.Eof(); table.Next()) {
            if (table.FieldValue(QStringLiteral("ActivityHistoryID")).toInt() == id &&
                table.FieldValue(QStringLiteral("Activity")).toString() == activity) {
                table.Edit();
                table.SetFieldValue(QStringLiteral("IsSelected"), value);
                table.Post();
                break;
            }
        }
    } catch (...) {
        table.EnableControls();
        throw;
    }
    table.EnableControls();
    RestoreGridState();
    FocusRecord(record);
}

void TfrmCropActivityToDoList::SetAllSelected(bool aValue)
{
    SaveGridState();
    const int record = FocusedRecord();
    if (auto* list = dynamic_cast<TCropActivityHistoryList*>(fMain.HistoryList()))
        list->SetMtActHistGridIsSelected(aValue);
    FocusRecord(record);
    RestoreGridState();
}

void TfrmCropActivityToDoList::CellDblClick(int aRecordIndex, int)
{
    SaveGridState();
    const int32_t id = Field(aRecordIndex, QStringLiteral("ActivityHistoryID")).toInt();
    const QPointer<TfrmCropActivityToDoList> self(this);
    TFrmCropActivityMain& main = fMain;
    const auto restore = [&] {
        if (!self)
            return;
        RestoreGridState();
        FocusRecord(aRecordIndex);
    };
    try {
        // Closing the activity's form brings this list back.
        if (!OpenCropHistoryActivity(main, id, cdfActivityToDoList)) {
            restore();
            return;
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

// --- printing --------------------------------------------------------------------------------

void TfrmCropActivityToDoList::PrintList()
{
    SaveGridState();
    viewActHist->setColumnHidden(colSelected, true);
    const auto restore = [this] {
        viewActHist->setColumnHidden(colSelected, false);
        RestoreGridState();
    };
    try {
        // Every group is printed open.
        viewActHist->FullExpand();
        lnkPrintList.Preview();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TfrmCropActivityToDoList::FilterToSelectedRows()
{
    BeginGridUpdate();
    TMvMemTable& table = GridTable();
    fMtActHistGridFilter = table.Filter();
    fMtActHistGridFiltered = table.Filtered();
    table.SetFilter(QStringLiteral("(IsSelected=TRUE) AND (ActivityStatusID<>") +
                    QString::number(casCompleted) + QStringLiteral(")") +
                    QStringLiteral(" AND (ActivityTypeID<>") + QString::number(GrowthStageRow) +
                    QStringLiteral(")"));
    table.SetFiltered(true);
    // The report walks the rows without the view following.
    viewActHist->SetDataSource(nullptr);
    EndGridUpdate();
}

void TfrmCropActivityToDoList::RestoreGridFilter()
{
    BeginGridUpdate();
    TMvMemTable& table = GridTable();
    viewActHist->SetDataSource(fSource);
    table.SetFiltered(fMtActHistGridFiltered);
    table.SetFilter(fMtActHistGridFilter);
    EndGridUpdate();
}

void TfrmCropActivityToDoList::PrintWorksheets()
{
    SaveGridState();
    const auto restore = [this] {
        RestoreGridFilter();
        RestoreGridState();
    };
    try {
        FilterToSelectedRows();
        if (!GridTable().IsEmpty())
            ShowReportSelection(btnPrintWorksheets, ctpWorksheets);
        else
            WarningMsg(QStringLiteral("Please select at least one activity"));
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

QList<int32_t> TfrmCropActivityToDoList::ListedActivityIDs() const
{
    TMvMemTable& table = GridTable();
    QList<int32_t> ids;
    table.DisableControls();
    for (table.First(); !table.Eof(); table.Next()) {
        const int32_t id = table.FieldValue(QStringLiteral("ActivityHistoryID")).toInt();
        if (!ids.contains(id))
            ids << id;
    }
    table.EnableControls();
    return ids;
}

void TfrmCropActivityToDoList::ShowReportSelection(QWidget* aControl,
                                                   TCropToDoListPrintButton aKind)
{
    if (!aControl)
        return;
    auto* dialog =
        new TfrmCropActivityToDoListReportSelection(fMain.Store().Database(), qApp->activeWindow());
    fReportSelection = dialog;
    dialog->OnPrintSelection = [this](TfrmCropActivityToDoListReportSelection& aDialog,
                                      TCropToDoListPrintButton aPrintKind, bool aTankMixes,
                                      int32_t aActivityID, int32_t aTypeID) {
        PrintToDoReport(aDialog, aPrintKind, aTankMixes, aActivityID, aTypeID);
    };
    dialog->OnCancel = [this](TfrmCropActivityToDoListReportSelection& aDialog) {
        CloseReportSelection(aDialog);
    };
    dialog->SetPrintButtonType(aKind);
    const QPoint at = aControl->mapToGlobal(QPoint(0, aControl->height()));
    dialog->move(at);
    dialog->exec();
}

void TfrmCropActivityToDoList::PrintToDoReport(TfrmCropActivityToDoListReportSelection& aDialog,
                                               TCropToDoListPrintButton aKind,
                                               bool aIncludeTankMixes, int32_t aActivityID,
                                               int32_t aActivityTypeID)
{
    TdmCropActivity& store = fMain.Store();
    store.SetIncludeTankMixes(aIncludeTankMixes);
    const QString chosenActivity = aDialog.ChosenActivityName();
    aDialog.hide();
    {
        auto report = TdmRBReportBase::CreateModule<TdmCropRptActivitiesTodoList>(store.Database());
        report->SetReportActivityProperties(aKind, aActivityTypeID, aActivityID);
        report->SetIncludeTankMixes(store.ToDoPrintSettings().IncludeTankMixes);
        if (aKind == ctpWorksheets) {
            report->SetActivityHistoryIDs(ListedActivityIDs());
        } else if (aKind == ctpBlankWorkSheets) {
            const bool chosen = aActivityTypeID == CropActivityType::Tests ||
                                aActivityTypeID == CropActivityType::Monitoring;
            report->SetParameter(crpCriteria,
                                 chosen ? chosenActivity : CropActivityTypeName(aActivityTypeID));
        }
        report->SetReportKind(aKind);
        report->Preview(report->GetReport());
    }
    CloseReportSelection(aDialog);
}

void TfrmCropActivityToDoList::CloseReportSelection(
    TfrmCropActivityToDoListReportSelection& aDialog)
{
    if (&aDialog == fReportSelection)
        aDialog.close();
}

void RegisterCropToDoListForm()
{
    RegisterCropFormClass(CropToDoListFormClass, [](QWidget* aOwner) -> QWidget* {
        if (!FrmCropActivityMain)
            return nullptr;
        return new TfrmCropActivityToDoList(*FrmCropActivityMain, aOwner);
    });
}
