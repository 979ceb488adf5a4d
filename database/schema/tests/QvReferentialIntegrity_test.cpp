#include "database/schema/QvReferentialIntegrity.h"
#include "database/schema/dictionary/QvDataDictionary.h"
#include "database/schema/tests/SchemaTestRows.h"
#include "database/schema/tests/SchemaTestSupport.h"

#include <QDate>
#include <functional>

using namespace SchemaTest;

namespace {

void CreateTables(TDbDatabase& db, const QStringList& tables)
{
    for (const auto& table : tables)
        db.CreateTable(BuildTableDefinition(table)->Table);
    for (const auto& table : tables)
        TQvReferentialIntegrity::InstallTriggers(db, table);
}

const QDateTime July = QDateTime(QDate(2024, 7, 1), QTime(0, 0));
const QDateTime August = QDateTime(QDate(2024, 8, 1), QTime(0, 0));

void AddAccount(TDbDatabase& db, int id)
{
    Insert(db, "Accounts",
           {{"Account ID", id},
            {"Account Code", 100 + id},
            {"Account Type", 1},
            {"Account Name", "Bank"}});
}

void AddTransaction(TDbDatabase& db, int account, const QDateTime& period, int number)
{
    Insert(db, "Transact",
           {{"Account ID", account},
            {"SubAccount ID", 0},
            {"Period", period},
            {"Trans Num", number},
            {"Date", period},
            {"Type", 1},
            {"Amount", 10.0},
            {"Closed", false}});
}

struct TCase
{
    const char* Name;
    QStringList Tables;
    std::function<void(TDbDatabase&)> Check;
};

const QList<TCase>& Cases()
{
    static const QList<TCase> cases = {
        {"target required rejects a row without its target and accepts it with one",
         {"Accounts", "AccountFeeds"},
         [](TDbDatabase& db) {
             EXPECT_THROW(Insert(db, "AccountFeeds", {{"AccountID", 7}, {"FeedID", "F"}}),
                          EDbError);
             AddAccount(db, 7);
             Insert(db, "AccountFeeds", {{"AccountID", 7}, {"FeedID", "F"}});
             EXPECT_THROW(RunSql(db, "UPDATE {AccountFeeds} SET {AccountID} = 8"), EDbError);
             EXPECT_EQ(Count(db, "AccountFeeds", "\"AccountID\" = 7"), 1);
         }},
        {"cascade delete removes the rows of every target, also by a partial key",
         {"Accounts", "Transact", "TransPayments", "TransAttributes", "EFTNotif", "Dissect"},
         [](TDbDatabase& db) {
             AddAccount(db, 1);
             AddTransaction(db, 1, July, 5);
             AddTransaction(db, 1, July, 6);
             Insert(db, "TransPayments",
                    {{"Applied", true},
                     {"Account ID", 1},
                     {"SubAccount ID", 0},
                     {"Period", July},
                     {"Trans Num", 5},
                     {"Payment", 1.0}});
             Insert(db, "TransAttributes",
                    {{"Account Id", 1}, {"SubAccount Id", 0}, {"Period", July}, {"TransNum", 5}});
             // Two notifications to different clients: the four transaction fields lead the
             // five-field key.
             for (int client : {11, 12})
                 Insert(db, "EFTNotif",
                        {{"Account ID", 1},
                         {"SubAccount ID", 0},
                         {"Period", July},
                         {"Trans Num", 5},
                         {"Client ID", client}});
             Insert(db, "EFTNotif",
                    {{"Account ID", 1},
                     {"SubAccount ID", 0},
                     {"Period", July},
                     {"Trans Num", 6},
                     {"Client ID", 11}});
             RunSql(db, "DELETE FROM {Transact} WHERE {Trans Num} = 5");
             EXPECT_EQ(Count(db, "TransPayments"), 0);
             EXPECT_EQ(Count(db, "TransAttributes"), 0);
             EXPECT_EQ(Count(db, "EFTNotif"), 1);
         }},
        {"cascade modify carries a new key over to every matching target row",
         {"AccessItem", "AccessItemProxyItems"},
         [](TDbDatabase& db) {
             for (int id : {1, 2, 3})
                 Insert(db, "AccessItem",
                        {{"AccessItemID", id},
                         {"AccessItemName", QString("Item%1").arg(id)},
                         {"AccessItemType", 1},
                         {"RelevantAccessTypes", 1}});
             Insert(db, "AccessItemProxyItems",
                    {{"ProxyID", 1}, {"AccessItemID", 2}, {"AccessTypes", 3}});
             Insert(db, "AccessItemProxyItems",
                    {{"ProxyID", 2}, {"AccessItemID", 3}, {"AccessTypes", 3}});
             RunSql(db, "UPDATE {AccessItem} SET {AccessItemID} = 20 WHERE {AccessItemID} = 2");
             EXPECT_EQ(
                 Count(db, "AccessItemProxyItems", "\"AccessItemID\" = 20 AND \"ProxyID\" = 1"), 1);
             EXPECT_EQ(
                 Count(db, "AccessItemProxyItems", "\"ProxyID\" = 20 AND \"AccessItemID\" = 3"), 1);
             RunSql(db, "DELETE FROM {AccessItem} WHERE {AccessItemID} = 3");
             EXPECT_EQ(Count(db, "AccessItemProxyItems"), 1);
             EXPECT_THROW(Insert(db, "AccessItemProxyItems",
                                 {{"ProxyID", 9}, {"AccessItemID", 1}, {"AccessTypes", 1}}),
                          EDbError);
         }},
        {"block delete and block modify hold while target rows exist",
         {"Accounts", "BankImportHistory", "BankTransact"},
         [](TDbDatabase& db) {
             AddAccount(db, 1);
             Insert(db, "BankImportHistory",
                    {{"Id", 4},
                     {"ImportDate", July},
                     {"FirstStatementDate", July},
                     {"LastStatementDate", July},
                     {"Filename", "a.csv"},
                     {"QvUsername", "u"}});
             Insert(db, "BankTransact",
                    {{"ImportGroupId", 4}, {"AccountId", 1}, {"Date", July}, {"Amount", 1.0}});
             EXPECT_THROW(RunSql(db, "DELETE FROM {BankImportHistory}"), EDbError);
             EXPECT_THROW(RunSql(db, "UPDATE {BankImportHistory} SET {Id} = 5"), EDbError);
             RunSql(db, "UPDATE {BankImportHistory} SET {Filename} = 'b.csv'");
             RunSql(db, "DELETE FROM {BankTransact}");
             RunSql(db, "DELETE FROM {BankImportHistory}");
             EXPECT_EQ(Count(db, "BankImportHistory"), 0);
         }},
        {"a null source marked skip-on-null needs no target",
         {"Accounts", "BankImportHistory", "BankTransact", "User", "QvStart", "Transact", "Dissect",
          "TransPayments"},
         [](TDbDatabase& db) {
             AddAccount(db, 1);
             Insert(db, "BankTransact", {{"AccountId", 1}, {"Date", July}, {"Amount", 1.0}});
             EXPECT_THROW(
                 Insert(db, "BankTransact",
                        {{"ImportGroupId", 3}, {"AccountId", 1}, {"Date", July}, {"Amount", 1.0}}),
                 EDbError);
             Insert(db, "QvStart", {{"Section", "S"}, {"Name", "N"}});
             EXPECT_THROW(Insert(db, "QvStart", {{"Section", "S"}, {"Name", "M"}, {"UserID", 9}}),
                          EDbError);
             AddTransaction(db, 1, July, 1);
             const QList<QPair<QString, QVariant>> payment = {
                 {"Applied", true}, {"Account ID", 1}, {"SubAccount ID", 0},
                 {"Period", July},  {"Trans Num", 1},  {"Payment", 1.0}};
             Insert(db, "TransPayments", payment);
             auto toDissection = payment;
             toDissection << qMakePair(QString("ToPeriod"), QVariant(August))
                          << qMakePair(QString("ToTransNum"), QVariant(1))
                          << qMakePair(QString("ToDissectCount"), QVariant(1));
             EXPECT_THROW(Insert(db, "TransPayments", toDissection), EDbError);
             const QList<QPair<QString, QVariant>> dissection = {{"Account ID", 1},
                                                                 {"SubAccount ID", 0},
                                                                 {"Period", August},
                                                                 {"Trans Num", 1},
                                                                 {"Dissect Count", 1}};
             EXPECT_THROW(Insert(db, "Dissect", dissection), EDbError)
                 << "a dissection needs its transaction";
             AddTransaction(db, 1, August, 1);
             Insert(db, "Dissect", dissection);
             Insert(db, "TransPayments", toDissection);
             EXPECT_EQ(Count(db, "TransPayments"), 2);
         }},
        {"a note keeps itself when one of its tag links goes, and takes its links when it goes",
         {"User", "PNotes", "PNoteDataText", "PNoteTags", "PNotesTagsLink"},
         [](TDbDatabase& db) {
             Insert(db, "User", {{"UserID", 1}, {"UserName", "admin"}, {"IsEnabled", true}});
             Insert(db, "PNotes", {{"NoteID", 1}, {"Title", "Fence"}, {"UserIDCreate", 1}});
             for (int tag : {1, 2}) {
                 Insert(db, "PNoteTags",
                        {{"NoteTagID", tag}, {"Name", QString("T%1").arg(tag)}, {"Module", 1}});
                 Insert(db, "PNotesTagsLink", {{"NoteID", 1}, {"NoteTagID", tag}});
             }
             EXPECT_THROW(Insert(db, "PNotesTagsLink", {{"NoteID", 1}, {"NoteTagID", 2}}), EDbError)
                 << "a note carries a tag once";
             Insert(db, "PNoteDataText", {{"NoteID", 1}});
             RunSql(db, "DELETE FROM {PNotesTagsLink} WHERE {NoteTagID} = 1");
             EXPECT_EQ(Count(db, "PNotes"), 1);
             EXPECT_EQ(Count(db, "PNotesTagsLink"), 1);
             EXPECT_THROW(RunSql(db, "DELETE FROM {User}"), EDbError) << "the user created a note";
             RunSql(db, "DELETE FROM {PNotes}");
             EXPECT_EQ(Count(db, "PNotesTagsLink"), 0);
             EXPECT_EQ(Count(db, "PNoteDataText"), 0);
             EXPECT_EQ(Count(db, "PNoteTags"), 2);
         }},
        {"a user's new id reaches its dashboards and start-up values; all go with the user",
         {"User", "Dashboards", "QvStart", "AppOptions", "PNotes"},
         [](TDbDatabase& db) {
             Insert(db, "User", {{"UserID", 1}, {"UserName", "ann"}, {"IsEnabled", true}});
             Insert(db, "Dashboards", {{"Name", "Farm"}, {"OwnerID", 1}, {"Shared", false}});
             Insert(db, "QvStart", {{"Section", "S"}, {"Name", "N"}, {"UserID", 1}});
             RunSql(db, "UPDATE {User} SET {UserID} = 2");
             // The options only go with the user; a new id does not reach them.
             Insert(db, "AppOptions", {{"Name", "N"}, {"Value", "V"}, {"UserId", 2}});
             EXPECT_EQ(Count(db, "Dashboards", "\"OwnerID\" = 2"), 1);
             EXPECT_EQ(Count(db, "QvStart", "\"UserID\" = 2"), 1);
             RunSql(db, "DELETE FROM {User}");
             EXPECT_EQ(Count(db, "Dashboards"), 0);
             EXPECT_EQ(Count(db, "QvStart"), 0);
             EXPECT_EQ(Count(db, "AppOptions"), 0);
         }},
        {"ratios: a group or a ratio in use stays; a ratio takes its own links along",
         {"FinRatioGroup", "FinRatios", "FinRatioVars"},
         [](TDbDatabase& db) {
             Insert(db, "FinRatioGroup", {{"ID", 1}, {"Name", "Liquidity"}});
             EXPECT_THROW(Insert(db, "FinRatios", {{"ID", 1}, {"GroupID", 2}}), EDbError);
             Insert(db, "FinRatios", {{"ID", 1}, {"Name", "Current"}, {"GroupID", 1}});
             Insert(db, "FinRatios", {{"ID", 2}, {"Name", "Assets"}, {"GroupID", 1}});
             Insert(db, "FinRatios", {{"ID", 3}, {"Name", "Loose"}});
             Insert(db, "FinRatioVars", {{"RatioID", 1}, {"ValueID", 2}});
             EXPECT_THROW(Insert(db, "FinRatioVars", {{"RatioID", 1}, {"ValueID", 9}}), EDbError);
             EXPECT_THROW(RunSql(db, "DELETE FROM {FinRatioGroup}"), EDbError);
             EXPECT_THROW(RunSql(db, "DELETE FROM {FinRatios} WHERE {ID} = 2"), EDbError)
                 << "ratio 1 uses ratio 2";
             RunSql(db, "DELETE FROM {FinRatios} WHERE {ID} = 1");
             EXPECT_EQ(Count(db, "FinRatioVars"), 0);
             RunSql(db, "DELETE FROM {FinRatios} WHERE {ID} = 2");
             RunSql(db, "DELETE FROM {FinRatioGroup}");
             EXPECT_EQ(Count(db, "FinRatios"), 1);

             // Ratio ids are small integers here, while the ratios count their ids up freely.
             Insert(db, "FinRatios", {{"ID", 40000}, {"Name", "Late"}});
             for (const auto& [table, row] :
                  {std::pair{"FinRatioVars",
                             QList<QPair<QString, QVariant>>{{"RatioID", 40000}, {"ValueID", 3}}},
                   std::pair{"FinRatios",
                             QList<QPair<QString, QVariant>>{{"ID", 5}, {"GroupID", 32768}}}}) {
                 const qint64 before = Count(db, table);
                 try {
                     Insert(db, table, row);
                     ADD_FAILURE() << table << ": no error";
                 } catch (const EDbError& e) {
                     EXPECT_TRUE(e.Message().contains("out of range")) << e.Message().toStdString();
                 }
                 EXPECT_EQ(Count(db, table), before);
             }
         }},
        {"payroll: its accounts and pay runs need it; a pay run's transaction only when given",
         {"Accounts", "Transact", "CategSub", "Payroll", "PayrollAccounts", "PayRunImports",
          "PayRunTransactions"},
         [](TDbDatabase& db) {
             Insert(db, "Payroll", {{"Id", 1}, {"BusinessId", 77}, {"EmployingEntityId", 1}});
             EXPECT_THROW(
                 Insert(db, "Payroll", {{"Id", 2}, {"BusinessId", 77}, {"EmployingEntityId", 1}}),
                 EDbError)
                 << "one row per business and employing entity";
             Insert(db, "CategSub", {{"SubCategory ID", 5}, {"SubCategory Code", 1}});
             const QList<QPair<QString, QVariant>> account = {
                 {"PayrollId", 1}, {"JournalAccountId", 3}, {"SubCategoryId", 5}};
             Insert(db, "PayrollAccounts", account);
             EXPECT_THROW(Insert(db, "PayrollAccounts", account), EDbError)
                 << "the item type took its default";
             EXPECT_THROW(Insert(db, "PayrollAccounts",
                                 {{"PayrollId", 2}, {"JournalAccountId", 4}, {"SubCategoryId", 5}}),
                          EDbError);
             EXPECT_THROW(Insert(db, "PayrollAccounts",
                                 {{"PayrollId", 1}, {"JournalAccountId", 4}, {"SubCategoryId", 6}}),
                          EDbError);
             const QDateTime now(QDate(2024, 7, 3), QTime(9, 0));
             EXPECT_THROW(
                 Insert(db, "PayRunImports",
                        {{"Id", 1}, {"PayrollId", 2}, {"PayRunId", 1}, {"DateImported", now}}),
                 EDbError);
             Insert(db, "PayRunImports",
                    {{"Id", 1}, {"PayrollId", 1}, {"PayRunId", 1}, {"DateImported", now}});
             Insert(db, "PayRunTransactions", {{"PayRunImportsId", 1}});
             EXPECT_THROW(
                 Insert(db, "PayRunTransactions", {{"PayRunImportsId", 1}, {"TransactionId", 99}}),
                 EDbError);
             AddAccount(db, 1);
             AddTransaction(db, 1, July, 1);
             QSqlQuery id = RunSql(db, "SELECT {ID} FROM {Transact}");
             ASSERT_TRUE(id.next());
             Insert(db, "PayRunTransactions",
                    {{"PayRunImportsId", 1}, {"TransactionId", id.value(0)}});
             EXPECT_EQ(Count(db, "PayRunTransactions"), 2);
         }},
        {"icons need their animal or class; a layout's company only when given",
         {"Animal", "AnimalClass", "AnimalIcons", "AnimalClassIcons", "Company", "InvoiceLayouts"},
         [](TDbDatabase& db) {
             const QList<QPair<QString, QVariant>> icon = {{"IconName", "cow"},
                                                           {"IconColour", "red"}};
             EXPECT_THROW(
                 Insert(db, "AnimalIcons", icon + QList<QPair<QString, QVariant>>{{"AnimalId", 1}}),
                 EDbError);
             EXPECT_THROW(Insert(db, "AnimalClassIcons",
                                 icon + QList<QPair<QString, QVariant>>{{"ClassId", 1}}),
                          EDbError);
             Insert(db, "AnimalClass",
                    {{"ClassID", 1}, {"AnimalTypeID", 1}, {"Description", "Cows"}});
             Insert(db, "Animal", {{"AnimalID", 1}, {"ClassID", 1}, {"CreateDate", July}});
             Insert(db, "AnimalIcons", icon + QList<QPair<QString, QVariant>>{{"AnimalId", 1}});
             Insert(db, "AnimalClassIcons", icon + QList<QPair<QString, QVariant>>{{"ClassId", 1}});

             Insert(db, "InvoiceLayouts", {{"LayoutName", "Farm"}, {"IsOpenItem", false}});
             Insert(db, "InvoiceLayouts", {{"LayoutName", "Farm"}, {"IsOpenItem", true}});
             EXPECT_THROW(
                 Insert(db, "InvoiceLayouts", {{"LayoutName", "Farm"}, {"IsOpenItem", true}}),
                 EDbError);
             EXPECT_THROW(Insert(db, "InvoiceLayouts", {{"LayoutName", "Co"}, {"CompanyID", 4}}),
                          EDbError);
             Insert(db, "Company", {{"CompanyID", 4}, {"Name1", "Smith Pty"}});
             Insert(db, "InvoiceLayouts", {{"LayoutName", "Co"}, {"CompanyID", 4}});
             EXPECT_EQ(Count(db, "InvoiceLayouts"), 3);
         }},
    };
    return cases;
}

} // namespace

