/*
 * Drives the form that opens a crop season on the ticked paddocks, edits one opened before, or
 * takes it off again. Choosing a crop type, growing period or the perennial box fills FSeasonRec
 * and the other controls; GatherSeason reads the controls back into the record before a check or a
 * save. FSeasonP writes the seasons themselves, and the store's activity row is filled in after
 * that has worked. An edit depends on LoadActivity having kept the first season id and paddock
 * list. A delete depends on OKToDeleteActivity having left the paddock list that DeleteItem uses.
 */
#include "crops/forms/seasons/CropActivityOpenSeasonH.h"

#include "core/base/MvString.h"
#include "core/options/QvLocaleFormatController.h"
#include "crops/forms/CropTreeRulesP.h"
#include "crops/forms/mainwindow/CropActivityMainH.h"
#include "crops/model/CropActivityD.h"
#include "crops/seasons/CropSeasonP.h"
#include "ui/controls/MvDBLookupCombo.h"
#include "ui/controls/MvDataSource.h"
#include "ui/controls/MvDateTimePicker.h"
#include "ui/forms/MvMsgBox.h"
#include "ui/forms/MvStayOnTopFormH.h"
#include "ui/forms/Qv.UI.Globals.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kCropTypeID = QStringLiteral("CropTypeID");
const QString kVarietyID = QStringLiteral("VarietyID");
const QString kGrowingPeriodID = QStringLiteral("GrowingPeriodID");
const QString kClientID = QStringLiteral("Client Id");
const QString kActivityHistoryID = QStringLiteral("ActivityHistoryID");
// Limit set on the description box. QLineEdit cuts text set by code to this length too, so a
// description built by UpdateSeasonDescription can lose its tail.
constexpr int kDescriptionLength = 50;
constexpr int kCenturyEpoch = 1950;
// From this month on, the default growing period is named after two years: 31 August 2024 gives
// "24", 1 September 2024 gives "24/25".
constexpr int kFirstMonthOfSplitYear = 9;

} // namespace

TfrmCropActivityOpenSeason::TfrmCropActivityOpenSeason(QWidget* aOwner, TFrmCropsMain* aHost)
    : TfrmCropActivityBase(aOwner, aHost)
    , FSeasonP(std::make_unique<TCropSeasonP>(&Store().Database()))
{
    setObjectName(QStringLiteral("TfrmCropActivityOpenSeason"));
    setWindowTitle(QStringLiteral("Open Season"));
    // The tables come before the controls because LookupCombo hangs each combo's list on one of
    // them.
    OpenTables();
    CreateControls();
    connect(btnSave, &QToolButton::clicked, this, [this] { SaveActivity(); });
    connect(btnCancel, &QToolButton::clicked, this, [this] { CancelActivity(); });
}

// The data sources are children of the form, so Qt deletes them in the base class destructor,
// after this class's own table members have gone. Without the unhooking they would outlive the
// tables they point at.
TfrmCropActivityOpenSeason::~TfrmCropActivityOpenSeason()
{
    // The combos let go of the tables before the tables go.
    for (TMvDataSource* source : {dsCropTypes, dsCropVariety, dsGrowingPeriods, dsClients})
        source->SetDataSet(nullptr);
}

// Opens the four lookup tables on the store's own database, so the form reads the same data that
// the store and FSeasonP work on.
void TfrmCropActivityOpenSeason::OpenTables()
{
    TDbDatabase& db = Store().Database();
    for (auto [table, name, order] : {std::tuple{&tblCropTypes, "CropTypes", "CropType"},
                                      std::tuple{&tblCropVariety, "CVar", "VarietyID"},
                                      std::tuple{&tblGrowingPeriods, "GroPer", ""},
                                      std::tuple{&tblClients, "Client", "Client Id"}}) {
        table->SetDatabase(&db);
        table->SetTableName(QLatin1String(name));
        // An empty order means that no index is set: the growing periods are read in the table's
        // own order.
        if (*order)
            table->SetIndexFieldNames(QLatin1String(order));
        table->Open();
    }
}

// Builds a combo over one table and hands the new data source back through aSource, since the
// filter methods must refresh it later. The disconnect drops just the combo's own reaction to a
// pick; handlers that CreateControls connects afterwards have the form as receiver and are not
// touched.
TMvDBLookupCombo* TfrmCropActivityOpenSeason::LookupCombo(const char* aName, TMvTable& aTable,
                                                          TMvDataSource*& aSource,
                                                          const QString& aKey,
                                                          const QStringList& aFields)
{
    aSource = new TMvDataSource(this);
    aSource->SetDataSet(&aTable);
    auto* combo = new TMvDBLookupCombo(pnlOpenSeason);
    combo->setObjectName(QLatin1String(aName));
    combo->SetLookupSource(aSource);
    combo->SetSelected(aFields);
    combo->SetLookupField(aKey);
    // Bound to no field: the row chosen is the choice.
    disconnect(combo, &QComboBox::activated, combo, nullptr);
    return combo;
}

// Gives the key of the chosen row, or 0 when there is none. Callers therefore test for 0 or for
// less than 1, and a real key has to be positive.
int32_t TfrmCropActivityOpenSeason::Value(const TMvDBLookupCombo* aCombo)
{
    const QVariant value = aCombo->LookupValue();
    return value.isNull() ? 0 : value.toInt();
}

