/*
 * Drives the legacy upgrade window through complete runs with small step lists, then asks the
 * program's own sequence which steps it would choose. The form tests put one dataset row at 5.02
 * in place, build the window with a test clock, run it, and read back the label, the log and the
 * stored version. The condition tests need no window: they call the steps' conditions on a context
 * and never run the steps. Expected step lists follow the order of the program's sequence.
 */
#include "core/base/AVersionInfoP.h"
#include "core/base/MvExcept.h"
#include "testing/QvEngineTest.h"
#include "ui/forms/MvMultiMessageDialogH.h"
#include "ui/forms/tests/UiTestSupport.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Sequence.h"
#include "upgrade/legacy/Qv.UI.DataUpgradeLegacy.h"
#include "upgrade/legacy/tests/LegacyTestSupport.h"

#include "core/crypto/MvEncryptP.h"
#include "database/schema/MvSchemaBuilder.h"
#include "datasets/Qv.DataIdent.h"

#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Data recorded at 5.02, upgraded by a program whose data version is 11.9.
class TOldDataEnvironment : public TFakeUpgradeEnvironment
{
public:
    using TFakeUpgradeEnvironment::TFakeUpgradeEnvironment;
    // The data version is fixed here and not read from the dataset, so it stays 5.02 even after a
    // run has written 11.9 to the table.
    std::shared_ptr<IQvVersion> GetDataVersion() const override
    {
        return std::make_shared<TQvVersion>(5, 2, 0, 0);
    }
    std::shared_ptr<IQvVersionInfo> GetTargetDataVersion() const override
    {
        return std::make_shared<TQvVersionInfo>(11, 9, 0, 0);
    }
};

class LegacyFormTest : public LegacyStepTest
{
protected:
    void SetUp() override
    {
        LegacyStepTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to stop by
        // itself before it touches the database.
        if (IsSkipped())
            return;
        // The dataset is left with a single row, because the tests read and update the table
        // without a WHERE clause.
        Sql(QStringLiteral("DELETE FROM \"Dataset\""));
        Sql(QStringLiteral("DELETE FROM \"Company\""));
        Sql(QStringLiteral("INSERT INTO \"Company\" (\"CompanyID\", \"Name1\") VALUES (1, ?)"),
            {"Glenrock Pastoral"});
        // This archive date differs from the default of Form, 2023-06-30, so a test can tell that
        // the run wrote the date.
        Sql(QStringLiteral("INSERT INTO \"Dataset\" (\"CreateVersion\", \"PrimaryCompanyID\", "
                           "\"ArchiveDate\") VALUES (?, 1, ?)"),
            {"5.02", QDate(2020, 1, 31)});
    }

    // Builds the window over the fixture's database without showing it. fDataID is read here, so a
    // test that needs an identity sets it before the call. The clock and pause functions keep a
    // pointer to the fixture, which outlives the form.
    std::unique_ptr<TfrmMvUpdate> Form(TQvLegacyUpgradeSequence aSequence,
                                       QDate aArchiveDate = QDate(2023, 6, 30))
    {
        TQvLegacyUpgradeFormSetup setup;
        setup.Environment = std::make_shared<TOldDataEnvironment>(fDb->DataFolder());
        setup.Log = fLogging->Logger;
        setup.Notes = fNotes;
        setup.UacSettings = TUacManagerSettings::FromKeys(UacTestKeys());
        setup.ArchiveDate = [aArchiveDate] { return aArchiveDate; };
        setup.Sequence = std::move(aSequence);
        setup.DataID = fDataID;
        // Each pause moves the closing delay's clock on by itself: no test waits for it.
        setup.Clock = [this] { return fNow; };
        // The clock moves by the full pause at once, and the count lets a test check how often the
        // form waited.
        setup.Pause = [this](int aMilliseconds) {
            fNow += aMilliseconds;
            ++fPauses;
        };
        return std::make_unique<TfrmMvUpdate>(nullptr, *fDb, std::move(setup));
    }

    // A step whose condition is always true and whose work is to append its name to fRan, which
    // then shows both which steps ran and in what order.
    TQvLegacyUpgradeStep Counted(const QString& aName)
    {
        return {-1, aName, [](const TQvLegacyUpgradeContext&) { return true; },
                [this, aName](TQvLegacyUpgradeContext&) { fRan << aName; }};
    }

    // The label is found by its object name, so the form must keep the name "lblProgress" for
    // these tests.
    static QString Progress(const TfrmMvUpdate& aForm)
    {
        return aForm.findChild<QLabel*>("lblProgress")->text();
    }

    // The version stored in the dataset now. This hides the base class's Version, which turns a
    // text into a version object; Context and ContextSetup still use that one.
    QString Version()
    {
        return Column(QStringLiteral("SELECT \"CreateVersion\" FROM \"Dataset\""));
    }

