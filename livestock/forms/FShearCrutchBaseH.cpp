/*
 * Runs the entry form for shearing and crutching, from choosing animals to storing one detail row
 * for each animal or mob of an event. mtblAnimalGrid holds the animals: selection signals fill it
 * for a new event, ShowActivityTotals for a stored one. The inputs show totals, which
 * SaveActivityDetails divides among the rows and ShowActivityTotals adds up again. Fleece figures
 * are typed and recalculated from one another, or taken from the delivery form, which is created
 * on demand and freed after a save, cancel or close. Edits are saved by actSaveExecute here, other
 * states by the base class.
 */
#include "livestock/forms/FShearCrutchBaseH.h"

#include "core/signals/mvSignalClient.h"
#include "livestock/FActivityDataModuleD.h"
#include "livestock/FActivityTypesP.h"
#include "livestock/FAnimalClassesP.h"
#include "livestock/FDataAccessD.h"
#include "livestock/forms/FDeliveryGridFormH.h"
#include "livestock/forms/FLivestockMainI.h"
#include "livestock/forms/FShearCrutchLinksI.h"
#include "livestock/forms/FShearCrutchMobDetailsH.h"
#include "platform/db/QvDb.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/cardfile/CardFileSetupH.h"
#include "ui/controls/MvCurrencyEdit.h"
#include "ui/controls/MvDBLookupCombo.h"
#include "ui/controls/MvDataSource.h"
#include "ui/controls/MvDateTimePicker.h"
#include "ui/forms/MvMsgBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>

#include <cmath>
#include <utility>

namespace {

// Used both as the name of the detail table and as the EventDetails value of the events this form
// creates.
const QString ShearCrutchEvents = QStringLiteral("ShearCrutchEvents");
const QString IndividualAnimal = QStringLiteral("Individual Animal (1)");

// The amounts divided among the animals: input field and column.
struct TDividedAmount
{
    const char* Column;
    // The total as shown on the form; writeAmounts multiplies it by a row's share.
    double Value;
};

} // namespace

TfrmShearCrutchBase::TfrmShearCrutchBase(TMainDatabaseFactory aDatabase,
                                         TActivityFormType aFormType, QWidget* parent)
    : TfrmActivityBase(std::move(aDatabase), parent)
{
    setObjectName(aFormType == aftMob ? QStringLiteral("frmShearCrutchMobs")
                                      : QStringLiteral("frmShearCrutchBase"));
    setWindowTitle(QStringLiteral("Shearing/Crutching"));
    SetActivityFormType(aFormType);
    SetActivityType(atShearCrutch);
    BuildControls();
    fAnimalSelectionRequired = true;
    LastRecordedValue = 0;
    fLaunchedFromInventory = false;
    TActivityDataModule& data = ActivityDataModule();
    dsShearCrutchEvents = new TMvDataSource(this);
    dsShearCrutchEvents->setObjectName(QStringLiteral("dsShearCrutchEvents"));
    // LoadActivity looks a row up by event and animal in that order, which needs this index to be
    // the active one.
    data.tblShearCrutchEvents().SetIndexName(QStringLiteral("idxEventIDAnimalID"));
    dsShearCrutchEvents->SetDataSet(&data.tblShearCrutchEvents());
    SetDetailsDataSource(dsShearCrutchEvents, &data.tblShearCrutchEvents());
    // Changes of the animal selection arrive under this key in sigActivityBaseSignalChange. The
    // destructor gives the key back.
    sigActivityBase->RegisterKey(QStringLiteral("fAGC"));
    TDbTable& client = *data.GetTableFromName(QStringLiteral("Client"));
    // Sorts the clients by name, the column that the contractor list shows.
    client.SetIndexFieldNames(QStringLiteral("Client Name"));
    dsClient = new TMvDataSource(this);
    dsClient->setObjectName(QStringLiteral("dsClient"));
    dsClient->SetDataSet(&client);
    for (const char* table : {"Client", "ShearCrutchEvents", "MeasUnit", "Fleece"}) {
        // The tables belong to the data module and may be open already, so each is opened only
        // when it is not active.
        TDbTable& opened = *data.GetTableFromName(QLatin1String(table));
        if (!opened.Active())
            opened.Open();
    }
    // The source was attached before the client table was sure to be open, so it is told to read
    // the data set again before the combo uses it.
    dsClient->DataSetChanged();
    cmbContractor->SetLookupSource(dsClient);
    cmbContractor->SetLookupField(QStringLiteral("Client ID"));
    cmbContractor->SetSelected({QStringLiteral("Client Name")});
    cmbContractor->SetDataSource(dsShearCrutchEvents);
    cmbContractor->SetDataField(QStringLiteral("ContractorID"));
    lblDescription->setText(TActivityNames::ActivityName(atShearCrutch));
    TfrmActivityBase::HookSelectAllOnMouseUp(pnlMain);
}

TfrmShearCrutchBase::~TfrmShearCrutchBase()
{
    // The inputs still exist while this body runs and are destroyed later. Without the filter,
    // their last events no longer reach a form that is being taken apart.
    for (const TFleeceInput input :
         {TFleeceInput::Bales, TFleeceInput::Net, TFleeceInput::Clean, TFleeceInput::Total,
          TFleeceInput::PerBale, TFleeceInput::CPerUnit})
        FleeceEdit(input)->removeEventFilter(this);
    sigActivityBase->UnRegisterKey(QStringLiteral("fAGC"));
    FreeDeliveryForm();
    // The combo lets go of its sources before they lose their data sets below.
    cmbContractor->SetDataSource(nullptr);
    cmbContractor->SetLookupSource(nullptr);
    TDbTable& details = ActivityDataModule().tblShearCrutchEvents();
    // The table outlives the form in the data module. A row still being added or edited is dropped
    // here, or the next user of the table would find it unfinished.
    if (details.Active() && details.State() != TDbDataSetState::dsBrowse)
        details.Cancel();
    dsShearCrutchEvents->SetDataSet(nullptr);
    dsClient->SetDataSet(nullptr);
}

void TfrmShearCrutchBase::SetLaunchedFromInventory(int32_t aDeliveryID, const QString& aFilter,
                                                   int32_t aStorageID, int32_t aLocationID,
                                                   int32_t aClientID)
{
    // These values are only kept here. ReopenInventory hands them back after the save, cancel or
    // close, so the inventory can return to the delivery it was left at.
    fLaunchedFromInventory = true;
    fLaunchedFromInventoryDeliveryID = aDeliveryID;
    fCurrentInventoryFilter = aFilter;
    fCurrentSelectedStorage = aStorageID;
    fCurrentSelectedLocation = aLocationID;
    fCurrentSelectedClient = aClientID;
}

