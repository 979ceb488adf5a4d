/*
 * Shows the inventory events in a grid grouped by product and batch, and runs the dialogs and
 * deletions that change them. Events pass from the table of the form's inventory facade, through a
 * data source that holds just the positions of the admitted rows, to the grouped view. Storage and
 * product type choices are stored by FilterInventoryGrid, while the batch choice is read from its
 * combo box whenever ApplyFilters tests the rows. Edits and deletions change the database, and
 * ReloadInventoryGrid then reads the table again. A change that affects later usage costs is noted
 * as a pending update before that reload, which carries it out.
 */
#include "inventory/forms/CropInventoryPageH.h"

#include "core/base/MvExcept.h"
#include "core/options/MvFormatSettings.h"
#include "crops/model/CropTypesX.h"
#include "crops/trees/CropNavTreeNodeX.h"
#include "inventory/engine/CropInventoryP.h"
#include "inventory/engine/CropInventoryTable.h"
#include "inventory/forms/CropInventoryAdjustmentsH.h"
#include "inventory/forms/CropInventoryCostUpdateH.h"
#include "inventory/forms/CropInventoryDialogsP.h"
#include "inventory/forms/CropInventoryMainH.h"
#include "inventory/forms/CropInventoryToolBarP.h"
#include "inventory/forms/CropOperatorConditionP.h"
#include "inventory/forms/CropPurchaseH.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbTransaction.h"
#include "ui/controls/MvTreeView.h"
#include "ui/controls/mvcxGroupedView.h"
#include "ui/forms/MvMsgBox.h"
#include "ui/forms/MvStayOnTopFormH.h"
#include "ui/forms/Qv.UI.Application.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

constexpr double BatchEmptyWithin = 0.001;

// The items of the grid's source, in column order.
enum TInventoryItem : int {
    // These numbers tie a column to its value: BuildControls links columns by them and GetValue
    // switches on them, so an item without a case there yields an empty value.
    iiEventDate = 0,
    iiDescription,
    iiQuantity,
    iiUnit,
    iiUnitCost,
    iiTotalCost,
    iiStorageName,
    iiProductName,
    iiBatchGroup,
    iiCount
};

const QString ShowAll = QStringLiteral("Show All");
// Shown directly when a purchase or adjustment is gone, and thrown as an exception by
// DeleteTransfer, in which case actDeleteExecute shows it.
const QString DeletedByAnotherUser =
    QStringLiteral("This record has been deleted by another user. Click OK to refresh the grid.");

// The sign is ignored, so a rounding remainder of -0.0005 also counts as nothing, while a real
// shortfall of -2 does not.
bool NearlyNothing(double aValue)
{
    return std::abs(aValue) <= BatchEmptyWithin;
}

// The value has no time of day, so a batch that expires today is not yet earlier than it.
TDateTime Today()
{
    return TDateTime::EncodeDate(QDate::currentDate().year(), QDate::currentDate().month(),
                                 QDate::currentDate().day());
}

} // namespace

// The rows of the event table the grid shows, newest first; the table itself is the facade's.
class TInventoryGridSource : public TmvcxCustomDataSource
{
public:
    explicit TInventoryGridSource(TInventoryEventTable& aTable)
        : fTable(aTable)
    {}

    // Rebuilds the list of positions from scratch. It must run after each change to the table's
    // rows, because the old positions may then point at other rows or past the end.
    void Show(const std::function<bool(const TInventoryEvent&)>& aAdmits)
    {
        fShown.clear();
        for (std::size_t pos = 0; pos < fTable.RowCount(); ++pos)
            if (aAdmits(fTable.Row(pos)))
                fShown.push_back(pos);
        // Stable sorting keeps events of the same date in the order the table holds them.
        std::stable_sort(fShown.begin(), fShown.end(), [this](std::size_t a, std::size_t b) {
            return fTable.Row(a).EventDate > fTable.Row(b).EventDate;
        });
        // The view is told last, when the new list is complete, since it reads the record count
        // and values back from here.
        DataChanged();
    }

    int GetRecordCount() const override { return int(fShown.size()); }
    // A record number counts shown rows, not table rows: with fShown holding 4, 0, 2, record 1 is
    // table row 0. The reference lasts no longer than the table's present contents, and a number
    // out of range makes at() throw.
    const TInventoryEvent& Row(int aRecord) const { return fTable.Row(fShown.at(aRecord)); }

    QVariant GetValue(int aRecordIndex, int aItemIndex) const override
    {
        const TInventoryEvent& row = Row(aRecordIndex);
        switch (aItemIndex) {
        case iiEventDate:
            // A zero date means that there is none, and gives an empty cell instead of the
            // calendar's base date.
            return row.EventDate > 0 ? QVariant(row.EventDate.ToDateTime()) : QVariant();
        case iiDescription:
            return row.EventDescription;
        case iiQuantity:
            // The column shows the size of the movement without its sign: -5 appears as 5.
            // GroupRowText sums the signed quantities, so its figure can differ from the sum of
            // the cells.
            return std::abs(row.Quantity);
        case iiUnit:
            return row.QuantityUnitStr;
        case iiUnitCost:
            // An unknown unit cost stays empty, so that it can be told from a cost of zero.
            return row.UnitCost ? QVariant(*row.UnitCost) : QVariant();
        case iiTotalCost:
            return row.TotalCost();
        case iiStorageName:
            return row.StorageName;
        case iiProductName:
            return row.ProductName;
        case iiBatchGroup:
            return row.BatchGroup;
        default:
            return {};
        }
    }

private:
    // Borrowed, not owned: the table has to outlive this source.
    TInventoryEventTable& fTable;
    // Table positions in display order. Positions are kept instead of copies, so a value changed
    // in place in the table is seen at the next read.
    std::vector<std::size_t> fShown;
};

// Until FilterInventoryGrid has run, the storage test admits every storage. The source is made
// before BuildControls, which hands it to the view.
TInventoryPage::TInventoryPage(TfrmCropInventory& aForm, QWidget* aParent)
    : QWidget(aParent)
    , fForm(aForm)
    , fSource(std::make_unique<TInventoryGridSource>(aForm.CropInventory().InventoryTable()))
    , fStorageAdmits([](int32_t) { return true; })
{
    setObjectName(QStringLiteral("tsInventory"));
    BuildControls();
    // Only a shared dataset changes under the page; an embedded one needs no refresh.
    btnRefresh->setVisible(fForm.Database().ServerMode() == TDbServerMode::smRemote);
}

