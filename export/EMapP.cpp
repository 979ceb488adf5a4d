/*
 * Keeps a list of sub-categories with a package code for each, loads it from the dataset's tables,
 * checks the codes against a mask and saves them. Loading builds the records first and then lays
 * the codes of the map table over them by sub-category id. The difference between a record's
 * current code and its stored code decides which rows an ordinary save writes. A save ends by
 * reading the table again, which brings in codes stored meanwhile by others.
 */
#include "export/EMapP.h"

#include "platform/db/DbDatabase.h"
#include "platform/db/DbTable.h"
#include "platform/db/DbTransaction.h"

#include <QHash>
#include <QSqlQuery>

// Leaves the stored code alone, so Changed() compares with the table and not with the last edit:
// with "200" stored, a change to "210" and back returns true twice, yet the record counts as
// unchanged.
bool TMapRecord::SetAccountCode(const QString& code)
{
    if (code == FAccountCode)
        return false;
    FAccountCode = code;
    return true;
}

void TMapRecord::SetStoredCode(const QString& code)
{
    FStoredCode = code;
}

TMapFormat::TMapFormat(TExportType exportType)
    : FExportType(exportType)
{
    // TMapList::SetExportType does nothing when the type is already set, so the mask of the
    // default type has to be loaded here.
    SetExportType(exportType);
}

void TMapFormat::SetExportType(TExportType exportType)
{
    FExportType = exportType;
    FValidation.SetValidateStr(ExportTypeMasks[exportType]);
    FValidation.SetAllNumbersRqd(ExportTypeAllNumbersRqd[exportType]);
}

void TMapList::LoadFromFiles(TExportType exportType, TDbDatabase& db, bool readMap)
{
    SetExportType(exportType);
    // The records have to exist before the codes are read, since ReadCodes drops a row whose id is
    // not in the list.
    AddSubCategories(db);
    FNewMap = !readMap;
    if (readMap && db.TableExists(CategMapTableName))
        ReadCodes(db);
}

void TMapList::AddSubCategories(TDbDatabase& db)
{
    struct TCategory
    {
        int32_t Code;
        uint8_t Type;
    };
    QHash<int32_t, TCategory> categories;
    QSqlQuery cats =
        db.Execute(QStringLiteral("SELECT %1, %2, %3 FROM %4")
                       .arg(db.QuoteName(QStringLiteral("Category ID")),
                            db.QuoteName(QStringLiteral("Category Code")),
                            db.QuoteName(QStringLiteral("Category Type")),
                            db.QuoteName(db.ResolveTableName(QStringLiteral("Category")))));
    while (cats.next())
        categories.insert(cats.value(0).toInt(),
                          {cats.value(1).toInt(), uint8_t(cats.value(2).toInt())});

    // A heading (code 0) comes before the sub-categories of its category in this order.
    const QString parent = db.QuoteName(QStringLiteral("SubCategory Parent"));
    const QString code = db.QuoteName(QStringLiteral("SubCategory Code"));
    QSqlQuery subs =
        db.Execute(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 ORDER BY %2, %3")
                       .arg(db.QuoteName(QStringLiteral("SubCategory ID")), parent, code,
                            db.QuoteName(QStringLiteral("SubCategory Name")),
                            db.QuoteName(db.ResolveTableName(QStringLiteral("CategSub")))));
    // Carried from row to row: with parent 3, code 0 "Cattle" followed by code 1 "Sales", the
    // second row gets the long description "Cattle - Sales", CatCode "3" and SubCatCode "1".
    QString heading;
    while (subs.next()) {
        const int32_t id = subs.value(0).toInt();
        const int32_t parentId = subs.value(1).toInt();
        const int32_t subCode = subs.value(2).toInt();
        const QString name = subs.value(3).toString();
        if (subCode == 0) {
            heading = name;
            continue;
        }
        // The id check keeps ids unique when the list is loaded a second time, as loading does not
        // empty it; records already present stay as they are.
        const auto category = categories.constFind(parentId);
        if (category == categories.constEnd() || FindIndexbyId(id) != -1)
            continue;
        AddItem(id, category->Code, QString::number(parentId), QString::number(subCode), name,
                heading.trimmed() + QStringLiteral(" - ") + name, QString(), category->Type);
    }
    FIsDirty = true;
}

