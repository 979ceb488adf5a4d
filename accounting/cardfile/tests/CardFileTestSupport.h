/*
 * Test fixture that builds the ledger and card-file tables, adds one account of each trading type
 * plus a second open-item customer account, and opens the way for sub-account removal. Tests
 * create entries through TClient, add transactions to block removal, and compare the stored rows
 * as text.
 */
#pragma once

// A set of books with the card-file tables and the trading accounts, on both engines.

#include "accounting/PTransD.h"
#include "accounting/cardfile/PClientP.h"
#include "accounting/tests/support/LedgerTestSupport.h"
#include "core/signals/mvSignalClient.h"
#include "database/access/ADatabaseProvider.h"

#include <QSqlQuery>
#include <QSqlRecord>

class TCardFileTest : public TLedgerTest
{
protected:
    void SetUp() override
    {
        TLedgerTest::SetUp();
        // A skip in the base SetUp only returns to here, so this one must leave by itself before
        // it touches the database.
        if (IsSkipped())
            return;
        CreateLedgerTables();
        CreateTables(
            {"Accper", "Client", "ClientAd", "ClientCo", "ClientPa", "ClientPh", "Accsub"});
        fAgedCustomers = int16_t(AddAccount(610, atCreditSale, "Aged debtors"));
        fAgedSuppliers = int16_t(AddAccount(620, atCreditPurchase, "Aged creditors"));
        fCustomers = int16_t(AddAccount(710, atOpenItemCreditSale, "Debtors"));
        fSuppliers = int16_t(AddAccount(720, atOpenItemCreditPurchase, "Creditors"));
        // A second account of the same type lets a test move a customer link from one account to
        // another.
        fOtherCustomers = int16_t(AddAccount(711, atOpenItemCreditSale, "Other debtors"));
        // Removing a sub-account needs the dataset to itself.
        DatabaseProviderState().MainDatabase = fDb.get();
        fDb->SetExclusive(true);
        fSignal.SetAllowDatabaseReorganise(true);
    }
    void TearDown() override
    {
        fSignal.SetAllowDatabaseReorganise(false);
        // The provider state is shared beyond this fixture, so its pointer is cleared before the
        // base class tears down.
        DatabaseProviderState().MainDatabase = nullptr;
        TLedgerTest::TearDown();
    }

    // A new entry with the given name, posted; its id.
    uint32_t AddEntry(TClient& aClient, const QString& aName)
    {
        aClient.AppendBlankEntry();
        aClient.SetName(aName);
        // A failed expectation does not stop the test, so the id is returned even when the post
        // fails.
        EXPECT_TRUE(aClient.PostEntry());
        return aClient.Id();
    }

    // The rows of a card-file table for one entry, each as "column=value" joined by "|".
    QStringList Rows(const QString& aSql, const QVariantList& aValues)
    {
        // Table and column names in the SQL are written in angle brackets. A row might read
        // "710|1|Smith"; NULL and an empty string both appear as nothing between the bars.
        QSqlQuery q = fDb->Execute(CardFileSql(*fDb, aSql), aValues);
        QStringList rows;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i).toString();
            rows << values.join(u'|');
        }
        return rows;
    }

    // Gives the sub-account one transaction in the July 2024 period, enough to make
    // TransactionsEntered true and so refuse its removal.
    void AddTransaction(int16_t aAccount, int16_t aSubAcct)
    {
        TTrans_D trans("Transact.nx1", "KEY3", TReadWrite::rwReadWrite, fDb.get());
        trans.TableOpen();
        trans.SetOnPostTrans([](TDbTable& t) {
            t.SetFieldValue("Date", QDateTime(QDate(2024, 7, 3), QTime()));
            t.SetFieldValue("Type", 1);
            t.SetFieldValue("Amount", 10.0);
        });
        const TDateTime period = LedgerTest::Period(2024, 7);
        trans.Insert(aAccount, aSubAcct, period, trans.NewTransNum(aAccount, aSubAcct, period));
    }

    int16_t fAgedCustomers = 0;
    int16_t fAgedSuppliers = 0;
    int16_t fCustomers = 0;
    int16_t fSuppliers = 0;
    int16_t fOtherCustomers = 0;
    TNewSignalClient fSignal;
};