// The grid is a child widget, deleted by the QWidget destructor after this class's own members are
// gone. Detaching the source first keeps the view from reaching a destroyed fSource.
TInventoryPage::~TInventoryPage()
{
    tvInventory->SetDataSource(nullptr);
}

// Builds the page from top to bottom: tool bar, filter row, grid. The closing UpdateButtons needs
// both the buttons and the view, so it has to stay at the end.
void TInventoryPage::BuildControls()
{
    auto* column = new QVBoxLayout(this);
    TInventoryToolBar toolBar(*this, "pnlInventoryToolBar");
    // Covers the buttons that run a method of this page. Print is connected separately because it
    // calls the form.
    const auto button = [&](const char* aName, const QString& aCaption,
                            void (TInventoryPage::*aRun)()) {
        QPushButton* b = toolBar.AddButton(aName, aCaption);
        connect(b, &QPushButton::clicked, this, aRun);
        return b;
    };
    QMenu* events = nullptr;
    btnEvents = toolBar.AddEventsButton(events, "pmEvents");
    events->addAction(QStringLiteral("Purchase"), this, &TInventoryPage::actPurchaseExecute)
        ->setObjectName(QStringLiteral("actPurchase"));
    events->addAction(QStringLiteral("Adjustment"), this, &TInventoryPage::actAdjustmentExecute)
        ->setObjectName(QStringLiteral("actAdjustment"));
    events->addAction(QStringLiteral("Transfer"), this, &TInventoryPage::actTransferExecute)
        ->setObjectName(QStringLiteral("actTransfer"));
    btnEdit = button("btnEdit", QStringLiteral("&Edit"), &TInventoryPage::actEditExecute);
    btnDelete = button("btnDelete", QStringLiteral("&Delete"), &TInventoryPage::actDeleteExecute);
    btnRefresh =
        button("btnRefresh", QStringLiteral("&Refresh"), &TInventoryPage::ReloadInventoryGrid);
    btnRecalcUsageCosts = button("btnRecalcUsageCosts", QStringLiteral("Recalc &Usage Costs"),
                                 &TInventoryPage::actRecalcUsageCostsExecute);
    btnPrint = toolBar.AddButton("btnPrint", QStringLiteral("Print"));
    connect(btnPrint, &QPushButton::clicked, this, [this] { fForm.PrintGrid(); });
    btnClose = toolBar.Finish(fForm, &lblLearnMore);
    column->addWidget(toolBar.Panel());

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Product Type"), this));
    cmbProductType = new QComboBox(this);
    cmbProductType->setObjectName(QStringLiteral("cmbProductType"));
    filters->addWidget(cmbProductType, 1);
    filters->addWidget(new QLabel(QStringLiteral("Batch Filter"), this));
    cmbBatchFilter = new QComboBox(this);
    cmbBatchFilter->setObjectName(QStringLiteral("cmbBatchFilter"));
    // The order has to match the ibf values, since BatchFilterAdmits compares them with the
    // combo's index. Show All has no case of its own there and falls to the default, which admits
    // every row.
    cmbBatchFilter->addItems({ShowAll, QStringLiteral("Active"), QStringLiteral("Empty"),
                              QStringLiteral("Expired/Spoiled")});
    cmbBatchFilter->setCurrentIndex(ibfActive);
    filters->addWidget(cmbBatchFilter, 1);
    column->addLayout(filters);
    // The activated signal comes from the user's choice, not from setCurrentIndex, so filling the
    // combo box in code starts no filter run.
    connect(cmbProductType, &QComboBox::activated, this,
            [this] { FilterInventoryGrid(fForm.StorageTree().Selected()); });
    // The batch choice is read straight from the combo box during filtering, so the storage choice
    // need not be worked out again.
    connect(cmbBatchFilter, &QComboBox::activated, this, [this] {
        ApplyFilters();
        tvInventory->FullExpand();
    });

    grdInventory = new TmvcxGrid(this);
    grdInventory->setObjectName(QStringLiteral("grdInventory"));
    tvInventory = grdInventory->CreateGroupedView(QStringLiteral("tvInventory"));
    TmvcxGroupedTableView& view = *tvInventory;
    view.SetDataSource(fSource.get());
    view.SetDataOptions({});
    // Returns the new column so that a caller can add settings to it. Editing in the cells is off
    // because changes go through the dialogs, and amounts are aligned right.
    const auto add = [&](const char* aName, const QString& aCaption, int aItem,
                         TcxValueType aType) {
        TmvcxGridColumn& col = view.CreateColumn(QLatin1String(aName));
        col.Caption = aCaption;
        view.LinkColumn(col, aItem, aType);
        col.Editing = false;
        if (aType == TcxValueType::vtFloat || aType == TcxValueType::vtCurrency)
            col.HorzAlignment = Qt::AlignRight;
        return &col;
    };
    add("colEventDate", QStringLiteral("Event Date"), iiEventDate, TcxValueType::vtDateTime)
        ->PropertiesClassName = QStringLiteral("TcxDateEditProperties");
    add("colDescription", QStringLiteral("Description"), iiDescription, TcxValueType::vtString);
    add("colQuantity", QStringLiteral("Quantity"), iiQuantity, TcxValueType::vtFloat);
    add("colUnit", QStringLiteral("Unit"), iiUnit, TcxValueType::vtString);
    add("colUnitCost", QStringLiteral("Unit Cost"), iiUnitCost, TcxValueType::vtCurrency);
    add("colTotalCost", QStringLiteral("Total Cost"), iiTotalCost, TcxValueType::vtCurrency)
        ->DisplayFormat = QStringLiteral("$#,###,##0.00;($#,###,##0.00)");
    add("colStorageName", QStringLiteral("Storage Location"), iiStorageName,
        TcxValueType::vtString);
    add("colProductName", QStringLiteral("Product"), iiProductName, TcxValueType::vtString);
    add("colBatchGroup", QStringLiteral("Batch"), iiBatchGroup, TcxValueType::vtString);
    view.AddFooterSummaryItem(iiTotalCost, TcxSummaryKind::skSum);
    view.SetShowFooter(true);
    view.ColumnsChanged();
    // Returning true reports the row as drawn here; false leaves it to the view.
    view.OnCustomDrawGroupRow = [this](const TcxGroupRowDrawInfo& aInfo) {
        if (!aInfo.Group)
            return false;
        QRect text = aInfo.TextRect;
        // Batch rows are indented by 24 pixels and drawn bold, product rows neither: a text
        // starting at 10 moves to 34 at level 1.
        if (aInfo.Group->Level > 0)
            text.setLeft(text.left() + 2 * 12);
        QFont font = aInfo.Painter->font();
        font.setBold(aInfo.Group->Level > 0);
        aInfo.Painter->setFont(font);
        aInfo.Painter->drawText(text, int(Qt::AlignLeft | Qt::AlignVCenter),
                                GroupRowText(*aInfo.Group));
        return true;
    };
    // The order matters: GroupRowText takes level 0 as the product and anything deeper as the
    // batch. The two columns are then hidden, as the group rows already carry their values.
    view.SetGrouping({iiProductName, iiBatchGroup});
    view.setColumnHidden(iiProductName, true);
    view.setColumnHidden(iiBatchGroup, true);
    view.Loaded();
    view.setContextMenuPolicy(Qt::CustomContextMenu);
    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("pmInventoryGrid"));
    popup->addAction(QStringLiteral("Expand All"), &view, &TmvcxGroupedTableView::FullExpand);
    popup->addAction(QStringLiteral("Collapse All"), &view, &TmvcxGroupedTableView::FullCollapse);
    // For a scroll area the requested point is relative to the viewport, so it is the viewport
    // that maps it to the screen.
    connect(&view, &QWidget::customContextMenuRequested, popup,
            [popup, &view](const QPoint& aAt) { popup->popup(view.viewport()->mapToGlobal(aAt)); });
    // The read-only test is repeated here because a double click reaches the page without passing
    // the Edit button's enabled state.
    connect(&view, &QAbstractItemView::doubleClicked, this, [this] {
        if (!fReadOnly)
            actEditExecute();
    });
    // This binds to the selection model the view has now. Giving the view another model would
    // replace the selection model, and the buttons would stop following the focus.
    connect(view.selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { UpdateButtons(); });
    // The filter sees the view's key presses before the view does, which lets eventFilter take
    // over Delete and the support shortcut.
    view.installEventFilter(this);
    column->addWidget(grdInventory, 1);
    UpdateButtons();
}

