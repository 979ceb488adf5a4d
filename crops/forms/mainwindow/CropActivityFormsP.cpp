/*
 * Finds the form that serves an activity type and the factory that makes it. A fixed table leads
 * from type to heading and class name, and a registry filled at run time leads from class name to
 * factory. The class name is the one link between them, so a type can have an entry while its
 * class has no factory; callers test for both.
 */
#include "crops/forms/mainwindow/CropActivityFormsP.h"

#include <QHash>
#include <array>

namespace {

const std::array<TCropActivityFormEntry, 18>& Entries()
{
    // Types -3 and -4 are the ones the history list gives its growth-stage and produce rows, so a
    // produce row opens the harvesting form. An added entry needs the array size raised here and
    // in the return type.
    static const std::array<TCropActivityFormEntry, 18> entries{{
        {1, QStringLiteral("Open Season"), QStringLiteral("TfrmCropActivityOpenSeason")},
        {2, QStringLiteral("Close Season"), QStringLiteral("TFrmCropActivityCloseSeason")},
        {3, QStringLiteral("General"), QStringLiteral("TfrmCropActivityGeneral")},
        {4, QStringLiteral("Water Use Index"), QStringLiteral("TfrmCropActivityWaterUseIndex")},
        {10, QStringLiteral("Harvesting"), QStringLiteral("TFrmCropActivityHarvesting")},
        {-4, QStringLiteral("Harvesting"), QStringLiteral("TFrmCropActivityHarvesting")},
        {15, QStringLiteral("Planting"), QStringLiteral("TFrmCropActivityCultSprayPlant")},
        {20, QStringLiteral("Spraying"), QStringLiteral("TFrmCropActivityCultSprayPlant")},
        {25, QStringLiteral("Cultivating"), QStringLiteral("TFrmCropActivityCultSprayPlant")},
        {26, QStringLiteral("Fertilising"), QStringLiteral("TFrmCropActivityCultSprayPlant")},
        {99, QStringLiteral("Other"), QStringLiteral("TFrmCropActivityCultSprayPlant")},
        {30, QStringLiteral("Irrigation"), QStringLiteral("TFrmCropActivityIrrigation")},
        {50, QStringLiteral("Tests"), QStringLiteral("TFrmCropActivityMonitoringAndTest")},
        {65, QStringLiteral("Monitoring"), QStringLiteral("TFrmCropActivityMonitoringAndTest")},
        {55, QStringLiteral("Crop Plan"), CropPlanFormClass, false, false},
        {75, QStringLiteral("Recommendation"), QStringLiteral("TFrmCropActivityRecommendation")},
        {85, QStringLiteral("To Do List"), CropToDoListFormClass, false, false},
        {-3, QStringLiteral("Growth Stages"), CropGrowthStagesFormClass},
    }};
    return entries;
}

QHash<QString, TCropFormFactory>& Classes()
{
    // Built at the first call, so a registration made during static initialisation already finds
    // it.
    static QHash<QString, TCropFormFactory> classes;
    return classes;
}

} // namespace

const TCropActivityFormEntry* CropActivityFormEntry(int16_t aActivityTypeID)
{
    for (const TCropActivityFormEntry& entry : Entries())
        if (entry.ActivityTypeID == aActivityTypeID)
            return &entry;
    // A found entry lies in the static table, so its pointer stays valid until the program ends.
    return nullptr;
}

void RegisterCropFormClass(const QString& aFormClass, const TCropFormFactory& aFactory)
{
    if (aFactory)
        Classes().insert(aFormClass, aFactory);
    else
        Classes().remove(aFormClass);
}

TCropFormFactory CropFormClass(const QString& aFormClass)
{
    // An unknown name yields a default-made std::function, which tests as false and must not be
    // called.
    return Classes().value(aFormClass);
}

bool CropFormFillsPanel(const QString& aFormClass)
{
    return aFormClass != CropGrowthStagesFormClass;
}
