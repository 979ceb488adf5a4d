// The export as a user makes it: the sample set of books opened, the nine pages walked with the
// mouse and keyboard, Finish clicked, and the transfer file and its error file compared byte for
// byte with the files kept in expected/ (QV_UPDATE_EXPECTED=1 writes them instead).

#include "export/forms/tests/PageTestSupport.h"
#include "export/forms/tests/SessionTestSupport.h"
#include "export/writers/tests/WriterTestSupport.h"

#include "core/options/QvProductNames.h"
#include "datasets/Qv.Dataset.ConnectionParams.h"
#include "datasets/Qv.Globals.h"
#include "datasets/qvCommsDM.h"
#include "export/forms/EAcctSelectF.h"
#include "export/forms/ECodeMapF.h"
#include "export/forms/EDateF.h"
#include "export/forms/EEnterpriseSelectF.h"
#include "export/forms/ESummaryF.h"
#include "export/forms/EWizardF.h"
#include "platform/os/UserRegistry.h"
#include "testing/ledger/QvSampleDataset.h"
#include "ui/controls/MvChecklist.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {

struct TWalkCase
{
    TExportType Type;
    TSampleCountry Country;
    TDbServerMode Engine;
};

// The n-th code a user types for the type: each fits the type's mask, and no two are alike, so
// that every code in the files shows where it came from.
QString TypedCode(TExportType aType, int n)
{
    switch (aType) {
    case etSol651:
    case etSol64a:
    case etComparto:
        return QStringLiteral("ABC%1").arg(100 + n);
    case etSol6:
        return QStringLiteral("%1 00").arg(100 + n);
    case etXlon:
    case etXlon2:
    case etCeeData:
        return QStringLiteral("1/23.%1-789").arg(100 + n);
    case etAPS:
    case etApsGeneric:
        return QStringLiteral("%1/10").arg(100 + n);
    default:
        return QString::number(4000 + n);
    }
}

// The expected files' name: the type's number keeps the two MYOB types' error files apart.
QString ExpectedName(TExportType aType)
{
    return QStringLiteral("%1-%2").arg(int(aType)).arg(ExportTypeKeys[aType]);
}

class WizardWalkTest : public ExportSessionTest, public ::testing::WithParamInterface<TWalkCase>
{
protected:
    void SetUp() override
    {
        ExportSessionTest::SetUp();
        if (HasFatalFailure())
            return;
        if (Remote()) {
            QV_REQUIRE_PG(pg);
            FPg = std::move(pg);
            OpenSampleOnServer();
        } else {
            CopySample(QvTest::TempPath(QStringLiteral("Data/") + SampleDatasetAlias));
        }
    }
    void TearDown() override
    {
        W.reset();
        ExportSessionTest::TearDown();
        FPg.reset();
    }

    bool Remote() const { return GetParam().Engine == TDbServerMode::smRemote; }

    // The sample's books, made once a run for each country and copied into aFolder.
    void CopySample(const QString& aFolder) const
    {
        static std::map<TSampleCountry, std::shared_ptr<QTemporaryDir>> built;
        const TSampleCountry country = GetParam().Country;
        if (!built.count(country)) {
            auto location = std::make_shared<QTemporaryDir>();
            BuildSampleDataset(location->path(), TemplateFolder(), country);
            built[country] = location;
        }
        QDir().mkpath(aFolder);
        ASSERT_TRUE(QFile::copy(
            QDir(built[country]->path()).filePath(SampleDatasetAlias + u'/' + DatasetFileName),
            QDir(aFolder).filePath(DatasetFileName)));
    }

    // The sample's books in a database of the test server, opened as the session's dataset.
    void OpenSampleOnServer()
    {
        QvOs::TUserRegistry machine(MachineRegistryFilePath());
        const QString key = GetProductRegistryKey() + QStringLiteral("\\Database Server");
        machine.WriteString(key, QStringLiteral("Host"), FPg->Server().Host);
        machine.WriteInteger(key, QStringLiteral("Port"), FPg->Server().Port);
        for (const char* kind : {"ReadOnly", "ReadWrite", "Admin"})
            machine.WriteString(key, QString::fromLatin1(kind) + QStringLiteral("User"),
                                FPg->Server().User);
        {
            auto session = std::make_shared<TDbSession>();
            session->SetServerMode(TDbServerMode::smRemote);
            session->SetServer(QvTest::ServerSettings(FPg->Server()));
            TDbDatabase db(session);
            db.SetAliasPath(FPg->Name());
            db.Create();
            FillSampleDataset(db, TemplateFolder(), GetParam().Country);
            db.Close();
        }
        FSession->CloseSession(false);
        TQvDatasetConnectionParams params;
        params.SetServerMode(TDbServerMode::smRemote);
        params.SetLocation(FPg->Server().Host + u':' + QString::number(FPg->Server().Port));
        params.SetAlias(FPg->Name());
        FSession->CommitSessionChange(params);
        ASSERT_EQ(FSession->State(), qvsActive);
    }

