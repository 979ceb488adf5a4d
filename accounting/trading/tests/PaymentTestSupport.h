#pragma once

// The open-item books of the ledger fixture on either engine, with the payment routines, the
// container's database provider and the apply-payment services, and readers of what the
// applications left in the tables.

#include "accounting/Qv.MeasUnit.h"
#include "accounting/tests/AccountingTestSupport.h"
#include "accounting/trading/PTransApplyPaymentUtilS.h"
#include "database/access/ADatabaseProvider.h"
#include "database/access/MvStoredRoutineBodies.h"
#include "database/access/MvStoredRoutineManager.h"
#include "database/access/tests/DbAccessTestSupport.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/ledger/QvOpenItemFixture.h"

#include <QCoreApplication>

class PaymentTest : public DbAccessTest
{
protected:
    void SetUp() override
    {
        DbAccessTest::SetUp();
        if (IsSkipped())
            return;
        f = BuildOpenItemFixture(*fDb, QCoreApplication::applicationDirPath() + "/../app/Template");
        RegisterAllStoredRoutines();
        RegisterStoredRoutineBodies();
        DatabaseProviderState().MainDatabase = fDb.get();
        ResetGlobalContainer();
        RegisterApplyPaymentServices(GlobalContainer());
        GlobalContainer().RegisterType<TDatabaseProvider>().Implements<IDatabaseProvider>();
        GlobalContainer().Build();
        fApril = OpenItemFixtureMonth();
    }

    void TearDown() override
    {
        for (auto it = fReplaced.rbegin(); it != fReplaced.rend(); ++it)
            TMvStoredRoutineRegistry::Instance().Register(it->first, it->second);
        fReplaced.clear();
        ResetGlobalContainer();
        // The dissections read the shared unit list from this test's database.
        TMeasUnitSvc::Reset();
        DatabaseProviderState().MainDatabase = nullptr;
    }

    static TDateTime Day(int aMonth, int aDay) { return TDateTime::EncodeDate(2010, aMonth, aDay); }

    // A document of a fresh customer (sub-account 13) or supplier (23) in April.
    TOpenItemDoc Document(bool aSupplier, int aDay, int aSaleType, double aAmount)
    {
        const int type = aSupplier ? (aSaleType > 10 ? aSaleType - 10 : aSaleType + 10) : aSaleType;
        return AddOpenItemDocument(*fDb, aSupplier ? f.Suppliers : f.Customers, aSupplier ? 23 : 13,
                                   fApril, Day(4, aDay), type, QStringLiteral("D%1").arg(aDay),
                                   {{aSupplier ? f.Fertiliser : f.CattleSales, aAmount}});
    }

    // "invoice number/dissection amount" of each application from the payment, in the
    // order of what it pays, and "unapplied amount" for its unapplied row.
    QStringList Applications(const TOpenItemDoc& aPayment)
    {
        TDbQuery q(fDb.get());
        q.SetSQL("SELECT \"Applied\", \"ToTransNum\", \"ToDissectCount\", \"Payment\" FROM "
                 "\"TransPayments\" WHERE \"Account ID\" = :a AND \"SubAccount ID\" = :s AND "
                 "\"Period\" = :p AND \"Trans Num\" = :n ORDER BY \"Applied\" DESC, "
                 "\"ToPeriod\", \"ToTransNum\", \"ToDissectCount\"");
        SetKey(q, aPayment);
        q.Open();
        QStringList rows;
        for (; !q.Eof(); q.Next())
            rows << (q.Fields(0).AsBoolean()
                         ? QStringLiteral("%1/%2 %3")
                               .arg(q.Fields(1).AsInteger())
                               .arg(q.Fields(2).AsInteger())
                               .arg(q.Fields(3).AsFloat())
                         : QStringLiteral("unapplied %1").arg(q.Fields(3).AsFloat()));
        return rows;
    }

    // "OIPaid closed|open" of a transaction.
    QString State(const TOpenItemDoc& aDoc)
    {
        TDbQuery q(fDb.get());
        q.SetSQL("SELECT \"OIPaid\", \"Closed\" FROM \"Transact\" WHERE \"Account ID\" = :a AND "
                 "\"SubAccount ID\" = :s AND \"Period\" = :p AND \"Trans Num\" = :n");
        SetKey(q, aDoc);
        q.Open();
        return q.Eof() ? QStringLiteral("missing")
                       : QStringLiteral("%1 %2")
                             .arg(q.Fields(0).AsFloat())
                             .arg(q.Fields(1).AsBoolean() ? "closed" : "open");
    }

    QStringList Rows(const QString& aTable) { return TableRows(*fDb, aTable); }

    void Execute(const QString& aSql, const TOpenItemDoc& aDoc, const QVariantMap& aMore = {})
    {
        TDbQuery q(fDb.get());
        q.SetSQL(aSql);
        SetKey(q, aDoc);
        for (auto it = aMore.cbegin(); it != aMore.cend(); ++it)
            q.SetParam(it.key(), it.value());
        q.ExecSQL();
    }

    static void SetKey(TDbQuery& aQuery, const TOpenItemDoc& aDoc)
    {
        const QVariantMap key{{"a", aDoc.Account},
                              {"s", aDoc.SubAccount},
                              {"p", aDoc.Period.ToDateTime()},
                              {"n", aDoc.TransNum}};
        for (auto it = key.cbegin(); it != key.cend(); ++it)
            if (aQuery.FindParam(it.key()))
                aQuery.SetParam(it.key(), it.value());
    }

    static TTransKey Key(const TOpenItemDoc& aDoc)
    {
        return {int16_t(aDoc.Account), int16_t(aDoc.SubAccount), aDoc.Period,
                int16_t(aDoc.TransNum)};
    }

    // Replaces the routine's body by one that runs aBefore first; the tear-down restores it.
    void Intercept(const QString& aRoutine, std::function<void()> aBefore)
    {
        const TMvRoutineBody body = TMvStoredRoutineRegistry::Instance().Find(aRoutine);
        Replace(aRoutine, [body, aBefore = std::move(aBefore)](TMvRoutineCall& aCall) {
            aBefore();
            body(aCall);
        });
    }

    // Gives the routine another body until the tear-down, which puts the one it had back: a
    // replaced body holds on to this test's locals, and later tests must not meet it.
    void Replace(const QString& aRoutine, TMvRoutineBody aBody)
    {
        fReplaced.emplace_back(aRoutine, TMvStoredRoutineRegistry::Instance().Find(aRoutine));
        TMvStoredRoutineRegistry::Instance().Register(aRoutine, std::move(aBody));
    }

    TOpenItemFixture f;
    TDateTime fApril;

private:
    std::vector<std::pair<QString, TMvRoutineBody>> fReplaced;
};
