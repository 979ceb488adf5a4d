#pragma once

// Returning the mapping files to a client: the dataset's category map, its identity and company
// tables and, when it has one, its record-id map are copied, rows and all, into the mapping file
// of a folder the user chose (both created when missing). The mapping file is a database of its
// own beside whatever the folder holds, never a set of books: a dataset file there is left as it
// is. The user is asked before a table that the mapping file already holds is replaced; the copy
// is one transaction of the mapping file, so it is whole or not at all.

#include <QString>
#include <QStringList>

class TDbDatabase;

// The tables in the order the user is asked about them; the record-id map only when present.
inline const QStringList MappingTableNames = {QStringLiteral("CategMap"), QStringLiteral("Dataset"),
                                              QStringLiteral("Company")};
inline const QString RecordIdMapTableName = QStringLiteral("DissMap");
// The file that holds the returned mapping tables in the target folder.
inline const QString MappingFileName = QStringLiteral("CategMap.sqlite");

// Why the mapping tables may not be copied into the target folder (it is the open dataset's
// own folder: what goes back to the client does not stay among the books it came from); empty
// when they may.
QString MappingCopyRefusal(TDbDatabase& source, const QString& targetFolder);

// Copies the mapping tables of the open dataset into the target folder's mapping file and tells
// the user which file holds them now. Refuses a target that is the open dataset's own folder.
// Returns false, having told the user why, when it copied nothing.
bool CopyMappingFiles(TDbDatabase& source, const QString& targetFolder);

// Copies one file. An existing target is replaced only when the user says so; the target's
// folder is made when missing. The target is written whole or left as it was. False, having told
// the user, when nothing was copied.
bool CopyFileAsking(const QString& sourcePath, const QString& targetPath);
