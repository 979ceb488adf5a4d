#pragma once

// The transaction writer: the values of a transaction value object and its one dissection, in
// the order the write routines take them.

#include "accounting/ADataMappingBaseD.h"
#include "accounting/PTransInterfacedP.h"
#include "accounting/PTransactionsDS.h"

class IWriteTransactionsD
{
public:
    virtual ~IWriteTransactionsD() = default;
    virtual void WriteTransaction(const ITrans& aTrans, const QString& aDissectComment,
                                  int16_t aCategoryID, int16_t aSubCategoryID,
                                  int16_t aEnterpriseID, int16_t aTaxRateID, double aTaxClaimable,
                                  int16_t& aTransNum) = 0;
    virtual void WriteInvoiceTransaction(TAccountType aAccountType, const ITransInvoice& aTrans,
                                         const QString& aDissectComment, int16_t aCategoryID,
                                         int16_t aSubCategoryID, int16_t aEnterpriseID,
                                         int16_t aTaxRateID, double aTaxClaimable,
                                         int16_t& aTransNum) = 0;
    virtual void WriteTransferTransactions(const ITransInvoice& aTrans,
                                           const QString& aDissectComment, int16_t aCategoryID,
                                           int16_t aSubCategoryID, int16_t aEnterpriseID,
                                           int16_t aTaxRateID, double aTaxClaimable,
                                           int16_t aLinkAcctID, int16_t aLinkSubAcctID,
                                           TTransEntryType aLinkTransType,
                                           const QString& aLinkComment, TDateTime aLinkDueDate,
                                           int16_t& aTransNum, int16_t& aLinkTransNum) = 0;
};

class TWriteTransactionsD : public TDataMapperBaseD<ITransactionsDS>, public IWriteTransactionsD
{
public:
    explicit TWriteTransactionsD(std::shared_ptr<IUacAuthorisation> aPermission = nullptr,
                                 TDbDatabase* aDatabase = nullptr);

    // Written with the due date 1900-01-01.
    void WriteTransaction(const ITrans& aTrans, const QString& aDissectComment, int16_t aCategoryID,
                          int16_t aSubCategoryID, int16_t aEnterpriseID, int16_t aTaxRateID,
                          double aTaxClaimable, int16_t& aTransNum) override;
    // Written with the invoice's due date and the invoice entry type of the account type.
    void WriteInvoiceTransaction(TAccountType aAccountType, const ITransInvoice& aTrans,
                                 const QString& aDissectComment, int16_t aCategoryID,
                                 int16_t aSubCategoryID, int16_t aEnterpriseID, int16_t aTaxRateID,
                                 double aTaxClaimable, int16_t& aTransNum) override;
    void WriteTransferTransactions(const ITransInvoice& aTrans, const QString& aDissectComment,
                                   int16_t aCategoryID, int16_t aSubCategoryID,
                                   int16_t aEnterpriseID, int16_t aTaxRateID, double aTaxClaimable,
                                   int16_t aLinkAcctID, int16_t aLinkSubAcctID,
                                   TTransEntryType aLinkTransType, const QString& aLinkComment,
                                   TDateTime aLinkDueDate, int16_t& aTransNum,
                                   int16_t& aLinkTransNum) override;

private:
    void Insert(const ITrans& aTrans, TDateTime aDueDate, int aTransType,
                const QString& aDissectComment, int16_t aCategoryID, int16_t aSubCategoryID,
                int16_t aEnterpriseID, int16_t aTaxRateID, double aTaxClaimable,
                int16_t& aTransNum);
};
