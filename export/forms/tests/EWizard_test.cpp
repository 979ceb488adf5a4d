/*
 * Runs the whole export wizard as a shown window and checks what it displays, asks, remembers and
 * passes to the writer. WizardTest opens a session and then a wizard on it, and WalkToSummary
 * fills the pages up to the last one. From there a test can put in its own writer or integrity
 * check before it clicks Finish. Message boxes are answered from Boxes->Answers, which has to be
 * filled before the click that raises them. WizardTypeTest repeats the walk for each export type,
 * and WizardRestoreTest replaces the registered dataset restore with a double that records how it
 * was called.
 */
#include "export/forms/tests/SessionTestSupport.h"

#include "export/forms/tests/IntegrityCheckTestSupport.h"
#include "export/forms/tests/PageTestSupport.h"

#include "backup/forms/PBackupH.h"
#include "core/base/MvExcept.h"
#include "database/access/ADatabaseProviderI.h"
#include "datasets/Qv.Globals.h"
#include "datasets/qvCommsDM.h"
#include "export/EMapP.h"
#include "export/forms/EAccountCodesF.h"
#include "export/forms/EAcctSelectF.h"
#include "export/forms/ECodeMapF.h"
#include "export/forms/EDatasetRestore.h"
#include "export/forms/EDateF.h"
#include "export/forms/EEnterpriseSelectF.h"
#include "export/forms/EOutputF.h"
#include "export/forms/EPageSupport.h"
#include "export/forms/ESourceF.h"
#include "export/forms/ESummaryF.h"
#include "export/forms/EWizardF.h"
#include "testing/ledger/QvSampleDataset.h"
#include "ui/controls/MvChecklist.h"
#include "ui/forms/MvValid.h"
#include "upgrade/ui/Qv.UI.IntegrityCheck.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusTipEvent>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

class WizardTest : public ExportSessionTest
{
protected:
    void SetUp() override
    {
        // The base comes first because the wizard's first page shows the data folder of the open
        // session.
        ExportSessionTest::SetUp();
        W = std::make_unique<TfrmWizard>();
        // The window must really be shown: isVisible is true for a child only inside a visible
        // window, and many checks below rely on it. The empty wait lets the pending show events
        // through.
        W->show();
        QTest::qWait(0);
    }
    void TearDown() override
    {
        // The wizard goes before the session it works on is taken down. A test may already have
        // reset or replaced W, and resetting an empty pointer does nothing.
        W.reset();
        ExportSessionTest::TearDown();
    }

    void Click(const char* aName)
    {
        QTest::mouseClick(Child<QPushButton>(*W, aName), Qt::LeftButton);
    }
    // Says nothing about success: an incomplete page keeps the wizard where it is, so callers
    // check PageIndex afterwards.
    void Next() { Click("btnForward"); }
    // Keys go to the focus and accelerators act only in the active window.
    void Activate()
    {
        W->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(W.get()));
    }
    // The wizard's current message, streamed into failed assertions so that the log tells why a
    // page was not left.
    QString Shown() const { return W->EMsg(); }

    // Format, file name and the account codes a user would give for the generic format.
    void WalkToSummary(const QString& aTarget)
    {
        // An ASSERT in this helper returns from the helper only, and the calling test carries on
        // from whatever page is then shown. The first failure in the log is the one to read.
        ASSERT_EQ(W->PageIndex(), TfrmWizard::pgDataFolder);
        Next();
        ASSERT_EQ(W->PageIndex(), TfrmWizard::pgTransferFormat) << Shown().toStdString();
        // Button 6 is the generic CSV format, so aTarget needs the extension CSV or the page will
        // refuse it.
        QTest::mouseClick(Child<QRadioButton>(*W, "rbtnFormat6"), Qt::LeftButton);
        auto* target = Child<QLineEdit>(*W, "edtTargetFile");
        target->clear();
        QTest::keyClicks(target, aTarget);
        Next();
        ASSERT_EQ(W->PageIndex(), TfrmWizard::pgMappingFile) << Shown().toStdString();
        Next();
        ASSERT_EQ(W->PageIndex(), TfrmWizard::pgMapCodes) << Shown().toStdString();
        Next();
        // The accounts page is left as it was filled, and so is the enterprises page further on:
        // both come up with entries ticked.
        ASSERT_EQ(W->PageIndex(), TfrmWizard::pgAccounts) << Shown().toStdString();
        Next();
        ASSERT_EQ(W->PageIndex(), TfrmWizard::pgAccountsCodes) << Shown().toStdString();
        auto* codes = Child<QTableWidget>(*W, "grdAccountCodes");
        // Column 2 holds the export code. The rows get 1000, 1010, 1020 and so on, which lets a
        // test tell from a code which row it came from.
        for (int row = 0; row < codes->rowCount(); ++row)
            codes->item(row, 2)->setText(QString::number(1000 + 10 * row));
        Next();
        ASSERT_EQ(W->PageIndex(), TfrmWizard::pgEnterprises) << Shown().toStdString();
        Next();
        ASSERT_EQ(W->PageIndex(), TfrmWizard::pgDateRange) << Shown().toStdString();
        // Ticks every month whatever the page proposed, so that a test can count on the whole list
        // of periods.
        W->DatePage()->List()->SelectAll(true);
        Next();
        ASSERT_EQ(W->PageIndex(), TfrmWizard::pgSummary) << Shown().toStdString();
    }

    std::unique_ptr<TfrmWizard> W;
};

