/*
 * Edits the labour or machinery cost rows of an activity in a grid, with a lookup combo laid over
 * one column and the whole edit held in a memory transaction. The shared base builds its controls
 * from a TSpec, while the two derived dialogs supply the titles, the closing signal key and the
 * store register that takes the name of the field being worked in. Control runs from the
 * constructor, which sets placeholder titles, through FormBaseShow, which begins the transaction,
 * to showEvent, which sets the final titles. Save commits and then signals the controller; Cancel,
 * reject and a destructor that finds the transaction still open roll back.
 */
#include "crops/forms/activities/CropActivityCostDetailsH.h"

#include "core/options/QvLocaleFormatController.h"
#include "core/options/QvLocaleFormatHelper.h"
#include "crops/forms/setup/CropGridCellEditorP.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityD.h"
#include "crops/model/CropUnitsP.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbTable.h"
#include "ui/controls/MvDBGrid.h"
#include "ui/controls/MvDBLookupCombo.h"
#include "ui/controls/MvDataSource.h"
#include "ui/controls/MvGridEditable.h"
#include "ui/controls/MvGridHelpers.h"
#include "ui/forms/Qv.UI.HighDPI.h"
#include "ui/forms/Qv.UI.ImageNames.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* Button(QWidget* aParent, const QString& aName, const QString& aCaption)
{
    auto* button = new QPushButton(aCaption, aParent);
    button->setObjectName(aName);
    // In a dialog Qt lets Enter press an auto-default button; with that off, Enter stays free for
    // moving through the grid cells.
    button->setAutoDefault(false);
    return button;
}

// Makes one tab-separated column entry for the grid: field, width, title, read-only flag.
// Entry("LabourCost", 8, "Cost", true) gives LabourCost, 8, Cost and T with tabs between. Title
// and flag go in through one arg call, so a percent mark with a digit inside a title is not taken
// for a place to fill.
QString Entry(const char* aField, int aWidth, const QString& aTitle, bool aReadOnly = false)
{
    return QStringLiteral("%1\t%2\t%3\t%4")
        .arg(QLatin1String(aField))
        .arg(aWidth)
        .arg(aTitle, aReadOnly ? QStringLiteral("T") : QStringLiteral("F"));
}

} // namespace

// --- the shared part
// ------------------------------------------------------------------------------

TFrmCropActivityCostDetailsBase::TFrmCropActivityCostDetailsBase(TdmCropActivity& aStore,
                                                                 TMvMemTable& aTable,
                                                                 TMvDataSource& aSource,
                                                                 const TSpec& aSpec,
                                                                 QWidget* aParent)
    : TfrmMvStayOnTop(aParent)
    , fStore(aStore)
    , fTable(aTable)
    , fSource(aSource)
    , fSpec(aSpec)
    , lfcCostDetails(std::make_unique<TQvLocaleFormatController>())
{
    setAttribute(Qt::WA_DeleteOnClose);
    // FormCreate: the calculations start from no changed cost field.
    fStore.SetCostField(QString());
    fLookup = std::make_unique<TDbTable>();
    fLookup->SetDatabase(&fStore.Database());
    fLookup->SetTableName(aSpec.LookupTable);
    bool named = false;
    // LookupIndex may be the name of an index or a list of fields. It is taken as a name when the
    // table definition has an index so called, whatever the case of its letters, and as field
    // names otherwise.
    for (const TDbIndexDef& index : fStore.Database().TableDefinition(aSpec.LookupTable).Indices)
        named = named || index.Name.compare(aSpec.LookupIndex, Qt::CaseInsensitive) == 0;
    if (named)
        fLookup->SetIndexName(aSpec.LookupIndex);
    else
        fLookup->SetIndexFieldNames(aSpec.LookupIndex);
    fLookup->Open();
    fLookupSource = std::make_unique<TMvDataSource>();
    fLookupSource->SetDataSet(fLookup.get());
    BuildControls(aSpec);
}

TFrmCropActivityCostDetailsBase::~TFrmCropActivityCostDetailsBase()
{
    // Closed without Save or Cancel: nothing the dialog did stays.
    if (fInTransaction) {
        // A row still being edited or inserted is dropped first, so that the rollback meets a
        // table in browse state.
        if (fTable.State() != TDbDataSetState::dsBrowse)
            fSource.Cancel();
        EndTransaction(false);
    }
    // The grid and the combo are child widgets, which Qt destroys after the members of this class.
    // They let go of the sources here, because fLookupSource and fLookup are gone by then.
    fCombo->SetDataSource(nullptr);
    fCombo->SetLookupSource(nullptr);
    fGrid->SetDataSource(nullptr);
}