bool TInventoryPage::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // The cost check and repair window is a support tool, opened beside the page.
    if (aWatched == tvInventory && aEvent->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(aEvent);
        const Qt::KeyboardModifiers chord = Qt::ControlModifier | Qt::AltModifier;
        // The modifiers are masked with the chord, so further keys held down, such as Shift, do
        // not prevent a match. Outside support mode the key goes on to the view.
        if (key->key() == Qt::Key_T && (key->modifiers() & chord) == chord && fForm.SupportMode()) {
            // The window is shown without waiting for it to close, so it is created on the heap; a
            // local object would be destroyed on return.
            auto* form = new TfrmInventoryCostUpdate(
                &fForm, &fForm.CropInventory().InventoryTable(), &fForm.Database());
            form->show();
            return true;
        }
    }
    if (aWatched == tvInventory && aEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(aEvent)->key() == Qt::Key_Delete) {
        // The key is consumed even when nothing may be deleted, so the view does not act on it by
        // itself.
        if (!fReadOnly && btnDelete->isEnabled())
            actDeleteExecute();
        return true;
    }
    return QWidget::eventFilter(aWatched, aEvent);
}

// Fills the list with Show All at index 0, which FilterInventoryGrid reads as no restriction on
// type. Refilling does not change the filter in force: fProductTypeID keeps its value until
// FilterInventoryGrid runs again.
void TInventoryPage::FillProductTypes()
{
    cmbProductType->clear();
    cmbProductType->addItem(ShowAll, -1);
    QSqlQuery q = fForm.Database().Execute(
        QStringLiteral("SELECT \"ProductTypeID\", \"ProductType\" FROM \"ProdType\" ORDER BY "
                       "\"ProductType\""));
    while (q.next())
        cmbProductType->addItem(q.value(1).toString(), q.value(0));
    cmbProductType->setCurrentIndex(0);
}

// Maps each product to the plural abbreviation of its purchase unit for the group rows. The inner
// join leaves out products without a matching unit, and GroupRowText then shows their figures with
// no unit.
void TInventoryPage::LoadProductUnits()
{
    fPurchaseUnits.clear();
    QSqlQuery q = fForm.Database().Execute(
        QStringLiteral("SELECT p.\"ProductID\", m.\"Abbrev Plural\" FROM \"Product\" p JOIN "
                       "\"MeasUnit\" m ON m.\"Measurement Units ID\" = p.\"PurchaseUnitID\""));
    while (q.next())
        fPurchaseUnits[q.value(0).toInt()] = q.value(1).toString();
}

// Reads all events again and rebuilds the grid under the filters already stored. Pointers and
// references to table rows taken before the call are invalid after it.
void TInventoryPage::ReloadInventoryGrid()
{
    TCropInventory& inventory = fForm.CropInventory();
    // The grid is given the table afresh before anything else can paint it: the rows it showed
    // are gone.
    QString failure;
    try {
        // The loads append: the table is emptied first, so that each event is there once.
        inventory.InventoryTable().Clear();
        inventory.LoadInternalTable_AllRecords();
        // The recalculation works on the table just loaded, so it follows the load. The flag is
        // cleared after the call returns, so that an exception leaves the update pending for the
        // next reload.
        if (fBatchCostsNeedUpdating && fBatchUpdateInfo.Batch) {
            inventory.UpdateDatabaseUsageCosts(
                inventory.InventoryTable(), fBatchUpdateInfo.Batch->ProductID(),
                fBatchUpdateInfo.Batch->BatchNumber(), fBatchUpdateInfo.UpdateDate, true, {});
            fBatchCostsNeedUpdating = false;
        }
    } catch (const EMvException& e) {
        // The message is held back until the grid has its new rows. Opening a dialog here could
        // let the view paint from positions that belong to the emptied table.
        failure = e.Message();
    } catch (...) {
        // The positions are rebuilt from whatever the table now holds before the exception goes
        // on, so that none points past its end.
        ApplyFilters();
        throw;
    }
    LoadProductUnits();
    ApplyFilters();
    tvInventory->FullExpand();
    if (!failure.isEmpty())
        ShowMsg(failure);
}

// Splits the rows so that each belongs to exactly one of Active, Empty and Expired. Emptiness
// comes first: a batch that has expired and has nothing left is listed under Empty, not under
// Expired.
bool TInventoryPage::BatchFilterAdmits(const TInventoryEvent& aRow) const
{
    // Without an expiry date a batch cannot expire by date, though its ExpiryStatus can still mark
    // it. The comparison is strict, so a batch expiring today is still active.
    const bool expiredByDate = aRow.BatchExpiryDate > 0 && aRow.BatchExpiryDate < fToday;
    switch (cmbBatchFilter->currentIndex()) {
    case ibfActive:
        return !aRow.Empty && !NearlyNothing(aRow.BatchQtyOnHand) && aRow.ExpiryStatus == 0 &&
               !expiredByDate;
    case ibfEmpty:
        return aRow.Empty || NearlyNothing(aRow.BatchQtyOnHand);
    case ibfExpired:
        return (aRow.ExpiryStatus != 0 || expiredByDate) && !aRow.Empty &&
               !NearlyNothing(aRow.BatchQtyOnHand);
    default:
        return true;
    }
}

