#pragma once

// The open-item payment checks that the transaction-balance check runs for every transaction,
// and the dissection-sum service they share with it. The payment checks answer a code and
// leave the description to their caller, except where a walk finds several findings in one
// transaction: those it adds through the error function it is given, so that every finding
// belongs to the calling check.

#include "datasets/PTypesX.h"
#include "upgrade/checks/Fin.DataSource.Interfaces.h"
#include "upgrade/checks/Qv.Check.Interfaces.h"

#include <QString>
#include <functional>
#include <memory>

// Adds an error with the code to the calling check and answers it, for its description.
using TCheckAddErrorFunc = std::function<std::shared_ptr<IIntegrityErrorBuilder>(int aCode)>;

// Adds an error of the transaction with the code, the message as its first line and the
// transaction's key lines after it.
using TCheckTransactErrorProc =
    std::function<void(ITransactTable& aTransact, int aCode, const QString& aMessage)>;

// Signed sums of dissections: the amounts as they move the balance of their transaction.
class IDissectCheckService
{
public:
    virtual ~IDissectCheckService() = default;
    // The record count of the dissection table.
    virtual int GetCount() = 0;
    // aTotal is the signed sum of the transaction's dissections; false when a dissection's
    // category is missing, aTotal then holding the sum up to that dissection.
    virtual bool SumDissecetionsForTransaction(int32_t aAccountID, int32_t aSubAccountID,
                                               TDateTime aPeriod, int32_t aTransNum,
                                               TTransEntryType aTransEntryType, double& aTotal) = 0;
    // The signed amount of one dissection; false when the dissection, its transaction or its
    // category is missing, aTransType and aCatType then set only by the look-ups that found.
    virtual bool SignedDissectAmount(int32_t aAccountID, int32_t aSubAccountID, TDateTime aPeriod,
                                     int32_t aTransNum, int32_t aDissectCount,
                                     TTransEntryType_WithNull& aTransType, TCategoryType& aCatType,
                                     double& aDissectAmount) = 0;
};

// The three entry points by the kind of the transaction on which aTransact stands.
class ICheckTransactTransPayments
{
public:
    virtual ~ICheckTransactTransPayments() = default;
    virtual void CheckInvoiceOrRefund(ITransactTable& aTransact,
                                      const TCheckAddErrorFunc& aAddError) = 0;
    virtual void CheckPaymentOrCreditNote(ITransactTable& aTransact,
                                          const TCheckAddErrorFunc& aAddError) = 0;
    virtual void CheckTransPaymentsOther(ITransactTable& aTransact, TAccountType aAccountType,
                                         const TCheckAddErrorFunc& aAddError) = 0;
};

// Each test answers false with the finding's code in aErrCode, true with 0.
class ICheckInvoiceOrRefundTransPayments
{
public:
    virtual ~ICheckInvoiceOrRefundTransPayments() = default;
    virtual bool CheckClosed(bool aClosed, double aOIPaid, double aAmount, int& aErrCode) = 0;
    virtual bool CheckOIPaidAmount(double aOIPaid, double aAmount, int& aErrCode) = 0;
    virtual bool CheckOIPaidSum(double aOIPaid, ITransactTable& aTransact,
                                const TCheckAddErrorFunc& aAddError, int& aErrCode) = 0;
};

class ICheckSumTransPayments
{
public:
    virtual ~ICheckSumTransPayments() = default;
    // False when the payments table holds no record at all.
    virtual bool SumPaymentsAgainstTransaction(ITransactTable& aTransact,
                                               const TCheckTransactErrorProc& aAddError,
                                               double& aTotal) = 0;
    // False when no payment is applied to the dissection.
    virtual bool SumPaymentsAgainstDissection(ITransactTable& aTransact, int32_t aDissectCount,
                                              double& aTotal) = 0;
};

class ICheckPaymentOrCreditNoteTransPayments
{
public:
    virtual ~ICheckPaymentOrCreditNoteTransPayments() = default;
    virtual bool CheckUnappliedPaymentRecords(ITransactTable& aTransact, int& aErrCode) = 0;
};

class ICheckInvalidTransactionTransPayments
{
public:
    virtual ~ICheckInvalidTransactionTransPayments() = default;
    virtual bool CheckTransactionHasNoTransPayments(ITransactTable& aTransact,
                                                    TAccountType aAccountType, int& aErrCode) = 0;
};
