#pragma once

// A dataset's GST set-up: whether GST is enabled (a GST control account exists), the control
// account, which accounts are tracked, the default rate, and the rate lookups and texts.

#include "accounting/PAccountD.h"
#include "accounting/PAcctGroupP.h"
#include "accounting/PGSTRatD.h"
#include "accounting/PPeriodBaseD.h"
#include "core/signals/mvSignalClient.h"

#include <functional>
#include <memory>

enum TNotApplicableOptions : uint8_t { naoNone, naoBrief, naoLong };

// One row of a rate pick list: the rate ID (empty on the heading row), code, description and
// percentage texts.
struct TGSTRateComboRow
{
    QString RateID;
    QString Code;
    QString Description;
    QString Percentage;
};

// What a rate pick list shows: its rows, how many the drop-down shows and the rate it selects.
struct TGSTRateCombo
{
    QList<TGSTRateComboRow> Rows;
    int DropDownRows = 0;
    int16_t Value = 0;
};

class TGST
{
public:
    // Asked with the country's name before the default rates are created.
    using TOnConfirmCreateGSTRates = std::function<bool(const QString& aCountryName)>;
    // Removes what the control account holds besides its row; the default removes its bank-feed
    // records and its periods.
    using TAccountDelete = std::function<TAccountDeleteResult(TDbDatabase& aDb, int16_t aID)>;

    TGST(TDbDatabase* aDatabase, uint16_t aCountryCode, const QString& aCountryName);
    ~TGST();

    bool Enabled() const { return FEnabled; }
    bool Active() const { return FActive; }
    int16_t GSTAccountID() const { return FGSTAccountID; }
    const QString& GSTAccountName() const { return FGSTAccountName; }
    int16_t DefaultRateID() const { return FDefaultRateID; }
    // The shared rate table; raises when the service could not get one.
    TGSTRate_D& GSTRate_D();
    bool GSTTransactionsEntered();
    void SetOnConfirmCreateGSTRates(TOnConfirmCreateGSTRates aValue)
    {
        FOnConfirmCreateGSTRates = std::move(aValue);
    }
    void SetAccountDelete(TAccountDelete aValue) { FAccountDelete = std::move(aValue); }

    // Failures are shown through the program's exception handlers and rolled back.
    void SetEnabled(bool Value);
    void SetGSTBasis(TGSTTrackingBasis ABasis);
    bool SetTracking(int16_t AAcctID, bool AEnable);
    bool SetInvoiceOnly(int16_t AAcctID, bool AEnable);
    void SetDefaultRateID(int16_t Value);

    double GSTRateForID(int16_t aGSTRateID, TDateTime aPeriod);
    TDateTime GSTRatePeriodForID(int16_t aGSTRateID, TDateTime aDate);
    TGSTRateType GSTRateTypeForID(int16_t aGSTRateID);
    QString GSTRateCodeForID(int16_t aGSTRateID);
    QString GSTRateDescForID(int16_t aGSTRateID);
    bool ValidRateID(int16_t aGSTRateID);
    double GetRateDivisorForID(int16_t aGSTRateID, TDateTime aPeriod);
    QString GetRateDivisorDesc(int16_t aGSTRateID, TDateTime aPeriod, const QString& aBoxNum);
    // Before the system start.
    bool IsPastUnclearedPeriod(TDateTime APeriod);
    // The rates of the type with their percentages on aPeriod, after a heading row when asked;
    // the not-applicable rate only for Australia and when asked for.
    bool FillCombo(TGSTRateCombo& ACombo, TGSTRateType AForType,
                   TNotApplicableOptions AIncludeNotApplicableRate, bool AIncludeHeading,
                   TDateTime aPeriod);

    void RefreshGSTAccount();

    // A change announces "v4GOC".
    bool AmountInclusive() const;
    void SetAmountInclusive(bool aValue);
    TAccountInterval GSTAccountInterval();
    // Raises, with nothing changed, for an interval a GST control account does not take.
    void SetGSTAccountInterval(TAccountInterval aValue);
    // On the GST account's current period; a change announces "v4GAMC".
    TGSTTrackingBasis GSTAccountingMethod();
    void SetGSTAccountingMethod(TGSTTrackingBasis aValue);
    // Over the tracked accounts of the financial and trading groups.
    bool CashBasisAvailable();
    bool AccrualBasisAvailable();
    bool HybridBasisAvailable();

private:
    // The account types of the tracked accounts.
    QList<TAccountType> TrackedTypes();
    bool ChangeGSTType(int16_t AAcctID, bool AEnable, TGSTType aType);
    void EnableWithNewAccount();
    void Disable();
    TAccountState GSTAccountState();
    // The rate's field, or nothing when the rate is not in the table.
    std::optional<QVariant> RateField(int16_t aGSTRateID, const QString& aField);

    TDbDatabase& fDb;
    uint16_t fCountryCode;
    QString fCountryName;
    bool FEnabled = false;
    bool FActive = false;
    int16_t FGSTAccountID = 0;
    QString FGSTAccountName;
    int16_t FDefaultRateID = 0;
    std::unique_ptr<TAccount_D> FAccount_D;
    std::unique_ptr<TPeriodBase_D> FPeriods;
    // The process-wide rate table, released with the service; null when it could not be had.
    TGSTRate_D* FGSTRate_D = nullptr;
    bool fRatesOpen = false;
    std::unique_ptr<TNewSignalClient> FSignal;
    TOnConfirmCreateGSTRates FOnConfirmCreateGSTRates;
    TAccountDelete FAccountDelete;
};

// GST applies: an active session's dataset is of a country that uses GST.
bool GSTInUse();

// The process-wide service, made on first use and freed with its last user. A service that
// cannot be made is freed at once and none is returned: callers allow for that.
TGST* AcquireGST(TDbDatabase* aDatabase, uint16_t aCountryCode, const QString& aCountryName);
void ReleaseGST();
