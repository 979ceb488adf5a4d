#pragma once

// Shared by the writers' tests: the ledger fixture on each engine, the inputs the wizard would
// hand a writer for the fixture's year, and the comparison of a written file with the expected
// file kept beside these tests.
//
// QV_UPDATE_EXPECTED=1 in the environment writes the expected files instead of comparing them;
// a file so written must be read line by line against the format before it is committed.

#include "export/EExportObject.h"
#include "export/EMapP.h"
#include "export/tests/ExportTestSupport.h"
#include "export/writers/EExportWriters.h"
#include "testing/QvTest.h"
#include "testing/ledger/QvLedgerFixture.h"

#include "database/access/MvDB.h"
#include "database/schema/MvSchemaBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// The settings of a New Zealand dataset's locale.
inline TFormatSettings NzFormatSettings()
{
    TFormatSettings fs;
    fs.CurrencyString = QStringLiteral("$");
    fs.ShortDateFormat = QStringLiteral("d/MM/yyyy");
    fs.LongDateFormat = QStringLiteral("dddd, d MMMM yyyy");
    fs.ShortTimeFormat = QStringLiteral("h:mm AP");
    fs.LongTimeFormat = QStringLiteral("h:mm:ss AP");
    return fs;
}

class WriterFixtureTest : public DbEngineTest
{
protected:
    void SetUp() override
    {
        DbEngineTest::SetUp();
        if (IsSkipped())
            return;
        SetExportAborted(false);
        F = BuildLedgerFixture(*FDb, QCoreApplication::applicationDirPath() + "/../app/Template");
    }
    void TearDown() override
    {
        SetSchemaTemplateDir(QString());
        SetDataAccessTemplateDir(QString());
        SetExportAborted(false);
    }

    // The whole year but the month whose GST control dissection is missing; every account and
    // enterprise; the category map as the dataset holds it; GST accounts 894, 2110 and 2120.
    TExportInputs YearInputs(TExportType aType, const QString& aFileName)
    {
        Map = std::make_unique<TMapList>();
        Map->LoadFromFiles(aType, *FDb, true);
        TExportInputs in;
        in.OutputFileName = QvTest::TempPath(QStringLiteral("out/") + aFileName);
        in.Header = QStringLiteral("Farm year 2010-11");
        in.AccountCodesList = {QStringLiteral("%1;1000:Farm Cheque").arg(F.Cheque),
                               QStringLiteral("%1;1010:Farm Savings").arg(F.Savings),
                               QStringLiteral("%1;1020:Merchant Account").arg(F.Merchant)};
        in.MapList = Map.get();
        in.SelectedEnterpriseList = {QStringLiteral("0"), QString::number(F.Beef),
                                     QString::number(F.Sheep)};
        for (int m = 0; m < 12; ++m) {
            const TDateTime month = LedgerFixtureFirstMonth().IncMonth(m);
            if (month != F.BrokenPeriod)
                in.SelectedPeriodList.push_back(month);
        }
        in.LowDate = LedgerFixtureFirstMonth();
        in.HighDate = TDateTime::EncodeDate(2011, 3, 31);
        in.GSTAdjustAcc = QStringLiteral("894");
        in.GSTPaidAcc = QStringLiteral("2110");
        in.GSTCollectedAcc = QStringLiteral("2120");
        return in;
    }

    void Run(TExportType aType, const TExportInputs& aInputs)
    {
        RunExportWriter(aType, *FDb, NzFormatSettings(), aInputs);
    }

    TLedgerFixture F;
    std::unique_ptr<TMapList> Map;
};

// Compares the bytes of aPath with the expected file aName; with QV_UPDATE_EXPECTED=1 writes
// them there instead.
inline void ExpectSameAsExpected(const QString& aPath, const QString& aName)
{
    const QString expected = QStringLiteral(QV_EXPECTED_DIR "/") + aName;
    ASSERT_TRUE(QFile::exists(aPath)) << aPath.toStdString();
    const QByteArray written = QvTest::ReadFile(aPath);
    if (qEnvironmentVariableIntValue("QV_UPDATE_EXPECTED") == 1) {
        QFile out(expected);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << expected.toStdString();
        out.write(written);
        return;
    }
    ASSERT_TRUE(QFile::exists(expected)) << "no expected file " << expected.toStdString();
    const QByteArray want = QvTest::ReadFile(expected);
    if (written == want)
        return;
    const QList<QByteArray> a = written.split('\n');
    const QList<QByteArray> b = want.split('\n');
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QByteArray x = i < a.size() ? a[i] : QByteArray("<none>");
        const QByteArray y = i < b.size() ? b[i] : QByteArray("<none>");
        if (x != y) {
            ADD_FAILURE() << aName.toStdString() << " differs at line " << i + 1
                          << "\n  written:  " << x.toStdString()
                          << "\n  expected: " << y.toStdString();
            return;
        }
    }
}
