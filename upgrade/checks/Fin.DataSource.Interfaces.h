#pragma once

// The read-only views of the accounting tables that the financial checks walk: the cursor
// operations of IMvTable and typed getters of the current record's fields. Each view has a
// marker interface under which the container gives a view on the integrity checks' connection.

#include "core/base/MvDateTime.h"
#include "database/datasource/Qv.DataSource.Table.Base.h"
#include "datasets/PTypesX.h"

#include <QString>
#include <cstdint>

class ITransactTableBase : public virtual IMvTable
{
public:
    // The connection the view reads, the table opened on it: the checks that ask for their
    // rows in one statement ask it there.
    virtual TDbDatabase& GetReadDatabase() = 0;
    virtual int32_t GetAccountID() = 0;
    virtual int32_t GetSubAccountID() = 0;
    virtual TDateTime GetPeriod() = 0;
    virtual int32_t GetTransNum() = 0;
};

class IDissectTableBase : public virtual ITransactTableBase
{
public:
    virtual int32_t GetDissectCount() = 0;
};

class IAccountsTable : public virtual IMvTable
{
public:
    virtual int32_t GetAccountID() = 0;
    virtual QString GetAccountName() = 0;
    virtual TAccountType GetAccountType() = 0;
};

class IAccsubTable : public virtual IMvTable
{
public:
    virtual int32_t GetAccountID() = 0;
    virtual int32_t GetSubAccountID() = 0;
    virtual QString GetSubAccountName() = 0;
};

class ICategoryTable : public virtual IMvTable
{
public:
    virtual int32_t GetCategoryID() = 0;
    virtual TCategoryType GetCategoryType() = 0;
    // Opens the table first, so it is false only once the table was closed after opening.
    virtual bool GetTableActive() = 0;
    // Opens the table, also one whose first open failed.
    virtual void TableOpen() = 0;
};

class IGSTRateTable : public virtual IMvTable
{};

class IDissGSTTable : public virtual IDissectTableBase
{
public:
    virtual int32_t GetGSTRateID() = 0;
    virtual double GetRate() = 0;
    virtual TDateTime GetGSTPeriod() = 0;
    virtual int32_t GetGSTTransNum() = 0;
    virtual double GetGSTClaimable() = 0;
    virtual int32_t GetGSTAccountID() = 0;
};

class IDissectTable : public virtual IDissectTableBase
{
public:
    virtual double GetAmount() = 0;
    virtual int32_t GetCategoryID() = 0;
    virtual int32_t GetLinkAccountID() = 0;
    virtual int32_t GetLinkSubAccountID() = 0;
    virtual double GetQuantity() = 0;
    virtual double GetPricePerUnit() = 0;
};

class ITransPaymentsTable : public virtual IMvTable
{
public:
    virtual double GetPayment() = 0;
    virtual bool GetApplied() = 0;
    virtual int32_t GetToTransNum() = 0;
    virtual bool GetToTransNumIsNull() = 0;
    virtual TDateTime GetToPeriod() = 0;
    virtual int32_t GetToDissectCount() = 0;
};

// What the open-item payment records say of a transaction: those it has (by its own key) and
// how many of them are not applied, and whether any is applied to one of its dissections.
struct TTransactPaymentFacts
{
    int Records = 0;
    int Unapplied = 0;
    bool Paid = false;
};

class ITransactTable : public virtual ITransactTableBase
{
public:
    virtual TTransEntryType_WithNull GetTransType() = 0;
    virtual double GetAmount() = 0;
    virtual double GetOIPaid() = 0;
    virtual bool GetClosed() = 0;
    virtual TGSTStatus GetGSTStatus() = 0;
    // The facts when they were read with the record (a walk that asked for them in its
    // statement); none from a view, whose readers look the records up themselves.
    virtual const TTransactPaymentFacts* GetPaymentFacts() { return nullptr; }
};

class IAccperTable : public virtual IMvTable
{
public:
    // The books' start: the period of the system account's record (account 32767,
    // sub-account 0), 0 without one. Leaves the table on that record.
    virtual TDateTime GetSystemStart() = 0;
};

// The markers of the views on the integrity checks' connection.
class IAccountsTableForIntegrity : public virtual IAccountsTable
{};
class IAccsubTableForIntegrity : public virtual IAccsubTable
{};
class ICategoryTableForIntegrity : public virtual ICategoryTable
{};
class IGSTRateTableForIntegrity : public virtual IGSTRateTable
{};
class IDissGSTTableForIntegrity : public virtual IDissGSTTable
{};
class IDissectTableForIntegrity : public virtual IDissectTable
{};
class ITransPaymentsTableForIntegrity : public virtual ITransPaymentsTable
{};
class ITransactTableForIntegrity : public virtual ITransactTable
{};
class IAccperTableForIntegrity : public virtual IAccperTable
{};