// A row has to pass all three tests: storage, product type and batch state.
bool TInventoryPage::RowShown(const TInventoryEvent& aRow) const
{
    if (!fStorageAdmits(aRow.StorageID))
        return false;
    // With type 3 chosen, just rows of type 3 pass. With no type chosen fProductTypeID is -1, and
    // all rows pass except those whose own type is -1.
    if (fProductTypeID >= 0 ? aRow.ProductTypeID != fProductTypeID : aRow.ProductTypeID == -1)
        return false;
    return BatchFilterAdmits(aRow);
}

void TInventoryPage::ApplyFilters()
{
    // The day is taken once per pass, so every row is judged against the same date, and a page
    // left open past midnight picks up the new one at its next filtering.
    fToday = Today();
    fSource->Show([this](const TInventoryEvent& aRow) { return RowShown(aRow); });
    // The focused record may have changed or gone, and the Edit and Delete buttons depend on it.
    UpdateButtons();
}

// Turns the tree's selection and the chosen product type into the stored row tests, then applies
// them. With no node passed and none multi-selected, no storage is chosen and the grid ends up
// empty.
void TInventoryPage::FilterInventoryGrid(TMvTreeNode* aNode)
{
    setEnabled(false);
    TMvTreeView& tree = fForm.StorageTree();
    tree.BeginUpdate();
    // Every storage a row may name is a candidate, so that a run of chosen storages never
    // stands for a range that takes in one that was not chosen.
    std::set<int32_t> candidates;
    for (const TInventoryEvent& row : fForm.CropInventory().InventoryTable().Rows())
        candidates.insert(row.StorageID);
    std::set<int32_t> chosen;
    bool anyMultiSelected = false;
    for (TMvTreeNode* node = tree.First(); node; node = tree.Next(node))
        anyMultiSelected = anyMultiSelected || node->MultiSelected;
    // A property stands for all the storages directly under it, while any other navigation node
    // stands for itself. Nodes carrying another kind of data are passed over.
    const auto take = [&](TMvTreeNode* aTaken) {
        const auto* data = qobject_cast<TCropNavTreeNode*>(aTaken->Data());
        if (!data)
            return;
        if (data->NodeType == cntProperty) {
            for (int c = 0; c < aTaken->ChildCount(); ++c)
                if (auto* child = qobject_cast<TCropNavTreeNode*>(aTaken->Child(c)->Data())) {
                    child->Included = child->MultiSelected = true;
                    chosen.insert(child->ID);
                }
        } else {
            // The cast lets the choice be marked on the node itself; the pointer was taken as
            // const for reading its type and ID.
            auto* storage = const_cast<TCropNavTreeNode*>(data);
            storage->Included = storage->MultiSelected = true;
            chosen.insert(data->ID);
        }
    };
    // All marks are cleared before any is set, so that storages chosen in an earlier run do not
    // stay marked.
    for (TMvTreeNode* node = tree.First(); node; node = tree.Next(node)) {
        if (auto* data = qobject_cast<TCropNavTreeNode*>(node->Data()))
            data->Included = data->MultiSelected = false;
    }
    // A multi-selection takes precedence over the node passed in, which counts just when nothing
    // is multi-selected.
    if (anyMultiSelected) {
        for (TMvTreeNode* node = tree.First(); node; node = tree.Next(node))
            if (node->MultiSelected)
                take(node);
    } else if (aNode) {
        take(aNode);
    }
    tree.EndUpdate();
    // A chosen storage without any events is not among the rows' storages, so it is added here to
    // give it a place in the condition.
    candidates.insert(chosen.begin(), chosen.end());

    std::vector<std::unique_ptr<TCropOperatorItem>> items;
    QList<TOperatorItem*> input;
    // The set yields the IDs in ascending order, so neighbours in the input are neighbours among
    // the known storages. With candidates 1, 2 and 5, for example, 2 is followed directly by 5.
    for (const int32_t id : candidates) {
        auto item = std::make_unique<TCropOperatorItem>();
        item->ID = id;
        // Padding with zeros makes text order agree with number order: 00000007 sorts before
        // 00000012, whereas 7 would sort after 12.
        item->Name = QStringLiteral("%1").arg(id, 8, 10, QLatin1Char('0'));
        item->Included = item->MultiSelected = chosen.count(id) > 0;
        input << item.get();
        items.push_back(std::move(item));
    }
    auto entries = std::make_shared<QList<TOperatorItem*>>();
    GroupOperatorRuns(input, *entries);
    const QString condition = BuildColumnCondition(QStringLiteral("StorageID"), *entries, true);
    // With nothing chosen the test refuses every storage outright and does not consult the
    // operator entries.
    if (chosen.empty()) {
        fStorageAdmits = [](int32_t) { return false; };
    } else {
        // The entries are bare pointers, so the stored function also keeps the items they refer to
        // alive. Without this capture they would be destroyed when the method returns. Moving the
        // vector does not move the items themselves.
        auto owned =
            std::make_shared<std::vector<std::unique_ptr<TCropOperatorItem>>>(std::move(items));
        fStorageAdmits = [entries, owned](int32_t aStorageID) {
            return OperatorConditionAdmits(*entries, aStorageID);
        };
    }

    const int typeIndex = cmbProductType->currentIndex();
    // Index 0 is Show All and -1 an empty combo box; both give -1, which means no type chosen.
    fProductTypeID = typeIndex > 0 ? cmbProductType->itemData(typeIndex).toInt() : -1;
    const QString joiner = condition.isEmpty() ? QString() : QStringLiteral(" AND ");
    // This text covers storage and product type but not the batch filter. The rows are tested by
    // fStorageAdmits and fProductTypeID, so a change to those rules has to be made here too. With
    // type 3 the text ends in ProductTypeID=3.
    fFilterText = condition + joiner +
                  (fProductTypeID >= 0 ? QStringLiteral("ProductTypeID=%1").arg(fProductTypeID)
                                       : QStringLiteral("ProductTypeID<>-1"));
    setEnabled(true);
    // Filtering has to wait until both the storage test and the type are stored, because RowShown
    // reads them.
    ApplyFilters();
    tvInventory->FullExpand();
    btnPrint->setEnabled(!chosen.empty());
    if (fSource->GetRecordCount() > 0)
        FocusRecord(0);
}

