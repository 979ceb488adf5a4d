/*
 * Runs the sample builder in temporary folders and opens the results to read them back. The first
 * test takes the builder through its three outcomes: a new build, a second call that changes
 * nothing, and a refusal where the folder holds something else. The others make the Australian
 * books and run the sample tool as a separate process. The templates and the tool are looked up
 * relative to the test program's folder, so the application has to be built beside it.
 */
#include "testing/ledger/QvSampleDataset.h"

#include "core/base/AVersionInfoP.h"
#include "core/base/MvExcept.h"
#include "platform/db/DbDatabase.h"
#include "testing/QvTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>

namespace {

// Without a row the result is invalid and reads as empty text or 0, which fails the comparisons
// made here.
QVariant Value(TDbDatabase& aDb, const QString& aSql)
{
    QSqlQuery q = aDb.Execute(aSql);
    return q.next() ? q.value(0) : QVariant();
}

TEST(SampleDataset, IsMadeOnceWholeWithItsIdentityAndNeverOverOtherFiles)
{
    const QString templates = QCoreApplication::applicationDirPath() + "/../app/Template";
    const QString location = QvTest::TempPath("Data");
    const QString folder = location + "/" + SampleDatasetAlias;

    ASSERT_TRUE(BuildSampleDataset(location, templates));
    // Hidden entries are listed as well, because the build folder's name starts with a dot and
    // would go unseen if it were left behind.
    EXPECT_EQ(QDir(location).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{SampleDatasetAlias})
        << "nothing of the build is left beside it";
    {
        // The block ends this database object before the file's time is read and the second build
        // is tried.
        TDbDatabase db;
        db.SetAliasPath(folder);
        db.Open();
        // The join also checks that the Dataset row points at the company, which reading the name
        // alone would not show.
        EXPECT_EQ(Value(db, "SELECT c.\"Name1\" FROM \"Company\" c JOIN \"Dataset\" d ON "
                            "d.\"PrimaryCompanyID\" = c.\"CompanyID\"")
                      .toString(),
                  SampleCompanyName);
        EXPECT_EQ(Value(db, "SELECT \"CreateVersion\" FROM \"Dataset\"").toString(),
                  GetProgramVersionInfo()->GetDataVersion()->ToDataVersionString());
        EXPECT_EQ(Value(db, "SELECT \"CountryCode\" FROM \"CompanyFinancials\"").toInt(), 64);
        EXPECT_GT(Value(db, "SELECT COUNT(*) FROM \"Transact\"").toInt(), 0);
    }

    // A second run finds it and leaves it alone.
    const QDateTime written = QFileInfo(folder + "/Dataset.sqlite").lastModified();
    EXPECT_FALSE(BuildSampleDataset(location, templates));
    // The false result does not prove that the file was left alone; its unchanged time does.
    EXPECT_EQ(QFileInfo(folder + "/Dataset.sqlite").lastModified(), written);

    // A folder of that name that holds something else is not built over.
    const QString other = QvTest::TempPath("Other");
    QDir(other).mkpath(SampleDatasetAlias);
    QvTest::WriteFile(other + "/" + SampleDatasetAlias + "/letter.txt", "keep me");
    EXPECT_THROW(BuildSampleDataset(other, templates), EMvException);
    // The exception alone does not show that the letter survived or that no dataset file was put
    // beside it.
    EXPECT_EQ(QDir(other + "/" + SampleDatasetAlias).entryList(QDir::Files),
              QStringList{"letter.txt"});
}

TEST(SampleDataset, CanBeMadeAsAnAustralianFarm)
{
    const QString templates = QCoreApplication::applicationDirPath() + "/../app/Template";
    const QString location = QvTest::TempPath("Data");
    ASSERT_TRUE(BuildSampleDataset(location, templates, TSampleCountry::Australia));
    TDbDatabase db;
    // The country and the folder name are separate arguments. The alias keeps its default here, so
    // the Australian books are in the folder "Sample Farm".
    db.SetAliasPath(location + "/" + SampleDatasetAlias);
    db.Open();
    EXPECT_EQ(Value(db, "SELECT \"Name1\" FROM \"Company\"").toString(),
              SampleCompanyNameAustralia);
    EXPECT_EQ(Value(db, "SELECT \"CountryCode\" FROM \"CompanyFinancials\"").toInt(), 61);
    EXPECT_GT(Value(db, "SELECT COUNT(*) FROM \"Transact\"").toInt(), 0);
}

// The run command's sample tool makes the New Zealand farm and the Australian one beside it, so
// that a newcomer can try every transfer format, and prints their folder.
TEST(SampleDataset, TheSampleToolMakesBothFarms)
{
    const QString location = QvTest::TempPath("Farms");
    QProcess tool;
    tool.start(QCoreApplication::applicationDirPath() + "/../app/qv_sample_dataset", {location});
    // The limit is in milliseconds, two minutes. The test stops here on a timeout, as the exit
    // code and the output count only once the tool has ended.
    ASSERT_TRUE(tool.waitForFinished(120000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    // Apart from surrounding white space the folder has to be the whole of the standard output, so
    // another message printed there fails the test.
    EXPECT_EQ(QString::fromUtf8(tool.readAllStandardOutput()).trimmed(), location);
    const struct
    {
        QString Alias;
        int Country;
    } farms[] = {{SampleDatasetAlias, 64}, {SampleDatasetAliasAustralia, 61}};
    for (const auto& farm : farms) {
        TDbDatabase db;
        db.SetAliasPath(location + "/" + farm.Alias);
        db.Open();
        EXPECT_EQ(Value(db, "SELECT \"CountryCode\" FROM \"CompanyFinancials\"").toInt(),
                  farm.Country)
            << farm.Alias.toStdString();
    }
}

} // namespace
