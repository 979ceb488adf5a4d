#pragma once

// "Set First Period for the Account": the month in which one account or sub-account starts,
// chosen from the system start onward; the account's start record is written for the kinds of
// account that have one.

#include "accounting/trading/PPeriodTradD.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <memory>

class QLabel;
class QListView;
class QPushButton;
class TAccountStartMonths;

class TfrmAccountStart : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    explicit TfrmAccountStart(QWidget* parent = nullptr);
    ~TfrmAccountStart() override;

    int16_t AccountID() const { return FAccountID; }
    void SetAccountID(int16_t aValue) { FAccountID = aValue; }
    const QString& AccountName() const { return FAccountName; }
    void SetAccountName(const QString& aValue) { FAccountName = aValue; }
    int16_t SubAccountID() const { return FSubAccountID; }
    void SetSubAccountID(int16_t aValue) { FSubAccountID = aValue; }
    const QString& SubAccountName() const { return FSubAccountName; }
    void SetSubAccountName(const QString& aValue) { FSubAccountName = aValue; }
    TAccountType AccountType() const { return FAccountType; }
    void SetAccountType(TAccountType aValue) { FAccountType = aValue; }
    TTradingTermsType TradingTerms() const { return FTradingTerms; }
    void SetTradingTerms(TTradingTermsType aValue) { FTradingTerms = aValue; }
    TDateTime EarliestPeriodAllowed() const { return FEarliestAllowed; }
    // Ignored for the same month or one before the system start.
    void SetEarliestPeriodAllowed(TDateTime aValue);
    TDateTime PeriodSelected() const { return FirstPeriod; }
    TDateTime ExistingPeriod() const { return FExistingPeriod; }

    // The day the list of months reaches from; today unless set.
    void SetToday(const QDate& aValue);

    // What OK does: checks the month chosen and writes the start where it changed, then closes
    // with OK. A failed write raises and leaves the dialog open.
    void Accept();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Activate();
    int MonthsFromEarliest(TDateTime aPeriod) const;
    QString MonthText(TDateTime aPeriod) const;
    void ResetMonths();

    std::unique_ptr<TPeriodTrad_D> Period;
    int16_t FAccountID = 0;
    QString FAccountName;
    int16_t FSubAccountID = 0;
    QString FSubAccountName;
    TAccountType FAccountType = atUndefined;
    TTradingTermsType FTradingTerms = tttNone;
    TDateTime FEarliestAllowed;
    TDateTime FirstPeriod;
    TDateTime FExistingPeriod;
    QDate FToday;

    QLabel* showAccount;
    QListView* lboxPeriods;
    TAccountStartMonths* FMonths;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};
