/*
 * Grants, refuses and releases semaphores for one program instance. A request passes from
 * TAccessSemaphore, which adds the user and instance id, to TSemaphoreList_D, which keeps one
 * TSemaphore_D per semaphore, and there SetSemaphore finds or creates the row, looks for a
 * conflicting lock, puts the row into edit state and reads the holder. That edit state is the sole
 * record of being set, so cancelling the edit is the release. The three registered routines do the
 * writing to both tables and are run by name, so registration must come before the first run.
 */
#include "datasets/PAccessSemaphoreD.h"

#include "database/access/MvNexusStoredProc.h"
#include "database/access/MvStoredRoutineRegistry.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbLocks.h"
#include "platform/db/DbTransaction.h"

#include <QSqlQuery>
#include <mutex>

namespace {

const QString SemaphoreTable = QStringLiteral("Semaphore");
// The name under which the list's entries open their table; the SQL statements below go through
// SemaphoreTable instead.
const QString SemaphoreFile = QStringLiteral("Semaphore.nx1");
const QString SemaphoreUserTable = QStringLiteral("SemaphoreUser");
const QString IdIndex = QStringLiteral("idxSemID");
const QString TypeIndex = QStringLiteral("idxSemType");
// One limit for both the table access and the routine calls.
constexpr int SemaphoreTimeOut = 1500;

// A semaphore's value as it is stored: an account id with an empty text, or a trimmed text with
// account id 0.
struct TSemaphoreValue
{
    QString Str;
    uint32_t AcctID = 0;
    bool IsText = false;
};

// False for a variant kind that names no semaphore.
bool InterpretValue(const QVariant& aValue, TSemaphoreValue& aResult)
{
    // Clears what an earlier call left, so that a number never carries an old text and a text
    // never carries an old account id.
    aResult = TSemaphoreValue();
    switch (aValue.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
        aResult.AcctID = aValue.toUInt();
        return true;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        aResult.Str = aValue.toString().trimmed();
        aResult.IsText = true;
        return true;
    default:
        return false;
    }
}

// No group becomes a typed null, not 0, because FindSemaphoreRow picks its IS NULL branch by that
// null. sgProductionMap goes in as 1.
QVariant GroupParam(TSemaphoreGroup aGroup)
{
    return aGroup == sgNone ? QVariant(QMetaType(QMetaType::Int)) : QVariant(int(aGroup));
}

// Ungrouped semaphores drop the instance id, so all instances arrive at one shared row and compete
// for its lock. With a group the id is part of the row's definition, which gives each instance its
// own row.
QVariant InstanceParam(TSemaphoreGroup aGroup, const QUuid& aInstanceId)
{
    return aGroup == sgNone ? QVariant(QMetaType(QMetaType::QString))
                            : QVariant(aInstanceId.toString(QUuid::WithBraces));
}

// Converts a value to the form in which the engine keeps this field, as needed when it is bound to
// a plain SQL statement. The field must exist in the definition, since the result of FindField is
// dereferenced unchecked.
QVariant Stored(TDbDatabase& aDb, const TDbTableDef& aDef, const QString& aField,
                const QVariant& aValue)
{
    return aDb.Dialect().ToStored(*aDef.FindField(aField), aValue);
}

// The row of exactly this definition, or null.
QVariant FindSemaphoreRow(TDbDatabase& aDb, const TMvRoutineCall& aCall)
{
    const TDbTableDef def = aDb.TableDefinition(SemaphoreTable);
    // Text is compared without regard to case, and COALESCE makes a null text equal to an empty
    // one, so an account semaphore is found whichever of the two its row holds.
    QString sql = QStringLiteral("SELECT \"SemID\" FROM %1 WHERE \"SemType\" = ? AND "
                                 "lower(COALESCE(\"SemStr\", '')) = lower(COALESCE(?, '')) AND "
                                 "\"SemAcctID\" = ? AND \"SemSubacctID\" = ? AND \"SemSlot\" = ?")
                      .arg(aDb.QuoteName(aDb.ResolveTableName(SemaphoreTable)));
    // The order follows the question marks: these five first, then the group and the instance if
    // they are not null.
    QVariantList values{aCall.Param(QStringLiteral("s_type")).toInt(),
                        aCall.Param(QStringLiteral("s_str")).toString(),
                        aCall.Param(QStringLiteral("s_acct_id")).toInt(),
                        aCall.Param(QStringLiteral("s_subacct_id")).toInt(),
                        aCall.Param(QStringLiteral("s_slot")).toInt()};
    const QVariant group = aCall.Param(QStringLiteral("s_group"));
    const QVariant instance = aCall.Param(QStringLiteral("s_instance_id"));
    // In SQL a comparison with NULL is never true, so "= ?" with a null value would miss the row
    // of an ungrouped semaphore, and each call would try to insert another.
    if (group.isNull()) {
        sql += QStringLiteral(" AND \"SemGroupId\" IS NULL");
    } else {
        sql += QStringLiteral(" AND \"SemGroupId\" = ?");
        values << group.toInt();
    }
    if (instance.isNull()) {
        sql += QStringLiteral(" AND \"SemInstanceId\" IS NULL");
    } else {
        sql += QStringLiteral(" AND \"SemInstanceId\" = ?");
        values << Stored(aDb, def, QStringLiteral("SemInstanceId"), instance);
    }
    QSqlQuery q = aDb.Execute(sql, values);
    return q.next() ? QVariant(q.value(0).toInt()) : QVariant();
}

// Returns in sem_id the row of the requested definition and inserts it if there is none. The row
// is a lasting name to lock on: creating it does not yet hold the semaphore, which happens in
// TakeLock.
void SemaphorePrep(TMvRoutineCall& aCall)
{
    TDbDatabase& db = aCall.Database();
    QVariant id = FindSemaphoreRow(db, aCall);
    if (id.isNull()) {
        TDbTable table(&db);
        table.SetTableName(SemaphoreTable);
        table.Open();
        try {
            table.Insert();
            table.PostChange([&] {
                table.SetFieldValue(QStringLiteral("SemType"),
                                    aCall.Param(QStringLiteral("s_type")));
                const QString str = aCall.Param(QStringLiteral("s_str")).toString();
                table.SetFieldValue(QStringLiteral("SemStr"), str);
                table.SetFieldValue(QStringLiteral("SemAcctID"),
                                    aCall.Param(QStringLiteral("s_acct_id")));
                table.SetFieldValue(QStringLiteral("SemSubacctID"),
                                    aCall.Param(QStringLiteral("s_subacct_id")));
                table.SetFieldValue(QStringLiteral("SemSlot"),
                                    aCall.Param(QStringLiteral("s_slot")));
                table.SetFieldValue(QStringLiteral("SemGroupId"),
                                    aCall.Param(QStringLiteral("s_group")));
                table.SetFieldValue(QStringLiteral("SemInstanceId"),
                                    aCall.Param(QStringLiteral("s_instance_id")));
            });
        } catch (const EDbError&) {
            // Another program may have inserted the same definition first: its row serves.
            id = FindSemaphoreRow(db, aCall);
            if (id.isNull())
                throw;
        }
        // The insert sets no SemID, so the new id is obtained by searching for the same definition
        // again.
        if (id.isNull())
            id = FindSemaphoreRow(db, aCall);
    }
    aCall.SetParam(QStringLiteral("sem_id"), id);
}

// One holder row per semaphore: a new holder replaces the last one.
void SemaphoreUserSet(TMvRoutineCall& aCall)
{
    TDbDatabase& db = aCall.Database();
    const TDbTableDef def = db.TableDefinition(SemaphoreUserTable);
    const QString table = db.QuoteName(db.ResolveTableName(SemaphoreUserTable));
    const QVariant semId = aCall.Param(QStringLiteral("sem_id")).toInt();
    // Delete and insert are committed together, so a semaphore is not left without a holder row
    // between the two statements.
    TDbTransaction transaction(db);
    db.Execute(QStringLiteral("DELETE FROM %1 WHERE \"SemID\" = ?").arg(table), {semId});
    // The start time comes from the clock of the program's own machine and is stored through the
    // dialect; ReadHolder undoes that conversion with FromStored.
    db.Execute(
        QStringLiteral("INSERT INTO %1 (\"SemID\", \"UserID\", \"SemStartTime\") VALUES (?, ?, ?)")
            .arg(table),
        {semId, aCall.Param(QStringLiteral("user_id")).toInt(),
         Stored(db, def, QStringLiteral("SemStartTime"), QDateTime::currentDateTime())});
    transaction.Commit();
}

void SemaphoreDelete(TMvRoutineCall& aCall)
{
    TDbDatabase& db = aCall.Database();
    db.Execute(QStringLiteral("DELETE FROM %1 WHERE \"SemID\" = ?")
                   .arg(db.QuoteName(db.ResolveTableName(SemaphoreTable))),
               {aCall.Param(QStringLiteral("sem_id")).toInt()});
}

// The name must be one of those given to the registry in RegisterSemaphoreRoutines. Callers add
// the parameters and run the procedure themselves.
std::unique_ptr<TMvNexusStoredProcedure> Procedure(TDbDatabase* aDatabase, const char* aName)
{
    auto procedure = std::make_unique<TMvNexusStoredProcedure>(aDatabase, QLatin1String(aName));
    procedure->SetTimeout(SemaphoreTimeOut);
    return procedure;
}

// Shared by TSemaphore_D and the list. It does not look at locks, so callers release the semaphore
// first or check that it is not set.
void RunSemaphoreDelete(TDbDatabase* aDatabase, uint32_t aSemaphoreId)
{
    auto procedure = Procedure(aDatabase, "Semaphore_Delete");
    procedure->AddInputParam(QStringLiteral("sem_id"), TFieldType::ftInteger, int(aSemaphoreId));
    procedure->Run();
}

} // namespace

