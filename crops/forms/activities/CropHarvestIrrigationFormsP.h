#pragma once

// What the harvesting and irrigation forms share: their registration with the crop main
// window's form table, and the cost detail and notes dialogs they open on the activity.

#include <functional>

class QGridLayout;
class QString;
class QToolButton;
class QWidget;
class TCropEditGrid;
class TdmCropActivity;
class TMvDateTimePicker;
class TMvTable;
class TMvDataSource;
class TMvDBCurrencyEdit;
class TMvDBCurrencyText;
class TMvDBLookupCombo;

void RegisterCropHarvestIrrigationForms();

// Modal, over the activity being edited in the store; read-only when the form is.
void ShowMachineryCostDetails(TdmCropActivity& aStore, QWidget* aOwner, bool aReadOnly);
void ShowLabourCostDetails(TdmCropActivity& aStore, QWidget* aOwner, bool aReadOnly);
void ShowActivityNotes(TdmCropActivity& aStore, QWidget* aOwner, bool aReadOnly);

// A money edit or text bound to the field.
TMvDBCurrencyEdit* NewBoundEdit(QWidget* aParent, const char* aName, TMvDataSource* aSource,
                                const char* aField);
TMvDBCurrencyText* NewBoundText(QWidget* aParent, const char* aName, TMvDataSource* aSource,
                                const char* aField);

// One line of the cost group: caption, total, "/ ha", per hectare and a Details button or none.
struct TCostRow
{
    const char* Caption;
    QWidget* Total;
    QWidget* PerHectare;
    QWidget* Details;
};
void LayOutCostRows(QGridLayout& aGrid, QWidget* aParent, std::initializer_list<TCostRow> aRows);

// The status (from aStatuses), the due date and the notes button below an activity form; the
// due date picker writes the activity row's DueDate while it is edited. Without a notes click
// there is no notes button.
struct TActivityStatusPanel
{
    QWidget* Panel = nullptr;
    TMvDBLookupCombo* Status = nullptr;
    TMvDateTimePicker* DueDate = nullptr;
    QToolButton* Notes = nullptr;
};
// The statuses an activity may be given (all but the hidden one), by name, on the source.
void OpenActivityStatuses(TMvTable& aStatuses, TMvDataSource& aSource);

TActivityStatusPanel CreateActivityStatusPanel(QWidget* aParent, TdmCropActivity& aStore,
                                               TMvDataSource* aStatuses, const char* aDueDateName,
                                               const std::function<void()>& aNotesClick);

// The sprayer grid entered: a spray row without a band gets "100 %" and the water rate is the
// cell to fill in; the cell's field is the one the spray calculations work from.
void EnterSprayGrid(TCropEditGrid& aGrid, TMvDataSource& aSpray, TdmCropActivity& aStore);
// A column of the sprayer grid entered: a row there goes into edit, and its field is recorded.
void EnterSprayColumn(TMvDataSource& aSpray, TdmCropActivity& aStore, const QString& aField);
