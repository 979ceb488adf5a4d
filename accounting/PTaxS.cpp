/*
 * Answers which GST accounting method applies by passing the question from the service through a
 * mapper to one SQL query, whose integer comes back as the enum. Only the mapper is kept between
 * calls, so each question reads the database again.
 */
#include "accounting/PTaxS.h"

#include "database/access/MvStoredRoutineManager.h"

TReadTaxAccountDS::TReadTaxAccountDS(TDbDatabase* aDatabase)
    : fDatabase(aDatabase)
{}

int TReadTaxAccountDS::Read(const TDateTime* aPeriod)
{
    TDbDatabase& db = fDatabase ? *fDatabase : TMvStoredRoutineManager::DefaultDatabase();
    const auto query = TMvStoredRoutineManager::Instance().GetQuery(db);
    // If several accounts have the control type, the lowest account code wins. Descending order
    // with LIMIT 1 then takes the latest period: with records for January, April and July, asking
    // for May gives April.
    query->SetSQL(
        QStringLiteral("SELECT p.\"AccountingMethod\" FROM \"Accper\" p WHERE p.\"Account ID\" = "
                       "(SELECT a.\"Account ID\" FROM \"Accounts\" a WHERE a.\"GST Type\" = "
                       ":control ORDER BY a.\"Account Code\" LIMIT 1)") +
        (aPeriod ? QStringLiteral(" AND p.\"Period\" <= :Period") : QString()) +
        QStringLiteral(" ORDER BY p.\"Period\" DESC LIMIT 1"));
    query->ParamByName(QStringLiteral("control")).Value = int(gtControl);
    // The :Period parameter is in the SQL only when a period was given, so binding follows the
    // same condition.
    if (aPeriod)
        query->ParamByName(QStringLiteral("Period")).Value = aPeriod->ToDateTime();
    query->Open();
    return query->Eof() ? 0 : query->Fields(0).AsInteger();
}

int TReadTaxAccountDS::ReadAccountingMethod()
{
    return Read(nullptr);
}

int TReadTaxAccountDS::ReadAccountingMethodForPeriod(TDateTime aPeriod)
{
    return Read(&aPeriod);
}

TTaxD::TTaxD(TDbDatabase* aDatabase)
    : FDataSource(std::make_unique<TReadTaxAccountDS>(aDatabase))
{}

TGSTTrackingBasis TTaxD::GetAccountingMethod()
{
    // The enum's numeric values must match those stored in the column.
    return TGSTTrackingBasis(FDataSource->ReadAccountingMethod());
}

TGSTTrackingBasis TTaxD::GetAccountingMethodForPeriod(TDateTime aPeriod)
{
    return TGSTTrackingBasis(FDataSource->ReadAccountingMethodForPeriod(aPeriod));
}

TTaxSvc::TTaxSvc(TDbDatabase* aDatabase)
    : fDatabase(aDatabase)
{}

IReadTaxAccountD& TTaxSvc::Mapper()
{
    if (!FMapper)
        FMapper = std::make_unique<TTaxD>(fDatabase);
    return *FMapper;
}

TGSTTrackingBasis TTaxSvc::AccountingMethod()
{
    return Mapper().GetAccountingMethod();
}

TGSTTrackingBasis TTaxSvc::AccountingMethodForPeriod(TDateTime aPeriod)
{
    return Mapper().GetAccountingMethodForPeriod(aPeriod);
}
