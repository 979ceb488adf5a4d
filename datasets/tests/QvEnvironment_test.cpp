#include "datasets/Qv.Environment.h"
#include "datasets/Qv.Session.h"

#include "core/options/MvXMLFileStore.h"
#include "testing/QvTest.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

QString StoredPredef(const QString& aCommon)
{
    TMvXMLFileStore store(QStringLiteral("Locations"),
                          QDir(aCommon).filePath(QStringLiteral("NetworkClientSettings.xml")));
    return store.ReadString(QStringLiteral("Locations"), QStringLiteral("Predef"),
                            QStringLiteral("<none>"));
}

void StorePredef(const QString& aCommon, const QString& aValue)
{
    TMvXMLFileStore store(QStringLiteral("Locations"),
                          QDir(aCommon).filePath(QStringLiteral("NetworkClientSettings.xml")));
    store.WriteString(QStringLiteral("Locations"), QStringLiteral("Predef"), aValue);
}

TEST(QuorvelEnvironment, ANetworkClientTakesItsPredefinedFolderFromItsSettingsWhenItExists)
{
    const QString common = QvTest::TempPath(QStringLiteral("common"));
    const QString shared = QvTest::TempPath(QStringLiteral("server/PREDEF"));
    ASSERT_TRUE(QDir().mkpath(common) && QDir().mkpath(shared));
    const QString standard = common + QStringLiteral("/PREDEF");

    // A local installation never reads the settings.
    StorePredef(common, shared);
    EXPECT_EQ(standard, PredefDirFor(common, false));
    // A network client takes the named folder, without its trailing separator.
    StorePredef(common, shared + u'/');
    EXPECT_EQ(shared, PredefDirFor(common, true));
    // An empty value takes the standard folder and stays as it is.
    StorePredef(common, QString());
    EXPECT_EQ(standard, PredefDirFor(common, true));
    // A folder that is gone is cleared from the settings.
    StorePredef(common, QvTest::TempPath(QStringLiteral("gone")));
    EXPECT_EQ(standard, PredefDirFor(common, true));
    EXPECT_EQ(QString(), StoredPredef(common));
}

TEST(QuorvelSession, TheBudgetProgramFindsItsDatasetInTheTwoParametersBeforeMU)
{
    struct TCase
    {
        QStringList Arguments;
        bool Found;
        QString Location;
        QString Alias;
    };
    const TCase cases[] = {
        {{"db.example:5432", "Farm", "-MU"}, true, "db.example:5432", "Farm"},
        {{"X", "db:5432", "Farm", "-MU", "-MU"}, true, "db:5432", "Farm"},
        // Only one parameter before it: the program's own name is never a location.
        {{"Farm", "-MU"}, false, "", ""},
        {{"db:5432", "Farm", "-mu"}, false, "", ""},
        {{}, false, "", ""},
    };
    for (const TCase& c : cases) {
        QString location, alias;
        EXPECT_EQ(c.Found,
                  TQuorvelSession::ParseBudgetCommandLineLocation(c.Arguments, location, alias))
            << c.Arguments.join(' ').toStdString();
        EXPECT_EQ(c.Location, location);
        EXPECT_EQ(c.Alias, alias);
    }
}

} // namespace
