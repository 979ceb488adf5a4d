/*
 * Looks up the dataset's hectare, litre and hour while the object is built and converts areas with
 * the hectare's factor afterwards, without going back to the database.
 */
#include "crops/model/CropUnitsP.h"

#include "platform/db/DbDatabase.h"

#include <QSqlQuery>
#include <cmath>

TCropUnits::TCropUnits(TDbDatabase& aDatabase)
    : fHectare(Find(aDatabase, AreaType, QStringLiteral("ha")))
    , fLitre(Find(aDatabase, VolumeType, QStringLiteral("L")))
    , fHour(Find(aDatabase, TimeType, QStringLiteral("Hr")))
{}

double TCropUnits::ToHectares(double aArea, double aUnitFactor) const
{
    if (fHectare.Factor <= 0)
        return 0;
    // If the hectare's factor is 10000, 5 units of factor 4000 give 5 * 4000 / 10000 = 2 hectares.
    return aArea * aUnitFactor / fHectare.Factor;
}

TCropUnit TCropUnits::Find(TDbDatabase& aDatabase, int32_t aTypeID, const QString& aAbbrev)
{
    QSqlQuery rows = aDatabase.Execute(
        QStringLiteral("SELECT \"Measurement Units ID\", \"Abbrev\", \"Factor\" FROM \"MeasUnit\" "
                       "WHERE \"Measurement Type ID\" = ? ORDER BY \"Measurement Units ID\""),
        {aTypeID});
    TCropUnit standard;
    while (rows.next()) {
        const TCropUnit unit{rows.value(0).toInt(), rows.value(2).toDouble()};
        if (rows.value(1).toString().compare(aAbbrev, Qt::CaseInsensitive) == 0)
            return unit;
        // Remembered rather than returned, because a later row may still match the abbreviation;
        // the first such row, with the lowest id, is kept.
        if (!standard.Found() && std::abs(unit.Factor - 1) < 1e-9)
            standard = unit;
    }
    return standard;
}
