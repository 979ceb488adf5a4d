#include "export/EDissMapD.h"

#include "platform/db/DbTable.h"
#include "platform/db/DbTransaction.h"

#include <QHash>

namespace {

const QString Key1 = QStringLiteral("Key1");
const QStringList KeyFields = {QStringLiteral("Account ID"), QStringLiteral("SubAccount ID"),
                               QStringLiteral("Period"), QStringLiteral("Trans Num"),
                               QStringLiteral("Dissect Count")};

} // namespace

TDissMap_D::TDissMap_D(TDbDatabase* db)
    : TQvDataAccess(QStringLiteral("DissMap.nx1"), Key1, TReadWrite::rwReadWrite, db)
{}

int32_t TDissMap_D::FirstRecordId(const QDate& period)
{
    return (QString::number(period.month()) + QString::number(period.year() % 10) +
            QStringLiteral("0002"))
        .toInt();
}

int32_t TDissMap_D::NewRecordId(const QDateTime& period)
{
    TMvTable& map = DB_Table();
    ChangeKeyUsed(QStringLiteral("Key2"));
    map.SetRange({period}, {period});
    int32_t id = FirstRecordId(period.date());
    if (!map.IsEmpty()) {
        map.Last();
        id = map.FieldByName(QStringLiteral("Record ID")).AsInteger() + 5;
    }
    map.CancelRange();
    return id;
}

void TDissMap_D::UpdateMap(const TProgressCallback& progress)
{
    TableCreate(false);
    TableOpen();
    TDbDatabase& db = BoundDatabase();
    TDbTransaction transaction(db);
    TDbTable dissect(&db);
    dissect.SetTableName(QStringLiteral("Dissect"));
    dissect.SetIndexName(Key1);
    dissect.SetReadOnly(true);
    dissect.Open();
    FDissectCount = int(dissect.RecordCount());
    FProgress = 0;
    TMvTable& map = DB_Table();
    // The last number given in each period this run: the next one follows it, without asking
    // the table again.
    QHash<QDateTime, int32_t> lastOfPeriod;
    for (dissect.First(); !dissect.Eof(); dissect.Next()) {
        QVariantList key;
        for (const QString& field : KeyFields)
            key << dissect.FieldValue(field);
        if (!FindKey(Key1, key)) {
            const QDateTime period = key[2].toDateTime();
            auto last = lastOfPeriod.find(period);
            const int32_t id = last == lastOfPeriod.end() ? NewRecordId(period) : *last + 5;
            lastOfPeriod.insert(period, id);
            map.Insert();
            for (int i = 0; i < KeyFields.size(); ++i)
                map.SetFieldValue(KeyFields[i], key[i]);
            map.FieldByName(QStringLiteral("Record ID")).SetAsInteger(id);
            map.Post();
        }
        if (progress)
            progress(++FProgress, FDissectCount);
    }
    dissect.Close();
    transaction.Commit();
    TableClose();
}

int32_t TDissMap_D::RecordID(int32_t accountId, int32_t subAccountId, int32_t count,
                             int32_t transNum, const QDateTime& period)
{
    if (!FindKey(Key1, {accountId, subAccountId, period, transNum, count}))
        return 0;
    return DB_Table().FieldByName(QStringLiteral("Record ID")).AsInteger();
}
