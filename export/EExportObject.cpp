/*
 * Walks the dataset's transactions with their dissections through one joined statement and hands
 * each selected line to the callbacks of a format's writer. Setup must come before Walk, and
 * NumberRecordIds too when the format carries record ids, because the statement is built from what
 * they leave behind. TWalkRows delivers the rows from whichever source the database allows; Walk
 * copies each into FTrans, FDiss and FLinks, and the getters answer from that current row and from
 * cached look-ups. Run surrounds the whole with the closing of the two output files, or their
 * discarding after an exception.
 */
#include "export/EExportObject.h"

#include "accounting/PTransD.h"
#include "accounting/PUnitsP.h"
#include "core/base/MvExcept.h"
#include "core/base/MvNumber.h"
#include "core/base/MvString.h"
#include "core/log/Qv.MessageService.h"
#include "core/log/Qv.RuntimeErrors.h"
#include "core/options/MvFormatSettings.h"
#include "datasets/Qv.Globals.h"
#include "export/EDissMapD.h"
#include "export/EMapP.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbSnapshotRows.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// One flag for the whole process. Walk looks at it after each transaction, and neither Setup nor
// Walk clears it, so a flag left set stops the next walk after its first transaction.
std::atomic<bool> exportAborted{false};

const QString kAccountId = QStringLiteral("Account ID");
const QString kSubAccountId = QStringLiteral("SubAccount ID");
const QString kPeriod = QStringLiteral("Period");
const QString kTransNum = QStringLiteral("Trans Num");
const QString kDissectCount = QStringLiteral("Dissect Count");

const QString TransactTable = QStringLiteral("Transact");
const QString DissectTable = QStringLiteral("Dissect");

// The fields of a transaction and of a dissection that the writers read.
const QStringList TransactionFields = {QStringLiteral("ID"),
                                       kAccountId,
                                       kSubAccountId,
                                       kPeriod,
                                       kTransNum,
                                       QStringLiteral("Date"),
                                       QStringLiteral("Type"),
                                       QStringLiteral("Reference"),
                                       QStringLiteral("Description"),
                                       QStringLiteral("Period Cleared"),
                                       QStringLiteral("GST Status")};
// WalkSql selects the fields in the order of this list and ReadDissection loads them by position,
// so the list alone fixes both. A field added here moves the later columns by itself, as their
// positions are computed.
const QStringList DissectionFields = {kAccountId,
                                      kSubAccountId,
                                      kPeriod,
                                      kTransNum,
                                      kDissectCount,
                                      QStringLiteral("Category ID"),
                                      QStringLiteral("SubCategory ID"),
                                      QStringLiteral("Ent ID"),
                                      QStringLiteral("Amount"),
                                      QStringLiteral("Comment")};

// The key fields of a dissection, as its GST row, its movement and its record number carry
// them.
const QStringList DissectionKeyFields = {kAccountId, kSubAccountId, kPeriod, kTransNum,
                                         kDissectCount};
// Paired by position with DissectionKeyFields: the first name here is matched with the first
// there, and so on. The two lists must keep the same length and order.
const QStringList MovementKeyFields = {
    QStringLiteral("Link Account ID"), QStringLiteral("Link SubAccount ID"),
    QStringLiteral("Link Period"), QStringLiteral("Link Trans Num"),
    QStringLiteral("Link Dissect Count")};

// Rows per fetch of the server's walk: few enough to hold, many enough that the round trips
// cost little beside the rows.
std::atomic<int> WalkFetchRows = 5000;
// Numbers the server cursors of the walks, so that a walk never meets another's.
std::atomic<qint64> WalkCursors = 0;

// The rows of the walk's statement, in order. Embedded, the statement is streamed from the
// engine: only the current row is held. On the server the statement is a cursor read in
// fetches of many rows, so that the writer's look-ups run between fetches (the driver would
// drop a result streamed from a plain statement as soon as another ran). Outside a transaction
// the cursor is read on a connection of its own, in a snapshot of the dataset, while the next
// rows are on their way. Inside one it is read on the writer's connection, which alone sees
// what the transaction wrote: there the cursor is held past the end of a transaction, so that
// one the writer ends or begins meanwhile leaves it alone. Either is closed when the walk ends,
// however it ends.
class TWalkRows
{
public:
    // The statements run on a connection of the walk's own are added to aStatements. With
    // aSnapshot, that connection reads the dataset in that snapshot of the server's.
    TWalkRows(TDbDatabase& aDatabase, const QString& aSql, const QVariantList& aValues,
              qint64& aStatements, const QString& aSnapshot = QString())
        : FDatabase(aDatabase)
        , FStatements(aStatements)
    {
        // The run already reaches the first row. Its result is kept in FPending, so that the first
        // Next reports that row instead of stepping over it.
        if (aDatabase.Dialect().Embedded()) {
            FEngine.emplace(aDatabase, aSql);
            FPending = FEngine->RunOnEngine(aValues);
            FReader = std::make_unique<TDbRowReader>(FEngine->EngineStatement());
            return;
        }
        // Only this source can use aSnapshot, which is why Walk finishes a numbering beforehand
        // when no such connection is available.
        if (TDbSnapshotRows::Available(aDatabase)) {
            FSnapshot = std::make_unique<TDbSnapshotRows>(aDatabase, aSql, aValues, WalkFetchRows,
                                                          aSnapshot);
            return;
        }
        FCursor = QStringLiteral("qv_walk_%1").arg(++WalkCursors);
        aDatabase.ExecuteUnprepared(
            QStringLiteral("DECLARE %1 NO SCROLL CURSOR WITH HOLD FOR %2").arg(FCursor, aSql),
            aValues);
        // The reader is made once over the member FRows. Fetch assigns each new result to that
        // same member, so the reader a caller got from Row keeps reading the current row.
        FReader = std::make_unique<TDbRowReader>(FRows);
        FPending = Fetch();
    }
    ~TWalkRows()
    {
        // The statements are counted when the walk ends, so the caller's total does not include a
        // snapshot walk that is still running.
        if (FSnapshot) {
            FSnapshot->Close();
            FStatements += FSnapshot->StatementsRun();
            return;
        }
        // No cursor name means the embedded engine was read, and its query ends with its own
        // member.
        if (FCursor.isEmpty())
            return;
        // A cursor the server dropped already (its transaction failed, the connection was
        // lost) needs no closing, and the walk's own error is the one to report.
        try {
            FDatabase.Execute(QStringLiteral("CLOSE %1").arg(FCursor));
        } catch (const EDbError&) {
        }
    }
    // A walk owns its cursor by name; a copy would close the same cursor a second time.
    TWalkRows(const TWalkRows&) = delete;
    TWalkRows& operator=(const TWalkRows&) = delete;

