/*
 * Holds the building blocks the harvesting and irrigation forms have in common: their registration
 * by class name, the modal cost and notes dialogs, the bound money controls and cost grid, the
 * status panel, and the entry rules of the sprayer grid. The functions keep no state of their own.
 * They work on the activity held in the TdmCropActivity passed in, so that store has to outlive
 * the controls bound to it.
 */
#include "crops/forms/activities/CropHarvestIrrigationFormsP.h"

#include "crops/forms/activities/CropActivityCostDetailsH.h"
#include "crops/forms/activities/CropActivityHarvestingH.h"
#include "crops/forms/activities/CropActivityIrrigationH.h"
#include "crops/forms/activities/CropNotesEditH.h"
#include "crops/forms/mainwindow/CropActivityFormsP.h"
#include "crops/forms/setup/CropEditGridH.h"
#include "crops/model/CropActivityD.h"
#include "database/access/MvNexusDB.h"
#include "ui/controls/MvDBCurrencyEdit.h"
#include "ui/controls/MvDBCurrencyText.h"
#include "ui/controls/MvDBLookupCombo.h"
#include "ui/controls/MvDateTimePicker.h"
#include "ui/forms/MvMsgBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <memory>

void RegisterCropHarvestIrrigationForms()
{
    // The form is created only when the registered function is called, with the owner given at
    // that time.
    RegisterCropFormClass(QStringLiteral("TFrmCropActivityHarvesting"),
                          [](QWidget* aOwner) { return new TFrmCropActivityHarvesting(aOwner); });
    RegisterCropFormClass(QStringLiteral("TFrmCropActivityIrrigation"),
                          [](QWidget* aOwner) { return new TFrmCropActivityIrrigation(aOwner); });
}

namespace {

// Made under the hourglass, which is gone again while the dialog is up.
template <class TDialog>
void ShowCostDialog(TdmCropActivity& aStore, QWidget* aOwner, bool aReadOnly)
{
    // Declared outside the inner block so that the dialog outlives the busy scope, which ends
    // before exec() starts waiting for the user.
    std::unique_ptr<TDialog> dialog;
    {
        const TBusyScope busy;
        dialog = std::make_unique<TDialog>(aStore, aOwner);
        // Set before exec(), so the dialog never opens editable for a read-only activity.
        dialog->SetIsReadOnly(aReadOnly);
    }
    dialog->exec();
}

} // namespace

void ShowMachineryCostDetails(TdmCropActivity& aStore, QWidget* aOwner, bool aReadOnly)
{
    ShowCostDialog<TFrmActivityMachineryCosts>(aStore, aOwner, aReadOnly);
}

void ShowLabourCostDetails(TdmCropActivity& aStore, QWidget* aOwner, bool aReadOnly)
{
    ShowCostDialog<TFrmLabourActivityCostDetails>(aStore, aOwner, aReadOnly);
}

void ShowActivityNotes(TdmCropActivity& aStore, QWidget* aOwner, bool aReadOnly)
{
    TFrmCropNotesEdit notes(aOwner);
    // The dialog works on the store's current activity row through this source, so nothing has to
    // be copied back when it closes.
    notes.SetNotesDataSource(&aStore.dsActivityHistory);
    notes.SetIsReadOnly(aReadOnly);
    notes.exec();
}

TMvDBCurrencyEdit* NewBoundEdit(QWidget* aParent, const char* aName, TMvDataSource* aSource,
                                const char* aField)
{
    // The parent widget owns the control; the pointer returned is for layout and further settings
    // and must not be deleted while the parent still holds it.
    auto* edit = new TMvDBCurrencyEdit(aParent);
    edit->setObjectName(QLatin1String(aName));
    edit->SetDataSource(aSource);
    edit->SetDataField(QLatin1String(aField));
    return edit;
}

TMvDBCurrencyText* NewBoundText(QWidget* aParent, const char* aName, TMvDataSource* aSource,
                                const char* aField)
{
    auto* text = new TMvDBCurrencyText(aParent);
    text->setObjectName(QLatin1String(aName));
    text->SetDataSource(aSource);
    text->SetDataField(QLatin1String(aField));
    return text;
}

// Each row fills columns 0 to 4 in the order caption, total, "/ ha", per hectare, Details. The
// total and per hectare widgets must not be null.
void LayOutCostRows(QGridLayout& aGrid, QWidget* aParent, std::initializer_list<TCostRow> aRows)
{
    int row = 0;
    for (const TCostRow& r : aRows) {
        aGrid.addWidget(new QLabel(QLatin1String(r.Caption), aParent), row, 0);
        aGrid.addWidget(r.Total, row, 1);
        aGrid.addWidget(new QLabel(QStringLiteral("/ ha"), aParent), row, 2);
        aGrid.addWidget(r.PerHectare, row, 3);
        // A row without a Details button leaves column 4 empty, and the other rows keep their
        // alignment.
        if (r.Details)
            aGrid.addWidget(r.Details, row, 4);
        ++row;
    }
}

