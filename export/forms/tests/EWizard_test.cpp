#include "export/forms/tests/SessionTestSupport.h"

#include "export/EMapP.h"
#include "export/forms/EAccountCodesF.h"
#include "export/forms/EAcctSelectF.h"
#include "export/forms/EDateF.h"
#include "export/forms/EEnterpriseSelectF.h"
#include "export/forms/EOutputF.h"
#include "export/forms/ESummaryF.h"
#include "export/forms/EWizardF.h"
#include "ui/controls/MvChecklist.h"
#include "ui/forms/MvValid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

template <class T> T* Child(const QWidget& aParent, const char* aName)
{
    T* child = aParent.findChild<T*>(QLatin1String(aName));
    EXPECT_NE(child, nullptr) << aName;
    return child;
}

class WizardTest : public ExportSessionTest
{
protected:
    void SetUp() override
    {
        ExportSessionTest::SetUp();
        W = std::make_unique<TfrmWizard>();
        W->show();
        QTest::qWait(0);
    }
    void TearDown() override
    {
        W.reset();
        ExportSessionTest::TearDown();
    }

    void Click(const char* aName)
    {
        QTest::mouseClick(Child<QPushButton>(*W, aName), Qt::LeftButton);
    }
    void Next() { Click("btnForward"); }
    QString Shown() const { return W->LocalMessage()->Label()->text(); }

    // Format, file name and the account codes a user would give for the generic format.
    void WalkToSummary(const QString& aTarget)
    {
        ASSERT_EQ(W->PageIndex(), TfrmWizard::pgDataFolder);
        Next();
        ASSERT_EQ(W->PageIndex(), TfrmWizard::pgTransferFormat) << Shown().toStdString();
        QTest::mouseClick(Child<QRadioButton>(*W, "rbtnFormat6"), Qt::LeftButton);
        auto* target = Child<QLineEdit>(*W, "edtTargetFile");
        target->clear();
        QTest::keyClicks(target, aTarget);
        Next();
        ASSERT_EQ(W->PageIndex(), TfrmWizard::pgMappingFile) << Shown().toStdString();
        Next();
        ASSERT_EQ(W->PageIndex(), TfrmWizard::pgMapCodes) << Shown().toStdString();
        Next();
        ASSERT_EQ(W->PageIndex(), TfrmWizard::pgAccounts) << Shown().toStdString();
        Next();
        ASSERT_EQ(W->PageIndex(), TfrmWizard::pgAccountsCodes) << Shown().toStdString();
        auto* codes = Child<QTableWidget>(*W, "grdAccountCodes");
        for (int row = 0; row < codes->rowCount(); ++row)
            codes->item(row, 2)->setText(QString::number(1000 + 10 * row));
        Next();
        ASSERT_EQ(W->PageIndex(), TfrmWizard::pgEnterprises) << Shown().toStdString();
        Next();
        ASSERT_EQ(W->PageIndex(), TfrmWizard::pgDateRange) << Shown().toStdString();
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
    EXPECT_EQ(summary.mid(0, 5), (QStringList{"SOURCE DIR", "TRANSFER FORMAT", "TRANSFER FILE",
                                              "USE EXISTING MAP FILE", "MAKE NEW MAP FILE"}));

    // The generic writer is not part of this build: the run reaches it and says so.
    Boxes->Answers = {"btnNo", ""};
    Click("btnFinish");
    ASSERT_EQ(Boxes->Shown.size(), 2u);
    EXPECT_EQ(Boxes->Shown[0].Title,
              "Check the integrity of the data before creating the transfer file?");
    EXPECT_EQ(Boxes->Shown[1].Text, "This export type is not available in this build.");
    EXPECT_TRUE(W->isVisible());
    EXPECT_EQ(Child<QPushButton>(*W, "btnCancel")->text(), "&Cancel");
    EXPECT_FALSE(QFile::exists(target));

    // A writer that is there gets the pages' choices and the wizard closes with OK.
    int type = -1;
    TExportInputs seen;
    W->SetWriterRun([&](int aType, TDbDatabase&, const TFormatSettings&, const TExportInputs& in) {
        type = aType;
        seen = in;
        seen.MapList = nullptr;
        EXPECT_NE(in.MapList, nullptr);
        EXPECT_EQ(Child<QPushButton>(*W, "btnCancel")->text(), "&Abort");
    });
    Boxes->Answers = {"btnNo"};
    Click("btnFinish");
    EXPECT_EQ(type, int(etGenericCsv));
    EXPECT_EQ(seen.OutputFileName, target);
    EXPECT_EQ(seen.Header, QString());
    EXPECT_EQ(seen.AccountCodesList.size(), 3);
    EXPECT_TRUE(seen.AccountCodesList.first().contains(";1000:"))
        << seen.AccountCodesList.first().toStdString();
    EXPECT_EQ(seen.SelectedEnterpriseList.size(), 3);
    EXPECT_EQ(seen.SelectedPeriodList.size(), 12u);
    EXPECT_EQ(seen.LowDate, LedgerFixtureFirstMonth());
    EXPECT_TRUE(seen.OverrideReference);
    EXPECT_FALSE(seen.GSTExclusive);
    EXPECT_EQ(W->result(), QDialog::Accepted);
    EXPECT_FALSE(W->isVisible());
}

} // namespace
