#pragma once

// Shared by the tests of the wizard and the main window's views: the export session open, as
// the program holds it, on a folder that holds the ledger fixture with its accounts started.

#include "ui/forms/tests/UiTestSupport.h"

#include "accounting/PPeriodBaseD.h"
#include "core/base/AVersionInfoP.h"
#include "database/access/MvDB.h"
#include "database/access/MvNexusDB.h"
#include "database/schema/MvSchemaBuilder.h"
#include "datasets/Qv.Session.DBUtil.h"
#include "datasets/Qv.Session.GUI.h"
#include "datasets/Qv.Session.h"
#include "export/EExportObject.h"
#include "export/forms/ESourceF.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/ledger/QvLedgerFixture.h"
#include "ui/forms/Qv.UI.MessageService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

class ExportSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QvTest::TempDir();
        SetExportAborted(false);
        Boxes = std::make_unique<TBoxAnswerer>();
        SetProgramVersionInfo(std::make_shared<TQvVersionInfo>(11, 8, 2, 0, "/opt/q/Ostrel"));
        TQvUIMessageService::RegisterAsMessageService();
        SetSchemaTemplateDir(TemplateFolder());
        SetDataAccessTemplateDir(TemplateFolder());
        // What the writers ask of the program's container: the open dataset's country.
        ResetGlobalContainer();
        GlobalContainer().RegisterType<IQvDatasetCountry, TQvDatasetCountry>().AsSingleton();
        GlobalContainer().Build();
        BuildFolder(QStringLiteral("Farm"));
        TQuorvelSession::TServices services;
        services.DbAlias = std::make_shared<TQvDatabaseAlias>();
        services.SessionState = std::make_shared<TQvSessionState>();
        services.SessionLog = std::make_shared<TQvSessionLog>(services.SessionState);
        FSession = std::make_unique<TQuorvelSession>(services);
        ASSERT_TRUE(OpenExportSessionOn(Folder(QStringLiteral("Farm"))));
    }

    void TearDown() override
    {
        if (FSession)
            FSession->CloseSession(false);
        FSession.reset();
        FreeCommsLayer();
        ResetGlobalContainer();
        TQvMessageService::Register(nullptr);
        SetSchemaTemplateDir(QString());
        SetDataAccessTemplateDir(QString());
        SetExportAborted(false);
        Boxes.reset();
        SetProgramVersionInfo(nullptr);
    }

    static QString TemplateFolder()
    {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/../app/Template");
    }

    static QString Folder(const QString& aName) { return QvTest::TempPath(aName); }

    // A folder holding the fixture's books, its accounts started in the fixture's first month
    // and open to its last. The books are built once a run for each locale and copied.
    static void BuildFolder(const QString& aName, const QString& aLocale = QStringLiteral("en-AU"))
    {
        static QMap<QString, std::shared_ptr<QTemporaryDir>> built;
        if (!built.contains(aLocale)) {
            auto folder = std::make_shared<QTemporaryDir>();
            BuildBooks(folder->path(), aLocale);
            built.insert(aLocale, folder);
        }
        QDir().mkpath(Folder(aName));
        QFile::copy(QDir(built.value(aLocale)->path()).filePath(DatasetFileName),
                    QDir(Folder(aName)).filePath(DatasetFileName));
    }

    static void BuildBooks(const QString& aFolder, const QString& aLocale)
    {
        auto session = std::make_shared<TDbSession>();
        TMvDataBase db(session);
        db.SetAliasPath(aFolder);
        db.Create();
        OpenLedgerFixtureYear(db, BuildLedgerFixture(db, TemplateFolder(), false));
        TDataIdentification identity;
        identity.SetNames(QStringLiteral("Creek Farm"), QStringLiteral("Partnership"));
        identity.SetTaxNumber(QStringLiteral("123 456 789"));
        identity.SetCountryLocale(aLocale);
        identity.SetCreateVersion(GetProgramVersionInfo()->GetDataVersion());
        identity.DataId_D().PopulateTablesFromIDObject(&db);
        db.Close();
    }

    std::unique_ptr<TBoxAnswerer> Boxes;
    std::unique_ptr<TQuorvelSession> FSession;
};
