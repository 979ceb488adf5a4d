/*
 * Drives the output, mapping and summary pages one at a time without the wizard around them, then
 * checks how the source page turns away damaged books. A test fills a page with Execute, changes
 * its controls by object name, and reads the outcome back through GetValid, Invalid, Summary and
 * the getters. Execute has to come first, because it puts in the proposals and clears what was
 * there before. Invalid gives a heading and an explanation joined by "\r", and Summary gives rows
 * of the form "condition|text", which the summary page splits again. Tests built on
 * ExportSessionTest share its session and its recorded message boxes.
 */
#include "export/forms/tests/SessionTestSupport.h"

#include "core/options/MvXMLFileStore.h"
#include "datasets/Qv.Globals.h"
#include "export/EExportTypes.h"
#include "export/forms/EMappingFileF.h"
#include "export/forms/EOutputF.h"
#include "export/forms/ESummaryF.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

class OutputPageTest : public ExportSessionTest
{
protected:
    QString Text(const char* aName) const
    {
        return Page->findChild<QLineEdit*>(QLatin1String(aName))->text();
    }
    // QLineEdit::setText sends textChanged but not textEdited, so this does not count as typing.
    // The typed-name test below uses key clicks for that reason.
    void SetText(const char* aName, const QString& aText)
    {
        Page->findChild<QLineEdit*>(QLatin1String(aName))->setText(aText);
    }
    // aPosition is the place in the list. It equals the type's number only while every type is
    // offered, so for a New Zealand dataset, which offers one entry, an export type must not be
    // passed here.
    void Choose(int aPosition)
    {
        QTest::mouseClick(
            Page->findChild<QRadioButton*>(QStringLiteral("rbtnFormat%1").arg(aPosition)),
            Qt::LeftButton);
    }

    // Made with the fixture object, so before SetUp has run. A test can therefore still open
    // another dataset, provided it does so before calling Execute.
    std::unique_ptr<TfrmOutput> Page = std::make_unique<TfrmOutput>();
};

TEST_F(OutputPageTest, WithoutSettingsTheFirstFormatAndItsFileInTheDefaultFolderAreProposed)
{
    const QString folder = QvTest::TempPath(QStringLiteral("docs"));
    Page->Execute(folder);
    EXPECT_EQ(Page->findChild<QGroupBox*>("rgrpFormat")->findChildren<QRadioButton*>().size(),
              ExportTypeCount);
    EXPECT_TRUE(Page->findChild<QRadioButton*>("rbtnFormat0")->isChecked());
    EXPECT_EQ(Text("edtTargetFile"), folder + "/SOL_651.TFR");
    EXPECT_TRUE(Page->findChild<QRadioButton*>("rbtnGSTInc")->isChecked());
    EXPECT_TRUE(Page->findChild<QCheckBox*>("chkOverrideReference")->isChecked());
    // The header of the transfer file is the dataset's identity.
    EXPECT_EQ(Text("edtDescription"), "Creek Farm Partnership TFN 123 456 789");
    EXPECT_FALSE(Page->findChild<QLineEdit*>("edtDescription")->isReadOnly());
    // Read-only for this format; the MAS 3 test sees the field open up once etSol6 is chosen.
    EXPECT_TRUE(Page->findChild<QLineEdit*>("edtLedgerControlCode")->isReadOnly());

    // A saved file name comes back as the chosen format's own name in the saved folder.
    Choose(etGenericCsv);
    SetText("edtTargetFile", folder + "/farm.CSV");
    // The old page is destroyed first. A plain assignment would construct the new page while the
    // old one was still alive.
    Page.reset();
    Page = std::make_unique<TfrmOutput>();
    Page->Execute(folder);
    Choose(etSol651);
    EXPECT_EQ(Text("edtTargetFile"), folder + "/SOL_651.TFR");
}

