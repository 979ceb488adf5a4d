#pragma once

// A set of books on either engine with the tables the financial checks read, writers of the
// records they read, the integrity checks' provider and the real account-name service over them,
// the stand-in services the checks are given, and every finding of a check as
// "code: description" for comparing whole texts.

#include "accounting/Fin.Service.AccountNameLookup.h"
#include "accounting/PTransD.h"
#include "accounting/tests/support/LedgerTestSupport.h"
#include "core/signals/Qv.Service.SignalClient.h"
#include "database/access/ADatabaseProvider.h"
#include "database/schema/QvReferentialIntegrity.h"
#include "datasets/Qv.Session.h"
#include "upgrade/checks/Fin.Check.TransPayments.Interfaces.h"
#include "upgrade/checks/Qv.Check.Interfaces.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QThread>
#include <QVariantMap>
#include <cstring>
#include <sqlite3.h>

// Counts the statements a connection runs while this lives: embedded, the engine's own trace of
// every statement it starts; on the server, its count of committed transactions in the
// database (each statement outside a transaction is one), the connection's and those of the
// connections its walks opened, less those of the counting itself.
class TStatementCount
{
public:
    explicit TStatementCount(TDbDatabase& aDb)
        : fDb(aDb)
    {
        if (aDb.Dialect().Embedded()) {
            fHandle = *static_cast<sqlite3* const*>(aDb.Connection().driver()->handle().data());
            sqlite3_trace_v2(fHandle, SQLITE_TRACE_STMT, &TStatementCount::Seen, this);
        } else {
            fStart = ServerCommits();
        }
    }
    ~TStatementCount()
    {
        if (fHandle)
            sqlite3_trace_v2(fHandle, 0, nullptr, nullptr);
    }
    TStatementCount(const TStatementCount&) = delete;
    TStatementCount& operator=(const TStatementCount&) = delete;