// Chooses the row whose key field holds aID. Setting the index from code does not emit activated,
// so the close-up handlers do not run and a handler may call this without starting itself again.
// LocateGrowingPeriod counts on an id that is not listed leaving the index below 0.
void TfrmCropActivityOpenSeason::Select(TMvDBLookupCombo* aCombo, const QString& aKey, int32_t aID)
{
    aCombo->setCurrentIndex(aCombo->Grid()->Model()->FindRow(aKey, aID));
}

void TfrmCropActivityOpenSeason::CreateControls()
{
    pnlOpenSeason = new QFrame(pnlClient);
    pnlOpenSeason->setObjectName(QStringLiteral("pnlOpenSeason"));
    auto* outer = new QVBoxLayout(pnlClient);
    outer->addWidget(pnlOpenSeason);
    auto* grid = new QGridLayout(pnlOpenSeason);
    const auto label = [](QWidget* aParent, const char* aName, const char* aCaption) {
        auto* lbl = new QLabel(QLatin1String(aCaption), aParent);
        lbl->setObjectName(QLatin1String(aName));
        return lbl;
    };
    const auto edit = [](QWidget* aParent, const char* aName) {
        auto* e = new QLineEdit(aParent);
        e->setObjectName(QLatin1String(aName));
        return e;
    };

    dtStartDate = new TMvDateTimePicker(pnlOpenSeason);
    dtStartDate->setObjectName(QStringLiteral("dtStartDate"));
    dtStartDate->SetKind(TMvDateTimePickerKind::kDate);
    dtStartDate->SetCenturyEpoch(kCenturyEpoch);
    dtStartDate->SetFormatController(LocaleFormatController());
    dtStartDate->Loaded();
    dtStartDate->setCalendarPopup(true);
    dtStartDate->SetDate(QDate::currentDate().startOfDay());
    // Hooked up after today's date has been set, because the handler reads the crop type and
    // growing period combos, which are created further down.
    dtStartDate->OnEditValueChanged = [this](QObject*) { dtStartDateEditValueChanged(); };

    cmbCropType = LookupCombo("cmbCropType", tblCropTypes, dsCropTypes, kCropTypeID,
                              {QStringLiteral("CropType\t50\tCrop Type")});
    // The activated signal comes from a pick by the user, not from setCurrentIndex, so ShowSeason
    // can fill the combo without starting another season search.
    connect(cmbCropType, &QComboBox::activated, this, [this] { cmbCropTypeCloseUp(); });
    chkPerennial = new QCheckBox(QStringLiteral("Perennial"), pnlOpenSeason);
    chkPerennial->setObjectName(QStringLiteral("chkPerennial"));
    // The clicked signal is not sent by setChecked, so SetPerennial can change the box without
    // running this handler.
    connect(chkPerennial, &QCheckBox::clicked, this, [this] { chkPerennialClick(); });
    lblCropVariety = label(pnlOpenSeason, "lblCropVariety", "Crop Variety");
    cmbCropVariety = LookupCombo("cmbCropVariety", tblCropVariety, dsCropVariety, kVarietyID,
                                 {QStringLiteral("Variety\t25\tVariety")});
    cmbGrowPeriod =
        LookupCombo("cmbGrowPeriod", tblGrowingPeriods, dsGrowingPeriods, kGrowingPeriodID,
                    {QStringLiteral("GrowingPeriod\t25\tGrowing Period")});
    connect(cmbGrowPeriod, &QComboBox::activated, this, [this] { cmbGrowPeriodCloseUp(); });
    edtSeasonDescription = edit(pnlOpenSeason, "edtSeasonDescription");
    edtSeasonDescription->setMaxLength(kDescriptionLength);
    // textChanged also fires when code sets the text. The handler reads lblFirstSeason, so nothing
    // may put text in this box until that label has been created below.
    connect(edtSeasonDescription, &QLineEdit::textChanged, this,
            [this] { edtSeasonDescriptionChange(); });

    chkShareFarm = new QCheckBox(QStringLiteral("Share Farm?"), pnlOpenSeason);
    chkShareFarm->setObjectName(QStringLiteral("chkShareFarm"));
    connect(chkShareFarm, &QCheckBox::clicked, this,
            [this] { EnableShareControls(chkShareFarm->isChecked()); });
    GrpShare = new QGroupBox(pnlOpenSeason);
    GrpShare->setObjectName(QStringLiteral("GrpShare"));
    // ValidateActivity checks the shares just while this group is enabled, so its enabled state
    // stands for "share farming applies" until EnableShareControls sets it.
    GrpShare->setEnabled(false);
    auto* share = new QGridLayout(GrpShare);
    lblOwnShare = label(GrpShare, "lblOwnShare", "Own Share");
    edtOwnShare = edit(GrpShare, "edtOwnShare");
    connect(edtOwnShare, &QLineEdit::textChanged, this, [this] { edtOwnShareChange(); });
    lblOwnSharePercent = label(GrpShare, "lblOwnSharePercent", "%");
    lblOtherShare = label(GrpShare, "lblOtherShare", "Other Share");
    edtOthersShare = edit(GrpShare, "edtOthersShare");
    connect(edtOthersShare, &QLineEdit::textChanged, this, [this] { edtOthersShareChange(); });
    lblOtherSharePercent = label(GrpShare, "lblOtherSharePercent", "%");
    lblOtherContact = label(GrpShare, "lblOtherContact", "Other Contact");
    dblupOtherContact = LookupCombo("dblupOtherContact", tblClients, dsClients, kClientID,
                                    {QStringLiteral("Client Name\t35\tName"),
                                     QStringLiteral("Client Given Name\t15\tGiven Name"),
                                     QStringLiteral("Client Contact\t20\tContact")});
    // LookupCombo makes its combos children of pnlOpenSeason; this one is moved so that it follows
    // the share group when that is disabled or hidden.
    dblupOtherContact->setParent(GrpShare);
    lblOtherName = label(GrpShare, "lblOtherName", "Other Name");
    edtOtherName = edit(GrpShare, "edtOtherName");
    share->addWidget(lblOwnShare, 0, 0);
    share->addWidget(edtOwnShare, 0, 1);
    share->addWidget(lblOwnSharePercent, 0, 2);
    share->addWidget(lblOtherShare, 0, 3);
    share->addWidget(edtOthersShare, 0, 4);
    share->addWidget(lblOtherSharePercent, 0, 5);
    share->addWidget(lblOtherContact, 1, 0);
    share->addWidget(dblupOtherContact, 1, 1, 1, 2);
    share->addWidget(lblOtherName, 1, 3);
    share->addWidget(edtOtherName, 1, 4, 1, 2);

    grpSeasonsSplitCost = new QGroupBox(QStringLiteral("Default Cost Split"), pnlOpenSeason);
    grpSeasonsSplitCost->setObjectName(QStringLiteral("grpSeasonsSplitCost"));
    auto* split = new QGridLayout(grpSeasonsSplitCost);
    lblFirstSeason = label(grpSeasonsSplitCost, "lblFirstSeason", "First Season");
    edtSeason1Percent = edit(grpSeasonsSplitCost, "edtSeason1Percent");
    connect(edtSeason1Percent, &QLineEdit::textChanged, this,
            [this] { edtSeason1PercentChange(); });
    lblSecondSeason = label(grpSeasonsSplitCost, "lblSecondSeason", "Season 2");
    edtSeason2Percent = edit(grpSeasonsSplitCost, "edtSeason2Percent");
    split->addWidget(lblFirstSeason, 0, 0);
    split->addWidget(edtSeason1Percent, 0, 1);
    split->addWidget(lblSecondSeason, 1, 0);
    split->addWidget(edtSeason2Percent, 1, 1);
    grpSeasonsSplitCost->hide();

    reNotes = new QPlainTextEdit(pnlOpenSeason);
    reNotes->setObjectName(QStringLiteral("reNotes"));

    // The last widget placed on a grid row advances the counter, so a widget added to an existing
    // row has to go before the one that uses row++.
    int row = 0;
    grid->addWidget(label(pnlOpenSeason, "lblStartDate", "Start Date"), row, 0);
    grid->addWidget(dtStartDate, row++, 1);
    grid->addWidget(label(pnlOpenSeason, "lblCropType", "Crop Type"), row, 0);
    grid->addWidget(cmbCropType, row, 1);
    grid->addWidget(chkPerennial, row++, 2);
    grid->addWidget(lblCropVariety, row, 0);
    grid->addWidget(cmbCropVariety, row++, 1);
    grid->addWidget(label(pnlOpenSeason, "lblGrowPeriod", "Growing Period"), row, 0);
    grid->addWidget(cmbGrowPeriod, row++, 1);
    grid->addWidget(label(pnlOpenSeason, "lblSeasonDescription", "Season Description"), row, 0);
    grid->addWidget(edtSeasonDescription, row++, 1, 1, 2);
    grid->addWidget(chkShareFarm, row++, 1);
    grid->addWidget(GrpShare, row++, 0, 1, 3);
    grid->addWidget(grpSeasonsSplitCost, row++, 0, 1, 3);
    grid->addWidget(label(pnlOpenSeason, "lblNotes", "Notes"), row, 0, Qt::AlignTop);
    grid->addWidget(reNotes, row++, 1, 1, 2);
    grid->setColumnStretch(1, 1);
}

