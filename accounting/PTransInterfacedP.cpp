#include "accounting/PTransInterfacedP.h"

#include "core/base/MvNumber.h"

int64_t CurrencyFromDouble(double aValue)
{
    return CurrencyUnits(aValue);
}

double CurrencyToDouble(int64_t aValue)
{
    return double(aValue) / 10000.0;
}

TTransInterfaced::TTransInterfaced(int16_t AAccountID, int16_t ASubAcctID, TDateTime APeriod,
                                   int16_t ATransNum)
    : FAcctID(AAccountID)
    , FSubAcctID(ASubAcctID)
    , FPeriod(APeriod)
    , FTransNum(ATransNum)
{}

double TTrans::GetSignedAmount() const
{
    return CurrencyToDouble(
        CurrencyFromDouble(SignAmountForTypeCode(TAccountType(FTransType), GetAmount())));
}

bool TTrans::GetTransTypeIsIncrease() const
{
    return IsTypeCode11To20(TAccountType(FTransType));
}

QString TTrans::GetTransNumStr() const
{
    return DatePartAndNumberText(uint16_t(GetTransNum()), GetPeriod());
}

ITransPtr TTrans::Clone() const
{
    auto clone = std::make_shared<TTrans>();
    clone->SetId(FId);
    clone->SetAccountID(GetAccountID());
    clone->SetSubAccountID(GetSubAccountID());
    clone->SetPeriod(GetPeriod());
    clone->SetTransNum(GetTransNum());
    clone->SetDate(FDate);
    clone->SetReference(FReference);
    clone->SetDescription(FDescription);
    clone->FAmount = FAmount;
    clone->SetTransType(FTransType);
    clone->SetTaxStatus(FTaxStatus);
    return clone;
}

QString TTrans::GetTransTypeStr(TAccountType aAccountType) const
{
    QString caption;
    TransTypeStr(int(aAccountType), int(FTransType), caption);
    return caption;
}

TPaidStatusRec TTransInvoice::GetStatus() const
{
    return TPaidStatusRec::Create(GetAmountOwed(), GetAmountPaid(), pstInvoice, true);
}
