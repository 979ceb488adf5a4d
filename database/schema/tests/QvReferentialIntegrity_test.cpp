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
        {"a task passes with a null recurrence or property and is refused with an unknown one",
         {"Property", "TaskRecurDef", "Task", "TaskNote", "TaskAssignee", "TaskFile",
          "TaskMachineryDetails"},
         [](TDbDatabase& db) {
             auto task = [&db](int id, const QVariant& recurDef, const QVariant& instance,
                               const QVariant& property) {
                 Insert(db, "Task",
                        {{"Id", id},
                         {"TaskType", 0},
                         {"Title", QString("Task %1").arg(id)},
                         {"Priority", 2},
                         {"Status", 0},
                         {"RecurDefId", recurDef},
                         {"RecurInstance", instance},
                         {"PropertyId", property}});
             };
             task(1, QVariant(), QVariant(), QVariant());
             task(2, QVariant(), QVariant(), QVariant());
             EXPECT_THROW(task(3, 9, 1, QVariant()), EDbError);
             EXPECT_THROW(task(3, QVariant(), QVariant(), 9), EDbError);
             Insert(db, "Property", {{"PropertyID", 4}, {"PropertyName", "Home"}});
             Insert(db, "TaskRecurDef",
                    {{"Id", 7}, {"BaseDate", QDate(2024, 7, 1)}, {"RecurRule", "weekly"}});
             task(3, 7, 1, 4);
             EXPECT_THROW(task(4, 7, 1, QVariant()), EDbError) << "one task per occurrence";
             EXPECT_THROW(RunSql(db, "DELETE FROM {TaskRecurDef}"), EDbError)
                 << "a recurrence with tasks stays";
             EXPECT_THROW(RunSql(db, "UPDATE {TaskRecurDef} SET {TemplateTaskId} = 99"), EDbError);
             RunSql(db, "UPDATE {TaskRecurDef} SET {TemplateTaskId} = 3");
             RunSql(db, "DELETE FROM {Task} WHERE {RecurDefId} = 7");
             RunSql(db, "UPDATE {TaskRecurDef} SET {TemplateTaskId} = NULL");
             RunSql(db, "DELETE FROM {TaskRecurDef}");
             EXPECT_EQ(Count(db, "Task"), 2);
             EXPECT_EQ(Count(db, "TaskRecurDef"), 0);
         }},
        {"a task takes its notes, assignees, files and machinery reading along",
         {"Property", "TaskRecurDef", "Task", "TaskNote", "TaskAssignee", "TaskFile",
          "TaskMachineryDetails"},
         [](TDbDatabase& db) {
             const QString user = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";
             for (int id : {5, 6}) {
                 Insert(db, "Task",
                        {{"Id", id},
                         {"TaskType", 0},
                         {"Title", "Check"},
                         {"Priority", 2},
                         {"Status", 0}});
                 Insert(db, "TaskNote", {{"TaskId", id}, {"Note", "Gate open"}});
             }
             Insert(db, "TaskAssignee", {{"TaskId", 5}, {"AssigneeId", user}});
             Insert(db, "TaskFile", {{"TaskId", 5}, {"FileId", user}});
             Insert(db, "TaskMachineryDetails", {{"TaskId", 5}, {"Reading", 1520.5}});
             EXPECT_THROW(Insert(db, "TaskNote", {{"TaskId", 8}, {"Note", "Lost"}}), EDbError);
             EXPECT_THROW(Insert(db, "TaskAssignee", {{"TaskId", 8}, {"AssigneeId", user}}),
                          EDbError);
             RunSql(db, "DELETE FROM {Task} WHERE {Id} = 5");
             EXPECT_EQ(Count(db, "TaskNote", "\"TaskId\" = 6"), 1);
             EXPECT_EQ(Count(db, "TaskNote"), 1);
             EXPECT_EQ(Count(db, "TaskAssignee"), 0);
             EXPECT_EQ(Count(db, "TaskFile"), 0);
             EXPECT_EQ(Count(db, "TaskMachineryDetails"), 0);
         }},
        {"a product takes its register row and that row's constituent links along",
         {"Product", "ApvmaProduct", "ApvmaProdCon", "ApvmaConstituent"},
         [](TDbDatabase& db) {
             Insert(db, "ApvmaProduct", {{"PCode", "51234"}, {"Name", "Glyphosate 450"}});
             Insert(db, "ApvmaConstituent", {{"Ccode", "C1"}, {"Name", "Glyphosate"}});
             Insert(db, "ApvmaProdCon", {{"Pcode", "51234"}, {"Ccode", "C1"}, {"IsActive", true}});
             EXPECT_THROW(Insert(db, "ApvmaProdCon",
                                 {{"Pcode", "123456789"}, {"Ccode", "C1"}, {"IsActive", true}}),
                          EDbError)
                 << "a code longer than a register code finds no register row";
             EXPECT_THROW(Insert(db, "ApvmaProdCon", {{"Ccode", "C1"}, {"IsActive", true}}),
                          EDbError);
             auto product = [&db](const QString& name, const QVariant& code) {
                 Insert(db, "Product",
                        {{"ProductName", name},
                         {"ApvmaProductCode", code},
                         {"Favourite", false},
                         {"Active", true}});
             };
             product("Roundup", "51234");
             product("Urea", QVariant());
             product("Lime", QVariant());
             EXPECT_THROW(product("Weedkill", "51234"), EDbError) << "one product per code";
             EXPECT_THROW(RunSql(db, "DELETE FROM {ApvmaConstituent}"), EDbError);
             RunSql(db, "DELETE FROM {Product} WHERE {ProductName} = 'Urea'");
             EXPECT_EQ(Count(db, "ApvmaProduct"), 1);
             RunSql(db, "DELETE FROM {Product} WHERE {ProductName} = 'Roundup'");
             EXPECT_EQ(Count(db, "ApvmaProduct"), 0);
             EXPECT_EQ(Count(db, "ApvmaProdCon"), 0);
             RunSql(db, "DELETE FROM {ApvmaConstituent}");
             EXPECT_EQ(Count(db, "Product"), 1);
         }},
        {"a style section needs its theme and label style and takes its styles along",
         {"Theme", "StyleSection", "StyleLabel", "StyleLine", "StylePoint", "StylePolygon"},
         [](TDbDatabase& db) {
             Insert(db, "Theme",
                    {{"Id", 1},
                     {"Name", "Paddocks"},
                     {"ThemeType", 1},
                     {"ThemeCreator", 1},
                     {"StyleType", 1}});
             for (int label : {1, 2})
                 Insert(db, "StyleLabel", {{"Id", label}, {"FontName", "Arial"}});
             auto section = [&db](int id, int theme, int label) {
                 Insert(db, "StyleSection",
                        {{"Id", id},
                         {"Name", QString("S%1").arg(id)},
                         {"Caption", "Crop"},
                         {"ThemeId", theme},
                         {"LabelStyleId", label}});
             };
             EXPECT_THROW(section(1, 9, 1), EDbError);
             EXPECT_THROW(section(1, 1, 9), EDbError);
             section(1, 1, 1);
             section(2, 1, 2);
             for (const char* style : {"StyleLine", "StylePoint", "StylePolygon"}) {
                 for (int owner : {1, 2})
                     Insert(db, style, {{"StyleSectionId", owner}, {"Colour", 255}});
                 EXPECT_THROW(Insert(db, style, {{"StyleSectionId", 9}}), EDbError) << style;
             }
             RunSql(db, "DELETE FROM {StyleSection} WHERE {Id} = 1");
             for (const char* style : {"StyleLine", "StylePoint", "StylePolygon"})
                 EXPECT_EQ(Count(db, style), 1) << style;
             EXPECT_EQ(Count(db, "StyleLabel", "\"Id\" = 2"), 1);
             EXPECT_EQ(Count(db, "StyleLabel"), 1);
             RunSql(db, "DELETE FROM {Theme}");
             EXPECT_EQ(Count(db, "StyleSection"), 0);
             EXPECT_EQ(Count(db, "StyleLabel"), 0);
             EXPECT_EQ(Count(db, "StylePolygon"), 0);
         }},
        {"a weather station and a machine take their links and readings along",
         {"Property", "Machinery", "MachineryPropertyLink", "WeatherStation",
          "WeatherStationPaddocks", "WeatherDetail"},
         [](TDbDatabase& db) {
             for (int station : {1, 2}) {
                 Insert(db, "WeatherStation", {{"WeatherStationID", station}, {"Name", "Hill"}});
                 Insert(db, "WeatherStationPaddocks",
                        {{"WeatherStationID", station}, {"PaddockID", 10 + station}});
                 Insert(db, "WeatherDetail",
                        {{"WeatherStationID", station}, {"Date", July}, {"RainFall", 12.5}});
             }
             RunSql(db, "DELETE FROM {WeatherStation} WHERE {WeatherStationID} = 1");
             EXPECT_EQ(Count(db, "WeatherStationPaddocks"), 1);
             EXPECT_EQ(Count(db, "WeatherDetail", "\"WeatherStationID\" = 2"), 1);
             EXPECT_EQ(Count(db, "WeatherDetail"), 1);

             Insert(db, "Property", {{"PropertyID", 4}, {"PropertyName", "Home"}});
             Insert(db, "Machinery", {{"MachineID", 3}, {"MachineName", "Tractor"}});
             EXPECT_THROW(
                 Insert(db, "MachineryPropertyLink", {{"MachineryId", 3}, {"PropertyId", 9}}),
                 EDbError);
             EXPECT_THROW(
                 Insert(db, "MachineryPropertyLink", {{"MachineryId", 8}, {"PropertyId", 4}}),
                 EDbError);
             Insert(db, "MachineryPropertyLink", {{"MachineryId", 3}, {"PropertyId", 4}});
             RunSql(db, "DELETE FROM {Machinery}");
             EXPECT_EQ(Count(db, "MachineryPropertyLink"), 0);
             EXPECT_EQ(Count(db, "Property"), 1);
         }},
        {"an activity record needs its season, status and type, and a paddock row its record",
         {"CropSeasons", "AStat", "ActType", "AH", "Property", "Paddock", "PAH"},
         [](TDbDatabase& db) {
             Insert(db, "CropSeasons", {{"SeasonID", 1}, {"SeasonDescription", "Wheat 24"}});
             Insert(db, "AStat", {{"ActivityStatusID", 2}, {"ActivityStatus", "Completed"}});
             Insert(db, "ActType", {{"ActivityTypeID", 15}, {"ActivityType", "Planting"}});
             auto record = [&db](int id, int season, int status, int type) {
                 Insert(db, "AH",
                        {{"ActivityHistoryID", id},
                         {"SeasonID", season},
                         {"ActivityStatusID", status},
                         {"ActivityTypeID", type}});
             };
             EXPECT_THROW(record(1, 9, 2, 15), EDbError);
             EXPECT_THROW(record(1, 1, 9, 15), EDbError);
             EXPECT_THROW(record(1, 1, 2, 9), EDbError);
             record(1, 1, 2, 15);
             Insert(db, "Property", {{"PropertyID", 4}, {"PropertyName", "Home"}});
             Insert(db, "Paddock", {{"PaddockID", 6}, {"PropertyID", 4}, {"PaddockName", "Top"}});
             auto paddockRow = [&db](int record, int paddock, int property) {
                 Insert(db, "PAH",
                        {{"ActivityHistoryID", record},
                         {"PaddockID", paddock},
                         {"PropertyID", property}});
             };
             EXPECT_THROW(paddockRow(9, 6, 4), EDbError);
             EXPECT_THROW(paddockRow(1, 9, 4), EDbError);
             EXPECT_THROW(paddockRow(1, 6, 9), EDbError);
             paddockRow(1, 6, 4);
             EXPECT_EQ(Count(db, "PAH"), 1);
         }},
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
