/*
 * Moves three table cursors together and reads or writes the rows they stand on. A search places
 * the season cursor, FollowSeason then narrows SeasPad to that season, and the record methods work
 * on whatever is current, so callers position first and write second. Paddock has its own cursor,
 * which a change of season does not move. Questions that span many rows go through separate SQL
 * queries with the paddock ids bound as parameters. The store starts no transaction itself; after
 * a rollback CancelPending brings the cursors back in line with the data.
 */
#include "crops/seasons/CropSeasonD.h"

#include "core/signals/mvSignalClient.h"
#include "crops/trees/CropUtilsD.h"
#include "database/access/ADatabaseProvider.h"
#include "database/sql/MvSqlBuilder.h"

namespace {

const QString kSeasonID = QStringLiteral("SeasonID");
const QString kPaddockID = QStringLiteral("PaddockID");
const QString kClosedSuffix = QStringLiteral(" - Closed");
constexpr int kActivityLength = 50;

// A given database wins over the provider's. With neither it throws, so the reference kept in the
// store is bound to a real database.
TDbDatabase& DatabaseOrProvider(TDbDatabase* aDatabase)
{
    if (aDatabase)
        return *aDatabase;
    if (TMvDataBase* database = TDatabaseProvider().Database())
        return *database;
    throw EMvException(QStringLiteral("No dataset is open"));
}

bool HasRows(TDbTable& aTable)
{
    return !aTable.IsEmpty();
}

// The emptiness test comes first so that no field is read without a current row. Callers take -1
// as "no row".
int32_t IntOrMinusOne(TDbTable& aTable, const QString& aField)
{
    return HasRows(aTable) ? aTable.FieldByName(aField).AsInteger() : -1;
}

} // namespace

QString CloseSeasonActivityText(const QString& aSeasonDescription)
{
    // The suffix has 9 characters, so at most 41 of the description are kept: a 60-character
    // description gives 50 in all, one of 30 gives 39 uncut.
    return aSeasonDescription.left(kActivityLength - kClosedSuffix.size()) + kClosedSuffix;
}

// The separator must be the one PaddockInList joins with, and mid(1) drops the colon because
// parameters are set by bare name. The loop counts Values, so an empty list binds nothing.
void TPaddockInList::Bind(TDbQuery& aQuery) const
{
    const QStringList marks = Marks.split(QStringLiteral(", "));
    for (int i = 0; i < Values.size(); ++i)
        aQuery.SetParam(marks[i].mid(1), Values[i]);
}

// Ids 3 and 7 with the prefix "pad" give the marks ":pad0, :pad1" and the values 3, 7. A repeated
// id gets a mark of its own. An empty list gives empty marks, which would make "IN ()", so callers
// test for that before building their SQL.
TPaddockInList PaddockInList(const std::vector<int32_t>& aIds, const QString& aPrefix)
{
    TPaddockInList list;
    QStringList marks;
    for (const int32_t id : aIds) {
        marks << QStringLiteral(":%1%2").arg(aPrefix).arg(marks.size());
        list.Values << id;
    }
    list.Marks = marks.join(QStringLiteral(", "));
    return list;
}

// A null list counts as an empty one.
TPaddockInList PaddockInList(const TCropTickedNodeList* aList, const QString& aPrefix)
{
    std::vector<int32_t> ids;
    if (aList)
        for (const TCropTickedNode& node : *aList)
            ids.push_back(node.fPaddockID);
    return PaddockInList(ids, aPrefix);
}

// Order and duplicates are kept, and spaces around an item are dropped: "3, 7 ,12" gives 3, 7 and
// 12. An empty item is not an integer, so "3,,7" and "3," both raise.
std::vector<int32_t> PaddockIdsFromCommaText(const QString& aText)
{
    std::vector<int32_t> ids;
    if (aText.trimmed().isEmpty())
        return ids;
    for (const QString& item : aText.split(u',')) {
        bool ok = false;
        const int32_t id = item.trimmed().toInt(&ok);
        if (!ok)
            throw EMvException(QStringLiteral("\"%1\" is not a paddock id").arg(item.trimmed()));
        ids.push_back(id);
    }
    return ids;
}

