/*
 * Shows the rows of a test or monitoring activity, posts each result or note as it is written, and
 * keeps the activity's cost in proportion to the ticked paddocks. The main window's heading comes
 * first: it sets the type, which picks the grid's data source, the activity filter and the set-up
 * dialog. Choosing an activity, loading one or leaving a cost edit sets a basis of cost and area,
 * and UpdateCost scales from that pair, not from the cost on show. Cursor moves pass through
 * SkipLabelCell, which a flag shuts off while code moves the cursor itself.
 */
#include "crops/forms/activities/CropActivityMonitoringAndTestH.h"

#include "crops/forms/activities/CropHarvestIrrigationFormsP.h"
#include "crops/forms/mainwindow/CropActivityMainH.h"
#include "crops/forms/mainwindow/CropsMainH.h"
#include "crops/forms/setup/CropEditGridH.h"
#include "crops/model/CropActivityCalcRowsP.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityD.h"
#include "database/memtable/MvMemTable.h"
#include "ui/controls/MvCurrencyEdit.h"
#include "ui/controls/MvDBLookupCombo.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

using namespace CropCalcRows;

namespace {

// Both values go into the filter text as ActivityTypeID, so they have to match the types stored
// with the activities.
constexpr int32_t TestsType = 50;
constexpr int32_t MonitoringType = 65;

// Each entry holds the field, a number, the title and a flag, split by tabs. The label columns
// carry T, and Result and Notes, where the user types, carry F.
const QStringList kColumns = {QStringLiteral("Name\t20\tName\tT"),
                              QStringLiteral("Shortname\t10\tShort Name\tT"),
                              QStringLiteral("MeasureUnit\t10\tMeasure Unit\tT"),
                              QStringLiteral("LowerLimit\t8\tLower Limit\tT"),
                              QStringLiteral("UpperLimit\t8\tUpper Limit\tT"),
                              QStringLiteral("Result\t10\tResult\tF"),
                              QStringLiteral("Notes\t30\tNotes\tF")};

} // namespace

TFrmCropActivityMonitoringAndTest::TFrmCropActivityMonitoringAndTest(QWidget* aOwner,
                                                                     TFrmCropsMain* aHost)
    : TfrmCropActivitySelectionBase(aOwner, aHost)
{
    setObjectName(QStringLiteral("FrmCropActivityMonitoringAndTest"));
    setWindowTitle(QStringLiteral("Monitoring"));
    // The handlers connected below use the grid and the cost edits without a null check, so the
    // controls have to exist first.
    CreateControls();
    // The set-up this form opens is the tests' or the monitoring's.
    disconnect(btnOpenProducts, &QToolButton::clicked, this, nullptr);
    // The null slot in the disconnect drops every connection from this click to this form, so
    // connecting before it would lose this handler as well.
    connect(btnOpenProducts, &QToolButton::clicked, this, [this] { btnOpenProductsClick(); });
    // After the selection base's own handling of the choice.
    connect(ComboActivity, &QComboBox::activated, this, [this] { ActivityChosen(); });
}

TFrmCropActivityMonitoringAndTest::~TFrmCropActivityMonitoringAndTest()
{
    // The grid is a child widget and goes later, in the QWidget destructor, while the data source
    // belongs to the store. Letting go here keeps the source from reaching a grid whose form is
    // already half destroyed.
    dbgrdMonitorTest->SetDataSource(nullptr);
}

