#include "crops/model/CropActivityD.h"

#include "accounting/PUnitsP.h"
#include "core/log/Qv.Log.h"
#include "core/signals/mvSignalClient.h"
#include "crops/model/CropActivityControllerP.h"
#include "database/access/ADatabaseProvider.h"
#include "database/schema/dictionary/QvDataDictionary.h"

namespace {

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
    const TDbTableDef def = BuildTableDefinition(aTableName)->Table;
    for (const TDbFieldDef& field : def.Fields)
        aTable.AddField(field.Name, MemFieldType(field.Type));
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
    if (aOrder.isEmpty())
        return;
    if (named)
        aTable.SetIndexName(aOrder);
    else
        aTable.SetIndexFieldNames(aOrder);
}

struct TLookupField
{
    QString Name;
    TFieldType Type;
};

} // namespace

// One of the eighteen: the memory table, its mirror and the handler that resolves between them.
struct TdmCropActivity::THistoryTable
{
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

    static QVariant Find(TMvTable& aTable, const QVariant& aKey, const QString& aField)
    {
        if (aKey.isNull() || !aTable.FindKey({aKey}))
            return {};
        return aTable.FieldValue(aField);
    }
};

void TCropDetailLink::Apply() const
{
    QVariantList values;
    const bool onRecord = Master->Active() && !Master->IsEmpty();
    for (const QString& field : MasterFields)
        values << (onRecord ? Master->FieldValue(field) : QVariant());
    if (!onRecord) {
        // No record: a key no row holds.
        for (QVariant& value : values)
            value = QVariant(-1);
    }
    Detail->SetRange(values, values);
}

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
}

TdmCropActivity::~TdmCropActivity()
{
    for (auto& table : fHistory)
        table->Mem.SetDeltaHandler(nullptr);
}

void TdmCropActivity::OpenTable(TMvTable& aTable, const QString& aName, const QString& aIndex)
{
    aTable.SetDatabase(&fDb);
    aTable.SetTableName(aName);
    bool named = aIndex.isEmpty();
    for (const TDbIndexDef& index : fDb.TableDefinition(aName).Indices)
        named = named || index.Name.compare(aIndex, Qt::CaseInsensitive) == 0;
    if (named)
        aTable.SetIndexName(aIndex);
    else
        aTable.SetIndexFieldNames(aIndex);
    aTable.Open();
}

void TdmCropActivity::CreateTables()
{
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
        DefineLike(mem, table, QString::fromLatin1(spec.MemOrder));
        OpenTable(db, table, QString::fromLatin1(spec.DBIndex));
        auto entry = std::unique_ptr<THistoryTable>(
            new THistoryTable{mem, db, source, QString::fromLatin1(spec.AutoInc), {}});
        entry->Handler.SetSourceTable(&db);
        mem.SetDeltaHandler(&entry->Handler);
        mem.Open();
        source.SetDataSet(&mem);
        fHistory.push_back(std::move(entry));
    }
    DefineLike(tblStorageBatchHistory, QStringLiteral("StrBaH"), QStringLiteral("Primary"));
    tblStorageBatchHistory.Open();

    struct TCopySpec
    {
        TMvMemTable TdmCropActivity::*Mem;
        TMvTable TdmCropActivity::*DB;
        const char* Table;
        const char* Order;
    };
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
        auto handler = std::make_unique<TmvMemTableDeltaHandler>();
        handler->SetSourceTable(&db);
        mem.SetDeltaHandler(handler.get());
        mem.Open();
        fCopyHandlers.push_back(std::move(handler));
    }
    ds_ActivityHistory.SetDataSet(&tbl_ActivityHistory);

    mtActsToSplit.AddField(QStringLiteral("ActivityHistoryID"), TFieldType::ftInteger);
    mtActsToSplit.AddField(QStringLiteral("PaddockID"), TFieldType::ftInteger);
    mtActsToSplit.Open();
}

