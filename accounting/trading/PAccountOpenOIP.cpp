/*
 * Opens one sub-account with its opening balances: settles the start month, asks for the amounts,
 * and writes journals, categories and start record together. OpenSubAccount loads FAccount and
 * FSubAccount and sets FPeriod; EnterOpeningBalances then repeats the questions into FEntry until
 * they are confirmed, and WriteOpening stores the result in one transaction. The later steps use
 * these fields without checking them, so OpenSubAccount is the way in. Signals go out after the
 * data is committed.
 */
#include "accounting/trading/PAccountOpenOIP.h"

#include "accounting/AAccountsD.h"
#include "accounting/AAccountsDS.h"
#include "accounting/PCategoryD.h"
#include "accounting/PCategoryListS.h"
#include "accounting/PInterpretTransEntryTypesP.h"
#include "accounting/PTaxS.h"
#include "accounting/PTransactionsD.h"
#include "accounting/trading/PAccountOpenItemTradingP.h"
#include "accounting/trading/PAccountPermittedP.h"
#include "accounting/trading/PAppliedPaymentsDS.h"
#include "core/base/MvDate.h"
#include "core/base/MvExcept.h"
#include "core/log/Qv.MessageService.h"
#include "core/options/MvFormatSettings.h"
#include "core/options/QvOptionsIntf.h"
#include "core/signals/mvSignalClient.h"
#include "database/access/MvStoredRoutineManager.h"
#include "datasets/Qv.Globals.h"
#include "datasets/Qv.Session.h"
#include "datasets/QvCountrySettings.h"
#include "platform/db/DbTransaction.h"
#include "platform/ioc/ServiceLocator.h"

namespace {

const QString OptionSection = QStringLiteral("OIOpenBal");
const QString ExpenseOption = QStringLiteral("ExpenseCatID");
const QString IncomeOption = QStringLiteral("IncomeCatID");
// Bit 31 of a category's group set.
constexpr uint32_t FundTransfersBit = 0x80000000u;

TFormatSettings Formats()
{
    TFormatSettings fs;
    LocaleFormatSettings(fs);
    return fs;
}

uint16_t CountryCode()
{
    return ServiceLocator().HasService<IQvDatasetCountry>()
               ? ServiceLocator().GetService<IQvDatasetCountry>()->GetCode()
               : 0;
}

bool InFundTransfers(const ICategory& aCategory)
{
    return (aCategory.Group().Bits() & FundTransfersBit) != 0;
}

} // namespace

TAccountOpenOI::TAccountOpenOI(TDbDatabase* aDatabase)
    : FDatabase(aDatabase)
{
    if (ServiceLocator().HasService<IQvOptions>())
        FQvOptions = ServiceLocator().GetService<IQvOptions>();
    if (ServiceLocator().HasService<IAccountOpenOIQuestions>())
        FQuestions = ServiceLocator().GetService<IAccountOpenOIQuestions>();
}

TAccountOpenOI::~TAccountOpenOI() = default;

TDbDatabase& TAccountOpenOI::Database() const
{
    return FDatabase ? *FDatabase : TMvStoredRoutineManager::DefaultDatabase();
}

// Loaded at first use and kept, so that CategoryFor looks in the same list to which
// CreateCategories has added.
TCategoryListSvc& TAccountOpenOI::CategoryList()
{
    if (!FCategoryListSvc) {
        FCategoryListSvc = std::make_unique<TCategoryListSvc>(FDatabase);
        FCategoryListSvc->Load();
    }
    return *FCategoryListSvc;
}

// Amounts are expected to be positive, and aCurrentIsCredit alone makes the current one a credit.
// With 100 current and 50 overdue the text says 150 due, 100 not overdue and 50 overdue; with the
// flag it says 50 overdue and 100 credit, without netting them.
QString TAccountOpenOI::ConfirmationText(const QString& aName, const TAgePeriodAmount& aAmounts,
                                         bool aCurrentIsCredit)
{
    const TFormatSettings fs = Formats();
    const double current = aAmounts[apCurrent];
    const double overdue = aAmounts[apPeriod1] + aAmounts[apPeriod2] + aAmounts[apPeriod3];
    if (overdue == 0 && current == 0)
        return MvFormatSettings::Format(QStringLiteral("%s will open with a %m opening balance."),
                                        {aName, current}, fs);
    if (aCurrentIsCredit)
        return MvFormatSettings::Format(
            QStringLiteral("%s will open with a total of %m overdue and %m credit."),
            {aName, overdue, current}, fs);
    return MvFormatSettings::Format(
        QStringLiteral("%s will open with a total of %m due. This is made up of %m that is not "
                       "overdue, and %m in overdue amounts."),
        {aName, overdue + current, current, overdue}, fs);
}

