#pragma once

// What has been paid against an invoice or refund, in total and dissection by dissection, each
// payment signed as it moves the dissection it pays.

#include "upgrade/checks/Fin.Check.TransPayments.Interfaces.h"

class TCheckSumTransPayments : public ICheckSumTransPayments
{
public:
    TCheckSumTransPayments(std::shared_ptr<IDissectTable> aDissectTable,
                           std::shared_ptr<ITransPaymentsTable> aTransPayments,
                           std::shared_ptr<IDissectCheckService> aDissect);

    // Reports a closed transaction whose dissection is not paid exactly (83) and a payment
    // beyond a dissection's amount (98).
    bool SumPaymentsAgainstTransaction(ITransactTable& aTransact,
                                       const TCheckTransactErrorProc& aAddError,
                                       double& aTotal) override;
    // A payment whose target dissection cannot be signed counts as stored.
    bool SumPaymentsAgainstDissection(ITransactTable& aTransact, int32_t aDissectCount,
                                      double& aTotal) override;

private:
    std::shared_ptr<IDissectTable> fDissectTable;
    std::shared_ptr<ITransPaymentsTable> fTransPayments;
    std::shared_ptr<IDissectCheckService> fDissect;
};