int TInventoryPage::ShownRowCount() const
{
    return fSource->GetRecordCount();
}

// The reference points into the event table and must not be kept across a reload.
const TInventoryEvent& TInventoryPage::ShownRow(int aRecord) const
{
    return fSource->Row(aRecord);
}

// Group rows take up rows in the view too, so a record number has to be translated first. In a
// fully expanded view, a record in the first batch of the first product stands no higher than row
// 2. Returns false when the record has no row.
bool TInventoryPage::FocusRecord(int aRecord)
{
    const int row = tvInventory->ShowRecord(aRecord);
    if (row < 0)
        return false;
    tvInventory->setCurrentIndex(tvInventory->model()->index(row, 0));
    UpdateButtons();
    return true;
}

// Builds the whole caption of a product or batch row from the records beneath it, in a single
// pass. Usages and other negative quantities reduce the sum, so the figure is the net of the
// records shown, not of those filtered out.
QString TInventoryPage::GroupRowText(const TmvcxGridGroup& aGroup) const
{
    double quantity = 0;
    double total = 0;
    TDateTime expiry;
    int32_t productID = 0;
    QString batchGroup;
    for (const int record : aGroup.Records) {
        const TInventoryEvent& row = fSource->Row(record);
        quantity += row.Quantity;
        total += row.TotalCost();
        // The latest expiry date among the records is kept; records without one do not lower it.
        expiry = std::max(expiry, row.BatchExpiryDate);
        // The last record's values are enough: a group lies within one product, and the batch is
        // used just at the level where all records share it.
        productID = row.ProductID;
        batchGroup = row.BatchGroup;
    }
    const TFormatSettings fs = tvInventory->FormatSettings();
    // Unit cost is the average over the net quantity: a total of 400 over a quantity of 80 gives
    // 5. With nothing left or a negative sum it is shown as 0, which also avoids dividing by zero.
    const double unitCost = quantity > 0 ? total / quantity : 0;
    const auto found = fPurchaseUnits.find(productID);
    const QString unit = found == fPurchaseUnits.end() ? QString() : found->second;
    const QString figures =
        QStringLiteral("Qty: ") +
        MvFormatSettings::FormatFloat(QStringLiteral("0.#####;-0.#####;0"), quantity, fs) +
        QStringLiteral(" ") + unit + QString(6, u' ') +
        MvFormatSettings::Format(QStringLiteral("%m /%s"), {unitCost, unit}, fs) +
        QString(6, u' ') + MvFormatSettings::Format(QStringLiteral("%m"), {total}, fs);
    if (aGroup.Level == 0)
        return aGroup.DisplayText + QString(13, u' ') + figures;
    // The name shown is the part before the first $ sign: A12$3 gives A12, and $3 gives an empty
    // name that becomes unknown. Without a $ sign indexOf returns -1, for which left returns the
    // whole text.
    QString batch = batchGroup.left(batchGroup.indexOf(u'$'));
    if (batch.trimmed().isEmpty())
        batch = QStringLiteral("unknown");
    const QString expiryText =
        expiry > 0 ? MvFormatSettings::FormatDateTime(fs.ShortDateFormat, expiry.ToDateTime(), fs)
                   : QStringLiteral("Nil");
    return batch + QString(13, u' ') + QStringLiteral("Exp: ") + expiryText + QString(13, u' ') +
           figures;
}

// Returns the event under the focus, or null when nothing is focused or the row stands for no
// record. The pointer leads into the event table, so a caller that reloads has to copy the row
// first.
const TInventoryEvent* TInventoryPage::FocusedRow() const
{
    const QModelIndex current = tvInventory->currentIndex();
    if (!current.isValid())
        return nullptr;
    const int record = tvInventory->RecordIndexAtRow(current.row());
    return record >= 0 && record < fSource->GetRecordCount() ? &fSource->Row(record) : nullptr;
}

// Sets the buttons from the focused row and the read-only state. Usages can be neither edited nor
// deleted here. The state of btnDelete also guards the Delete key and actDeleteExecute, so this
// has to run whenever one of its inputs changes.
void TInventoryPage::UpdateButtons()
{
    const TInventoryEvent* row = FocusedRow();
    const bool editable = row && row->EventTypeID != InventoryEventType::Usage && !fReadOnly;
    btnEdit->setEnabled(editable);
    btnDelete->setEnabled(editable);
    btnRecalcUsageCosts->setVisible(fForm.SupportMode());
}

void TInventoryPage::SetReadOnly(bool aReadOnly)
{
    fReadOnly = aReadOnly;
    for (QWidget* control :
         {static_cast<QWidget*>(btnEvents), static_cast<QWidget*>(btnRefresh),
          static_cast<QWidget*>(btnRecalcUsageCosts), static_cast<QWidget*>(btnPrint)})
        control->setEnabled(!aReadOnly);
    // Edit and Delete also depend on the focused row, so they are left to UpdateButtons; enabling
    // them in the loop above would offer them for a usage.
    UpdateButtons();
}

// Notes that usage costs of this batch need recalculating from the given date. The next
// ReloadInventoryGrid does the work, so call this before it. There is room for one update, and a
// second call replaces the first.
void TInventoryPage::SetPendingUpdate(int32_t aProductID, const QString& aBatchNumber,
                                      TDateTime aFrom)
{
    fBatchUpdateInfo = NewBatchUpdateInfo(aProductID, aBatchNumber, aFrom);
    fBatchCostsNeedUpdating = true;
}

// Takes over a dialog's request to recalculate. When there is none, an update already pending is
// left as it is.
void TInventoryPage::TakePendingUpdate(bool aNeedsUpdating, const TBatchUpdateInfo& aInfo)
{
    if (!aNeedsUpdating || !aInfo.Batch)
        return;
    // The batch is copied because the info is still the dialog's, and the dialog is gone by the
    // time a later reload might need it.
    fBatchUpdateInfo.Batch = std::make_unique<TInventoryBatch>(*aInfo.Batch);
    fBatchUpdateInfo.UpdateDate = aInfo.UpdateDate;
    fBatchCostsNeedUpdating = true;
}