TdmCropSeason::TdmCropSeason(TDbDatabase* aDatabase)
    : fDb(DatabaseOrProvider(aDatabase))
{
    // The index orders carry meaning: SeasPad needs SeasonID first for the range in FollowSeason,
    // and both fields in this order for the key in FindSeasonPaddock.
    for (auto [table, name, order] : {std::tuple{&tblCropSeasons, "CropSeasons", "SeasonID"},
                                      std::tuple{&tblSeasPad, "SeasPad", "SeasonID;PaddockID"},
                                      std::tuple{&tblPaddock, "Paddock", "PaddockID"}}) {
        table->SetDatabase(&fDb);
        table->SetTableName(QLatin1String(name));
        table->SetIndexFieldNames(QLatin1String(order));
        table->Open();
    }
    qryDeleteCheck.SetDatabase(&fDb);
    FollowSeason();
}

// Must run after each move of the season cursor; otherwise SeasPad searches, counts and deletes
// would still see the previous season's rows. Without seasons the range is -1 to -1. The call also
// puts the cursor on the first row of the new range, so an earlier paddock position is lost.
void TdmCropSeason::FollowSeason()
{
    const int32_t season = IntOrMinusOne(tblCropSeasons, kSeasonID);
    tblSeasPad.SetRange({season}, {season});
    tblSeasPad.First();
}

int32_t TdmCropSeason::SeasonID()
{
    return IntOrMinusOne(tblCropSeasons, kSeasonID);
}

QString TdmCropSeason::SeasonDescription()
{
    return HasRows(tblCropSeasons)
               ? tblCropSeasons.FieldByName(QStringLiteral("SeasonDescription")).AsString()
               : QString();
}

int32_t TdmCropSeason::CropTypeID()
{
    return IntOrMinusOne(tblCropSeasons, QStringLiteral("CropTypeID"));
}

int32_t TdmCropSeason::GrowingPeriodID()
{
    return IntOrMinusOne(tblCropSeasons, QStringLiteral("GrowingPeriodID"));
}

double TdmCropSeason::OwnerShare()
{
    return HasRows(tblCropSeasons)
               ? tblCropSeasons.FieldByName(QStringLiteral("OwnerShare")).AsFloat()
               : 0;
}

// Returns the row's PaddockID, not its SeasonPaddockID field, which InsertSeasonPaddockRec reads
// back.
int32_t TdmCropSeason::SeasonPaddockID()
{
    return IntOrMinusOne(tblSeasPad, kPaddockID);
}

int32_t TdmCropSeason::PaddockPaddockID()
{
    return IntOrMinusOne(tblPaddock, kPaddockID);
}

// The index is switched so that the two key values match its fields, and it stays switched until
// the search by id sets it back. The range is renewed on a miss too, to agree with whatever season
// row is then current; callers should go by the result, not by the current row.
int32_t TdmCropSeason::FindSeason(int32_t aCropTypeID, int32_t aGrowingPeriodID)
{
    tblCropSeasons.SetIndexFieldNames(QStringLiteral("CropTypeID;GrowingPeriodID"));
    const bool found = tblCropSeasons.FindKey({aCropTypeID, aGrowingPeriodID});
    FollowSeason();
    return found ? SeasonID() : -1;
}

bool TdmCropSeason::FindSeason(int32_t aSeasonID)
{
    // The other overload may have left the table ordered by crop type and growing period, where a
    // single season id would be compared with the wrong field.
    tblCropSeasons.SetIndexFieldNames(kSeasonID);
    const bool found = tblCropSeasons.FindKey({aSeasonID});
    FollowSeason();
    return found;
}

