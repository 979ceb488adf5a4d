/*
 * Writes a small, fixed set of New Zealand farm books from April 2010 to March 2011, whose rows
 * cover the cases a ledger reader has to tell apart: taxable and GST-free lines, a change of rate,
 * a late entry, GST tracked on invoices only and, on request, a missing control dissection. A
 * helper class holds the open transaction and dissection tables and remembers each sub-category's
 * parent and direction, so categories must be created before the lines that use them. The builder
 * stores accounts, then categories, then transactions, all in one database transaction. Opening
 * the year is a separate step that needs the account ids the builder returned.
 */
#include "testing/ledger/QvLedgerFixture.h"
#include "testing/ledger/QvLedgerRows.h"

#include "accounting/PDissectD.h"
#include "accounting/PGSTRatD.h"
#include "accounting/PPeriodBaseD.h"
#include "accounting/PTransD.h"
#include "database/schema/MvSchemaBuilder.h"
#include "datasets/PTypesX.h"
#include "platform/db/DbTransaction.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <cmath>

namespace {

// New Zealand's rate ids: 3 standard, 1 exempt.
const int TaxableRate = 3;
const int ZeroRate = 1;

// One line of a transaction before GST is added. SubCategory must be an id returned by
// TBooks::Category, because the category and its direction are looked up from it; an Ent of 0
// means no enterprise.
struct TLine
{
    int SubCategory;
    int Ent;
    double Net; // without GST
    bool Taxable;
    QString Comment;
};

// Writes ledger rows through two table objects that stay open for its lifetime. Transactions and
// dissections go through those, the other tables through plain appended rows.
class TBooks
{
public:
    explicit TBooks(TDbDatabase& aDb)
        : FDb(aDb)
        , FTrans(QStringLiteral("Transact.nx1"), QStringLiteral("KEY3"), TReadWrite::rwReadWrite,
                 &aDb)
        , FDissect(QStringLiteral("Dissect.nx1"), QStringLiteral("KEY1"), TReadWrite::rwReadWrite,
                   &aDb)
    {
        FTrans.TableOpen();
        FDissect.TableOpen();
    }
    ~TBooks()
    {
        FTrans.TableClose();
        FDissect.TableClose();
    }

    // Returns the value of the field named by aResult, which the callers use to learn a new row's
    // id.
    QVariant Add(const QString& aTable, const QVariantMap& aValues, const QString& aResult = {})
    {
        return AppendLedgerRow(FDb, aTable, aValues, aResult);
    }

    // GST type 1 is the default; the fixture's invoice-only account passes 4.
    int Account(int aCode, TAccountType aType, const QString& aName, const QString& aNumber,
                int aGstType = 1)
    {
        return Add(QStringLiteral("Accounts"),
                   {{QStringLiteral("Account Code"), aCode},
                    {QStringLiteral("Account Type"), int(aType)},
                    {QStringLiteral("Account Name"), aName},
                    {QStringLiteral("Account Number"), aNumber},
                    {QStringLiteral("Account Interval"), 1},
                    {QStringLiteral("GST Type"), aGstType}},
                   QStringLiteral("Account ID"))
            .toInt();
    }

    // A category with its heading and sub-categories; returns the sub-categories' ids, each
    // mapped to the package code given beside its name.
    QList<int> Category(int aCode, TCategoryType aType, const QString& aHeading,
                        const QList<QPair<QString, QString>>& aSubs)
    {
        const int id = Add(QStringLiteral("Category"),
                           {{QStringLiteral("Category Code"), aCode},
                            {QStringLiteral("Category Type"), int(aType)}},
                           QStringLiteral("Category ID"))
                           .toInt();
        // The heading is a sub-category with code 0. It is not entered in the lookups below, so a
        // line cannot be posted to it.
        SubCategory(id, 0, aHeading);
        QList<int> ids;
        int code = 0;
        for (const auto& [name, packageCode] : aSubs) {
            // Codes count from 1 in the order given, after the heading's 0.
            const int sub = SubCategory(id, ++code, name);
            Add(QStringLiteral("CategMap"), {{QStringLiteral("SubCategory ID"), sub},
                                             {QStringLiteral("SubCat Alt Code"), packageCode}});
            // Remembered so that a line need name only its sub-category: the parent goes into the
            // dissection, the direction into the sign of the GST total.
            FParent.insert(sub, id);
            FExpense.insert(sub, aType == ctExpense);
            ids << sub;
        }
        return ids;
    }

