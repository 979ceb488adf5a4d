#pragma once

// Replaces a table of the dataset being upgraded with the program's template of it, under the
// dataset's current table security.

#include "upgrade/pipeline/Qv.DataUpgrade.Interfaces.h"

#include <memory>

class IUACTableSecurity;
class TMainDatabaseFactory;
class TMvDataBase;

// Replaces the table's rows by the template's under the given security. A failure is logged as
// "<aCaller>: problem applying password to table ..." and raised as "Problem copying template
// table ...", naming the template and the dataset table.
void CopyTemplateTableInto(TMvDataBase& aDb, const QString& aTableName, IUACTableSecurity* aUac,
                           IQvUpgradeLogger& aLog, const QString& aCaller);

class TQvDataUpgradeTemplateTables : public IQvDataUpgradeTemplateTables
{
public:
    TQvDataUpgradeTemplateTables(std::shared_ptr<TMainDatabaseFactory> aDatabases,
                                 std::shared_ptr<IQvDataUpgradeLogging> aLogging);

    // The rows are replaced in one transaction, with the table's referential actions out of
    // the way. Only the table's own name is a destination: the template dataset holds a table
    // under one name. Raises EQvException when the template lacks the table or the copy fails.
    void CopyTemplateTableToDataset(const QString& aTableName,
                                    const QString& aDestinationName = QString()) override;

private:
    std::shared_ptr<TMainDatabaseFactory> FDatabases;
    std::shared_ptr<IQvDataUpgradeLogging> FLogging;
};
