/*
 * Finds when each animal of a selection last went on feed and when it last came off. Both openings
 * lead to OpenFor, which loads the ids into a temporary table that the fixed SQL joins to, then
 * opens the one query kept for the object's life. The getters read that query's current row, so an
 * opening must come first; Eof and Next walk the rows. An animal without a matching on-feed
 * movement gives no row, while one that never came off feed still gives one.
 */
#include "livestock/LStock.DataSource.OnFeedAnimals.h"

#include "database/sql/MvSets.h"
#include "livestock/LStock.DataSource.Table.Base.h"

#include <algorithm>

namespace {

// The latest date of each kind per animal; an animal is off feed from the latest of them.
const char* const AnimalsOnFeedSql =
    "SELECT o.\"AnimalID\", o.\"LastOnFeedDate\", f.\"LastOffFeedDate\"\r\n"
    "FROM (SELECT a.\"AnimalID\", MAX(e.\"Date\") AS \"LastOnFeedDate\"\r\n"
    "      FROM \"Animal\" a\r\n"
    "      JOIN \"##SelectedAnimals\" sa ON sa.\"AnimalID\" = a.\"AnimalID\"\r\n"
    "      JOIN \"Changes\" c ON c.\"AnimalID\" = a.\"AnimalID\"\r\n"
    "      JOIN \"Events\" e ON e.\"EventID\" = c.\"EventID\"\r\n"
    "      WHERE c.\"ChangeType\" IN (1, 2) AND c.\"Feed\" IN (1, 3)\r\n"
    "      GROUP BY a.\"AnimalID\") o\r\n"
    "LEFT JOIN (SELECT u.\"AnimalID\", MAX(u.\"LastOffFeedDate\") AS \"LastOffFeedDate\"\r\n"
    "      FROM (SELECT a.\"AnimalID\", MAX(e.\"Date\") AS \"LastOffFeedDate\"\r\n"
    "            FROM \"Animal\" a\r\n"
    "            JOIN \"##SelectedAnimals\" sa ON sa.\"AnimalID\" = a.\"AnimalID\"\r\n"
    "            JOIN \"Changes\" c ON c.\"AnimalID\" = a.\"AnimalID\"\r\n"
    "            JOIN \"Events\" e ON e.\"EventID\" = c.\"EventID\"\r\n"
    "            WHERE c.\"ChangeType\" IN (1, 2) AND c.\"Feed\" IN (2, 4)\r\n"
    "            GROUP BY a.\"AnimalID\"\r\n"
    "            UNION ALL\r\n"
    "            SELECT a.\"AnimalID\", MAX(e.\"Date\")\r\n"
    "            FROM \"Animal\" a\r\n"
    "            JOIN \"##SelectedAnimals\" sa ON sa.\"AnimalID\" = a.\"AnimalID\"\r\n"
    "            JOIN \"StockTrans\" t ON t.\"AnimalID\" = a.\"AnimalID\"\r\n"
    "            JOIN \"Events\" e ON e.\"EventID\" = t.\"EventID\"\r\n"
    "            WHERE t.\"TransType\" = 1 AND a.\"AnimalType\" = 0\r\n"
    "            GROUP BY a.\"AnimalID\"\r\n"
    "            UNION ALL\r\n"
    "            SELECT a.\"AnimalID\", MAX(e.\"Date\")\r\n"
    "            FROM \"Animal\" a\r\n"
    "            JOIN \"##SelectedAnimals\" sa ON sa.\"AnimalID\" = a.\"AnimalID\"\r\n"
    "            JOIN \"LifeEvents\" l ON l.\"AnimalID\" = a.\"AnimalID\"\r\n"
    "            JOIN \"Events\" e ON e.\"EventID\" = l.\"EventID\"\r\n"
    "            WHERE l.\"LifeType\" = 0 AND a.\"AnimalType\" = 0\r\n"
    "            GROUP BY a.\"AnimalID\"\r\n"
    "            UNION ALL\r\n"
    "            SELECT a.\"AnimalID\", MAX(e.\"Date\")\r\n"
    "            FROM \"Animal\" a\r\n"
    "            JOIN \"##SelectedAnimals\" sa ON sa.\"AnimalID\" = a.\"AnimalID\"\r\n"
    "            JOIN \"GeneralTransactions\" g ON g.\"AnimalID\" = a.\"AnimalID\"\r\n"
    "            JOIN \"Events\" e ON e.\"EventID\" = g.\"EventID\"\r\n"
    "            WHERE g.\"TransactionTypeID\" IN (1, 2) AND a.\"AnimalType\" = 0\r\n"
    "            GROUP BY a.\"AnimalID\") u\r\n"
    "      GROUP BY u.\"AnimalID\") f ON f.\"AnimalID\" = o.\"AnimalID\"";

// Values bound per statement; a long selection goes in several.
constexpr size_t InsertBatch = 500;

} // namespace

