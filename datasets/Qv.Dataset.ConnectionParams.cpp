#include "datasets/Qv.Dataset.ConnectionParams.h"

bool TQvDatasetConnectionParams::ParseRemoteLocation(const QString& remoteLocation,
                                                     QString& location, int& port)
{
    const qsizetype colon = remoteLocation.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    location = remoteLocation.left(colon);
    bool ok = false;
    const int number = remoteLocation.mid(colon + 1).toInt(&ok);
    if (!ok)
        return false;
    port = number;
    return true;
}

int TQvDatasetConnectionParams::GetSelectedPort() const
{
    QString location;
    int port = 0;
    return ParseRemoteLocation(fLocation, location, port) ? port : 0;
}

QString TQvDatasetConnectionParams::GetSelectedLocation() const
{
    QString location;
    int port = 0;
    ParseRemoteLocation(fLocation, location, port);
    return location;
}