// Moves the SeasPad cursor, which DeleteSeasonPaddockRec and SeasonPaddockID then work from. The
// key values follow the index order, season first.
bool TdmCropSeason::FindSeasonPaddock(int32_t aPaddockID)
{
    return HasRows(tblCropSeasons) && tblSeasPad.FindKey({SeasonID(), aPaddockID});
}

// Fills the row but neither starts nor posts the change: the caller has to Append or Edit before
// and Post after. The record's own description and SeasonID are not written.
void TdmCropSeason::AssignSeasonFields(const TCropSeasonRec& aRec)
{
    TdmCropUtils utils(&fDb);
    TMvTable& t = tblCropSeasons;
    t.FieldByName(QStringLiteral("SeasonDescription"))
        .SetAsString(
            utils.GetSeasonDescription(aRec.CropTypeID, aRec.GrowingPeriodID, aRec.Perennial));
    t.FieldByName(QStringLiteral("CropTypeID")).SetAsInteger(aRec.CropTypeID);
    t.FieldByName(QStringLiteral("GrowingPeriodID")).SetAsInteger(aRec.GrowingPeriodID);
    t.FieldByName(QStringLiteral("Perennial")).SetAsBoolean(aRec.Perennial);
    t.FieldByName(QStringLiteral("ShareFarm")).SetAsBoolean(aRec.ShareFarm);
    t.FieldByName(QStringLiteral("OwnerShare")).SetAsFloat(aRec.OwnerShare);
    t.FieldByName(QStringLiteral("OtherContactID")).SetAsInteger(aRec.OtherContactID);
    t.FieldByName(QStringLiteral("OtherName")).SetAsString(aRec.OtherName);
    t.FieldByName(QStringLiteral("SeasonPercent")).SetAsFloat(aRec.SeasonPercent);
    t.FieldByName(QStringLiteral("Notes")).SetAsString(aRec.Notes);
}

void TdmCropSeason::InsertSeasonRec(TCropSeasonRec& aRec)
{
    tblCropSeasons.Append();
    AssignSeasonFields(aRec);
    tblCropSeasons.Post();
    // The id is read from the posted row and handed back in the record. SeasPad then follows the
    // new season, so that paddocks added next are looked up and counted under it.
    aRec.SeasonID = SeasonID();
    FollowSeason();
}

// Changes the current season row; the record's SeasonID is not used to find it, so FindSeason must
// have been called for the right season.
void TdmCropSeason::UpdateSeasonRec(const TCropSeasonRec& aRec)
{
    tblCropSeasons.Edit();
    AssignSeasonFields(aRec);
    tblCropSeasons.Post();
}

// Removes just the season row, not its SeasPad rows, so callers first check that no paddock is
// left. The delete makes another row current, hence the new range.
void TdmCropSeason::DeleteSeasonRec()
{
    if (HasRows(tblCropSeasons))
        tblCropSeasons.Delete();
    FollowSeason();
}

bool TdmCropSeason::GetSeasonRec(TCropSeasonRec& aRec, const TCropTickedNodeList* aPaddocks)
{
    if (!HasRows(tblCropSeasons))
        return false;
    TMvTable& t = tblCropSeasons;
    aRec.SeasonID = SeasonID();
    aRec.SeasonDescription = SeasonDescription();
    aRec.CropTypeID = CropTypeID();
    aRec.GrowingPeriodID = GrowingPeriodID();
    aRec.Perennial = t.FieldByName(QStringLiteral("Perennial")).AsBoolean();
    aRec.ShareFarm = t.FieldByName(QStringLiteral("ShareFarm")).AsBoolean();
    aRec.OwnerShare = OwnerShare();
    aRec.OtherContactID = t.FieldByName(QStringLiteral("OtherContactID")).AsInteger();
    aRec.OtherName = t.FieldByName(QStringLiteral("OtherName")).AsString();
    aRec.SeasonPercent = t.FieldByName(QStringLiteral("SeasonPercent")).AsFloat();
    aRec.Notes = t.FieldByName(QStringLiteral("Notes")).AsString();
    // Stays 0 when the list is null or empty, or when its first paddock is not in the season. The
    // lookup may move the SeasPad cursor.
    aRec.VarietyId = 0;
    if (aPaddocks && !aPaddocks->empty() && FindSeasonPaddock(aPaddocks->front().fPaddockID))
        aRec.VarietyId = tblSeasPad.FieldByName(QStringLiteral("VarietyID")).AsInteger();
    return true;
}