bool TAccountOpenOI::OpenSubAccount(TAccountOpenItemTrading& aAccount)
{
    if (!FQuestions)
        throw EQvException(QStringLiteral("No dialogs are registered for opening sub-accounts"));
    FAccountOITrading = &aAccount;
    TAccountsS accounts(nullptr, FDatabase);
    FSubAccount = accounts.GetSub(aAccount.SubAcctID());
    if (!FSubAccount)
        throw EQvException(QStringLiteral("Sub-account not found: ") +
                           QString::number(aAccount.SubAcctID()));
    FAccount = accounts.Get(FSubAccount->GetAccountID());
    if (!FAccount)
        throw EQvException(QStringLiteral("Account not found: ") +
                           QString::number(FSubAccount->GetAccountID()));

    bool accepted = false;
    if (aAccount.SystemHasBeenStarted()) {
        // A month of 0 means the account has not started, so the user picks its start. Otherwise
        // the account's current month is the only choice, and the user just accepts or declines
        // it.
        FPeriod = aAccount.CurrentPeriodDate();
        if (FPeriod.Value() == 0) {
            accepted = AskAccountStart();
        } else {
            const QString text =
                QStringLiteral("Sub-account will be opened in the current %1\r\nstatement period "
                               "starting %2.\r\nOK to open %3?")
                    .arg(TradingTermsNames[FSubAccount->GetTradingTerms()],
                         MvFormatSettings::FormatDateTime(Formats().ShortDateFormat,
                                                          FPeriod.ToDateTime(), Formats()),
                         FSubAccount->GetName());
            accepted = TQvMessageService::AskYesNo(text, QString(), QString(),
                                                   TQvMsgType::mtInformation, true);
        }
    } else if (FQuestions->AskSystemStartPeriod()) {
        accepted = AskAccountStart();
    }
    // EnterOpeningBalances returns true only after WriteOpening has committed, so listeners to the
    // signal find the opened sub-account in the database.
    if (accepted && EnterOpeningBalances(aAccount))
        TNewSignalClient::Announce(QStringLiteral("v4SAO"), QStringLiteral("B"),
                                   FSubAccount->GetID(), nullptr);
    return accepted;
}

bool TAccountOpenOI::AskAccountStart()
{
    // A local date takes the answer, so a cancelled question leaves FPeriod as it was.
    TDateTime period;
    if (!FQuestions->AskAccountStart(*FAccount, *FSubAccount, period))
        return false;
    FPeriod = period;
    return true;
}

bool TAccountOpenOI::EnterOpeningBalances(TAccountOpenItemTrading& aAccount)
{
    if (FQvOptions) {
        int expense = 0;
        int income = 0;
        FQvOptions->LoadSingleInteger(OptionSection, TOptionType::otData, ExpenseOption, expense,
                                      QStringLiteral("0"));
        FQvOptions->LoadSingleInteger(OptionSection, TOptionType::otData, IncomeOption, income,
                                      QStringLiteral("0"));
        FSavedCatExpenseID = int16_t(expense);
        FSavedCatIncomeID = int16_t(income);
    }
    // The entry is cleared once, before the loop, so the earlier answers are still in FEntry when
    // a refusal brings the questions back.
    FEntry = TOpeningBalanceEntry();
    FEntry.TradingTerms = FSubAccount->GetTradingTerms();
    // Cancelling the amounts ends the method before WriteOpening. A refusal of either later
    // question asks for the amounts again, and the group check runs only for confirmed amounts, as
    // it may change categories.
    do {
        if (!FQuestions->AskOpeningBalances(*FAccount, *FSubAccount, FPeriod, FEntry))
            return false;
    } while (!ConfirmOpeningBalances() || !CheckFundTransfersGroup());
    WriteOpening(aAccount);
    return true;
}

void TAccountOpenOI::WriteOpening(TAccountOpenItemTrading& aAccount)
{
    const TTradingTermsType oldTerms = FSubAccount->GetTradingTerms();
    {
        // The order matters: the journals need the terms for their due dates and the categories
        // for their codes. An exception in any step leaves the block without Commit and drops the
        // writes, and the block ends before the signal so that listeners see committed data.
        TDbTransaction transaction(Database());
        ApplyTradingTerms(FEntry.TradingTerms);
        CreateCategories();
        CreateOpeningBalanceTransactions();
        // The start record belongs to the opening: it is written, or dropped, with the journals.
        aAccount.SetFirstPeriodOpeningBalance(FPeriod);
        transaction.Commit();
    }
    if (oldTerms != FSubAccount->GetTradingTerms())
        TNewSignalClient::Announce(QStringLiteral("v4SAC"), QStringLiteral("B"),
                                   FSubAccount->GetID(), nullptr);
}

