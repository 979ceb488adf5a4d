#pragma once

// The owner's sets of books on the warehouse, as the grant and revoke forms see them: one folder
// per set below the root, named after the set with a 2-character suffix, holding "BOOKDESC.TXT"
// (its first line describes the set) and the backups "*.QV".

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class IFtpClient;

struct TWarehouseBookSet
{
    QString Folder;
    QString Description;
};

// Why a host did not take the connection.
struct TWarehouseConnectFailure
{
    // The server's reply code (0 without one), the client's error and its text, the server's
    // last line.
    int Status = 0;
    int Error = 0;
    QString Message;
    QString Reply;
};

// What a failed connect calls for: the server refused the service (421) or the login (530),
// the host could not be reached (the next one is tried), or anything else (the user is asked).
enum class TWarehouseConnectFailureKind { Refused, LoginRefused, Unreachable, Other };
TWarehouseConnectFailureKind ClassifyConnectFailure(const TWarehouseConnectFailure& aFailure);

class IWarehouseBookStore
{
public:
    virtual ~IWarehouseBookStore() = default;
    // Called before each host after the first (numbered from 1).
    std::function<void(int aHost)> OnTryingHost;
    // Called when a host failed: true goes on with the next host, false gives up. Unset: the
    // next host is tried.
    std::function<bool(int aHost, const TWarehouseConnectFailure& aFailure)> OnHostFailed;

    // Tries the warehouse's hosts in turn with the login; false, with the reason, when none
    // answered or OnHostFailed gave up.
    virtual bool Connect(const QString& aUser, const QString& aPassword, QString& aError) = 0;
    virtual QList<TWarehouseBookSet> ListSets() = 0;
    // The backups of a set.
    virtual QStringList ListFiles(const QString& aFolder) = 0;
    virtual bool RenameFolder(const QString& aFrom, const QString& aTo) = 0;
    virtual void Quit() = 0;
};

// Shown for a set whose description file is missing or empty.
QString UnknownBookDescription();

// The warehouse's root folder as the server spells it, and a set's folder below it.
QString WarehouseRootFolder();
QString WarehouseFolderPath(const QString& aFolder);

// The sets of books below the root of a connected client that aAccept takes (every folder
// without it; ".", "..", names with a separator or control character and backups are never
// sets; an entry that cannot be entered is passed over), each with the first line of its
// description file, fetched into a private temporary folder. A description that cannot be
// fetched logs aNoDescription.
QList<TWarehouseBookSet> ListWarehouseBookSets(IFtpClient& aClient,
                                               const std::function<void(const QString&)>& aLog,
                                               const QString& aNoDescription,
                                               const std::function<bool(const QString&)>& aAccept);

// Over the warehouse's FTP client and its settings' hosts and root. The description files are
// fetched into a private temporary folder, never into a folder of the user's.
class TFtpBookStore : public IWarehouseBookStore
{
public:
    using TLog = std::function<void(const QString&)>;
    TFtpBookStore(std::unique_ptr<IFtpClient> aClient, TLog aLog);
    ~TFtpBookStore() override;

    bool Connect(const QString& aUser, const QString& aPassword, QString& aError) override;
    QList<TWarehouseBookSet> ListSets() override;
    QStringList ListFiles(const QString& aFolder) override;
    bool RenameFolder(const QString& aFrom, const QString& aTo) override;
    void Quit() override;

private:
    std::unique_ptr<IFtpClient> fClient;
    TLog fLog;
};