void TFrmCropActivityMonitoringAndTest::CreateControls()
{
    btnNotes = new QPushButton(QStringLiteral("Notes"), pnlOtherButtons);
    btnNotes->setObjectName(QStringLiteral("btnNotes"));
    // The button goes in before the last item: with three items it takes index 2 and the last one
    // moves to index 3. In an empty layout the index is -1, which Qt treats as adding at the end.
    if (auto* buttons = qobject_cast<QBoxLayout*>(pnlOtherButtons->layout()))
        buttons->insertWidget(buttons->count() - 1, btnNotes);

    // Passing the panel installs the layout on it, which Qt accepts only while the panel has no
    // layout yet.
    auto* client = new QVBoxLayout(pnlSelectionClient);
    client->setContentsMargins(0, 0, 0, 0);
    pnlMonitoring = new QWidget(pnlSelectionClient);
    pnlMonitoring->setObjectName(QStringLiteral("pnlMonitoring"));
    auto* monitoring = new QVBoxLayout(pnlMonitoring);
    dbgrdMonitorTest = new TCropEditGrid(pnlMonitoring);
    dbgrdMonitorTest->setObjectName(QStringLiteral("dbgrdMonitorTest"));
    dbgrdMonitorTest->SetColumns(kColumns);
    // The fixed columns on the button face, the result to the right.
    dbgrdMonitorTest->Model()->CellLook = [this](const QString& aField, int aRole) -> QVariant {
        // These two names repeat the F columns of kColumns. Another column for typing has to be
        // named here too, or it is coloured like a label.
        if (aRole == Qt::BackgroundRole && aField != QLatin1String("Result") &&
            aField != QLatin1String("Notes"))
            return dbgrdMonitorTest->palette().button();
        if (aRole == Qt::TextAlignmentRole && aField == QLatin1String("Result"))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    };
    dbgrdMonitorTest->SetEditable(true);
    // Rows come from the activity's list: none is added or removed here.
    dbgrdMonitorTest->OnDeleteKey = [] {};
    // The filter sees the grid's key presses before the grid does, which eventFilter needs to
    // catch Tab in the last cell.
    dbgrdMonitorTest->installEventFilter(this);
    // The connection belongs to the selection model the grid has now. Giving the view another
    // model would bring another selection model, and labels would no longer be skipped.
    connect(dbgrdMonitorTest->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TFrmCropActivityMonitoringAndTest::SkipLabelCell);
    // Each result or note is kept as soon as it is typed; one typed into an open cell once the
    // cell has closed and the cursor has gone on, which the post would otherwise undo.
    dbgrdMonitorTest->Model()->AfterCellWrite = [this](const QString&) {
        // Focus on a child of the grid means a cell editor is still open. The queued call then
        // runs from the event loop, after the editor has finished, and is dropped if the form is
        // destroyed first.
        QWidget* focused = QApplication::focusWidget();
        if (focused && focused != dbgrdMonitorTest && dbgrdMonitorTest->isAncestorOf(focused))
            QMetaObject::invokeMethod(
                this, [this] { PostResult(); }, Qt::QueuedConnection);
        else
            PostResult();
    };
    monitoring->addWidget(dbgrdMonitorTest, 1);
    client->addWidget(pnlMonitoring, 1);

    pnlCosts = new QWidget(pnlSelectionClient);
    pnlCosts->setObjectName(QStringLiteral("pnlCosts"));
    auto* costs = new QHBoxLayout(pnlCosts);
    // The two edit pointers set below are shortcuts into this object, so it is made before the
    // edits are laid out or given handlers.
    fCosts = std::make_unique<TCropActivityCostEdits>(Store(), pnlCosts);
    edtActivityCost = fCosts->Total;
    edtActCostPH = fCosts->PerHectare;
    costs->addStretch(1);
    costs->addWidget(new QLabel(QStringLiteral("Total Cost"), pnlCosts));
    costs->addWidget(edtActivityCost);
    costs->addWidget(new QLabel(QStringLiteral("/ ha"), pnlCosts));
    costs->addWidget(edtActCostPH);
    client->addWidget(pnlCosts);

    edtActivityCost->OnExit = [this](QObject*) { CostEditExit(); };
    edtActCostPH->OnExit = [this](QObject*) { CostEditExit(); };

    connect(btnNotes, &QPushButton::clicked, this, [this] { btnNotesClick(); });
    connect(btnSave, &QToolButton::clicked, this, [this] { SaveActivity(); });
    connect(btnCancel, &QToolButton::clicked, this, [this] { CancelActivity(); });
}

