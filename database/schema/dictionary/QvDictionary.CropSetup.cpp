// Generated table definitions; edit with care: the order of fields, indices, key fields and
// references is the stored layout of every dataset.

#include "database/schema/dictionary/QvDictionaryTables.h"

// Builds the table definitions for activities, crops, seasons, paddocks and products, one
// dictionary per function. Each function makes its own local builder, adds fields first, then the
// indices that name those fields, then references if there are some, and returns what Finish
// gives. The functions share no state and do not call one another, so they can run in any order.
// Tables are tied together only by strings: a reference names its target table and index, and ID
// columns match by name and type. Only the Apvma tables and Product declare references; elsewhere
// the calling code must keep IDs consistent.
TnxDataDictionaryPtr nxcgAct()
{
    TnxDictionaryBuilder b(QStringLiteral("Act"));
    b.Field(QStringLiteral("ActivityID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Activity"), TDbFieldType::ftShortString, 50, 0, false);
    b.Field(QStringLiteral("ActivityTypeID"), TDbFieldType::ftInt32, 10, 0, false);
    // The amounts start at 0 and not null, so a new activity can be summed at once. The QVariant
    // holds a plain int 0, although the field is currency. MachineryCost and LabourCost have their
    // detail in MachCost and LabourCosts, and nothing in the dictionary recalculates these totals
    // when that detail changes.
    b.Field(QStringLiteral("TotalActivityCost"), TDbFieldType::ftCurrency, 16, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("MachineryCost"), TDbFieldType::ftCurrency, 16, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("LabourCost"), TDbFieldType::ftCurrency, 16, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("ZuzTotal"), TDbFieldType::ftCurrency, 16, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("ZuzPerHectare"), TDbFieldType::ftCurrency, 16, 0, false)
        .Default(QVariant(0));
    // Zuz and Inc are each a group of three fields: a total, a per-hectare figure and a boolean
    // that starts false. The three are stored independently, so code that changes one must bring
    // the others into line.
    b.Field(QStringLiteral("Zuz"), TDbFieldType::ftBoolean, 0, 0, false).Default(QVariant(false));
    b.Field(QStringLiteral("IncTotal"), TDbFieldType::ftCurrency, 16, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("IncPerHectare"), TDbFieldType::ftCurrency, 16, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Inc"), TDbFieldType::ftBoolean, 0, 0, false).Default(QVariant(false));
    b.Field(QStringLiteral("Notes"), TDbFieldType::ftBlobMemo, 0, 0, false);
    b.Field(QStringLiteral("Disclaimer"), TDbFieldType::ftBlobMemo, 0, 0, false);
    b.Field(QStringLiteral("DisclaimerIncluded"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(false));
    // The closing true makes this the one required field of the table; the default of true means
    // an insert that leaves it out still succeeds and gives an active row.
    b.Field(QStringLiteral("Active"), TDbFieldType::ftBoolean, 0, 0, true).Default(QVariant(true));
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll).Key(QStringLiteral("ActivityID"));
    // Every ftShortString key in these tables is declared with kfText and true, as here, while
    // integer, date and code keys use the plain Key call. Keep to that pattern for new name
    // indices so that they sort and match like the existing ones.
    b.Index(QStringLiteral("Activity"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Activity"), TnxKeyFieldKind::kfText, true);
    // Key order decides what the index can do: all activities of type 2 lie together, sorted by
    // name within the type. With the two keys swapped, the rows of one type would be scattered
    // through the name order.
    b.Index(QStringLiteral("ActivityTypethenActivity"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityTypeID"))
        .Key(QStringLiteral("Activity"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("ActivityTypeID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityTypeID"));
    // The builder is a local that ends with this function, so whatever is to be in the dictionary
    // has to be declared before this call.
    return b.Finish();
}

// Holds any number of named readings for one activity. ActivityID is a plain integer here because
// the value comes from the autoinc in Act; making it an autoinc would break the link.
TnxDataDictionaryPtr nxcgActMon()
{
    TnxDictionaryBuilder b(QStringLiteral("ActMon"));
    b.Field(QStringLiteral("ActivityID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Name"), TDbFieldType::ftShortString, 50, 0, false);
    b.Field(QStringLiteral("Shortname"), TDbFieldType::ftShortString, 25, 0, false);
    b.Field(QStringLiteral("MeasureUnit"), TDbFieldType::ftShortString, 10, 0, false);
    b.Field(QStringLiteral("UpperLimit"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("LowerLimit"), TDbFieldType::ftDouble, 0, 0, false);
    // Result is text while both limits are ftDouble, so a result must be converted before it is
    // compared with them, and the conversion has to cope with text that is not a number.
    b.Field(QStringLiteral("Result"), TDbFieldType::ftShortString, 50, 0, false);
    b.Field(QStringLiteral("Notes"), TDbFieldType::ftBlobMemo, 0, 0, false);
    // The index groups an activity's readings and sorts them by name. Since idAll admits
    // duplicates, two readings with the same name under one activity are accepted, and a lookup by
    // both keys may find more than one row.
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityID"))
        .Key(QStringLiteral("Name"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("ActivityID"), TDbIndexDups::idAll).Key(QStringLiteral("ActivityID"));
    return b.Finish();
}

// Ties an activity to tests from ActTestML by TestMasterListID and carries its own name, short
// name and unit. Renaming a test in ActTestML therefore does not alter the rows already stored
// here.
TnxDataDictionaryPtr nxcgActTestList()
{
    TnxDictionaryBuilder b(QStringLiteral("ActTestList"));
    b.Field(QStringLiteral("ActivityID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("TestMasterListID"), TDbFieldType::ftInt32, 10, 0, false);
    // Name, ShortName and MeasureUnit have the same sizes as in ActTestML: 25, 15 and 15. Change
    // them in both tables together, or a value that fits one may be too long for the other. ActMon
    // has its own sizes, 50, 25 and 10.
    b.Field(QStringLiteral("Name"), TDbFieldType::ftShortString, 25, 0, false);
    b.Field(QStringLiteral("ShortName"), TDbFieldType::ftShortString, 15, 0, false);
    b.Field(QStringLiteral("MeasureUnit"), TDbFieldType::ftShortString, 15, 0, false);
    b.Field(QStringLiteral("UpperLimit"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("LowerLimit"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("Result"), TDbFieldType::ftShortString, 25, 0, false);
    b.Field(QStringLiteral("Notes"), TDbFieldType::ftBlobMemo, 0, 0, false);
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityID"))
        .Key(QStringLiteral("TestMasterListID"));
    b.Index(QStringLiteral("ActivityID"), TDbIndexDups::idAll).Key(QStringLiteral("ActivityID"));
    return b.Finish();
}

// The list from which ActTestList takes its TestMasterListID. The ID is an autoinc, so rows are
// numbered on insert; the Name index is there for finding a test by its text.
TnxDataDictionaryPtr nxcgActTestML()
{
    TnxDictionaryBuilder b(QStringLiteral("ActTestML"));
    b.Field(QStringLiteral("TestMasterListID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Name"), TDbFieldType::ftShortString, 25, 0, false);
    b.Field(QStringLiteral("ShortName"), TDbFieldType::ftShortString, 15, 0, false);
    b.Field(QStringLiteral("MeasureUnit"), TDbFieldType::ftShortString, 15, 0, false);
    b.Field(QStringLiteral("Nutrient"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll).Key(QStringLiteral("TestMasterListID"));
    b.Index(QStringLiteral("Name"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Name"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}

// ActivityTypeID is a plain integer, not an autoinc, so whoever adds a type must supply its
// number. The Primary index permits duplicates and will not turn away a number already in use, so
// check for it before inserting.
TnxDataDictionaryPtr nxcgActType()
{
    TnxDictionaryBuilder b(QStringLiteral("ActType"));
    b.Field(QStringLiteral("ActivityTypeID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("ActivityType"), TDbFieldType::ftShortString, 20, 0, false);
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll).Key(QStringLiteral("ActivityTypeID"));
    b.Index(QStringLiteral("ActivityType"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityType"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}

// Ccode identifies a constituent and its index is unique, which lets ApvmaProdCon use IdxCcode as
// a reference target. The index name is therefore part of the contract between the two tables:
// rename it here and the string in ApvmaProdCon must follow.
TnxDataDictionaryPtr nxcgApvmaConstituent()
{
    TnxDictionaryBuilder b(QStringLiteral("ApvmaConstituent"));
    b.Field(QStringLiteral("Ccode"), TDbFieldType::ftNullString, 10, 0, false);
    b.Field(QStringLiteral("Name"), TDbFieldType::ftNullString, 100, 0, false);
    b.Field(QStringLiteral("ChemGroup"), TDbFieldType::ftNullString, 100, 0, false);
    b.Index(QStringLiteral("IdxCcode"), TDbIndexDups::idNone).Key(QStringLiteral("Ccode"));
    b.Index(QStringLiteral("IdxName"), TDbIndexDups::idAll).Key(QStringLiteral("Name"));
    // Stops a constituent from being deleted while ApvmaProdCon rows still carry its Ccode. If two
    // products list the constituent, both of those rows have to go before the delete can succeed.
    b.Reference(QStringLiteral("ApvmaProdCon"), QStringLiteral("IdxCcode"))
        .Source(QStringLiteral("Ccode"))
        .Action(TDbReferenceAction::raBlockDelete);
    return b.Finish();
}

// Link table between products and constituents, with the amount and units held on the link. One
// product can have many constituents and one constituent can occur in many products.
TnxDataDictionaryPtr nxcgApvmaProdCon()
{
    TnxDictionaryBuilder b(QStringLiteral("ApvmaProdCon"));
    b.Field(QStringLiteral("Pcode"), TDbFieldType::ftNullString, 10, 0, false);
    b.Field(QStringLiteral("Ccode"), TDbFieldType::ftNullString, 10, 0, false);
    // Required, yet without a default, so each insert has to set it explicitly. Active in Act
    // differs: it is required too, but falls back to true.
    b.Field(QStringLiteral("IsActive"), TDbFieldType::ftBoolean, 0, 0, true);
    b.Field(QStringLiteral("Amount"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("Units"), TDbFieldType::ftNullString, 10, 0, false);
    b.Index(QStringLiteral("IdxProdCon"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Pcode"))
        .Key(QStringLiteral("Ccode"));
    // IdxPcode and IdxCcode look redundant beside IdxProdCon, but ApvmaProduct and
    // ApvmaConstituent name them as the targets of their own references. Dropping either one would
    // leave a reference pointing at an index that does not exist.
    b.Index(QStringLiteral("IdxPcode"), TDbIndexDups::idAll).Key(QStringLiteral("Pcode"));
    b.Index(QStringLiteral("IdxCcode"), TDbIndexDups::idAll).Key(QStringLiteral("Ccode"));
    // A link row needs its product to exist already, and the next reference asks the same of its
    // constituent. Loads must therefore fill ApvmaProduct and ApvmaConstituent before this table.
    b.Reference(QStringLiteral("ApvmaProduct"), QStringLiteral("IdxProductCode"))
        .Source(QStringLiteral("Pcode"))
        .Action(TDbReferenceAction::raTargetRequired);
    b.Reference(QStringLiteral("ApvmaConstituent"), QStringLiteral("IdxCcode"))
        .Source(QStringLiteral("Ccode"))
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

// PCode is the unique product code, used by ApvmaProdCon and by ApvmaProductCode in Product. It is
// text of 8, so codes are compared as strings and leading zeros count.
TnxDataDictionaryPtr nxcgApvmaProduct()
{
    TnxDictionaryBuilder b(QStringLiteral("ApvmaProduct"));
    b.Field(QStringLiteral("PCode"), TDbFieldType::ftNullString, 8, 0, false);
    b.Field(QStringLiteral("Name"), TDbFieldType::ftNullString, 200, 0, false);
    b.Field(QStringLiteral("Manufacturer"), TDbFieldType::ftNullString, 100, 0, false);
    b.Field(QStringLiteral("ProductType"), TDbFieldType::ftNullString, 100, 0, false);
    b.Field(QStringLiteral("PoisonSchedule"), TDbFieldType::ftNullString, 10, 0, false);
    b.Index(QStringLiteral("IdxProductCode"), TDbIndexDups::idNone).Key(QStringLiteral("PCode"));
    b.Index(QStringLiteral("IdxName"), TDbIndexDups::idAll).Key(QStringLiteral("Name"));
    // Makes the product code the default order. The name has to match an index declared above, so
    // a rename must touch both lines as well as the references in ApvmaProdCon and Product.
    b.DefaultIndex(QStringLiteral("IdxProductCode"));
    // Deleting a product also deletes its ApvmaProdCon rows, which could not stay because that
    // table requires an existing product. Constituents behave the other way: there the link rows
    // block the delete.
    b.Reference(QStringLiteral("ApvmaProdCon"), QStringLiteral("IdxPcode"))
        .Source(QStringLiteral("PCode"))
        .Action(TDbReferenceAction::raCascadeDelete);
    return b.Finish();
}

// One row for each crop season, linked by integer IDs to CropTypes, CVar (as CropVarietyID) and
// GroPer. None of these links is declared as a reference, so deleting a crop type or a growing
// period leaves its seasons in place with the old ID.
TnxDataDictionaryPtr nxcgCropSeasons()
{
    TnxDictionaryBuilder b(QStringLiteral("CropSeasons"));
    b.Field(QStringLiteral("SeasonID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("SeasonDescription"), TDbFieldType::ftShortString, 50, 0, false);
    b.Field(QStringLiteral("StartDate"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("GrowingPeriodID"), TDbFieldType::ftInt32, 10, 0, false);
    // ShareFarm and OwnerShare have defaults that belong together: no share farming, and an owner
    // share of 100. Code that sets ShareFarm to true must also set the share, or it stays at 100.
    b.Field(QStringLiteral("ShareFarm"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(false));
    b.Field(QStringLiteral("OwnerShare"), TDbFieldType::ftDouble, 0, 0, false)
        .Default(QVariant(100));
    b.Field(QStringLiteral("OtherContactID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("OtherName"), TDbFieldType::ftShortString, 50, 0, false);
    b.Field(QStringLiteral("SeasonPercent"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("ClosedDate"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("CropTypeID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("CropVarietyID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Notes"), TDbFieldType::ftBlobMemo, 0, 0, false);
    // No default here, whereas Perennial in CropTypes defaults to false. A season saved without it
    // does not take over the value of its crop type, so the writer has to copy it.
    b.Field(QStringLiteral("Perennial"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll).Key(QStringLiteral("SeasonID"));
    b.Index(QStringLiteral("SeasonName"), TDbIndexDups::idAll)
        .Key(QStringLiteral("SeasonDescription"), TnxKeyFieldKind::kfText, true);
    // Supports a lookup by crop type and growing period together, or by crop type alone. A search
    // by growing period alone gains nothing from it, as that is the second key.
    b.Index(QStringLiteral("CropTypeIDGroPerID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("CropTypeID"))
        .Key(QStringLiteral("GrowingPeriodID"));
    return b.Finish();
}

// Crop types are referred to by CropTypeID from seasons, varieties, growth stages and products.
// Each type holds separate units for planting and harvesting.
TnxDataDictionaryPtr nxcgCropTypes()
{
    TnxDictionaryBuilder b(QStringLiteral("CropTypes"));
    b.Field(QStringLiteral("CropTypeID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("CropType"), TDbFieldType::ftShortString, 50, 0, false);
    b.Field(QStringLiteral("PlantingUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("HarvestingUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Perennial"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(false));
    b.Field(QStringLiteral("Color"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("LinePattern"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("PenStyle"), TDbFieldType::ftInt32, 10, 0, false);
    // This index is spelled PRIMARY, and the next one Croptype, while tables such as Act use
    // Primary. Code that selects an index by name should use the spelling of the table concerned.
    b.Index(QStringLiteral("PRIMARY"), TDbIndexDups::idAll).Key(QStringLiteral("CropTypeID"));
    b.Index(QStringLiteral("Croptype"), TDbIndexDups::idAll)
        .Key(QStringLiteral("CropType"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}

// Varieties belong to a crop type through CropTypeID and carry default planting values. Color,
// LinePattern and PenStyle repeat the columns of CropTypes with the same types, so a variety can
// have a drawing style of its own.
TnxDataDictionaryPtr nxcgCVar()
{
    TnxDictionaryBuilder b(QStringLiteral("CVar"));
    b.Field(QStringLiteral("VarietyID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Variety"), TDbFieldType::ftShortString, 30, 0, false);
    b.Field(QStringLiteral("CropTypeID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("DefPlantingRate"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("DefPlantingRateUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("DefPlantingPerUnitID"), TDbFieldType::ftInt32, 10, 0, false,
            QStringLiteral("8 kg / hectare"));
    b.Field(QStringLiteral("RowSpacing"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("RowSpacingUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("GeneStackID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Color"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("LinePattern"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("PenStyle"), TDbFieldType::ftInt32, 10, 0, false);
    // The crop type leads, so all varieties of one crop lie together. This is why VarietyID needs
    // its own index further down: as the second key here it cannot be sought without knowing the
    // crop type.
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll)
        .Key(QStringLiteral("CropTypeID"))
        .Key(QStringLiteral("VarietyID"));
    b.Index(QStringLiteral("Variety"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Variety"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("VarietyID"), TDbIndexDups::idAll).Key(QStringLiteral("VarietyID"));
    return b.Finish();
}

// Lookup list for GeneStackID in CVar. Active defaults to true but is not required, so a row can
// still hold null if a caller writes it, and readers should allow for that.
TnxDataDictionaryPtr nxcgGeneStacks()
{
    TnxDictionaryBuilder b(QStringLiteral("GeneStacks"));
    b.Field(QStringLiteral("GeneStackID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("GeneStack"), TDbFieldType::ftShortString, 25, 0, false);
    b.Field(QStringLiteral("Active"), TDbFieldType::ftBoolean, 0, 0, false).Default(QVariant(true));
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll).Key(QStringLiteral("GeneStackID"));
    b.Index(QStringLiteral("Genestack"), TDbIndexDups::idAll)
        .Key(QStringLiteral("GeneStack"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}

// GrowingPeriodID is not an autoinc, so the caller chooses the number that CropSeasons then
// stores. The dictionary puts no rule on StartDate and EndDate: their order must be checked before
// saving.
TnxDataDictionaryPtr nxcgGroPer()
{
    TnxDictionaryBuilder b(QStringLiteral("GroPer"));
    b.Field(QStringLiteral("GrowingPeriodID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("GrowingPeriod"), TDbFieldType::ftShortString, 25, 0, false);
    b.Field(QStringLiteral("PerennialCrop"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("StartDate"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("EndDate"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll).Key(QStringLiteral("GrowingPeriodID"));
    b.Index(QStringLiteral("GrowingPeriod"), TDbIndexDups::idAll)
        .Key(QStringLiteral("GrowingPeriod"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}

// Growth stages per crop type. VarGStg holds stages per variety and draws GrowthStageID from its
// own autoinc, so stage 5 here and stage 5 there are unrelated rows; keep track of which table an
// ID came from.
TnxDataDictionaryPtr nxcgGroStg()
{
    TnxDictionaryBuilder b(QStringLiteral("GroStg"));
    b.Field(QStringLiteral("GrowthStageID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("CropTypeID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("GrowthStage"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("Active"), TDbFieldType::ftBoolean, 0, 0, false).Default(QVariant(true));
    // Leads with CropTypeID so the stages of one crop can be read as a block, in the order in
    // which they were numbered.
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll)
        .Key(QStringLiteral("CropTypeID"))
        .Key(QStringLiteral("GrowthStageID"));
    b.Index(QStringLiteral("Growth"), TDbIndexDups::idAll)
        .Key(QStringLiteral("GrowthStage"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}

// Labour detail behind an activity. The hourly cost, the work rate and the cost per hectare are
// all stored, with no formula between them, so code that changes one has to recalculate the rest.
TnxDataDictionaryPtr nxcgLabourCosts()
{
    TnxDictionaryBuilder b(QStringLiteral("LabourCosts"));
    b.Field(QStringLiteral("ActivityID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("CostPerHour"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("HectarePerHour"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("CostPerHectare"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("RateUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    // Unique on ActivityID alone, so an activity has at most one labour row: a second insert for
    // activity 7 fails, and the caller must update the existing row instead.
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idNone).Key(QStringLiteral("ActivityID"));
    return b.Finish();
}

// Machine detail behind an activity, with one row for each machine used. Hours, fuel and costs are
// stored figures; TotalHours does not follow from the two hour meter fields unless the writer
// computes it.
TnxDataDictionaryPtr nxcgMachCost()
{
    TnxDictionaryBuilder b(QStringLiteral("MachCost"));
    b.Field(QStringLiteral("ActivityID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("MachineID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("CostPerHour"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("WorkRate"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("CostPerHectare"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("FuelperHour"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("FuelCostperLitre"), TDbFieldType::ftCurrency, 16, 0, false);
    b.Field(QStringLiteral("TotalFuel"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("StartHourMeter"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("FinishHourMeter"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("TotalHours"), TDbFieldType::ftDouble, 0, 0, false);
    // Unique on the pair, not on the activity. Activity 7 may have machines 2 and 3, but a second
    // row for activity 7 and machine 2 is rejected.
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idNone)
        .Key(QStringLiteral("ActivityID"))
        .Key(QStringLiteral("MachineID"));
    return b.Finish();
}

// Paddocks form a tree within the table: ParentPaddockID holds the PaddockID of another row. As no
// reference guards this, deleting a parent leaves its children pointing at a missing row.
TnxDataDictionaryPtr nxcgPaddock()
{
    TnxDictionaryBuilder b(QStringLiteral("Paddock"));
    b.Field(QStringLiteral("PaddockID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("PaddockName"), TDbFieldType::ftShortString, 50, 0, false);
    // Required and without a default, so no paddock can be saved without a property. It is an
    // unsigned 32-bit field, while the other IDs in this table are signed.
    b.Field(QStringLiteral("PropertyID"), TDbFieldType::ftWord32, 10, 0, true);
    // A paddock saved without a parent gets 0 and not null, so paddocks at the top of the tree can
    // be found by seeking parent 0 in the two indices that lead with this field.
    b.Field(QStringLiteral("ParentPaddockID"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("TotalArea"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("TotalAreaUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("ArableArea"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("LandUse"), TDbFieldType::ftByte, 3, 0, false);
    b.Field(QStringLiteral("EstablishedDate"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("ClosedDate"), TDbFieldType::ftDateTime, 0, 0, false);
    // The row has two fixed season slots, each with an ID, a percentage and an owner share, so it
    // can describe two seasons at once. An unused slot holds 0. The owner share starts at 0 here
    // but at 100 in CropSeasons, so filling a slot means writing the share as well as the ID.
    b.Field(QStringLiteral("Season1ID"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("Season1Percent"), TDbFieldType::ftDouble, 0, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Season1OwnerShare"), TDbFieldType::ftDouble, 0, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Season2ID"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("Season2Percent"), TDbFieldType::ftDouble, 0, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Season2OwnerShare"), TDbFieldType::ftDouble, 0, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("CropArea"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("Notes"), TDbFieldType::ftBlobMemo, 0, 0, false);
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll).Key(QStringLiteral("PaddockID"));
    // Lists the paddocks of one property by name. The plain PaddockName index below serves
    // searches across all properties.
    b.Index(QStringLiteral("PropertythenPaddock"), TDbIndexDups::idAll)
        .Key(QStringLiteral("PropertyID"))
        .Key(QStringLiteral("PaddockName"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("PaddockName"), TDbIndexDups::idAll)
        .Key(QStringLiteral("PaddockName"), TnxKeyFieldKind::kfText, true);
    // Both this index and idxParIDPadID gather the children of one parent; this one sorts them by
    // name, the other by ID, which suits a direct check of a parent and child pair.
    b.Index(QStringLiteral("PaddockthenName"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ParentPaddockID"))
        .Key(QStringLiteral("PaddockName"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("idxParIDPadID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ParentPaddockID"))
        .Key(QStringLiteral("PaddockID"));
    b.Index(QStringLiteral("idxPropertyID"), TDbIndexDups::idAll).Key(QStringLiteral("PropertyID"));
    return b.Finish();
}

// Product types are numbered by the caller, as ProductTypeID is no autoinc. Both indices are
// unique, so neither a number nor a type name can be used twice.
TnxDataDictionaryPtr nxcgProdType()
{
    TnxDictionaryBuilder b(QStringLiteral("ProdType"));
    b.Field(QStringLiteral("ProductTypeID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("ProductType"), TDbFieldType::ftShortString, 25, 0, false);
    b.Index(QStringLiteral("FF$PRIMARY"), TDbIndexDups::idNone)
        .Key(QStringLiteral("ProductTypeID"));
    b.Index(QStringLiteral("InventoryType"), TDbIndexDups::idNone)
        .Key(QStringLiteral("ProductType"), TnxKeyFieldKind::kfText, true);
    // The string must equal the index name above, including the FF$ prefix. The index on the type
    // name is called InventoryType, so code that sorts by name has to ask for that and not for
    // ProductType.
    b.DefaultIndex(QStringLiteral("FF$PRIMARY"));
    return b.Finish();
}

// Central product table; ProductID is used by ProductAnimals, ProductCropping, ProductFeedmix and
// RecPro. Those links are not declared as references, so removing a product does not clear its
// rows there.
TnxDataDictionaryPtr nxcgProduct()
{
    TnxDictionaryBuilder b(QStringLiteral("Product"));
    b.Field(QStringLiteral("ProductID"), TDbFieldType::ftAutoInc, 10, 0, false,
            QStringLiteral("Unique ID - referenced in other tables"));
    b.Field(QStringLiteral("ProductName"), TDbFieldType::ftNullString, 200, 0, true);
    b.Field(QStringLiteral("ProductTypeID"), TDbFieldType::ftInt32, 10, 0, false);
    // The same type and size as PCode in ApvmaProduct, which it is matched against. Widening one
    // without the other would let in codes that the other side cannot hold.
    b.Field(QStringLiteral("ApvmaProductCode"), TDbFieldType::ftNullString, 8, 0, false);
    b.Field(QStringLiteral("DefaultRate"), TDbFieldType::ftDouble, 0, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("DefRateUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("DefRatePerUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("SafetyMeasureID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("PurchaseUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Spray"), TDbFieldType::ftBoolean, 0, 0, false).Default(QVariant(false));
    b.Field(QStringLiteral("CropTypeID"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("CropVarietyID"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("DefRateCost"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("UserNotes"), TDbFieldType::ftBlobMemo, 0, 0, false,
            QStringLiteral("User definable notes"));
    b.Field(QStringLiteral("FeedmixQty"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("FeedmixMeasUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Favourite"), TDbFieldType::ftBoolean, 0, 0, true)
        .Default(QVariant(false));
    b.Field(QStringLiteral("Active"), TDbFieldType::ftBoolean, 0, 0, true).Default(QVariant(true));
    b.Index(QStringLiteral("PK_Product_ProductID"), TDbIndexDups::idNone,
            QStringLiteral("Primary Key - referenced in other tables"))
        .Key(QStringLiteral("ProductID"));
    b.Index(QStringLiteral("Key_Search"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ProductID"))
        .Key(QStringLiteral("ProductName"), TnxKeyFieldKind::kfText, true);
    // Product names are unique over the whole table and not just within a type, so an import has
    // to be ready for a rejected name even when the product types differ.
    b.Index(QStringLiteral("Name"), TDbIndexDups::idNone)
        .Key(QStringLiteral("ProductName"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("ProductTypethenProduct"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ProductTypeID"))
        .Key(QStringLiteral("ProductName"), TnxKeyFieldKind::kfText, true);
    // With idNull, only null may repeat. Any number of products can go without a code, but two
    // cannot share one. Save a missing code as null: an empty string is a value, and the second
    // one would count as a duplicate.
    b.Index(QStringLiteral("ApvmaProduct"), TDbIndexDups::idNull)
        .Key(QStringLiteral("ApvmaProductCode"));
    b.Reference(QStringLiteral("ApvmaProduct"), QStringLiteral("IdxProductCode"))
        .Source(QStringLiteral("ApvmaProductCode"), true)
        .Action(TDbReferenceAction::raCascadeDelete, true);
    return b.Finish();
}

// Holds WHP and ESI for a product and an animal type. Primary covers only ProductID and admits
// duplicates, so seeking a product there can give several rows; use ProdAnimal to reach one animal
// type.
TnxDataDictionaryPtr nxcgProductAnimals()
{
    TnxDictionaryBuilder b(QStringLiteral("ProductAnimals"));
    b.Field(QStringLiteral("ProductID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("AnimalTypeID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("WHP"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("ESI"), TDbFieldType::ftInt32, 10, 0, false);
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll).Key(QStringLiteral("ProductID"));
    b.Index(QStringLiteral("ProdAnimal"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ProductID"))
        .Key(QStringLiteral("AnimalTypeID"));
    return b.Finish();
}

// The cropping counterpart of ProductAnimals, with three whole-number values for each product and
// crop type. Here Primary itself has both keys, so a lookup by product uses just its first part.
TnxDataDictionaryPtr nxcgProductCropping()
{
    TnxDictionaryBuilder b(QStringLiteral("ProductCropping"));
    b.Field(QStringLiteral("ProductID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("CropTypeID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Plantback"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("HarvestWHP"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Reentry"), TDbFieldType::ftInt32, 10, 0, false);
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ProductID"))
        .Key(QStringLiteral("CropTypeID"));
    return b.Finish();
}

// Feed mix lines of a product. There is no autoinc and no unique index, so a row has no identifier
// of its own: to change one line, code has to match on its contents or rewrite all lines of that
// product.
TnxDataDictionaryPtr nxcgProductFeedmix()
{
    TnxDictionaryBuilder b(QStringLiteral("ProductFeedmix"));
    b.Field(QStringLiteral("ProductID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("ConstituentsID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("NutrientsID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Qty"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("MeasUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Index(QStringLiteral("idxProductID"), TDbIndexDups::idAll).Key(QStringLiteral("ProductID"));
    return b.Finish();
}

// Spray settings for an activity. Band and WaterRate are kept both as text and as a number in the
// matching Float field; the two are separate columns, so a change to one must be written to the
// other.
TnxDataDictionaryPtr nxcgRecomSpray()
{
    TnxDictionaryBuilder b(QStringLiteral("RecomSpray"));
    b.Field(QStringLiteral("RecomSprayID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("ActivityID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Band"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("BandFloat"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("WaterRate"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("WaterRateFloat"), TDbFieldType::ftDouble, 20, 0, false);
    b.Field(QStringLiteral("WaterRateUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("TotalWaterUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("GroundSpeed"), TDbFieldType::ftShortString, 10, 0, false);
    b.Field(QStringLiteral("Pressure"), TDbFieldType::ftShortString, 10, 0, false);
    b.Field(QStringLiteral("Nozzle"), TDbFieldType::ftShortString, 20, 0, false);
    // Primary is keyed on ActivityID and not on the autoinc RecomSprayID, for which no index
    // exists. Fetch rows through the activity; a search by RecomSprayID has no index to use.
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll).Key(QStringLiteral("ActivityID"));
    return b.Finish();
}

// The products applied in an activity, one line for each, with rate, water and total quantity.
// Each line has its own autoinc, so the same product can occur twice in one activity, for instance
// at different rates.
TnxDataDictionaryPtr nxcgRecPro()
{
    TnxDictionaryBuilder b(QStringLiteral("RecPro"));
    b.Field(QStringLiteral("RecomProductsID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("ActivityID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("ProductID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("RateStr"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("Rate"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("RateUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Spray"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("WaterPercent"), TDbFieldType::ftShortString, 25, 0, false);
    b.Field(QStringLiteral("WaterPercentFloat"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("WaterPercentUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    // Going by the field note, a rate of 2 over an area of 50 gives 100. The text is for showing
    // and TotalQuantityFloat for arithmetic: as text, 100 sorts before 20. Recalculate both when
    // the rate or the area changes.
    b.Field(QStringLiteral("TotalQuantity"), TDbFieldType::ftShortString, 25, 0, false,
            QStringLiteral("rate * Totalarea of activity"));
    b.Field(QStringLiteral("TotalQuantityFloat"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("TotalQuantityUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("DominantRate"), TDbFieldType::ftInt32, 10, 0, false);
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll).Key(QStringLiteral("RecomProductsID"));
    b.Index(QStringLiteral("idxProduct"), TDbIndexDups::idAll).Key(QStringLiteral("ProductID"));
    // Finds the lines for one product in one activity. It differs from idxProduct, which answers
    // where a product is used across all activities.
    b.Index(QStringLiteral("idxActivityIDProdID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityID"))
        .Key(QStringLiteral("ProductID"));
    b.Index(QStringLiteral("idxActivityID"), TDbIndexDups::idAll).Key(QStringLiteral("ActivityID"));
    return b.Finish();
}

// Numbers its rows separately from CropSeasons, so a Season_ID from here and a SeasonID from there
// are not interchangeable even when the numbers are equal.
TnxDataDictionaryPtr nxcgSeasons()
{
    TnxDictionaryBuilder b(QStringLiteral("Seasons"));
    b.Field(QStringLiteral("Season_ID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Season_Type"), TDbFieldType::ftInt8, 3, 0, false,
            QStringLiteral("Winter/Summer/Autum/spring"));
    b.Field(QStringLiteral("Season_Name"), TDbFieldType::ftShortString, 50, 0, false);
    // A full date and time, not a year number. 1 January and 1 July of one year are different
    // values in Key2 and Key4, so an exact seek works only if every writer stores the same day and
    // time for a year.
    b.Field(QStringLiteral("Season_Year"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("Active"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idNone).Key(QStringLiteral("Season_ID"));
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Season_Year"))
        .Key(QStringLiteral("Season_Name"), TnxKeyFieldKind::kfText, true);
    // Names are unique across all years, so a name such as Winter can be used once only; recurring
    // seasons need something in the name to tell them apart.
    b.Index(QStringLiteral("Key3"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Season_Name"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("Key4"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Season_Type"))
        .Key(QStringLiteral("Season_Year"));
    return b.Finish();
}

// Lookup for Season_Type in Seasons, with the same ftInt8 type, which limits the numbers to -128
// to 127. The caller supplies them.
TnxDataDictionaryPtr nxcgSeasonType()
{
    TnxDictionaryBuilder b(QStringLiteral("SeasonType"));
    b.Field(QStringLiteral("Season_Type"), TDbFieldType::ftInt8, 3, 0, false,
            QStringLiteral("No need for autoinc"));
    b.Field(QStringLiteral("Type_Name"), TDbFieldType::ftShortString, 15, 0, false);
    b.Field(QStringLiteral("Type_Split"), TDbFieldType::ftBoolean, 0, 0, false);
    // The unique value is the pair of number and name. Key2 holds the same pair in reverse, so a
    // type can be sought by its number or by its name.
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Season_Type"))
        .Key(QStringLiteral("Type_Name"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Type_Name"), TnxKeyFieldKind::kfText, true)
        .Key(QStringLiteral("Season_Type"));
    return b.Finish();
}

// Connects seasons, paddocks and varieties, one row for each combination. Unlike the two slots in
// Paddock, it sets no limit on how many seasons a paddock can have.
TnxDataDictionaryPtr nxcgSeasPad()
{
    TnxDictionaryBuilder b(QStringLiteral("SeasPad"));
    b.Field(QStringLiteral("SeasonPaddockID"), TDbFieldType::ftAutoInc, 10, 0, false);
    // SeasonID and PaddockID start at 0 while VarietyID has no default, so a row with nothing
    // filled in shows 0 for the first two. Code that joins on them should treat 0 as unset, since
    // no reference checks it.
    b.Field(QStringLiteral("SeasonID"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("PaddockID"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("VarietyID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("SeasonCloseDate"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Index(QStringLiteral("idxSeasonID"), TDbIndexDups::idAll).Key(QStringLiteral("SeasonID"));
    b.Index(QStringLiteral("idxPaddockID"), TDbIndexDups::idAll).Key(QStringLiteral("PaddockID"));
    // Primary comes third in this table, after the season and paddock indices. Leave it there,
    // since the position of an index is part of the stored layout.
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll).Key(QStringLiteral("SeasonPaddockID"));
    b.Index(QStringLiteral("SeaIDPadIDVarID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("SeasonID"))
        .Key(QStringLiteral("PaddockID"))
        .Key(QStringLiteral("VarietyID"));
    b.Index(QStringLiteral("VarID"), TDbIndexDups::idAll).Key(QStringLiteral("VarietyID"));
    // Leads with PaddockID, whatever the order in its name, so it lists the seasons of a paddock.
    // SeaIDPadIDVarID does the reverse and starts from the season.
    b.Index(QStringLiteral("SeasonIDPaddockID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("PaddockID"))
        .Key(QStringLiteral("SeasonID"));
    return b.Finish();
}

// Growth stages for a single variety, with the days from planting at which each is due. CropTypeID
// is stored next to VarietyID although CVar already relates the two, so moving a variety to
// another crop means updating these rows too.
TnxDataDictionaryPtr nxcgVarGStg()
{
    TnxDictionaryBuilder b(QStringLiteral("VarGStg"));
    b.Field(QStringLiteral("CropTypeID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("VarietyID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("GrowthStageID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("GrowthStage"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("DaysfromPlanting"), TDbFieldType::ftDouble, 10, 0, false);
    b.Field(QStringLiteral("Active"), TDbFieldType::ftBoolean, 0, 0, false).Default(QVariant(true));
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll)
        .Key(QStringLiteral("VarietyID"))
        .Key(QStringLiteral("GrowthStageID"));
    b.Index(QStringLiteral("Growth"), TDbIndexDups::idAll)
        .Key(QStringLiteral("GrowthStage"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("CropType"), TDbIndexDups::idAll).Key(QStringLiteral("CropTypeID"));
    // Gives the stages of one variety in time order. The days are numeric, so 9, 30 and 100 sort
    // in that order, as they would not if they were text.
    b.Index(QStringLiteral("idxDaysFromPlanting"), TDbIndexDups::idAll)
        .Key(QStringLiteral("VarietyID"))
        .Key(QStringLiteral("DaysfromPlanting"));
    return b.Finish();
}

// Lists what an activity produced, with a unit for each item. An activity can have several rows,
// found through idxActID.
TnxDataDictionaryPtr nxcgYieldType()
{
    TnxDictionaryBuilder b(QStringLiteral("YieldType"));
    b.Field(QStringLiteral("YieldTypeID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("ActivityID"), TDbFieldType::ftInt32, 10, 0, false,
            QStringLiteral("Parent activity"));
    b.Field(QStringLiteral("ProduceName"), TDbFieldType::ftShortString, 40, 0, false);
    b.Field(QStringLiteral("HarvestUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    // No index covers this flag and it has no default, so the table does not limit how many rows
    // of an activity are marked primary. Code that sets it on one row must clear it on the others
    // if it relies on there being just one.
    b.Field(QStringLiteral("IsPrimary"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Index(QStringLiteral("idxYieldTypeID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("YieldTypeID"));
    b.Index(QStringLiteral("idxActID"), TDbIndexDups::idAll).Key(QStringLiteral("ActivityID"));
    b.Index(QStringLiteral("idxProdName"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ProduceName"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}
