#pragma once

// The transactions data source: reads of an open-item sub-account's invoices and payments, and
// the writes of a transaction with its dissection, a transfer between two accounts and a payment
// linked to another account, each through its stored routine.

#include "accounting/AAccountsDS.h"
#include "core/base/MvDateTime.h"

class ITransactionsDS
{
public:
    virtual ~ITransactionsDS() = default;
    virtual void ReadInvoice(const TOnRows& aCallback, int16_t aAccountID, int16_t aSubAccountID,
                             TDateTime aPeriod, int16_t aTransNum) = 0;
    virtual void ReadAppliedTransPayments(const TOnRows& aCallback, int16_t aAccountID,
                                          int16_t aSubAccountID, TDateTime aPeriod,
                                          int16_t aTransNum) = 0;
    virtual void ReadUnappliedOrCurrentTransPayments(const TOnRows& aCallback, int16_t aAccountID,
                                                     int16_t aSubAccountID, TDateTime aPeriod) = 0;
    virtual void ReadPaymentsUnappliedAndCurrentForSubAccount(const TOnRows& aCallback,
                                                              int16_t aAccountID,
                                                              int16_t aSubAccountID,
                                                              TDateTime aPeriod) = 0;
    virtual void ReadOpenAndCurrentInvoices(const TOnRows& aCallback, int16_t aAccountID,
                                            int16_t aSubAccountID, TDateTime aPeriod) = 0;
    virtual void ReadOpenOrPaidAndCurrentInvoices(const TOnRows& aCallback, int16_t aAccountID,
                                                  int16_t aSubAccountID, TDateTime aPeriod) = 0;
    // The values in the order of the routine's parameters.
    virtual void InsertLinkedAccountPayment(const QVariantList& aValues, int16_t& aTransNum,
                                            int16_t& aSourceTransNum) = 0;
    virtual void InsertTransaction(const QVariantList& aValues, int16_t& aTransNum) = 0;
    virtual void InsertTransferTransaction(const QVariantList& aValues, int16_t& aSourceTransNum,
                                           int16_t& aTargetTransNum) = 0;
};

// Routine errors pass on unchanged. A call the authorisation refuses does nothing.
class TTransactionsDS : public ITransactionsDS
{
public:
    explicit TTransactionsDS(std::shared_ptr<IUacAuthorisation> aAuth,
                             TDbDatabase* aDatabase = nullptr);

    void ReadInvoice(const TOnRows& aCallback, int16_t aAccountID, int16_t aSubAccountID,
                     TDateTime aPeriod, int16_t aTransNum) override;
    void ReadAppliedTransPayments(const TOnRows& aCallback, int16_t aAccountID,
                                  int16_t aSubAccountID, TDateTime aPeriod,
                                  int16_t aTransNum) override;
    void ReadUnappliedOrCurrentTransPayments(const TOnRows& aCallback, int16_t aAccountID,
                                             int16_t aSubAccountID, TDateTime aPeriod) override;
    void ReadPaymentsUnappliedAndCurrentForSubAccount(const TOnRows& aCallback, int16_t aAccountID,
                                                      int16_t aSubAccountID,
                                                      TDateTime aPeriod) override;
    void ReadOpenAndCurrentInvoices(const TOnRows& aCallback, int16_t aAccountID,
                                    int16_t aSubAccountID, TDateTime aPeriod) override;
    void ReadOpenOrPaidAndCurrentInvoices(const TOnRows& aCallback, int16_t aAccountID,
                                          int16_t aSubAccountID, TDateTime aPeriod) override;
    void InsertLinkedAccountPayment(const QVariantList& aValues, int16_t& aTransNum,
                                    int16_t& aSourceTransNum) override;
    void InsertTransaction(const QVariantList& aValues, int16_t& aTransNum) override;
    void InsertTransferTransaction(const QVariantList& aValues, int16_t& aSourceTransNum,
                                   int16_t& aTargetTransNum) override;

private:
    void Read(const QString& aRoutine, const QVariantList& aValues, const TOnRows& aCallback);
    // Runs the procedure and gives back its output parameters in the order asked.
    QList<int16_t> Write(const QString& aRoutine, const QVariantList& aValues,
                         const QStringList& aOutputs);

    std::shared_ptr<IUacAuthorisation> fAuth;
    TDbDatabase* fDatabase;
};