void TInventoryPage::actPurchaseExecute()
{
    // The wait cursor covers just the construction of the dialog. It is removed before the dialog
    // opens, or the user would work in it under a wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        TFrmCropPurchase dialog(&fForm);
        dialog.SetAccessibleStorages(&fForm.AccessibleStorages());
        QApplication::restoreOverrideCursor();
        if (dialog.ShowModalForAdd() == QDialog::Accepted) {
            TakePendingUpdate(dialog.BatchCostsNeedUpdating(), dialog.BatchUpdateInfo());
            ReloadInventoryGrid();
            // The storage filter was worked out from the storages of the earlier rows. The
            // purchase may have brought in another, so the filter is built again from the reloaded
            // table.
            FilterInventoryGrid(fForm.StorageTree().Selected());
        }
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
}

void TInventoryPage::actAdjustmentExecute()
{
    TFrmInventoryAdjustments dialog(&fForm, &fForm.AccessibleStorages());
    if (dialog.NewAdjustment() == QDialog::Accepted)
        ReloadInventoryGrid();
}

void TInventoryPage::actTransferExecute()
{
    TFrmInventoryAdjustments dialog(&fForm, &fForm.AccessibleStorages());
    if (dialog.NewTransfer() == QDialog::Accepted) {
        // The request has to be taken before the reload, which is what carries it out.
        TakePendingUpdate(dialog.BatchCostsNeedUpdating(), dialog.BatchUpdateInfo());
        ReloadInventoryGrid();
    }
}

// Opens the dialog that fits the focused event's type. The row pointer stays in use up to the
// reload at the end, which empties the table, so nothing may read it after that.
void TInventoryPage::actEditExecute()
{
    const TInventoryEvent* row = FocusedRow();
    if (!row || fReadOnly)
        return;
    int result = QDialog::Rejected;
    switch (row->EventTypeID) {
    case InventoryEventType::Purchase: {
        TFrmCropPurchase dialog(&fForm);
        dialog.SetAccessibleStorages(&fForm.AccessibleStorages());
        result = dialog.ShowModalForEdit(row->PurchaseID.value_or(0));
        // Passing false for a cancelled dialog discards its request, whatever the dialog noted
        // before it was closed.
        TakePendingUpdate(result == QDialog::Accepted && dialog.BatchCostsNeedUpdating(),
                          dialog.BatchUpdateInfo());
        break;
    }
    case InventoryEventType::Transfer: {
        TFrmInventoryAdjustments dialog(&fForm, &fForm.AccessibleStorages());
        result = dialog.EditTransfer(row->StorageHistoryID.value_or(0));
        TakePendingUpdate(result == QDialog::Accepted && dialog.BatchCostsNeedUpdating(),
                          dialog.BatchUpdateInfo());
        break;
    }
    case InventoryEventType::Adjustment: {
        TFrmInventoryAdjustments dialog(&fForm, &fForm.AccessibleStorages());
        result = dialog.EditAdjustment(row->StorageHistoryID.value_or(0));
        break;
    }
    // Usages and other event types have no dialog here.
    default:
        return;
    }
    if (result == QDialog::Accepted)
        ReloadInventoryGrid();
}

// Loads nothing itself: the caller has reloaded already, and this puts the focus back on the same
// row number, where the next entry may now stand. If row 9 was the last of ten and is gone, 9 is
// out of range and no focus is set.
void TInventoryPage::ReloadKeepingFocus(int aRow)
{
    tvInventory->FullExpand();
    if (aRow >= 0 && aRow < tvInventory->RowCount())
        tvInventory->setCurrentIndex(tvInventory->model()->index(aRow, 0));
    UpdateButtons();
}

// Asks, then passes the focused event to the deletion for its type. Those methods reload the grid
// themselves on success, so just the focus is restored here.
void TInventoryPage::actDeleteExecute()
{
    const TInventoryEvent* focused = FocusedRow();
    if (!focused || fReadOnly || !btnDelete->isEnabled())
        return;
    if (ProductDeleteMsg(QStringLiteral("Delete record?"), mrNo) != mrYes)
        return;
    // Row number and event are both saved before anything is deleted. The event is copied because
    // the reload inside the delete methods empties the table that focused points into, while they
    // still hold a reference to the row.
    const int focusedRow = tvInventory->currentIndex().row();
    const TInventoryEvent row = *focused;
    try {
        switch (row.EventTypeID) {
        case InventoryEventType::Purchase:
            DeletePurchase(row);
            break;
        case InventoryEventType::Transfer:
            DeleteTransfer(row.StorageHistoryID.value_or(0));
            break;
        case InventoryEventType::Adjustment:
            DeleteAdjustment(row.StorageHistoryID.value_or(0));
            break;
        default:
            return;
        }
    } catch (const std::exception& e) {
        // An EMvException carries its message as a QString; other exceptions offer what(), read
        // here as UTF-8.
        const auto* known = dynamic_cast<const EMvException*>(&e);
        ErrorMsg(known ? known->Message() : QString::fromUtf8(e.what()));
        // A failed deletion may mean that the grid is out of date, as when another user has
        // removed the record, so it is read again.
        ReloadInventoryGrid();
    }
    ReloadKeepingFocus(focusedRow);
}

// Adds a signed amount to one storage's batch and keeps its Empty flag in step: 100 with -40
// leaves 60, and with -100 leaves 0 and marks it empty. A batch that does not exist is passed over
// silently. The callers here run it inside their transaction, so it commits along with the deleted
// rows.
void TInventoryPage::ChangeBatchQuantity(int32_t aStorageID, int32_t aProductID, double aAmount,
                                         TDateTime aExpiryDate, const QString& aBatchNumber)
{
    TCropInventory& inventory = fForm.CropInventory();
    // A missing expiry date is passed as zero, so that batches without one are looked up by a
    // single value.
    auto batch = inventory.GetInventoryBatch(aStorageID, aProductID, aBatchNumber,
                                             aExpiryDate > 0 ? aExpiryDate : TDateTime(0));
    if (!batch)
        return;
    batch->SetQuantity(batch->Quantity() + aAmount);
    // The flag is set both ways, so stock returned to an empty batch makes it active again.
    batch->SetEmpty(NearlyNothing(batch->Quantity()));
    inventory.UpdateInventoryBatch(*batch);
}

// Tells whether the batch must be kept once the purchase's quantity is taken out. A batch of 70
// with 50 bought keeps 20 and stays. One of exactly 50 stays just when it has events. A missing
// batch gives false.
bool TInventoryPage::BatchOutlivesPurchase(int32_t aStorageID, const TInventoryEvent& aRow,
                                           double aQuantity)
{
    // Stock transferred in, and the transfers, adjustments and usages recorded against the
    // storage's batch, stay with it when the purchase goes.
    TCropInventory& inventory = fForm.CropInventory();
    const TDateTime expiry = aRow.ExpiryDate > 0 ? aRow.ExpiryDate : TDateTime(0);
    const auto batch =
        inventory.GetInventoryBatch(aStorageID, aRow.ProductID, aRow.BatchNumber, expiry);
    return batch &&
           (!NearlyNothing(batch->Quantity() - aQuantity) ||
            inventory.BatchHasEvents(aStorageID, aRow.ProductID, aRow.BatchNumber, expiry));
}

