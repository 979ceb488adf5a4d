#pragma once

// What the harvesting and irrigation forms share: their registration with the crop main
// window's form table, and the cost detail and notes dialogs they open on the activity.

#include <functional>

class QGridLayout;
class QToolButton;
class QWidget;
class TdmCropActivity;
class TMvDataSource;
class TMvDateTimePicker;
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
// due date picker writes the activity row's DueDate while it is edited.
struct TActivityStatusPanel
{
    QWidget* Panel = nullptr;
    TMvDBLookupCombo* Status = nullptr;
    TMvDateTimePicker* DueDate = nullptr;
    QToolButton* Notes = nullptr;
};
TActivityStatusPanel CreateActivityStatusPanel(QWidget* aParent, TdmCropActivity& aStore,
                                               TMvDataSource* aStatuses, const char* aDueDateName,
                                               const std::function<void()>& aNotesClick);
