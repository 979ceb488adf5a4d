#include "accounting/PTransactionsD.h"

#include "accounting/PInterpretTransEntryTypesP.h"
#include "database/schema/MvSchemaBuilder.h"

namespace {
// Transactions written by the accounting code rather than typed in by the user.
constexpr int WrittenByAccounting = 4;
} // namespace

TWriteTransactionsD::TWriteTransactionsD(std::shared_ptr<IUacAuthorisation> aPermission,
                                         TDbDatabase* aDatabase)
    : TDataMapperBaseD<ITransactionsDS>(std::move(aPermission), aDatabase)
{
    FDataSource = std::make_shared<TTransactionsDS>(FAuth, FDatabase);
}

void TWriteTransactionsD::Insert(const ITrans& aTrans, TDateTime aDueDate, int aTransType,
                                 const QString& aDissectComment, int16_t aCategoryID,
                                 int16_t aSubCategoryID, int16_t aEnterpriseID, int16_t aTaxRateID,
                                 double aTaxClaimable, int16_t& aTransNum)
{
    FDataSource->InsertTransaction(
        {int(aTrans.GetAccountID()), int(aTrans.GetSubAccountID()), aTrans.GetPeriod().ToDateTime(),
         aTrans.GetAmount(), aTrans.GetDate().ToDateTime(), aDueDate.ToDateTime(),
         aTrans.GetDescription(), aTransType, aTrans.GetReference(), WrittenByAccounting,
         aDissectComment, int(aCategoryID), int(aSubCategoryID), int(aEnterpriseID),
         int(aTaxRateID), aTaxClaimable},
        aTransNum);
}

void TWriteTransactionsD::WriteTransaction(const ITrans& aTrans, const QString& aDissectComment,
                                           int16_t aCategoryID, int16_t aSubCategoryID,
                                           int16_t aEnterpriseID, int16_t aTaxRateID,
                                           double aTaxClaimable, int16_t& aTransNum)
{
    Insert(aTrans, TDateTime::FromDate(BaseDate1900()), aTrans.GetTransType(), aDissectComment,
           aCategoryID, aSubCategoryID, aEnterpriseID, aTaxRateID, aTaxClaimable, aTransNum);
}

void TWriteTransactionsD::WriteInvoiceTransaction(TAccountType aAccountType,
                                                  const ITransInvoice& aTrans,
                                                  const QString& aDissectComment,
                                                  int16_t aCategoryID, int16_t aSubCategoryID,
                                                  int16_t aEnterpriseID, int16_t aTaxRateID,
                                                  double aTaxClaimable, int16_t& aTransNum)
{
    Insert(aTrans, aTrans.GetDueDate(),
           TInterpretTransEntryTypes::InvoiceEntryTypeFor(aAccountType), aDissectComment,
           aCategoryID, aSubCategoryID, aEnterpriseID, aTaxRateID, aTaxClaimable, aTransNum);
}

void TWriteTransactionsD::WriteTransferTransactions(
    const ITransInvoice& aTrans, const QString& aDissectComment, int16_t aCategoryID,
    int16_t aSubCategoryID, int16_t aEnterpriseID, int16_t aTaxRateID, double aTaxClaimable,
    int16_t aLinkAcctID, int16_t aLinkSubAcctID, TTransEntryType aLinkTransType,
    const QString& aLinkComment, TDateTime aLinkDueDate, int16_t& aTransNum, int16_t& aLinkTransNum)
{
    FDataSource->InsertTransferTransaction({int(aTrans.GetAccountID()),
                                            int(aTrans.GetSubAccountID()),
                                            aTrans.GetPeriod().ToDateTime(),
                                            int(aTrans.GetTransType()),
                                            aTrans.GetAmount(),
                                            aTrans.GetDate().ToDateTime(),
                                            aTrans.GetDueDate().ToDateTime(),
                                            aTrans.GetReference(),
                                            aTrans.GetDescription(),
                                            aDissectComment,
                                            int(aCategoryID),
                                            int(aSubCategoryID),
                                            int(aEnterpriseID),
                                            int(aTaxRateID),
                                            aTaxClaimable,
                                            int(aLinkAcctID),
                                            int(aLinkSubAcctID),
                                            int(aLinkTransType),
                                            aLinkComment,
                                            aLinkDueDate.ToDateTime()},
                                           aTransNum, aLinkTransNum);
}
