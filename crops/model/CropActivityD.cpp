/*
 * Keeps the activity history in eighteen memory tables, each paired with a database table of the
 * same layout, and moves rows between the two. The constructor opens the pairs, the linked lookup
 * tables and the queries, then hooks the calculations to field changes. A load replaces a memory
 * table's rows and makes them its baseline; edits then gather in memory until a save posts open
 * rows, resolves the changes in one database transaction and only afterwards accepts them as the
 * new baseline. Registers such as fCostField name the field a calculation starts from, and several
 * handlers do nothing while theirs is empty. Many cursors read the same database table, because
 * each holds its own position and range.
 */
#include "crops/model/CropActivityD.h"

#include "crops/model/CropUnitsP.h"

#include "accounting/PUnitsP.h"
#include "core/log/Qv.Log.h"
#include "core/signals/mvSignalClient.h"
#include "crops/model/CropActivityControllerP.h"
#include "database/access/ADatabaseProvider.h"
#include "database/schema/dictionary/QvDataDictionary.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbTransaction.h"

#include <QSqlQuery>
#include <utility>

namespace {

// Maps a dictionary type to one that holds its whole range. Unsigned types move up where the
// signed type of the same width would overflow: a 32-bit unsigned value can reach 4294967295, so
// it becomes a large integer, while a byte's 255 still fits a small integer.
TFieldType MemFieldType(TDbFieldType aType)
{
    switch (aType) {
    case TDbFieldType::ftAutoInc:
        return TFieldType::ftAutoInc;
    case TDbFieldType::ftBoolean:
        return TFieldType::ftBoolean;
    case TDbFieldType::ftByte:
    case TDbFieldType::ftInt8:
    case TDbFieldType::ftInt16:
        return TFieldType::ftSmallint;
    case TDbFieldType::ftWord16:
        return TFieldType::ftWord;
    case TDbFieldType::ftWord32:
    case TDbFieldType::ftInt64:
        return TFieldType::ftLargeint;
    case TDbFieldType::ftInt32:
        return TFieldType::ftInteger;
    case TDbFieldType::ftSingle:
    case TDbFieldType::ftDouble:
    case TDbFieldType::ftExtended:
    case TDbFieldType::ftBCD:
        return TFieldType::ftFloat;
    case TDbFieldType::ftCurrency:
        return TFieldType::ftCurrency;
    case TDbFieldType::ftDate:
        return TFieldType::ftDate;
    case TDbFieldType::ftTime:
        return TFieldType::ftTime;
    case TDbFieldType::ftDateTime:
        return TFieldType::ftDateTime;
    case TDbFieldType::ftBlobMemo:
    case TDbFieldType::ftBlobWideMemo:
        return TFieldType::ftMemo;
    case TDbFieldType::ftGuid:
        return TFieldType::ftGuid;
    case TDbFieldType::ftBlob:
    case TDbFieldType::ftBlobGraphic:
        return TFieldType::ftBlob;
    // The text types are listed, though they only break out to the string answer below, which also
    // serves a type the switch does not name.
    case TDbFieldType::ftChar:
    case TDbFieldType::ftWideChar:
    case TDbFieldType::ftShortString:
    case TDbFieldType::ftNullString:
    case TDbFieldType::ftWideString:
        break;
    }
    return TFieldType::ftString;
}

// A memory table with the fields and indexes of a dataset table as the dictionary defines it,
// ordered by aOrder: an index's name, or field names.
void DefineLike(TMvMemTable& aTable, const QString& aTableName, const QString& aOrder)
{
    // The definition is copied, not referenced, because the object that BuildTableDefinition
    // returns may end with this statement.
    const TDbTableDef def = BuildTableDefinition(aTableName)->Table;
    for (const TDbFieldDef& field : def.Fields)
        aTable.AddField(field.Name, MemFieldType(field.Type));
    // Whether aOrder is an index name or a field list is found by comparing it with the index
    // names, ignoring case. "Primary" matches an index where one has that name;
    // "ActivityHistoryID;Name" matches none and is passed on as field names.
    bool named = false;
    for (const TDbIndexDef& index : def.Indices) {
        QStringList fields;
        QStringList descending;
        QStringList caseless;
        for (const TDbIndexFieldDef& key : index.Fields) {
            fields << key.FieldName;
            if (key.Descending)
                descending << key.FieldName;
            if (key.IgnoreCase)
                caseless << key.FieldName;
        }
        aTable.AddIndex(index.Name, fields.join(QLatin1Char(';')), descending, caseless);
        named = named || index.Name.compare(aOrder, Qt::CaseInsensitive) == 0;
    }
    // An empty order selects nothing here; the fields and indexes are defined all the same.
    if (aOrder.isEmpty())
        return;
    if (named)
        aTable.SetIndexName(aOrder);
    else
        aTable.SetIndexFieldNames(aOrder);
}

// One lookup field to be added to a memory table; AddLookupFields gives it its kind and an
// OnCalcFields handler fills it.
struct TLookupField
{
    QString Name;
    TFieldType Type;
};

// A memory table's table handlers and field change handlers taken off while many rows are
// written, and put back when it ends, also when it fails.
class TDetachedHandlers
{
public:
    // Each handler is moved out and an empty one left behind, so the table stays usable but
    // silent. OnCalcFields is not among them: calculated fields are held back separately, by
    // TBulkWrite.
    explicit TDetachedHandlers(TMvMemTable& aTable)
        : fTable(aTable)
    {
        auto& handlers = aTable.Handlers();
        fBeforeInsert = std::exchange(handlers.BeforeInsert, {});
        fAfterInsert = std::exchange(handlers.AfterInsert, {});
        fBeforePost = std::exchange(handlers.BeforePost, {});
        fAfterPost = std::exchange(handlers.AfterPost, {});
        fPostError = std::exchange(handlers.OnPostError, {});
        // Field handlers are kept by field position, which ties them to the table's layout: no
        // field may be added or moved while this object lives, or the handlers would go back to
        // the wrong fields.
        for (int i = 0; i < aTable.Fields().size(); ++i) {
            fFieldHandlers << aTable.FieldOnChange(i);
            aTable.SetFieldOnChange(aTable.Fields()[i].Name, {});
        }
    }
    // Puts back exactly what was taken, so a handler set on the table in the meantime is
    // overwritten. This runs during an exception too, which keeps a failed load from leaving the
    // table without its calculations.
    ~TDetachedHandlers()
    {
        auto& handlers = fTable.Handlers();
        handlers.BeforeInsert = std::move(fBeforeInsert);
        handlers.AfterInsert = std::move(fAfterInsert);
        handlers.BeforePost = std::move(fBeforePost);
        handlers.AfterPost = std::move(fAfterPost);
        handlers.OnPostError = std::move(fPostError);
        for (int i = 0; i < fFieldHandlers.size(); ++i)
            fTable.SetFieldOnChange(fTable.Fields()[i].Name, fFieldHandlers[i]);
    }
    TDetachedHandlers(const TDetachedHandlers&) = delete;
    TDetachedHandlers& operator=(const TDetachedHandlers&) = delete;

private:
    TMvMemTable& fTable;
    TMvMemTable::TMemTableEvent fBeforeInsert, fAfterInsert, fBeforePost, fAfterPost;
    TMvMemTable::TMemPostError fPostError;
    QList<TMemFieldEvent> fFieldHandlers;
};

// Display controls (and, for a load, calculated fields and indexes) off while many rows are
// written; on again, the indexes rebuilt once, when it ends.
class TBulkWrite
{
public:
    // aOrderOff is true for a load, where the rows arrive in bulk and one rebuild at the end is
    // enough. MergeMemTable passes false, so that indexes and calculated fields stay on while rows
    // are matched by key.
    explicit TBulkWrite(TMvMemTable& aTable, bool aOrderOff = true)
        : fTable(aTable)
        , fOrderOff(aOrderOff)
    {
        aTable.DisableControls();
        if (aOrderOff) {
            aTable.SetCalcFieldsEnabled(false);
            aTable.SetIndexesEnabled(false);
        }
    }
    // Display controls come back last, so whatever redraws then finds the calculated fields and
    // the order already in place.
    ~TBulkWrite()
    {
        if (fOrderOff) {
            fTable.SetCalcFieldsEnabled(true);
            fTable.SetIndexesEnabled(true);
        }
        fTable.EnableControls();
    }
    TBulkWrite(const TBulkWrite&) = delete;
    TBulkWrite& operator=(const TBulkWrite&) = delete;

private:
    TMvMemTable& fTable;
    bool fOrderOff;
};

// The calculations' field handlers taken off while many rows are written, and on again after.
template <class TStore> class TUnhooked
{
public:
    // Takes the handlers off every table that HookCalculationEvents covers, not just the one being
    // written, since a calculation for one table can write to another.
    explicit TUnhooked(TStore& aStore)
        : fStore(aStore)
    {
        aStore.HookCalculationEvents(false);
    }
    // The handlers are always put on again; the state before is not remembered. Ending an inner
    // TUnhooked therefore hooks the calculations even while an outer one is still alive.
    ~TUnhooked() { fStore.HookCalculationEvents(true); }
    TUnhooked(const TUnhooked&) = delete;
    TUnhooked& operator=(const TUnhooked&) = delete;

private:
    TStore& fStore;
};

} // namespace

