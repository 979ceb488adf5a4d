/*
 * Turns the answers of the injected open-item tests into errors of the calling check. Each entry
 * point runs its tests on one transaction, and a test that answers false leaves a code, for which
 * Message or OtherMessage finds the wording. AddError then has the caller create the error and
 * fills in its description. No state is kept between calls apart from the injected services.
 */
#include "upgrade/checks/Fin.Check.TransPayments.h"

#include "upgrade/checks/Fin.Check.Text.h"

#include <array>

namespace {

// The account type's name as the program's source spells it ("atBank").
QString AccountTypeIdentifier(TAccountType aType)
{
    // The position in the list is the enum's numeric value, so the order must follow the enum and
    // gaps keep a placeholder: 16 gives "atAsset". A value past the end, such as 23, is written as
    // its number, and so is a negative one, since the cast to size_t makes it huge.
    static const std::array<const char*, 23> names = {
        "atUndefined",      "at1",         "atBank",       "atGSTControl",
        "atStockFirm",      "atCashSale",  "atCreditSale", "atOpenItemCreditSale",
        "atInventory",      "at9",         "atCommodity",  "at11",
        "atLivestock",      "at13",        "atCropPool",   "at15",
        "atAsset",          "at17",        "atCreditCard", "atOpenItemCreditPurchase",
        "atCreditPurchase", "atLiability", "atLoan"};
    return size_t(aType) < names.size() ? QString::fromLatin1(names[size_t(aType)])
                                        : QString::number(int(aType));
}

QString Message(int aCode)
{
    switch (aCode) {
    case 83:
        return QStringLiteral("Transaction is marked as closed, but OIPaid does not equal Amount.");
    case 84:
        return QStringLiteral("Transaction OIPaid is greater than Amount.");
    case 85:
        return QStringLiteral(
            "Transaction not marked as closed when Amount is equal or less than OIPaid.");
    case 90:
        return QStringLiteral(
            "Payment/CreditNode is not Closed, but has no unapplied TransPayment record.");
    case 91:
        return QStringLiteral("Payment/CreditNote transaction has no TransPayment records.");
    case 93:
        return QStringLiteral(
            "Transaction OIPaid does not equal the sum of TransPayments made against it.");
    case 94:
        return QStringLiteral(
            "Payment/CreditNode is not Closed, but has more than 1 unapplied TransPayment record.");
    case 95:
        return QStringLiteral(
            "Payment/CreditNote is Closed but has an unapplied TransPayment record.");
    // An unknown code gives an empty message, but the error is still added with its code and
    // transaction lines. A new code in one of the tests needs its case here.
    default:
        return QString();
    }
}

// 89 and 96: the entry type by number and the account type by name.
QString OtherMessage(int aCode, TTransEntryType_WithNull aEntryType, TAccountType aAccountType)
{
    // Any code other than 89 takes the second wording, so the caller must pass only the two codes
    // meant for this function.
    const QString format =
        aCode == 89 ? QStringLiteral("Payment being applied is from a \"%1\" transaction in a "
                                     "\"%2\" account in transaction payments.")
                    : QStringLiteral("Payment is being applied to a \"%1\" transaction in a "
                                     "\"%2\" account in transaction payments.");
    // Each arg call fills the lowest marker left, so the number must come first and the account
    // type's name second.
    return format.arg(int(aEntryType)).arg(AccountTypeIdentifier(aAccountType));
}

} // namespace

// All four services are called without a null check, so each must be set.
TCheckTransPayments::TCheckTransPayments(
    std::shared_ptr<ICheckInvoiceOrRefundTransPayments> aInvoiceRefundChecks,
    std::shared_ptr<ICheckPaymentOrCreditNoteTransPayments> aPaymentCreditNoteChecks,
    std::shared_ptr<ICheckInvalidTransactionTransPayments> aInvalidChecks,
    std::shared_ptr<IAccountNameLookupService> aAccountNameService)
    : fInvoiceRefundChecks(std::move(aInvoiceRefundChecks))
    , fPaymentCreditNoteChecks(std::move(aPaymentCreditNoteChecks))
    , fOtherTransactionChecks(std::move(aInvalidChecks))
    , fAccountNameService(std::move(aAccountNameService))
{}

void TCheckTransPayments::AddError(ITransactTable& aTransact, const TCheckAddErrorFunc& aAddError,
                                   int aCode, const QString& aMessage)
{
    // The caller creates and registers the error, so it counts among the findings of the calling
    // check; here only its description is filled.
    const auto error = aAddError(aCode);
    error->AppendToDescription(aMessage);
    error->AppendToDescription(
        FinCheckText::TransactionLines(*fAccountNameService, aTransact, false)
            .join(FinCheckText::LineBreak));
}

void TCheckTransPayments::CheckInvoiceOrRefund(ITransactTable& aTransact,
                                               const TCheckAddErrorFunc& aAddError)
{
    const double amount = aTransact.GetAmount();
    const double paid = aTransact.GetOIPaid();
    // One variable serves all three tests. It is read only after a test has answered false, and
    // that test has then just set it.
    int code = 0;
    if (!fInvoiceRefundChecks->CheckClosed(aTransact.GetClosed(), paid, amount, code))
        AddError(aTransact, aAddError, code, Message(code));
    if (!fInvoiceRefundChecks->CheckOIPaidAmount(paid, amount, code))
        AddError(aTransact, aAddError, code, Message(code));
    // This test also gets the error function, because its walk may add findings of its own before
    // it answers. One transaction can therefore yield more errors than the three reported here.
    if (!fInvoiceRefundChecks->CheckOIPaidSum(paid, aTransact, aAddError, code))
        AddError(aTransact, aAddError, code, Message(code));
}

void TCheckTransPayments::CheckPaymentOrCreditNote(ITransactTable& aTransact,
                                                   const TCheckAddErrorFunc& aAddError)
{
    int code = 0;
    // A single test covers this kind, so at most one error comes from here, with the code saying
    // which rule was broken.
    if (!fPaymentCreditNoteChecks->CheckUnappliedPaymentRecords(aTransact, code))
        AddError(aTransact, aAddError, code, Message(code));
}

void TCheckTransPayments::CheckTransPaymentsOther(ITransactTable& aTransact,
                                                  TAccountType aAccountType,
                                                  const TCheckAddErrorFunc& aAddError)
{
    int code = 0;
    // The account type goes both into the test and into the message, as the record itself holds
    // only the account's number.
    if (!fOtherTransactionChecks->CheckTransactionHasNoTransPayments(aTransact, aAccountType, code))
        AddError(aTransact, aAddError, code,
                 OtherMessage(code, aTransact.GetTransType(), aAccountType));
}
