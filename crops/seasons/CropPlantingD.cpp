/*
 * Reads the planting rows of crop seasons and writes crop areas back to the planting and paddock
 * rows. LoadPlantingsForSeason opens fqryPlantingsForSeason and PlantingRows copies its rows out;
 * PlantingDate runs both in one call. HasInitialPlanting puts its own text into the same query, so
 * loaded rows must be copied before it is called. Crop areas written to PAH also make an attached
 * activity store reload its paddock rows, at once or, between two DeferStoreReload calls, once at
 * the end.
 */
#include "crops/seasons/CropPlantingD.h"

#include "crops/model/CropActivityD.h"
#include "crops/seasons/CropRoutineBodies.h"
#include "crops/seasons/CropSeasonD.h"
#include "database/access/ADatabaseProvider.h"
#include "database/access/MvStoredRoutineManager.h"
#include "platform/db/DbRowReader.h"

#include <cmath>

namespace {

const QString kUpdateVariety = QStringLiteral("Crop_Plant_UpdateSeasonVariety");

// The columns of a planting row, as PlantingRows and OpenSeasonPlantings read them, over the
// aliases p ("PAH"), a ("AH") and d ("Paddock") of the queries that join them.
const QString kPlantingColumns = QStringLiteral(
    "SELECT p.\"PadActHistID\", p.\"PaddockID\", a.\"SeasonID\", a.\"ActivityTypeID\", "
    "COALESCE(p.\"ActivitySubTypeID\", 0) AS \"ActivitySubTypeID\", a.\"ActivityDate\", "
    "p.\"ActivityArea\" AS \"PadActArea\", p.\"CropArea\" AS \"PAHCropArea\", "
    "d.\"CropArea\" AS \"PadCropArea\", a.\"ActivityHistoryID\" ");

// The database passed in wins over the store's, and the store's over the open dataset. It runs in
// the constructor's initialiser list, so without any of the three the object is never built.
TDbDatabase& DatabaseFor(TDbDatabase* aDatabase, TdmCropActivity* aStore)
{
    if (aDatabase)
        return *aDatabase;
    if (aStore)
        return aStore->Database();
    if (TMvDataBase* database = TDatabaseProvider().Database())
        return *database;
    throw EMvException(QStringLiteral("No dataset is open"));
}

// The "typ" prefix keeps the names of the type parameters apart from those of the paddock list,
// since LoadPlantingsForSeason binds both lists to one query.
TPaddockInList TypeInList(const TPlantingTypesSet& aTypes)
{
    std::vector<int32_t> types;
    for (const TPlantingTypes type : aTypes) // ascending, as the set keeps them
        types.push_back(int32_t(type));
    return PaddockInList(types, QStringLiteral("typ"));
}

} // namespace

double RoundCropArea(double aArea)
{
    // Rounds to two decimals with halves going away from zero: 0.125 becomes 12.5, then 13, then
    // 0.13, and -0.125 becomes -0.13.
    return std::round(aArea * 100.0) / 100.0;
}

TPlantingActivityD::TPlantingActivityD(TDbDatabase* aDatabase, TdmCropActivity* aStore)
    : fDb(DatabaseFor(aDatabase, aStore))
    , fStore(aStore)
{
    RegisterCropRoutineBodies();
    // Every query needs its database before the Prepare calls below.
    for (TMvQuery* query : {&fqryPlantingsForSeason, &fqryPaddockExistInActivity, &fqryCropVariety,
                            &fQryPaddocksWithOpenSeasons})
        query->SetDatabase(&fDb);
    // Run once per planting row: prepared once, for the engine to read their text only once.
    fUpdatePAHCropArea = fDb.Prepare(
        QStringLiteral("UPDATE \"PAH\" SET \"CropArea\" = ? WHERE \"PadActHistID\" = ?"));
    fUpdatePaddockCropArea = fDb.Prepare(
        QStringLiteral("UPDATE \"Paddock\" SET \"CropArea\" = ? WHERE \"PaddockID\" = ?"));
    fqryPaddockExistInActivity.SetSQL(
        QStringLiteral("SELECT \"PaddockID\", \"ActivitySubTypeID\" FROM \"PAH\" "
                       "WHERE \"ActivityHistoryID\" = :ActHistID AND \"PaddockID\" = :PaddockID"));
    fqryCropVariety.SetSQL(
        QStringLiteral("SELECT \"VarietyID\" FROM \"SeasPad\" "
                       "WHERE \"SeasonID\" = :SeasID AND \"PaddockID\" = :PadID"));
    // The test "> 0" leaves out paddocks whose Season1ID is 0 or null, those with no open season.
    fQryPaddocksWithOpenSeasons.SetSQL(
        QStringLiteral("SELECT \"Season1ID\" AS \"SeasonID\", \"PaddockID\" FROM \"Paddock\" "
                       "WHERE \"Season1ID\" > 0 ORDER BY \"Season1ID\", \"PaddockID\""));
    // These two keep one text and change only their parameters from call to call.
    // fqryPlantingsForSeason is left out because its text is built anew for each load.
    for (TMvQuery* query : {&fqryPaddockExistInActivity, &fqryCropVariety})
        query->Prepare();
}

