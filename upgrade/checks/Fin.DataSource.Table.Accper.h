/*
 * Declares the Accper view, whose one getter does its own key search instead of reading the record
 * the view stands on.
 */
#pragma once

// The account periods, and the books' start that the system account's record carries.

#include "upgrade/checks/Fin.DataSource.Table.Fields.h"

class TAccperTable : public TFinTableInterfaced, public virtual IAccperTable
{
public:
    using TFinTableInterfaced::TFinTableInterfaced;
    // Moves the cursor, so a caller walking the periods loses its place.
    TDateTime GetSystemStart() override;

protected:
    QString GetTableName() const override;
    QString GetDefaultIndexName() const override;
};

// Differs from its base only in taking the integrity checks' provider.
class TAccperTableForIntegrity : public TAccperTable, public virtual IAccperTableForIntegrity
{
public:
    explicit TAccperTableForIntegrity(
        std::shared_ptr<IIntegrityCheckDatabaseProvider> aDatabaseProvider)
        : TAccperTable(std::shared_ptr<IDatabaseProvider>(std::move(aDatabaseProvider)))
    {}
};