    qint64 Count() { return fHandle ? fCount : ServerCommits() - fStart - 4; }

private:
    static int Seen(unsigned, void* aSelf, void*, void* aText)
    {
        // A trigger the statement runs is traced as "-- TRIGGER name".
        if (aText && std::strncmp(static_cast<const char*>(aText), "--", 2) != 0)
            ++static_cast<TStatementCount*>(aSelf)->fCount;
        return 0;
    }
    qint64 ServerCommits()
    {
        // A connection hands its counts over as it ends: the ones the checks' walks opened are
        // waited for, in one transaction, so that the wait counts once however long it is.
        {
            TDbTransaction wait(fDb);
            for (int i = 0; i < 250; ++i) {
                fDb.Execute(QStringLiteral("SELECT pg_stat_clear_snapshot()"));
                QSqlQuery others = fDb.Execute(QStringLiteral(
                    "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                    "AND pid <> pg_backend_pid()"));
                if (!others.next() || others.value(0).toInt() == 0)
                    break;
                QThread::msleep(20);
            }
            wait.Commit();
        }
        fDb.Execute(QStringLiteral("SELECT pg_stat_force_next_flush()"));
        fDb.Execute(QStringLiteral("SELECT pg_stat_clear_snapshot()"));
        QSqlQuery q = fDb.Execute(QStringLiteral(
            "SELECT xact_commit FROM pg_stat_database WHERE datname = current_database()"));
        return q.next() ? q.value(0).toLongLong() : 0;
    }

    TDbDatabase& fDb;
    sqlite3* fHandle = nullptr;
    qint64 fStart = 0;
    qint64 fCount = 0;
};

// The dataset's country, by its code.
class TTestCountry : public IQvDatasetCountry
{
public:
    explicit TTestCountry(uint16_t aCode)
        : fCode(aCode)
    {}
    uint16_t GetCode() override { return fCode; }
    bool GetUsesEft() override { return false; }

private:
    uint16_t fCode;
};

// Notes which payment test each transaction was given; with a PaymentError, adds it to a
// payment's transaction as the payment checks add theirs, through the function they are given.
class TPaymentChecksStandIn : public ICheckTransactTransPayments
{
public:
    void CheckInvoiceOrRefund(ITransactTable& aTransact, const TCheckAddErrorFunc&) override
    {
        Calls << QStringLiteral("invoice %1").arg(aTransact.GetTransNum());
    }
    void CheckPaymentOrCreditNote(ITransactTable& aTransact,
                                  const TCheckAddErrorFunc& aAddError) override
    {
        Calls << QStringLiteral("payment %1").arg(aTransact.GetTransNum());
        if (PaymentError != 0)
            aAddError(PaymentError)->AppendToDescription(QStringLiteral("no payment records"));
    }
    void CheckTransPaymentsOther(ITransactTable& aTransact, TAccountType aAccountType,
                                 const TCheckAddErrorFunc&) override
    {
        Calls << QStringLiteral("other %1 of type %2")
                     .arg(aTransact.GetTransNum())
                     .arg(int(aAccountType));
    }

    int PaymentError = 0;
    QStringList Calls;
};

// Gives each case of a table its number from 1, the transaction number most cases are written as.
template <class TCase, class TAct> void ForEachCase(const std::vector<TCase>& aCases, TAct aAct)
{
    for (size_t i = 0; i < aCases.size(); ++i)
        aAct(aCases[i], int(i) + 1);
}

class TFinCheckTest : public TLedgerTest
{
protected:
    static inline const TDateTime April = LedgerTest::Period(2010, 4);
    static inline const TDateTime May = LedgerTest::Period(2010, 5);

    void SetUp() override
    {
        TLedgerTest::SetUp();
        if (IsSkipped())
            return;
        const QStringList tables = {"Accounts", "Accsub",  "Accper",  "Category",     "GSTRate",
                                    "Transact", "Dissect", "DissGST", "TransPayments"};
        CreateTables(tables);
        // The checks are there for books whose links are broken: let the fixtures break them.
        for (const QString& table : tables)
            TQvReferentialIntegrity::DropTriggers(*fDb, table);
        fState.MainDatabase = fDb.get();
        AddBooks();
    }

    // The records every test of a fixture begins with.
    virtual void AddBooks() {}

    // The accounts most fixtures begin with: the bank account "Farm Cheque", where asked the
    // customers' open-item account with its sub-account "Adams" and the GST control account,
    // and a revenue category.
    void AddFarmBooks(bool aCustomers, bool aGSTControl)
    {
        fBank = AddAccount(1000, atBank, "Farm Cheque");
        if (aCustomers) {
            fCustomers = AddAccount(2000, atOpenItemCreditSale, "Customers");
            AddSub(fCustomers, 3, "Adams");
        }
        if (aGSTControl)
            fGST = AddAccount(1900, atGSTControl, "GST Control");
        fRevenue = AddCategory(101, ctRevenue);
    }

    std::shared_ptr<TIntegrityCheckDatabaseProvider> Provider()
    {
        return std::make_shared<TIntegrityCheckDatabaseProvider>(fState);
    }

    // A view of the checks over this test's database.
    template <class TTable> std::shared_ptr<TTable> Table()
    {
        return std::make_shared<TTable>(Provider());
    }

    // Answers the value of aResult as stored (an auto-increment id).
    QVariant Append(const QString& aTable, const QVariantMap& aValues,
                    const QString& aResult = QString())
    {
        TDbTable table(fDb.get());
        table.SetTableName(aTable);
        table.Open();
        table.Append();
        for (auto it = aValues.cbegin(); it != aValues.cend(); ++it)
            table.SetFieldValue(it.key(), it.value());
        table.Post();
        return aResult.isEmpty() ? QVariant() : table.FieldValue(aResult);
    }

    void AddSub(int aAccount, int aSub, const QString& aName)
    {
        Append("Accsub", {{"Account ID", aAccount},
                          {"SubAccount ID", aSub},
                          {"SubAccount Code", aSub},
                          {"Name", aName}});
    }

    int AddCategory(int aCode, TCategoryType aType)
    {
        return Append("Category", {{"Category Code", aCode}, {"Category Type", int(aType)}},
                      "Category ID")
            .toInt();
    }

    // aMore sets further fields or overrides these.
    void AddTransaction(int aAccount, int aSub, TDateTime aPeriod, int aNum, int aType,
                        double aAmount, const QVariantMap& aMore = {})
    {
        QVariantMap values = {{"Account ID", aAccount},     {"SubAccount ID", aSub},
                              {"Period", DateKey(aPeriod)}, {"Trans Num", aNum},
                              {"Date", DateKey(aPeriod)},   {"Type", aType},
                              {"Amount", aAmount}};
        values.insert(aMore);
        Append("Transact", values);
    }

    void AddDissection(int aAccount, int aSub, TDateTime aPeriod, int aNum, int aCount,
                       double aAmount, int aCategory, const QVariantMap& aMore = {})
    {
        QVariantMap values = {{"Account ID", aAccount},     {"SubAccount ID", aSub},
                              {"Period", DateKey(aPeriod)}, {"Trans Num", aNum},
                              {"Dissect Count", aCount},    {"Amount", aAmount},
                              {"Category ID", aCategory}};
        values.insert(aMore);
        Append("Dissect", values);
    }

    // A payment of the transaction aNum applied to dissection aToCount of transaction aToNum.
    void AddPayment(int aAccount, TDateTime aPeriod, int aNum, int aToNum, int aToCount,
                    double aPayment, int aSub = 0)
    {
        Append("TransPayments", {{"Account ID", aAccount},
                                 {"SubAccount ID", aSub},
                                 {"Period", DateKey(aPeriod)},
                                 {"Trans Num", aNum},
                                 {"ToPeriod", DateKey(aPeriod)},
                                 {"ToTransNum", aToNum},
                                 {"ToDissectCount", aToCount},
                                 {"Payment", aPayment},
                                 {"Applied", true}});
    }

    // The GST of dissection aCount of aNum, held by dissection aCount of aGSTNum in aGSTAccount.
    void AddDissGST(int aAccount, TDateTime aPeriod, int aNum, int aCount, int aRateID,
                    double aRate, double aClaimable, int aGSTAccount, int aGSTNum)
    {
        Append("DissGST", {{"Account ID", aAccount},
                           {"SubAccount ID", 0},
                           {"Period", DateKey(aPeriod)},
                           {"Trans Num", aNum},
                           {"Dissect Count", aCount},
                           {"GST Rate ID", aRateID},
                           {"Rate", aRate},
                           {"GST Period", DateKey(aPeriod)},
                           {"GST Trans Num", aGSTNum},
                           {"GST Claimable", aClaimable},
                           {"GST Account ID", aGSTAccount}});
    }

    // Built when asked, so that it holds the names written before.
    std::shared_ptr<IAccountNameLookupService> Names()
    {
        return std::make_shared<TAccountNameLookupService>(
            std::make_shared<TAccountNamesDS>(fDb.get()), std::make_shared<TQvSignalClient>());
    }

    static QStringList Errors(IIntegrityCheck& aCheck)
    {
        QStringList errors;
        for (int i = 0; i < aCheck.GetErrorCount(); ++i) {
            const auto error = aCheck.GetError(i);
            errors
                << QStringLiteral("%1:%2").arg(error->GetErrorCode()).arg(error->GetDescription());
        }
        return errors;
    }

    static QStringList Codes(IIntegrityCheck& aCheck)
    {
        QStringList codes;
        for (int i = 0; i < aCheck.GetErrorCount(); ++i)
            codes << QString::number(aCheck.GetError(i)->GetErrorCode());
        return codes;
    }

    // The catalogue and every row of every table, sorted.
    QStringList Snapshot()
    {
        QStringList rows;
        QStringList tables = fDb->GetTableNames();
        tables.sort(Qt::CaseInsensitive);
        for (const QString& table : tables) {
            rows << QStringLiteral("table %1").arg(table);
            TDbQuery q(fDb.get());
            q.SetSQL(QStringLiteral("SELECT * FROM \"%1\"").arg(table));
            q.Open();
            QStringList records;
            for (; !q.Eof(); q.Next()) {
                QStringList fields;
                for (int i = 0; i < q.FieldCount(); ++i)
                    fields << q.Fields(i).AsString();
                records << fields.join(u'|');
            }
            records.sort();
            rows << records;
        }
        return rows;
    }

    TDatabaseProviderState fState;
    int fBank = 0;
    int fCustomers = 0;
    int fGST = 0;
    int fRevenue = 0;
};