std::vector<TCropTickedNode> TfrmCropActivityOpenSeason::SavePaddocks() const
{
    // Returns a copy of the paddocks taken by the latest save, or an empty list if no save has
    // been tried yet.
    return FSavePaddocks ? *FSavePaddocks : std::vector<TCropTickedNode>();
}

void TfrmCropActivityOpenSeason::ShowSeasonsSplit(int32_t)
{
    grpSeasonsSplitCost->hide();
}

// --- the activity --------------------------------------------------------------------------------

void TfrmCropActivityOpenSeason::NewActivity()
{
    // Marks the store's current activity row as an open season. The date, season, notes and shares
    // are not written until SaveActivityDetails.
    TMvMemTable& activity = Store().tblActivityHistory;
    activity.SetFieldValue(QStringLiteral("ActivityTypeID"), CropActivityType::OpenSeason);
    activity.SetFieldValue(QStringLiteral("ActivityID"), -1);
    // Applies the box's present value to itself, which sets the growing period filter and shows or
    // hides the variety before the user has touched anything.
    SetPerennial(chkPerennial->isChecked());
    EnableShareControls(chkShareFarm->isChecked());
}

void TfrmCropActivityOpenSeason::LoadActivity(int32_t aActivityHistoryID, int32_t aSeasonID)
{
    // Keeps the ids and ticked paddocks as they were before the edit. The save passes this first
    // list to EditOpenSeason beside the new one, so it must be taken before the user or
    // CheckSeasonChange changes the ticks.
    FSeasonIDForEdit = aSeasonID;
    FActivityHistIDForEdit = aActivityHistoryID;
    FOriginalPaddocks = Main().GetPaddocksToDoThisActivityOn(true, false);
    FOriginalSeasonID = aSeasonID;
    FNewSeasonID = aSeasonID;
    // A season closed on even one of the original paddocks locks the crop type, variety, growing
    // period and perennial box. The date, shares, description and notes are not part of this lock.
    const bool closed = FSeasonP->SeasonIsClosedOnAPaddock(aSeasonID, FOriginalPaddocks.get());
    for (QWidget* control :
         std::initializer_list<QWidget*>{cmbCropType, cmbCropVariety, cmbGrowPeriod, chkPerennial})
        control->setEnabled(!closed);
    // GetSeason takes no id: it reads the season that FindSeason has just found, so the two calls
    // must stay together and in this order.
    if (FSeasonP->FindSeason(aSeasonID)) {
        FSeasonP->GetSeason(FSeasonRec, FOriginalPaddocks.get());
        ShowSeason(FSeasonRec);
    }
    TMvMemTable& activity = Store().tblActivityHistory;
    dtStartDate->SetDate(activity.FieldValue(QStringLiteral("ActivityDate")).toDateTime());
    const double ownerShare = activity.FieldValue(QStringLiteral("OwnerShare")).toDouble();
    // Share farming is worked out from the owner's share: 60 means shared, 100 means not shared.
    // GatherSeason writes 100 for an unshared season to match.
    FSeasonRec.ShareFarm = ownerShare < 100;
    if (FSeasonRec.ShareFarm) {
        FSeasonRec.OwnerShare = ownerShare;
        // Setting this text runs edtOwnShareChange, which fills in the other share: 60 here puts
        // 40 there.
        edtOwnShare->setText(QString::number(ownerShare));
        chkShareFarm->setChecked(true);
        FSeasonRec.OtherContactID = activity.FieldValue(QStringLiteral("OtherContactID")).toInt();
        Select(dblupOtherContact, kClientID, FSeasonRec.OtherContactID);
        FSeasonRec.OtherName = activity.FieldValue(QStringLiteral("OtherName")).toString();
        edtOtherName->setText(FSeasonRec.OtherName);
    }
    FSeasonRec.Notes = activity.FieldValue(QStringLiteral("Notes")).toString();
    reNotes->setPlainText(FSeasonRec.Notes);
    // Comes after ShowSeason on purpose, since that rebuilds the description from the combos and
    // would replace the text saved with the activity.
    edtSeasonDescription->setText(activity.FieldValue(QStringLiteral("Activity")).toString());
    SetPerennial(chkPerennial->isChecked());
    EnableShareControls(chkShareFarm->isChecked());
}