// One of the eighteen: the memory table, its mirror and the handler that resolves between them.
struct TdmCropActivity::THistoryTable
{
    // The references point at members of the store, so an entry may not outlive it. The memory
    // table in turn keeps a pointer to Handler, which is why entries are held on the heap and
    // never copied or moved.
    TMvMemTable& Mem;
    TMvTable& DB;
    TMvDataSource& Source;
    QString AutoIncField; // synchronised to the database after a save; empty when none
    TmvMemTableDeltaHandler Handler;
};

// The cursors the lookup fields read, apart from the tables the calculations move.
struct TdmCropActivity::TLookupCursors
{
    TMvTable MeasUnit;
    TMvTable Client;
    TMvTable Machinery;
    TMvTable Paddock;
    TMvTable Product;

    // Answers null both for a null key and for a key without a row, so a lookup field simply shows
    // nothing. The search moves the table's cursor and uses its current index, so the table must
    // be open on the index of the key being sought.
    static QVariant Find(TMvTable& aTable, const QVariant& aKey, const QString& aField)
    {
        if (aKey.isNull() || !aTable.FindKey({aKey}))
            return {};
        return aTable.FieldValue(aField);
    }
};

// Limits the detail table to the rows that match the master's current record. Master must be set;
// LinkDetail and SyncDetailLinks check that before they call.
void TCropDetailLink::Apply() const
{
    QVariantList values;
    const TDbDataSetState state = Master->State();
    // A record being edited or inserted counts even when the table has no stored rows yet: the
    // first activity of an empty table already steers its details while it is typed in. When
    // browsing, the table must have a row.
    const bool onRecord = state == TDbDataSetState::dsEdit || state == TDbDataSetState::dsInsert ||
                          (state == TDbDataSetState::dsBrowse && !Master->IsEmpty());
    for (const QString& field : MasterFields)
        values << (onRecord ? Master->FieldValue(field) : QVariant());
    if (!onRecord) {
        // No record: a key no row holds.
        for (QVariant& value : values)
            value = QVariant(-1);
    }
    // The same values serve as both ends of the range, which makes it an equality test on the link
    // fields. The detail's index must therefore begin with those fields, in the order of
    // MasterFields.
    Detail->SetRange(values, values);
}

// Without a database passed in, the provider's database is used; it is dereferenced at once, so
// one must exist. The order of the steps matters: the links need the data sources that
// CreateTables fills, the lookup handlers need the cursors CreateLookups opens, and the controller
// is made last because it receives the store and its units.
TdmCropActivity::TdmCropActivity(TDbDatabase* aDatabase, std::shared_ptr<IQvLogWrite> aLogger)
    : fDb(aDatabase ? *aDatabase : *TDatabaseProvider().Database())
    , sigCropActivity(std::make_unique<TNewSignalClient>())
    , fLookups(std::make_unique<TLookupCursors>())
{
    CreateTables();
    CreateLookups();
    CreateQueries();
    AddLookupFields();
    fMeasUnits = std::make_unique<TMeasurementUnits>(fDb);
    fController = std::make_unique<TActivityHistoryController>(
        *this, *fMeasUnits, std::move(aLogger), *sigCropActivity);
    // The hectare figure is derived at each post rather than typed, in the memory table and, just
    // below, in the database table tbl_PadActHist, so rows posted through either path carry it.
    // The handlers are set after the controller exists because SetAreaInHectares asks it for the
    // hectare's factor.
    tblPadActHist.Handlers().BeforePost = [this](TMvMemTable& aTable) {
        SetAreaInHectares(aTable);
    };
    tbl_PadActHist.SetBeforePost([this](TDbTable& aTable) { SetAreaInHectares(aTable); });
    // A link row posted through this table always belongs to the current activity: whatever was
    // entered as ActionActHistID is overwritten.
    tblActivityActPrevAction.SetBeforePost([this](TDbTable& aTable) {
        aTable.SetFieldValue(QStringLiteral("ActionActHistID"),
                             tblActivityHistory.FieldValue(QStringLiteral("ActivityHistoryID")));
    });
    HookCalculationEvents(true);
    for (const QString& key : {ActivityNameWrittenSignal, CloseSeasonNameWrittenSignal})
        sigCropActivity->RegisterKey(key);
    // Names changed elsewhere arrive here as signals with the record's ID and the new name. They
    // are put into the rows already in memory, so open activities show the new name without a
    // reload.
    sigCropActivity->SetOnSignalChange([this](TNewSignalClient*, const QString& aKey,
                                              const QString& aName, int32_t aID,
                                              const TObjectPtr&) {
        if (aKey == ActivityNameWrittenSignal)
            ActivityNameWritten(aID, aName);
        else if (aKey == CloseSeasonNameWrittenSignal)
            CloseSeasonNameWritten(aID, aName);
    });
}

// The delta handlers live inside the fHistory entries while the memory tables only point to them,
// so the pointers are cleared before the entries go.
TdmCropActivity::~TdmCropActivity()
{
    for (auto& table : fHistory)
        table->Mem.SetDeltaHandler(nullptr);
}

// Opens a cursor on aName. aIndex may be an index name, a field name or empty; the table's
// definition decides which, so callers need not say.
void TdmCropActivity::OpenTable(TMvTable& aTable, const QString& aName, const QString& aIndex)
{
    aTable.SetDatabase(&fDb);
    aTable.SetTableName(aName);
    // An empty aIndex counts as a name, so it is passed to SetIndexName and leaves the cursor on
    // the table's default order.
    bool named = aIndex.isEmpty();
    for (const TDbIndexDef& index : fDb.TableDefinition(aName).Indices)
        named = named || index.Name.compare(aIndex, Qt::CaseInsensitive) == 0;
    if (named)
        aTable.SetIndexName(aIndex);
    else
        aTable.SetIndexFieldNames(aIndex);
    aTable.Open();
}

