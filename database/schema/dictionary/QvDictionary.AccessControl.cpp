// Generated table definitions; edit with care: the order of fields, indices, key fields and
// references is the stored layout of every dataset.

#include "database/schema/dictionary/QvDictionaryTables.h"

// Parent table of the proxy rows. Its two references name indices of AccessItemProxyItems by their
// text, so renaming an index there means changing it here too.
TnxDataDictionaryPtr nxcgAccessItem()
{
    TnxDictionaryBuilder b(QStringLiteral("AccessItem"));
    b.Encrypt();
    b.Field(QStringLiteral("AccessItemID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("AccessItemName"), TDbFieldType::ftShortString, 64, 0, true);
    b.Field(QStringLiteral("AccessItemType"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("RelevantAccessTypes"), TDbFieldType::ftInt64, 10, 0, true);
    b.Field(QStringLiteral("Rank"), TDbFieldType::ftWord32, 10, 0, false);
    // AccessItemID is the unique key that the target-required references of AccessItemProxyItems
    // look up.
    b.Index(QStringLiteral("idxAccessItemID"), TDbIndexDups::idNone)
        .Key(QStringLiteral("AccessItemID"));
    // Orders items by Rank first and by name within equal ranks: (1, "B") comes before (2, "A").
    // Duplicates are allowed, so neither ranks nor names have to be distinct.
    b.Index(QStringLiteral("idxOrderAccessItemName"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Rank"))
        .Key(QStringLiteral("AccessItemName"));
    b.Index(QStringLiteral("idxAccessItemName"), TDbIndexDups::idAll)
        .Key(QStringLiteral("AccessItemName"));
    // The same proxy table is referenced twice because an item can appear there in either role.
    // This reference matches the item's ID against AccessItemID, the key of AccessItemUnique, and
    // the next one matches it against ProxyID. Deleting item 7 therefore removes the row where 7
    // is proxied as well as all rows where 7 is the proxy, and a changed ID is carried into both
    // columns.
    b.Reference(QStringLiteral("AccessItemProxyItems"), QStringLiteral("AccessItemUnique"))
        .Source(QStringLiteral("AccessItemID"))
        .Action(TDbReferenceAction::raCascadeDelete)
        .Action(TDbReferenceAction::raCascadeModify);
    b.Reference(QStringLiteral("AccessItemProxyItems"), QStringLiteral("ProxyID"))
        .Source(QStringLiteral("AccessItemID"))
        .Action(TDbReferenceAction::raCascadeDelete)
        .Action(TDbReferenceAction::raCascadeModify);
    return b.Finish();
}

// An item may have several rows here, since its index allows duplicates. The table declares no
// reference, so no integrity trigger checks on insert that the AccessItemID exists.
TnxDataDictionaryPtr nxcgAccessItemDataFunction()
{
    TnxDictionaryBuilder b(QStringLiteral("AccessItemDataFunction"));
    b.Encrypt();
    b.Field(QStringLiteral("AccessItemID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("ValuesFunctionName"), TDbFieldType::ftShortString, 64, 0, true);
    b.Index(QStringLiteral("idxAccessItemID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("AccessItemID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgAccessItemDataList()
{
    TnxDictionaryBuilder b(QStringLiteral("AccessItemDataList"));
    b.Encrypt();
    b.Field(QStringLiteral("AccessItemID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("DataValueID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("DataValue"), TDbFieldType::ftShortString, 64, 0, true);
    b.Field(QStringLiteral("IntData1"), TDbFieldType::ftInt32, 5, 0, false);
    b.Field(QStringLiteral("IntData2"), TDbFieldType::ftInt32, 5, 0, false);
    b.Field(QStringLiteral("StrData1"), TDbFieldType::ftShortString, 255, 0, false);
    b.Field(QStringLiteral("Rank"), TDbFieldType::ftWord32, 10, 0, false);
    // Lists the values of one item in Rank order, with DataValue deciding between equal ranks.
    // AccessItemID has to stay the leading key, or the values of different items would be
    // interleaved.
    b.Index(QStringLiteral("idxRank"), TDbIndexDups::idAll)
        .Key(QStringLiteral("AccessItemID"))
        .Key(QStringLiteral("Rank"))
        .Key(QStringLiteral("DataValue"));
    // Uniqueness rests on the value's text within its item, not on DataValueID: items 3 and 4 may
    // both hold "A", but item 3 cannot hold it twice.
    b.Index(QStringLiteral("idxPK"), TDbIndexDups::idNone)
        .Key(QStringLiteral("AccessItemID"))
        .Key(QStringLiteral("DataValue"));
    return b.Finish();
}

// Maps items to the item that stands proxy for them. One proxy may serve many items, but each item
// has at most one proxy: (ProxyID 10, AccessItemID 21) and (10, 22) can coexist, after which (11,
// 21) is refused by AccessItemUnique.
TnxDataDictionaryPtr nxcgAccessItemProxyItems()
{
    TnxDictionaryBuilder b(QStringLiteral("AccessItemProxyItems"));
    b.Encrypt();
    b.Field(QStringLiteral("ProxyID"), TDbFieldType::ftWord32, 10, 0, true,
            QStringLiteral("Proxy AccessItem.AccessItemID"));
    b.Field(QStringLiteral("AccessItemID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("AccessTypes"), TDbFieldType::ftInt64, 10, 0, true);
    b.Index(QStringLiteral("ProxyID"), TDbIndexDups::idAll).Key(QStringLiteral("ProxyID"));
    b.Index(QStringLiteral("AccessItemUnique"), TDbIndexDups::idNone,
            QStringLiteral("an AccessItem can only be proxied once"))
        .Key(QStringLiteral("AccessItemID"));
    // Both columns must name existing AccessItem rows, and each gets its own reference to the same
    // target index. The proxy and the proxied item therefore have to be stored before the row that
    // joins them, and changing either column repeats the check.
    b.Reference(QStringLiteral("AccessItem"), QStringLiteral("idxAccessItemID"))
        .Source(QStringLiteral("ProxyID"))
        .Action(TDbReferenceAction::raTargetRequired);
    b.Reference(QStringLiteral("AccessItem"), QStringLiteral("idxAccessItemID"))
        .Source(QStringLiteral("AccessItemID"))
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

// The name is what must be unique in this table, through idxSetName; a second set with an existing
// SetName is refused.
TnxDataDictionaryPtr nxcgAccessItemSet()
{
    TnxDictionaryBuilder b(QStringLiteral("AccessItemSet"));
    b.Encrypt();
    b.Field(QStringLiteral("SetID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("SetName"), TDbFieldType::ftShortString, 64, 0, false);
    b.Field(QStringLiteral("ModuleID"), TDbFieldType::ftWord32, 10, 0, false);
    b.Field(QStringLiteral("Rank"), TDbFieldType::ftWord32, 10, 0, false);
    b.Index(QStringLiteral("idxRank"), TDbIndexDups::idAll)
        .Key(QStringLiteral("SetName"))
        .Key(QStringLiteral("Rank"));
    b.Index(QStringLiteral("idxSetID"), TDbIndexDups::idAll).Key(QStringLiteral("SetID"));
    b.Index(QStringLiteral("idxSetName"), TDbIndexDups::idNone).Key(QStringLiteral("SetName"));
    return b.Finish();
}

// Many-to-many link between sets and items. The unique pair stops an item from entering the same
// set twice, while still letting it belong to several sets. With SetID leading, the index finds
// the items of a set directly, but not the sets of an item.
TnxDataDictionaryPtr nxcgAccessItemSetLink()
{
    TnxDictionaryBuilder b(QStringLiteral("AccessItemSetLink"));
    b.Encrypt();
    b.Field(QStringLiteral("SetID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("AccessItemID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Index(QStringLiteral("idxPK"), TDbIndexDups::idNone)
        .Key(QStringLiteral("SetID"))
        .Key(QStringLiteral("AccessItemID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgCoPermitted()
{
    TnxDictionaryBuilder b(QStringLiteral("CoPermitted"));
    b.Field(QStringLiteral("ID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Code"), TDbFieldType::ftShortString, 10, 0, true);
    // Code is unique here and its key is given an explicit kind, where the other keys in these
    // definitions take the builder's default.
    b.Index(QStringLiteral("CodeKey"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Code"), TnxKeyFieldKind::kfBasicText, true);
    // Refers to the index by name, so it has to follow any renaming of CodeKey.
    b.DefaultIndex(QStringLiteral("CodeKey"));
    return b.Finish();
}

// Holds pairs of roles. The unique key is ordered, so (2, 5) and (5, 2) count as different keys;
// the table does not settle which role goes first, and a reader cannot assume it.
TnxDataDictionaryPtr nxcgMutExRoles()
{
    TnxDictionaryBuilder b(QStringLiteral("MutExRoles"));
    b.Encrypt();
    b.Field(QStringLiteral("Role1ID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("Role2ID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Index(QStringLiteral("idxPK"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Role1ID"))
        .Key(QStringLiteral("Role2ID"));
    return b.Finish();
}

// One row per role and item, so a change of access types updates the existing row and cannot add a
// second. AccessTypes has the same 64-bit type as RelevantAccessTypes in AccessItem and must keep
// pace with it.
TnxDataDictionaryPtr nxcgPermission()
{
    TnxDictionaryBuilder b(QStringLiteral("Permission"));
    b.Encrypt();
    b.Field(QStringLiteral("RoleID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("AccessItemID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("AccessTypes"), TDbFieldType::ftInt64, 10, 0, false);
    b.Index(QStringLiteral("idxRoleID"), TDbIndexDups::idAll).Key(QStringLiteral("RoleID"));
    b.Index(QStringLiteral("idxRoleIDAccessItemID"), TDbIndexDups::idNone)
        .Key(QStringLiteral("RoleID"))
        .Key(QStringLiteral("AccessItemID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgPermissionData()
{
    TnxDictionaryBuilder b(QStringLiteral("PermissionData"));
    b.Encrypt();
    b.Field(QStringLiteral("RoleID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("AccessItemID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("DataValueID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("AccessTypes"), TDbFieldType::ftInt64, 10, 0, true);
    // Adds the data value to the role and item, so (2, 7, 1) and (2, 7, 2) can stand side by side
    // while a second (2, 7, 1) is refused. The key order also lets a search on role alone, or on
    // role and item, use the leading fields.
    b.Index(QStringLiteral("idxPK"), TDbIndexDups::idNone)
        .Key(QStringLiteral("RoleID"))
        .Key(QStringLiteral("AccessItemID"))
        .Key(QStringLiteral("DataValueID"));
    return b.Finish();
}

// Module IDs and names are each unique on their own, whereas Rank may repeat and so gives no fixed
// order between modules of equal rank.
TnxDataDictionaryPtr nxcgQvModule()
{
    TnxDictionaryBuilder b(QStringLiteral("QvModule"));
    b.Encrypt();
    b.Field(QStringLiteral("ModuleID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("ModuleName"), TDbFieldType::ftShortString, 32, 0, true);
    b.Field(QStringLiteral("Rank"), TDbFieldType::ftWord32, 10, 0, false);
    b.Index(QStringLiteral("idxRank"), TDbIndexDups::idAll).Key(QStringLiteral("Rank"));
    b.Index(QStringLiteral("idxModuleName"), TDbIndexDups::idNone)
        .Key(QStringLiteral("ModuleName"));
    b.Index(QStringLiteral("idxModuleID"), TDbIndexDups::idNone).Key(QStringLiteral("ModuleID"));
    return b.Finish();
}

// Role declares no references, so deleting or re-keying a role sets off no integrity trigger of
// its own. Code that does either must itself account for rows elsewhere that hold the RoleID.
TnxDataDictionaryPtr nxcgRole()
{
    TnxDictionaryBuilder b(QStringLiteral("Role"));
    b.Encrypt();
    // RoleDescription alone is declared with a length of 8192, so a full row with its other fields
    // goes beyond that; weigh the block size whenever this field is widened.
    b.BlockSize(16384);
    b.Field(QStringLiteral("RoleID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("RoleName"), TDbFieldType::ftShortString, 64, 0, true);
    b.Field(QStringLiteral("RoleDescription"), TDbFieldType::ftNullString, 8192, 0, false);
    // A role stored without an explicit value starts enabled, is not a template and has Flags 0.
    b.Field(QStringLiteral("IsEnabled"), TDbFieldType::ftBoolean, 0, 0, true)
        .Default(QVariant(true));
    b.Field(QStringLiteral("IsTemplate"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(false));
    b.Field(QStringLiteral("Rank"), TDbFieldType::ftWord32, 10, 0, false);
    b.Field(QStringLiteral("Flags"), TDbFieldType::ftWord32, 5, 0, false).Default(QVariant(0));
    b.Index(QStringLiteral("idxRank"), TDbIndexDups::idAll).Key(QStringLiteral("Rank"));
    b.Index(QStringLiteral("idxRoleID"), TDbIndexDups::idNone).Key(QStringLiteral("RoleID"));
    b.Index(QStringLiteral("idxRoleName"), TDbIndexDups::idNone).Key(QStringLiteral("RoleName"));
    return b.Finish();
}

// Name and value pairs with one row per PropName, because the index refuses duplicates. Values are
// kept as text whatever they mean, so readers have to convert them.
TnxDataDictionaryPtr nxcgUACConfig()
{
    TnxDictionaryBuilder b(QStringLiteral("UACConfig"));
    b.Encrypt();
    b.Field(QStringLiteral("PropName"), TDbFieldType::ftShortString, 64, 0, false);
    b.Field(QStringLiteral("PropValue"), TDbFieldType::ftNullString, 1024, 0, false);
    b.Index(QStringLiteral("IdxPropName"), TDbIndexDups::idNone).Key(QStringLiteral("PropName"));
    return b.Finish();
}

// The references below decide what happens to dependent rows when a user is deleted or re-keyed.
// Note rows hold the delete back, while the other three targets are removed along with the user.
TnxDataDictionaryPtr nxcgUser()
{
    TnxDictionaryBuilder b(QStringLiteral("User"));
    b.Encrypt();
    b.Field(QStringLiteral("UserID"), TDbFieldType::ftAutoInc, 10, 0, false, QStringLiteral(" "));
    b.Field(QStringLiteral("UserName"), TDbFieldType::ftShortString, 320, 0, true);
    b.Field(QStringLiteral("GivenName"), TDbFieldType::ftShortString, 128, 0, false);
    b.Field(QStringLiteral("Surname"), TDbFieldType::ftShortString, 128, 0, false);
    b.Field(QStringLiteral("Password"), TDbFieldType::ftShortString, 255, 0, false);
    b.Field(QStringLiteral("PayrollUserName"), TDbFieldType::ftShortString, 320, 0, false);
    b.Field(QStringLiteral("OnlineAccountId"), TDbFieldType::ftShortString, 255, 0, false);
    b.Field(QStringLiteral("OnlineAccountEmail"), TDbFieldType::ftShortString, 255, 0, false);
    b.Field(QStringLiteral("IsEnabled"), TDbFieldType::ftBoolean, 0, 0, true)
        .Default(QVariant(true));
    b.Field(QStringLiteral("IsSysDefdUser"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(false));
    b.Field(QStringLiteral("MustChangePassword"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(false));
    b.Index(QStringLiteral("idxUserID"), TDbIndexDups::idNone).Key(QStringLiteral("UserID"));
    b.Index(QStringLiteral("idxUserName"), TDbIndexDups::idNone).Key(QStringLiteral("UserName"));
    // PNotes is referenced through two indices, and a match in either one blocks the delete: user
    // 5 cannot go while any note is found under 5 in idxUserIDCreate or idxUserIDModify. A changed
    // UserID is instead carried into the notes.
    b.Reference(QStringLiteral("PNotes"), QStringLiteral("idxUserIDCreate"))
        .Source(QStringLiteral("UserID"))
        .Action(TDbReferenceAction::raBlockDelete)
        .Action(TDbReferenceAction::raCascadeModify);
    b.Reference(QStringLiteral("PNotes"), QStringLiteral("idxUserIDModify"))
        .Source(QStringLiteral("UserID"))
        .Action(TDbReferenceAction::raCascadeModify)
        .Action(TDbReferenceAction::raBlockDelete);
    b.Reference(QStringLiteral("Dashboards"), QStringLiteral("OwnerID"))
        .Source(QStringLiteral("UserID"))
        .Action(TDbReferenceAction::raCascadeDelete)
        .Action(TDbReferenceAction::raCascadeModify);
    b.Reference(QStringLiteral("QvStart"), QStringLiteral("idxUserID"))
        .Source(QStringLiteral("UserID"))
        .Action(TDbReferenceAction::raCascadeDelete)
        .Action(TDbReferenceAction::raCascadeModify);
    // Only deletion is declared here, so the options go with a deleted user but no trigger carries
    // a changed UserID into them, unlike the four references above.
    b.Reference(QStringLiteral("AppOptions"), QStringLiteral("idx_UserId"))
        .Source(QStringLiteral("UserID"))
        .Action(TDbReferenceAction::raCascadeDelete);
    return b.Finish();
}

// Many-to-many link that gives users their roles; the unique pair keeps a role from being given
// twice to one user. UserID leads, so the roles of a user are found through the index without
// scanning the table.
TnxDataDictionaryPtr nxcgUserRole()
{
    TnxDictionaryBuilder b(QStringLiteral("UserRole"));
    b.Encrypt();
    b.Field(QStringLiteral("UserID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("RoleID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Index(QStringLiteral("idxPK"), TDbIndexDups::idNone)
        .Key(QStringLiteral("UserID"))
        .Key(QStringLiteral("RoleID"));
    return b.Finish();
}