void TdmCropSeason::InsertSeasonPaddockRec(TCropSeasonPaddockRec& aRec)
{
    tblSeasPad.Append();
    tblSeasPad.FieldByName(kSeasonID).SetAsInteger(aRec.SeasonID);
    tblSeasPad.FieldByName(kPaddockID).SetAsInteger(aRec.PaddockID);
    tblSeasPad.FieldByName(QStringLiteral("VarietyID")).SetAsInteger(aRec.VarietyID);
    // An invalid date is not written. The checks for open and closed seasons test this column for
    // null, so a date here marks the season as closed on the paddock.
    if (aRec.SeasonCloseDate.isValid())
        tblSeasPad.FieldByName(QStringLiteral("SeasonCloseDate")).SetValue(aRec.SeasonCloseDate);
    tblSeasPad.Post();
    aRec.SeasonPaddockID = tblSeasPad.FieldByName(QStringLiteral("SeasonPaddockID")).AsInteger();
}

// A paddock outside the current season is passed over without an error, and a row that already has
// the variety is not written again.
void TdmCropSeason::UpdateSeasonPaddock(int32_t aPaddockID, int32_t aVarietyID)
{
    if (!FindSeasonPaddock(aPaddockID))
        return;
    if (tblSeasPad.FieldByName(QStringLiteral("VarietyID")).AsInteger() == aVarietyID)
        return;
    tblSeasPad.Edit();
    tblSeasPad.FieldByName(QStringLiteral("VarietyID")).SetAsInteger(aVarietyID);
    tblSeasPad.Post();
}

// Deletes the row FindSeasonPaddock last found; a call without that search would take whichever
// row is current.
void TdmCropSeason::DeleteSeasonPaddockRec()
{
    if (HasRows(tblSeasPad))
        tblSeasPad.Delete();
}

// Counts through the season's range. Callers use 0 as the sign that the season row itself may go.
int TdmCropSeason::SeasonPaddockCount()
{
    return HasRows(tblCropSeasons) ? int(tblSeasPad.RecordCount()) : 0;
}

bool TdmCropSeason::FindPaddock(int32_t aPaddockID)
{
    return tblPaddock.FindKey({aPaddockID});
}

// With PaddockID 0 and the SeasPad cursor on paddock 12, the id is 12. If the Paddock cursor is
// already there, no search is made. When neither table has a row, both sides are -1 and the result
// is false.
bool TdmCropSeason::FindPaddock(const TCropPaddockRec& aRec)
{
    const int32_t id = aRec.PaddockID != 0 ? aRec.PaddockID : SeasonPaddockID();
    if (id == PaddockPaddockID())
        return id != -1;
    return FindPaddock(id);
}

// On a miss the record is left as it was. On a hit a PaddockID of 0 is replaced by the id of the
// paddock found.
bool TdmCropSeason::GetPaddockRec(TCropPaddockRec& aRec)
{
    if (!FindPaddock(aRec))
        return false;
    TMvTable& t = tblPaddock;
    aRec.PaddockID = PaddockPaddockID();
    aRec.Season1ID = t.FieldByName(QStringLiteral("Season1ID")).AsInteger();
    aRec.Season1Percent = t.FieldByName(QStringLiteral("Season1Percent")).AsFloat();
    aRec.Season1OwnerShare = t.FieldByName(QStringLiteral("Season1OwnerShare")).AsFloat();
    aRec.ArableArea = t.FieldByName(QStringLiteral("ArableArea")).AsFloat();
    aRec.CropArea = t.FieldByName(QStringLiteral("CropArea")).AsFloat();
    return true;
}

