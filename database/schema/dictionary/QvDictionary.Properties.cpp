// Generated table definitions; edit with care: the order of fields, indices, key fields and
// references is the stored layout of every dataset.

#include "database/schema/dictionary/QvDictionaryTables.h"

TnxDataDictionaryPtr nxcgInfrastructure()
{
    TnxDictionaryBuilder b(QStringLiteral("Infrastructure"));
    b.Field(QStringLiteral("Id"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Name"), TDbFieldType::ftNullString, 200, 0, true);
    b.Field(QStringLiteral("PropertyId"), TDbFieldType::ftWord32, 2, 0, true);
    b.Field(QStringLiteral("Make"), TDbFieldType::ftNullString, 50, 0, false);
    b.Field(QStringLiteral("Model"), TDbFieldType::ftNullString, 50, 0, false);
    b.Field(QStringLiteral("Year"), TDbFieldType::ftInt32, 5, 0, false);
    b.Field(QStringLiteral("EstablishDate"), TDbFieldType::ftDate, 0, 0, false);
    b.Field(QStringLiteral("InactiveDate"), TDbFieldType::ftDate, 0, 0, false);
    b.Field(QStringLiteral("Notes"), TDbFieldType::ftBlobMemo, 0, 0, false);
    b.Field(QStringLiteral("Lat"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("Lon"), TDbFieldType::ftDouble, 0, 0, false);
    b.Index(QStringLiteral("idxId"), TDbIndexDups::idNone).Key(QStringLiteral("Id"));
    b.Index(QStringLiteral("idxPropertyId"), TDbIndexDups::idAll).Key(QStringLiteral("PropertyId"));
    b.DefaultIndex(QStringLiteral("idxPropertyId"));
    b.Reference(QStringLiteral("Property"), QStringLiteral("PK_Property_PropertyID"))
        .Source(QStringLiteral("PropertyId"))
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgMachAct()
{
    TnxDictionaryBuilder b(QStringLiteral("MachAct"));
    b.Field(QStringLiteral("MachineActivityID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("MachineID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Date"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("Description"), TDbFieldType::ftShortString, 50, 0, false);
    b.Field(QStringLiteral("Reading"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("ReadingUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Cost"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("ActivityStatusID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Details"), TDbFieldType::ftBlobMemo, 0, 0, false);
    b.Field(QStringLiteral("StartHourMeter"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("FinishHourMeter"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("DueDate"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll)
        .Key(QStringLiteral("MachineID"))
        .Key(QStringLiteral("Date"));
    b.Index(QStringLiteral("MachineActivityID_IDX"), TDbIndexDups::idAll)
        .Key(QStringLiteral("MachineActivityID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgMachinery()
{
    TnxDictionaryBuilder b(QStringLiteral("Machinery"));
    b.Field(QStringLiteral("MachineID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("MachineType"), TDbFieldType::ftByte, 1, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("MachineName"), TDbFieldType::ftShortString, 50, 0, false);
    b.Field(QStringLiteral("Make"), TDbFieldType::ftShortString, 25, 0, false);
    b.Field(QStringLiteral("Model"), TDbFieldType::ftShortString, 25, 0, false);
    b.Field(QStringLiteral("Year"), TDbFieldType::ftInt32, 4, 0, false, QStringLiteral("Year"));
    b.Field(QStringLiteral("ReadingUnitID"), TDbFieldType::ftInt32, 10, 0, false,
            QStringLiteral("eg Km or Hours"));
    b.Field(QStringLiteral("OpeningReading"), TDbFieldType::ftBCD, 8, 1, false);
    b.Field(QStringLiteral("PurchaseDate"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("SaleDate"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("Notes"), TDbFieldType::ftBlobMemo, 0, 0, false);
    b.Index(QStringLiteral("FF$PRIMARY"), TDbIndexDups::idAll).Key(QStringLiteral("MachineID"));
    b.Index(QStringLiteral("Machine"), TDbIndexDups::idAll)
        .Key(QStringLiteral("MachineName"), TnxKeyFieldKind::kfText, true);
    b.Reference(QStringLiteral("MachineryPropertyLink"), QStringLiteral("idxMachineryId"))
        .Source(QStringLiteral("MachineID"))
        .Action(TDbReferenceAction::raCascadeDelete);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgMachineryPropertyLink()
{
    TnxDictionaryBuilder b(QStringLiteral("MachineryPropertyLink"));
    b.Field(QStringLiteral("Id"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("MachineryId"), TDbFieldType::ftWord32, 1, 0, true);
    b.Field(QStringLiteral("PropertyId"), TDbFieldType::ftWord32, 10, 0, true);
    b.Index(QStringLiteral("idxId"), TDbIndexDups::idNone).Key(QStringLiteral("Id"));
    b.Index(QStringLiteral("idxMachineryIdPropertyId"), TDbIndexDups::idNone)
        .Key(QStringLiteral("MachineryId"))
        .Key(QStringLiteral("PropertyId"));
    b.Index(QStringLiteral("idxMachineryId"), TDbIndexDups::idAll)
        .Key(QStringLiteral("MachineryId"));
    b.Index(QStringLiteral("idxPropertyId"), TDbIndexDups::idAll).Key(QStringLiteral("PropertyId"));
    b.DefaultIndex(QStringLiteral("idxPropertyId"));
    b.Reference(QStringLiteral("Machinery"), QStringLiteral("FF$PRIMARY"))
        .Source(QStringLiteral("MachineryId"))
        .Action(TDbReferenceAction::raTargetRequired);
    b.Reference(QStringLiteral("Property"), QStringLiteral("PK_Property_PropertyID"))
        .Source(QStringLiteral("PropertyId"))
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgProperty()
{
    TnxDictionaryBuilder b(QStringLiteral("Property"));
    b.Field(QStringLiteral("PropertyID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("PropertyName"), TDbFieldType::ftShortString, 50, 0, false);
    b.Field(QStringLiteral("Abbreviation"), TDbFieldType::ftShortString, 25, 0, false);
    b.Field(QStringLiteral("EstablishmentDate"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("Ownership"), TDbFieldType::ftInt32, 10, 0, false,
            QStringLiteral("0-OwnProperty 1-OtherProperty"))
        .Default(QVariant(0));
    b.Field(QStringLiteral("PIC"), TDbFieldType::ftShortString, 15, 0, false);
    b.Field(QStringLiteral("BrandDescription"), TDbFieldType::ftShortString, 50, 0, false);
    b.Field(QStringLiteral("EUAccreditation"), TDbFieldType::ftShortString, 25, 0, false);
    b.Field(QStringLiteral("TotalArea"), TDbFieldType::ftDouble, 0, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("TotalAreaUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("QvLiveStock"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(true));
    b.Field(QStringLiteral("QvMapping"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(true));
    b.Field(QStringLiteral("QvCropping"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(true));
    b.Field(QStringLiteral("QvWeather"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(true));
    b.Field(QStringLiteral("ClosingDate"), TDbFieldType::ftDateTime, 0, 0, false,
            QStringLiteral("Only applicable if property is sold or no longer in use"));
    b.Field(QStringLiteral("ClientID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("ClosedDate"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("Notes"), TDbFieldType::ftBlobMemo, 0, 0, false);
    b.Field(QStringLiteral("PastureGrowthDayStart"), TDbFieldType::ftWord16, 5, 0, false);
    b.Field(QStringLiteral("PastureGrowthMonthStart"), TDbFieldType::ftWord16, 5, 0, false);
    b.Field(QStringLiteral("PastureGrowthDayFinish"), TDbFieldType::ftWord16, 5, 0, false);
    b.Field(QStringLiteral("PastureGrowthMonthFinish"), TDbFieldType::ftWord16, 5, 0, false);
    b.Index(QStringLiteral("PK_Property_PropertyID"), TDbIndexDups::idNone,
            QStringLiteral("Primary Key for table - referenced in other tables"))
        .Key(QStringLiteral("PropertyID"));
    b.Index(QStringLiteral("Key_Property_ClientID"), TDbIndexDups::idAll,
            QStringLiteral("Index for ordering by ClientID "))
        .Key(QStringLiteral("ClientID"));
    b.Index(QStringLiteral("PropertyName"), TDbIndexDups::idAll)
        .Key(QStringLiteral("PropertyName"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgSchedbrief()
{
    TnxDictionaryBuilder b(QStringLiteral("Schedbrief"));
    b.Field(QStringLiteral("sid"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Account ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Subaccount id"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Period"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("Trans Num"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Next Due"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("Freq"), TDbFieldType::ftInt32, 10, 0, false);
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idAll).Key(QStringLiteral("sid"));
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Account ID"))
        .Key(QStringLiteral("Subaccount id"))
        .Key(QStringLiteral("Period"))
        .Key(QStringLiteral("Trans Num"));
    b.Index(QStringLiteral("Key3"), TDbIndexDups::idAll).Key(QStringLiteral("Next Due"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgTask()
{
    TnxDictionaryBuilder b(QStringLiteral("Task"));
    b.BlockSize(16384);
    b.Field(QStringLiteral("Id"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("CreateDate"), TDbFieldType::ftDate, 0, 0, false)
        .DefaultCurrentDateTime();
    b.Field(QStringLiteral("DueDate"), TDbFieldType::ftDate, 0, 0, false);
    b.Field(QStringLiteral("CloseDate"), TDbFieldType::ftDate, 0, 0, false);
    b.Field(QStringLiteral("TaskType"), TDbFieldType::ftWord16, 4, 0, true).Default(QVariant(0));
    b.Field(QStringLiteral("Title"), TDbFieldType::ftNullString, 200, 0, true);
    b.Field(QStringLiteral("Details"), TDbFieldType::ftBlobWideMemo, 0, 0, false);
    b.Field(QStringLiteral("Priority"), TDbFieldType::ftByte, 3, 0, true)
        .Default(QVariant(2), true);
    b.Field(QStringLiteral("Status"), TDbFieldType::ftByte, 3, 0, true).Default(QVariant(0));
    b.Field(QStringLiteral("RecurDefId"), TDbFieldType::ftWord32, 10, 0, false);
    b.Field(QStringLiteral("RecurInstance"), TDbFieldType::ftWord32, 10, 0, false);
    b.Field(QStringLiteral("CreatorId"), TDbFieldType::ftGuid, 0, 0, false);
    b.Field(QStringLiteral("PropertyId"), TDbFieldType::ftWord32, 10, 0, false);
    b.Field(QStringLiteral("SubjectId"), TDbFieldType::ftWord32, 10, 0, false);
    b.Field(QStringLiteral("Lat"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("Lon"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("MapProjectLayerId"), TDbFieldType::ftNullString, 1000, 0, false);
    b.Field(QStringLiteral("Rank"), TDbFieldType::ftInt32, 10, 0, false);
    b.Index(QStringLiteral("idxId"), TDbIndexDups::idNone).Key(QStringLiteral("Id"));
    b.Index(QStringLiteral("idxRecur"), TDbIndexDups::idNull)
        .Key(QStringLiteral("RecurDefId"))
        .Key(QStringLiteral("RecurInstance"));
    b.Index(QStringLiteral("idxTaskTypeSubjectId"), TDbIndexDups::idAll)
        .Key(QStringLiteral("TaskType"))
        .Key(QStringLiteral("SubjectId"));
    b.Reference(QStringLiteral("TaskRecurDef"), QStringLiteral("idxId"))
        .Source(QStringLiteral("RecurDefId"), true)
        .Action(TDbReferenceAction::raTargetRequired);
    b.Reference(QStringLiteral("Property"), QStringLiteral("PK_Property_PropertyID"))
        .Source(QStringLiteral("PropertyId"), true)
        .Action(TDbReferenceAction::raTargetRequired);
    b.Reference(QStringLiteral("TaskNote"), QStringLiteral("idxTaskId"))
        .Source(QStringLiteral("Id"))
        .Action(TDbReferenceAction::raCascadeDelete);
    b.Reference(QStringLiteral("TaskAssignee"), QStringLiteral("idxTaskId"))
        .Source(QStringLiteral("Id"))
        .Action(TDbReferenceAction::raCascadeDelete, true);
    b.Reference(QStringLiteral("TaskFile"), QStringLiteral("IdxTaskId"))
        .Source(QStringLiteral("Id"))
        .Action(TDbReferenceAction::raCascadeDelete);
    b.Reference(QStringLiteral("TaskMachineryDetails"), QStringLiteral("idxTaskId"))
        .Source(QStringLiteral("Id"))
        .Action(TDbReferenceAction::raCascadeDelete);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgTaskAssignee()
{
    TnxDictionaryBuilder b(QStringLiteral("TaskAssignee"));
    b.Field(QStringLiteral("Id"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("TaskId"), TDbFieldType::ftWord32, 1, 0, true);
    b.Field(QStringLiteral("AssigneeId"), TDbFieldType::ftGuid, 0, 0, true);
    b.Index(QStringLiteral("idxId"), TDbIndexDups::idNone).Key(QStringLiteral("Id"));
    b.Index(QStringLiteral("idxTaskId"), TDbIndexDups::idAll).Key(QStringLiteral("TaskId"));
    b.Index(QStringLiteral("idxTaskIdAssigneeId"), TDbIndexDups::idNone)
        .Key(QStringLiteral("TaskId"))
        .Key(QStringLiteral("AssigneeId"));
    b.Reference(QStringLiteral("Task"), QStringLiteral("idxId"))
        .Source(QStringLiteral("TaskId"))
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgTaskFile()
{
    TnxDictionaryBuilder b(QStringLiteral("TaskFile"));
    b.Field(QStringLiteral("Id"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("TaskId"), TDbFieldType::ftWord32, 10, 0, false);
    b.Field(QStringLiteral("FileId"), TDbFieldType::ftGuid, 0, 0, false);
    b.Index(QStringLiteral("idxId"), TDbIndexDups::idNone).Key(QStringLiteral("Id"));
    b.Index(QStringLiteral("IdxTaskId"), TDbIndexDups::idAll).Key(QStringLiteral("TaskId"));
    b.Index(QStringLiteral("IdxTaskIdFileId"), TDbIndexDups::idNone)
        .Key(QStringLiteral("TaskId"))
        .Key(QStringLiteral("FileId"));
    b.Reference(QStringLiteral("Task"), QStringLiteral("idxId"))
        .Source(QStringLiteral("TaskId"))
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgTaskLog()
{
    TnxDictionaryBuilder b(QStringLiteral("TaskLog"));
    b.BlockSize(8192);
    b.Field(QStringLiteral("Id"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("CreateDateTime"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("TaskId"), TDbFieldType::ftWord32, 1, 0, false);
    b.Field(QStringLiteral("UserId"), TDbFieldType::ftGuid, 0, 0, false);
    b.Field(QStringLiteral("Message"), TDbFieldType::ftBlobWideMemo, 0, 0, true);
    b.Index(QStringLiteral("idxId"), TDbIndexDups::idNone).Key(QStringLiteral("Id"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgTaskMachineryDetails()
{
    TnxDictionaryBuilder b(QStringLiteral("TaskMachineryDetails"));
    b.Field(QStringLiteral("Id"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("TaskId"), TDbFieldType::ftWord32, 1, 0, true);
    b.Field(QStringLiteral("Reading"), TDbFieldType::ftBCD, 8, 1, false);
    b.Index(QStringLiteral("idxId"), TDbIndexDups::idNone).Key(QStringLiteral("Id"));
    b.Index(QStringLiteral("idxTaskId"), TDbIndexDups::idNone).Key(QStringLiteral("TaskId"));
    b.DefaultIndex(QStringLiteral("idxId"));
    b.Reference(QStringLiteral("Task"), QStringLiteral("idxId"))
        .Source(QStringLiteral("TaskId"))
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgTaskNote()
{
    TnxDictionaryBuilder b(QStringLiteral("TaskNote"));
    b.BlockSize(8192);
    b.Field(QStringLiteral("Id"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("TaskId"), TDbFieldType::ftWord32, 4, 0, true);
    b.Field(QStringLiteral("CreatorId"), TDbFieldType::ftGuid, 0, 0, false);
    b.Field(QStringLiteral("CreateDateTime"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("ModifyDateTime"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("Note"), TDbFieldType::ftBlobWideMemo, 0, 0, true);
    b.Index(QStringLiteral("idxId"), TDbIndexDups::idNone).Key(QStringLiteral("Id"));
    b.Index(QStringLiteral("idxTaskId"), TDbIndexDups::idAll).Key(QStringLiteral("TaskId"));
    b.Reference(QStringLiteral("Task"), QStringLiteral("idxId"))
        .Source(QStringLiteral("TaskId"))
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgTaskRecurDef()
{
    TnxDictionaryBuilder b(QStringLiteral("TaskRecurDef"));
    b.Field(QStringLiteral("Id"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("BaseDate"), TDbFieldType::ftDate, 0, 0, true);
    b.Field(QStringLiteral("RecurType"), TDbFieldType::ftByte, 2, 0, false);
    b.Field(QStringLiteral("RecurRule"), TDbFieldType::ftBlobMemo, 0, 0, true);
    b.Field(QStringLiteral("ExceptionDates"), TDbFieldType::ftBlobMemo, 0, 0, false);
    b.Field(QStringLiteral("TemplateTaskId"), TDbFieldType::ftWord32, 6, 0, false);
    b.Field(QStringLiteral("CloseDate"), TDbFieldType::ftDate, 0, 0, false);
    b.Index(QStringLiteral("idxId"), TDbIndexDups::idNone).Key(QStringLiteral("Id"));
    b.Reference(QStringLiteral("Task"), QStringLiteral("idxRecur"))
        .Source(QStringLiteral("Id"))
        .Action(TDbReferenceAction::raBlockDelete);
    b.Reference(QStringLiteral("Task"), QStringLiteral("idxId"))
        .Source(QStringLiteral("TemplateTaskId"))
        .Action(TDbReferenceAction::raTargetRequired, true);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgWeatherDetail()
{
    TnxDictionaryBuilder b(QStringLiteral("WeatherDetail"));
    b.Field(QStringLiteral("WeatherStationID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Date"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("MaxTemp"), TDbFieldType::ftDouble, 3, 2, false);
    b.Field(QStringLiteral("MinTemp"), TDbFieldType::ftDouble, 3, 2, false);
    b.Field(QStringLiteral("RainFall"), TDbFieldType::ftDouble, 3, 2, false);
    b.Field(QStringLiteral("Humidity"), TDbFieldType::ftDouble, 3, 2, false);
    b.Field(QStringLiteral("Comment"), TDbFieldType::ftShortString, 30, 0, false);
    b.Index(QStringLiteral("keyDate"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Date"))
        .Key(QStringLiteral("WeatherStationID"));
    b.Index(QStringLiteral("keyWeatherStation"), TDbIndexDups::idAll)
        .Key(QStringLiteral("WeatherStationID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgWeatherStation()
{
    TnxDictionaryBuilder b(QStringLiteral("WeatherStation"));
    b.Field(QStringLiteral("WeatherStationID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("PropertyID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Name"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("Lat"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("Lon"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("MapProjectLayerId"), TDbFieldType::ftNullString, 1000, 0, false);
    b.Field(QStringLiteral("Active"), TDbFieldType::ftBoolean, 0, 0, false).Default(QVariant(true));
    b.Index(QStringLiteral("PK_WeatherStationID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("WeatherStationID"));
    b.DefaultIndex(QStringLiteral("PK_WeatherStationID"));
    b.Reference(QStringLiteral("WeatherStationPaddocks"), QStringLiteral("PK_WeatherID"))
        .Source(QStringLiteral("WeatherStationID"))
        .Action(TDbReferenceAction::raCascadeDelete);
    b.Reference(QStringLiteral("WeatherDetail"), QStringLiteral("keyWeatherStation"))
        .Source(QStringLiteral("WeatherStationID"))
        .Action(TDbReferenceAction::raCascadeDelete);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgWeatherStationPaddocks()
{
    TnxDictionaryBuilder b(QStringLiteral("WeatherStationPaddocks"));
    b.Field(QStringLiteral("WeatherStationID"), TDbFieldType::ftInt32, 5, 0, false);
    b.Field(QStringLiteral("PaddockID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Index(QStringLiteral("PK_PaddockID"), TDbIndexDups::idAll).Key(QStringLiteral("PaddockID"));
    b.Index(QStringLiteral("PK_WeatherID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("WeatherStationID"));
    return b.Finish();
}
