/*
 * Checks how access declarations decide over calls and data: texts such as "r=(901)" are read into
 * item lists, a data source passes or refuses a method by the rights of the logged-in role, and
 * data declarations become filters that keep only rows of permitted values. The fixture fills a
 * dataset with roles, users and grants, LoggedIn logs one of the users in, and ClerkAuth wraps
 * that login for the data sources under test. The last test resolves the same services through the
 * global container, where the answers change once a manager for the open dataset exists.
 */
#include "access/tests/UacTestSupport.h"

#include "access/UacAuth.h"
#include "access/UacRegModule.h"
#include "core/base/RtlExcept.h"
#include "platform/db/DbTable.h"
#include "platform/ioc/ServiceLocator.h"

namespace {

TEST(UacAuthDeclaration, ListsAndDataFieldsAreReadFromTheDeclarationTexts)
{
    // Spaces around "=" and between groups do not matter, and a pair in quotes may have a space in
    // its field name. The doubled 3 in the update list is kept once, while item 12 counts in both
    // the create and the read list, so the total is 2 + 1 + 2 + 1 = 6.
    const TAuth auth(QStringLiteral("c=(12,14) r = (12) u=(3,3,4) d=(7)"),
                     QStringLiteral("70=PropertyID, 12=ID \"5=Trans ID\""));
    EXPECT_EQ(QList<int32_t>({12, 14}), auth.CreateAccessItems());
    EXPECT_EQ(QList<int32_t>({12}), auth.ReadAccessItems());
    EXPECT_EQ(QList<int32_t>({3, 4}), auth.UpdateAccessItems());
    EXPECT_EQ(QList<int32_t>({7}), auth.DeleteAccessItems());
    EXPECT_EQ(6, auth.AccessItemCount());
    const QMap<int32_t, QString> data{{70, QStringLiteral("PropertyID")},
                                      {12, QStringLiteral("ID")},
                                      {5, QStringLiteral("Trans ID")}};
    EXPECT_EQ(data, auth.AccessItemsData());

    EXPECT_EQ(0, TAuth().AccessItemCount());
    // Malformed declarations raise at construction: an item that is no number is a conversion
    // error, and a second field for the same item is a list error.
    EXPECT_THROW(TAuth(QString(), QStringLiteral("x=ID")), EConvertError);
    EXPECT_THROW(TAuth(QString(), QStringLiteral("12=ID 12=Code")), EListError);

    QString filter;
    // The first term goes into the empty filter as it is, and each later one is put behind " OR ",
    // so one field can be matched against several values.
    TUACAuthD::AddFilterTerm(QStringLiteral("ID"), 3, filter);
    TUACAuthD::AddFilterTerm(QStringLiteral("ID"), 9, filter);
    EXPECT_EQ(QStringLiteral("ID = 3 OR ID = 9"), filter);
    // Both sides are bracketed because AND binds tighter than OR. Without the brackets the text
    // would read as A=1 OR (B=1 AND C=2) OR D=2, and a row with A=1 would pass whatever C and D
    // are. An empty side returns the other one unchanged.
    EXPECT_EQ(QStringLiteral("(A=1 OR B=1) AND (C=2 OR D=2)"),
              JoinFilters(QStringLiteral("A=1 OR B=1"), QStringLiteral("C=2 OR D=2")));
    EXPECT_EQ(QStringLiteral("C=2"), JoinFilters(QString(), QStringLiteral("C=2")));
    EXPECT_EQ(QStringLiteral("A=1"), JoinFilters(QStringLiteral("A=1"), QString()));
}

// A data source with declarations of its own, and a declared method that returns a dataset.
class TTaskSource : public TUACAuthD
{
public:
    using TUACAuthD::DeclareClassAuth;
    using TUACAuthD::DeclareMethodAuth;
    using TUACAuthD::TUACAuthD;

