/*
 * Connects the container to a database before calling the subclass's LoadValues, which reads
 * through that container.
 */
#include "livestock/FOptionsP.h"

TFarmsClientGlobalSettings::TFarmsClientGlobalSettings(TDbDatabase* aDataBase)
    : TModuleOptions(aDataBase)
{}

void TFarmsClientGlobalSettings::SetDataBase(TDbDatabase* aDataBase)
{
    Container().SetDB(aDataBase);
    LoadValues();
}
