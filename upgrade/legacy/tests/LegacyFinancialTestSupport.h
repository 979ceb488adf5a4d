#pragma once

// What the tests of the financial and settings steps share: rows written through the layer
// (so dates and Booleans take each engine's stored form) and the primary company's country.

#include "platform/db/DbTable.h"
#include "upgrade/legacy/tests/LegacyTestSupport.h"

#include <QDate>
#include <utility>

class LegacyFinancialTest : public LegacyStepTest
{
protected:
    void SetUp() override
    {
        LegacyStepTest::SetUp();
        SetDataAccessTemplateDir(SchemaTemplateDir());
    }

    void TearDown() override
    {
        SetDataAccessTemplateDir(QString());
        LegacyStepTest::TearDown();
    }

    using TValues = std::initializer_list<std::pair<const char*, QVariant>>;

    // Appends one row; the table's auto-increment field, when it has one, is returned.
    QVariant Insert(const QString& aTable, TValues aValues)
    {
        TDbTable t(fDb.get());
        t.SetTableName(aTable);
        t.Open();
        t.Append();
        for (const auto& [field, value] : aValues)
            t.FieldByName(QString::fromLatin1(field)).SetValue(value);
        t.Post();
        for (const TDbFieldDef& field : t.Definition().Fields)
            if (field.Type == TDbFieldType::ftAutoInc)
                return t.FieldByName(field.Name).Value();
        return {};
    }

    // The table as older books had it, empty: the named fields may be null, every index takes
    // duplicates and no reference is checked.
    void MakeOld(const QString& aTable, const QStringList& aOptionalFields = {})
    {
        TDbTableDef def = fDb->TableDefinition(fDb->ResolveTableName(aTable));
        for (TDbFieldDef& field : def.Fields)
            if (aOptionalFields.contains(field.Name))
                field.Required = false;
        for (TDbIndexDef& index : def.Indices)
            index.Dups = TDbIndexDups::idAll;
        def.References.clear();
        fDb->CreateTable(def, true);
    }

    // A run with the switch "F".
    TQvLegacyUpgradeContext ForcedContext(const QString& aRecorded)
    {
        TQvLegacyUpgradeSetup setup;
        setup.Database = fDb.get();
        setup.Recorded = Version(aRecorded);
        setup.Environment = Version(aRecorded);
        setup.Force = true;
        setup.DataDir = fDb->DataFolder();
        setup.Log = fLogging->Logger;
        setup.Notes = fNotes;
        return TQvLegacyUpgradeContext(std::move(setup));
    }

    static QDateTime At(int aYear, int aMonth, int aDay)
    {
        return QDateTime(QDate(aYear, aMonth, aDay), QTime(0, 0));
    }

    // The dataset's primary company 1 with its country code and locale.
    void SetCompany(int aCountryCode, const QString& aLocale)
    {
        Sql(QStringLiteral("DELETE FROM \"Dataset\""));
        Sql(QStringLiteral("DELETE FROM \"CompanyFinancials\""));
        if (Column(QStringLiteral("SELECT COUNT(*) FROM \"Company\" WHERE \"CompanyID\" = 1")) ==
            QLatin1String("0"))
            Insert(QStringLiteral("Company"), {{"CompanyID", 1}, {"Name1", "Test Farm"}});
        Insert(QStringLiteral("Dataset"), {{"CreateVersion", "5.02"}, {"PrimaryCompanyID", 1}});
        Insert(QStringLiteral("CompanyFinancials"),
               {{"CompanyID", 1}, {"CountryCode", aCountryCode}, {"CountryLocale", aLocale}});
    }
};