    TDbTable* GetTasks(TDbTable* aTasks)
    {
        // Runs before the dataset is touched: a refused call leaves by EUACNotAuthorisedException,
        // so the caller gets no table back. The name given here and to FilterDataset must be the
        // one the declarations were made under.
        CheckCall(QStringLiteral("GetTasks"));
        FilterDataset(QStringLiteral("GetTasks"), aTasks);
        return aTasks;
    }
};

// A clerk at level Basic: item 901 read only, 902 read and delete; data item 912 with the
// values 3, 9 and 12, the last refused by its own bits; data item 913 with no value permitted.
class UacAuthTest : public UacDatasetTest
{
protected:
    void SetUp() override
    {
        UacDatasetTest::SetUp();
        // A skip raised in the base SetUp ends only that function, so this one has to stop by
        // itself before it writes to the dataset.
        if (IsSkipped())
            return;
        // The stored text "Standard" is the level the code knows as dslBasic, as the container
        // test shows.
        SetConfig(QStringLiteral("SecurityLevel"), QStringLiteral("Standard"));
        AddRole(2, QStringLiteral("Clerk"), true);
        AddRole(4, QStringLiteral("Visitor"), true);
        AddRole(5, QStringLiteral("Stranger"), true);
        AddUser({10, QStringLiteral("clerk"), QStringLiteral("clerk pass 1"), 2});
        AddUser({11, QStringLiteral("visitor"), QStringLiteral("visitor pass"), 4});
        AddUser({12, QStringLiteral("stranger"), QStringLiteral("stranger pass"), 5});
        AddAccessItem(901, QStringLiteral("Tasks"), aitTask);
        AddAccessItem(902, QStringLiteral("Journal"), aitTask);
        AddAccessItem(912, QStringLiteral("Locations"), aitDataList);
        AddAccessItem(913, QStringLiteral("Sheds"), aitDataList);
        Grant(2, 901, atRead);
        Grant(2, 902, atRead | atDelete);
        Grant(2, 912, atAllowed);
        Grant(2, 913, 0);
        // The three values get no bits for the role here, so the item's atAllowed applies to them;
        // the bits 0 given to value 12 further down then override it for that value alone.
        for (const int value : {3, 9, 12})
            AddDataValue(912, value, QStringLiteral("Location %1").arg(value));
        AddDataValue(913, 4, QStringLiteral("Shed"));
        GrantDataValue(2, 912, 12, 0);

        // The properties: the clerk may use all but 9, the visitor only 3, the stranger none.
        Grant(2, PropertyAccessItemID, atAllowed);
        // The visitor's item grants nothing, and only the bits on value 3 let that property
        // through. Role 5 gets no entry for the item at all, which covers a missing grant as
        // distinct from an empty one.
        Grant(4, PropertyAccessItemID, 0);
        for (const int value : {3, 9})
            AddDataValue(PropertyAccessItemID, value, QStringLiteral("Property %1").arg(value));
        GrantDataValue(2, PropertyAccessItemID, 9, 0);
        GrantDataValue(4, PropertyAccessItemID, 3, atAllowed);
        // The eight bound values fill the flags in column order: property 3 has livestock and
        // cropping on but mapping and weather off, and property 9 has all four on.
        Sql(QStringLiteral("INSERT INTO \"Property\" (\"PropertyID\", \"PropertyName\", "
                           "\"QvLiveStock\", \"QvMapping\", \"QvCropping\", \"QvWeather\") "
                           "VALUES (3, 'Home block', ?, ?, ?, ?), (9, 'Hill block', ?, ?, ?, ?)"),
            {true, false, true, false, true, true, true, true});
    }

    TUACManager& LoggedIn(const QString& aUserName, const QString& aPassword)
    {
        TUACManager& manager = Manager();
        QString error;
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot be
        // used in a function that returns one. The manager is therefore handed back even if the
        // login failed.
        EXPECT_EQ(urOk, manager.DoLogin(aUserName, aPassword, QString(), error, true));
        return manager;
    }