void RegisterSemaphoreRoutines()
{
    // Every TSemaphore_D constructor calls this function, so the registration has to run once per
    // process, and call_once also covers constructors running in several threads.
    static std::once_flag once;
    std::call_once(once, [] {
        TMvStoredRoutineRegistry& registry = TMvStoredRoutineRegistry::Instance();
        registry.Register(QStringLiteral("Semaphore_Prep"), SemaphorePrep);
        registry.Register(QStringLiteral("SemaphoreUser_Set"), SemaphoreUserSet);
        registry.Register(QStringLiteral("Semaphore_Delete"), SemaphoreDelete);
    });
}

// TSemaphore_D

TSemaphore_D::TSemaphore_D(TDbDatabase* aDatabase, const QString& aTableName,
                           const QString& aIndexName, TReadWrite aMode)
    : TMvDataAccess(aDatabase, aTableName, aIndexName, aMode)
    , FDatabase(aDatabase)
{
    // Comes first so that the routines are known by name before any method of this object can run
    // one.
    RegisterSemaphoreRoutines();
    SetTimeOut(SemaphoreTimeOut);
}

std::unique_ptr<TSemaphore_D> TSemaphore_D::CreateNewAccess(TDbDatabase* aDatabase,
                                                            const QString& aTableName,
                                                            const QString& aIndexName,
                                                            TReadWrite aMode)
{
    return std::make_unique<TSemaphore_D>(aDatabase, aTableName, aIndexName, aMode);
}

