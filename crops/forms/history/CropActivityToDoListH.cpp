/*
 * Turns the history form into a list of open jobs that can be ticked and printed, working on the
 * main window's own activity table. The first show ticks the rows and filters out completed
 * activities and growth stages; closing lifts that filter again and reloads the history. Since
 * ticking, sorting and printing can rebuild the grid's groups, such actions call SaveGridState
 * first and RestoreGridState afterwards. Worksheet printing narrows the table to the ticked rows
 * while the selection dialog and its report run, then puts the former filter back. Grid events,
 * held updates and disabled table controls all work in pairs that have to be closed on failure
 * too.
 */
#include "crops/forms/history/CropActivityToDoListH.h"

#include "core/base/MvExcept.h"
#include "core/options/QvProductNames.h"
#include "crops/forms/CropTreeRulesP.h"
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
#include "platform/db/DbDatabase.h"
#include "ui/controls/MvTickDelegate.h"
#include "ui/controls/MvTreeView.h"
#include "ui/controls/mvcxGroupedView.h"
#include "ui/forms/MvMsgBox.h"
#include "ui/forms/MvStayOnTopFormH.h"
#include "ui/forms/Qv.UI.Application.h"
#include "ui/forms/Qv.UI.Images.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QToolButton>

namespace {

constexpr int ToDoListHelpContext = 14050;
// The activity type id that CropActivityTypeName calls "Growth Stage"; the filters below keep such
// rows out.
constexpr int32_t GrowthStageRow = -3;

} // namespace

TfrmCropActivityToDoList::TfrmCropActivityToDoList(
    TFrmCropActivityMain& aMain, QWidget* aOwner, std::shared_ptr<IQuorvelSupportMode> aSupportMode)
    : TFrmCropActivityHistory(aOwner, std::move(aSupportMode), TCreateLater())
    , fMain(aMain)
{
    setObjectName(QStringLiteral("frmCropActivityToDoList"));
    setWindowTitle(QStringLiteral("To Do List"));
    // Run from this constructor's body because virtual calls made while the base class is still
    // being constructed would not reach the overrides of this class.
    FormCreate();
}

// The table belongs to the main window's list, so a filter or tick set through it is seen by
// whatever else reads that table. Code that has to work without a list tests List() first, as this
// throws.
TMvMemTable& TfrmCropActivityToDoList::GridTable() const
{
    if (!List())
        throw EMvException(QStringLiteral("The crop main window has no activity list."));
    return List()->mtActHistGrid;
}

void TfrmCropActivityToDoList::CreateButtonPanel(QBoxLayout& aLayout)
{
    // The base class goes first because the widgets hidden next are its own; they are hidden, not
    // deleted, so its code can go on using them.
    TFrmCropActivityHistory::CreateButtonPanel(aLayout);
    // The history's filter and buttons are not the list's.
    for (QWidget* widget : std::initializer_list<QWidget*>{pnlButtons, btnToDoList, btnPrintGrid})
        widget->hide();

    pnlPrintButtons = new QFrame(this);
    pnlPrintButtons->setObjectName(QStringLiteral("pnlPrintButtons"));
    // Without auto fill the frame would not paint the Window colour set below.
    pnlPrintButtons->setAutoFillBackground(true);
    QPalette palette = pnlPrintButtons->palette();
    palette.setColor(QPalette::Window, QColor(0xFA, 0xFA, 0xFA));
    pnlPrintButtons->setPalette(palette);
    auto* buttons = new QHBoxLayout(pnlPrintButtons);
    // Buttons stand in the row in the order of these calls, and the panel owns them as their
    // parent.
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
    // The stretch takes up the spare width and so pushes the help link to the right edge.
    buttons->addStretch();
    lnkHelp = new QLabel(QStringLiteral("<a href=\"#\">Learn more...</a>"), pnlPrintButtons);
    lnkHelp->setObjectName(QStringLiteral("lnkHelp"));
    lnkHelp->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    buttons->addWidget(lnkHelp, 0, Qt::AlignVCenter);
    aLayout.addWidget(pnlPrintButtons);
    ArrangePrintButtons();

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
}

