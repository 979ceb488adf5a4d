#pragma once

// Brings the tables and schema objects (stored routines, views, triggers) of one dataset into
// line with the data dictionary: missing tables are created, pre-populated tables copied from the
// template dataset, immutable ones replaced by it, and existing tables restructured in place.

#include "database/access/MvDB.h"
#include "database/schema/MvSchemaTypes.h"
#include "database/schema/dictionary/QvDataDictionary.h"
#include "platform/db/DbDatabase.h"

#include <functional>
#include <memory>

class IProvideSql;

// A pre-populated table that has to be copied has no template.
QV_DECLARE_EXCEPTION(EMissingTemplate, EMvException);

// The folder of the template dataset: the one set here, else the program's template folder.
QString SchemaTemplateDir();
void SetSchemaTemplateDir(const QString& folder);

// A builder for the Nexus-style callers: any function that returns a definition.
using TSchemaDictBuilder = std::function<TnxDataDictionaryPtr()>;

void BuildDatabaseSchema(TDbDatabase& db, IUACTableSecurity* uac, const QString& password,
                         const TSchemaTaskProgress& progress, bool skipBudgetTables);
void CreateMissingDictionaryTables(TDbDatabase& db, IUACTableSecurity* uac,
                                   const QString& password);
void CreateOrUpgradeDictionaryTable(TDbDatabase& db, const QString& tableName,
                                    const QString& password, IUACTableSecurity* uac, bool& cancel,
                                    const TSchemaTaskProgress& progress,
                                    const TSchemaDictBuilder& builder);
// The server's functions that the ledger's queries call, as the embedded engine has them from
// the connection; nothing to do embedded.
void CreateLedgerFunctions(TDbDatabase& db);
// The view of every animal's current head count per paddock, summed from its location history.
// Older books keep a table of that name until their upgrade retires it: while it is there, and
// while the history table is missing, no view is made.
QStringList AnimalLocationViewSql(const TDbDialect& dialect);
void CreateAnimalLocationView(TDbDatabase& db);
void DropAnimalLocationView(TDbDatabase& db);
void CreateOrUpgradeNamedTable(TDbDatabase& db, const QString& tableName, const QString& password,
                               IUACTableSecurity* uac);
void CreateDictionaryTableIfMissing(TDbDatabase& db, const QString& tableName,
                                    const QString& password, IUACTableSecurity* uac, bool& cancel,
                                    const TSchemaDictBuilder& builder);
void RestructureTableIfChanged(TDbDatabase& db, const QString& tableName, const QString& password,
                               const TnxDataDictionary& dictionary,
                               const TSchemaTaskProgress& progress, bool& cancel);
void PackTableWithProgress(TDbDatabase& db, const QString& tableName, const QString& password,
                           const TSchemaTaskProgress& progress, bool& cancel);
// Replaces the table's rows by the template's, creating the table when it is missing (from the
// definition given, else the template's). Raises EMissingTemplate when the template lacks it.
void CopyTemplateTable(const QString& tableName, TDbDatabase& db, IUACTableSecurity* uac,
                       const TnxDataDictionary* dictionary = nullptr);
void AfterDictionaryTableCreated(const QString& tableName);

// The schema objects. The scripts are read and checked before anything is dropped, and the
// objects are dropped and written again inside one transaction.
void RebuildSchemaObjects(TDbDatabase& db, IProvideSql& sql);
void DropStoredRoutinesAndViews(TDbDatabase& db);
void DropTriggers(TDbDatabase& db);
void CreateRoutinesAndViews(TDbDatabase& db, IProvideSql& sql);
void CreateTriggers(TDbDatabase& db, IProvideSql& sql);
int ReadSchemaObjectsVersion(TDbDatabase& db);

TnxDataDictionaryPtr NewTableDictionary(const QString& tableName);
QString DictionaryPasswordFor(const QString& password, const TnxDataDictionary& dictionary);
QDate BaseDate1900();
