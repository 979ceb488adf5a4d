#pragma once

// Whether the open-item payments applied to a dissection stay within it.

#include <QString>
#include <cstdint>

class IOpenItemPaymentValidator
{
public:
    virtual ~IOpenItemPaymentValidator() = default;
    // aPaymentAmount is the signed sum of the payments, aDissectAmount the signed dissection;
    // when invalid aMsg says why, else it is left as it was.
    virtual bool IsOpenItemPaymentValid(double aPaymentAmount, double aDissectAmount,
                                        QString& aMsg) = 0;
    // Also invalid when the transaction is closed and the dissection is not fully paid.
    virtual bool IsOpenItemPaymentValid(double aPaymentAmount, double aDissectAmount,
                                        int16_t aToDissectCount, bool aClosed, QString& aMsg) = 0;
};

class TOIPaymentValidator : public IOpenItemPaymentValidator
{
public:
    bool IsOpenItemPaymentValid(double aPaymentAmount, double aDissectAmount,
                                QString& aMsg) override;
    bool IsOpenItemPaymentValid(double aPaymentAmount, double aDissectAmount,
                                int16_t aToDissectCount, bool aClosed, QString& aMsg) override;
};