void TfrmCropActivityOpenSeason::ShowSeason(TCropSeasonRec& aRec)
{
    // Puts a found season into the controls, touching the crop type, period and variety where they
    // differ. It also changes the caller's record: a default growing period may be filled in, and
    // the variety is zeroed for a season that is not perennial.
    TCropSeasonRec& rec = aRec;
    if (rec.CropTypeID > 0 && rec.CropTypeID != Value(cmbCropType)) {
        Select(cmbCropType, kCropTypeID, rec.CropTypeID);
        // Has to run before the variety is chosen below, as it clears the variety combo.
        FilterVarieties(rec.CropTypeID);
    }
    if (chkPerennial->isChecked() != rec.Perennial) {
        // FilterGrowingPeriods, called through SetPerennial, tries to keep the chosen period.
        // Clearing it first stops the old kind's period being carried over to the new list.
        cmbGrowPeriod->setCurrentIndex(-1);
        SetPerennial(rec.Perennial);
    }
    if (rec.GrowingPeriodID > 0 && rec.GrowingPeriodID != Value(cmbGrowPeriod)) {
        // Reached when the record names a period other than the one shown. Otherwise the shown
        // period stays, and a default is looked up just when none is chosen.
        LocateGrowingPeriod(rec.GrowingPeriodID);
    } else if (Value(cmbGrowPeriod) == 0) {
        rec.GrowingPeriodID = SelectDefaultGrowingPeriod();
    }
    if (rec.Perennial) {
        if (rec.VarietyId > 0 && rec.VarietyId != Value(cmbCropVariety))
            Select(cmbCropVariety, kVarietyID, rec.VarietyId);
    } else {
        rec.VarietyId = 0;
        cmbCropVariety->setCurrentIndex(-1);
    }
    UpdateSeasonDescription();
}

void TfrmCropActivityOpenSeason::GatherSeason()
{
    // Copies the controls into FSeasonRec but leaves SeasonID and VarietyId as they are;
    // SaveActivityDetails sets the variety itself.
    TCropSeasonRec& rec = FSeasonRec;
    rec.SeasonDescription = edtSeasonDescription->text();
    rec.GrowingPeriodID = Value(cmbGrowPeriod);
    rec.SeasonPercent = 100;
    rec.CropTypeID = Value(cmbCropType);
    rec.Notes = reNotes->toPlainText();
    rec.Perennial = chkPerennial->isChecked();
    rec.ShareFarm = chkShareFarm->isChecked();
    if (rec.ShareFarm) {
        bool ok = false;
        const double own = edtOwnShare->text().toDouble(&ok);
        // Text that is not a number, an empty box included, counts as full ownership: "60" gives
        // 60, "" gives 100.
        rec.OwnerShare = ok ? own : 100;
        const QVariant contact = dblupOtherContact->LookupValue();
        if (!IsBlank(contact.toString()))
            rec.OtherContactID = contact.toInt();
        rec.OtherName = edtOtherName->text();
    } else {
        rec.OwnerShare = 100;
    }
}