void TMapList::ReadCodes(TDbDatabase& db)
{
    QSqlQuery map = db.Execute(QStringLiteral("SELECT %1, %2 FROM %3")
                                   .arg(db.QuoteName(QStringLiteral("SubCategory ID")),
                                        db.QuoteName(QStringLiteral("SubCat Alt Code")),
                                        db.QuoteName(db.ResolveTableName(CategMapTableName))));
    while (map.next()) {
        const int index = FindIndexbyId(map.value(0).toInt());
        if (index == -1)
            continue;
        TMapRecord& record = FItems[size_t(index)];
        record.SetAccountCode(map.value(1).toString());
        record.SetStoredCode(record.AccountCode());
    }
    FIsDirty = false;
}

void TMapList::WriteToFile(TDbDatabase& db)
{
    if (!db.TableExists(CategMapTableName))
        return;
    const QString table = db.QuoteName(db.ResolveTableName(CategMapTableName));
    const QString code = db.QuoteName(QStringLiteral("SubCat Alt Code"));
    // The transaction keeps a failure from leaving the map half written.
    TDbTransaction transaction(db);
    if (FNewMap)
        // A new map leaves nothing of the old one.
        db.Execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, code), {QString()});
    TDbTable map(&db);
    map.SetTableName(CategMapTableName);
    map.SetIndexName(QStringLiteral("Key1"));
    map.Open();
    for (const TMapRecord& record : FItems) {
        if (!FNewMap && !record.Changed())
            continue;
        if (map.FindKey({record.Id}))
            map.Edit();
        else
            map.Insert();
        map.FieldByName(QStringLiteral("SubCategory ID")).SetAsInteger(record.Id);
        map.FieldByName(QStringLiteral("SubCat Alt Code")).SetAsString(record.AccountCode());
        map.Post();
    }
    map.Close();
    transaction.Commit();
    // Only after the commit do the records count as stored; an exception before it leaves FNewMap
    // and the stored codes as they were, so another save writes the same records.
    FNewMap = false;
    for (TMapRecord& record : FItems)
        record.SetStoredCode(record.AccountCode());
    // A record skipped above may have a newer code in the table: with "200" loaded and "205" saved
    // elsewhere since, the list now takes "205".
    ReadCodes(db);
}

// CatCode is the parent id as text, not the code held in CatId. A match without a package code
// gives an empty string; only a missing pair gives the joined form, such as "3 1".
QString TMapList::TranslateCode(const QString& catCode, const QString& subCatCode) const
{
    for (const TMapRecord& record : FItems)
        if (record.CatCode == catCode && record.SubCatCode == subCatCode)
            return record.AccountCode();
    return catCode + u' ' + subCatCode;
}

QString TMapList::FindNewCodebyId(int32_t id) const
{
    const int index = FindIndexbyId(id);
    return index == -1 ? QStringLiteral("*%1*").arg(id) : FItems[size_t(index)].AccountCode();
}

QString TMapList::FindDescriptionById(int32_t id) const
{
    const int index = FindIndexbyId(id);
    return index == -1 ? QString() : FItems[size_t(index)].Description;
}

QString TMapList::FindLongDescriptionById(int32_t id) const
{
    const int index = FindIndexbyId(id);
    return index == -1 ? QString() : FItems[size_t(index)].LongDescription;
}

uint8_t TMapList::FindCatTypeById(int32_t id) const
{
    const int index = FindIndexbyId(id);
    return index == -1 ? 0 : FItems[size_t(index)].CatType;
}

int TMapList::FindIndexbyId(int32_t id) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].Id == id)
            return int(i);
    return -1;
}

// Duplicate ids are not checked here; AddSubCategories does that itself. The code is not marked as
// stored, so a non-empty one counts as changed.
void TMapList::AddItem(int32_t id, int32_t catId, const QString& catCode, const QString& subCatCode,
                       const QString& description, const QString& longDescription,
                       const QString& accountCode, uint8_t catType)
{
    TMapRecord record;
    record.Id = id;
    record.CatId = catId;
    record.CatCode = catCode;
    record.SubCatCode = subCatCode;
    record.Description = description;
    record.LongDescription = longDescription;
    record.SetAccountCode(accountCode);
    record.CatType = catType;
    FItems.push_back(std::move(record));
    FIsDirty = true;
}

void TMapList::UpDateItem(const QString& accountCode, int index)
{
    // at() throws for an index outside the list, -1 included since it becomes a huge size_t, and
    // the dirty flag is then left as it was.
    FItems.at(size_t(index)).SetAccountCode(accountCode);
    FIsDirty = true;
}

// A result of 0 means that the first record fails, so it has to be compared with -1 and not used
// as a truth value.
int TMapList::GetIsValid()
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (!FFormat.Validate(FItems[i].AccountCode()))
            return int(i);
    return -1;
}

void TMapList::SetExportType(TExportType exportType)
{
    if (exportType != FFormat.ExportType())
        FFormat.SetExportType(exportType);
}