// Builds the eighteen history pairs, the separate set of copy tables and two memory tables of
// their own. Every table is defined before it is opened, since its layout comes from the
// dictionary.
void TdmCropActivity::CreateTables()
{
    // Pointers to members let one static list serve any instance of the store; this->*spec.Mem
    // picks the actual table.
    struct TSpec
    {
        TMvMemTable TdmCropActivity::*Mem;
        TMvTable TdmCropActivity::*DB;
        TMvDataSource TdmCropActivity::*Source;
        const char* Table;
        const char* DBIndex;
        const char* MemOrder;
        const char* AutoInc;
    };
    using D = TdmCropActivity;
    // The order of this list is relied on elsewhere. LoadAllHistoryTables counts through it by
    // position, and a save writes in the same order, so the activity rows reach the database
    // before the rows that refer to them. A new entry also needs its place in the step counts
    // there.
    static const TSpec kTables[] = {
        {&D::tblActivityHistory, &D::tblActivityHistoryDB, &D::dsActivityHistory, "AH", "Primary",
         "Primary", "ActivityHistoryID"},
        {&D::tblActivityMonitoringHistory, &D::tblActivityMonitoringHistoryDB,
         &D::dsActivityMonitoringHistory, "ActMonH", "Primary", "ActivityHistoryID;Name", ""},
        {&D::tblActivitySpray, &D::tblActivitySprayDB, &D::dsActivitySpray, "ActSpray", "Primary",
         "Primary", ""},
        {&D::tblActivityTestListHistory, &D::tblActivityTestListHistoryDB,
         &D::dsActivityTestListHistory, "ActTestLstH", "Primary", "ActivityHistoryID", ""},
        {&D::tblActivityWeather, &D::tblActivityWeatherDB, &D::dsActivityWeather, "ActWeather",
         "Primary", "Primary", ""},
        {&D::tblDelivery, &D::tblDeliveryDB, &D::dsDelivery, "Delivery", "Primary", "Primary",
         "DeliveryID"},
        {&D::tblDeliveryUserDefined, &D::tblDeliveryUserDefinedDB, &D::dsDeliveryUserDefined,
         "DelUDef", "Primary", "Primary", ""},
        {&D::tblGrowthStagesHistory, &D::tblGrowthStagesHistoryDB, &D::dsGrowthStagesHistory,
         "GroStgH", "Key5", "Key5", "GrowthStageHistoryID"},
        {&D::tblLabourCostHistory, &D::tblLabourCostHistoryDB, &D::dsLabourCostHistory, "LabCostH",
         "Primary", "Primary", ""},
        {&D::tblMachineryCostHistory, &D::tblMachineryCostHistoryDB, &D::dsMachineryCostHistory,
         "MachCostH", "Primary", "Primary", ""},
        {&D::tblPadActHist, &D::tblPadActHistDB, &D::dsPadActHist, "PAH", "idxActivityHistoryID",
         "idxActivityHistoryID", "PadActHistID"},
        {&D::tblPaddockYield, &D::tblPaddockYieldDB, &D::dsPaddockYield, "PadYield", "idxActHistID",
         "idxActHistID", ""},
        {&D::tblProductHistory, &D::tblProductHistoryDB, &D::dsProductHistory, "ProdH",
         "idxActHistID", "idxActHistID", "ProductHistoryID"},
        {&D::tblRecomProductsHistory, &D::tblRecomProductsHistoryDB, &D::dsRecomProductsHistory,
         "RecPrH", "idxActHistID", "Primary", "RecomProdHistID"},
        {&D::tblRecomSprayHistory, &D::tblRecomSprayHistoryDB, &D::dsRecomSprayHistory, "RecSprayH",
         "Primary", "Primary", "RecomSprayHistID"},
        {&D::tblWaterMeterHistory, &D::tblWaterMeterHistoryDB, &D::dsWaterMeterHistory, "MeterH",
         "Primary", "Primary", ""},
        {&D::tblWaterUse, &D::tblWaterUseDB, &D::dsWaterUse, "WaterUse", "idxActivityHistoryID",
         "idxActivityHistoryID", "WaterUseID"},
        {&D::tblYieldHistory, &D::tblYieldHistoryDB, &D::dsYieldHistory, "YldH", "idxActHistID",
         "idxActHistID", "YieldHistoryID"},
    };
    for (const TSpec& spec : kTables) {
        TMvMemTable& mem = this->*spec.Mem;
        TMvTable& db = this->*spec.DB;
        TMvDataSource& source = this->*spec.Source;
        const QString table = QString::fromLatin1(spec.Table);
        // The memory order and the database index may differ. "ActMonH", for example, is read by
        // "Primary" but shown by activity and name.
        DefineLike(mem, table, QString::fromLatin1(spec.MemOrder));
        OpenTable(db, table, QString::fromLatin1(spec.DBIndex));
        // The entry is made on the heap so that the address of its handler, handed to the memory
        // table below, stays the same when fHistory grows.
        auto entry = std::unique_ptr<THistoryTable>(
            new THistoryTable{mem, db, source, QString::fromLatin1(spec.AutoInc), {}});
        entry->Handler.SetSourceTable(&db);
        mem.SetDeltaHandler(&entry->Handler);
        mem.Open();
        source.SetDataSet(&mem);
        fHistory.push_back(std::move(entry));
    }
    // This table has no database partner and no delta handler and is not in fHistory, so the load,
    // save and transaction loops over fHistory pass it by.
    DefineLike(tblStorageBatchHistory, QStringLiteral("StrBaH"), QStringLiteral("Primary"));
    tblStorageBatchHistory.Open();

    struct TCopySpec
    {
        TMvMemTable TdmCropActivity::*Mem;
        TMvTable TdmCropActivity::*DB;
        const char* Table;
        const char* Order;
    };
    // The second set, used when an activity is copied or split: nineteen pairs, the eighteen above
    // and the storage batches. Working in them leaves the rows on screen and their pending changes
    // alone. One name gives the order of both the memory table and its database cursor.
    static const TCopySpec kCopies[] = {
        {&D::mtblActivityHistory, &D::tbl_ActivityHistory, "AH", "Primary"},
        {&D::mtblActivityMonitoringHistory, &D::tbl_ActivityMonitoringHistory, "ActMonH",
         "Primary"},
        {&D::mtblActivitySpray, &D::tbl_ActivitySpray, "ActSpray", "Primary"},
        {&D::mtblActivityTestListHistory, &D::tbl_ActivityTestListHistory, "ActTestLstH",
         "Primary"},
        {&D::mtblActivityWeather, &D::tbl_ActivityWeather, "ActWeather", "Primary"},
        {&D::mtblDelivery, &D::tbl_Delivery, "Delivery", "Primary"},
        {&D::mtblDeliveryUserDefined, &D::tbl_DeliveryUserDefined, "DelUDef", "Primary"},
        {&D::mtblLabourCostHistory, &D::tbl_LabourCostHistory, "LabCostH", "Primary"},
        {&D::mtblMachineryCostHistory, &D::tbl_MachineryCostHistory, "MachCostH", "Primary"},
        {&D::mtblPadActHist, &D::tbl_PadActHist, "PAH", "idxActivityHistoryID"},
        {&D::mtblProductHistory, &D::tbl_ProductHistory, "ProdH", "idxActHistID"},
        {&D::mtblRecomProductsHistory, &D::tbl_RecomProductsHistory, "RecPrH", "Primary"},
        {&D::mtblRecomSprayHistory, &D::tbl_RecomSprayHistory, "RecSprayH", "Primary"},
        {&D::mtblStorageBatchHistory, &D::tbl_StorageBatchHistory, "StrBaH", "Primary"},
        {&D::mtblWaterMeterHistory, &D::tbl_WaterMeterHistory, "MeterH", "Primary"},
        {&D::mtblGrowthStagesHistory, &D::tbl_GrowthStagesHistory, "GroStgH", "Key5"},
        {&D::mtblYieldHistory, &D::tbl_YieldHistory, "YldH", "idxActHistID"},
        {&D::mtblPaddockYield, &D::tbl_PaddockYield, "PadYield", "idxActHistID"},
        {&D::mtblWaterUse, &D::tbl_WaterUse, "WaterUse", "idxActivityHistoryID"},
    };
    for (const TCopySpec& spec : kCopies) {
        TMvMemTable& mem = this->*spec.Mem;
        TMvTable& db = this->*spec.DB;
        const QString table = QString::fromLatin1(spec.Table);
        const QString order = QString::fromLatin1(spec.Order);
        DefineLike(mem, table, order);
        OpenTable(db, table, order);
        // These pairs have no THistoryTable entry, so fCopyHandlers owns their handlers. It must
        // keep them for as long as the memory tables point to them.
        auto handler = std::make_unique<TmvMemTableDeltaHandler>();
        handler->SetSourceTable(&db);
        mem.SetDeltaHandler(handler.get());
        mem.Open();
        fCopyHandlers.push_back(std::move(handler));
    }
    ds_ActivityHistory.SetDataSet(&tbl_ActivityHistory);

    // A plain list of activity and paddock pairs, with neither index nor database table behind it.
    mtActsToSplit.AddField(QStringLiteral("ActivityHistoryID"), TFieldType::ftInteger);
    mtActsToSplit.AddField(QStringLiteral("PaddockID"), TFieldType::ftInteger);
    mtActsToSplit.Open();
}