void TdmCropActivity::CreateLookups()
{
    OpenTable(tblPaddock, QStringLiteral("Paddock"), QStringLiteral("PaddockID"));
    dsPaddock.SetDataSet(&tblPaddock);
    OpenTable(tblMeasUnit, QStringLiteral("MeasUnit"), QStringLiteral("Key1"));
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
    OpenTable(tblCropSeasonPaddock, QStringLiteral("SeasPad"), QStringLiteral("idxPaddockID"));
    LinkDetail(tblCropSeasonPaddock, dsPaddock, {QStringLiteral("PaddockID")});
    dsCropSeasonPaddock.SetDataSet(&tblCropSeasonPaddock);
    OpenTable(tblCropSeasons, QStringLiteral("CropSeasons"), QStringLiteral("Primary"));
    LinkDetail(tblCropSeasons, dsCropSeasonPaddock, {QStringLiteral("SeasonID")});
    OpenTable(tblCropSeasonsTv, QStringLiteral("CropSeasons"), QStringLiteral("SeasonID"));
    OpenTable(tblCropSeasonsNotMastered, QStringLiteral("CropSeasons"), QStringLiteral("SeasonID"));
    OpenTable(tblActivityHistoryTv, QStringLiteral("AH"), QStringLiteral("ActivityHistoryID"));
    OpenTable(tblGetNextActHistID, QStringLiteral("AH"), QStringLiteral("ActivityHistoryID"));
    OpenTable(tblGetNextDeliveryID, QStringLiteral("Delivery"), QStringLiteral("DeliveryID"));

    OpenTable(tblActivityActPrevAction, QStringLiteral("ActPrev"), QString());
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

    OpenTable(fLookups->MeasUnit, QStringLiteral("MeasUnit"), unitId);
    OpenTable(fLookups->Client, QStringLiteral("Client"), QStringLiteral("Client Id"));
    OpenTable(fLookups->Machinery, QStringLiteral("Machinery"), QStringLiteral("MachineID"));
    OpenTable(fLookups->Paddock, QStringLiteral("Paddock"), QStringLiteral("PaddockID"));
    OpenTable(fLookups->Product, QStringLiteral("Product"), QStringLiteral("ProductID"));
    SyncDetailLinks();
}

void TdmCropActivity::LinkDetail(TMvTable& aDetail, TMvDataSource& aMaster,
                                 const QStringList& aFields)
{
    fDetailLinks.push_back({&aDetail, nullptr, aFields});
    const size_t link = fDetailLinks.size() - 1;
    const auto follow = [this, link, &aMaster] {
        TCropDetailLink& detail = fDetailLinks[link];
        detail.Master = aMaster.DataSet();
        if (detail.Master)
            detail.Apply();
    };
    QObject::connect(&aMaster, &TMvDataSource::DataChanged, &aMaster, follow);
    QObject::connect(&aMaster, &TMvDataSource::RecordsChanged, &aMaster, follow);
    fDetailLinks[link].Master = aMaster.DataSet();
}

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
    qryPaddockInAct.SetSQL(QStringLiteral("SELECT PadActHistID, PaddockID FROM PAH\n"
                                          "WHERE ActivityHistoryID = :ActHistID\n"
                                          "AND PaddockID = :PaddockID"));
    qryActivityPaddocksList.SetSQL(
        QStringLiteral("SELECT PAH.PaddockID, PAH.PropertyID, Paddock.ParentPaddockID\n"
                       "FROM PAH LEFT JOIN Paddock ON Paddock.PaddockID = PAH.PaddockID\n"
                       "WHERE PAH.ActivityHistoryID = :ActHistID\n"
                       "ORDER BY PAH.PadActHistID"));
    // The season's plantings on the paddock, the latest last.
    qryPaddockPlanting.SetSQL(
        QStringLiteral("SELECT PAH.ActivitySubTypeID, AH.ActivityDate, AH.ActivityHistoryID\n"
                       "FROM AH JOIN PAH ON PAH.ActivityHistoryID = AH.ActivityHistoryID\n"
                       "WHERE AH.ActivityTypeID = %1\n"
                       "AND (AH.SeasonID = :SeasonID OR AH.OtherSeasonID = :SeasonID)\n"
                       "AND PAH.PaddockID = :PaddockID\n"
                       "ORDER BY AH.ActivityDate, AH.ActivityHistoryID")
            .arg(CropActivityType::Planting));
    // A planting or a harvest of the season on the paddock ties the paddock to the season.
    qrySeasonChangeCheck.SetSQL(
        QStringLiteral("SELECT AH.ActivityHistoryID\n"
                       "FROM AH JOIN PAH ON PAH.ActivityHistoryID = AH.ActivityHistoryID\n"
                       "WHERE AH.ActivityTypeID IN (%1, %2)\n"
                       "AND (AH.SeasonID = :SeasonID OR AH.OtherSeasonID = :SeasonID)\n"
                       "AND PAH.PaddockID = :PaddockID")
            .arg(CropActivityType::Planting)
            .arg(CropActivityType::Harvesting));
}

void TdmCropActivity::AddLookupFields()
{
    const auto add = [](TMvMemTable& aTable, std::initializer_list<TLookupField> aFields) {
        for (const TLookupField& field : aFields)
            aTable.AddField(field.Name, field.Type, TFieldKind::fkLookup);
    };
    TLookupCursors& look = *fLookups;

    add(tblActivityHistory,
        {{QStringLiteral("WaterCostDefMeasUnitStr"), TFieldType::ftString},
         {QStringLiteral("WaterCostDefMeasUnitStrPlural"), TFieldType::ftString}});
    tblActivityHistory.Handlers().OnCalcFields = [&look](TMvMemTable& aTable) {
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
        const int keyField = tblPadActHist.FieldIndex(QStringLiteral("PadActHistID"));
        int row = -1;
        for (int r = 0; !key.isNull() && r < tblPadActHist.StoredCount() && row < 0; ++r)
            if (tblPadActHist.Status(r) != TUpdateStatus::usDeleted &&
                tblPadActHist.Value(r, keyField) == key)
                row = r;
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
