/*
 * These tests pin down the texts and rows of the tank mix report: how quantities print, how much
 * product goes in one tank, and how the water is shared over numbered tanks. The helpers take
 * stored figures and give display text, and the whole-number rounding works on text that is
 * already printed. The split test flattens its rows into plain lines, so one comparison covers
 * tank number, product, quantity and area.
 */
#include "crops/forms/history/CropRptTankMixP.h"

#include "testing/QvTest.h"

using namespace CropRptTankMix;

namespace {

const TFormatSettings Report; // en-AU: "," thousands, "." decimals

QStringList Lines(const std::vector<TTankMixRow>& aRows)
{
    QStringList lines;
    // The three texts go in through one arg call, so a percent sign and digit inside a product
    // name are not taken for a place marker.
    for (const TTankMixRow& row : aRows)
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(row.TankMixID)
                     .arg(row.ProductName, row.TotalQuantity, row.ActivityArea);
    return lines;
}

} // namespace

TEST(CropRptTankMix, NumberTextsPrintInTheReportFormatWithTheirUnit)
{
    const struct
    {
        const char* Stored;
        const char* Printed;
        const char* Whole;
    } cases[] = {
        {"1234.5 L", "1,234.50 L", "1,235 L"},
        {"1234.49 L/ha", "1,234.49 L/ha", "1,234 L/ha"},
        {"0.5 kg", "0.50 kg", "1 kg"},
        {"1234.5", "1,234.50", "1,235"}, // no unit: the number alone
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Stored);
        const QString printed = GetTextFloat(c.Stored, Report);
        EXPECT_EQ(printed, c.Printed);
        // Rounding reads the printed text, thousands comma included, and a half goes up: 0.50 kg
        // becomes 1 kg, while 1,234.49 falls to 1,234.
        EXPECT_EQ(RoundToWholeText(printed, Report), c.Whole);
    }
    EXPECT_EQ(RoundToWholeText("1,234 L", Report), "1,234 L") << "no decimals: unchanged";
    // Three decimals become two with two spaces in front; texts with two decimals or none come
    // back unchanged.
    EXPECT_EQ(NumberOfTanksText("2.500"), "  2.50");
    EXPECT_EQ(NumberOfTanksText("2.50"), "2.50");
    EXPECT_EQ(NumberOfTanksText("3"), "3");
}

TEST(CropRptTankMix, TheTankLoadIsTheRateOverTheAreaOneTankCovers)
{
    // 2 L/ha with 100 L of water a hectare in a 1,000 L tank: a tank covers 10 ha.
    EXPECT_EQ(TankLoadText(1000, 100, 2, "2.00 L/ha", Report), "20.00 L/ha");
    // A zero tank volume or water rate gives a zero load, which still carries the unit taken from
    // the rate text.
    EXPECT_EQ(TankLoadText(0, 100, 2, "2.00 L/ha", Report), "0.00 L/ha");
    EXPECT_EQ(TankLoadText(1000, 0, 2, "2.00 kg", Report), "0.00 kg");
}

TEST(CropRptTankMix, TheWaterIsSplitIntoFullTanksAndAPartTank)
{
    const std::vector<TTankMixProduct> products{{"Roundup", 50, "L"}};
    struct TCase
    {
        const char* Name;
        double TotalWater;
        QStringList Lines;
    };
    const TCase cases[] = {
        {"1,000 L in 400 L tanks",
         1000,
         {"1 Water 400 L (4 ha)", "1 Roundup 20 L (4 ha)", "2 Water 400 L (4 ha)",
          "2 Roundup 20 L (4 ha)", "3 Water 200 L (2 ha)", "3 Roundup 10 L (2 ha)"}},
        {"800 L: two full tanks",
         800,
         {"1 Water 400 L (5 ha)", "1 Roundup 25 L (5 ha)", "2 Water 400 L (5 ha)",
          "2 Roundup 25 L (5 ha)"}},
        {"300 L: one tank, no mix", 300, {}},
        {"1,100 L: decimals",
         1100,
         {"1 Water 400 L (3.64 ha)", "1 Roundup 18.18 L (3.64 ha)", "2 Water 400 L (3.64 ha)",
          "2 Roundup 18.18 L (3.64 ha)", "3 Water 300 L (2.73 ha)", "3 Roundup 13.64 L (2.73 ha)"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each tank takes its share of the 10 ha and the 50 L: 400 of 1,000 L is 4 ha and 20 L,
        // and the last 200 L is 2 ha and 10 L.
        EXPECT_EQ(Lines(BuildTankMixes({c.TotalWater, 400, "L"}, 10, products, Report)), c.Lines);
    }
    EXPECT_TRUE(BuildTankMixes({1000, 0, "L"}, 10, products, Report).empty()) << "no tank volume";
}