// Writes to the current Paddock row without looking at the record's PaddockID. The five fields are
// all written, so a caller changing one of them fills the record with GetPaddockRec first, which
// also sets the cursor.
void TdmCropSeason::UpdatePaddockRec(const TCropPaddockRec& aRec)
{
    TMvTable& t = tblPaddock;
    t.Edit();
    t.FieldByName(QStringLiteral("Season1ID")).SetAsInteger(aRec.Season1ID);
    t.FieldByName(QStringLiteral("Season1Percent")).SetAsFloat(aRec.Season1Percent);
    t.FieldByName(QStringLiteral("Season1OwnerShare")).SetAsFloat(aRec.Season1OwnerShare);
    t.FieldByName(QStringLiteral("ArableArea")).SetAsFloat(aRec.ArableArea);
    t.FieldByName(QStringLiteral("CropArea")).SetAsFloat(aRec.CropArea);
    t.Post();
}

bool TdmCropSeason::OkToDeleteSeasonFromPaddocks(int32_t aOpenSeasonActivityID,
                                                 const QString& aPaddockIDs)
{
    if (aPaddockIDs.trimmed().isEmpty())
        return false;
    // The blank test above keeps an empty IN list out of the SQL. An item that is not an integer
    // raises here, before the query is touched.
    const TPaddockInList paddocks = PaddockInList(PaddockIdsFromCommaText(aPaddockIDs));
    qryDeleteCheck.Close();
    qryDeleteCheck.SetSQL(
        QStringLiteral("SELECT p.\"PaddockID\" FROM \"AH\" a, \"PAH\" p, \"SeasPad\" sp "
                       "WHERE p.\"ActivityHistoryID\" = a.\"ActivityHistoryID\" "
                       "AND p.\"PaddockID\" = sp.\"PaddockID\" "
                       "AND a.\"ActivityHistoryID\" <> :ActivityID AND a.\"SeasonID\" = :SeasonID "
                       "AND p.\"PaddockID\" IN (%1)")
            .arg(paddocks.Marks));
    qryDeleteCheck.SetParam(QStringLiteral("ActivityID"), aOpenSeasonActivityID);
    qryDeleteCheck.SetParam(kSeasonID, SeasonID());
    paddocks.Bind(qryDeleteCheck);
    qryDeleteCheck.Open();
    // A single row is enough to refuse: if the open season's activity is 40 and activity 41 of the
    // same season lists paddock 7, asking about paddock 7 gives false. Repeated rows make no
    // difference.
    const bool none = qryDeleteCheck.IsEmpty();
    qryDeleteCheck.Close();
    return none;
}

bool TdmCropSeason::SeasonIsClosedOnAPaddock(int32_t aSeasonID,
                                             const TCropTickedNodeList* aPaddocks)
{
    const TPaddockInList paddocks = PaddockInList(aPaddocks);
    if (paddocks.IsEmpty())
        return false;
    TMvQuery query(&fDb);
    query.SetSQL(QStringLiteral("SELECT COUNT(*) AS \"ClosedPaddockCount\" FROM \"SeasPad\" "
                                "WHERE \"SeasonID\" = :SeasonID AND \"PaddockID\" IN (%1) "
                                "AND \"SeasonCloseDate\" IS NOT NULL")
                     .arg(paddocks.Marks));
    query.SetParam(kSeasonID, aSeasonID);
    paddocks.Bind(query);
    query.Open();
    // COUNT gives one row even when nothing matches, so the field can be read without an emptiness
    // test.
    return query.Fields(0).AsInteger() > 0;
}

