#pragma once

// What the warehouse channel of the backup form needs from the access keys: the FTP login that
// opens a dataset's folder on the warehouse and what the key allows there. The access keys bind
// it in the container; without it the channel has no key.

#include <QString>
#include <QStringList>
#include <optional>

struct TWarehouseLogin
{
    QString UserId;
    QString Password;
    // The owner whose archives the key opens (its archives' password), and every owner id the
    // key covers (the owner's and the earlier ones).
    QString OwnerId;
    QStringList OwnerIds;
    // The dataset's id on the warehouse (8 characters) and the key's book suffix (2).
    QString BookId;
    QString BookSuffix;
    QString BookDescription;
    bool IsOwner = true;
    bool AllowBackup = true;
};

class IWarehouseLogins
{
public:
    virtual ~IWarehouseLogins() = default;
    // The login for the dataset of aDataFolder; none when no key opens it, with the reason the
    // user is told in aProblem (empty: "No access key").
    virtual std::optional<TWarehouseLogin> LoginForDataset(const QString& aDataFolder,
                                                           QString& aProblem) = 0;
};
