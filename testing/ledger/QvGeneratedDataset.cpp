#include "testing/ledger/QvGeneratedDataset.h"

#include "accounting/PDissectD.h"
#include "accounting/PTransD.h"
#include "database/schema/MvSchemaBuilder.h"
#include "platform/db/DbTransaction.h"

#include <QVector>
#include <algorithm>

namespace {

const int Year = 2024;

struct TCategory
{
    int Code;
    TCategoryType Type;
    const char* Name;
};

const TCategory Categories[] = {
    {101, ctRevenue, "Wool sales"},     {102, ctRevenue, "Cattle sales"},
    {103, ctRevenue, "Grain sales"},    {201, ctExpense, "Fertiliser"},
    {202, ctExpense, "Fuel and oil"},   {203, ctExpense, "Repairs"},
    {204, ctExpense, "Shearing costs"}, {205, ctExpense, "Wages"}};

int AddBankAccount(TDbDatabase& aDb)
{
    TDbTable accounts(&aDb);
    accounts.SetTableName(QStringLiteral("Accounts"));
    accounts.Open();
    accounts.Append();
    accounts.SetFieldValue(QStringLiteral("Account Code"), 1);
    accounts.SetFieldValue(QStringLiteral("Account Type"), int(atBank));
    accounts.SetFieldValue(QStringLiteral("Account Name"), QStringLiteral("Farm cheque account"));
    accounts.Post();
    return accounts.FieldValue(QStringLiteral("Account ID")).toInt();
}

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

} // namespace

TGeneratedDatasetCounts BuildGeneratedDataset(TDbDatabase& aDb, const QString& aTemplateFolder,
                                              int aTransactions, int aDissections, int aBatchSize)
{
    SetSchemaTemplateDir(aTemplateFolder);
    SetDataAccessTemplateDir(aTemplateFolder);
    CreateMissingDictionaryTables(aDb, nullptr, QString());

    TGeneratedDatasetCounts counts;
    const int account = AddBankAccount(aDb);
    counts.Accounts = 1;
    const QVector<int> categories = AddCategories(aDb);
    counts.Categories = int(categories.size());

    TTrans_D trans(QStringLiteral("Transact.nx1"), QStringLiteral("KEY3"), TReadWrite::rwReadWrite,
                   &aDb);
    TDissect_D dissect(QStringLiteral("Dissect.nx1"), QStringLiteral("KEY1"),
                       TReadWrite::rwReadWrite, &aDb);
    trans.TableOpen();
    dissect.TableOpen();

    const int batch = std::max(1, aBatchSize);
    int written = 0;
    while (written < aTransactions) {
        TDbTransaction transaction(aDb);
        for (int end = std::min(aTransactions, written + batch); written < end; ++written) {
            const int month = written % 12 + 1;
            const TDateTime period = TDateTime::EncodeDate(Year, month, 1);
            const TDateTime date = TDateTime::EncodeDate(Year, month, written / 12 % 28 + 1);
            // The dissections are spread evenly; the first transactions take the remainder.
            const int parts = aDissections / std::max(1, aTransactions) +
                              (written < aDissections % std::max(1, aTransactions) ? 1 : 0);
            const int category = categories[written % categories.size()];
            const TTransEntryType type =
                Categories[written % categories.size()].Type == ctRevenue ? 11 : 1;
            const double amount = 10.0 + written % 997;
            trans.SetOnPostTrans([&](TDbTable& t) {
                t.SetFieldValue(QStringLiteral("Date"), date.ToDateTime());
                t.SetFieldValue(QStringLiteral("Type"), int(type));
                t.SetFieldValue(QStringLiteral("Reference"), QString::number(100000 + written));
                t.SetFieldValue(QStringLiteral("Description"),
                                QStringLiteral("Generated transaction %1").arg(written + 1));
                t.SetFieldValue(QStringLiteral("Amount"), amount);
            });
            const int16_t number = trans.NewTransNum(int16_t(account), 0, period);
            trans.Insert(int16_t(account), 0, period, number);
            for (int part = 1; part <= parts; ++part) {
                dissect.SetOnPostDissect([&](TDbTable& d, int16_t) {
                    d.SetFieldValue(QStringLiteral("Category ID"), category);
                    d.SetFieldValue(QStringLiteral("SubCategory ID"), 0);
                    d.SetFieldValue(QStringLiteral("Ent ID"), 0);
                    d.SetFieldValue(QStringLiteral("Amount"), amount / parts);
                    d.SetFieldValue(QStringLiteral("Quantity"), double(part));
                });
                dissect.Insert(int16_t(account), 0, period, number, int16_t(part));
                ++counts.Dissections;
            }
            ++counts.Transactions;
        }
        transaction.Commit();
    }
    trans.TableClose();
    dissect.TableClose();
    return counts;
}