TEST_F(WizardTest, AWalkOfTheNinePagesRunsTheChosenWriterWithWhatThePagesCollected)
{
    const QString target = QvTest::TempPath(QStringLiteral("out/Generic.CSV"));
    WalkToSummary(target);
    EXPECT_FALSE(Child<QPushButton>(*W, "btnForward")->isVisible());
    EXPECT_TRUE(Child<QPushButton>(*W, "btnFinish")->isVisible());
    QStringList summary;
    for (int i = 0; i < W->SummaryPage()->List()->topLevelItemCount(); ++i)
        summary << W->SummaryPage()->List()->topLevelItem(i)->text(0);
    // The rows follow the order of the pages: source, then format and file, then mapping. Only the
    // first five are compared, as the later ones depend on the data.
    EXPECT_EQ(summary.mid(0, 5), (QStringList{"SOURCE DIR", "TRANSFER FORMAT", "TRANSFER FILE",
                                              "USE EXISTING MAP FILE", "MAKE NEW MAP FILE"}));

    // The writer gets the pages' choices and the wizard closes with OK.
    int type = -1;
    TExportInputs seen;
    W->SetWriterRun([&](int aType, TDbDatabase&, const TFormatSettings&, const TExportInputs& in) {
        type = aType;
        seen = in;
        // The copy is read after the run, when the wizard has closed. The map is only pointed to,
        // so the pointer is dropped here and checked through the original argument.
        seen.MapList = nullptr;
        EXPECT_NE(in.MapList, nullptr);
        // Read inside the run, because the caption is "&Abort" only while a writer is at work; the
        // aborted-run test sees it go back to "&Cancel".
        EXPECT_EQ(Child<QPushButton>(*W, "btnCancel")->text(), "&Abort");
    });
    // Declines the integrity check that Finish offers before it starts the writer.
    Boxes->Answers = {"btnNo"};
    Click("btnFinish");
    EXPECT_EQ(type, int(etGenericCsv));
    EXPECT_EQ(seen.OutputFileName, target);
    // The generic format was given no description, and the header arrives empty.
    EXPECT_EQ(seen.Header, QString());
    // One entry for each of the three accounts. The first row was given 1000 + 10 * 0, hence
    // ";1000:" in the first entry.
    EXPECT_EQ(seen.AccountCodesList.size(), 3);
    EXPECT_TRUE(seen.AccountCodesList.first().contains(";1000:"))
        << seen.AccountCodesList.first().toStdString();
    EXPECT_EQ(seen.SelectedEnterpriseList.size(), 3);
    EXPECT_EQ(seen.SelectedPeriodList.size(), 12u);
    // All twelve months are ticked, so the low date is the first month of the ledger.
    EXPECT_EQ(seen.LowDate, LedgerFixtureFirstMonth());
    EXPECT_TRUE(seen.OverrideReference);
    EXPECT_FALSE(seen.GSTExclusive);
    EXPECT_EQ(W->result(), QDialog::Accepted);
    EXPECT_FALSE(W->isVisible());
}

} // namespace

