#include "crops/trees/CropUtilsD.h"

#include "access/UacAuth.h"
#include "core/base/MvExcept.h"
#include "core/options/MvFormatSettings.h"
#include "core/options/QvLocaleFormatController.h"
#include "crops/seasons/CropDateNamesP.h"
#include "crops/trees/CropTreeUtilsP.h"
#include "database/access/ADatabaseProvider.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbDialect.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/controls/MvChecklist.h"
#include "ui/controls/MvTreeView.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <functional>

namespace {

constexpr int32_t CropPlanActivityType = 55;
constexpr int32_t WaterUseIndexActivityType = 4;
constexpr int32_t WaterStorageType = 3;
constexpr int32_t StockStorageType = 1;
const QString TestsLeftOut = QStringLiteral("[activitytypeid]<>50");

TDbDatabase* OpenDatabase(TDbDatabase* aDatabase)
{
    if (aDatabase)
        return aDatabase;
    if (TMvDataBase* database = TDatabaseProvider().Database())
        return database;
    throw EMvException(QStringLiteral("No dataset is open"));
}

void OpenWhenClosed(TDbTable& aTable)
{
    if (!aTable.Active())
        aTable.Open();
}

// The tree is emptied and its update bracket ends however the fill ends; aFinish (sorting and
// expanding) runs on the way out too.
class TTreeFill
{
public:
    explicit TTreeFill(TMvTreeView& aTree, std::function<void()> aFinish = {})
        : fTree(aTree)
        , fFinish(std::move(aFinish))
    {
        fTree.BeginUpdate();
        if (fTree.Count() > 0) {
            FreeTreeNodeData(fTree);
            fTree.Clear();
        }
    }
    ~TTreeFill()
    {
        if (fFinish)
            fFinish();
        fTree.viewport()->update();
        fTree.EndUpdate();
    }
    TTreeFill(const TTreeFill&) = delete;
    TTreeFill& operator=(const TTreeFill&) = delete;

private:
    TMvTreeView& fTree;
    std::function<void()> fFinish;
};

// A table filtered for one pass: opened, its range cancelled, filtered by the text, and left
// unfiltered with the text cleared however the pass ends.
class TFilteredPass
{
public:
    TFilteredPass(TDbTable& aTable, const QString& aFilter)
        : fTable(aTable)
    {
        OpenWhenClosed(fTable);
        fTable.CancelRange();
        fTable.SetFiltered(false);
        if (!aFilter.isEmpty()) {
            fTable.SetFilter(aFilter);
            fTable.SetFiltered(true);
        }
    }
    ~TFilteredPass()
    {
        fTable.SetFiltered(false);
        fTable.SetFilter(QString());
    }
    TFilteredPass(const TFilteredPass&) = delete;
    TFilteredPass& operator=(const TFilteredPass&) = delete;

private:
    TDbTable& fTable;
};

TMvTreeNode* AddNode(TMvTreeView& aTree, TMvTreeNode* aParent, TCropNavTreeNodeType aType,
                     int32_t aID, const QString& aCaption, const QString& aStringData1,
                     const QString& aStringData2)
{
    TMvTreeNode* node =
        aTree.AddChildObject(aParent, aCaption, NewCropNodeData(aType, aID, aCaption));
    SetCropNodeSlots(*node, aStringData1, aStringData2);
    return node;
}

void SortAndExpand(TMvTreeView& aTree)
{
    aTree.SortAlphabetically();
    aTree.FullExpand();
}

QString DaySuffix(int aDay)
{
    switch (aDay) {
    case 1:
    case 21:
    case 31:
        return QStringLiteral("st");
    case 2:
    case 22:
        return QStringLiteral("nd");
    case 3:
    case 23:
        return QStringLiteral("rd");
    default:
        return QStringLiteral("th");
    }
}

} // namespace

