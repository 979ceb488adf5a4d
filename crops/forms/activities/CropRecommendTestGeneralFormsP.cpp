/*
 * Registers three activity forms by class name, finds an activity in a list, shows a freshly
 * opened activity row, and keeps two cost edits in step with that row. A typed amount goes into
 * the row, the controller works out the other figure there, and the other edit is then set from
 * the row. The fShowing flag is up whenever code sets an edit, so that the change handlers react
 * to the user's typing alone.
 */
#include "crops/forms/activities/CropRecommendTestGeneralFormsP.h"

#include "crops/forms/activities/CropActivityGeneralH.h"
#include "crops/forms/activities/CropActivityMonitoringAndTestH.h"
#include "crops/forms/activities/CropActivityRecommendationH.h"
#include "crops/forms/mainwindow/CropActivityFormsP.h"
#include "crops/model/CropActivityCalcRowsP.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityD.h"
#include "database/memtable/MvMemTable.h"
#include "ui/controls/MvCurrencyEdit.h"
#include "ui/controls/MvDateTimePicker.h"

using namespace CropCalcRows;

void RegisterCropRecommendTestGeneralForms()
{
    RegisterCropFormClass(QStringLiteral("TfrmCropActivityGeneral"),
                          [](QWidget* aOwner) { return new TfrmCropActivityGeneral(aOwner); });
    RegisterCropFormClass(QStringLiteral("TFrmCropActivityMonitoringAndTest"), [](QWidget* aOwner) {
        return new TFrmCropActivityMonitoringAndTest(aOwner);
    });
    RegisterCropFormClass(QStringLiteral("TFrmCropActivityRecommendation"), [](QWidget* aOwner) {
        return new TFrmCropActivityRecommendation(aOwner);
    });
}

// Scans from the first row, so the first match wins and the cursor stays on it; after a miss the
// cursor has moved to the end.
bool LocateActivitySetup(IDbDataSet& aActivities, int32_t aActivityID)
{
    for (aActivities.First(); !aActivities.Eof(); aActivities.Next())
        if (Int(aActivities, QStringLiteral("ActivityID")) == aActivityID)
            return true;
    return false;
}

void ShowOpenedActivity(TdmCropActivity& aStore, TMvDateTimePicker* aDueDate)
{
    aStore.dsActivityHistory.DataSetChanged();
    // The picker is set by hand from the row; a caller without one passes null.
    if (aDueDate)
        aDueDate->SetDate(
            aStore.tblActivityHistory.FieldValue(QStringLiteral("DueDate")).toDateTime());
}

namespace {

TMvCurrencyEdit* NewCostEdit(QWidget* aParent, const char* aName)
{
    auto* edit = new TMvCurrencyEdit(aParent);
    edit->setObjectName(QLatin1String(aName));
    edit->SetUseCurrencySymbol(true);
    // Amounts below zero are allowed.
    edit->SetMinValue(-1e15);
    edit->SetUseLocaleDecimals(true);
    edit->setMaxLength(20);
    return edit;
}

} // namespace

TCropActivityCostEdits::TCropActivityCostEdits(TdmCropActivity& aStore, QWidget* aParent)
    : Total(NewCostEdit(aParent, "edtActivityCost"))
    , PerHectare(NewCostEdit(aParent, "edtActCostPH"))
    , fStore(aStore)
{
    // Both handlers hold this object's address, hence the deleted copying and the clearing in the
    // destructor.
    Total->OnChange = [this](QObject*) { TotalChanged(); };
    PerHectare->OnChange = [this](QObject*) { PerHectareChanged(); };
}

TCropActivityCostEdits::~TCropActivityCostEdits()
{
    // The edits may outlive this while their parent goes: they call nothing of it any more.
    for (TMvCurrencyEdit* edit : {Total, PerHectare}) {
        edit->OnChange = nullptr;
        edit->OnExit = nullptr;
    }
}

void TCropActivityCostEdits::Show(double aCost, double aCostPerHectare)
{
    fShowing = true;
    Total->SetValue(aCost);
    PerHectare->SetValue(aCostPerHectare);
    fShowing = false;
}

void TCropActivityCostEdits::ShowActivity()
{
    TMvMemTable& activity = fStore.tblActivityHistory;
    Show(Num(activity, QStringLiteral("ActivityCost")),
         Num(activity, QStringLiteral("ActivityCostPerHectare")));
}

void TCropActivityCostEdits::TotalChanged()
{
    TMvMemTable& activity = fStore.tblActivityHistory;
    // An amount typed while the row is not being edited is not written.
    if (fShowing || !Editing(activity))
        return;
    // The typed amount must be in the row before the controller works from it: a total of 500 on
    // 25 ha gives 20 per hectare.
    PutMoney(activity, QStringLiteral("ActivityCost"), Total->Value());
    fStore.Controller().UpdateActivityCostPerHectare();
    // PerHectareChanged must not take this result for a typed amount, or it would work out the
    // total again over what the user is typing.
    fShowing = true;
    PerHectare->SetValue(Num(activity, QStringLiteral("ActivityCostPerHectare")));
    fShowing = false;
}

void TCropActivityCostEdits::PerHectareChanged()
{
    TMvMemTable& activity = fStore.tblActivityHistory;
    if (fShowing || !Editing(activity))
        return;
    PutMoney(activity, QStringLiteral("ActivityCostPerHectare"), PerHectare->Value());
    fStore.Controller().ActivityCostFromPerHectare();
    fShowing = true;
    Total->SetValue(Num(activity, QStringLiteral("ActivityCost")));
    fShowing = false;
}