// A name the user typed is theirs: choosing a type again, or entering the page again, keeps it,
// the extension following the type; a name the user never gave still follows the type.
TEST_F(OutputPageTest, ATypedFileNameOutlivesTheTypeChosenAgain)
{
    const QString folder = QvTest::TempPath(QStringLiteral("docs"));
    Page->Execute(folder);
    auto* target = Page->findChild<QLineEdit*>("edtTargetFile");
    // Lays down the folder by code, puts the cursor at the end without selecting, and sends only
    // the name as keystrokes, so the page sees the name as the user's own.
    const auto type = [&](const QString& aName) {
        target->setText(folder + "/");
        target->end(false);
        QTest::keyClicks(target, aName);
    };
    type("Smith Farm.TFR");
    // This format is already chosen, so the click changes no type; it must not put SOL_651.TFR
    // back either.
    Choose(etSol651);
    EXPECT_EQ(Text("edtTargetFile"), folder + "/Smith Farm.TFR");
    Choose(etGenericCsv);
    EXPECT_EQ(Text("edtTargetFile"), folder + "/Smith Farm.CSV");
    Choose(etSol651);
    EXPECT_EQ(Text("edtTargetFile"), folder + "/Smith Farm.TFR");
    Page->Execute(folder);
    EXPECT_EQ(Text("edtTargetFile"), folder + "/Smith Farm.TFR");
    EXPECT_TRUE(Page->GetValid()) << Page->Invalid().toStdString();
    // An extension of the user's own is no transfer file's: the name stays whole.
    type("Smith.2025");
    Choose(etGenericCsv);
    EXPECT_EQ(Text("edtTargetFile"), folder + "/Smith.2025");

    // A second page on which nothing is typed: the click alone turns the proposed SOL_651.TFR into
    // Generic.CSV.
    auto untouched = std::make_unique<TfrmOutput>();
    untouched->Execute(folder);
    QTest::mouseClick(
        untouched->findChild<QRadioButton*>(QStringLiteral("rbtnFormat%1").arg(int(etGenericCsv))),
        Qt::LeftButton);
    EXPECT_EQ(untouched->GetFileName(), folder + "/Generic.CSV");
}

TEST_F(OutputPageTest, AFileNameIsRefusedNamingTheCharacterItCannotHold)
{
    const QString folder = QvTest::TempPath(QStringLiteral("docs"));
    Page->Execute(folder);
    Choose(etGenericCsv);
    // The character goes into the middle of a name that is otherwise valid, as in "Fa<rm.CSV", so
    // nothing else can cause the refusal. "#" is refused too, although Windows allows it in file
    // names.
    for (const char* c : {"\"", "<", ">", "?", "#", "*", "|", ":"}) {
        SetText("edtTargetFile", folder + "/Fa" + c + "rm.CSV");
        EXPECT_FALSE(Page->GetValid()) << c;
        EXPECT_EQ(Page->Invalid(), QStringLiteral("Invalid file Name\rThe file name cannot hold "
                                                  "the character \"%1\".")
                                       .arg(QLatin1String(c)));
    }
    // A blank name or a device's has no character to name.
    for (const char* name : {" .CSV", "CON.CSV"}) {
        SetText("edtTargetFile", folder + "/" + name);
        EXPECT_FALSE(Page->GetValid()) << name;
        EXPECT_EQ(Page->Invalid(),
                  "Invalid file Name\rPlease enter a valid file name before continuing");
    }
    SetText("edtTargetFile", folder + "/Farm.CSV");
    EXPECT_TRUE(Page->GetValid()) << Page->Invalid().toStdString();
}

TEST_F(OutputPageTest, TheMas3HeaderIsTheLedgerCodeThePostingAndTheDescription)
{
    Page->Execute(QvTest::TempPath(QStringLiteral("docs")));
    Choose(etSol6);
    EXPECT_FALSE(Page->findChild<QLineEdit*>("edtLedgerControlCode")->isReadOnly());
    SetText("edtLedgerControlCode", "AB");
    SetText("edtIntergrationPosting", "1x");
    EXPECT_FALSE(Page->GetValid());
    EXPECT_EQ(Page->Invalid(), "Field not correctly filled\rIntergration Posting field must have "
                               "a numeric value");
    SetText("edtIntergrationPosting", "12");
    SetText("edtDescription", "Farm");
    ASSERT_TRUE(Page->GetValid()) << Page->Invalid().toStdString();
    // "AB", eleven blanks, "12", one blank and "Farm" make 2 + 11 + 2 + 1 + 4 = 20 characters: the
    // posting ends at column 15 and the description starts at column 17.
    EXPECT_EQ(Page->Description(), "AB           12 Farm");
    EXPECT_EQ(Page->Description().size(), 20);
    EXPECT_EQ(Page->Summary(), (QStringList{"TRANSFER FORMAT|Solution6 MAS 3",
                                            "TRANSFER FILE|" + Page->GetFileName()}));
}

