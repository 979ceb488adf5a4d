#pragma once

// The family's accounting and dataset errors. The code that raises one gives its message.

#include "core/base/MvExcept.h"

QV_DECLARE_EXCEPTION(EMeasUnitTypeNotFound, EQvException);
QV_DECLARE_EXCEPTION(EInvalidDataID, EQvException);
QV_DECLARE_EXCEPTION(ESessionNotActive, EQvException);
QV_DECLARE_EXCEPTION(EDatabaseMessagingNotAvailable, EQvException);
QV_DECLARE_EXCEPTION(ECategoryGroupEntryMissing, EQvException);
QV_DECLARE_EXCEPTION(ECategoryCodeOutOfBounds, EQvException);
QV_DECLARE_EXCEPTION(EAccountNotFound, EQvException);
QV_DECLARE_EXCEPTION(EAccountGroupInvalid, EQvException);
QV_DECLARE_EXCEPTION(ESubaccountNotFound, EQvException);
QV_DECLARE_EXCEPTION(EBalanceNotFound, EQvException);
QV_DECLARE_EXCEPTION(EInvalidStatementBal, EQvException);
QV_DECLARE_EXCEPTION(ETransactionNotFound, EQvException);
QV_DECLARE_EXCEPTION(EInvalidTransaction, EQvException);
QV_DECLARE_EXCEPTION(EDissectionNotFound, EQvException);
// An edit that would change payments already applied; the explanation is the inner exception.
class EEditRestrictedForTransWithDiscountOrRefundAmounts : public EQvException
{
public:
    EEditRestrictedForTransWithDiscountOrRefundAmounts(const QString& aMessage,
                                                       const QString& aExplanation)
        : EQvException(aMessage)
        , FInner(std::make_shared<EQvException>(aExplanation))
    {}
    const EQvException& InnerException() const { return *FInner; }

private:
    std::shared_ptr<EQvException> FInner;
};
QV_DECLARE_EXCEPTION(EMovementCodeNotFound, EQvException);
QV_DECLARE_EXCEPTION(ESemaphoreInvalidValue, EQvException);
QV_DECLARE_EXCEPTION(ESemaphoreNotSet, EQvException);
QV_DECLARE_EXCEPTION(ESemaphoreIsSet, EQvException);
QV_DECLARE_EXCEPTION(ESemaphoreTypeMismatch, EQvException);
QV_DECLARE_EXCEPTION(ERestrictedAccessControlNotInstantiated, EQvException);
QV_DECLARE_EXCEPTION(EQvLiveCompanyCodeNotFound, EQvException);
