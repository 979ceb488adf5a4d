#include "upgrade/checks/Fin.Check.Dissections.h"

#include "accounting/Fin.Service.AccountNameLookup.h"
#include "accounting/PGSTRatD.h"
#include "accounting/PTransD.h"
#include "core/base/MvNumber.h"
#include "upgrade/checks/Fin.Check.Text.h"

#include <array>
#include <cmath>

using namespace FinCheckText;

namespace {

const QString InvalidAccountTitle = QStringLiteral("Invalid Account ID");
const QString MissingTransactionTitle = QStringLiteral("Transaction not found");
const QString LinkDetail =
    QStringLiteral("Link Account ID in dissection is invalid:\r\nLink Account ID %d: %s\r\nLink "
                   "SubAccount ID %d: %s");

} // namespace

TCheckDissections::TCheckDissections(std::shared_ptr<IOpenItemPaymentValidator> aPaymentValidator,
                                     std::shared_ptr<IAccountsTable> aAccounts,
                                     std::shared_ptr<ITransactTable> aTransact,
                                     std::shared_ptr<IAccsubTable> aSubAccounts,
                                     std::shared_ptr<IDissectTable> aDissect,
                                     std::shared_ptr<IDissGSTTableForIntegrity> aDissGST,
                                     std::shared_ptr<ICategoryTable> aCategory,
                                     std::shared_ptr<ITransPaymentsTable> aTransPayments,
                                     std::shared_ptr<IAccountNameLookupService> aAccountNameService)
    : fAccounts(std::move(aAccounts))
    , fSubAccounts(std::move(aSubAccounts))
    , fTransact(std::move(aTransact))
    , fTransPayments(std::move(aTransPayments))
    , fDissect(std::move(aDissect))
    , fDissGST(std::move(aDissGST))
    , fCategory(std::move(aCategory))
    , fPaymentValidator(std::move(aPaymentValidator))
    , fAccountNameService(std::move(aAccountNameService))
{
    fDissGST->SetIndexName(QStringLiteral("Key1"));
}

bool TCheckDissections::ExecuteInternal()
{
    using TStep = void (TCheckDissections::*)();
    static constexpr std::array<TStep, 7> Steps = {
        &TCheckDissections::CheckAccount,     &TCheckDissections::CheckSubAccount,
        &TCheckDissections::CheckLinkAccount, &TCheckDissections::CheckLinkSubAccount,
        &TCheckDissections::CheckTransaction, &TCheckDissections::CheckPayments,
        &TCheckDissections::CheckPricePerUnit};
    fTransactionKey.clear();
    fDissect->First();
    const int total = fDissect->GetRecordCount();
    int position = 0;
    while (!fDissect->GetEof()) {
        DoProgress(++position, total);
        for (const TStep step : Steps) {
            (this->*step)();
            if (ShouldStop())
                return false;
        }
        fDissect->Next();
    }
    return true;
}

void TCheckDissections::DoProgress(int aCurrent, int aTotal)
{
    if (aCurrent % 20 == 0)
        TIntegrityCheck::DoProgress(aCurrent, aTotal);
}

void TCheckDissections::CheckAccount()
{
    if (!fAccounts.Find(fDissect->GetAccountID()))
        AddDissectionError(21, InvalidAccountTitle,
                           Format(QStringLiteral("Account ID in dissection is invalid: %d"),
                                  {fDissect->GetAccountID()}));
}

void TCheckDissections::CheckSubAccount()
{
    const int32_t sub = fDissect->GetSubAccountID();
    if (sub != 0 && !fSubAccounts->FindKey({sub}))
        AddDissectionError(22, QStringLiteral("Invalid SubAccount ID"),
                           Format(QStringLiteral("SubAccountID is invalid: %d"), {sub}));
}

void TCheckDissections::CheckLinkAccount()
{
    const int32_t link = fDissect->GetLinkAccountID();
    if (link != 0 && !fAccounts.Find(link))
        AddDissectionError(21, QStringLiteral("Invalid Link Account ID"), LinkText(LinkDetail));
}

void TCheckDissections::CheckLinkSubAccount()
{
    const int32_t linkSub = fDissect->GetLinkSubAccountID();
    if (linkSub == 0)
        return;
    if (!fSubAccounts->FindKey({linkSub}))
        AddDissectionError(22, QStringLiteral("Invalid Link SubAccount ID"), LinkText(LinkDetail));
    else if (fSubAccounts->GetAccountID() != fDissect->GetLinkAccountID())
        AddDissectionError(
            27, QStringLiteral("Linked SubAccount ID does not belong to Linked Account"),
            LinkText(QStringLiteral("Dissection is linked to AccountID %d: %s and SubAccountID "
                                    "%d: %s.\r\nThis sub account does not belong to that "
                                    "account.")));
}

void TCheckDissections::CheckTransaction()
{
    if (!FindTransaction())
        AddDissectionError(31, MissingTransactionTitle, MissingTransactionText());
}

bool TCheckDissections::FindTransaction()
{
    const QVariantList key = {fDissect->GetAccountID(), fDissect->GetSubAccountID(),
                              DateKey(fDissect->GetPeriod()), fDissect->GetTransNum()};
    if (key == fTransactionKey)
        return fTransactionFound;
    fTransactionKey = key;
    fTransactionFound = fTransact->FindKey(key);
    if (fTransactionFound) {
        fTransactionType = fTransact->GetTransType();
        fTransactionClosed = fTransact->GetClosed();
    }
    return fTransactionFound;
}