TSemaphore_D::~TSemaphore_D()
{
    // An exception that left a destructor would end the program, so a failing Close is swallowed.
    try {
        daDataTable->Close();
    } catch (...) {
        // Closing drops the record lock; a connection already gone has dropped it too.
    }
}

// Forgets which semaphore this object stands for but leaves the table alone. While the row is in
// edit state the edit must be cancelled first, or the lock would stay with no id to clear it by.
void TSemaphore_D::ResetFields()
{
    FSemaphoreType = asNone;
    FSemaphoreStr.clear();
    FSemaphoreAcctID = 0;
    FSemaphoreGroup = sgNone;
    FSemaphoreInstanceId = QUuid();
    FSemaphoreId = 0;
    FUserName.clear();
    FStartTime = TDateTime();
}

bool TSemaphore_D::SetSemaphore(asTypes aType, const QVariant& aValue, const QUuid& aInstanceId,
                                TSemaphoreGroup aGroup, uint32_t aUserId)
{
    // Moving on to another row would give up the one now held, so a set semaphore must be cleared
    // before the object is used again.
    if (IsSet())
        throw ESemaphoreIsSet(
            QStringLiteral("SetSemaphore attempted when the semaphore is already set"));
    ResetFields();
    FSemaphoreGroup = aGroup;
    FSemaphoreInstanceId = aInstanceId;
    TSemaphoreValue value;
    if (!InterpretValue(aValue, value))
        throw ESemaphoreInvalidValue(QStringLiteral("Invalid value passed to SetSemaphore"));
    // The check follows the trimming, so a text of spaces is refused too. An empty FSemaphoreStr
    // can therefore mean "account id" in OtherHolder and SemaphoreMatch.
    if (value.IsText && value.Str.isEmpty())
        throw ESemaphoreInvalidValue(
            QStringLiteral("Semaphore Str (string) field cannot be blank"));
    FSemaphoreStr = value.Str;
    FSemaphoreAcctID = value.AcctID;

    auto prep = Procedure(FDatabase, "Semaphore_Prep");
    prep->AddInputParam(QStringLiteral("s_type"), TFieldType::ftSmallint, int(aType));
    prep->AddInputParam(QStringLiteral("s_str"), TFieldType::ftString, FSemaphoreStr);
    prep->AddInputParam(QStringLiteral("s_acct_id"), TFieldType::ftWord, FSemaphoreAcctID);
    // Sub-account and slot are the same for every request made here, so they do not tell
    // semaphores apart.
    prep->AddInputParam(QStringLiteral("s_subacct_id"), TFieldType::ftWord, 0);
    prep->AddInputParam(QStringLiteral("s_slot"), TFieldType::ftWord, 1);
    prep->AddInputParam(QStringLiteral("s_group"), TFieldType::ftWord, GroupParam(aGroup));
    prep->AddInputParam(QStringLiteral("s_instance_id"), TFieldType::ftGuid,
                        InstanceParam(aGroup, aInstanceId));
    prep->AddOutputParam(QStringLiteral("sem_id"), TFieldType::ftInteger);
    prep->Run();
    const QVariant id = prep->Read(QStringLiteral("sem_id"));
    if (id.isNull())
        return false;
    // Type and id are kept once the row is known. OtherHolder and TakeLock read them from the
    // fields, so they must be set before the next step.
    FSemaphoreType = aType;
    FSemaphoreId = id.toUInt();

    // A copy, because OtherHolder may replace it with the id of the blocking row and TakeLock may
    // reset FSemaphoreId.
    uint32_t reportedId = FSemaphoreId;
    // The lock is tried only if no other row conflicts. A grouped and an ungrouped request for the
    // same value use different rows, so the record lock on one's own row would not show that
    // conflict.
    const bool granted = !OtherHolder(reportedId) && TakeLock(aUserId);
    // Runs after a refusal as well: the caller then learns who is in the way, and after success it
    // reads back its own entry.
    ReadHolder(reportedId);
    return granted;
}