void TfrmShearCrutchBase::BuildControls()
{
    auto* layout = new QGridLayout(pnlMain);
    auto label = [this](const QString& aCaption, const char* aName) {
        auto* l = new QLabel(aCaption, pnlMain);
        l->setObjectName(QLatin1String(aName));
        return l;
    };
    auto lineEdit = [](QWidget* aParent, const char* aName) {
        auto* edit = new QLineEdit(aParent);
        edit->setObjectName(QLatin1String(aName));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return edit;
    };
    auto currency = [](QWidget* aParent, const char* aName) {
        auto* edit = new TMvCurrencyEdit(aParent);
        edit->setObjectName(QLatin1String(aName));
        edit->SetUseCurrencySymbol(true);
        edit->SetUseThousandSeparator(true);
        edit->SetDecimalPlaces(2);
        // Negative amounts are accepted in all the currency inputs, down to the minimum set below.
        edit->SetAllowNegative(true);
        edit->SetMinValue(-1e12);
        edit->SetMaxValue(1e12);
        edit->setMaxLength(20);
        return edit;
    };

    cmbActivityType = new QComboBox(pnlMain);
    cmbActivityType->setObjectName(QStringLiteral("cmbActivityType"));
    // The position in this list is what gets stored as ActivityTypeID: 0 for shearing, 1 for
    // crutching. Reordering the items would change the meaning of stored rows.
    cmbActivityType->addItems({QStringLiteral("Shearing"), QStringLiteral("Crutching")});
    layout->addWidget(label(QStringLiteral("Activity"), "lblActivityType"), 0, 0);
    layout->addWidget(cmbActivityType, 0, 1);

    edtNumHead = lineEdit(pnlMain, "edtNumHead");
    // The head count follows from the animal grid and the mob details dialog, so it cannot be
    // typed.
    edtNumHead->setReadOnly(true);
    btnMobDetails = new QPushButton(QStringLiteral("Details"), pnlMain);
    btnMobDetails->setObjectName(QStringLiteral("btnMobDetails"));
    layout->addWidget(label(QStringLiteral("No. of Head"), "lblNumHead"), 1, 0);
    layout->addWidget(edtNumHead, 1, 1);
    layout->addWidget(btnMobDetails, 1, 2);

    chkContractor = new QCheckBox(QStringLiteral("Contracted"), pnlMain);
    chkContractor->setObjectName(QStringLiteral("chkContractor"));
    cmbContractor = new TMvDBLookupCombo(pnlMain);
    cmbContractor->setObjectName(QStringLiteral("cmbContractor"));
    btnContractor = new QPushButton(QStringLiteral("..."), pnlMain);
    btnContractor->setObjectName(QStringLiteral("btnContractor"));
    layout->addWidget(chkContractor, 2, 0);
    layout->addWidget(cmbContractor, 2, 1);
    layout->addWidget(btnContractor, 2, 2);

    edtCost = currency(pnlMain, "edtCost");
    edtLabour = currency(pnlMain, "edtLabour");
    edtSaleNum = lineEdit(pnlMain, "edtSaleNum");
    edtSaleNum->setMaxLength(13);
    layout->addWidget(label(QStringLiteral("Cost"), "lblCost"), 3, 0);
    layout->addWidget(edtCost, 3, 1);
    layout->addWidget(label(QStringLiteral("Labour"), "lblLabour"), 4, 0);
    layout->addWidget(edtLabour, 4, 1);
    layout->addWidget(label(QStringLiteral("Sale No."), "lblSaleNum"), 5, 0);
    layout->addWidget(edtSaleNum, 5, 1);

    grpFleece = new QGroupBox(QStringLiteral("Fleece"), pnlMain);
    grpFleece->setObjectName(QStringLiteral("grpFleece"));
    auto* fleece = new QGridLayout(grpFleece);
    auto fleeceLabel = [this](const QString& aCaption, const char* aName) {
        auto* l = new QLabel(aCaption, grpFleece);
        l->setObjectName(QLatin1String(aName));
        return l;
    };
    edtBales = lineEdit(grpFleece, "edtBales");
    edtNet = lineEdit(grpFleece, "edtNet");
    lblNetUnit = fleeceLabel(QStringLiteral("kg"), "lblNetUnit");
    edtClean = lineEdit(grpFleece, "edtClean");
    lblCleanUnit = fleeceLabel(QStringLiteral("kg"), "lblCleanUnit");
    edtTotal = currency(grpFleece, "edtTotal");
    edtAvgPerBale = currency(grpFleece, "edtAvgPerBale");
    edtAvgCPerUnit = lineEdit(grpFleece, "edtAvgCPerUnit");
    lblAvgCPerUnit = fleeceLabel(QStringLiteral("c /kg"), "lblAvgCPerUnit");
    btnFleeceDetails = new QPushButton(QStringLiteral("Details"), grpFleece);
    btnFleeceDetails->setObjectName(QStringLiteral("btnFleeceDetails"));
    chkAutocalcPrices = new QCheckBox(QStringLiteral("Auto-calc from Details"), grpFleece);
    chkAutocalcPrices->setObjectName(QStringLiteral("chkAutocalcPrices"));
    // While this is ticked, the fleece figures count as coming from the delivery form, and typing
    // over one of them asks for confirmation first.
    chkAutocalcPrices->setChecked(true);
    fleece->addWidget(fleeceLabel(QStringLiteral("Bales"), "lblBales"), 0, 0);
    fleece->addWidget(edtBales, 0, 1);
    fleece->addWidget(fleeceLabel(QStringLiteral("Net"), "lblNet"), 1, 0);
    fleece->addWidget(edtNet, 1, 1);
    fleece->addWidget(lblNetUnit, 1, 2);
    fleece->addWidget(fleeceLabel(QStringLiteral("Clean"), "lblClean"), 2, 0);
    fleece->addWidget(edtClean, 2, 1);
    fleece->addWidget(lblCleanUnit, 2, 2);
    fleece->addWidget(fleeceLabel(QStringLiteral("Total"), "lblTotal"), 3, 0);
    fleece->addWidget(edtTotal, 3, 1);
    fleece->addWidget(edtAvgPerBale, 3, 2);
    fleece->addWidget(fleeceLabel(QStringLiteral("/bale"), "lblAvgPerBale"), 3, 3);
    fleece->addWidget(edtAvgCPerUnit, 4, 2);
    fleece->addWidget(lblAvgCPerUnit, 4, 3);
    fleece->addWidget(btnFleeceDetails, 5, 0);
    fleece->addWidget(chkAutocalcPrices, 5, 1, 1, 3);
    layout->addWidget(grpFleece, 6, 0, 1, 3);

    grpOtherExpenses = new QGroupBox(QStringLiteral("Other Expenses"), pnlMain);
    grpOtherExpenses->setObjectName(QStringLiteral("grpOtherExpenses"));
    auto* other = new QGridLayout(grpOtherExpenses);
    edtConsumables = currency(grpOtherExpenses, "edtConsumables");
    edtFees = currency(grpOtherExpenses, "edtFees");
    edtLevies = currency(grpOtherExpenses, "edtLevies");
    edtOther = currency(grpOtherExpenses, "edtOther");
    int row = 0;
    // The input captioned Freight is edtOther, and its amount is stored in the OtherCost column.
    for (auto [caption, edit] :
         {std::pair{"Consumables", edtConsumables}, std::pair{"Fees", edtFees},
          std::pair{"Levies", edtLevies}, std::pair{"Freight", edtOther}}) {
        auto* l = new QLabel(QLatin1String(caption), grpOtherExpenses);
        l->setObjectName(QStringLiteral("lbl") + QLatin1String(caption));
        other->addWidget(l, row, 0);
        other->addWidget(edit, row++, 1);
    }
    layout->addWidget(grpOtherExpenses, 7, 0, 1, 3);

    // The clicked signal comes from the user and not from setChecked, so loading an event does not
    // run these handlers.
    connect(chkContractor, &QCheckBox::clicked, this, [this] { chkContractorClick(); });
    connect(btnContractor, &QPushButton::clicked, this, [this] { btnContractorClick(); });
    connect(btnMobDetails, &QPushButton::clicked, this, [this] { btnMobDetailsClick(); });
    connect(btnFleeceDetails, &QPushButton::clicked, this, [this] { btnFleeceDetailsClick(); });
    connect(chkAutocalcPrices, &QCheckBox::clicked, this, [this] { chkAutocalcPricesClick(); });
    connect(chkApplyToAll, &QCheckBox::clicked, this, [this] { chkApplyToAllClick(); });
    // The activated signal fires for a choice made by the user, not for setCurrentIndex, so
    // showing a stored event does not start an edit.
    connect(cmbActivityType, &QComboBox::activated, this, [this] { BeginActivityEdit(); });
    for (const TFleeceInput input :
         {TFleeceInput::Bales, TFleeceInput::Net, TFleeceInput::Clean, TFleeceInput::Total,
          TFleeceInput::PerBale, TFleeceInput::CPerUnit}) {
        QLineEdit* edit = FleeceEdit(input);
        edit->installEventFilter(this);
        // Typing only marks the input as edited; FleeceInputEntered does the calculation later.
        // Text set by the program does not raise textEdited, so the results that Recalculate
        // writes into other inputs do not mark those as edited.
        connect(edit, &QLineEdit::textEdited, this, [this, input] { FleeceInputChanged(input); });
        // The figures follow a change once it is entered, not at every key.
        if (auto* money = qobject_cast<TMvCurrencyEdit*>(edit))
            money->OnEditValueChanged = [this, input](QObject*) { FleeceInputEntered(input); };
        else
            connect(edit, &QLineEdit::editingFinished, this,
                    [this, input] { FleeceInputEntered(input); });
    }
    for (QLineEdit* edit :
         {static_cast<QLineEdit*>(edtCost), static_cast<QLineEdit*>(edtLabour), edtSaleNum,
          static_cast<QLineEdit*>(edtConsumables), static_cast<QLineEdit*>(edtFees),
          static_cast<QLineEdit*>(edtLevies), static_cast<QLineEdit*>(edtOther)})
        connect(edit, &QLineEdit::textEdited, this, [this] { BeginActivityEdit(); });
    // The contractor controls stay hidden until the tick or a loaded row calls for them.
    cmbContractor->setVisible(false);
    btnContractor->setVisible(false);
}