// Opens the cursors that the forms and calculations read, and links many of them to a master
// record. A data source gets its dataset before anything is linked to it, since LinkDetail reads
// the dataset at that moment.
void TdmCropActivity::CreateLookups()
{
    OpenTable(tblPaddock, QStringLiteral("Paddock"), QStringLiteral("PaddockID"));
    dsPaddock.SetDataSet(&tblPaddock);
    OpenTable(tblMeasUnit, QStringLiteral("MeasUnit"), QStringLiteral("Key1"));
    // The unit cursor follows the paddock cursor through its area unit, so tblMeasUnit always
    // stands on the unit in which the current paddock is measured. The other cursors on the same
    // table move independently of it.
    LinkDetail(tblMeasUnit, dsPaddock, {QStringLiteral("TotalAreaUnitID")});
    OpenTable(tblMeasUnitWaterCost, QStringLiteral("MeasUnit"), QStringLiteral("Key1"));
    const QString unitId = QStringLiteral("Measurement Units ID");
    OpenTable(tblPurUnit, QStringLiteral("MeasUnit"), unitId);
    OpenTable(ltMeasUnit, QStringLiteral("MeasUnit"), unitId);
    OpenTable(ltMeasUnitLabCost, QStringLiteral("MeasUnit"), unitId);

    const QStringList activity{QStringLiteral("ActivityID")};
    OpenTable(tblLabourCosts, QStringLiteral("LabourCosts"), QStringLiteral("Primary"));
    LinkDetail(tblLabourCosts, dsActivityHistory, activity);
    OpenTable(ltLabourCosts, QStringLiteral("LabourCosts"), QStringLiteral("ActivityID"));
    OpenTable(tblMachineryCosts, QStringLiteral("MachCost"), QStringLiteral("ActivityID"));
    LinkDetail(tblMachineryCosts, dsActivityHistory, activity);
    OpenTable(tblActivityTestList, QStringLiteral("ActTestList"), QStringLiteral("ActivityID"));
    LinkDetail(tblActivityTestList, dsActivityHistory, activity);
    OpenTable(tblActivityMonitoring, QStringLiteral("ActMon"), QStringLiteral("ActivityID"));
    LinkDetail(tblActivityMonitoring, dsActivityHistory, activity);
    OpenTable(tblActivityRecomProducts, QStringLiteral("RecPro"), QStringLiteral("ActivityID"));
    LinkDetail(tblActivityRecomProducts, dsActivityHistory, activity);
    OpenTable(tblActivityRecomSpray, QStringLiteral("RecomSpray"), QStringLiteral("Primary"));
    LinkDetail(tblActivityRecomSpray, dsActivityHistory, activity);

    OpenTable(tblProduct, QStringLiteral("Product"), QStringLiteral("ProductID"));
    OpenTable(tblRecomProduct, QStringLiteral("Product"), QStringLiteral("ProductID"));
    OpenTable(ltProduct, QStringLiteral("Product"), QStringLiteral("ProductName"));
    OpenTable(tblStorageBatch, QStringLiteral("StrBa"), QString());
    OpenTable(tblStorageHistory, QStringLiteral("StrgH"), QStringLiteral("StorageHistoryID"));
    OpenTable(tblYieldType, QStringLiteral("YieldType"), QStringLiteral("ActivityID"));
    OpenTable(tblLFSClient, QStringLiteral("Client"), QStringLiteral("Client Id"));
    OpenTable(tblLFSMachinery, QStringLiteral("Machinery"), QStringLiteral("MachineID"));
    OpenTable(tblProperty, QStringLiteral("Property"), QStringLiteral("PK_Property_PropertyID"));
    LinkDetail(tblProperty, dsPadActHist, {QStringLiteral("PropertyID")});
    // The start of a chain: the paddock limits its season rows, and the current season row then
    // limits tblCropSeasons. Moving the paddock is enough to bring the right season along.
    OpenTable(tblCropSeasonPaddock, QStringLiteral("SeasPad"), QStringLiteral("idxPaddockID"));
    LinkDetail(tblCropSeasonPaddock, dsPaddock, {QStringLiteral("PaddockID")});
    dsCropSeasonPaddock.SetDataSet(&tblCropSeasonPaddock);
    OpenTable(tblCropSeasons, QStringLiteral("CropSeasons"), QStringLiteral("Primary"));
    LinkDetail(tblCropSeasons, dsCropSeasonPaddock, {QStringLiteral("SeasonID")});
    // These two stay unlinked, so they can be searched for any season without regard to the
    // current paddock.
    OpenTable(tblCropSeasonsTv, QStringLiteral("CropSeasons"), QStringLiteral("SeasonID"));
    OpenTable(tblCropSeasonsNotMastered, QStringLiteral("CropSeasons"), QStringLiteral("SeasonID"));
    OpenTable(tblActivityHistoryTv, QStringLiteral("AH"), QStringLiteral("ActivityHistoryID"));
    // Separate cursors for finding the highest key in use, so that asking for the next number does
    // not move a cursor someone else is reading.
    OpenTable(tblGetNextActHistID, QStringLiteral("AH"), QStringLiteral("ActivityHistoryID"));
    OpenTable(tblGetNextDeliveryID, QStringLiteral("Delivery"), QStringLiteral("DeliveryID"));

    OpenTable(tblActivityActPrevAction, QStringLiteral("ActPrev"), QString());
    // The link table is read in both directions. Rows whose ActionActHistID is the current
    // activity lead to the activities before it; rows whose PreviousActHistID is the current
    // activity, opened further down, lead to those after it. An activity cursor hangs on each to
    // give the details of the linked activity.
    OpenTable(tblActivityActPrevPrevious, QStringLiteral("ActPrev"),
              QStringLiteral("idxActionActHistID"));
    LinkDetail(tblActivityActPrevPrevious, dsActivityHistory,
               {QStringLiteral("ActivityHistoryID")});
    dsActivityActPrevPrevious.SetDataSet(&tblActivityActPrevPrevious);
    OpenTable(tblActivityActPrevNext, QStringLiteral("ActPrev"),
              QStringLiteral("idxPreviousActHistID"));
    LinkDetail(tblActivityActPrevNext, dsActivityHistory, {QStringLiteral("ActivityHistoryID")});
    dsActivityActPrevNext.SetDataSet(&tblActivityActPrevNext);
    OpenTable(ltActivityHistoryActPrevActionPrevious, QStringLiteral("AH"),
              QStringLiteral("Primary"));
    LinkDetail(ltActivityHistoryActPrevActionPrevious, dsActivityActPrevPrevious,
               {QStringLiteral("PreviousActHistID")});
    OpenTable(ltActivityHistoryActPrevActionNext, QStringLiteral("AH"), QStringLiteral("Primary"));
    LinkDetail(ltActivityHistoryActPrevActionNext, dsActivityActPrevNext,
               {QStringLiteral("ActionActHistID")});
    OpenTable(tblWaterStorageMeters, QStringLiteral("Meter"), QStringLiteral("StorageID"));
    LinkDetail(tblWaterStorageMeters, dsActivityHistory, {QStringLiteral("WaterStorageID")});
    OpenTable(tblStorage, QStringLiteral("Strg"), QStringLiteral("StorageID"));
    LinkDetail(tblStorage, dsActivityHistory, {QStringLiteral("WaterStorageID")});
    OpenTable(tblPaddockAreaUpdate, QStringLiteral("Paddock"), QStringLiteral("PaddockID"));

    // Private cursors for lookup fields. Calculated fields are worked out at unpredictable
    // moments, and a shared cursor would be pulled away from under a calculation that had just
    // positioned it. Each is opened on its ID because TLookupCursors::Find searches by that key.
    OpenTable(fLookups->MeasUnit, QStringLiteral("MeasUnit"), unitId);
    OpenTable(fLookups->Client, QStringLiteral("Client"), QStringLiteral("Client Id"));
    OpenTable(fLookups->Machinery, QStringLiteral("Machinery"), QStringLiteral("MachineID"));
    OpenTable(fLookups->Paddock, QStringLiteral("Paddock"), QStringLiteral("PaddockID"));
    OpenTable(fLookups->Product, QStringLiteral("Product"), QStringLiteral("ProductID"));
    // The links so far only react to later signals, so they are applied once by hand. The history
    // tables are still empty at this point, which leaves the details of an activity on the range
    // that matches no row.
    SyncDetailLinks();
}

// Registers a link and keeps it up to date: a change of record, of the record set or of a link
// field in the master sets the detail's range anew. The signals are connected with the data source
// itself as context, so they end with it.
void TdmCropActivity::LinkDetail(TMvTable& aDetail, TMvDataSource& aMaster,
                                 const QStringList& aFields)
{
    // The link is remembered by its number, not by reference, because adding more links can move
    // the entries. Links are only ever appended here, so the number stays right.
    fDetailLinks.push_back({&aDetail, nullptr, aFields});
    const size_t link = fDetailLinks.size() - 1;
    const auto follow = [this, link, &aMaster] {
        TCropDetailLink& detail = fDetailLinks[link];
        // The dataset is asked for afresh each time, since the data source may have been given
        // another one. Without a dataset the detail keeps its last range.
        detail.Master = aMaster.DataSet();
        if (detail.Master)
            detail.Apply();
    };
    QObject::connect(&aMaster, &TMvDataSource::DataChanged, &aMaster, follow);
    QObject::connect(&aMaster, &TMvDataSource::RecordsChanged, &aMaster, follow);
    // Other fields change often while a row is edited; reacting only to link fields avoids setting
    // the same range again at each of them. Names are compared without regard to case.
    QObject::connect(&aMaster, &TMvDataSource::FieldChanged, &aMaster,
                     [aFields, follow](const QString& aName) {
                         if (aFields.contains(aName, Qt::CaseInsensitive))
                             follow();
                     });
    fDetailLinks[link].Master = aMaster.DataSet();
}

// Applies the links in the order they were made. Masters were linked before their own details, so
// in a chain each detail reads a master that is already in place.
void TdmCropActivity::SyncDetailLinks()
{
    for (const TCropDetailLink& link : fDetailLinks)
        if (link.Master)
            link.Apply();
}

