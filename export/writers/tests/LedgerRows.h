/*
 * Gives the writer tests a small ledger they control row by row. A test class derives from
 * SoundLedgerTest, whose country scope fills the global container before the test body runs. The
 * test then creates sub-categories with TLedgerRows and passes their ids to Transaction, which
 * writes the bank transaction, its dissections, their GST rows and, where asked, the control side
 * in the GST account. After the writer has run over EdgeMonth, FileLines turns its files into
 * lists to compare. Sub-categories have to come before the transactions that use them, because
 * their parent category is remembered in memory.
 */
#pragma once

// Extra ledger rows for the writers' edge cases, written straight into the fixture's tables in a
// month of their own, so that a run of that month shows only them; and the country the
// dataset-country service reports while a test runs.

#include "datasets/Qv.Session.h"
#include "export/tests/ExportTestSupport.h"
#include "export/writers/tests/WriterTestSupport.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/QvTest.h"

#include "core/base/MvDateTime.h"

#include <QHash>

#include <algorithm>
#include <optional>

class TFixedDatasetCountry : public IQvDatasetCountry
{
public:
    explicit TFixedDatasetCountry(uint16_t aCode)
        : FCode(aCode)
    {}
    uint16_t GetCode() override { return FCode; }
    bool GetUsesEft() override { return false; }

private:
    uint16_t FCode;
};

// The dataset's country as the writers ask for it, for the scope's life.
class TDatasetCountryScope
{
public:
    explicit TDatasetCountryScope(uint16_t aCode)
    {
        // The container is global and may still hold an outer scope's country, as when a
        // SoundLedgerTest opens a scope of its own. So it is reset first, and built only after the
        // registration.
        ResetGlobalContainer();
        GlobalContainer().RegisterInstance<IQvDatasetCountry>(
            std::make_shared<TFixedDatasetCountry>(aCode));
        GlobalContainer().Build();
    }
    // This resets and does not bring back an enclosing scope's country, so an inner scope has to
    // live until the last run that asks for a country.
    ~TDatasetCountryScope() { ResetGlobalContainer(); }
    // A copy would reset the container at its own end while the other scope still relies on it.
    TDatasetCountryScope(const TDatasetCountryScope&) = delete;
    TDatasetCountryScope& operator=(const TDatasetCountryScope&) = delete;
};