// Only the SQL text is set here: the temporary table it names is made later, in OpenFor, so
// preparing waits until then. The provider is not kept, just the raw database pointer, so the
// database must outlive this object. fDatabase is declared before fQry and so is ready when the
// query is built from it.
TOnFeedAnimalsDS::TOnFeedAnimalsDS(std::shared_ptr<IIntegrityCheckDatabaseProvider> aDbProvider)
    : fDatabase(aDbProvider->Database())
    , fQry(std::make_unique<TMvQuery>(fDatabase))
{
    fQry->SetSQL(QString::fromLatin1(AnimalsOnFeedSql));
}

TOnFeedAnimalsDS::~TOnFeedAnimalsDS()
{
    if (fQry->Active()) {
        // An exception leaving a destructor would end the program, so a failing close is
        // swallowed.
        try {
            fQry->Close();
        } catch (...) {
        }
    }
}

void TOnFeedAnimalsDS::OpenFor(const std::vector<int32_t>& aAnimals)
{
    // The table outlives a single opening, so the ids of the previous selection must go before the
    // new ones are loaded.
    fDatabase->Execute(QStringLiteral("DROP TABLE IF EXISTS \"##SelectedAnimals\""));
    // An unsigned 32-bit id; the engines' 64-bit integer holds every value.
    fDatabase->Execute(
        QStringLiteral("CREATE TEMP TABLE \"##SelectedAnimals\" (\"AnimalID\" BIGINT)"));
    // 1200 ids go in as 500, 500 and 200. An empty selection skips the loop, leaves the table
    // empty and so gives a result without rows.
    for (size_t start = 0; start < aAnimals.size(); start += InsertBatch) {
        const size_t count = std::min(InsertBatch, aAnimals.size() - start);
        QStringList placeholders;
        QVariantList values;
        for (size_t i = start; i < start + count; ++i) {
            placeholders << QStringLiteral("(?)");
            values << aAnimals[i];
        }
        // Each id adds one placeholder and one value, so the two lists stay equal in length: three
        // ids give VALUES (?),(?),(?).
        fDatabase->Execute(QStringLiteral("INSERT INTO \"##SelectedAnimals\" VALUES %1")
                               .arg(placeholders.join(u',')),
                           values);
    }
    if (fQry->Active())
        fQry->Close();
    // Prepared once the table exists, and kept for the connection's life.
    if (!fPrepared) {
        fQry->Prepare();
        fPrepared = true;
    }
    fQry->Open();
    // Looked up after each opening, as the getters read through these handles.
    fFldAnimalID = fQry->FieldByName(QStringLiteral("AnimalID"));
    fFldLastOnFeedDate = fQry->FieldByName(QStringLiteral("LastOnFeedDate"));
    fFldLastOffFeedDate = fQry->FieldByName(QStringLiteral("LastOffFeedDate"));
}

void TOnFeedAnimalsDS::GetAnimalsLatestFeedData_Open(const TmvIntegerSet& aAnimalsToTest)
{
    OpenFor(aAnimalsToTest.AsArray());
}

void TOnFeedAnimalsDS::GetAnimalsLatestFeedData_Open(int32_t aAnimalID)
{
    // The braces build a one-element list, so a single animal takes the same path as a set.
    OpenFor({aAnimalID});
}

int32_t TOnFeedAnimalsDS::GetAnimalID()
{
    return fFldAnimalID.AsInteger();
}

TDateTime TOnFeedAnimalsDS::GetLastOffFeedDate()
{
    // The left join leaves this column null for an animal that never came off feed, which
    // FieldDate turns into 0.
    return FieldDate(fFldLastOffFeedDate);
}

TDateTime TOnFeedAnimalsDS::GetLastOnFeedDate()
{
    return FieldDate(fFldLastOnFeedDate);
}

void TOnFeedAnimalsDS::Close()
{
    fQry->Close();
}

bool TOnFeedAnimalsDS::Eof()
{
    return fQry->Eof();
}

void TOnFeedAnimalsDS::Next()
{
    fQry->Next();
}