TdmCropUtils::TdmCropUtils(TDbDatabase* aDatabase, std::shared_ptr<IUacPermission> aPermission)
    : fDatabase(OpenDatabase(aDatabase))
    , fPermission(std::move(aPermission))
{
    // Each table, its name in the dataset, and its order: an index or the fields of one.
    const struct
    {
        TDbTable& Table;
        const char* Name;
        const char* Order;
        bool ByIndexName;
    } tables[] = {{tblProperty, "Property", "PropertyName", true},
                  {tblPaddock, "Paddock", "PaddockID", false},
                  {tblSubPaddock, "Paddock", "PaddockID", false},
                  {tblActivityTypes, "ActType", "ActivityType", false},
                  {tblActivities, "Act", "ActivityTypeID", true},
                  {tblMachinery, "Machinery", "MachineID", false},
                  {tblProduct, "Product", "ProductName", false},
                  {tblStorageBatch, "StrBa", "ProductID", false},
                  {tblCropTypes, "CropTypes", "CropTypeID", false},
                  {tblGrowingPeriods, "GroPer", "GrowingPeriodID", false}};
    for (const auto& table : tables) {
        table.Table.SetDatabase(fDatabase);
        table.Table.SetTableName(QLatin1String(table.Name));
        if (table.ByIndexName)
            table.Table.SetIndexName(QLatin1String(table.Order));
        else
            table.Table.SetIndexFieldNames(QLatin1String(table.Order));
    }
}

TdmCropUtils::~TdmCropUtils() = default;

IUacPermission& TdmCropUtils::Permission()
{
    if (!fPermission)
        fPermission = GlobalContainer().Resolve<IUacPermission>();
    return *fPermission;
}

bool PropertyAllowedForCropping(IUacPermission& aPermission, TDbTable& aProperty)
{
    return PropertyAllowedForModule(aPermission, aProperty, TQuorvelModules::qmCropping);
}

bool TdmCropUtils::PropertyAllowed(TDbTable& aProperty)
{
    return PropertyAllowedForCropping(Permission(), aProperty);
}

bool TdmCropUtils::PropertyIDAllowed(int32_t aPropertyID)
{
    OpenWhenClosed(tblProperty);
    tblProperty.CancelRange();
    tblProperty.SetFiltered(false);
    tblProperty.SetIndexFieldNames(QStringLiteral("PropertyID"));
    const bool found = tblProperty.FindKey({aPropertyID});
    const bool allowed = found && PropertyAllowed(tblProperty);
    tblProperty.SetIndexName(QStringLiteral("PropertyName"));
    return allowed;
}

void TdmCropUtils::PopulateLocationTree(TMvTreeView& aTree, int& aLocationCount, bool aCheckUac)
{
    TTreeFill fill(aTree, [&aTree] { SortAndExpand(aTree); });
    QHash<int32_t, TMvTreeNode*> properties;
    {
        const TFilteredPass pass(tblProperty, QStringLiteral("QvCropping=TRUE"));
        aLocationCount = int(tblProperty.RecordCount());
        for (tblProperty.First(); !tblProperty.Eof(); tblProperty.Next()) {
            if (aCheckUac && !PropertyAllowed(tblProperty))
                continue;
            const int32_t id = tblProperty.FieldByName(QStringLiteral("PropertyID")).AsInteger();
            const QString name = tblProperty.FieldByName(QStringLiteral("PropertyName")).AsString();
            properties.insert(
                id, AddNode(aTree, nullptr, cntProperty, id, name, QString::number(id), name));
        }
    }

    // Paddock keys are unique, so the first node of an ID is the only one.
    QHash<int32_t, TMvTreeNode*> paddocks;
    {
        const TFilteredPass pass(tblPaddock, QStringLiteral("[ParentPaddockID] = 0"));
        for (tblPaddock.First(); !tblPaddock.Eof(); tblPaddock.Next()) {
            TMvTreeNode* property =
                properties.value(tblPaddock.FieldByName(QStringLiteral("PropertyID")).AsInteger());
            if (!property)
                continue;
            const int32_t id = tblPaddock.FieldByName(QStringLiteral("PaddockID")).AsInteger();
            const QString name = tblPaddock.FieldByName(QStringLiteral("PaddockName")).AsString();
            paddocks.insert(
                id, AddNode(aTree, property, cntPaddock, id, name, QString::number(id), name));
            ++aLocationCount;
        }
    }
    const TFilteredPass pass(tblSubPaddock, QStringLiteral("[ParentPaddockID] > 0"));
    for (tblSubPaddock.First(); !tblSubPaddock.Eof(); tblSubPaddock.Next()) {
        TMvTreeNode* paddock = paddocks.value(
            tblSubPaddock.FieldByName(QStringLiteral("ParentPaddockID")).AsInteger());
        if (!paddock)
            continue;
        const int32_t id = tblSubPaddock.FieldByName(QStringLiteral("PaddockID")).AsInteger();
        const QString name = tblSubPaddock.FieldByName(QStringLiteral("PaddockName")).AsString();
        AddNode(aTree, paddock, cntSubPaddock, id, name, QString::number(id), name);
        ++aLocationCount;
    }
}

