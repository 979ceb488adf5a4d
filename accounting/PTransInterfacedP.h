#pragma once

// Transactions as shared value objects: the key of a transaction, a whole transaction, an
// invoice with its payments and due date, and the carriers of a payment to apply to one
// transaction or dissection. Amounts of transactions are currency: four decimals, exactly.

#include "accounting/PTransEntryTypesP.h"
#include "datasets/PTypesX.h"

#include <cstdint>
#include <memory>

// A currency amount in ten-thousandths; a double is rounded to the nearest, ties to even.
int64_t CurrencyFromDouble(double aValue);
double CurrencyToDouble(int64_t aValue);

class ITransBase
{
public:
    virtual ~ITransBase() = default;
    virtual int16_t GetAccountID() const = 0;
    virtual void SetAccountID(int16_t aValue) = 0;
    virtual int16_t GetSubAccountID() const = 0;
    virtual void SetSubAccountID(int16_t aValue) = 0;
    virtual TDateTime GetPeriod() const = 0;
    virtual void SetPeriod(TDateTime aValue) = 0;
    virtual int16_t GetTransNum() const = 0;
    virtual void SetTransNum(int16_t aValue) = 0;
};

class ITransBaseWithTransType : public virtual ITransBase
{
public:
    virtual TTransEntryType GetTransType() const = 0;
    virtual void SetTransType(TTransEntryType aValue) = 0;
};

class ITrans : public virtual ITransBaseWithTransType
{
public:
    virtual uint32_t GetId() const = 0;
    virtual void SetId(uint32_t aValue) = 0;
    virtual QString GetDescription() const = 0;
    virtual QString GetReference() const = 0;
    virtual TGSTStatus GetTaxStatus() const = 0;
    virtual void SetTaxStatus(TGSTStatus aValue) = 0;
    virtual void SetDescription(const QString& aValue) = 0;
    virtual void SetReference(const QString& aValue) = 0;
    virtual double GetAmount() const = 0;
    virtual double GetSignedAmount() const = 0;
    virtual TDateTime GetDate() const = 0;
    virtual void SetAmount(double aValue) = 0;
    virtual void SetDate(TDateTime aValue) = 0;
    virtual bool GetTransTypeIsIncrease() const = 0;
    virtual QString GetTransTypeStr(TAccountType aAccountType) const = 0;
    virtual QString GetTransNumStr() const = 0;
    virtual std::shared_ptr<ITrans> Clone() const = 0;
};
using ITransPtr = std::shared_ptr<ITrans>;

class TTransInterfaced : public virtual ITransBase
{
public:
    TTransInterfaced() = default;
    TTransInterfaced(int16_t AAccountID, int16_t ASubAcctID, TDateTime APeriod, int16_t ATransNum);

    int16_t GetAccountID() const override { return FAcctID; }
    void SetAccountID(int16_t aValue) override { FAcctID = aValue; }
    int16_t GetSubAccountID() const override { return FSubAcctID; }
    void SetSubAccountID(int16_t aValue) override { FSubAcctID = aValue; }
    TDateTime GetPeriod() const override { return FPeriod; }
    void SetPeriod(TDateTime aValue) override { FPeriod = aValue; }
    int16_t GetTransNum() const override { return FTransNum; }
    void SetTransNum(int16_t aValue) override { FTransNum = aValue; }

private:
    int16_t FAcctID = 0;
    int16_t FSubAcctID = 0;
    TDateTime FPeriod;
    int16_t FTransNum = 0;
};

