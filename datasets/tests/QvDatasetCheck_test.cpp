#include "datasets/Qv.Database.AliasDetails.h"
#include "datasets/Qv.Dataset.Check.h"
#include "datasets/tests/DataSelectTestSupport.h"

#include "core/base/PExceptX.h"

namespace {

TEST(DatasetCheck, WhatMakesAFolderADataset)
{
    QvTest::TempDir();
    const QDir data(QvTest::TempPath("data"));
    data.mkpath("Farm");
    {
        TMvDataBase db(std::make_shared<TDbSession>());
        db.SetAliasPath(data.filePath("Farm"));
        db.Create();
        CreateOrUpgradeNamedTable(db, "Dataset", QString(), nullptr);
    }
    data.mkpath("Other tables");
    {
        TMvDataBase db(std::make_shared<TDbSession>());
        db.SetAliasPath(data.filePath("Other tables"));
        db.Create();
        CreateOrUpgradeNamedTable(db, "Company", QString(), nullptr);
    }
    data.mkpath("Qvn");
    QvTest::WriteFile(data.filePath("Qvn/Id.qvn"), "x");
    data.mkpath("Qvf");
    QvTest::WriteFile(data.filePath("Qvf/Id.qvf"), "x");
    data.mkpath("Empty");
    data.mkpath("Broken");
    QvTest::WriteFile(data.filePath("Broken/" + DatasetFileName), "not a database file at all");

    // A damaged dataset file still makes its folder a dataset: opening it says it is damaged.
    TQvDatasetCheckEmbedded check;
    const struct
    {
        const char* Alias;
        bool Dataset;
    } cases[] = {
        {"Farm", true},     {"Qvn", true},      {"Qvf", true},           {"Empty", false},
        {"Broken", true},   {"Missing", false}, {"Other tables", false}, {"../data/Farm", false},
        {"Farm/..", false}, {"..", false}};
    for (const auto& c : cases)
        EXPECT_EQ(check.IsQuorvelDataset(data.path(), QString::fromLatin1(c.Alias)), c.Dataset)
            << c.Alias;
    EXPECT_TRUE(check.IsQuorvelDataset(data.filePath("Farm"), QString()));
    EXPECT_FALSE(QFileInfo::exists(data.filePath("Empty/" + DatasetFileName)));

    QString location = "stale", alias = "stale";
    EXPECT_TRUE(check.IsQuorvelDataset(data.filePath("Farm") + "/", location, alias));
    EXPECT_EQ(location, data.path());
    EXPECT_EQ(alias, "Farm");
    EXPECT_FALSE(check.IsQuorvelDataset(data.filePath("Empty"), location, alias));
    EXPECT_EQ(location, QString());
    EXPECT_EQ(alias, QString());
}

class TParams : public IQvDatasetConnectionParams
{
public:
    std::optional<TDbServerMode> GetServerMode() const override { return Mode; }
    QString GetLocation() const override { return Location; }
    QString GetAlias() const override { return Alias; }
    bool GetExclusiveAccess() const override { return false; }
    int GetSelectedPort() const override
    {
        QString server;
        int port = 0;
        return TQvDatasetConnectionParams::ParseRemoteLocation(Location, server, port) ? port : 0;
    }
    QString GetSelectedLocation() const override
    {
        QString server;
        int port = 0;
        TQvDatasetConnectionParams::ParseRemoteLocation(Location, server, port);
        return server;
    }
    bool GetNewData() const override { return false; }
    void SetNewData(bool) override {}
    void SetServerMode(std::optional<TDbServerMode> value) override { Mode = value; }
    void SetLocation(const QString& value) override { Location = value; }
    void SetAlias(const QString& value) override { Alias = value; }
    void SetExclusiveAccess(bool) override {}

    std::optional<TDbServerMode> Mode;
    QString Location;
    QString Alias;
};

TEST(DatasetAliasUtils, PathBehindAnAlias)
{
    QvTest::TempDir();
    TQvDatasetAliasUtils utils([] { return std::make_shared<TTestSessionConnection>(); });
    TParams params;
    params.Mode = TDbServerMode::smEmbedded;
    params.Location = "/data";
    params.Alias = "Farm";
    EXPECT_EQ(utils.GetAliasPath(params), "/data/Farm");
    for (const char* alias : {"../x", "a/b", ".."}) {
        params.Alias = QString::fromLatin1(alias);
        EXPECT_THROW(utils.GetAliasPath(params), EQvException) << alias;
    }
    const QvTest::TPgServer pg = QvTest::PgServer();
    if (!pg.IsSet())
        GTEST_SKIP() << "QV_TEST_PG is not set: the PostgreSQL half of this test is skipped";
    const auto database = QvTest::CreatePgDatabase();
    params.Mode = TDbServerMode::smRemote;
    params.Location = pg.Host + ":" + QString::number(pg.Port);
    params.Alias = database->Name().toUpper();
    EXPECT_EQ(utils.GetAliasPath(params), database->Name());
}

} // namespace
