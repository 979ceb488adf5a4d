#pragma once

// A table of amounts for the bound controls, on both engines, with a data source over it; and
// the user's default locale pinned to the program's home country.

#include "platform/db/tests/DbTestSupport.h"
#include "ui/controls/MvDataSource.h"

#include "core/base/MvExcept.h"
#include "core/options/MvLocaleP.h"

// "Costs": an id, a required description, two amounts (one of them a currency field) and the
// key of a unit.
inline TDbTableDef CostsDef()
{
    TDbTableDef def;
    def.TableName = QStringLiteral("Costs");
    def.Fields = {Field(QStringLiteral("ID"), TDbFieldType::ftAutoInc),
                  Field(QStringLiteral("Description"), TDbFieldType::ftShortString, 30, true),
                  Field(QStringLiteral("Amount"), TDbFieldType::ftCurrency),
                  Field(QStringLiteral("Rate"), TDbFieldType::ftDouble),
                  Field(QStringLiteral("UnitID"), TDbFieldType::ftInt32)};
    def.Indices = {Index(QStringLiteral("ByID"), TDbIndexDups::idNone, {{QStringLiteral("ID")}})};
    def.DefaultIndex = QStringLiteral("ByID");
    return def;
}

class BoundControlTest : public DbEngineTest
{
protected:
    void SetUp() override
    {
        TMvLocale::SetUserDefaultLocaleName(QStringLiteral("en-AU"));
        DbEngineTest::SetUp();
        if (IsSkipped())
            return;
        FDb->CreateTable(CostsDef());
        Table = std::make_unique<TDbTable>(FDb.get());
        Table->SetTableName(QStringLiteral("Costs"));
        Table->Open();
        for (const auto& [text, amount] :
             {std::pair{"Fencing", 1234.5}, std::pair{"Seed", -12.5}, std::pair{"Fuel", 0.0}}) {
            Table->Insert();
            Table->SetFieldValue(QStringLiteral("Description"), QString::fromLatin1(text));
            Table->SetFieldValue(QStringLiteral("Amount"), amount);
            Table->Post();
        }
        Table->First();
        Source = std::make_unique<TMvDataSource>();
        Source->SetDataSet(Table.get());
    }

    void TearDown() override
    {
        Source.reset();
        Table.reset();
        TMvLocale::SetUserDefaultLocaleName(QString());
    }

    // The amount of the record as another connection reads it from the table.
    double StoredAmount(const QString& description)
    {
        QSqlQuery q = FDb->Execute(
            QStringLiteral("SELECT \"Amount\" FROM \"Costs\" WHERE \"Description\" = ?"),
            {description});
        return q.next() ? q.value(0).toDouble() : -999;
    }

    std::unique_ptr<TDbTable> Table;
    std::unique_ptr<TMvDataSource> Source;
};

// Catches what reaches the program's handling of unhandled exceptions for one test.
struct TUnhandled
{
    QStringList Messages;
    TUnhandledExceptionHook Previous;
    TUnhandled()
    {
        Previous =
            SetUnhandledExceptionHook([this](const std::exception& e, const std::source_location&) {
                Messages << QString::fromUtf8(e.what());
            });
    }
    ~TUnhandled() { SetUnhandledExceptionHook(Previous); }
};