void TdmCropActivity::CreateQueries()
{
    for (TMvQuery* query :
         {&qryDelete, &qryRecommendationSpray, &qryRecommendationProducts, &qryActsToSplit,
          &qrySeasonChangeCheck, &qryActivityPaddocksList, &qryPaddockInAct, &qryPaddockPlanting})
        query->SetDatabase(&fDb);
    // Looks at the stored rows only: a paddock added in memory but not yet saved is not found.
    qryPaddockInAct.SetSQL(QStringLiteral("SELECT \"PadActHistID\", \"PaddockID\" FROM \"PAH\"\n"
                                          "WHERE \"ActivityHistoryID\" = :ActHistID\n"
                                          "AND \"PaddockID\" = :PaddockID"));
    // The outer join keeps a paddock row whose paddock no longer exists; its ParentPaddockID is
    // then null. Sorting by the row's key returns the paddocks in the order they were added.
    qryActivityPaddocksList.SetSQL(QStringLiteral(
        "SELECT p.\"PaddockID\", p.\"PropertyID\", d.\"ParentPaddockID\"\n"
        "FROM \"PAH\" p LEFT JOIN \"Paddock\" d ON d.\"PaddockID\" = p.\"PaddockID\"\n"
        "WHERE p.\"ActivityHistoryID\" = :ActHistID\n"
        "ORDER BY p.\"PadActHistID\""));
    // The season's plantings on the paddock, the latest last.
    qryPaddockPlanting.SetSQL(
        QStringLiteral(
            "SELECT p.\"ActivitySubTypeID\", a.\"ActivityDate\", a.\"ActivityHistoryID\"\n"
            "FROM \"AH\" a JOIN \"PAH\" p ON p.\"ActivityHistoryID\" = a.\"ActivityHistoryID\"\n"
            "WHERE a.\"ActivityTypeID\" = %1\n"
            "AND (a.\"SeasonID\" = :SeasonID OR a.\"OtherSeasonID\" = :SeasonID)\n"
            "AND p.\"PaddockID\" = :PaddockID\n"
            "ORDER BY a.\"ActivityDate\", a.\"ActivityHistoryID\"")
            .arg(CropActivityType::Planting));
    // A planting or a harvest of the season on the paddock ties the paddock to the season.
    qrySeasonChangeCheck.SetSQL(
        QStringLiteral(
            "SELECT a.\"ActivityHistoryID\"\n"
            "FROM \"AH\" a JOIN \"PAH\" p ON p.\"ActivityHistoryID\" = a.\"ActivityHistoryID\"\n"
            "WHERE a.\"ActivityTypeID\" IN (%1, %2)\n"
            "AND (a.\"SeasonID\" = :SeasonID OR a.\"OtherSeasonID\" = :SeasonID)\n"
            "AND p.\"PaddockID\" = :PaddockID")
            .arg(CropActivityType::Planting)
            .arg(CropActivityType::Harvesting));
}

// Adds the display fields that have no database column and the handlers that fill them. Their kind
// matters elsewhere: fkLookup fields are loaded as null and get no calculation handler, because
// both LoadStoredRows and HookCalculationEvents accept fkData only.
void TdmCropActivity::AddLookupFields()
{
    const auto add = [](TMvMemTable& aTable, std::initializer_list<TLookupField> aFields) {
        for (const TLookupField& field : aFields)
            aTable.AddField(field.Name, field.Type, TFieldKind::fkLookup);
    };
    // The handlers below capture this reference for good, which works because fLookups keeps the
    // one object made in the constructor.
    TLookupCursors& look = *fLookups;

    add(tblActivityHistory,
        {{QStringLiteral("WaterCostDefMeasUnitStr"), TFieldType::ftString},
         {QStringLiteral("WaterCostDefMeasUnitStrPlural"), TFieldType::ftString}});
    tblActivityHistory.Handlers().OnCalcFields = [&look](TMvMemTable& aTable) {
        // One unit gives both texts, singular and plural. An activity without a water cost unit
        // gets null in both.
        const QVariant unit = aTable.FieldValue(QStringLiteral("PerDefUnitIDWaterCost"));
        aTable.SetFieldValue(QStringLiteral("WaterCostDefMeasUnitStr"),
                             TLookupCursors::Find(look.MeasUnit, unit, QStringLiteral("Abbrev")));
        aTable.SetFieldValue(
            QStringLiteral("WaterCostDefMeasUnitStrPlural"),
            TLookupCursors::Find(look.MeasUnit, unit, QStringLiteral("Abbrev Plural")));
    };

    add(tblLabourCostHistory, {{QStringLiteral("LabourName"), TFieldType::ftString}});
    tblLabourCostHistory.Handlers().OnCalcFields = [&look](TMvMemTable& aTable) {
        aTable.SetFieldValue(QStringLiteral("LabourName"),
                             TLookupCursors::Find(look.Client,
                                                  aTable.FieldValue(QStringLiteral("LabourID")),
                                                  QStringLiteral("Client Name")));
    };

    add(tblMachineryCostHistory, {{QStringLiteral("MachineName"), TFieldType::ftString}});
    tblMachineryCostHistory.Handlers().OnCalcFields = [&look](TMvMemTable& aTable) {
        aTable.SetFieldValue(QStringLiteral("MachineName"),
                             TLookupCursors::Find(look.Machinery,
                                                  aTable.FieldValue(QStringLiteral("MachineID")),
                                                  QStringLiteral("MachineName")));
    };

    add(tblPadActHist, {{QStringLiteral("PaddockName"), TFieldType::ftString}});
    tblPadActHist.Handlers().OnCalcFields = [&look](TMvMemTable& aTable) {
        aTable.SetFieldValue(QStringLiteral("PaddockName"),
                             TLookupCursors::Find(look.Paddock,
                                                  aTable.FieldValue(QStringLiteral("PaddockID")),
                                                  QStringLiteral("PaddockName")));
    };

    add(tblPaddockYield, {{QStringLiteral("LU_ActivityAreaInHectares"), TFieldType::ftFloat},
                          {QStringLiteral("LU_TotalArea"), TFieldType::ftFloat},
                          {QStringLiteral("LU_ArableArea"), TFieldType::ftFloat},
                          {QStringLiteral("LU_CropArea"), TFieldType::ftFloat},
                          {QStringLiteral("LU_PaddockName"), TFieldType::ftString}});
    tblPaddockYield.Handlers().OnCalcFields = [this, &look](TMvMemTable& aTable) {
        // The paddock row by its key, whatever the paddock table's cursor shows.
        const QVariant key = aTable.FieldValue(QStringLiteral("PadActHistID"));
        // Searches by record number through all stored rows, skipping deleted ones, so the master
        // link on the paddock table cannot hide the row. The cost is a scan for every calculated
        // yield row, which is one reason a bulk load keeps calculated fields off. A null key never
        // enters the loop.
        const int keyField = tblPadActHist.FieldIndex(QStringLiteral("PadActHistID"));
        int row = -1;
        for (int r = 0; !key.isNull() && r < tblPadActHist.StoredCount() && row < 0; ++r)
            if (tblPadActHist.Status(r) != TUpdateStatus::usDeleted &&
                tblPadActHist.Value(r, keyField) == key)
                row = r;
        // Without a matching paddock row the lookup fields are not written at all.
        if (row < 0)
            return;
        const auto value = [&](const char* aField) {
            return tblPadActHist.Value(row, tblPadActHist.FieldIndex(QLatin1String(aField)));
        };
        aTable.SetFieldValue(QStringLiteral("LU_ActivityAreaInHectares"),
                             value("ActivityAreaInHectares"));
        aTable.SetFieldValue(QStringLiteral("LU_TotalArea"), value("TotalArea"));
        aTable.SetFieldValue(QStringLiteral("LU_ArableArea"), value("ArableArea"));
        aTable.SetFieldValue(QStringLiteral("LU_CropArea"), value("CropArea"));
        aTable.SetFieldValue(
            QStringLiteral("LU_PaddockName"),
            TLookupCursors::Find(look.Paddock, value("PaddockID"), QStringLiteral("PaddockName")));
    };

    // Products and recommended products share the same key field, so one handler serves both; it
    // works on the table it is given, not on a captured one.
    for (TMvMemTable* products : {&tblProductHistory, &tblRecomProductsHistory}) {
        add(*products, {{QStringLiteral("ProductNameLU"), TFieldType::ftString}});
        products->Handlers().OnCalcFields = [&look](TMvMemTable& aTable) {
            aTable.SetFieldValue(
                QStringLiteral("ProductNameLU"),
                TLookupCursors::Find(look.Product, aTable.FieldValue(QStringLiteral("ProductID")),
                                     QStringLiteral("ProductName")));
        };
    }
}

// --- loading -------------------------------------------------------------------------------------

QList<TMvMemTable*> TdmCropActivity::HistoryTables() const
{
    // The tables come in the order of the list in CreateTables.
    QList<TMvMemTable*> tables;
    for (const auto& table : fHistory)
        tables << &table->Mem;
    return tables;
}

// Finds the entry by the table's address, not by name. Any other memory table, such as
// tblStorageBatchHistory or one of the copy tables, raises an error, since answering with a wrong
// partner would send rows to the wrong place.
TdmCropActivity::THistoryTable& TdmCropActivity::History(const TMvMemTable& aMem) const
{
    for (const auto& table : fHistory)
        if (&table->Mem == &aMem)
            return *table;
    throw EMemTableError(QStringLiteral("Not a history table of the activity store"));
}

