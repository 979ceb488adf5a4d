/*
 * Holds one transaction in plain fields and answers the table interface from them. Whoever reads
 * the transaction fills the fields; the getters then return them without running a statement.
 * Questions about the cursor's state get fixed answers that fit a single record, while calls that
 * would move, filter or edit it end in NoCursor.
 */
#pragma once

// One transaction as a walk's statement read it, with its open-item payment facts, handed to
// the payment checks in place of a view standing on it. It is no cursor: the moves and
// look-ups of a table raise EMvException.

#include "upgrade/checks/Fin.DataSource.Interfaces.h"

class TFinTransactRecord : public virtual ITransactTable
{
public:
    // Keeps a pointer and takes no ownership, so the database has to outlive the record.
    explicit TFinTransactRecord(TDbDatabase& aDb)
        : fDb(&aDb)
    {}

    // Nothing checks or locks these fields: filling the object again changes what its getters tell
    // everyone who holds it.
    int32_t AccountID = 0;
    int32_t SubAccountID = 0;
    TDateTime Period;
    int32_t TransNum = 0;
    TTransEntryType_WithNull TransType = 0;
    double Amount = 0;
    double OIPaid = 0;
    bool Closed = false;
    TGSTStatus GSTStatus = gsNone;
    // Starts as the struct's own defaults; the class never computes it from the fields above.
    TTransactPaymentFacts Facts;

    TDbDatabase& GetReadDatabase() override { return *fDb; }
    int32_t GetAccountID() override { return AccountID; }
    int32_t GetSubAccountID() override { return SubAccountID; }
    TDateTime GetPeriod() override { return Period; }
    int32_t GetTransNum() override { return TransNum; }
    TTransEntryType_WithNull GetTransType() override { return TransType; }
    double GetAmount() override { return Amount; }
    double GetOIPaid() override { return OIPaid; }
    bool GetClosed() override { return Closed; }
    TGSTStatus GetGSTStatus() override { return GSTStatus; }
    // Never null here, and it points into this object, so it is valid only as long as the record
    // lives.
    const TTransactPaymentFacts* GetPaymentFacts() override { return &Facts; }

    bool IsDatabaseActive() override { return true; }
    // The record is always present, so a loop that waits for the end would not stop by itself;
    // Next raises instead.
    bool GetEof() override { return false; }
    // The default index of TTransactTable, so code that asks for the order sees the same name from
    // both.
    QString GetIndexName() override { return QStringLiteral("Key3"); }
    int GetRecordCount() override { return 1; }
    bool GetMutable() override { return false; }
    QString GetFilter() override { return QString(); }
    bool GetFiltered() override { return false; }
    void SetFiltered(bool) override { NoCursor(); }
    void SetFilter(const QString&) override { NoCursor(); }
    void SetIndexName(const QString&) override { NoCursor(); }
    void SetMutable(bool) override { NoCursor(); }
    void Next() override { NoCursor(); }
    void First() override { NoCursor(); }
    bool FindKey(const QVariantList&) override { NoCursor(); }
    void SetRange(const QVariantList&, const QVariantList&) override { NoCursor(); }
    void SetRange(const TValueArray&, const TValueArray&) override { NoCursor(); }
    void CancelRange() override { NoCursor(); }
    void SaveBookmark() override { NoCursor(); }
    void GoToBookmark() override { NoCursor(); }
    void Edit() override { NoCursor(); }
    void Post() override { NoCursor(); }

private:
    // Being noreturn, it lets FindKey promise a bool without a return statement.
    [[noreturn]] static void NoCursor();

    TDbDatabase* fDb;
};