// Run when the panel is built, on the first show and after a change of monitor DPI, since both the
// icon and the margin depend on the scale. Without an image module the button keeps the icon it
// has.
void TfrmCropActivityToDoList::ArrangePrintButtons()
{
    if (const TdmQvImages* images = dmQvImages())
        btnClose->setIcon(
            images->ImageList24({QStringLiteral("exit")}, false, ScaleFactor()).value(0));
    // The help link, the last in the row, keeps its distance from the right edge.
    QLayout* buttons = pnlPrintButtons->layout();
    QMargins margins = buttons->contentsMargins();
    // The margin is scaled from 20 each time and not from its present value, so repeated DPI
    // changes do not add up; the other three margins stay as they are.
    margins.setRight(ScaleValue(20));
    buttons->setContentsMargins(margins);
}

void TfrmCropActivityToDoList::FormBaseAfterMonitorDpiChanged(int OldDPI, int NewDPI)
{
    // The base class handles the new DPI before the button icon and margin are worked out.
    TFrmCropActivityHistory::FormBaseAfterMonitorDpiChanged(OldDPI, NewDPI);
    ArrangePrintButtons();
}

void TfrmCropActivityToDoList::CreateGrid()
{
    // The history's columns have to exist before they are renamed, moved and hidden below.
    TFrmCropActivityHistory::CreateGrid();
    TmvcxGridColumn& jobNo = viewActHist->Column(colActivityHistoryID);
    jobNo.Caption = QStringLiteral("Job No");
    jobNo.ValueType = TcxValueType::vtString;
    jobNo.HorzAlignment = Qt::AlignHCenter;
    jobNo.HeaderAlignment = Qt::AlignLeft;
    const struct
    {
        const char* Name;
        const char* Caption;
        TcxValueType Type;
        Qt::Alignment Alignment;
    } columns[] = {
        {"viewActHistSelected", "Selected", TcxValueType::vtBoolean, Qt::AlignHCenter},
        {"viewActHistLocation", "Location", TcxValueType::vtString, Qt::AlignRight},
        {"viewActHistDueDate", "Due Date", TcxValueType::vtDateTime, Qt::AlignRight},
        {"viewActHistActivityStatus", "Status", TcxValueType::vtString, Qt::AlignLeft},
    };
    // The columns are created in the table's order but addressed later as colSelected,
    // colLocation, colDueDate and colActivityStatus, so a change to either has to be made to both.
    for (const auto& def : columns) {
        TmvcxGridColumn& column = viewActHist->CreateColumn(QLatin1String(def.Name));
        column.Caption = QLatin1String(def.Caption);
        column.ValueType = def.Type;
        column.HorzAlignment = def.Alignment;
        column.Editing = false;
    }
    // The tick first, then the job and the history's own columns up to the area, then the
    // list's; the history's figures are not the list's.
    QHeaderView* header = viewActHist->horizontalHeader();
    const int order[] = {colSelected,
                         colActivityHistoryID,
                         colActivityDate,
                         colActivity,
                         colSumActivityAreaInHectares,
                         colLocation,
                         colDueDate,
                         colActivityStatus};
    // Places are filled from the left, and the visual index is asked for afresh because each move
    // shifts the sections in between. A section moved from 9 to 0 pushes those at 0 to 8 one to
    // the right; places already filled are not disturbed by later moves.
    for (int place = 0; place < int(std::size(order)); ++place)
        header->moveSection(header->visualIndex(order[place]), place);
    for (const int column :
         {int(colActivityHistoryID), int(colDueDate), int(colActivityStatus), int(colSelected)})
        viewActHist->setColumnHidden(column, false);
    // Location is hidden although it was given a place above, so it appears between the area and
    // the due date when the user shows it.
    for (const int column :
         {int(colActivityCostPerHectare), int(colCostForArea), int(colActivityIncomePerHectare),
          int(colIncomeForArea), int(colLocation)})
        viewActHist->setColumnHidden(column, true);
    // The user may show or hide the list's columns, the hidden location among them; the tick
    // and the history's figures are not offered.
    for (const int column : {int(colSelected), int(colActivityCostPerHectare), int(colCostForArea),
                             int(colActivityIncomePerHectare), int(colIncomeForArea)})
        viewActHist->Column(column).OfferedForCustomisation = false;
    viewActHist->SetQuickCustomization(true);
    // No cell editor opens; ticks are written by ToggleFocusedSelection, which the click handler
    // and the Space key call.
    viewActHist->setEditTriggers(QAbstractItemView::NoEditTriggers);
    viewActHist->setSelectionBehavior(QAbstractItemView::SelectItems);
    viewActHist->SetShowFooter(false);
    viewActHist->verticalHeader()->setVisible(true);
    // The view does not take ownership of a column delegate, so the delegate is given the view as
    // its parent.
    viewActHist->setItemDelegateForColumn(colSelected, new TMvTickDelegate(viewActHist));
    // Lets eventFilter see the view's key presses before the view does.
    viewActHist->installEventFilter(this);

    pmnuGrdActHist = new QMenu(this);
    pmnuGrdActHist->setObjectName(QStringLiteral("pmnuGrdActHist"));
    miSelectAll = pmnuGrdActHist->addAction(QStringLiteral("Select &All"));
    miUnselectAll = pmnuGrdActHist->addAction(QStringLiteral("&Unselect All"));
    miSeparator = pmnuGrdActHist->addSeparator();
    miExpandAll = pmnuGrdActHist->addAction(QStringLiteral("Expand All"));
    miCollapseAll = pmnuGrdActHist->addAction(QStringLiteral("Collapse All"));
    connect(miSelectAll, &QAction::triggered, this, [this] { SetAllSelected(true); });
    connect(miUnselectAll, &QAction::triggered, this, [this] { SetAllSelected(false); });
    // Opening or closing all groups happens inside one held grid update, as does the collapse
    // below.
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

    PrintLink().ReportTitle = QStringLiteral("To Do List");
    PrintLink().PreviewCaption = QStringLiteral("To Do List");
}

