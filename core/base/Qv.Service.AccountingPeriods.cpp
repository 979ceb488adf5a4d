#include "core/base/Qv.Service.AccountingPeriods.h"

TQvAccountingPeriod::TQvAccountingPeriod(TAccountingPeriod businessYear,
                                         TAccountingPeriod financialYear)
    : FAccountingPeriod(businessYear)
    , FFinancialPeriod(financialYear)
{}

TAccountingPeriod TQvAccountingPeriod::GetAccountingPeriod() const
{
    return FAccountingPeriod;
}

void TQvAccountingPeriod::SetAccountingPeriod(TAccountingPeriod AValue)
{
    FAccountingPeriod = AValue;
}

TAccountingPeriod TQvAccountingPeriod::GetFinancialPeriod() const
{
    return FFinancialPeriod;
}

TDateTime TQvAccountingPeriod::First(TDateTime APeriod) const
{
    const int start = FAccountingPeriod;
    if (APeriod == 0 || start == 0)
        return 0;
    const QDate p = APeriod.ToDate();
    return TDateTime::EncodeDate(p.month() < start ? p.year() - 1 : p.year(), start, 1);
}

TDateTime TQvAccountingPeriod::Last(TDateTime APeriod) const
{
    const TDateTime first = First(APeriod);
    return first == 0 ? TDateTime() : first.IncMonth(11);
}

TDateTime TQvAccountingPeriod::QtrStart(TDateTime APeriod) const
{
    const int start = FAccountingPeriod;
    // Without a business year there are no business quarters.
    if (APeriod == 0 || start == 0)
        return 0;
    const QDate p = APeriod.ToDate();
    const int month = p.month();
    const int quarter = ((month + 22 - start + 2) / 3) % 4 + 1;
    int quarterMonth = start + 3 * (quarter - 1);
    if (quarterMonth > 12)
        quarterMonth -= 12;
    return TDateTime::EncodeDate(quarterMonth > month ? p.year() - 1 : p.year(), quarterMonth, 1);
}

TDateTime TQvAccountingPeriod::FirstQtrStart(TDateTime APeriod) const
{
    return First(APeriod);
}

TDateTime TQvAccountingPeriod::FirstCalendar(TDateTime APeriod) const
{
    if (APeriod == 0)
        return 0;
    return TDateTime::EncodeDate(APeriod.ToDate().year(), 1, 1);
}

TDateTime TQvAccountingPeriod::LastCalendar(TDateTime APeriod) const
{
    const TDateTime first = FirstCalendar(APeriod);
    return first == 0 ? TDateTime() : first.IncMonth(11);
}