bool TAccountOpenOI::ConfirmOpeningBalances()
{
    return FQuestions->ConfirmOpeningBalances(
        QStringLiteral("%1 - Opening Balances").arg(FSubAccount->GetName()),
        ConfirmationText(FSubAccount->GetName(), FEntry.AmountsAgePeriods, FEntry.CurrentIsCredit));
}

bool TAccountOpenOI::CheckFundTransfersGroup()
{
    // Categories still to be created get the group bit in CreateCategories, so there is nothing to
    // look up or ask.
    if (FEntry.CategoryCreate)
        return true;
    std::shared_ptr<ICategory> expense;
    std::shared_ptr<ICategory> income;
    if (!CategoryList().GetForCode(FEntry.CategoryDebitCode, expense))
        throw EQvException(
            QStringLiteral("Category code %1 not found").arg(FEntry.CategoryDebitCode));
    if (!CategoryList().GetForCode(FEntry.CategoryCreditCode, income))
        throw EQvException(
            QStringLiteral("Category code %1 not found").arg(FEntry.CategoryCreditCode));
    if (InFundTransfers(*expense) && InFundTransfers(*income))
        return true;
    if (!FQuestions->ConfirmFundTransfersGroup(expense->Name(), income->Name()))
        return false;
    TCategoryD categories(FDatabase);
    for (const auto& category : {expense, income}) {
        if (InFundTransfers(*category))
            continue;
        // The bit is added to the existing groups and the others stay: 0x00000005 becomes
        // 0x80000005. This is written before WriteOpening begins its transaction.
        category->SetGroup(TGroupSet::FromBits(category->Group().Bits() | FundTransfersBit));
        categories.UpdateGroup(category->Group(), category->ID());
    }
    return true;
}

// Only atOpenItemCreditSale accounts take new terms here; for others the entered terms are ignored
// and the sub-account keeps its own. The object is updated along with the table, since
// WriteInvoiceJournal takes the terms from FSubAccount.
void TAccountOpenOI::ApplyTradingTerms(TTradingTermsType aTerms)
{
    if (FAccount->GetAccountType() != atOpenItemCreditSale ||
        FSubAccount->GetTradingTerms() == aTerms)
        return;
    TSubAccountDS(FSubAccount->GetID(), FDatabase)
        .UpdateTradingTerms({int(aTerms), int(FAccount->GetID())});
    FSubAccount->SetTradingTerms(aTerms);
}

void TAccountOpenOI::CreateCategories()
{
    if (!FEntry.CategoryCreate)
        return;
    const uint16_t country = CountryCode();
    // The tax rate of the new categories follows from the country code: 61 gives 99, 64 gives 2,
    // and others give 0, as does a missing country service, whose code is 0.
    const int16_t taxRate = country == 61 ? 99 : country == 64 ? 2 : 0;
    const auto create = [&](TCategoryCode aCode, TCategoryType aType, const QString& aName) {
        auto category = std::make_shared<TCategoryInterfaced>();
        category->SetCode(aCode);
        category->SetGroup(TGroupSet::FromBits(FundTransfersBit));
        category->SetCatType(aType);
        category->SetName(aName);
        // A negative result means the category was not added; throwing here leaves WriteOpening's
        // transaction uncommitted. The ID is read only after Add.
        if (CategoryList().Add(category, taxRate) < 0)
            throw EQvException(QStringLiteral("Category %1 could not be created").arg(aCode));
        return category->ID();
    };
    // The debit side becomes an expense category and the credit side a revenue one; their IDs are
    // saved under the options that EnterOpeningBalances loads next time.
    FSavedCatExpenseID = create(FEntry.CategoryDebitCode, ctExpense, FEntry.CategoryDebitName);
    FSavedCatIncomeID = create(FEntry.CategoryCreditCode, ctRevenue, FEntry.CategoryCreditName);
    if (FQvOptions) {
        FQvOptions->SaveSingleInteger(OptionSection, TOptionType::otData, ExpenseOption,
                                      FSavedCatExpenseID);
        FQvOptions->SaveSingleInteger(OptionSection, TOptionType::otData, IncomeOption,
                                      FSavedCatIncomeID);
    }
}

void TAccountOpenOI::CategoryFor(TCategoryCode aCode, int16_t& VCategoryID, int16_t& VSubCategoryID)
{
    std::shared_ptr<ICategory> category;
    if (!CategoryList().GetForCode(aCode, category))
        throw EQvException(
            QStringLiteral("The opening balance cannot be written: no category has the code %1")
                .arg(aCode));
    VCategoryID = category->ID();
    // Zero means no subcategory. The one with code 1 is taken when the category has it; other
    // subcategories are passed over.
    VSubCategoryID = 0;
    if (PCategoryListP::TSubCategoryList* subs = CategoryList().GetSubCategory(aCode))
        if (const auto sub = subs->GetByCode(TSubcategoryCode(1)))
            VSubCategoryID = sub->ID();
}

