#pragma once

// The template dataset that the program ships in its "Template" folder: every table of the
// dictionary, empty, filled from the seed scripts (one file of SQL statements per table or
// group of tables, run in file-name order).

#include "platform/db/DbDatabase.h"

#include <QHash>
#include <QString>

class TMvTemplateDataset
{
public:
    // Creates every table that the dictionary defines, empty, with its integrity triggers.
    static void CreateEmptyTables(TDbDatabase& db);
    // Runs the seed scripts of the folder ("*.sql", statements ended by ";" at a line's end);
    // "{Name}" in a script stands for the value of that name in the values given.
    static void LoadSeeds(TDbDatabase& db, const QString& seedFolder,
                          const QHash<QString, QString>& values = {});
    // Builds the template dataset file from the seed folder, replacing the file on success. The
    // keys file gives the default administrator's password, which is stored hashed only.
    // The new file is staged beside the old one as "….new" and then takes its place in one step,
    // so that a reader finds either the old template or the new one, never none.
    static void Build(const QString& seedFolder, const QString& keysFile,
                      const QString& templateFile);
    // A build cut short between staging and replacing left the new template staged: a whole one
    // takes the template's place now. Readers call this before they open the template.
    static void TakeUpStagedTemplate(const QString& templateFile);
};
