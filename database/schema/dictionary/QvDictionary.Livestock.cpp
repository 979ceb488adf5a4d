// Generated table definitions; edit with care: the order of fields, indices, key fields and
// references is the stored layout of every dataset.

#include "database/schema/dictionary/QvDictionaryTables.h"

TnxDataDictionaryPtr nxcgAddAnimal()
{
    TnxDictionaryBuilder b(QStringLiteral("AddAnimal"));
    b.Field(QStringLiteral("EventID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("AnimalID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("DamID"), TDbFieldType::ftWord32, 10, 0, false);
    b.Index(QStringLiteral("Key_AddAnimal_EventID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("EventID"));
    b.Index(QStringLiteral("Key_AddAnimal_AnimalID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("AnimalID"));
    b.Index(QStringLiteral("Key_AddAnimal_EventID_AnimalID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("EventID"))
        .Key(QStringLiteral("AnimalID"));
    b.Index(QStringLiteral("Key_AddAnimal_EventID_DamID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("EventID"))
        .Key(QStringLiteral("DamID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgAnimal()
{
    TnxDictionaryBuilder b(QStringLiteral("Animal"));
    b.Field(QStringLiteral("AnimalID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("DeviceID"), TDbFieldType::ftWord32, 10, 0, false);
    b.Field(QStringLiteral("ClassID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("PaddockID"), TDbFieldType::ftWord32, 10, 0, false);
    b.Field(QStringLiteral("Description"), TDbFieldType::ftShortString, 40, 0, false);
    b.Field(QStringLiteral("Status"), TDbFieldType::ftByte, 3, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("CreateDate"), TDbFieldType::ftDateTime, 0, 0, true);
    b.Field(QStringLiteral("AnimalType"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("MobCount"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("MgtTagAlpha"), TDbFieldType::ftShortString, 30, 0, false);
    b.Field(QStringLiteral("MgtTagNum"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("DaysInLocation"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("ClassName"), TDbFieldType::ftShortString, 40, 0, false);
    b.Field(QStringLiteral("PaddockName"), TDbFieldType::ftShortString, 40, 0, false);
    b.Field(QStringLiteral("Ticked"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(false));
    b.Field(QStringLiteral("BreedID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("SexID"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0), true);
    b.Field(QStringLiteral("SireClassID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("SireAnimalID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("DamClassID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("DamAnimalID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Index(QStringLiteral("PK_Animal_AnimalID"), TDbIndexDups::idNone,
            QStringLiteral("Primary Key for Table"))
        .Key(QStringLiteral("AnimalID"));
    b.Index(QStringLiteral("Key_Animal_DeviceID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("DeviceID"));
    b.Index(QStringLiteral("Key_Search"), TDbIndexDups::idAll)
        .Key(QStringLiteral("AnimalID"))
        .Key(QStringLiteral("Description"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("Key_Animal_ClassID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ClassID"));
    b.Index(QStringLiteral("Key_MgtTag"), TDbIndexDups::idAll)
        .Key(QStringLiteral("MgtTagAlpha"), TnxKeyFieldKind::kfText, true)
        .Key(QStringLiteral("MgtTagNum"));
    b.Index(QStringLiteral("Key_MgtTag_Desc"), TDbIndexDups::idAll)
        .Key(QStringLiteral("MgtTagAlpha"), TnxKeyFieldKind::kfText, true, true)
        .Key(QStringLiteral("MgtTagNum"), TnxKeyFieldKind::kfPlain, false, true);
    b.Index(QStringLiteral("Key_Class"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ClassName"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("Key_Class_Desc"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ClassName"), TnxKeyFieldKind::kfText, true, true);
    b.Index(QStringLiteral("Key_Paddock"), TDbIndexDups::idAll)
        .Key(QStringLiteral("PaddockName"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("Key_Paddock_Desc"), TDbIndexDups::idAll)
        .Key(QStringLiteral("PaddockName"), TnxKeyFieldKind::kfText, true, true);
    b.Index(QStringLiteral("Key_DaysInLocation"), TDbIndexDups::idAll)
        .Key(QStringLiteral("DaysInLocation"));
    b.Index(QStringLiteral("Key_DaysInLocation_Desc"), TDbIndexDups::idAll)
        .Key(QStringLiteral("DaysInLocation"), TnxKeyFieldKind::kfPlain, false, true);
    b.Index(QStringLiteral("Key_PaddockID"), TDbIndexDups::idAll).Key(QStringLiteral("PaddockID"));
    b.Index(QStringLiteral("Key_Ticked"), TDbIndexDups::idAll).Key(QStringLiteral("Ticked"));
    b.Index(QStringLiteral("Key_Ticked_Desc"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Ticked"), TnxKeyFieldKind::kfPlain, false, true);
    b.Index(QStringLiteral("Description"), TDbIndexDups::idAll).Key(QStringLiteral("Description"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgAnimalClass()
{
    TnxDictionaryBuilder b(QStringLiteral("AnimalClass"));
    b.Field(QStringLiteral("ClassID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("AnimalTypeID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("SubAccountID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Description"), TDbFieldType::ftShortString, 40, 0, true);
    b.Field(QStringLiteral("MobStatus"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("ClassStatus"), TDbFieldType::ftByte, 3, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("FeedDemandUnitID"), TDbFieldType::ftWord32, 10, 0, false);
    b.Field(QStringLiteral("Colour"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Pattern"), TDbFieldType::ftInt16, 5, 0, false);
    b.Index(QStringLiteral("PK_AnimalClass_ClassID"), TDbIndexDups::idNone)
        .Key(QStringLiteral("ClassID"));
    b.Index(QStringLiteral("Key_AnimalClass_Subaccountid"), TDbIndexDups::idAll)
        .Key(QStringLiteral("SubAccountID"));
    b.Index(QStringLiteral("Key_AnimalClass_CsMsClassid"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ClassStatus"))
        .Key(QStringLiteral("MobStatus"))
        .Key(QStringLiteral("ClassID"));
    b.Index(QStringLiteral("Key_AnimalClass_Animaltypeid"), TDbIndexDups::idAll)
        .Key(QStringLiteral("AnimalTypeID"));
    b.Index(QStringLiteral("Key_Search"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ClassID"))
        .Key(QStringLiteral("Description"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("idxDescription"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Description"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgAnimalClassIcons()
{
    TnxDictionaryBuilder b(QStringLiteral("AnimalClassIcons"));
    b.Field(QStringLiteral("ClassId"), TDbFieldType::ftInt32, 10, 0, true);
    b.Field(QStringLiteral("IconName"), TDbFieldType::ftShortString, 10, 0, true);
    b.Field(QStringLiteral("IconColour"), TDbFieldType::ftShortString, 10, 0, true);
    b.Index(QStringLiteral("Key_ClassId"), TDbIndexDups::idNone).Key(QStringLiteral("ClassId"));
    b.Reference(QStringLiteral("AnimalClass"), QStringLiteral("PK_AnimalClass_ClassID"))
        .Source(QStringLiteral("ClassId"))
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgAnimalIcons()
{
    TnxDictionaryBuilder b(QStringLiteral("AnimalIcons"));
    b.Field(QStringLiteral("AnimalId"), TDbFieldType::ftInt32, 10, 0, true);
    b.Field(QStringLiteral("IconName"), TDbFieldType::ftShortString, 10, 0, true);
    b.Field(QStringLiteral("IconColour"), TDbFieldType::ftShortString, 10, 0, true);
    b.Index(QStringLiteral("Key_AnimalId"), TDbIndexDups::idNone).Key(QStringLiteral("AnimalId"));
    b.Reference(QStringLiteral("Animal"), QStringLiteral("PK_Animal_AnimalID"))
        .Source(QStringLiteral("AnimalId"))
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgAnimalLocationChange()
{
    TnxDictionaryBuilder b(QStringLiteral("AnimalLocationChange"));
    b.Field(QStringLiteral("EventID"), TDbFieldType::ftInt32, 10, 0, true);
    b.Field(QStringLiteral("AnimalID"), TDbFieldType::ftInt32, 10, 0, true);
    b.Field(QStringLiteral("PaddockID"), TDbFieldType::ftInt32, 10, 0, true);
    b.Field(QStringLiteral("HeadCount"), TDbFieldType::ftInt32, 10, 0, true);
    b.Field(QStringLiteral("ChangeType"), TDbFieldType::ftInt8, 3, 0, true);
    b.Index(QStringLiteral("idxPK"), TDbIndexDups::idNone)
        .Key(QStringLiteral("EventID"))
        .Key(QStringLiteral("AnimalID"))
        .Key(QStringLiteral("PaddockID"))
        .Key(QStringLiteral("ChangeType"));
    b.DefaultIndex(QStringLiteral("idxPK"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgAnimalType()
{
    TnxDictionaryBuilder b(QStringLiteral("AnimalType"));
    b.Field(QStringLiteral("AnimalTypeID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Description"), TDbFieldType::ftShortString, 40, 0, true);
    b.Field(QStringLiteral("Colour"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Pattern"), TDbFieldType::ftInt16, 5, 0, false);
    b.Field(QStringLiteral("Active"), TDbFieldType::ftBoolean, 0, 0, true).Default(QVariant(true));
    b.Field(QStringLiteral("Notes"), TDbFieldType::ftBlobMemo, 0, 0, false);
    b.Index(QStringLiteral("PK_AnimalType_AnimalTypeID"), TDbIndexDups::idNone,
            QStringLiteral("Primary Key for Table"))
        .Key(QStringLiteral("AnimalTypeID"));
    b.Index(QStringLiteral("Key_Search"), TDbIndexDups::idAll)
        .Key(QStringLiteral("AnimalTypeID"))
        .Key(QStringLiteral("Description"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("idx_Description"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Description"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgBreed()
{
    TnxDictionaryBuilder b(QStringLiteral("Breed"));
    b.Field(QStringLiteral("BreedID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("BreedName"), TDbFieldType::ftShortString, 50, 0, false);
    b.Field(QStringLiteral("Abbrev"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("BreedTypeID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Active"), TDbFieldType::ftBoolean, 0, 0, false).Default(QVariant(true));
    b.Index(QStringLiteral("Key_BreedID"), TDbIndexDups::idNone).Key(QStringLiteral("BreedID"));
    b.Index(QStringLiteral("Key_BreedTypeID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("BreedTypeID"));
    b.Index(QStringLiteral("Key_Search"), TDbIndexDups::idAll).Key(QStringLiteral("BreedName"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgBreedAnimalTypeLink()
{
    TnxDictionaryBuilder b(QStringLiteral("BreedAnimalTypeLink"));
    b.Field(QStringLiteral("BreedID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("AnimalTypeID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Index(QStringLiteral("Key_BreedID_AnimalTypeID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("BreedID"))
        .Key(QStringLiteral("AnimalTypeID"));
    b.Index(QStringLiteral("Key_BreedID"), TDbIndexDups::idAll).Key(QStringLiteral("BreedID"));
    b.Index(QStringLiteral("Key_AnimalTypeID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("AnimalTypeID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgBreedType()
{
    TnxDictionaryBuilder b(QStringLiteral("BreedType"));
    b.Field(QStringLiteral("BreedTypeID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("BreedType"), TDbFieldType::ftShortString, 50, 0, false);
    b.Field(QStringLiteral("Active"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Index(QStringLiteral("Key_BreedTypeID"), TDbIndexDups::idNone)
        .Key(QStringLiteral("BreedTypeID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgChanges()
{
    TnxDictionaryBuilder b(QStringLiteral("Changes"));
    b.Field(QStringLiteral("EventID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("AnimalID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("From"), TDbFieldType::ftWord32, 10, 0, false);
    b.Field(QStringLiteral("To"), TDbFieldType::ftWord32, 10, 0, false);
    b.Field(QStringLiteral("ChangeType"), TDbFieldType::ftByte, 3, 0, true);
    b.Field(QStringLiteral("Reason"), TDbFieldType::ftWord32, 10, 0, false);
    b.Field(QStringLiteral("Notified"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(false));
    b.Field(QStringLiteral("TotalActivityCost"), TDbFieldType::ftDouble, 0, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("AgistmentCost"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("AgistTimeUnit"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Qty"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("QvAcctID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("QvSubAcctID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("QvTransNum"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("NVD"), TDbFieldType::ftShortString, 10, 0, false);
    b.Field(QStringLiteral("Weight"), TDbFieldType::ftDouble, 10, 0, false);
    b.Field(QStringLiteral("Feed"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Index(QStringLiteral("PK_Changes_EventID_AnimalID"), TDbIndexDups::idNone)
        .Key(QStringLiteral("EventID"))
        .Key(QStringLiteral("AnimalID"));
    b.Index(QStringLiteral("Key_Changes_EventID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("EventID"));
    b.Index(QStringLiteral("Key_Changes_AnimalID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("AnimalID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgEvents()
{
    TnxDictionaryBuilder b(QStringLiteral("Events"));
    b.Field(QStringLiteral("EventID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Date"), TDbFieldType::ftDateTime, 0, 0, true);
    b.Field(QStringLiteral("EventDetails"), TDbFieldType::ftShortString, 20, 0, true);
    b.Field(QStringLiteral("Description"), TDbFieldType::ftShortString, 40, 0, true);
    b.Field(QStringLiteral("ActivityNotes"), TDbFieldType::ftBlobMemo, 0, 0, false);
    b.Index(QStringLiteral("PK_Events_EventID"), TDbIndexDups::idNone)
        .Key(QStringLiteral("EventID"));
    b.Index(QStringLiteral("Key_Events_Eventdetails"), TDbIndexDups::idAll)
        .Key(QStringLiteral("EventDetails"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("Key_Events_DateASC"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Date"))
        .Key(QStringLiteral("EventID"));
    b.Index(QStringLiteral("Key_Events_DateDESC"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Date"), TnxKeyFieldKind::kfPlain, false, true);
    b.Index(QStringLiteral("Key_Events_DescriptionASC"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Description"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("Key_Events_DescriptionDESC"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Description"), TnxKeyFieldKind::kfText, true, true);
    b.Index(QStringLiteral("Key_Events_EventIdDESC"), TDbIndexDups::idAll)
        .Key(QStringLiteral("EventID"), TnxKeyFieldKind::kfPlain, false, true);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgGeneralEvents()
{
    TnxDictionaryBuilder b(QStringLiteral("GeneralEvents"));
    b.Field(QStringLiteral("EventID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("AnimalID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("GeneralEventTypeID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Qty"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("TotalActivityCost"), TDbFieldType::ftDouble, 0, 0, false);
    b.Index(QStringLiteral("PK_GenEvents_EventIDAnimalID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("EventID"))
        .Key(QStringLiteral("AnimalID"));
    b.Index(QStringLiteral("Key_GenEvents_EventID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("EventID"));
    b.Index(QStringLiteral("Key_GenEvents_AnimalID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("AnimalID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgGeneralEventsTypes()
{
    TnxDictionaryBuilder b(QStringLiteral("GeneralEventsTypes"));
    b.Field(QStringLiteral("GeneralEventTypeID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Description"), TDbFieldType::ftShortString, 40, 0, false);
    b.Field(QStringLiteral("Cost"), TDbFieldType::ftDouble, 10, 0, false)
        .Default(QVariant(0))
        .DefaultFlags(false, false, true);
    b.Field(QStringLiteral("Active"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(true))
        .DefaultFlags(false, false, true);
    b.Field(QStringLiteral("Notes"), TDbFieldType::ftBlobMemo, 0, 0, false);
    b.Index(QStringLiteral("Key_GenEventTypes_ID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("GeneralEventTypeID"));
    b.Index(QStringLiteral("Key_GenEventTypes_Desc"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Description"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("Key_Search"), TDbIndexDups::idAll).Key(QStringLiteral("Description"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgGeneralTransactions()
{
    TnxDictionaryBuilder b(QStringLiteral("GeneralTransactions"));
    b.Field(QStringLiteral("EventID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("AnimalID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("TransactionTypeID"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(1));
    b.Field(QStringLiteral("PreviousAnimalStatus"), TDbFieldType::ftByte, 3, 0, false,
            QStringLiteral("To reset animal status if Gen. Trans. event is deleted."))
        .Default(QVariant(0));
    b.Field(QStringLiteral("Qty"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("TotalActivityCost"), TDbFieldType::ftDouble, 0, 0, false);
    b.Index(QStringLiteral("PK_GenTrans_EventIDAnimalID"), TDbIndexDups::idNone)
        .Key(QStringLiteral("EventID"))
        .Key(QStringLiteral("AnimalID"));
    b.Index(QStringLiteral("Key_GenTrans_EventID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("EventID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgGeneralTransactionTypes()
{
    TnxDictionaryBuilder b(QStringLiteral("GeneralTransactionTypes"));
    b.Field(QStringLiteral("GeneralTransactionTypeID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Description"), TDbFieldType::ftShortString, 40, 0, false);
    b.Index(QStringLiteral("PK_GenTransTypes_TypeID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("GeneralTransactionTypeID"));
    b.Index(QStringLiteral("Key_GenTransTypes_Description"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Description"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgLifeEvents()
{
    TnxDictionaryBuilder b(QStringLiteral("LifeEvents"));
    b.Field(QStringLiteral("EventID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("AnimalID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("LifeType"), TDbFieldType::ftByte, 3, 0, true);
    b.Field(QStringLiteral("PaddockID"), TDbFieldType::ftWord32, 10, 0, false);
    b.Field(QStringLiteral("ClassID"), TDbFieldType::ftWord32, 10, 0, false);
    b.Field(QStringLiteral("ParentClassID"), TDbFieldType::ftWord32, 10, 0, false);
    b.Field(QStringLiteral("Ration"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("Notified"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(false));
    b.Field(QStringLiteral("TotalActivityCost"), TDbFieldType::ftDouble, 0, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("TotalDeviceCost"), TDbFieldType::ftDouble, 10, 0, false);
    b.Field(QStringLiteral("QvAcctID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("QvSubAcctID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("QvTransNum"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("RationValuation"), TDbFieldType::ftDouble, 10, 0, false);
    b.Index(QStringLiteral("PK_LifeEvents_EventID_AnimalID_LifeType"), TDbIndexDups::idNone)
        .Key(QStringLiteral("EventID"))
        .Key(QStringLiteral("AnimalID"))
        .Key(QStringLiteral("LifeType"));
    b.Index(QStringLiteral("Key_LifeEvents_EventID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("EventID"));
    b.Index(QStringLiteral("Key_LifeEvents_AnimalID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("AnimalID"));
    b.Index(QStringLiteral("Key_LifeEvents_EventID_LifeType"), TDbIndexDups::idAll)
        .Key(QStringLiteral("EventID"))
        .Key(QStringLiteral("LifeType"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgLifeEventsQty()
{
    TnxDictionaryBuilder b(QStringLiteral("LifeEventsQty"));
    b.Field(QStringLiteral("EventID"), TDbFieldType::ftWord32, 10, 0, false);
    b.Field(QStringLiteral("Qty"), TDbFieldType::ftInt32, 10, 0, false);
    b.Index(QStringLiteral("KeyEventID"), TDbIndexDups::idNone).Key(QStringLiteral("EventID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgStockTrans()
{
    TnxDictionaryBuilder b(QStringLiteral("StockTrans"));
    b.Field(QStringLiteral("EventID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("AnimalID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("From"), TDbFieldType::ftWord32, 10, 0, false);
    b.Field(QStringLiteral("To"), TDbFieldType::ftWord32, 10, 0, false);
    b.Field(QStringLiteral("QvLinkAccID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("QvLinkSubAccID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("QvLinkPeriod"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("QvLinkTransNum"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("QvLinkDissect"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("PriceType"), TDbFieldType::ftByte, 3, 0, false);
    b.Field(QStringLiteral("TransType"), TDbFieldType::ftByte, 3, 0, true);
    b.Field(QStringLiteral("NVD"), TDbFieldType::ftShortString, 10, 0, false);
    b.Field(QStringLiteral("Notified"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(false));
    b.Field(QStringLiteral("TotalActivityCost"), TDbFieldType::ftDouble, 0, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Class"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Paddock"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Qty"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("DocNum"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("AvgSkinValuePerHead"), TDbFieldType::ftDouble, 10, 0, false);
    b.Index(QStringLiteral("Key_StockTrans_QvAccSubPerTrDis"), TDbIndexDups::idAll,
            QStringLiteral("Quorvel PhyTrans \"Key3\" index reference"))
        .Key(QStringLiteral("QvLinkAccID"))
        .Key(QStringLiteral("QvLinkSubAccID"))
        .Key(QStringLiteral("QvLinkPeriod"))
        .Key(QStringLiteral("QvLinkTransNum"))
        .Key(QStringLiteral("QvLinkDissect"));
    b.Index(QStringLiteral("Key_StockTrans_EventID"), TDbIndexDups::idAll,
            QStringLiteral("Event ID reference from EVENTS table"))
        .Key(QStringLiteral("EventID"));
    b.Index(QStringLiteral("Key_StockTrans_From"), TDbIndexDups::idAll,
            QStringLiteral("PropertyID for FROM location"))
        .Key(QStringLiteral("From"));
    b.Index(QStringLiteral("Key_StockTrans_To"), TDbIndexDups::idAll,
            QStringLiteral("PropertyID for TO location"))
        .Key(QStringLiteral("To"));
    b.Index(QStringLiteral("Key_StockTrans_AnimalID"), TDbIndexDups::idAll,
            QStringLiteral("Animal ID reference from ANIMAL table"))
        .Key(QStringLiteral("AnimalID"));
    b.Index(QStringLiteral("PK_StockTrans_EventIDAnimalID"), TDbIndexDups::idNone)
        .Key(QStringLiteral("EventID"))
        .Key(QStringLiteral("AnimalID"));
    return b.Finish();
}
