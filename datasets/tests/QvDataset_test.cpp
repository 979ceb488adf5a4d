#include "datasets/Qv.Dataset.h"
#include "datasets/tests/DataSelectTestSupport.h"

#include "core/base/PExceptX.h"

namespace {

class DatasetRecordTest : public DatasetLocationTest
{
protected:
    TQvDataset Record(const QString& aAlias)
    {
        return TQvDataset([this, aAlias] { return Open(aAlias); }, nullptr);
    }

    void AddFinancials(const QString& aAlias, const QString& aLocale)
    {
        auto db = Open(aAlias);
        CreateOrUpgradeNamedTable(*db, "CompanyFinancials", QString(), nullptr);
        db->Execute("DELETE FROM \"CompanyFinancials\"");
        TDbTable financials(db.get());
        financials.SetTableName("CompanyFinancials");
        financials.Open();
        financials.Append();
        financials.FieldByName("CompanyID").SetAsInteger(1);
        financials.FieldByName("CountryLocale").SetAsString(aLocale);
        financials.FieldByName("TAX").SetAsString("12 345 678 901");
        financials.FieldByName("BusinessPeriod").SetAsInteger(apJulJun);
        financials.Post();
    }
};
QV_ON_EACH_ENGINE(DatasetRecordTest);

TEST_P(DatasetRecordTest, AnswersFromTheIdentityTables)
{
    const QString alias = AddDataset("Farm", "11.8.0.0", "  Glenrock Pastoral ");
    TQvDataset record = Record(alias);
    EXPECT_TRUE(record.GetDatasetLoaded());
    EXPECT_EQ(record.GetFullName(), "Glenrock Pastoral") << "no blank for an empty second line";
    EXPECT_TRUE(record.GetDataVersion()->Equals(QStringLiteral("11.8.0.0")));
    EXPECT_FALSE(record.GetDatasetId().isNull());
    EXPECT_EQ(record.GetDatasetIdString().size(), 36);
    CreateOrUpgradeNamedTable(*Open(alias), "CompanyFinancials", QString(), nullptr);
    EXPECT_THROW(record.GetTaxNumber(), EQvException) << "no financials row";

    const struct
    {
        const char* Locale;
        int Country;
        TAccountingPeriod Financial;
    } cases[] = {{"en-AU", 61, apJulJun},
                 {"en-NZ", 64, apAprMar},
                 {"mi-NZ", 64, apAprMar},
                 {"en-GB", 0, apJulJun}};
    for (const auto& c : cases) {
        AddFinancials(alias, QString::fromLatin1(c.Locale));
        EXPECT_EQ(record.GetCountryCode(), c.Country) << c.Locale;
        EXPECT_EQ(record.GetFinancialYear(), c.Financial) << c.Locale;
    }
    EXPECT_EQ(record.GetTaxNumber(), "12 345 678 901");
    EXPECT_EQ(record.GetBusinessYear(), apJulJun);
}

TEST(DatasetRecord, NoDatasetOpen)
{
    TQvDataset record([] { return std::unique_ptr<TMvDataBase>(); }, nullptr);
    EXPECT_FALSE(record.GetDatasetLoaded());
    EXPECT_TRUE(record.GetDatasetId().isNull());
    EXPECT_EQ(record.GetDatasetIdString(), QString());
    EXPECT_THROW(record.GetName1(), EQvException);
}

} // namespace