// Builds the controls from the spec in an order that matters: the grid comes before the combo, and
// both before the cell editor that ties them together. The spec's object names are needed later,
// since the derived constructors find their Clear button by name.
void TFrmCropActivityCostDetailsBase::BuildControls(const TSpec& aSpec)
{
    setObjectName(aSpec.FormName);
    setWindowTitle(aSpec.Caption);
    resize(620, 260);
    grpMachineCosts = new QGroupBox(this);
    grpMachineCosts->setObjectName(QStringLiteral("grpMachineCosts"));

    pnlTop = new QWidget(grpMachineCosts);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    btnNew = Button(pnlTop, QStringLiteral("btnNew"), QString());
    btnDelete = Button(pnlTop, QStringLiteral("btnDelete"), QString());
    auto* top = new QHBoxLayout(pnlTop);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(btnNew);
    top->addWidget(btnDelete);
    top->addStretch(1);

    fGrid = new TMvDBGrid(grpMachineCosts);
    fGrid->setObjectName(aSpec.GridName);
    fGrid->SetOptions(fGrid->Options() | TMvDBGrid::dgConfirmDelete);
    fGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fGrid->SetDataSource(&fSource);
    fGrid->OnKeyDown = [this](QObject* aSender, int& aKey, Qt::KeyboardModifiers aShift) {
        if (aKey == Qt::Key_Return || aKey == Qt::Key_Enter) {
            // Enter moves on to the next cell, and from the last to the next row's first.
            const QModelIndex current = fGrid->currentIndex();
            QAbstractItemModel* model = fGrid->model();
            if (current.isValid()) {
                const bool last = current.column() + 1 >= model->columnCount();
                // With six columns, Enter in column 5 of row 2 goes to column 0 of row 3. After
                // the last cell of the last row the model has no valid index to give, and the
                // current cell stays where it is.
                const QModelIndex next = last ? model->index(current.row() + 1, 0)
                                              : model->index(current.row(), current.column() + 1);
                if (next.isValid())
                    fGrid->setCurrentIndex(next);
            }
            aKey = 0;
            return;
        }
        HandleGridDeleteKey(aSender, aKey, aShift);
    };
    // Both objects are watched because Qt delivers focus events to the grid itself but mouse
    // events to its viewport.
    fGrid->installEventFilter(this);
    fGrid->viewport()->installEventFilter(this);

    // The lookup editor of its column, shown over the current cell of that column.
    fCombo = new TMvDBLookupCombo;
    fCombo->setObjectName(aSpec.ComboName);
    fCombo->SetLookupSource(fLookupSource.get());
    fCombo->SetLookupField(aSpec.LookupKey);
    QStringList listed;
    // Each listed field serves as its own title, so "Make" becomes an entry of width 20 titled
    // Make.
    for (const QString& field : aSpec.LookupFields)
        listed << QStringLiteral("%1\t20\t%1\tF").arg(field);
    fCombo->SetSelected(listed);
    fCombo->SetDataSource(&fSource);
    fCombo->SetDataField(aSpec.ComboKey);
    // The column list and the permission to edit are passed as functions, so the editor asks for
    // the present state each time. ApplyTitles replaces the columns later, and rows and the
    // read-only flag change while the dialog is open.
    fComboCell = new TGridCellEditor(
        fGrid, fCombo, aSpec.ComboColumn, [this] { return fGrid->Model()->ColumnFields(); },
        [this] { return !fIsReadOnly && !fTable.IsEmpty(); });
    // The activated signal comes from a choice by the user and not from a change made in code. The
    // name reported can differ from the key written: the labour dialog writes LabourID but reports
    // LabourName.
    connect(fCombo, &QComboBox::activated, this,
            [this] { SetChangedField(fSpec.ComboChangedField); });

    pnlBottom = new QWidget(grpMachineCosts);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    QPushButton* clear = Button(pnlBottom, aSpec.ClearName, QStringLiteral("Clear"));
    btnCancel = Button(pnlBottom, QStringLiteral("btnCancel"), QStringLiteral("Cancel"));
    btnSave = Button(pnlBottom, QStringLiteral("btnSave"), QStringLiteral("&Save"));
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(clear);
    bottom->addStretch(1);
    bottom->addWidget(btnCancel);
    bottom->addWidget(btnSave);

    auto* group = new QVBoxLayout(grpMachineCosts);
    group->addWidget(pnlTop);
    group->addWidget(fGrid, 1);
    group->addWidget(pnlBottom);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grpMachineCosts);

    connect(btnNew, &QPushButton::clicked, this, &TFrmCropActivityCostDetailsBase::btnNewClick);
    connect(btnDelete, &QPushButton::clicked, this,
            &TFrmCropActivityCostDetailsBase::btnDeleteClick);
    connect(clear, &QPushButton::clicked, this, &TFrmCropActivityCostDetailsBase::btnClearClick);
    connect(btnSave, &QPushButton::clicked, this, &TFrmCropActivityCostDetailsBase::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this,
            &TFrmCropActivityCostDetailsBase::btnCancelClick);
    // This is tied to the selection model the grid has now. Giving the grid another model would
    // bring a new selection model and lose the connection, and with it the field register and the
    // placing of the combo.
    connect(fGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { CurrentCellChanged(); });
    // Comes last because it walks the finished panels and ends in PlaceCombo, which needs
    // fComboCell.
    SetIsReadOnly(false);
}

