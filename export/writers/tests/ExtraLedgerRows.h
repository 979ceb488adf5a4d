#pragma once

// Rows a writer's test adds to the ledger fixture for a case the fixture lacks: transactions,
// dissections, their GST links and control dissections, in a month of their own so that a run
// over that month sees only them.

#include "export/EMapP.h"
#include "export/tests/ExportTestSupport.h"
#include "testing/QvTest.h"

#include <QDateTime>
#include <QList>

#include <cmath>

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
    // aGstAccount: the GST control account of the ledger.
    TExtraLedgerRows(TDbDatabase& aDb, const TMapList& aMap, int aGstAccount)
        : FDb(aDb)
        , FMap(aMap)
        , FGstAccount(aGstAccount)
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

    // The dissection's GST link, which a transaction with GST (status 1 or 2) gives each of its
    // lines; the line's amount holds its GST. In a GST-linked transaction the link names a control
    // dissection of the GST account holding minus the claimable GST, nil for a line at rate 0
    // (aControl false leaves that dissection out, as a damaged ledger would). A transaction whose
    // GST is tracked on invoices only has no control dissection.
    void Gst(const TExtraTransaction& t, const TExtraDissection& d, int aRateId, double aRate,
             double aClaimable = 100, bool aControl = true)
    {
        const bool linked = t.GstStatus == 1;
        const int gstTransNum = linked ? 900 + t.TransNum : 0;
        InsertRow(FDb, QStringLiteral("DissGST"),
                  {{QStringLiteral("Account ID"), t.Account},
                   {QStringLiteral("SubAccount ID"), 0},
                   {QStringLiteral("Period"), Period()},
                   {QStringLiteral("Trans Num"), t.TransNum},
                   {QStringLiteral("Dissect Count"), d.Count},
                   {QStringLiteral("Rate"), aRate},
                   {QStringLiteral("GST Claimable"), aClaimable},
                   {QStringLiteral("GST Account ID"), linked ? FGstAccount : 0},
                   {QStringLiteral("GST Period"), Period()},
                   {QStringLiteral("GST Trans Num"), gstTransNum},
                   {QStringLiteral("GST Rate ID"), aRateId}});
        if (!linked || !aControl)
            return;
        if (!FGstTransactions.contains(gstTransNum)) {
            FGstTransactions << gstTransNum;
            Transaction({FGstAccount, gstTransNum, t.Type, t.Reference,
                         QStringLiteral("GST on ") + t.Description});
        }
        const double gst = Cents(d.Amount * aRate / (100 + aRate));
        const double claimable = Cents(gst * aClaimable / 100);
        InsertRow(FDb, QStringLiteral("Dissect"),
                  {{QStringLiteral("Account ID"), FGstAccount},
                   {QStringLiteral("SubAccount ID"), 0},
                   {QStringLiteral("Period"), Period()},
                   {QStringLiteral("Trans Num"), gstTransNum},
                   {QStringLiteral("Dissect Count"), d.Count},
                   {QStringLiteral("Amount"), claimable == 0 ? 0.0 : -claimable}});
    }

private:
    static QDateTime Period() { return ExtraMonth().ToDateTime(); }
    static double Cents(double aAmount) { return std::round(aAmount * 100) / 100; }

    TDbDatabase& FDb;
    const TMapList& FMap;
    int FGstAccount;
    QList<int> FGstTransactions;
};