void TfrmCropActivityOpenSeason::UpdateSeasonDescription()
{
    // Joins the crop type and period, then marks perennials: "Wheat" and "24" give "Wheat 24",
    // "Lucerne" and "24/25" give "Lucerne 24/25 [P]". It replaces whatever the user has typed, so
    // a later change of crop type or period overwrites a hand-written description.
    QString text = cmbCropType->currentText() + u' ' + cmbGrowPeriod->currentText();
    if (chkPerennial->isChecked())
        text += QStringLiteral(" [P]");
    edtSeasonDescription->setText(text);
}

// --- growing periods -----------------------------------------------------------------------------

void TfrmCropActivityOpenSeason::FilterGrowingPeriods(bool aPerennial)
{
    // Limits the periods to one kind, perennial or not. Turning the filter on again matters even
    // for the same kind, because LocateGrowingPeriod may have switched it off.
    tblGrowingPeriods.SetFilter(aPerennial ? QStringLiteral("[PerennialCrop]=True")
                                           : QStringLiteral("[PerennialCrop]=False"));
    tblGrowingPeriods.SetFiltered(true);
    // The lists read afresh; a period chosen before stays chosen while the filter shows it.
    const int32_t chosen = Value(cmbGrowPeriod);
    dsGrowingPeriods->Refresh();
    if (chosen > 0)
        Select(cmbGrowPeriod, kGrowingPeriodID, chosen);
}

void TfrmCropActivityOpenSeason::SetPerennial(bool aValue)
{
    // Brings the variety controls, check box and period list to the same state. Callers use it
    // even when the box already has the value, to get the other two into line.
    cmbCropVariety->setVisible(aValue);
    lblCropVariety->setVisible(aValue);
    {
        // The inner braces end the signal block before the periods are filtered, so the box is
        // silent just for this one change.
        const QSignalBlocker blocker(chkPerennial);
        chkPerennial->setChecked(aValue);
    }
    FilterGrowingPeriods(aValue);
}

int32_t TfrmCropActivityOpenSeason::DefaultGrowingPeriodForDate()
{
    // Builds the name a period should have for the start date and looks for it among the periods
    // the current filter lets through, so the perennial filter must be set first. Returns -1 when
    // no name matches. An invalid date is taken as today.
    QDate date = dtStartDate->Date().date();
    if (!date.isValid())
        date = QDate::currentDate();
    const auto twoDigits = [](int aYear) {
        // Keeps two digits with a leading zero: 2008 becomes "08", and October 1999 gives "99/00".
        return QStringLiteral("%1").arg(aYear % 100, 2, 10, QLatin1Char('0'));
    };
    QString name = twoDigits(date.year());
    // A perennial takes the two-year name whatever the month: March 2024 gives "24/25" for a
    // perennial and "24" for other crops.
    if (chkPerennial->isChecked() || date.month() >= kFirstMonthOfSplitYear)
        name += u'/' + twoDigits(date.year() + 1);
    for (tblGrowingPeriods.First(); !tblGrowingPeriods.Eof(); tblGrowingPeriods.Next())
        if (tblGrowingPeriods.FieldByName(QStringLiteral("GrowingPeriod")).AsString() == name)
            return tblGrowingPeriods.FieldByName(kGrowingPeriodID).AsInteger();
    return -1;
}

int32_t TfrmCropActivityOpenSeason::SelectDefaultGrowingPeriod()
{
    // With no matching period the combo stays as it was, but the description is still rebuilt and
    // the -1 goes back to the caller.
    const int32_t id = DefaultGrowingPeriodForDate();
    if (id > 0)
        Select(cmbGrowPeriod, kGrowingPeriodID, id);
    UpdateSeasonDescription();
    return id;
}

void TfrmCropActivityOpenSeason::LocateGrowingPeriod(int32_t aID)
{
    // A season can hold a period that the present filter hides. If the first try finds no row, the
    // filter is lifted, the list read again and the search repeated; the next FilterGrowingPeriods
    // turns the filter back on.
    Select(cmbGrowPeriod, kGrowingPeriodID, aID);
    if (cmbGrowPeriod->currentIndex() < 0 && tblGrowingPeriods.Filtered()) {
        tblGrowingPeriods.SetFiltered(false);
        dsGrowingPeriods->Refresh();
        Select(cmbGrowPeriod, kGrowingPeriodID, aID);
    }
}

void TfrmCropActivityOpenSeason::dtStartDateEditValueChanged()
{
    // The date suggests a period while the crop type or the period is still open. Once both are
    // chosen, changing the date leaves the period alone.
    if (Value(cmbGrowPeriod) == 0 || Value(cmbCropType) == 0)
        SelectDefaultGrowingPeriod();
}

// --- crop type and variety -----------------------------------------------------------------------

void TfrmCropActivityOpenSeason::FilterVarieties(int32_t aCropType)
{
    // Lists the varieties of one crop type, for example "[CropTypeID] = 7". The choice is then
    // cleared, as it may belong to another crop, so a caller that wants a variety must select it
    // afterwards.
    tblCropVariety.SetFilter(QStringLiteral("[%1] = %2").arg(kCropTypeID).arg(aCropType));
    tblCropVariety.SetFiltered(true);
    dsCropVariety->Refresh();
    cmbCropVariety->setCurrentIndex(-1);
}

