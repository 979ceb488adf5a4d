/*
 * Declares a hash key of account and sub-account, a cursor interface that delivers the names row
 * by row, and a lookup service that fills its hash from that cursor. The service depends on the
 * cursor and signal interfaces alone, so either can be replaced by another implementation. One
 * hash holds both kinds of name, told apart by the sub-account number.
 */
#pragma once

// Every account and sub-account name in memory, rebuilt whole when accounts or sub-accounts are
// announced as changed.

#include <QHash>
#include <QString>
#include <memory>

class IDatabaseProvider;
class IQvSignalClient;
class IOnQvSignal;
class TDbDatabase;
class TDbQuery;

// Sub-account 0 marks the account itself: {5, 0} is account 5 and {5, 2} its sub-account 2.
// Equality compares both fields and has to agree with the hash, so a new field must go into Hasher
// too if it is to spread the keys.
struct TAccountIDs
{
    int32_t AccountID = 0;
    int32_t SubAccountID = 0;

    static TAccountIDs New(int32_t aAccountID, int32_t aSubAccountID)
    {
        return {aAccountID, aSubAccountID};
    }
    bool operator==(const TAccountIDs&) const = default;
};

// 17, then times 37 plus each field, wrapping at 32 bits.
uint32_t Hasher(const TAccountIDs& aKey);
// QHash finds this overload through the argument's type; the seed is mixed in afterwards, so
// Hasher stays the same for equal keys whatever the seed.
inline size_t qHash(const TAccountIDs& aKey, size_t aSeed = 0)
{
    return Hasher(aKey) ^ aSeed;
}

// Rows grouped by account: one per account without sub-accounts, one per sub-account else.
class IAccountNamesDS
{
public:
    virtual ~IAccountNamesDS() = default;
    virtual int32_t GetAccountID() = 0;
    virtual QString GetAccountName() = 0;
    // Tells whether the current row carries a sub-account; test it before reading the sub-account
    // getters.
    virtual bool GetAccountHasSubAccounts() = 0;
    virtual int32_t GetSubAccountID() = 0;
    virtual QString GetSubAccountName() = 0;
    virtual void Open() = 0;
    virtual bool Eof() = 0;
    virtual void Next() = 0;
    virtual void Close() = 0;
    // Looks up one pair directly and does not use the open cursor.
    virtual void AccountNameForId(int32_t AAccountID, int32_t ASubAccountID, QString& AAccountName,
                                  QString& ASubAccountName) = 0;
};

class TAccountNamesDS : public IAccountNamesDS
{
public:
    explicit TAccountNamesDS(std::shared_ptr<IDatabaseProvider> aDatabaseProvider);
    explicit TAccountNamesDS(TDbDatabase* aDatabase);
    ~TAccountNamesDS() override;

    int32_t GetAccountID() override;
    QString GetAccountName() override;
    bool GetAccountHasSubAccounts() override;
    int32_t GetSubAccountID() override;
    QString GetSubAccountName() override;
    void Open() override;
    bool Eof() override;
    void Next() override;
    void Close() override;
    void AccountNameForId(int32_t AAccountID, int32_t ASubAccountID, QString& AAccountName,
                          QString& ASubAccountName) override;

private:
    // Stays null when the object is built from a bare database pointer.
    std::shared_ptr<IDatabaseProvider> fDatabaseProvider;
    // Not owned; in that case the caller must keep the database alive longer than this object. It
    // is declared after the provider because its initialiser reads that member.
    TDbDatabase* fDatabase;
    // Exists between Open and Close; the getters dereference it without a test.
    std::unique_ptr<TDbQuery> fQuery;
};

class IAccountNameLookupService
{
public:
    virtual ~IAccountNameLookupService() = default;
    virtual QString GetAccountName(int32_t aAccountID) = 0;
    virtual QString GetSubAccountName(int32_t aAccountID, int32_t aSubAccountID) = 0;
};

class TAccountNameLookupService : public IAccountNameLookupService
{
public:
    TAccountNameLookupService(std::shared_ptr<IAccountNamesDS> aAccountNamesDS,
                              std::shared_ptr<IQvSignalClient> aSignalClient);
    ~TAccountNameLookupService() override;

    QString GetAccountName(int32_t aAccountID) override;
    QString GetSubAccountName(int32_t aAccountID, int32_t aSubAccountID) override;

private:
    void Rebuild();

    std::shared_ptr<IAccountNamesDS> fAccountNamesDS;
    QHash<TAccountIDs, QString> fAccountNames;
    std::shared_ptr<IQvSignalClient> fSignalClient;
    std::shared_ptr<IOnQvSignal> fRegistration;
};
