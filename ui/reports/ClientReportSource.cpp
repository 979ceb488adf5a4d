/*
 * Reads card-file entries from the database for a caller that steps through them one at a time.
 * First fetches the ids in name order, and LoadBatch then fills a map with the details of the next
 * run of ids. Next moves the position and loads again when it leaves the batch, while the
 * accessors read through Current. The id list alone decides the order, so the map and the detail
 * queries need not keep it.
 */
#include "ui/reports/ClientReportSource.h"

#include "core/base/MvExcept.h"
#include "datasets/PTypesX.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbDialect.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace {

// E-mail addresses share ClientPh with the phones, numbered from this id up.
constexpr int FirstEmailId = 1000;

// The slot of a link by its account's type: aged customer, aged supplier, open-item customer,
// open-item supplier; -1 for other accounts.
int LinkSlot(int aAccountType)
{
    // The slot numbers index TEntry::Links and have to agree with the four account accessors in
    // the header.
    switch (aAccountType) {
    case atCreditSale:
        return 0;
    case atCreditPurchase:
        return 1;
    case atOpenItemCreditSale:
        return 2;
    case atOpenItemCreditPurchase:
        return 3;
    default:
        return -1;
    }
}

} // namespace

// The database is held by reference and must outlive this object. A batch size below 1 is raised
// to 1, since a batch of none would never hold the current entry and a negative size would wrap to
// a huge one.
TClientReportTables::TClientReportTables(TDbDatabase& aDatabase, int aBatchSize)
    : FDb(aDatabase)
    , FBatchSize(size_t(std::max(aBatchSize, 1)))
{}

TClientReportTables::~TClientReportTables() = default;

void TClientReportTables::First()
{
    const TDbDialect& d = FDb.Dialect();
    const auto q = [&d](const char* aName) { return d.QuoteName(QString::fromLatin1(aName)); };
    const auto nameKey = [&](const char* aField) {
        return d.OrderTerm(d.KeyExpression(q(aField), true), false);
    };
    // The entries' name order ("KEY2": name, then given name, case ignored); the id keeps
    // entries of one name in a fixed order.
    QSqlQuery ids = FDb.Execute(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3, %4, %1")
                                    .arg(q("Client Id"), q("Client"), nameKey("Client Name"),
                                         nameKey("Client Given Name")));
    // Everything is reset, so calling First again reads the ids and the first batch afresh. Before
    // the first call the list is empty and Eof is true.
    FIds.clear();
    while (ids.next())
        FIds.push_back(ids.value(0).toLongLong());
    FPos = 0;
    FBatchStart = 0;
    FBatch.clear();
    LoadBatch();
}

void TClientReportTables::Next()
{
    if (Eof())
        return;
    ++FPos;
    // With batches of 500, positions 0 to 499 are served from the first load and the step to 500
    // loads 500 to 999.
    if (FPos >= FBatchStart + FBatchSize)
        LoadBatch();
}

// The reference points into the batch, so it must not be kept across First or Next, which may
// clear the map.
const TClientReportTables::TEntry& TClientReportTables::Current() const
{
    if (Eof())
        throw EMvException(QStringLiteral("No card-file entry is current"));
    // An entry deleted since the ids were read is an empty entry.
    static const TEntry none;
    const auto found = FBatch.find(FIds[FPos]);
    return found == FBatch.end() ? none : found->second;
}

