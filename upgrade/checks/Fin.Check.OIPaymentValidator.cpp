/*
 * Compares the signed sum of payments with the signed dissection, within a rounding tolerance, in
 * two steps. The shorter overload only rules out paying too much; the longer one runs it first and
 * then asks a closed transaction for full payment.
 */
#include "upgrade/checks/Fin.Check.OIPaymentValidator.h"

#include "core/base/MvNumber.h"

bool TOIPaymentValidator::IsOpenItemPaymentValid(double aPaymentAmount, double aDissectAmount,
                                                 QString& aMsg)
{
    // A payment has the sign of what it pays: a negative sum may go down to the dissection, a
    // positive one up to it.
    const bool within = IsNearZero(aPaymentAmount - aDissectAmount);
    // A sum near zero passes against whatever dissection. Otherwise -50 against -80 passes and -90
    // fails; 50 against -80 fails too, as the signs differ.
    bool valid = true;
    if (IsBelowTolerance(aPaymentAmount))
        valid = within || aDissectAmount <= aPaymentAmount;
    else if (IsAboveTolerance(aPaymentAmount))
        valid = within || aDissectAmount >= aPaymentAmount;
    if (!valid)
        aMsg =
            QStringLiteral("Applied transaction payment is more than the dissection being paid.");
    return valid;
}

bool TOIPaymentValidator::IsOpenItemPaymentValid(double aPaymentAmount, double aDissectAmount,
                                                 int16_t aToDissectCount, bool aClosed,
                                                 QString& aMsg)
{
    if (!IsOpenItemPaymentValid(aPaymentAmount, aDissectAmount, aMsg))
        return false;
    // Overpayment has been ruled out, so a difference left here is an unpaid rest: -30 against -80
    // passes while open and fails once closed.
    if (aClosed && !IsNearZero(aPaymentAmount - aDissectAmount)) {
        aMsg =
            QStringLiteral("Transaction is marked as closed, but its dissection %1 is not closed.")
                .arg(aToDissectCount);
        return false;
    }
    return true;
}
