#include "app/AOstAppInit.h"
#include "app/tests/OstAppTestSupport.h"

#include "accounting/PDataAccessD.h"
#include "accounting/PGroupsP.h"
#include "core/log/Qv.ExceptionHandlers.h"
#include "core/log/Qv.MessageService.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "database/schema/MvSchemaBuilder.h"
#include "database/schema/MvTemplateDataset.h"
#include "datasets/Qv.Session.DBUtil.h"
#include "datasets/Qv.Session.GUI.h"
#include "datasets/Qv.Session.h"
#include "datasets/tests/DatasetsTestSupport.h"
#include "datasets/tests/SessionTestSupport.h"
#include "export/forms/EMainForm.h"
#include "export/forms/EWizardF.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/dialogs/Qv.UI.SessionGUI.h"
#include "ui/forms/tests/UiTestSupport.h"
#include "upgrade/legacy/tests/LegacyWindowAnswer.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Snapshot.h"
#include "upgrade/ui/Qv.UI.IntegrityCheck.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>

namespace {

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

    void OpenNewSetOfBooks()
    {
        fParams.SetServerMode(GetParam());
        if (Remote()) {
            fParams.SetLocation(Server().Host + u':' + QString::number(Server().Port));
            fParams.SetAlias(FPg->Name());
        } else {
            fFolder = QvTest::TempPath(QStringLiteral("Data"));
            QDir().mkpath(fFolder + QStringLiteral("/Farm"));
            fParams.SetLocation(fFolder);
            fParams.SetAlias(QStringLiteral("Farm"));
        }
        OpenTheBooks();
        ASSERT_EQ(QvSession()->State(), qvsActive) << fMessages->Shown.join('|').toStdString();
        ASSERT_TRUE(QvSession()->NewDataSet());
    }

    // Opens the books the last OpenNewSetOfBooks made.
    void OpenTheBooks()
    {
        QvSession()->SetSelectedServerMode(GetParam());
        QvSession()->CommitSessionChange(fParams);
    }

    // The data version the open books record, as a program of that version writes it.
    static void RecordDataVersion(const QString& aVersion)
    {
        DatabaseProviderState().MainDatabase->Execute(
            QStringLiteral("UPDATE \"Dataset\" SET \"CreateVersion\" = ?"), {aVersion});
    }
    static QString RecordedDataVersion(TDbDatabase& aDb)
    {
        QSqlQuery version =
            aDb.Execute(QStringLiteral("SELECT \"CreateVersion\" FROM \"Dataset\""));
        return version.next() ? version.value(0).toString() : QStringLiteral("(no row)");
    }
    static QString RecordedDataVersion()
    {
        return RecordedDataVersion(*DatabaseProviderState().MainDatabase);
    }

    // The books' own database, on a connection apart from the session's.
    std::unique_ptr<TMvDataBase> BooksDatabase(const QString& aFolder = QString()) const
    {
        auto session = std::make_shared<TDbSession>();
        session->SetServerMode(GetParam());
        session->SetServer(Server());
        auto db = std::make_unique<TMvDataBase>(session);
        db->SetAliasPath(Remote()            ? FPg->Name()
                         : aFolder.isEmpty() ? fFolder + QStringLiteral("/Farm")
                                             : aFolder);
        db->Open();
        return db;
    }

    TQvDatasetConnectionParams fParams;
    QString fFolder;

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
    EXPECT_EQ(names.size(), 47);
    EXPECT_EQ(names.value(0), QStringLiteral("Hectare"));
    EXPECT_EQ(factors.value(QStringLiteral("Week")), 168.0);
    EXPECT_NEAR(factors.value(QStringLiteral("Square Metre")), 0.0001, 1e-12);
    EXPECT_NEAR(factors.value(QStringLiteral("Acre")), 0.40468564224, 1e-12);

