/*
 * Builds books of a chosen size without any randomness: dates, categories and amounts are worked
 * out from a running transaction index. Accounts and categories are stored first, because the
 * transactions refer to them by id, and the optional detail hangs sub-categories, a GST account
 * and livestock on them. The main loop then writes each transaction, its GST control transaction
 * if it has one, and its dissections, batch by batch. A category's position in the fixed table
 * below ties its code, type, id and sub-category together. A scoped object relaxes the embedded
 * engine's write settings for the length of the build.
 */
#include "testing/ledger/QvGeneratedDataset.h"
#include "testing/ledger/QvLedgerRows.h"

#include "accounting/PDissectD.h"
#include "accounting/PGSTRatD.h"
#include "accounting/PTransD.h"
#include "database/schema/MvSchemaBuilder.h"
#include "datasets/PTypesX.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbTransaction.h"

#include <QSqlQuery>
#include <QVector>
#include <algorithm>
#include <cmath>

namespace {

// The periods and dates of the generated transactions fall in this year.
const int Year = 2024;

// One row of the fixed table below; the build finds it by its position there, not by its code.
struct TCategory
{
    int Code;
    TCategoryType Type;
    const char* Name;
};

// The order matters. The build picks a row by transaction index modulo the table's size, and uses
// the same position in the lists of ids made from it. Three revenue rows and five expense rows
// mean that eight transactions in a row are three receipts and five payments.
const TCategory Categories[] = {
    {101, ctRevenue, "Wool sales"},     {102, ctRevenue, "Cattle sales"},
    {103, ctRevenue, "Grain sales"},    {201, ctExpense, "Fertiliser"},
    {202, ctExpense, "Fuel and oil"},   {203, ctExpense, "Repairs"},
    {204, ctExpense, "Shearing costs"}, {205, ctExpense, "Wages"}};

// Returns the new row's id, which is what transactions and dissections refer to; aCode is only the
// account's code and need not equal it.
int AddAccount(TDbDatabase& aDb, int aCode, TAccountType aType, const QString& aName)
{
    return AppendLedgerRow(aDb, QStringLiteral("Accounts"),
                           {{QStringLiteral("Account Code"), aCode},
                            {QStringLiteral("Account Type"), int(aType)},
                            {QStringLiteral("Account Name"), aName}},
                           QStringLiteral("Account ID"))
        .toInt();
}

int AddBankAccount(TDbDatabase& aDb)
{
    return AddAccount(aDb, 1, atBank, QStringLiteral("Farm cheque account"));
}

// What an export reads besides the transactions and their dissections.
struct TLedgerDetail
{
    QVector<int> SubCategories; // one per category, mapped to a package code
    int GstAccount = 0;
    int Livestock = 0;
    int Steers = 0;
};

// Expects aCategories in the order of the Categories table, since the name and code of entry i are
// read from there. The sub-category ids come back in that same order. All rows go into one
// database transaction, finished before the first batch begins.
TLedgerDetail AddLedgerDetail(TDbDatabase& aDb, const QVector<int>& aCategories)
{
    TDbTransaction transaction(aDb);
    TLedgerDetail detail;
    for (int i = 0; i < aCategories.size(); ++i) {
        // Code 1, because code 0 under the same parent is the row that holds the category's own
        // name.
        const int sub =
            AppendLedgerRow(aDb, QStringLiteral("CategSub"),
                            {{QStringLiteral("SubCategory Parent"), aCategories[i]},
                             {QStringLiteral("SubCategory Code"), 1},
                             {QStringLiteral("SubCategory Name"),
                              QString::fromLatin1(Categories[i].Name) + QStringLiteral(" A")}},
                            QStringLiteral("SubCategory ID"))
                .toInt();
        // The package code is the category code times ten, kept as text: category 101 maps to
        // 1010.
        AppendLedgerRow(
            aDb, QStringLiteral("CategMap"),
            {{QStringLiteral("SubCategory ID"), sub},
             {QStringLiteral("SubCat Alt Code"), QString::number(Categories[i].Code * 10)}});
        detail.SubCategories << sub;
    }
    // Codes 2 and 3 follow the bank account, which has code 1.
    detail.GstAccount = AddAccount(aDb, 2, atGSTControl, QStringLiteral("GST control"));
    detail.Livestock = AddAccount(aDb, 3, atLivestock, QStringLiteral("Cattle"));
    const int tonne = AppendLedgerRow(aDb, QStringLiteral("MeasUnit"),
                                      {{QStringLiteral("Measurement Type ID"), 11},
                                       {QStringLiteral("Description"), QStringLiteral("Tonne")},
                                       {QStringLiteral("Abbrev"), QStringLiteral("t")},
                                       {QStringLiteral("Factor"), 1000.0}},
                                      QStringLiteral("Measurement Units ID"))
                          .toInt();
    // Sub-account 0 stands for the account itself: the first sub-account is 1.
    detail.Steers = AppendLedgerRow(aDb, QStringLiteral("Accsub"),
                                    {{QStringLiteral("Account ID"), detail.Livestock},
                                     {QStringLiteral("SubAccount ID"), 1},
                                     {QStringLiteral("SubAccount Code"), 1},
                                     {QStringLiteral("Name"), QStringLiteral("Steers")},
                                     {QStringLiteral("Measurement Units ID"), tonne}},
                                    QStringLiteral("SubAccount ID"))
                        .toInt();
    TGSTRate_D rates(TReadWrite::rwReadWrite, &aDb, 61);
    rates.CreateDefaultRates(61);
    transaction.Commit();
    return detail;
}

// A category is stored in two tables: its code and type in one, its name in the other as a
// sub-category with code 0. The ids are returned in the order of the Categories table, which the
// callers rely on.
QVector<int> AddCategories(TDbDatabase& aDb)
{
    TDbTransaction transaction(aDb);
    TDbTable categories(&aDb);
    categories.SetTableName(QStringLiteral("Category"));
    categories.Open();
    TDbTable names(&aDb);
    names.SetTableName(QStringLiteral("CategSub"));
    names.Open();
    QVector<int> ids;
    for (const TCategory& category : Categories) {
        categories.Append();
        categories.SetFieldValue(QStringLiteral("Category Code"), category.Code);
        categories.SetFieldValue(QStringLiteral("Category Type"), int(category.Type));
        categories.Post();
        // The id is read back from the posted row, so the post has to come first; the name row
        // below needs it as its parent.
        const int id = categories.FieldValue(QStringLiteral("Category ID")).toInt();
        names.Append();
        names.SetFieldValue(QStringLiteral("SubCategory Parent"), id);
        names.SetFieldValue(QStringLiteral("SubCategory Code"), 0);
        names.SetFieldValue(QStringLiteral("SubCategory Name"), QString::fromLatin1(category.Name));
        names.Post();
        ids << id;
    }
    transaction.Commit();
    return ids;
}

// The GST part of a GST-inclusive amount at the generated books' 10 %, to four places as a GST
// entry keeps it.
double GstOfInclusive(double aAmount)
{
    // With 10 % added, the inclusive amount is eleven tenths of the net, so the tax is one
    // eleventh of it: 12 gives 1.0909.
    return std::round(aAmount / 11 * 10000) / 10000;
}

// The GST row of a dissection and its control dissection on the GST account, in the
// dissection's category: minus the GST part of the dissection's amount, claimed on a payment
// and collected on a receipt alike.
void AddGstLink(TDbTable& aLinks, TDissect_D& aDissect, int aGstAccount, int aAccount,
                TDateTime aPeriod, int16_t aNumber, int16_t aGstNumber, int16_t aCount,
                int aCategory, int aSubCategory, double aAmount)
{
    // The dissection and its control entry lie in the same period, so one key serves both halves
    // of the link row.
    const QVariant period = DateKey(aPeriod);
    aLinks.Append();
    aLinks.SetFieldValue(QStringLiteral("Account ID"), aAccount);
    aLinks.SetFieldValue(QStringLiteral("Period"), period);
    aLinks.SetFieldValue(QStringLiteral("Trans Num"), aNumber);
    aLinks.SetFieldValue(QStringLiteral("Dissect Count"), aCount);
    aLinks.SetFieldValue(QStringLiteral("Rate"), 10.0);
    aLinks.SetFieldValue(QStringLiteral("GST Claimable"), 100.0);
    aLinks.SetFieldValue(QStringLiteral("GST Account ID"), aGstAccount);
    aLinks.SetFieldValue(QStringLiteral("GST Period"), period);
    aLinks.SetFieldValue(QStringLiteral("GST Trans Num"), aGstNumber);
    aLinks.SetFieldValue(QStringLiteral("GST Rate ID"), 1);
    aLinks.Post();
    // This handler supplies the fields of the control dissection inserted below and replaces the
    // one the caller had set. It refers to this function's parameters, so it is of no use after
    // the return: the caller has to set its own again before its next insert.
    aDissect.SetOnPostDissect([&](TDbTable& d, int16_t) {
        d.SetFieldValue(QStringLiteral("Category ID"), aCategory);
        d.SetFieldValue(QStringLiteral("SubCategory ID"), aSubCategory);
        d.SetFieldValue(QStringLiteral("Amount"), -GstOfInclusive(aAmount));
    });
    // The control dissection takes the count of the dissection it belongs to, so entry 2 of a
    // transaction matches entry 2 of its control transaction.
    aDissect.Insert(int16_t(aGstAccount), 0, aPeriod, aGstNumber, aCount);
}

// For the build on the embedded engine: each row's statement journal (the pages its triggers
// change, kept so that a failing statement can be undone) stays in memory, where every row would
// write it to a temporary file, and more of the books' indices stay in the page cache. The books
// are a fixture that is made again when lost, so their batches are not forced to disk, and the
// write-ahead log is copied into the file every few batches rather than after each. The
// connection's own settings come back afterwards, so a later export sorts on disk as before and
// a later write is as durable as any.
class TBulkWriteSettings
{
public:
    // Create it while no database transaction is open: SQLite refuses to change the synchronous
    // setting inside one.
    explicit TBulkWriteSettings(TDbDatabase& aDb)
        : FDb(aDb)
    {
        if (!aDb.Dialect().Embedded())
            return;
        // The present value is read before it is overwritten; otherwise the destructor would put
        // the bulk value back.
        for (TSetting& setting : FSettings) {
            setting.Kept = Setting(setting.Name);
            aDb.Execute(QStringLiteral("PRAGMA %1 = %2").arg(setting.Name, setting.Bulk));
        }
    }
    ~TBulkWriteSettings()
    {
        // A connection already closed has no settings left to restore.
        if (!FDb.Dialect().Embedded() || !FDb.Active())
            return;
        // The destructor may run while another exception is unwinding, when a second one leaving
        // it would end the program.
        try {
            for (const TSetting& setting : FSettings)
                FDb.Execute(QStringLiteral("PRAGMA %1 = %2").arg(setting.Name).arg(setting.Kept));
        } catch (...) {
        }
    }
    // A copy would restore the settings a second time, perhaps in the middle of the build.
    TBulkWriteSettings(const TBulkWriteSettings&) = delete;
    TBulkWriteSettings& operator=(const TBulkWriteSettings&) = delete;

private:
    struct TSetting
    {
        QString Name;
        QString Bulk;
        qint64 Kept = 0;
    };