void TdmCropUtils::PopulateActivityTree(TMvTreeView& aTree, int& aActivityCount,
                                        const QString& aFilter)
{
    TTreeFill fill(aTree);
    aActivityCount = 0;
    QHash<int32_t, TMvTreeNode*> types;
    {
        const TFilteredPass pass(tblActivityTypes, aFilter.isEmpty() ? TestsLeftOut : aFilter);
        for (tblActivityTypes.First(); !tblActivityTypes.Eof(); tblActivityTypes.Next()) {
            const int32_t id =
                tblActivityTypes.FieldByName(QStringLiteral("ActivityTypeID")).AsInteger();
            if (id == CropPlanActivityType)
                continue;
            const QString name =
                tblActivityTypes.FieldByName(QStringLiteral("ActivityType")).AsString();
            if (!types.contains(id))
                types.insert(id, AddNode(aTree, nullptr, cntActivityType, id, name,
                                         QString::number(id), name));
        }
    }
    const TFilteredPass pass(tblActivities, aFilter);
    for (tblActivities.First(); !tblActivities.Eof(); tblActivities.Next()) {
        TMvTreeNode* type =
            types.value(tblActivities.FieldByName(QStringLiteral("ActivityTypeID")).AsInteger());
        if (!type)
            continue;
        const int32_t id = tblActivities.FieldByName(QStringLiteral("ActivityID")).AsInteger();
        AddNode(aTree, type, cntActivity, id,
                tblActivities.FieldByName(QStringLiteral("Activity")).AsString(),
                QString::number(id), QString());
        ++aActivityCount;
    }
    if (TMvTreeNode* waterUse = types.value(WaterUseIndexActivityType)) {
        for (const auto& [id, caption] :
             {std::pair{-4, QStringLiteral("Opening Soil Moisture Balance")},
              std::pair{-6, QStringLiteral("Closing Soil Moisture Balance")},
              std::pair{-5, QStringLiteral("Rainfall")}}) {
            AddNode(aTree, waterUse, cntActivity, id, caption, QString::number(id), QString());
            ++aActivityCount;
        }
    }
}

TCropDateTreeBuilder::TCropDateTreeBuilder(TMvTreeView& aTree)
    : fTree(aTree)
    , fFormats(TQvLocaleFormatController::SystemUserFormatSettings())
{}

void TCropDateTreeBuilder::Add(const QDate& aDate)
{
    if (!aDate.isValid())
        return;
    const bool newYear = aDate.year() != fLastYear;
    const bool newMonth = newYear || aDate.month() != fLastMonth;
    if (!newMonth && aDate.day() == fLastDay)
        return;
    if (newYear) {
        const QString text = QString::number(aDate.year());
        fYear = AddNode(fTree, nullptr, cntYear, aDate.year(), text, text, QString());
    }
    if (newMonth)
        fMonth = AddNode(fTree, fYear, cntMonth, aDate.month(), ShortMonthName(aDate),
                         QString::number(aDate.month()), fYear->Text());
    AddNode(
        fTree, fMonth, cntDay, aDate.day(),
        QStringLiteral("%1%2 %3").arg(aDate.day()).arg(DaySuffix(aDate.day()), ShortDayName(aDate)),
        fMonth->Text(),
        MvFormatSettings::FormatDateTime(fFormats.ShortDateFormat, aDate.startOfDay(), fFormats));
    fLastYear = aDate.year();
    fLastMonth = aDate.month();
    fLastDay = aDate.day();
}

