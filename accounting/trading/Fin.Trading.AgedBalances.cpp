/*
 * Fetches aged balances through stored routines and, for a single sub-account, folds the rows into
 * a TAgeBalances. A call goes from the service to the mapper, then to the data source and on to
 * ReadRoutineRows, which runs the routine and passes its rows back through a callback. The single
 * sub-account path needs two routines and nets the unapplied amount here, whereas the per-account
 * rows arrive already netted.
 */
#include "accounting/trading/Fin.Trading.AgedBalances.h"

#include "accounting/trading/Fin.Trading.RoutineRows.h"
#include "platform/db/DbQuery.h"

// The reads dereference fAuth, so it has to hold an object from here on. aDatabase may be null, in
// which case ReadRoutineRows takes the default database.
TCalcAgedBalancesDS::TCalcAgedBalancesDS(std::shared_ptr<IUacAuthorisation> aAuth,
                                         TDbDatabase* aDatabase)
    : fAuth(AuthorisationOrPassAll(std::move(aAuth)))
    , fDatabase(aDatabase)
{}

void TCalcAgedBalancesDS::ReadAgedBalances(const TOnRows& aCallback, int16_t aAcctID,
                                           int32_t aSubAcctID, TDateTime aAgingDate, int aTerms,
                                           bool aFuturePeriod)
{
    // The values carry no names, so their order has to match the routine's parameters.
    ReadRoutineRows(*fAuth, fDatabase, QStringLiteral("Fin_Trans_AgedBalances"),
                    {int(aAcctID), aSubAcctID, aAgingDate.ToDateTime(), aTerms, aFuturePeriod},
                    aCallback);
}

void TCalcAgedBalancesDS::ReadAgedBalancesForAccount(const TOnRows& aCallback, int16_t aAcctID,
                                                     TDateTime aAgingDate, bool aFuturePeriod)
{
    ReadRoutineRows(*fAuth, fDatabase, QStringLiteral("Fin_Trans_AgedBalances_For_Account"),
                    {int(aAcctID), aAgingDate.ToDateTime(), aFuturePeriod}, aCallback);
}

void TCalcAgedBalancesDS::TotalUnappliedPaymentsForSubacct(const TOnRows& aCallback,
                                                           int16_t aAcctID, int32_t aSubAcctID,
                                                           TDateTime aAgingDate)
{
    ReadRoutineRows(*fAuth, fDatabase, QStringLiteral("Fin_Trans_TotalUnappliedPaymentsForSubAcct"),
                    {int(aAcctID), aSubAcctID, aAgingDate.ToDateTime()}, aCallback);
}

TCalcAgedBalancesD::TCalcAgedBalancesD(std::shared_ptr<IUacAuthorisation> aAuth,
                                       TDbDatabase* aDatabase)
    : TDataMapperBaseD<ICalcAgedBalancesDS>(std::move(aAuth), aDatabase)
{
    // Built in the body because it uses FAuth and FDatabase, which the base class has to set
    // first.
    FDataSource = std::make_shared<TCalcAgedBalancesDS>(FAuth, FDatabase);
}

// The result is never null. If the routines are not permitted no callback runs and the balances
// stay at zero, which looks the same as nothing owed.
std::unique_ptr<TAgeBalances>
TCalcAgedBalancesD::CalcAgedBalances(int16_t aAcctID, int32_t aSubAcctID, TDateTime aAgingDate,
                                     TTradingTermsType aTerms, bool aFuturePeriod)
{
    auto balances = std::make_unique<TAgeBalances>();
    FDataSource->ReadAgedBalances(
        [&balances](TDbQuery& aRows) {
            for (aRows.First(); !aRows.Eof(); aRows.Next()) {
                const double due = aRows.FieldByName(QStringLiteral("AmountDue")).AsFloat();
                // Rows are placed by bucket number, not by their order; any other number is
                // ignored.
                switch (aRows.FieldByName(QStringLiteral("Bucket")).AsInteger()) {
                case 0:
                    balances->SetBalCur(due);
                    break;
                case 1:
                    balances->SetBal1(due);
                    break;
                case 2:
                    balances->SetBal2(due);
                    break;
                case 3:
                    balances->SetBal3(due);
                    break;
                default:
                    break;
                }
            }
        },
        aAcctID, aSubAcctID, aAgingDate, TradingTermsDays[aTerms], aFuturePeriod);
    FDataSource->TotalUnappliedPaymentsForSubacct(
        [&balances](TDbQuery& aRows) {
            aRows.First();
            if (!aRows.Eof())
                balances->SetUnapplied(aRows.FieldByName(QStringLiteral("Unapplied")).AsFloat());
        },
        aAcctID, aSubAcctID, aAgingDate);
    // The unapplied amount comes off the current bucket before the total is formed, so the total
    // is net as well. With 100, 50, 0 and 20 due and 30 unapplied, the current balance is 70 and
    // the total 140. The current balance goes below zero when more is unapplied than is due in it.
    balances->SetBalCur(balances->BalCur() - balances->Unapplied());
    balances->SetBalTotal(balances->BalCur() + balances->Bal1() + balances->Bal2() +
                          balances->Bal3());
    return balances;
}

void TCalcAgedBalancesD::CalcAgedBalancesForAccount(const TOnRows& aCallback, int16_t aAcctID,
                                                    TDateTime aAgingDate, bool aFuturePeriod)
{
    FDataSource->ReadAgedBalancesForAccount(aCallback, aAcctID, aAgingDate, aFuturePeriod);
}

TCalcAgedBalancesSvc::TCalcAgedBalancesSvc(TDbDatabase* aDatabase)
    : FMapper(std::make_shared<TCalcAgedBalancesD>(nullptr, aDatabase))
{}

std::unique_ptr<TAgeBalances>
TCalcAgedBalancesSvc::CalcAgedBalances(int16_t aAcctID, int32_t aSubAcctID, TDateTime aAgingDate,
                                       TTradingTermsType aTerms, bool aFuturePeriod)
{
    return FMapper->CalcAgedBalances(aAcctID, aSubAcctID, aAgingDate, aTerms, aFuturePeriod);
}

void TCalcAgedBalancesSvc::CalcAgedBalancesForAccount(const TOnRows& aCallback, int16_t aAcctID,
                                                      TDateTime aAgingDate, bool aFuturePeriod)
{
    FMapper->CalcAgedBalancesForAccount(aCallback, aAcctID, aAgingDate, aFuturePeriod);
}