void TfrmCropActivityToDoList::BindColumns(std::vector<int>& aItems)
{
    // aItems maps each grid column to an item of the source. The base class fills in the history's
    // columns, then the list's are set, the extra column's item among them.
    TFrmCropActivityHistory::BindColumns(aItems);
    TCropHistoryGridSource& source = *GridSource();
    // A field the table lacks gives -1, which the source answers with an empty value.
    aItems[colSelected] = source.ItemIndex(QStringLiteral("IsSelected"));
    aItems[colLocation] = source.ItemIndex(QStringLiteral("Location"));
    aItems[colDueDate] = source.ItemIndex(QStringLiteral("DueDate"));
    // The names are read once per binding and copied into the computed item, so painting rows runs
    // no query. An id not in the map, such as the excluded 4, shows an empty text.
    QSqlQuery statuses = fMain.Store().Database().Execute(
        QStringLiteral("SELECT \"ActivityStatusID\", \"ActivityStatus\" FROM \"AStat\" WHERE "
                       "\"ActivityStatusID\" <> 4"));
    QHash<int32_t, QString> names;
    while (statuses.next())
        names.insert(statuses.value(0).toInt(), statuses.value(1).toString());
    aItems[colActivityStatus] = source.AddComputedItem([this, names](int aRecord) -> QVariant {
        return names.value(RecordValue(aRecord, "ActivityStatusID").toInt());
    });
    // The list's extra column names a planting's type after its text.
    aItems[colExtraActivity] = source.AddComputedItem([this](int aRecord) -> QVariant {
        // Passing false for the grouping keeps the row's own text here even while the list is
        // grouped by activity.
        return CropHistoryActivityText(RecordValue(aRecord, "Activity").toString(),
                                       RecordValue(aRecord, "ActivityTypeID").toInt(),
                                       RecordValue(aRecord, "ActivitySubTypeID"), false,
                                       InSupportMode());
    });
}

// --- showing ---------------------------------------------------------------------------------

