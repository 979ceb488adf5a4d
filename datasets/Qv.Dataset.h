#pragma once

// The open dataset as the newer services ask about it: its id, names, contact details, country,
// years, tax numbers and data version, read from the identity tables at each question.

#include "core/base/Qv.Types.CalendarPeriods.h"
#include "core/base/Qv.Version.Interfaces.h"
#include "database/access/MvNexusDB.h"

#include <QUuid>
#include <functional>

class IMvApiDatasetIdAccessor
{
public:
    virtual ~IMvApiDatasetIdAccessor() = default;
    virtual QUuid GetDatasetId() = 0;
    virtual QString GetDatasetIdString() = 0;
};

class IQvDataset : public IMvApiDatasetIdAccessor
{
public:
    virtual std::shared_ptr<IQvVersion> GetDataVersion() = 0;
    virtual QString GetName1() = 0;
    virtual QString GetName2() = 0;
    virtual QString GetEmail() = 0;
    virtual QString GetPhone() = 0;
    virtual QString GetMobile() = 0;
    virtual QString GetFullName() = 0;
    virtual bool GetDatasetLoaded() = 0;
    virtual int GetCountryCode() = 0;
    virtual TAccountingPeriod GetBusinessYear() = 0;
    virtual TAccountingPeriod GetFinancialYear() = 0;
    virtual QString GetACN() = 0;
    virtual QString GetTaxNumber() = 0;
};

class TQvDataset : public IQvDataset
{
public:
    // A new database on the open dataset, or none when no dataset is open.
    using TDbFactory = std::function<std::unique_ptr<TMvDataBase>()>;

    TQvDataset(TDbFactory aDbFactory, std::shared_ptr<IQvVersion> aVersion);

    // The all-zero id when no dataset is open.
    QUuid GetDatasetId() override;
    QString GetDatasetIdString() override;
    // The answers below raise "Cannot find primary company id" when the identity row they read
    // is missing, or when no dataset is open (ask GetDatasetLoaded first).
    std::shared_ptr<IQvVersion> GetDataVersion() override;
    QString GetName1() override;
    QString GetName2() override;
    QString GetEmail() override;
    QString GetPhone() override;
    QString GetMobile() override;
    QString GetFullName() override;
    bool GetDatasetLoaded() override;
    int GetCountryCode() override;
    TAccountingPeriod GetBusinessYear() override;
    TAccountingPeriod GetFinancialYear() override;
    QString GetACN() override;
    QString GetTaxNumber() override;

private:
    QVariant Value(const QString& aSql, const QString& aColumn);

    TDbFactory fDbFactory;
    std::shared_ptr<IQvVersion> fVersion;
};
