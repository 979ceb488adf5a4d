#pragma once

// What the livestock services read: typed views of the livestock tables, the latest on-feed
// dates of chosen animals and every livestock event in date order.

#include "core/base/MvDateTime.h"
#include "database/datasource/Qv.DataSource.Table.Base.h"
#include "livestock/FTypesX.h"

#include <QString>
#include <cstdint>

class TmvIntegerSet;

class IEventsTable : public virtual IMvTable
{
public:
    virtual int32_t GetEventID() = 0;
    virtual TDateTime GetDate() = 0;
    virtual QString GetEventDetails() = 0;
    virtual QString GetDescription() = 0;
    virtual QString GetActivityNotes() = 0;
};

class IEventsDetailTable : public virtual IMvTable
{
public:
    virtual int32_t GetEventID() = 0;
    virtual int32_t GetAnimalID() = 0;
};

class IChangesTable : public virtual IEventsDetailTable
{
public:
    virtual int32_t GetFeed() = 0;
    virtual void SetFeed(int32_t aFeed) = 0;
    virtual int32_t GetChangeType() = 0;
    // The movement rows of the whole table, whatever range or filter is set.
    virtual int32_t GetMovementRecordCount() = 0;
};

class IStockTransTable : public virtual IEventsDetailTable
{
public:
    virtual int32_t GetTransType() = 0;
};

class IGeneralTransactionsTable : public virtual IEventsDetailTable
{
public:
    virtual int32_t GetTransactionTypeID() = 0;
};

class ILifeEventsTable : public virtual IEventsDetailTable
{
public:
    virtual int32_t GetLifeType() = 0;
};

class IAnimalTable : public virtual IMvTable
{
public:
    virtual int32_t GetAnimalID() = 0;
    virtual int32_t GetDeviceID() = 0;
    virtual TAnimalRecordType GetAnimalType() = 0;
    virtual int32_t GetClassID() = 0;
    virtual QString GetDescription() = 0;
};

// The integrity-check variants: the same views on the integrity checks' database.
class IEventsTableForIntegrity : public virtual IEventsTable
{};
class IChangesTableForIntegrity : public virtual IChangesTable
{};
class IStockTransTableForIntegrity : public virtual IStockTransTable
{};
class IGeneralTransactionsTableForIntegrity : public virtual IGeneralTransactionsTable
{};
class ILifeEventsTableForIntegrity : public virtual ILifeEventsTable
{};
class IAnimalTableForIntegrity : public virtual IAnimalTable
{};

// Each chosen animal's latest dates of being on feed and of going off feed; one row per animal
// that was ever put on feed by a movement.
class IOnFeedAnimalsDS
{
public:
    virtual ~IOnFeedAnimalsDS() = default;
    virtual void GetAnimalsLatestFeedData_Open(const TmvIntegerSet& aAnimalsToTest) = 0;
    virtual void GetAnimalsLatestFeedData_Open(int32_t aAnimalID) = 0;
    virtual int32_t GetAnimalID() = 0;
    // 0 when the animal has none.
    virtual TDateTime GetLastOffFeedDate() = 0;
    virtual TDateTime GetLastOnFeedDate() = 0;
    virtual void Close() = 0;
    virtual bool Eof() = 0;
    virtual void Next() = 0;
};

// Every livestock event, in ascending order of date and, on one date, of EventID.
class IOnFeedEventsDS
{
public:
    virtual ~IOnFeedEventsDS() = default;
    virtual int32_t GetEventID() = 0;
    virtual TActivityDetailTable GetDetailTable() = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual bool Eof() = 0;
    virtual void Next() = 0;
};
