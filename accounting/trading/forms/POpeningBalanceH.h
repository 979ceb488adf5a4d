/*
 * Declares a dialog that carries its own data: TfrmAccountOpeningBalance implements
 * IOpeningBalances, so code holding only the interface can put values in and read the results back
 * without knowing any widget. Load and the saved category IDs lie outside that interface and need
 * the concrete class. The dialog owns its helpers through smart pointers, while its controls are
 * plain pointers.
 */
#pragma once

// "Account Opening Balance": the opening balance of an open-item sub-account as aged amounts,
// and the income and expense categories its opening journals use: two new ones to be created,
// or two existing ones.

#include "accounting/Fin.Types.Interfaces.h"
#include "core/base/MvDateTime.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QToolButton;
class TCategoryListSvc;
class TMvCurrencyEdit;
class TMvCurrencyLabel;
class TQvLocaleFormatController;
class IQvOptions;

// What the opening of a sub-account reads from, and hands to, the dialog.
class IOpeningBalances
{
public:
    // Virtual, so that an implementation deleted through an IOpeningBalances pointer runs its own
    // destructor.
    virtual ~IOpeningBalances() = default;
    virtual void SetCategoryCreditName(const QString& aValue) = 0;
    virtual void SetCategoryDebitName(const QString& aValue) = 0;
    virtual void SetCategoryCreate(bool aValue) = 0;
    virtual void SetCurrentIsCredit(bool aValue) = 0;
    virtual void SetAmountsAgePeriods(const TAgePeriodAmount& aValue) = 0;
    virtual void SetTradingTerms(TTradingTermsType aValue) = 0;
    virtual QString CategoryCreditName() const = 0;
    virtual QString CategoryDebitName() const = 0;
    // The two codes have no setter in this interface: through it a caller can give category names
    // but only read codes.
    virtual TCategoryCode CategoryCreditCode() const = 0;
    virtual TCategoryCode CategoryDebitCode() const = 0;
    virtual bool CategoryCreate() const = 0;
    virtual bool CurrentIsCredit() const = 0;
    virtual TAgePeriodAmount AmountsAgePeriods() const = 0;
    virtual TTradingTermsType TradingTerms() const = 0;
};

class TfrmAccountOpeningBalance : public TfrmMvStayOnTop, public IOpeningBalances
{
    Q_OBJECT
public:
    explicit TfrmAccountOpeningBalance(QWidget* parent = nullptr);
    // Must be defined where TCategoryListSvc and TQvLocaleFormatController are complete types,
    // because the unique_ptr members delete them; with only the forward declarations above, a
    // destructor defaulted in this header would not compile.
    ~TfrmAccountOpeningBalance() override;

    // Fills the dialog; called once, before it is shown.
    void Load(const IAccount& aAccount, const ISubAccount& aSubAccount, TDateTime aPeriod);

    // An ID of 0 is the starting state, held until a setter is called; the setters store the
    // number as given, without checking it against the category lists.
    int16_t SavedCategoryExpenseID() const { return FSavedCatExpenseID; }
    void SetSavedCategoryExpenseID(int16_t aValue) { FSavedCatExpenseID = aValue; }
    int16_t SavedCategoryIncomeID() const { return FSavedCatIncomeID; }
    void SetSavedCategoryIncomeID(int16_t aValue) { FSavedCatIncomeID = aValue; }

    void SetCategoryCreditName(const QString& aValue) override;
    void SetCategoryDebitName(const QString& aValue) override;
    void SetCategoryCreate(bool aValue) override;
    void SetCurrentIsCredit(bool aValue) override;
    void SetAmountsAgePeriods(const TAgePeriodAmount& aValue) override;
    void SetTradingTerms(TTradingTermsType aValue) override;
    QString CategoryCreditName() const override;
    QString CategoryDebitName() const override;
    TCategoryCode CategoryCreditCode() const override;
    TCategoryCode CategoryDebitCode() const override;
    bool CategoryCreate() const override;
    bool CurrentIsCredit() const override;
    TAgePeriodAmount AmountsAgePeriods() const override;
    // Answers the stored value, not a control; it is tttNone until another value is stored.
    TTradingTermsType TradingTerms() const override { return FTradingTerms; }

    // QDialog sends accept() and reject() both through done(), so this one override sees the
    // dialog end either way, with result telling which.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    TCategoryListSvc& Categories();
    void LoadOptions();
    void SaveOptions();
    void FillCategoryLists();
    void SelectSaved(int16_t aSavedID, QComboBox* aSelect);
    void NotifyCategoryBindings();
    void KeepCodesApart(QComboBox* aChanged, QComboBox* aOther);
    void RestoreBlankName(QLineEdit* aEdit, const QString& aDefault);
    void RecalcBalance();
    void LayoutHeights();
    void OpenClick();
    static TCategoryCode CodeOf(const QComboBox* aList);

    std::unique_ptr<TCategoryListSvc> FCategories;
    TDateTime FPeriod;
    int16_t FSavedCatExpenseID = 0;
    int16_t FSavedCatIncomeID = 0;
    TTradingTermsType FTradingTerms = tttNone;
    std::shared_ptr<IQvOptions> FQvOptions;
    // Declared after FCategories and FQvOptions, so it is destroyed before them; all three go
    // before the QWidget base deletes any child controls.
    std::unique_ptr<TQvLocaleFormatController> lfcOpeningBalance;

    // The control pointers have no initial value, so nothing may read them before the controls
    // have been created and assigned.
    QWidget* pnlAccount;
    QLabel* lblAccountType;
    QLabel* lblAccountName;
    QLabel* lblPeriod;
    QLabel* lblAgedBalances;
    QComboBox* cbAgedBalances;
    QWidget* gbBalances;
    TMvCurrencyEdit* edtCurrent;
    QCheckBox* chkCredit;
    TMvCurrencyLabel* lblBalance;
    QLabel* lblBucket1;
    QLabel* lblBucket2;
    QLabel* lblBucket3;
    TMvCurrencyEdit* edtBucket1;
    TMvCurrencyEdit* edtBucket2;
    TMvCurrencyEdit* edtBucket3;
    QWidget* pnlTellMeMore;
    QPlainTextEdit* memCategoriesHint;
    QLabel* lnkHelp;
    QWidget* cpnlMain;
    QToolButton* cpnlCategories;
    QWidget* pnlCategories;
    QRadioButton* rbCatCreate;
    QRadioButton* rbCatExisting;
    QComboBox* cbDebitCode;
    QComboBox* cbCreditCode;
    QLabel* lblDebitCode;
    QLabel* lblCreditCode;
    QLineEdit* edtDebitName;
    QLineEdit* edtCreditName;
    QLabel* lblDebitName;
    QLabel* lblCreditName;
    QComboBox* cbDebitSelect;
    QComboBox* cbCreditSelect;
    QWidget* pnlFooter;
    QPushButton* btnOpen;
    QPushButton* btnCancel;
};