namespace {

TEST_F(WizardTest, EachPageKeepsTheWizardAndSaysWhyWhenItIsNotComplete)
{
    // Page 0: a folder without a dataset.
    auto* folder = Child<QLineEdit>(*W, "edtSourceDirectory");
    const QString farm = folder->text();
    EXPECT_EQ(farm, QvSession()->DataDir_Long());
    folder->setText(QvTest::TempPath(QStringLiteral("Empty")));
    // The warning appears as soon as the text changes, before Next is pressed.
    EXPECT_TRUE(Child<QLabel>(*W, "lblFileWarning")->isVisible());
    Next();
    EXPECT_EQ(W->PageIndex(), TfrmWizard::pgDataFolder);
    EXPECT_EQ(W->EMsg(),
              "Cannot Find Quorvel data\rEnsure Directory selected contains \"Dataset.sqlite\"");
    EXPECT_TRUE(W->LocalMessage()->isVisible());
    folder->setText(farm);
    Next();
    ASSERT_EQ(W->PageIndex(), TfrmWizard::pgTransferFormat);

    // Page 1: the header a format needs, the file's name and its extension.
    auto* target = Child<QLineEdit>(*W, "edtTargetFile");
    const QString out = QvTest::TempPath(QStringLiteral("out/"));
    // Each case is a format to click, the two fields to fill and the message that must keep the
    // wizard on the page.
    const struct
    {
        const char* Format;
        QString Description;
        QString File;
        QString Message;
    } cases[] = {
        {"rbtnFormat0", QString(), out + "SOL_651.TFR",
         "Field not correctly filled\rDescription field must have a value"},
        {"rbtnFormat0", "Farm", out + "Data.csv",
         "Invalid file Name\rTransfer files must have a \"TFR\" Extention"},
        // The extension is the name's last one, not ".CSV" anywhere in it.
        {"rbtnFormat6", QString(), out + "Data.CSV.TFR",
         "Invalid file Name\rTransfer files must have a \"CSV\" Extention"},
        {"rbtnFormat6", QString(), out + "Da|ta.CSV",
         "Invalid file Name\rThe file name cannot hold the character \"|\"."},
        {"rbtnFormat6", QString(), out + "ledger.Err",
         "The transfer file \"" + out +
             "ledger.Err\" cannot be written: its error file would have the same name and "
             "overwrite it.\r\nPlease choose a file name whose extension is not \"Err\"."},
    };
    // The last case breaks two rules, as "Err" is not the extension of the CSV format either. The
    // message about the error file is the one expected: the error file of "ledger.Err" would be
    // "ledger.Err" itself.
    for (const auto& c : cases) {
        // The format is clicked first because choosing a type can rewrite the file name. The
        // fields are set afterwards so that the case's own values are what Next judges.
        QTest::mouseClick(Child<QRadioButton>(*W, c.Format), Qt::LeftButton);
        Child<QLineEdit>(*W, "edtDescription")->setText(c.Description);
        target->setText(c.File);
        Next();
        EXPECT_EQ(W->PageIndex(), TfrmWizard::pgTransferFormat) << c.File.toStdString();
        EXPECT_EQ(W->EMsg(), c.Message);
    }
    EXPECT_FALSE(QFile::exists(out + "ledger.Err")) << "nothing is written for a refused name";
    // The last case left the generic format chosen and the description empty, so a CSV name is all
    // that is needed to go on.
    target->setText(out + "Data.CSV");
    Next();
    ASSERT_EQ(W->PageIndex(), TfrmWizard::pgMappingFile);
    Next();
    ASSERT_EQ(W->PageIndex(), TfrmWizard::pgMapCodes);

    // Page 3: a sub-category without its package code.
    auto* map = Child<QTableWidget>(*W, "grdData");
    // Looks for the first row whose code can be edited, since some rows of the grid cannot be. The
    // row count is tested before item() is called, so the search ends cleanly when no row is
    // editable.
    int row = 0;
    while (row < map->rowCount() && !(map->item(row, 3)->flags() & Qt::ItemIsEditable))
        ++row;
    ASSERT_LT(row, map->rowCount());
    // The page came up with a code already in place. It is kept here and put back below, so that
    // the blank cell is the only thing wrong with the page.
    const QString code = map->item(row, 3)->text();
    map->item(row, 3)->setText(QString());
    Next();
    EXPECT_EQ(W->PageIndex(), TfrmWizard::pgMapCodes);
    // Only the heading is compared, because the rest of this message is not the subject here.
    EXPECT_TRUE(W->EMsg().startsWith("Invalid Codes Found")) << W->EMsg().toStdString();
    map->item(row, 3)->setText(code);
    Next();
    ASSERT_EQ(W->PageIndex(), TfrmWizard::pgAccounts) << W->EMsg().toStdString();

    // Pages 4 to 7: nothing ticked.
    W->AccountPage()->List()->SelectAll(false);
    Next();
    EXPECT_EQ(
        W->EMsg(),
        "No Selected Accounts\rYou must have at least one selected account before continuing");
    W->AccountPage()->List()->SelectAll(true);
    Next();
    ASSERT_EQ(W->PageIndex(), TfrmWizard::pgAccountsCodes);
    // Pressed with the codes untouched: unlike the sub-categories, the accounts have no codes
    // proposed for this format.
    Next();
    EXPECT_EQ(W->PageIndex(), TfrmWizard::pgAccountsCodes);
    EXPECT_EQ(W->EMsg(),
              "Invalid Codes Found\rPlease ensure all selected accounts have a valid export code");
    auto* codes = Child<QTableWidget>(*W, "grdAccountCodes");
    for (int r = 0; r < codes->rowCount(); ++r)
        codes->item(r, 2)->setText(QString::number(1000 + r));
    Next();
    ASSERT_EQ(W->PageIndex(), TfrmWizard::pgEnterprises);
    W->EnterprisePage()->List()->SelectAll(false);
    Next();
    EXPECT_EQ(W->EMsg(), "No Selected Enterprises\rYou must have at least one selected "
                         "Enterprises before continuing");
    W->EnterprisePage()->List()->SelectAll(true);
    Next();
    ASSERT_EQ(W->PageIndex(), TfrmWizard::pgDateRange);
    W->DatePage()->List()->SelectAll(false);
    Next();
    EXPECT_EQ(W->EMsg(),
              "No Selected Periods\rYou must have at least one selected period before continuing");
    EXPECT_EQ(W->PageIndex(), TfrmWizard::pgDateRange);
}

TEST_F(WizardTest, AFolderTypedOnTheFirstPageBecomesTheSessionsDataset)
{
    // Pages already filled from the first dataset are filled again from the other one.
    Next();
    Next();
    Next();
    Next();
    ASSERT_EQ(W->PageIndex(), TfrmWizard::pgAccounts) << W->EMsg().toStdString();
    // A QPointer turns null when its object is destroyed, so the check below proves that the page
    // itself has gone and was not merely filled again.
    const QPointer<TfrmEAcctSelect> accounts = W->AccountPage();
    for (int i = 0; i < 4; ++i)
        Click("btnBack");
    ASSERT_EQ(W->PageIndex(), TfrmWizard::pgDataFolder);

    BuildFolder(QStringLiteral("Other"));
    const QString other = Folder(QStringLiteral("Other"));
    Child<QLineEdit>(*W, "edtSourceDirectory")->setText(other);
    Next();
    ASSERT_EQ(W->PageIndex(), TfrmWizard::pgTransferFormat) << W->EMsg().toStdString();
    EXPECT_EQ(QvSession()->State(), qvsActive);
    // Compared as QDir, so that a difference in separators or a trailing slash does not count.
    EXPECT_EQ(QDir(QvSession()->DataDir_Long()), QDir(other));
    // Leaving the first page with another folder destroys the pages read from the old dataset.
    // AccountPage then gives null until that page is reached again, so its pointer must not be
    // kept across a change of folder.
    EXPECT_TRUE(accounts.isNull());
    EXPECT_EQ(W->AccountPage(), nullptr);
    Next();
    Next();
    Next();
    ASSERT_EQ(W->PageIndex(), TfrmWizard::pgAccounts) << W->EMsg().toStdString();
    EXPECT_GT(W->AccountPage()->Count(), 0);
}

TEST_F(WizardTest, TheSettingsOfARunComeBackOnTheNextRun)
{
    Next();
    QTest::mouseClick(Child<QRadioButton>(*W, "rbtnFormat6"), Qt::LeftButton);
    const QString folder = QvTest::TempPath(QStringLiteral("exports"));
    Child<QLineEdit>(*W, "edtTargetFile")->setText(folder + "/farm.CSV");
    QTest::mouseClick(Child<QRadioButton>(*W, "rbtnGSTExc"), Qt::LeftButton);
    QTest::mouseClick(Child<QCheckBox>(*W, "chkOverrideReference"), Qt::LeftButton);
    // The wizard is destroyed without Finish or Cancel. The choices are in the settings file all
    // the same, so an export need not be completed for them to be kept.
    W.reset();
    ASSERT_TRUE(QFile::exists(ExportSettingsFileName()));
    // The settings are filed under the name of the data folder, passed through SafeNameChars,
    // which keeps the choices made for one set of books apart from those of another.
    EXPECT_TRUE(QvTest::ReadFile(ExportSettingsFileName())
                    .contains(SafeNameChars(QvSession()->DataDir_Long()).toUtf8()));

    W = std::make_unique<TfrmWizard>();
    W->show();
    Next();
    EXPECT_TRUE(Child<QRadioButton>(*W, "rbtnFormat6")->isChecked());
    EXPECT_EQ(W->OutputPage()->ExportType(), int(etGenericCsv));
    // The folder is kept, the name is the format's own.
    EXPECT_EQ(Child<QLineEdit>(*W, "edtTargetFile")->text(), folder + "/Generic.CSV");
    EXPECT_TRUE(Child<QRadioButton>(*W, "rbtnGSTExc")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(*W, "chkOverrideReference")->isChecked());
    // The restored format also brings back the options panel that belongs to it, without a click
    // on the format.
    EXPECT_TRUE(Child<QWidget>(*W, "pnlGenericOptions")->isVisible());
}

TEST_F(WizardTest, AnAbortedRunLeavesNoTransferFileAndTheWizardOpen)
{
    const QString target = QvTest::TempPath(QStringLiteral("out/Generic.CSV"));
    WalkToSummary(target);
    int dissections = 0;
    bool barShown = false;
    // Builds a real TExportObject from the inputs, so the test covers how the writer itself cleans
    // up, while the callbacks give it a point at which to abort.
    W->SetWriterRun(
        [&](int, TDbDatabase& aDb, const TFormatSettings& aFs, const TExportInputs& in) {
            TExportObject writer(aDb, aFs);
            writer.Setup(in.OutputFileName, in.AccountCodesList, *in.MapList,
                         in.SelectedEnterpriseList, in.SelectedPeriodList, in.ProgessBar);
            writer.Run([&] {
                // Gives the error file a line before the walk begins; that file has to outlive the
                // abort.
                writer.ErrorFile().WriteLn(QStringLiteral("Export started"));
                writer.Walk([&] {
                    writer.TransferFile().WriteLn(writer.GetDescription());
                    // The user aborts once the bar shows how far the run has come.
                    ++dissections;
                    // The flag keeps the click to one. Without it, each further dissection with
                    // the bar visible would press Abort again.
                    if (!barShown && Child<QProgressBar>(*W, "ProgessBar")->isVisible()) {
                        barShown = true;
                        // Replaces the answers in the middle of the run. The "btnNo" queued below
                        // has been used for the integrity question by then, so this one meets the
                        // abort question.
                        Boxes->Answers = {"btnYes"};
                        QTest::mouseClick(Child<QPushButton>(*W, "btnCancel"), Qt::LeftButton);
                    }
                });
            });
        });
    Boxes->Answers = {"btnNo"};
    Click("btnFinish");
    // The click on Finish returns only after the abort has unwound the writer, so the results can
    // be checked straight away.
    EXPECT_TRUE(ExportAborted());
    EXPECT_GE(dissections, 1);
    EXPECT_EQ(Boxes->Last().Text, "Abort the export file construction?\rAnd return to the export "
                                  "wizard");
    // The two files part here: the half-written transfer file is removed, while the error file
    // stays for the user to read.
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(QFile::exists(ErrorFileName(target)));
    EXPECT_TRUE(W->isVisible());
    EXPECT_EQ(W->PageIndex(), TfrmWizard::pgSummary);
    EXPECT_EQ(Child<QPushButton>(*W, "btnCancel")->text(), "&Cancel");
    auto* bar = Child<QProgressBar>(*W, "ProgessBar");
    EXPECT_TRUE(barShown);
    EXPECT_FALSE(bar->isVisible()) << "the bar stands at " << bar->value();
    // One below the minimum is the value QProgressBar::reset leaves, for example -1 for a range
    // from 0. It shows that the bar was reset and not just hidden.
    EXPECT_EQ(bar->value(), bar->minimum() - 1);
}

TEST_F(WizardTest, AFailedRunSaysWhyAndLeavesNoBarStanding)
{
    WalkToSummary(QvTest::TempPath(QStringLiteral("out/Generic.CSV")));
    // Fails with the bar standing at 40, so the wizard has to clear the bar on the way out of an
    // exception and not only after a normal end.
    W->SetWriterRun([](int, TDbDatabase&, const TFormatSettings&, const TExportInputs& in) {
        in.ProgessBar->Show();
        in.ProgessBar->SetPercent(40);
        throw EMvException(QStringLiteral("The disk is full."));
    });
    // The first answer is for the integrity question, the second for the box that reports the
    // failure.
    Boxes->Answers = {"btnNo", ""};
    Click("btnFinish");
    EXPECT_EQ(Boxes->Last().Text, "The disk is full.");
    EXPECT_TRUE(W->isVisible());
    auto* bar = Child<QProgressBar>(*W, "ProgessBar");
    EXPECT_FALSE(bar->isVisible()) << "the bar stands at " << bar->value();
    EXPECT_EQ(bar->value(), bar->minimum() - 1);
}

TEST_F(WizardTest, DataThatFailsTheIntegrityCheckIsNotExported)
{
    const QString target = QvTest::TempPath(QStringLiteral("out/Generic.CSV"));
    WalkToSummary(target);
    // Stands in for the whole check: the function's result is taken as the number of errors, which
    // comes back in the text as "found 3 error(s)".
    W->SetIntegrityCheck([] { return 3; });
    Boxes->Answers = {"btnYes", ""};
    Click("btnFinish");
    EXPECT_TRUE(W->isVisible());
    EXPECT_EQ(W->PageIndex(), TfrmWizard::pgSummary);
    EXPECT_FALSE(QFileInfo::exists(target));
    // The user is told that nothing was written, and why.
    EXPECT_EQ(Boxes->Last().Title, "The transfer file was not created.");
    EXPECT_TRUE(Boxes->Last().Text.contains("found 3 error(s)"))
        << Boxes->Last().Text.toStdString();

    // The program's own window over a check that finds one error: the user runs it and closes
    // it, and nothing is written.
    RegisterIntegrityCheckWindow({TRecordCheck::Ok, TRecordCheck::Error});
    W->SetIntegrityCheck({});
    QString status;
    // Has to be set up before Finish is clicked, because the window opens and closes within that
    // click.
    WhenShown<TfrmIntegrityCheck>([&](TfrmIntegrityCheck& aForm) {
        QTest::mouseClick(Child<QPushButton>(aForm, "btnStart"), Qt::LeftButton);
        // Read before the form is closed and kept in a variable that outlives it. Of the two
        // records one is in error, hence "1 Error(s)".
        status = Child<QLabel>(aForm, "pnlStatus")->text();
        aForm.close();
    });
    Boxes->Answers = {"btnYes", ""};
    Click("btnFinish");
    EXPECT_EQ(status, "1 Error(s)");
    EXPECT_EQ(Boxes->Last().Title, "The transfer file was not created.");
    EXPECT_TRUE(W->isVisible());
    EXPECT_EQ(W->PageIndex(), TfrmWizard::pgSummary);
    EXPECT_FALSE(QFileInfo::exists(target));

    // Data that pass are exported.
    StandInRecords() = {TRecordCheck::Ok};
    WhenShown<TfrmIntegrityCheck>([](TfrmIntegrityCheck& aForm) {
        QTest::mouseClick(Child<QPushButton>(aForm, "btnStart"), Qt::LeftButton);
        aForm.close();
    });
    // One answer is enough this time: with no errors found there is no second box to close.
    Boxes->Answers = {"btnYes"};
    Click("btnFinish");
    // No writer was set in this test, so the program's own writer has made the file.
    EXPECT_TRUE(QFileInfo::exists(target));
}

TEST_F(WizardTest, AnExistingTransferFileIsOverwrittenOnlyWhenTheUserSaysSo)
{
    Next();
    // The name fits the first format, which is the one proposed, so only the existing file stands
    // between this page and the next.
    const QString target = QvTest::TempPath(QStringLiteral("SOL_651.TFR"));
    QvTest::WriteFile(target, "older run");
    Child<QLineEdit>(*W, "edtTargetFile")->setText(target);
    EXPECT_TRUE(Child<QLabel>(*W, "lablTargetWarning")->isVisible());
    // Lets the layout settle after the label has appeared; its width would otherwise be measured
    // too early.
    QTest::qWait(0);
    const auto* warning = Child<QLabel>(*W, "lablTargetWarning");
    // Compares the width of the text in the label's own font with the room inside the label. A
    // longer wording or a narrower page fails here.
    EXPECT_LE(warning->fontMetrics().horizontalAdvance(warning->text()),
              warning->contentsRect().width())
        << "the warning is shown whole";
    Boxes->Answers = {"btnNo"};
    Next();
    EXPECT_EQ(Boxes->Last().Title, "There is an existing transfer file.");
    // "No" keeps the page and the name, so the same Next can be pressed again and asks the
    // question anew.
    EXPECT_EQ(W->PageIndex(), TfrmWizard::pgTransferFormat);
    Boxes->Answers = {"btnYes"};
    Next();
    EXPECT_EQ(W->PageIndex(), TfrmWizard::pgMappingFile);
}

} // namespace