TPlantingActivityD::~TPlantingActivityD() = default;

// Returns false when no paddock is ticked, and then leaves the query as it was, perhaps still open
// on an earlier load; callers must therefore check the result before calling PlantingRows. True
// means that the query was opened, not that it found rows. An invalid aFromDate sets no lower
// limit.
bool TPlantingActivityD::LoadPlantingsForSeason(int32_t aSeasonID, const QDateTime& aFromDate,
                                                const TCropTickedNodeList* aPaddocks,
                                                const TPlantingTypesSet& aTypes)
{
    const TPaddockInList paddocks = PaddockInList(aPaddocks);
    if (paddocks.IsEmpty())
        return false;
    const TPaddockInList types = TypeInList(aTypes);
    // The paddock rows lead (their paddock index), each finding its activity and paddock by key.
    TMvQuery& q = fqryPlantingsForSeason;
    q.Close();
    // The text is rebuilt on each call because the number of marks follows the two lists and the
    // date condition comes and goes. COALESCE turns a null subtype into 0, so a set with ptLegacy
    // finds those rows too. The ids after the date give plantings of the same day a fixed order.
    q.SetSQL(kPlantingColumns +
             QStringLiteral(
                 "FROM \"PAH\" p CROSS JOIN \"AH\" a CROSS JOIN \"Paddock\" d "
                 "WHERE a.\"ActivityTypeID\" = %1 AND a.\"SeasonID\" = :SeasID %2"
                 "AND p.\"ActivityHistoryID\" = a.\"ActivityHistoryID\" "
                 "AND COALESCE(p.\"ActivitySubTypeID\", 0) IN (%3) AND p.\"PaddockID\" IN (%4) "
                 "AND p.\"PaddockID\" = d.\"PaddockID\" "
                 "ORDER BY a.\"ActivityDate\", a.\"ActivityHistoryID\", p.\"PadActHistID\"")
                 .arg(CropActivityType::Planting)
                 .arg(aFromDate.isValid() ? QStringLiteral("AND a.\"ActivityDate\" >= :FromDate ")
                                          : QString(),
                      types.Marks, paddocks.Marks));
    q.SetParam(QStringLiteral("SeasID"), aSeasonID);
    // The parameter exists only when the date condition was put into the text, hence the same test
    // again. The time is cut to midnight so that the whole first day counts: from 12 March 15:30,
    // a planting on 12 March at 08:00 is still included.
    if (aFromDate.isValid())
        q.SetParam(QStringLiteral("FromDate"), QDateTime(aFromDate.date(), QTime(0, 0)));
    types.Bind(q);
    paddocks.Bind(q);
    q.Open();
    return true;
}

// Copies the rows of the last load and leaves the query open, so it can be called again; with a
// closed query it gives an empty list.
std::vector<TPlantingRow> TPlantingActivityD::PlantingRows()
{
    std::vector<TPlantingRow> rows;
    TMvQuery& q = fqryPlantingsForSeason;
    if (!q.Active())
        return rows;
    for (q.First(); !q.Eof(); q.Next()) {
        TPlantingRow row;
        // The field numbers follow the order of kPlantingColumns, from 0 for PadActHistID to 9 for
        // ActivityHistoryID. A column added or moved there must be changed here and in
        // OpenSeasonPlantings.
        row.PadActHistID = q.Fields(0).AsInteger();
        row.PaddockID = q.Fields(1).AsInteger();
        row.SeasonID = q.Fields(2).AsInteger();
        row.ActivityTypeID = q.Fields(3).AsInteger();
        row.ActivitySubTypeID = q.Fields(4).AsInteger();
        row.ActivityDate = q.Fields(5).AsDateTime();
        row.PadActArea = q.Fields(6).AsFloat();
        row.PAHCropArea = q.Fields(7).AsFloat();
        row.PadCropArea = q.Fields(8).AsFloat();
        row.ActivityHistoryID = q.Fields(9).AsInteger();
        rows.push_back(row);
    }
    return rows;
}

