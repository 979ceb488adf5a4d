// Generated table definitions; edit with care: the order of fields, indices, key fields and
// references is the stored layout of every dataset.

#include "database/schema/dictionary/QvDictionaryTables.h"

// Builds the definitions for clients, financial filters and ratios, fuel tax, invoice and
// statement layouts, notes and payroll. Each function works on its own local builder: fields
// first, then indices, then any default index and references, and returns the result of Finish().
// Tables connect either by a declared reference, which names the other table and one of its
// indices as text, or merely by a matching ID column. Renaming a table or index therefore means
// updating every reference that names it, because the compiler cannot catch a mismatch. Where no
// reference is declared, as with the client tables, writers must keep the IDs consistent.
TnxDataDictionaryPtr nxcgClient()
{
    TnxDictionaryBuilder b(QStringLiteral("Client"));
    // Generated by the database. The address, comment, payment and phone tables store this value
    // as a plain integer, so the client row must be inserted first to obtain it.
    b.Field(QStringLiteral("Client Id"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Client Name"), TDbFieldType::ftShortString, 70, 0, false);
    // Occupies a place in the field order; removing it would shift the two columns after it.
    b.Field(QStringLiteral("spare"), TDbFieldType::ftShortString, 5, 0, false);
    b.Field(QStringLiteral("Client Given Name"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("Client Contact"), TDbFieldType::ftShortString, 20, 0, false);
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idNone).Key(QStringLiteral("Client Id"));
    // Sorts clients by name and then given name. Two clients may share both, so a name lookup can
    // return several rows and only Client Id is decisive.
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Client Name"), TnxKeyFieldKind::kfText)
        .Key(QStringLiteral("Client Given Name"), TnxKeyFieldKind::kfText);
    return b.Finish();
}

// Holds any number of addresses per client, told apart by Client Addr Id. No reference leads to
// Client, so deleting a client leaves its addresses behind unless the calling code removes them.
TnxDataDictionaryPtr nxcgClientAd()
{
    TnxDictionaryBuilder b(QStringLiteral("ClientAd"));
    b.Field(QStringLiteral("Client Id"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    // Not generated, so the writer numbers a client's addresses. An address saved without a number
    // becomes 0.
    b.Field(QStringLiteral("Client Addr Id"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Client Addr Location"), TDbFieldType::ftShortString, 40, 0, false);
    b.Field(QStringLiteral("Client Addr Line 1"), TDbFieldType::ftShortString, 30, 0, false);
    b.Field(QStringLiteral("Client Addr Line 2"), TDbFieldType::ftShortString, 30, 0, false);
    b.Field(QStringLiteral("Client Addr Town"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("Client Addr State"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("Client Addr Postcode"), TDbFieldType::ftShortString, 10, 0, false);
    b.Field(QStringLiteral("Client Addr Country"), TDbFieldType::ftShortString, 20, 0, false);
    // Reads a client's addresses in number order. A repeated pair such as client 12, address 0 is
    // accepted, so uniqueness depends on how the numbers are assigned.
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Client Id"))
        .Key(QStringLiteral("Client Addr Id"));
    return b.Finish();
}

// Keeps a client's comment apart from the main row, limited to 200 characters. The index accepts
// duplicates, so nothing here restricts a client to a single comment row.
TnxDataDictionaryPtr nxcgClientCo()
{
    TnxDictionaryBuilder b(QStringLiteral("ClientCo"));
    b.Field(QStringLiteral("Client Id"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("Client Comment"), TDbFieldType::ftShortString, 200, 0, false);
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idAll).Key(QStringLiteral("Client Id"));
    return b.Finish();
}

// Keeps payment and tax details apart from the Client row. As with the comments, several rows per
// client are possible as far as the index is concerned.
TnxDataDictionaryPtr nxcgClientPa()
{
    TnxDictionaryBuilder b(QStringLiteral("ClientPa"));
    b.Field(QStringLiteral("Client Id"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    // Bank and tax numbers are text so that leading zeros and separators survive: 012-345 would
    // lose both as an integer.
    b.Field(QStringLiteral("EFT BSB"), TDbFieldType::ftShortString, 9, 0, false);
    b.Field(QStringLiteral("EFT Account No"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("EFT BPay No"), TDbFieldType::ftShortString, 6, 0, false);
    b.Field(QStringLiteral("EFT Reference"), TDbFieldType::ftShortString, 18, 0, false);
    b.Field(QStringLiteral("Tax Number"), TDbFieldType::ftShortString, 12, 0, false);
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idAll).Key(QStringLiteral("Client Id"));
    return b.Finish();
}

// Holds the phone entries of a client, numbered by the writer through Client Phone Id in the same
// way as addresses. The number column takes 60 characters.
TnxDataDictionaryPtr nxcgClientPh()
{
    TnxDictionaryBuilder b(QStringLiteral("ClientPh"));
    b.Field(QStringLiteral("Client Id"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("Client Phone Id"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Client Phone Loc"), TDbFieldType::ftShortString, 15, 0, false);
    b.Field(QStringLiteral("Client Phone Number"), TDbFieldType::ftShortString, 60, 0, false);
    // Neither this column nor AccountsEmail has a default, so a row that omits them holds no
    // value, which readers should tell apart from 0 and false.
    b.Field(QStringLiteral("NotifyType"), TDbFieldType::ftInt8, 3, 0, false);
    b.Field(QStringLiteral("AccountsEmail"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Client Id"))
        .Key(QStringLiteral("Client Phone Id"));
    return b.Finish();
}

// Holds named filters, each owned by a user. The conditions of a filter live in
// FinancialFiltersCriteria and point back to the FilterID generated here.
TnxDataDictionaryPtr nxcgFinancialFilters()
{
    TnxDictionaryBuilder b(QStringLiteral("FinancialFilters"));
    b.Field(QStringLiteral("FilterID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("UserID"), TDbFieldType::ftInt32, 10, 0, true);
    b.Field(QStringLiteral("FilterName"), TDbFieldType::ftShortString, 255, 0, true);
    b.Index(QStringLiteral("idxPrimaryID"), TDbIndexDups::idNone).Key(QStringLiteral("FilterID"));
    // Lists one user's filters by name. Duplicates are accepted, so the same user can save two
    // filters with the same name; FilterID tells them apart.
    b.Index(QStringLiteral("idxUsers"), TDbIndexDups::idAll)
        .Key(QStringLiteral("UserID"))
        .Key(QStringLiteral("FilterName"), TnxKeyFieldKind::kfBasicText, true);
    // Refers by name to the unique index declared above, so the two strings must stay identical.
    b.DefaultIndex(QStringLiteral("idxPrimaryID"));
    // Ties UserID to the idxUserID index of the User table, so that a filter belongs to an
    // existing user.
    b.Reference(QStringLiteral("User"), QStringLiteral("idxUserID"))
        .Source(QStringLiteral("UserID"))
        .Action(TDbReferenceAction::raTargetRequired, true);
    return b.Finish();
}

// Holds the conditions of a filter, one per row. Connector, field and operator are stored as byte
// codes, so the numbers already saved fix their meaning: renumbering them in code would change
// existing filters.
TnxDataDictionaryPtr nxcgFinancialFiltersCriteria()
{
    TnxDictionaryBuilder b(QStringLiteral("FinancialFiltersCriteria"));
    b.Field(QStringLiteral("FilterID"), TDbFieldType::ftInt32, 10, 0, true);
    b.Field(QStringLiteral("CriteriaID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Connector"), TDbFieldType::ftByte, 1, 0, true);
    // Despite its name this is a number, not text, so at most 256 different fields can be
    // distinguished.
    b.Field(QStringLiteral("FieldName"), TDbFieldType::ftByte, 3, 0, true);
    b.Field(QStringLiteral("Operator"), TDbFieldType::ftByte, 3, 0, true);
    // The comparison value is kept as text whatever the type of the field, so it must be converted
    // before comparing and must fit in 30 characters.
    b.Field(QStringLiteral("FilterValue"), TDbFieldType::ftShortString, 30, 0, true);
    // Groups conditions by filter, then by the generated CriteriaID, which gives them the order in
    // which they were added. That order matters when conditions are joined by connectors.
    b.Index(QStringLiteral("idxPrimary"), TDbIndexDups::idNone)
        .Key(QStringLiteral("FilterID"))
        .Key(QStringLiteral("CriteriaID"));
    b.DefaultIndex(QStringLiteral("idxPrimary"));
    // The filter must exist before its conditions can be stored: insert the FinancialFilters row,
    // take its generated FilterID, then add the rows here.
    b.Reference(QStringLiteral("FinancialFilters"), QStringLiteral("idxPrimaryID"))
        .Source(QStringLiteral("FilterID"))
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

// Names the groups into which ratios are sorted. It and FinRatios refer to each other, one side
// guarding deletion and the other guarding insertion.
TnxDataDictionaryPtr nxcgFinRatioGroup()
{
    TnxDictionaryBuilder b(QStringLiteral("FinRatioGroup"));
    b.Field(QStringLiteral("ID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Name"), TDbFieldType::ftShortString, 30, 0, false);
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idAll).Key(QStringLiteral("ID"));
    // Key2 of FinRatios is on GroupID, so this finds the ratios of the group. While at least one
    // exists, deleting the group is refused; move or delete its ratios first.
    b.Reference(QStringLiteral("FinRatios"), QStringLiteral("Key2"))
        .Source(QStringLiteral("ID"))
        .Action(TDbReferenceAction::raBlockDelete);
    return b.Finish();
}

// Defines ratios and is the centre of the three ratio tables. A ratio belongs to a group and can
// be built from other ratios, with those dependencies listed in FinRatioVars.
TnxDataDictionaryPtr nxcgFinRatios()
{
    TnxDictionaryBuilder b(QStringLiteral("FinRatios"));
    b.Field(QStringLiteral("ID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Name"), TDbFieldType::ftShortString, 50, 0, false);
    // Stored as text, with the Equation flag beside it to mark how it is to be read, so code
    // should check the flag before treating the text as a number.
    b.Field(QStringLiteral("Value"), TDbFieldType::ftShortString, 30, 0, false);
    b.Field(QStringLiteral("Equation"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("Show"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("RatioView"), TDbFieldType::ftInt16, 5, 0, false);
    b.Field(QStringLiteral("RatioType"), TDbFieldType::ftInt16, 5, 0, false);
    b.Field(QStringLiteral("GroupID"), TDbFieldType::ftInt16, 5, 0, false);
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idAll).Key(QStringLiteral("ID"));
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idAll).Key(QStringLiteral("GroupID"));
    // Key2 of FinRatioVars is on RatioID, so deleting a ratio also removes the list of values it
    // uses. For a row with RatioID 7 and ValueID 3, deleting ratio 7 removes that row.
    b.Reference(QStringLiteral("FinRatioVars"), QStringLiteral("Key2"))
        .Source(QStringLiteral("ID"))
        .Action(TDbReferenceAction::raCascadeDelete);
    // Key3 is on ValueID, so this covers the opposite direction: a ratio still used by another
    // cannot be deleted. With the same row 7, 3, deleting ratio 3 is refused until ratio 7 or the
    // row is gone.
    b.Reference(QStringLiteral("FinRatioVars"), QStringLiteral("Key3"))
        .Source(QStringLiteral("ID"))
        .Action(TDbReferenceAction::raBlockDelete);
    // The insert side of the rule in FinRatioGroup: the group named by GroupID has to exist before
    // a ratio can join it.
    b.Reference(QStringLiteral("FinRatioGroup"), QStringLiteral("Key1"))
        .Source(QStringLiteral("GroupID"))
        .Action(TDbReferenceAction::raTargetRequired, true);
    return b.Finish();
}

// Link table in which both columns point to FinRatios: RatioID is the ratio being built and
// ValueID is one it uses. The different delete actions declared in FinRatios depend on keeping
// these two roles apart.
TnxDataDictionaryPtr nxcgFinRatioVars()
{
    TnxDictionaryBuilder b(QStringLiteral("FinRatioVars"));
    b.Field(QStringLiteral("RatioID"), TDbFieldType::ftInt16, 5, 0, false);
    b.Field(QStringLiteral("ValueID"), TDbFieldType::ftInt16, 5, 0, false);
    // Lists each used value once per ratio. The pair 7, 3 is accepted once, while 7, 4 and 3, 7
    // are separate entries.
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idNone)
        .Key(QStringLiteral("RatioID"))
        .Key(QStringLiteral("ValueID"));
    // RatioID already leads Key1, but FinRatios names Key2 and Key3 in its delete rules, so
    // neither can be dropped or swapped without changing those references.
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idAll).Key(QStringLiteral("RatioID"));
    b.Index(QStringLiteral("Key3"), TDbIndexDups::idAll).Key(QStringLiteral("ValueID"));
    // Both references lead to the ID index of FinRatios, so the two ratios must exist before the
    // link between them is stored.
    b.Reference(QStringLiteral("FinRatios"), QStringLiteral("Key1"))
        .Source(QStringLiteral("RatioID"))
        .Action(TDbReferenceAction::raTargetRequired);
    b.Reference(QStringLiteral("FinRatios"), QStringLiteral("Key1"))
        .Source(QStringLiteral("ValueID"))
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

// Lists fuel tax credit rates with the dates between which they apply. One code can have several
// rows, so choosing a rate needs the date as well as the code.
TnxDataDictionaryPtr nxcgFuelTaxRates()
{
    TnxDictionaryBuilder b(QStringLiteral("FuelTaxRates"));
    b.Field(QStringLiteral("FuelTaxRateID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("FuelTaxCode"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("FuelUseDesc"), TDbFieldType::ftShortString, 255, 0, false);
    b.Field(QStringLiteral("FuelUseDescAbbrev"), TDbFieldType::ftShortString, 60, 0, false);
    b.Field(QStringLiteral("EligibleFuelDesc"), TDbFieldType::ftShortString, 255, 0, false);
    b.Field(QStringLiteral("CreditRate"), TDbFieldType::ftDouble, 255, 0, false);
    b.Field(QStringLiteral("MeasTypeID"), TDbFieldType::ftInt32, 10, 0, false);
    // The dates are in neither index. A search by code must compare both of them on each row, and
    // nothing here prevents periods that overlap.
    b.Field(QStringLiteral("DateEffectiveFrom"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("DateEffectiveTo"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("EligibleFuelType"), TDbFieldType::ftInt32, 10, 0, false);
    b.Index(QStringLiteral("PK_FuelTaxRateID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("FuelTaxRateID"));
    // Adds the generated ID after the code, so the rates of one code come out in the order they
    // were added, which need not be their date order.
    b.Index(QStringLiteral("idxFuelTaxCode"), TDbIndexDups::idAll)
        .Key(QStringLiteral("FuelTaxCode"))
        .Key(QStringLiteral("FuelTaxRateID"));
    return b.Finish();
}

// Gives a subcategory its fuel tax periods. The way each period's use is divided is held in
// FuelTaxSetup, linked through the RegimeID generated here.
TnxDataDictionaryPtr nxcgFuelTaxRegime()
{
    TnxDictionaryBuilder b(QStringLiteral("FuelTaxRegime"));
    b.Field(QStringLiteral("RegimeID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("SubcategoryID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("StartDate"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("EndDate"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Index(QStringLiteral("PK_RegimeID"), TDbIndexDups::idAll).Key(QStringLiteral("RegimeID"));
    // Supports finding the regime for a date: go to the subcategory, take the last StartDate not
    // after the date, then check EndDate on that row, since it is not in the key.
    b.Index(QStringLiteral("idxSubcatIDStartDate"), TDbIndexDups::idAll)
        .Key(QStringLiteral("SubcategoryID"))
        .Key(QStringLiteral("StartDate"));
    return b.Finish();
}

// Splits a regime into described uses, each with a percentage and a rate. FuelRegimeID holds a
// RegimeID from FuelTaxRegime under a slightly different name, and FuelTaxRateID holds the
// generated ID from FuelTaxRates.
TnxDataDictionaryPtr nxcgFuelTaxSetup()
{
    TnxDictionaryBuilder b(QStringLiteral("FuelTaxSetup"));
    b.Field(QStringLiteral("FuelTaxSetupID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("FuelRegimeID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Description"), TDbFieldType::ftShortString, 40, 0, false);
    b.Field(QStringLiteral("PercentageUse"), TDbFieldType::ftDouble, 40, 0, false);
    b.Field(QStringLiteral("FuelTaxRateID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Index(QStringLiteral("PK_FuelTaxSetupID"), TDbIndexDups::idNone)
        .Key(QStringLiteral("FuelTaxSetupID"));
    // Collects all uses of one regime, so duplicates are required. The definition does not check
    // that their percentages add up to 100; that is left to the code that edits them.
    b.Index(QStringLiteral("idxRegimeID"), TDbIndexDups::idAll).Key(QStringLiteral("FuelRegimeID"));
    return b.Finish();
}

// Lists the body styles an invoice layout can choose through its BodyID. The three flags have no
// default, so a new style must set them itself, whereas the footer flags below start as false.
TnxDataDictionaryPtr nxcgInvoiceBody()
{
    TnxDictionaryBuilder b(QStringLiteral("InvoiceBody"));
    b.Field(QStringLiteral("ID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Name"), TDbFieldType::ftShortString, 40, 0, false);
    b.Field(QStringLiteral("EachExGST"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("GSTOnEach"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("TotalExGST"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Index(QStringLiteral("PK_InvoiceBody_ID"), TDbIndexDups::idAll).Key(QStringLiteral("ID"));
    b.Index(QStringLiteral("Key_InvoiceBody_Name"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Name"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}

// Lists the footer styles chosen through FooterID. The flags describe what a style needs, and a
// new style needs none of it until they are set.
TnxDataDictionaryPtr nxcgInvoiceFooters()
{
    TnxDictionaryBuilder b(QStringLiteral("InvoiceFooters"));
    b.Field(QStringLiteral("ID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Name"), TDbFieldType::ftShortString, 30, 0, false);
    b.Field(QStringLiteral("HasRemittance"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(false));
    b.Field(QStringLiteral("UsesComments"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(false));
    b.Field(QStringLiteral("UsesImage"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(false));
    b.Index(QStringLiteral("PK_InvoiceFooters_ID"), TDbIndexDups::idAll).Key(QStringLiteral("ID"));
    b.Index(QStringLiteral("Key_InvoiceFooters_Name"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Name"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}

// Lists the header styles chosen through HeaderID. Names may repeat, so layouts store the ID and
// not the name.
TnxDataDictionaryPtr nxcgInvoiceHeaders()
{
    TnxDictionaryBuilder b(QStringLiteral("InvoiceHeaders"));
    b.Field(QStringLiteral("ID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Name"), TDbFieldType::ftShortString, 30, 0, false);
    b.Field(QStringLiteral("UsesLogo"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Index(QStringLiteral("PK_InvoiceHeaders_ID"), TDbIndexDups::idAll).Key(QStringLiteral("ID"));
    b.Index(QStringLiteral("Key_InvoiceHeaders_Name"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Name"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}

// Keeps the pictures out of InvoiceLayouts, so layouts can be listed without touching image data.
// LayoutID links the two but no reference enforces it, so the image row has to be deleted along
// with its layout.
TnxDataDictionaryPtr nxcgInvoiceImages()
{
    TnxDictionaryBuilder b(QStringLiteral("InvoiceImages"));
    b.Field(QStringLiteral("ID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("LayoutID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("LogoImage"), TDbFieldType::ftBlobGraphic, 0, 0, false);
    b.Field(QStringLiteral("RemitImage"), TDbFieldType::ftBlobGraphic, 0, 0, false);
    b.Index(QStringLiteral("PK_InvoiceImages_ID"), TDbIndexDups::idAll).Key(QStringLiteral("ID"));
    // Allows one row per layout, with logo and remittance picture side by side. Saving a second
    // picture must update the existing row, since another insert with the same LayoutID is
    // refused.
    b.Index(QStringLiteral("Key_InvoiceImages_LayoutID"), TDbIndexDups::idNone)
        .Key(QStringLiteral("LayoutID"));
    return b.Finish();
}

// Combines a header, a body and a footer style with number formats and remittance details into a
// named layout. InvoiceImages holds its pictures under the same LayoutID.
TnxDataDictionaryPtr nxcgInvoiceLayouts()
{
    TnxDictionaryBuilder b(QStringLiteral("InvoiceLayouts"));
    b.Field(QStringLiteral("LayoutID"), TDbFieldType::ftAutoInc, 10, 0, false);
    // These three IDs select rows of InvoiceHeaders, InvoiceBody and InvoiceFooters. They are
    // plain integers without a reference, so a style still in use could be deleted; check the
    // layouts first.
    b.Field(QStringLiteral("HeaderID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("BodyID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("FooterID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("LayoutName"), TDbFieldType::ftShortString, 30, 0, true);
    b.Field(QStringLiteral("IsTemplate"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(false));
    b.Field(QStringLiteral("QtyDecimals"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(2));
    b.Field(QStringLiteral("EachDecimals"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(2));
    b.Field(QStringLiteral("GSTDecimals"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(2));
    b.Field(QStringLiteral("MessageNum"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("RemitAcct"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("RemitPaymentOption"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("RemitCardsAccepted"), TDbFieldType::ftInt32, 10, 0, false);
    // Both stretch settings start at 2 here but at 0 in StatementLayouts, so code shared by the
    // two must not assume a common default.
    b.Field(QStringLiteral("LogoStretch"), TDbFieldType::ftInt8, 3, 0, false).Default(QVariant(2));
    b.Field(QStringLiteral("RemitStretch"), TDbFieldType::ftInt8, 3, 0, false).Default(QVariant(2));
    b.Field(QStringLiteral("DissectNote"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(false));
    // Has no default although it is part of a unique key below, so set it explicitly on each new
    // layout.
    b.Field(QStringLiteral("IsOpenItem"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("CompanyID"), TDbFieldType::ftWord32, 10, 0, false);
    b.Field(QStringLiteral("RemitAcctName"), TDbFieldType::ftShortString, 60, 0, false);
    b.Index(QStringLiteral("PK_InvoiceLayouts_LayoutID"), TDbIndexDups::idNone)
        .Key(QStringLiteral("LayoutID"));
    // Serves lookup and sorting by name and accepts equal names; the rule about repeated names is
    // in the next index.
    b.Index(QStringLiteral("Key_InvoiceLayouts_Name"), TDbIndexDups::idAll)
        .Key(QStringLiteral("LayoutName"), TnxKeyFieldKind::kfText, true);
    // A name may be used once for each value of IsOpenItem. Standard with true and Standard with
    // false can both exist, but a second Standard with true is refused.
    b.Index(QStringLiteral("Key_InvoiceLayouts_Name_IsOpenItem"), TDbIndexDups::idNone)
        .Key(QStringLiteral("LayoutName"))
        .Key(QStringLiteral("IsOpenItem"));
    b.DefaultIndex(QStringLiteral("PK_InvoiceLayouts_LayoutID"));
    // Ties CompanyID to the idxCompanyID index of the Company table. The field itself is not
    // marked as required, unlike LayoutName.
    b.Reference(QStringLiteral("Company"), QStringLiteral("idxCompanyID"))
        .Source(QStringLiteral("CompanyID"), true)
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

// Stores notes as lines of up to 50 characters, with Notes Num separating the lines under one
// Notes ID. None of the numbers is generated, so the writer must pick values that satisfy all
// three unique indices.
TnxDataDictionaryPtr nxcgnotes()
{
    TnxDictionaryBuilder b(QStringLiteral("notes"));
    b.Field(QStringLiteral("Notes ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Notes Num"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Note"), TDbFieldType::ftShortString, 50, 0, false);
    b.Field(QStringLiteral("Notes Type"), TDbFieldType::ftInt32, 10, 0, false);
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Notes Type"))
        .Key(QStringLiteral("Notes ID"))
        .Key(QStringLiteral("Notes Num"));
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Notes ID"))
        .Key(QStringLiteral("Notes Num"));
    b.Index(QStringLiteral("Key3"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Notes Type"))
        .Key(QStringLiteral("Note"), TnxKeyFieldKind::kfText)
        .Key(QStringLiteral("Notes ID"));
    return b.Finish();
}

// Links a business, and optionally an employing entity within it, to the payroll records.
// PayrollAccounts and PayRunImports both refer to the Id generated here.
TnxDataDictionaryPtr nxcgPayroll()
{
    TnxDictionaryBuilder b(QStringLiteral("Payroll"));
    b.Field(QStringLiteral("Id"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("BusinessId"), TDbFieldType::ftInt32, 10, 0, true);
    b.Field(QStringLiteral("EmployingEntityId"), TDbFieldType::ftInt32, 10, 0, false);
    // A date and not a flag, so it can keep the time of detaching.
    b.Field(QStringLiteral("Detached"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Index(QStringLiteral("idx_Payroll_Id"), TDbIndexDups::idNone).Key(QStringLiteral("Id"));
    // One business may have several entities, but each pair appears once. Detached is not part of
    // the key, so a detached row still occupies its pair; attaching again means updating that row
    // instead of inserting another.
    b.Index(QStringLiteral("idx_Business_id"), TDbIndexDups::idNone)
        .Key(QStringLiteral("BusinessId"))
        .Key(QStringLiteral("EmployingEntityId"));
    return b.Finish();
}

// Maps each journal account of a payroll to a subcategory, so imported pay figures can be placed
// in the right one.
TnxDataDictionaryPtr nxcgPayrollAccounts()
{
    TnxDictionaryBuilder b(QStringLiteral("PayrollAccounts"));
    b.Field(QStringLiteral("Id"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("PayrollId"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("JournalAccountId"), TDbFieldType::ftInt32, 10, 0, true);
    // Part of the unique key below, so two rows for the same payroll and account that both leave
    // it at 0 collide. Distinct item types let one account map to several subcategories.
    b.Field(QStringLiteral("JournalItemType"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0), true);
    b.Field(QStringLiteral("SubCategoryId"), TDbFieldType::ftWord32, 10, 0, true);
    b.Index(QStringLiteral("idxPayrollAccountsId"), TDbIndexDups::idNone).Key(QStringLiteral("Id"));
    b.Index(QStringLiteral("idxJournalAcctForPayrollId"), TDbIndexDups::idNone)
        .Key(QStringLiteral("PayrollId"))
        .Key(QStringLiteral("JournalAccountId"))
        .Key(QStringLiteral("JournalItemType"));
    // The subcategory is looked up through Key2 of CategSub and must exist before the mapping is
    // saved.
    b.Reference(QStringLiteral("CategSub"), QStringLiteral("Key2"))
        .Source(QStringLiteral("SubCategoryId"))
        .Action(TDbReferenceAction::raTargetRequired, true);
    b.Reference(QStringLiteral("Payroll"), QStringLiteral("idx_Payroll_Id"))
        .Source(QStringLiteral("PayrollId"))
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

// Records which pay runs have been imported and when. Its generated Id is the parent of the rows
// in PayRunTransactions.
TnxDataDictionaryPtr nxcgPayRunImports()
{
    TnxDictionaryBuilder b(QStringLiteral("PayRunImports"));
    b.Field(QStringLiteral("Id"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("PayrollId"), TDbFieldType::ftWord32, 1, 0, true);
    b.Field(QStringLiteral("PayRunId"), TDbFieldType::ftWord32, 2, 0, true);
    b.Field(QStringLiteral("DateImported"), TDbFieldType::ftDateTime, 0, 0, true);
    b.Index(QStringLiteral("idx_PayRunImportsId"), TDbIndexDups::idNone).Key(QStringLiteral("Id"));
    // Blocks importing the same run twice for a payroll. Run numbers need to be unique only within
    // one payroll: run 4 of payroll 1 and run 4 of payroll 2 can both be stored.
    b.Index(QStringLiteral("idx_ImportForPayRunId"), TDbIndexDups::idNone)
        .Key(QStringLiteral("PayrollId"))
        .Key(QStringLiteral("PayRunId"));
    b.Reference(QStringLiteral("Payroll"), QStringLiteral("idx_Payroll_Id"))
        .Source(QStringLiteral("PayrollId"))
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

// Lists the transactions created by each pay run import. Rows go in last, after the import and the
// transaction they name, because both references require their target.
TnxDataDictionaryPtr nxcgPayRunTransactions()
{
    TnxDictionaryBuilder b(QStringLiteral("PayRunTransactions"));
    b.Field(QStringLiteral("Id"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("PayRunImportsId"), TDbFieldType::ftWord32, 1, 0, false);
    b.Field(QStringLiteral("TransactionId"), TDbFieldType::ftWord32, 2, 0, false);
    // Shares its name with an index of PayRunImports, but the keys differ: there it is on the
    // import's own Id, here on the import and transaction pair, so that a transaction is listed
    // once per import.
    b.Index(QStringLiteral("idx_PayRunImportsId"), TDbIndexDups::idNone)
        .Key(QStringLiteral("PayRunImportsId"))
        .Key(QStringLiteral("TransactionId"));
    // The index named here is the one in PayRunImports, not the one just above.
    b.Reference(QStringLiteral("PayRunImports"), QStringLiteral("idx_PayRunImportsId"))
        .Source(QStringLiteral("PayRunImportsId"))
        .Action(TDbReferenceAction::raTargetRequired);
    b.Reference(QStringLiteral("Transact"), QStringLiteral("IdxId"))
        .Source(QStringLiteral("TransactionId"), true)
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

// Describes a hierarchy through text codes, with Parent_ID naming the ID of the row above. AutoID
// only numbers the rows and is not what Parent_ID refers to.
TnxDataDictionaryPtr nxcgProfitRatio()
{
    TnxDictionaryBuilder b(QStringLiteral("ProfitRatio"));
    b.Field(QStringLiteral("AutoID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Parent_ID"), TDbFieldType::ftShortString, 15, 0, false);
    b.Field(QStringLiteral("ID"), TDbFieldType::ftShortString, 15, 0, false);
    b.Field(QStringLiteral("Comment"), TDbFieldType::ftShortString, 50, 0, false);
    // The only index, so rows come out in the order they were added. Finding the children of a
    // code means scanning or loading the whole table.
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idAll).Key(QStringLiteral("AutoID"));
    return b.Finish();
}

// Statement counterpart of InvoiceBody, without the three GST flags. Its IDs are generated
// separately, so body 2 here has nothing to do with body 2 for invoices.
TnxDataDictionaryPtr nxcgStatementBody()
{
    TnxDictionaryBuilder b(QStringLiteral("StatementBody"));
    b.Field(QStringLiteral("ID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Name"), TDbFieldType::ftShortString, 40, 0, false);
    b.Index(QStringLiteral("PK_StatementBody_ID"), TDbIndexDups::idAll).Key(QStringLiteral("ID"));
    b.Index(QStringLiteral("Key_StatementBody_Name"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Name"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}

// Statement counterpart of InvoiceFooters. It has no UsesComments column and allows names of 40
// characters instead of 30, so rows cannot be copied across field by field.
TnxDataDictionaryPtr nxcgStatementFooters()
{
    TnxDictionaryBuilder b(QStringLiteral("StatementFooters"));
    b.Field(QStringLiteral("ID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Name"), TDbFieldType::ftShortString, 40, 0, false);
    b.Field(QStringLiteral("HasRemittance"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(false));
    b.Field(QStringLiteral("UsesImage"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(false));
    b.Index(QStringLiteral("PK_StatementFooters_ID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ID"));
    b.Index(QStringLiteral("Key_StatementFooters_Name"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Name"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}

// Lists the header styles chosen by StatementLayouts, with the same columns as InvoiceHeaders but
// its own IDs.
TnxDataDictionaryPtr nxcgStatementHeaders()
{
    TnxDictionaryBuilder b(QStringLiteral("StatementHeaders"));
    b.Field(QStringLiteral("ID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Name"), TDbFieldType::ftShortString, 30, 0, false);
    b.Field(QStringLiteral("UsesLogo"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Index(QStringLiteral("PK_StatementHeaders_ID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ID"));
    b.Index(QStringLiteral("Key_StatementHeaders_Name"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Name"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}

// Pictures for statement layouts, kept separately because LayoutID is numbered independently for
// invoices and statements: layout 3 can exist in both, with different pictures.
TnxDataDictionaryPtr nxcgStatementImages()
{
    TnxDictionaryBuilder b(QStringLiteral("StatementImages"));
    b.Field(QStringLiteral("ID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("LayoutID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("LogoImage"), TDbFieldType::ftBlobGraphic, 0, 0, false);
    b.Field(QStringLiteral("RemitImage"), TDbFieldType::ftBlobGraphic, 0, 0, false);
    b.Index(QStringLiteral("PK_StatementImages_ID"), TDbIndexDups::idAll).Key(QStringLiteral("ID"));
    // As for invoices, one row carries both pictures of a layout, so replacing a picture is an
    // update.
    b.Index(QStringLiteral("Key_StatementImages_LayoutID"), TDbIndexDups::idNone)
        .Key(QStringLiteral("LayoutID"));
    return b.Finish();
}

// Combines header, body and footer styles for statements in the manner of InvoiceLayouts, but
// without the decimal settings, message number and open item flag.
TnxDataDictionaryPtr nxcgStatementLayouts()
{
    TnxDictionaryBuilder b(QStringLiteral("StatementLayouts"));
    b.Field(QStringLiteral("LayoutID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("HeaderID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("BodyID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("FooterID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("LayoutName"), TDbFieldType::ftShortString, 30, 0, true);
    b.Field(QStringLiteral("IsTemplate"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(false));
    b.Field(QStringLiteral("RemitAcct"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("RemitPaymentOption"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("RemitCardsAccepted"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("LogoStretch"), TDbFieldType::ftInt8, 3, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("RemitStretch"), TDbFieldType::ftInt8, 3, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("CompanyID"), TDbFieldType::ftWord32, 10, 0, false);
    b.Field(QStringLiteral("RemitAcctName"), TDbFieldType::ftShortString, 60, 0, false);
    b.Index(QStringLiteral("PK_StatementLayouts_LayoutID"), TDbIndexDups::idNone)
        .Key(QStringLiteral("LayoutID"));
    // The only index on the name, and it accepts duplicates. Two statement layouts can therefore
    // share a name, which InvoiceLayouts restricts, so select a layout by LayoutID.
    b.Index(QStringLiteral("Key_StatementLayouts_Name"), TDbIndexDups::idAll)
        .Key(QStringLiteral("LayoutName"), TnxKeyFieldKind::kfText, true);
    b.DefaultIndex(QStringLiteral("PK_StatementLayouts_LayoutID"));
    b.Reference(QStringLiteral("Company"), QStringLiteral("idxCompanyID"))
        .Source(QStringLiteral("CompanyID"), true)
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}