// The text is built once and goes both to the table and to the signal, so the two agree. A season
// that does not exist ends the call with no update and no signal.
void TdmCropSeason::UpdateCloseSeasonDescriptions(int32_t aSeasonID)
{
    TMvQuery description(&fDb);
    description.SetSQL(QStringLiteral(
        "SELECT \"SeasonDescription\" FROM \"CropSeasons\" WHERE \"SeasonID\" = :SeasonID"));
    description.SetParam(kSeasonID, aSeasonID);
    description.Open();
    if (description.IsEmpty())
        return;
    TMvQuery update(&fDb);
    update.SetSQL(QStringLiteral("UPDATE \"AH\" SET \"Activity\" = :Activity "
                                 "WHERE \"SeasonID\" = :SeasonID AND \"ActivityTypeID\" = %1 "
                                 "AND \"ActivityID\" = -2")
                      .arg(CropActivityType::CloseSeason));
    const QString text = CloseSeasonActivityText(description.Fields(0).AsString());
    update.SetParam(QStringLiteral("Activity"), text);
    update.SetParam(kSeasonID, aSeasonID);
    update.ExecSQL();
    // The activity store keeps these rows in memory: it takes the new text as stored.
    TNewSignalClient::Announce(CloseSeasonNameWrittenSignal, text, aSeasonID, {});
}

// The join leaves out seasons without paddocks, and DISTINCT folds a season open on several
// paddocks into one row. The descending order puts the highest id first: with seasons 4 and 9 both
// open, the result is 9, or 4 when 9 is ignored.
int32_t TdmCropSeason::GetSeasonForCropTypeAndPerennial(int32_t aCropTypeID, bool aPerennial,
                                                        int32_t aIgnoreSeasonID)
{
    TSqlBuilder builder;
    auto sqlTemplate = builder.AddTemplate(
        QStringList{
            QStringLiteral("SELECT DISTINCT(cs.\"SeasonID\")"),
            QStringLiteral("FROM \"CropSeasons\" cs"),
            QStringLiteral("INNER JOIN \"SeasPad\" sp ON sp.\"SeasonID\" = cs.\"SeasonID\""),
            QStringLiteral("/**where**/"), QStringLiteral("ORDER BY cs.\"SeasonID\" DESC")}
            .join(QStringLiteral("\r\n")),
        static_cast<const TDynamicParameters*>(nullptr));
    builder.Where(QStringLiteral("cs.\"CropTypeID\" = :cropTypeId"), QStringLiteral("cropTypeId"),
                  aCropTypeID);
    builder.Where(QStringLiteral("cs.\"Perennial\" = :isPerennial"), QStringLiteral("isPerennial"),
                  aPerennial);
    builder.Where(QStringLiteral("sp.\"SeasonCloseDate\" IS NULL"));
    // An id of 0 or below adds no condition, so callers with nothing to ignore can pass 0.
    if (aIgnoreSeasonID > 0)
        builder.Where(QStringLiteral("cs.\"SeasonID\" <> :seasonId"), QStringLiteral("seasonId"),
                      aIgnoreSeasonID);
    std::unique_ptr<TMvQuery> query = CreateQueryFromTemplate(
        *sqlTemplate, &fDb, QStringLiteral("GetSeasonForCropTypeAndPerennial"));
    query->Open();
    return query->IsEmpty() ? -1 : query->Fields(0).AsInteger();
}

// A pending row is cancelled before its table is refreshed, so a half-made change is not carried
// into the fresh read. The season range is set last because the current season may differ once the
// rows are read again.
void TdmCropSeason::CancelPending()
{
    for (TMvTable* table : {&tblSeasPad, &tblCropSeasons, &tblPaddock}) {
        if (table->State() == TDbDataSetState::dsInsert ||
            table->State() == TDbDataSetState::dsEdit)
            table->Cancel();
        table->Refresh();
    }
    FollowSeason();
}