    // The standard palettes the program ships beside itself.
    QSqlQuery palettes = db->Execute(
        QStringLiteral("SELECT \"Name\", \"Colours\" FROM \"Palette\" ORDER BY \"Id\""));
    QStringList paletteNames;
    while (palettes.next())
        paletteNames << palettes.value(0).toString();
    EXPECT_EQ(paletteNames.size(), 11);
    EXPECT_EQ(paletteNames.value(0), QStringLiteral("Pasture Greens"));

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

TEST_P(OstSessionOpenTest, TheActivityLogKeepsEveryEventOfBooksInALongFolderWithItsUser)
{
    if (Remote()) {
        OpenNewSetOfBooks();
    } else {
        // A folder path far longer than the log's dataset field.
        fFolder = QvTest::TempPath(QStringLiteral("Data/") + QString(120, u'd'));
        const QString books = QStringLiteral("Smith Family Farm ") + QString(120, u'b');
        QDir().mkpath(fFolder + u'/' + books);
        fParams.SetServerMode(GetParam());
        fParams.SetLocation(fFolder);
        fParams.SetAlias(books);
        OpenTheBooks();
        ASSERT_EQ(QvSession()->State(), qvsActive) << fMessages->Shown.join('|').toStdString();
    }
    const QString path = QvSession()->DataDir();
    QvSession()->CloseSession(false);

    auto db = BooksDatabase(Remote() ? QString() : fFolder + u'/' + fParams.GetAlias());
    QSqlQuery q = db->Execute(
        QStringLiteral("SELECT \"DataIdentifier\", \"Username\", \"Event\" FROM \"Log_Quorvel\""));
    QStringList events;
    QString loggedInAs;
    while (q.next()) {
        events << q.value(2).toString();
        if (q.value(2).toString().startsWith(QStringLiteral("User logged in: ")))
            loggedInAs = q.value(1).toString();
    }
    EXPECT_TRUE(events.filter(QStringLiteral(">DATA OPENED: ")).size() == 1)
        << events.join('|').toStdString();
    EXPECT_TRUE(events.filter(QStringLiteral(">DATA CLOSED: ")).size() == 1)
        << events.join('|').toStdString();
    EXPECT_TRUE(events.contains(QStringLiteral("User logged in: Admin")))
        << events.join('|').toStdString();
    EXPECT_EQ(loggedInAs, QStringLiteral("Admin"));
    if (!Remote())
        EXPECT_GT(path.size(), 250);
}

// Answers the upgrade window the next open shows as a user would: starts the upgrade, then
// leaves by the ending page's own way out (the success page without the integrity check). Each
// ending page seen, with the error page's text, goes into aSeen. With aCheckIntegrity the
// success page is left by "Start Integrity Check".
void AnswerTheUpgradeWindow(QStringList& aSeen, bool aCheckIntegrity = false)
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &aSeen, aCheckIntegrity] {
        auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!form)
            return;
        // Older data goes through the legacy window first.
        QString failure;
        switch (AnswerLegacyWindow(form, failure)) {
        case TLegacyWindowAnswer::NotesClosed:
            aSeen << QStringLiteral("notes");
            return;
        case TLegacyWindowAnswer::FailureClosed:
            aSeen << failure;
            return;
        case TLegacyWindowAnswer::None:
            break;
        }
        if (form->objectName() == QStringLiteral("frmMvUpdate"))
            return;
        if (form->objectName() != QStringLiteral("frmDataUpgrade"))
            return;
        const QString page =
            form->findChild<QStackedWidget*>("pgMain")->currentWidget()->objectName();
        if (page == QStringLiteral("tabStart")) {
            form->findChild<QPushButton*>("btnStart")->click();
            return;
        }
        if (page == QStringLiteral("tabProgress"))
            return;
        aSeen << page;
        timer->deleteLater();
        if (page == QStringLiteral("tabSuccess") && aCheckIntegrity)
            form->findChild<QPushButton*>("btnDone")->click();
        else if (page == QStringLiteral("tabSuccess"))
            emit form->findChild<QLabel*>("lnkSkipIntegrityCheck")->linkActivated(QString());
        else if (page == QStringLiteral("tabError")) {
            aSeen << form->findChild<QPlainTextEdit*>("memError")->toPlainText();
            form->findChild<QPushButton*>("btnErrorDone")->click();
        } else
            form->findChild<QPushButton*>("btnCanceledDone")->click();
    });
    timer->start(50);
}

TEST_P(OstSessionOpenTest, OlderBooksOpenOnceUpgradedAndThenRecordTheProgramsDataVersion)
{
    OpenNewSetOfBooks();
    for (const QString& recorded : {QStringLiteral("10.0"), QStringLiteral("11.0")}) {
        SCOPED_TRACE(recorded.toStdString());
        RecordDataVersion(recorded);
        QvSession()->CloseSession(false);
        QStringList seen;
        AnswerTheUpgradeWindow(seen);
        OpenTheBooks();
        ASSERT_EQ(QvSession()->State(), qvsActive)
            << (fMessages->Shown + seen).join('|').toStdString();
        EXPECT_EQ(seen, QStringList{QStringLiteral("tabSuccess")});
        EXPECT_EQ(RecordedDataVersion(), QStringLiteral("11.9"));
        EXPECT_EQ(QvDataID()->CreateVersion()->ToDataVersionString(), "11.9");
    }

    // Data from before 9.5 is brought up to date by the legacy window first.
    RecordDataVersion(QStringLiteral("9.4"));
    QvSession()->CloseSession(false);
    QStringList seen;
    AnswerTheUpgradeWindow(seen);
    OpenTheBooks();
    ASSERT_EQ(QvSession()->State(), qvsActive) << (fMessages->Shown + seen).join('|').toStdString();
    seen.removeAll(QStringLiteral("notes"));
    EXPECT_EQ(seen, QStringList{QStringLiteral("tabSuccess")});
    EXPECT_EQ(RecordedDataVersion(), QStringLiteral("11.9"));
}

