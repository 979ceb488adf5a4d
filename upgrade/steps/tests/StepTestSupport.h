#pragma once

// The steps' tests: a dataset on the engine of the test's parameter with every table of the
// dictionary, built by the program's schema build from the shipped template, and small fakes of
// the upgrade's environment and log.

#include "access/tests/UacTestSupport.h"
#include "accounting/tests/AccountingTestSupport.h"
#include "core/base/Qv.Version.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Interfaces.h"
#include "upgrade/pipeline/tests/FixedUpgradeEnvironment.h"

// Keeps every line as "level: text".
class TRecordingUpgradeLogger : public IQvUpgradeLogger
{
public:
    void Log(TLogLevel aLevel, const QString& aText) override
    {
        static const char* const levels[] = {"Error", "Warn", "Info", "Debug"};
        Lines << QStringLiteral("%1: %2").arg(QLatin1String(levels[aLevel]), aText);
    }
    QStringList Lines;
};

class TFakeUpgradeLogging : public IQvDataUpgradeLogging
{
public:
    std::shared_ptr<IQvUpgradeLogger> GetLogger() override { return Logger; }
    QString GetLogFilename() override { return QvTest::TempPath("logs/upgrade.log"); }
    std::shared_ptr<TRecordingUpgradeLogger> Logger = std::make_shared<TRecordingUpgradeLogger>();
};

// Only the folders are asked for by the steps.
using TFakeUpgradeEnvironment = TFixedUpgradeEnvironment;

class StepTest : public UacDatasetTest
{
protected:
    void SetUp() override
    {
        UacDatasetTest::SetUp();
        fDatabases = std::make_shared<TMainDatabaseFactory>([this] { return fDb.get(); });
    }

    // Runs the step with the test's logger.
    template <class TStep> std::shared_ptr<IQvDataUpgradeResult> Run(TStep& aStep)
    {
        aStep.SetLogger(fLogging->Logger);
        return aStep.DoUpgrade();
    }

    // The first column of every row the statement gives, as texts joined by ",".
    QString Column(const QString& aSql, const QVariantList& aValues = {})
    {
        QSqlQuery q = fDb->Execute(aSql, aValues);
        QStringList values;
        while (q.next())
            values << q.value(0).toString();
        return values.join(u',');
    }

    // Every row of the table, as texts, sorted.
    QStringList Rows(const QString& aTable)
    {
        return TableRows(*fDb, fDb->ResolveTableName(aTable));
    }

    QStringList Lines() const { return fLogging->Logger->Lines; }

    void AddRole(int aRoleID)
    {
        UacDatasetTest::AddRole(aRoleID, QStringLiteral("Role %1").arg(aRoleID), true);
    }

    // The access items the role has, in item order.
    QString Items(int aRoleID)
    {
        return Column(QStringLiteral("SELECT \"AccessItemID\" FROM \"Permission\" WHERE "
                                     "\"RoleID\" = ? ORDER BY \"AccessItemID\""),
                      {aRoleID});
    }

    void AddAccount(int aID, int aType, const QString& aName)
    {
        Sql(QStringLiteral("INSERT INTO \"Accounts\" (\"Account ID\", \"Account Code\", "
                           "\"Account Type\", \"Account Name\") VALUES (?, ?, ?, ?)"),
            {aID, 1000 + aID, aType, aName});
    }

    void AddSubAccount(int aAccountID, int aSubID, const QString& aName)
    {
        Sql(QStringLiteral("INSERT INTO \"Accsub\" (\"Account ID\", \"SubAccount ID\", \"Name\") "
                           "VALUES (?, ?, ?)"),
            {aAccountID, aSubID, aName});
    }

    void AddTransaction(int aAccountID, int aSubID, const QDate& aPeriod, int aTransNum,
                        int aType = 1)
    {
        Sql(QStringLiteral(
                "INSERT INTO \"Transact\" (\"Account ID\", \"SubAccount ID\", \"Period\", "
                "\"Trans Num\", \"Date\", \"Type\", \"Amount\", \"Closed\") VALUES (?, "
                "?, ?, ?, ?, ?, 0, ?)"),
            {aAccountID, aSubID, Stored(aPeriod), aTransNum, Stored(aPeriod), aType, false});
    }

    // A date as the layer stores a date-time.
    QVariant Stored(const QDate& aDate) const
    {
        const QDateTime at(aDate, QTime(0, 0));
        return Remote() ? QVariant(at)
                        : QVariant(at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    }

    std::shared_ptr<TMainDatabaseFactory> fDatabases;
    std::shared_ptr<TFakeUpgradeLogging> fLogging = std::make_shared<TFakeUpgradeLogging>();
};
