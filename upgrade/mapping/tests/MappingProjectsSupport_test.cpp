// The upgrade log's lines for a sub-upgrader's result, whether a result changed the project,
// and a legacy project's settings file.

#include "accounting/tests/support/LedgerTestSupport.h"
#include "core/options/MvXMLFileStore.h"
#include "mapping/layers/Map.Utils.h"
#include "testing/QvTest.h"
#include "upgrade/mapping/Qv.DataUpgrade.MappingProjects.Support.h"
#include "upgrade/mapping/tests/MappingTestSupport.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Types.h"

#include <QFile>

#include <array>

#include <gtest/gtest.h>

namespace {

// Keeps each logged message as one string with its level in front, so a test can compare text,
// level and order in a single list. Levels other than plError all come out as "Info: ".
class TLines : public IQvUpgradeLogger
{
public:
    void Log(TLogLevel aLevel, const QString& aText) override
    {
        Lines << (aLevel == plError ? "Error: " : "Info: ") + aText;
    }
    QStringList Lines;
};

// Errors added to a result outweigh its stored status in the logged line: durSkipped with two
// errors is logged as "Result: Error", not "Result: Skipped". They also turn a skipped or not
// applicable result into a change, while a bare durError reports none. LogMappingUpgradeResult and
// MappingResultReportsChange are read from the same result, so a new status needs a row here for
// both.
TEST(MappingProjectsSupport, AResultIsLoggedAndReadForAChange)
{
    using S = TQvDataUpgradeStatus;
    struct TCase
    {
        S Stored;
        bool WithError;
        const char* Line;
        bool Change;
    };
    const TCase cases[] = {
        {S::durOk, false, "Result: Success", true},
        {S::durOk, true, "Result: Error", true},
        {S::durSkipped, false, "Result: Skipped", false},
        {S::durSkipped, true, "Result: Error", true},
        {S::durNotApplicable, false, "Result: Not applicable", false},
        {S::durNotApplicable, true, "Result: Error", true},
        {S::durError, false, "Result: Error", false},
        {S::durNone, false, "Result: Unknown", false},
    };
    for (const TCase& c : cases) {
        // Several rows share the line "Result: Error", so the status number is added to tell them
        // apart in a failure's trace.
        SCOPED_TRACE(c.Line + std::to_string(int(c.Stored)));
        auto result = NewDataUpgradeResult(c.Stored);
        QStringList expected;
        if (c.WithError) {
            result->AddError("first");
            result->AddError("second");
            expected << "Error: first"
                     << "Error: second";
        }
        // The note goes in after the errors, and the log must keep that order: errors first, then
        // user messages, then the result line last.
        result->AddUserMessage("note");
        expected << "Info: note" << QStringLiteral("Info: ") + c.Line;
        TLines log;
        LogMappingUpgradeResult(log, *result);
        EXPECT_EQ(log.Lines, expected);
        EXPECT_EQ(MappingResultReportsChange(*result), c.Change);
    }
}

// Follows one settings file through three contents and then a file that does not exist. Most
// values come back in the returned settings, but the measurement precision goes into the shared
// MapState, so it is checked there.
TEST(MappingProjectsSupport, AProjectsSettingsFileGivesItsSettings)
{
    const QString file = QvTest::TempPath("Farm/QvMapSettings.xml");
    const auto write = [&file](const QList<std::array<const char*, 3>>& aValues) {
        // Without the removal, values of the previous call would still be in the file, and the
        // checks for defaults below would read those instead.
        QFile::remove(file);
        TMvXMLFileStore store("FORMS", file);
        for (const auto& [section, name, value] : aValues)
            store.WriteString(section, name, value);
    };
    TLines log;
    // Zero differs from both precisions expected below, 3 and 1, so a load that did not write the
    // shared state would show.
    MapState().MapMeasurementPrecision = 0;

    write({{"cbAreaUnits", "ItemIndex", "1"},
           {"cbDistanceUnits", "ItemIndex", "2"},
           {"LabelSymbolZoom", "Active", "true"},
           {"LabelSymbolZoom", "BaseScale", "2500,5"},
           {"LabelSymbolZoom", "MinFontSize", "6"},
           {"LabelSymbolZoom", "MaxFontSize", "30"},
           {"Units", "MeasurementPrecision", "3"}});
    // The last argument is the decimal separator to expect: with a comma, "2500,5" reads as
    // 2500.5.
    auto settings = LoadMappingProjectSettings(file, log, u',');
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->AreaUnitsIndex, 1);
    EXPECT_EQ(settings->DistanceUnitsIndex, 2);
    EXPECT_TRUE(settings->LegacyLSZoomActive);
    EXPECT_DOUBLE_EQ(settings->LegacyLSZoomBaseScale, 2500.5);
    EXPECT_DOUBLE_EQ(settings->LegacyLSZoomMinFontSize, 6);
    EXPECT_DOUBLE_EQ(settings->LegacyLSZoomMaxFontSize, 30);
    EXPECT_EQ(MapState().MapMeasurementPrecision, 3);
    // A point reads as well where the dataset writes a comma.
    write({{"LabelSymbolZoom", "BaseScale", "1250.25"}});
    EXPECT_DOUBLE_EQ(LoadMappingProjectSettings(file, log, u',')->LegacyLSZoomBaseScale, 1250.25);