TEST(QvReferentialIntegrity, CasesOnBothEngines)
{
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.Name);
        auto check = [&c](TDbDatabase& db) {
            CreateTables(db, c.Tables);
            c.Check(db);
        };
        SCHEMA_ON_BOTH_ENGINES(check);
    }
}

TEST(QvReferentialIntegrity, TriggersWaitForAMissingTargetTable)
{
    auto check = [](TDbDatabase& db) {
        db.CreateTable(BuildTableDefinition("AccountFeeds")->Table);
        EXPECT_EQ(TQvReferentialIntegrity::InstallTriggers(db, "AccountFeeds"),
                  QStringList{"Accounts"});
        EXPECT_TRUE(TQvReferentialIntegrity::ExistingTriggers(db, "AccountFeeds").isEmpty());
        Insert(db, "AccountFeeds", {{"AccountID", 3}, {"FeedID", "F"}});
        db.Execute("DELETE FROM " + db.QuoteName("AccountFeeds"));
        db.CreateTable(BuildTableDefinition("Accounts")->Table);
        TQvReferentialIntegrity::InstallTriggersAround(db, "Accounts");
        EXPECT_EQ(TQvReferentialIntegrity::ExistingTriggers(db, "AccountFeeds").size(), 2);
        EXPECT_THROW(Insert(db, "AccountFeeds", {{"AccountID", 3}, {"FeedID", "F"}}), EDbError);
    };
    SCHEMA_ON_BOTH_ENGINES(check);
}