// Takes the season from each paddock's own Season1ID instead of a parameter, so plantings of a
// paddock's other seasons are left out. It does not touch fqryPlantingsForSeason, so loaded rows
// stay as they are.
std::vector<TPlantingRow> TPlantingActivityD::OpenSeasonPlantings(const TPlantingTypesSet& aTypes)
{
    // Read straight from the engine's statement: the data upgrade reads every planting of the
    // books here.
    const TPaddockInList types = TypeInList(aTypes);
    // This statement takes its values by position, so it needs plain question marks in place of
    // types.Marks.
    QStringList marks;
    for (qsizetype i = 0; i < types.Values.size(); ++i)
        marks << QStringLiteral("?");
    // The values must stand in the order of the question marks: the activity type first, then the
    // subtypes. Two types give the marks "?,?" in the list and three values in all.
    QVariantList values{CropActivityType::Planting};
    values << types.Values;
    std::vector<TPlantingRow> rows;
    ForEachDbRow(
        Database(),
        kPlantingColumns +
            QStringLiteral("FROM \"Paddock\" d CROSS JOIN \"PAH\" p CROSS JOIN \"AH\" a "
                           "WHERE d.\"Season1ID\" > 0 AND p.\"PaddockID\" = d.\"PaddockID\" "
                           "AND a.\"ActivityHistoryID\" = p.\"ActivityHistoryID\" AND "
                           "a.\"ActivityTypeID\" = ? "
                           "AND a.\"SeasonID\" = d.\"Season1ID\" "
                           "AND COALESCE(p.\"ActivitySubTypeID\", 0) IN (%1) "
                           "ORDER BY a.\"SeasonID\", a.\"ActivityDate\", a.\"ActivityHistoryID\", "
                           "p.\"PadActHistID\"")
                .arg(marks.join(u',')),
        values, [&rows](const TDbRowReader& aRow) {
            // Column 5 is passed over, so ActivityDate keeps its default in these rows and callers
            // must go by their order.
            TPlantingRow row;
            row.PadActHistID = aRow.Int(0);
            row.PaddockID = aRow.Int(1);
            row.SeasonID = aRow.Int(2);
            row.ActivityTypeID = aRow.Int(3);
            row.ActivitySubTypeID = aRow.Int(4);
            // The rows come in planting order; the walk needs no date, and reading one costs more
            // than the rest of the row.
            row.PadActArea = aRow.Double(6);
            row.PAHCropArea = aRow.Double(7);
            row.PadCropArea = aRow.Double(8);
            row.ActivityHistoryID = aRow.Int(9);
            rows.push_back(row);
        });
    return rows;
}

// Relies on the load's date order: the first row is the earliest planting and the last row the
// latest. An empty date comes back when no paddock is ticked or no planting matches.
QDateTime TPlantingActivityD::PlantingDate(int32_t aSeasonID, const TCropTickedNodeList* aPaddocks,
                                           const TPlantingTypesSet& aTypes, bool aLatest)
{
    if (!LoadPlantingsForSeason(aSeasonID, QDateTime(), aPaddocks, aTypes))
        return {};
    const std::vector<TPlantingRow> rows = PlantingRows();
    // The rows are already copied. Closing also ends any result loaded before this call, so a
    // caller that still needs one must load it again.
    fqryPlantingsForSeason.Close();
    if (rows.empty())
        return {};
    return aLatest ? rows.back().ActivityDate : rows.front().ActivityDate;
}

// The statement goes past the store straight to the PAH table, so the store's copy in memory is
// out of date until it is reloaded.
void TPlantingActivityD::UpdatePAHCropArea(int32_t aPadActHistID, double aCropArea)
{
    fDb.ExecutePrepared(fUpdatePAHCropArea, {RoundCropArea(aCropArea), aPadActHistID});
    if (!fStore)
        return;
    // While reloads are deferred only a flag is set, so a loop over 100 planting rows costs one
    // reload instead of 100.
    if (fDeferReload)
        fReloadPending = true;
    else
        ReloadStorePaddocks();
}

void TPlantingActivityD::UpdatePaddockCropArea(int32_t aPaddockID, double aCropArea)
{
    fDb.ExecutePrepared(fUpdatePaddockCropArea, {RoundCropArea(aCropArea), aPaddockID});
}