// Disables everything first and then reopens what a reader needs: the grid for looking through the
// rows, and Cancel for leaving. The lookup combo follows through the permission function given to
// its cell editor, which PlaceCombo consults again.
void TFrmCropActivityCostDetailsBase::SetIsReadOnly(bool aValue)
{
    fIsReadOnly = aValue;
    for (QWidget* control : grpMachineCosts->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        control->setEnabled(!aValue);
    for (QWidget* control : pnlTop->findChildren<QWidget*>())
        control->setEnabled(!aValue);
    // The buttons are disabled one by one, not just through their panel. Qt leaves a child that
    // was disabled itself disabled when its parent is enabled again, so Save and Clear stay off
    // once pnlBottom is reopened for Cancel.
    for (QWidget* control : pnlBottom->findChildren<QWidget*>())
        control->setEnabled(!aValue);
    pnlBottom->setEnabled(true);
    btnCancel->setEnabled(true);
    fGrid->setEnabled(true);
    SetGridEditable(fGrid, !aValue);
    PlaceCombo();
}

QString TFrmCropActivityCostDetailsBase::CurrencyText(const QString& aText) const
{
    return lfcCostDetails->FormatHelpers()->CurrencyText(aText);
}

// Picks the 16-pixel images for the present display scale, so it has to run again after each
// change of resolution.
void TFrmCropActivityCostDetailsBase::SetGlyphs()
{
    const auto glyph = [this](QPushButton* aButton, const char* aName) {
        aButton->setIcon(QIcon(TDisplayScaling::ResourceImage(
            TResImageNames::ImageNameForDisplayScale(16, QLatin1String(aName), ScaleFactor()))));
    };
    glyph(btnNew, "symbol-add");
    glyph(btnDelete, "trash");
}

void TFrmCropActivityCostDetailsBase::FormBaseShow()
{
    TfrmMvStayOnTop::FormBaseShow();
    SetGlyphs();
    // The flag keeps a second show from beginning another transaction inside the first.
    // PrepareTitles runs just here, so the titles that depend on data are worked out once for each
    // transaction.
    if (!fInTransaction) {
        fTable.StartTransaction();
        fInTransaction = true;
        PrepareTitles();
    }
}

void TFrmCropActivityCostDetailsBase::showEvent(QShowEvent* aEvent)
{
    TfrmMvStayOnTop::showEvent(aEvent);
    // FormActivate
    if (!fActivated) {
        // Set before ApplyTitles, because GridColumns asks Activated to choose between the
        // placeholder titles and those with the locale's currency text.
        fActivated = true;
        ApplyTitles();
    }
}

// Called twice: by the derived constructor with placeholder titles, and at the first activation
// with the final ones. The field list goes into the grid first, as the colours set below depend on
// what the grid then reports about its columns.
void TFrmCropActivityCostDetailsBase::ApplyTitles()
{
    const QStringList columns = GridColumns();
    fGrid->SetSelected(columns);
    // Every title but the lookup column's stands right; the columns the user cannot type
    // into are grey.
    QStringList right;
    const QColor grey = palette().color(QPalette::Button);
    for (const QString& entry : columns) {
        // The field name is the part before the first tab, so the entry for CostPerHectare yields
        // just that name. An invalid QColor takes the place of grey for a column that can be typed
        // into.
        const QString field = entry.section(u'\t', 0, 0);
        if (field.compare(fSpec.ComboColumn, Qt::CaseInsensitive) != 0)
            right << field;
        fGrid->Model()->SetFieldBackground(field, fGrid->ColumnReadOnly(field) ? grey : QColor());
    }
    fGrid->Model()->SetRightTitles(right);
    // Skipped during construction, when the grid does not yet have the width it will be shown
    // with. The activation call and resizeEvent do the fitting later.
    if (isVisible())
        FitGridColumnsToWidth(fGrid);
    PlaceCombo();
}

void TFrmCropActivityCostDetailsBase::resizeEvent(QResizeEvent* aEvent)
{
    TfrmMvStayOnTop::resizeEvent(aEvent);
    if (isVisible())
        FitGridColumnsToWidth(fGrid);
    PlaceCombo();
}

void TFrmCropActivityCostDetailsBase::FormBaseAfterMonitorDpiChanged(int aOldDpi, int aNewDpi)
{
    TfrmMvStayOnTop::FormBaseAfterMonitorDpiChanged(aOldDpi, aNewDpi);
    SetGlyphs();
    if (isVisible())
        FitGridColumnsToWidth(fGrid);
}

// A click on the cell that is already current raises no currentChanged, so the mouse release has
// to report the field itself. The event is passed on to the base and not swallowed.
bool TFrmCropActivityCostDetailsBase::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // Entering the grid and a mouse release in it name the field of the selected column.
    if ((aWatched == fGrid->viewport() && aEvent->type() == QEvent::MouseButtonRelease) ||
        (aWatched == fGrid && aEvent->type() == QEvent::FocusIn))
        RecordSelectedField();
    return TfrmMvStayOnTop::eventFilter(aWatched, aEvent);
}

