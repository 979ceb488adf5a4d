#pragma once

// A dataset on either engine with the ledger tables built from their dictionary definitions,
// and small writers of the rows the tests need.

#include "core/base/MvDateTime.h"
#include "database/access/MvDB.h"
#include "database/access/tests/DbAccessTestSupport.h"
#include "database/schema/dictionary/QvDataDictionary.h"
#include "datasets/PTypesX.h"

#include <QDate>

// Every row of the table as text, sorted: what a failed change must leave alone.
inline QStringList TableRows(TDbDatabase& aDb, const QString& aTable)
{
    TDbQuery q(&aDb);
    q.SetSQL(QStringLiteral("SELECT * FROM \"%1\"").arg(aTable));
    q.Open();
    QStringList rows;
    for (; !q.Eof(); q.Next()) {
        QStringList fields;
        for (int i = 0; i < q.FieldCount(); ++i)
            fields << q.Fields(i).AsString();
        rows << fields.join(u'|');
    }
    rows.sort();
    return rows;
}

class LedgerTest : public DbAccessTest
{
protected:
    void SetUp() override
    {
        DbAccessTest::SetUp();
        if (IsSkipped())
            return;
        SetDataAccessTemplateDir(QvTest::TempPath("Template"));
        for (const char* table :
             {"Accounts", "Accper", "Accsub", "Category", "CategSub", "GSTRate", "GSTRatePercent",
              "Enterpri", "Transact", "Accopt", "AccStmt", "PhyTrans"})
            fDb->CreateTable(BuildTableDefinition(QLatin1String(table))->Table);
    }

    void TearDown() override { SetDataAccessTemplateDir(QString()); }

    // Returns the new account's ID.
    int AddAccount(int aCode, TAccountType aType, const QString& aName,
                   TGSTType aGSTType = gtUntracked)
    {
        TDbTable t(fDb.get());
        t.SetTableName(QStringLiteral("Accounts"));
        t.Open();
        t.Append();
        t.FieldByName(QStringLiteral("Account Code")).SetAsInteger(aCode);
        t.FieldByName(QStringLiteral("Account Type")).SetAsInteger(aType);
        t.FieldByName(QStringLiteral("Account Name")).SetAsString(aName);
        t.FieldByName(QStringLiteral("Account Interval")).SetAsInteger(1);
        t.FieldByName(QStringLiteral("GST Type")).SetAsInteger(aGSTType);
        t.Post();
        return t.FieldByName(QStringLiteral("Account ID")).AsInteger();
    }

    void AddPeriod(int aAccountID, int aSubAccountID, const QDate& aPeriod, bool aClosed = false)
    {
        TDbTable t(fDb.get());
        t.SetTableName(QStringLiteral("Accper"));
        t.Open();
        t.Append();
        t.FieldByName(QStringLiteral("Account ID")).SetAsInteger(aAccountID);
        t.FieldByName(QStringLiteral("SubAccount ID")).SetAsInteger(aSubAccountID);
        t.FieldByName(QStringLiteral("Period")).SetAsDateTime(QDateTime(aPeriod, QTime(0, 0)));
        t.FieldByName(QStringLiteral("Closed")).SetAsBoolean(aClosed);
        t.Post();
    }

    // Every row of the table as text, in row order: what a failed change must leave alone.
    QStringList Rows(const QString& aTable) { return TableRows(*fDb, aTable); }

    int FieldOf(const QString& aTable, const QString& aKey, int aID, const QString& aField)
    {
        TDbQuery q(fDb.get());
        q.SetSQL(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"%3\" = :id")
                     .arg(aField, aTable, aKey));
        q.ParamByName(QStringLiteral("id")).Value = aID;
        q.Open();
        return q.Eof() ? -1 : q.Fields(0).AsInteger();
    }
};

template <class TFunc> QString MessageOf(TFunc&& aCall)
{
    try {
        aCall();
    } catch (const EMvException& e) {
        return e.Message();
    }
    return QStringLiteral("no exception");
}

inline TDateTime Day(int aYear, int aMonth, int aDay)
{
    return TDateTime::EncodeDate(aYear, aMonth, aDay);
}