    template <class T> T* Child(const QString& aName) const
    {
        T* child = W->findChild<T*>(aName);
        EXPECT_NE(child, nullptr) << aName.toStdString();
        return child;
    }
    void Click(const QString& aName)
    {
        QTest::mouseClick(Child<QAbstractButton>(aName), Qt::LeftButton);
    }
    void Next() { Click(QStringLiteral("btnForward")); }
    void Type(const QString& aEdit, const QString& aText)
    {
        auto* edit = Child<QLineEdit>(aEdit);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, aText);
    }
    // Clicks the tick box of the row whose text is aText.
    static void ClickBox(TMvCheckList* aList, const QString& aText)
    {
        const QList<QListWidgetItem*> items = aList->findItems(aText, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << aText.toStdString();
        aList->scrollToItem(items.first());
        const QRect rect = aList->visualItemRect(items.first());
        QTest::mouseClick(aList->viewport(), Qt::LeftButton, {},
                          QPoint(rect.left() + 5, rect.center().y()));
    }
    void ExpectPage(int aPage) const
    {
        ASSERT_EQ(W->PageIndex(), aPage) << W->EMsg().toStdString();
    }

    // Types a code for every sub-category of every category, in the order shown.
    void TypeCategoryCodes(TExportType aType)
    {
        auto* grid = Child<QTableWidget>(QStringLiteral("grdData"));
        Click(QStringLiteral("btnFirst"));
        int typed = 0;
        for (;;) {
            for (int row = 0; row < grid->rowCount(); ++row)
                if (grid->item(row, 3)->flags() & Qt::ItemIsEditable)
                    TypeIntoCell(grid, row, 3, TypedCode(aType, ++typed));
            const int shown = W->CodeMapPage()->CategoryIndex();
            Click(QStringLiteral("btnNext"));
            if (W->CodeMapPage()->CategoryIndex() == shown)
                break;
        }
        EXPECT_EQ(typed, 7) << "the sample's sub-categories";
    }

    QStringList Summary() const
    {
        QStringList rows;
        QTreeWidget* list = W->SummaryPage()->List();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows << list->topLevelItem(i)->text(0) + u'|' + list->topLevelItem(i)->text(1);
        return rows;
    }

    // The Solution 6 family and the APS types start with the day the file was written: it must
    // be today, and becomes "dd/mm/yy" so that the file can be compared.
    static void ReplaceTodayAtStart(const QString& aPath, TExportType aType)
    {
        if (aType != etSol651 && aType != etSol64a && aType != etComparto && aType != etAPS &&
            aType != etApsGeneric)
            return;
        TFormatSettings fs;
        LocaleFormatSettings(fs);
        const QByteArray today =
            TSol6ExportObject::FormattedDate(TDateTime::Today(), fs).toLatin1();
        QByteArray bytes = QvTest::ReadFile(aPath);
        ASSERT_TRUE(bytes.startsWith(today + ' ')) << bytes.left(40).toStdString();
        bytes.replace(0, today.size(), "dd/mm/yy");
        QFile file(aPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    std::unique_ptr<QvTest::TPgTestDatabase> FPg;
    std::unique_ptr<TfrmWizard> W;
};

TEST_P(WizardWalkTest, TheSampleExportedAsTheUserChoseIsTheExpectedFile)
{
    const TExportType type = GetParam().Type;
    const bool newZealand = GetParam().Country == TSampleCountry::NewZealand;
    const QString target = QvTest::TempPath(QStringLiteral("Transfer/") + ExportTypeKeys[type] +
                                            u'.' + TransferFileExtension(type));
    W = std::make_unique<TfrmWizard>();
    W->show();
    QTest::qWait(0);

    // The data folder: the sample's, typed over the dataset open before; through a server, the
    // dataset the session holds.
    ExpectPage(TfrmWizard::pgDataFolder);
    const QString sample = QvTest::TempPath(QStringLiteral("Data/") + SampleDatasetAlias);
    if (Remote()) {
        ASSERT_TRUE(CommsLayer()->RemoteServer());
        EXPECT_EQ(Child<QLabel>(QStringLiteral("lblFolderOrAlias"))->text(), "Data Alias");
        EXPECT_EQ(Child<QLineEdit>(QStringLiteral("edtSourceDirectory"))->text(), FPg->Name());
        EXPECT_FALSE(Child<QPushButton>(QStringLiteral("btnRestore"))->isVisible());
    } else {
        Type(QStringLiteral("edtSourceDirectory"), sample);
    }
    Next();
    ExpectPage(TfrmWizard::pgTransferFormat);
    if (!Remote()) {
        EXPECT_EQ(QDir(QvSession()->DataDir_Long()), QDir(sample));
    }

    // The format (a New Zealand farm is offered one only), its header fields and the file.
    if (newZealand) {
        EXPECT_EQ(
            Child<QGroupBox>(QStringLiteral("rgrpFormat"))->findChildren<QRadioButton*>().size(),
            1);
        Click(QStringLiteral("rbtnFormat0"));
    } else {
        Click(QStringLiteral("rbtnFormat%1").arg(int(type)));
    }
    EXPECT_EQ(Child<QLineEdit>(QStringLiteral("edtDescription"))->text(),
              (newZealand ? SampleCompanyName : SampleCompanyNameAustralia) +
                  QStringLiteral(" Sample set of books"));
    if (type == etSol6) {
        Type(QStringLiteral("edtLedgerControlCode"), QStringLiteral("WCREEK"));
        Type(QStringLiteral("edtIntergrationPosting"), QStringLiteral("2011"));
    }
    Type(QStringLiteral("edtTargetFile"), target);
    Next();

    // A new mapping file: every code comes from what is typed next.
    ExpectPage(TfrmWizard::pgMappingFile);
    Click(QStringLiteral("rbtnNewMap"));
    Next();
    ExpectPage(TfrmWizard::pgMapCodes);
    TypeCategoryCodes(type);
    Next();

    // The cheque and merchant accounts; the savings account is left out.
    ExpectPage(TfrmWizard::pgAccounts);
    ClickBox(W->AccountPage()->List(), QStringLiteral("Farm Savings"));
    Next();
    ExpectPage(TfrmWizard::pgAccountsCodes);
    auto* codes = Child<QTableWidget>(QStringLiteral("grdAccountCodes"));
    for (int row = 0; row < codes->rowCount(); ++row)
        TypeIntoCell(codes, row, 2, TypedCode(type, 50 + row));
    Next();

    // Beef and Sheep; what belongs to no enterprise is left out.
    ExpectPage(TfrmWizard::pgEnterprises);
    ClickBox(W->EnterprisePage()->List(), QStringLiteral("Unallocated"));
    Next();

    // April to December 2010: the first quarter of 2011 is left out.
    ExpectPage(TfrmWizard::pgDateRange);
    TMvCheckList* months = W->DatePage()->List();
    ASSERT_EQ(months->count(), 12);
    for (int row = 9; row < 12; ++row)
        ClickBox(months, months->item(row)->text());
    Next();

    ExpectPage(TfrmWizard::pgSummary);
    const QStringList summary = Summary();
    EXPECT_TRUE(summary.contains(QStringLiteral("TRANSFER FILE|") + target));
    EXPECT_TRUE(summary.contains(QStringLiteral("MAKE NEW MAP FILE|TRUE")));
    EXPECT_TRUE(summary.contains(QStringLiteral("ACCOUNTS|Farm Cheque")));
    EXPECT_TRUE(summary.contains(QStringLiteral("|Merchant Account")));
    EXPECT_FALSE(summary.contains(QStringLiteral("|Farm Savings")));
    EXPECT_TRUE(summary.contains(QStringLiteral("ENTERPRISES|Beef")));
    EXPECT_TRUE(summary.contains(QStringLiteral("|Sheep")));
    EXPECT_FALSE(summary.contains(QStringLiteral("|Unallocated")));
    EXPECT_EQ(summary.filter(QStringLiteral("2011")), QStringList());

    // No integrity check; every question of the writer answered with its default.
    Boxes->Answers = {"btnNo"};
    Click(QStringLiteral("btnFinish"));
    ASSERT_EQ(W->result(), QDialog::Accepted)
        << (Boxes->Shown.empty() ? std::string() : Boxes->Last().Text.toStdString());
    ReplaceTodayAtStart(target, type);
    ExpectSameAsExpected(target, ExpectedName(type) + u'.' + TransferFileExtension(type));
    ExpectSameAsExpected(ErrorFileName(target), ExpectedName(type) + QStringLiteral(".Err"));
}

std::vector<TWalkCase> WalkCases()
{
    std::vector<TWalkCase> cases;
    cases.reserve(ExportTypeCount);
    for (int type = 0; type < ExportTypeCount; ++type)
        cases.push_back(
            {TExportType(type),
             type == etMYOBOffice ? TSampleCountry::NewZealand : TSampleCountry::Australia,
             TDbServerMode::smEmbedded});
    // Through a server: the New Zealand farm's one format, and two of the Australian ones.
    cases.push_back({etMYOBOffice, TSampleCountry::NewZealand, TDbServerMode::smRemote});
    cases.push_back({etGenericCsv, TSampleCountry::Australia, TDbServerMode::smRemote});
    cases.push_back({etXlon, TSampleCountry::Australia, TDbServerMode::smRemote});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Sample, WizardWalkTest, ::testing::ValuesIn(WalkCases()),
                         [](const ::testing::TestParamInfo<TWalkCase>& info) {
                             return ExportTypeKeys[info.param.Type].toStdString() + '_' +
                                    std::to_string(int(info.param.Type)) + '_' +
                                    (info.param.Engine == TDbServerMode::smEmbedded ? "SQLite"
                                                                                    : "PostgreSQL");
                         });

} // namespace