    std::shared_ptr<IRoleAuthorised> ClerkAuth()
    {
        return std::make_shared<TRoleAuth>(
            LoggedIn(QStringLiteral("clerk"), QStringLiteral("clerk pass 1")));
    }
};

TEST_P(UacAuthTest, DeclarationsPassByTheAccessTypesOfTheRole)
{
    // Each text in MethodAuth is a declaration of its own. Within one declaration a single granted
    // access is enough: "c=(901) r=(901)" passes by the read right although create is missing, and
    // "r=(999,901)" passes by 901 although the role has nothing for 999.
    struct TCase
    {
        const char* ClassAuth;
        QList<const char*> MethodAuth;
        bool Permitted;
    } cases[] = {
        {"", {}, true},
        {"", {""}, true},
        {"", {"c=(901)"}, false},
        {"", {"c=(901) r=(901)"}, true},
        {"", {"u=(901)"}, false},
        {"", {"d=(901)"}, false},
        {"", {"d=(902)"}, true},
        {"", {"r=(999)"}, false},
        {"", {"r=(999,901)"}, true},
        // Every declaration of a method must pass.
        {"", {"r=(901)", "c=(901)"}, false},
        // The class is asked first.
        {"c=(901)", {"r=(901)"}, false},
        {"r=(901)", {"r=(901)"}, true},
    };
    const auto auth = ClerkAuth();
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.ClassAuth) + " / " +
                     (c.MethodAuth.isEmpty() ? "" : c.MethodAuth.first()));
        // A new source for each case, because declarations add up in a source and those of an
        // earlier case would still count.
        TTaskSource source(auth);
        if (*c.ClassAuth)
            source.DeclareClassAuth(TAuth(QString::fromUtf8(c.ClassAuth)));
        for (const char* method : c.MethodAuth)
            source.DeclareMethodAuth(QStringLiteral("Run"), TAuth(QString::fromUtf8(method)));
        EXPECT_EQ(c.Permitted, source.CallPermitted(QStringLiteral("Run")));
        // Another method without declarations answers as the class does.
        EXPECT_EQ(!*c.ClassAuth || c.Permitted, source.CallPermitted(QStringLiteral("Other")));
    }

    TTaskSource refused(auth);
    refused.DeclareMethodAuth(QStringLiteral("GetTasks"), TAuth(QStringLiteral("c=(901)")));
    try {
        // No table is needed, as the check raises before the filtering. FAIL is reached only if
        // the call returned, and an exception of another type would pass the handler and fail the
        // test.
        refused.GetTasks(nullptr);
        FAIL() << "ran";
    } catch (const EUACNotAuthorisedException& e) {
        EXPECT_STREQ("Not authorised.", e.what());
    }

    // Nobody logged in, or no access control at all: a declared item is refused.
    Manager();
    TTaskSource nobody(std::make_shared<TRoleAuth>(*fManager));
    nobody.DeclareMethodAuth(QStringLiteral("Run"), TAuth(QStringLiteral("r=(901)")));
    EXPECT_FALSE(nobody.CallPermitted(QStringLiteral("Run")));
    // Without access control the refusal depends on the declaration: "Run" has one and is refused,
    // "Other" has none and passes.
    TTaskSource without(nullptr);
    without.DeclareMethodAuth(QStringLiteral("Run"), TAuth(QStringLiteral("r=(901)")));
    EXPECT_FALSE(without.CallPermitted(QStringLiteral("Run")));
    EXPECT_TRUE(without.CallPermitted(QStringLiteral("Other")));
}