void TCheckDissections::CheckPayments()
{
    const int32_t account = fDissect->GetAccountID();
    const std::optional<TAccountType> accountType = fAccounts.Find(account);
    if (!accountType) {
        CheckAccount();
        return;
    }
    const QVariant period = DateKey(fDissect->GetPeriod());
    if (!FindTransaction()) {
        CheckTransaction();
        return;
    }
    const TTransEntryType_WithNull entryType = fTransactionType;
    const bool closed = fTransactionClosed;
    const double amount = fDissect->GetAmount();
    const QVariantList key = {account, fDissect->GetSubAccountID(), period, fDissect->GetTransNum(),
                              fDissect->GetDissectCount()};
    // Left in place afterwards: the next dissection sets its own.
    fTransPayments->SetRange(key, key);
    fTransPayments->First();
    if (fTransPayments->GetEof()) {
        fEntryTypes.InterpretFor(*accountType, entryType);
        if (fEntryTypes.IsInvoiceOrRefund() && closed && !IsNearZero(amount)) {
            AddDissectionError(
                99, QStringLiteral("Incorrect dissection amount"),
                Format(
                    QStringLiteral("Transaction is marked as closed, but its dissection %d has no "
                                   "payment applied."),
                    {fDissect->GetDissectCount()}));
            return;
        }
    }
    double sum = 0;
    TCategoryType categoryType = ctRevenue;
    for (; !fTransPayments->GetEof(); fTransPayments->Next()) {
        if (!fCategory->FindKey({fDissect->GetCategoryID()})) {
            AddDissectionError(
                999, QStringLiteral("Invalid CategoryID"),
                Format(QStringLiteral("Couldn't find dissection category for given CategoryID: %d"),
                       {fDissect->GetCategoryID()}));
            return;
        }
        categoryType = fCategory->GetCategoryType();
        sum += SignedByEntryAndCategory(entryType, categoryType, fTransPayments->GetPayment());
    }
    const double due = SignedByEntryAndCategory(entryType, categoryType, amount);
    QString message;
    if (!fPaymentValidator->IsOpenItemPaymentValid(sum, due, message))
        AddDissectionError(98, QStringLiteral("Incorrect dissection payment amount"), message);
}

void TCheckDissections::CheckPricePerUnit()
{
    const double quantity = fDissect->GetQuantity();
    if (quantity == 0)
        return;
    const double amount = fDissect->GetAmount();
    const double price = fDissect->GetPricePerUnit();
    // Exact comparisons: both sides are rounded the same way before they meet.
    const double unit = std::fabs(RoundDecimal(amount / quantity, 4));
    const double extended = std::fabs(RoundDecimal(price * quantity, 2));
    if (unit == std::fabs(price) || extended == std::fabs(amount))
        return;
    // The price may be the GST-exclusive one: compare net of the dissection's GST rate.
    const QVariantList key = {fDissect->GetAccountID(), fDissect->GetSubAccountID(),
                              DateKey(fDissect->GetPeriod()), fDissect->GetTransNum(),
                              fDissect->GetDissectCount()};
    const double rate = fDissGST->FindKey(key) ? fDissGST->GetRate() : 0.0;
    const double netPrice = RoundDecimal(GSTExclusiveAmount(rate, price), 4);
    const double netAmount = RoundDecimal(GSTExclusiveAmount(rate, amount), 2);
    const double netUnit = std::fabs(RoundDecimal(netAmount / quantity, 4));
    const double netExtended = std::fabs(RoundDecimal(quantity * netPrice, 2));
    if (netUnit != std::fabs(netPrice) && netExtended != std::fabs(netAmount))
        AddDissectionError(25, QStringLiteral("Incorrect Price Per Unit"),
                           Format(QStringLiteral("Net price per unit should be %g, but is "
                                                 "recorded as %g"),
                                  {netUnit, std::fabs(netPrice)}));
}

void TCheckDissections::AddDissectionError(int aCode, const QString& aTitle, const QString& aDetail)
{
    const int32_t account = fDissect->GetAccountID();
    const int32_t sub = fDissect->GetSubAccountID();
    const TDateTime period = fDissect->GetPeriod();
    const auto error = AddError(aCode);
    error->AppendToDescription(Format(
        QStringLiteral("Dissection error: %s\r\n    AccountID %d: %s\r\n    SubAccountID %d: "
                       "%s\r\n    Period: %s  TransNum: %s  DissCount: %d"),
        {aTitle, account, fAccountNameService->GetAccountName(account), sub,
         fAccountNameService->GetSubAccountName(account, sub), PeriodText(period),
         DatePartAndNumberText(uint16_t(fDissect->GetTransNum()), period),
         fDissect->GetDissectCount()}));
    error->AppendToDescription(aDetail);
}

QString TCheckDissections::LinkText(const QString& aFormat)
{
    const int32_t link = fDissect->GetLinkAccountID();
    const int32_t linkSub = fDissect->GetLinkSubAccountID();
    return Format(aFormat, {link, fAccountNameService->GetAccountName(link), linkSub,
                            fAccountNameService->GetSubAccountName(link, linkSub)});
}

QString TCheckDissections::MissingTransactionText()
{
    return QStringLiteral("Missing transaction:\r\n") +
           TransactionLines(*fAccountNameService, *fDissect, false).join(LineBreak);
}