    // What does not read as a number takes its default; so does what is not there.
    write({{"cbAreaUnits", "ItemIndex", "ha"},
           {"LabelSymbolZoom", "Active", "yes"},
           {"LabelSymbolZoom", "BaseScale", "large"},
           {"LabelSymbolZoom", "MinFontSize", "4.5"},
           {"Units", "MeasurementPrecision", ""}});
    settings = LoadMappingProjectSettings(file, log);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->AreaUnitsIndex, 0);
    EXPECT_EQ(settings->DistanceUnitsIndex, 0);
    EXPECT_FALSE(settings->LegacyLSZoomActive);
    EXPECT_DOUBLE_EQ(settings->LegacyLSZoomBaseScale, 0);
    EXPECT_DOUBLE_EQ(settings->LegacyLSZoomMinFontSize, 4);
    // MaxFontSize is not in this second set of values, so its default 24 is expected and not the
    // 30 of the first file.
    EXPECT_DOUBLE_EQ(settings->LegacyLSZoomMaxFontSize, 24);
    // The default also goes into the shared state, where it replaces the 3 that the first load
    // left there.
    EXPECT_EQ(MapState().MapMeasurementPrecision, 1);
    // One log serves all the loads so far: a value that falls back to its default does so without
    // a line. The comparison for the missing file also relies on the log being empty here.
    EXPECT_TRUE(log.Lines.isEmpty());

    // Nothing writes this file. The load then gives a null result and one line at info level, not
    // an error.
    const QString missing = QvTest::TempPath("Home/QvMapSettings.xml");
    EXPECT_FALSE(LoadMappingProjectSettings(missing, log));
    EXPECT_EQ(log.Lines, QStringList{"Info: TfrmMvUpdate.LoadMappingProjectSettings: Mapping "
                                     "project settings file " +
                                     missing + " not found"});
}

class MappingObjectIdsTest : public TLedgerTest
{
protected:
    void SetUp() override
    {
        TLedgerTest::SetUp();
        // A skip raised in the base class only returns from its own SetUp, so it must be asked for
        // here before the tables are created.
        if (IsSkipped())
            return;
        CreateTables({"ObjectID"});
    }

    QStringList Objects() { return MapObjectRows(*fDb); }
};

TEST_P(MappingObjectIdsTest, EveryProjectHasOneEntryAmongTheObjects)
{
    // An entry of the same name but another type is there beforehand. It must neither count as the
    // project's entry nor be changed, so Farm ends with two rows, Farm/1 and Farm/2.
    fDb->Execute("INSERT INTO \"ObjectID\" (\"ObjectName\", \"ObjectType\") VALUES (?, ?)",
                 {"Farm", 2});
    TLines log;
    // Farm comes twice to show that a second call adds no second row, and the apostrophes show
    // that a name reaches the database unharmed.
    for (const char* name : {"Farm", "Home", "Farm", "O'Brien's"})
        UpdateMappingObjectIDs(name, *fDb, log);
    EXPECT_EQ(Objects(), (QStringList{"Farm/1", "Farm/2", "Home/1", "O'Brien's/1"}));
    EXPECT_TRUE(log.Lines.isEmpty());
}

QV_ON_EACH_ENGINE(MappingObjectIdsTest);

} // namespace
