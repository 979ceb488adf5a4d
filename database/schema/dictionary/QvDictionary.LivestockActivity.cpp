// Generated table definitions; edit with care: the order of fields, indices, key fields and
// references is the stored layout of every dataset.

#include "database/schema/dictionary/QvDictionaryTables.h"

// Builds the table dictionaries for livestock events: carcases, weights, product applications,
// feed demand, fleece and shearing records, deliveries and tests. Each function creates its own
// local TnxDictionaryBuilder under a table name, adds fields, then indices, then any default index
// and references, and returns the result of Finish(). The functions share no state and can be
// called in any order; the tables are tied together by ID fields with matching names, such as
// EventID, AnimalID and TestID. Chained calls such as Default, Key, Source and Action refine the
// field, index or reference that was just added, so they must stay attached to it.
TnxDataDictionaryPtr nxcgAnimalCarcase()
{
    TnxDictionaryBuilder b(QStringLiteral("AnimalCarcase"));
    // Records take the length of their data instead of the full declared width, which matters here
    // because Traits may hold up to 350 wide characters.
    b.VariableRecords();
    b.Field(QStringLiteral("AnimalID"), TDbFieldType::ftWord32, 1, 0, true);
    b.Field(QStringLiteral("EventID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("Traits"), TDbFieldType::ftWideString, 350, 0, true);
    // idNone refuses duplicate keys, while idAll accepts them. EventID comes first, so this index
    // also groups the carcases of one event together.
    b.Index(QStringLiteral("Key_EventID_AnimalID"), TDbIndexDups::idNone)
        .Key(QStringLiteral("EventID"))
        .Key(QStringLiteral("AnimalID"));
    // This is the strictest rule in the table: an animal can have one carcase row in total, not
    // one per event. With (EventID 5, AnimalID 12) stored, adding (6, 12) passes the pair index
    // above but is refused here.
    b.Index(QStringLiteral("Key_AnimalID"), TDbIndexDups::idNone).Key(QStringLiteral("AnimalID"));
    b.Index(QStringLiteral("Key_EventID"), TDbIndexDups::idAll).Key(QStringLiteral("EventID"));
    // Names an index by its string, so it must match the index declared above exactly, and it
    // follows that declaration.
    b.DefaultIndex(QStringLiteral("Key_EventID_AnimalID"));
    // A carcase row can be stored only when its AnimalID is found through the named index of the
    // Animal table. The event reference below works the same way, so the animal and the event have
    // to exist before the carcase is written.
    b.Reference(QStringLiteral("Animal"), QStringLiteral("PK_Animal_AnimalID"))
        .Source(QStringLiteral("AnimalID"))
        .Action(TDbReferenceAction::raTargetRequired);
    b.Reference(QStringLiteral("Events"), QStringLiteral("PK_Events_EventID"))
        .Source(QStringLiteral("EventID"))
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

// Stores weights per event and animal, with a unique index on that pair. The secondary indices
// allow duplicates so that all weights of one animal, or of one event, can be read in order. No
// references are declared, so this dictionary does not itself check that the event or animal
// exists.
TnxDataDictionaryPtr nxcgAnimalWeight()
{
    TnxDictionaryBuilder b(QStringLiteral("AnimalWeight"));
    b.Field(QStringLiteral("EventID"), TDbFieldType::ftWord32, 10, 0, false);
    // The field is required but defaults to 0, so a row written without an animal is accepted and
    // stored under AnimalID 0. Because the pair index is unique, an event has room for one such
    // row: in event 7 the first gets the key (7, 0) and a second is refused.
    b.Field(QStringLiteral("AnimalID"), TDbFieldType::ftWord32, 10, 0, true).Default(QVariant(0));
    b.Field(QStringLiteral("Weight"), TDbFieldType::ftDouble, 0, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("WeightUnit"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("TotalActivityCost"), TDbFieldType::ftDouble, 0, 0, false)
        .Default(QVariant(0));
    // Unlike Weight and TotalActivityCost, the head count and the average have no default. They
    // stay null until written, and readers must tell that apart from a stored 0.
    b.Field(QStringLiteral("MobCount"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("AvgUnitPerHead"), TDbFieldType::ftDouble, 10, 0, false);
    b.Index(QStringLiteral("PK_AnimalWeight_EventidAnimalid"), TDbIndexDups::idNone,
            QStringLiteral("Primary Key for table"))
        .Key(QStringLiteral("EventID"))
        .Key(QStringLiteral("AnimalID"));
    b.Index(QStringLiteral("Key_AnimalWeight_Animalid"), TDbIndexDups::idAll,
            QStringLiteral("Order by AnimalID"))
        .Key(QStringLiteral("AnimalID"));
    b.Index(QStringLiteral("Key_AnimalWeight_EventID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("EventID"));
    return b.Finish();
}

// Records products applied to animals in an event. Event, animal and product are all required, but
// no index here is unique, so the writing code has to prevent unwanted repeats itself.
TnxDataDictionaryPtr nxcgApplyProduct()
{
    TnxDictionaryBuilder b(QStringLiteral("ApplyProduct"));
    b.Field(QStringLiteral("EventID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("AnimalID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("ProductID"), TDbFieldType::ftWord32, 10, 0, true);
    // The rate and the three cost fields start at 0, so totals can be summed over rows where they
    // were not filled in. MeasUnitID has no default, so a rate can be stored without a unit.
    b.Field(QStringLiteral("Rate"), TDbFieldType::ftDouble, 0, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("MeasUnitID"), TDbFieldType::ftWord32, 10, 0, false);
    b.Field(QStringLiteral("Batch"), TDbFieldType::ftShortString, 30, 0, false);
    b.Field(QStringLiteral("ExpiryDate"), TDbFieldType::ftDateTime, 0, 0, false);
    // Both dates are optional and have no default. A row without one holds null, so a search by
    // date range has to decide what such rows mean.
    b.Field(QStringLiteral("DateESI"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("DateWHP"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("ProductCost"), TDbFieldType::ftDouble, 0, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("OtherCost"), TDbFieldType::ftDouble, 0, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("TotalActivityCost"), TDbFieldType::ftDouble, 0, 0, false)
        .Default(QVariant(0));
    // Qty holds whole numbers, while ProductQty can hold fractions. Swapping them would cut off
    // the fractional part of a product amount.
    b.Field(QStringLiteral("Qty"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("ProductQty"), TDbFieldType::ftDouble, 0, 0, false);
    b.Index(QStringLiteral("Key_ApplyProduct_EventID"), TDbIndexDups::idAll,
            QStringLiteral("Order by EventID"))
        .Key(QStringLiteral("EventID"));
    b.Index(QStringLiteral("Key_ApplyProduct_ProductID"), TDbIndexDups::idAll,
            QStringLiteral("Order by ProductID"))
        .Key(QStringLiteral("ProductID"));
    b.Index(QStringLiteral("Key_ApplyProduct_DateESI"), TDbIndexDups::idAll,
            QStringLiteral("Order by ESI date"))
        .Key(QStringLiteral("DateESI"));
    b.Index(QStringLiteral("Key_ApplyProduct_DateWHP"), TDbIndexDups::idAll,
            QStringLiteral("Order by WHP date"))
        .Key(QStringLiteral("DateWHP"));
    b.Index(QStringLiteral("Key_ApplyProduct_AnimalID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("AnimalID"));
    // This index accepts duplicates in spite of its PK prefix, which lets one animal receive
    // several products in one event. Rows (3, 40) with product 1 and (3, 40) with product 2 are
    // both stored, so a lookup by event and animal can return more than one row.
    b.Index(QStringLiteral("PK_ApplyProduct_EventIDAnimalID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("EventID"))
        .Key(QStringLiteral("AnimalID"));
    return b.Finish();
}

// Holds feed demand per class within an event. It has the same shape as FeedDemandMob except for
// the second field, which is ClassID here and AnimalID there, so code cannot treat the two tables
// as interchangeable.
TnxDataDictionaryPtr nxcgFeedDemandIndividual()
{
    TnxDictionaryBuilder b(QStringLiteral("FeedDemandIndividual"));
    b.Field(QStringLiteral("EventID"), TDbFieldType::ftWord32, 10, 0, false);
    b.Field(QStringLiteral("ClassID"), TDbFieldType::ftWord32, 10, 0, false);
    b.Field(QStringLiteral("FeedDemand"), TDbFieldType::ftDouble, 10, 0, false);
    // The single index finds rows by event. Since duplicates are accepted, the same class can
    // appear twice in one event, and code that replaces a value has to find the old row first.
    b.Index(QStringLiteral("idxEventID"), TDbIndexDups::idAll).Key(QStringLiteral("EventID"));
    return b.Finish();
}

// Holds feed demand per AnimalID within an event. As in FeedDemandIndividual, event rows are found
// through idxEventID, and the index does not limit an event to one row.
TnxDataDictionaryPtr nxcgFeedDemandMob()
{
    TnxDictionaryBuilder b(QStringLiteral("FeedDemandMob"));
    b.Field(QStringLiteral("EventID"), TDbFieldType::ftWord32, 10, 0, false);
    b.Field(QStringLiteral("AnimalID"), TDbFieldType::ftWord32, 10, 0, false);
    b.Field(QStringLiteral("FeedDemand"), TDbFieldType::ftDouble, 10, 0, false);
    b.Index(QStringLiteral("idxEventID"), TDbIndexDups::idAll).Key(QStringLiteral("EventID"));
    return b.Finish();
}

// The parent of the two fleece lookup tables below: FleeceDescription and FleeceQuality both carry
// a FleeceID. That link is by value alone, with no reference or cascade declared, so deleting a
// fleece row leaves its descriptions and qualities in place unless the caller removes them.
TnxDataDictionaryPtr nxcgFleece()
{
    TnxDictionaryBuilder b(QStringLiteral("Fleece"));
    b.Field(QStringLiteral("FleeceID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("WeightUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    // The index accepts duplicates, so distinct FleeceID values come from the auto-increment field
    // and not from a check here. Code that writes explicit IDs, such as an import, must keep them
    // distinct itself.
    b.Index(QStringLiteral("idxFleeceID"), TDbIndexDups::idAll).Key(QStringLiteral("FleeceID"));
    b.Index(QStringLiteral("Key_Search"), TDbIndexDups::idAll)
        .Key(QStringLiteral("FleeceID"))
        .Key(QStringLiteral("WeightUnitID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgFleeceDescription()
{
    TnxDictionaryBuilder b(QStringLiteral("FleeceDescription"));
    b.Field(QStringLiteral("DescriptionID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("FleeceID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Description"), TDbFieldType::ftShortString, 50, 0, false);
    // No default is given, so the flag is null on rows that do not set it. A filter for Active
    // equal to true leaves such rows out.
    b.Field(QStringLiteral("Active"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Index(QStringLiteral("idxDescriptionID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("DescriptionID"));
    // DescriptionID leads this key, so it helps a search that already knows the description. It
    // does not gather all descriptions of one fleece, as the matching index in FleeceQuality does.
    b.Index(QStringLiteral("idxDescriptionIDFleeceID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("DescriptionID"))
        .Key(QStringLiteral("FleeceID"));
    b.Index(QStringLiteral("idxDescription"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Description"));
    return b.Finish();
}

// Lists the qualities that belong to a fleece. QualityUDef stores the values entered for them
// under the same QualityID.
TnxDataDictionaryPtr nxcgFleeceQuality()
{
    TnxDictionaryBuilder b(QStringLiteral("FleeceQuality"));
    b.Field(QStringLiteral("QualityID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("FleeceID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Quality"), TDbFieldType::ftShortString, 50, 0, false);
    b.Field(QStringLiteral("CalcType"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Active"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Index(QStringLiteral("idxQualityID"), TDbIndexDups::idAll).Key(QStringLiteral("QualityID"));
    // FleeceID leads, so the qualities of one fleece lie side by side, ordered by QualityID. For
    // example, the keys (2, 5), (2, 9), (3, 1) let a reader take fleece 2 as one range.
    b.Index(QStringLiteral("idxFleeceIDQualityID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("FleeceID"))
        .Key(QStringLiteral("QualityID"));
    b.Index(QStringLiteral("Quality"), TDbIndexDups::idAll).Key(QStringLiteral("Quality"));
    // Without another index chosen, rows come back grouped by fleece instead of in the order of
    // their IDs.
    b.DefaultIndex(QStringLiteral("idxFleeceIDQualityID"));
    return b.Finish();
}

// Stores deliveries that arise from an event. EventID may repeat, so one event can have several
// deliveries, and each is identified by its own DeliveryID. The five secondary paths (delivery,
// event, group, storage, description) all accept duplicates.
TnxDataDictionaryPtr nxcgLivestockDelivery()
{
    TnxDictionaryBuilder b(QStringLiteral("LivestockDelivery"));
    b.Field(QStringLiteral("DeliveryID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("EventID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("SaleDate"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("LotRef"), TDbFieldType::ftShortString, 50, 0, false);
    b.Field(QStringLiteral("DeliveryNum"), TDbFieldType::ftShortString, 50, 0, false);
    // The bale count, weights and income amounts are optional doubles without defaults.
    // TotalIncome is a stored value that this definition does not calculate, so code that changes
    // a weight or price must also update the total.
    b.Field(QStringLiteral("NumBales"), TDbFieldType::ftDouble, 10, 0, false);
    b.Field(QStringLiteral("NetWeight"), TDbFieldType::ftDouble, 10, 0, false);
    b.Field(QStringLiteral("CleanWeight"), TDbFieldType::ftDouble, 10, 0, false);
    b.Field(QStringLiteral("IncomePerWeightUnit"), TDbFieldType::ftDouble, 10, 0, false);
    b.Field(QStringLiteral("TotalIncome"), TDbFieldType::ftDouble, 10, 0, false);
    b.Field(QStringLiteral("DeliveryGroupID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("StorageID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("DescriptionID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Index(QStringLiteral("idxDeliveryID"), TDbIndexDups::idAll).Key(QStringLiteral("DeliveryID"));
    b.Index(QStringLiteral("idxEventID"), TDbIndexDups::idAll).Key(QStringLiteral("EventID"));
    b.Index(QStringLiteral("idxDeliveryGroupID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("DeliveryGroupID"));
    b.Index(QStringLiteral("idxStorageID"), TDbIndexDups::idAll).Key(QStringLiteral("StorageID"));
    b.Index(QStringLiteral("idxDescriptionID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("DescriptionID"));
    return b.Finish();
}

// Holds values entered for fleece qualities, one row per quality of a delivery in an event.
// DeliveryID and QualityID correspond to the auto-increment fields of LivestockDelivery and
// FleeceQuality.
TnxDataDictionaryPtr nxcgQualityUDef()
{
    TnxDictionaryBuilder b(QStringLiteral("QualityUDef"));
    b.Field(QStringLiteral("EventID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("DeliveryID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("QualityID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("DescriptionID"), TDbFieldType::ftInt32, 10, 0, false);
    // Values are kept as text of up to 50 characters whatever they represent, so numeric use needs
    // a conversion that copes with null or non-numeric content.
    b.Field(QStringLiteral("Value"), TDbFieldType::ftShortString, 50, 0, false);
    b.Index(QStringLiteral("idxEventID"), TDbIndexDups::idAll).Key(QStringLiteral("EventID"));
    b.Index(QStringLiteral("idxDeliveryID"), TDbIndexDups::idAll).Key(QStringLiteral("DeliveryID"));
    b.Index(QStringLiteral("idxQualityID"), TDbIndexDups::idAll).Key(QStringLiteral("QualityID"));
    b.Index(QStringLiteral("idxDescriptionID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("DescriptionID"));
    // The unique key leaves out DescriptionID. With (4, 2, 9) stored under description 1, a second
    // row (4, 2, 9) under description 3 is refused, so a change of description has to update the
    // existing row.
    b.Index(QStringLiteral("idxEventDeliveryQuality"), TDbIndexDups::idNone)
        .Key(QStringLiteral("EventID"))
        .Key(QStringLiteral("DeliveryID"))
        .Key(QStringLiteral("QualityID"));
    return b.Finish();
}

// Stores shearing and crutching work with its costs and income, by event and animal. The amounts
// have no defaults, unlike the cost fields of ApplyProduct, so sums over several columns must
// allow for nulls.
TnxDataDictionaryPtr nxcgShearCrutchEvents()
{
    TnxDictionaryBuilder b(QStringLiteral("ShearCrutchEvents"));
    b.Field(QStringLiteral("EventID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("AnimalID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("ActivityTypeID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("ContractorID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Cost"), TDbFieldType::ftDouble, 10, 0, false);
    b.Field(QStringLiteral("Labour"), TDbFieldType::ftDouble, 10, 0, false);
    b.Field(QStringLiteral("SaleNum"), TDbFieldType::ftShortString, 50, 0, false);
    b.Field(QStringLiteral("Bales"), TDbFieldType::ftDouble, 10, 0, false);
    b.Field(QStringLiteral("NetBaleTotal"), TDbFieldType::ftDouble, 10, 0, false);
    b.Field(QStringLiteral("CleanBaleTotal"), TDbFieldType::ftDouble, 10, 0, false);
    b.Field(QStringLiteral("TotalIncome"), TDbFieldType::ftDouble, 10, 0, false);
    b.Field(QStringLiteral("IncomePerBale"), TDbFieldType::ftDouble, 10, 0, false);
    b.Field(QStringLiteral("IncomePerWeightUnit"), TDbFieldType::ftDouble, 10, 0, false);
    b.Field(QStringLiteral("ConsumableCost"), TDbFieldType::ftDouble, 10, 0, false);
    b.Field(QStringLiteral("Fees"), TDbFieldType::ftDouble, 10, 0, false);
    b.Field(QStringLiteral("Levies"), TDbFieldType::ftDouble, 10, 0, false);
    b.Field(QStringLiteral("OtherCost"), TDbFieldType::ftDouble, 10, 0, false);
    b.Field(QStringLiteral("HeadCount"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("WindowWidth"), TDbFieldType::ftInt32, 10, 0, false);
    // EventID leads, so this index serves searches by event or by event and animal. It has no use
    // as a direct lookup by AnimalID alone. Duplicates are accepted, so one animal can have
    // several activities in an event.
    b.Index(QStringLiteral("idxEventIDAnimalID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("EventID"))
        .Key(QStringLiteral("AnimalID"));
    b.Index(QStringLiteral("idxActivityTypeID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityTypeID"));
    b.DefaultIndex(QStringLiteral("idxEventIDAnimalID"));
    return b.Finish();
}

// Lists the possible results of a test; TestID links each result to its row in TestTypes. ResultID
// is in turn the value that TestResultUDef stores.
TnxDataDictionaryPtr nxcgTestResults()
{
    TnxDictionaryBuilder b(QStringLiteral("TestResults"));
    b.Field(QStringLiteral("ResultID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("TestID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Description"), TDbFieldType::ftShortString, 50, 0, false);
    // New results start as active, so code that adds one need not set the flag for it to pass a
    // filter on Active.
    b.Field(QStringLiteral("Active"), TDbFieldType::ftBoolean, 0, 0, false).Default(QVariant(true));
    b.Index(QStringLiteral("Key_ResultID"), TDbIndexDups::idAll).Key(QStringLiteral("ResultID"));
    b.Index(QStringLiteral("Key_TestID"), TDbIndexDups::idAll).Key(QStringLiteral("TestID"));
    b.Index(QStringLiteral("Key_ResultID_TestID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ResultID"))
        .Key(QStringLiteral("TestID"));
    b.DefaultIndex(QStringLiteral("Key_ResultID"));
    return b.Finish();
}

// Stores a text value for a result of a test within an event. It resembles QualityUDef, but its
// three-part index accepts duplicates, so the same event, test and result can occur more than once
// and an update by key may match several rows.
TnxDataDictionaryPtr nxcgTestResultUDef()
{
    TnxDictionaryBuilder b(QStringLiteral("TestResultUDef"));
    b.Field(QStringLiteral("EventID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("TestID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("ResultID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Value"), TDbFieldType::ftShortString, 50, 0, false);
    b.Index(QStringLiteral("Key_EventID_TestID_ResultID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("EventID"))
        .Key(QStringLiteral("TestID"))
        .Key(QStringLiteral("ResultID"));
    b.Index(QStringLiteral("Key_EventID"), TDbIndexDups::idAll).Key(QStringLiteral("EventID"));
    b.Index(QStringLiteral("Key_TestID"), TDbIndexDups::idAll).Key(QStringLiteral("TestID"));
    b.Index(QStringLiteral("Key_ResultID"), TDbIndexDups::idAll).Key(QStringLiteral("ResultID"));
    // The default order groups rows by event, then test, then result, so one pass can read an
    // event's tests in blocks.
    b.DefaultIndex(QStringLiteral("Key_EventID_TestID_ResultID"));
    return b.Finish();
}

// Records tests carried out on animals in events. The event and animal are required, but TestID is
// not, so a row can stand on its description text alone and a join to TestTypes can find no match.
TnxDataDictionaryPtr nxcgTests()
{
    TnxDictionaryBuilder b(QStringLiteral("Tests"));
    b.Field(QStringLiteral("EventID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("AnimalID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("TestDescription"), TDbFieldType::ftShortString, 30, 0, false);
    b.Field(QStringLiteral("TestResult"), TDbFieldType::ftShortString, 30, 0, false);
    b.Field(QStringLiteral("MobHeadCount"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Format"), TDbFieldType::ftByte, 3, 0, false);
    b.Field(QStringLiteral("TotalActivityCost"), TDbFieldType::ftDouble, 0, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("TestID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Index(QStringLiteral("Key_Tests_EventID"), TDbIndexDups::idAll,
            QStringLiteral("Order by EventID"))
        .Key(QStringLiteral("EventID"));
    b.Index(QStringLiteral("Key_Tests_AnimalID"), TDbIndexDups::idAll,
            QStringLiteral("Order by AnimalID"))
        .Key(QStringLiteral("AnimalID"));
    // The pair may repeat, which lets one animal have several tests in the same event.
    b.Index(QStringLiteral("Key_Tests_EventID_AnimalID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("EventID"))
        .Key(QStringLiteral("AnimalID"));
    b.Index(QStringLiteral("Key_Tests_TestID"), TDbIndexDups::idAll).Key(QStringLiteral("TestID"));
    return b.Finish();
}

// Defines the kinds of test that Tests, TestResults and TestResultUDef refer to by TestID. No
// cascade is declared, so deleting a type does not clear those rows; setting Active to false
// retires a type while keeping its ID valid.
TnxDataDictionaryPtr nxcgTestTypes()
{
    TnxDictionaryBuilder b(QStringLiteral("TestTypes"));
    b.Field(QStringLiteral("TestID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("TestName"), TDbFieldType::ftShortString, 50, 0, false);
    b.Field(QStringLiteral("ResultType"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("AnimalType"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("Cost"), TDbFieldType::ftDouble, 10, 0, false);
    // Both chained calls apply to Active: the default value comes first, then the flags that
    // qualify it. This is the one field in this group of tables that sets DefaultFlags, so copying
    // the field without them gives a different stored definition.
    b.Field(QStringLiteral("Active"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(true))
        .DefaultFlags(false, false, true);
    b.Field(QStringLiteral("Notes"), TDbFieldType::ftBlobMemo, 0, 0, false);
    b.Field(QStringLiteral("CostType"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Index(QStringLiteral("idxTestID"), TDbIndexDups::idAll).Key(QStringLiteral("TestID"));
    b.Index(QStringLiteral("idxTestIDTestName"), TDbIndexDups::idAll)
        .Key(QStringLiteral("TestID"))
        .Key(QStringLiteral("TestName"));
    b.Index(QStringLiteral("idxTestName"), TDbIndexDups::idAll).Key(QStringLiteral("TestName"));
    b.Index(QStringLiteral("Key_Search"), TDbIndexDups::idAll)
        .Key(QStringLiteral("TestID"))
        .Key(QStringLiteral("TestName"));
    // Starts with TestName, so tests of the same name are then ordered by ResultType. Test names
    // may repeat.
    b.Index(QStringLiteral("idxTestNameResultType"), TDbIndexDups::idAll)
        .Key(QStringLiteral("TestName"))
        .Key(QStringLiteral("ResultType"));
    return b.Finish();
}
