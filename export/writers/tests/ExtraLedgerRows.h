#pragma once

// Rows a writer's test adds to the ledger fixture for a case the fixture lacks: transactions,
// dissections, their GST links and control dissections, in a month of their own so that a run
// over that month sees only them.

#include "export/EMapP.h"
#include "export/tests/ExportTestSupport.h"
#include "testing/QvTest.h"

#include <QDateTime>
#include <QList>

// A written file's lines; the last is empty when the file ends with its line end.
inline QStringList Lines(const QString& aPath)
{
    return QString::fromLatin1(QvTest::ReadFile(aPath)).split(QStringLiteral("\r\n"));
}

// A month after the fixture's year.
inline TDateTime ExtraMonth()
{
    return TDateTime::EncodeDate(2011, 6, 1);
}

struct TExtraTransaction
{
    int Account = 0;
    int TransNum = 0;
    int Type = 1;
    QString Reference;
    QString Description;
    int GstStatus = 0;
    bool Cleared = false;
    QDate Date = QDate(2011, 6, 14);
};

struct TExtraDissection
{
    int Count = 1;
    int SubCategory = 0;
    double Amount = 0;
    QString Comment;
    int Ent = 0;
};

class TExtraLedgerRows
{
public:
    TExtraLedgerRows(TDbDatabase& aDb, const TMapList& aMap)
        : FDb(aDb)
        , FMap(aMap)
    {}

    // The id of the map's sub-category of that name.
    int SubCategory(const QString& aName) const
    {
        for (const TMapRecord& item : FMap.Items())
            if (item.Description == aName)
                return item.Id;
        return 0;
    }

    void Transaction(const TExtraTransaction& t)
    {
        QVariantMap values{{QStringLiteral("Account ID"), t.Account},
                           {QStringLiteral("SubAccount ID"), 0},
                           {QStringLiteral("Period"), Period()},
                           {QStringLiteral("Trans Num"), t.TransNum},
                           {QStringLiteral("Date"), QDateTime(t.Date, QTime(0, 0))},
                           {QStringLiteral("Type"), t.Type},
                           {QStringLiteral("Reference"), t.Reference},
                           {QStringLiteral("Description"), t.Description},
                           {QStringLiteral("GST Status"), t.GstStatus}};
        if (t.Cleared)
            values.insert(QStringLiteral("Period Cleared"), Period());
        InsertRow(FDb, QStringLiteral("Transact"), values);
    }

    void Dissection(const TExtraTransaction& t, const TExtraDissection& d)
    {
        int category = 0;
        for (const TMapRecord& item : FMap.Items())
            if (item.Id == d.SubCategory)
                category = item.CatCode.toInt();
        InsertRow(FDb, QStringLiteral("Dissect"),
                  {{QStringLiteral("Account ID"), t.Account},
                   {QStringLiteral("SubAccount ID"), 0},
                   {QStringLiteral("Period"), Period()},
                   {QStringLiteral("Trans Num"), t.TransNum},
                   {QStringLiteral("Dissect Count"), d.Count},
                   {QStringLiteral("Category ID"), category},
                   {QStringLiteral("SubCategory ID"), d.SubCategory},
                   {QStringLiteral("Ent ID"), d.Ent},
                   {QStringLiteral("Amount"), d.Amount},
                   {QStringLiteral("Comment"), d.Comment}});
    }

    // The dissection's GST link; with a GST account, also its control dissection of that amount
    // (unless aControl is false, which leaves the link dangling).
    void Gst(const TExtraTransaction& t, const TExtraDissection& d, int aRateId, double aRate,
             double aClaimable, int aGstAccount, double aGst, bool aControl = true)
    {
        const int gstTransNum = 900 + t.TransNum;
        InsertRow(FDb, QStringLiteral("DissGST"),
                  {{QStringLiteral("Account ID"), t.Account},
                   {QStringLiteral("SubAccount ID"), 0},
                   {QStringLiteral("Period"), Period()},
                   {QStringLiteral("Trans Num"), t.TransNum},
                   {QStringLiteral("Dissect Count"), d.Count},
                   {QStringLiteral("Rate"), aRate},
                   {QStringLiteral("GST Claimable"), aClaimable},
                   {QStringLiteral("GST Account ID"), aGstAccount},
                   {QStringLiteral("GST Period"), Period()},
                   {QStringLiteral("GST Trans Num"), aGstAccount ? gstTransNum : 0},
                   {QStringLiteral("GST Rate ID"), aRateId}});
        if (!aGstAccount || !aControl)
            return;
        if (!FGstTransactions.contains(gstTransNum)) {
            FGstTransactions << gstTransNum;
            Transaction({aGstAccount, gstTransNum, t.Type, t.Reference,
                         QStringLiteral("GST on ") + t.Description});
        }
        InsertRow(FDb, QStringLiteral("Dissect"),
                  {{QStringLiteral("Account ID"), aGstAccount},
                   {QStringLiteral("SubAccount ID"), 0},
                   {QStringLiteral("Period"), Period()},
                   {QStringLiteral("Trans Num"), gstTransNum},
                   {QStringLiteral("Dissect Count"), d.Count},
                   {QStringLiteral("Amount"), aGst}});
    }

private:
    static QDateTime Period() { return ExtraMonth().ToDateTime(); }

    TDbDatabase& FDb;
    const TMapList& FMap;
    QList<int> FGstTransactions;
};