void TfrmCropActivityToDoList::showEvent(QShowEvent* aEvent)
{
    // Read before the base class runs, because inactive grid events stand for "not set up yet"
    // here. FormClose turns them off, so a show after closing sets the list up again.
    const bool first = !GridEventsActive();
    TFrmCropActivityHistory::showEvent(aEvent);
    if (!first)
        return;
    const TBusyScope busy;
    ArrangePrintButtons();
    // Rows start out ticked, so printing worksheets straight away takes them in.
    if (TCropActivityHistoryList* list = List())
        list->SetMtActHistGridIsSelected(true);
    TMvMemTable& table = GridTable();
    // Filtering is off while the text is exchanged, so the new condition takes effect when it is
    // switched on again.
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

void TfrmCropActivityToDoList::Activate(QWidget* aSender)
{
    TFrmCropActivityHistory::Activate(aSender);
    // Selecting the whole location tree happens within one held update. The hold has to be
    // released on an exception as well, or the grid would stay held.
    BeginGridUpdate();
    try {
        SelectAllTopLevelNodes(fMain.LocationTree(), true);
    } catch (...) {
        EndGridUpdate();
        throw;
    }
    EndGridUpdate();
    // Groups are opened on the first activation only; later ones leave them as the user had them.
    // fWasShown also lets RestoreGridState begin to work.
    if (!fWasShown && HasGroupedColumns())
        SetGroupsExpanded(true);
    fWasShown = true;
}

void TfrmCropActivityToDoList::InitActivity(int32_t, int32_t)
{
    // Neither argument is used: the list starts at its top with no record focused.
    UnfocusRecordsAndScrollToTop();
}

void TfrmCropActivityToDoList::SetGridEventsActive(bool aActive)
{
    // Asking for the present state does nothing. Otherwise a second activation would connect the
    // handlers twice, and one click would set a tick and take it off again.
    if (aActive == GridEventsActive())
        return;
    // Detaching the history's handlers detaches the list's with them.
    TFrmCropActivityHistory::SetGridEventsActive(aActive);
    if (!aActive)
        return;
    connect(viewActHist, &QAbstractItemView::clicked, this, [this](const QModelIndex& aIndex) {
        // A group row has no record index, so a click on it changes no tick.
        if (aIndex.column() == colSelected && viewActHist->RecordIndexAtRow(aIndex.row()) >= 0) {
            BeginGridUpdate();
            ToggleFocusedSelection();
            EndGridUpdate();
        }
    });
    // A group opened or closed by the user stays so over a change of the rows.
    connect(viewActHist, &TmvcxGroupedTableView::GroupToggled, this, [this] { SaveGridState(); });
    // While grouped by Activity the extra column stands in its place: a click on its header
    // turns the groups round, each kept open or closed.
    QHeaderView* header = viewActHist->horizontalHeader();
    // The press arrives before the header changes its sort indicator, so the order can still be
    // read here: Activity descending turns to ascending, anything else to descending. The actual
    // sort waits for sortIndicatorChanged.
    connect(header, &QHeaderView::sectionPressed, this, [this, header](int aSection) {
        if (aSection != colExtraActivity || !IsGroupedByActivity())
            return;
        fSortingByGroupedColumn = true;
        fGroupSortOrder = header->sortIndicatorSection() == colActivity &&
                                  header->sortIndicatorOrder() == Qt::DescendingOrder
                              ? Qt::AscendingOrder
                              : Qt::DescendingOrder;
        SaveGridState();
    });
    connect(header, &QHeaderView::sortIndicatorChanged, this, [this](int aSection) {
        if (!fSortingByGroupedColumn)
            return;
        // Cleared before sorting, because sortByColumn moves the indicator again and would
        // otherwise bring this handler back into itself.
        fSortingByGroupedColumn = false;
        // The sort is passed on to the Activity column, which the groups are made from; the extra
        // column only stands in for it.
        if (aSection == colExtraActivity)
            viewActHist->sortByColumn(colActivity, fGroupSortOrder);
        RestoreGridState();
    });
}

bool TfrmCropActivityToDoList::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aWatched != viewActHist || aEvent->type() != QEvent::KeyPress)
        return TFrmCropActivityHistory::eventFilter(aWatched, aEvent);
    const auto* key = static_cast<QKeyEvent*>(aEvent);
    if (key->key() == Qt::Key_Space) {
        BeginGridUpdate();
        ToggleFocusedSelection();
        EndGridUpdate();
        // Returning true keeps the key from the view, whose own handling of Space would follow
        // otherwise.
        return true;
    }
    // Typing searches the Job No column; plus and minus still open and close rows.
    const QString text = key->text();
    // Arrows and modifier keys carry no text, and Enter or Escape no printable one, so they pass
    // on. Keys with Ctrl or Alt are left for shortcuts and button mnemonics.
    if (!text.isEmpty() && text.at(0).isPrint() && text != u'+' && text != u'-' &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        IncSearch(text);
        return true;
    }
    return TFrmCropActivityHistory::eventFilter(aWatched, aEvent);
}