    // Shows the form modally; a form that stays open is closed after a while so the test ends.
    static int Exec(TfrmMvUpdate& aForm)
    {
        // The form is the timer's context object, so the timer dies with the form. A rejected form
        // returns 0, which fails the tests that expect 1 instead of hanging them.
        QTimer::singleShot(60000, &aForm, [&aForm] { aForm.reject(); });
        return aForm.exec();
    }

    // Names of the steps that ran, in running order.
    QStringList fRan;
    // Not owned: the identity belongs to the test and must outlive the form that receives it.
    TDataIdentification* fDataID = nullptr;
    // The form's time in milliseconds, moved on by the pauses alone.
    qint64 fNow = 0;
    int fPauses = 0;
};

TEST_P(LegacyFormTest, StartsOnceByItselfWritesTheVersionAndClosesWithOk)
{
    const auto form = Form({Counted("first"), Counted("second")});
    EXPECT_EQ(form->windowTitle(), "Database upgrading from 5.02 to 11.9");
    EXPECT_EQ(Exec(*form), 1);
    EXPECT_EQ(fRan, (QStringList{"first", "second"}));
    EXPECT_EQ(Progress(*form), "Upgrade completed");
    EXPECT_EQ(Version(), "11.9");
    // The first ten characters are the date; the cut drops a time part if the engine's text has
    // one.
    EXPECT_EQ(Column(QStringLiteral("SELECT \"ArchiveDate\" FROM \"Dataset\"")).left(10),
              "2023-06-30");
    EXPECT_TRUE(Lines().contains("Info: Upgrade finished")) << Lines().join('\n').toStdString();
    // The remote closing delay runs its sixteen half-second ticks on the form's clock.
    EXPECT_EQ(fPauses, Remote() ? 80 : 0);

    // Shown again, as after the notes window closes: nothing starts a second time.
    form->show();
    // Gives a start queued by the second show time to run; a repeat would bring fRan to more than
    // two names.
    QTest::qWait(50);
    QApplication::processEvents();
    EXPECT_EQ(fRan.size(), 2);
    form->hide();
}

TEST_P(LegacyFormTest, ADatasetWithoutArchiveDateKeepsNone)
{
    Sql(QStringLiteral("UPDATE \"Dataset\" SET \"ArchiveDate\" = NULL"));
    // The null QDate stands for a dataset that has no archive date, and it must arrive in the
    // table as NULL. The count below ties that to the new version in the same row.
    const auto form = Form({Counted("only")}, QDate());
    EXPECT_EQ(Exec(*form), 1);
    EXPECT_EQ(Column(QStringLiteral("SELECT COUNT(*) FROM \"Dataset\" WHERE \"ArchiveDate\" IS "
                                    "NULL AND \"CreateVersion\" = '11.9'")),
              "1");
}

TEST_P(LegacyFormTest, NotesAreShownBeforeTheFormCloses)
{
    TQvLegacyUpgradeStep note{
        -1, "note", [](const TQvLegacyUpgradeContext&) { return true; },
        [](TQvLegacyUpgradeContext& aContext) { aContext.AddNote(NoteSecurity, "Role kept"); }};
    const auto form = Form({note});
    QString shownTitle;
    QString shownText;
    bool formOpen = false;
    // Set up before Exec, which blocks until the form has closed. The form's visibility is read
    // while the notes dialog is still up, which proves the order of closing.
    WhenShown<TfrmMultiMessageDialog>([&](TfrmMultiMessageDialog& aDialog) {
        shownTitle = aDialog.windowTitle();
        shownText = aDialog.MessageText();
        formOpen = form->isVisible();
        aDialog.close();
    });
    EXPECT_EQ(Exec(*form), 1);
    EXPECT_EQ(shownTitle, "Data Upgrade Notes");
    EXPECT_TRUE(shownText.contains("User Management & Security")) << shownText.toStdString();
    EXPECT_TRUE(shownText.contains("Role kept")) << shownText.toStdString();
    EXPECT_TRUE(formOpen);
}

