#pragma once

// The export program's session and its own documents folder.

#include <QString>

// The documents folder of the open dataset followed by "/Ostrel"; without an open dataset, the
// user's documents folder.
QString GetOstrelDocsFolder();

// Opens the dataset at the location (empty: the session asks the user for one) as the export
// program; true when the session is active. False without a session.
bool OpenExportSession(const QString& aLocation);
