#pragma once

// Every dissection: its accounts and linked accounts exist, its transaction exists, the
// open-item payments applied to it stay within it, a closed invoice or refund has paid it, and
// its quantity, price per unit and amount agree.

#include "accounting/PInterpretTransEntryTypesP.h"
#include "upgrade/checks/Fin.Check.OIPaymentValidator.h"
#include "upgrade/checks/Fin.DataSource.Interfaces.h"
#include "upgrade/checks/Fin.DataSource.Table.Accounts.h"
#include "upgrade/checks/Qv.Check.IntegrityCheck.h"

class IAccountNameLookupService;

class TCheckDissections : public TIntegrityCheck
{
public:
    TCheckDissections(std::shared_ptr<IOpenItemPaymentValidator> aPaymentValidator,
                      std::shared_ptr<IAccountsTable> aAccounts,
                      std::shared_ptr<ITransactTable> aTransact,
                      std::shared_ptr<IAccsubTable> aSubAccounts,
                      std::shared_ptr<IDissectTable> aDissect,
                      std::shared_ptr<IDissGSTTableForIntegrity> aDissGST,
                      std::shared_ptr<ICategoryTable> aCategory,
                      std::shared_ptr<ITransPaymentsTable> aTransPayments,
                      std::shared_ptr<IAccountNameLookupService> aAccountNameService);

protected:
    // True unless stopped: a run that found errors still went through every dissection.
    bool ExecuteInternal() override;
    // Every twentieth position.
    void DoProgress(int aCurrent, int aTotal) override;

private:
    void CheckAccount();
    void CheckSubAccount();
    void CheckLinkAccount();
    void CheckLinkSubAccount();
    void CheckTransaction();
    void CheckPayments();
    void CheckPricePerUnit();
    void AddDissectionError(int aCode, const QString& aTitle, const QString& aDetail);
    QString LinkText(const QString& aFormat);
    QString MissingTransactionText();
    // The transaction of the current dissection, as FindKey answers; the steps and the
    // dissections after it of the same transaction ask again without a statement.
    bool FindTransaction();

    TAccountTypeLookup fAccounts;
    std::shared_ptr<IAccsubTable> fSubAccounts;
    std::shared_ptr<ITransactTable> fTransact;
    std::shared_ptr<ITransPaymentsTable> fTransPayments;
    std::shared_ptr<IDissectTable> fDissect;
    std::shared_ptr<IDissGSTTableForIntegrity> fDissGST;
    std::shared_ptr<ICategoryTable> fCategory;
    TInterpretTransEntryTypes fEntryTypes;
    // The key of the transaction last looked for, whether it was found, and then its entry
    // type and whether it is closed.
    QVariantList fTransactionKey;
    bool fTransactionFound = false;
    TTransEntryType_WithNull fTransactionType = 0;
    bool fTransactionClosed = false;
    std::shared_ptr<IOpenItemPaymentValidator> fPaymentValidator;
    std::shared_ptr<IAccountNameLookupService> fAccountNameService;
};
