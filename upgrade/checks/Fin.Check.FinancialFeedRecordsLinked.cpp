/*
 * Compares the bank feed's transactions with the ledger transactions linked to them, in passes
 * that each turn the rows of a query into errors. A split item of 0 marks a link to a whole
 * transaction, a value above 0 one of several bank transactions that share a ledger transaction,
 * and the amounts are summed on the side that has the many. The first pass also tells whether
 * there are links at all, and without them the other passes are left out.
 */
#include "upgrade/checks/Fin.Check.FinancialFeedRecordsLinked.h"

#include "platform/db/DbDialect.h"
#include "upgrade/checks/Fin.Check.Text.h"

#include <cmath>

namespace {

// Amounts of a bank feed and of the ledger differ when they are more than this apart.
constexpr double AmountTolerance = 1e-7;

// Absorbs the rounding of sums in floating point: 0.1 + 0.2 and 0.3 count as equal, 100.00 and
// 100.01 do not.
bool Differ(double aLeft, double aRight)
{
    return std::fabs(aLeft - aRight) > AmountTolerance;
}

// The line break also keeps the last word of one SQL line apart from the first of the next.
QString Lines(std::initializer_list<QString> aLines)
{
    return QStringList(aLines).join(FinCheckText::LineBreak);
}

// Each bank transaction with the signed sum of the whole transactions linked to it.
QString WholeLinkSql()
{
    // A bank amount of 150 linked to transactions with signed amounts of 100 and 50 agrees. The
    // inner joins drop links that lack a record at either end. The fixed order by Id is what makes
    // the pages fit together: without it a row could turn up on two pages or on none.
    return Lines({QStringLiteral("SELECT bt.\"Id\" AS \"BankTransactId\", "
                                 "SUM(%1(t.\"Type\", t.\"Amount\")) AS \"TransactAmount\", "
                                 "bt.\"Amount\" AS \"BankTransactAmount\"")
                      .arg(TDbDialect::SignedAmountFunction()),
                  QStringLiteral("FROM \"BankTransactLink\" btl"),
                  QStringLiteral("INNER JOIN \"Transact\" t ON t.\"ID\" = btl.\"TransactId\""),
                  QStringLiteral("INNER JOIN \"BankTransact\" bt ON bt.\"Id\" = "
                                 "btl.\"BankTransactId\""),
                  QStringLiteral("WHERE btl.\"TransactIdSplitItem\" = 0"),
                  QStringLiteral("GROUP BY bt.\"Id\", bt.\"Amount\""),
                  QStringLiteral("ORDER BY bt.\"Id\"")});
}

} // namespace

bool TFinFeedRecordsLinked::ExecuteInternal()
{
    // Every look-up starts from a link: books without a feed have nothing more to read.
    if (CheckWholeTransactionLinks()) {
        CheckSplitLinks();
        CheckManyToOneLinks();
        CheckExcludedLinks();
    }
    // Reported whether or not the link passes ran, so progress ends at its full value.
    DoProgress(100, 100);
    return GetErrorCount() < 1;
}

bool TFinFeedRecordsLinked::CheckWholeTransactionLinks()
{
    int total = 0;
    {
        // The two counts answer different questions: the distinct one sizes the paging, while the
        // plain one counts link rows even where the bank transaction ID is null, and so decides
        // whether there are links. The block lets go of this query before the pages are read.
        const auto count = CreateQuery();
        count->SetSQL(QStringLiteral("SELECT COUNT(DISTINCT \"BankTransactId\") AS "
                                     "\"BankTransactCount\", COUNT(*) FROM "
                                     "\"BankTransactLink\""));
        count->Open();
        total = count->Fields(0).AsInteger();
        if (count->Fields(1).AsInteger() == 0)
            return false;
    }
    DoProgress(0, total);
    // Page by page, so that a large feed is never held whole; the last page may be empty.
    for (int page = 0; page <= total / PageSize; ++page) {
        const auto query = CreateQuery();
        query->SetSQL(WholeLinkSql() + TDbDialect::RowsClause(PageSize, PageSize * page + 1));
        query->Open();
        for (; !query->Eof(); query->Next())
            if (Differ(query->Fields(1).AsFloat(), query->Fields(2).AsFloat()))
                AddError(85)->AppendToDescription(
                    FinCheckText::Format(QStringLiteral("BankTransact record with Id %d has an "
                                                        "amount that doesn't match the linked "
                                                        "Quorvel transaction amount(s)."),
                                         {query->Fields(0).AsInteger()}));
        DoProgress(PageSize * page + PageSize, total);
    }
    return true;
}