// Copies the arable area in a single statement and as it stands, without RoundCropArea. A local
// query is used, so the shared ones keep their state.
void TPlantingActivityD::SetPaddockCropAreaToArableArea(const TCropTickedNodeList* aPaddocks)
{
    const TPaddockInList paddocks = PaddockInList(aPaddocks);
    if (paddocks.IsEmpty())
        return;
    TMvQuery q(&fDb);
    q.SetSQL(QStringLiteral(
                 "UPDATE \"Paddock\" SET \"CropArea\" = \"ArableArea\" WHERE \"PaddockID\" IN (%1)")
                 .arg(paddocks.Marks));
    paddocks.Bind(q);
    q.ExecSQL();
}

// Call with true before a run of UpdatePAHCropArea calls and with false after it. The flag is no
// counter: the first false ends the deferral however many times true was given. Without a pending
// change, false reloads nothing.
void TPlantingActivityD::DeferStoreReload(bool aDefer)
{
    fDeferReload = aDefer;
    if (!aDefer && fReloadPending) {
        fReloadPending = false;
        ReloadStorePaddocks();
    }
}

// Needs a store. UpdatePAHCropArea returns before this call, and before setting fReloadPending,
// when there is none.
void TPlantingActivityD::ReloadStorePaddocks()
{
    fStore->ReloadMemTable(fStore->tblPadActHist, fStore->tblPadActHistDB, false);
}

bool TPlantingActivityD::PaddockExistsInActivity(int32_t aActivityHistoryID, int32_t aPaddockID)
{
    TMvQuery& q = fqryPaddockExistInActivity;
    // The query is closed before its parameters change and again after the answer is read, so no
    // result stays open between calls.
    q.Close();
    q.SetParam(QStringLiteral("ActHistID"), aActivityHistoryID);
    q.SetParam(QStringLiteral("PaddockID"), aPaddockID);
    q.Open();
    const bool found = !q.IsEmpty();
    q.Close();
    return found;
}

int32_t TPlantingActivityD::GetCropVariety(int32_t aSeasonID, int32_t aPaddockID)
{
    TMvQuery& q = fqryCropVariety;
    q.Close();
    q.SetParam(QStringLiteral("SeasID"), aSeasonID);
    q.SetParam(QStringLiteral("PadID"), aPaddockID);
    q.Open();
    // 0 stands for a season and paddock without a SeasPad row.
    const int32_t variety = q.IsEmpty() ? 0 : q.Fields(0).AsInteger();
    q.Close();
    return variety;
}

// Gives the earliest initial planting of the paddock in the season. When there is none,
// aActivityHistoryID keeps the value the caller put in, so it may be used only after a true
// result.
bool TPlantingActivityD::HasInitialPlanting(int32_t aSeasonID, int32_t aPaddockID,
                                            int32_t& aActivityHistoryID)
{
    TMvQuery& q = fqryPlantingsForSeason;
    q.Close();
    q.SetSQL(QStringLiteral("SELECT a.\"ActivityHistoryID\" FROM \"AH\" a, \"PAH\" p "
                            "WHERE a.\"ActivityTypeID\" = %1 AND a.\"SeasonID\" = :SeasID "
                            "AND p.\"ActivityHistoryID\" = a.\"ActivityHistoryID\" "
                            "AND p.\"ActivitySubTypeID\" = %2 AND p.\"PaddockID\" = :PadID "
                            "ORDER BY a.\"ActivityDate\", a.\"ActivityHistoryID\"")
                 .arg(CropActivityType::Planting)
                 .arg(int(ptInitialPlant)));
    q.SetParam(QStringLiteral("SeasID"), aSeasonID);
    q.SetParam(QStringLiteral("PadID"), aPaddockID);
    q.Open();
    const bool found = !q.IsEmpty();
    if (found)
        aActivityHistoryID = q.Fields(0).AsInteger();
    q.Close();
    return found;
}

void TPlantingActivityD::UpdateVariety(int32_t aSeasonID, const TCropTickedNodeList* aPaddocks)
{
    // The arguments go by position: the season id, then the ticked paddocks as one comma-separated
    // text rather than one value per paddock.
    TMvStoredRoutineManager::Instance().DoProcedure(
        fDb, kUpdateVariety, {aSeasonID, TickedNodeListToCommaText(aPaddocks)});
}

// The pairs come ordered by season and then paddock, so the paddocks of one season stand together
// and a caller can work through them season by season.
std::vector<TPlantingActivityD::TSeasonPaddock> TPlantingActivityD::LoadPaddocksWithOpenSeason()
{
    std::vector<TSeasonPaddock> rows;
    TMvQuery& q = fQryPaddocksWithOpenSeasons;
    q.Close();
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        rows.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsInteger()});
    q.Close();
    return rows;
}
