/*
 * Checks that the access control manager keeps permissions, roles, access items, item sets and
 * guest companies correct in the dataset. Each test prepares rows or objects, changes what the
 * manager hands out and passes it back to be stored. Results are then read with plain SQL through
 * Count and Bits, or by asking the manager again, so an edit that stayed in memory is noticed.
 */
#include "access/tests/UacTestSupport.h"

namespace {

class UacUpkeepTest : public UacDatasetTest
{
protected:
    // Reads the first column of the first row, so it serves for any single number and not just for
    // COUNT. An empty result gives -1, which no COUNT can return.
    int Count(const QString& aSql, const QVariantList& aValues = {})
    {
        QSqlQuery q = fDb->Execute(aSql, aValues);
        return q.next() ? q.value(0).toInt() : -1;
    }

    // -1 means that the role has no row for the item, 0 that the row is there without rights. The
    // proxy test needs the difference: rights taken back must leave rows holding 0.
    int Bits(int aRoleID, int aAccessItemID)
    {
        QSqlQuery q = fDb->Execute(QStringLiteral("SELECT \"AccessTypes\" FROM \"Permission\" "
                                                  "WHERE \"RoleID\" = ? AND \"AccessItemID\" = ?"),
                                   {aRoleID, aAccessItemID});
        return q.next() ? q.value(0).toInt() : -1;
    }
};

TEST_P(UacUpkeepTest, WritingAProxysPermissionWritesTheItemsItStandsFor)
{
    AddRole(2, QStringLiteral("Clerk"), true);
    // Proxy 21 stands for item 23 with bits 4 and for item 73 with bit 1. The items receive these
    // bits, not the proxy's own: allowing 21 stores 1, 4 and 1.
    Sql(QStringLiteral("INSERT INTO \"AccessItemProxyItems\" (\"ProxyID\", \"AccessItemID\", "
                       "\"AccessTypes\") VALUES (21, 23, 4), (21, 73, 1)"));
    TUACManager& manager = Manager();
    auto permissions = manager.GetPermissionsForRole(2);
    TPermission* proxy = permissions->Find(21);
    ASSERT_NE(nullptr, proxy);
    EXPECT_TRUE(proxy->AccessItem()->Proxy());
    EXPECT_EQ(21, permissions->Find(23)->AccessItem()->ProxiedBy());

    proxy->AccessTypeContainer().SetAccessTypes(atAllowed, false);
    EXPECT_EQ(usModified, proxy->AccessTypeContainer().Status());
    // SetAccessTypes changes only the object and marks it modified. UpdatePermission writes the
    // rows and sets the status back, so the same object can be edited again below.
    manager.UpdatePermission(*proxy);
    EXPECT_EQ(usUnmodified, proxy->AccessTypeContainer().Status());
    EXPECT_EQ((QList<int>{1, 4, 1}), (QList<int>{Bits(2, 21), Bits(2, 23), Bits(2, 73)}));

    proxy->AccessTypeContainer().SetAccessTypes(0, false);
    manager.UpdatePermission(*proxy);
    EXPECT_EQ((QList<int>{0, 0, 0}), (QList<int>{Bits(2, 21), Bits(2, 23), Bits(2, 73)}));
}

TEST_P(UacUpkeepTest, DataPermissionsOfVanishedValuesAreRemovedFromEveryRole)
{
    AddRole(2, QStringLiteral("Clerk"), true);
    AddDataValue(70, 3, QStringLiteral("North"));
    GrantDataValue(2, 70, 3, atAllowed);
    // Values 50 and 51 have grants but no data value behind them. Two roles by two values make
    // four such rows, five together with North's.
    for (const int role : {1, 2})
        for (const int value : {50, 51})
            GrantDataValue(role, 70, value, atAllowed);
    TUACManager& manager = Manager();
    auto permissions = manager.GetPermissionsForRole(2);
    const TUACDataValue* north = permissions->Find(70)->AccessItem()->DataValueList().Find(3);
    ASSERT_NE(nullptr, north);
    EXPECT_TRUE(north->ExistsInPermissionData());
    // Only role 2 was asked for, yet the stale rows of role 1 must be gone as well: of five rows,
    // North's is left.
    EXPECT_EQ(1, Count(QStringLiteral("SELECT COUNT(*) FROM \"PermissionData\"")));

    // A value's own bits are written, changed and taken back for the role.
    TUACDataValue& value = *permissions->Find(70)->AccessItem()->DataValueList().Find(3);
    value.AccessTypeContainer()->SetAccessTypes(atAllowed | atRead, false);
    manager.UpdatePermissionData(value);
    EXPECT_EQ(atAllowed | atRead,
              TAccessTypes(Count(QStringLiteral("SELECT \"AccessTypes\" FROM \"PermissionData\" "
                                                "WHERE \"RoleID\" = 2 AND \"DataValueID\" = 3"))));
    // The row goes and the flag on this same object is cleared, without a reload.
    manager.DeletePermissionData(value);
    EXPECT_FALSE(value.ExistsInPermissionData());
    EXPECT_EQ(0, Count(QStringLiteral("SELECT COUNT(*) FROM \"PermissionData\"")));
}

TEST_P(UacUpkeepTest, RolesAccessItemsAndSetsAreKept)
{
    TUACManager& manager = Manager();
    const int32_t role =
        manager.AddRole(QStringLiteral("Bookkeeper"), QStringLiteral("Books"), 5, 1, false);
    EXPECT_GT(role, 1);
    // The new role must have as many permission rows as role 1. Comparing two counts keeps the
    // test independent of how many items the dataset holds.
    EXPECT_EQ(
        Count(QStringLiteral("SELECT COUNT(*) FROM \"Permission\" WHERE \"RoleID\" = 1")),
        Count(QStringLiteral("SELECT COUNT(*) FROM \"Permission\" WHERE \"RoleID\" = ?"), {role}));
    EXPECT_FALSE(manager.IsRoleAssigned(role));
    EXPECT_TRUE(manager.IsRoleAssigned(1));
    auto stored = manager.GetRole(role);
    ASSERT_NE(nullptr, stored);
    stored->IsEnabled = false;
    stored->RoleName = QStringLiteral("Old bookkeeper");
    // Up to this call the new name and the disabled state exist only in the object.
    manager.UpdateRole(*stored);
    auto roles = manager.GetAllRoles();
    ASSERT_EQ(2, roles->Count());
    EXPECT_EQ(QStringLiteral("Administrator"), roles->GetRole(0)->RoleName);
    EXPECT_FALSE(roles->Find(QStringLiteral("old BOOKKEEPER"))->IsEnabled);
    manager.DeleteRole(role);
    EXPECT_EQ(nullptr, manager.GetRole(role));
    EXPECT_EQ(0, Count(QStringLiteral("SELECT COUNT(*) FROM \"Permission\" WHERE \"RoleID\" = ?"),
                       {role}));

    // The set is built with id 0; the id to use from here on is the one returned. The same goes
    // for the item below.
    const int32_t set = manager.AddAccessItemSet(TAccessItemSet(0, QStringLiteral("Crops"), 1, 2));
    EXPECT_FALSE(manager.IsAccessItemSetAssigned(set));
    TAccessItem item(0, QStringLiteral("Harvests"), aitTask, atAllowed, 1, set, QString(),
                     QString(), 20);
    const int32_t id = manager.AddAccessItem(item);
    EXPECT_TRUE(manager.IsAccessItemSetAssigned(set));
    // Carries the stored item's id with another name and set 1. After the update the new set has
    // no item left, so it can be deleted while the item still exists.
    TAccessItem moved(id, QStringLiteral("Harvest records"), aitTask, atAllowed, 1, 1, QString(),
                      QString(), 20);
    manager.UpdateAccessItem(moved);
    EXPECT_FALSE(manager.IsAccessItemSetAssigned(set));
    EXPECT_EQ(QStringLiteral("Harvest records"),
              manager.GetAllAccessItems()->Find(id)->AccessItemName());
    EXPECT_NE(nullptr, manager.GetAllAccessItemSets()->Find(QStringLiteral("crops")));
    manager.DeleteAccessItemSet(set);
    EXPECT_EQ(nullptr, manager.GetAllAccessItemSets()->Find(set));
    manager.DeleteAccessItem(moved);
    EXPECT_EQ(nullptr, manager.GetAllAccessItems()->Find(id));
}

TEST_P(UacUpkeepTest, GuestCompaniesAreWrittenByTheirEditStates)
{
    TCoPermittedList_D& companies = Manager().Companies();
    companies.AddNewCompany(QStringLiteral("zeta"));
    companies.AddNewCompany(QStringLiteral("Alpha"));
    companies.AddNewCompany(QStringLiteral("mid"));
    companies.PutAll();
    // Reloading shows what was stored and in which order: Alpha comes first although it was added
    // second.
    companies.GetAll();
    ASSERT_EQ(3, companies.Count());
    EXPECT_EQ(QStringLiteral("Alpha"), companies.GetCompany(0).Code());
    EXPECT_EQ(esExisting, companies.GetCompany(0).EditState());
    // This is a copy, so the changes reach the list only through SetCompany, and the database only
    // through PutAll.
    TGuestCompany renamed = companies.GetCompany(1);
    renamed.SetCode(QStringLiteral("Middle"));
    renamed.SetEditState(esModified);
    companies.SetCompany(1, renamed);
    TGuestCompany gone = companies.GetCompany(2);
    // The code was stored as "zeta"; the deletion must find it in spite of the different case.
    gone.SetCode(QStringLiteral("ZETA"));
    gone.SetEditState(esDeleted);
    companies.SetCompany(2, gone);
    companies.PutAll();
    companies.GetAll();
    ASSERT_EQ(2, companies.Count());
    EXPECT_EQ(QStringLiteral("Middle"), companies.GetCompany(1).Code());
}

// Tests written with TEST_P run only once their suite is instantiated; without this line none of
// the above would be executed.
QV_ON_EACH_ENGINE(UacUpkeepTest);

} // namespace
