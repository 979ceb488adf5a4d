#pragma once

// The trading options of a customer or supplier account, or of one client's sub-account, edited
// in place in the option object: aged-balance terms, credit limit, the invoice settings and the
// statement settings. The card-file form hosts it in a panel and saves or cancels the object.

#include "accounting/PAccOptP.h"
#include "core/options/QvOptionsCommandLine.h"
#include "ui/forms/MvPnlFrm.h"

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;
class TMvComboBoxPlus;
class TMvCurrencyEdit;
class TMvValidation;
class TNewSignalClient;
class TQvLocaleFormatController;

// Whether the sub-account may move to the new terms; the card file answers it.
using TOnOkToChange =
    std::function<bool(int16_t AAccountID, int16_t ASubAcctID, TTradingTermsType ANewTerm)>;

class TfrmAcctOption : public TfrmPanelClient
{
    Q_OBJECT
public:
    // Works on the open dataset's ledger data module; aCommandLine tells whether the program
    // was started with the switch "S".
    explicit TfrmAcctOption(QWidget* parent = nullptr,
                            TCommandLine aCommandLine = ProgramCommandLine);
    ~TfrmAcctOption() override;

    // Loads and shows the options; nothing while the form hosting the panel is hidden.
    void Init(int16_t AAccountID, int16_t ASubAcctID, TAccountType AAcctType);
    void RefreshFromDatabase();

    TAccountOption& Option() const { return *FAccountOption; }
    const TOnOkToChange& OKToChangeTerm() const { return FOnOkToChangeTerm; }
    void SetOKToChangeTerm(TOnOkToChange aValue) { FOnOkToChangeTerm = std::move(aValue); }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void FillLookups();
    void FillInvoiceStationery(bool aOpenItem);
    void FillStatementStationery();
    // Shows the option's value; a value not in the list gives the fallback, which the option
    // takes. Answers the row shown.
    int ShowValue(TMvComboBoxPlus* aLookup, const QString& aValue, const QString& aFallback);
    static QString FirstValueOrOne(const TMvComboBoxPlus* aLookup);
    static QString LookupValue(const TMvComboBoxPlus* aLookup);
    void ShowTradingTerms();
    void ApplyDueDayRule();
    void ApplyAgedTermsRule();
    bool OtherThan30DayTermsInUse();
    void StackInvoicePanels(bool aPurchase);
    void LayoutControls();
    void ApplyPermissions();

    void TradingTermsChanged();
    void PaymentTermsChanged();
    void PrintStatementClicked();
    void RemitNoteChanged(int aRow);
    void SignalChange(const QString& aKey, int32_t aSubAcctID);

    TCommandLine FCommandLine;
    std::unique_ptr<TAccountOption> FAccountOption;
    std::unique_ptr<TQvLocaleFormatController> FFormatController;
    TMvValidation* FLocalMessage;
    TNewSignalClient* sigAccOpt;
    TOnOkToChange FOnOkToChangeTerm;
    int16_t FAccountID = 0;
    int16_t FSubAcctID = 0;
    TAccountType FAcctType = atUndefined;
    bool FLoading = false;

    QWidget* pnlTop;
    QLabel* lblTradingTerms;
    TMvComboBoxPlus* cboxTradingTerms;
    TMvCurrencyEdit* edtCreditLimit;
    QTabWidget* pgSettings;
    QWidget* tabInvoice;
    QWidget* pnlBookNumber;
    TMvComboBoxPlus* cboxBookNum;
    QWidget* pnlStationary;
    TMvComboBoxPlus* cboxInvoiceStationery;
    QWidget* pnlPaymentTerms;
    TMvComboBoxPlus* cboxPaymentTerms;
    QLabel* lblPaymentTermsDayOfMonth;
    TMvComboBoxPlus* cboxPaymentTermsDayOfMonth;
    QWidget* pnlPrintRCTI;
    QCheckBox* chkPrintRCTI;
    QWidget* pnlRCTIDisclaimer;
    QPlainTextEdit* memDisclaimerRCTI;
    QLabel* lblInvoiceOutput;
    TMvComboBoxPlus* cboxInvoiceOutput;
    QWidget* tabStatement;
    QCheckBox* chkPrintStatement;
    QCheckBox* chkOverdueMessage;
    TMvComboBoxPlus* cboxStatementStationery;
    QLabel* lblStatementType;
    TMvComboBoxPlus* cboxStatementType;
    QWidget* pnlNotes;
    QTableWidget* grdRemitNote;
};
