#pragma once

// The livestock tests: the livestock tables on the test's engine, written through the history
// writer of testing/, and the livestock services from the container on the integrity checks'
// provider over that dataset.

#include "database/access/ADatabaseProvider.h"
#include "database/access/tests/DbAccessTestSupport.h"
#include "livestock/LStock.Registration.h"
#include "livestock/LStock.Service.Interfaces.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/livestock/LivestockHistory.h"

#include <QDate>
#include <QSqlRecord>

class LivestockTest : public DbAccessTest
{
protected:
    void SetUp() override
    {
        DbAccessTest::SetUp();
        if (IsSkipped())
            return;
        QvTest::CreateLivestockTables(*fDb);
        fWriter = std::make_unique<QvTest::TLivestockHistoryWriter>(*fDb);
        fState.MainDatabase = fDb.get();
        ResetGlobalContainer();
        TContainer& container = GlobalContainer();
        RegisterLivestockServices(container);
        container.RegisterType<IIntegrityCheckDatabaseProvider, TIntegrityCheckDatabaseProvider>()
            .DelegateTo(
                [this] { return std::make_shared<TIntegrityCheckDatabaseProvider>(fState); });
        container.Build();
    }

    void TearDown() override
    {
        fWriter.reset();
        ResetGlobalContainer();
        DbAccessTest::TearDown();
    }

    // Written rows reach the tables before a service reads them.
    template <class TService> std::shared_ptr<TService> Resolve()
    {
        fWriter->Flush();
        return GlobalContainer().Resolve<TService>();
    }

    QvTest::TLivestockHistoryWriter& History() { return *fWriter; }

    // The animal's Feed values in the walk's order (events by date, then EventID).
    QString Feeds(int32_t aAnimalID)
    {
        fWriter->Flush();
        QSqlQuery q = fDb->Execute(
            QStringLiteral("SELECT c.\"Feed\" FROM \"Changes\" c JOIN \"Events\" e ON "
                           "e.\"EventID\" = c.\"EventID\" WHERE c.\"AnimalID\" = ? ORDER BY "
                           "e.\"Date\", e.\"EventID\""),
            {aAnimalID});
        QStringList feeds;
        while (q.next())
            feeds << q.value(0).toString();
        return feeds.join(u',');
    }

    // The first column of every row, joined by ",".
    QString Column(const char* aSql)
    {
        fWriter->Flush();
        QSqlQuery q = fDb->Execute(QString::fromLatin1(aSql));
        QStringList values;
        while (q.next())
            values << q.value(0).toString();
        return values.join(u',');
    }

    // Every row of the table as text, sorted.
    QStringList TableRowsOf(const char* aTable)
    {
        fWriter->Flush();
        QSqlQuery q = fDb->Execute(QStringLiteral("SELECT * FROM \"%1\"").arg(aTable));
        QStringList rows;
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < q.record().count(); ++i)
                fields << q.value(i).toString();
            rows << fields.join(u'|');
        }
        rows.sort();
        return rows;
    }

    static QDate Day(int aMonth, int aDay = 1) { return QDate(2024, aMonth, aDay); }

    TDatabaseProviderState fState;
    std::unique_ptr<QvTest::TLivestockHistoryWriter> fWriter;
};