void TdmCropUtils::PopulateDateTreeView(TMvTreeView& aTree)
{
    TTreeFill fill(aTree, [&aTree] { aTree.FullExpand(); });
    QSqlQuery rows = fDatabase->Execute(
        QStringLiteral("SELECT \"ActivityDate\" FROM \"AH\" WHERE \"SeasonID\" > 0 "
                       "ORDER BY \"ActivityDate\" DESC"));
    TCropDateTreeBuilder dates(aTree);
    while (rows.next())
        dates.Add(rows.value(0).isNull() ? QDate()
                                         : TDbDialect::ParseDateTime(rows.value(0)).date());
}

void TdmCropUtils::PopulateMachineryTree(TMvTreeView& aTree, int& aMachineCount)
{
    TTreeFill fill(aTree);
    OpenWhenClosed(tblMachinery);
    aMachineCount = 0;
    for (tblMachinery.First(); !tblMachinery.Eof(); tblMachinery.Next()) {
        const int32_t id = tblMachinery.FieldByName(QStringLiteral("MachineID")).AsInteger();
        const QString name = tblMachinery.FieldByName(QStringLiteral("MachineName")).AsString();
        AddNode(aTree, nullptr, cntMachine, id, name, QString::number(id), name);
        ++aMachineCount;
    }
    tblMachinery.Close();
}

void TdmCropUtils::PopulateProductBatchTree(TMvTreeView& aTree, int& aBatchCount)
{
    TTreeFill fill(aTree);
    OpenWhenClosed(tblStorageBatch);
    OpenWhenClosed(tblProduct);
    aBatchCount = 0;
    // The batch numbers shown so far, as the display-text search compares them.
    QSet<QString> shown;
    for (tblProduct.First(); !tblProduct.Eof(); tblProduct.Next()) {
        const int32_t productID = tblProduct.FieldByName(QStringLiteral("ProductID")).AsInteger();
        const QString productName =
            tblProduct.FieldByName(QStringLiteral("ProductName")).AsString();
        const QString productText = QString::number(productID);
        TMvTreeNode* product =
            AddNode(aTree, nullptr, cntProduct, productID, productName, productText, productName);
        tblStorageBatch.SetRange({productID}, {productID});
        for (tblStorageBatch.First(); !tblStorageBatch.Eof(); tblStorageBatch.Next()) {
            const QString batch =
                tblStorageBatch.FieldByName(QStringLiteral("BatchNumber")).AsString();
            if (shown.contains(batch.toCaseFolded()))
                continue;
            shown.insert(batch.toCaseFolded());
            bool numeric = false;
            const int32_t number = batch.toInt(&numeric);
            AddNode(aTree, product, cntProductBatch, numeric ? number : 0, batch, batch,
                    productText);
            ++aBatchCount;
        }
    }
    tblStorageBatch.CancelRange();
    tblStorageBatch.Close();
}