bool TfrmShearCrutchBase::eventFilter(QObject* watched, QEvent* event)
{
    // Remembers an input's value when it gets the focus. FleeceInputChanged puts that value back
    // if the user decides against overwriting the figures from the delivery form.
    if (event->type() == QEvent::FocusIn)
        for (const TFleeceInput input :
             {TFleeceInput::Bales, TFleeceInput::Net, TFleeceInput::Clean, TFleeceInput::Total,
              TFleeceInput::PerBale, TFleeceInput::CPerUnit})
            if (watched == FleeceEdit(input))
                LastRecordedValue = FleeceValue(input);
    // The event is only observed here; whether it is consumed is left to the base class.
    return TfrmActivityBase::eventFilter(watched, event);
}

QLineEdit* TfrmShearCrutchBase::FleeceEdit(TFleeceInput aInput) const
{
    switch (aInput) {
    case TFleeceInput::Bales:
        return edtBales;
    case TFleeceInput::Net:
        return edtNet;
    case TFleeceInput::Clean:
        return edtClean;
    case TFleeceInput::Total:
        return edtTotal;
    case TFleeceInput::PerBale:
        return edtAvgPerBale;
    case TFleeceInput::CPerUnit:
        break;
    }
    // CPerUnit breaks out of the switch to get here, so the function returns an input on every
    // path.
    return edtAvgCPerUnit;
}

double TfrmShearCrutchBase::Number(const QLineEdit* aEdit)
{
    // Keeps digits, points and minus signs, so "$1,234.50" is read as 1234.5. Empty text, or text
    // such as "1-2" that is no number after filtering, gives 0.
    QString digits;
    for (const QChar c : aEdit->text())
        if (c.isDigit() || c == u'.' || c == u'-')
            digits += c;
    return digits.toDouble();
}

void TfrmShearCrutchBase::SetNumber(QLineEdit* aEdit, double aValue, int aDecimals)
{
    // The locale is fixed, not taken from the system, because Number expects a point as the
    // decimal sign and drops commas.
    QLocale locale(QLocale::English, QLocale::Australia);
    QString text = locale.toString(aValue, 'f', aDecimals);
    // Trailing zeros go, then a bare point: with two decimals 1234.5 becomes "1,234.50" and then
    // "1,234.5", and 12 becomes "12". With no decimals nothing is trimmed, so 100 keeps its zeros.
    if (aDecimals > 0 && text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    aEdit->setText(text);
}

double TfrmShearCrutchBase::FleeceValue(TFleeceInput aInput) const
{
    QLineEdit* edit = FleeceEdit(aInput);
    // A currency edit supplies its number directly; the plain inputs hold text that has to be
    // parsed.
    if (auto* money = qobject_cast<TMvCurrencyEdit*>(edit))
        return money->Value();
    return Number(edit);
}

void TfrmShearCrutchBase::SetFleeceValue(TFleeceInput aInput, double aValue)
{
    QLineEdit* edit = FleeceEdit(aInput);
    if (auto* money = qobject_cast<TMvCurrencyEdit*>(edit))
        money->SetValue(aValue);
    else
        SetNumber(edit, aValue, 2);
}

void TfrmShearCrutchBase::showEvent(QShowEvent* event)
{
    TfrmActivityBase::showEvent(event);
    // A spontaneous show event comes from the window system, for example when a minimised window
    // is restored. The form's state must survive that, so the set-up below is skipped.
    if (event->spontaneous())
        return;
    TDbTable& fleece = *ActivityDataModule().GetTableFromName(QStringLiteral("Fleece"));
    if (!fleece.Active())
        fleece.Open();
    fleece.First();
    // The weight unit comes from the first fleece row. An empty table leaves the kg captions from
    // BuildControls. The c/ caption also becomes the price caption of the delivery form.
    if (!fleece.Eof()) {
        const QString abbrev = ActivityDataModule().GetMeasUnitDesc(
            fleece.FieldByName(QStringLiteral("WeightUnitID")).AsInteger());
        lblNetUnit->setText(abbrev);
        lblCleanUnit->setText(abbrev);
        lblAvgCPerUnit->setText(QStringLiteral("c/") + abbrev);
    }
    AutoCalcWasUnchecked = false;
}

void TfrmShearCrutchBase::NewEvent()
{
    TfrmActivityBase::NewEvent();
    // If the base class did not enter the new state, no detail row is started.
    if (ActivityDataState() != adsNew)
        return;
    Events().FieldByName(QStringLiteral("EventDetails")).SetAsString(ShearCrutchEvents);
    TDbTable& details = ActivityDataModule().tblShearCrutchEvents();
    if (!details.Active())
        details.Open();
    else if (details.State() != TDbDataSetState::dsBrowse)
        details.Cancel();
    // The new row lives in the shared detail table so that the contractor combo has a record to
    // work on. Any unfinished row is cancelled above first. SaveActivityDetails later discards
    // this row and writes through a table of its own.
    details.Append();
    dsShearCrutchEvents->DataSetChanged();
    ResetActivityFields();
    details.FieldByName(QStringLiteral("ActivityTypeID")).SetAsInteger(0);
    cmbActivityType->setCurrentIndex(0);
}

void TfrmShearCrutchBase::ResetActivityFields()
{
    TfrmActivityBase::ResetActivityFields();
    if (ActivityDataState() != adsNew)
        return;
    // The grid is emptied first and then refilled from the animals ticked in the main window,
    // which is what the fRefreshAllAnimals signal asks for.
    mtblAnimalGrid.Clear();
    sigActivityBase->ChangeForKey(QStringLiteral("fAGC"), QStringLiteral("fRefreshAllAnimals"), 0,
                                  {});
    LivestockMain().ActivityReset(nullptr);
    for (TMvCurrencyEdit* edit : {edtCost, edtLabour, edtTotal, edtAvgPerBale, edtFees,
                                  edtConsumables, edtLevies, edtOther})
        edit->SetValue(0);
    edtSaleNum->clear();
    for (QLineEdit* edit : {edtBales, edtNet, edtClean, edtAvgCPerUnit})
        edit->setText(QStringLiteral("0"));
    {
        // The tick is cleared without signals; the matching controls are reset and hidden by the
        // lines below.
        const QSignalBlocker blocker(chkContractor);
        chkContractor->setChecked(false);
    }
    cmbContractor->setCurrentIndex(-1);
    cmbContractor->setVisible(false);
    btnContractor->setVisible(false);
}

void TfrmShearCrutchBase::EditEvent(int32_t aEventID, int32_t aAnimalID)
{
    TfrmActivityBase::EditEvent(aEventID, aAnimalID);
    // The base class may decline the edit, for instance by staying in another state. The details
    // are then not loaded and the table is not put into edit.
    if (ActivityDataState() == adsEdit)
        LoadActivity(aEventID, aAnimalID, true);
}

void TfrmShearCrutchBase::BrowseEvent(int32_t aEventID, int32_t aAnimalID)
{
    // The flag covers both the base class's load and the one here, and goes back to its former
    // value on leaving, even through an exception.
    QScopedValueRollback<bool> detach(fDateHandlerDetached, true);
    TfrmActivityBase::BrowseEvent(aEventID, aAnimalID);
    LoadActivity(aEventID, aAnimalID, false);
}

void TfrmShearCrutchBase::LoadActivity(int32_t aEventID, int32_t aAnimalID, bool aEdit)
{
    {
        const QSignalBlocker blocker(chkContractor);
        // With -1 the figures cover the whole event, whichever animal it was opened for.
        ShowActivityTotals(aEventID, -1);
        TDbTable& details = ActivityDataModule().tblShearCrutchEvents();
        if (!details.Active())
            details.Open();
        else if (details.State() != TDbDataSetState::dsBrowse)
            details.Cancel();
        // Places the shared table on the row of this event and animal. In an edit the row is
        // opened for changes, so the contractor combo can write to it; when browsing it is only
        // read. If there is no such row, the contractor controls stay as they are.
        if (details.FindKey({aEventID, aAnimalID})) {
            if (aEdit)
                details.Edit();
            const bool contracted =
                details.FieldByName(QStringLiteral("ContractorID")).AsInteger() != 0;
            cmbContractor->setVisible(contracted);
            btnContractor->setVisible(contracted);
        }
        dsShearCrutchEvents->DataSetChanged();
        if (mtblAnimalGrid.Count() == 1)
            chkApplyToAll->setEnabled(false);
    }
    // A delivery form left from another event would show and save the wrong deliveries, so it
    // goes. The next use creates one for the loaded event.
    FreeDeliveryForm();
}

void TfrmShearCrutchBase::ShowActivityTotals(int32_t aEventID, int32_t aAnimalID)
{
    // A separate read-only table does the reading, which leaves the position and any open edit of
    // the shared detail table alone.
    TDbTable rows(&Database());
    rows.SetTableName(ShearCrutchEvents);
    rows.SetIndexName(QStringLiteral("idxEventIDAnimalID"));
    rows.SetReadOnly(true);
    rows.Open();
    // An animal ID of -1 selects all rows of the event; any other value narrows the range to one
    // animal's row.
    if (aAnimalID == -1)
        rows.SetRange({aEventID}, {aEventID});
    else
        rows.SetRange({aEventID, aAnimalID}, {aEventID, aAnimalID});
    mtblAnimalGrid.Clear();
    // The sums are matched to the inputs by position: the order of the names here has to agree
    // with the indexes used after the loop, where 7 is Levies and 8 is Fees.
    double sums[10] = {};
    static const char* const summed[10] = {
        "Cost",        "Labour",         "Bales",  "NetBaleTotal", "CleanBaleTotal",
        "TotalIncome", "ConsumableCost", "Levies", "Fees",         "OtherCost"};
    int head = 0;
    QString saleNum;
    double perBale = 0;
    double cPerUnit = 0;
    bool first = true;
    bool contracted = chkContractor->isChecked();
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const int32_t animalID = rows.FieldByName(QStringLiteral("AnimalID")).AsInteger();
        TActivityAnimalRow& row = mtblAnimalGrid.Edit(animalID);
        const std::unique_ptr<TAnimal> animal = DataAccess().Register().ReadAnimal(animalID);
        const int32_t mobCount = animal && animal->IsMob() ? animal->MobCount() : -1;
        // A single animal, an animal that is not found and a mob without a positive count all end
        // up as -1. The description below relies on this: the animal is read only when the count
        // is not -1, and then it surely exists.
        row.MobCount = mobCount < 1 ? -1 : mobCount;
        // This is the head count recorded for the event, while MobCount is the mob's own size. If
        // 120 of a mob of 150 were shorn, the row holds 120 and 150.
        row.NewMobCount = rows.FieldByName(QStringLiteral("HeadCount")).AsInteger();
        row.Description = row.MobCount == -1 ? IndividualAnimal
                                             : animal->AnimalDescription() + QStringLiteral(" (") +
                                                   QString::number(row.MobCount) + u')';
        if (animal) {
            row.NLISID = animal->NLISID();
            row.RFID = animal->RFID();
            row.MgtTag = animal->MgtTag();
        }
        // The contractor and the sale number are taken anew from each row, so the last one read
        // decides. They are written alike to all rows of a save.
        contracted = rows.FieldByName(QStringLiteral("ContractorID")).AsInteger() != 0;
        head += rows.FieldByName(QStringLiteral("HeadCount")).AsInteger();
        for (int i = 0; i < 10; ++i)
            sums[i] += rows.FieldByName(QLatin1String(summed[i])).AsFloat();
        saleNum = rows.FieldByName(QStringLiteral("SaleNum")).AsString();
        // The two prices are stored undivided on each row, so they are taken once and not added
        // up. Three rows at 1300 per bale still mean 1300.
        if (first) {
            perBale = rows.FieldByName(QStringLiteral("IncomePerBale")).AsFloat();
            cPerUnit = rows.FieldByName(QStringLiteral("IncomePerWeightUnit")).AsFloat();
            cmbActivityType->setCurrentIndex(
                rows.FieldByName(QStringLiteral("ActivityTypeID")).AsInteger());
            first = false;
        }
    }
    // chkContractorClick sets the flag while it starts an edit. The user has just changed the
    // tick, and the stored value must not overwrite it.
    if (!fReentrancy) {
        const QSignalBlocker blocker(chkContractor);
        chkContractor->setChecked(contracted);
    }
    SetNumber(edtNumHead, head);
    edtCost->SetValue(sums[0]);
    edtLabour->SetValue(sums[1]);
    SetNumber(edtBales, sums[2], 2);
    SetNumber(edtNet, sums[3], 2);
    SetNumber(edtClean, sums[4], 2);
    edtTotal->SetValue(sums[5]);
    edtConsumables->SetValue(sums[6]);
    edtLevies->SetValue(sums[7]);
    edtFees->SetValue(sums[8]);
    edtOther->SetValue(sums[9]);
    edtSaleNum->setText(saleNum);
    edtAvgPerBale->SetValue(perBale);
    SetNumber(edtAvgCPerUnit, cPerUnit, 2);
}