namespace {

TEST_F(WizardTest, GoingBackKeepsTheAccountSelectionAndTheHintBandShowsTheHint)
{
    Next();
    QTest::mouseClick(Child<QRadioButton>(*W, "rbtnFormat13"), Qt::LeftButton);
    Child<QLineEdit>(*W, "edtTargetFile")->setText(QvTest::TempPath("out/MYOB.TFR"));
    Next();
    Next();
    ASSERT_EQ(W->PageIndex(), TfrmWizard::pgMapCodes);
    Next();
    ASSERT_EQ(W->PageIndex(), TfrmWizard::pgAccounts) << W->EMsg().toStdString();
    // Row 1 is unticked and row 0 left alone, so that going back can be checked for both states.
    W->AccountPage()->List()->SetChecked(1, false);
    Next();
    ASSERT_EQ(W->PageIndex(), TfrmWizard::pgAccountsCodes);
    // The GST adjustment account of this format, preset each time the page is entered.
    auto* codes = Child<QTableWidget>(*W, "grdAccountCodes");
    // The last row is the adjustment account, which leaves two rows for the accounts still ticked.
    EXPECT_EQ(codes->rowCount(), 3);
    EXPECT_EQ(codes->item(codes->rowCount() - 1, 2)->text(), "894");
    Click("btnBack");
    ASSERT_EQ(W->PageIndex(), TfrmWizard::pgAccounts);
    EXPECT_FALSE(W->AccountPage()->List()->Checked(1));
    EXPECT_TRUE(W->AccountPage()->List()->Checked(0));

    QStatusTipEvent tip(QStringLiteral("To next page"));
    // Sent straight to the button, as Qt does when the pointer rests on it. A status tip event
    // that a widget does not handle passes up to its parents, which is how the window gets to show
    // it.
    QCoreApplication::sendEvent(Child<QPushButton>(*W, "btnForward"), &tip);
    EXPECT_EQ(Child<QLabel>(*W, "pnlBigHint")->text(), "To next page");
}

TEST_F(WizardTest, CancelClosesTheWizardOnlyWhenTheUserSaysSo)
{
    Boxes->Answers = {"btnNo"};
    Click("btnCancel");
    // The question comes before anything is closed: "No" leaves the window as it was, and only
    // "Yes" ends it with Rejected.
    EXPECT_EQ(Boxes->Last().Title, "Cancel the Export?");
    EXPECT_TRUE(W->isVisible());
    Boxes->Answers = {"btnYes"};
    Click("btnCancel");
    EXPECT_FALSE(W->isVisible());
    EXPECT_EQ(W->result(), QDialog::Rejected);
}

TEST_F(WizardTest, EscapeOnAPageAsksToCancelAndLeavesThePageShown)
{
    Activate();
    auto* field = Child<QLineEdit>(*W, "edtSourceDirectory");
    field->setFocus();
    Boxes->Answers = {"btnNo"};
    QTest::keyClick(field, Qt::Key_Escape);
    ASSERT_FALSE(Boxes->Shown.empty());
    EXPECT_EQ(Boxes->Last().Title, "Cancel the Export?");
    EXPECT_TRUE(W->isVisible());
    // Checked apart from the window, since the page is a form of its own inside the wizard and
    // Escape must not hide it and leave an empty frame.
    const QWidget* page = W->SourcePage();
    EXPECT_TRUE(page->isVisible());
    Boxes->Answers = {"btnYes"};
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(W->isVisible());
}

// The letter after the first single "&" of each caption of a visible button or of a label that
// leads to a control, with the captions that take it.
QMap<QChar, QStringList> Accelerators(const QWidget& aWindow)
{
    QStringList captions;
    // Hidden controls are passed over: letters may be used again on different pages, because only
    // what is visible together can clash.
    for (const QAbstractButton* button : aWindow.findChildren<QAbstractButton*>())
        if (button->isVisible())
            captions << button->text();
    // A label's "&" acts only when the label has a buddy to pass the focus to, so labels without
    // one take no letter.
    for (const QLabel* label : aWindow.findChildren<QLabel*>())
        if (label->isVisible() && label->buddy())
            captions << label->text();
    QMap<QChar, QStringList> letters;
    for (const QString& caption : captions) {
        // "&&" shows a plain ampersand and is no accelerator. "Save && &Exit" becomes "Save
        // &Exit" and gives E; without this step the first "&" found would be the wrong one.
        const QString text = QString(caption).remove(QStringLiteral("&&"));
        const qsizetype at = text.indexOf(u'&');
        // A lone "&" at the end of a caption has no letter after it and is left out. Letters are
        // put in upper case, so that "&n" and "&N" count as the same key.
        if (at >= 0 && at + 1 < text.size())
            letters[text.at(at + 1).toUpper()] << caption;
    }
    return letters;
}

TEST_F(WizardTest, EveryPageHasOneAcceleratorPerLetterAndAltNGoesOn)
{
    Activate();
    for (int page = TfrmWizard::pgDataFolder; page <= TfrmWizard::pgSummary; ++page) {
        ASSERT_EQ(W->PageIndex(), page) << Shown().toStdString();
        const QMap<QChar, QStringList> letters = Accelerators(*W);
        // Next takes N on every page but the last, where Finish takes F in its place.
        EXPECT_TRUE(letters.contains(page < TfrmWizard::pgSummary ? u'N' : u'F')) << page;
        // Each letter holds the captions that claim it, and two of them mean that the key no
        // longer presses one control directly. The failure names them both.
        for (auto it = letters.cbegin(); it != letters.cend(); ++it)
            EXPECT_EQ(it.value().size(), 1)
                << "page " << page << ": " << it.value().join(" / ").toStdString();
        // Three pages need input before they can be left: the format page, the account codes and
        // the months. The others go on with what they propose.
        if (page == TfrmWizard::pgTransferFormat) {
            QTest::mouseClick(Child<QRadioButton>(*W, "rbtnFormat6"), Qt::LeftButton);
            Child<QLineEdit>(*W, "edtTargetFile")
                ->setText(QvTest::TempPath(QStringLiteral("out/Generic.CSV")));
        } else if (page == TfrmWizard::pgAccountsCodes) {
            auto* codes = Child<QTableWidget>(*W, "grdAccountCodes");
            for (int row = 0; row < codes->rowCount(); ++row)
                codes->item(row, 2)->setText(QString::number(1000 + row));
        } else if (page == TfrmWizard::pgDateRange) {
            W->DatePage()->List()->SelectAll(true);
        }
        if (page < TfrmWizard::pgSummary) {
            // Sent to the window and not to a field, so that the accelerator is found whichever
            // control has the focus. If the page does not change, the assertion at the top of the
            // next round reports it.
            QTest::keyClick(W.get(), Qt::Key_N, Qt::AltModifier);
            // An accelerator clicks its button a moment later, as a pressed button comes up.
            WaitFor([&] { return W->PageIndex() != page; }, 2000);
        }
    }
}

TEST_F(WizardTest, EnterPressesNextOnEveryPageButInACellBeingEditedOnlyEndsTheEdit)
{
    Activate();
    // The focus is set first, because the key has to start from the control a user would be in.
    const auto enter = [](QWidget* aOn) {
        aOn->setFocus();
        QTest::keyClick(aOn, Qt::Key_Return);
    };
    enter(Child<QLineEdit>(*W, "edtSourceDirectory"));
    ASSERT_EQ(W->PageIndex(), TfrmWizard::pgTransferFormat) << Shown().toStdString();
    QTest::mouseClick(Child<QRadioButton>(*W, "rbtnFormat6"), Qt::LeftButton);
    auto* target = Child<QLineEdit>(*W, "edtTargetFile");
    target->setText(QvTest::TempPath(QStringLiteral("out/Generic.CSV")));
    enter(target);
    ASSERT_EQ(W->PageIndex(), TfrmWizard::pgMappingFile) << Shown().toStdString();
    enter(Child<QRadioButton>(*W, "rbtnNewMap"));
    ASSERT_EQ(W->PageIndex(), TfrmWizard::pgMapCodes) << Shown().toStdString();
    // The grid has the focus but no cell is being edited, so Enter goes on to the next page.
    enter(Child<QTableWidget>(*W, "grdData"));
    ASSERT_EQ(W->PageIndex(), TfrmWizard::pgAccounts) << Shown().toStdString();
    enter(W->AccountPage()->List());
    ASSERT_EQ(W->PageIndex(), TfrmWizard::pgAccountsCodes) << Shown().toStdString();

    auto* codes = Child<QTableWidget>(*W, "grdAccountCodes");
    for (int row = 0; row < codes->rowCount(); ++row) {
        TypeIntoCell(codes, row, 2, QString::number(1000 + row));
        // Checked after every cell: the key that ends an edit must not reach Next as well, or the
        // page would be left with the remaining rows empty.
        EXPECT_EQ(W->PageIndex(), TfrmWizard::pgAccountsCodes) << row;
        EXPECT_EQ(codes->item(row, 2)->text(), QString::number(1000 + row));
    }
    // The same table with all its edits ended: Enter now leaves the page.
    enter(codes);
    ASSERT_EQ(W->PageIndex(), TfrmWizard::pgEnterprises) << Shown().toStdString();
    enter(W->EnterprisePage()->List());
    ASSERT_EQ(W->PageIndex(), TfrmWizard::pgDateRange) << Shown().toStdString();
    W->DatePage()->List()->SelectAll(true);
    enter(W->DatePage()->List());
    ASSERT_EQ(W->PageIndex(), TfrmWizard::pgSummary) << Shown().toStdString();

    // On the last page Enter presses Finish.
    bool ran = false;
    W->SetWriterRun(
        [&](int, TDbDatabase&, const TFormatSettings&, const TExportInputs&) { ran = true; });
    Boxes->Answers = {"btnNo"};
    enter(Child<QWidget>(*W, "lstSummary"));
    EXPECT_TRUE(ran);
    EXPECT_EQ(W->result(), QDialog::Accepted);
}

TEST_F(WizardTest, TheFormatListComesFirstWhenTabbingAndTheChosenFormatHasTheFocus)
{
    Next();
    // Not the first format, so that a focus which merely lands on the first button would fail the
    // check below.
    QTest::mouseClick(Child<QRadioButton>(*W, "rbtnFormat2"), Qt::LeftButton);
    // Destroying the wizard stores the chosen format, and the new wizard then comes up with it.
    W.reset();
    W = std::make_unique<TfrmWizard>();
    W->show();
    // The new window has to be made active again, because QApplication::focusWidget gives null
    // while no window of the program has the focus.
    Activate();
    Next();
    ASSERT_EQ(W->PageIndex(), TfrmWizard::pgTransferFormat);
    auto* chosen = Child<QRadioButton>(*W, "rbtnFormat2");
    ASSERT_TRUE(chosen->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), chosen);

