#pragma once

// Returning the mapping files to a client: the dataset's category map, its identity and company
// tables and, when it has one, its record-id map are copied, rows and all, into the dataset file
// of a folder the user chose (created when missing). The user is asked before a table that the
// target already holds is replaced; the copy is one transaction of the target, so it is whole
// or not at all.

#include <QString>
#include <QStringList>

class TDbDatabase;

// The tables in the order the user is asked about them; the record-id map only when present.
inline const QStringList MappingTableNames = {QStringLiteral("CategMap"), QStringLiteral("Dataset"),
                                              QStringLiteral("Company")};
inline const QString RecordIdMapTableName = QStringLiteral("DissMap");

// Why the mapping tables may not be copied into the target folder (it is the open dataset's
// own folder, whose tables would be replaced by themselves); empty when they may.
QString MappingCopyRefusal(TDbDatabase& source, const QString& targetFolder);

// Copies the mapping tables of the open dataset into the target folder's dataset and tells the
// user which file holds them now. Refuses a target that is the open dataset's own folder.
// Returns false, having told the user why, when it copied nothing.
bool CopyMappingFiles(TDbDatabase& source, const QString& targetFolder);

// Copies one file. An existing target is replaced only when the user says so; the target's
// folder is made when missing. The target is written whole or left as it was. False, having told
// the user, when nothing was copied.
bool CopyFileAsking(const QString& sourcePath, const QString& targetPath);