void TAccountOpenOI::CreateOpeningBalanceTransactions()
{
    // Read once here because both journal writers use it for the tax rate, so it must be set
    // before either is called.
    FAccountingMethod = TTaxSvc(FDatabase).AccountingMethod();
    for (const TAgePeriod age : {apCurrent, apPeriod1, apPeriod2, apPeriod3}) {
        // Zero and negative amounts write nothing, as a credit is marked by the flag and only in
        // the current age. A current credit of 80 and 50 in apPeriod1 give one credit journal of
        // 80 and one invoice journal of 50.
        const double amount = FEntry.AmountsAgePeriods[age];
        if (amount <= 0)
            continue;
        if (age == apCurrent && FEntry.CurrentIsCredit)
            WriteCreditJournal(amount);
        else
            WriteInvoiceJournal(age, amount);
    }
}

namespace {

// What both journals share: the period (the month before a sub-account started at the system
// start), its first day as the date, and the amount.
template <class TJournal>
void FillJournal(TJournal& aTrans, const IAccount& aAccount, const ISubAccount& aSubAccount,
                 TDateTime aPeriod, bool aIsSystemStart, double aAmount)
{
    // An opening at a system start of 1 July is thus placed in June and dated 1 June.
    const TDateTime period = aIsSystemStart ? aPeriod.IncMonth(-1) : aPeriod;
    aTrans.SetAccountID(aAccount.GetID());
    aTrans.SetSubAccountID(aSubAccount.GetID());
    aTrans.SetPeriod(period);
    aTrans.SetAmount(aAmount);
    aTrans.SetReference(QString());
    aTrans.SetDate(FirstDayOfMonth(period));
}

} // namespace

void TAccountOpenOI::WriteCreditJournal(double aAmount)
{
    TTrans trans;
    FillJournal(trans, *FAccount, *FSubAccount, FPeriod, FAccountOITrading->IsSystemStart(FPeriod),
                aAmount);
    trans.SetDescription(QStringLiteral("Opening Balance Journal"));
    const TAccountType type = FAccount->GetAccountType();
    trans.SetTransType(TInterpretTransEntryTypes::CreditNoteEntryTypeFor(type));
    int16_t categoryID = 0;
    int16_t subCategoryID = 0;
    // The category depends on both account type and journal: a credit on a purchase account uses
    // the credit category, on others the debit one, and WriteInvoiceJournal does the reverse.
    CategoryFor(type == atOpenItemCreditPurchase ? FEntry.CategoryCreditCode
                                                 : FEntry.CategoryDebitCode,
                categoryID, subCategoryID);
    const int taxRate =
        GSTRateStatusAt(FAccount->GetID(), FAccountingMethod, type, FPeriod, CountryCode());
    int16_t transNum = 0;
    TWriteTransactionsD(nullptr, FDatabase)
        .WriteTransaction(trans, QString(), categoryID, subCategoryID, 0, int16_t(taxRate), 100,
                          transNum);
    // The number comes from WriteTransaction, so this has to follow it. The period is read from
    // trans and not from FPeriod, as FillJournal may have moved it a month back and the key must
    // match the written transaction.
    TAppliedPayments_DS().WriteUnapplied(
        TTransKey{trans.GetAccountID(), trans.GetSubAccountID(), trans.GetPeriod(), transNum}, 0,
        true);
}

void TAccountOpenOI::WriteInvoiceJournal(TAgePeriod aAgePeriod, double aAmount)
{
    TTransInvoice trans;
    FillJournal(trans, *FAccount, *FSubAccount, FPeriod, FAccountOITrading->IsSystemStart(FPeriod),
                aAmount);
    trans.SetDescription(QStringLiteral("Opening Balance Aged Journal"));
    TDateTime due;
    // The due date is derived from FPeriod, not from the journal's own period, together with the
    // age and the terms that ApplyTradingTerms has already settled.
    TAccountOpenUtil::GetInvoiceDueDate(FPeriod, aAgePeriod, FSubAccount->GetTradingTerms(), due,
                                        TDateTime());
    trans.SetDueDate(due);
    const TAccountType type = FAccount->GetAccountType();
    int16_t categoryID = 0;
    int16_t subCategoryID = 0;
    CategoryFor(type == atOpenItemCreditPurchase ? FEntry.CategoryDebitCode
                                                 : FEntry.CategoryCreditCode,
                categoryID, subCategoryID);
    const int taxRate =
        GSTRateStatusAt(FAccount->GetID(), FAccountingMethod, type, FPeriod, CountryCode());
    int16_t transNum = 0;
    // The number returned in transNum is not used further: an invoice journal gets no unapplied
    // record, unlike a credit.
    TWriteTransactionsD(nullptr, FDatabase)
        .WriteInvoiceTransaction(type, trans, QString(), categoryID, subCategoryID, 0,
                                 int16_t(taxRate), 100, transNum);
}