void TFrmCropActivityCostDetailsBase::RecordSelectedField()
{
    const int column = fGrid->currentIndex().column();
    const QStringList fields = fGrid->Model()->ColumnFields();
    // Without a current cell Qt gives column -1, and the register keeps the name it had.
    if (column >= 0 && column < fields.size())
        SetChangedField(fields[column]);
}

void TFrmCropActivityCostDetailsBase::CurrentCellChanged()
{
    RecordSelectedField();
    fGrid->viewport()->update();
    PlaceCombo();
}

void TFrmCropActivityCostDetailsBase::PlaceCombo()
{
    fComboCell->Place();
}

void TFrmCropActivityCostDetailsBase::btnNewClick()
{
    // The row being edited is stored before a new one is appended, so that pressing New does not
    // drop what was typed.
    if (fTable.State() != TDbDataSetState::dsBrowse)
        fSource.Post();
    fSource.Append();
    if (FocusNewRow())
        fGrid->setFocus();
    PlaceCombo();
}

void TFrmCropActivityCostDetailsBase::btnDeleteClick()
{
    if (fTable.IsEmpty())
        return;
    fSource.Delete();
    PlaceCombo();
}

void TFrmCropActivityCostDetailsBase::btnClearClick()
{
    // A new row not yet stored is cancelled, not deleted. The loop then removes the first row
    // until none is left, so it relies on each Delete taking a row away. All this lies inside the
    // transaction, and Cancel brings the rows back.
    if (fTable.State() == TDbDataSetState::dsInsert)
        fSource.Cancel();
    fSource.First();
    while (!fTable.IsEmpty())
        fSource.Delete();
    PlaceCombo();
}

void TFrmCropActivityCostDetailsBase::btnSaveClick()
{
    // The pending row is posted first, so that the commit includes it.
    if (fTable.State() != TDbDataSetState::dsBrowse)
        fSource.Post();
    EndTransaction(true);
    // The signal follows the commit, so whoever recomputes on this key finds the saved rows.
    // CloseKey tells labour and machinery apart.
    fStore.Controller().SendActivitySignal(CloseKey(), QString(), nullptr, -1);
    Finish(mrOk);
}