bool TfrmCropActivityOpenSeason::FindOpenSeasonForCropType(int32_t aCropType, TCropSeasonRec& aRec)
{
    // The record is reset before the search, so on a false return it holds defaults and not the
    // last season. Callers pass FSeasonRec itself; what the user entered survives in the controls,
    // from which GatherSeason reads it again.
    aRec = TCropSeasonRec();
    const int32_t id =
        FSeasonP->GetSeasonForCropTypeAndPerennial(aCropType, chkPerennial->isChecked(), 0);
    if (id > 0 && FSeasonP->FindSeason(id)) {
        FSeasonP->GetSeason(aRec, nullptr);
        return true;
    }
    return false;
}

void TfrmCropActivityOpenSeason::cmbCropTypeCloseUp()
{
    const int32_t id = Value(cmbCropType);
    if (id <= 0)
        return;
    bool perennial = false;
    for (tblCropTypes.First(); !tblCropTypes.Eof(); tblCropTypes.Next())
        if (tblCropTypes.FieldByName(kCropTypeID).AsInteger() == id)
            perennial = tblCropTypes.FieldByName(QStringLiteral("Perennial")).AsBoolean();
    // The crop type's own perennial setting is applied before the season search, because
    // FindOpenSeasonForCropType reads the check box. The default period is looked up again as the
    // list of periods has changed.
    if (perennial != chkPerennial->isChecked()) {
        SetPerennial(perennial);
        SelectDefaultGrowingPeriod();
    }
    if (FindOpenSeasonForCropType(id, FSeasonRec))
        ShowSeason(FSeasonRec);
    else
        UpdateSeasonDescription();
    FilterVarieties(id);
    if (ActivityState() == cadsEdit)
        CheckSeasonChange();
}

void TfrmCropActivityOpenSeason::chkPerennialClick()
{
    // The click has already changed the box; this carries the new value over to the variety
    // controls and the period filter.
    SetPerennial(chkPerennial->isChecked());
    if (Value(cmbCropType) > 0 && FindOpenSeasonForCropType(Value(cmbCropType), FSeasonRec)) {
        ShowSeason(FSeasonRec);
    } else {
        // No season fits this crop type and kind, so the record must not go on pointing at an
        // earlier one. During an edit, 0 also differs from the original id and so leads to
        // CheckSeasonChange.
        FSeasonRec.SeasonID = 0;
        FSeasonRec.GrowingPeriodID = SelectDefaultGrowingPeriod();
    }
    if (ActivityState() == cadsEdit && FSeasonRec.SeasonID != FOriginalSeasonID)
        CheckSeasonChange();
}

void TfrmCropActivityOpenSeason::cmbGrowPeriodCloseUp()
{
    UpdateSeasonDescription();
    if (ActivityState() == cadsEdit)
        CheckSeasonChange();
}

void TfrmCropActivityOpenSeason::CheckSeasonChange()
{
    if (ActivityState() != cadsEdit)
        return;
    // Looks up the season for the crop type and period now shown and compares it with the one
    // being edited. When editing season 12, finding 12 means no change; another id means the
    // paddocks move to a different season. With either choice missing there is nothing to compare,
    // and FSeasonChanged keeps its value.
    GatherSeason();
    if (FSeasonRec.CropTypeID < 1 || FSeasonRec.GrowingPeriodID < 1)
        return;
    const int32_t id = FSeasonP->FindSeason(FSeasonRec.CropTypeID, FSeasonRec.GrowingPeriodID);
    FSeasonChanged = id != FSeasonIDForEdit;
    if (FSeasonChanged)
        UntickPaddocksWithSeasonActivities();
}

void TfrmCropActivityOpenSeason::UntickPaddocksWithSeasonActivities()
{
    // Takes the tick off paddocks for which the store's SeasonChangeCheck returns true, so they
    // are left out of the list the save collects. Nodes without crop data keep their tick.
    TdmCropActivity& store = Store();
    ForEachTickedNode(Main(), [&store](TMvTreeNode& aNode) {
        const TCropNavTreeNode* data = CropNodeData(aNode);
        if (data && store.SeasonChangeCheck(data->ID))
            aNode.SetChecked(false);
    });
}

// --- shares --------------------------------------------------------------------------------------

void TfrmCropActivityOpenSeason::EnableShareControls(bool aShareFarming)
{
    // Read-only wins over the check box. The controls are set one by one as well as the group,
    // because in Qt a child disabled by itself stays disabled when its parent is enabled.
    const bool enabled = aShareFarming && !IsReadOnly();
    for (QWidget* control : std::initializer_list<QWidget*>{
             GrpShare, lblOwnShare, edtOwnShare, lblOwnSharePercent, lblOtherShare, edtOthersShare,
             lblOtherSharePercent, lblOtherContact, dblupOtherContact, lblOtherName, edtOtherName})
        control->setEnabled(enabled);
}

void TfrmCropActivityOpenSeason::edtOwnShareChange()
{
    // The two share boxes fill each other in, and this ends because textChanged fires just on a
    // real change: typing 60 sets the other to 40, which sets this one to 60 again, and nothing
    // further happens. An empty box is let through so the user can clear it and retype.
    const QString text = edtOwnShare->text();
    if (text.isEmpty())
        return;
    if (IsAllDigits(text)) {
        // Above 100 the other share is left alone: the save refuses the value.
        if (text.toInt() <= 100)
            edtOthersShare->setText(QString::number(100 - text.toInt()));
        return;
    }
    ShowMsg(QStringLiteral("Please enter a numeric value between 0 and 100 in Own Share."));
    // Setting "0" runs this handler again, which puts 100 in the other box, so the pair still adds
    // up to 100.
    edtOwnShare->setText(QStringLiteral("0"));
}

