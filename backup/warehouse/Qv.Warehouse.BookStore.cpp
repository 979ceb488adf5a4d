#include "backup/warehouse/Qv.Warehouse.BookStore.h"

#include "backup/warehouse/Qv.Warehouse.Config.h"
#include "backup/warehouse/Qv.Warehouse.FtpClient.h"

#include <curl/curl.h>

#include <QFile>
#include <QTemporaryDir>

TWarehouseConnectFailureKind ClassifyConnectFailure(const TWarehouseConnectFailure& aFailure)
{
    if (aFailure.Status == 421)
        return TWarehouseConnectFailureKind::Refused;
    if (aFailure.Status == 530 || aFailure.Error == CURLE_LOGIN_DENIED)
        return TWarehouseConnectFailureKind::LoginRefused;
    // A host that cannot be reached, is not there, does not answer in time or breaks off the
    // connection: the next one may do.
    if (aFailure.Status == 426 || aFailure.Status == 500 ||
        aFailure.Error == CURLE_COULDNT_CONNECT || aFailure.Error == CURLE_COULDNT_RESOLVE_HOST ||
        aFailure.Error == CURLE_COULDNT_RESOLVE_PROXY ||
        aFailure.Error == CURLE_OPERATION_TIMEDOUT || aFailure.Error == CURLE_ABORTED_BY_CALLBACK)
        return TWarehouseConnectFailureKind::Unreachable;
    return TWarehouseConnectFailureKind::Other;
}

QString UnknownBookDescription()
{
    return QStringLiteral("< unknown description >");
}

TFtpBookStore::TFtpBookStore(std::unique_ptr<IFtpClient> aClient, TLog aLog)
    : fClient(std::move(aClient))
    , fLog(std::move(aLog))
{}

TFtpBookStore::~TFtpBookStore() = default;

QString WarehouseRootFolder()
{
    QString root = WarehouseSettings().RootSlash;
    root.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return root.isEmpty() ? QStringLiteral("/") : root;
}

QString WarehouseFolderPath(const QString& aFolder)
{
    const QString root = WarehouseRootFolder();
    return root.endsWith(QLatin1Char('/')) ? root + aFolder : root + '/' + aFolder;
}

bool TFtpBookStore::Connect(const QString& aUser, const QString& aPassword, QString& aError)
{
    int number = 0;
    for (const QString& host : WarehouseSettings().Hosts) {
        ++number;
        if (host.isEmpty())
            continue;
        if (number > 1) {
            fLog(QStringLiteral("Trying host %1...").arg(number));
            if (OnTryingHost)
                OnTryingHost(number);
        }
        if (ConnectFtpClient(fClient.get(), host, aUser, aPassword, false))
            return true;
        aError = fClient->ErrorMessage();
        const TWarehouseConnectFailure failure{fClient->StatusCode(), fClient->ErrorCode(), aError,
                                               fClient->LastResponse()};
        if (OnHostFailed && !OnHostFailed(number, failure)) {
            Quit();
            return false;
        }
    }
    fLog(QStringLiteral("Connect failed. Tried all hosts. ") + aError);
    return false;
}

QList<TWarehouseBookSet> ListWarehouseBookSets(IFtpClient& aClient,
                                               const std::function<void(const QString&)>& aLog,
                                               const QString& aNoDescription,
                                               const std::function<bool(const QString&)>& aAccept)
{
    QList<TWarehouseBookSet> sets;
    const QString root = WarehouseRootFolder();
    if (!aClient.Run(TFtpRequest::Cwd, [&] { aClient.CwdAsync(root); }) ||
        !aClient.Run(TFtpRequest::List, [&] { aClient.ListAsync(QString()); })) {
        aLog(QStringLiteral("Failed directory listing"));
        return sets;
    }
    const QStringList names = aClient.ListResult();
    QTemporaryDir work;
    const QString local = work.filePath(QStringLiteral("BOOKDESC.TXT"));
    aClient.SetBinary(true);
    for (const QString& name : names) {
        if (!IsBareFtpName(name) || name.endsWith(QLatin1String(".QV"), Qt::CaseInsensitive) ||
            (aAccept && !aAccept(name)))
            continue;
        TWarehouseBookSet set{name, UnknownBookDescription()};
        const QString folder = WarehouseFolderPath(name);
        // A plain file, or a folder the login may not enter, is no set of books; the sets
        // after it still are.
        if (!aClient.Run(TFtpRequest::Cwd, [&] { aClient.CwdAsync(folder); })) {
            aLog(QStringLiteral("Failed changing into directory"));
            continue;
        }
        QFile::remove(local);
        if (aClient.Run(TFtpRequest::Get,
                        [&] { aClient.GetAsync(QStringLiteral("BOOKDESC.TXT"), local); })) {
            QFile file(local);
            if (file.open(QIODevice::ReadOnly)) {
                const QString first = QString::fromLocal8Bit(file.readLine()).trimmed();
                if (!first.isEmpty())
                    set.Description = first;
            }
        } else {
            aLog(aNoDescription);
        }
        sets.append(set);
    }
    return sets;
}

QList<TWarehouseBookSet> TFtpBookStore::ListSets()
{
    return ListWarehouseBookSets(*fClient, fLog,
                                 QStringLiteral("Failed download description file. Line 269 "
                                                "PTokSendH"),
                                 nullptr);
}

QStringList TFtpBookStore::ListFiles(const QString& aFolder)
{
    const QString folder = WarehouseFolderPath(aFolder);
    if (!fClient->Run(TFtpRequest::Cwd, [&] { fClient->CwdAsync(folder); }) ||
        !fClient->Run(TFtpRequest::List, [&] { fClient->ListAsync(QStringLiteral("*.QV")); }))
        return {};
    return fClient->ListResult();
}

bool TFtpBookStore::RenameFolder(const QString& aFrom, const QString& aTo)
{
    const QString root = WarehouseRootFolder();
    if (fClient->Run(TFtpRequest::Cwd, [&] { fClient->CwdAsync(root); }) &&
        fClient->Run(TFtpRequest::Rename, [&] { fClient->RenameAsync(aFrom, aTo); }))
        return true;
    fLog(QStringLiteral("Failed rename, reply %1").arg(fClient->StatusCode()));
    return false;
}

void TFtpBookStore::Quit()
{
    if (fClient->Connected())
        fClient->Run(TFtpRequest::Quit, [&] { fClient->QuitAsync(); });
}