    // Moves to the first row, then to each next one; false past the last.
    bool Next()
    {
        if (FSnapshot)
            return FSnapshot->Next();
        // Reports the row that the constructor already reached, once, without moving.
        if (FPending) {
            FPending = false;
            return true;
        }
        if (FEngine)
            return FEngine->NextOnEngine();
        // Rows left in the current fetch come first. A new fetch is made only when the last one
        // came back full: at 5000 a fetch, 12,000 rows take three fetches, and the third, with
        // 2000, ends the walk without a fourth.
        if (FRows.next())
            return true;
        return !FLastFetch && Fetch();
    }
    // The current row.
    const TDbRowReader& Row() const { return FSnapshot ? FSnapshot->Row() : *FReader; }

private:
    bool Fetch()
    {
        // The size is read once into a local, because it can be changed meanwhile and the count
        // asked for must be the one the result is compared with.
        const int rows = WalkFetchRows;
        FRows = FDatabase.Execute(QStringLiteral("FETCH FORWARD %1 FROM %2").arg(rows).arg(FCursor),
                                  {}, false);
        const int fetched = FRows.size();
        // A driver that cannot tell the size gives a negative number; the fetch is then not taken
        // for the last, and the walk ends at the first fetch without rows.
        FLastFetch = fetched >= 0 && fetched < rows;
        return FRows.next();
    }

    TDbDatabase& FDatabase;
    // The owner's counter, which must outlive the walk because the destructor adds to it.
    qint64& FStatements;
    // A constructed walk uses one of FEngine, FSnapshot and FCursor and leaves the other two
    // unset. Next, Row and the destructor choose their path by which one that is.
    std::optional<TDbCachedQuery> FEngine;
    std::unique_ptr<TDbSnapshotRows> FSnapshot;
    QSqlQuery FRows;
    std::unique_ptr<TDbRowReader> FReader;
    QString FCursor;
    // A row has been reached that Next has not reported yet.
    bool FPending = false;
    bool FLastFetch = false;
};

// Numbers months without gaps, so that dates compare by month whatever their day: December 2023 is
// 24288 and January 2024 is 24289.
int MonthNumber(TDateTime aDate)
{
    const QDate date = aDate.ToDate();
    return date.year() * 12 + date.month();
}

// New Zealand's standard rate since October 2010.
const int NzStandardGstRate = 15;

