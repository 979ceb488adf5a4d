/*
 * Registers the water use index and growth stages forms, each as a class name with a factory that
 * creates the form for the owner it is given.
 */
#include "crops/forms/activities/CropWaterGrowthFormsP.h"

#include "crops/forms/activities/CropActivityWaterUseIndexH.h"
#include "crops/forms/activities/CropGrowthStagesHistoryH.h"
#include "crops/forms/mainwindow/CropActivityFormsP.h"

void RegisterCropWaterUseGrowthStageForms()
{
    RegisterCropFormClass(QStringLiteral("TfrmCropActivityWaterUseIndex"), [](QWidget* aOwner) {
        return new TfrmCropActivityWaterUseIndex(aOwner);
    });
    RegisterCropFormClass(CropGrowthStagesFormClass,
                          [](QWidget* aOwner) { return new TfrmGrowthStagesHistory(aOwner); });
}