// --- opening -------------------------------------------------------------------------------------

void TFrmCropActivityMonitoringAndTest::ApplyHeading(const QString& aHeading)
{
    TdmCropActivity& store = Store();
    if (aHeading.compare(QLatin1String("Tests"), Qt::CaseInsensitive) == 0) {
        dbgrdMonitorTest->SetDataSource(&store.dsActivityTestListHistory);
        fActivityType = TestsType;
    } else if (aHeading.compare(QLatin1String("Monitoring"), Qt::CaseInsensitive) == 0) {
        dbgrdMonitorTest->SetDataSource(&store.dsActivityMonitoringHistory);
        fActivityType = MonitoringType;
    } else {
        // If no heading has matched yet, the type is still 0 and the filter reads
        // ActivityTypeID=0.
        return;
    }
    dbgrdMonitorTest->SetColumns(kColumns);
}

void TFrmCropActivityMonitoringAndTest::InitActivity(int32_t aActivityHistoryID, int32_t aSeasonID)
{
    // The heading goes first because GetActivityFilter builds its text from the type set here.
    ApplyHeading(Main().Heading()->text());
    TfrmCropActivitySelectionBase::InitActivity(aActivityHistoryID, aSeasonID);
    ShowOpenedActivity(Store(), nullptr);
}

void TFrmCropActivityMonitoringAndTest::GetActivityFilter(QString& aFilter)
{
    // Tests give ActivityTypeID=50 and monitoring gives ActivityTypeID=65.
    aFilter = QStringLiteral("ActivityTypeID=%1").arg(fActivityType);
}

double TFrmCropActivityMonitoringAndTest::TickedArableArea()
{
    // No list counts as no area. Callers have to allow for 0, since they divide by this value.
    const TCropTickedNodeListPtr ticked = Main().GetPaddocksToDoThisActivityOn(true, false);
    if (!ticked)
        return 0;
    TMvTable& paddocks = Store().tblPaddock;
    const bool filtered = paddocks.Filtered();
    // The filter is lifted so that a ticked paddock it hides is still found, and its former state
    // is put back after the sum. A paddock that is not found adds nothing: areas of 12.5 and 7.5
    // with a third one missing give 20.
    paddocks.SetFiltered(false);
    double area = 0;
    for (const TCropTickedNode& node : *ticked)
        if (paddocks.FindKey({node.fPaddockID}))
            area += Num(paddocks, QStringLiteral("ArableArea"));
    paddocks.SetFiltered(filtered);
    return area;
}

void TFrmCropActivityMonitoringAndTest::NewActivity()
{
    // The basis gets its cost later, with the choice of an activity. With nothing ticked the area
    // is 0, which ActivityChosen takes as the sign to read it again.
    fOriginalArea = TickedArableArea();
}

void TFrmCropActivityMonitoringAndTest::LoadActivity(int32_t, int32_t)
{
    TMvMemTable& activity = Store().tblActivityHistory;
    fCosts->ShowActivity();
    // Area and cost come from the same stored row and so belong together: 300 stored for 20 ha
    // becomes 450 when 30 ha are ticked.
    fOriginalArea = Num(activity, QStringLiteral("ActivityArea"));
    fOriginalActivityCost = Num(activity, QStringLiteral("ActivityCost"));
}