TEST_P(LegacyFormTest, AFailingStepLeavesTheFormOpenWithItsReason)
{
    struct Case
    {
        const char* Name;
        std::function<void()> Raise;
        const char* Reason;
    };
    // One exception of the platform's type and one standard exception: both must end in the same
    // "Upgrade failed: " text with their own reason.
    const Case cases[] = {
        {"platform", [] { throw EQvException(QStringLiteral("Broken table")); }, "Broken table"},
        {"other", [] { throw std::runtime_error("out of memory"); }, "out of memory"},
    };
    for (const Case& c : cases) {
        // Both cases share the fixture, so the names of the previous round have to go. The log is
        // kept, but the two reasons differ, so an old line cannot satisfy the later check.
        fRan.clear();
        TQvLegacyUpgradeStep failing{5, "failing",
                                     [](const TQvLegacyUpgradeContext&) { return true; },
                                     [&c](TQvLegacyUpgradeContext&) { c.Raise(); }};
        const auto form = Form({Counted("before"), failing, Counted("after")});
        // Shown without exec, because a failed form stays open and exec would not return until
        // something closed it.
        form->show();
        const QString expected = QStringLiteral("Upgrade failed: ") + QLatin1String(c.Reason);
        QTRY_COMPARE_WITH_TIMEOUT(Progress(*form), expected, 30000);
        // Lets further events run after the failure text appears, so a form that closed itself a
        // moment later would be noticed.
        QTest::qWait(20);
        EXPECT_TRUE(form->isVisible()) << c.Name;
        EXPECT_EQ(form->ExitResult(), 7) << c.Name;
        // The step after the failing one must not run, and the stored version must stay at 5.02 so
        // that the dataset still counts as old.
        EXPECT_EQ(fRan, QStringList{"before"}) << c.Name;
        EXPECT_EQ(Version(), "5.02") << c.Name;
        EXPECT_TRUE(Lines().contains("Error: " + expected)) << Lines().join('\n').toStdString();
        // The close box ends it, with a result other than OK.
        form->close();
        EXPECT_NE(form->result(), 1) << c.Name;
    }
}

TEST_P(LegacyFormTest, TheStepsGetTheOpenIdentityTheOverallBarAndTheSessionPasswords)
{
    SetConfig(QStringLiteral("SecurityLevel"), QStringLiteral("Standard"));
    // Written by version 5, in its cipher's form.
    TMvEncrypt cipher(UacTestKeys().StringCipherKey());
    // Has to come before the encoding below, which otherwise would not write the key in version
    // 5's form.
    cipher.EncryptionForVersion5();
    SetConfig(QStringLiteral("DBKey"), cipher.EncodeToString(QStringLiteral("farm key")));
    TDataIdentification identity;
    fDataID = &identity;
    TQvLegacyUpgradeStep remember;
    // The real step is taken from the program's sequence, so the test depends on its actual bar
    // position and work and not on a copy.
    for (const TQvLegacyUpgradeStep& step : LegacyUpgradeSequence())
        if (step.Name == "RememberOverallProgress")
            remember = step;
    ASSERT_EQ(remember.Bar, 86);
    const TDataIdentification* seen = nullptr;
    int halfWay = -1;
    QProgressBar* overall = nullptr;
    // Captures the local variables by reference: overall is still null here and is filled once the
    // form exists, before Exec runs the step.
    TQvLegacyUpgradeStep usage{-1, "usage", [](const TQvLegacyUpgradeContext&) { return true; },
                               [&](TQvLegacyUpgradeContext& aContext) {
                                   seen = aContext.DataID();
                                   aContext.ShowOverallProgress(1, 2);
                                   halfWay = overall->value();
                               }};
    // The remembering step goes first, so the overall bar stands at 86 when the second step
    // reports 1 of 2.
    const auto form = Form({remember, usage});
    overall = form->findChild<QProgressBar*>("pbOverall");
    ASSERT_NE(overall, nullptr);
    // The password is already there before the form is run, decoded from the stored DBKey.
    EXPECT_EQ(form->SessionPasswords(), QStringList{"farm key"});
    EXPECT_EQ(Exec(*form), 1);
    EXPECT_EQ(seen, &identity);
    // Half of the usage costs: half way from 86 to the bar's end.
    EXPECT_EQ(halfWay, 93);
}

QV_ON_EACH_ENGINE(LegacyFormTest);

// Which version-gated steps the form calls, per recorded version and switch "F".
class LegacyConditionsTest : public LegacyStepTest
{};

