/*
 * Gives typed reads of an event row through column handles bound once in the constructor, which
 * spares the getters a lookup by name. The integrity variant adds no reading of its own; it
 * differs in the provider it takes.
 */
#pragma once

// The livestock events, by default in date order.

#include "livestock/LStock.DataSource.Interfaces.h"
#include "livestock/LStock.DataSource.Table.Base.h"

class TEventsTable : public TLStockTableInterfaced, public virtual IEventsTable
{
public:
    // Constructing opens the table, so the provider's database must be ready by then.
    explicit TEventsTable(std::shared_ptr<IDatabaseProvider> aDatabaseProvider);
    int32_t GetEventID() override { return IntegerOf(fldEventID); }
    TDateTime GetDate() override { return DateOf(fldDate); }
    QString GetEventDetails() override { return TextOf(fldEventDetails); }
    QString GetDescription() override { return TextOf(fldDescription); }
    QString GetActivityNotes() override { return TextOf(fldActivityNotes); }

protected:
    QString GetTableName() const override;
    QString GetDefaultIndexName() const override;

private:
    TDbField fldEventID;
    TDbField fldDate;
    TDbField fldEventDetails;
    TDbField fldDescription;
    TDbField fldActivityNotes;
};

class TEventsTableForIntegrity : public TEventsTable, public virtual IEventsTableForIntegrity
{
public:
    // Taking the narrower provider type keeps an ordinary provider from being passed here; the
    // conversion then suits the base constructor.
    explicit TEventsTableForIntegrity(
        std::shared_ptr<IIntegrityCheckDatabaseProvider> aDatabaseProvider)
        : TEventsTable(std::shared_ptr<IDatabaseProvider>(std::move(aDatabaseProvider)))
    {}
};