    QStringList order;
    for (int i = 0; i < 5; ++i) {
        // The key goes to whichever widget has the focus at that moment, since it moves with each
        // step.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    // The first Tab already leaves the formats, so the whole group is one stop. The two ledger
    // fields are stops as well, although this format may not use them.
    EXPECT_EQ(order, (QStringList{"edtDescription", "edtLedgerControlCode",
                                  "edtIntergrationPosting", "edtTargetFile", "btnTarget"}));
    // As many steps back as forward must return to the chosen button and not to another one of the
    // group.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), chosen);
}

} // namespace

namespace {

// A code that fits the mask of each export type.
QString CodeFittingMask(TExportType aType)
{
    // The one code is used for every sub-category and every account, so the walk also relies on
    // the pages accepting duplicates. A type not named here gets four digits; a new type with
    // another mask needs its own case, or its walk stops at the page for the codes.
    switch (aType) {
    case etSol651:
    case etSol64a:
    case etComparto:
        return QStringLiteral("ABC123");
    case etSol6:
        return QStringLiteral("123 45");
    case etXlon:
    case etXlon2:
    case etCeeData:
        return QStringLiteral("1/23.456-789");
    case etHandiSoft:
    case etHandiSoft2:
        return QStringLiteral("1234");
    case etAPS:
    case etApsGeneric:
        return QStringLiteral("100/12");
    default:
        return QStringLiteral("4100");
    }
}

// Adds a parameter, the number of the export type, to the plain fixture, so SetUp and the helpers
// are the same as in the other wizard tests.
class WizardTypeTest : public WizardTest, public ::testing::WithParamInterface<int>
{};

// The walk for every export type: the type's own header fields and codes, then Finish runs the
// writer of that type. A writer that this build does not have says so and writes nothing; one
// that it has writes the transfer file and its error file, and the wizard closes.
TEST_P(WizardTypeTest, EveryTypeIsWalkedToItsWriter)
{
    const auto type = TExportType(GetParam());
    const QString target = QvTest::TempPath(QStringLiteral("out/") + ExportTypeKeys[type] + '.' +
                                            TransferFileExtension(type));
    Next();
    // The position in the list can stand for the type because the fixture's books are offered
    // every type. The temporary behind constData lives until the end of the whole statement, so
    // the name stays valid during the call.
    QTest::mouseClick(Child<QRadioButton>(
                          *W, QStringLiteral("rbtnFormat%1").arg(int(type)).toLatin1().constData()),
                      Qt::LeftButton);
    Child<QLineEdit>(*W, "edtTargetFile")->setText(target);
    // Filled for every type, whether it uses the fields or not: setText works on a read-only field
    // too, so no case distinction is needed.
    Child<QLineEdit>(*W, "edtLedgerControlCode")->setText("AB");
    Child<QLineEdit>(*W, "edtIntergrationPosting")->setText("12");
    Next();
    Next();
    ASSERT_EQ(W->PageIndex(), TfrmWizard::pgMapCodes) << W->EMsg().toStdString();
    // The codes go straight into the list behind the page and not through the grid, which shows
    // one category at a time.
    TMapList& map = W->CodeMapPage()->MapList();
    for (int i = 0; i < int(map.Items().size()); ++i)
        map.UpDateItem(CodeFittingMask(type), i);
    // Two steps, over the code map and the accounts, whose ticks are left as proposed.
    Next();
    Next();
    ASSERT_EQ(W->PageIndex(), TfrmWizard::pgAccountsCodes) << W->EMsg().toStdString();
    auto* codes = Child<QTableWidget>(*W, "grdAccountCodes");
    for (int row = 0; row < codes->rowCount(); ++row)
        codes->item(row, 2)->setText(CodeFittingMask(type));
    Next();
    Next();
    W->DatePage()->List()->SelectAll(true);
    Next();
    ASSERT_EQ(W->PageIndex(), TfrmWizard::pgSummary) << W->EMsg().toStdString();

    int reached = -1;
    // Wraps the real writer: notes the type it was asked for, then hands everything on unchanged,
    // so the files come from the program's own code.
    W->SetWriterRun(
        [&](int aType, TDbDatabase& aDb, const TFormatSettings& aFs, const TExportInputs& in) {
            reached = aType;
            RunExportWriter(aType, aDb, aFs, in);
        });
    Boxes->Answers = {"btnNo"};
    Click("btnFinish");
    EXPECT_EQ(reached, int(type));
    // A wizard still open means that the run was refused, and then the reason must be the missing
    // writer and no other. A type whose writer fails for a different cause does not pass here.
    if (W->isVisible()) {
        EXPECT_EQ(Boxes->Last().Text, "This export type is not available in this build.");
        EXPECT_FALSE(QFile::exists(target));
    } else {
        EXPECT_EQ(W->result(), QDialog::Accepted);
        EXPECT_TRUE(QFile::exists(target));
        EXPECT_TRUE(QFile::exists(ErrorFileName(target)));
    }
}

// Range leaves out its end, so the numbers run from 0 to ExportTypeCount - 1, and a new type joins
// the test by itself.
INSTANTIATE_TEST_SUITE_P(Types, WizardTypeTest, ::testing::Range(0, ExportTypeCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // The number keeps the test names apart even where two types have the
                             // same key; GoogleTest needs them to be unique.
                             return ExportTypeKeys[info.param].toStdString() + '_' +
                                    std::to_string(info.param);
                         });

} // namespace