bool TSemaphore_D::OtherHolder(uint32_t& aHolderId)
{
    TMvTable& table = DB_Table();
    ChangeKeyUsed(TypeIndex);
    // Both ends are the same type, which limits the loop below to the rows of that type.
    SetRange({int(FSemaphoreType)}, {int(FSemaphoreType)});
    // If the one row of this type is the requested one, no other row can conflict. A lock on that
    // row itself comes to light when TakeLock tries to edit it.
    if (table.RecordCount() == 1) {
        table.First();
        if (table.FieldValue(QStringLiteral("SemID")).toUInt() == FSemaphoreId)
            return false;
    }
    for (table.First(); !table.Eof(); table.Next()) {
        const QVariant group = table.FieldValue(QStringLiteral("SemGroupId"));
        // Rows of the same group are passed over even when locked. A request for sgProductionMap
        // ignores a row with group 1 but is blocked by one with a null group, and an ungrouped
        // request is blocked by either.
        const bool otherGroup =
            FSemaphoreGroup == sgNone || group.isNull() || group.toInt() != int(FSemaphoreGroup);
        // An account request needs an empty text in the row and the same id, so account 12 does
        // not collide with the text "12". A text request compares trimmed text without regard to
        // case.
        const bool sameValue =
            FSemaphoreStr.isEmpty()
                ? table.FieldValue(QStringLiteral("SemStr")).toString().isEmpty() &&
                      table.FieldValue(QStringLiteral("SemAcctID")).toUInt() == FSemaphoreAcctID
                : table.FieldValue(QStringLiteral("SemStr"))
                          .toString()
                          .trimmed()
                          .compare(FSemaphoreStr, Qt::CaseInsensitive) == 0;
        // The lock is asked for last, and only for rows that do conflict. An unlocked row is
        // merely left over from earlier use and blocks nobody.
        if (otherGroup && sameValue && table.IsRecordLocked()) {
            aHolderId = table.FieldValue(QStringLiteral("SemID")).toUInt();
            return true;
        }
    }
    return false;
}