void TfrmCropActivityOpenSeason::edtOthersShareChange()
{
    // The mirror of edtOwnShareChange: 25 here puts 75 in the own share.
    const QString text = edtOthersShare->text();
    if (text.isEmpty())
        return;
    if (IsAllDigits(text)) {
        // Above 100 the other share is left alone: the save refuses the value.
        if (text.toInt() <= 100)
            edtOwnShare->setText(QString::number(100 - text.toInt()));
        return;
    }
    ShowMsg(QStringLiteral("Please enter a numeric value between 0 and 100 in Others Share."));
    edtOthersShare->setText(QStringLiteral("0"));
}

void TfrmCropActivityOpenSeason::edtSeason1PercentChange()
{
    // Works one way: 30 in the first box puts 70 in the second, while a change to the second does
    // not alter the first.
    if (!edtSeason1Percent->text().isEmpty())
        edtSeason2Percent->setText(QString::number(100 - edtSeason1Percent->text().toInt()));
}

void TfrmCropActivityOpenSeason::edtSeasonDescriptionChange()
{
    if (ActivityState() == cadsNew && !lblFirstSeason->text().isEmpty())
        lblSecondSeason->setText(edtSeasonDescription->text());
}

// --- checks and the save ---------------------------------------------------------------------

bool TfrmCropActivityOpenSeason::ValidateActivity()
{
    // Gathers the messages of the failed checks and shows them together, then puts the cursor in
    // the first failing control. The checks run in the order of the controls on the form, which
    // makes that the topmost one.
    QStringList messages;
    QWidget* first = nullptr;
    const auto fail = [&](QWidget* aControl, const char* aText) {
        messages << QLatin1String(aText);
        if (!first)
            first = aControl;
    };
    if (!dtStartDate->Date().isValid())
        fail(dtStartDate, "Please enter a Start Date");
    if (cmbCropType->currentText().isEmpty())
        fail(cmbCropType, "Please enter a Crop Type");
    if (chkPerennial->isChecked() && cmbCropVariety->currentText().isEmpty())
        fail(cmbCropVariety, "Please enter a Crop Variety");
    if (cmbGrowPeriod->currentText().isEmpty())
        fail(cmbGrowPeriod, "Please enter a Growing Period");
    if (edtSeasonDescription->text().isEmpty())
        fail(edtSeasonDescription, "Please enter a Season Description");
    // Accepts whole numbers from 0 to 100, spaces around them allowed: " 40 " passes, "62.5" and
    // "101" do not.
    const auto outOfRange = [](const QString& aText) {
        bool ok = false;
        const int value = aText.trimmed().toInt(&ok);
        return !ok || value < 0 || value > 100;
    };
    // The else-if chain gives at most one message for the two shares, so an empty box is not
    // reported as out of range too.
    if (GrpShare->isEnabled()) {
        if (edtOwnShare->text().isEmpty())
            fail(edtOwnShare, "Please enter an Own Share value");
        else if (edtOthersShare->text().isEmpty())
            fail(edtOthersShare, "Please enter an Others Share value");
        else if (outOfRange(edtOwnShare->text()))
            fail(edtOwnShare, "Please enter an Own Share value between 0 and 100");
        else if (outOfRange(edtOthersShare->text()))
            fail(edtOthersShare, "Please enter an Others Share value between 0 and 100");
    }
    // isVisible is also false while a parent is hidden, so these checks apply just when the group
    // is really on screen.
    if (grpSeasonsSplitCost->isVisible()) {
        if (edtSeason1Percent->text().isEmpty())
            fail(edtSeason1Percent, "Please enter a Season 1 Split Cost value");
        else if (edtSeason2Percent->text().isEmpty())
            fail(edtSeason2Percent, "Please enter a Season 2 Split Cost value");
        else if (outOfRange(edtSeason1Percent->text()))
            fail(edtSeason1Percent, "Please enter a Season 1 Split Cost between 0 and 100");
        else if (outOfRange(edtSeason2Percent->text()))
            fail(edtSeason2Percent, "Please enter a Season 2 Split Cost between 0 and 100");
    }
    if (messages.isEmpty())
        return true;
    ShowMsg(messages.join(u'\n'));
    if (first && first->isEnabled() && first->isVisible())
        first->setFocus();
    return false;
}

bool TfrmCropActivityOpenSeason::CheckOpenSeasons(const TCropTickedNodeList&)
{
    // Works on the ticks in the location tree, not on the list passed in. A false return tells the
    // caller that the selection has been changed, so a paddock list collected earlier no longer
    // matches the tree.
    const int removed = UntickIncompatiblePaddocks(*Main().LocationTree(), false, 0, true);
    if (removed == 1)
        InfoMsg(QStringLiteral("Selected paddock already has a season open. This paddock has been "
                               "removed from the selection."));
    else if (removed > 1)
        InfoMsg(QStringLiteral("Some selected paddocks already have a season open. These "
                               "paddocks have been removed from the selection."));
    return removed == 0;
}