void TFinFeedRecordsLinked::CheckSplitLinks()
{
    const auto query = CreateQuery();
    // The reverse of the whole-link pass: bank amounts are summed for each ledger transaction. A
    // transaction of 90 shared by bank amounts of 60 and 30 agrees; 60 and 20 give error 87.
    query->SetSQL(
        Lines({QStringLiteral("SELECT DISTINCT(t.\"ID\") AS \"TransactId\", %1(t.\"Trans Num\", "
                              "t.\"Period\") AS \"TransNum\",")
                   .arg(TDbDialect::TransNumTextFunction()),
               QStringLiteral("%1(t.\"Type\", t.\"Amount\") AS \"TransactAmount\", "
                              "SUM(bt.\"Amount\") AS \"BankTransactAmount\"")
                   .arg(TDbDialect::SignedAmountFunction()),
               QStringLiteral("FROM \"BankTransactLink\" btl"),
               QStringLiteral("INNER JOIN \"Transact\" t ON t.\"ID\" = btl.\"TransactId\""),
               QStringLiteral("INNER JOIN \"BankTransact\" bt ON bt.\"Id\" = "
                              "btl.\"BankTransactId\""),
               QStringLiteral("WHERE btl.\"TransactIdSplitItem\" > 0"),
               QStringLiteral("GROUP BY t.\"ID\", t.\"Period\", t.\"Trans Num\", t.\"Type\", "
                              "t.\"Amount\""),
               QStringLiteral("ORDER BY t.\"ID\"")}));
    query->Open();
    for (; !query->Eof(); query->Next()) {
        const double transactAmount = query->Fields(2).AsFloat();
        const double bankAmount = query->Fields(3).AsFloat();
        if (Differ(transactAmount, bankAmount))
            AddError(87)->AppendToDescription(FinCheckText::Format(
                QStringLiteral("Quorvel Transaction Number %s amount of %f doesn't match the "
                               "linked Bank Transactions total of %f."),
                {query->Fields(1).AsString(), transactAmount, bankAmount}));
    }
}

void TFinFeedRecordsLinked::CheckManyToOneLinks()
{
    const auto query = CreateQuery();
    // A whole link claims the ledger transaction for one bank transaction, so two or more such
    // links to it contradict each other. The count is made in a subquery so that the outer
    // condition can test it by name; column 0 is the transaction's ID.
    query->SetSQL(Lines({QStringLiteral("SELECT * FROM"),
                         QStringLiteral("(SELECT DISTINCT(btl.\"TransactId\"), "
                                        "COUNT(btl.\"TransactId\") AS \"ManyToOneLinks\""),
                         QStringLiteral("FROM \"BankTransactLink\" btl"),
                         QStringLiteral("WHERE btl.\"TransactIdSplitItem\" = 0"),
                         QStringLiteral("GROUP BY btl.\"TransactId\""),
                         QStringLiteral("ORDER BY btl.\"TransactId\") AS ManyToOneCount"),
                         QStringLiteral("WHERE \"ManyToOneLinks\" > 1")}));
    query->Open();
    for (; !query->Eof(); query->Next())
        AddError(88)->AppendToDescription(FinCheckText::Format(
            QStringLiteral("Quorvel Transaction record with the Id of %d has an invalid "
                           "\"BankTransactLink\" record. The \"TransactIdSplitItem\" field value "
                           "in the \"BankTransactLink\" table should never by 0 for a "
                           "many-to-one bank transaction to Quorvel transaction link."),
            {query->Fields(0).AsInteger()}));
}

void TFinFeedRecordsLinked::CheckExcludedLinks()
{
    const auto query = CreateQuery();
    // The join gives a row for each link, so an excluded bank transaction with three links is
    // reported three times.
    query->SetSQL(Lines({QStringLiteral("SELECT bt.\"Id\" AS \"BankTransactId\" FROM "
                                        "\"BankTransact\" bt"),
                         QStringLiteral("INNER JOIN \"BankTransactLink\" btl ON "
                                        "btl.\"BankTransactId\" = bt.\"Id\""),
                         QStringLiteral("WHERE bt.\"Excluded\" = true"),
                         QStringLiteral("ORDER BY bt.\"Id\"")}));
    query->Open();
    for (; !query->Eof(); query->Next())
        AddError(86)->AppendToDescription(
            FinCheckText::Format(QStringLiteral("BankTransact record with Id %d is linked to "
                                                "Quorvel transaction(s) but also excluded."),
                                 {query->Fields(0).AsInteger()}));
}
