#pragma once

// Runs a session test on both engines: a data folder in the test's own folder, and a database
// of the test's own on the PostgreSQL test server (skipped, with a message, without one).

#include "core/options/QvProductNames.h"
#include "database/access/MvDB.h"
#include "database/access/MvNexusDB.h"
#include "database/schema/MvTemplateDataset.h"
#include "datasets/Qv.Session.Services.h"
#include "platform/os/UserRegistry.h"
#include "testing/QvEngineTest.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The template dataset, built once for the whole run: every new set of books copies its rows.
inline QString SessionTemplateFolder()
{
    static QTemporaryDir folder;
    static const bool built = [] {
        TMvTemplateDataset::Build(QStringLiteral(QV_SCHEMA_SEEDS), QStringLiteral(QV_SCHEMA_KEYS),
                                  QDir(folder.path()).filePath(TemplateDatasetFileName));
        return true;
    }();
    Q_UNUSED(built);
    return folder.path();
}

// An activity log that keeps its lines.
class TRecordingLog : public IQvSessionLog
{
public:
    bool GetLogEnabled() const override { return true; }
    void SetLogEnabled(bool) override {}
    TMvDataBase* GetLogDatabase() const override { return nullptr; }
    void SetLogDatabase(TMvDataBase*) override {}
    QString GetLogFilePath() const override { return QString(); }
    void SetLogFilePath(const QString&) override {}
    void Log(const QString& event) override { Lines << event; }
    void LogMarkerEvent(const QString&, int, int, QChar) override {}
    void ViewLog(const QString&, const QString&, TTableLogExportQueryEvent, const QString&) override
    {}
    void ClearLog() override {}
    void SessionEnd() override {}
    QStringList Lines;
};

class SessionEngineTest : public QvTest::TEngineTest
{
protected:
    // Every system user logs in as the test server's user.
    void PointSystemUsersAtTestServer() const
    {
        QvOs::TUserRegistry machine(MachineRegistryFilePath());
        const QString key = GetProductRegistryKey() + QStringLiteral("\\Database Server");
        machine.WriteString(key, QStringLiteral("Host"), Server().Host);
        machine.WriteInteger(key, QStringLiteral("Port"), Server().Port);
        for (const char* kind : {"ReadOnly", "ReadWrite", "Admin"})
            machine.WriteString(key, QString::fromLatin1(kind) + QStringLiteral("User"),
                                Server().User);
    }

    // Where the test's dataset lives: its folder, or its database's name.
    QString Location() const { return FPg ? FPg->Name() : QvTest::TempDir(); }

    std::unique_ptr<TMvDataBase> OpenDatabase()
    {
        auto session = std::make_shared<TDbSession>();
        session->SetTimeOut(300);
        session->SetServerMode(GetParam());
        session->SetServer(Server());
        auto db = std::make_unique<TMvDataBase>(session);
        db->SetAliasPath(Location());
        // The first connection makes the dataset; on the server the alias's database is there.
        if (QFileInfo::exists(QDir(Location()).filePath(DatasetFileName)))
            db->Open();
        else
            db->Create();
        return db;
    }
};