namespace {

// A restore that the test tells what to do, and that notes what it found.
class TRestoreDouble : public IQvDatasetRestore
{
public:
    bool RunDatasetRestore(const QString& aFolder) override
    {
        Folders << aFolder;
        // Taken while the restore is running, the one moment at which the dataset must be let go.
        // The layer is tested for null first, since it may not exist then.
        ConnectedDuring = CommsLayer() && CommsLayer()->SessionConnected();
        return Run(aFolder);
    }
    // Gives up unless a test puts in something else, so a restore never touches the folder by
    // default.
    std::function<bool(const QString&)> Run = [](const QString&) { return false; };
    QStringList Folders;
    // Starts as true, so that a check for false also fails when the restore was never run.
    bool ConnectedDuring = true;
};

// Notes every connect and disconnect of the dataset's session.
class TConnectionWatch : public ISessionStateListener
{
public:
    // Keeps the order of events: {false, true} means that the session was disconnected and then
    // connected again.
    void SessionStateChanged(bool aStarted) override { Changes.push_back(aStarted); }
    std::vector<bool> Changes;
};

class WizardRestoreTest : public WizardTest
{
protected:
    void SetUp() override
    {
        // The wizard exists before a test calls Register, so it has to look the restore up when
        // the button is pressed and not when it is built.
        WizardTest::SetUp();
        Restore = std::make_shared<TRestoreDouble>();
    }