TEST_P(UacAuthTest, AReturnedDatasetShowsOnlyTheRowsOfPermittedValuesUnderItsOwnFilter)
{
    TDbTableDef def;
    def.TableName = QStringLiteral("Tasks");
    for (const char* name : {"ID", "Active", "Archived"}) {
        TDbFieldDef field;
        field.Name = QString::fromLatin1(name);
        def.Fields.append(field);
    }
    fDb->CreateTable(def);
    // The table's own filter drops only 9/0/0, which leaves five rows. Of these the clerk loses
    // 12/1/1, whose value is refused, and 4/1/0, whose value item 912 does not list, so 3/1/0 and
    // 9/0/1 remain.
    Sql(QStringLiteral("INSERT INTO \"Tasks\" (\"ID\", \"Active\", \"Archived\") VALUES "
                       "(1, 1, 0), (3, 1, 0), (9, 0, 0), (9, 0, 1), (12, 1, 1), (4, 1, 0)"));
    TDbTable tasks(fDb.get());
    tasks.SetTableName(QStringLiteral("Tasks"));
    tasks.SetFilter(QStringLiteral("Active=1 OR Archived=1"));
    tasks.SetFiltered(true);
    tasks.Open();
    // Walks the table from the start on each call, so the result follows whatever filter is set at
    // that moment.
    const auto rows = [&tasks] {
        QStringList seen;
        for (tasks.First(); !tasks.Eof(); tasks.Next())
            seen << QStringLiteral("%1/%2/%3")
                        .arg(tasks.FieldValue(QStringLiteral("ID")).toInt())
                        .arg(tasks.FieldValue(QStringLiteral("Active")).toInt())
                        .arg(tasks.FieldValue(QStringLiteral("Archived")).toInt());
        return seen;
    };
    ASSERT_EQ(5, rows().size());

    const auto auth = ClerkAuth();
    TTaskSource source(auth);
    source.DeclareMethodAuth(QStringLiteral("GetTasks"),
                             TAuth(QStringLiteral("r=(901)"), QStringLiteral("912=ID")));
    QString filter;
    source.BuildDataFilter(source.MethodAuth(QStringLiteral("GetTasks")), filter);
    EXPECT_EQ(QStringLiteral("ID = 3 OR ID = 9"), filter);

    EXPECT_EQ(&tasks, source.GetTasks(&tasks));
    // The table's own condition holds an OR and has to be bracketed. Without that, every row with
    // Active=1 would pass, among them 12/1/1 and 4/1/0.
    EXPECT_EQ(QStringLiteral("(Active=1 OR Archived=1) AND (ID = 3 OR ID = 9)"), tasks.Filter());
    EXPECT_TRUE(tasks.Filtered());
    EXPECT_EQ(QStringList({QStringLiteral("3/1/0"), QStringLiteral("9/0/1")}), rows());

    // No dataset, or a method without data declarations: nothing to filter.
    EXPECT_EQ(nullptr, source.GetTasks(nullptr));
    source.FilterDataset(QStringLiteral("Other"), &tasks);
    EXPECT_EQ(QStringLiteral("(Active=1 OR Archived=1) AND (ID = 3 OR ID = 9)"), tasks.Filter());

    // A role that may see no value of the item sees no row, not every row.
    TTaskSource sheds(auth);
    sheds.DeclareMethodAuth(QStringLiteral("GetTasks"), TAuth(QString(), QStringLiteral("913=ID")));
    // Clears the filter left by the calls above, so that the expected text comes from the sheds
    // declaration alone. Filtering itself stays switched on.
    tasks.SetFilter(QString());
    sheds.GetTasks(&tasks);
    EXPECT_EQ(QStringLiteral("ID = -9999"), tasks.Filter());
    EXPECT_TRUE(rows().isEmpty());

    // Rows that a data source hands out one by one pass the same filter.
    EXPECT_TRUE(source.RowPermitted(QStringLiteral("GetTasks"), {{QStringLiteral("id"), 9}}));
    // Field names match without regard to case, as "id" above shows. A row that lacks the declared
    // field is refused like one with a refused value, so "Code" does not pass even with the
    // permitted value 3.
    EXPECT_FALSE(source.RowPermitted(QStringLiteral("GetTasks"), {{QStringLiteral("ID"), 12}}));
    EXPECT_FALSE(source.RowPermitted(QStringLiteral("GetTasks"), {{QStringLiteral("Code"), 3}}));
    EXPECT_TRUE(source.RowPermitted(QStringLiteral("Other"), {{QStringLiteral("ID"), 12}}));
    EXPECT_FALSE(sheds.RowPermitted(QStringLiteral("GetTasks"), {{QStringLiteral("ID"), 4}}));

    // A data declaration added at run time goes to the method's first declaration.
    source.AddUacFilter(QStringLiteral("GetTasks"), 912, QStringLiteral("id"));
    EXPECT_THROW(source.AddUacFilter(QStringLiteral("GetTasks"), 912, QStringLiteral("Code")),
                 EListError);
    EXPECT_THROW(source.AddUacFilter(QStringLiteral("Other"), 912, QStringLiteral("ID")),
                 EListError);
    source.AddUacFilter(QStringLiteral("GetTasks"), 913, QStringLiteral("ShedID"));
    EXPECT_EQ(2, source.MethodAuth(QStringLiteral("GetTasks")).first().AccessItemsData().size());
}

