/*
 * Extends the livestock fixture with more tables, built from the data dictionary, and with helpers
 * that fill them. AddAnimalRow and AddEventRow turn their dates into the engine's form through
 * Stored and pass column and value pairs to Insert, which runs one parameterised statement. A
 * derived fixture has to run this SetUp before it calls the helpers, and stop if the test was
 * skipped.
 */
#pragma once

// The activity tests: the livestock tables and the look-up tables the activities read, and rows
// written column by column.

#include "database/schema/dictionary/QvDataDictionary.h"
#include "livestock/tests/LivestockTestSupport.h"

#include <QVariantMap>

class ActivityTest : public LivestockTest
{
protected:
    void SetUp() override
    {
        LivestockTest::SetUp();
        if (IsSkipped())
            return;
        // Animal and Events are not in this list, so the row helpers rely on the base SetUp for
        // them.
        for (const char* table : {"Property", "Paddock", "MeasType", "MeasUnit", "AnimalType",
                                  "AnimalClass", "Devices", "Breed", "Product", "ProductAnimals",
                                  "ApplyProduct", "AnimalWeight", "ShearCrutchEvents"})
            fDb->CreateTable(BuildTableDefinition(QLatin1String(table))->Table);
    }

    // A date-time as the engine keeps it.
    QVariant Stored(const QDateTime& aAt) const
    {
        // The embedded engine gets text such as 2024-03-01T00:00:00.000, the other one a real
        // date-time.
        return fDb->ServerMode() == TDbServerMode::smEmbedded
                   ? QVariant(aAt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")))
                   : QVariant(aAt);
    }

    // Column names in the order given.
    void Insert(const QString& aTable, const QList<std::pair<QString, QVariant>>& aValues)
    {
        QStringList columns;
        QStringList marks;
        QVariantList values;
        for (const auto& [column, value] : aValues) {
            // Names are quoted into the statement and only values are bound: columns A and B give
            // ("A","B") VALUES (?,?), with the values in the same order.
            columns << u'"' + column + u'"';
            marks << QStringLiteral("?");
            values << value;
        }
        fDb->Execute(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                         .arg(aTable, columns.join(u','), marks.join(u',')),
                     values);
    }

    void AddAnimalRow(int aID, int aType, const QString& aDescription, int aClassID = 0,
                      int aMobCount = 1, int aDeviceID = 0)
    {
        // An invalid QTime beside a valid date counts as midnight, so the creation time is 00:00
        // of Day(1).
        Insert(QStringLiteral("Animal"), {{"AnimalID", aID},
                                          {"AnimalType", aType},
                                          {"Description", aDescription},
                                          {"ClassID", aClassID},
                                          {"MobCount", aMobCount},
                                          {"DeviceID", aDeviceID},
                                          {"CreateDate", Stored(QDateTime(Day(1), QTime()))}});
    }

    void AddEventRow(int aID, const QDateTime& aDate, const QString& aDetails,
                     const QString& aNotes = {})
    {
        // The details text fills both EventDetails and Description.
        Insert(QStringLiteral("Events"), {{"EventID", aID},
                                          {"Date", Stored(aDate)},
                                          {"EventDetails", aDetails},
                                          {"Description", aDetails},
                                          {"ActivityNotes", aNotes}});
    }
};
