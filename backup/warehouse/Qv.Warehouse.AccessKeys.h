#pragma once

// The access keys of the warehouse channel and the open dataset's warehouse identity: which keys
// the user holds, in which order, whose login a transfer uses, whether the user owns the data,
// and the dataset's owner id and book id, marked as the user's own on the first backup.

#include "accounting/shared/PTokenP.h"
#include "backup/warehouse/Qv.Warehouse.KeyFiles.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TDataIdentification;
class Tmv1WayEncrypt;

// Master keys first, then, within a type, descending on the last 12 characters of the file name.
class TTokenComparer
{
public:
    static int Compare(const TTokenRec& aLeft, const TTokenRec& aRight);
};

// True when the name matches the wildcard mask ("*" and "?"), without case.
bool MatchesMask(const QString& aName, const QString& aMask);

class TWarehouseAccessKeys
{
public:
    using TLog = std::function<void(const QString&)>;
    // Saves the dataset's identity with its warehouse category; false when that fails.
    using TSaveIdentity = std::function<bool(TDataIdentification&)>;

    TWarehouseAccessKeys(const TAccessKeyFiles& aFiles, const QString& aTokenDir,
                         const QString& aCalcOwnerID, TLog aLog);

    // Where the channel shows what it is doing.
    void SetStatus(TLog aStatus) { fStatus = std::move(aStatus); }
    // Fills and sorts the keys from the folder's "*.TOK" files.
    void ReadAccessKeys();
    // The stored owner id and book id of the dataset; true when an owner id is known. Marking the
    // data as the user's own is offered only while backing up.
    bool IdentifyDataset(TDataIdentification& aIdentity, bool aBackingUp,
                         const Tmv1WayEncrypt& aOneWay, const TSaveIdentity& aSave);
    // True when a key matched; sets the login and the key's rights.
    bool SelectKeyByMask(const QString& aMask);
    // True when a key was selected for the identified dataset.
    bool ChooseCredentials();
    // The position of the first key naming the owner id (as owner or earlier owner, without
    // case), -1 when none.
    int FindOwnerKey(const QString& aOwnerID) const;
    QList<int> ListOwnerKeys(const QString& aOwnerID) const;
    // True when a file named the owner id + "*.TOK" lies in the keys folder.
    bool KeyFileExists(const QString& aOwnerID) const;

    const TTokenArray& FTokenArray() const { return fTokenArray; }
    bool FTokenFound() const { return fTokenFound; }
    bool FMasterTokenFound() const { return fMasterTokenFound; }
    const QStringList& FFilterList() const { return fFilterList; }
    // For each filter of the list, whether a master key gave it.
    const QList<bool>& FFilterFromMaster() const { return fFilterFromMaster; }
    QString FUserId() const { return fUserId; }
    QString FPassword() const { return fPassword; }
    QString FOwnerKey() const { return fOwnerKey; }
    QString FOldOwnerID(int aIndex) const;
    QString FUserType() const { return fUserType; }
    QString FTokBookSuffix() const { return fTokBookSuffix; }
    bool FAllowBackup() const { return fAllowBackup; }
    bool FIsOwner() const { return fIsOwner; }
    QString FStoredOwnerID() const { return fStoredOwnerID; }
    QString FStoredBookID() const { return fStoredBookID; }
    QString FBookDescription() const { return fBookDescription; }
    QString FMatchedOwnerID() const { return fMatchedOwnerID; }

private:
    static bool NamesOwner(const TTokenRec& aKey, const QString& aOwnerID);
    void TakeKey(const TTokenRec& aKey);

    TAccessKeyFiles fFiles;
    QString fTokenDir;
    QString fCalcOwnerID;
    TLog fLog;
    TLog fStatus;

    TTokenArray fTokenArray;
    bool fTokenFound = false;
    bool fMasterTokenFound = false;
    QStringList fFilterList;
    QList<bool> fFilterFromMaster;
    QString fUserId;
    QString fPassword;
    QString fOwnerKey;
    QStringList fOldOwnerIDs;
    QString fUserType;
    QString fTokBookSuffix;
    bool fAllowBackup = false;
    bool fIsOwner = false;
    QString fStoredOwnerID;
    QString fStoredBookID;
    QString fBookDescription;
    QString fMatchedOwnerID;
};

// The book suffix of a new remote folder: the dataset's option "Warehouse"/"BookSuffix", "01"
// when it is not set or no options service answers.
QString WarehouseBookSuffix();

// A token's fields as the key forms keep them; the book id is not part of the file.
TTokenRec TokenToRec(const TToken& aToken);

#include "backup/warehouse/Qv.Warehouse.Logins.h"

// The logins of the access keys for the backup form's warehouse channel: the open dataset's
// identity (marked as the user's own on its first backup), the key chosen for it and its rights.
class TWarehouseKeyLogins : public IWarehouseLogins
{
public:
    TWarehouseKeyLogins(const TAccessKeyFiles& aFiles, std::shared_ptr<Tmv1WayEncrypt> aOneWay,
                        std::function<QString()> aOwnerId);
    std::optional<TWarehouseLogin> LoginForDataset(const QString& aDataFolder,
                                                   QString& aProblem) override;
    QList<TWarehouseKeyOwner> KeyOwners() override;
    std::optional<TWarehouseLogin> LoginForKey(const QString& aKeyName) override;

private:
    TAccessKeyFiles fFiles;
    std::shared_ptr<Tmv1WayEncrypt> fOneWay;
    std::function<QString()> fOwnerId;
};