void TFrmCropActivityCostDetailsBase::btnCancelClick()
{
    if (fTable.State() != TDbDataSetState::dsBrowse) {
        // Whichever way is taken, the row has left its edit state before the rollback. For labour
        // the row is posted and then undone with the rest.
        if (PostBeforeCancel())
            fSource.Post();
        else
            fSource.Cancel();
    }
    EndTransaction(false);
    Finish(mrCancel);
}

void TFrmCropActivityCostDetailsBase::reject()
{
    // Escape reaches a Qt dialog as reject, so it takes the same road as the Cancel button and
    // rolls back. There is no loop, because Finish calls the base's done and not reject.
    btnCancelClick();
}

void TFrmCropActivityCostDetailsBase::EndTransaction(bool aCommit)
{
    if (!fInTransaction)
        return;
    // Lowered before the commit or rollback, which makes a second call do nothing. The destructor
    // relies on this after Save or Cancel.
    fInTransaction = false;
    if (aCommit)
        fTable.Commit();
    else
        fTable.Rollback();
    // The rows put back are shown wherever the rows are.
    fSource.DataSetChanged();
}

void TFrmCropActivityCostDetailsBase::Finish(int aResult)
{
    fCombo->hide();
    TfrmMvStayOnTop::done(aResult);
}

// --- labour
// ----------------------------------------------------------------------------------------

TFrmLabourActivityCostDetails::TFrmLabourActivityCostDetails(TdmCropActivity& aStore,
                                                             QWidget* aParent)
    : TFrmCropActivityCostDetailsBase(
          aStore, aStore.tblLabourCostHistory, aStore.dsLabourCostHistory,
          {QStringLiteral("FrmLabourActivityCostDetails"),
           QStringLiteral("Labour Cost Details"),
           QStringLiteral("dbgrdLabourCosts"),
           QStringLiteral("cxButton1"),
           QStringLiteral("comboLabours"),
           QStringLiteral("LabourName"),
           QStringLiteral("LabourID"),
           QStringLiteral("LabourName"),
           QStringLiteral("Client"),
           QStringLiteral("Client Id"),
           QStringLiteral("Client Id"),
           {QStringLiteral("Client Name"), QStringLiteral("Client Given Name"),
            QStringLiteral("Client Contact")}},
          aParent)
{
    // BuildControls keeps the Clear button in a local variable, so it is fetched by the name given
    // in the spec above. The two names must stay the same, or the pointer is null.
    cxButton1 = pnlBottom->findChild<QPushButton*>(QStringLiteral("cxButton1"));
    fActivityArea = fStore.tblActivityHistory.FieldValue(QStringLiteral("ActivityArea")).toDouble();
    // Called here and not in the base constructor, because GridColumns is pure virtual there and
    // the derived version is reachable only once this class is being constructed.
    ApplyTitles();
}

QString TFrmLabourActivityCostDetails::CloseKey() const
{
    return QStringLiteral("fCLabourActivityCost_Close");
}

void TFrmLabourActivityCostDetails::SetChangedField(const QString& aField)
{
    fStore.SetLabourField(aField);
}

// Follows two steps from the activity: its ActivityID finds the cost template, and the template's
// RateUnitID finds the unit. Both filters are switched off first, so that a filter left on either
// table cannot hide the row. An activity without a template keeps the default titles for hours and
// rate.
void TFrmLabourActivityCostDetails::PrepareTitles()
{
    TMvTable& templates = fStore.ltLabourCosts;
    templates.SetFiltered(false);
    if (!templates.FindKey({fStore.tblActivityHistory.FieldValue(QStringLiteral("ActivityID"))})) {
        ftxtCostPerHour = QStringLiteral("/ Hour");
        return;
    }
    TMvTable& units = fStore.ltMeasUnitLabCost;
    units.SetFiltered(false);
    if (!units.FindKey({templates.FieldValue(QStringLiteral("RateUnitID"))}))
        return;
    const QString abbrev = units.FieldValue(QStringLiteral("Abbrev")).toString();
    fHoursTitle = units.FieldValue(QStringLiteral("Abbrev Plural")).toString();
    ftxtCostPerHour = QStringLiteral("/ ") + abbrev;
    // A unit of time reads as area per unit, any other as unit per area. With the abbreviation
    // "hr" the rate title is "ha / hr"; with "t" for a unit that is not time it is "t / ha".
    fRateTitle =
        units.FieldValue(QStringLiteral("Measurement Type ID")).toInt() == TCropUnits::TimeType
            ? QStringLiteral("ha / ") + abbrev
            : abbrev + QStringLiteral(" / ha");
}

