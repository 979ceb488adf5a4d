#pragma once

// TDataAccess: the base of the older data classes. A table is named by its file in the dataset
// folder ("<folder>/Accounts.nx1" is the table "Accounts" of that folder's dataset), a missing
// table is created from the program's template dataset, and every table created here is handed
// to one process-wide callback (which applies the current user-access security).

#include "core/base/MvExcept.h"
#include "database/access/MvNexusDB.h"

#include <functional>
#include <memory>
#include <span>

namespace MvDB {
QV_DECLARE_EXCEPTION(EMissingDataFile, EMvException);
QV_DECLARE_EXCEPTION(EDirectoryPathNotSet, EMvException);
} // namespace MvDB

using TDataAccessCreateCallback = std::function<void(TDbTable& aTable)>;

// The file in the template folder that holds the template tables.
inline const QString TemplateDatasetFileName = QStringLiteral("Template.sqlite");

// Stores the template folder, with a trailing separator.
void SetDataAccessTemplateDir(const QString& aFolder);
QString DataAccessTemplateDir();

class TDataAccess : public TMvDataAccess
{
public:
    // Alias form: the table of the file FilePathName, on ADatabase, or on the alias aAliasName
    // of ADatabase's session when that names another dataset.
    TDataAccess(const QString& aAliasName, const QString& FilePathName,
                const QString& FileIndexName, TReadWrite AReadWrite, TDbDatabase* ADatabase);
    // Table-name form: the file ATableName in the database's own folder.
    TDataAccess(const QString& ATableName, const QString& AIndexName, TReadWrite AReadWrite,
                TDbDatabase* ADatabase);
    ~TDataAccess() override;

    const QString& FilePath() const { return FFilePath; }
    bool CommonCreateCallbackActive() const { return daCommonCreateCallbackActive; }
    void SetCommonCreateCallbackActive(bool aValue) { daCommonCreateCallbackActive = aValue; }

    // Creates the table from the template dataset (replacing its rows when it exists and
    // Overwrite is set); raises MvDB::EMissingDataFile when there is no template for it.
    virtual void TableCreate(bool Overwrite);
    // Fills this table from the template named after ASourceFile; only when Overwrite is set
    // and the table does not exist yet.
    void TableClone(const QString& ASourceFile, bool Overwrite);

    void TablePost() { daDataTable->Post(); }
    int RecordCount() const { return int(daDataTable->RecordCount()); }
    // Unlike TMvDataAccess, the range is set on the table as it is: it is not opened first.
    void SetRange(const QVariantList& aStartValues, const QVariantList& aEndValues) override;

    static void SetCommonCreateCallback(TDataAccessCreateCallback aCallback);

protected:
    [[noreturn]] void RaiseMissingTable() const override;
    TDbDatabase& BoundDatabase() const;
    bool TableExists() const;
    void CallCommonCreateCallback();

private:
    void Bind(const QString& aAliasName, TDbDatabase* ADatabase);
    // Replaces the rows of this table by those of the template table; false when the template
    // dataset does not hold that table or the copy failed.
    bool CopyTemplate(const QString& aTemplateTable);

    QString FFilePath;
    bool daCommonCreateCallbackActive = true;
    std::unique_ptr<TMvDataBase> fAliasDatabase; // the other alias, when one is named
};

// One kind of budget work table: the marker its name ends in, the dictionary table it is an
// instance of, and its number among the budget module's table kinds (1 to 8).
struct TBudgetWorkTableKind
{
    QLatin1StringView Suffix;
    QLatin1StringView DictionaryTable;
    int Kind;
};
// Every kind, in the order in which a name is tested for its marker.
std::span<const TBudgetWorkTableKind> BudgetWorkTableKinds();

// The dictionary table a budget work table is an instance of, by the marker in its name; empty
// when the name carries none. The first marker in the list wins, wherever it stands.
QString BudgetWorkTableStructure(const QString& aFileName);

// Replaces the rows of aTargetTable in aTarget by those of aTemplateTable in the template
// dataset file aTemplateFile, creating the table from the template's definition when it is
// missing. False when the file or the template table does not exist.
bool CopyTemplateDatasetTable(const QString& aTemplateFile, const QString& aTemplateTable,
                              TDbDatabase& aTarget, const QString& aTargetTable);