// The picture "########.##": up to two decimals, no leading zero, no trailing zeros.
QString QuantityText(double aQuantity, const TFormatSettings& aFs)
{
    // The two fixed decimals guarantee a point, which stops the trimming of zeros before the whole
    // part: 100.00 becomes "100", 12.50 becomes "12.5" and 0.25 becomes ".25". The local separator
    // is put in last, as the tests before it look for a point.
    QString text = QString::number(aQuantity, 'f', 2);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    if (text.startsWith(QStringLiteral("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QStringLiteral("-0.")))
        text.remove(1, 1);
    return text.replace(u'.', aFs.DecimalSeparator);
}

} // namespace

void SetExportAborted(bool aValue)
{
    exportAborted = aValue;
}

bool ExportAborted()
{
    return exportAborted;
}

// Binds the record to a list of fields. A field's index is its place in aFields, and Load expects
// the columns in that order. The fields are appended, so a record is defined once, and the dialect
// is kept by address and must outlive it. A name the table lacks raises an error here, before any
// row is read.
void TExportRecord::Define(const TDbDialect& aDialect, const TDbTableDef& aTable,
                           const QStringList& aFields)
{
    FDialect = &aDialect;
    for (const QString& name : aFields) {
        const TDbFieldDef* def = nullptr;
        for (const TDbFieldDef& field : aTable.Fields)
            if (field.Name.compare(name, Qt::CaseInsensitive) == 0)
                def = &field;
        if (!def)
            throw EDbError(QStringLiteral("Field '%1' not found").arg(name), DbErrorCode::BadName);
        FIndexOf.insert(name, int(FDefs.size()));
        FDefs << *def;
    }
    FStored.resize(FDefs.size());
    FValues.resize(FDefs.size());
    FConverted.assign(FDefs.size(), false);
}

// Takes over the stored values only. The conversion waits until a field is asked for, so fields a
// writer does not read cost none, and the flags are cleared so that no value of the row before is
// given out.
void TExportRecord::Load(const TDbRowReader& aRow, int aFirstColumn)
{
    for (int i = 0; i < FStored.size(); ++i)
        FStored[i] = aRow.Value(aFirstColumn + i);
    FConverted.assign(FDefs.size(), false);
    FEof = false;
}

// The names as they were defined are found by hash; another spelling of the case falls back to a
// search through the fields. The result refers to this record and an index, not to a row, so it
// can be kept and read again after each Load.
TDbField TExportRecord::FieldByName(const QString& aName)
{
    auto found = FIndexOf.constFind(aName);
    if (found != FIndexOf.constEnd())
        return TDbField(this, *found);
    for (int i = 0; i < FDefs.size(); ++i)
        if (FDefs[i].Name.compare(aName, Qt::CaseInsensitive) == 0)
            return TDbField(this, i);
    throw EDbError(QStringLiteral("Field '%1' not found").arg(aName), DbErrorCode::BadName);
}

TDateTime TExportRecord::DateValue(const TDbField& field)
{
    // No row and an empty value both give the empty date.
    if (FEof || FStored[field.Index()].isNull())
        return TDateTime();
    // A ledger holds few distinct dates: each stored text is converted once.
    const QVariant& stored = FStored[field.Index()];
    // Only a stored text serves as a key of the cache. A value stored as another type is converted
    // each time.
    const bool text = stored.metaType().id() == QMetaType::QString;
    if (text) {
        auto known = FDates.constFind(stored.toString());
        if (known != FDates.constEnd())
            return *known;
    }
    const TDateTime value = TDateTime::FromDateTime(field.AsDateTime());
    if (text)
        FDates.insert(stored.toString(), value);
    return value;
}

const TDbFieldDef& TExportRecord::FieldDefAt(int aIndex) const
{
    if (aIndex < 0 || aIndex >= FDefs.size())
        throw EDbError(QStringLiteral("Field index out of range: %1").arg(aIndex),
                       DbErrorCode::BadName);
    return FDefs[aIndex];
}

// Converts a field at its first reading in a row and answers later readings from FValues. Although
// const, it changes the record's caches, so two threads cannot read one record at the same time.
// Past the end it gives an empty value, even though the last row's values are still held.
QVariant TExportRecord::FieldValueAt(int aIndex) const
{
    const TDbFieldDef& def = FieldDefAt(aIndex);
    if (FEof)
        return QVariant();
    if (!FConverted[aIndex]) {
        FValues[aIndex] = FDialect->FromStored(def, FStored[aIndex]);
        FConverted[aIndex] = true;
    }
    return FValues[aIndex];
}

// The record is a copy of a row of the walk, with nowhere to write a change to, so every attempt
// is refused.
void TExportRecord::SetFieldValueAt(int, const QVariant&)
{
    throw EDbError(QStringLiteral("Cannot modify a read-only dataset"), DbErrorCode::ReadOnly);
}

TExportObject::TExportObject(TDbDatabase& aDatabase, const TFormatSettings& aFormatSettings)
    : FDatabase(aDatabase)
    , FFormatSettings(aFormatSettings)
    , FAccountsTable(&aDatabase)
    , FSubAcctTable(&aDatabase)
    , FEnterpriseTable(&aDatabase)
{
    const TDbDialect& dialect = aDatabase.Dialect();
    // The records are defined before the fields below are looked up, as FieldByName knows only
    // defined fields.
    FTrans.Define(dialect, aDatabase.TableDefinition(TransactTable), TransactionFields);
    FDiss.Define(dialect, aDatabase.TableDefinition(DissectTable), DissectionFields);
    const auto t = [this](const QString& aName) { return FTrans.FieldByName(aName); };
    // The members are filled by position and share one type, so the compiler would not notice a
    // swapped pair. This order must follow the order in which the structure declares them.
    FTransFields = {t(QStringLiteral("ID")),
                    t(kAccountId),
                    t(kSubAccountId),
                    t(kPeriod),
                    t(kTransNum),
                    t(QStringLiteral("Date")),
                    t(QStringLiteral("Type")),
                    t(QStringLiteral("Reference")),
                    t(QStringLiteral("Description")),
                    t(QStringLiteral("Period Cleared")),
                    t(QStringLiteral("GST Status"))};
    const auto d = [this](const QString& aName) { return FDiss.FieldByName(aName); };
    // Filled by position like the transaction's fields, and just as dependent on the order of
    // declaration.
    FDissFields = {d(kAccountId),
                   d(kSubAccountId),
                   d(kPeriod),
                   d(kTransNum),
                   d(kDissectCount),
                   d(QStringLiteral("Category ID")),
                   d(QStringLiteral("SubCategory ID")),
                   d(QStringLiteral("Ent ID")),
                   d(QStringLiteral("Amount")),
                   d(QStringLiteral("Comment"))};
    // A dataset may lack the table of GST rows. The walk then selects empty values in its place,
    // and every dissection counts as having no GST row.
    FHasGSTLink = aDatabase.TableExists(QStringLiteral("DissGST"));
    // FindKey seeks on the index named here, so each index has to begin with the id the getters
    // look up: account, sub-account or enterprise.
    OpenLookup(FAccountsTable, QStringLiteral("Accounts"), QStringLiteral("Key1"));
    OpenLookup(FSubAcctTable, QStringLiteral("Accsub"), QStringLiteral("Key6"));
    OpenLookup(FEnterpriseTable, QStringLiteral("Enterpri"), QStringLiteral("Key2"));

    TDbTable rates(&aDatabase);
    OpenLookup(rates, QStringLiteral("GSTRatePercent"), QStringLiteral("keyIDPeriod"));
    // The rates are read into memory once. FindGstRate goes through them all and does not depend
    // on their order.
    for (rates.First(); !rates.Eof(); rates.Next())
        fGstRates.push_back({rates.FieldByName(QStringLiteral("Rate")).AsFloat(),
                             rates.FieldByName(QStringLiteral("RateID")).AsInteger(),
                             DateField(rates, kPeriod)});
}

TExportObject::~TExportObject() = default;

void TExportObject::OpenLookup(TDbTable& aTable, const QString& aName, const QString& aIndex)
{
    aTable.SetTableName(aName);
    aTable.SetIndexName(aIndex);
    aTable.SetReadOnly(true);
    aTable.Open();
}

// Keeps the addresses of the caller's lists, not copies, so the lists must live until the walk and
// the last getter are done. What is derived from them is cleared and built again, and the output
// files are opened last.
void TExportObject::Setup(const QString& aOutputFileName, const QStringList& aAccountCodesList,
                          const TMapList& aMapList, const QStringList& aSelectedEnterpriseList,
                          const std::vector<TDateTime>& aSelectedPeriodList,
                          IExportProgress* aProgessBar)
{
    FAccountCodesList = &aAccountCodesList;
    FMapList = &aMapList;
    FSelectedEnterpriseList = &aSelectedEnterpriseList;
    FSelectedPeriodList = &aSelectedPeriodList;
    FProgessBar = aProgessBar;
    FSelectedMonths.clear();
    for (const TDateTime month : aSelectedPeriodList)
        FSelectedMonths << MonthNumber(month);
    FSelectedAccountKeys.clear();
    FBankCodes.clear();
    // A line reads "id;code:name": "12;BNK1:Cheque" selects account 12 with the code "BNK1". A
    // line without a semicolon still selects its account but gives it no code, and of several
    // lines with one id the first one's code counts.
    for (const QString& line : aAccountCodesList) {
        FSelectedAccountKeys << line.section(u';', 0, 0);
        const int semicolon = line.indexOf(u';');
        if (semicolon < 0 || FBankCodes.contains(line.left(semicolon)))
            continue;
        // The code ends at the first colon after the semicolon, so a colon within the name does no
        // harm. In "12;BNK1:Cheque" the marks stand at 2 and 7, which leaves 7 - 2 - 1 = 4
        // characters. Without a colon the code is empty.
        const int colon = line.indexOf(u':', semicolon + 1);
        FBankCodes.insert(line.left(semicolon),
                          colon < 0 ? QString() : line.mid(semicolon + 1, colon - semicolon - 1));
    }
    OpenTransferFiles(aOutputFileName, FF, FErrorFile);
}

// Runs an export's steps so that the files are either closed in full or discarded. Only an
// exception discards them: a walk that stops early and returns false leads to the normal closing
// unless aSteps raises something itself.
void TExportObject::Run(const std::function<void()>& aSteps)
{
    try {
        aSteps();
    } catch (...) {
        FF.Discard();
        // The run's own failure is the one to report, not a second one while the error file
        // is closed.
        try {
            FErrorFile.Discard();
        } catch (const EInOutError&) {
        }
        // The inner handler has ended by now, so this raises the exception of aSteps again, not
        // the one from the error file.
        throw;
    }
    CloseFiles();
}

// Builds the walk's statement and sets the positions at which ReadDissection finds its columns.
// The row id of the transaction is column 0 and its 11 fields follow; the dissection's row id is
// column 12 with its 10 fields after it, and the linked values start at column 23. The only
// placeholders are the account marks, so binding aAccounts in order completes the statement.
QString TExportObject::WalkSql(const QVariantList& aAccounts)
{
    const auto table = [this](const QString& aName) {
        return FDatabase.QuoteName(FDatabase.ResolveTableName(aName));
    };
    const auto q = [this](const QString& aName) { return FDatabase.QuoteName(aName); };
    const QString rowId = FDatabase.Dialect().RowIdColumn();
    // The first row, in row-id order, of the rows of a table whose key fields are those of the
    // dissection d, joined under an alias with the columns the walk reads of it. Embedded, it
    // is a seek on the table's key for each dissection. The server reads the walk as one
    // statement: there the first row of each key is taken once for the whole table and joined
    // on the key, which the server matches by hashing rather than by a search per dissection.
    const auto joinFirst = [&](const QString& aAlias, const QString& aTable,
                               const QStringList& aKeyFields, const QStringList& aColumns) {
        QStringList equal;
        if (FDatabase.Dialect().Embedded()) {
            for (int i = 0; i < aKeyFields.size(); ++i)
                equal << QStringLiteral("x.%1 = d.%2")
                             .arg(q(aKeyFields[i]), q(DissectionKeyFields[i]));
            // The row id of the first match is found by MIN in a subquery, so a key with several
            // rows still joins one row and a dissection is not walked twice.
            return QStringLiteral(" LEFT JOIN %1 %2 ON %2.%3 = (SELECT MIN(x.%3) FROM %1 x WHERE "
                                  "%4)")
                .arg(table(aTable), aAlias, rowId, equal.join(QStringLiteral(" AND ")));
        }
        // The first rows are taken in the order of the table's key as the server keeps it
        // (empty values first), which it reads from the key's index instead of sorting the
        // table; which row of a key comes first does not depend on it.
        QStringList keys;
        // DISTINCT ON keeps the first row of each key in the sort order. The order must therefore
        // begin with the key fields, and the row id after them decides which row is first.
        QStringList keyOrder;
        for (int i = 0; i < aKeyFields.size(); ++i) {
            keys << QStringLiteral("x.") + q(aKeyFields[i]);
            keyOrder << keys.last() + QStringLiteral(" NULLS FIRST");
            equal << QStringLiteral("%1.%2 = d.%3")
                         .arg(aAlias, q(aKeyFields[i]), q(DissectionKeyFields[i]));
        }
        QStringList picked{QStringLiteral("x.") + rowId};
        picked << keys;
        // A wanted column that is also a key field is already picked. Picking it twice would make
        // its name ambiguous to the outer statement.
        for (const QString& column : aColumns)
            if (!aKeyFields.contains(column))
                picked << QStringLiteral("x.") + q(column);
        return QStringLiteral(" LEFT JOIN (SELECT DISTINCT ON (%1) %2 FROM %3 x ORDER BY %4, "
                              "x.%5 NULLS FIRST) %6 ON %7")
            .arg(keys.join(QStringLiteral(", ")), picked.join(QStringLiteral(", ")), table(aTable),
                 keyOrder.join(QStringLiteral(", ")), rowId, aAlias,
                 equal.join(QStringLiteral(" AND ")));
    };
    QStringList columns{QStringLiteral("t.") + rowId};
    for (const QString& field : TransactionFields)
        columns << QStringLiteral("t.") + q(field);
    FDissColumn = int(columns.size());
    // The row id stands before the fields because it is empty exactly when no dissection was
    // joined, which ReadDissection tests. The outer join keeps transactions without dissections in
    // the walk.
    columns << QStringLiteral("d.") + rowId;
    for (const QString& field : DissectionFields)
        columns << QStringLiteral("d.") + q(field);
    FLinksColumn = int(columns.size());
    // A transaction of an account that is not selected is walked without its dissections:
    // none of them could be selected.
    QString joins = QStringLiteral(" LEFT JOIN %1 d ON %6 AND d.%2 = t.%2 AND d.%3 = t.%3 AND "
                                   "d.%4 = t.%4 AND d.%5 = t.%5")
                        .arg(table(DissectTable), q(kAccountId), q(kSubAccountId), q(kPeriod),
                             q(kTransNum), AccountCondition(aAccounts));
    if (FHasGSTLink) {
        // Six columns: the GST row's id and three values, then the control dissection's id and
        // amount. The row ids tell a row that is missing from one whose values are empty.
        columns << QStringLiteral("g.") + rowId
                << QStringLiteral("g.") + q(QStringLiteral("GST Rate ID"))
                << QStringLiteral("g.") + q(QStringLiteral("Rate"))
                << QStringLiteral("g.") + q(QStringLiteral("GST Claimable"))
                << QStringLiteral("gc.") + rowId
                << QStringLiteral("gc.") + q(QStringLiteral("Amount"));
        // The control dissection: the GST account's, on its first sub-account.
        joins += joinFirst(QStringLiteral("g"), QStringLiteral("DissGST"), DissectionKeyFields,
                           {QStringLiteral("GST Rate ID"), QStringLiteral("Rate"),
                            QStringLiteral("GST Claimable"), QStringLiteral("GST Account ID"),
                            QStringLiteral("GST Period"), QStringLiteral("GST Trans Num")});
        joins += QStringLiteral(" LEFT JOIN %1 gc ON gc.%2 = g.%3 AND gc.%4 = 0 AND gc.%5 = g.%6 "
                                "AND gc.%7 = g.%8 AND gc.%9 = g.%9")
                     .arg(table(DissectTable), q(kAccountId), q(QStringLiteral("GST Account ID")),
                          q(kSubAccountId), q(kPeriod), q(QStringLiteral("GST Period")),
                          q(kTransNum), q(QStringLiteral("GST Trans Num")), q(kDissectCount));
    } else {
        // Six empty columns stand in for the six above, so that the later columns keep their
        // places whether or not the dataset has GST rows.
        columns << QStringLiteral("NULL") << QStringLiteral("NULL") << QStringLiteral("NULL")
                << QStringLiteral("NULL") << QStringLiteral("NULL") << QStringLiteral("NULL");
    }
    columns << QStringLiteral("p.") + rowId << QStringLiteral("p.") + q(QStringLiteral("Quantity"))
            << QStringLiteral("p.") + q(kSubAccountId)
            << QStringLiteral("c.") + q(QStringLiteral("Category Type"));
    joins += joinFirst(QStringLiteral("p"), QStringLiteral("PhyTrans"), MovementKeyFields,
                       {QStringLiteral("Quantity"), kSubAccountId});
    // A dissection without a category is looked up as category 0.
    joins += QStringLiteral(" LEFT JOIN %1 c ON c.%2 = COALESCE(d.%2, 0)")
                 .arg(table(QStringLiteral("Category")), q(QStringLiteral("Category ID")));
    if (FReadRecordIds) {
        const QString recordId = q(QStringLiteral("Record ID"));
        // While the map is numbered beside the walk, the walk gives the new numbers itself
        // from the same rows in the same snapshot; a dissection numbered before keeps its own.
        if (FNumbering) {
            // The numbering's statement returns the key fields of each dissection it numbers, and
            // they are matched here with the dissection walked.
            QStringList sameKey;
            for (const QString& field : DissectionKeyFields)
                sameKey << QStringLiteral("n.%1 = d.%1").arg(q(field));
            joins += QStringLiteral(" LEFT JOIN (%1) n ON %2")
                         .arg(FNumbering->NewNumbersSql(), sameKey.join(QStringLiteral(" AND ")));
        }
        // An empty map has no earlier numbers to prefer, so its join is left out. In every branch
        // the record id is the last column, ten places after FLinksColumn.
        if (FNumbering && FNumbering->Empty()) {
            columns << QStringLiteral("n.") + recordId;
        } else {
            columns << (FNumbering ? QStringLiteral("COALESCE(m.%1, n.%1)").arg(recordId)
                                   : QStringLiteral("m.") + recordId);
            joins += joinFirst(QStringLiteral("m"), QStringLiteral("DissMap"), DissectionKeyFields,
                               {QStringLiteral("Record ID")});
        }
    }
    // The transactions in the order they were entered, each one's dissections in key order.
    return QStringLiteral("SELECT %1 FROM %2 t%3 ORDER BY t.%4, d.%5, d.%4")
        .arg(columns.join(QStringLiteral(", ")), table(TransactTable), joins, rowId,
             q(kDissectCount));
}

// Takes the id before the first semicolon of each line. A line whose id is not a number is left
// out. The values and the marks of AccountCondition come from the same list, so their counts
// agree.
QVariantList TExportObject::SelectedAccounts(const QStringList& aAccountCodesList)
{
    QVariantList accounts;
    for (const QString& line : aAccountCodesList) {
        bool ok = false;
        const int id = line.section(u';', 0, 0).toInt(&ok);
        if (ok)
            accounts << id;
    }
    return accounts;
}

// Three accounts give "t.<Account ID> IN (?, ?, ?)". An empty list would give "IN ()", which the
// server does not accept, so a condition that is never true takes its place: the transactions are
// still walked, all without dissections.
QString TExportObject::AccountCondition(const QVariantList& aAccounts) const
{
    if (aAccounts.isEmpty())
        return QStringLiteral("1 = 0");
    QStringList marks;
    for (qsizetype i = 0; i < aAccounts.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("t.%1 IN (%2)")
        .arg(FDatabase.QuoteName(kAccountId), marks.join(QStringLiteral(", ")));
}

// Counts every transaction, selected or not, because the walk visits them all and the progress is
// measured against that number.
qint64 TExportObject::TransactionCount()
{
    QSqlQuery count =
        FDatabase.Execute(QStringLiteral("SELECT COUNT(*) FROM %1")
                              .arg(FDatabase.QuoteName(FDatabase.ResolveTableName(TransactTable))));
    return count.next() ? count.value(0).toLongLong() : 0;
}

// Takes the dissection half of the current row. The links are cleared first, so that a transaction
// without dissections does not show those of the line before it.
void TExportObject::ReadDissection(const TDbRowReader& aRow)
{
    FLinks = TDissectionLinks();
    if (aRow.IsNull(FDissColumn)) {
        FDiss.SetEof();
        return;
    }
    FDiss.Load(aRow, FDissColumn + 1);
    // The offsets below follow the order in which WalkSql adds its columns after FLinksColumn; a
    // column added there in between has to be counted here too.
    const int c = FLinksColumn;
    FLinks.GSTFound = !aRow.IsNull(c);
    FLinks.GSTRateId = aRow.Int(c + 1);
    FLinks.GSTRate = aRow.Double(c + 2);
    FLinks.GSTClaimable = aRow.Double(c + 3);
    FLinks.ControlFound = !aRow.IsNull(c + 4);
    FLinks.ControlAmount = aRow.Double(c + 5);
    FLinks.MovementFound = !aRow.IsNull(c + 6);
    FLinks.Quantity = aRow.Double(c + 7);
    FLinks.MovementSubAccount = aRow.Int(c + 8);
    FLinks.CategoryType = uint8_t(aRow.Int(c + 9));
    // The column is in the statement only when record ids were asked for; otherwise the row ends
    // before it.
    if (FReadRecordIds)
        FLinks.RecordId = aRow.Int(c + 10);
}

// Returns the size used until now, so that a caller can put it back. Values below 1 become 1, as a
// fetch of 0 rows would end the walk before it began.
int TExportObject::SetServerWalkFetchSize(int aRows)
{
    return WalkFetchRows.exchange(std::max(1, aRows));
}

// Has to be called before Walk, as it decides whether the statement carries record ids and where
// they come from. Where a snapshot connection is available the map is numbered on another thread
// during the walk; otherwise the numbers are written before this returns, and the walk reads them
// from the map.
void TExportObject::NumberRecordIds(const TProgressCallback& aProgress)
{
    FReadRecordIds = true;
    FNumbering.reset();
    if (!TDbSnapshotRows::Available(FDatabase)) {
        TDissMap_D(&FDatabase).UpdateMap(aProgress);
        return;
    }
    FNumbering = std::make_unique<TDissMapNumbering>(FDatabase);
    // From here the walk carries the numbers as they are given.
    if (aProgress) {
        // Both reports follow at once, in the pattern UpdateMap uses, so that a caller sees the
        // same beginning and end either way.
        aProgress(0, FNumbering->DissectCount());
        aProgress(FNumbering->DissectCount(), FNumbering->DissectCount());
    }
}

// Gives the statement with its values without running it. Like every call of WalkSql it also sets
// the two column positions.
QString TExportObject::WalkStatement(const QStringList& aAccountCodesList, QVariantList& aValues)
{
    aValues = SelectedAccounts(aAccountCodesList);
    return WalkSql(aValues);
}

// Groups the rows by the transaction's row id, which works because the statement orders by it. The
// begin and end callbacks run for every transaction, even one without a selected dissection; the
// write callback runs for each line that passes the tests. Returns false when the export was
// aborted, true at the end of the rows.
bool TExportObject::Walk(const std::function<void()>& aWriteDissection,
                         const std::function<void()>& aBeginTransaction,
                         const std::function<void()>& aEndTransaction)
{
    const int recordCount = int(TransactionCount());
    const QVariantList accounts = SelectedAccounts(*FAccountCodesList);
    // A walk inside the caller's transaction reads on the caller's connection, which cannot
    // take on the numbering's snapshot: there the numbers are written first and read back.
    if (FNumbering && !TDbSnapshotRows::Available(FDatabase))
        std::exchange(FNumbering, nullptr)->Finish();
    // Built before FNumbering is handed to the local below, because WalkSql asks it for the new
    // numbers.
    const QString sql = WalkSql(accounts);
    // The numbering ends with the walk, however the walk ends; at the walk's end the export
    // waits for it, so that the files carry only numbers the map keeps.
    const std::unique_ptr<TDissMapNumbering> numbering = std::move(FNumbering);
    // Declared after the numbering and so destroyed before it: when an exception leaves the walk,
    // its connection is closed first, and the numbering's destructor then lets the other thread
    // finish. That destructor also frees the thread when this constructor raises an error.
    TWalkRows rows(FDatabase, sql, accounts, FWalkStatements,
                   numbering ? numbering->Snapshot() : QString());
    // Only now may the numbering commit. Its snapshot can be taken on only while its transaction
    // lasts, so an earlier signal could leave the walk with a name the server no longer knows.
    if (numbering)
        numbering->Taken();
    // Bound once, before the first Next; it reads the current row after each move.
    const TDbRowReader& row = rows.Row();
    int counter = 1;
    bool more = rows.Next();
    while (more) {
        const qint64 transaction = row.Int64(0);
        // The values are copied out of the row. The inner loop has already moved on to the next
        // transaction when it ends, yet the end callback still finds its own transaction in
        // FTrans.
        FTrans.Load(row, 1);
        ReadDissection(row);
        if (aBeginTransaction)
            aBeginTransaction();
        for (;;) {
            // The order of the tests matters, as the last two can write to the error file: a line
            // that is not selected gives no date warning, and a code is reported only for a line
            // that would otherwise be transferred.
            if (!FDiss.Eof() && IsRecordSelected() && IsRecordOk() && CodesFit())
                aWriteDissection();
            more = rows.Next();
            if (!more || row.Int64(0) != transaction)
                break;
            ReadDissection(row);
        }
        // While the end callback runs there is no current dissection: its fields read as empty and
        // its links as not found.
        FDiss.SetEof();
        FLinks = TDissectionLinks();
        if (aEndTransaction)
            aEndTransaction();
        // Tested only between transactions, so an abort does not cut one in half. The numbering's
        // destructor then waits for its thread without raising its error.
        if (ExportAborted())
            return false;
        UpdateProgressBar(counter, recordCount);
    }
    // Raises an error the numbering met after the walk took its snapshot. Inside Run that discards
    // the files, whose numbers the map would not hold.
    if (numbering)
        numbering->Finish();
    return true;
}

void TExportObject::CloseFiles()
{
    // The error file is closed first: when the transfer file cannot take its name, the error
    // file still holds what was written.
    FErrorFile.Close();
    FF.Close();
}

// Whether the format can carry the codes of the current line; a format without CodeBreakers takes
// any. The first code that does not fit is written to the error file with the line's description,
// and Walk then leaves the line out.
bool TExportObject::CodesFit()
{
    if (!CodeBreakers)
        return true;
    QStringList codes = {GetAccountCode(), GetBankCode(FTransFields.AccountID.AsString())};
    // The GST accounts' codes are tested only for a transaction with GST status 1 or 2; elsewhere
    // a forbidden character in them does not hold the line back.
    if (IsTrackedForGST() || IsInvoiceOnlyGSTTracking())
        codes << GSTPaidAcc << GSTCollectedAcc << GSTAdjustAcc;
    for (const QString& code : codes)
        if (!ExportText::FitsField(code, *CodeBreakers)) {
            FErrorFile.WriteLn(ExportText::UncarriedCode(code));
            FErrorFile.WriteLn(OneLine(GetDescription()));
            return false;
        }
    return true;
}

bool TExportObject::IsRecordSelected()
{
    return IsAccountSelected() && IsEnterpriseSelected() && IsPeriodSelected();
}

bool TExportObject::IsAccountSelected()
{
    return FSelectedAccountKeys.contains(FTransFields.AccountID.AsString());
}

// The line "0" stands for no enterprise. It also takes a dissection whose enterprise is empty,
// where the text is not "0" but the number reads as 0.
bool TExportObject::IsEnterpriseSelected()
{
    const TDbField& ent = FDissFields.EntID;
    const QString text = ent.AsString();
    for (const QString& line : *FSelectedEnterpriseList)
        if (line == text || (line == QStringLiteral("0") && ent.AsInteger() == 0))
            return true;
    return false;
}

// Goes by the dissection's own period and compares months, so the day of either date does not
// matter.
bool TExportObject::IsPeriodSelected()
{
    return FSelectedMonths.contains(MonthNumber(FDiss.DateValue(FDissFields.Period)));
}

TDateTime TExportObject::TransPeriod()
{
    return FTrans.DateValue(FTransFields.Period);
}

TDateTime TExportObject::TransDate()
{
    return FTrans.DateValue(FTransFields.Date);
}

uint8_t TExportObject::TransType()
{
    return uint8_t(FTransFields.Type.AsInteger());
}

// Status 1 is tracked and 2 is for invoices only; any other value answers no to both questions.
bool TExportObject::IsTrackedForGST()
{
    return FTransFields.GSTStatus.AsInteger() == 1;
}

bool TExportObject::IsInvoiceOnlyGSTTracking()
{
    return FTransFields.GSTStatus.AsInteger() == 2;
}

// A blank description gives the comment alone. Otherwise the two are joined, and the dash is there
// even when the comment is empty.
QString TExportObject::GetDescription()
{
    const QString description = FTransFields.Description.AsString();
    QString comment = FDissFields.Comment.AsString().trimmed();
    if (IsBlank(description))
        return comment;
    return description.trimmed() + QStringLiteral(" - ") + comment;
}

// An account without a line or without a code in the list gives an empty text.
QString TExportObject::GetBankCode(const QString& aAccountId) const
{
    return FBankCodes.value(aAccountId);
}

// Looks an account up once and keeps the answer, also for an account that does not exist, which
// stays as a row with Found false and empty values. The reference points into the cache, and
// adding another account can move the entries, so callers take what they need at once.
const TExportObject::TAccountRow& TExportObject::AccountRow(int aAccountId)
{
    auto found = FAccountRows.constFind(aAccountId);
    if (found != FAccountRows.constEnd())
        return *found;
    TAccountRow row;
    if (FAccountsTable.FindKey({aAccountId})) {
        row.Found = true;
        row.Name = FAccountsTable.FieldByName(QStringLiteral("Account Name")).AsString();
        row.Number = FAccountsTable.FieldByName(QStringLiteral("Account Number")).AsString();
        row.Type = FAccountsTable.FieldByName(QStringLiteral("Account Type")).AsInteger();
    }
    return *FAccountRows.insert(aAccountId, row);
}

// Cached like the accounts, missing ones included, and with the same short life of the reference.
const TExportObject::TSubAccountRow& TExportObject::SubAccountRow(int aSubAccountId)
{
    auto found = FSubAccountRows.constFind(aSubAccountId);
    if (found != FSubAccountRows.constEnd())
        return *found;
    TSubAccountRow row;
    if (FSubAcctTable.FindKey({aSubAccountId})) {
        row.Found = true;
        row.Name = FSubAcctTable.FieldByName(QStringLiteral("Name")).AsString();
        row.UnitsId = FSubAcctTable.FieldByName(QStringLiteral("Measurement Units ID")).AsInteger();
    }
    return *FSubAccountRows.insert(aSubAccountId, row);
}

QString TExportObject::GetBankName(int16_t aAccountId)
{
    return AccountRow(aAccountId).Name;
}

// A text that is not a number gives an empty result without a look-up.
QString TExportObject::GetBankAccountNumber(const QString& aAccountId)
{
    bool ok = false;
    const int id = aAccountId.toInt(&ok);
    return ok ? AccountRow(id).Number : QString();
}

int TExportObject::GetBankAccountType(int16_t aAccountId)
{
    return AccountRow(aAccountId).Type;
}

int32_t TExportObject::SubCategoryId()
{
    return FDissFields.SubCategoryID.AsInteger();
}

// The code map is keyed by the dissection's sub-category; the name, long name and type below are
// found by the same id.
QString TExportObject::GetAccountCode()
{
    return FMapList->FindNewCodebyId(SubCategoryId());
}

QString TExportObject::GetAccountName()
{
    return FMapList->FindDescriptionById(SubCategoryId());
}

QString TExportObject::GetAccountNameLong()
{
    return FMapList->FindLongDescriptionById(SubCategoryId());
}

uint8_t TExportObject::GetAccountType()
{
    return FMapList->FindCatTypeById(SubCategoryId());
}

QString TExportObject::GetSubAcctName(int16_t aSubAccountId)
{
    return SubAccountRow(aSubAccountId).Name;
}

// An unknown enterprise is kept as an empty name, so it too is looked up only once.
QString TExportObject::GetEnterpriseName(int32_t aEnterpriseId)
{
    auto found = FEnterpriseNames.constFind(aEnterpriseId);
    if (found != FEnterpriseNames.constEnd())
        return *found;
    const QString name = FEnterpriseTable.FindKey({aEnterpriseId})
                             ? FEnterpriseTable.FieldByName(QStringLiteral("Ent Name")).AsString()
                             : QString();
    return *FEnterpriseNames.insert(aEnterpriseId, name);
}

// Lets through a reference of ASCII digits only. For "CHQ12" the error result "0" gives "0", while
// the special value "Return" gives back the trimmed text itself. An empty text has no wrong
// character and comes back empty.
QString TExportObject::GetNumericReference(const QString& aText, const QString& aErrorResult)
{
    QString text = aText.trimmed();
    for (const QChar c : text)
        if (!IsAsciiDigit(c))
            return aErrorResult == QStringLiteral("Return") ? text : aErrorResult;
    return text;
}

// Empty when the dissection has no movement, when the quantity is nearly zero or when the
// movement's sub-account is gone. Otherwise the quantity is converted by the measurement unit of
// that sub-account before it is written.
QString TExportObject::GetQuantity()
{
    if (!FLinks.MovementFound)
        return QString();
    const double quantity = FLinks.Quantity;
    if (IsNearZero(quantity))
        return QString();
    const TSubAccountRow& subAccount = SubAccountRow(FLinks.MovementSubAccount);
    if (!subAccount.Found)
        return QString();
    // Made at the first quantity that needs it and then kept, so an export without quantities does
    // not create it.
    if (!FUnits)
        FUnits = std::make_unique<TMeasurementUnits>(FDatabase);
    const int unitsId = subAccount.UnitsId;
    return QuantityText(FUnits->ConvertToUsed(unitsId, quantity), FFormatSettings);
}

uint8_t TExportObject::GetCategoryType()
{
    return FLinks.CategoryType;
}

// Gives -1 when the dissection has no GST row, which sets it apart from a row whose rate id is 0.
int32_t TExportObject::GetGSTRateID()
{
    return FLinks.GSTFound ? FLinks.GSTRateId : -1;
}

// Rate 3 is New Zealand's standard rate (an Australian dataset has no rate 3); without it a New
// Zealand farm's taxable lines would go out with no GST rate.
bool TExportObject::IsTaxableRate()
{
    const int32_t id = GetGSTRateID();
    return id == 1 || id == 3 || id == 11;
}

// Rate 31 is accepted here but not by IsTaxableRate. The rate and the claimable share below go by
// this wider test.
bool TExportObject::IsTaxableOrAdjustmentRate()
{
    const int32_t id = GetGSTRateID();
    return IsTaxableRate() || id == 31;
}

double TExportObject::GetGSTRate()
{
    if (!IsTaxableOrAdjustmentRate())
        return 0;
    return FLinks.GSTRate;
}

// A line outside the taxable and adjustment rates counts as fully claimable. Stored shares are
// rounded to the nearest whole number, halves away from zero: 66.5 gives 67.
int TExportObject::GetGSTClaimable()
{
    if (!IsTaxableOrAdjustmentRate())
        return 100;
    return int(std::lround(FLinks.GSTClaimable));
}

// Needs both the GST row and the control dissection it points to. Without either it raises an
// error instead of giving 0, so a writer should ask only for lines that carry GST.
double TExportObject::GetGSTControlAmount()
{
    if (!FLinks.GSTFound || !FLinks.ControlFound)
        throw EQvException(MissingGSTControlMessage);
    return FLinks.ControlAmount;
}

QString TExportObject::GetGSTAmount(bool aInverseGST)
{
    return FormatSignedAmountFull(GetCategoryType(), TransType(), aInverseGST,
                                  GetGSTControlAmount(), FFormatSettings);
}

QString TExportObject::GetUnsignedGSTAmount()
{
    return FormatAbsAmount(GetCategoryType(), TransType(), GetGSTControlAmount(), FFormatSettings);
}

// Finds the entry in force in the transaction's period, the latest one that starts on or before
// it. With entries from April 2009 and October 2010, July 2009 gets the first and January 2011 the
// second. January 2009, or an empty period, gets the earliest entry. Nothing is returned only when
// the rate id has no entry at all.
std::optional<TGstRate> TExportObject::FindGstRate(int32_t aRateId)
{
    const TDateTime period = TransPeriod();
    std::optional<TGstRate> earliest;
    std::optional<TGstRate> inForce;
    for (const TGstRate& rate : fGstRates) {
        if (rate.GstRateId != aRateId)
            continue;
        if (!earliest || rate.GSTPeriod < earliest->GSTPeriod)
            earliest = rate;
        if (double(period) != 0 && rate.GSTPeriod <= period &&
            (!inForce || rate.GSTPeriod > inForce->GSTPeriod))
            inForce = rate;
    }
    return inForce ? inForce : earliest;
}

// Falls back to the standard rate when the rate id has no entry, and writes a warning with the
// line's description each time it does.
double TExportObject::NzGstRate(int32_t aRateId)
{
    if (const std::optional<TGstRate> rate = FindGstRate(aRateId))
        return rate->GstRateRate;
    FErrorFile.WriteLn(
        QStringLiteral("WARNING: No rate entry for GST Rate Id %1 in \"%2\"; GST at %3% used")
            .arg(aRateId)
            .arg(GetDescription())
            .arg(NzStandardGstRate));
    return NzStandardGstRate;
}

// The cache is keyed by pattern and date only. The format settings are not part of the key, so the
// texts are right only while the settings stay as they are.
QString TExportObject::DateText(const QString& aPattern, TDateTime aDate) const
{
    const std::pair<QString, double> key{aPattern, aDate.Value()};
    auto known = FDateTexts.constFind(key);
    if (known != FDateTexts.constEnd())
        return *known;
    return *FDateTexts.insert(
        key, MvFormatSettings::FormatDateTime(aPattern, aDate.ToDateTime(), FFormatSettings));
}

// aCnt is the number of the transaction just done and is raised here, not in Walk: the 50th of 200
// shows 25 percent. A count of 0 shows 0 and avoids a division by zero.
void TExportObject::UpdateProgressBar(int& aCnt, int aRecordCount)
{
    if (!FProgessBar)
        return;
    FProgessBar->Show();
    FProgessBar->SetPercent(aRecordCount > 0 ? int(std::lround(100.0 * aCnt / aRecordCount)) : 0);
    ++aCnt;
    // Lets the user interface work during the export. An abort set while events run here is
    // noticed after the next transaction, as Walk tests the flag before it calls this.
    QCoreApplication::processEvents();
}

// Holds no line back: it only warns. A transaction of 2 August 2023 allocated to July 2023 is
// still transferred, with a line in the error file.
bool TSol6ExportObject::IsRecordOk()
{
    const TDateTime period = TransPeriod();
    const TDateTime date = TransDate();
    // The texts of two dates of one month are the same (an empty date has none).
    if (MonthNumber(period) == MonthNumber(date) && (period.Value() == 0) == (date.Value() == 0))
        return true;
    // The months differ here, or only one of the dates is empty. The texts decide whether there is
    // anything to report.
    const QString periodText = PeriodMonthsText(1, false, period);
    if (periodText != PeriodMonthsText(1, false, date))
        ErrorFile().WriteLn(
            QStringLiteral("Date Warning- \"%1\": User has allocated the date of %2 to this "
                           "transaction for %3")
                .arg(GetDescription(),
                     MvFormatSettings::FormatDateTime(FormatSettings().ShortDateFormat,
                                                      date.ToDateTime(), FormatSettings()),
                     periodText));
    return true;
}

QString TSol6ExportObject::FormattedDate(TDateTime aDate) const
{
    return DateText(QStringLiteral("dd/mm/yy"), aDate);
}

// For callers without an export object: the same pattern with settings of their own, formatted
// anew at each call.
QString TSol6ExportObject::FormattedDate(TDateTime aDate, const TFormatSettings& aFormatSettings)
{
    return MvFormatSettings::FormatDateTime(QStringLiteral("dd/mm/yy"), aDate.ToDateTime(),
                                            aFormatSettings);
}

// No value means the user was not asked yet, which is different from the answer No.
std::optional<bool> TInvoiceOnlyList::Answered(int16_t aAcctID) const
{
    for (const TListItem& item : FItems)
        if (item.AcctID == aAcctID)
            return item.Include;
    return std::nullopt;
}

// Keeps the answer for as long as the list lives, so each account is asked about once. The warning
// in the error file is likewise written once, when the answer is No.
bool TInvoiceOnlyList::Ask(int16_t aAcctID, const QString& aName, const QString& aQuestion,
                           TTransferTextFile& aErrorFile)
{
    const bool include =
        TQvMessageService::AskYesNo(aQuestion, QString(), QString(), TQvMsgType::mtWarning, true);
    FItems.push_back({aAcctID, include});
    if (!include && aErrorFile.IsOpen())
        aErrorFile.WriteLn(
            QStringLiteral("Warning! \"%1\" account transactions not included").arg(aName));
    return include;
}

bool TInvoiceOnlyList::IncludeInvoiceOnly(int16_t aAcctID, const QString& aName,
                                          TTransferTextFile& aErrorFile)
{
    if (const auto answer = Answered(aAcctID))
        return *answer;
    return Ask(aAcctID, aName,
               QStringLiteral("Account \"%1\"\nhas GST tracking only for producing sales "
                              "documents.\n\nTransfer file entries from this account will not\n"
                              "include GST information.\n\nInclude these transactions from "
                              "\"%1\"?")
                   .arg(aName),
               aErrorFile);
}

// Shares its answers with IncludeInvoiceOnly, so an account answered there is not asked about
// here. aIncludeGST is set only on the call that asks, and only after a Yes; otherwise it keeps
// the caller's value, so the caller has to hold on to it between calls.
bool TInvoiceOnlyList::IncludeInvoiceOnlyGST(int16_t aAcctID, const QString& aName,
                                             bool& aIncludeGST, TTransferTextFile& aErrorFile)
{
    if (const auto answer = Answered(aAcctID))
        return *answer;
    const bool include = Ask(aAcctID, aName,
                             QStringLiteral("Account \"%1\"\naccounts for GST on a Cash basis.\n\n"
                                            "Include these transactions from \"%1\"?")
                                 .arg(aName),
                             aErrorFile);
    if (include)
        aIncludeGST = TQvMessageService::AskYesNo(
            QStringLiteral("Include GST information for \n\"%1\"?").arg(aName), QString(),
            QString(), TQvMsgType::mtWarning, true);
    return include;
}

namespace ExportText {

// Line breaks are refused whatever aForbidden holds, as they would split the line of the transfer
// file. With "," forbidden, "4,1" does not fit; an empty code does.
bool FitsField(const QString& aCode, const QString& aForbidden)
{
    return std::none_of(aCode.cbegin(), aCode.cend(), [&](QChar c) {
        return c == u'\r' || c == u'\n' || aForbidden.contains(c);
    });
}

QString UncarriedCode(const QString& aCode)
{
    // The code as the user can read it on one line of the error file.
    QString shown = aCode;
    shown.replace(u'\r', QLatin1String("\\r")).replace(u'\n', QLatin1String("\\n"));
    return QStringLiteral("Code \"%1\" holds a character the transfer file cannot carry; line not "
                          "transferred")
        .arg(shown);
}

} // namespace ExportText
