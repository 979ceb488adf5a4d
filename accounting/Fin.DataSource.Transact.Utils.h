#pragma once

// Lookups of one transaction by its ID or by its legacy key (account, sub-account, period,
// number), answered by direct queries on a database of its own. A missing row answers the
// neutral value (null, false, 0 or empty) and never raises.

#include "accounting/PTransInterfacedP.h"

#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class TDbDatabase;
class TDbQuery;

class IFinancialTransactUtils
{
public:
    virtual ~IFinancialTransactUtils() = default;
    virtual std::shared_ptr<ITransBase> TransactionLegacyIndex(uint32_t ATransID) = 0;
    virtual bool TryGetTransactionForID(uint32_t ATransID, ITransPtr& ATransact) = 0;
    virtual bool TryGetTransactionForLegacyIndex(int16_t AAccountID, int16_t ASubAccountID,
                                                 TDateTime APeriod, int16_t ATransNum,
                                                 ITransPtr& ATransact) = 0;
    virtual bool TryGetPeriodOfMostRecentTransaction(int16_t AAccountID, int16_t ASubAccountID,
                                                     TDateTime& AMostRecentTransactionPeriod) = 0;
    virtual uint32_t TransactionIdFromLegacyIndex(int16_t AAccountID, int16_t ASubAccountID,
                                                  TDateTime APeriod, int16_t ATransNum) = 0;
    virtual TAccountType TransactionAccountType(uint32_t ATransID) = 0;
    virtual TAccountGroupsDef TransactionAccountGroup(uint32_t ATransID) = 0;
    virtual TAccountGroupsDef TransactionAccountGroup(uint32_t ATransID,
                                                      TAccountType& AAccountType) = 0;
    virtual QString TransactionAccountName(uint32_t ATransID) = 0;
    virtual QString TransactionSubAccountName(uint32_t ATransID) = 0;
    virtual bool TransactionHasValidPeriod(uint32_t ATransID) = 0;
};

using TTransactUtilsDbFactory = std::function<std::unique_ptr<TDbDatabase>()>;

class TFinancialTransactUtils : public IFinancialTransactUtils
{
public:
    // Takes one database from the factory and keeps it.
    explicit TFinancialTransactUtils(const TTransactUtilsDbFactory& aDbFactory);
    ~TFinancialTransactUtils() override;

    std::shared_ptr<ITransBase> TransactionLegacyIndex(uint32_t ATransID) override;
    bool TryGetTransactionForID(uint32_t ATransID, ITransPtr& ATransact) override;
    bool TryGetTransactionForLegacyIndex(int16_t AAccountID, int16_t ASubAccountID,
                                         TDateTime APeriod, int16_t ATransNum,
                                         ITransPtr& ATransact) override;
    bool TryGetPeriodOfMostRecentTransaction(int16_t AAccountID, int16_t ASubAccountID,
                                             TDateTime& AMostRecentTransactionPeriod) override;
    uint32_t TransactionIdFromLegacyIndex(int16_t AAccountID, int16_t ASubAccountID,
                                          TDateTime APeriod, int16_t ATransNum) override;
    TAccountType TransactionAccountType(uint32_t ATransID) override;
    TAccountGroupsDef TransactionAccountGroup(uint32_t ATransID) override;
    TAccountGroupsDef TransactionAccountGroup(uint32_t ATransID,
                                              TAccountType& AAccountType) override;
    QString TransactionAccountName(uint32_t ATransID) override;
    QString TransactionSubAccountName(uint32_t ATransID) override;
    bool TransactionHasValidPeriod(uint32_t ATransID) override;

private:
    // The first row's values, or nothing when the query gives no row.
    std::optional<QVariantMap> FirstRow(const QString& aSql, const QVariantMap& aParams);
    // The account of the transaction: its ID, type and name.
    std::optional<QVariantMap> AccountRow(uint32_t ATransID);
    bool TransactionFrom(const std::optional<QVariantMap>& aRow, ITransPtr& ATransact) const;

    std::unique_ptr<TDbDatabase> FDatabase;
};
