// The crop vocabulary: stored ordinals and codes, and the routines that read the quantity texts
// of spray and product rows.

#include "crops/model/CropTypesX.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>

// Pins down the crop vocabulary with tables of expected values and needs no database. Some tests
// fix numbers and codes: enumerators against their ordinals, and activity codes against a caption
// and six yes-or-no rules. Others cover text: TextToFloat reads the number out of a quantity text,
// FloatToQuantityText writes one, and the CommaLocale fixture runs both under German settings to
// show that the stored form doesn't follow the user's locale. An enumerator moved or inserted
// ahead of others fails the first test, because numbers already stored would then read as
// something else.
TEST(CropVocabulary, EveryEnumerationKeepsItsStoredOrdinals)
{
    // Unscoped enumerators turn into int by themselves, so many enumerations fit one list; the
    // right-hand value is the number that must not move.
    const std::vector<std::pair<int, int>> ordinals = {{cadsBrowse, 0},
                                                       {cadsNew, 1},
                                                       {cadsEdit, 2},
                                                       {alsNoLocations, 0},
                                                       {alsActiveLocations, 1},
                                                       {alsClosedLocations, 2},
                                                       {alsActiveAndClosedLocations, 3},
                                                       {cfsBrowse, 0},
                                                       {cfsNew, 1},
                                                       {cfsEdit, 2},
                                                       {cdfActivityHistory, 0},
                                                       {cdfActivityToDoList, 1},
                                                       {ctpWorksheets, 0},
                                                       {ctpBlankWorkSheets, 1},
                                                       {ctpMachineryWorksheets, 2},
                                                       {ctpMachineryBlankWorksheets, 3},
                                                       {casUndefined, 0},
                                                       {casScheduled, 1},
                                                       {casCompleted, 2},
                                                       {casInProgress, 3},
                                                       {iutUndefined, 0},
                                                       {iutCropActivity, 1},
                                                       {iutCropStorage, 2},
                                                       {iutLivestockEvent, 3},
                                                       {iatNone, 0},
                                                       {iatOther, 1},
                                                       {iatMiscalculation, 2},
                                                       {iatEvaporation, 3},
                                                       {iatRainfall, 4},
                                                       {iatRelease, 5},
                                                       {iatSeepage, 6},
                                                       {iatStolen, 7},
                                                       {iatSpilt, 8},
                                                       {iatSpoiled, 9},
                                                       {iatLost, 10},
                                                       {iatReturned, 11},
                                                       {iatExpired, 12},
                                                       {iatDisposal, 13},
                                                       {ibesNormal, 0},
                                                       {ibesExpired, 1},
                                                       {ibesSpoiled, 2},
                                                       {ptLegacy, 0},
                                                       {ptUndefined, 1},
                                                       {ptInitialPlant, 2},
                                                       {ptFullReplant, 3},
                                                       {ptPartialReplant, 4},
                                                       {ptAdditionalPlant, 5},
                                                       {pdvValidDate, 0},
                                                       {pdvInvalidInitialPlantDate, 1},
                                                       {pdvInvalidReplantDate, 2},
                                                       {ptvValid, 0},
                                                       {ptvInitialPlantAlreadyExists, 1},
                                                       {ptvUndefinedPlantType, 2}};
    for (size_t i = 0; i < ordinals.size(); ++i)
        EXPECT_EQ(ordinals[i].first, ordinals[i].second) << "entry " << i;
}

TEST(CropVocabulary, ActivityCodesHaveTheirCaptionsAndGroups)
{
    struct TCase
    {
        int32_t Code;
        const char* Caption;
        // The flags stand in the order in which the loop below calls the Activity functions. Rows
        // are filled by position, so a new flag has to be added at the same place in the rows.
        bool Machinery, Products, Recommendation, NotSummed, PerHectare, NoSeasonMoves;
    };
    // The groups overlap but don't follow from one another. Harvesting and Irrigation have
    // machinery without product rows, while the five other machinery codes have both. Tests and
    // Monitoring are the two per-hectare codes, and both are also not summed. The codes 0 and 98
    // are unknown: they give an empty caption and false throughout, so 99 is a code of its own and
    // no catch-all.
    const TCase cases[] = {
        {1, "Open Season", false, false, false, true, false, true},
        {2, "Close Season", false, false, false, false, false, false},
        {3, "General", false, false, false, true, false, false},
        {4, "Water Use Index", false, false, false, true, false, false},
        {10, "Harvesting", true, false, false, false, false, false},
        {15, "Planting", true, true, false, false, false, false},
        {20, "Spraying", true, true, false, false, false, false},
        {25, "Cultivating", true, true, false, false, false, false},
        {26, "Fertilising", true, true, false, false, false, false},
        {30, "Irrigation", true, false, false, false, false, false},
        {50, "Tests", false, false, false, true, true, false},
        {55, "Crop Plan", false, false, false, false, false, false},
        {65, "Monitoring", false, false, false, true, true, false},
        {75, "Recommendation", false, false, true, true, false, false},
        {85, "To Do List", false, false, false, false, false, false},
        {99, "Other", true, true, false, false, false, false},
        {0, "", false, false, false, false, false, false},
        {98, "", false, false, false, false, false, false},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(CropActivityCaption(c.Code), QString::fromLatin1(c.Caption)) << c.Code;
        EXPECT_EQ(ActivityHasMachineryAndLabour(c.Code), c.Machinery) << c.Code;
        EXPECT_EQ(ActivityHasProductRows(c.Code), c.Products) << c.Code;
        EXPECT_EQ(ActivityHasRecommendationRows(c.Code), c.Recommendation) << c.Code;
        EXPECT_EQ(ActivityCostNotSummed(c.Code), c.NotSummed) << c.Code;
        EXPECT_EQ(ActivityCostFromPerHectare(c.Code), c.PerHectare) << c.Code;
        EXPECT_EQ(ActivityExcludedFromSeasonMoves(c.Code), c.NoSeasonMoves) << c.Code;
    }
    EXPECT_EQ(casCompleted, 2) << "filters of completed activities test ActivityStatusID=2";
}