void TfrmShearCrutchBase::chkApplyToAllClick()
{
    // Switches the shown figures between the whole event and the current animal's part. The animal
    // grid is rebuilt too, so it also decides which rows a save touches.
    ShowActivityTotals(CurrentEventID(), ApplyToAll() ? -1 : CurrentAnimalID());
}

void TfrmShearCrutchBase::btnContractorClick()
{
    BeginActivityEdit();
    // The edit may show or hide controls above the tick: it is placed where it will stand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ShowCardFileForModule(Database(), TQuorvelModules::qmLivestock,
                          chkContractor->mapToGlobal(QPoint(0, chkContractor->height())));
    // A contractor added or renamed in the card file is offered at once.
    TDbTable& client = *ActivityDataModule().GetTableFromName(QStringLiteral("Client"));
    client.Refresh();
    dsClient->DataSetChanged();
}

void TfrmShearCrutchBase::chkContractorClick()
{
    {
        // Starting the edit may load the event again. The flag makes ShowActivityTotals leave the
        // tick as the user set it, and the scope ends before the tick is read below.
        QScopedValueRollback<bool> reentrancy(fReentrancy, true);
        BeginActivityEdit();
    }
    const bool contracted = chkContractor->isChecked();
    cmbContractor->setVisible(contracted);
    btnContractor->setVisible(contracted);
    TDbTable& details = ActivityDataModule().tblShearCrutchEvents();
    // The stored contractor is cleared only when the detail row is open for changes. ContractorID
    // 0 stands for no contractor, as ShowActivityTotals reads it.
    if (!contracted && ActivityDataState() != adsBrowse && details.Active() &&
        details.State() != TDbDataSetState::dsBrowse) {
        dsShearCrutchEvents->SetFieldValue(QStringLiteral("ContractorID"), 0);
        cmbContractor->setCurrentIndex(-1);
    }
}

void TfrmShearCrutchBase::sigActivityBaseSignalChange(const QString& aKey, const QString& aInfo,
                                                      int32_t aValue)
{
    // The animal selection matters only while a new event is being entered. For a stored event the
    // grid comes from its rows, so later ticks must not change it.
    if (aKey != QLatin1String("fAGC") || ActivityDataState() != adsNew)
        return;
    BeginBusy();
    int delta = 0;
    if (aInfo == QLatin1String("fAddAnimal"))
        AddGridAnimal(aValue, delta);
    else if (aInfo == QLatin1String("fRemoveAnimal")) {
        // The row's head count is taken off before the row is removed, because the pointer refers
        // into the grid.
        if (const TActivityAnimalRow* row = mtblAnimalGrid.Find(aValue)) {
            delta -= row->NewMobCount;
            mtblAnimalGrid.Remove(aValue);
        }
    } else if (aInfo == QLatin1String("fRefreshAllAnimals")) {
        edtNumHead->setText(QStringLiteral("0"));
        QList<int32_t> ticked;
        LivestockMain().GetTickedAnimals(ticked);
        // The IDs to drop are collected first and removed afterwards, so the grid's rows do not
        // change while they are being walked through.
        std::vector<int32_t> gone;
        for (const TActivityAnimalRow& row : mtblAnimalGrid.Rows())
            if (!ticked.contains(row.AnimalID))
                gone.push_back(row.AnimalID);
        for (const int32_t id : gone)
            mtblAnimalGrid.Remove(id);
        for (const int32_t id : ticked)
            if (!mtblAnimalGrid.Find(id))
                AddGridAnimal(id, delta);
    }
    RefreshNumHead(delta);
    EndBusy();
}

