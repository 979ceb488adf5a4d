// Generated table definitions; edit with care: the order of fields, indices, key fields and
// references is the stored layout of every dataset.

#include "database/schema/dictionary/QvDictionaryTables.h"

// Builds the stored definitions of the bank import, transaction, dissection, pending-entry,
// payment and physical-record tables, one function per table. Each call creates its own local
// builder, adds fields, then indices, then any references to other tables, and returns what Finish
// yields, so the functions share no state. Tables are tied together purely by text: a reference
// names another table and one of its indices, and its Source columns pair by position with that
// index's key fields. Renaming or reordering a key therefore needs a matching change in the tables
// that point at it, and the compiler will not catch a mismatch.
TnxDataDictionaryPtr nxcgBankImportHistory()
{
    TnxDictionaryBuilder b(QStringLiteral("BankImportHistory"));
    b.Field(QStringLiteral("Id"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("ImportDate"), TDbFieldType::ftDateTime, 0, 0, true);
    b.Field(QStringLiteral("FirstStatementDate"), TDbFieldType::ftDateTime, 0, 0, true);
    b.Field(QStringLiteral("LastStatementDate"), TDbFieldType::ftDateTime, 0, 0, true);
    b.Field(QStringLiteral("Filename"), TDbFieldType::ftWideString, 64, 0, true);
    b.Field(QStringLiteral("QvUsername"), TDbFieldType::ftShortString, 255, 0, true);
    // This unique index is the lookup target for the ImportGroupId reference in BankTransact, so
    // its name and single key column are relied on from outside this function.
    b.Index(QStringLiteral("idxId"), TDbIndexDups::idNone).Key(QStringLiteral("Id"));
    b.Index(QStringLiteral("idxImportDate"), TDbIndexDups::idAll).Key(QStringLiteral("ImportDate"));
    // This points from the parent to its children: the Id of an import is looked up in
    // BankTransact's idxImportGroupId. Both block actions are set, so an import that still has
    // bank transactions can be neither deleted nor given another Id. The child rows have to be
    // removed or detached first.
    b.Reference(QStringLiteral("BankTransact"), QStringLiteral("idxImportGroupId"))
        .Source(QStringLiteral("Id"))
        .Action(TDbReferenceAction::raBlockDelete)
        .Action(TDbReferenceAction::raBlockModify);
    return b.Finish();
}

// Each row is one bank line tied to an account and optionally to an import. The table sits in the
// middle of a chain: BankImportHistory guards its Id against these rows, while BankTransactLink
// points at idxId here to join a bank line to entries in Transact. An account, and the import when
// one is named, must exist before the row is written.
TnxDataDictionaryPtr nxcgBankTransact()
{
    TnxDictionaryBuilder b(QStringLiteral("BankTransact"));
    b.Field(QStringLiteral("Id"), TDbFieldType::ftAutoInc, 10, 0, false);
    // Declared as Word32 to hold the auto-increment Id of BankImportHistory. It is optional,
    // because a bank line need not belong to an import group.
    b.Field(QStringLiteral("ImportGroupId"), TDbFieldType::ftWord32, 1, 0, false);
    b.Field(QStringLiteral("FeedRecordId"), TDbFieldType::ftInt64, 20, 0, false);
    b.Field(QStringLiteral("AccountId"), TDbFieldType::ftInt32, 10, 0, true);
    b.Field(QStringLiteral("Date"), TDbFieldType::ftDateTime, 0, 0, true);
    b.Field(QStringLiteral("Amount"), TDbFieldType::ftDouble, 6, 6, true);
    b.Field(QStringLiteral("Narrative"), TDbFieldType::ftWideString, 100, 0, false);
    b.Field(QStringLiteral("Reference"), TDbFieldType::ftWideString, 100, 0, false);
    b.Field(QStringLiteral("Excluded"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("ProviderReference"), TDbFieldType::ftWideString, 255, 0, false);
    b.Field(QStringLiteral("ExecutionDate"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("PostedDate"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Index(QStringLiteral("idxId"), TDbIndexDups::idNone).Key(QStringLiteral("Id"));
    // Pairs the feed's record number with the account, so the same FeedRecordId under two accounts
    // gives two different keys. The duplicates mode is idNull rather than idNone or idAll, which
    // matters because FeedRecordId is optional while AccountId is required. Changing the mode
    // alters how rows without a feed number are treated.
    b.Index(QStringLiteral("idxFeedRecordIdAccountId"), TDbIndexDups::idNull)
        .Key(QStringLiteral("FeedRecordId"))
        .Key(QStringLiteral("AccountId"));
    b.Index(QStringLiteral("idxAccountID"), TDbIndexDups::idAll).Key(QStringLiteral("AccountId"));
    // Has to allow duplicates, since one import normally brings in many rows that share its Id.
    // BankImportHistory names this index in its blocking reference, so it cannot be dropped or
    // renamed alone.
    b.Index(QStringLiteral("idxImportGroupId"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ImportGroupId"));
    // Selects the default index by name; if idxId is renamed above, this text must change with it.
    b.DefaultIndex(QStringLiteral("idxId"));
    b.Reference(QStringLiteral("Accounts"), QStringLiteral("Key1"))
        .Source(QStringLiteral("AccountId"))
        .Action(TDbReferenceAction::raTargetRequired);
    // The extra true argument on Source is used in these tables only for source columns that are
    // optional, as ImportGroupId is. Keep it together with the optional field declaration: the two
    // describe the same case, a row with no import.
    b.Reference(QStringLiteral("BankImportHistory"), QStringLiteral("idxId"))
        .Source(QStringLiteral("ImportGroupId"), true)
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

// Joins entries in Transact to lines in BankTransact. One bank line may be linked many times, but
// a given pair of TransactId and split item may be linked once, so the relation runs from many
// ledger items to one bank line.
TnxDataDictionaryPtr nxcgBankTransactLink()
{
    TnxDictionaryBuilder b(QStringLiteral("BankTransactLink"));
    b.Field(QStringLiteral("Id"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("TransactId"), TDbFieldType::ftWord32, 1, 0, true);
    // The split item is part of the unique key below, so it is required and starts at 0. A caller
    // that links whole transactions can leave it alone and still get a complete key.
    b.Field(QStringLiteral("TransactIdSplitItem"), TDbFieldType::ftWord16, 2, 0, true)
        .Default(QVariant(0), true);
    b.Field(QStringLiteral("BankTransactId"), TDbFieldType::ftWord32, 2, 0, true);
    b.Index(QStringLiteral("IdxBankTransactId"), TDbIndexDups::idAll)
        .Key(QStringLiteral("BankTransactId"));
    // Uniqueness covers both columns together. For example, TransactId 500 can appear with split
    // items 0, 1 and 2, giving three rows, but a second row for 500 and 1 is rejected whichever
    // bank line it names.
    b.Index(QStringLiteral("IdxTransactId"), TDbIndexDups::idNone)
        .Key(QStringLiteral("TransactId"))
        .Key(QStringLiteral("TransactIdSplitItem"));
    // The target index is spelled IdxId in Transact but idxId in BankTransact, and each reference
    // here follows the spelling of its own target. TransactId holds Transact's auto-increment ID,
    // not its Trans Num, which is only part of a longer key.
    b.Reference(QStringLiteral("Transact"), QStringLiteral("IdxId"))
        .Source(QStringLiteral("TransactId"))
        .Action(TDbReferenceAction::raBlockModify);
    b.Reference(QStringLiteral("BankTransact"), QStringLiteral("idxId"))
        .Source(QStringLiteral("BankTransactId"))
        .Action(TDbReferenceAction::raBlockModify);
    return b.Finish();
}

// A small list of batches, each with a number, date and account. Transact has a BatchID column of
// its own, but neither table declares a reference for it, so keeping the two in step is up to the
// code that writes them.
TnxDataDictionaryPtr nxcgBatchHistory()
{
    TnxDictionaryBuilder b(QStringLiteral("BatchHistory"));
    b.Field(QStringLiteral("BatchID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("BatchNo"), TDbFieldType::ftShortString, 3, 0, false);
    b.Field(QStringLiteral("BatchDate"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("AccountID"), TDbFieldType::ftInt32, 10, 0, false);
    // The index itself accepts duplicates; distinct values come from the auto-increment field and
    // not from a uniqueness check here.
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idAll).Key(QStringLiteral("BatchID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgDissect()
{
    TnxDictionaryBuilder b(QStringLiteral("Dissect"));
    // Set explicitly to 65536, eight times the 8192 chosen for Transact; tables that make no such
    // call take whatever the builder uses by default.
    b.BlockSize(65536);
    b.Field(QStringLiteral("ID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Account ID"), TDbFieldType::ftInt32, 10, 0, true);
    b.Field(QStringLiteral("SubAccount ID"), TDbFieldType::ftInt32, 10, 0, true)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Period"), TDbFieldType::ftDateTime, 0, 0, true);
    b.Field(QStringLiteral("Trans Num"), TDbFieldType::ftInt32, 10, 0, true);
    b.Field(QStringLiteral("Dissect Count"), TDbFieldType::ftInt32, 10, 0, true);
    b.Field(QStringLiteral("Category ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("SubCategory ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Ent ID"), TDbFieldType::ftInt32, 10, 0, false);
    // The text argument is a description stored with the column. Although it says the column is
    // not used, taking it out would shift the position of every later field. Season_ID further
    // down is a separate integer column, so the two must not be mixed up.
    b.Field(QStringLiteral("Season"), TDbFieldType::ftDateTime, 0, 0, false,
            QStringLiteral("Not Used"));
    // The three link columns name an account, subaccount and transaction number but no period, so
    // on their own they do not fill the four-part key of Transact. No reference is declared on
    // them, and the schema does not check that the linked entry exists.
    b.Field(QStringLiteral("Link Account ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Link SubAccount ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Link Trans Num"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Measurement Units ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Quantity"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("PricePerUnit"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("SecondaryQuantity"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("LiveOrDressed"), TDbFieldType::ftInt32, 0, 0, false);
    b.Field(QStringLiteral("Amount"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("Comment"), TDbFieldType::ftShortString, 60, 0, false);
    b.Field(QStringLiteral("Season_ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("CropLinkID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("NotCommentHistory"), TDbFieldType::ftBoolean, 0, 0, false);
    // The main identity of a line. TransPayments refers to this index with five source columns
    // matched by position, so the order here is a contract with that table as well as a sort
    // order.
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Account ID"))
        .Key(QStringLiteral("SubAccount ID"))
        .Key(QStringLiteral("Period"))
        .Key(QStringLiteral("Trans Num"))
        .Key(QStringLiteral("Dissect Count"));
    // Contains all five columns of Key1 plus Category ID, so being unique adds no new restriction:
    // two rows that differ in Key1 also differ here. Putting Category ID and Period first lets a
    // reader walk one category through time without scanning every account.
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Category ID"))
        .Key(QStringLiteral("Period"))
        .Key(QStringLiteral("Account ID"))
        .Key(QStringLiteral("SubAccount ID"))
        .Key(QStringLiteral("Trans Num"))
        .Key(QStringLiteral("Dissect Count"));
    // The same five columns as Key1 with Period moved to the front, which suits reading a period
    // across all accounts. It is unique for the same reason Key1 is.
    b.Index(QStringLiteral("Key3"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Period"))
        .Key(QStringLiteral("Account ID"))
        .Key(QStringLiteral("SubAccount ID"))
        .Key(QStringLiteral("Trans Num"))
        .Key(QStringLiteral("Dissect Count"));
    // Subcategory and period do not identify a line, since many lines may share both, so
    // duplicates must be allowed.
    b.Index(QStringLiteral("Key4"), TDbIndexDups::idAll)
        .Key(QStringLiteral("SubCategory ID"))
        .Key(QStringLiteral("Period"));
    // Starts with the comment text, so a search can find lines by their wording and then narrow by
    // category and subcategory. Period carries a changed key option, the last true argument, that
    // the other segments leave at its default. NotCommentHistory comes last and so only separates
    // entries whose earlier segments are equal; it cannot be used to skip flagged rows in one
    // jump.
    b.Index(QStringLiteral("IdxComments"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Comment"))
        .Key(QStringLiteral("Category ID"))
        .Key(QStringLiteral("SubCategory ID"))
        .Key(QStringLiteral("Period"), TnxKeyFieldKind::kfPlain, false, true)
        .Key(QStringLiteral("NotCommentHistory"));
    b.Index(QStringLiteral("IdxId"), TDbIndexDups::idNone).Key(QStringLiteral("ID"));
    // Sources follow the order of Transact's Key3: account, subaccount, period, transaction
    // number. Dissect Count is left out because it belongs to the line and has no counterpart in
    // the transaction.
    b.Reference(QStringLiteral("Transact"), QStringLiteral("Key3"))
        .Source(QStringLiteral("Account ID"))
        .Source(QStringLiteral("SubAccount ID"))
        .Source(QStringLiteral("Period"))
        .Source(QStringLiteral("Trans Num"))
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

// Keeps longer notes for dissection lines under the same five-part key as Dissect's Key1, with at
// most one row per line. No reference joins the two tables, so deleting or renumbering a line does
// not carry its note along; the calling code has to do that.
TnxDataDictionaryPtr nxcgDissectMem()
{
    TnxDictionaryBuilder b(QStringLiteral("DissectMem"));
    b.Field(QStringLiteral("Account Id"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("SubAccount Id"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    // The default is passed as text holding a time with no date, not as a date value. Key columns
    // in this table all have defaults, so a row written without them still gets a full key.
    b.Field(QStringLiteral("Period"), TDbFieldType::ftDateTime, 0, 0, false)
        .Default(QVariant(QStringLiteral("12:00:00 AM")));
    b.Field(QStringLiteral("Trans Num"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("Dissect Count"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Notes"), TDbFieldType::ftShortString, 255, 0, false);
    // Because the key is unique and every part has a default, only one row can sit on the
    // all-default key of 0, 0, midnight, 0, 0. A second note saved without its key columns would
    // be refused.
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Account Id"))
        .Key(QStringLiteral("SubAccount Id"))
        .Key(QStringLiteral("Period"))
        .Key(QStringLiteral("Trans Num"))
        .Key(QStringLiteral("Dissect Count"));
    return b.Finish();
}

// Stores GST details for dissection lines and joins two places in the ledger: the line that gave
// rise to the tax, through the ordinary key columns, and the entry named by the GST columns.
// Neither side is a declared reference, so the schema does not verify that either one exists.
TnxDataDictionaryPtr nxcgDissGST()
{
    TnxDictionaryBuilder b(QStringLiteral("DissGST"));
    b.BlockSize(65536);
    b.Field(QStringLiteral("Account ID"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("SubAccount ID"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Period"), TDbFieldType::ftDateTime, 0, 0, false)
        .Default(QVariant(QStringLiteral("12:00:00 AM")));
    b.Field(QStringLiteral("Trans Num"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("Dissect Count"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Rate"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("GST Claimable"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("GST Account ID"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("GST Period"), TDbFieldType::ftDateTime, 0, 0, false)
        .Default(QVariant(QStringLiteral("12:00:00 AM")));
    b.Field(QStringLiteral("GST Trans Num"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("GST Rate ID"), TDbFieldType::ftInt32, 10, 0, false);
    // Matches Dissect's Key1 column for column but allows duplicates, so one line may own several
    // rows, for instance with different rates. Code that looks up a line here must be ready for
    // more than one result.
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Account ID"))
        .Key(QStringLiteral("SubAccount ID"))
        .Key(QStringLiteral("Period"))
        .Key(QStringLiteral("Trans Num"))
        .Key(QStringLiteral("Dissect Count"));
    // Looks from the GST side back to the lines. There is no GST subaccount column to include, and
    // the last segment is the line's own Dissect Count, shared with Key1, so changing that value
    // moves the row in both indices.
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idAll)
        .Key(QStringLiteral("GST Account ID"))
        .Key(QStringLiteral("GST Period"))
        .Key(QStringLiteral("GST Trans Num"))
        .Key(QStringLiteral("Dissect Count"));
    return b.Finish();
}

// Records payment notifications: who was told, by which contact and when, against a transaction.
// The rows depend on Transact, which deletes them by cascade, though the reference is declared
// there and not here.
TnxDataDictionaryPtr nxcgEFTNotif()
{
    TnxDictionaryBuilder b(QStringLiteral("EFTNotif"));
    b.Field(QStringLiteral("Account ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("SubAccount ID"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Period"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("Trans Num"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("Client ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Date_Paid"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("Date_Notified"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("ContactType"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("ContactID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Contact_Details"), TDbFieldType::ftShortString, 255, 0, false);
    // Transact's cascade supplies only the first four columns of this index, so these must stay in
    // front and in this order. Client ID comes fifth and lets one transaction hold rows for
    // several clients; deleting the transaction is meant to cover them all.
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Account ID"))
        .Key(QStringLiteral("SubAccount ID"))
        .Key(QStringLiteral("Period"))
        .Key(QStringLiteral("Trans Num"))
        .Key(QStringLiteral("Client ID"));
    // Key2 and Key3 have the same shape, a date followed by the client, one for the notification
    // date and the other for the payment date. Both dates are optional, so rows not yet notified
    // or paid share a null leading value and duplicates must be allowed.
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Date_Notified"))
        .Key(QStringLiteral("Client ID"));
    b.Index(QStringLiteral("Key3"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Date_Paid"))
        .Key(QStringLiteral("Client ID"));
    return b.Finish();
}

// Holds the proposed lines of an entry kept in PendingTransact, before or apart from the real
// ledger tables. A line points to its parent by a single number instead of the four-part key that
// Dissect uses, so the parent must be stored first and its Id known.
TnxDataDictionaryPtr nxcgPendingDissect()
{
    TnxDictionaryBuilder b(QStringLiteral("PendingDissect"));
    b.Field(QStringLiteral("Id"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("PendingTransactId"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("CategoryId"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("SubcategoryId"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("EnterpriseId"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("MeasurementUnitId"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Quantity"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("PricePerUnit"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("Amount"), TDbFieldType::ftDouble, 0, 0, false);
    // A wide memo with no declared length, whereas Dissect's Comment is a short string of 60. Code
    // that copies a pending line into Dissect has to allow for text that does not fit.
    b.Field(QStringLiteral("Comment"), TDbFieldType::ftBlobWideMemo, 0, 0, false);
    b.Field(QStringLiteral("GSTRate"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("GSTAmount"), TDbFieldType::ftDouble, 0, 0, false);
    // These three columns are doubles, while ConfidenceCategory, ConfidenceSubcategory and
    // ConfidenceEnterprise below are integers. The names differ only in word order, so check which
    // set is wanted before reading or writing either.
    b.Field(QStringLiteral("CategoryConfidence"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("SubcategoryConfidence"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("EnterpriseConfidence"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("ReviewRequired"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("ConfidenceCategory"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("ConfidenceSubcategory"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("ConfidenceEnterprise"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("CommentsCode"), TDbFieldType::ftWideString, 255, 0, false);
    b.Index(QStringLiteral("idxId"), TDbIndexDups::idNone).Key(QStringLiteral("Id"));
    // Allows duplicates so that one pending transaction can have several lines, and gives a direct
    // way to collect them by parent.
    b.Index(QStringLiteral("idxPendingTransactId"), TDbIndexDups::idAll)
        .Key(QStringLiteral("PendingTransactId"));
    b.Reference(QStringLiteral("PendingTransact"), QStringLiteral("idxId"))
        .Source(QStringLiteral("PendingTransactId"))
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

// Holds entries with their proposed client, account, period and amounts, plus flags for how far
// each has got. Client, account and the rest are optional, so a row can be saved while these are
// still unknown; the field marked as required is FileId. PendingDissect hangs its lines on the Id
// of this table.
TnxDataDictionaryPtr nxcgPendingTransact()
{
    TnxDictionaryBuilder b(QStringLiteral("PendingTransact"));
    // A plain Word32, not an auto-increment field like the Id in PendingDissect, so the engine
    // does not number the rows: the writer must supply a value that is not yet in use, or the
    // unique index idxId rejects the row.
    b.Field(QStringLiteral("Id"), TDbFieldType::ftWord32, 10, 0, false);
    b.Field(QStringLiteral("FileId"), TDbFieldType::ftGuid, 0, 0, true);
    // Has room for the ID of an entry in Transact, but no reference or index is declared for it.
    // The schema neither checks the number nor offers a quick way back from a Transact row to its
    // pending row.
    b.Field(QStringLiteral("TransactId"), TDbFieldType::ftWord32, 10, 0, false);
    b.Field(QStringLiteral("ClientId"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("AccountId"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("SubaccountId"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Period"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("TransactionType"), TDbFieldType::ftInt32, 10, 0, false);
    // Payee and ReferenceNumber are wide strings of 255 and 50, larger than Transact's Description
    // of 35 and Reference of 15. Values copied there may need shortening.
    b.Field(QStringLiteral("Payee"), TDbFieldType::ftWideString, 255, 0, false);
    b.Field(QStringLiteral("TransactionDate"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("DueDate"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("Amount"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("ReferenceNumber"), TDbFieldType::ftWideString, 50, 0, false);
    b.Field(QStringLiteral("TaxNumber"), TDbFieldType::ftShortString, 12, 0, false);
    b.Field(QStringLiteral("BSB"), TDbFieldType::ftShortString, 7, 0, false);
    b.Field(QStringLiteral("AccountNo"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("Completed"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("Discarded"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("Deleted"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("CurrencyCode"), TDbFieldType::ftWideString, 3, 0, false);
    b.Field(QStringLiteral("ClientConfidence"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("AccountConfidence"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("SubaccountConfidence"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("PONumber"), TDbFieldType::ftWideString, 50, 0, false);
    b.Field(QStringLiteral("GSTTotal"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("ReviewRequired"), TDbFieldType::ftBoolean, 0, 0, false);
    // The overall figure and the Confidence-prefixed columns are integers, unlike
    // ClientConfidence, AccountConfidence and SubaccountConfidence above, which are doubles.
    b.Field(QStringLiteral("OverallConfidence"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("ConfidenceClient"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("ConfidenceAccount"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("ConfidenceSubaccount"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("ConfidenceComments"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("CommentsCode"), TDbFieldType::ftWideString, 255, 0, false);
    b.Index(QStringLiteral("idxId"), TDbIndexDups::idNone).Key(QStringLiteral("Id"));
    // One file may produce several entries, so FileId is not unique here.
    b.Index(QStringLiteral("idxFileId"), TDbIndexDups::idAll).Key(QStringLiteral("FileId"));
    // With Discarded and Completed fixed, for example both false, the matching rows lie together
    // in Period order and a range of periods can be read directly. Deleted is not part of the key,
    // so it has to be tested on the rows themselves.
    b.Index(QStringLiteral("idxDiscardedCompletedPeriod"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Discarded"))
        .Key(QStringLiteral("Completed"))
        .Key(QStringLiteral("Period"));
    return b.Finish();
}

// The Phys_ tables share one frame: an auto-increment Physical_ID, then Ent ID and Season_ID, with
// Key1 on the first and Key2 on the other two. Only the measurements after that differ, so code
// that finds rows by Ent ID and Season_ID can work the same way on each of the six.
TnxDataDictionaryPtr nxcgPhys_1()
{
    TnxDictionaryBuilder b(QStringLiteral("Phys_1"));
    b.Field(QStringLiteral("Physical_ID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Ent ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Season_ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("AreaSown"), TDbFieldType::ftDouble, 10, 0, false);
    b.Field(QStringLiteral("AreaHarvested"), TDbFieldType::ftDouble, 10, 0, false);
    b.Field(QStringLiteral("FuelUsed"), TDbFieldType::ftDouble, 10, 0, false);
    b.Field(QStringLiteral("FuelCostPerLitre"), TDbFieldType::ftDouble, 10, 0, false);
    b.Field(QStringLiteral("CroppingDays"), TDbFieldType::ftWord32, 10, 0, false);
    // A blob, so its inner layout is not described by the schema and the code that reads and
    // writes it has to agree on the format.
    b.Field(QStringLiteral("CropGrazing"), TDbFieldType::ftBlob, 0, 0, false);
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idAll).Key(QStringLiteral("Physical_ID"));
    // Duplicates are accepted, so the schema does not limit an Ent ID to one record per season.
    // Code that expects a single record must enforce that or choose among the rows found.
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Ent ID"))
        .Key(QStringLiteral("Season_ID"));
    return b.Finish();
}

// Uses the common frame with its own crop measures. FuelUsed, FuelCostPerLitre and CropGrazing
// also occur in Phys_1 under the same names but at other positions, so address them by name and
// not by a column number taken from the other table.
TnxDataDictionaryPtr nxcgPhys_2()
{
    TnxDictionaryBuilder b(QStringLiteral("Phys_2"));
    b.Field(QStringLiteral("Physical_ID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Ent ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Season_ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("CropArea"), TDbFieldType::ftDouble, 10, 0, false);
    b.Field(QStringLiteral("AreaBaled"), TDbFieldType::ftDouble, 10, 0, false);
    b.Field(QStringLiteral("EstablishCost"), TDbFieldType::ftDouble, 10, 0, false);
    b.Field(QStringLiteral("CropLife"), TDbFieldType::ftWord32, 10, 0, false);
    b.Field(QStringLiteral("FuelUsed"), TDbFieldType::ftDouble, 10, 0, false);
    b.Field(QStringLiteral("FuelCostPerLitre"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("CropGrazing"), TDbFieldType::ftBlob, 0, 0, false);
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idAll).Key(QStringLiteral("Physical_ID"));
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Ent ID"))
        .Key(QStringLiteral("Season_ID"));
    return b.Finish();
}

// The smallest of the group: after the shared columns it keeps just the sown and harvested areas,
// both of which Phys_1 has as well.
TnxDataDictionaryPtr nxcgPhys_3()
{
    TnxDictionaryBuilder b(QStringLiteral("Phys_3"));
    b.Field(QStringLiteral("Physical_ID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Ent ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Season_ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("AreaSown"), TDbFieldType::ftDouble, 10, 0, false);
    b.Field(QStringLiteral("AreaHarvested"), TDbFieldType::ftDouble, 10, 0, false);
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idAll).Key(QStringLiteral("Physical_ID"));
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Ent ID"))
        .Key(QStringLiteral("Season_ID"));
    return b.Finish();
}

// Sheep figures on the common frame. Head counts are integers, while clip weights and fibre
// diameter are doubles and can hold fractions.
TnxDataDictionaryPtr nxcgPhys_4()
{
    TnxDictionaryBuilder b(QStringLiteral("Phys_4"));
    b.Field(QStringLiteral("Physical_ID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Ent ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Season_ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("RamsJoined"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("EwesJoined"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("LambsMarked"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("LambsWeaned"), TDbFieldType::ftInt32, 10, 0, false);
    // Stored as an 8-bit integer, while CalvingMonth in Phys_5 and KiddingMonth in Phys_6 are
    // 32-bit, so shared code should not assume a single field type for the month.
    b.Field(QStringLiteral("LambingMonth"), TDbFieldType::ftInt8, 3, 0, false);
    b.Field(QStringLiteral("MainFiberDiam"), TDbFieldType::ftDouble, 10, 2, false);
    b.Field(QStringLiteral("AdultsShorn"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("HoggetsShorn"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("AdultClip"), TDbFieldType::ftDouble, 10, 0, false);
    b.Field(QStringLiteral("HoggetClip"), TDbFieldType::ftDouble, 10, 0, false);
    b.Field(QStringLiteral("MainLineClip"), TDbFieldType::ftDouble, 10, 0, false);
    b.Field(QStringLiteral("Crutching"), TDbFieldType::ftDouble, 10, 0, false);
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idAll).Key(QStringLiteral("Physical_ID"));
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Ent ID"))
        .Key(QStringLiteral("Season_ID"));
    return b.Finish();
}

// Cattle figures on the common frame. Every measure is an integer, including the average ages and
// weights, so an average such as 38.5 cannot be kept exactly and must be rounded before it is
// stored.
TnxDataDictionaryPtr nxcgPhys_5()
{
    TnxDictionaryBuilder b(QStringLiteral("Phys_5"));
    b.Field(QStringLiteral("Physical_ID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Ent ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Season_ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("CowsJoined"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("BullsJoined"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("CalvesMarked"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("CalvesWeaned"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("CalvingMonth"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("WeaningAge"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("AvSaleAge"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("AvBirthWeight"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("AvWeanWeight"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("AvSaleWeight"), TDbFieldType::ftInt32, 10, 0, false);
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idAll).Key(QStringLiteral("Physical_ID"));
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Ent ID"))
        .Key(QStringLiteral("Season_ID"));
    return b.Finish();
}

// Goat figures on the common frame. Crutching is an integer here but a double in Phys_4, so a
// fractional amount that fits there loses its fraction in this table.
TnxDataDictionaryPtr nxcgPhys_6()
{
    TnxDictionaryBuilder b(QStringLiteral("Phys_6"));
    b.Field(QStringLiteral("Physical_ID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Ent ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Season_ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("BucksJoined"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("DoesJoined"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("KidsMarked"), TDbFieldType::ftInt32, 1, 0, false);
    b.Field(QStringLiteral("KidsWeaned"), TDbFieldType::ftInt32, 10, 0, false);
    // The column name is stored exactly as spelled here, and any query or lookup by name must use
    // the same spelling.
    b.Field(QStringLiteral("AdutDeaths"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("KiddingMonth"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("MainlineFiberDiam"), TDbFieldType::ftDouble, 10, 0, false);
    b.Field(QStringLiteral("ShearingClip"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Crutching"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("MainLine"), TDbFieldType::ftInt32, 10, 0, false);
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idAll).Key(QStringLiteral("Physical_ID"));
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Ent ID"))
        .Key(QStringLiteral("Season_ID"));
    return b.Finish();
}

// Records stock movements with a quantity and amount, and can tie a movement to a dissection line
// through the five Link columns. Its own key has no period, only account, subaccount and
// transaction number, with the date in a second index.
TnxDataDictionaryPtr nxcgPhyTrans()
{
    TnxDictionaryBuilder b(QStringLiteral("PhyTrans"));
    b.BlockSize(8192);
    b.Field(QStringLiteral("Account ID"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("SubAccount ID"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Trans Num"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("Date"), TDbFieldType::ftDateTime, 0, 0, false)
        .Default(QVariant(QStringLiteral("12:00:00 AM")));
    b.Field(QStringLiteral("Movement Type ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Reference"), TDbFieldType::ftShortString, 6, 0, false);
    b.Field(QStringLiteral("Description"), TDbFieldType::ftShortString, 30, 0, false);
    b.Field(QStringLiteral("Quantity"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("Amount"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("Link Account ID"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Link SubAccount ID"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    // Together with the other Link columns this mirrors Dissect's Key1. All five have defaults, so
    // a movement that is not linked carries 0, 0, midnight, 0, 0 and not nulls; test for those
    // values to recognise it.
    b.Field(QStringLiteral("Link Period"), TDbFieldType::ftDateTime, 0, 0, false)
        .Default(QVariant(QStringLiteral("12:00:00 AM")));
    b.Field(QStringLiteral("Link Trans Num"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Link Dissect Count"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("ForExport"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Ent ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Season_ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Account ID"))
        .Key(QStringLiteral("SubAccount ID"))
        .Key(QStringLiteral("Trans Num"));
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Account ID"))
        .Key(QStringLiteral("SubAccount ID"))
        .Key(QStringLiteral("Date"));
    // Finds the movements that belong to a dissection line. It must allow duplicates, because
    // every unlinked movement lands on the same all-default key, and a unique index would refuse
    // the second one. No reference backs the link, so removing the line leaves these values as
    // they are.
    b.Index(QStringLiteral("Key3"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Link Account ID"))
        .Key(QStringLiteral("Link SubAccount ID"))
        .Key(QStringLiteral("Link Period"))
        .Key(QStringLiteral("Link Trans Num"))
        .Key(QStringLiteral("Link Dissect Count"));
    return b.Finish();
}

// The central ledger table. Account, subaccount, period and transaction number identify a row, and
// Dissect, TransPayments and TransAttributes point back through that key, while BankTransactLink
// uses the numeric ID. An account must exist first. Deleting a row also deletes its payments,
// attributes and payment notifications; Dissect is not among the references declared here, so its
// lines need handling of their own.
TnxDataDictionaryPtr nxcgTransact()
{
    TnxDictionaryBuilder b(QStringLiteral("Transact"));
    b.BlockSize(8192);
    b.Field(QStringLiteral("ID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Account ID"), TDbFieldType::ftInt32, 10, 0, true);
    b.Field(QStringLiteral("SubAccount ID"), TDbFieldType::ftInt32, 10, 0, true)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Period"), TDbFieldType::ftDateTime, 0, 0, true);
    b.Field(QStringLiteral("Trans Num"), TDbFieldType::ftInt32, 10, 0, true);
    b.Field(QStringLiteral("Date"), TDbFieldType::ftDateTime, 0, 0, true);
    b.Field(QStringLiteral("Type"), TDbFieldType::ftInt32, 10, 0, true);
    b.Field(QStringLiteral("Reference"), TDbFieldType::ftShortString, 15, 0, false);
    b.Field(QStringLiteral("Desc Lookup ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Description"), TDbFieldType::ftShortString, 35, 0, false);
    b.Field(QStringLiteral("Amount"), TDbFieldType::ftDouble, 0, 0, true).Default(QVariant(0));
    // Optional, unlike Period: an entry that has not been cleared has no value here. The column is
    // still a segment of Key1 and Key2, so clearing an entry moves it within both.
    b.Field(QStringLiteral("Period Cleared"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("GST Status"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Document Group"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Document Printed"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("Document Terms"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Document Group Count"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("DueDate"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("ModifyFlag"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("CommentIndex"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Source"), TDbFieldType::ftInt32, 10, 0, false,
            QStringLiteral("Source Transaction Flag"));
    b.Field(QStringLiteral("ForExport"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Version"), TDbFieldType::ftInt32, 10, 0, false,
            QStringLiteral("Version of Exe creating transaction"));
    b.Field(QStringLiteral("SuppModFlag"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("OtherReference"), TDbFieldType::ftShortString, 12, 0, false);
    // Stores a batch number without an index or a reference, so finding the entries of a batch
    // through this column alone means scanning or using another key first.
    b.Field(QStringLiteral("BatchID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("LodgementReference"), TDbFieldType::ftShortString, 18, 0, false);
    // Required with a default of false, so new entries start open and the index named Closed has
    // no null group to deal with.
    b.Field(QStringLiteral("Closed"), TDbFieldType::ftBoolean, 0, 0, true).Default(QVariant(false));
    b.Field(QStringLiteral("OIPaid"), TDbFieldType::ftDouble, 10, 0, false);
    b.Field(QStringLiteral("FileLink"), TDbFieldType::ftBoolean, 0, 0, false);
    // Filled with the current date and time when no value is given. A default is not an update
    // stamp, so code that changes an existing entry has to set this column itself.
    b.Field(QStringLiteral("Modified"), TDbFieldType::ftDateTime, 0, 0, false)
        .DefaultCurrentDateTime();
    // Reads one account's entries by cleared period. It holds all four columns of Key3 as well, so
    // its uniqueness follows from Key3 and adds no further limit; the same is true of Key2, which
    // puts the cleared period first.
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Account ID"))
        .Key(QStringLiteral("SubAccount ID"))
        .Key(QStringLiteral("Period Cleared"))
        .Key(QStringLiteral("Period"))
        .Key(QStringLiteral("Trans Num"));
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Period Cleared"))
        .Key(QStringLiteral("Account ID"))
        .Key(QStringLiteral("SubAccount ID"))
        .Key(QStringLiteral("Period"))
        .Key(QStringLiteral("Trans Num"));
    // The identity of a transaction, and the index that Dissect, TransAttributes and TransPayments
    // name in their references. Changing its columns or their order breaks the positional match in
    // all three. For example, account 3, subaccount 0 and transaction 12 may occur in two periods,
    // but only once within each.
    b.Index(QStringLiteral("Key3"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Account ID"))
        .Key(QStringLiteral("SubAccount ID"))
        .Key(QStringLiteral("Period"))
        .Key(QStringLiteral("Trans Num"));
    // Groups entries by document. Reference is the one segment in these tables built as kfText
    // instead of kfPlain, so its keys are formed differently from those of a plain string column,
    // and searches must suit that kind.
    b.Index(QStringLiteral("Key4"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Document Group"))
        .Key(QStringLiteral("Type"))
        .Key(QStringLiteral("Document Group Count"))
        .Key(QStringLiteral("Reference"), TnxKeyFieldKind::kfText);
    b.Index(QStringLiteral("Key5"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Period"))
        .Key(QStringLiteral("Account ID"))
        .Key(QStringLiteral("SubAccount ID"))
        .Key(QStringLiteral("Trans Num"));
    // Date replaces the transaction number as the last segment, and several entries may fall on
    // the same date, so duplicates are needed here where Key3 forbids them.
    b.Index(QStringLiteral("Key6"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Account ID"))
        .Key(QStringLiteral("SubAccount ID"))
        .Key(QStringLiteral("Period"))
        .Key(QStringLiteral("Date"));
    // Has the same four columns as Key3 and differs only in the last true argument on Period and
    // Trans Num. Key8 relates to Key6 in the same way, with the option on Period and Date. When a
    // column is changed in one of a pair, change the other too, or the two will no longer cover
    // the same rows alike.
    b.Index(QStringLiteral("Key7"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Account ID"))
        .Key(QStringLiteral("SubAccount ID"))
        .Key(QStringLiteral("Period"), TnxKeyFieldKind::kfPlain, false, true)
        .Key(QStringLiteral("Trans Num"), TnxKeyFieldKind::kfPlain, false, true);
    b.Index(QStringLiteral("Key8"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Account ID"))
        .Key(QStringLiteral("SubAccount ID"))
        .Key(QStringLiteral("Period"), TnxKeyFieldKind::kfPlain, false, true)
        .Key(QStringLiteral("Date"), TnxKeyFieldKind::kfPlain, false, true);
    // Shares its name with the Closed field, so a text lookup has to know whether it wants the
    // index or the column. With Closed in front, open and closed entries form two separate blocks,
    // each ordered by account, subaccount, period and number.
    b.Index(QStringLiteral("Closed"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Closed"), TnxKeyFieldKind::kfPlain, false, true)
        .Key(QStringLiteral("Account ID"))
        .Key(QStringLiteral("SubAccount ID"))
        .Key(QStringLiteral("Period"))
        .Key(QStringLiteral("Trans Num"));
    // Omits Period, so an account's entries can be read by date across period boundaries, which
    // Key6 cannot do because it sorts by period first.
    b.Index(QStringLiteral("Key9"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Account ID"))
        .Key(QStringLiteral("SubAccount ID"))
        .Key(QStringLiteral("Date"));
    b.Index(QStringLiteral("IdxId"), TDbIndexDups::idNone).Key(QStringLiteral("ID"));
    // The four sources fill the whole of KeyPayment in TransPayments, so the cascade removes every
    // payment row made from this transaction. It does not match rows in which this transaction is
    // the receiving side, as those are keyed by ToPeriod and ToTransNum.
    b.Reference(QStringLiteral("TransPayments"), QStringLiteral("KeyPayment"))
        .Source(QStringLiteral("Account ID"))
        .Source(QStringLiteral("SubAccount ID"))
        .Source(QStringLiteral("Period"))
        .Source(QStringLiteral("Trans Num"))
        .Action(TDbReferenceAction::raCascadeDelete);
    b.Reference(QStringLiteral("TransAttributes"), QStringLiteral("IdxFK"))
        .Source(QStringLiteral("Account ID"))
        .Source(QStringLiteral("SubAccount ID"))
        .Source(QStringLiteral("Period"))
        .Source(QStringLiteral("Trans Num"))
        .Action(TDbReferenceAction::raCascadeDelete);
    b.Reference(QStringLiteral("Accounts"), QStringLiteral("Key1"))
        .Source(QStringLiteral("Account ID"))
        .Action(TDbReferenceAction::raTargetRequired);
    // Only four sources are given although EFTNotif's Key1 has five columns. They match its
    // leading part, which leaves Client ID open, so the cascade is directed at the notifications
    // of all clients for the transaction.
    b.Reference(QStringLiteral("EFTNotif"), QStringLiteral("Key1"))
        .Source(QStringLiteral("Account ID"))
        .Source(QStringLiteral("SubAccount ID"))
        .Source(QStringLiteral("Period"))
        .Source(QStringLiteral("Trans Num"))
        .Action(TDbReferenceAction::raCascadeDelete);
    return b.Finish();
}

// Extends a transaction with extra settings, at most one row per transaction because IdxFK is
// unique. The row can be written only after its Transact row and goes away with it through the
// cascade declared there.
TnxDataDictionaryPtr nxcgTransAttributes()
{
    TnxDictionaryBuilder b(QStringLiteral("TransAttributes"));
    b.Field(QStringLiteral("Account Id"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("SubAccount Id"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Period"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("TransNum"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("ApplyPaymentMethod"), TDbFieldType::ftByte, 3, 0, false);
    b.Index(QStringLiteral("IdxFK"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Account Id"))
        .Key(QStringLiteral("SubAccount Id"))
        .Key(QStringLiteral("Period"))
        .Key(QStringLiteral("TransNum"));
    // The source names are spelled Account Id and TransNum, while Transact has Account ID and
    // Trans Num. The match is by position in Key3, so the difference is harmless to the reference,
    // but code that handles both tables must use each one's own names.
    b.Reference(QStringLiteral("Transact"), QStringLiteral("Key3"))
        .Source(QStringLiteral("Account Id"))
        .Source(QStringLiteral("SubAccount Id"))
        .Source(QStringLiteral("Period"))
        .Source(QStringLiteral("TransNum"))
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

// Holds a longer note for a transaction, one row per transaction key, much as DissectMem does for
// lines. No reference ties it to Transact and the cascade there does not include it, so code that
// deletes a transaction must remove the note itself.
TnxDataDictionaryPtr nxcgTransMem()
{
    TnxDictionaryBuilder b(QStringLiteral("TransMem"));
    b.Field(QStringLiteral("Account Id"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("SubAccount ID"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Period"), TDbFieldType::ftDateTime, 0, 0, false)
        .Default(QVariant(QStringLiteral("12:00:00 AM")));
    b.Field(QStringLiteral("TransNum"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("Notes"), TDbFieldType::ftShortString, 200, 0, false);
    // All four segments have defaults, so a note saved without any of them takes the key 0, 0,
    // midnight, 0, and a second such note fails on uniqueness.
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Account Id"))
        .Key(QStringLiteral("SubAccount ID"))
        .Key(QStringLiteral("Period"))
        .Key(QStringLiteral("TransNum"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgTransPayments()
{
    TnxDictionaryBuilder b(QStringLiteral("TransPayments"));
    b.Field(QStringLiteral("Applied"), TDbFieldType::ftBoolean, 0, 0, true);
    b.Field(QStringLiteral("Account ID"), TDbFieldType::ftInt32, 10, 0, true);
    b.Field(QStringLiteral("SubAccount ID"), TDbFieldType::ftInt32, 10, 0, true);
    b.Field(QStringLiteral("Period"), TDbFieldType::ftDateTime, 0, 0, true);
    b.Field(QStringLiteral("Trans Num"), TDbFieldType::ftInt32, 5, 0, true);
    // The three To columns are optional, so an amount can be stored before it is assigned to a
    // line.
    b.Field(QStringLiteral("ToPeriod"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("ToTransNum"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("ToDissectCount"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Payment"), TDbFieldType::ftDouble, 10, 0, true);
    // Transact's cascade delete finds payment rows through this index. Duplicates are needed
    // because one transaction can be spread over several lines.
    b.Index(QStringLiteral("KeyPayment"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Account ID"))
        .Key(QStringLiteral("SubAccount ID"))
        .Key(QStringLiteral("Period"))
        .Key(QStringLiteral("Trans Num"));
    // The reverse view: starting from a dissection line, it gives the payments made towards it.
    // Rows without a target share null values in the last three segments.
    b.Index(QStringLiteral("KeyDissect"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Account ID"))
        .Key(QStringLiteral("SubAccount ID"))
        .Key(QStringLiteral("ToPeriod"))
        .Key(QStringLiteral("ToTransNum"))
        .Key(QStringLiteral("ToDissectCount"));
    // KeyPayment with Applied in front, so applied and unapplied rows can be read separately in
    // the same order.
    b.Index(QStringLiteral("KeyPaymentApplied"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Applied"))
        .Key(QStringLiteral("Account ID"))
        .Key(QStringLiteral("SubAccount ID"))
        .Key(QStringLiteral("Period"))
        .Key(QStringLiteral("Trans Num"));
    // Covers both sides of a payment along with Applied, leaving out just the Payment amount. It
    // uses idNull, like the feed index in BankTransact, and here too some key columns are
    // optional. Because Applied is included, an applied and an unapplied row for the same pair
    // count as different keys.
    b.Index(QStringLiteral("KeyAll"), TDbIndexDups::idNull)
        .Key(QStringLiteral("Applied"))
        .Key(QStringLiteral("Account ID"))
        .Key(QStringLiteral("SubAccount ID"))
        .Key(QStringLiteral("Period"))
        .Key(QStringLiteral("Trans Num"))
        .Key(QStringLiteral("ToPeriod"))
        .Key(QStringLiteral("ToTransNum"))
        .Key(QStringLiteral("ToDissectCount"));
    b.Reference(QStringLiteral("Transact"), QStringLiteral("Key3"))
        .Source(QStringLiteral("Account ID"))
        .Source(QStringLiteral("SubAccount ID"))
        .Source(QStringLiteral("Period"))
        .Source(QStringLiteral("Trans Num"))
        .Action(TDbReferenceAction::raTargetRequired);
    // The sources match Dissect's Key1 by position: the shared account and subaccount, then
    // ToPeriod, ToTransNum and ToDissectCount. The true argument is given just for these last
    // three, the optional ones. When a target is filled in, that line must already exist, so the
    // stored order is account, transaction, line, then payment.
    b.Reference(QStringLiteral("Dissect"), QStringLiteral("Key1"))
        .Source(QStringLiteral("Account ID"))
        .Source(QStringLiteral("SubAccount ID"))
        .Source(QStringLiteral("ToPeriod"), true)
        .Source(QStringLiteral("ToTransNum"), true)
        .Source(QStringLiteral("ToDissectCount"), true)
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}