TEST_F(OutputPageTest, ANewZealandDatasetExportsOnlyToMyobAndStillNeedsADescription)
{
    BuildFolder(QStringLiteral("Kiwi"), QStringLiteral("en-NZ"));
    ASSERT_TRUE(OpenExportSessionOn(Folder(QStringLiteral("Kiwi"))));
    Page->Execute(QvTest::TempPath(QStringLiteral("docs")));
    const auto entries = Page->findChild<QGroupBox*>("rgrpFormat")->findChildren<QRadioButton*>();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first()->text(), "MYOB Accountants Office");
    // The one button stands at position 0, yet ExportType gives the type's own number and not the
    // position.
    EXPECT_EQ(Page->ExportType(), int(etMYOBOffice));
    EXPECT_TRUE(Text("edtTargetFile").endsWith("/MYOB.TFR"));
    SetText("edtDescription", QString());
    EXPECT_FALSE(Page->GetValid());
    EXPECT_EQ(Page->Invalid(), "Field not correctly filled\rDescription field must have a value");
}

TEST(MappingFilePage, OffersTheExistingMapOnlyWhenThereIsOneAndWarnsBeforeReplacingIt)
{
    TfrmMappingFile page;
    auto* existing = page.findChild<QRadioButton*>("rbtnUseExisting");
    auto* fresh = page.findChild<QRadioButton*>("rbtnNewMap");
    auto* warning = page.findChild<QLabel*>("lblWarning");
    // The second argument tells the page whether a map exists, so the path need not be a real
    // file; it is used for the warning's text.
    page.Execute("/data/Farm/CategMap.nx1", false);
    EXPECT_FALSE(existing->isEnabled());
    EXPECT_TRUE(fresh->isChecked());
    // The page is not shown in this test, so isVisible would be false for every child. isHidden
    // tells whether the label itself was hidden.
    EXPECT_TRUE(warning->isHidden());
    EXPECT_FALSE(page.GetUseExisting());
    EXPECT_EQ(page.Summary(),
              (QStringList{"USE EXISTING MAP FILE|FALSE", "MAKE NEW MAP FILE|TRUE"}));

    TfrmMappingFile mapped;
    existing = mapped.findChild<QRadioButton*>("rbtnUseExisting");
    fresh = mapped.findChild<QRadioButton*>("rbtnNewMap");
    warning = mapped.findChild<QLabel*>("lblWarning");
    mapped.Execute("/data/Farm/CategMap.nx1", true);
    EXPECT_TRUE(existing->isChecked());
    EXPECT_TRUE(warning->isHidden());
    fresh->click();
    EXPECT_FALSE(warning->isHidden());
    EXPECT_EQ(warning->statusTip(), "The Mapping file (/data/Farm/CategMap.nx1) already exists "
                                    "and will be over written if you proceed");
    existing->click();
    EXPECT_TRUE(warning->isHidden());
    EXPECT_TRUE(mapped.GetUseExisting());
}

TEST(SummaryPage, SplitsEachLineIntoItsConditionAndItsSummary)
{
    TfrmSummary page;
    page.AddString("SOURCE DIR|/data/Farm");
    page.AddList({"no condition", "A|b|c"});
    page.Execute();
    // Execute empties the list, so rows added before it are lost; the wizard has to call it first
    // and add the rows afterwards.
    EXPECT_EQ(page.List()->topLevelItemCount(), 0);
    page.AddString("SOURCE DIR|/data/Farm");
    page.AddList({"no condition", "A|b|c"});
    ASSERT_EQ(page.List()->topLevelItemCount(), 3);
    // A line without a bar has no condition: the first column stays empty and the whole text goes
    // into the second.
    EXPECT_EQ(page.List()->topLevelItem(1)->text(0), QString());
    EXPECT_EQ(page.List()->topLevelItem(1)->text(1), "no condition");
    EXPECT_EQ(page.List()->topLevelItem(2)->text(0), "A");
    // Only the first bar separates. "A|b|c" gives "A" and "b|c", and the bar left in the summary
    // is dropped, which makes "bc".
    EXPECT_EQ(page.List()->topLevelItem(2)->text(1), "bc");
    EXPECT_FALSE(page.getViewResult());
}