void TfrmShearCrutchBase::AddGridAnimal(int32_t aAnimalID, int& aDelta)
{
    // For single animals the row with its ID is enough, since RefreshNumHead then counts rows.
    // Only the mob form needs the sizes and descriptions read below.
    TActivityAnimalRow& row = mtblAnimalGrid.Edit(aAnimalID);
    if (ActivityFormType() != aftMob)
        return;
    TDbTable& animal = ActivityDataModule().tblAnimal();
    animal.SetIndexName(QStringLiteral("PK_Animal_AnimalID"));
    if (!animal.Active())
        animal.Open();
    const bool found = animal.FindKey({aAnimalID});
    const TDbField mobCount = animal.FieldByName(QStringLiteral("MobCount"));
    // All of the mob's animals are taken to be treated until the details dialog says otherwise, so
    // NewMobCount starts equal to MobCount. An animal without a mob count, or one that is not
    // found, counts as one head.
    if (found && !mobCount.IsNull()) {
        row.MobCount = mobCount.AsInteger();
        row.NewMobCount = row.MobCount;
        aDelta += row.MobCount;
        row.Description = animal.FieldByName(QStringLiteral("Description")).AsString() +
                          QStringLiteral(" (") + QString::number(row.MobCount) + u')';
    } else {
        row.Description = IndividualAnimal;
        row.MobCount = 1;
        row.NewMobCount = 1;
        aDelta += 1;
    }
}

void TfrmShearCrutchBase::RefreshNumHead(int aDelta)
{
    // An empty grid gives 0 and single animals are counted by rows. For mobs the change is added
    // to the number on display: with 250 shown, removing a mob of 40 passes -40 and leaves 210.
    if (mtblAnimalGrid.IsEmpty())
        SetNumber(edtNumHead, 0);
    else if (ActivityFormType() == aftIndivAnimals)
        SetNumber(edtNumHead, mtblAnimalGrid.Count());
    else
        SetNumber(edtNumHead, Number(edtNumHead) + aDelta);
}

void TfrmShearCrutchBase::btnMobDetailsClick()
{
    BeginActivityEdit();
    // Keeps the head counts as they were before the dialog opened, beside the ones that may
    // change.
    for (TActivityAnimalRow& row : mtblAnimalGrid.Rows())
        row.OldMobCount = row.NewMobCount;
    TfrmShearCrutchMobDetails dialog(mtblAnimalGrid, this);
    if (dialog.exec() != mrOk)
        return;
    // After OK the total is added up again from the rows; any other way out of the dialog leaves
    // the shown head count as it was.
    int head = 0;
    for (const TActivityAnimalRow& row : mtblAnimalGrid.Rows())
        head += row.NewMobCount;
    SetNumber(edtNumHead, head);
}

void TfrmShearCrutchBase::FleeceInputChanged(TFleeceInput aInput)
{
    BeginActivityEdit();
    // While the tick is set the figures belong to the delivery form. Declining restores the value
    // remembered when the input got the focus. Agreeing removes the tick and the delivery form,
    // and AutoCalcWasUnchecked tells the next delivery form about it.
    if (chkAutocalcPrices->isChecked()) {
        if (ConfirmMsg(QStringLiteral("Editing this will reverse any data entered\nin the Fleece "
                                      "Details grid.  Are you sure you wish to continue?"),
                       mbYesNo) != mrYes)
            SetFleeceValue(aInput, LastRecordedValue);
        else {
            chkAutocalcPrices->setChecked(false);
            FreeDeliveryForm();
            AutoCalcWasUnchecked = true;
        }
    }
    // Marks the input so that FleeceInputEntered knows there is something to recalculate.
    fFleeceEdited.insert(aInput);
}

void TfrmShearCrutchBase::FleeceInputEntered(TFleeceInput aInput)
{
    // Removing the mark also tests for it. Leaving an input without typing does nothing, and a
    // second finished signal for the same entry does not calculate again.
    if (fFleeceEdited.remove(aInput))
        Recalculate(aInput);
}

void TfrmShearCrutchBase::Recalculate(TFleeceInput aInput)
{
    double bales = FleeceValue(TFleeceInput::Bales);
    const double net = FleeceValue(TFleeceInput::Net);
    double total = FleeceValue(TFleeceInput::Total);
    double perBale = FleeceValue(TFleeceInput::PerBale);
    double cPerUnit = FleeceValue(TFleeceInput::CPerUnit);
    // Writes a result only when it differs, so an input that is already right is not reformatted
    // and raises no change.
    auto put = [this](TFleeceInput aTarget, double aValue) {
        if (FleeceValue(aTarget) != aValue)
            SetFleeceValue(aTarget, aValue);
    };
    switch (aInput) {
    case TFleeceInput::Net:
    case TFleeceInput::CPerUnit:
        // The price is in cents, hence the division by 100: 650 c/kg for 1000 kg gives a total of
        // 6500, and with 5 bales 1300 per bale. Without bales the price per bale stays as it was.
        total = cPerUnit / 100 * net;
        put(TFleeceInput::Total, total);
        if (bales != 0)
            put(TFleeceInput::PerBale, total / bales);
        return;
    // The clean weight takes no part in the prices, so nothing follows from it.
    case TFleeceInput::Clean:
        return;
    case TFleeceInput::Bales:
    case TFleeceInput::Total:
        // A known total decides the price per bale: 6500 over 5 bales is 1300. When the total is 0
        // but a price per bale is there, the total is worked out from that price. Without bales
        // the price per bale becomes 0.
        if (bales != 0) {
            if (total != 0 || perBale == 0)
                perBale = total / bales;
            else
                total = bales * perBale;
        } else
            perBale = 0;
        if (net != 0)
            cPerUnit = total / net * 100;
        // The total is brought in line with the new number of bales. Going from 5 to 6 bales with
        // a total of 6500 gives about 1083.33 per bale, and the total stays 6500.
        if (aInput == TFleeceInput::Bales)
            total = bales * perBale;
        break;
    case TFleeceInput::PerBale:
        break;
    }
    if (aInput != TFleeceInput::Bales) {
        // An entered price per bale changes the total: 1300 for 5 bales makes 6500. With 1000 kg
        // net the price per unit then becomes 6500 / 1000 * 100 = 650 cents.
        if (aInput == TFleeceInput::PerBale)
            total = bales * perBale;
        if (perBale != 0)
            bales = total / perBale;
        if (net != 0)
            cPerUnit = bales * perBale / net * 100;
    }
    // The input the user has just entered is not written back, so its text stays as typed. The
    // price per unit needs no such test, because an entry there has returned above.
    if (aInput != TFleeceInput::Bales)
        put(TFleeceInput::Bales, bales);
    if (aInput != TFleeceInput::Total)
        put(TFleeceInput::Total, total);
    if (aInput != TFleeceInput::PerBale)
        put(TFleeceInput::PerBale, perBale);
    put(TFleeceInput::CPerUnit, cPerUnit);
}

void TfrmShearCrutchBase::chkAutocalcPricesClick()
{
    // Only an unticking during an edit is noted; EnsureDeliveryForm passes the flag on to the
    // delivery form it creates.
    if (!chkAutocalcPrices->isChecked() && ActivityDataState() == adsEdit)
        AutoCalcWasUnchecked = true;
}

