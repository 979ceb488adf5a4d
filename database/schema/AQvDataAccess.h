#pragma once

// A one-table access object for tables that have no template: a missing table is built from the
// data dictionary. Budget work tables carry a marker in their name that tells which dictionary
// table they are an instance of; the work table gets that table's layout under its own name, and
// the dictionary-named table is never created or touched.

#include "database/access/MvDB.h"

class TQvDataAccess : public TDataAccess
{
public:
    using TDataAccess::TDataAccess;

    // Overwrite empties an existing table and keeps its structure; without it an existing table
    // is left alone. Raises EMvException when no dictionary table answers to the name, or when
    // the name is not fit to be a table's (a path separator, a quote, a control character).
    void TableCreate(bool Overwrite) override;
    virtual QString DictionaryTableName(const QString& aTableName) const;
    virtual void EmptyTable();
};