    // The container as the program builds it, with or without the backup part's restore.
    void Register(bool aWithRestore)
    {
        // Resetting drops every registration, so the country service has to be put back along with
        // the restore. Build closes the set and comes last.
        ResetGlobalContainer();
        GlobalContainer().RegisterType<IQvDatasetCountry, TQvDatasetCountry>().AsSingleton();
        if (aWithRestore)
            GlobalContainer().RegisterInstance(Restore).Implements<IQvDatasetRestore>();
        GlobalContainer().Build();
    }

    // Clicks Restore with the answer to the warning; the session's connects and disconnects.
    std::vector<bool> ClickRestore(const QString& aAnswer)
    {
        TConnectionWatch watch;
        // The watch is a local object, so it must be taken off the list before the method returns,
        // or the session would go on calling a dead listener.
        CommsLayer()->RegisterSessionStateListener(&watch);
        Boxes->Answers = {aAnswer, ""};
        Click("btnRestore");
        // Asked for again and not kept from before the click, because the dataset is closed and
        // may not have come back.
        if (CommsLayer())
            CommsLayer()->UnregisterSessionStateListener(&watch);
        return watch.Changes;
    }

    std::shared_ptr<TRestoreDouble> Restore;
};

TEST_F(WizardRestoreTest, RestoreAsksFirstAndReopensTheRestoredDataset)
{
    Register(true);
    const QString farm = QvSession()->DataDir_Long();
    EXPECT_TRUE(Child<QPushButton>(*W, "btnRestore")->isVisible());

    // No: nothing is touched.
    EXPECT_TRUE(ClickRestore("btnNo").empty());
    EXPECT_EQ(Boxes->Last().Text,
              "WARNING\rAll Data in <" + farm + "> will be destroyed!\rDo you want to continue?");
    EXPECT_TRUE(Restore->Folders.isEmpty());

    // Pages read from the dataset before are read again from the restored one.
    Next();
    Next();
    Next();
    Next();
    ASSERT_EQ(W->PageIndex(), TfrmWizard::pgAccounts) << W->EMsg().toStdString();
    for (int i = 0; i < 4; ++i)
        Click("btnBack");

    // Yes: the session lets go of the dataset while the backup replaces it, then opens it.
    static QTemporaryDir backup;
    // The backup's folder is static, so the lambda below can use it without a capture, and it
    // stays until the program ends.
    ASSERT_TRUE(BuildSampleDataset(backup.path(), TemplateFolder()));
    Restore->Run = [](const QString& aFolder) {
        // The pattern also takes files whose names only begin like the dataset's, so nothing of
        // the old database is left beside the new one. They must go first in any case: QFile::copy
        // does not overwrite.
        for (const QString& name : QDir(aFolder).entryList({DatasetFileName + '*'}, QDir::Files))
            EXPECT_TRUE(QFile::remove(QDir(aFolder).filePath(name))) << name.toStdString();
        return QFile::copy(QDir(backup.path()).filePath(SampleDatasetAlias + '/' + DatasetFileName),
                           QDir(aFolder).filePath(DatasetFileName));
    };
    const std::vector<bool> changes = ClickRestore("btnYes");
    // Guards the two reads that follow. More changes may come later; what counts is that a
    // disconnect comes first and a connect second.
    ASSERT_GE(changes.size(), 2u);
    EXPECT_EQ(changes[0], false);
    EXPECT_EQ(changes[1], true) << "reconnected after the restore";
    EXPECT_EQ(Restore->Folders, QStringList{farm});
    EXPECT_FALSE(Restore->ConnectedDuring);
    ASSERT_EQ(QvSession()->State(), qvsActive);
    EXPECT_EQ(QDir(QvSession()->DataDir_Long()), QDir(farm));
    // The restored books give 64, while the farm's own give 61, as the next test checks. The
    // number therefore tells the backup from the old data, although the folder is the same.
    EXPECT_EQ(QvDataID()->CountryCode(), 64) << "the backup's books";
    EXPECT_FALSE(Child<QLabel>(*W, "lblFileWarning")->isVisible());
    // The accounts page filled before the restore has been dropped, just as after a change of
    // folder.
    EXPECT_EQ(W->AccountPage(), nullptr);
}

TEST_F(WizardRestoreTest, AFailedRestoreStillReconnectsTheDataset)
{
    const QString farm = QvSession()->DataDir_Long();
    // Each case gives the restore to register, if any, what it does and the message the user must
    // see; an empty message means that no text is checked.
    const struct
    {
        const char* Name;
        bool Registered;
        std::function<bool(const QString&)> Run;
        QString Message;
    } cases[] = {
        {"the backup form, closed unused", false, {}, QString()},
        {"a restore that gives up", true, [](const QString&) { return false; }, QString()},
        {"a restore that fails", true,
         [](const QString&) -> bool {
             // The lambda has no return statement, so its result type is written out to fit the
             // function it is stored in.
             throw EMvException(QStringLiteral("The archive is damaged"));
         },
         "The archive is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Register(c.Registered);
        // The first case has no function of its own. Copying the empty one would make a later call
        // throw, so the former one is kept.
        if (c.Run)
            Restore->Run = c.Run;
        // Boxes are not cleared between the cases, so the new ones are counted from here. With two
        // shown before, the warning is number 2, the error number 3, and the size at least 4.
        const size_t shown = Boxes->Shown.size();
        bool formShown = false;
        if (!c.Registered)
            WhenShown<TfrmMvBackup>([&formShown](TfrmMvBackup& aForm) {
                // Notes that the form came up and in which mode, then closes it unused. The
                // handler is set up before the click because the form opens within it.
                formShown = aForm.Mode() == 2;
                QTest::mouseClick(Child<QPushButton>(aForm, "btnClose"), Qt::LeftButton);
            });
        const std::vector<bool> changes = ClickRestore("btnYes");
        // The form must appear in the first case and in no other: a registered restore takes its
        // place.
        EXPECT_EQ(formShown, !c.Registered) << "the program's own restore is the backup form's";
        ASSERT_GE(changes.size(), 2u);
        EXPECT_EQ(changes[0], false);
        EXPECT_EQ(changes[1], true) << "reconnected after the restore";
        if (!c.Message.isEmpty()) {
            ASSERT_GE(Boxes->Shown.size(), shown + 2);
            EXPECT_EQ(Boxes->Shown[shown + 1].Text, c.Message);
        }
        ASSERT_EQ(QvSession()->State(), qvsActive);
        EXPECT_EQ(QDir(QvSession()->DataDir_Long()), QDir(farm));
        EXPECT_EQ(QvDataID()->CountryCode(), 61) << "the books as they were";
    }

    // A restore that leaves the folder without data: the program cannot go on.
    Register(true);
    // Removes the dataset and then reports failure, so there is nothing left to open again. This
    // comes last in the test because the session does not recover from it.
    Restore->Run = [](const QString& aFolder) {
        for (const QString& name : QDir(aFolder).entryList({DatasetFileName + '*'}, QDir::Files))
            QFile::remove(QDir(aFolder).filePath(name));
        return false;
    };
    ClickRestore("btnYes");
    EXPECT_EQ(Boxes->Last().Text, "Data not available. Ostrel will now exit...");
}

TEST_F(WizardTest, AMoveToAnotherMonitorIsPassedToThePagesThatLayOutTheirControls)
{
    // The pages are made as they are reached, so the walk has to come first for every one of them
    // to be found below.
    WalkToSummary(QvTest::TempPath(QStringLiteral("out/Generic.CSV")));
    std::map<QString, int> told;
    // Puts a counter on each form in place of the handler it had, so the test sees who is told and
    // how often, not how the controls are laid out.
    for (TMvFormBase* page : W->findChildren<TMvFormBase*>())
        page->OnAfterMonitorDpiChanged = [&told](TMvFormBase* aPage, int, int) {
            ++told[aPage->objectName()];
        };
    PassMonitorDpiChange(*W, 96, 192);
    // The whole map is compared: a page told twice fails, and so does one told that is not listed.
    // The output, mapping and summary pages are not expected here.
    EXPECT_EQ(told, (std::map<QString, int>{{"frmAccountCodes", 1},
                                            {"frmCodeMap", 1},
                                            {"frmDate", 1},
                                            {"frmEAcctSelect", 1},
                                            {"frmEnterpriseSelect", 1},
                                            {"frmSource", 1}}));
    // Painting has to be on again after the change, or the window would stay frozen at its old
    // size.
    EXPECT_TRUE(W->updatesEnabled());
    EXPECT_FALSE(Child<QPushButton>(*W, "btnBack")->icon().isNull());
    EXPECT_FALSE(Child<QPushButton>(*W, "btnForward")->icon().isNull());
    EXPECT_FALSE(Child<QPushButton>(*W, "btnRestore")->icon().isNull());
}

} // namespace