void TfrmShearCrutchBase::EnsureDeliveryForm(int32_t aEventID, double aScale, bool aEditing,
                                             bool aLoad)
{
    // An existing form is kept with the event and scale it was created with, and the arguments of
    // this call are ignored. To load another event or scale, call FreeDeliveryForm first.
    if (fFrmEventDelivery)
        return;
    fFrmEventDelivery = std::make_unique<TfrmFDeliveryGridForm>(
        DatabaseFactory(), TDeliveryGridMode::dgmActivity, this);
    TfrmFDeliveryGridForm& form = *fFrmEventDelivery;
    form.SetNetPriceCaption(lblAvgCPerUnit->text());
    form.SetEventID(aEventID);
    form.SetAutoCalcWasUnchecked(AutoCalcWasUnchecked);
    form.SetScale(aScale);
    form.SetAnEdit(aEditing);
    if (!aEditing && fLaunchedFromInventory)
        form.SetDeliveryIDToFocus(0);
    form.SetEventDate(QDateTime(db_dtpActivityDate->Date().date(), QTime(0, 0)));
    // A save may need the deliveries of a form that is not shown, and asks for them to be loaded
    // here. btnFleeceDetailsClick passes false because it shows the form itself.
    if (aLoad)
        form.LoadActivityDeliveries();
}

void TfrmShearCrutchBase::btnFleeceDetailsClick()
{
    BeginBusy();
    BeginActivityEdit();
    double scale = 1;
    const bool editing = ActivityDataState() == adsEdit;
    TDbTable rows(&Database());
    rows.SetTableName(ShearCrutchEvents);
    rows.SetIndexName(QStringLiteral("idxEventIDAnimalID"));
    rows.SetReadOnly(true);
    rows.Open();
    // When one animal of a larger event is edited, the delivery form gets that animal's part of
    // the event: with 4 rows the scale is 0.25. In the other cases it stays 1.
    if (editing && !ApplyToAll() && ActivityFormType() == aftIndivAnimals) {
        rows.SetRange({CurrentEventID()}, {CurrentEventID()});
        const qint64 n = rows.RecordCount();
        if (n > 0)
            scale = 1.0 / double(n);
        // The range is lifted again because the search for the window width below looks at the
        // whole table.
        rows.CancelRange();
    }
    EnsureDeliveryForm(CurrentEventID(), scale, editing, false);
    int width = LivestockMain().MainWindowWidth() - 50;
    // The width comes from the last row in index order, whichever event it belongs to. An empty
    // table or a null width falls back to the main window's width less 50.
    rows.Last();
    if (!rows.IsEmpty() && !rows.FieldByName(QStringLiteral("WindowWidth")).IsNull())
        width = rows.FieldByName(QStringLiteral("WindowWidth")).AsInteger();
    fFrmEventDelivery->resize(width, 600);
    // The busy state ends before the dialog opens, since the user works in it from here on.
    EndBusy();
    // Without OK the inputs keep their figures. The form is not freed, so opening it again or
    // saving still uses it.
    if (fFrmEventDelivery->exec() != mrOk)
        return;
    chkAutocalcPrices->setChecked(true);
    auto footer = [this](int aItem) { return fFrmEventDelivery->FooterValue(aItem).toDouble(); };
    // A null bale total in the footer sets all the fleece figures to 0.
    const bool withBales = !fFrmEventDelivery->FooterValue(dfiBales).isNull();
    const double bales = withBales ? footer(dfiBales) : 0;
    const double total = withBales ? footer(dfiTotalIncome) : 0;
    SetFleeceValue(TFleeceInput::Bales, bales);
    SetFleeceValue(TFleeceInput::Net, withBales ? footer(dfiNetWeight) : 0);
    SetFleeceValue(TFleeceInput::Clean, withBales ? footer(dfiCleanWeight) : 0);
    SetFleeceValue(TFleeceInput::Total, total);
    SetFleeceValue(TFleeceInput::CPerUnit, withBales ? footer(dfiPrice) : 0);
    // The price per bale is not taken from the footer but worked out: 6500 over 5 bales gives
    // 1300, and no bales gives 0.
    SetFleeceValue(TFleeceInput::PerBale, bales == 0 ? 0 : total / bales);
}

bool TfrmShearCrutchBase::ValidateActivity()
{
    {
        // The base class's demand for a selected animal is switched off for this call, because the
        // grid is checked below with its own message. The old setting returns when the block ends.
        QScopedValueRollback<bool> selection(fAnimalSelectionRequired, false);
        if (!TfrmActivityBase::ValidateActivity())
            return false;
    }
    // Only a new event has its selection checked; a stored event gets its animals from its rows.
    if (ActivityDataState() == adsNew) {
        if (mtblAnimalGrid.IsEmpty()) {
            InfoMsg(QStringLiteral("Please select the animals."));
            return false;
        }
        if (ActivityFormType() == aftIndivAnimals && !ValidateAnimalSelection())
            return false;
    }
    bool missing = false;
    // Marks from an earlier attempt are removed first, so only the inputs that are wrong now end
    // up yellow. Both are checked before the message appears, so one message covers them together.
    for (QWidget* input :
         {static_cast<QWidget*>(cmbActivityType), static_cast<QWidget*>(edtNumHead)})
        input->setStyleSheet(QString());
    if (cmbActivityType->currentIndex() < 0) {
        cmbActivityType->setStyleSheet(QStringLiteral("background-color: #FFFF00"));
        missing = true;
    }
    if (Number(edtNumHead) == 0) {
        edtNumHead->setStyleSheet(QStringLiteral("background-color: #FFFF00"));
        missing = true;
    }
    if (missing) {
        InfoMsg(QStringLiteral("Some information is missing or invalid.\nPlease correct the "
                               "highlighted fields."));
        return false;
    }
    return true;
}

TUpdateType TfrmShearCrutchBase::GetSaveUpdateType()
{
    TfrmActivityBase::GetSaveUpdateType();
    // Opens a pair that AfterSaveAttempt closes with EndDetailsSave. Code that calls this method
    // has to reach that one as well.
    LivestockMain().BeginDetailsSave();
    TDbTable& details = ActivityDataModule().tblShearCrutchEvents();
    if (!details.Active())
        details.Open();
    return utModify;
}

