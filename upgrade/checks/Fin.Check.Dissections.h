#pragma once

// Every dissection: its accounts and linked accounts exist, its transaction exists, the
// open-item payments applied to it stay within it, a closed invoice or refund has paid it, and
// its quantity, price per unit and amount agree.

#include "accounting/PInterpretTransEntryTypesP.h"
#include "upgrade/checks/Fin.Check.OIPaymentValidator.h"
#include "upgrade/checks/Fin.DataSource.Interfaces.h"
#include "upgrade/checks/Fin.DataSource.Table.Accounts.h"
#include "upgrade/checks/Qv.Check.IntegrityCheck.h"

#include <optional>
#include <unordered_map>
#include <vector>

class IAccountNameLookupService;

class TCheckDissections : public TIntegrityCheck
{
public:
    // The dissections' view gives the connection on which the check reads its rows.
    TCheckDissections(std::shared_ptr<IOpenItemPaymentValidator> aPaymentValidator,
                      std::shared_ptr<IAccountsTable> aAccounts,
                      std::shared_ptr<IAccsubTable> aSubAccounts,
                      std::shared_ptr<IDissectTable> aDissect,
                      std::shared_ptr<ICategoryTable> aCategory,
                      std::shared_ptr<IAccountNameLookupService> aAccountNameService);

protected:
    // True unless stopped: a run that found errors still went through every dissection.
    bool ExecuteInternal() override;
    // Every twentieth position.
    void DoProgress(int aCurrent, int aTotal) override;

private:
    // A dissection as the walk reads it, joined with its transaction and the payments applied
    // to it.
    struct TDissection
    {
        int32_t AccountID = 0;
        int32_t SubAccountID = 0;
        TDateTime Period;
        int32_t TransNum = 0;
        int32_t DissectCount = 0;
        int32_t LinkAccountID = 0;
        int32_t LinkSubAccountID = 0;
        int32_t CategoryID = 0;
        double Amount = 0;
        double Quantity = 0;
        double PricePerUnit = 0;
        // The rate of the first DissGST record of the dissection's key; 0 without one.
        double GSTRate = 0;
        bool TransactionFound = false;
        TTransEntryType_WithNull TransactionType = 0;
        bool TransactionClosed = false;
        // In the order of the payments' index.
        std::vector<double> Payments;
    };
    // False when the check is to stop.
    bool CheckDissection(const TDissection& aDissection);
    void CheckAccount(const TDissection& aDissection);
    void CheckSubAccount(const TDissection& aDissection);
    void CheckLinkAccount(const TDissection& aDissection);
    void CheckLinkSubAccount(const TDissection& aDissection);
    void CheckTransaction(const TDissection& aDissection);
    void CheckPayments(const TDissection& aDissection);
    void CheckPricePerUnit(const TDissection& aDissection);
    void AddDissectionError(const TDissection& aDissection, int aCode, const QString& aTitle,
                            const QString& aDetail);
    QString LinkText(const TDissection& aDissection, const QString& aFormat);
    QString MissingTransactionText(const TDissection& aDissection);
    // The account of a sub-account, none when it does not exist; each read once.
    std::optional<int32_t> SubAccountOwner(int32_t aSubAccountID);
    // None for a category that does not exist; each read once.
    std::optional<TCategoryType> CategoryType(int32_t aCategoryID);
    QString Sql(TDbDatabase& aDb, bool aInOrder);
    // The walk of ExecuteInternal, in the index's order or the table's.
    bool Walk(TDbDatabase& aDb, bool aInOrder);

    TAccountTypeLookup fAccounts;
    std::shared_ptr<IAccsubTable> fSubAccounts;
    std::shared_ptr<IDissectTable> fDissect;
    std::shared_ptr<ICategoryTable> fCategory;
    TInterpretTransEntryTypes fEntryTypes;
    std::unordered_map<int32_t, std::optional<int32_t>> fSubAccountOwners;
    std::unordered_map<int32_t, std::optional<TCategoryType>> fCategoryTypes;
    std::shared_ptr<IOpenItemPaymentValidator> fPaymentValidator;
    std::shared_ptr<IAccountNameLookupService> fAccountNameService;
};