void TdmCropUtils::PopulateStoragesTree(TMvTreeView& aTree, int& aStorageCount, bool aCheckUac,
                                        bool aWaterStorage)
{
    TTreeFill fill(aTree);
    QSqlQuery rows = fDatabase->Execute(
        QStringLiteral("SELECT \"Property\".\"PropertyName\", \"Property\".\"PropertyID\", "
                       "\"StorType\".\"StorageType\", \"StorType\".\"StorageTypeID\", "
                       "\"Strg\".\"StorageName\", \"Strg\".\"StorageID\" "
                       "FROM \"Property\", \"StorType\", \"Strg\" "
                       "WHERE \"Property\".\"PropertyID\" = \"Strg\".\"PropertyID\" "
                       "AND \"Strg\".\"StorageTypeID\" = \"StorType\".\"StorageTypeID\" "
                       "ORDER BY \"Property\".\"PropertyName\", \"StorType\".\"StorageType\", "
                       "\"Strg\".\"StorageName\""));
    struct TStorageRow
    {
        QString PropertyName;
        int32_t PropertyID;
        QString StorageType;
        int32_t StorageTypeID;
        QString StorageName;
        int32_t StorageID;
    };
    // Read whole before the access checks run their own statements on the connection.
    QList<TStorageRow> storages;
    while (rows.next())
        storages.append({rows.value(0).toString(), rows.value(1).toInt(), rows.value(2).toString(),
                         rows.value(3).toInt(), rows.value(4).toString(), rows.value(5).toInt()});
    int count = 0;
    int32_t lastProperty = -1;
    int32_t lastType = -1;
    TMvTreeNode* property = nullptr;
    TMvTreeNode* type = nullptr;
    QHash<int32_t, bool> allowed;
    for (const TStorageRow& row : storages) {
        if (aCheckUac) {
            if (!allowed.contains(row.PropertyID))
                allowed.insert(row.PropertyID, PropertyIDAllowed(row.PropertyID));
            if (!allowed.value(row.PropertyID))
                continue;
        }
        const bool newProperty = row.PropertyID != lastProperty;
        if (newProperty) {
            property = AddNode(aTree, nullptr, cntProperty, row.PropertyID, row.PropertyName,
                               row.PropertyName, QString::number(row.PropertyID));
            lastProperty = row.PropertyID;
        }
        if (!aWaterStorage && (newProperty || row.StorageTypeID != lastType)) {
            type = AddNode(aTree, property, cntStorageType, row.StorageTypeID, row.StorageType,
                           row.StorageType, QString::number(row.StorageTypeID));
            lastType = row.StorageTypeID;
        }
        if (aWaterStorage && row.StorageTypeID != WaterStorageType)
            continue;
        AddNode(aTree, aWaterStorage ? property : type, cntStorage, row.StorageID, row.StorageName,
                row.StorageName, QString::number(row.StorageID));
        ++count;
    }
    aStorageCount = count;
}

void TdmCropUtils::PopulateInventoryLocationTree(TMvTreeView& aTree, int& aStorageCount)
{
    TTreeFill fill(aTree);
    // By property, so that the storages of one property come together under one node.
    QSqlQuery rows = fDatabase->Execute(
        QStringLiteral("SELECT \"Property\".\"PropertyName\", \"Property\".\"PropertyID\", "
                       "\"Strg\".\"StorageName\", \"Strg\".\"StorageID\" "
                       "FROM \"Strg\" INNER JOIN \"Property\" "
                       "ON \"Property\".\"PropertyID\" = \"Strg\".\"PropertyID\" "
                       "WHERE \"Strg\".\"StorageTypeID\" = ? "
                       "ORDER BY \"Property\".\"PropertyName\", \"Property\".\"PropertyID\", "
                       "\"Strg\".\"StorageName\", \"Strg\".\"StorageID\""),
        {StockStorageType});
    int count = 0;
    int32_t lastProperty = -1;
    TMvTreeNode* property = nullptr;
    while (rows.next()) {
        const QString propertyName = rows.value(0).toString();
        const int32_t propertyID = rows.value(1).toInt();
        if (propertyID != lastProperty) {
            property = AddNode(aTree, nullptr, cntProperty, propertyID, propertyName, propertyName,
                               QString::number(propertyID));
            lastProperty = propertyID;
        }
        const QString storageName = rows.value(2).toString();
        const int32_t storageID = rows.value(3).toInt();
        AddNode(aTree, property, cntStorage, storageID, storageName, storageName,
                QString::number(storageID));
        ++count;
    }
    aStorageCount = count;
}