bool TfrmShearCrutchBase::SaveActivityDetails(TUpdateAnimals& aChanges)
{
    TfrmActivityBase::SaveActivityDetails(aChanges);
    // The value -1 means that no animal was moved to an event of its own; the split further down
    // puts the new IDs here.
    FNewEventID = -1;
    FNewEventAnimalID = -1;
    const int32_t activityType = cmbActivityType->currentIndex();
    const QVariant chosen = cmbContractor->LookupValue();
    // A contractor is stored only if the box is ticked, a name is shown and the lookup has a
    // value. Otherwise 0 is written, which clears an earlier contractor.
    const int32_t contractor =
        chkContractor->isChecked() && !cmbContractor->currentText().isEmpty() && chosen.isValid()
            ? chosen.toInt()
            : 0;
    TDbTable& pending = ActivityDataModule().tblShearCrutchEvents();
    // The row open in the shared table is given up, because the details are written through a
    // separate table below. Leaving it open could store the same row twice.
    if (pending.State() != TDbDataSetState::dsBrowse)
        pending.Cancel();

    TmvIntegerSet animals;
    int totalHead = 0;
    for (const TActivityAnimalRow& row : mtblAnimalGrid.Rows()) {
        animals.Add(row.AnimalID);
        totalHead += row.NewMobCount;
    }
    // All animals of the grid are reported as changed, which the update signal after the save
    // passes on.
    aChanges.Assign(animals);
    const int rowCount = mtblAnimalGrid.Count();
    // The part of the totals that falls to one row. Four single animals get 0.25 each; mobs of 30
    // and 70 head get 0.3 and 0.7, so a cost of 500 is stored as 150 and 350. An empty grid or no
    // head gives 0 instead of a division by zero.
    auto share = [&](int32_t aAnimalID) {
        if (ActivityFormType() == aftIndivAnimals)
            return rowCount == 0 ? 0.0 : 1.0 / rowCount;
        const TActivityAnimalRow* row = mtblAnimalGrid.Find(aAnimalID);
        return !row || totalHead == 0 ? 0.0 : double(row->NewMobCount) / totalHead;
    };
    const TDividedAmount amounts[] = {{"Cost", edtCost->Value()},
                                      {"Labour", edtLabour->Value()},
                                      {"Bales", FleeceValue(TFleeceInput::Bales)},
                                      {"NetBaleTotal", FleeceValue(TFleeceInput::Net)},
                                      {"CleanBaleTotal", FleeceValue(TFleeceInput::Clean)},
                                      {"TotalIncome", FleeceValue(TFleeceInput::Total)},
                                      {"ConsumableCost", edtConsumables->Value()},
                                      {"Fees", edtFees->Value()},
                                      {"Levies", edtLevies->Value()},
                                      {"OtherCost", edtOther->Value()}};
    const QString saleNum = edtSaleNum->text();
    const double perBale = FleeceValue(TFleeceInput::PerBale);
    const double cPerUnit = FleeceValue(TFleeceInput::CPerUnit);
    const bool autoCalc = chkAutocalcPrices->isChecked();
    // Amounts are multiplied by the share so that the rows add up to the total again. The sale
    // number and the two prices hold for every row and are written whole.
    auto writeAmounts = [&](TDbTable& aRow, double aShare) {
        aRow.FieldByName(QStringLiteral("ActivityTypeID")).SetAsInteger(activityType);
        aRow.FieldByName(QStringLiteral("ContractorID")).SetAsInteger(contractor);
        for (const TDividedAmount& amount : amounts)
            aRow.FieldByName(QLatin1String(amount.Column)).SetAsFloat(amount.Value * aShare);
        aRow.FieldByName(QStringLiteral("SaleNum")).SetAsString(saleNum);
        aRow.FieldByName(QStringLiteral("IncomePerBale")).SetAsFloat(perBale);
        aRow.FieldByName(QStringLiteral("IncomePerWeightUnit")).SetAsFloat(cPerUnit);
        // The width is written only when a delivery form exists; otherwise the row keeps the width
        // it has.
        if (fFrmEventDelivery)
            aRow.FieldByName(QStringLiteral("WindowWidth"))
                .SetAsInteger(fFrmEventDelivery->width());
    };
    // In the mob form the entered head count is stored, and for single animals 1. With aSplit a
    // row that stands for a mob keeps its head count in the other form too.
    auto writeHeadCount = [&](TDbTable& aRow, const TActivityAnimalRow& aAnimal, bool aSplit) {
        TDbField headCount = aRow.FieldByName(QStringLiteral("HeadCount"));
        if (ActivityFormType() == aftMob || (aSplit && aAnimal.MobCount != -1))
            headCount.SetAsInteger(aAnimal.NewMobCount);
        else if (ActivityFormType() == aftIndivAnimals)
            headCount.SetAsInteger(1);
    };

    TDbTable rows(&Database());
    rows.SetTableName(ShearCrutchEvents);
    rows.SetIndexName(QStringLiteral("idxEventIDAnimalID"));
    rows.Open();
    const int32_t eventID = CurrentEventID();
    if (ActivityDataState() == adsNew) {
        for (const TActivityAnimalRow& animal : mtblAnimalGrid.Rows()) {
            rows.Append();
            rows.FieldByName(QStringLiteral("EventID")).SetAsInteger(eventID);
            rows.FieldByName(QStringLiteral("AnimalID")).SetAsInteger(animal.AnimalID);
            writeAmounts(rows, share(animal.AnimalID));
            writeHeadCount(rows, animal, false);
            rows.Post();
        }
        // The deliveries belong to the event and are written once, after its rows. They are
        // skipped if the figures were typed or the delivery form was never created.
        if (autoCalc && fFrmEventDelivery)
            SaveFleeceDeliveries(eventID, eventID, false, 1, true);
        return true;
    }

    rows.SetRange({eventID}, {eventID});
    // Rows and head of the event as stored, read before anything is changed. The split below needs
    // these old numbers for its fractions.
    const int n = int(rows.RecordCount());
    int h = 0;
    for (rows.First(); !rows.Eof(); rows.Next())
        h += rows.FieldByName(QStringLiteral("HeadCount")).AsInteger();
    // Lifted so that FindKey searches the whole index and a row can move to another event ID
    // below.
    rows.CancelRange();
    bool deliveriesWritten = false;
    for (const TActivityAnimalRow& animal : mtblAnimalGrid.Rows()) {
        if (!rows.FindKey({eventID, animal.AnimalID}))
            continue;
        rows.Edit();
        // The event is changed in place when the edit covers all its animals or it has just one.
        // The event row is posted if it is still open, so its own changes are stored together with
        // the details.
        if (ApplyToAll() || n == 1) {
            TDbTable& events = Events();
            if (events.State() != TDbDataSetState::dsBrowse)
                events.Post();
            writeAmounts(rows, share(animal.AnimalID));
            writeHeadCount(rows, animal, false);
            rows.Post();
            // The deliveries belong to the event and not to an animal, so only the first row that
            // is found writes them.
            if (!deliveriesWritten) {
                deliveriesWritten = true;
                SaveFleeceDeliveries(eventID, eventID, true, 1, true);
            }
            continue;
        }
        // One animal of a larger event goes to an activity of its own.
        TDbTable events(&Database());
        events.SetTableName(QStringLiteral("Events"));
        events.SetIndexName(QStringLiteral("PK_Events_EventID"));
        events.Open();
        events.Append();
        const QDate day = db_dtpActivityDate->Date().date();
        events.FieldByName(QStringLiteral("Date")).SetAsDateTime(QDateTime(day, QTime(0, 0)));
        events.FieldByName(QStringLiteral("EventDetails")).SetAsString(ShearCrutchEvents);
        events.FieldByName(QStringLiteral("Description"))
            .SetAsString(TActivityNames::ActivityName(atShearCrutch));
        events.FieldByName(QStringLiteral("ActivityNotes"))
            .SetAsString(db_memoNotes->toPlainText());
        events.Post();
        // The ID is read after the post, when the new event row has been stored. It links the
        // moved detail row and the deliveries to the new event.
        FNewEventID = events.FieldByName(QStringLiteral("EventID")).AsInteger();
        FNewEventAnimalID = animal.AnimalID;
        // The existing detail row is moved, not copied: it leaves the old event and keeps its
        // other columns. The share is 1 because the form shows this animal's own figures.
        rows.FieldByName(QStringLiteral("EventID")).SetAsInteger(FNewEventID);
        writeAmounts(rows, 1);
        writeHeadCount(rows, animal, true);
        rows.Post();
        if (autoCalc && !deliveriesWritten) {
            deliveriesWritten = true;
            // The moved animal's share goes with it, so the two activities' deliveries add up
            // to what the one had.
            const double moved = ActivityFormType() == aftMob
                                     ? (h == 0 ? 0.0 : double(animal.NewMobCount) / h)
                                     : (n == 0 ? 0.0 : double(mtblAnimalGrid.Count()) / n);
            // If 30 of 100 head move, moved is 0.3 and stays is 0.7, so a delivery of 10 bales
            // becomes 3 and 7. The form reads the old event's deliveries, so it has to be loaded
            // before they are scaled down. A form that was opened earlier is used with the scale
            // it got then.
            EnsureDeliveryForm(eventID, moved, true, true);
            SaveFleeceDeliveries(FNewEventID, eventID, false, 1, true);
            const double stays = ActivityFormType() == aftMob
                                     ? (h == 0 ? 0.0 : double(h - animal.NewMobCount) / h)
                                     : (n == 0 ? 0.0 : double(n - mtblAnimalGrid.Count()) / n);
            // The last argument selects scaling of the stored rows in place of a save through the
            // form.
            SaveFleeceDeliveries(eventID, eventID, false, stays, false);
        }
    }
    fLoadHistoryList.push_back({eventID, lhtCurrent, atShearCrutch});
    return true;
}

void TfrmShearCrutchBase::SaveFleeceDeliveries(int32_t aTargetEvent, int32_t aSourceEvent,
                                               bool aEdit, double aScale, bool aWriting)
{
    // There are two ways: the delivery form writes its rows to the target event, or the stored
    // rows are multiplied by aScale. The scale has no effect on the first way.
    if (aWriting || aEdit) {
        // In an edit the user may never have opened the delivery form, so it is created and loaded
        // from the source event. For a new event no form means that there are no deliveries to
        // write.
        if (ActivityDataState() == adsEdit)
            EnsureDeliveryForm(aSourceEvent, 1, true, true);
        if (fFrmEventDelivery)
            fFrmEventDelivery->SaveNonOrphanedLivestockDelivery(aEdit, aTargetEvent);
        return;
    }
    ScaleStoredDeliveries(aTargetEvent, aScale);
}

