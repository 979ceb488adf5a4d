// Generated table definitions; edit with care: the order of fields, indices, key fields and
// references is the stored layout of every dataset.

#include "database/schema/dictionary/QvDictionaryTables.h"

// Builds in-memory table definitions for storages, stock batches, purchases, deliveries, meters
// and water costs, one per function. Each function names its table in a local
// TnxDictionaryBuilder, adds the fields, then the indices over them, and hands back the result of
// Finish(), so no state is shared and the functions can be called in any order. Default() and
// Key() are chained and act on the field or index opened just before them. Fields are matched to
// keys by string alone, so the compiler catches no misspelling. No references are declared here:
// links between tables rest on equal ID values that the calling code must keep consistent.
TnxDataDictionaryPtr nxcgAdjTy()
{
    TnxDictionaryBuilder b(QStringLiteral("AdjTy"));
    // The generated number that StrgH holds in its own AdjustmentTypeID field. There it is a plain
    // ftInt32, because a referring row must store an existing number and not draw a new one.
    b.Field(QStringLiteral("AdjustmentTypeID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("AdjustmentType"), TDbFieldType::ftShortString, 25, 0, false);
    // Three independent flags, not one category: a row may have several set, or none. Each
    // defaults to false, so a type added without naming them belongs to no group until one is
    // switched on.
    b.Field(QStringLiteral("WaterAdjustment"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(false));
    b.Field(QStringLiteral("InventoryAdjustment"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(false));
    b.Field(QStringLiteral("ProduceAdjustment"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(false));
    // Primary is just an index name in these tables and promises nothing about uniqueness. Here,
    // as in many of the tables below, it is declared idAll, so distinct IDs come from the
    // ftAutoInc field and not from the index.
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll).Key(QStringLiteral("AdjustmentTypeID"));
    b.Index(QStringLiteral("Type"), TDbIndexDups::idAll)
        .Key(QStringLiteral("AdjustmentType"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}

// One row per delivery, several of which may belong to the same ActivityHistoryID. That is why
// Primary is keyed on the activity and not on the delivery: walking it keeps the deliveries of one
// activity together.
TnxDataDictionaryPtr nxcgDelivery()
{
    TnxDictionaryBuilder b(QStringLiteral("Delivery"));
    b.Field(QStringLiteral("DeliveryID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("ActivityHistoryID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("YieldTypeID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("DeliveryNumber"), TDbFieldType::ftShortString, 25, 0, false);
    b.Field(QStringLiteral("StorageID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Quantity"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("IncomePerHarvestUnit"), TDbFieldType::ftCurrency, 16, 0, false);
    // Value is a stored field of its own. Nothing in the dictionary derives it from Quantity and
    // IncomePerHarvestUnit, so code that changes either of those has to write Value as well if the
    // three are to agree. It is also an ftDouble, while the two money fields around it are
    // ftCurrency.
    b.Field(QStringLiteral("Value"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("FreightCost"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("HarvestGradeID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("IsFromInventory"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(false));
    b.Field(QStringLiteral("ReferenceNo"), TDbFieldType::ftShortString, 25, 0, false);
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"));
    // The only index of this table declared idNone, so this one and not Primary identifies a
    // single delivery. Use it to find a row from a DeliveryID held in DelUDef or StrgH.
    b.Index(QStringLiteral("DeliveryID"), TDbIndexDups::idNone).Key(QStringLiteral("DeliveryID"));
    b.Index(QStringLiteral("ActHistID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"));
    // The leading key does the grouping and the second one orders within it. For activity 10 with
    // deliveries 7 and 9, and activity 11 with delivery 8, the order is (10,7), (10,9), (11,8), so
    // a range on activity 10 reads exactly its two rows.
    b.Index(QStringLiteral("ActHistIDDelID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"))
        .Key(QStringLiteral("DeliveryID"));
    b.Index(QStringLiteral("ActHistIDYieldTypeID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"))
        .Key(QStringLiteral("YieldTypeID"));
    b.Index(QStringLiteral("YieldTypeID"), TDbIndexDups::idAll).Key(QStringLiteral("YieldTypeID"));
    return b.Finish();
}

// Holds extra delivery values as one row per value instead of one column per value, so a new kind
// of value needs no change to the Delivery layout. A delivery with three such values has three
// rows here, and one with none has no row at all.
TnxDataDictionaryPtr nxcgDelUDef()
{
    TnxDictionaryBuilder b(QStringLiteral("DelUDef"));
    b.Field(QStringLiteral("ActivityHistoryID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("DeliveryID"), TDbFieldType::ftInt32, 10, 0, false);
    // Named differently from FieldDefinitionID in UDef, the table that numbers field definitions.
    // The definition's text is stored in this row too, at the same length of 25, so renaming a
    // definition in UDef leaves the text in existing rows as it was.
    b.Field(QStringLiteral("FieldDefID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("CropTypeID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("FieldDefinition"), TDbFieldType::ftShortString, 25, 0, false);
    // Text whatever the value means. A number kept here compares as text, where "10" comes before
    // "9", so it has to be converted before any arithmetic or numeric sorting.
    b.Field(QStringLiteral("Value"), TDbFieldType::ftShortString, 25, 0, false);
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"));
    b.Index(QStringLiteral("ActHistIDFieldDefID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"))
        .Key(QStringLiteral("FieldDefID"));
    b.Index(QStringLiteral("DeliveryID"), TDbIndexDups::idAll).Key(QStringLiteral("DeliveryID"));
    b.Index(QStringLiteral("ActHistIDDelID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"))
        .Key(QStringLiteral("DeliveryID"));
    b.Index(QStringLiteral("DelIDFldID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("DeliveryID"))
        .Key(QStringLiteral("FieldDefID"));
    // The most specific lookup: activity, then delivery, then definition. It is still idAll, so
    // the dictionary accepts a second row for the same three IDs, and code that saves a value has
    // to look for an existing row before adding one.
    b.Index(QStringLiteral("idxActHistIDDelIDFieldDefID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"))
        .Key(QStringLiteral("DeliveryID"))
        .Key(QStringLiteral("FieldDefID"));
    return b.Finish();
}

// Grades are kept per crop type. Primary leads with CropTypeID, so the grades of one crop are read
// as a single range, in HarvestGradeID order.
TnxDataDictionaryPtr nxcgHarvGrd()
{
    TnxDictionaryBuilder b(QStringLiteral("HarvGrd"));
    b.Field(QStringLiteral("HarvestGradeID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("CropTypeID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("HarvestGrade"), TDbFieldType::ftShortString, 25, 0, false);
    // Starts as true, so a new grade is in use without further action. Clearing the flag retires a
    // grade while its row stays, which keeps HarvestGradeID values already stored in Delivery
    // resolvable.
    b.Field(QStringLiteral("Active"), TDbFieldType::ftBoolean, 0, 0, false).Default(QVariant(true));
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll)
        .Key(QStringLiteral("CropTypeID"))
        .Key(QStringLiteral("HarvestGradeID"));
    b.Index(QStringLiteral("Grade"), TDbIndexDups::idAll)
        .Key(QStringLiteral("HarvestGrade"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}

// Meters have no generated ID. A row is found by StorageID together with MeterNumber, and since
// that index is idAll, keeping the pair distinct is up to the code that adds meters.
TnxDataDictionaryPtr nxcgMeter()
{
    TnxDictionaryBuilder b(QStringLiteral("Meter"));
    b.Field(QStringLiteral("StorageID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("MeterNumber"), TDbFieldType::ftShortString, 15, 0, false);
    b.Field(QStringLiteral("MeterName"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("MachineID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll)
        .Key(QStringLiteral("StorageID"))
        .Key(QStringLiteral("MeterNumber"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("MachineID"), TDbIndexDups::idAll).Key(QStringLiteral("MachineID"));
    return b.Finish();
}

// Readings tied to an activity. Number and name are stored with each reading, so a row can be read
// without its Meter row and is not altered when that meter is renamed.
TnxDataDictionaryPtr nxcgMeterH()
{
    TnxDictionaryBuilder b(QStringLiteral("MeterH"));
    b.Field(QStringLiteral("ActivityHistoryID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("StorageHistoryID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("SeasonID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("StorageID"), TDbFieldType::ftInt32, 10, 0, false);
    // Declared as 20 here but 15 in Meter. A number copied from Meter into this table fits; one of
    // 16 to 20 characters copied the other way does not.
    b.Field(QStringLiteral("MeterNumber"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("MeterName"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("Start"), TDbFieldType::ftDouble, 20, 0, false);
    b.Field(QStringLiteral("End"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("MachineID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"))
        .Key(QStringLiteral("SeasonID"));
    b.Index(QStringLiteral("idxActHistIDMachineID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"))
        .Key(QStringLiteral("MachineID"));
    b.Index(QStringLiteral("idxActHistIDMeterName"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"))
        .Key(QStringLiteral("MeterName"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("idxStoHistID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("StorageHistoryID"));
    // The only idNone index on this table, and so the rule that limits its rows: a machine may
    // appear once for a given activity and storage history. With (10, 4, 7) stored, another
    // reading for machine 7 needs a different activity or storage history, whatever its meter
    // number.
    b.Index(QStringLiteral("idxActHistIDStoHistIDMacID"), TDbIndexDups::idNone)
        .Key(QStringLiteral("ActivityHistoryID"))
        .Key(QStringLiteral("StorageHistoryID"))
        .Key(QStringLiteral("MachineID"));
    // Differs from the index above in leading with StorageHistoryID, so it serves code that starts
    // from a storage history row and has no activity to hand. An ordered index helps only when its
    // leading fields are known.
    b.Index(QStringLiteral("idxStoHistIDStoIDMacID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("StorageHistoryID"))
        .Key(QStringLiteral("StorageID"))
        .Key(QStringLiteral("MachineID"));
    b.Index(QStringLiteral("idxActHistIDStoIDMacID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"))
        .Key(QStringLiteral("StorageID"))
        .Key(QStringLiteral("MachineID"));
    return b.Finish();
}

// Groups that storages point to through DeliveryGroupID in Strg.
TnxDataDictionaryPtr nxcgPrdGrp()
{
    TnxDictionaryBuilder b(QStringLiteral("PrdGrp"));
    b.Field(QStringLiteral("DeliveryGroupID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("DeliveryGroup"), TDbFieldType::ftShortString, 30, 0, false);
    b.Field(QStringLiteral("HomeModule"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("Active"), TDbFieldType::ftBoolean, 0, 0, false).Default(QVariant(true));
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll).Key(QStringLiteral("DeliveryGroupID"));
    // The idNone setting makes the group name itself unique, so adding a name that already exists
    // has to be handled as a failure. Retired groups count too: a row with Active false still
    // occupies its name.
    b.Index(QStringLiteral("idxDeliveryGroup"), TDbIndexDups::idNone)
        .Key(QStringLiteral("DeliveryGroup"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}

// Delivery locations, shaped like PrdGrp: a generated ID that Strg stores, a unique name and an
// Active flag. The name index is called idxDeliveryLocation although the field is DelLoc, and
// callers selecting the index must use the index name.
TnxDataDictionaryPtr nxcgProdDelLoc()
{
    TnxDictionaryBuilder b(QStringLiteral("ProdDelLoc"));
    b.Field(QStringLiteral("DelLocID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("DelLoc"), TDbFieldType::ftShortString, 30, 0, false);
    b.Field(QStringLiteral("Active"), TDbFieldType::ftBoolean, 0, 0, false).Default(QVariant(true));
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll).Key(QStringLiteral("DelLocID"));
    b.Index(QStringLiteral("idxDeliveryLocation"), TDbIndexDups::idNone)
        .Key(QStringLiteral("DelLoc"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}

// Declares no index, so this definition supplies no keyed order or uniqueness check beyond the
// numbering of Id. Finding the contracts of one storage cannot rely on a named index as it can in
// the other tables.
TnxDataDictionaryPtr nxcgProduceSalesContract()
{
    TnxDictionaryBuilder b(QStringLiteral("ProduceSalesContract"));
    b.Field(QStringLiteral("Id"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("StorageId"), TDbFieldType::ftWord32, 1, 0, false);
    b.Field(QStringLiteral("ContractType"), TDbFieldType::ftInt32, 2, 0, false);
    b.Field(QStringLiteral("BuyerLocation"), TDbFieldType::ftNullString, 500, 0, false);
    b.Field(QStringLiteral("ContractNumber"), TDbFieldType::ftNullString, 50, 0, false);
    b.Field(QStringLiteral("FulfillmentDate"), TDbFieldType::ftDate, 0, 0, false);
    b.Field(QStringLiteral("ContractQuantity"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("QuantityUnitId"), TDbFieldType::ftWord32, 6, 0, false);
    // The only currency field here declared with 7 and 4; the others all use 16 and 0. Code that
    // treats currency fields alike should not assume the same settings for this one.
    b.Field(QStringLiteral("PricePerUnit"), TDbFieldType::ftCurrency, 7, 4, false);
    b.Field(QStringLiteral("InactiveDate"), TDbFieldType::ftDate, 0, 0, false);
    return b.Finish();
}

// PumpingTypeID is a plain ftInt32 and not ftAutoInc, so whoever adds a row must supply the
// number. The ID is stored in StrgH, so renumbering a type changes what existing history rows
// refer to.
TnxDataDictionaryPtr nxcgPumpType()
{
    TnxDictionaryBuilder b(QStringLiteral("PumpType"));
    b.Field(QStringLiteral("PumpingTypeID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("PumpingType"), TDbFieldType::ftShortString, 25, 0, false);
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll).Key(QStringLiteral("PumpingTypeID"));
    return b.Finish();
}

// Divides a purchase over storages. A purchase of 100 may be held as (12, 3, 60) and (12, 5, 40),
// read as purchase, storage and quantity. Nothing here ties the sum to QuantityPurchased in
// Purchases, so both sides have to be written together.
TnxDataDictionaryPtr nxcgPurchaseH()
{
    TnxDictionaryBuilder b(QStringLiteral("PurchaseH"));
    b.Field(QStringLiteral("PurchaseID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("StorageID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Quantity"), TDbFieldType::ftDouble, 0, 0, false);
    b.Index(QStringLiteral("PurchaseID"), TDbIndexDups::idAll).Key(QStringLiteral("PurchaseID"));
    b.Index(QStringLiteral("StorageID"), TDbIndexDups::idAll).Key(QStringLiteral("StorageID"));
    // Finds the share of one purchase in one storage. Being idAll, it allows the same pair twice,
    // so a total must add up all matching rows and not stop at the first.
    b.Index(QStringLiteral("PurchaseIDStorageID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("PurchaseID"))
        .Key(QStringLiteral("StorageID"));
    return b.Finish();
}

// One row per purchased lot of a product, with the batch number and dates that also appear in
// StrBa. PurchaseID is generated here and stored as a plain integer in PurchaseH and StrBaH.
TnxDataDictionaryPtr nxcgPurchases()
{
    TnxDictionaryBuilder b(QStringLiteral("Purchases"));
    b.Field(QStringLiteral("PurchaseID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("ProductID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("BatchNumber"), TDbFieldType::ftShortString, 30, 0, false);
    b.Field(QStringLiteral("SupplierID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("QuantityPurchased"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("QuantityUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Date"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("UnitPrice"), TDbFieldType::ftCurrency, 16, 0, false);
    // Stored beside UnitPrice and QuantityPurchased, not calculated from them. At 40 units for
    // 2.50 each the caller has to write 100.00 itself, and again after a change to either figure.
    b.Field(QStringLiteral("TotalPrice"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("ExpiryDate"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("CVD"), TDbFieldType::ftShortString, 30, 0, false);
    b.Field(QStringLiteral("QvLinkAcctID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("QvLinkSubAccID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("QvLinkPeriod"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("QvLinkTransNum"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("QvLinkDissect"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("HideFromQv"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(false));
    b.Field(QStringLiteral("ManufactureDate"), TDbFieldType::ftDateTime, 0, 0, false);
    // Unlike most indices called Primary in these tables, this one is idNone, so a PurchaseID can
    // occur once only. The name is in capitals and is repeated exactly in the DefaultIndex call
    // below.
    b.Index(QStringLiteral("PRIMARY"), TDbIndexDups::idNone).Key(QStringLiteral("PurchaseID"));
    b.Index(QStringLiteral("BatchNumber"), TDbIndexDups::idAll)
        .Key(QStringLiteral("BatchNumber"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("ProductthenBatchnum"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ProductID"))
        .Key(QStringLiteral("BatchNumber"), TnxKeyFieldKind::kfText, true);
    // The only index here using idNull in place of idAll or idNone. Its key is all five link
    // fields together, and none of them has a default, so a purchase saved without link values
    // leaves them unset and not zero. Giving them a default of 0 would make every unlinked
    // purchase share one real key value.
    b.Index(QStringLiteral("keyQvLink"), TDbIndexDups::idNull)
        .Key(QStringLiteral("QvLinkAcctID"))
        .Key(QStringLiteral("QvLinkSubAccID"))
        .Key(QStringLiteral("QvLinkPeriod"))
        .Key(QStringLiteral("QvLinkTransNum"))
        .Key(QStringLiteral("QvLinkDissect"));
    // Refers to an index by name, so it comes after the Index call that defines it, and renaming
    // that index means changing this string as well. No other table here chooses a default index.
    b.DefaultIndex(QStringLiteral("PRIMARY"));
    return b.Finish();
}

// Event names for storage history; StrgH stores the generated number in its EventTypeID.
TnxDataDictionaryPtr nxcgStoEvent()
{
    TnxDictionaryBuilder b(QStringLiteral("StoEvent"));
    b.Field(QStringLiteral("EventTypeID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("EventType"), TDbFieldType::ftShortString, 20, 0, false);
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll).Key(QStringLiteral("EventTypeID"));
    b.Index(QStringLiteral("EventType"), TDbIndexDups::idAll)
        .Key(QStringLiteral("EventType"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}

// Kinds of storage, referred to by StorageTypeID in Strg. Particular numbers carry meaning: the
// description of a field in Strg names type 4, so these rows cannot be freely deleted and added
// again under new numbers.
TnxDataDictionaryPtr nxcgStorType()
{
    TnxDictionaryBuilder b(QStringLiteral("StorType"));
    b.Field(QStringLiteral("StorageTypeID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("StorageType"), TDbFieldType::ftShortString, 30, 0, false);
    b.Field(QStringLiteral("Unit"), TDbFieldType::ftInt32, 10, 0, false);
    // The index name carries a prefix that the other tables lack. Code that opens Primary on every
    // table by habit will not find it under that name here.
    b.Index(QStringLiteral("FF$PRIMARY"), TDbIndexDups::idAll).Key(QStringLiteral("StorageTypeID"));
    return b.Finish();
}

// Stock by batch: how much of a product's batch a storage holds. Quantity starts at 0 and Empty at
// false, so a new row reads as zero stock yet is not marked empty. The flag is separate data that
// has to be set explicitly.
TnxDataDictionaryPtr nxcgStrBa()
{
    TnxDictionaryBuilder b(QStringLiteral("StrBa"));
    b.Field(QStringLiteral("Id"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("StorageID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("ProductID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("BatchNumber"), TDbFieldType::ftShortString, 30, 0, false);
    b.Field(QStringLiteral("ExpiryDate"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("ManufactureDate"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("Quantity"), TDbFieldType::ftDouble, 0, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("QuantityUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Empty"), TDbFieldType::ftBoolean, 0, 0, false).Default(QVariant(false));
    b.Field(QStringLiteral("ExpiryStatus"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    // The only unique index of this table. To change one particular row, locate it by Id, because
    // the batch fields alone may match several.
    b.Index(QStringLiteral("Id"), TDbIndexDups::idNone).Key(QStringLiteral("Id"));
    // Expiry date is part of the key, so the same batch with two dates forms two neighbouring
    // entries: storage 3, product 7, batch "A1" expiring in May comes before the one expiring in
    // June. Reading the range for the first three fields in order gives the earliest expiry first.
    b.Index(QStringLiteral("PRIMARY"), TDbIndexDups::idAll)
        .Key(QStringLiteral("StorageID"))
        .Key(QStringLiteral("ProductID"))
        .Key(QStringLiteral("BatchNumber"), TnxKeyFieldKind::kfText, true)
        .Key(QStringLiteral("ExpiryDate"));
    // Shares its first three fields with PRIMARY but ends in Quantity, so rows of one batch are
    // ordered by amount. Quantity being a key, changing it moves the row within this index, and a
    // loop that updates quantities while walking it can skip a row or meet one twice.
    b.Index(QStringLiteral("LocationthenBatchNumber"), TDbIndexDups::idAll)
        .Key(QStringLiteral("StorageID"))
        .Key(QStringLiteral("ProductID"))
        .Key(QStringLiteral("BatchNumber"), TnxKeyFieldKind::kfText, true)
        .Key(QStringLiteral("Quantity"));
    b.Index(QStringLiteral("ProductID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ProductID"))
        .Key(QStringLiteral("BatchNumber"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("BatchNumber"), TDbIndexDups::idAll)
        .Key(QStringLiteral("BatchNumber"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}

// Batch movements tied to an activity. Unlike StrBa, the quantities have no default, so a missing
// amount stays distinct from a recorded zero and has to be handled when rows are summed.
TnxDataDictionaryPtr nxcgStrBaH()
{
    TnxDictionaryBuilder b(QStringLiteral("StrBaH"));
    b.Field(QStringLiteral("ActivityHistoryID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("SeasonID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("ProductID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("StorageID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("BatchNumber"), TDbFieldType::ftShortString, 30, 0, false);
    b.Field(QStringLiteral("ExpiryDate"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("Quantity"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("QuantityUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("PurchaseID"), TDbFieldType::ftInt32, 10, 0, false);
    // Each amount goes with the unit field that follows it: Quantity, QuantityTaken and
    // ConstituentQty may all be in different units. A Quantity of 500 and a QuantityTaken of 2
    // cannot be subtracted until both are converted to one unit. OrgQuantityTaken has no unit
    // field of its own.
    b.Field(QStringLiteral("QuantityTaken"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("QuantityTakenUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("OrgQuantityTaken"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("StorageHistoryID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("EventID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("CostPerUnit"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("Date"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("ConstituentQty"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("ConstituentQtyUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"))
        .Key(QStringLiteral("SeasonID"))
        .Key(QStringLiteral("ProductID"));
    // Starts with the same three fields as PRIMARY in StrBa, so a stock row's storage, product and
    // batch number lead to its movements. Expiry date is not in this key and has to be compared
    // separately where a batch has several.
    b.Index(QStringLiteral("StorageProductthenBatch"), TDbIndexDups::idAll)
        .Key(QStringLiteral("StorageID"))
        .Key(QStringLiteral("ProductID"))
        .Key(QStringLiteral("BatchNumber"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("idxActHistIDStorProdBatch"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"))
        .Key(QStringLiteral("StorageID"))
        .Key(QStringLiteral("ProductID"))
        .Key(QStringLiteral("BatchNumber"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("StorageHistoryID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("StorageHistoryID"));
    // Narrows one storage history entry down to a single batch. The shorter StorageHistoryID index
    // above gives all batches of the entry, without ordering them by storage or product.
    b.Index(QStringLiteral("StorageHistIDthenStorProdBatch"), TDbIndexDups::idAll)
        .Key(QStringLiteral("StorageHistoryID"))
        .Key(QStringLiteral("StorageID"))
        .Key(QStringLiteral("ProductID"))
        .Key(QStringLiteral("BatchNumber"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("idxActHistIDProdID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityHistoryID"))
        .Key(QStringLiteral("ProductID"));
    return b.Finish();
}

// The storage record that most tables here refer to by StorageID. Its fields cover several kinds
// of storage, including water and produce, so many of them are unset on any given row, and readers
// must allow for that.
TnxDataDictionaryPtr nxcgStrg()
{
    TnxDictionaryBuilder b(QStringLiteral("Strg"));
    b.Field(QStringLiteral("StorageID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("StorageName"), TDbFieldType::ftShortString, 50, 0, false);
    b.Field(QStringLiteral("StorageTypeID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("StartDate"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("PropertyID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("WaterStorageTypeID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("VolumeUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("PerDefUnitWaterCost"), TDbFieldType::ftCurrency, 16, 0, false,
            QStringLiteral("WaterCost for the default Unit as declared above"));
    b.Field(QStringLiteral("TotalCapacity"), TDbFieldType::ftDouble, 0, 0, false,
            QStringLiteral("Total Capacity"));
    b.Field(QStringLiteral("TotalCapacityUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    // A running total kept in the row, starting at 0. The dictionary does not update it when StrgH
    // rows are added, so code that records a movement has to adjust this figure in the same piece
    // of work.
    b.Field(QStringLiteral("CurrentTotal"), TDbFieldType::ftDouble, 0, 0, false,
            QStringLiteral("Current Capacity of any Produce storage"))
        .Default(QVariant(0));
    // One ID per row is what keeps a storage to a single crop type. Allowing a mix would take a
    // separate table, not just a change to this text.
    b.Field(QStringLiteral("CropTypeID"), TDbFieldType::ftInt32, 10, 0, false,
            QStringLiteral("EachStorage Can only store 1 Crop type."));
    b.Field(QStringLiteral("HtAboveGrnd"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("HtAboveGrndUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("DpthBlwGrnd"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("DpthBlwGrndUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Increment"), TDbFieldType::ftDouble, 0, 0, false);
    // The unusual capitalisation is part of the field name. Code that looks fields up by name
    // depends on it, so tidying the spelling here means changing the callers and existing datasets
    // too. The limit to one storage type is only descriptive text and is not enforced by this
    // definition.
    b.Field(QStringLiteral("ClientiD"), TDbFieldType::ftInt32, 10, 0, false,
            QStringLiteral("OnlyApplicable to StorageTypeID=4"));
    b.Field(QStringLiteral("UserNotes"), TDbFieldType::ftBlobMemo, 0, 0, false,
            QStringLiteral("Storage Setup -> Produce Inventory Tab -> Notes"));
    b.Field(QStringLiteral("DelLocID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("DeliveryGroupID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("ValuationPerUnit"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("ManagedByAllocation"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(true));
    // A second memo next to UserNotes, not a copy of it: the two descriptions name different
    // screens. Writing one does not change the other.
    b.Field(QStringLiteral("Notes"), TDbFieldType::ftBlobMemo, 0, 0, false,
            QStringLiteral("Produce Inventory -> New Storage -> Description"));
    b.Field(QStringLiteral("Lat"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("Lon"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("MapProjectLayerId"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("IconName"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("Active"), TDbFieldType::ftBoolean, 0, 0, false).Default(QVariant(true));
    // Leads with PropertyID, so it lists the storages of one property together. It cannot find a
    // storage from its ID alone, which is what the StorageID index that follows is for.
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll)
        .Key(QStringLiteral("PropertyID"))
        .Key(QStringLiteral("StorageID"));
    b.Index(QStringLiteral("StorageID"), TDbIndexDups::idAll).Key(QStringLiteral("StorageID"));
    b.Index(QStringLiteral("StorageName"), TDbIndexDups::idAll)
        .Key(QStringLiteral("StorageName"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("StorageTypethenStorage"), TDbIndexDups::idAll)
        .Key(QStringLiteral("StorageTypeID"))
        .Key(QStringLiteral("StorageID"));
    return b.Finish();
}

// The log of storage events. Water, produce and product movements share one layout, so which
// fields are filled depends on the event. StorageHistoryID is generated here and ties the meter,
// batch, labour and machine rows of the other history tables to one event.
TnxDataDictionaryPtr nxcgStrgH()
{
    TnxDictionaryBuilder b(QStringLiteral("StrgH"));
    b.Field(QStringLiteral("Date"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("StorageHistoryID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("StorageID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("ProductID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("BatchNumber"), TDbFieldType::ftShortString, 30, 0, false);
    b.Field(QStringLiteral("ExpiryDate"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("EventTypeID"), TDbFieldType::ftInt32, 10, 0, false);
    // Defaults to 0, so an entry saved without an adjustment type reads as 0 and not as null. A
    // test for a missing type has to look for 0.
    b.Field(QStringLiteral("AdjustmentTypeID"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("CropTypeID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Quantity"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("StartQuantity"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("EndQuantity"), TDbFieldType::ftDouble, 0, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("UnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("CurrentTotal"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("Cost"), TDbFieldType::ftCurrency, 16, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("PumpingTypeID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("WaterCost"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("WaterCostPerUnit"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("MachineryCost"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("MachineryCostPerDefUnit"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("LabourCost"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("LabourCostPerDefUnit"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("UserDescription"), TDbFieldType::ftShortString, 100, 0, false);
    b.Field(QStringLiteral("UserNotes"), TDbFieldType::ftBlobMemo, 0, 0, false);
    b.Field(QStringLiteral("SourcePaddockID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("DeliveryID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("ActivityHistoryID"), TDbFieldType::ftInt32, 10, 0, false);
    // Not the same as EventTypeID above, which matches the generated key of StoEvent. The two
    // names are easily confused, and both are plain integers, so a mix-up is not caught by type.
    b.Field(QStringLiteral("EventId"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("OutputClientID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("WaterLicenceID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("ToStorageID"), TDbFieldType::ftInt32, 10, 0, false);
    // Holds the StorageHistoryID of another row in this same table, which lets two entries be
    // connected. The number is generated when the other row is stored, so that row has to exist
    // before its ID can be written here.
    b.Field(QStringLiteral("LinkStorageHistoryID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("StartDateTime"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("EndDateTime"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("EventQuantID"), TDbFieldType::ftInt32, 10, 0, false);
    // Puts each storage's events in date order, as needed to follow a balance through time.
    // Entries with an equal date are allowed, and the key does not settle their order.
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll)
        .Key(QStringLiteral("StorageID"))
        .Key(QStringLiteral("Date"));
    // This index has the same name as the table, so the string StrgH means either one depending on
    // the call. It is the index for fetching one event by the StorageHistoryID that another table
    // holds.
    b.Index(QStringLiteral("StrgH"), TDbIndexDups::idAll).Key(QStringLiteral("StorageHistoryID"));
    b.Index(QStringLiteral("idxBatch"), TDbIndexDups::idAll)
        .Key(QStringLiteral("StorageID"))
        .Key(QStringLiteral("ProductID"))
        .Key(QStringLiteral("BatchNumber"))
        .Key(QStringLiteral("ExpiryDate"));
    return b.Finish();
}

// Definitions of the extra delivery values, kept per crop type. Each row describes a value; the
// values themselves are stored in DelUDef.
TnxDataDictionaryPtr nxcgUDef()
{
    TnxDictionaryBuilder b(QStringLiteral("UDef"));
    b.Field(QStringLiteral("FieldDefinitionID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("CropTypeID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("FieldDefinition"), TDbFieldType::ftShortString, 25, 0, false);
    b.Field(QStringLiteral("Active"), TDbFieldType::ftBoolean, 0, 0, true);
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll)
        .Key(QStringLiteral("FieldDefinitionID"));
    b.Index(QStringLiteral("CroTypIDFldDefID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("CropTypeID"))
        .Key(QStringLiteral("FieldDefinitionID"));
    // Lists the definitions of one crop type alphabetically, where the index above lists them by
    // ID. Both are idAll, so two definitions with the same text can exist for one crop, and code
    // that searches by text must expect more than one match.
    b.Index(QStringLiteral("CroTypIDFldDef"), TDbIndexDups::idAll)
        .Key(QStringLiteral("CropTypeID"))
        .Key(QStringLiteral("FieldDefinition"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("CroTypeID"), TDbIndexDups::idAll).Key(QStringLiteral("CropTypeID"));
    return b.Finish();
}

// Holds depth and volume pairs, several per storage, which together describe how volume changes
// with depth. A storage with readings at depths 1, 2 and 3 has three rows.
TnxDataDictionaryPtr nxcgVolDetails()
{
    TnxDictionaryBuilder b(QStringLiteral("VolDetails"));
    b.Field(QStringLiteral("StorageID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Depth"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("Volume"), TDbFieldType::ftDouble, 0, 0, false);
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll).Key(QStringLiteral("StorageID"));
    // Brings the pairs of one storage together and arranges them by depth, so the readings on
    // either side of a measured depth are neighbours. Primary covers only StorageID and says
    // nothing about depth order. These are the only keys here that pass a fourth argument, so keep
    // it when copying or editing them.
    b.Index(QStringLiteral("StorageIDthenDepth"), TDbIndexDups::idAll)
        .Key(QStringLiteral("StorageID"), TnxKeyFieldKind::kfPlain, false, true)
        .Key(QStringLiteral("Depth"), TnxKeyFieldKind::kfPlain, false, true);
    return b.Finish();
}

// Labour cost lines for a storage event, one per worker entry. TotalCost is stored along with its
// factors: 4 hours at 25.00 must be written as 100.00 by the caller. StrgH has a LabourCost field
// of its own that these lines do not update.
TnxDataDictionaryPtr nxcgWatLabCostH()
{
    TnxDictionaryBuilder b(QStringLiteral("WatLabCostH"));
    b.Field(QStringLiteral("StorageID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("StorageHistoryID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("LabourID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("CostPerHour"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("TotalCost"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("NumberOfHours"), TDbFieldType::ftDouble, 0, 0, false);
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll)
        .Key(QStringLiteral("StorageHistoryID"))
        .Key(QStringLiteral("LabourID"));
    b.Index(QStringLiteral("Labour"), TDbIndexDups::idAll).Key(QStringLiteral("LabourID"));
    return b.Finish();
}

// Both indices are idNone, so neither a licence ID nor a licence text can be repeated. The table
// and its text field share the name WatLic, so check which of the two a string refers to before
// renaming it.
TnxDataDictionaryPtr nxcgWatLic()
{
    TnxDictionaryBuilder b(QStringLiteral("WatLic"));
    b.Field(QStringLiteral("WaterLicenceID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("WatLic"), TDbFieldType::ftShortString, 30, 0, true);
    b.Field(QStringLiteral("IsActive"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(true));
    b.Index(QStringLiteral("idxWaterLicenceID"), TDbIndexDups::idNone)
        .Key(QStringLiteral("WaterLicenceID"));
    b.Index(QStringLiteral("idxWaterLicence"), TDbIndexDups::idNone)
        .Key(QStringLiteral("WatLic"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}

// Machine cost lines, the counterpart of WatLabCostH. There is no total field here: a reader works
// it out from CostPerHour and TotalHours. The hour meter readings are stored separately, so
// TotalHours does not follow when they are corrected.
TnxDataDictionaryPtr nxcgWatMacCostH()
{
    TnxDictionaryBuilder b(QStringLiteral("WatMacCostH"));
    b.Field(QStringLiteral("StorageID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("StorageHistoryID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("MachineID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("CostPerHour"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("WorkRate"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("TotalHours"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("StartHourMeter"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("FinishHourMeter"), TDbFieldType::ftDouble, 0, 0, false);
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll)
        .Key(QStringLiteral("StorageHistoryID"))
        .Key(QStringLiteral("MachineID"));
    return b.Finish();
}

// Joins storages to licences, many to many: a storage can have several licences and a licence can
// cover several storages.
TnxDataDictionaryPtr nxcgWatStoLic()
{
    TnxDictionaryBuilder b(QStringLiteral("WatStoLic"));
    b.Field(QStringLiteral("StorageID"), TDbFieldType::ftInt32, 10, 0, true);
    b.Field(QStringLiteral("WaterLicenceID"), TDbFieldType::ftInt32, 10, 0, true);
    // Makes each pairing unique. With (3, 8) stored, (3, 9) and (4, 8) are still accepted but a
    // second (3, 8) is not, so code that links the two must be ready for the pair to exist
    // already.
    b.Index(QStringLiteral("idxPrimary"), TDbIndexDups::idNone)
        .Key(QStringLiteral("StorageID"))
        .Key(QStringLiteral("WaterLicenceID"));
    b.Index(QStringLiteral("idxStorageID"), TDbIndexDups::idAll).Key(QStringLiteral("StorageID"));
    // Gives the reverse direction, from a licence to its storages. The pair index cannot do this
    // because it leads with StorageID.
    b.Index(QStringLiteral("idxWaterLicenceID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("WaterLicenceID"));
    return b.Finish();
}

// Kinds of water storage, referred to by WaterStorageTypeID in Strg. This is separate from
// StorType, and a storage row has a field for each.
TnxDataDictionaryPtr nxcgWST()
{
    TnxDictionaryBuilder b(QStringLiteral("WST"));
    b.Field(QStringLiteral("WaterStorageTypeID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("WaterStorageType"), TDbFieldType::ftShortString, 20, 0, false);
    // The name follows the ID in this key, but since the IDs are generated and differ, it is the
    // ID that decides the order. For an alphabetical list use the StorageType index below.
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll)
        .Key(QStringLiteral("WaterStorageTypeID"))
        .Key(QStringLiteral("WaterStorageType"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("StorageType"), TDbIndexDups::idAll)
        .Key(QStringLiteral("WaterStorageType"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}