bool TfrmCropActivityOpenSeason::SaveActivityDetails()
{
    GatherSeason();
    // Collected afresh at each save, because ticks may have been removed since the activity was
    // loaded.
    FSavePaddocks = Main().GetPaddocksToDoThisActivityOn(true, false);
    TMvMemTable& activity = Store().tblActivityHistory;
    const int32_t variety = Value(cmbCropVariety);
    FSeasonRec.VarietyId = variety;
    bool saved = false;
    try {
        if (ActivityState() == cadsNew) {
            saved = FSeasonP->NewOpenSeason(FSeasonRec, FSavePaddocks.get(), variety);
        } else {
            // Gets the paddocks from before the edit and those ticked now, so both the ones
            // dropped and the ones added can be told apart.
            saved = FSeasonP->EditOpenSeason(FSeasonIDForEdit, FSeasonRec, FOriginalPaddocks.get(),
                                             FSavePaddocks.get(), variety);
            // Otherwise FNewSeasonID keeps the id that LoadActivity gave it.
            if (FSeasonChanged)
                FNewSeasonID = FSeasonRec.SeasonID;
        }
    } catch (const ECropSeasonPaddockException& e) {
        // The user sees the reason and the save stops here, before the activity row is touched.
        ProductErrorLinkMsg(QString(), e.Message());
        return false;
    }
    if (!saved)
        return false;
    // The row is written after the season, since it takes its SeasonID from the record passed to
    // FSeasonP, and so that a failed save leaves it unchanged.
    activity.SetFieldValue(QStringLiteral("Activity"), FSeasonRec.SeasonDescription);
    activity.SetFieldValue(QStringLiteral("ActivityDate"), dtStartDate->Date().date().startOfDay());
    activity.SetFieldValue(QStringLiteral("SeasonID"), FSeasonRec.SeasonID);
    activity.SetFieldValue(QStringLiteral("SeasonPercent"), 100);
    activity.SetFieldValue(QStringLiteral("Notes"), FSeasonRec.Notes);
    if (FSeasonRec.ShareFarm) {
        activity.SetFieldValue(QStringLiteral("OtherName"), FSeasonRec.OtherName);
        activity.SetFieldValue(QStringLiteral("OtherContactID"), FSeasonRec.OtherContactID);
    }
    // Written for unshared seasons too, as 100, because LoadActivity decides from this value
    // whether the season is shared.
    activity.SetFieldValue(QStringLiteral("OwnerShare"), FSeasonRec.OwnerShare);
    if (!DeletingActivity() && FSavePaddocks)
        Main().RefreshNodeCaptions(*FSavePaddocks);
    return true;
}

// --- the delete ----------------------------------------------------------------------------------

bool TfrmCropActivityOpenSeason::OKToDeleteActivity()
{
    // A delete can start from this form or from elsewhere. With the form in the centre, the loaded
    // activity and the ticked paddocks count; otherwise the store's current row and its recorded
    // paddocks do. Either way the paddock list is left in FPaddocksToRemoveSeasonFrom, so this has
    // to succeed before DeleteItem is called.
    int32_t activity = 0;
    if (Main().CentreFormIntf() == this) {
        activity = FActivityHistIDForEdit;
        FPaddocksToRemoveSeasonFrom = Main().GetPaddocksToDoThisActivityOn(true, false);
    } else {
        TMvMemTable& row = Store().tblActivityHistory;
        activity = row.FieldValue(kActivityHistoryID).toInt();
        FPaddocksToRemoveSeasonFrom =
            std::make_unique<TCropTickedNodeList>(Store().ActivityPaddockList(activity));
        // LoadActivity may not have run on this route, so the season must be found here for the
        // later FSeasonP calls to work on it.
        if (!FSeasonP->FindSeason(row.FieldValue(QStringLiteral("SeasonID")).toInt()))
            return false;
    }
    if (!FSeasonP->OkToDeleteFromPaddocks(activity, FPaddocksToRemoveSeasonFrom.get())) {
        // A refused delete drops the list, so that it cannot be picked up by a later DeleteItem.
        FPaddocksToRemoveSeasonFrom.reset();
        ErrorMsg(QStringLiteral("Delete failed: one or more of the selected paddocks have "
                                "activities recorded for this season"));
        return false;
    }
    return true;
}

bool TfrmCropActivityOpenSeason::DeleteItem()
{
    // Passes on the list prepared by OKToDeleteActivity; no season id is given, so FSeasonP must
    // still stand on the season found earlier. The list is released after the captions are
    // refreshed, as they are redrawn from it.
    const bool deleted = FSeasonP->DeleteOpenSeason(FPaddocksToRemoveSeasonFrom.get());
    if (FPaddocksToRemoveSeasonFrom)
        Main().RefreshNodeCaptions(*FPaddocksToRemoveSeasonFrom);
    FPaddocksToRemoveSeasonFrom.reset();
    Main().SelectPreviousNode();
    return deleted;
}

void TfrmCropActivityOpenSeason::SetIsReadOnly(bool aValue)
{
    // The base call comes first because EnableShareControls below asks IsReadOnly.
    TfrmCropActivityBase::SetIsReadOnly(aValue);
    // The panels themselves stay enabled, since a disabled parent would disable everything inside
    // it; the controls within are switched separately.
    pnlClient->setEnabled(true);
    pnlOpenSeason->setEnabled(true);
    SetContainerControlsEnabled(pnlOpenSeason, !aValue, false, true);
    btnSave->setEnabled(!aValue);
    btnCancel->setEnabled(true);
    // Comes last, because the container call above does not look at the share farm box and could
    // enable the share fields of an unshared season.
    EnableShareControls(chkShareFarm->isChecked());
}
