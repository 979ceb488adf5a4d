#pragma once

// Every transaction: its dissections add up to its amount, and its open-item payment records
// fit its kind (invoice or refund, payment or credit note, or neither).

#include "upgrade/checks/Fin.Check.TransPayments.Interfaces.h"
#include "upgrade/checks/Fin.DataSource.Table.Accounts.h"
#include "upgrade/checks/Fin.DataSource.TransactRecord.h"
#include "upgrade/checks/Qv.Check.IntegrityCheck.h"

class IAccountNameLookupService;

class TCheckTransact : public TIntegrityCheck
{
public:
    TCheckTransact(std::shared_ptr<IIntegrityErrorRegister> aErrorRegister,
                   std::shared_ptr<ITransactTable> aTransactTable,
                   std::shared_ptr<IAccountsTable> aAccountsTable,
                   std::shared_ptr<ICheckTransactTransPayments> aTransPaymentsCheck,
                   std::shared_ptr<IAccountNameLookupService> aAccountNameService);

protected:
    bool ExecuteInternal() override;
    // Every fiftieth position and the end.
    void DoProgress(int aCurrent, int aTotal) override;

private:
    // A transaction as the walk reads it: the record and the signed sum of its dissections,
    // false when a dissection's category is missing (the sum then up to that dissection).
    struct TTransaction
    {
        explicit TTransaction(TDbDatabase& aDb)
            : Record(aDb)
        {}
        TFinTransactRecord Record;
        double Sum = 0;
        bool Summed = true;
    };
    QString Sql(TDbDatabase& aDb, bool aInOrder);
    // The walk of ExecuteInternal, in the index's order or the table's.
    bool Walk(TDbDatabase& aDb, bool aInOrder);
    void CheckBalance(TTransaction& aTransaction);
    void CheckPayments(TTransaction& aTransaction);
    // Raises EMvException for an account that does not exist.
    TAccountType AccountType(int32_t aAccountID);
    QString TransactionText(TFinTransactRecord& aRecord);

    std::shared_ptr<ITransactTable> fTransact;
    // Kept for the check's life: a later run reads the same accounts.
    TAccountTypeLookup fAccountTypes;
    std::shared_ptr<ICheckTransactTransPayments> fTransPaymentsCheck;
    std::shared_ptr<IAccountNameLookupService> fAccountNameService;
};
