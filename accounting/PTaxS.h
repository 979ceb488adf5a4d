#pragma once

// The dataset's GST accounting method (cash, accrual or hybrid), kept on the tax account's
// period records: a data source, its mapper and the service callers hold.

#include "core/base/MvDateTime.h"
#include "datasets/PTypesX.h"

#include <memory>

class TDbDatabase;

class IReadTaxAccountDS
{
public:
    virtual ~IReadTaxAccountDS() = default;
    virtual int ReadAccountingMethod() = 0;
    virtual int ReadAccountingMethodForPeriod(TDateTime aPeriod) = 0;
};

// The tax account is the GST control account; its method is the one on its latest period
// record (at or before the period asked for). 0 when there is none.
class TReadTaxAccountDS : public IReadTaxAccountDS
{
public:
    explicit TReadTaxAccountDS(TDbDatabase* aDatabase = nullptr);
    int ReadAccountingMethod() override;
    int ReadAccountingMethodForPeriod(TDateTime aPeriod) override;

private:
    int Read(const TDateTime* aPeriod);

    TDbDatabase* fDatabase;
};

class IReadTaxAccountD
{
public:
    virtual ~IReadTaxAccountD() = default;
    virtual TGSTTrackingBasis GetAccountingMethod() = 0;
    virtual TGSTTrackingBasis GetAccountingMethodForPeriod(TDateTime aPeriod) = 0;
};

class TTaxD : public IReadTaxAccountD
{
public:
    explicit TTaxD(TDbDatabase* aDatabase = nullptr);
    TGSTTrackingBasis GetAccountingMethod() override;
    TGSTTrackingBasis GetAccountingMethodForPeriod(TDateTime aPeriod) override;

private:
    std::unique_ptr<IReadTaxAccountDS> FDataSource;
};

class IReadTaxAccount
{
public:
    virtual ~IReadTaxAccount() = default;
    virtual TGSTTrackingBasis AccountingMethod() = 0;
    virtual TGSTTrackingBasis AccountingMethodForPeriod(TDateTime aPeriod) = 0;
};

// Makes its mapper on the first question.
class TTaxSvc : public IReadTaxAccount
{
public:
    explicit TTaxSvc(TDbDatabase* aDatabase = nullptr);
    TGSTTrackingBasis AccountingMethod() override;
    TGSTTrackingBasis AccountingMethodForPeriod(TDateTime aPeriod) override;
    bool HasMapper() const { return FMapper != nullptr; }

private:
    IReadTaxAccountD& Mapper();

    TDbDatabase* fDatabase;
    std::unique_ptr<IReadTaxAccountD> FMapper;
};
