/*
 * Keeps one connection layer for the process and opens the selected dataset through it.
 * EnsureCommsLayer makes the layer on first need and publishes it with its database in the
 * provider state; FreeCommsLayer disconnects, withdraws both and drops the layer. CreateQvDatabase
 * ensures the layer, closes the current connection, sets where and how to connect, and then
 * connects. The identity loader works from the request alone and needs no layer.
 */
#include "datasets/Qv.Session.DBUtil.h"

#include "core/log/Qv.Log.h"
#include "core/options/QvProductNames.h"
#include "platform/os/KnownFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Made and freed on the main thread by the session.
std::shared_ptr<TqvCommsLayer>& Layer()
{
    static std::shared_ptr<TqvCommsLayer> layer;
    return layer;
}

QString OwnAlias(const char* prefix)
{
    return QString::fromLatin1(prefix) + GetProgramMajorVersionText();
}

} // namespace

std::shared_ptr<TqvCommsLayer> CommsLayer()
{
    return Layer();
}

TqvCommsLayer& EnsureCommsLayer(const TQvDatabaseRequest& request)
{
    if (!Layer()) {
        // The layer's connections close with the application, while Qt's registry of them still
        // stands: left to the process's exit handlers, they would be closed after it is gone.
        static const bool freedWithTheApplication = [] {
            // The static's initialiser runs once, so the routine is registered a single time
            // however often the layer is freed and made again.
            qAddPostRoutine(FreeCommsLayer);
            return true;
        }();
        Q_UNUSED(freedWithTheApplication);
        Layer() = std::make_shared<TqvCommsLayer>(request.Options, request.SessionLog);
        // The mode, options and log of the request count only when the layer is made here. A layer
        // that exists already keeps its own, so a later change of mode has to be set on it
        // directly.
        Layer()->SetDBServerMode(request.ServerMode);
        DatabaseProviderState().ConnectionLayer = Layer();
        DatabaseProviderState().MainDatabase = &Layer()->Database();
    }
    return *Layer();
}

void FreeCommsLayer()
{
    if (!Layer())
        return;
    // The raw database pointer is withdrawn before the layer that owns the database is released.
    // Whoever still holds a pointer from CommsLayer() keeps the layer alive, but disconnected.
    Layer()->SetDatabaseConnected(false);
    DatabaseProviderState().MainDatabase = nullptr;
    DatabaseProviderState().ConnectionLayer.reset();
    Layer().reset();
}

QString CreateQvDatabase(const TQvDatabaseRequest& request)
{
    TQvSystemLog::WriteLog(QStringLiteral("Qv.Session.DBUtil - CreateQvDatabase > Alias: %1 > "
                                          "Data dir: %2")
                               .arg(request.SelectedAlias, request.DataDir),
                           plDebug);
    TqvCommsLayer& layer = EnsureCommsLayer(request);
    QString alias = request.SelectedAlias;
    if (layer.DBServerMode() == TDbServerMode::smRemote &&
        layer.ConnectedUnlocked(alias, request.ServerName, request.ServerPort)) {
        // The connection the open's checks read the dataset over is kept: it only lacks the lock.
        layer.SetExclusive(request.ExclusiveAccess);
        layer.SetDatabaseConnected(true);
        if (request.SessionLog)
            request.SessionLog->SetLogDatabase(&layer.Database());
        return alias;
    }
    // The settings below are made on a closed connection and take effect when it is opened again.
    layer.SetDatabaseConnected(false);
    if (layer.DBServerMode() == TDbServerMode::smEmbedded) {
        alias = OwnAlias("Quorvel");
        layer.SetRemoteServer(!request.NSwitchAbsent);
        // Aliases left by an earlier dataset would still name its folder, so they go before this
        // one is added.
        for (const char* own : {"Quorvel", "Predefs", "QVTEMP"})
            layer.DeleteAlias(OwnAlias(own));
        layer.AddAlias(alias, QFileInfo(request.DataDir).absoluteFilePath());
    } else {
        layer.SetRemoteServer(true);
        // A port of 0 means none was given, and the layer keeps the port it has.
        if (request.ServerPort > 0)
            layer.SetServerPort(request.ServerPort);
        layer.SetServerName(request.ServerName);
    }
    layer.SetAliasName(alias);
    layer.SetExclusive(layer.DBServerMode() == TDbServerMode::smRemote && request.ExclusiveAccess);
    layer.SetDatabaseConnected(true);
    if (request.SessionLog)
        request.SessionLog->SetLogDatabase(&layer.Database());
    // Reached only when the connection above did not throw.
    if (layer.DBServerMode() == TDbServerMode::smEmbedded)
        QvOs::MakePrivatePath(QDir(request.DataDir).filePath(QStringLiteral("Images")));
    return alias;
}

int LoadDataIDFromDB(TDataIdentification& aIdentity, TDataIDCategories aParts,
                     const TQvDatabaseRequest& aDataset, QString& aLabel)
{
    // A request with no server mode set compares unequal here and is read as embedded.
    if (aDataset.ServerMode == TDbServerMode::smRemote) {
        aLabel = aDataset.SelectedAlias;
        return aIdentity.LoadFromRemoteDB(aParts, aDataset.ServerName, aDataset.ServerPort,
                                          aDataset.SelectedAlias);
    }
    // Cleaning drops a trailing slash, which would leave the name empty: "/data/Books/" gives
    // "Books".
    aLabel = QFileInfo(QDir::cleanPath(aDataset.DataDir)).fileName();
    return aIdentity.LoadFromEmbeddedDB(aParts, aDataset.DataDir);
}

QString FormatByteSize(qint64 bytes)
{
    static const char* const units[] = {"Bytes", "KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};
    int i = 0;
    double scale = 1;
    // The comparison is strict, so 1024 stays "1024 Bytes" and 1025 becomes "1 KB". The bound of 8
    // keeps the index inside the table.
    while (i < 8 && static_cast<double>(bytes) > scale * 1024) {
        scale *= 1024;
        ++i;
    }
    const double value = static_cast<double>(bytes) / scale;
    QString text = QString::number(value, 'f', 2);
    // The test for a point protects the zeros of whole numbers: "1.50" becomes "1.5", while
    // "100.00" stops at "100".
    while (text.contains(QLatin1Char('.')) &&
           (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    return text + QLatin1Char(' ') + QString::fromLatin1(units[i]);
}
