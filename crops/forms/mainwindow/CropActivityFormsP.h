#pragma once

// The forms of the crop main window's centre panel, found by activity type: each type's heading
// and form class, and the classes the form libraries register. A type whose class nobody has
// registered opens nothing.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

// Makes a new form owned by aOwner; the form implements ICropCentreForm.
using TCropFormFactory = std::function<QWidget*(QWidget* aOwner)>;

// The class names of the centre forms that are not activity forms.
inline const QString CropActivityHistoryFormClass = QStringLiteral("TFrmCropActivityHistory");
inline const QString CropToDoListFormClass = QStringLiteral("TfrmCropActivityToDoList");
inline const QString CropPlanFormClass = QStringLiteral("TfrmCropActivityCropPlan");
inline const QString CropGrowthStagesFormClass = QStringLiteral("TfrmGrowthStagesHistory");

struct TCropActivityFormEntry
{
    int16_t ActivityTypeID = 0;
    QString Heading;
    QString FormClass;
    // The form's InitActivity takes the activity and its season; otherwise zeros.
    bool InitWithActivity = true;
    // The host's read-only mode reaches the form.
    bool ReadOnlyApplied = true;
};

// The entry of the type; null for a type that opens no form.
const TCropActivityFormEntry* CropActivityFormEntry(int16_t aActivityTypeID);

// A later registration of a name replaces the earlier one; an empty factory removes it.
void RegisterCropFormClass(const QString& aFormClass, const TCropFormFactory& aFactory);
// Null when the class is not registered.
TCropFormFactory CropFormClass(const QString& aFormClass);
// Every form of the class but the growth stages fills the centre panel; that one keeps its
// own height.
bool CropFormFillsPanel(const QString& aFormClass);
