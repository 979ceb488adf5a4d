/*
 * Registers a factory for each of the two season forms under its class name, so that either can be
 * created by name with only an owner given.
 */
#include "crops/forms/seasons/CropSeasonFormsP.h"

#include "crops/forms/mainwindow/CropActivityFormsP.h"
#include "crops/forms/seasons/CropActivityCloseSeasonH.h"
#include "crops/forms/seasons/CropActivityOpenSeasonH.h"

void RegisterCropSeasonForms()
{
    RegisterCropFormClass(QStringLiteral("TfrmCropActivityOpenSeason"),
                          [](QWidget* aOwner) { return new TfrmCropActivityOpenSeason(aOwner); });
    RegisterCropFormClass(QStringLiteral("TFrmCropActivityCloseSeason"),
                          [](QWidget* aOwner) { return new TFrmCropActivityCloseSeason(aOwner); });
}
