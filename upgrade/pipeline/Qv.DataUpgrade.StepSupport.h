#pragma once

// What the upgrade steps share: the connection they work on, table names as the dataset spells
// them, and the engine's number of a failure.

#include "upgrade/pipeline/Qv.DataUpgrade.Types.h"

#include <QString>
#include <exception>
#include <memory>

class TDbDatabase;
class TMainDatabaseFactory;
class TMvDataBase;

// The connection of the calling thread; raises EQvException when there is none.
TMvDataBase& StepDatabase(const TMainDatabaseFactory& aDatabases);

// The table's name as the dataset spells it, quoted for SQL text (PostgreSQL keeps the case of
// a quoted name only).
QString QuotedTable(TDbDatabase& aDb, const QString& aTable);

// Drops the table when the dataset has it.
void DropTableIfExists(TDbDatabase& aDb, const QString& aTable);

// The engine's number of a failure of the database layer (QvDbError's numbers); 0 for any
// other exception or a failure without a number.
int EngineErrorNumber(const TDbDatabase& aDb, const std::exception& aError);

// The exception's class name, as a log line names it.
QString ExceptionClassName(const std::exception& aError);

// A step that works on the connection the database factory gives.
class TQvDatabaseUpgradeItem : public TQvDataUpgradeItem
{
public:
    explicit TQvDatabaseUpgradeItem(std::shared_ptr<TMainDatabaseFactory> aDatabases)
        : FDatabases(std::move(aDatabases))
    {}

protected:
    TMvDataBase& Database() const { return StepDatabase(*FDatabases); }
    // The step's logger for a collaborator that lives no longer than the step.
    std::shared_ptr<IQvUpgradeLogger> BorrowedLogger() const
    {
        return {std::shared_ptr<IQvUpgradeLogger>(), &Logger()};
    }

private:
    std::shared_ptr<TMainDatabaseFactory> FDatabases;
};

inline std::shared_ptr<IQvDataUpgradeResult> StepResult(TQvDataUpgradeStatus aStatus)
{
    return NewDataUpgradeResult(aStatus);
}
