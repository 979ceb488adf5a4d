/*
 * Puts the questions of opening an open-item sub-account to the user, each as a modal dialog. A
 * method returns true only for the positive answer, and values for the caller are written only in
 * that case. The opening-balance form is kept between calls so that a repeated question finds the
 * earlier entries; the period and account-start forms live for one call.
 */
#include "accounting/trading/forms/POpenOIFormsH.h"

#include "accounting/trading/forms/PAccountStartH.h"
#include "accounting/trading/forms/POpeningBalanceH.h"
#include "accounting/trading/forms/PStartPeriodH.h"
#include "platform/ioc/IocContainer.h"

#include <QApplication>

TAccountOpenOIForms::TAccountOpenOIForms() = default;

// Defined here because the header only forward-declares the opening-balance form, and the
// unique_ptr needs the complete type to delete it.
TAccountOpenOIForms::~TAccountOpenOIForms() = default;

bool TAccountOpenOIForms::AskSystemStartPeriod()
{
    TfrmStartPeriod form(QApplication::activeWindow());
    return form.exec() == QDialog::Accepted;
}

// VPeriod is left untouched when the user cancels.
bool TAccountOpenOIForms::AskAccountStart(const IAccount& aAccount, const ISubAccount& aSubAccount,
                                          TDateTime& VPeriod)
{
    TfrmAccountStart form(QApplication::activeWindow());
    const TAccountType type = aAccount.GetAccountType();
    form.SetAccountType(type);
    form.SetTradingTerms(aSubAccount.GetTradingTerms());
    // Only these two account types pass their IDs and names to the form; for others it receives
    // just the type and the trading terms.
    if (type == atOpenItemCreditSale || type == atOpenItemCreditPurchase) {
        form.SetAccountID(aAccount.GetID());
        form.SetAccountName(aAccount.GetName());
        form.SetSubAccountID(aSubAccount.GetID());
        form.SetSubAccountName(aSubAccount.GetName());
    }
    if (form.exec() != QDialog::Accepted)
        return false;
    VPeriod = form.PeriodSelected();
    return true;
}

bool TAccountOpenOIForms::AskOpeningBalances(const IAccount& aAccount,
                                             const ISubAccount& aSubAccount, TDateTime aPeriod,
                                             TOpeningBalanceEntry& VEntry)
{
    // The form is created and loaded on the first call alone. Later calls show it again with the
    // user's entries and ignore the account, sub-account and period passed in, so one object must
    // serve a single opening.
    if (!FOpeningBalance) {
        FOpeningBalance = std::make_unique<TfrmAccountOpeningBalance>(QApplication::activeWindow());
        FOpeningBalance->Load(aAccount, aSubAccount, aPeriod);
    }
    TfrmAccountOpeningBalance& form = *FOpeningBalance;
    if (form.exec() != QDialog::Accepted)
        return false;
    // The form is hidden by now but still exists, so its controls can be read.
    VEntry.AmountsAgePeriods = form.AmountsAgePeriods();
    VEntry.CategoryCreate = form.CategoryCreate();
    VEntry.CategoryCreditName = form.CategoryCreditName();
    VEntry.CategoryDebitName = form.CategoryDebitName();
    VEntry.CurrentIsCredit = form.CurrentIsCredit();
    VEntry.CategoryCreditCode = form.CategoryCreditCode();
    VEntry.CategoryDebitCode = form.CategoryDebitCode();
    VEntry.TradingTerms = form.TradingTerms();
    return true;
}

bool TAccountOpenOIForms::ConfirmOpeningBalances(const QString& aTitle, const QString& aText)
{
    // The default answer is No, and any result other than mrYes counts as a refusal.
    return ProductYesNoMsg(mtInformation, aTitle, aText, QStringLiteral("&Open"),
                           QStringLiteral("&Don't Open"), mrNo, QString(), QString(),
                           true) == mrYes;
}

bool TAccountOpenOIForms::ConfirmFundTransfersGroup(const QString& aExpenseName,
                                                    const QString& aIncomeName)
{
    TTaskMsgDlgParams p;
    p.Type = mtWarning;
    p.Caption = QStringLiteral("Quorvel Financial");
    p.Title = QStringLiteral("Category not in Fund Transfers group");
    p.Text = QStringLiteral("'%1' and '%2' must be added to the Fund Transfers category group in "
                            "order to be used with opening balances.")
                 .arg(aExpenseName, aIncomeName);
    p.Buttons = mbYesNo;
    p.CommandLinks = true;
    p.CommonButtons = tcbCancel;
    p.DefaultResult = mrNo;
    p.CustomCaptions[mbYes] = QStringLiteral("Add categories to the Fund Transfers group");
    p.Hints[mbYes] = QStringLiteral("'%1' and '%2' categories will be added the the Fund Transfers "
                                    "group, and opening transactions will be created using these "
                                    "categories.")
                         .arg(aExpenseName, aIncomeName);
    p.CustomCaptions[mbNo] = QStringLiteral("Return to category selection");
    // "Return to category selection" and Cancel both give false; the caller cannot tell them
    // apart.
    return DoTaskMsgDlg(p) == mrYes;
}

void RegisterAccountOpenOIForms(TContainer& aContainer)
{
    // Transient, so each resolve yields a new object, and with it an opening-balance form that
    // holds no entries from another account.
    aContainer.RegisterType<IAccountOpenOIQuestions, TAccountOpenOIForms>().AsTransient();
}