TEST_P(LegacyConditionsTest, TheVersionBoundsAndTheForceSwitchChooseTheGatedSteps)
{
    // Kept in the order of the program's sequence, since the lists are compared element by
    // element. A step moved in the sequence has to move here too.
    const QStringList gated{"UpgradeTableFileFormat",   "InsertMissingMobBornRecords",
                            "FixUndatedTransactions",   "PopulateCurrencyFormat",
                            "UpdateCropAreas",          "RemoveUnmovedAnimalsFromMobMoveCounts",
                            "UpdateAnimalCreateDates",  "ClearEventsDayFraction",
                            "FixLivestockReportsUMS",   "SecurePermissionData",
                            "FixAnimalWeightRecords",   "ExpandPaymentTerms",
                            "ValidateHarvestYieldData", "CopyFinancialRatioTemplates",
                            "CheckFuelTaxRates",        "FixApplyProductsForSplitAnimals",
                            "RecalculateDissectPrices", "SecureNotesTables"};
    // The gated names without the given ones, order kept; gated itself is not changed.
    const auto allBut = [&gated](const QStringList& aLeftOut) {
        QStringList names = gated;
        for (const QString& name : aLeftOut)
            names.removeAll(name);
        return names;
    };
    // The steps bound by the recorded version alone; "F" leaves them be.
    const QStringList versionOnly{"PopulateCurrencyFormat", "ClearEventsDayFraction",
                                  "FixLivestockReportsUMS", "CheckFuelTaxRates"};
    struct Case
    {
        const char* Recorded;
        bool Force;
        QStringList Expected;
    };
    // Neighbouring rows enclose a bound: InsertMissingMobBornRecords is called at 5.50 but not at
    // 5.79, so its limit lies between them. Some steps have a lower bound as well: without "F",
    // ValidateHarvestYieldData is called at 7.0 but not at 5.79 or 8.0. With "F", 8.0 still gets
    // CheckFuelTaxRates because its version qualifies, while 9.4 loses all four steps of
    // versionOnly.
    const Case cases[] = {
        {"5.02", false, allBut({"ValidateHarvestYieldData", "CheckFuelTaxRates"})},
        {"5.50", false, allBut({"ValidateHarvestYieldData", "CheckFuelTaxRates"})},
        {"5.79", false,
         allBut({"InsertMissingMobBornRecords", "UpdateAnimalCreateDates",
                 "ValidateHarvestYieldData", "CheckFuelTaxRates"})},
        {"7.0",
         false,
         {"RemoveUnmovedAnimalsFromMobMoveCounts", "ValidateHarvestYieldData",
          "CopyFinancialRatioTemplates", "FixApplyProductsForSplitAnimals",
          "RecalculateDissectPrices", "SecureNotesTables"}},
        {"8.0",
         false,
         {"CheckFuelTaxRates", "FixApplyProductsForSplitAnimals", "RecalculateDissectPrices",
          "SecureNotesTables"}},
        {"9.4", false, {}},
        {"5.02", true, allBut({"CheckFuelTaxRates"})},
        {"8.0", true,
         allBut({"PopulateCurrencyFormat", "ClearEventsDayFraction", "FixLivestockReportsUMS"})},
        {"9.4", true, allBut(versionOnly)},
    };
    const TQvLegacyUpgradeSequence sequence = LegacyUpgradeSequence();
    for (const Case& c : cases) {
        // The environment is 9.4 throughout, so the recorded version and the switch are all that
        // vary between cases.
        const TQvLegacyUpgradeContext context =
            Context(QString::fromLatin1(c.Recorded), "9.4", c.Force);
        QStringList called;
        for (const TQvLegacyUpgradeStep& step : sequence)
            if (gated.contains(step.Name) && step.Condition(context))
                called << step.Name;
        EXPECT_EQ(called, c.Expected)
            << c.Recorded << (c.Force ? " F" : "") << ": " << called.join(',').toStdString();
    }
}

TEST_P(LegacyConditionsTest, TablesAndFieldsDecideTheFlaggedSteps)
{
    // Old data: no table AnimalLocationChange (nor its view), Role without Flags, StrBa missing.
    DropAnimalLocationView(*fDb);
    // The view is dropped before its table because an engine can refuse to drop a table that a
    // view depends on.
    Sql(QStringLiteral("DROP TABLE \"AnimalLocationChange\""));
    Sql(QStringLiteral("DROP TABLE \"StrBa\""));
    TQvLegacyUpgradeContext context = Context("5.02", "5.02");
    // Both decisions come after the tables are dropped and before a condition is asked: they set
    // the flags from the versions and from the tables found at that moment.
    context.DecideVersionConditions();
    context.DecideTableConditions();
    QStringList called;
    const QStringList flagged{"PopulateAnimalLocationChanges", "ResolveUnknownPaddocks",
                              "RenameAnimalLocationTable",     "CreateOpeningMobLocations",
                              "MigrateStorageBatches",         "MigrateLivestockTests",
                              "UpdateInventoryUsageCosts",     "UpdateMapObjectImages"};
    for (const TQvLegacyUpgradeStep& step : LegacyUpgradeSequence())
        if (flagged.contains(step.Name) && step.Condition(context))
            called << step.Name;
    // In sequence order, which is why MigrateLivestockTests precedes MigrateStorageBatches here
    // but not in flagged. UpdateMapObjectImages is asked as well and must stay out.
    EXPECT_EQ(called, (QStringList{"PopulateAnimalLocationChanges", "ResolveUnknownPaddocks",
                                   "RenameAnimalLocationTable", "CreateOpeningMobLocations",
                                   "MigrateLivestockTests", "MigrateStorageBatches",
                                   "UpdateInventoryUsageCosts"}));
}

QV_ON_EACH_ENGINE(LegacyConditionsTest);

} // namespace
