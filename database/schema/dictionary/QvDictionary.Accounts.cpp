// Generated table definitions; edit with care: the order of fields, indices, key fields and
// references is the stored layout of every dataset.

#include "database/schema/dictionary/QvDictionaryTables.h"

TnxDataDictionaryPtr nxcgAccMap()
{
    TnxDictionaryBuilder b(QStringLiteral("AccMap"));
    b.Field(QStringLiteral("AccountId"), TDbFieldType::ftInt32, 10, 0, true);
    b.Field(QStringLiteral("SubAccountId"), TDbFieldType::ftInt32, 10, 0, true);
    b.Field(QStringLiteral("AltCode"), TDbFieldType::ftShortString, 15, 0, true);
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idNone)
        .Key(QStringLiteral("AccountId"))
        .Key(QStringLiteral("SubAccountId"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgAccMstr()
{
    TnxDictionaryBuilder b(QStringLiteral("AccMstr"));
    b.Field(QStringLiteral("Account ID"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("Trading Terms"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Period"), TDbFieldType::ftDateTime, 0, 0, false)
        .Default(QVariant(QStringLiteral("12:00:00 AM")));
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Account ID"))
        .Key(QStringLiteral("Trading Terms"))
        .Key(QStringLiteral("Period"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgAccopt()
{
    TnxDictionaryBuilder b(QStringLiteral("Accopt"));
    b.Field(QStringLiteral("Account ID"), TDbFieldType::ftInt32, 10, 0, true);
    b.Field(QStringLiteral("SubAccount ID"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Invoice Stat ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Statement Stat ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Remit Note ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Credit Limit"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("Trading Terms"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Print Statement"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("Pay Terms Note ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Pay Terms Note Num"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("PayTermsDayOfMonth"), TDbFieldType::ftByte, 3, 0, false);
    b.Field(QStringLiteral("Invoice Output Type"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Overdue Message"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("Document Group"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("ShowDisclaimer"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(true));
    b.Field(QStringLiteral("PrintRCTI"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(true));
    b.Field(QStringLiteral("StatementType"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(1));
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Account ID"))
        .Key(QStringLiteral("SubAccount ID"));
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Trading Terms"))
        .Key(QStringLiteral("Account ID"))
        .Key(QStringLiteral("SubAccount ID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgAccountFeeds()
{
    TnxDictionaryBuilder b(QStringLiteral("AccountFeeds"));
    b.Field(QStringLiteral("ID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("AccountID"), TDbFieldType::ftWord32, 1, 0, true);
    b.Field(QStringLiteral("FeedID"), TDbFieldType::ftShortString, 99, 0, true);
    b.Index(QStringLiteral("idxID"), TDbIndexDups::idNone).Key(QStringLiteral("ID"));
    b.Index(QStringLiteral("idxQuorvelAccountID"), TDbIndexDups::idNone)
        .Key(QStringLiteral("AccountID"));
    b.Reference(QStringLiteral("Accounts"), QStringLiteral("Key1"))
        .Source(QStringLiteral("AccountID"))
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgAccounts()
{
    TnxDictionaryBuilder b(QStringLiteral("Accounts"));
    b.Field(QStringLiteral("Account ID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Account Code"), TDbFieldType::ftInt32, 10, 0, true);
    b.Field(QStringLiteral("Account Type"), TDbFieldType::ftInt32, 10, 0, true);
    b.Field(QStringLiteral("Account Name"), TDbFieldType::ftShortString, 30, 0, true);
    b.Field(QStringLiteral("Account Number"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("Account Interval"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Measurement Type ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("SecondaryMeasurementTypeId"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Balance Sheet Group"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Ent ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Account BSB"), TDbFieldType::ftShortString, 9, 0, false);
    b.Field(QStringLiteral("GST Type"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("CMC"), TDbFieldType::ftShortString, 15, 0, false);
    b.Field(QStringLiteral("CMCOMMENT"), TDbFieldType::ftShortString, 254, 0, false);
    b.Field(QStringLiteral("ForDataExchange"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("FarmAccount"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idNone).Key(QStringLiteral("Account Code"));
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idNone).Key(QStringLiteral("Account ID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgAccper()
{
    TnxDictionaryBuilder b(QStringLiteral("Accper"));
    b.Field(QStringLiteral("Account ID"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("SubAccount ID"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Period"), TDbFieldType::ftDateTime, 0, 0, false)
        .Default(QVariant(QStringLiteral("12:00:00 AM")));
    b.Field(QStringLiteral("Balance_Value"), TDbFieldType::ftDouble, 0, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Quantity"), TDbFieldType::ftDouble, 0, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("Reconciled"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(false));
    b.Field(QStringLiteral("Closed"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(false));
    b.Field(QStringLiteral("Balance 1"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("Balance 2"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("AccountingMethod"), TDbFieldType::ftWord32, 10, 0, false);
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Account ID"))
        .Key(QStringLiteral("SubAccount ID"))
        .Key(QStringLiteral("Period"));
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Period"))
        .Key(QStringLiteral("Account ID"))
        .Key(QStringLiteral("SubAccount ID"));
    b.Index(QStringLiteral("Key3"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Account ID"))
        .Key(QStringLiteral("Period"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgAccStmt()
{
    TnxDictionaryBuilder b(QStringLiteral("AccStmt"));
    b.Field(QStringLiteral("SubAccount ID"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Period"), TDbFieldType::ftDateTime, 0, 0, false)
        .Default(QVariant(QStringLiteral("12:00:00 AM")));
    b.Field(QStringLiteral("Trading Terms"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idAll)
        .Key(QStringLiteral("SubAccount ID"))
        .Key(QStringLiteral("Period"))
        .Key(QStringLiteral("Trading Terms"));
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Period"))
        .Key(QStringLiteral("Trading Terms"))
        .Key(QStringLiteral("SubAccount ID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgAccsub()
{
    TnxDictionaryBuilder b(QStringLiteral("Accsub"));
    b.Field(QStringLiteral("Account ID"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("SubAccount ID"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("SubAccount Code"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Client ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Name"), TDbFieldType::ftShortString, 35, 0, false);
    b.Field(QStringLiteral("Measurement Units ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("SecondaryMeasurementUnitsId"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("DressedPercent"), TDbFieldType::ftDouble, 15, 2, false);
    b.Field(QStringLiteral("CMC"), TDbFieldType::ftShortString, 15, 0, false);
    b.Field(QStringLiteral("CMCOMMENT"), TDbFieldType::ftShortString, 254, 0, false);
    b.Field(QStringLiteral("ForDataExchange"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("FarmAccount"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(false));
    b.Field(QStringLiteral("Ent ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Term"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("LiveStockType"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("FeedDemand"), TDbFieldType::ftDouble, 15, 2, false);
    b.Field(QStringLiteral("LSU_Units_ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("MainCommodity"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(false));
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idNull)
        .Key(QStringLiteral("Client ID"))
        .Key(QStringLiteral("Account ID"));
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idNull)
        .Key(QStringLiteral("Account ID"))
        .Key(QStringLiteral("Client ID"));
    b.Index(QStringLiteral("Key3"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Account ID"))
        .Key(QStringLiteral("SubAccount Code"));
    b.Index(QStringLiteral("Key4"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Account ID"))
        .Key(QStringLiteral("Name"), TnxKeyFieldKind::kfText);
    b.Index(QStringLiteral("Key5"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Account ID"))
        .Key(QStringLiteral("SubAccount ID"));
    b.Index(QStringLiteral("Key6"), TDbIndexDups::idNone).Key(QStringLiteral("SubAccount ID"));
    b.Index(QStringLiteral("Key7"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Name"), TnxKeyFieldKind::kfText, true)
        .Key(QStringLiteral("Account ID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgCategGrp()
{
    TnxDictionaryBuilder b(QStringLiteral("CategGrp"));
    b.Field(QStringLiteral("Category Group"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Group Name"), TDbFieldType::ftShortString, 30, 0, false)
        .Default(QVariant(QStringLiteral(" ")));
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idNone).Key(QStringLiteral("Category Group"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgCategMap()
{
    TnxDictionaryBuilder b(QStringLiteral("CategMap"));
    b.Field(QStringLiteral("SubCategory ID"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("SubCat Alt Code"), TDbFieldType::ftShortString, 15, 0, false);
    b.Field(QStringLiteral("CMC"), TDbFieldType::ftShortString, 15, 0, false,
            QStringLiteral("Common Mapping Code"));
    b.Field(QStringLiteral("CMComment"), TDbFieldType::ftShortString, 254, 0, false,
            QStringLiteral("Common Mapping Comment"));
    b.Field(QStringLiteral("Measurement Type ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idNone).Key(QStringLiteral("SubCategory ID"));
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idAll)
        .Key(QStringLiteral("CMC"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("Key3"), TDbIndexDups::idAll).Key(QStringLiteral("Measurement Type ID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgCategory()
{
    TnxDictionaryBuilder b(QStringLiteral("Category"));
    b.Field(QStringLiteral("Category ID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Category Code"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Category Type"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Category Group"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Category Spare"), TDbFieldType::ftShortString, 8, 0, false);
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idNone).Key(QStringLiteral("Category Code"));
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idNone).Key(QStringLiteral("Category ID"));
    b.Index(QStringLiteral("Key3"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Category Type"))
        .Key(QStringLiteral("Category Code"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgCategSub()
{
    TnxDictionaryBuilder b(QStringLiteral("CategSub"));
    b.Field(QStringLiteral("SubCategory ID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("SubCategory Parent"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("SubCategory Code"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("SubCategory Name"), TDbFieldType::ftShortString, 30, 0, false);
    b.Field(QStringLiteral("Link Account ID"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Link Subaccount ID"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("SubCat Std Code"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("GST Rate ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("GST Claimable"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("FuelType"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("FuelClaimable"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("Ent ID"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idNone)
        .Key(QStringLiteral("SubCategory Parent"))
        .Key(QStringLiteral("SubCategory Code"));
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idNone)
        .Key(QStringLiteral("SubCategory ID"))
        .Key(QStringLiteral("SubCategory Code"));
    b.Index(QStringLiteral("Key3"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Link Account ID"))
        .Key(QStringLiteral("Link Subaccount ID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgCatSubProdType()
{
    TnxDictionaryBuilder b(QStringLiteral("CatSubProdType"));
    b.Field(QStringLiteral("SubcategoryID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("ProductTypeID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Index(QStringLiteral("PK_SubcatIDProdTypeID"), TDbIndexDups::idNone)
        .Key(QStringLiteral("SubcategoryID"))
        .Key(QStringLiteral("ProductTypeID"));
    b.Index(QStringLiteral("key_SubcatID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("SubcategoryID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgCMCODE()
{
    TnxDictionaryBuilder b(QStringLiteral("CMCODE"));
    b.Field(QStringLiteral("Type"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("Parent_ID"), TDbFieldType::ftShortString, 15, 0, false);
    b.Field(QStringLiteral("ID"), TDbFieldType::ftShortString, 15, 0, false);
    b.Field(QStringLiteral("Comment"), TDbFieldType::ftShortString, 50, 0, false);
    b.Field(QStringLiteral("Description"), TDbFieldType::ftShortString, 50, 0, false);
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Type"))
        .Key(QStringLiteral("Parent_ID"), TnxKeyFieldKind::kfText, true)
        .Key(QStringLiteral("Comment"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Parent_ID"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("Key3"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ID"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgDissMap()
{
    TnxDictionaryBuilder b(QStringLiteral("DissMap"));
    b.Field(QStringLiteral("Account ID"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("SubAccount ID"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Period"), TDbFieldType::ftDateTime, 0, 0, false)
        .Default(QVariant(QStringLiteral("12:00:00 AM")));
    b.Field(QStringLiteral("Trans Num"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("Dissect Count"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Record ID"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Account ID"))
        .Key(QStringLiteral("SubAccount ID"))
        .Key(QStringLiteral("Period"))
        .Key(QStringLiteral("Trans Num"))
        .Key(QStringLiteral("Dissect Count"));
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Period"))
        .Key(QStringLiteral("Record ID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgEnterpri()
{
    TnxDictionaryBuilder b(QStringLiteral("Enterpri"));
    b.Field(QStringLiteral("Ent ID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Ent Code"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Ent Std Code"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Ent Name"), TDbFieldType::ftShortString, 30, 0, false);
    b.Field(QStringLiteral("EntType"), TDbFieldType::ftShortString, 30, 0, false);
    b.Field(QStringLiteral("SeasonYear"), TDbFieldType::ftDateTime, 0, 0, false,
            QStringLiteral("Override the default season years in season table"));
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idNone).Key(QStringLiteral("Ent Code"));
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idNone).Key(QStringLiteral("Ent ID"));
    b.Index(QStringLiteral("Key3"), TDbIndexDups::idAll).Key(QStringLiteral("Ent Std Code"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgEnterpriSeason()
{
    TnxDictionaryBuilder b(QStringLiteral("EnterpriSeason"));
    b.Field(QStringLiteral("Ent_ID"), TDbFieldType::ftInt32, 10, 0, true,
            QStringLiteral("Enterprise ID"));
    b.Field(QStringLiteral("Season_ID"), TDbFieldType::ftInt32, 10, 0, true,
            QStringLiteral("Season ID"));
    b.Field(QStringLiteral("Physical_ID"), TDbFieldType::ftInt32, 10, 0, false,
            QStringLiteral("When a Physical Rec is created its ID is placed here"));
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idAll).Key(QStringLiteral("Ent_ID"));
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idAll).Key(QStringLiteral("Season_ID"));
    b.Index(QStringLiteral("Key3"), TDbIndexDups::idAll).Key(QStringLiteral("Physical_ID"));
    b.Index(QStringLiteral("Key4"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Ent_ID"))
        .Key(QStringLiteral("Season_ID"));
    b.Index(QStringLiteral("Key5"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Ent_ID"))
        .Key(QStringLiteral("Season_ID"))
        .Key(QStringLiteral("Physical_ID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgEnterpriType()
{
    TnxDictionaryBuilder b(QStringLiteral("EnterpriType"));
    b.Field(QStringLiteral("Season_Type"), TDbFieldType::ftInt32, 10, 0, false,
            QStringLiteral("Lookup reference defines things like winter summer etc"))
        .Default(QVariant(0));
    b.Field(QStringLiteral("TableType"), TDbFieldType::ftInt32, 10, 0, false,
            QStringLiteral("What Physical table it this record references"))
        .Default(QVariant(0));
    b.Field(QStringLiteral("AccountType"), TDbFieldType::ftInt32, 10, 0, false,
            QStringLiteral("Accounts the enterprise type is valid for"))
        .Default(QVariant(0));
    b.Field(QStringLiteral("Parent_ID"), TDbFieldType::ftShortString, 15, 0, false);
    b.Field(QStringLiteral("ID"), TDbFieldType::ftShortString, 15, 0, false);
    b.Field(QStringLiteral("Comment"), TDbFieldType::ftShortString, 50, 0, false);
    b.Field(QStringLiteral("Description"), TDbFieldType::ftShortString, 50, 0, false);
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Season_Type"))
        .Key(QStringLiteral("Parent_ID"), TnxKeyFieldKind::kfText, true)
        .Key(QStringLiteral("Comment"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Parent_ID"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("Key3"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ID"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgFarmEnterprise_Reports()
{
    TnxDictionaryBuilder b(QStringLiteral("FarmEnterprise_Reports"));
    b.BlockSize(8192);
    b.Field(QStringLiteral("EntType"), TDbFieldType::ftShortString, 50, 0, false);
    b.Field(QStringLiteral("Section"), TDbFieldType::ftInt8, 2, 0, false);
    b.Field(QStringLiteral("DisplayOrder"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Caption"), TDbFieldType::ftShortString, 30, 0, false);
    b.Field(QStringLiteral("CMC"), TDbFieldType::ftBlobMemo, 0, 0, false);
    b.Field(QStringLiteral("PhysEntType"), TDbFieldType::ftBlobMemo, 0, 0, false);
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idAll)
        .Key(QStringLiteral("EntType"), TnxKeyFieldKind::kfText, true)
        .Key(QStringLiteral("DisplayOrder"));
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idAll)
        .Key(QStringLiteral("EntType"), TnxKeyFieldKind::kfText, true)
        .Key(QStringLiteral("DisplayOrder"))
        .Key(QStringLiteral("Section"))
        .Key(QStringLiteral("Caption"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgGSTRate()
{
    TnxDictionaryBuilder b(QStringLiteral("GSTRate"));
    b.Field(QStringLiteral("GST Rate ID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("GST Rate Code"), TDbFieldType::ftShortString, 1, 0, false)
        .Default(QVariant(QStringLiteral("0")));
    b.Field(QStringLiteral("GST Description"), TDbFieldType::ftShortString, 15, 0, false);
    b.Field(QStringLiteral("Default Rate"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("GST Rate Description"), TDbFieldType::ftShortString, 25, 0, false);
    b.Field(QStringLiteral("GST Rate Type"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("LongDescription"), TDbFieldType::ftShortString, 50, 0, false);
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idAll).Key(QStringLiteral("GST Rate ID"));
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idAll)
        .Key(QStringLiteral("GST Rate Code"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgGSTRatePercent()
{
    TnxDictionaryBuilder b(QStringLiteral("GSTRatePercent"));
    b.Field(QStringLiteral("RateID"), TDbFieldType::ftWord32, 10, 0, false);
    b.Field(QStringLiteral("Period"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("Rate"), TDbFieldType::ftDouble, 0, 0, false);
    b.Index(QStringLiteral("keyIDPeriod"), TDbIndexDups::idNone)
        .Key(QStringLiteral("RateID"))
        .Key(QStringLiteral("Period"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgMeasType()
{
    TnxDictionaryBuilder b(QStringLiteral("MeasType"));
    b.Field(QStringLiteral("Measurement Type ID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Description"), TDbFieldType::ftShortString, 30, 0, false);
    b.Field(QStringLiteral("RelatedTypes"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(true));
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idAll).Key(QStringLiteral("Measurement Type ID"));
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Description"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgMeasUnit()
{
    TnxDictionaryBuilder b(QStringLiteral("MeasUnit"));
    b.Field(QStringLiteral("Measurement Units ID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Measurement Type ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Description"), TDbFieldType::ftShortString, 30, 0, false);
    b.Field(QStringLiteral("Abbrev"), TDbFieldType::ftShortString, 7, 0, false);
    b.Field(QStringLiteral("Abbrev Plural"), TDbFieldType::ftShortString, 7, 0, false);
    b.Field(QStringLiteral("Factor"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("Metric Or Imperial"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Common"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("PreDefined"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(false));
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Measurement Units ID"));
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Description"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("Key3"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Measurement Type ID"))
        .Key(QStringLiteral("Description"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("Key4"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Measurement Type ID"))
        .Key(QStringLiteral("Metric Or Imperial"))
        .Key(QStringLiteral("Description"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("Key5"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Metric Or Imperial"))
        .Key(QStringLiteral("Measurement Type ID"))
        .Key(QStringLiteral("Description"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("Key6"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Abbrev"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgMoveType()
{
    TnxDictionaryBuilder b(QStringLiteral("MoveType"));
    b.Field(QStringLiteral("Movement Type ID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Movement Type Code"), TDbFieldType::ftShortString, 1, 0, false)
        .Default(QVariant(QStringLiteral("0")));
    b.Field(QStringLiteral("Description"), TDbFieldType::ftShortString, 30, 0, false);
    b.Field(QStringLiteral("Account Type"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Reserved"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("Inward"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idAll).Key(QStringLiteral("Movement Type ID"));
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Account Type"))
        .Key(QStringLiteral("Movement Type Code"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("Key3"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Movement Type Code"), TnxKeyFieldKind::kfText, true)
        .Key(QStringLiteral("Account Type"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgWholeFarmRecord()
{
    TnxDictionaryBuilder b(QStringLiteral("WholeFarmRecord"));
    b.BlockSize(32768);
    b.Field(QStringLiteral("WholeFamrID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("oDate"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("cDate"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("oTotalFarmArea"), TDbFieldType::ftDouble, 10, 2, false);
    b.Field(QStringLiteral("oCropArea"), TDbFieldType::ftDouble, 10, 2, false);
    b.Field(QStringLiteral("oNativepasture"), TDbFieldType::ftDouble, 10, 2, false);
    b.Field(QStringLiteral("oImprovedPasture"), TDbFieldType::ftDouble, 10, 2, false);
    b.Field(QStringLiteral("oProductionArea"), TDbFieldType::ftDouble, 10, 2, false);
    b.Field(QStringLiteral("cTotalFarmArea"), TDbFieldType::ftDouble, 10, 2, false);
    b.Field(QStringLiteral("cCropArea"), TDbFieldType::ftDouble, 10, 2, false);
    b.Field(QStringLiteral("cNativePasture"), TDbFieldType::ftDouble, 10, 2, false);
    b.Field(QStringLiteral("cImprovedPasture"), TDbFieldType::ftDouble, 10, 2, false);
    b.Field(QStringLiteral("cProducationArea"), TDbFieldType::ftDouble, 10, 2, false);
    b.Field(QStringLiteral("MeasUnitID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idAll)
        .Key(QStringLiteral("oDate"))
        .Key(QStringLiteral("cDate"));
    return b.Finish();
}