TDbTable& TdmCropActivity::MirrorOf(const TMvMemTable& aMem) const
{
    return History(aMem).DB;
}

void TdmCropActivity::ReportProgress(const QString& aText, bool aPass)
{
    if (fOnProgress)
        fOnProgress(fProgressCount, kProgressTotal, aPass, aText);
}

// Reads every history table afresh and reports progress before the first and after each table of a
// step. Unsaved changes are lost, as ReloadMemTable empties each table.
void TdmCropActivity::LoadAllHistoryTables()
{
    fProgressCount = 0;
    // The steps and how many of the eighteen, in their order, each reads.
    static const std::pair<const char*, int> kSteps[] = {
        {"Initialising Activity History...", 1}, {"Initialising Activities...", 4},
        {"Initialising Delivery...", 3},         {"Initialising Costs...", 2},
        {"Initialising Paddocks...", 2},         {"Initialising Other History Items...", 6},
    };
    // Runs on across the steps: the first takes entry 0, the second entries 1 to 4, the third 5 to
    // 7, up to 17. The counts 1, 4, 3, 2, 2 and 6 must add up to the eighteen entries of fHistory;
    // a larger sum would read past its end, a smaller one would leave tables unloaded.
    size_t next = 0;
    for (const auto& [text, count] : kSteps) {
        ReportProgress(QString::fromLatin1(text));
        for (int i = 0; i < count; ++i, ++next) {
            THistoryTable& table = *fHistory[next];
            ReloadMemTable(table.Mem, table.DB, true);
            // Each table is an equal share of the total.
            fProgressCount += kProgressTotal / int(fHistory.size());
            ReportProgress(QString::fromLatin1(text));
        }
    }
    // The share is a whole-number division, so the count can end below the total: a total of 100
    // would add 5 eighteen times and stop at 90. The end is therefore told by the second argument,
    // not by the count.
    ReportProgress(QString(), true);
}

// Replaces all rows of aMem by those aDB shows, within its range or filter, and makes them the
// unchanged baseline. Pending changes in aMem are dropped. aSetSource also points the table's
// delta handler at aDB, so that later saves go there.
void TdmCropActivity::ReloadMemTable(TMvMemTable& aMem, TDbTable& aDB, bool aSetSource)
{
    // The three guards end in reverse order: indexes are rebuilt while handlers are still off,
    // then the calculations are hooked again, and last this table gets back precisely the handlers
    // it had.
    TDetachedHandlers detached(aMem);
    // A field name left over from an earlier edit would let the first change after the load start
    // a calculation that nobody asked for.
    for (QString* reg : {&fCostField, &fLabourField, &fMachineryField, &fProductField, &fSprayField,
                         &fPaddockField, &fYieldField})
        reg->clear();
    TUnhooked unhooked(*this);
    TBulkWrite bulk(aMem);
    if (aSetSource)
        if (auto* handler = dynamic_cast<TmvMemTableDeltaHandler*>(aMem.DeltaHandler()))
            handler->SetSourceTable(&aDB);

    // With versioning on, every loaded row would count as an insert and the next save would try to
    // write it again. It goes on again only once the rows are merged as the baseline.
    aMem.SetVersioningEnabled(false);
    aMem.EmptyTable();
    // Refreshed before reading, so that rows changed through other cursors are seen.
    aDB.Refresh();
    LoadStoredRows(aMem, aDB);
    aMem.MergeChanges();
    // New rows in memory are numbered from one above the database counter: with a counter at 120
    // the next row gets 121. A table without an automatic key skips this.
    const QString autoInc = aMem.AutoIncFieldName();
    if (!autoInc.isEmpty())
        aMem.SetAutoIncMinValue(fDb.AutoIncValue(aDB.TableName(), autoInc) + 1);
    aMem.SetVersioningEnabled(true);
}

namespace {

// The ORDER BY of a table cursor's walk: its key fields as its index orders them, then the row
// id.
QString WalkOrder(TDbDatabase& aDb, TDbTable& aTable)
{
    // Rebuilds as SQL text the order in which the cursor would deliver its rows, so that reading
    // by one statement gives the same sequence as walking the cursor.
    const TDbTableDef& def = aTable.Definition();
    const TDbDialect& dialect = aDb.Dialect();
    // Three cases: a cursor ordered by field names has no index to consult, one with an index name
    // uses that, and one with neither uses the table's default index.
    const QString indexName = !aTable.GetIndexFieldNames().isEmpty() ? QString()
                              : aTable.IndexName().isEmpty()         ? def.DefaultIndex
                                                                     : aTable.IndexName();
    // Stays null when the order comes from field names or the index is unknown; each key is then
    // sorted ascending and with regard to case.
    const TDbIndexDef* index = indexName.isEmpty() ? nullptr : def.FindIndex(indexName);
    const QStringList names = aTable.IndexFieldNames();
    QStringList terms;
    for (int k = 0; k < names.size(); ++k) {
        const TDbFieldDef* field = def.FindField(names[k]);
        const bool indexed = index && k < index->Fields.size();
        // Only text is folded. An index may carry the flag on a number or date as well, where
        // folding the expression would have no sense.
        const bool ignoreCase =
            indexed && index->Fields[k].IgnoreCase && field && TDbDialect::IsText(field->Type);
        terms << dialect.OrderTerm(dialect.KeyExpression(aDb.QuoteName(names[k]), ignoreCase),
                                   indexed && index->Fields[k].Descending);
    }
    // Rows with equal keys would otherwise come in whatever order the database picks; the row id
    // settles it the same way each time.
    terms << dialect.OrderTerm(dialect.RowIdColumn(), false);
    return terms.join(QStringLiteral(", "));
}

} // namespace

// Appends aDB's rows to aMem without emptying it first. LoadRecord expects one value for every
// memory field, in the order of Fields(), so fields without a column are passed as null.
void TdmCropActivity::LoadStoredRows(TMvMemTable& aMem, TDbTable& aDB)
{
    // The database field of each memory field, -1 for one the database does not have.
    QList<int> columns;
    for (const TMemFieldDef& field : aMem.Fields())
        columns << (field.Kind == TFieldKind::fkData ? aDB.Definition().FieldIndex(field.Name)
                                                     : -1);
    QVariantList values;
    // The single statement further down has no WHERE clause, so a cursor with a range or a filter
    // must be walked row by row; otherwise rows it hides would be loaded too.
    if (aDB.RangeSet() || aDB.Filtered()) {
        for (aDB.First(); !aDB.Eof(); aDB.Next()) {
            values.clear();
            for (int column : columns)
                values << (column < 0 ? QVariant() : aDB.FieldValueAt(column));
            aMem.LoadRecord(values);
        }
        return;
    }
    // Every row of the table, in the cursor's order, read by one statement rather than window
    // after window of the cursor.
    const TDbTableDef& def = aDB.Definition();
    QStringList selected;
    // Leaves out the columns memory has no use for. Memory fields with columns 3, -1 and 0 select
    // columns 3 and 0 and get the places 0, -1 and 1.
    QList<int> places; // the place of each memory field in the statement's row, -1 for none
    for (int column : columns) {
        places << (column < 0 ? -1 : int(selected.size()));
        if (column >= 0)
            selected << fDb.QuoteName(def.Fields[column].Name);
    }
    // A select list cannot be empty. Selecting NULL still returns one row per record, so the
    // number of rows stays right even if no field matches.
    if (selected.isEmpty())
        selected << QStringLiteral("NULL");
    QSqlQuery rows = fDb.Execute(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                     .arg(selected.join(QStringLiteral(", ")),
                                          fDb.QuoteName(fDb.ResolveTableName(aDB.TableName())),
                                          WalkOrder(fDb, aDB)));
    // Values read by plain SQL come as the database stores them; the dialect turns each into the
    // field's own type, which the cursor path above does not need to do here.
    const TDbDialect& dialect = fDb.Dialect();
    while (rows.next()) {
        values.clear();
        for (int i = 0; i < columns.size(); ++i)
            values << (places[i] < 0
                           ? QVariant()
                           : dialect.FromStored(def.Fields[columns[i]], rows.value(places[i])));
        aMem.LoadRecord(values);
    }
}

// --- saving --------------------------------------------------------------------------------------

void TdmCropActivity::PostPending()
{
    // Posts whatever row is still open in any history table, so that a save includes what was
    // typed last. Tables that are only being browsed are left alone.
    for (const auto& table : fHistory) {
        const TDbDataSetState state = table->Mem.State();
        if (state != TDbDataSetState::dsEdit && state != TDbDataSetState::dsInsert)
            continue;
        // Only a deliberate refusal is swallowed. Any other error leaves this method and stops the
        // save before its database transaction has begun.
        try {
            table->Mem.Post();
        } catch (const EMemTableAbort&) {
            // A handler declined the row: the save goes on without it.
        }
    }
}