bool TSemaphore_D::TakeLock(uint32_t aUserId)
{
    TMvTable& table = DB_Table();
    // The range and index left by OtherHolder are for the type. FindKey needs the index on SemID
    // and the whole table, or it would search for the id among the wrong keys.
    CancelRange();
    ChangeKeyUsed(IdIndex);
    // The row can vanish between the prepare step and this search, since another program may
    // delete it. The object then stands for no semaphore.
    if (!table.FindKey({int(FSemaphoreId)})) {
        ResetFields();
        return false;
    }
    if (table.State() != TDbDataSetState::dsBrowse)
        return false;
    try {
        // This edit is the lock. It is never posted, and the table stays in edit state until
        // CancelEdit or Close, which is what IsSet reports.
        table.Edit();
    } catch (const EDbLockError&) {
        return false;
    }
    auto user = Procedure(FDatabase, "SemaphoreUser_Set");
    user->AddInputParam(QStringLiteral("sem_id"), TFieldType::ftInteger, int(FSemaphoreId));
    user->AddInputParam(QStringLiteral("user_id"), TFieldType::ftInteger, int(aUserId));
    try {
        user->Run();
    } catch (...) {
        // Without a recorded holder others could not be told who blocks them, so the lock is given
        // up before the error is passed on.
        CancelEdit();
        throw;
    }
    return true;
}

// Gives the last recorded holder. Cancelling an edit does not touch table SemaphoreUser, so a row
// found here does not prove that the semaphore is held now.
void TSemaphore_D::ReadHolder(uint32_t aSemaphoreId)
{
    FUserName.clear();
    FStartTime = TDateTime();
    const TDbTableDef def = FDatabase->TableDefinition(SemaphoreUserTable);
    // The left join keeps the start time even if the user id has no row in table User; the name is
    // then empty.
    QSqlQuery q = FDatabase->Execute(
        QStringLiteral("SELECT s.\"SemStartTime\", u.\"UserName\" FROM %1 s\n"
                       "LEFT JOIN %2 u on u.\"UserID\" = s.\"UserID\"\n"
                       "WHERE s.\"SemID\" = ?")
            .arg(FDatabase->QuoteName(FDatabase->ResolveTableName(SemaphoreUserTable)),
                 FDatabase->QuoteName(FDatabase->ResolveTableName(QStringLiteral("User")))),
        {int(aSemaphoreId)});
    // With no holder row the name stays empty and the start time keeps its default.
    if (!q.next())
        return;
    const QVariant start =
        FDatabase->Dialect().FromStored(*def.FindField(QStringLiteral("SemStartTime")), q.value(0));
    if (!start.isNull())
        FStartTime = TDateTime::FromDateTime(start.toDateTime());
    FUserName = q.value(1).toString();
}

// Ends the edit without writing anything, which drops the record lock and turns IsSet false.
void TSemaphore_D::CancelEdit()
{
    DB_Table().Cancel();
}