void TfrmShearCrutchBase::ScaleStoredDeliveries(int32_t aEventID, double aScale)
{
    // Multiplies stored values in place, so it has to run once for each split; a second run would
    // reduce them again.
    TDbTable deliveries(&Database());
    deliveries.SetTableName(QStringLiteral("LivestockDelivery"));
    deliveries.SetIndexName(QStringLiteral("idxEventID"));
    deliveries.Open();
    deliveries.SetRange({aEventID}, {aEventID});
    for (deliveries.First(); !deliveries.Eof(); deliveries.Next()) {
        deliveries.Edit();
        // A share of the wool sells at the price of the whole: only amounts scale.
        for (const char* column : {"NumBales", "NetWeight", "CleanWeight", "TotalIncome"}) {
            TDbField field = deliveries.FieldByName(QLatin1String(column));
            // A null amount stays null and does not turn into 0.
            if (!field.IsNull())
                field.SetAsFloat(field.AsFloat() * aScale);
        }
        deliveries.Post();
    }
    // Summed quality values follow their delivery; averages (a fibre diameter) and text
    // qualities stay.
    TDbQuery qualities(&Database());
    qualities.SetSQL(QStringLiteral(
        "SELECT q.\"DeliveryID\", q.\"QualityID\", q.\"Value\" FROM \"QualityUDef\" q JOIN "
        "\"FleeceQuality\" f ON f.\"QualityID\" = q.\"QualityID\" WHERE q.\"EventID\" = :EventID "
        "AND f.\"CalcType\" = 1"));
    qualities.SetParam(QStringLiteral("EventID"), aEventID);
    qualities.Open();
    struct TScaled
    {
        int32_t DeliveryID;
        int32_t QualityID;
        QString Value;
    };
    // The new values are collected first and written after the query is closed, so the rows being
    // read do not change under it.
    std::vector<TScaled> scaled;
    for (qualities.First(); !qualities.Eof(); qualities.Next()) {
        const QString value = qualities.FieldByName(QStringLiteral("Value")).AsString();
        // An empty value stays empty instead of becoming 0.
        if (value.isEmpty())
            continue;
        // The column holds text. Fifteen significant digits keep rounding noise out of it: 0.1
        // times 3 is stored as 0.3, not as 0.30000000000000004.
        scaled.push_back({qualities.FieldByName(QStringLiteral("DeliveryID")).AsInteger(),
                          qualities.FieldByName(QStringLiteral("QualityID")).AsInteger(),
                          QString::number(value.toDouble() * aScale, 'g', 15)});
    }
    qualities.Close();
    TDbTable values(&Database());
    values.SetTableName(QStringLiteral("QualityUDef"));
    values.SetIndexName(QStringLiteral("idxEventDeliveryQuality"));
    values.Open();
    for (const TScaled& value : scaled)
        if (values.FindKey({aEventID, value.DeliveryID, value.QualityID})) {
            values.Edit();
            values.FieldByName(QStringLiteral("Value")).SetAsString(value.Value);
            values.Post();
        }
}

void TfrmShearCrutchBase::actSaveExecute()
{
    // Only an edit needs its own way of saving; new events go through the base class.
    if (ActivityDataState() != adsEdit) {
        TfrmActivityBase::actSaveExecute();
        return;
    }
    FinishActivityEdit();
    // A failed check returns before the busy state begins, so nothing has to be undone.
    if (!ValidateActivity())
        return;
    BeginBusy();
    try {
        // Called for its side effects, BeginDetailsSave and opening the detail table; the update
        // type it returns is known here.
        GetSaveUpdateType();
        TUpdateAnimals changes(utModify);
        bool ok = false;
        {
            // The creation dates, the detail rows, a split-off event and the deliveries are
            // written within one transaction. It is committed only when SaveActivityDetails
            // returns true.
            TDbTransaction transaction(Database());
            if (fAnimalsHaveLatterCreateDate)
                ApplyActivityDateToCreateDates();
            ok = SaveActivityDetails(changes);
            if (ok)
                transaction.Commit();
        }
        if (ok) {
            // The others are told only after the transaction's block has ended, so they read what
            // has been committed.
            SendUpdateAnimals(QStringLiteral("fRAG"), utModify, changes);
            AfterActivitySaved();
            CloseActivity(true);
        } else {
            RollBackCursors();
            CloseActivity(false);
        }
    } catch (const std::exception& e) {
        // The cursors are rolled back before the message appears and the activity is cancelled, so
        // neither works on half-written rows.
        RollBackCursors();
        ShowException(e);
        actCancelExecute();
        CloseActivity(false);
    }
    // Reached after a success, a refusal and a handled exception alike, so the BeginDetailsSave
    // from above gets its counterpart.
    AfterSaveAttempt();
    EndBusy();
}

void TfrmShearCrutchBase::AfterSaveAttempt()
{
    try {
        if (fFrmEventDelivery) {
            // The layout is stored and the quality columns are freed while the form still exists;
            // FreeDeliveryForm then destroys it.
            fFrmEventDelivery->StoreGridLayout();
            fFrmEventDelivery->FreeQualityColumns();
        }
        FreeDeliveryForm();
    } catch (...) {
        // The main window has to hear of the end of the save even if storing the layout fails. The
        // exception is then passed on.
        LivestockMain().EndDetailsSave();
        throw;
    }
    LivestockMain().EndDetailsSave();
    // After a failed save actCancelExecute may have reopened the inventory already.
    // ReopenInventory clears the flag, so it does not open twice.
    if (fLaunchedFromInventory) {
        EndAllBusy();
        ReopenInventory();
    }
}

void TfrmShearCrutchBase::actCancelExecute()
{
    TfrmActivityBase::actCancelExecute();
    // The base class cancels first; the unsaved deliveries held by the form go after that.
    FreeDeliveryForm();
    if (fLaunchedFromInventory)
        ReopenInventory();
}

void TfrmShearCrutchBase::actCloseExecute()
{
    TfrmActivityBase::actCloseExecute();
    FreeDeliveryForm();
    if (fLaunchedFromInventory)
        ReopenInventory();
}

void TfrmShearCrutchBase::ReopenInventory()
{
    // The flag is cleared before anything else, so a close that follows a cancel does not open the
    // inventory again.
    fLaunchedFromInventory = false;
    const int32_t delivery = std::exchange(fLaunchedFromInventoryDeliveryID, 0);
    // A program that registers no inventory service simply returns to this form's caller.
    if (!GlobalContainer().HasService<ILivestockCropInventory>())
        return;
    GlobalContainer().Resolve<ILivestockCropInventory>()->ReopenAtDelivery(
        delivery, fCurrentSelectedStorage, fCurrentSelectedLocation, fCurrentSelectedClient,
        fCurrentInventoryFilter, this);
}

void TfrmShearCrutchBase::FreeDeliveryForm()
{
    // Does nothing when there is no form, so the callers need not check.
    fFrmEventDelivery.reset();
}

void TfrmShearCrutchBase::DeleteActivityDetails(int32_t aEventID, int32_t aAnimalID)
{
    // The deliveries go with the activity, in its transaction: a failure keeps both.
    if (aAnimalID != -1) {
        TDbTable rows(&Database());
        rows.SetTableName(ShearCrutchEvents);
        rows.SetIndexName(QStringLiteral("idxEventIDAnimalID"));
        rows.SetReadOnly(true);
        rows.Open();
        rows.SetRange({aEventID}, {aEventID});
        // Deliveries belong to the whole event. If one animal is deleted while another still has a
        // row, the method returns here and keeps them. They go when the deleted animal was the
        // last one, or at once when the ID is -1 for the whole event.
        for (rows.First(); !rows.Eof(); rows.Next())
            if (rows.FieldByName(QStringLiteral("AnimalID")).AsInteger() != aAnimalID)
                return;
    }
    DeleteEventDeliveries(aEventID);
}

void TfrmShearCrutchBase::DeleteEventDeliveries(int32_t aEventID)
{
    TDbQuery& query = ActivityDataModule().qDelete();
    // Both tables carry the EventID, so the same statement serves for each, and no quality values
    // remain without their delivery.
    for (const char* table : {"LivestockDelivery", "QualityUDef"}) {
        query.SetSQL(QStringLiteral("DELETE from \"%1\"\nWHERE \"EventID\" = %2")
                         .arg(QLatin1String(table))
                         .arg(aEventID));
        query.ExecSQL();
    }
}