// Older data upgraded with "Start Integrity Check" open with the program's integrity-check
// window, not forced.
TEST_P(OstSessionOpenTest, AnUpgradeAnsweredSixOpensTheIntegrityCheckWindow)
{
    OpenNewSetOfBooks();
    RecordDataVersion(QStringLiteral("10.0"));
    QvSession()->CloseSession(false);
    SetSessionGUI(std::make_shared<TQvSessionGUI>());

    QStringList seen;
    AnswerTheUpgradeWindow(seen, true);
    QStringList shown;
    WhenShown<TfrmIntegrityCheck>([&](TfrmIntegrityCheck& aCheck) {
        shown << aCheck.windowTitle() << QString::number(aCheck.ForceExecute());
        aCheck.close();
    });
    OpenTheBooks();
    EXPECT_EQ(QvSession()->State(), qvsActive) << (fMessages->Shown + seen).join('|').toStdString();
    EXPECT_EQ(seen, QStringList{QStringLiteral("tabSuccess")});
    EXPECT_EQ(shown, QStringList({"Quorvel Data Integrity Check", "0"}));
}

// A program stopped part-way through an upgrade left a snapshot that never ended and books
// neither old nor new: the next open puts the snapshot back before it reads the books.
TEST_P(OstSessionOpenTest, BooksAnUpgradeLeftHalfDoneArePutBackAtTheNextOpen)
{
    OpenNewSetOfBooks();
    const QString before = QvDataID()->DataName1();
    TQvDataUpgradeSnapshot killed(GlobalContainer().Resolve<IQvDataUpgradeEnvironment>(),
                                  GlobalContainer().Resolve<IQvDataUpgradeLogging>(),
                                  std::make_shared<TMainDatabaseFactory>(
                                      [] { return DatabaseProviderState().MainDatabase; }));
    ASSERT_TRUE(killed.Snapshot());
    DatabaseProviderState().MainDatabase->Execute(
        QStringLiteral("UPDATE \"Company\" SET \"Name1\" = 'Half upgraded'"));
    {
        QSqlQuery changed = DatabaseProviderState().MainDatabase->Execute(
            QStringLiteral("SELECT \"Name1\" FROM \"Company\""));
        ASSERT_TRUE(changed.next());
        ASSERT_EQ(changed.value(0).toString(), "Half upgraded");
    }
    QvSession()->CloseSession(false);

    OpenTheBooks();
    ASSERT_EQ(QvSession()->State(), qvsActive) << fMessages->Shown.join('|').toStdString();
    EXPECT_EQ(QvDataID()->DataName1(), before);
    QSqlQuery name = DatabaseProviderState().MainDatabase->Execute(
        QStringLiteral("SELECT \"Name1\" FROM \"Company\""));
    ASSERT_TRUE(name.next());
    EXPECT_EQ(name.value(0).toString(), before);
}

// The technical boxes shown, each as its title, message and details.
class TTechnicalBoxes : public TRecordingMessages
{
public:
    void ProductTechnicalMsg(const QString& title, const QString& message, const QString& details,
                             const QString&, TQvMsgType) override
    {
        Boxes << QStringList{title, message, details};
    }
    QList<QStringList> Boxes;
};

// The selection window as a user answers it: the books given, each time it is shown.
class TChoosingGUI : public TNewBooksGUI
{
public:
    explicit TChoosingGUI(const TQvDatasetConnectionParams& aBooks)
        : fBooks(aBooks)
    {}
    bool ShowDataSelect(IQvDatasetConnectionParamsPtr& aParams) override
    {
        ++Shown;
        aParams = std::make_shared<TQvDatasetConnectionParams>(fBooks);
        return true;
    }
    int Shown = 0;

private:
    TQvDatasetConnectionParams fBooks;
};

