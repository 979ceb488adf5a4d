#pragma once

// What the warehouse channel of the backup form needs from the access keys: the FTP login that
// opens a dataset's folder on the warehouse and what the key allows there. The access keys bind
// it in the container; without it the channel has no key.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A filter of the folders a key opens ("<folder>\\<files>"), and whether a master key gave it.
struct TWarehouseFilter
{
    QString Filter;
    bool Master = false;
};

// A set of keys the user holds, as a restore into a folder without a dataset offers them: the
// owner's own books ("MY DATA") for a master key, a granted set for a guest key.
struct TWarehouseKeyOwner
{
    QString Caption;
    // The start of the keys' file names (the owner id), which selects their login.
    QString KeyName;
    bool OwnerBooks = false;
};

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
    // The filters of every key the selection met, in the order met.
    QList<TWarehouseFilter> Filters;
};

class IWarehouseLogins
{
public:
    virtual ~IWarehouseLogins() = default;
    // The login for the dataset of aDataFolder; none when no key opens it, with the reason the
    // user is told in aProblem (empty: "No access key").
    virtual std::optional<TWarehouseLogin> LoginForDataset(const QString& aDataFolder,
                                                           QString& aProblem) = 0;
    // The owners of the keys held, each once, master keys first.
    virtual QList<TWarehouseKeyOwner> KeyOwners() = 0;
    // The login of the keys whose file names begin with aKeyName; none when no key matches.
    virtual std::optional<TWarehouseLogin> LoginForKey(const QString& aKeyName) = 0;
};
