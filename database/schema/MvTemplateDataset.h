#pragma once

// The template dataset that the program ships in its "Template" folder: every table of the
// dictionary, empty, filled from the seed scripts (one file of SQL statements per table or
// group of tables, run in file-name order).

#include "platform/db/DbDatabase.h"

#include <QString>

class TMvTemplateDataset
{
public:
    // Creates every table that the dictionary defines, empty, with its integrity triggers.
    static void CreateEmptyTables(TDbDatabase& db);
    // Runs the seed scripts of the folder ("*.sql", statements ended by ";" at a line's end).
    static void LoadSeeds(TDbDatabase& db, const QString& seedFolder);
    // Builds the template dataset file from the seed folder, replacing the file on success.
    static void Build(const QString& seedFolder, const QString& templateFile);
};