void TFrmCropActivityMonitoringAndTest::ActivityChosen()
{
    TMvMemTable& activity = Store().tblActivityHistory;
    const int32_t chosen = Int(activity, QStringLiteral("ActivityID"));
    // Without a set-up row for the chosen activity, the cost and the basis stay as they were.
    if (!LocateActivitySetup(ltActivities, chosen))
        return;
    const double setupCost =
        RoundToCurrency(Num(ltActivities, QStringLiteral("TotalActivityCost")));
    BeginEdit(activity);
    PutMoney(activity, QStringLiteral("ActivityCost"), setupCost);
    // The basis takes the rounded amount that was also written to the row. UpdateCost reads it
    // below, so it has to be set before that call.
    fOriginalActivityCost = setupCost;
    // A new activity opened before its paddocks were ticked: the set-up's cost is for the
    // paddocks ticked now.
    if (fOriginalArea == 0)
        fOriginalArea = TickedArableArea();
    UpdateCost();
    Controller().UpdateActivityCostPerHectare();
    TMvDataSource* rows = dbgrdMonitorTest->DataSource();
    // There is no data source until a heading has matched, and the chosen list may be empty.
    if (rows) {
        rows->DataSetChanged();
        if (!rows->DataSet()->IsEmpty()) {
            rows->DataSet()->First();
            dbgrdMonitorTest->scrollToTop();
        }
    }
    if (dbgrdMonitorTest->isEnabled() && dbgrdMonitorTest->isVisible())
        dbgrdMonitorTest->setFocus();
}

// --- the cost ------------------------------------------------------------------------------------

void TFrmCropActivityMonitoringAndTest::UpdateCost()
{
    TMvMemTable& activity = Store().tblActivityHistory;
    const double area = TickedArableArea();
    BeginEdit(activity);
    // Both areas are divisors, the original one for the factor and the ticked one for the cost per
    // hectare, so neither may be 0.
    if (area != 0 && fOriginalArea != 0) {
        // A basis of 200 for 10 ha with 15 ha ticked gives 2 * 150 = 300, or 20 per hectare.
        // Ticking back to 10 ha gives 200 again, because the basis does not change here.
        const double cost = fOriginalActivityCost / 100 * (area / fOriginalArea * 100);
        PutMoney(activity, QStringLiteral("ActivityCost"), cost);
        PutMoney(activity, QStringLiteral("ActivityCostPerHectare"), cost / area);
        fCosts->Show(cost, cost / area);
    } else {
        // The cost per hectare is left alone in the row and in its edit. The basis stays too, so
        // ticking a paddock again brings the cost back.
        PutMoney(activity, QStringLiteral("ActivityCost"), 0);
        fCosts->Show(0, edtActCostPH->Value());
    }
}

void TFrmCropActivityMonitoringAndTest::CostEditExit()
{
    // The cost as it stands is for the paddocks ticked now, which later ticks scale from.
    fOriginalActivityCost = edtActivityCost->Value();
    // Cost and area have to change together: 250 entered for 20 ha becomes 375 once 30 ha are
    // ticked.
    fOriginalArea = TickedArableArea();
}

// --- the grid, the buttons and read-only ---------------------------------------------------------

bool TFrmCropActivityMonitoringAndTest::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aWatched == dbgrdMonitorTest && aEvent->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(aEvent);
        const QModelIndex at = dbgrdMonitorTest->currentIndex();
        const QAbstractItemModel* model = dbgrdMonitorTest->model();
        // Tab leaves the grid just from the last cell of the last row. With the cost edit
        // disabled, as in read-only, the key goes on to the base.
        if (key->key() == Qt::Key_Tab && !key->modifiers().testFlag(Qt::ShiftModifier) &&
            at.isValid() && at.column() == model->columnCount() - 1 &&
            at.row() == model->rowCount() - 1 && edtActivityCost->isEnabled()) {
            edtActivityCost->setFocus(Qt::TabFocusReason);
            // Returning true consumes the key, so the grid does not move its own cursor as well.
            return true;
        }
    }
    return TfrmCropActivitySelectionBase::eventFilter(aWatched, aEvent);
}