using SummaryPageSettings = ExportSessionTest;

TEST_F(SummaryPageSettings, ViewExportResultIsRememberedForTheNextExport)
{
    // Starts from the unticked default and flips it each round: the first round saves true, the
    // second finds true and saves false. The inner block destroys the page before the next one
    // reads the settings.
    for (const bool tick : {true, false}) {
        {
            TfrmSummary page;
            page.Execute();
            auto* view = page.findChild<QCheckBox*>("btnViewExport");
            ASSERT_NE(view->isChecked(), tick);
            QTest::mouseClick(view, Qt::LeftButton);
            ASSERT_EQ(page.getViewResult(), tick);
        }
        TfrmSummary next;
        next.Execute();
        // The file is read below with !tick as the default, so a missing entry fails the check and
        // cannot pass by chance.
        EXPECT_EQ(next.getViewResult(), tick);
        // It lies in the export settings file, beside the other pages' choices.
        EXPECT_EQ(
            TMvXMLFileStore(SafeNameChars(QvSession()->DataDir_Long()), ExportSettingsFileName())
                .ReadBool("Export", "ViewResult", !tick),
            tick);
    }
}

} // namespace

namespace {

// Typed on the first page, damaged books say so and what to do, in the box and beside the field:
// damaged further in, or in the catalogue of tables that the open itself reads.
TEST_F(ExportSessionTest, DamagedBooksTypedOnTheFirstPageSayTheyAreDamagedAndHowToGoOn)
{
    const struct
    {
        const char* Name;
        const char* Folder;
        std::function<void(const QString&)> Damage;
    } damages[] = {
        {"a page in the middle", "Broken",
         [](const QString& aFile) { QvTest::DamageDatabaseFile(aFile); }},
        {"a page of the table catalogue", "Broken catalogue",
         [](const QString& aFile) {
             // ASSERT_GT needs a function that returns nothing, which this lambda does. A failure
             // leaves the lambda only, and the test runs on.
             ASSERT_GT(QvTest::DamageTablePage(aFile, QStringLiteral("__qv_tabledefs")), 0);
         }},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.Name);
        const QString broken = Folder(QString::fromLatin1(damage.Folder));
        BuildFolder(QString::fromLatin1(damage.Folder));
        const QString file = QDir(broken).filePath(DatasetFileName);
        damage.Damage(file);
        // Taken after the damage and before the page opens the file, so that the comparison
        // further down shows any write made by the failed open.
        const QByteArray bytes = QvTest::ReadFile(file);
        TfrmSource page;
        page.Execute(QvSession()->DataDir_Long());
        page.findChild<QLineEdit*>(QStringLiteral("edtSourceDirectory"))->setText(broken);
        // Entering the folder raises no warning, since the dataset file is there. The damage comes
        // to light when GetValid opens it.
        EXPECT_TRUE(page.findChild<QLabel*>(QStringLiteral("lblFileWarning"))->isHidden());
        // Cleared in each round so that the count of one covers this attempt alone.
        Boxes->Shown.clear();
        EXPECT_FALSE(page.GetValid());
        EXPECT_EQ(page.Invalid(),
                  "The Quorvel data in this folder is damaged\rRestore the set of books "
                  "from a backup (the Restore... button) or select another set of books");
        ASSERT_EQ(Boxes->Shown.size(), 1u);
        EXPECT_EQ(Boxes->Last().Title,
                  "The set of books \"" + broken +
                      "\" is damaged and cannot be opened.\r\n\r\nRestore it from a backup, or "
                      "choose another set of books.");
        // The refused folder has not become the session's dataset, and the books open before are
        // not active either. Farm is opened again below, because the next round starts from an
        // open session.
        EXPECT_NE(QvSession()->State(), qvsActive);
        EXPECT_EQ(QvTest::ReadFile(file), bytes) << "the damaged file was written to";
        // The next books open as ever.
        ASSERT_TRUE(OpenExportSessionOn(Folder(QStringLiteral("Farm"))));
    }
}

} // namespace