TEST(CropVocabulary, TextToFloatReadsTheNumberAtTheFrontOfAQuantityText)
{
    // A sign and commas are dropped, so -12.5 L/ha reads 12.5 and 1,250 L reads 1250. A number may
    // start with the point or run straight into its unit, as in 7.25kg/ha. Text without a number
    // in front, or with two points as in 1.2.3, gives 0, which a caller can't tell from a real 0.
    const std::pair<const char*, double> cases[] = {
        {"", 0},           {"12.5 L", 12.5}, {"1.2.3", 0}, {"L/ha", 0}, {"-12.5 L/ha", 12.5},
        {"1,250 L", 1250}, {".50 L", 0.5},   {"0", 0},     {"3 kg", 3}, {"  7.25kg/ha ", 7.25}};
    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ(TextToFloat(QString::fromLatin1(text)), value) << text;
}

// The stored texts are written with a full stop; a user whose numbers use a comma must read
// them back as they were written, not as 0 or a number a hundred times as large.
class CommaLocale : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Qt's locale-aware conversions follow the default QLocale, the C library's follow
        // LC_NUMERIC. Both are set to German, so that a routine leaning on either one would show
        // up.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Called with null, setlocale only reports the current name. A later call may overwrite
        // that buffer, so the name is copied into a string before the change.
        fNumeric = std::setlocale(LC_NUMERIC, nullptr);
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    }
    void TearDown() override
    {
        // Both settings hold for the whole process, so they are reset for the tests that follow:
        // LC_NUMERIC to the saved name, QLocale to the C locale, whatever it was before.
        std::setlocale(LC_NUMERIC, fNumeric.c_str());
        QLocale::setDefault(QLocale::c());
    }
    std::string fNumeric;
};

TEST_F(CommaLocale, QuantityTextsReadAndWriteWithAFullStop)
{
    EXPECT_DOUBLE_EQ(TextToFloat(QStringLiteral("2.5")), 2.5);
    EXPECT_DOUBLE_EQ(TextToFloat(QStringLiteral("2.50 L")), 2.5);
    EXPECT_DOUBLE_EQ(TextToFloat(QStringLiteral("2,50 L")), 250) << "a comma is no separator";
    // Two decimals are written, with no zero before the point below 1 and no thousands separator,
    // so 0.5 gives .50 and 1250 gives 1250.00.
    EXPECT_EQ(FloatToQuantityText(2.5, QStringLiteral("L")), "2.50 L");
    EXPECT_EQ(FloatToQuantityText(0.5, QStringLiteral("L/ha")), ".50 L/ha");
    EXPECT_EQ(FloatToQuantityText(1250, QStringLiteral("kg")), "1250.00 kg");
    // Writing keeps two decimals, so the round trip isn't exact: 12.345 is written as 12.35 and
    // comes back as that.
    const QString written = FloatToQuantityText(12.345, QStringLiteral("L"));
    EXPECT_DOUBLE_EQ(TextToFloat(written), 12.35) << written.toStdString();
}

TEST(CropVocabulary, StripNonAlphanumericKeepsOnlyPlainLettersAndDigits)
{
    // Plain means A to Z, a to z and 0 to 9. The é is a letter to Unicode but still goes, so a
    // test such as QChar::isLetterOrNumber would keep too much. AZaz09 covers the ends of the
    // three ranges.
    const std::pair<QString, QString> cases[] = {{"D-123/a", "D123a"},
                                                 {QStringLiteral("Caf\u00e9 12"), "Caf12"},
                                                 {"", ""},
                                                 {" -/_. ", ""},
                                                 {"AZaz09", "AZaz09"}};
    for (const auto& [text, stripped] : cases)
        EXPECT_EQ(StripNonAlphanumeric(text), stripped) << text.toStdString();
}

TEST(CropVocabulary, BatchNotFoundIsAFamilyException)
{
    // The handler names the base class, so code that catches EMvException takes this one too. Were
    // it not derived from that class, the exception would leave the test body and fail the test.
    try {
        throw EBatchNotFoundException(QStringLiteral("Batch 7 is gone"));
    } catch (const EMvException& e) {
        EXPECT_STREQ(e.what(), "Batch 7 is gone");
    }
}