// Compares with the values remembered from the last SetSemaphore and reads no table, so it also
// matches a semaphore that was refused. Both texts are already trimmed: "north " matches "North",
// while a blank text matches nothing. A value of an unaccepted kind raises an exception instead of
// giving false.
bool TSemaphore_D::SemaphoreMatch(asTypes aType, const QVariant& aValue, const QUuid& aInstanceId,
                                  TSemaphoreGroup aGroup) const
{
    TSemaphoreValue value;
    if (!InterpretValue(aValue, value))
        throw ESemaphoreInvalidValue(
            QStringLiteral("Invalid value passed to TAccessSemaphore.ClearSemaphore"));
    const bool sameValue =
        value.IsText
            ? !FSemaphoreStr.isEmpty() && FSemaphoreStr.compare(value.Str, Qt::CaseInsensitive) == 0
            : FSemaphoreStr.isEmpty() && FSemaphoreAcctID == value.AcctID;
    return FSemaphoreType == aType && sameValue && FSemaphoreGroup == aGroup &&
           FSemaphoreInstanceId == aInstanceId;
}

bool TSemaphore_D::SemaphoreIsSet(asTypes aType, const QVariant& aValue, const QUuid& aInstanceId,
                                  TSemaphoreGroup aGroup) const
{
    // IsSet is asked first, so a semaphore that is not set answers false without checking the kind
    // of the value.
    return IsSet() && SemaphoreMatch(aType, aValue, aInstanceId, aGroup);
}

bool TSemaphore_D::SemaphoreIsSet(uint32_t aSemaphoreId) const
{
    return IsSet() && FSemaphoreId == aSemaphoreId;
}

void TSemaphore_D::ClearSemaphore(asTypes aType, const QVariant& aValue, const QUuid& aInstanceId,
                                  TSemaphoreGroup aGroup)
{
    if (!IsSet())
        throw ESemaphoreNotSet(
            QStringLiteral("ClearSemaphore attempted when the semaphore was not set"));
    if (!SemaphoreMatch(aType, aValue, aInstanceId, aGroup))
        throw ESemaphoreTypeMismatch(
            QStringLiteral("ClearSemaphore attempted with the wrong SemaphoreType"));
    // The lock goes before the fields, so the object still knows its semaphore if the cancel
    // fails.
    CancelEdit();
    ResetFields();
}

void TSemaphore_D::ClearSemaphore(uint32_t aSemaphoreId)
{
    if (!IsSet())
        throw ESemaphoreNotSet(
            QStringLiteral("ClearSemaphore attempted when the semaphore was not set"));
    if (FSemaphoreId != aSemaphoreId)
        throw ESemaphoreTypeMismatch(
            QStringLiteral("ClearSemaphore attempted with the wrong SemaphoreType"));
    CancelEdit();
    ResetFields();
}

void TSemaphore_D::DeleteSemaphore(uint32_t aSemaphoreId)
{
    // The row may be deleted only when this object no longer holds it in edit state.
    if (IsSet())
        throw ESemaphoreIsSet(
            QStringLiteral("DeleteSemaphore attempted when the semaphore is still set"));
    RunSemaphoreDelete(FDatabase, aSemaphoreId);
}

// TSemaphoreList_D

TSemaphoreList_D::TSemaphoreList_D(TDbDatabase* aDatabase)
    : FDatabase(aDatabase)
{}

TSemaphoreList_D::~TSemaphoreList_D() = default;

// An entry found here need not be set, because refused ones stay in the list. Callers that need a
// held semaphore ask IsSet as well. The result is -1 if nothing matches.
int TSemaphoreList_D::IndexOf(asTypes aType, const QVariant& aValue, const QUuid& aInstanceId,
                              TSemaphoreGroup aGroup) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)]->SemaphoreMatch(aType, aValue, aInstanceId, aGroup))
            return i;
    return -1;
}

int TSemaphoreList_D::IndexOf(uint32_t aSemaphoreId) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)]->GetSemaphoreId() == aSemaphoreId)
            return i;
    return -1;
}

bool TSemaphoreList_D::SemaphoreIsSet(asTypes aType, const QVariant& aValue, uint32_t& aSemaphoreId,
                                      const QUuid& aInstanceId, TSemaphoreGroup aGroup) const
{
    const int i = IndexOf(aType, aValue, aInstanceId, aGroup);
    // The id is also filled in for an entry that is known but not set, and it becomes 0 if there
    // is no entry, so the return value alone tells whether the semaphore is held.
    aSemaphoreId = i < 0 ? 0 : FItems[size_t(i)]->GetSemaphoreId();
    return i >= 0 && FItems[size_t(i)]->IsSet();
}