// The two figures marked true are closed to typing, and ApplyTitles greys them for that reason.
// Until activation the money titles use a plain dollar sign, because CurrencyText is called only
// from then on.
QStringList TFrmLabourActivityCostDetails::GridColumns() const
{
    const bool shown = Activated();
    return {
        Entry("LabourName", 16, QStringLiteral("Labour")),
        Entry("NumberOfHours", 8, fHoursTitle),
        Entry("CostPerHour", 8, shown ? CurrencyText(ftxtCostPerHour) : QStringLiteral("$/Hour")),
        Entry("HectarePerHour", 8, fRateTitle),
        Entry("LabourCost", 8,
              shown ? CurrencyText(QStringLiteral("Cost")) : QStringLiteral("Cost"), true),
        Entry("CostPerHectare", 8,
              shown ? CurrencyText(QStringLiteral("/ha")) : QStringLiteral("$/ha"), true)};
}

// --- machinery
// ------------------------------------------------------------------------------------

TFrmActivityMachineryCosts::TFrmActivityMachineryCosts(TdmCropActivity& aStore, QWidget* aParent)
    : TFrmCropActivityCostDetailsBase(aStore, aStore.tblMachineryCostHistory,
                                      aStore.dsMachineryCostHistory,
                                      {QStringLiteral("FrmActivityMachineryCosts"),
                                       QStringLiteral("Machine Cost Details"),
                                       QStringLiteral("dbgrdMachineCosts"),
                                       QStringLiteral("btnClear"),
                                       QStringLiteral("comboMachines"),
                                       QStringLiteral("MachineName"),
                                       QStringLiteral("MachineID"),
                                       QStringLiteral("MachineID"),
                                       QStringLiteral("Machinery"),
                                       QStringLiteral("Machine"),
                                       QStringLiteral("MachineID"),
                                       {QStringLiteral("MachineName"), QStringLiteral("Make"),
                                        QStringLiteral("Model"), QStringLiteral("Year")}},
                                      aParent)
{
    btnClear = pnlBottom->findChild<QPushButton*>(QStringLiteral("btnClear"));
    ApplyTitles();
}

QString TFrmActivityMachineryCosts::CloseKey() const
{
    return QStringLiteral("fCAMachineryCost_Close");
}

void TFrmActivityMachineryCosts::SetChangedField(const QString& aField)
{
    fStore.SetMachineryField(aField);
}

QStringList TFrmActivityMachineryCosts::GridColumns() const
{
    // Before activation "/hr" becomes "$/hr"; afterwards the locale helper forms the text.
    const auto money = [this](const char* aText) {
        return Activated() ? CurrencyText(QLatin1String(aText))
                           : QStringLiteral("$") + QLatin1String(aText);
    };
    // Two title lines: the group's above its columns'.
    const QString meter = QStringLiteral("Meter\n");
    const QString fuel = QStringLiteral("Fuel\n");
    // Only MachineryCost is closed to typing here. CostPerHectare can be edited, unlike the column
    // of the same name in the labour dialog. The fuel price title is built from both parts, "Fuel"
    // on the first line and "$/L" on the second before activation.
    return {Entry("MachineName", 16, QStringLiteral("Machine")),
            Entry("CostPerHour", 8, money("/hr")),
            Entry("WorkRate", 7, QStringLiteral("ha/hr")),
            Entry("StartHourMeter", 7, meter + QStringLiteral("Start")),
            Entry("FinishHourMeter", 7, meter + QStringLiteral("Finish")),
            Entry("TotalHours", 7, QStringLiteral("Hours")),
            Entry("FuelperHour", 7, fuel + QStringLiteral("L/hr")),
            Entry("FuelCostperLitre", 7, fuel + money("/L")),
            Entry("TotalFuel", 7, fuel + QStringLiteral("Litres")),
            Entry("MachineryCost", 8, money("Total"), true),
            Entry("CostPerHectare", 8, money("/ha"))};
}