    qint64 Setting(const QString& aName)
    {
        QSqlQuery q = FDb.Execute(QStringLiteral("PRAGMA ") + aName);
        return q.next() ? q.value(0).toLongLong() : 0;
    }

    TDbDatabase& FDb;
    // A negative cache size counts kibibytes rather than pages, so -65536 is 64 MiB. The
    // checkpoint limit is in pages of the write-ahead log.
    TSetting FSettings[4] = {{QStringLiteral("temp_store"), QStringLiteral("MEMORY")},
                             {QStringLiteral("cache_size"), QStringLiteral("-65536")},
                             {QStringLiteral("synchronous"), QStringLiteral("OFF")},
                             {QStringLiteral("wal_autocheckpoint"), QStringLiteral("10000")}};
};

} // namespace

// With aTransactions at 0 or below, the schema, the account, the categories and any ledger detail
// are still written, but no batch is started.
TGeneratedDatasetCounts BuildGeneratedDataset(TDbDatabase& aDb, const QString& aTemplateFolder,
                                              int aTransactions, int aDissections, int aBatchSize,
                                              bool aLedgerDetail)
{
    SetSchemaTemplateDir(aTemplateFolder);
    SetDataAccessTemplateDir(aTemplateFolder);
    // Declared ahead of the tables and batches so that it is destroyed after them. Even when a
    // batch throws, its transaction has gone before the old settings are put back.
    const TBulkWriteSettings settings(aDb);
    CreateMissingDictionaryTables(aDb, nullptr, QString());

    TGeneratedDatasetCounts counts;
    const int account = AddBankAccount(aDb);
    // Stays 1 with the ledger's detail too: the GST control and livestock accounts are not
    // counted.
    counts.Accounts = 1;
    counts.BankAccount = account;
    const QVector<int> categories = AddCategories(aDb);
    counts.Categories = int(categories.size());
    // Without the detail the sub-category list is empty and the ids are 0, so the uses below test
    // aLedgerDetail first.
    const TLedgerDetail detail = aLedgerDetail ? AddLedgerDetail(aDb, categories) : TLedgerDetail();
    TDbTable gstLinks(&aDb);
    TDbTable movements(&aDb);
    if (aLedgerDetail) {
        gstLinks.SetTableName(QStringLiteral("DissGST"));
        gstLinks.Open();
        movements.SetTableName(QStringLiteral("PhyTrans"));
        movements.Open();
    }

    TTrans_D trans(QStringLiteral("Transact.nx1"), QStringLiteral("KEY3"), TReadWrite::rwReadWrite,
                   &aDb);
    TDissect_D dissect(QStringLiteral("Dissect.nx1"), QStringLiteral("KEY1"),
                       TReadWrite::rwReadWrite, &aDb);
    trans.TableOpen();
    dissect.TableOpen();

    // A batch size of 0 or less becomes 1. Otherwise the inner loop would write nothing and the
    // outer one would never end.
    const int batch = std::max(1, aBatchSize);
    int written = 0;
    while (written < aTransactions) {
        TDbTransaction transaction(aDb);
        // Rows written in this batch; a transaction is never split from its rows.
        int rows = 0;
        // The limit is tested only between transactions, so a batch can run over. At 499 of 500
        // rows one more is begun, and a GST-linked one with two dissections adds at least 8 rows:
        // two transactions, and three rows for each dissection.
        for (; written < aTransactions && rows < batch; ++written) {
            const int month = written % 12 + 1;
            const TDateTime period = TDateTime::EncodeDate(Year, month, 1);
            // The month moves on with each transaction and the day after every twelve. Index 13
            // falls on 2 February, and index 336 is back at 1 January. Stopping at day 28 keeps
            // the date valid in February.
            const TDateTime date = TDateTime::EncodeDate(Year, month, written / 12 % 28 + 1);
            const QDateTime dateValue = date.ToDateTime();
            const QVariant periodValue = DateKey(period);
            // The dissections are spread evenly; the first transactions take the remainder.
            const int parts = aDissections / std::max(1, aTransactions) +
                              (written < aDissections % std::max(1, aTransactions) ? 1 : 0);
            // One position serves the id list, the sub-category list and the Categories table,
            // which is why all three must keep the same order.
            const int kind = written % categories.size();
            const int category = categories[kind];
            const int subCategory = aLedgerDetail ? detail.SubCategories[kind] : 0;
            const TTransEntryType type = Categories[kind].Type == ctRevenue ? 11 : 1;
            // Amounts run from 10 to 1006 and then start again.
            const double amount = 10.0 + written % 997;
            // Even indices are linked. As the table has eight rows, these are the categories at
            // even positions: index 0 is wool sales with GST, index 1 cattle sales without.
            const bool gstLinked = aLedgerDetail && written % 2 == 0;
            // The handler has to be in place before the insert, which takes the row's fields from
            // it. It refers to variables of this pass, so each pass sets a new one.
            trans.SetOnPostTrans([&](TDbTable& t) {
                t.SetFieldValue(QStringLiteral("Date"), dateValue);
                t.SetFieldValue(QStringLiteral("Type"), int(type));
                t.SetFieldValue(QStringLiteral("Reference"), QString::number(100000 + written));
                t.SetFieldValue(QStringLiteral("Description"),
                                QStringLiteral("Generated transaction %1").arg(written + 1));
                t.SetFieldValue(QStringLiteral("Amount"), amount);
                t.SetFieldValue(QStringLiteral("GST Status"), gstLinked ? 1 : 0);
            });
            // The number is asked for first because the dissections, the GST links and the
            // movements all refer to the transaction by it.
            const int16_t number = trans.NewTransNum(int16_t(account), 0, period);
            trans.Insert(int16_t(account), 0, period, number);
            ++rows;
            int16_t gstNumber = 0;
            // The GST is rounded for one share and then multiplied, not taken from the whole
            // amount. An amount of 10 in three shares gives 3 times 0.3030, or 0.9090, where the
            // whole would give 0.9091 and disagree with the control dissections.
            if (gstLinked) {
                // What the control dissections add up to.
                const double gst =
                    parts * SignedAmountByDirection(TAccountType(type),
                                                    Categories[kind].Type == ctExpense,
                                                    -GstOfInclusive(amount / parts));
                trans.SetOnPostTrans([&](TDbTable& t) {
                    t.SetFieldValue(QStringLiteral("Date"), dateValue);
                    t.SetFieldValue(QStringLiteral("Type"), int(type));
                    t.SetFieldValue(QStringLiteral("Description"), QStringLiteral("GST"));
                    t.SetFieldValue(QStringLiteral("Amount"), gst);
                });
                // The control transaction is numbered within the GST account, so its number can
                // differ from that of the transaction it belongs to. It is written before the
                // dissections because their links carry this number.
                gstNumber = trans.NewTransNum(int16_t(detail.GstAccount), 0, period);
                trans.Insert(int16_t(detail.GstAccount), 0, period, gstNumber);
                ++rows;
            }
            for (int part = 1; part <= parts; ++part) {
                const double share = amount / parts;
                // Set again for each part, since AddGstLink puts its own handler on the same table
                // object.
                dissect.SetOnPostDissect([&](TDbTable& d, int16_t) {
                    d.SetFieldValue(QStringLiteral("Category ID"), category);
                    d.SetFieldValue(QStringLiteral("SubCategory ID"), subCategory);
                    d.SetFieldValue(QStringLiteral("Ent ID"), 0);
                    d.SetFieldValue(QStringLiteral("Amount"), share);
                    // The quantity is the part's own number and the price follows from it: a share
                    // of 5 as part 2 is 2 units at 2.5. Rounding the price to four places can
                    // leave quantity times price slightly off the share.
                    d.SetFieldValue(QStringLiteral("Quantity"), double(part));
                    d.SetFieldValue(QStringLiteral("PricePerUnit"),
                                    std::round(share / part * 10000) / 10000);
                });
                dissect.Insert(int16_t(account), 0, period, number, int16_t(part));
                ++counts.Dissections;
                ++rows;
                if (gstLinked) {
                    AddGstLink(gstLinks, dissect, detail.GstAccount, account, period, number,
                               gstNumber, int16_t(part), category, subCategory, share);
                    ++counts.GstLinks;
                    // One link row and one control dissection. They count towards the batch,
                    // though the control dissection is left out of counts.Dissections.
                    rows += 2;
                }
                // The count was raised above, so dissections 10, 20 and so on get a movement. It
                // runs across transactions and batches, not afresh in each.
                if (aLedgerDetail && counts.Dissections % 10 == 0) {
                    movements.Append();
                    movements.SetFieldValue(QStringLiteral("Account ID"), detail.Livestock);
                    movements.SetFieldValue(QStringLiteral("SubAccount ID"), detail.Steers);
                    movements.SetFieldValue(QStringLiteral("Date"), dateValue);
                    // Part 1 moves 750 and part 2 moves 1000.
                    movements.SetFieldValue(QStringLiteral("Quantity"), 500.0 + part * 250);
                    movements.SetFieldValue(QStringLiteral("Link Account ID"), account);
                    movements.SetFieldValue(QStringLiteral("Link Period"), periodValue);
                    movements.SetFieldValue(QStringLiteral("Link Trans Num"), number);
                    movements.SetFieldValue(QStringLiteral("Link Dissect Count"), part);
                    movements.Post();
                    ++counts.Movements;
                    ++rows;
                }
            }
            ++counts.Transactions;
        }
        transaction.Commit();
    }
    trans.TableClose();
    dissect.TableClose();
    return counts;
}
