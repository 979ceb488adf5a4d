#pragma once

// Bringing up the program's database for the session: the process-wide connection layer, the
// main database published to the database providers, the alias of the selected dataset.

#include "datasets/Qv.DataIdent.h"
#include "datasets/qvCommsDM.h"

#include <QString>
#include <memory>
#include <optional>

class IQvOptionsNexus;

// What the bring-up needs of the session.
struct TQvDatabaseRequest
{
    std::optional<TDbServerMode> ServerMode;
    // Embedded: the data folder; the selected alias is made to name it.
    QString DataDir;
    // Remote: the server's alias of the dataset.
    QString SelectedAlias;
    QString ServerName;
    int ServerPort = 0;
    bool ExclusiveAccess = false;
    // False when the "N" switch was given.
    bool NSwitchAbsent = true;
    IQvSessionLogPtr SessionLog;
    std::shared_ptr<IQvOptionsNexus> Options;
};

// The process-wide layer, or null before the first bring-up.
std::shared_ptr<TqvCommsLayer> CommsLayer();
// Makes the layer when there is none, for the request's server mode, and publishes it.
TqvCommsLayer& EnsureCommsLayer(const TQvDatabaseRequest& request);
// Closes the dataset, withdraws the main database and frees the layer.
void FreeCommsLayer();
// Connects the selected dataset; returns the alias it was opened under. Failures of the engine
// pass to the caller.
QString CreateQvDatabase(const TQvDatabaseRequest& request);

// Loads the identity parts of the dataset the request names, from its folder or from the
// server; the label names the dataset (the folder's last name or the alias). 0 is success.
int LoadDataIDFromDB(TDataIdentification& aIdentity, TDataIDCategories aParts,
                     const TQvDatabaseRequest& aDataset, QString& aLabel);

// "1.5 KB": the count in the largest unit it exceeds, at most two decimals.
QString FormatByteSize(qint64 bytes);
