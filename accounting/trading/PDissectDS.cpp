/*
 * Runs stored routines for one invoice or one sub-account and turns their rows into dissection
 * objects. A load clears the list, the mapper hands the data source a callback, and the data
 * source runs the routine and calls back once with the whole result. The callback walks the rows
 * and has the invoice factory build an object from each, which fills the base columns first, then
 * the summary columns, then the payments total. All of this happens before the load returns.
 */
#include "accounting/trading/PDissectDS.h"

#include "core/base/RtlExcept.h"
#include "database/access/MvStoredRoutineManager.h"

// Read uses FAuth without checking it for null, so it relies on AuthorisationOrPassAll to supply
// an object even when the caller gives none.
TDissectDS::TDissectDS(std::shared_ptr<IUacAuthorisation> aAuth)
    : FAuth(AuthorisationOrPassAll(std::move(aAuth)))
{}

void TDissectDS::Read(const QString& aRoutine, const QVariantList& aValues,
                      const TOnRows& aCallback)
{
    // A refused routine returns without an error and without calling aCallback. To the caller of a
    // list load this looks the same as an invoice with no dissections: the list stays empty.
    if (!FAuth->CallPermitted(aRoutine))
        return;
    const auto function =
        TMvStoredRoutineManager::Instance().GetFunction(PaymentDatabase(), aRoutine, aValues);
    function->Run();
    aCallback(*function->Dataset());
}

void TDissectDS::ReadForTransaction(const TOnRows& aCallback, int16_t aAccountID,
                                    int16_t aSubAccountID, TDateTime aPeriod, int16_t aTransNum)
{
    // The same routine and key as in ReadForInvoice, so a change to the routine's parameters or
    // columns affects both methods.
    Read(QStringLiteral("Fin_Trans_DissectionsForInvoice"),
         KeyValues({aAccountID, aSubAccountID, aPeriod, aTransNum}), aCallback);
}

void TDissectDS::ReadForPeriodAndUnpaid(const TOnRows& aCallback, int16_t aAccountID,
                                        int16_t aSubAccountID, TDateTime aPeriod)
{
    // There is no transaction number here, so the three values are listed by hand instead of going
    // through KeyValues, which takes the full four-part key. Their order has to match the
    // routine's parameters.
    Read(QStringLiteral("Fin_Trans_DissectionsForUnpaidAndCurrentInvoice"),
         {int(aAccountID), int(aSubAccountID), aPeriod.ToDateTime()}, aCallback);
}

void TDissectDS::ReadForInvoice(const TOnRows& aCallback, int16_t aAccountID, int16_t aSubAccountID,
                                TDateTime aPeriod, int16_t aTransNum)
{
    Read(QStringLiteral("Fin_Trans_DissectionsForInvoice"),
         KeyValues({aAccountID, aSubAccountID, aPeriod, aTransNum}), aCallback);
}

void TDissectDS::ReadForInvoice_WithPaymentTotals(const TOnRows& aCallback, int16_t aAccountID,
                                                  int16_t aSubAccountID, TDateTime aPeriod,
                                                  int16_t aTransNum)
{
    Read(QStringLiteral("Fin_Trans_DissectionsForInvoice_WithPaymentTotals"),
         KeyValues({aAccountID, aSubAccountID, aPeriod, aTransNum}), aCallback);
}

namespace {

// Amounts of dissections are read as currency, to four decimals.
double CurrencyOf(const TRowValues& aValues, const QString& aColumn)
{
    // The trip through currency and back drops digits that a double carries beyond the fourth
    // decimal: 12.34561 becomes 12.3456. Amounts and payment totals both pass through here, so
    // they can be compared on the same scale.
    return CurrencyToDouble(CurrencyFromDouble(ConvertToFloat(aValues.value(aColumn), aColumn)));
}

void IfRowFloat(const TRowValues& aValues, const char* aColumn,
                const std::function<void(double)>& aSet)
{
    const QString column = QLatin1String(aColumn);
    // A column missing from the row leaves the property as it was, so one factory can serve
    // routines that return different columns.
    if (aValues.contains(column))
        aSet(ConvertToFloat(aValues.value(column), column));
}

} // namespace

std::shared_ptr<IDissectBase> TDissectFactoryBase::GetInstance(const TRowValues& aValues)
{
    auto dissection = std::make_shared<TDissectBase>();
    GetInstance(aValues, std::shared_ptr<IDissectBase>(dissection));
    return dissection;
}

void TDissectFactoryBase::GetInstance(const TRowValues& aValues,
                                      const std::shared_ptr<IDissectBase>& aInterface)
{
    IfRowInteger(aValues, "Dissect Count", [&](int v) { aInterface->SetDissectCount(int16_t(v)); });
    IfRowInteger(aValues, "Trans Num", [&](int v) { aInterface->SetTransNum(int16_t(v)); });
}

TDissectSummaryFactory::TDissectSummaryFactory()
    : FCategoryFactory(std::make_unique<TCategoryFactory>())
{}

std::shared_ptr<IDissectSummary> TDissectSummaryFactory::GetInstance(const TRowValues& aValues)
{
    auto dissection = std::make_shared<TDissectInterfaced>();
    GetInstance(aValues, std::shared_ptr<IDissectSummary>(dissection));
    return dissection;
}