TEST_P(UacAuthTest, PropertiesAreRestrictedByModuleAndPermission)
{
    struct TUserCase
    {
        const char* UserName;
        const char* Password;
        const char* LivestockFilter;
    } users[] = {
        {"clerk", "clerk pass 1", "PropertyID<>9"},
        {"visitor", "visitor pass", "PropertyID=3"},
        {"stranger", "stranger pass", "PropertyID=-9999"},
    };
    for (const TUserCase& u : users) {
        SCOPED_TRACE(u.UserName);
        TUACManager& manager =
            LoggedIn(QString::fromUtf8(u.UserName), QString::fromUtf8(u.Password));
        for (const TQuorvelModules module :
             {TQuorvelModules::qmLivestock, TQuorvelModules::qmWeather, TQuorvelModules::qmCropping,
              TQuorvelModules::qmGrazing}) {
            // The old text must be replaced and not extended. The form depends on the role:
            // exclusions where the item is allowed, inclusions where only single values are, and a
            // condition no property meets where nothing is permitted.
            QString filter = QStringLiteral("stale");
            PropertyPermissionFilter(manager, module, filter);
            EXPECT_EQ(QString::fromUtf8(u.LivestockFilter), filter);
        }
        for (const TQuorvelModules module :
             {TQuorvelModules::qmMap, TQuorvelModules::qmFinancial}) {
            QString filter = QStringLiteral("stale");
            PropertyPermissionFilter(manager, module, filter);
            EXPECT_TRUE(filter.isEmpty());
        }
    }

    // The clerk: property 3 has mapping and weather off, property 9 is refused by its bits.
    TUACManager& manager = LoggedIn(QStringLiteral("clerk"), QStringLiteral("clerk pass 1"));
    TDbTable properties(fDb.get());
    properties.SetTableName(QStringLiteral("Property"));
    properties.Open();
    QStringList allowed;
    for (properties.First(); !properties.Eof(); properties.Next()) {
        QString line = properties.FieldValue(QStringLiteral("PropertyID")).toString() + ":";
        // One digit per module in this order. Property 3 gives 111001 because its weather and map
        // flags are off; property 9 gives 000011 because the refused value blocks the first four
        // modules, while map and financial do not ask for the property permission.
        for (const TQuorvelModules module :
             {TQuorvelModules::qmLivestock, TQuorvelModules::qmGrazing, TQuorvelModules::qmCropping,
              TQuorvelModules::qmWeather, TQuorvelModules::qmMap, TQuorvelModules::qmFinancial})
            line += PropertyAllowedForModule(manager, properties, module) ? "1" : "0";
        allowed << line;
    }
    allowed.sort();
    EXPECT_EQ(QStringList({QStringLiteral("3:111001"), QStringLiteral("9:000011")}), allowed);

    // The filter is combined with the caller's own condition so that both hold.
    QString filter;
    PropertyPermissionFilter(manager, TQuorvelModules::qmLivestock, filter);
    // The clerk's filter PropertyID<>9 is joined with a condition that names both properties, so
    // only property 3 is left.
    properties.SetFilter(JoinFilters(filter, QStringLiteral("PropertyID=9 OR PropertyID=3")));
    properties.SetFiltered(true);
    properties.First();
    EXPECT_EQ(3, properties.FieldValue(QStringLiteral("PropertyID")).toInt());
    properties.Next();
    EXPECT_TRUE(properties.Eof());
}

TEST_P(UacAuthTest, TheContainerHandsOutTheAccessControlOfTheOpenDataset)
{
    // The container is global to the process, so it is emptied before the test and again at its
    // end to keep registrations from reaching other tests. Load has to come before Build.
    ResetGlobalContainer();
    TUacRegModule().Load(GlobalContainer());
    GlobalContainer().Build();
    // Resolves anew on each call, because the answer changes from the default permission to the
    // manager once the factory has made one.
    const auto resolve = [] { return ServiceLocator().GetService<IUacPermission>(); };
    EXPECT_NE(nullptr, std::dynamic_pointer_cast<TUacPermissionDefault>(resolve()));
    const auto withoutManager =
        std::dynamic_pointer_cast<TUACAuthD>(AuthorisationOrPassAll(nullptr));
    ASSERT_TRUE(withoutManager);
    EXPECT_EQ(nullptr, withoutManager->UacPermission());

    TUACManager& manager = TUACFactory::GetUACManager(
        *fDb, TUacManagerSettings::FromKeys(UacTestKeys()), [](const QString&) {});
    QString error;
    ASSERT_EQ(urOk, manager.DoLogin(QStringLiteral("clerk"), QStringLiteral("clerk pass 1"),
                                    QString(), error, true));
    EXPECT_EQ(&manager, resolve().get());
    EXPECT_EQ(QStringLiteral("clerk"),
              ServiceLocator().GetService<IUacCurrentUserProvider>()->GetUser()->UserName());
    EXPECT_EQ(dslBasic, ServiceLocator().GetService<IUacConfig>()->GetDatabaseSecurityLevel());
    EXPECT_EQ(urOk, ServiceLocator().GetService<IRoleAuthorised>()->RoleAuthorised(901, atRead,
                                                                                   NoDataValue));
    // The accounting data sources ask the dataset's access control.
    const auto guard = std::dynamic_pointer_cast<TUACAuthD>(AuthorisationOrPassAll(nullptr));
    ASSERT_TRUE(guard);
    EXPECT_EQ(QList<int32_t>({3, 9}), guard->UacPermission()->RoleDataAuthorised(912, atAllowed));
    EXPECT_TRUE(guard->CallPermitted(QStringLiteral("Fin_Account_Get")));
    ResetGlobalContainer();
}

// TEST_P bodies run only for parameters the suite is instantiated with, which happens here; the
// plain TEST at the top does not depend on it.
QV_ON_EACH_ENGINE(UacAuthTest);

} // namespace