// Writes the pending changes but does not accept them: until AcceptHistoryChanges runs, the memory
// tables still hold them, so a failure here loses nothing. The caller must have a database
// transaction open, as several tables are written one after another.
void TdmCropActivity::WriteHistoryChanges()
{
    // A table without changes has nothing to write: a save of one activity touches only the
    // tables it changed.
    for (const auto& table : fHistory) {
        if (!table->Mem.Modified())
            continue;
        // Rows are written before the counter is compared, because the comparison reads the
        // highest key in the table, which the new rows may have raised.
        table->Handler.Resolve();
        if (!table->AutoIncField.isEmpty())
            SyncAutoIncValue(table->DB, table->AutoIncField);
    }
}

// To be called only after the database has taken the changes, since merging makes them the
// baseline and they can no longer be written or undone.
void TdmCropActivity::AcceptHistoryChanges()
{
    for (const auto& table : fHistory) {
        // Ends a memory transaction on every table, changed or not, because
        // StartHistoryTransactions starts one on each. That is why it stands before the test for
        // changes.
        table->Mem.Commit();
        // The checkpoint of a table without changes is the one it has; taking it again would
        // only have its order built anew.
        if (!table->Mem.Modified())
            continue;
        table->Mem.MergeChanges();
        // The database cursor has not yet seen the rows the handler wrote, so it is refreshed to
        // match.
        table->DB.Refresh();
    }
}

// The full save: post, write within one database transaction, accept. An exception while writing
// skips both Commit and AcceptHistoryChanges, and the memory tables keep their changes for another
// attempt.
void TdmCropActivity::SaveAllHistoryTables()
{
    const TDbBookmark current = tblActivityHistory.GetBookmark();
    PostPending();
    {
        // The inner block ends the transaction before the memory tables are touched, so nothing is
        // accepted in memory while the database could still refuse.
        TDbTransaction transaction(fDb);
        WriteHistoryChanges();
        transaction.Commit();
    }
    AcceptHistoryChanges();
    try {
        // The row may have been removed by the save, so the bookmark is tested first; an error in
        // going back is no reason to report a completed save as failed.
        if (current.IsValid() && tblActivityHistory.BookmarkValid(current))
            tblActivityHistory.GotoBookmark(current);
    } catch (const EMvException&) {
        // The row is gone: the cursor stays where the save left it.
    }
}

// Raises the table's stored counter to the highest key in use, since rows written from memory
// bring keys that were given there.
void TdmCropActivity::SyncAutoIncValue(TDbTable& aDB, const QString& aField)
{
    const TDbTableDef def = fDb.TableDefinition(aDB.TableName());
    const TDbIndexDef* found = nullptr;
    // Two passes: first an index on this field alone, then one that merely begins with it. The
    // first hit in that order stays, because found is no longer null for those that follow.
    for (bool exact : {true, false})
        for (const TDbIndexDef& index : def.Indices)
            if (!found && !index.Fields.isEmpty() && (!exact || index.Fields.size() == 1) &&
                index.Fields[0].FieldName.compare(aField, Qt::CaseInsensitive) == 0)
                found = &index;
    // Without an index led by the field, the counter stays as it is.
    if (!found)
        return;
    // The field's value in the index's last row: its highest, or its lowest where the index
    // runs down. Read as one value, so that the save does not read rows of the table.
    const TDbFieldDef* column = def.FindField(aField);
    if (!column)
        return;
    QSqlQuery keys = fDb.Execute(
        QStringLiteral("SELECT %1(%2) FROM %3")
            .arg(found->Fields[0].Descending ? QStringLiteral("MIN") : QStringLiteral("MAX"),
                 fDb.QuoteName(column->Name),
                 fDb.QuoteName(fDb.ResolveTableName(aDB.TableName()))));
    // An empty table yields one row holding null, not no rows, so both are tested; the counter
    // then keeps its value.
    if (!keys.next() || keys.value(0).isNull())
        return;
    // For example, a highest key of 250 lifts a counter of 240 to 250, while a highest key of 230
    // leaves it at 240.
    const qint64 last = keys.value(0).toLongLong();
    // A counter already past the last key stays there: the numbers of rows deleted since are
    // never given again.
    if (last > fDb.AutoIncValue(aDB.TableName(), aField))
        fDb.SetAutoIncValue(aDB.TableName(), aField, last);
}

// --- transactions and links ----------------------------------------------------------------------

void TdmCropActivity::StartHistoryTransactions()
{
    // Opens a memory transaction on all the tables, so that a change spread over several can be
    // undone as one. RollbackHistoryTables undoes it, AcceptHistoryChanges confirms it.
    for (const auto& table : fHistory)
        table->Mem.StartTransaction();
}

void TdmCropActivity::RollbackHistoryTables()
{
    // A row still being edited is cancelled first, so that no half-entered record is open while
    // the stored rows are put back.
    for (const auto& table : fHistory) {
        if (table->Mem.State() == TDbDataSetState::dsEdit ||
            table->Mem.State() == TDbDataSetState::dsInsert)
            table->Mem.Cancel();
        table->Mem.Rollback();
    }
}

// Linked, a detail table shows only the rows of the current activity and follows as the activity
// changes. Work that has to reach rows of other activities needs the link taken off first.
void TdmCropActivity::SetMasterLink(TMvMemTable& aTable, bool aUnlink)
{
    const QStringList key{QStringLiteral("ActivityHistoryID")};
    if (aUnlink)
        aTable.SetMasterSource(nullptr, {}, {});
    else
        aTable.SetMasterSource(&tblActivityHistory, key, key);
}

// Merges the rows of aSource into aDest, matched by aKeyFields. The destination's handlers and all
// calculations are off, so figures already worked out are taken over as they are. Unlike a load,
// this does not switch versioning off, so the merged rows are not turned into a baseline.
void TdmCropActivity::MergeMemTable(TMvMemTable& aSource, TMvMemTable& aDest,
                                    const QStringList& aKeyFields)
{
    TDetachedHandlers detached(aDest);
    TUnhooked unhooked(*this);
    TBulkWrite source(aSource, false);
    TBulkWrite dest(aDest, false);
    aDest.MergeFrom(aSource, aKeyFields);
}

// Brings the next key given in memory up to one above the database counter, without reloading any
// rows. It helps when the database has handed out numbers since the table was loaded.
void TdmCropActivity::SetAutoIncFloor(TMvMemTable& aMem, TDbTable& aDB)
{
    aDB.Refresh();
    const QString autoInc = aMem.AutoIncFieldName();
    if (!autoInc.isEmpty())
        aMem.SetAutoIncMinValue(fDb.AutoIncValue(aDB.TableName(), autoInc) + 1);
}

void TdmCropActivity::RefreshAutoIncFloors()
{
    SetAutoIncFloor(tblDelivery, tblDeliveryDB);
    SetAutoIncFloor(tblProductHistory, tblProductHistoryDB);
}

// Puts a detail row under the current activity. The dataset must already be in edit or insert,
// since this neither starts the edit nor posts it.
void TdmCropActivity::SetDetailActivityID(IDbDataSet& aDataSet)
{
    aDataSet.SetFieldValue(QStringLiteral("ActivityHistoryID"),
                           tblActivityHistory.FieldValue(QStringLiteral("ActivityHistoryID")));
}

// --- the calculations' handlers ------------------------------------------------------------------