void TDissectSummaryFactory::GetInstance(const TRowValues& aValues,
                                         const std::shared_ptr<IDissectSummary>& aInterface)
{
    // The base part is filled first, through the same object seen as IDissectBase, so the
    // dissection count and transaction number are set before anything below can raise.
    FBaseFactory.GetInstance(aValues, std::shared_ptr<IDissectBase>(aInterface));
    if (aValues.contains(QStringLiteral("Comment")))
        aInterface->SetComment(aValues.value(QStringLiteral("Comment")).toString());
    // Quantity and price keep the full precision of the double; only Amount is cut to currency
    // decimals.
    IfRowFloat(aValues, "Quantity", [&](double v) { aInterface->SetQuantity(v); });
    IfRowFloat(aValues, "PricePerUnit", [&](double v) { aInterface->SetPricePerUnit(v); });
    if (aValues.contains(QStringLiteral("Amount")))
        aInterface->SetAmount(CurrencyOf(aValues, QStringLiteral("Amount")));
    const QString unitColumn = QStringLiteral("Measurement Units ID");
    // Unlike the other columns tested here, this one is required. The check comes after the
    // comment, quantity, price and amount were set, so when it raises, an object passed in by the
    // caller stays partly filled.
    if (!aValues.contains(unitColumn))
        throw EListError(QStringLiteral("Item not found"));
    aInterface->SetMeasUnit(TMeasUnitSvc::GetInstance()->GetMeasUnit(
        ConvertToInteger(aValues.value(unitColumn), unitColumn)));
    // The category is not replaced: the factory fills the one the dissection already returns from
    // GetCategory.
    FCategoryFactory->GetInstance(aValues, std::shared_ptr<ICategory>(aInterface->GetCategory()));
}

std::shared_ptr<IDissectInvoice> TDissectInvoiceFactory::GetInstance(const TRowValues& aValues)
{
    auto dissection = std::make_shared<TDissectInvoice>();
    GetInstance(aValues, std::shared_ptr<IDissectInvoice>(dissection));
    return dissection;
}

void TDissectInvoiceFactory::GetInstance(const TRowValues& aValues,
                                         const std::shared_ptr<IDissectInvoice>& aInterface)
{
    FSummaryFactory.GetInstance(aValues, std::shared_ptr<IDissectSummary>(aInterface));
    // Without a "Payment" column the total is left untouched, not set to zero, so a plain load and
    // a load with totals can share this factory.
    if (aValues.contains(QStringLiteral("Payment")))
        aInterface->SetPaymentsTotal(CurrencyOf(aValues, QStringLiteral("Payment")));
}

TDissectD::TDissectD(std::shared_ptr<IUacAuthorisation> aAuth)
    : TDataMapperBaseD(std::move(aAuth))
{
    // FDataSource belongs to the base class and so cannot stand in the initialiser list. FAuth is
    // used because aAuth was already moved into the base.
    FDataSource = std::make_shared<TDissectDS>(FAuth);
}

TOnRows TDissectD::AppendTo(TDissectInvoiceList& aDissectList)
{
    // The callback holds a reference to the list and to this mapper, so it has to run while both
    // exist; the loads below meet this because Read calls it before returning. It appends without
    // clearing, so two loads into one list would add up.
    return [this, &aDissectList](TDbQuery& aRows) {
        for (aRows.First(); !aRows.Eof(); aRows.Next())
            aDissectList.append(FDissectInvoiceFactory.GetInstance(Row(aRows)));
    };
}

void TDissectD::LoadForInvoice(const ITransBase& aTrans, TDissectInvoiceList& aDissectList)
{
    FDataSource->ReadForInvoice(AppendTo(aDissectList), aTrans.GetAccountID(),
                                aTrans.GetSubAccountID(), aTrans.GetPeriod(), aTrans.GetTransNum());
}

void TDissectD::LoadForInvoice_WithPaymentsTotals(const ITransBase& aTrans,
                                                  TDissectInvoiceList& aDissectList)
{
    // Only the routine differs from LoadForInvoice; the row handling is the same.
    FDataSource->ReadForInvoice_WithPaymentTotals(AppendTo(aDissectList), aTrans.GetAccountID(),
                                                  aTrans.GetSubAccountID(), aTrans.GetPeriod(),
                                                  aTrans.GetTransNum());
}

TDissectInvoiceListSvc::TDissectInvoiceListSvc()
    : FMapper(std::make_unique<TDissectD>())
{}

void TDissectInvoiceListSvc::Load(const ITransBase& aTrans)
{
    // Clearing first means that a refused or failing load does not leave the dissections of the
    // previous invoice behind.
    FDissectInvoiceList.clear();
    FMapper->LoadForInvoice(aTrans, FDissectInvoiceList);
}

void TDissectInvoiceListSvc::Load_WithPaymentsTotal(const ITransBase& aTrans)
{
    FDissectInvoiceList.clear();
    FMapper->LoadForInvoice_WithPaymentsTotals(aTrans, FDissectInvoiceList);
}

IDissectInvoicePtr TDissectInvoiceListSvc::GetDissection(int aIndex) const
{
    // With three dissections loaded, indexes 0 to 2 pass, while -1 and 3 raise. On an empty list
    // every index raises.
    if (aIndex < 0 || aIndex >= FDissectInvoiceList.size())
        throw EArgumentException(QStringLiteral("Argument out of range"));
    return FDissectInvoiceList.at(aIndex);
}