class TTrans : public TTransInterfaced, public virtual ITrans
{
public:
    uint32_t GetId() const override { return FId; }
    void SetId(uint32_t aValue) override { FId = aValue; }
    QString GetDescription() const override { return FDescription; }
    QString GetReference() const override { return FReference; }
    TGSTStatus GetTaxStatus() const override { return FTaxStatus; }
    void SetTaxStatus(TGSTStatus aValue) override { FTaxStatus = aValue; }
    void SetDescription(const QString& aValue) override { FDescription = aValue; }
    void SetReference(const QString& aValue) override { FReference = aValue; }
    TTransEntryType GetTransType() const override { return FTransType; }
    void SetTransType(TTransEntryType aValue) override { FTransType = aValue; }
    double GetAmount() const override { return CurrencyToDouble(FAmount); }
    // Reversed for the entry types 1 to 10, which decrease the account.
    double GetSignedAmount() const override;
    TDateTime GetDate() const override { return FDate; }
    void SetAmount(double aValue) override { FAmount = CurrencyFromDouble(aValue); }
    void SetDate(TDateTime aValue) override { FDate = aValue; }
    bool GetTransTypeIsIncrease() const override;
    // The caption of the entry type on that type of account; "??????" when it has none.
    QString GetTransTypeStr(TAccountType aAccountType) const override;
    // The period's month, then the number with at least four digits: 30007 for number 7 in
    // March.
    QString GetTransNumStr() const override;
    // A plain transaction, also of an invoice.
    ITransPtr Clone() const override;

    int64_t AmountInTenThousandths() const { return FAmount; }

private:
    QString FDescription;
    QString FReference;
    TTransEntryType FTransType = 0;
    int64_t FAmount = 0;
    TDateTime FDate;
    TGSTStatus FTaxStatus = gsNone;
    uint32_t FId = 0;
};

class ITransInvRefBase : public virtual ITrans
{
public:
    virtual TDocumentGroup GetDocumentGroup() const = 0;
    virtual TPaidStatusRec GetStatus() const = 0;
    virtual double GetAmountOwed() const = 0;
    virtual double GetAmountPaid() const = 0;
    virtual void SetDocumentGroup(TDocumentGroup aValue) = 0;
    virtual void SetAmountPaid(double aValue) = 0;
};

class ITransInvoice : public virtual ITransInvRefBase
{
public:
    virtual TDateTime GetDueDate() const = 0;
    virtual void SetDueDate(TDateTime aValue) = 0;
};
using ITransInvoicePtr = std::shared_ptr<ITransInvoice>;

class TTransInvRefBase : public TTrans, public virtual ITransInvRefBase
{
public:
    TDocumentGroup GetDocumentGroup() const override { return FDocumentGroup; }
    void SetDocumentGroup(TDocumentGroup aValue) override { FDocumentGroup = aValue; }
    double GetAmountPaid() const override { return CurrencyToDouble(FTotalPayments); }
    void SetAmountPaid(double aValue) override { FTotalPayments = CurrencyFromDouble(aValue); }
    // Amount less payments, exact in currency.
    double GetAmountOwed() const override
    {
        return CurrencyToDouble(AmountInTenThousandths() - FTotalPayments);
    }

private:
    TDocumentGroup FDocumentGroup = 0;
    int64_t FTotalPayments = 0;
};

class TTransInvoice : public TTransInvRefBase, public virtual ITransInvoice
{
public:
    TDateTime GetDueDate() const override { return FDueDate; }
    void SetDueDate(TDateTime aValue) override { FDueDate = aValue; }
    // "UNPAID ", "PART-PAID " or "PAID " from what is owed and what was paid.
    TPaidStatusRec GetStatus() const override;

private:
    TDateTime FDueDate;
};

class IPayOneTrans : public virtual ITransBase
{
public:
    virtual double GetPaymentAvailable() const = 0;
    virtual void SetPaymentAvailable(double aValue) = 0;
};

class TPayOneTrans : public TTransInterfaced, public virtual IPayOneTrans
{
public:
    double GetPaymentAvailable() const override { return FPaymentAvailable; }
    void SetPaymentAvailable(double aValue) override { FPaymentAvailable = aValue; }

private:
    double FPaymentAvailable = 0;
};

class IPayOneDissect : public virtual IPayOneTrans
{
public:
    virtual int16_t GetDissectCount() const = 0;
    virtual void SetDissectCount(int16_t aValue) = 0;
};

class TPayOneDissect : public TPayOneTrans, public virtual IPayOneDissect
{
public:
    int16_t GetDissectCount() const override { return FDissectCount; }
    void SetDissectCount(int16_t aValue) override { FDissectCount = aValue; }

private:
    int16_t FDissectCount = 0;
};