    // Writes a transaction and its dissections, each holding its GST in cents. In a transaction
    // with a taxable line every line is linked to a control dissection of the GST account, in the
    // line's category, holding minus the GST part of the line's GST-inclusive amount to four
    // places, as a GST entry keeps it (nil for a GST-free line), except where aDropControl names
    // a line (1-based). The control transaction's amount is what its dissections add up to.
    int Transaction(int aAccount, TDateTime aPeriod, TDateTime aDate, int aType,
                    const QString& aReference, const QString& aDescription,
                    const QList<TLine>& aLines, double aRate, int aGstAccount, int aDropControl = 0)
    {
        double total = 0;
        double controlTotal = 0;
        QList<double> gross;
        QList<double> control;
        for (int i = 0; i < aLines.size(); ++i) {
            const TLine& line = aLines[i];
            // The rate is a percentage, so net times rate is already the GST in cents. A net of
            // 151 at 12.5 gives 1887.5, rounded to 1888 cents, and the line holds 169.88.
            gross << line.Net + (line.Taxable ? std::round(line.Net * aRate) / 100.0 : 0.0);
            total += gross.last();
            // Worked back from the rounded gross, not from the net, so it can differ from the GST
            // in the line: 169.88 at 12.5 gives 18.8756 against the 18.88 added above.
            control << (line.Taxable
                            ? -std::round(gross.last() * aRate / (100.0 + aRate) * 10000.0) /
                                  10000.0
                            : 0.0);
            // A dropped line is left out here as well as below, so the control transaction still
            // equals the dissections it has.
            if (aDropControl != i + 1)
                controlTotal += SignedAmountByDirection(
                    TAccountType(aType), FExpense.value(line.SubCategory), control.last());
        }
        // One taxable line is enough to link them all. With none, neither a control transaction
        // nor a link is written and aGstAccount goes unused.
        const bool tracked =
            std::any_of(aLines.cbegin(), aLines.cend(), [](const TLine& l) { return l.Taxable; });
        // The transaction carries the gross total; its GST status is 1 when linked to the control
        // account and 0 when not.
        const int16_t number =
            Post(aAccount, aPeriod, aDate, aType, aReference, aDescription, total, tracked ? 1 : 0);
        int16_t gstNumber = 0;
        // Posted before any line because each link row needs its number. It repeats the period,
        // date, type and reference of the transaction it belongs to.
        if (tracked)
            gstNumber = Post(aGstAccount, aPeriod, aDate, aType, aReference,
                             QStringLiteral("GST on ") + aDescription, controlTotal, 0);
        for (int i = 0; i < aLines.size(); ++i) {
            const TLine& line = aLines[i];
            const int16_t count = int16_t(i + 1);
            Dissection(aAccount, aPeriod, number, count, FParent.value(line.SubCategory),
                       line.SubCategory, line.Ent, gross[i], line.Comment);
            if (!tracked)
                continue;
            // The link is written for a dropped line too. That is the broken case: a link that
            // names a control dissection which is not there.
            GstLink(aAccount, aPeriod, number, count, line.Taxable, aRate, aGstAccount, gstNumber);
            // The control dissection has its line's count, so a dropped line leaves a gap in the
            // numbering instead of moving the later ones up. It names no enterprise and no
            // comment.
            if (aDropControl != count)
                Dissection(aGstAccount, aPeriod, gstNumber, count, FParent.value(line.SubCategory),
                           line.SubCategory, 0, control[i], QString());
        }
        return number;
    }