void TfrmCropActivityToDoList::IncSearch(const QString& aText)
{
    // Keys typed in quick succession build one prefix: 1 then 2 looks for jobs starting with "12".
    // After a pause longer than the input interval the 2 starts a new search.
    if (!fSearchTyped.isValid() || fSearchTyped.elapsed() > QApplication::keyboardInputInterval())
        fSearchText.clear();
    fSearchText += aText;
    fSearchTyped.start();
    QAbstractItemModel* model = viewActHist->model();
    if (model->rowCount() == 0)
        return;
    const QModelIndex current = viewActHist->currentIndex();
    // The search starts at the current row itself, so a longer prefix that still fits does not
    // move on. It wraps past the end and stops at the first hit; without one the focus stays.
    const QModelIndexList found =
        model->match(model->index(current.isValid() ? current.row() : 0, colActivityHistoryID),
                     Qt::DisplayRole, fSearchText, 1, Qt::MatchStartsWith | Qt::MatchWrap);
    if (!found.isEmpty())
        viewActHist->setCurrentIndex(found.first());
}

void TfrmCropActivityToDoList::FormClose()
{
    TFrmCropActivityHistory::FormClose();
    // Events go off before the table's filter is lifted, so the list's handlers do not answer to
    // its own closing.
    SetGridEventsActive(false);
    // Tested because GridTable throws without a list, and closing has to go on regardless.
    if (List()) {
        TMvMemTable& table = GridTable();
        table.SetFilterPredicate({});
        table.SetFiltered(false);
    }
    fMain.SetNextFpnlCentreForm(cdfActivityHistory);
    for (TMvTreeView* tree : {fMain.DateTree(), fMain.SeasonTree(), fMain.LocationTree()}) {
        // The first tree shown in the main window is cleared and the loop ends. isVisibleTo asks
        // whether the tree would show with the main window, so it holds even while that window is
        // hidden.
        if (tree && tree->isVisibleTo(&fMain)) {
            for (TMvTreeNode* node = tree->First(); node; node = tree->Next(node))
                node->MultiSelected = false;
            // Changing the node flags directly is followed by an explicit repaint of the tree.
            tree->viewport()->update();
            break;
        }
    }
    // The history is loaded again without this view following it.
    viewActHist->SetDataSource(nullptr);
    fMain.DoActivityHistoryByLocation();
}

// --- the grid --------------------------------------------------------------------------------

void TfrmCropActivityToDoList::SetGrouping(const std::vector<int>& aColumns)
{
    // The extra column is never grouped by.
    std::vector<int> columns;
    // The other columns keep their order; a request for the extra column alone leaves the list
    // ungrouped.
    for (const int column : aColumns)
        if (column != colExtraActivity)
            columns.push_back(column);
    viewActHist->SetGrouping(columns);
}

void TfrmCropActivityToDoList::GroupingChanged()
{
    TFrmCropActivityHistory::GroupingChanged();
    UpdateGroupMenuItems();
}

void TfrmCropActivityToDoList::PopupGridMenu(const QPoint& aGlobalPos)
{
    // Brought up to date before the menu opens, as popup() returns without waiting for a choice.
    UpdateGroupMenuItems();
    pmnuGrdActHist->popup(aGlobalPos);
}

void TfrmCropActivityToDoList::UpdateGroupMenuItems()
{
    // Expanding and collapsing mean something only while there are groups, so the separator and
    // both entries come and go together.
    const bool grouped = !viewActHist->Grouping().empty();
    miSeparator->setVisible(grouped);
    miExpandAll->setVisible(grouped);
    miCollapseAll->setVisible(grouped);
}

void TfrmCropActivityToDoList::SetGroupsExpanded(bool aValue)
{
    if (aValue) {
        viewActHist->FullExpand();
        ForceHistoryGridExpandState();
    } else {
        viewActHist->FullCollapse();
    }
}

int TfrmCropActivityToDoList::FocusedRecord() const
{
    // The answer is an index into the grid source's records, not a view row. It is negative
    // without a current cell and on a group row.
    const QModelIndex current = viewActHist->currentIndex();
    return current.isValid() ? viewActHist->RecordIndexAtRow(current.row()) : -1;
}

