#include "app/AOstAppInit.h"
#include "app/tests/OstAppTestSupport.h"

#include "accounting/PDataAccessD.h"
#include "accounting/PGroupsP.h"
#include "core/log/Qv.MessageService.h"
#include "database/schema/MvSchemaBuilder.h"
#include "database/schema/MvTemplateDataset.h"
#include "datasets/Qv.Session.GUI.h"
#include "datasets/Qv.Session.h"
#include "datasets/tests/DatasetsTestSupport.h"
#include "datasets/tests/SessionTestSupport.h"
#include "ui/dialogs/Qv.UI.SessionGUI.h"
#include "ui/forms/tests/UiTestSupport.h"
#include "upgrade/ui/Qv.UI.IntegrityCheck.h"

#include <QDir>
#include <QLocale>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cmath>

namespace {

class TNewBooksGUI : public TQvSessionGUIDefault
{
public:
    int ShowNewDataOptions() override { return 1; }
};

class OstSessionOpenTest : public SessionEngineTest
{
protected:
    void SetUp() override
    {
        SessionEngineTest::SetUp();
        if (IsSkipped())
            return;
        PointSystemUsersAtTestServer();
        SetSchemaTemplateDir(SessionTemplateFolder());
        TQvMessageService::Register(fMessages);
        // The user's numbers are written with ",", the unit list's with ".".
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        ASSERT_TRUE(fInit.Init());
        // After the start-up, which installs the program's own dialogs.
        SetSessionGUI(std::make_shared<TNewBooksGUI>());
    }

    void TearDown() override
    {
        if (QvSession())
            QvSession()->CloseSession(false);
        fInit.Finalise();
        QLocale::setDefault(QLocale::c());
        TQvMessageService::Register(nullptr);
        SetSessionGUI(nullptr);
        SetSchemaTemplateDir(QString());
        ResetProgramStartUp();
    }

    std::shared_ptr<TQvDatasetConnectionParams> Params()
    {
        auto params = std::make_shared<TQvDatasetConnectionParams>();
        params->SetServerMode(GetParam());
        if (Remote()) {
            params->SetLocation(Server().Host + u':' + QString::number(Server().Port));
            params->SetAlias(FPg->Name());
        } else {
            const QString folder = QvTest::TempPath(QStringLiteral("Data"));
            QDir().mkpath(folder + QStringLiteral("/Farm"));
            params->SetLocation(folder);
            params->SetAlias(QStringLiteral("Farm"));
        }
        return params;
    }

    void OpenNewSetOfBooks()
    {
        QvSession()->SetSelectedServerMode(GetParam());
        QvSession()->CommitSessionChange(*Params());
        ASSERT_EQ(QvSession()->State(), qvsActive) << fMessages->Shown.join('|').toStdString();
        ASSERT_TRUE(QvSession()->NewDataSet());
    }

    TOstAppInit fInit;
    std::shared_ptr<TRecordingMessages> fMessages = std::make_shared<TRecordingMessages>();
};

TEST_P(OstSessionOpenTest, ANewSetOfBooksHasTheProgramsUnitsAndDefaultNotesAndTheLedgerIsOpen)
{
    OpenNewSetOfBooks();
    ASSERT_TRUE(gQvDataAccess);
    // Made without a folder, the module takes the session's.
    EXPECT_EQ(QDir::cleanPath(gQvDataAccess->DataDir()), QDir::cleanPath(QvSession()->DataDir()));
    EXPECT_TRUE(gQvDataAccess->DataDir().endsWith(u'/'));
    ASSERT_TRUE(gQvGroups);
    EXPECT_EQ(gQvGroups->GetName(cgEquity), QStringLiteral("Equity"));

    // Every unit of the program's list, its factor exact whatever the user's separator.
    TMvDataBase* db = DatabaseProviderState().MainDatabase;
    ASSERT_NE(db, nullptr);
    QSqlQuery units = db->Execute(QStringLiteral(
        "SELECT \"Description\", \"Factor\" FROM \"MeasUnit\" ORDER BY \"Measurement Units ID\""));
    QStringList names;
    QMap<QString, double> factors;
    while (units.next()) {
        names << units.value(0).toString();
        factors[units.value(0).toString()] = units.value(1).toDouble();
    }
    EXPECT_EQ(names.size(), 44);
    EXPECT_EQ(names.value(0), QStringLiteral("Hectare"));
    EXPECT_NEAR(factors.value(QStringLiteral("Square Metre")), 0.0001, 1e-12);
    EXPECT_NEAR(factors.value(QStringLiteral("Acre")), 0.40468564224, 1e-12);

    // The default notes, read through the ledger module the open made.
    TNotes_D& notes = gQvDataAccess->Notes();
    EXPECT_EQ(notes.GetTypeCount(ntOverdueMessages), int(OverdueMessages.size()));
    EXPECT_EQ(notes.GetNote(ntOverdueMessages, 2), OverdueMessages[1]);
    EXPECT_EQ(notes.GetTypeCount(ntInvoicePaymentTerms), int(PaymentTermsLongNames.size()) - 1);
    EXPECT_GT(notes.GetTypeCount(ntCustomerMessages), 0);

    // Letting go of the tables, as a restore does, and taking them up again makes the ledger
    // module anew on the reconnected database.
    gQvDataAccess->Acct().TableOpen();
    QvSession()->ReconnectDatasetSession(false, false);
    QvSession()->ReconnectDatasetSession(true, false);
    ASSERT_TRUE(gQvDataAccess);
    EXPECT_EQ(gQvDataAccess->Acct().OpenCount(), 0) << "a new module";
    EXPECT_EQ(gQvDataAccess->Notes().GetTypeCount(ntOverdueMessages), int(OverdueMessages.size()));

    // Closing frees what the open made.
    QvSession()->CloseSession(false);
    EXPECT_FALSE(gQvDataAccess);
    EXPECT_FALSE(gQvGroups);
}

// Older data upgraded with "Start Integrity Check" (the window's 6, which the offer answers
// as 1) open with the program's integrity-check window, not forced.
TEST_P(OstSessionOpenTest, AnUpgradeAnsweredSixOpensTheIntegrityCheckWindow)
{
    OpenNewSetOfBooks();
    DatabaseProviderState().MainDatabase->Execute(
        QStringLiteral("UPDATE \"Dataset\" SET \"CreateVersion\" = '10.0'"));
    QvSession()->CloseSession(false);
    SetSessionGUI(std::make_shared<TQvSessionGUI>());
    TQvSessionOpenHooks hooks;
    hooks.OfferDataUpgrade = [] { return 1; };
    SetQvSessionOpenHooks(hooks);

    QStringList shown;
    WhenShown<TfrmIntegrityCheck>([&](TfrmIntegrityCheck& aCheck) {
        shown << aCheck.windowTitle() << QString::number(aCheck.ForceExecute());
        aCheck.close();
    });
    QvSession()->CommitSessionChange(*Params());
    EXPECT_EQ(QvSession()->State(), qvsActive) << fMessages->Shown.join('|').toStdString();
    EXPECT_EQ(shown, QStringList({"Quorvel Data Integrity Check", "0"}));
}

QV_ON_EACH_ENGINE(OstSessionOpenTest);

} // namespace