    // A transaction of an account whose GST is tracked only on invoices: the lines hold their
    // GST, each carries its rate, and no GST control dissection is written.
    int InvoiceOnlyTransaction(int aAccount, TDateTime aPeriod, TDateTime aDate, int aType,
                               const QString& aReference, const QString& aDescription,
                               const QList<TLine>& aLines, double aRate)
    {
        QList<double> gross;
        double total = 0;
        for (const TLine& line : aLines) {
            // Rounded to the cent as in Transaction, so lines of the same net and rate hold the
            // same gross under either way of tracking.
            gross << line.Net + (line.Taxable ? std::round(line.Net * aRate) / 100.0 : 0.0);
            total += gross.last();
        }
        // GST status 2 marks the invoice-only way of tracking, beside the 0 and 1 that Transaction
        // writes.
        const int16_t number =
            Post(aAccount, aPeriod, aDate, aType, aReference, aDescription, total, 2);
        for (int i = 0; i < aLines.size(); ++i) {
            const TLine& line = aLines[i];
            const int16_t count = int16_t(i + 1);
            Dissection(aAccount, aPeriod, number, count, FParent.value(line.SubCategory),
                       line.SubCategory, line.Ent, gross[i], line.Comment);
            // The link row still records the rate and rate id; account 0 and number 0 stand for
            // having no control entry.
            GstLink(aAccount, aPeriod, number, count, line.Taxable, aRate, 0, 0);
        }
        return number;
    }

    // Both totals include the GST control entries, since these go through the same Post and
    // Dissection.
    int Dissections = 0;
    int Transactions = 0;

private:
    // Ties a dissection, known by account, period, number and count, to a control transaction in
    // the same period. A GST-free line gets rate 0 together with the exempt rate id, so the two
    // fields agree.
    void GstLink(int aAccount, TDateTime aPeriod, int16_t aNumber, int16_t aCount, bool aTaxable,
                 double aRate, int aGstAccount, int16_t aGstNumber)
    {
        Add(QStringLiteral("DissGST"),
            {{QStringLiteral("Account ID"), aAccount},
             {QStringLiteral("SubAccount ID"), 0},
             {QStringLiteral("Period"), aPeriod.ToDateTime()},
             {QStringLiteral("Trans Num"), aNumber},
             {QStringLiteral("Dissect Count"), aCount},
             {QStringLiteral("Rate"), aTaxable ? aRate : 0.0},
             {QStringLiteral("GST Claimable"), 100.0},
             {QStringLiteral("GST Account ID"), aGstAccount},
             {QStringLiteral("GST Period"), aPeriod.ToDateTime()},
             {QStringLiteral("GST Trans Num"), aGstNumber},
             {QStringLiteral("GST Rate ID"), aTaxable ? TaxableRate : ZeroRate}});
    }

    int SubCategory(int aParent, int aCode, const QString& aName)
    {
        return Add(QStringLiteral("CategSub"),
                   {{QStringLiteral("SubCategory Parent"), aParent},
                    {QStringLiteral("SubCategory Code"), aCode},
                    {QStringLiteral("SubCategory Name"), aName}},
                   QStringLiteral("SubCategory ID"))
            .toInt();
    }

    // Writes one transaction on the account itself, sub-account 0, and returns the number its
    // dissections must use. Dissections are added separately and are not checked against aAmount.
    int16_t Post(int aAccount, TDateTime aPeriod, TDateTime aDate, int aType,
                 const QString& aReference, const QString& aDescription, double aAmount,
                 int aGstStatus)
    {
        // The handler refers to this call's parameters, so it is set again on each call, just
        // before the insert that needs it.
        FTrans.SetOnPostTrans([&](TDbTable& t) {
            t.SetFieldValue(QStringLiteral("Date"), aDate.ToDateTime());
            t.SetFieldValue(QStringLiteral("Type"), aType);
            t.SetFieldValue(QStringLiteral("Reference"), aReference);
            t.SetFieldValue(QStringLiteral("Description"), aDescription);
            t.SetFieldValue(QStringLiteral("Amount"), aAmount);
            t.SetFieldValue(QStringLiteral("GST Status"), aGstStatus);
        });
        const int16_t number = FTrans.NewTransNum(int16_t(aAccount), 0, aPeriod);
        FTrans.Insert(int16_t(aAccount), 0, aPeriod, number);
        ++Transactions;
        return number;
    }