bool TSemaphoreList_D::SemaphoreIsSet(uint32_t aSemaphoreId) const
{
    const int i = IndexOf(aSemaphoreId);
    return i >= 0 && FItems[size_t(i)]->IsSet();
}

bool TSemaphoreList_D::SetSemaphore(asTypes aType, const QVariant& aValue, uint32_t& aSemaphoreId,
                                    uint32_t aUserId, const QUuid& aInstanceId,
                                    TSemaphoreGroup aGroup)
{
    int i = IndexOf(aType, aValue, aInstanceId, aGroup);
    // A refused entry is used again on the next try, so repeated attempts do not pile up open
    // tables. Each semaphore needs a table object of its own, because one table can keep only one
    // row in edit state.
    if (i < 0) {
        FItems.push_back(TSemaphore_D::CreateNewAccess(FDatabase, SemaphoreFile, IdIndex,
                                                       TReadWrite::rwReadWrite));
        i = Count() - 1;
    }
    TSemaphore_D& semaphore = *FItems[size_t(i)];
    // After a refusal the entry stays in the list, where GetSemaphoreUserAndTime finds the holder
    // that was read. aSemaphoreId is then left as the caller passed it.
    if (!semaphore.SetSemaphore(aType, aValue, aInstanceId, aGroup, aUserId))
        return false;
    aSemaphoreId = semaphore.GetSemaphoreId();
    return true;
}

void TSemaphoreList_D::ClearAt(int aIndex)
{
    // Takes the -1 of IndexOf as well, so the two ClearSemaphore methods pass its result on
    // unchecked.
    if (aIndex < 0 || aIndex >= Count())
        throw ESemaphoreNotSet(
            QStringLiteral("ClearSemaphore attempted when the semaphore was not in the list"));
    TSemaphore_D& semaphore = *FItems[size_t(aIndex)];
    // Id and group are read beforehand because ClearSemaphore resets both.
    const uint32_t id = semaphore.GetSemaphoreId();
    const bool grouped = semaphore.GetSemaphoreGroup() != sgNone;
    semaphore.ClearSemaphore(id);
    // A grouped row belongs to one instance id, so no other instance would use it again. An
    // ungrouped row stays for the next holder. The delete comes after the release, when the row is
    // no longer locked by this entry.
    if (grouped)
        RunSemaphoreDelete(FDatabase, id);
    DropAt(aIndex);
}

// Erasing destroys the TSemaphore_D, whose destructor closes its table. Later entries move down by
// one, so indexes taken earlier are no longer valid.
void TSemaphoreList_D::DropAt(int aIndex)
{
    FItems.erase(FItems.begin() + aIndex);
}

void TSemaphoreList_D::ClearSemaphore(asTypes aType, const QVariant& aValue,
                                      const QUuid& aInstanceId, TSemaphoreGroup aGroup)
{
    ClearAt(IndexOf(aType, aValue, aInstanceId, aGroup));
}

void TSemaphoreList_D::ClearSemaphore(uint32_t aSemaphoreId)
{
    ClearAt(IndexOf(aSemaphoreId));
}

void TSemaphoreList_D::ClearAllSemaphores()
{
    // Going backwards keeps the remaining indexes right while ClearAt removes entries.
    for (int i = Count() - 1; i >= 0; --i)
        ClearAt(i);
}

// Removes an entry that is in the list but not set, such as one that was refused. A set semaphore
// has to go through ClearSemaphore.
void TSemaphoreList_D::DeleteSemaphore(asTypes aType, const QVariant& aValue,
                                       const QUuid& aInstanceId, TSemaphoreGroup aGroup)
{
    const int i = IndexOf(aType, aValue, aInstanceId, aGroup);
    if (i < 0)
        throw ESemaphoreNotSet(
            QStringLiteral("DeleteSemaphore attempted when the semaphore was not in the list"));
    TSemaphore_D& semaphore = *FItems[size_t(i)];
    if (semaphore.IsSet())
        throw ESemaphoreIsSet(
            QStringLiteral("DeleteSemaphore attempted when the semaphore was still set"));
    // Ungrouped rows are shared between instances and are kept, and an id of 0 means that the
    // entry has no row to delete.
    if (semaphore.GetSemaphoreGroup() != sgNone && semaphore.GetSemaphoreId() != 0)
        semaphore.DeleteSemaphore(semaphore.GetSemaphoreId());
    DropAt(i);
}