void TdmCropUtils::PopulateSeasonTree(TMvTreeView& aTree, int& aSeasonCount, bool aCheckUac)
{
    TTreeFill fill(aTree, [&aTree] { SortAndExpand(aTree); });
    aSeasonCount = 0;
    struct TSeasonRow
    {
        int32_t SeasonID;
        QString Description;
        int32_t GrowingPeriodID;
        int32_t CropTypeID;
        bool Perennial;
    };
    // The rows of each property, in the order the query gives them: one per close date.
    QHash<int32_t, QList<TSeasonRow>> byProperty;
    QSqlQuery rows = fDatabase->Execute(QStringLiteral(
        "SELECT CS.\"SeasonID\", CS.\"SeasonDescription\", CSP.\"SeasonCloseDate\", "
        "CS.\"GrowingPeriodID\", CS.\"CropTypeID\", CS.\"Perennial\", "
        "Pr.\"PropertyID\", Pr.\"PropertyName\", Pr.\"ClosedDate\" "
        "FROM \"CropSeasons\" CS "
        "INNER JOIN \"SeasPad\" CSP ON (CS.\"SeasonID\" = CSP.\"SeasonID\") "
        "INNER JOIN \"Paddock\" Pa ON (CSP.\"PaddockID\" = Pa.\"PaddockID\") "
        "INNER JOIN \"Property\" Pr ON (Pa.\"PropertyID\" = Pr.\"PropertyID\") "
        "GROUP BY CS.\"SeasonID\", CS.\"SeasonDescription\", CSP.\"SeasonCloseDate\", "
        "CS.\"GrowingPeriodID\", CS.\"CropTypeID\", CS.\"Perennial\", Pr.\"PropertyID\", "
        "Pr.\"PropertyName\", Pr.\"ClosedDate\""));
    while (rows.next())
        byProperty[rows.value(6).toInt()].append({rows.value(0).toInt(), rows.value(1).toString(),
                                                  rows.value(3).toInt(), rows.value(4).toInt(),
                                                  rows.value(5).toBool()});

    const TFilteredPass pass(tblProperty, QStringLiteral("QvCropping=TRUE"));
    for (tblProperty.First(); !tblProperty.Eof(); tblProperty.Next()) {
        if (aCheckUac && !PropertyAllowed(tblProperty))
            continue;
        const int32_t id = tblProperty.FieldByName(QStringLiteral("PropertyID")).AsInteger();
        const QString name = tblProperty.FieldByName(QStringLiteral("PropertyName")).AsString();
        TMvTreeNode* property =
            AddNode(aTree, nullptr, cntProperty, id, name, QString::number(id), name);
        QSet<int32_t> seasons;
        for (const TSeasonRow& row : byProperty.value(id)) {
            if (seasons.contains(row.SeasonID))
                continue;
            seasons.insert(row.SeasonID);
            AddNode(aTree, property, cntSeason, row.SeasonID,
                    GetSeasonDescription(row.CropTypeID, row.GrowingPeriodID, row.Perennial),
                    QString::number(row.SeasonID), row.Description);
            ++aSeasonCount;
        }
    }
}

QString TdmCropUtils::GetSeasonDescription(int32_t aCropTypeID, int32_t aGrowingPeriodID,
                                           bool aPerennial)
{
    const auto nameOf = [](TDbTable& aTable, int32_t aKey, const QString& aField) {
        OpenWhenClosed(aTable);
        return aTable.FindKey({aKey}) ? aTable.FieldByName(aField).AsString() : QString();
    };
    QString description =
        nameOf(tblCropTypes, aCropTypeID, QStringLiteral("CropType")) + u' ' +
        nameOf(tblGrowingPeriods, aGrowingPeriodID, QStringLiteral("GrowingPeriod"));
    if (aPerennial)
        description += QStringLiteral(" [P]");
    return description;
}

void TdmCropUtils::PopulateProductList(TMvCheckList& aCheckList, int32_t aProductTypeID)
{
    if (aCheckList.count() > 0) {
        FreeCheckListItemObjects(aCheckList);
        aCheckList.Clear();
    }
    const TFilteredPass pass(
        tblProduct,
        aProductTypeID > 0 ? QStringLiteral("ProductTypeID=%1").arg(aProductTypeID) : QString());
    for (tblProduct.First(); !tblProduct.Eof(); tblProduct.Next()) {
        auto item = std::make_unique<TCropOperatorItem>();
        item->ID = tblProduct.FieldByName(QStringLiteral("ProductID")).AsInteger();
        item->Name = tblProduct.FieldByName(QStringLiteral("ProductName")).AsString();
        item->DisplayText = item->Name;
        item->Included = true;
        item->MultiSelected = true;
        const QString text = item->DisplayText;
        aCheckList.AddItem(text, item.release());
    }
}