    // The caller chooses aCount, which must not repeat within a transaction. The transaction
    // itself is expected to have been posted already, since aNumber comes from Post.
    void Dissection(int aAccount, TDateTime aPeriod, int16_t aNumber, int16_t aCount, int aCategory,
                    int aSubCategory, int aEnt, double aAmount, const QString& aComment)
    {
        FDissect.SetOnPostDissect([&](TDbTable& d, int16_t) {
            d.SetFieldValue(QStringLiteral("Category ID"), aCategory);
            d.SetFieldValue(QStringLiteral("SubCategory ID"), aSubCategory);
            d.SetFieldValue(QStringLiteral("Ent ID"), aEnt);
            d.SetFieldValue(QStringLiteral("Amount"), aAmount);
            d.SetFieldValue(QStringLiteral("Comment"), aComment);
        });
        FDissect.Insert(int16_t(aAccount), 0, aPeriod, aNumber, aCount);
        ++Dissections;
    }

    TDbDatabase& FDb;
    TTrans_D FTrans;
    TDissect_D FDissect;
    // Keyed by sub-category id. An id that Category did not return reads as parent 0 and as not an
    // expense, without any error.
    QHash<int, int> FParent;
    QHash<int, bool> FExpense;
};

} // namespace

// Kept in one place so that the transactions and the opened periods start in the same month.
TDateTime LedgerFixtureFirstMonth()
{
    return TDateTime::EncodeDate(2010, 4, 1);
}