void TfrmCropActivityToDoList::FocusRecord(int aRecordIndex)
{
    // The index may have been taken before the rows changed, so one that no longer exists is
    // ignored.
    if (aRecordIndex < 0 || aRecordIndex >= GridSource()->GetRecordCount())
        return;
    const int row = viewActHist->ShowRecord(aRecordIndex);
    // The focused column is kept; with no current cell its -1 becomes column 0.
    if (row >= 0)
        viewActHist->setCurrentIndex(
            viewActHist->model()->index(row, qMax(0, viewActHist->currentIndex().column())));
}

void TfrmCropActivityToDoList::SaveGridState()
{
    // Opening groups during a restore can report back through GroupToggled; saving then would
    // overwrite the state still being applied.
    if (fRestoring)
        return;
    fSavedGroups.clear();
    // Each group is kept under the texts of its ancestors and its own, each led by the 0x1F
    // character. A group B inside A is thus told apart from a B inside C, and the key outlives the
    // group objects. A std::function is used so that the lambda can call itself.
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
        // Nothing is restored before the first activation or without a saved state, so the initial
        // opening of the groups is not undone.
        if (fWasShown && fStateSaved) {
            // Groups are rebuilt here, which is why the state is matched by path. A group whose
            // path was not saved stays as Regroup made it.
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
            // Set last, since opening and closing groups changes the range of the scroll bar and a
            // value beyond it would be cut off.
            viewActHist->verticalScrollBar()->setValue(fSavedTopRow);
        }
    } catch (...) {
        // Left set, the flag would make each later save and restore return at once.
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
    // The new value, the text and the id are read from the grid's record first; the table row is
    // then looked up by them, since the grid index is no table position.
    const bool value = !RecordValue(record, "IsSelected").toBool();
    const QString activity = RecordValue(record, "Activity").toString();
    const int32_t id = RecordValue(record, "ActivityHistoryID").toInt();
    TMvMemTable& table = GridTable();
    // Rows of one activity (a harvest and its produce) share the id: the activity text tells
    // them apart.
    table.DisableControls();
    try {
        // For a harvest and its produce that both have id 7, the text picks the row. The walk
        // stops at the first match, so one row is changed.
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
    // The list's filter does not test IsSelected, so the tick takes no row away. Focusing after
    // the restore makes sure the ticked row is the one in view.
    FocusRecord(record);
}

void TfrmCropActivityToDoList::SetAllSelected(bool aValue)
{
    SaveGridState();
    // Read before the ticks change, because that may refresh the grid.
    const int record = FocusedRecord();
    if (TCropActivityHistoryList* list = List())
        list->SetMtActHistGridIsSelected(aValue);
    // Showing the record can open its group and scroll, so the restore comes second here and has
    // the last word on both.
    FocusRecord(record);
    RestoreGridState();
}

void TfrmCropActivityToDoList::CellDblClick(int aRecordIndex, int aColumn)
{
    // In the tick column the single clicks already toggle the row, so a double click opens nothing
    // there.
    if (aColumn == colSelected)
        return;
    SaveGridState();
    const int32_t id = RecordValue(aRecordIndex, "ActivityHistoryID").toInt();
    // Opening the activity can destroy this form. The pointer then turns null and restore leaves
    // the grid alone; the id and the main window are held in locals for the same reason.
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
    // Saved before all groups are opened for printing, so the user's own open and closed groups
    // come back afterwards.
    SaveGridState();
    // Ticks are not printed; restore shows the column again on both the normal and the failing
    // path.
    viewActHist->setColumnHidden(colSelected, true);
    const auto restore = [this] {
        viewActHist->setColumnHidden(colSelected, false);
        RestoreGridState();
    };
    try {
        // Every group is printed open.
        viewActHist->FullExpand();
        SetCroppingReportFooter(PrintLink());
        PrintLink().Preview();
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
    // The former filter is kept in members for RestoreGridFilter. A second call before that one
    // would overwrite it with the narrowed filter, so the two have to alternate.
    fMtActHistGridFilter = table.Filter();
    fMtActHistGridFiltered = table.Filtered();
    // The new text replaces the list's own filter, so the conditions on completed activities and
    // growth stages are repeated beside the tick.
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
    // The view is attached again while updates are held, so the two filter steps that follow fall
    // inside the same update.
    viewActHist->SetDataSource(GridSource());
    table.SetFiltered(fMtActHistGridFiltered);
    table.SetFilter(fMtActHistGridFilter);
    EndGridUpdate();
}

void TfrmCropActivityToDoList::PrintWorksheets()
{
    SaveGridState();
    const auto restore = [this] {
        // The rows come back before the groups, because the saved group state describes the full
        // list and not the ticked rows.
        RestoreGridFilter();
        RestoreGridState();
    };
    try {
        FilterToSelectedRows();
        // An empty table means that no open activity is ticked. ShowReportSelection returns when
        // its dialog has ended, so the narrowed filter lasts as long as the report needs it.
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
    // The walk sees just the rows the present filter lets through, which during worksheet printing
    // are the ticked ones.
    for (table.First(); !table.Eof(); table.Next()) {
        const int32_t id = table.FieldValue(QStringLiteral("ActivityHistoryID")).toInt();
        // A harvest and its produce share one id, so rows 7, 7, 9 give 7, 9: each activity once,
        // in table order.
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
    // Remembered so that CloseReportSelection can tell the current dialog from another one.
    fReportSelection = dialog;
    // Both callbacks are set before exec(), which blocks until the dialog ends; printing and
    // cancelling happen inside that call.
    dialog->OnPrintSelection = [this](TfrmCropActivityToDoListReportSelection& aDialog,
                                      TCropToDoListPrintButton aPrintKind, bool aTankMixes,
                                      int32_t aActivityID, int32_t aTypeID) {
        PrintToDoReport(aDialog, aPrintKind, aTankMixes, aActivityID, aTypeID);
    };
    dialog->OnCancel = [this](TfrmCropActivityToDoListReportSelection& aDialog) {
        CloseReportSelection(aDialog);
    };
    dialog->SetPrintButtonType(aKind);
    // The point at the button's lower left corner, in screen coordinates, so the dialog opens
    // right below it.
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
    // The choice is read while the dialog is still up; it is then hidden so that it does not stand
    // in front of the preview.
    const QString chosenActivity = aDialog.ChosenActivityName();
    aDialog.hide();
    {
        // The block ends the report's scope before the dialog is closed.
        auto report = TdmRBReportBase::CreateModule<TdmCropRptActivitiesTodoList>(store.Database());
        report->SetReportActivityProperties(aKind, aActivityTypeID, aActivityID);
        // The tank mix choice is first written to the store and then read back from its print
        // settings, so the report follows what the store holds.
        report->SetIncludeTankMixes(store.ToDoPrintSettings().IncludeTankMixes);
        if (aKind == ctpWorksheets) {
            // Worksheets are limited to the ids of the filtered table, so this has to run before
            // PrintWorksheets restores the filter.
            report->SetActivityHistoryIDs(ListedActivityIDs());
        } else if (aKind == ctpBlankWorkSheets) {
            const bool chosen = aActivityTypeID == CropActivityType::Tests ||
                                aActivityTypeID == CropActivityType::Monitoring;
            // For tests and monitoring the criteria line shows the activity chosen in the dialog;
            // for other types it shows the name of the type.
            report->SetParameter(crpCriteria,
                                 chosen ? chosenActivity : CropActivityTypeName(aActivityTypeID));
        }
        // Ids and criteria are handed over before the kind is set and the report is fetched for
        // the preview.
        report->SetReportKind(aKind);
        report->Preview(report->GetReport());
    }
    CloseReportSelection(aDialog);
}

void TfrmCropActivityToDoList::CloseReportSelection(
    TfrmCropActivityToDoListReportSelection& aDialog)
{
    // Reached from cancelling and from the end of printing; a dialog other than the remembered one
    // is left open.
    if (&aDialog == fReportSelection)
        aDialog.close();
}

void RegisterCropToDoListForm()
{
    RegisterCropFormClass(CropToDoListFormClass, [](QWidget* aOwner) -> QWidget* {
        // The main window is looked up when a form is asked for, not at registration, so
        // registering may come first. Without a main window no form is made and the caller gets
        // null.
        if (!FrmCropActivityMain)
            return nullptr;
        return new TfrmCropActivityToDoList(*FrmCropActivityMain, aOwner);
    });
}