void TSemaphoreList_D::GetSemaphoreUserAndTime(asTypes aType, const QVariant& aValue,
                                               TDateTime& aStartTime, QString& aUserName,
                                               const QUuid& aInstanceId,
                                               TSemaphoreGroup aGroup) const
{
    const int i = IndexOf(aType, aValue, aInstanceId, aGroup);
    if (i < 0)
        throw ESemaphoreNotSet(QStringLiteral(
            "GetSemaphoreUserAndTime attempted when the semaphore was not in the list"));
    // Name and time are those read during the last SetSemaphore of this entry. To see a newer
    // holder the caller has to try again.
    aUserName = FItems[size_t(i)]->GetSemaphoreUserName().toUpper();
    aStartTime = FItems[size_t(i)]->GetSemaphoreStartTime();
}

// TAccessSemaphore

TAccessSemaphore::TAccessSemaphore(TDbDatabase* aDatabase, uint32_t aUserID)
    : FSemData(std::make_unique<TSemaphoreList_D>(aDatabase))
    , FUserID(aUserID)
    , FInstanceId(QUuid::createUuid())
{}

TAccessSemaphore::~TAccessSemaphore() = default;

bool TAccessSemaphore::SetSemaphore(asTypes aType, const QVariant& aValue, uint32_t& aSemaphoreId,
                                    TSemaphoreGroup aGroup)
{
    // asNone asks for no semaphore and therefore succeeds at once, with aSemaphoreId left
    // untouched.
    if (aType == asNone)
        return true;
    // Asking again for a semaphore already held succeeds and returns its id. Without this check
    // TSemaphore_D would raise ESemaphoreIsSet. Requests are not counted, so one ClearSemaphore
    // releases it however often it was set.
    if (FSemData->SemaphoreIsSet(aType, aValue, aSemaphoreId, FInstanceId, aGroup))
        return true;
    return FSemData->SetSemaphore(aType, aValue, aSemaphoreId, FUserID, FInstanceId, aGroup);
}

bool TAccessSemaphore::SemaphoreIsSet(asTypes aType, const QVariant& aValue,
                                      TSemaphoreGroup aGroup) const
{
    uint32_t id = 0;
    return FSemData->SemaphoreIsSet(aType, aValue, id, FInstanceId, aGroup);
}

bool TAccessSemaphore::SemaphoreIsSet(uint32_t aSemaphoreId) const
{
    return FSemData->SemaphoreIsSet(aSemaphoreId);
}

void TAccessSemaphore::ClearSemaphore(asTypes aType, const QVariant& aValue, TSemaphoreGroup aGroup)
{
    FSemData->ClearSemaphore(aType, aValue, FInstanceId, aGroup);
}

void TAccessSemaphore::ClearSemaphore(uint32_t aSemaphoreId)
{
    // An id of 0 stands for no semaphore, so a caller that started with 0 and asked for asNone can
    // clear without a test of its own. Any other id that is not in the list raises
    // ESemaphoreNotSet.
    if (aSemaphoreId != 0)
        FSemData->ClearSemaphore(aSemaphoreId);
}

void TAccessSemaphore::ClearAllSemaphores()
{
    FSemData->ClearAllSemaphores();
}

void TAccessSemaphore::DeleteSemaphore(asTypes aType, const QVariant& aValue,
                                       TSemaphoreGroup aGroup)
{
    FSemData->DeleteSemaphore(aType, aValue, FInstanceId, aGroup);
}

void TAccessSemaphore::GetSemaphoreUserAndTime(asTypes aType, const QVariant& aValue,
                                               TDateTime& aStartTime, QString& aUserName,
                                               TSemaphoreGroup aGroup) const
{
    FSemData->GetSemaphoreUserAndTime(aType, aValue, aStartTime, aUserName, FInstanceId, aGroup);
}