void TFrmCropActivityMonitoringAndTest::PostResult()
{
    // The post reads the rows again: the cursor stays on its cell.
    const QModelIndex at = dbgrdMonitorTest->currentIndex();
    dbgrdMonitorTest->Model()->PostEdits();
    // Rereading may leave fewer rows and can make the old index stale, so just its row and column
    // numbers are used, to build a new one.
    if (at.isValid() && at.row() < dbgrdMonitorTest->model()->rowCount()) {
        const QScopedValueRollback skipping(fSkippingLabels, true);
        dbgrdMonitorTest->setCurrentIndex(dbgrdMonitorTest->model()->index(at.row(), at.column()));
    }
}

void TFrmCropActivityMonitoringAndTest::SkipLabelCell(const QModelIndex& aCurrent,
                                                      const QModelIndex& aPrevious)
{
    const TCropEditGridModel& model = *dbgrdMonitorTest->Model();
    // setCurrentIndex emits currentChanged, which enters this method again; the flag ends that
    // inner call.
    if (fSkippingLabels || !aCurrent.isValid() || !model.ColumnIsReadOnly(aCurrent.column()))
        return;
    // The labels take no focus: the cursor goes on the way it came, cell by cell in reading
    // order, to the next result or note; back where it was when there is none that way.
    const int columns = model.columnCount();
    const bool forward =
        !aPrevious.isValid() || aCurrent.row() > aPrevious.row() ||
        (aCurrent.row() == aPrevious.row() && aCurrent.column() >= aPrevious.column());
    const int step = forward ? 1 : -1;
    // Cells are numbered in reading order. With 7 columns, going from Notes in row 0 (cell 6) to
    // Name in row 1 (cell 7) searches forward to cell 12, which is row 1, column 5, the Result.
    // Going back from there to cell 11 ends at cell 6.
    const int cells = model.rowCount() * columns;
    QModelIndex target = aPrevious;
    for (int cell = aCurrent.row() * columns + aCurrent.column() + step; cell >= 0 && cell < cells;
         cell += step)
        if (!model.ColumnIsReadOnly(cell % columns)) {
            target = model.index(cell / columns, cell % columns);
            break;
        }
    if (!target.isValid())
        return;
    const QScopedValueRollback skipping(fSkippingLabels, true);
    dbgrdMonitorTest->setCurrentIndex(target);
}

bool TFrmCropActivityMonitoringAndTest::SaveActivityDetails()
{
    // The text in an open editor has to reach the model first, or the post would miss it. The
    // result of the post is what the caller gets.
    dbgrdMonitorTest->CommitOpenEditor();
    return dbgrdMonitorTest->Model()->PostEdits();
}

void TFrmCropActivityMonitoringAndTest::btnOpenProductsClick()
{
    if (fActivityType == MonitoringType)
        Host().ShowMonitoringSetupDialog();
    else
        Host().ShowTestSetupDialog();
    // Templates edited in the set-up reach the rows.
    ComboActivityCloseUp(true);
    // Called directly because the combo's activated signal comes from the user's choice, not from
    // code. The set-up's cost replaces the present one, also one typed by hand.
    ActivityChosen();
}

void TFrmCropActivityMonitoringAndTest::btnNotesClick()
{
    ShowActivityNotes(Store(), this, IsReadOnly());
}

void TFrmCropActivityMonitoringAndTest::SetIsReadOnly(bool aValue)
{
    TfrmCropActivitySelectionBase::SetIsReadOnly(aValue);
    // In Qt a child of a disabled widget is disabled too, so the panels around the grid are opened
    // again after the base's handling. Typing is then stopped through SetEditable.
    for (QWidget* open : {pnlClient, pnlSelectionClient, pnlMonitoring})
        open->setEnabled(true);
    // The rows can still be read and scrolled.
    dbgrdMonitorTest->setEnabled(true);
    dbgrdMonitorTest->SetEditable(!aValue);
    pnlCosts->setEnabled(!aValue);
    EnableOtherButtons(!aValue, {btnNotes, btnCancel});
}
