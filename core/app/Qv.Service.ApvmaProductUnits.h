#pragma once

// A crop product's purchase and application units, derived from the register's pack sizes.

#include "core/app/ApvmaPackSize.h"

#include <QRegularExpression>

#include <cstdint>
#include <functional>

struct TQvProductUnits
{
    // -1: not found.
    int32_t PurchaseUnitId = -1;
    int32_t ApplicationUnitId = -1;
};

// The id of the measurement unit with that abbreviation; none when no unit has it.
using TQvMeasUnitIdByAbbrev = std::function<std::optional<int32_t>(const QString& aAbbreviation)>;

class TApvmaUnitsService
{
public:
    explicit TApvmaUnitsService(TQvMeasUnitIdByAbbrev aMeasUnits);

    // The main unit (the first of kg, L, g, mL, mg, each that the pack sizes name) buys the
    // product; its smaller unit, when the pack sizes name it too, applies it. An id is 0 when
    // no measurement unit has the abbreviation; both stay -1 when the pack sizes name no unit.
    TQvProductUnits TryGetProductUnits(const QList<TApvmaPackSize>& aPackSizes) const;

private:
    QRegularExpression fRegex;
    TQvMeasUnitIdByAbbrev fMeasUnits;
};