// Returns the ids and counts a test needs. With aWithMissingControl one control dissection is left
// out and the fixture names the payment concerned; everything else is the same.
TLedgerFixture BuildLedgerFixture(TDbDatabase& aDb, const QString& aTemplateFolder,
                                  bool aWithMissingControl)
{
    // The folders are set before the schema is built and before TBooks opens its tables, as both
    // work from templates.
    SetSchemaTemplateDir(aTemplateFolder);
    SetDataAccessTemplateDir(aTemplateFolder);
    CreateMissingDictionaryTables(aDb, nullptr, QString());

    TLedgerFixture f;
    // Declared before the books, so the books are destroyed first and close their tables before
    // the transaction object goes.
    TDbTransaction transaction(aDb);
    TBooks books(aDb);
    f.Cheque = books.Account(1, atBank, QStringLiteral("Farm Cheque"),
                             QStringLiteral("06-0101-0012345-00"));
    f.Savings = books.Account(2, atBank, QStringLiteral("Farm Savings"),
                              QStringLiteral("06-0101-0012345-01"));
    f.GstControl = books.Account(3, atGSTControl, QStringLiteral("GST Control"), QString());
    // GST tracked on invoices only (GST type 4).
    f.Merchant = books.Account(5, atBank, QStringLiteral("Merchant Account"),
                               QStringLiteral("06-0101-0012345-02"), 4);
    f.Livestock = books.Account(4, atLivestock, QStringLiteral("Cattle"), QString());
    const int tonne = books
                          .Add(QStringLiteral("MeasUnit"),
                               {{QStringLiteral("Measurement Type ID"), 11},
                                {QStringLiteral("Description"), QStringLiteral("Tonne")},
                                {QStringLiteral("Abbrev"), QStringLiteral("t")},
                                {QStringLiteral("Factor"), 1000.0}},
                               QStringLiteral("Measurement Units ID"))
                          .toInt();
    f.Steers = books
                   .Add(QStringLiteral("Accsub"),
                        {{QStringLiteral("Account ID"), f.Livestock},
                         // Sub-account 0 stands for an account itself.
                         {QStringLiteral("SubAccount ID"), 1},
                         {QStringLiteral("SubAccount Code"), 1},
                         {QStringLiteral("Name"), QStringLiteral("Steers")},
                         {QStringLiteral("Measurement Units ID"), tonne}},
                        QStringLiteral("SubAccount ID"))
                   .toInt();
    f.Beef = books
                 .Add(QStringLiteral("Enterpri"),
                      {{QStringLiteral("Ent Code"), 1},
                       {QStringLiteral("Ent Name"), QStringLiteral("Beef")}},
                      QStringLiteral("Ent ID"))
                 .toInt();
    f.Sheep = books
                  .Add(QStringLiteral("Enterpri"),
                       {{QStringLiteral("Ent Code"), 2},
                        {QStringLiteral("Ent Name"), QStringLiteral("Sheep")}},
                       QStringLiteral("Ent ID"))
                  .toInt();
    TGSTRate_D rates(TReadWrite::rwReadWrite, &aDb, 64);
    rates.CreateDefaultRates(64);

    // The ids come back in the order listed: sales[0] is cattle and sales[1] is wool. Lines below
    // pick them by that position.
    const QList<int> sales =
        books.Category(101, ctRevenue, QStringLiteral("Livestock sales"),
                       {{QStringLiteral("Cattle sales"), QStringLiteral("4100")},
                        {QStringLiteral("Wool sales"), QStringLiteral("4110")}});
    const QList<int> interest =
        books.Category(102, ctRevenue, QStringLiteral("Interest"),
                       {{QStringLiteral("Bank interest"), QStringLiteral("4900")}});
    const QList<int> costs = books.Category(201, ctExpense, QStringLiteral("Vehicle costs"),
                                            {{QStringLiteral("Fuel"), QStringLiteral("5200")},
                                             {QStringLiteral("Repairs"), QStringLiteral("5210")}});
    const QList<int> charges = books.Category(202, ctExpense, QStringLiteral("Bank charges"),
                                              {{QStringLiteral("Fees"), QStringLiteral("5900")}});

    // Each month gets a receipt, a payment and an interest entry. The first two bring a control
    // transaction each, making five transactions and nine dissections a month.
    for (int m = 0; m < 12; ++m) {
        const TDateTime period = LedgerFixtureFirstMonth().IncMonth(m);
        const QDate first = period.ToDate();
        // April to September (m from 0 to 5) use 12.5 and October to March use 15, so the books
        // hold six months at either rate.
        const double rate = first < QDate(2010, 10, 1) ? 12.5 : 15.0;
        // Used with days 10, 20 and 28 only, which are valid in February too.
        const auto day = [&](int d) {
            return TDateTime::EncodeDate(first.year(), first.month(), d);
        };
        // In April the net 1000 and 400 become 1125 and 450, a receipt of 1575 with control
        // dissections of -125 and -50. The cattle line grows by 10 a month, so the months can be
        // told apart.
        const int sale = books.Transaction(
            f.Cheque, period, day(10), 11, QString::number(200 + m), QStringLiteral("Stock agent"),
            {{sales[0], f.Beef, 1000.0 + 10 * m, true, QStringLiteral("Steers")},
             {sales[1], f.Sheep, 400.0, true, QStringLiteral("Wool, second shear")}},
            rate, f.GstControl);
        // The movement points at dissection 1 of the sale just written, the cattle line, so that
        // line has to stay first.
        books.Add(QStringLiteral("PhyTrans"), {{QStringLiteral("Account ID"), f.Livestock},
                                               {QStringLiteral("SubAccount ID"), f.Steers},
                                               {QStringLiteral("Date"), day(10).ToDateTime()},
                                               {QStringLiteral("Quantity"), 2500.0 + 100 * m},
                                               {QStringLiteral("Link Account ID"), f.Cheque},
                                               {QStringLiteral("Link SubAccount ID"), 0},
                                               {QStringLiteral("Link Period"), period.ToDateTime()},
                                               {QStringLiteral("Link Trans Num"), sale},
                                               {QStringLiteral("Link Dissect Count"), 1}});
        // A payment with a taxable and a GST-free line, the fees allocated to no enterprise.
        const bool broken = aWithMissingControl && m == 7;
        // The months vary on purpose of coverage: references are CHQ0, CHQ3, CHQ6 and CHQ9 or
        // plain numbers such as 501, odd months have no description, and the cost is fuel in even
        // months and repairs in odd ones.
        const int payment = books.Transaction(
            f.Cheque, period, day(20), 1,
            m % 3 == 0 ? QStringLiteral("CHQ%1").arg(m) : QString::number(500 + m),
            m % 2 ? QString() : QStringLiteral("Fuel Co"),
            {{costs[m % 2], f.Beef, 150.0 + m, true, QStringLiteral("Diesel")},
             {charges[0], 0, 12.5, false, QStringLiteral("Account fee")}},
            rate, f.GstControl, broken ? 1 : 0);
        // Together with the cheque account these two values identify the payment. The missing
        // entry is that of its taxable line, so the control transaction keeps only the nil entry
        // for the fee.
        if (broken) {
            f.BrokenPeriod = period;
            f.BrokenTransNum = payment;
        }
        // The only line is GST-free, so no control transaction is made although the GST account is
        // passed. The empty reference is a case of its own.
        books.Transaction(f.Savings, period, day(28), 11, QString(), QStringLiteral("Interest"),
                          {{interest[0], 0, 20.0 + m, false, QString()}}, rate, f.GstControl);
    }
    // A receipt entered in May's books though it was received in April.
    f.LatePeriod = LedgerFixtureFirstMonth().IncMonth(1);
    // The date lies in the month before the period it is booked in, so selecting by date and
    // selecting by period give different results for this entry.
    f.LateDate = TDateTime::EncodeDate(2010, 4, 29);
    // The rate is written out because this is outside the monthly loop: 80 net becomes 90 with
    // GST.
    books.Transaction(f.Cheque, f.LatePeriod, f.LateDate, 11, QStringLiteral("777"),
                      QStringLiteral("Late wool cheque"),
                      {{sales[1], f.Sheep, 80.0, true, QStringLiteral("Crutchings")}}, 12.5,
                      f.GstControl);
    // Purchases on the merchant account, before and after the change of rate.
    const QList<int> supplies =
        books.Category(203, ctExpense, QStringLiteral("Farm supplies"),
                       {{QStringLiteral("Fertiliser"), QStringLiteral("5300")}});
    // At the old rate 800 becomes 900, and the GST-free card fee brings the total to 905. The fee
    // reuses the bank charges category made earlier.
    books.InvoiceOnlyTransaction(
        f.Merchant, LedgerFixtureFirstMonth().IncMonth(2), TDateTime::EncodeDate(2010, 6, 15), 1,
        QStringLiteral("INV881"), QStringLiteral("Farmlands"),
        {{supplies[0], f.Beef, 800.0, true, QStringLiteral("Superphosphate")},
         {charges[0], 0, 5.0, false, QStringLiteral("Card fee")}},
        12.5);
    // At the new rate 420 becomes 483. Its single line belongs to the other enterprise.
    books.InvoiceOnlyTransaction(
        f.Merchant, LedgerFixtureFirstMonth().IncMonth(9), TDateTime::EncodeDate(2011, 1, 12), 1,
        QStringLiteral("INV1207"), QStringLiteral("Farmlands"),
        {{supplies[0], f.Sheep, 420.0, true, QStringLiteral("Urea")}}, 15.0);
    transaction.Commit();
    // 64 transactions and 113 dissections, control entries included: twelve months of 5 and 9,
    // then 2 and 2 for the late receipt, 1 and 2 for the first purchase, 1 and 1 for the second.
    // With the missing control there are 112 dissections.
    f.Transactions = books.Transactions;
    f.Dissections = books.Dissections;
    return f;
}

// Call it after BuildLedgerFixture on the same database, since it uses the account ids from there.
// It is kept apart so that a test can also have the books without opened periods.
void OpenLedgerFixtureYear(TDbDatabase& aDb, const TLedgerFixture& aFixture)
{
    auto periods = TPeriodBase_D::CreateNewIDAccess(QString(), TReadWrite::rwReadWrite, &aDb);
    periods->TableOpen();
    // Starts the new row that the system start is set on, so it must come before the two calls
    // below.
    periods->DB_Table().Insert();
    periods->SetSystemStart(LedgerFixtureFirstMonth());
    periods->WriteStartPeriod();
    // Only the three bank accounts are opened; the GST control and livestock accounts are not.
    for (const int account : {aFixture.Cheque, aFixture.Savings, aFixture.Merchant}) {
        // The first month is written on its own and the loop from 1 opens the eleven after it,
        // which carries the account to March 2011, the last month the fixture posts to.
        periods->WriteAccountStart(int16_t(account), LedgerFixtureFirstMonth(), 0, 0, 1);
        for (int m = 1; m < 12; ++m)
            periods->OpenNextPeriod(int16_t(account), 1, 0);
    }
}
