#include "crops/forms/seasons/CropSeasonFormsP.h"

#include "crops/forms/mainwindow/CropActivityFormsP.h"
#include "crops/forms/seasons/CropActivityCloseSeasonH.h"

void RegisterCropSeasonForms()
{
    RegisterCropFormClass(QStringLiteral("TFrmCropActivityCloseSeason"),
                          [](QWidget* aOwner) { return new TFrmCropActivityCloseSeason(aOwner); });
}
