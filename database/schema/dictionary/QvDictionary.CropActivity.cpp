// Generated table definitions; edit with care: the order of fields, indices, key fields and
// references is the stored layout of every dataset.

#include "database/schema/dictionary/QvDictionaryTables.h"

TnxDataDictionaryPtr nxcgActivityContractorLink()
{
    TnxDictionaryBuilder b(QStringLiteral("ActivityContractorLink"));
    b.Field(QStringLiteral("ActivityHistoryId"), TDbFieldType::ftInt32, 10, 0, true);
    b.Field(QStringLiteral("ClientId"), TDbFieldType::ftInt32, 10, 0, false);
    b.Index(QStringLiteral("ActivityHistoryId"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryId"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgActMonH()
{
    TnxDictionaryBuilder b(QStringLiteral("ActMonH"));
    b.Field(QStringLiteral("ActivityHistoryID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("SeasonID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Name"), TDbFieldType::ftShortString, 50, 0, false);
    b.Field(QStringLiteral("Shortname"), TDbFieldType::ftShortString, 25, 0, false);
    b.Field(QStringLiteral("MeasureUnit"), TDbFieldType::ftShortString, 15, 0, false);
    b.Field(QStringLiteral("UpperLimit"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("LowerLimit"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("Result"), TDbFieldType::ftShortString, 50, 0, false);
    b.Field(QStringLiteral("Notes"), TDbFieldType::ftBlobMemo, 0, 0, false);
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"))
        .Key(QStringLiteral("SeasonID"));
    b.Index(QStringLiteral("idxActivityHistoryIDName"), TDbIndexDups::idNone)
        .Key(QStringLiteral("ActivityHistoryID"))
        .Key(QStringLiteral("Name"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgActPrev()
{
    TnxDictionaryBuilder b(QStringLiteral("ActPrev"));
    b.Field(QStringLiteral("ActPrevID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("PreviousActHistID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("ActionActHistID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll).Key(QStringLiteral("ActPrevID"));
    b.Index(QStringLiteral("idxActionActHistID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActionActHistID"));
    b.Index(QStringLiteral("idxPreviousActHistID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("PreviousActHistID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgActSpray()
{
    TnxDictionaryBuilder b(QStringLiteral("ActSpray"));
    b.Field(QStringLiteral("ActivityHistoryID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("SeasonID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("WaterRate"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("WaterRateUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("TankVolume"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("TankVolumeUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("TotalWater"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("TotalWaterUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("NumberOfTanks"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("Band"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("GroundSpeed"), TDbFieldType::ftShortString, 10, 0, false);
    b.Field(QStringLiteral("Pressure"), TDbFieldType::ftShortString, 10, 0, false);
    b.Field(QStringLiteral("Nozzle"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("WaterRateFloat"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("TotalWaterFloat"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("BandFloat"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("TankVolumeFloat"), TDbFieldType::ftDouble, 0, 0, false);
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"))
        .Key(QStringLiteral("SeasonID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgActTestLstH()
{
    TnxDictionaryBuilder b(QStringLiteral("ActTestLstH"));
    b.Field(QStringLiteral("ActivityHistoryID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("SeasonID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("TestMasterListID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Name"), TDbFieldType::ftShortString, 25, 0, false);
    b.Field(QStringLiteral("ShortName"), TDbFieldType::ftShortString, 15, 0, false);
    b.Field(QStringLiteral("MeasureUnit"), TDbFieldType::ftShortString, 15, 0, false);
    b.Field(QStringLiteral("UpperLimit"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("LowerLimit"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("Result"), TDbFieldType::ftShortString, 25, 0, false);
    b.Field(QStringLiteral("Notes"), TDbFieldType::ftBlobMemo, 0, 0, false);
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"))
        .Key(QStringLiteral("SeasonID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgActWeather()
{
    TnxDictionaryBuilder b(QStringLiteral("ActWeather"));
    b.Field(QStringLiteral("ActivityHistoryID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("SeasonID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Date"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("Time"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("Temperature"), TDbFieldType::ftShortString, 12, 0, false);
    b.Field(QStringLiteral("WindSpeed"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("Direction"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("Humidity"), TDbFieldType::ftDouble, 20, 0, false);
    b.Field(QStringLiteral("DewPoint"), TDbFieldType::ftShortString, 12, 0, false);
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"))
        .Key(QStringLiteral("SeasonID"));
    b.Index(QStringLiteral("idxActHistIDDateTime"), TDbIndexDups::idNone)
        .Key(QStringLiteral("ActivityHistoryID"))
        .Key(QStringLiteral("Date"))
        .Key(QStringLiteral("Time"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgAH()
{
    TnxDictionaryBuilder b(QStringLiteral("AH"));
    b.Field(QStringLiteral("ActivityHistoryID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("ActivityDate"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("SeasonID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("OtherSeasonID"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("SeasonPercent"), TDbFieldType::ftDouble, 0, 0, false)
        .Default(QVariant(100));
    b.Field(QStringLiteral("OtherSeasonPercent"), TDbFieldType::ftDouble, 0, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("OwnerShare"), TDbFieldType::ftDouble, 0, 0, false)
        .Default(QVariant(100));
    b.Field(QStringLiteral("OtherSeasonOwnerShare"), TDbFieldType::ftDouble, 0, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("ActivityTypeID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("ActivityID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Activity"), TDbFieldType::ftShortString, 50, 0, false);
    b.Field(QStringLiteral("MachineryCost"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("MachineryCostPerHectare"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("LabourCost"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("LabourCostPerHectare"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("OperatingCost"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("ActivityCost"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("ActivityCostPerHectare"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("ProductCost"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("ProductCostPerHectare"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("Zuz"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("Inc"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("PriorityId"), TDbFieldType::ftByte, 3, 0, false);
    b.Field(QStringLiteral("ActivityStatusID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("ActivityArea"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("WaterStorageID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("TotalWater"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("TotalWaterPerHectare"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("WaterCost"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("WaterCostPerHectare"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("PerDefUnitWaterCost"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("PerDefUnitIDWaterCost"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("StartLevel"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("EndLevel"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("OtherContactID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("OtherName"), TDbFieldType::ftShortString, 50, 0, false);
    b.Field(QStringLiteral("Perennial"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("GrowthStage"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(false));
    b.Field(QStringLiteral("Yield"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("YieldTotalsFromDeliveries"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(true));
    b.Field(QStringLiteral("AvgPricePerHarvestUnit"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("ActivityIncome"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("ActivityIncomePerHectare"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("DueDate"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("Notes"), TDbFieldType::ftBlobMemo, 0, 0, false);
    b.Field(QStringLiteral("DisclaimerNotes"), TDbFieldType::ftBlobMemo, 0, 0, false);
    b.Field(QStringLiteral("WaterLicenceID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idNone)
        .Key(QStringLiteral("ActivityHistoryID"));
    b.Index(QStringLiteral("Date"), TDbIndexDups::idAll).Key(QStringLiteral("ActivityDate"));
    b.Index(QStringLiteral("ActivitythenSeason"), TDbIndexDups::idNone)
        .Key(QStringLiteral("ActivityHistoryID"))
        .Key(QStringLiteral("SeasonID"));
    b.Index(QStringLiteral("Activity"), TDbIndexDups::idAll).Key(QStringLiteral("ActivityID"));
    b.Index(QStringLiteral("ActivityType"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityTypeID"))
        .Key(QStringLiteral("Activity"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("ActivitythenOtherSeason"), TDbIndexDups::idNone)
        .Key(QStringLiteral("ActivityHistoryID"))
        .Key(QStringLiteral("OtherSeasonID"));
    b.Reference(QStringLiteral("CropSeasons"), QStringLiteral("Primary"))
        .Source(QStringLiteral("SeasonID"))
        .Action(TDbReferenceAction::raTargetRequired);
    b.Reference(QStringLiteral("AStat"), QStringLiteral("Primary"))
        .Source(QStringLiteral("ActivityStatusID"))
        .Action(TDbReferenceAction::raTargetRequired);
    b.Reference(QStringLiteral("ActType"), QStringLiteral("Primary"))
        .Source(QStringLiteral("ActivityTypeID"))
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgGroStgH()
{
    TnxDictionaryBuilder b(QStringLiteral("GroStgH"));
    b.Field(QStringLiteral("GrowthStageHistoryID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("ActivityHistoryID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("VarietyID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("GrowthStageID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("DaysFromPlanting"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("TargetDate"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("Active"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Index(QStringLiteral("PrimaryKey"), TDbIndexDups::idAll)
        .Key(QStringLiteral("GrowthStageHistoryID"));
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idAll)
        .Key(QStringLiteral("VarietyID"))
        .Key(QStringLiteral("TargetDate"));
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idAll)
        .Key(QStringLiteral("VarietyID"))
        .Key(QStringLiteral("DaysFromPlanting"));
    b.Index(QStringLiteral("Key3"), TDbIndexDups::idAll).Key(QStringLiteral("GrowthStageID"));
    b.Index(QStringLiteral("Key4"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"))
        .Key(QStringLiteral("GrowthStageHistoryID"));
    b.Index(QStringLiteral("Key5"), TDbIndexDups::idAll).Key(QStringLiteral("ActivityHistoryID"));
    b.Index(QStringLiteral("Key6"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"))
        .Key(QStringLiteral("DaysFromPlanting"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgLabCostH()
{
    TnxDictionaryBuilder b(QStringLiteral("LabCostH"));
    b.Field(QStringLiteral("ActivityID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("LabourID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("CostPerHour"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("HectarePerHour"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("LabourCost"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("TotalCost"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("NumberOfHours"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("CostPerHectare"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("SeasonID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("OwnerShare"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("ActivityHistoryID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("StorageHistoryID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"))
        .Key(QStringLiteral("SeasonID"))
        .Key(QStringLiteral("LabourID"));
    b.Index(QStringLiteral("Labour"), TDbIndexDups::idAll).Key(QStringLiteral("LabourID"));
    b.Index(QStringLiteral("ActHistIDLabID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"))
        .Key(QStringLiteral("LabourID"));
    b.Index(QStringLiteral("StoHistIDLabID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("StorageHistoryID"))
        .Key(QStringLiteral("LabourID"));
    b.Index(QStringLiteral("ActHistIDStoHistIDLabID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"))
        .Key(QStringLiteral("StorageHistoryID"))
        .Key(QStringLiteral("LabourID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgMachCostH()
{
    TnxDictionaryBuilder b(QStringLiteral("MachCostH"));
    b.Field(QStringLiteral("ActivityHistoryID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("StorageHistoryID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("SeasonID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("MachineID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("CostPerHour"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("WorkRate"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("CostPerHectare"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("OwnerShare"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("StartHourMeter"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("FinishHourMeter"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("FuelperHour"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("FuelCostperLitre"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("TotalFuel"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("ActivityID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("TotalHours"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("MachineryCost"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"))
        .Key(QStringLiteral("SeasonID"))
        .Key(QStringLiteral("MachineID"));
    b.Index(QStringLiteral("ActHistIDMacID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"))
        .Key(QStringLiteral("MachineID"));
    b.Index(QStringLiteral("StoHistID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("StorageHistoryID"));
    b.Index(QStringLiteral("StoHistIDMacID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("StorageHistoryID"))
        .Key(QStringLiteral("MachineID"));
    b.Index(QStringLiteral("ActHistIDStoHistIDMacID"), TDbIndexDups::idNone)
        .Key(QStringLiteral("ActivityHistoryID"))
        .Key(QStringLiteral("StorageHistoryID"))
        .Key(QStringLiteral("MachineID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgPadYield()
{
    TnxDictionaryBuilder b(QStringLiteral("PadYield"));
    b.Field(QStringLiteral("PaddockYieldID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("PadActHistID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("YieldTypeID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Yield"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("YieldPerHectare"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("ActivityHistoryID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Index(QStringLiteral("idxPadYieldID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("PaddockYieldID"));
    b.Index(QStringLiteral("idxPAHID"), TDbIndexDups::idAll).Key(QStringLiteral("PadActHistID"));
    b.Index(QStringLiteral("idxPAHIDYieldTypeID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("PadActHistID"))
        .Key(QStringLiteral("YieldTypeID"));
    b.Index(QStringLiteral("idxPadYieldIDYieldTypeID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("PaddockYieldID"))
        .Key(QStringLiteral("YieldTypeID"));
    b.Index(QStringLiteral("idxYieldTypeID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("YieldTypeID"));
    b.Index(QStringLiteral("idxActHistID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgPAH()
{
    TnxDictionaryBuilder b(QStringLiteral("PAH"));
    b.Field(QStringLiteral("PadActHistID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("ActivityHistoryID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("PropertyID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("PaddockID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("TotalArea"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("TotalAreaUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("ArableArea"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("CropArea"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("ActivityArea"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("ActivityAreaInHectares"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("Yield"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("YieldPerHectare"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("SeasonPercentage"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("OwnerPercentage"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("_NewRecord"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("_OrphanRecord"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("ActivitySubTypeID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idNone).Key(QStringLiteral("PadActHistID"));
    b.Index(QStringLiteral("idxActivityHistoryID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"));
    b.Index(QStringLiteral("idxActivityHistoryIDPaddockID"), TDbIndexDups::idNone)
        .Key(QStringLiteral("ActivityHistoryID"))
        .Key(QStringLiteral("PaddockID"));
    b.Index(QStringLiteral("idxPaddockID"), TDbIndexDups::idAll).Key(QStringLiteral("PaddockID"));
    b.Reference(QStringLiteral("AH"), QStringLiteral("Primary"))
        .Source(QStringLiteral("ActivityHistoryID"))
        .Action(TDbReferenceAction::raTargetRequired);
    b.Reference(QStringLiteral("Paddock"), QStringLiteral("Primary"))
        .Source(QStringLiteral("PaddockID"))
        .Action(TDbReferenceAction::raTargetRequired);
    b.Reference(QStringLiteral("Property"), QStringLiteral("PK_Property_PropertyID"))
        .Source(QStringLiteral("PropertyID"))
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgProdH()
{
    TnxDictionaryBuilder b(QStringLiteral("ProdH"));
    b.Field(QStringLiteral("ProductHistoryID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("ActivityHistoryID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("ProductID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("BatchNumber"), TDbFieldType::ftShortString, 30, 0, false);
    b.Field(QStringLiteral("Rate"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("RateUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("WaterPercent"), TDbFieldType::ftShortString, 25, 0, false);
    b.Field(QStringLiteral("WaterPercentUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("TotalQuantity"), TDbFieldType::ftShortString, 25, 0, false,
            QStringLiteral("rate * Totalarea of activity"));
    b.Field(QStringLiteral("TotalQuantityUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("CostPerUnit"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("ProductCost"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("StorageHistoryID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("CostPerHectare"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("Spray"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("InventoryUpdated"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("InventoryUsageReset"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("ActivityID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("CropTypeID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("CropVarietyID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("RateStr"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("TotalQuantityFloat"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("WaterPercentFloat"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("DominantRate"), TDbFieldType::ftInt32, 10, 0, false);
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"))
        .Key(QStringLiteral("ProductID"));
    b.Index(QStringLiteral("Product"), TDbIndexDups::idAll).Key(QStringLiteral("ProductID"));
    b.Index(QStringLiteral("ActivityThenProduct"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityID"))
        .Key(QStringLiteral("ProductID"));
    b.Index(QStringLiteral("ProductHistoryID"), TDbIndexDups::idNone)
        .Key(QStringLiteral("ProductHistoryID"));
    b.Index(QStringLiteral("idxActHistID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"));
    b.Index(QStringLiteral("idxActHistIDProdHistID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"))
        .Key(QStringLiteral("ProductHistoryID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgRecPrH()
{
    TnxDictionaryBuilder b(QStringLiteral("RecPrH"));
    b.Field(QStringLiteral("RecomProdHistID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("ActivityHistoryID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("ProductID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("RateStr"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("Rate"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("RateUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Spray"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("WaterPercent"), TDbFieldType::ftShortString, 25, 0, false);
    b.Field(QStringLiteral("WaterPercentFloat"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("WaterPercentUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("TotalQuantity"), TDbFieldType::ftShortString, 25, 0, false,
            QStringLiteral("rate * Totalarea of activity"));
    b.Field(QStringLiteral("TotalQuantityFloat"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("TotalQuantityUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("DominantRate"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("CostPerUnit"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("ProductCost"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("CostPerHectare"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll).Key(QStringLiteral("RecomProdHistID"));
    b.Index(QStringLiteral("idxProduct"), TDbIndexDups::idAll).Key(QStringLiteral("ProductID"));
    b.Index(QStringLiteral("idxActHistProdID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"))
        .Key(QStringLiteral("ProductID"));
    b.Index(QStringLiteral("idxActHistID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"));
    b.Index(QStringLiteral("idxActHistIDProdHistID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"))
        .Key(QStringLiteral("RecomProdHistID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgRecSprayH()
{
    TnxDictionaryBuilder b(QStringLiteral("RecSprayH"));
    b.Field(QStringLiteral("RecomSprayHistID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("ActivityHistoryID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Band"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("BandFloat"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("WaterRate"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("WaterRateFloat"), TDbFieldType::ftDouble, 20, 0, false);
    b.Field(QStringLiteral("WaterRateUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("TotalWater"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("TotalWaterFloat"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("TotalWaterUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("GroundSpeed"), TDbFieldType::ftShortString, 10, 0, false);
    b.Field(QStringLiteral("Pressure"), TDbFieldType::ftShortString, 10, 0, false);
    b.Field(QStringLiteral("Nozzle"), TDbFieldType::ftShortString, 20, 0, false);
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgWaterUse()
{
    TnxDictionaryBuilder b(QStringLiteral("WaterUse"));
    b.Field(QStringLiteral("WaterUseID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("ActivityHistoryID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Rainfall"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("EffRainfall"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("Factor"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("SoilMoisture"), TDbFieldType::ftDouble, 0, 0, false);
    b.Index(QStringLiteral("idxWaterUseID"), TDbIndexDups::idAll).Key(QStringLiteral("WaterUseID"));
    b.Index(QStringLiteral("idxActivityHistoryID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgYldH()
{
    TnxDictionaryBuilder b(QStringLiteral("YldH"));
    b.Field(QStringLiteral("YieldHistoryID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("ActivityHistoryID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("YieldTypeID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Yield"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("YieldPerHectare"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("AvgPricePerHarvestUnit"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("ActivityIncome"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("ActivityIncomePerHectare"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("YieldTotalsFromDeliveries"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(true));
    b.Field(QStringLiteral("ProcessingCost"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("ProcessingCostPerHarvestUnit"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("FreightCost"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("FreightCostPerHarvestUnit"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Index(QStringLiteral("idxYieldHistID"), TDbIndexDups::idNone)
        .Key(QStringLiteral("YieldHistoryID"));
    b.Index(QStringLiteral("idxActHistID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"));
    b.Index(QStringLiteral("idxActHistIDYieldTypeID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"))
        .Key(QStringLiteral("YieldTypeID"));
    b.Index(QStringLiteral("idxYieldTypeID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("YieldTypeID"));
    return b.Finish();
}
