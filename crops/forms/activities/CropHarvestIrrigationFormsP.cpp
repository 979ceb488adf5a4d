#include "crops/forms/activities/CropHarvestIrrigationFormsP.h"

#include "crops/forms/activities/CropActivityIrrigationH.h"
#include "crops/forms/mainwindow/CropActivityFormsP.h"

void RegisterCropHarvestIrrigationForms()
{
    RegisterCropFormClass(QStringLiteral("TFrmCropActivityIrrigation"),
                          [](QWidget* aOwner) { return new TFrmCropActivityIrrigation(aOwner); });
}