// The lines of a written file, without their CR LF.
inline QStringList FileLines(const QString& aPath)
{
    // Latin-1 gives one character per byte, so every byte can be compared. Empty parts are
    // dropped: the final CR LF adds no entry and an empty file gives an empty list, but a blank
    // line in the middle disappears too. A lone CR or LF stays inside its line.
    return QString::fromLatin1(QvTest::ReadFile(aPath))
        .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// A month after the fixture's year.
inline TDateTime EdgeMonth()
{
    // EdgeDay repeats this year and month; change both together, or dates fall outside their
    // period.
    return TDateTime::EncodeDate(2011, 6, 1);
}

// Filled by position: {3, 15, 100, -10.0} is rate id 3, 15 percent, 100 claimable and a control
// amount of -10.00. A control of 0.0 still writes a control dissection, while {} writes none.
struct TEdgeGst
{
    int RateId = 0;
    double Rate = 0;
    double Claimable = 100;
    // The control dissection's amount; none written when absent.
    std::optional<double> Control;
};

struct TEdgeLine
{
    int SubCategory = 0;
    double Amount = 0;
    QString Comment;
    // 0 stands for no enterprise; Vena then leaves the department empty.
    int Ent = 0;
    // A bare {} in this place means no GST row at all, not a TEdgeGst with its defaults.
    std::optional<TEdgeGst> Gst;
};

class TLedgerRows
{
public:
    TLedgerRows(TDbDatabase& aDb, int aGstAccount)
        : FDb(aDb)
        , FGstAccount(aGstAccount)
    {}

    // A category of its own, headed "Other", with one sub-category mapped to the package code;
    // returns the sub-category's id.
    int SubCategory(int aCode, int aCategoryType, const QString& aName, const QString& aPackageCode)
    {
        const int category = InsertRow(FDb, QStringLiteral("Category"),
                                       {{QStringLiteral("Category Code"), aCode},
                                        {QStringLiteral("Category Type"), aCategoryType}},
                                       QStringLiteral("Category ID"))
                                 .toInt();
        // This heading is the middle part of Vena's account text, as in "5500 - Other - Diesel".
        InsertRow(FDb, QStringLiteral("CategSub"),
                  {{QStringLiteral("SubCategory Parent"), category},
                   {QStringLiteral("SubCategory Code"), 0},
                   {QStringLiteral("SubCategory Name"), QStringLiteral("Other")}});
        const int sub = InsertRow(FDb, QStringLiteral("CategSub"),
                                  {{QStringLiteral("SubCategory Parent"), category},
                                   {QStringLiteral("SubCategory Code"), 1},
                                   {QStringLiteral("SubCategory Name"), aName}},
                                  QStringLiteral("SubCategory ID"))
                            .toInt();
        InsertRow(FDb, QStringLiteral("CategMap"),
                  {{QStringLiteral("SubCategory ID"), sub},
                   {QStringLiteral("SubCat Alt Code"), aPackageCode}});
        // Transaction looks the category up here to write it beside the sub-category; an id this
        // object did not create would get category 0.
        FParent.insert(sub, category);
        return sub;
    }

    // A transaction of the edge month and its lines; GST status 1 when a line has GST, unless
    // aGstStatus says otherwise. Returns the transaction number.
    int Transaction(int aAccount, int aDay, int aType, const QString& aReference,
                    const QString& aDescription, const QList<TEdgeLine>& aLines,
                    std::optional<int> aGstStatus = std::nullopt, bool aCleared = false)
    {
        // Raised before use: the first number is 9001 by default, and 123 after NumberFrom(123).
        const int number = ++FNumber;
        bool gst = false;
        double total = 0;
        // The bank row carries the sum of its lines, so 110 and 20 give 130.
        for (const TEdgeLine& line : aLines) {
            gst = gst || line.Gst.has_value();
            total += line.Amount;
        }
        QVariantMap trans{{QStringLiteral("Account ID"), aAccount},
                          {QStringLiteral("SubAccount ID"), SubAccount},
                          {QStringLiteral("Period"), EdgeMonth().ToDateTime()},
                          {QStringLiteral("Trans Num"), number},
                          {QStringLiteral("Date"), EdgeDay(aDay)},
                          {QStringLiteral("Type"), aType},
                          {QStringLiteral("Reference"), aReference},
                          {QStringLiteral("Description"), aDescription},
                          {QStringLiteral("Amount"), total},
                          {QStringLiteral("GST Status"), aGstStatus.value_or(gst ? 1 : 0)}};
        if (aCleared)
            trans.insert(QStringLiteral("Period Cleared"), EdgeMonth().ToDateTime());
        InsertRow(FDb, QStringLiteral("Transact"), trans);
        // Transaction 123 gets control 5123, and 9001 gets 14001. The offset keeps control numbers
        // clear of the transactions' own as long as those do not lie 5000 apart, which matters to
        // a lookup by number alone.
        const int control = 5000 + number;
        // One control transaction serves all the lines, and a single line with a control amount is
        // enough to have it written.
        if (std::any_of(aLines.cbegin(), aLines.cend(),
                        [](const TEdgeLine& l) { return l.Gst && l.Gst->Control; })) {
            // The map is reused, so the control row keeps the bank row's period, date, type and
            // texts. Its amount is zero; the GST figures stand in its dissections.
            trans[QStringLiteral("Account ID")] = FGstAccount;
            trans[QStringLiteral("SubAccount ID")] = 0;
            trans[QStringLiteral("Trans Num")] = control;
            trans[QStringLiteral("Amount")] = 0.0;
            trans[QStringLiteral("GST Status")] = 0;
            InsertRow(FDb, QStringLiteral("Transact"), trans);
        }
        int count = 0;
        for (const TEdgeLine& line : aLines) {
            // Counts from 1. The count ties a line to its GST row and control dissection, and it
            // ends the generated reference.
            ++count;
            InsertRow(FDb, QStringLiteral("Dissect"),
                      {{QStringLiteral("Account ID"), aAccount},
                       {QStringLiteral("SubAccount ID"), SubAccount},
                       {QStringLiteral("Period"), EdgeMonth().ToDateTime()},
                       {QStringLiteral("Trans Num"), number},
                       {QStringLiteral("Dissect Count"), count},
                       {QStringLiteral("Category ID"), FParent.value(line.SubCategory)},
                       {QStringLiteral("SubCategory ID"), line.SubCategory},
                       {QStringLiteral("Ent ID"), line.Ent},
                       {QStringLiteral("Amount"), line.Amount},
                       {QStringLiteral("Comment"), line.Comment}});
            if (!line.Gst)
                continue;
            // Written even when the line has no control amount, so the row then names a control
            // dissection that is not there. That is how a test gets a GST line with its control
            // missing.
            InsertRow(FDb, QStringLiteral("DissGST"),
                      {{QStringLiteral("Account ID"), aAccount},
                       {QStringLiteral("SubAccount ID"), SubAccount},
                       {QStringLiteral("Period"), EdgeMonth().ToDateTime()},
                       {QStringLiteral("Trans Num"), number},
                       {QStringLiteral("Dissect Count"), count},
                       {QStringLiteral("Rate"), line.Gst->Rate},
                       {QStringLiteral("GST Claimable"), line.Gst->Claimable},
                       {QStringLiteral("GST Account ID"), FGstAccount},
                       {QStringLiteral("GST Period"), EdgeMonth().ToDateTime()},
                       {QStringLiteral("GST Trans Num"), control},
                       {QStringLiteral("GST Rate ID"), line.Gst->RateId}});
            // Takes the count of the line it belongs to: the second line of transaction 123 has
            // its GST in control 5123, count 2.
            if (line.Gst->Control)
                InsertRow(FDb, QStringLiteral("Dissect"),
                          {{QStringLiteral("Account ID"), FGstAccount},
                           {QStringLiteral("SubAccount ID"), 0},
                           {QStringLiteral("Period"), EdgeMonth().ToDateTime()},
                           {QStringLiteral("Trans Num"), control},
                           {QStringLiteral("Dissect Count"), count},
                           {QStringLiteral("Amount"), *line.Gst->Control}});
        }
        return number;
    }

    // The sub-account of the transactions written from here on.
    int SubAccount = 0;

    // The next transaction takes this number.
    void NumberFrom(int aNext) { FNumber = aNext - 1; }

    // June has 30 days, so aDay runs from 1 to 30.
    static QDateTime EdgeDay(int aDay) { return TDateTime::EncodeDate(2011, 6, aDay).ToDateTime(); }

private:
    TDbDatabase& FDb;
    int FGstAccount;
    int FNumber = 9000;
    QHash<int, int> FParent;
};

// The fixture in a New Zealand dataset.
class SoundLedgerTest : public WriterFixtureTest
{
protected:
    // GoogleTest constructs the fixture before SetUp and destroys it after TearDown, so the
    // country is in place for both and for the test body.
    TDatasetCountryScope Country{64};
};
