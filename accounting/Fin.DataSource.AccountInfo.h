#pragma once

// Small questions about accounts, each one query on the dataset: names, the type, whether an
// account was ever opened or is closed, the GST control account, the GST type, the system start
// and the GST start.

#include "core/base/MvDateTime.h"
#include "datasets/PTypesX.h"

#include <QString>
#include <memory>

class IDatabaseProvider;
class TDbDatabase;
class TDbQuery;

// The system pseudo-account whose earliest period is the ledger's start.
constexpr int32_t SystemAccountID = 32767;

class IAccountInfoDS
{
public:
    virtual ~IAccountInfoDS() = default;
    virtual QString AccountNameForID(int32_t aAccountID) = 0;
    virtual QString AccountNameForID(int32_t aAccountID, int32_t aSubAcctID) = 0;
    virtual void AccountNamesForIDs(int32_t aAccountID, int32_t aSubAcctID, QString& AAccountName,
                                    QString& ASubAccountName) = 0;
    virtual TAccountType AccountTypeForID(int32_t aAccountID) = 0;
    virtual bool AccountIsNewNeverOpened(int32_t aAccountID, int32_t aSubAcctID) = 0;
    virtual bool AccountOpenedInLaterPeriod(int32_t aAccountID, int32_t aSubAcctID,
                                            TDateTime aPeriod) = 0;
    virtual bool AccountIsClosed(int32_t aAccountID, int32_t aSubAcctID) = 0;
    virtual bool GSTControlAccountIsOpen(int16_t& aGSTAcctID) = 0;
    virtual bool TryGetGSTControlAccountAtDate(TDateTime aAtDate, int32_t& aAccountID) = 0;
    virtual TGSTType GSTTypeForAccount(int16_t aAccountID) = 0;
    virtual TDateTime SystemStart(bool& SystemStarted) = 0;
    virtual TDateTime GSTStart() = 0;
};

class TAccountInfoDS : public IAccountInfoDS
{
public:
    explicit TAccountInfoDS(std::shared_ptr<IDatabaseProvider> aDatabaseProvider);
    explicit TAccountInfoDS(TDbDatabase* aDatabase);
    ~TAccountInfoDS() override;

    QString AccountNameForID(int32_t aAccountID) override;
    QString AccountNameForID(int32_t aAccountID, int32_t aSubAcctID) override;
    void AccountNamesForIDs(int32_t aAccountID, int32_t aSubAcctID, QString& AAccountName,
                            QString& ASubAccountName) override;
    // Raises EQvException "Invalid account type - Account ID %d" for a stored type above 22.
    TAccountType AccountTypeForID(int32_t aAccountID) override;
    bool AccountIsNewNeverOpened(int32_t aAccountID, int32_t aSubAcctID) override;
    bool AccountOpenedInLaterPeriod(int32_t aAccountID, int32_t aSubAcctID,
                                    TDateTime aPeriod) override;
    bool AccountIsClosed(int32_t aAccountID, int32_t aSubAcctID) override;
    bool GSTControlAccountIsOpen(int16_t& aGSTAcctID) override;
    bool TryGetGSTControlAccountAtDate(TDateTime aAtDate, int32_t& aAccountID) override;
    TGSTType GSTTypeForAccount(int16_t aAccountID) override;
    TDateTime SystemStart(bool& SystemStarted) override;
    TDateTime GSTStart() override;

private:
    // Runs the statement with its values; the rows are read by aRead, and the query is closed
    // and its text cleared whatever happens.
    void Ask(const QString& aSql, const QVariantMap& aValues,
             const std::function<void(TDbQuery&)>& aRead);
    bool HasRow(const QString& aSql, const QVariantMap& aValues);
    bool GSTAccountHasClosedPeriod(int32_t aAccountID);

    std::shared_ptr<IDatabaseProvider> fDatabaseProvider;
    std::unique_ptr<TDbQuery> fQuery;
};