void TdmCropActivity::HookCalculationEvents(bool aEnable)
{
    // Sets one handler on several fields, or an empty one to take it off. Setting the same handler
    // twice does no harm: it replaces the former rather than adding to it.
    const auto hook = [aEnable](TMvMemTable& aTable, const QStringList& aFields,
                                const TMemFieldEvent& aHandler) {
        for (const QString& field : aFields)
            aTable.SetFieldOnChange(field, aEnable ? aHandler : TMemFieldEvent());
    };
    // Lookup fields are left out because OnCalcFields writes them, and each such write would
    // otherwise start a calculation. The exceptions are compared with regard to case, so they must
    // be spelt as in the table's definition.
    const auto dataFields = [](const TMvMemTable& aTable, const QStringList& aExcept) {
        QStringList fields;
        for (const TMemFieldDef& field : aTable.Fields())
            if (field.Kind == TFieldKind::fkData && !aExcept.contains(field.Name))
                fields << field.Name;
        return fields;
    };

    // This handler works only with its register set, so an area written by the program without
    // naming the field is not posted.
    hook(tblPadActHist, {QStringLiteral("ActivityArea")},
         [this](TMvMemTable&, const QString&) { PaddockAreaFieldChange(); });
    // The area takes no validation of its own; the forms expect the field to have a handler.
    tblPadActHist.SetFieldOnValidate(QStringLiteral("ActivityArea"),
                                     aEnable ? TMemFieldEvent([](TMvMemTable&, const QString&) {})
                                             : TMemFieldEvent());

    hook(tblYieldHistory,
         {QStringLiteral("Yield"), QStringLiteral("YieldPerHectare"),
          QStringLiteral("AvgPricePerHarvestUnit"), QStringLiteral("ActivityIncome"),
          QStringLiteral("ActivityIncomePerHectare"), QStringLiteral("ProcessingCost"),
          QStringLiteral("ProcessingCostPerHarvestUnit"), QStringLiteral("FreightCost"),
          QStringLiteral("FreightCostPerHarvestUnit")},
         [this](TMvMemTable&, const QString&) {
             // The register says which of these fields the user changed, for the others are worked
             // out from it. Empty means that the change came from a load or from the program
             // itself.
             if (!fYieldField.isEmpty() && fCalculations.Yield)
                 fCalculations.Yield();
         });

    // The listed fields are excluded since no cost or total follows from them; a change in any
    // other stored field goes to ActivityCostFieldChange, which decides by the register.
    hook(tblActivityHistory,
         dataFields(tblActivityHistory,
                    {QStringLiteral("OtherSeasonID"), QStringLiteral("OtherContactID"),
                     QStringLiteral("OtherName"), QStringLiteral("Perennial"),
                     QStringLiteral("PerDefUnitWaterCost")}),
         [this](TMvMemTable&, const QString& aField) { ActivityCostFieldChange(aField); });

    hook(tblPaddockYield, {QStringLiteral("Yield"), QStringLiteral("YieldPerHectare")},
         [this](TMvMemTable&, const QString&) {
             if (!fPaddockYieldField.isEmpty() && fCalculations.PaddockYield)
                 fCalculations.PaddockYield();
         });

    hook(tblProductHistory, dataFields(tblProductHistory, {}),
         [this](TMvMemTable& aTable, const QString& aField) {
             // Called for every stored field without looking at a register, so telling typed
             // changes from derived ones is up to the calculation. If it writes ProductCost, this
             // handler runs again for that field and updates the activity's cost in the nested
             // call.
             if (fCalculations.Product)
                 fCalculations.Product(aTable, aField);
             // Whatever changed a row's cost (a product, a quantity, a rate, a cost typed, an
             // allocation from inventory) changes the cost of the activity being edited.
             if (aField == QLatin1String("ProductCost") && fCalculations.ProductCost &&
                 EditingActivityOf(aTable))
                 fCalculations.ProductCost();
         });

    hook(tblWaterUse,
         {QStringLiteral("EffRainfall"), QStringLiteral("SoilMoisture"), QStringLiteral("Factor")},
         [this](TMvMemTable&, const QString&) {
             // Cleared only after the calculation, which needs the register to know the field it
             // starts from. It is cleared even if no calculation is connected, so a stale name
             // cannot affect the next change.
             if (fWaterUseField.isEmpty())
                 return;
             if (fCalculations.WaterUse)
                 fCalculations.WaterUse();
             fWaterUseField.clear();
         });
}

// Reads both tables anew and returns to the activity that was current. If there was none, or it no
// longer exists, the cursor stays where the reload left it. Unsaved changes in either table are
// lost.
void TdmCropActivity::ReloadActivitiesAndProducts()
{
    const QVariant current = tblActivityHistory.FieldValue(QStringLiteral("ActivityHistoryID"));
    ReloadMemTable(tblActivityHistory, tblActivityHistoryDB, false);
    ReloadMemTable(tblProductHistory, tblProductHistoryDB, false);
    if (!current.isNull())
        tblActivityHistory.FindKey({current});
}

// Writes one value into all rows that aRows accepts. It goes by record number over the stored
// rows, so neither the cursor nor a master link limits which are reached. Deleted rows are tested
// first and never passed to aRows.
void TdmCropActivity::ActivityValueWritten(const std::function<bool(int aRecord)>& aRows,
                                           const QString& aField, const QVariant& aValue)
{
    TMvMemTable& activities = tblActivityHistory;
    for (int record = 0; record < activities.StoredCount(); ++record)
        if (activities.Status(record) != TUpdateStatus::usDeleted && aRows(record))
            activities.SetStoredValue(record, aField, aValue);
}

void TdmCropActivity::ActivityNameWritten(int32_t aActivityID, const QString& aName)
{
    // Rows are chosen by OldValue, the value before any pending edit, so an activity just switched
    // to another type in an open edit is still matched by its stored one. A null ID reads as 0.
    const int activity = tblActivityHistory.FieldIndex(QStringLiteral("ActivityID"));
    ActivityValueWritten(
        [&](int aRecord) {
            return tblActivityHistory.OldValue(aRecord, activity).toInt() == aActivityID;
        },
        QStringLiteral("Activity"), aName);
}

void TdmCropActivity::CloseSeasonNameWritten(int32_t aSeasonID, const QString& aName)
{
    // All three stored fields must match: the season, the close-season type and the activity
    // number -2. Other activities of the same season keep their names.
    const TMvMemTable& rows = tblActivityHistory;
    const int season = rows.FieldIndex(QStringLiteral("SeasonID"));
    const int type = rows.FieldIndex(QStringLiteral("ActivityTypeID"));
    const int activity = rows.FieldIndex(QStringLiteral("ActivityID"));
    ActivityValueWritten(
        [&](int aRecord) {
            return rows.OldValue(aRecord, season).toInt() == aSeasonID &&
                   rows.OldValue(aRecord, type).toInt() == CropActivityType::CloseSeason &&
                   rows.OldValue(aRecord, activity).toInt() == -2;
        },
        QStringLiteral("Activity"), aName);
}

// Tells whether a detail row belongs to the activity now being edited. Rows changed for another
// activity, or while none is open for editing, must not alter the current activity's cost.
bool TdmCropActivity::EditingActivityOf(TMvMemTable& aDetail)
{
    const TDbDataSetState state = tblActivityHistory.State();
    if (state != TDbDataSetState::dsEdit && state != TDbDataSetState::dsInsert)
        return false;
    const QString key = QStringLiteral("ActivityHistoryID");
    return aDetail.FieldValue(key).toInt() == tblActivityHistory.FieldValue(key).toInt();
}

// Posts the paddock row as soon as its area has been typed, which also works out the hectares
// through the BeforePost handler.
void TdmCropActivity::PaddockAreaFieldChange()
{
    if (fPaddockField.isEmpty())
        return;
    // The register is read first and cleared before the post, because posting can change fields
    // again; with the register empty, a nested call returns at once instead of posting twice.
    const bool post = fPaddockField == QLatin1String("ActivityArea");
    fPaddockField.clear();
    if (post)
        tblPadActHist.Post();
}

// Passes one change made by the user to the cost calculation. The calculation receives the field
// named in the register, not aField, the one that happened to change.
void TdmCropActivity::ActivityCostFieldChange(const QString& aField)
{
    // The recalculation writes further activity fields: those changes are its own.
    if (fInCostFieldChange || fCostField.isEmpty())
        return;
    fInCostFieldChange = true;
    // Resets the flag and the register on every way out. If a calculation failed and left the flag
    // set, no later cost change would be followed.
    struct TDone
    {
        TdmCropActivity& Store;
        ~TDone()
        {
            Store.fInCostFieldChange = false;
            Store.fCostField.clear();
        }
    } done{*this};
    if (!aField.isEmpty() && fCalculations.CostField)
        fCalculations.CostField(fCostField);
}

// Works out ActivityAreaInHectares from ActivityArea and the unit of the row's paddock. A row
// without a paddock, or a paddock without a known unit, keeps the factor 1, so its area is taken
// as hectares; an empty area gives 0.
void TdmCropActivity::SetAreaInHectares(IDbDataSet& aRow)
{
    double factor = 1;
    const QVariant unit =
        TLookupCursors::Find(fLookups->Paddock, aRow.FieldValue(QStringLiteral("PaddockID")),
                             QStringLiteral("TotalAreaUnitID"));
    const QVariant unitFactor =
        TLookupCursors::Find(fLookups->MeasUnit, unit, QStringLiteral("Factor"));
    if (!unitFactor.isNull()) {
        // The unit list gives each factor against a standard unit of its own choosing: the
        // hectare's factor turns the paddock's unit into hectares (square metres without one).
        const double hectare = fController->CropUnits().Hectare().Factor;
        // With square metres as the standard, an acre has the factor 4046.86 and a hectare 10000,
        // which gives 0.404686, so 50 acres become 20.2343 hectares. Testing for a factor above 0
        // also prevents a division by zero.
        factor = unitFactor.toDouble() / (hectare > 0 ? hectare : 10000);
    }
    aRow.SetFieldValue(QStringLiteral("ActivityAreaInHectares"),
                       aRow.FieldValue(QStringLiteral("ActivityArea")).toDouble() * factor);
}