// Removes a purchase together with its allocations. All checks that can refuse come before the
// transaction, so a refusal leaves the database untouched.
void TInventoryPage::DeletePurchase(const TInventoryEvent& aRow)
{
    TCropInventory& inventory = fForm.CropInventory();
    TDbDatabase& db = fForm.Database();
    const int32_t purchaseID = aRow.PurchaseID.value_or(0);
    // The grid may be older than the database, so the purchase is looked up before anything else
    // is decided.
    if (!db.Execute(QStringLiteral("SELECT 1 FROM \"Purchases\" WHERE \"PurchaseID\" = ?"),
                    {purchaseID})
             .next()) {
        ShowMsg(DeletedByAnotherUser);
        ReloadInventoryGrid();
        return;
    }
    if (!inventory.OKToDeletePurchase(aRow.ProductID, aRow.BatchNumber)) {
        ProductInfoMsg(
            QStringLiteral("Cannot delete purchase record."),
            QStringLiteral("The product batch has usage, adjustment or transfer history."));
        return;
    }
    // Every storage the purchase was allocated to loses its allocation, not only the storage of
    // the row the user chose.
    std::vector<std::pair<int32_t, double>> allocations;
    {
        QSqlQuery q =
            db.Execute(QStringLiteral("SELECT \"StorageID\", \"Quantity\" FROM \"PurchaseH\" WHERE "
                                      "\"PurchaseID\" = ?"),
                       {purchaseID});
        while (q.next())
            allocations.emplace_back(q.value(0).toInt(), q.value(1).toDouble());
    }
    // Stock of the purchase that has been used, adjusted or moved on cannot be taken back.
    for (const auto& [storageID, quantity] : allocations) {
        const auto batch =
            inventory.GetInventoryBatch(storageID, aRow.ProductID, aRow.BatchNumber,
                                        aRow.ExpiryDate > 0 ? aRow.ExpiryDate : TDateTime(0));
        // If the batch holds 30 and 50 was allocated, the result of -20 refuses the deletion. The
        // margin lets a rounding remainder such as -0.0005 through.
        if (batch && batch->Quantity() - quantity < -BatchEmptyWithin) {
            ProductInfoMsg(QStringLiteral("Cannot delete purchase record."),
                           QStringLiteral("The product batch would be left with less than "
                                          "nothing: more of it has been used, adjusted or "
                                          "transferred than its other purchases bought."));
            return;
        }
    }
    // Later purchases or transfers of the batch mean that usage costs after this date may have
    // rested on the removed purchase.
    const bool needsUpdating = inventory.BatchHasPurchasesOrTransfersAfterDate(
        aRow.ProductID, aRow.BatchNumber, aRow.EventDate);
    {
        TDbTransaction transaction(db);
        db.Execute(QStringLiteral("DELETE FROM \"Purchases\" WHERE \"PurchaseID\" = ?"),
                   {purchaseID});
        db.Execute(QStringLiteral("DELETE FROM \"PurchaseH\" WHERE \"PurchaseID\" = ?"),
                   {purchaseID});
        // The purchase rows are deleted before this loop, so that the search for other purchases
        // of the batch does not find the one being removed. The batch is then reduced if it has
        // another reason to exist, and deleted otherwise.
        for (const auto& [storageID, quantity] : allocations) {
            if (fForm.PurchasesExistForBatch(storageID, aRow.ProductID, aRow.BatchNumber,
                                             aRow.ExpiryDate) ||
                BatchOutlivesPurchase(storageID, aRow, quantity))
                ChangeBatchQuantity(storageID, aRow.ProductID, -quantity, aRow.ExpiryDate,
                                    aRow.BatchNumber);
            else
                fForm.DeleteStorageBatch(storageID, aRow.ProductID, aRow.BatchNumber,
                                         aRow.ExpiryDate);
        }
        transaction.Commit();
    }
    // Noted after the commit, so an exception during the deletion leaves no recalculation pending
    // for it, and before the reload that runs it.
    if (needsUpdating)
        SetPendingUpdate(aRow.ProductID, aRow.BatchNumber, aRow.EventDate);
    ReloadInventoryGrid();
}

namespace {

// A copy of one StrgH record, so that its values can still be used after the record is deleted.
struct TStoredRow
{
    int32_t StorageHistoryID = 0;
    int32_t StorageID = 0;
    int32_t ProductID = 0;
    QString BatchNumber;
    TDateTime Date;
    TDateTime ExpiryDate;
    double Quantity = 0;
    int32_t AdjustmentTypeID = 0;
    // Zero when the record has no partner, since a null column reads as 0.
    int32_t LinkStorageHistoryID = 0;
};

// Returns nothing when the record does not exist, so each caller decides whether that is an error.
// Null columns become 0 or an empty text through the QVariant conversions.
std::optional<TStoredRow> ReadStoredRow(TDbDatabase& aDb, int32_t aStorageHistoryID)
{
    QSqlQuery q = aDb.Execute(
        QStringLiteral("SELECT \"StorageID\", \"ProductID\", \"BatchNumber\", \"Date\", "
                       "\"ExpiryDate\", \"Quantity\", \"AdjustmentTypeID\", "
                       "\"LinkStorageHistoryID\" FROM \"StrgH\" WHERE \"StorageHistoryID\" = ?"),
        {aStorageHistoryID});
    if (!q.next())
        return std::nullopt;
    TStoredRow row;
    row.StorageHistoryID = aStorageHistoryID;
    row.StorageID = q.value(0).toInt();
    row.ProductID = q.value(1).toInt();
    row.BatchNumber = q.value(2).toString();
    row.Date = StoredDate(q.value(3));
    row.ExpiryDate = StoredDate(q.value(4));
    row.Quantity = q.value(5).toDouble();
    row.AdjustmentTypeID = q.value(6).toInt();
    row.LinkStorageHistoryID = q.value(7).toInt();
    return row;
}

void DeleteStoredRow(TDbDatabase& aDb, int32_t aStorageHistoryID)
{
    aDb.Execute(QStringLiteral("DELETE FROM \"StrgH\" WHERE \"StorageHistoryID\" = ?"),
                {aStorageHistoryID});
}

} // namespace

