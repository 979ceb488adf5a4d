#pragma once

// What the livestock table views share: a column of the open table looked up once, read as the
// services read it (a null value reads as 0 or empty text).

#include "database/datasource/Qv.DataSource.Table.Base.h"

#include <cstdint>

// A date column's value; a null date reads as 0.
inline TDateTime FieldDate(const TDbField& aField)
{
    return aField.IsNull() ? TDateTime() : TDateTime::FromDateTime(aField.AsDateTime());
}

class TLStockTableInterfaced : public TMvTableInterfaced
{
public:
    using TMvTableInterfaced::TMvTableInterfaced;

protected:
    // Opens the table on the first call.
    TDbField Column(const QString& aName) { return EnsureTable().FieldByName(aName); }
    static int32_t IntegerOf(const TDbField& aField) { return aField.AsInteger(); }
    static QString TextOf(const TDbField& aField) { return aField.AsString(); }
    static TDateTime DateOf(const TDbField& aField) { return FieldDate(aField); }
};

// The EventID and AnimalID of a detail table of the events.
template <class TInterface>
class TEventsDetailTable : public TLStockTableInterfaced, public virtual TInterface
{
public:
    explicit TEventsDetailTable(std::shared_ptr<IDatabaseProvider> aDatabaseProvider)
        : TLStockTableInterfaced(std::move(aDatabaseProvider))
    {}
    int32_t GetEventID() override { return IntegerOf(fldEventID); }
    int32_t GetAnimalID() override { return IntegerOf(fldAnimalID); }

protected:
    // Looks the shared columns up; the derived class calls it from its constructor, when its
    // table name is known.
    void LookUpDetailColumns()
    {
        fldEventID = Column(QStringLiteral("EventID"));
        fldAnimalID = Column(QStringLiteral("AnimalID"));
    }

    TDbField fldEventID;
    TDbField fldAnimalID;
};