void OpenActivityStatuses(TMvTable& aStatuses, TMvDataSource& aSource)
{
    aStatuses.SetTableName(QStringLiteral("AStat"));
    aStatuses.SetIndexFieldNames(QStringLiteral("ActivityStatus"));
    // The status with id 4 is kept out of the list; the filter is in force before the table opens.
    aStatuses.SetFilter(QStringLiteral("[activityStatusId]<>4"));
    aStatuses.SetFiltered(true);
    aStatuses.Open();
    aSource.SetDataSet(&aStatuses);
}

// The controls are children of panel.Panel, itself a child of aParent, so the struct only points
// at them and may be copied freely. The caller still has to put the panel in a layout.
TActivityStatusPanel CreateActivityStatusPanel(QWidget* aParent, TdmCropActivity& aStore,
                                               TMvDataSource* aStatuses, const char* aDueDateName,
                                               const std::function<void()>& aNotesClick)
{
    TActivityStatusPanel panel;
    panel.Panel = new QWidget(aParent);
    panel.Panel->setObjectName(QStringLiteral("pnlBottom"));
    auto* bottom = new QHBoxLayout(panel.Panel);
    panel.Status = new TMvDBLookupCombo(panel.Panel);
    panel.Status->setObjectName(QStringLiteral("cmbStatus"));
    panel.Status->SetLookupSource(aStatuses);
    panel.Status->SetLookupField(QStringLiteral("ActivityStatusID"));
    panel.Status->SetSelected({QStringLiteral("ActivityStatus\t15\tActivityStatus\tF")});
    panel.Status->SetDataSource(&aStore.dsActivityHistory);
    panel.Status->SetDataField(QStringLiteral("ActivityStatusID"));
    TMvDateTimePicker* due = panel.DueDate = new TMvDateTimePicker(panel.Panel);
    due->setObjectName(QLatin1String(aDueDateName));
    due->SetKind(TMvDateTimePickerKind::kDate);
    due->SetCenturyEpoch(1950);
    due->Loaded();
    // The handler captures the picker's pointer and not the panel struct, which is a local that is
    // gone once this function returns. The store is held by reference.
    due->OnEditValueChanged = [&aStore, due](QObject*) {
        TMvMemTable& activity = aStore.tblActivityHistory;
        // A date changed while the activity is not in edit or insert is not written to the row. An
        // empty QTime with a valid date means midnight, so DueDate carries no time of day.
        if (activity.State() == TDbDataSetState::dsEdit ||
            activity.State() == TDbDataSetState::dsInsert)
            activity.SetFieldValue(QStringLiteral("DueDate"),
                                   QDateTime(due->Date().date(), QTime()));
    };
    bottom->addWidget(new QLabel(QStringLiteral("Status"), panel.Panel));
    bottom->addWidget(panel.Status);
    bottom->addWidget(new QLabel(QStringLiteral("Due Date"), panel.Panel));
    bottom->addWidget(due);
    bottom->addStretch();
    // An empty function leaves panel.Notes null, so callers must test it before use.
    if (aNotesClick) {
        panel.Notes = new QToolButton(panel.Panel);
        panel.Notes->setObjectName(QStringLiteral("btnNotes"));
        panel.Notes->setText(QStringLiteral("Notes"));
        // The button is also the connection's context, so the callback goes when the button does.
        QObject::connect(panel.Notes, &QToolButton::clicked, panel.Notes, aNotesClick);
        bottom->addWidget(panel.Notes);
    }
    return panel;
}

void EnterSprayGrid(TCropEditGrid& aGrid, TMvDataSource& aSpray, TdmCropActivity& aStore)
{
    // An inactive source is left alone: no row is touched and no field recorded.
    if (aSpray.State() == TDbDataSetState::dsInactive)
        return;
    // The test for an empty grid comes first, so the band is read only when there is a row. A row
    // that already has a band keeps it.
    if (aSpray.DataSet()->IsEmpty() || aSpray.Field(QStringLiteral("BandFloat")).IsNull()) {
        // A row already in edit or insert takes the values as it is; a second Append or Edit is
        // not wanted there.
        if (!aSpray.Editing()) {
            if (aSpray.DataSet()->IsEmpty())
                aSpray.Append();
            else
                aSpray.Edit();
        }
        // The number and its text are written together, as they are two forms of the same band.
        aSpray.SetFieldValue(QStringLiteral("BandFloat"), 100.0);
        aSpray.SetFieldValue(QStringLiteral("Band"), QStringLiteral("100 %"));
        aGrid.FocusField(QStringLiteral("WaterRate"));
    }
    // Read after the focus may have moved to WaterRate, so the field recorded is the cell the user
    // ends up in.
    aStore.SetSprayField(aGrid.CurrentField());
}

void EnterSprayColumn(TMvDataSource& aSpray, TdmCropActivity& aStore, const QString& aField)
{
    // Unlike EnterSprayGrid this adds no row. In an empty or inactive grid, or with a row already
    // in edit, only the field is recorded.
    if (aSpray.State() == TDbDataSetState::dsBrowse && !aSpray.DataSet()->IsEmpty())
        aSpray.Edit();
    aStore.SetSprayField(aField);
}