// Removes both halves of a transfer and takes each quantity back out of its own storage. If the
// halves hold -10 and +10, the first storage gains 10 and the second loses 10.
void TInventoryPage::DeleteTransfer(int32_t aStorageHistoryID)
{
    TCropInventory& inventory = fForm.CropInventory();
    TDbDatabase& db = fForm.Database();
    {
        TDbTransaction transaction(db);
        const std::optional<TStoredRow> first = ReadStoredRow(db, aStorageHistoryID);
        // Throwing leaves the transaction block before Commit. The message reaches the user
        // through actDeleteExecute, which also reloads the grid.
        if (!first)
            throw EMvException(DeletedByAnotherUser);
        DeleteStoredRow(db, first->StorageHistoryID);
        ChangeBatchQuantity(first->StorageID, first->ProductID, -first->Quantity, first->ExpiryDate,
                            first->BatchNumber);
        // The partner is optional: without it, just the first half is undone.
        if (const std::optional<TStoredRow> linked =
                ReadStoredRow(db, first->LinkStorageHistoryID)) {
            DeleteStoredRow(db, linked->StorageHistoryID);
            // Storage and quantity come from the partner, while product, batch and expiry date are
            // taken from the first half, as both move the same batch.
            ChangeBatchQuantity(linked->StorageID, first->ProductID, -linked->Quantity,
                                first->ExpiryDate, first->BatchNumber);
        }
        if (inventory.BatchHasPurchasesOrTransfersAfterDate(first->ProductID, first->BatchNumber,
                                                            first->Date))
            SetPendingUpdate(first->ProductID, first->BatchNumber, first->Date);
        transaction.Commit();
    }
    ReloadInventoryGrid();
}

// Undoes an adjustment. An ordinary one is a single record, but a linked spoiled or expired one is
// a pair: a record that takes stock from the normal batch and one that puts it into a bad batch.
// Both records and both batches then have to be put right together.
void TInventoryPage::DeleteAdjustment(int32_t aStorageHistoryID)
{
    TCropInventory& inventory = fForm.CropInventory();
    TDbDatabase& db = fForm.Database();
    std::optional<TStoredRow> located = ReadStoredRow(db, aStorageHistoryID);
    if (!located) {
        ShowMsg(DeletedByAnotherUser);
        ReloadInventoryGrid();
        return;
    }
    const bool badBatch =
        (located->AdjustmentTypeID == iatSpoiled || located->AdjustmentTypeID == iatExpired) &&
        located->LinkStorageHistoryID > 0;
    TStoredRow current = *located;
    std::optional<TStoredRow> other;
    // Whichever half the user picked, current ends up as the positive record of the bad batch and
    // other as its partner. Picking the -30 record swaps the two; picking the +30 record leaves
    // them. The steps below rely on current.Quantity being the amount moved.
    if (badBatch) {
        if (located->Quantity <= 0) {
            std::optional<TStoredRow> linked = ReadStoredRow(db, located->LinkStorageHistoryID);
            if (!linked) {
                inventory.InventoryData().Log(QStringLiteral(
                    "TfrmCropInventory.DeleteAdjustment: could not find other history record"));
                return;
            }
            current = *linked;
            other = located;
        } else {
            other = ReadStoredRow(db, located->LinkStorageHistoryID);
        }
        // Once the bad batch has events of its own, undoing its creation would leave them without
        // their stock, so the deletion is refused before anything is changed.
        if (inventory.BatchHasEvents(current.StorageID, current.ProductID, current.BatchNumber,
                                     current.ExpiryDate)) {
            ShowMsg(QStringLiteral("This adjustment event cannot be deleted, as events have been "
                                   "recorded against the \"bad\" batch that was created from "
                                   "it."));
            return;
        }
    }
    {
        TDbTransaction transaction(db);
        DeleteStoredRow(db, current.StorageHistoryID);
        // The opposite amount is applied: deleting an adjustment of -5 gives the batch 5 back.
        if (!badBatch) {
            ChangeBatchQuantity(current.StorageID, current.ProductID, -current.Quantity,
                                current.ExpiryDate, current.BatchNumber);
        } else {
            if (other)
                DeleteStoredRow(db, other->StorageHistoryID);
            if (auto bad = inventory.GetInventoryBatch(current.StorageID, current.ProductID,
                                                       current.BatchNumber, current.ExpiryDate)) {
                // If the bad batch holds just this adjustment's amount, it goes altogether.
                // Otherwise it is reduced: 45 less 30 leaves 15 that came from elsewhere.
                if (std::abs(bad->Quantity() - current.Quantity) <= BatchEmptyWithin) {
                    inventory.DeleteStorageBatch(*bad);
                } else {
                    bad->SetQuantity(bad->Quantity() - current.Quantity);
                    inventory.UpdateInventoryBatch(*bad);
                }
            }
            // The stock returns to the normal batch, which is found without an expiry date. Its
            // own date is then passed on, because current.ExpiryDate belongs to the bad batch and
            // would lead back to that one. If there is no normal batch, this is logged and the
            // rest of the deletion is still committed.
            if (auto good = inventory.GetNormalInventoryBatch(current.StorageID, current.ProductID,
                                                              current.BatchNumber))
                ChangeBatchQuantity(current.StorageID, current.ProductID, current.Quantity,
                                    good->ExpiryDate(), current.BatchNumber);
            else
                inventory.InventoryData().Log(
                    QStringLiteral("TfrmCropInventory.DeleteAdjustment: cannot find source batch "
                                   "- StorageID=%1 ProductID=%2 BatchNum=%3")
                        .arg(current.StorageID)
                        .arg(current.ProductID)
                        .arg(current.BatchNumber));
        }
        transaction.Commit();
    }
    ReloadInventoryGrid();
}

// Recalculates usage costs without naming a product or batch, unlike the pending update in
// ReloadInventoryGrid. No is the default answer, since the stored costs are overwritten.
void TInventoryPage::actRecalcUsageCostsExecute()
{
    if (ProductWarningQuestionMsg(
            QString(),
            QStringLiteral("This will recalculate all product usage costs. It is strongly "
                           "recommended to backup your data before doing this. Continue and "
                           "recalculate product usage costs?"),
            mbYesNo, mrNo) != mrYes)
        return;
    TCropInventory& inventory = fForm.CropInventory();
    if (!inventory.UpdateDatabaseUsageCosts(inventory.InventoryTable(), true, {}))
        ShowMsg(QStringLiteral(
            "A problem was encountered. Product usage costs could not be recalculated."));
    // The grid is read again whether or not the recalculation succeeded, so that it shows what the
    // database now holds.
    ReloadInventoryGrid();
}