void TClientReportTables::LoadBatch()
{
    FBatch.clear();
    FBatchStart = FPos;
    // The last batch may be short: 1200 ids in batches of 500 end with positions 1000 to 1199.
    // With no ids left, the map stays empty and no query is run.
    const size_t end = std::min(FIds.size(), FBatchStart + FBatchSize);
    if (FBatchStart >= end)
        return;
    QVariantList values;
    QStringList marks;
    for (size_t i = FBatchStart; i < end; ++i) {
        values << FIds[i];
        marks << QStringLiteral("?");
        // Creates an empty entry for the id. The reads below fill only entries already in the map,
        // so an id whose row has gone keeps blank fields.
        FBatch[FIds[i]];
    }
    const QString in = marks.join(QLatin1Char(','));
    const TDbDialect& d = FDb.Dialect();
    const auto q = [&d](const char* aName) { return d.QuoteName(QString::fromLatin1(aName)); };
    // Runs one query for the whole batch and hands each row to its entry. Each statement must
    // select the client id as its first column and contain the list of marks exactly once, because
    // the ids are bound to the marks by position.
    const auto read = [&](const QString& aSql,
                          const std::function<void(QSqlQuery&, TEntry&)>& aRow) {
        QSqlQuery rows = FDb.Execute(aSql, values);
        while (rows.next()) {
            const auto entry = FBatch.find(rows.value(0).toLongLong());
            if (entry != FBatch.end())
                aRow(rows, entry->second);
        }
    };
    const auto text = [](QSqlQuery& aRows, int aColumn) { return aRows.value(aColumn).toString(); };

    read(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %1 IN (%6)")
             .arg(q("Client Id"), q("Client Name"), q("Client Given Name"), q("Client Contact"),
                  q("Client"), in),
         [&](QSqlQuery& r, TEntry& e) {
             e.Name = text(r, 1);
             e.GivenName = text(r, 2);
             e.Contact = text(r, 3);
         });
    // The first arg call fills %1 to %9; the second fills the two markers left, %10 with the id
    // marks and %11 with the sort column.
    read(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8 FROM %9 WHERE %1 IN (%10) ORDER BY "
                        "%1, %11")
             .arg(q("Client Id"), q("Client Addr Location"), q("Client Addr Line 1"),
                  q("Client Addr Line 2"), q("Client Addr Town"), q("Client Addr State"),
                  q("Client Addr Postcode"), q("Client Addr Country"), q("ClientAd"))
             .arg(in, q("Client Addr Id")),
         [&](QSqlQuery& r, TEntry& e) {
             e.Addresses.push_back({text(r, 1), text(r, 2), text(r, 3), text(r, 4), text(r, 5),
                                    text(r, 6), text(r, 7)});
         });
    read(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %1 IN (%6) ORDER BY %1, %2")
             .arg(q("Client Id"), q("Client Phone Id"), q("Client Phone Loc"),
                  q("Client Phone Number"), q("ClientPh"), in),
         [&](QSqlQuery& r, TEntry& e) {
             (r.value(1).toInt() >= FirstEmailId ? e.Emails : e.Phones)
                 .push_back({text(r, 2), text(r, 3)});
         });
    // An entry has at most one payment row; a stray second one is passed over.
    read(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 WHERE %1 IN (%7)")
             .arg(q("Client Id"), q("Tax Number"), q("EFT BSB"), q("EFT Account No"),
                  q("EFT Reference"), q("ClientPa"), in),
         [&](QSqlQuery& r, TEntry& e) {
             if (e.Payment)
                 return;
             e.Payment = true;
             e.TaxNumber = text(r, 1);
             e.BSB = text(r, 2);
             e.AccountNo = text(r, 3);
             e.Reference = text(r, 4);
         });
    // When an entry has two sub-accounts of one type, the one under the later account counts.
    read(QStringLiteral("SELECT s.%1, t.%2, s.%3 FROM %4 s JOIN %5 t ON t.%3 = s.%3 WHERE s.%1 IN "
                        "(%6) ORDER BY s.%1, s.%3")
             .arg(q("Client ID"), q("Account Type"), q("Account ID"), q("Accsub"), q("Accounts"),
                  in),
         [&](QSqlQuery& r, TEntry& e) {
             const int slot = LinkSlot(r.value(1).toInt());
             // Rows come in ascending account order and each overwrites its slot, so credit-sale
             // accounts 12 and 40 leave 40 in slot 0. Account types without a slot are ignored.
             if (slot >= 0)
                 e.Links[slot] = int16_t(r.value(2).toInt());
         });
}