TEST_P(OstSessionOpenTest, ALostServerConnectionSaysWhatToDoAndTheBooksChosenAgainOpenAnew)
{
    if (!Remote())
        GTEST_SKIP() << "embedded books have no server connection to lose";
    OpenNewSetOfBooks();
    ASSERT_FALSE(CommsLayer()->Exclusive()) << "shared, with the relay between programs";
    const QString server = Server().Host + u':' + QString::number(Server().Port);
    // The server ends every connection to the books, as a stop or a restart does; the driver
    // tells of each statement tried on the connection it closed.
    const QvTest::TExpectedWarning notOpen(QStringLiteral("database not open"));
    BooksDatabase()->Execute(
        QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
                       "current_database() AND pid <> pg_backend_pid()"));
    auto boxes = std::make_shared<TTechnicalBoxes>();
    TQvMessageService::Register(boxes);
    try {
        DatabaseProviderState().MainDatabase->Execute(QStringLiteral("SELECT * FROM \"Dataset\""));
        ADD_FAILURE() << "the ended connection still answered";
    } catch (const EDbError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("SELECT")))
            << "the log keeps the statement";
        EXPECT_TRUE(TQvExceptionHandlers::HandleException(e)) << "a plain message, no crash report";
        // An open that meets the loss says the same.
        QvSession()->ReportOpenError(e, false);
    }
    TQvMessageService::Register(fMessages);
    ASSERT_EQ(boxes->Boxes.size(), 2);
    EXPECT_EQ(boxes->Boxes[1], boxes->Boxes[0]);
    const QStringList& box = boxes->Boxes.first();
    EXPECT_EQ(box[0],
              QStringLiteral("The connection to the database server %1 was lost.").arg(server));
    EXPECT_TRUE(box[1].contains(QStringLiteral("\"%1\"").arg(FPg->Name()))) << box[1].toStdString();
    EXPECT_TRUE(box[1].contains(QStringLiteral("Check that the server is running")));
    EXPECT_TRUE(box[1].endsWith(QStringLiteral("then choose the books again.")));
    for (const QString& text : box)
        EXPECT_FALSE(text.contains(QStringLiteral("SELECT"))) << text.toStdString();
    ASSERT_TRUE(CommsLayer()->ConnectionLost());

    // The server answers again: Export in the main window has the books chosen again, and they
    // open on a connection of their own.
    fParams.SetNewData(false);
    auto gui = std::make_shared<TChoosingGUI>(fParams);
    SetSessionGUI(gui);
    TfrmExportMain main;
    bool wizardShown = false;
    WhenShown<TfrmWizard>([&wizardShown](TfrmWizard& aWizard) {
        wizardShown = true;
        aWizard.done(QDialog::Rejected);
    });
    main.findChild<QAction*>(QStringLiteral("mnuExport"))->trigger();
    EXPECT_EQ(gui->Shown, 1);
    ASSERT_EQ(QvSession()->State(), qvsActive) << fMessages->Shown.join('|').toStdString();
    EXPECT_TRUE(wizardShown);
    EXPECT_FALSE(CommsLayer()->ConnectionLost());
    EXPECT_EQ(RecordedDataVersion(), RecordedDataVersion(*BooksDatabase()));
}

TEST_P(OstSessionOpenTest, BooksChosenWhileTheirServerIsDownAreRefusedWithAMessageAndOpenLater)
{
    if (!Remote())
        GTEST_SKIP() << "embedded books need no server";
    OpenNewSetOfBooks();
    QvSession()->CloseSession(false);
    auto boxes = std::make_shared<TTechnicalBoxes>();
    TQvMessageService::Register(boxes);
    TQvDatasetConnectionParams down(fParams);
    down.SetNewData(false);
    // Nothing answers on that port, as on a server that is stopped.
    down.SetLocation(Server().Host + QStringLiteral(":1"));
    EXPECT_NO_THROW(QvSession()->CommitSessionChange(down));
    TQvMessageService::Register(fMessages);
    EXPECT_EQ(QvSession()->State(), qvsUndefined);
    ASSERT_EQ(boxes->Boxes.size(), 1);
    EXPECT_EQ(boxes->Boxes.first().first(),
              QStringLiteral("Cannot connect to the chosen \"%1\" dataset").arg(FPg->Name()));

    fParams.SetNewData(false);
    OpenTheBooks();
    EXPECT_EQ(QvSession()->State(), qvsActive) << fMessages->Shown.join('|').toStdString();
}

QV_ON_EACH_ENGINE(OstSessionOpenTest);

} // namespace
