#pragma once

// Where the business year and its quarters begin and end. Periods are calendar months named by
// the date of their first day; 0 stands for "no date".

#include "core/base/MvDateTime.h"
#include "core/base/Qv.Types.CalendarPeriods.h"

#include <memory>

class IQvAccountingPeriod
{
public:
    virtual ~IQvAccountingPeriod() = default;

    virtual TAccountingPeriod GetAccountingPeriod() const = 0;
    virtual void SetAccountingPeriod(TAccountingPeriod AValue) = 0;
    virtual TAccountingPeriod GetFinancialPeriod() const = 0;
    // The first day of the business year holding APeriod.
    virtual TDateTime First(TDateTime APeriod) const = 0;
    // The first day of the twelfth month of that year.
    virtual TDateTime Last(TDateTime APeriod) const = 0;
    // The first day of the business quarter holding APeriod.
    virtual TDateTime QtrStart(TDateTime APeriod) const = 0;
    // The first day of the first quarter of that business year.
    virtual TDateTime FirstQtrStart(TDateTime APeriod) const = 0;
    // 1 January and 1 December of APeriod's calendar year.
    virtual TDateTime FirstCalendar(TDateTime APeriod) const = 0;
    virtual TDateTime LastCalendar(TDateTime APeriod) const = 0;
};

class TQvAccountingPeriod : public IQvAccountingPeriod
{
public:
    TQvAccountingPeriod(TAccountingPeriod businessYear, TAccountingPeriod financialYear);

    // From the open dataset's business and financial years. The dataset is any pointer-like
    // object whose target answers GetBusinessYear and GetFinancialYear, so that this library
    // needs nothing from the datasets layer.
    template <class TDatasetPtr>
    static std::shared_ptr<TQvAccountingPeriod> Create(const TDatasetPtr& AQvDataset)
    {
        return std::make_shared<TQvAccountingPeriod>(AQvDataset->GetBusinessYear(),
                                                     AQvDataset->GetFinancialYear());
    }

    TAccountingPeriod GetAccountingPeriod() const override;
    void SetAccountingPeriod(TAccountingPeriod AValue) override;
    TAccountingPeriod GetFinancialPeriod() const override;
    TDateTime First(TDateTime APeriod) const override;
    TDateTime Last(TDateTime APeriod) const override;
    TDateTime QtrStart(TDateTime APeriod) const override;
    TDateTime FirstQtrStart(TDateTime APeriod) const override;
    TDateTime FirstCalendar(TDateTime APeriod) const override;
    TDateTime LastCalendar(TDateTime APeriod) const override;

private:
    TAccountingPeriod FAccountingPeriod;
    TAccountingPeriod FFinancialPeriod;
};
