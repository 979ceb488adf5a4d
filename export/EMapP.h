#pragma once

// The category map: the package's account code of every sub-category of the dataset, held in
// memory while the user edits it and kept in the dataset's table CategMap. Writers translate
// sub-categories into package codes through it.

#include "export/EAccountValidation.h"
#include "export/EExportTypes.h"

#include <QString>

#include <cstdint>
#include <vector>

class TDbDatabase;

inline const QString CategMapTableName = QStringLiteral("CategMap");

struct TMapRecord
{
    int32_t Id = 0;    // "SubCategory ID"
    int32_t CatId = 0; // the category's "Category Code"
    QString CatCode;   // "SubCategory Parent" as text
    QString SubCatCode;
    QString Description;
    QString LongDescription; // the heading's name, " - " and the sub-category's name
    uint8_t CatType = 0;

    const QString& AccountCode() const { return FAccountCode; }
    // False when the code was already that.
    bool SetAccountCode(const QString& code);
    // Whether the code differs from the one the map table held when it was last read or saved.
    bool Changed() const { return FAccountCode != FStoredCode; }
    // The code as the map table holds it.
    void SetStoredCode(const QString& code);

private:
    QString FAccountCode;
    QString FStoredCode;
};

// The export type and the check of codes against its mask.
class TMapFormat
{
public:
    explicit TMapFormat(TExportType exportType = etSol6);

    TExportType ExportType() const { return FExportType; }
    void SetExportType(TExportType exportType);
    void SetAllRequired(bool value) { FValidation.SetAllNumbersRqd(value); }
    bool Validate(const QString& code) { return FValidation.Execute(code); }
    QString GetExportFormat() const { return ExportTypeMasks[FExportType]; }
    QString GetExportFileName() const { return ExportTypeKeys[FExportType]; }
    QString GetExportLabel() const { return ExportTypeNames[FExportType]; }

private:
    TExportType FExportType;
    TAccountValidation FValidation;
};

class TMapList
{
public:
    // Adds every sub-category whose category exists, in the order of category and code, then,
    // when asked to, the codes the dataset's map holds; without them the list is a new map,
    // which replaces the stored one whole when it is saved. Raises the database's errors.
    void LoadFromFiles(TExportType exportType, TDbDatabase& db, bool readMap);
    // Writes the codes changed since the map was read or saved, in one transaction (a new map
    // replaces every stored code), then takes the codes the table holds for the others: what
    // another page or program saved meanwhile is neither put back nor shown stale. Does
    // nothing when the dataset has no map table.
    void WriteToFile(TDbDatabase& db);

    // The code of the first record of that category and sub-category code; the two joined by a
    // blank when there is none.
    QString TranslateCode(const QString& catCode, const QString& subCatCode) const;
    // The code of the sub-category; "*id*" when it is not in the list.
    QString FindNewCodebyId(int32_t id) const;
    QString FindDescriptionById(int32_t id) const;
    QString FindLongDescriptionById(int32_t id) const;
    uint8_t FindCatTypeById(int32_t id) const;
    int FindIndexbyId(int32_t id) const;

    void AddItem(int32_t id, int32_t catId, const QString& catCode, const QString& subCatCode,
                 const QString& description, const QString& longDescription,
                 const QString& accountCode, uint8_t catType);
    void UpDateItem(const QString& accountCode, int index);
    // The index of the first record whose code fails the mask (an empty code fails); -1 when
    // every code fits.
    int GetIsValid();

    TExportType ExportType() const { return FFormat.ExportType(); }
    void SetExportType(TExportType exportType);
    TMapFormat& Format() { return FFormat; }
    bool IsDirty() const { return FIsDirty; }
    const std::vector<TMapRecord>& Items() const { return FItems; }

private:
    void AddSubCategories(TDbDatabase& db);
    void ReadCodes(TDbDatabase& db);

    std::vector<TMapRecord> FItems;
    TMapFormat FFormat;
    bool FIsDirty = false;
    bool FNewMap = false;
};
