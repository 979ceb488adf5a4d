/*
 * Keeps notes and their tags in the database and feeds them to a TNotesManager that the rest of
 * the program works with. The SQL sits in routine bodies registered under names, and
 * TNotesDataText runs them by name through the stored routine manager. The constructor hangs the
 * store's load, save and delete methods on the manager as callbacks, so an action on a note or tag
 * ends in one of the Do methods here, which writes and then sends a signal. Signals from elsewhere
 * arrive in RemoteChange, which reloads or drops the note or tag concerned. Note locks are held
 * apart from this, as tables kept in edit state until unlocked or until the store goes.
 */
#include "accounting/shared/PNotesDataTextD.h"

#include "core/base/MvList.h"
#include "core/base/MvString.h"
#include "core/signals/mvSignalClient.h"
#include "database/access/MvNexusStoredProc.h"
#include "database/access/MvStoredRoutineManager.h"
#include "database/access/MvStoredRoutineRegistry.h"
#include "platform/db/DbTable.h"
#include "platform/db/DbTransaction.h"
#include "platform/ioc/IocContainer.h"

#include <mutex>

namespace {

// The store sends under the four v6 keys and listens under the four r keys, so its own signals do
// not come straight back to RemoteChange.
const QString KeyNoteSaved = QStringLiteral("v6NCS");
const QString KeyNoteDeleted = QStringLiteral("v6NDS");
const QString KeyTagSaved = QStringLiteral("v6NTC");
const QString KeyTagDeleted = QStringLiteral("v6NTD");
const QString RemoteNoteChanged = QStringLiteral("rNC");
const QString RemoteNoteDeleted = QStringLiteral("rND");
const QString RemoteTagChanged = QStringLiteral("rNTC");
const QString RemoteTagDeleted = QStringLiteral("rNTD");
constexpr int TitleWords = 4;

// --- The routines' bodies

QVariant Param(const TMvRoutineCall& aCall, const char* aName)
{
    return aCall.Param(QLatin1String(aName));
}

// The left join keeps a note that has no text row, with an empty Data column; an inner join would
// hide it. LoadNoteRow reads these columns by name, so a renamed column must be changed there too.
// The callers append their clauses with a leading space.
const QString NoteSelect = QStringLiteral(
    "SELECT n.\"NoteID\", n.\"Title\", d.\"Data\", n.\"UserIDCreate\", n.\"UserIDModify\", "
    "n.\"Created\", n.\"LastUpdated\" FROM \"PNotes\" n "
    "LEFT JOIN \"PNoteDataText\" d ON d.\"NoteID\" = n.\"NoteID\"");
const QString TagSelect =
    QStringLiteral("SELECT t.\"NoteTagID\", t.\"Name\", t.\"Module\" FROM \"PNoteTags\" t");

void NotesTextGetAll(TMvRoutineCall& aCall)
{
    aCall.SetResult(NoteSelect + QStringLiteral(" ORDER BY n.\"NoteID\""));
}

void NotesTextGet(TMvRoutineCall& aCall)
{
    aCall.SetResult(NoteSelect + QStringLiteral(" WHERE n.\"NoteID\" = :id"),
                    {{QStringLiteral("id"), Param(aCall, "a_noteid").toInt()}});
}

void NoteTagsGetAll(TMvRoutineCall& aCall)
{
    aCall.SetResult(TagSelect + QStringLiteral(" ORDER BY t.\"NoteTagID\""));
}

void NoteTagsGetByNoteID(TMvRoutineCall& aCall)
{
    // Ordering by tag ID gives a loaded note a stable tag order, with the lowest ID first.
    aCall.SetResult(TagSelect + QStringLiteral(" JOIN \"PNotesTagsLink\" l "
                                               "ON l.\"NoteTagID\" = t.\"NoteTagID\" "
                                               "WHERE l.\"NoteID\" = :id ORDER BY t.\"NoteTagID\""),
                    {{QStringLiteral("id"), Param(aCall, "a_noteid").toInt()}});
}

void NotesTagGet(TMvRoutineCall& aCall)
{
    aCall.SetResult(TagSelect + QStringLiteral(" WHERE t.\"NoteTagID\" = :id"),
                    {{QStringLiteral("id"), Param(aCall, "a_id").toInt()}});
}

// The note, its text and its first tag, all or nothing.
void NotesTextInsert(TMvRoutineCall& aCall)
{
    TDbDatabase& db = aCall.Database();
    // The time is taken once, so the stored row and the value handed back to the caller agree.
    const QDateTime created = QDateTime::currentDateTime();
    TDbTransaction transaction(db);
    // The note goes first because the text and the link rows need its new ID, which
    // AppendRoutineRow returns for the key column named last.
    const int noteID =
        AppendRoutineRow(db, QStringLiteral("PNotes"),
                         {{QStringLiteral("Title"), Param(aCall, "a_title").toString()},
                          {QStringLiteral("UserIDCreate"), Param(aCall, "a_uid_create")},
                          {QStringLiteral("Created"), created}},
                         QStringLiteral("NoteID"))
            .toInt();
    AppendRoutineRow(db, QStringLiteral("PNoteDataText"),
                     {{QStringLiteral("NoteID"), noteID},
                      {QStringLiteral("Data"), Param(aCall, "a_data").toString()}});
    // The routine takes a single tag. InsertTextNote adds the links for further tags itself.
    AppendRoutineRow(db, QStringLiteral("PNotesTagsLink"),
                     {{QStringLiteral("NoteID"), noteID},
                      {QStringLiteral("NoteTagID"), Param(aCall, "a_tagid").toInt()}});
    transaction.Commit();
    // InsertNote reads both values back by these names. They are set after the commit, so a failed
    // insert hands out no ID.
    aCall.SetParam(QStringLiteral("a_noteid"), noteID);
    aCall.SetParam(QStringLiteral("created"), created);
}

void NotesTextUpdate(TMvRoutineCall& aCall)
{
    TDbDatabase& db = aCall.Database();
    // The title, the text and the modification stamp are written together; the tag links are not
    // touched.
    const int noteID = Param(aCall, "a_note_id").toInt();
    const QDateTime updated = QDateTime::currentDateTime();
    TDbTransaction transaction(db);
    db.Execute(QStringLiteral("UPDATE \"PNotes\" SET \"Title\" = ?, \"UserIDModify\" = ?, "
                              "\"LastUpdated\" = ? WHERE \"NoteID\" = ?"),
               {Param(aCall, "a_title").toString(), Param(aCall, "a_uid_modify").toInt(), updated,
                noteID});
    QSqlQuery text =
        db.Execute(QStringLiteral("UPDATE \"PNoteDataText\" SET \"Data\" = ? WHERE \"NoteID\" = ?"),
                   {Param(aCall, "a_data").toString(), noteID});
    // No row changed means that the note has no text row yet, a case the left join in NoteSelect
    // lets through on loading. The text is then added instead of being lost.
    if (text.numRowsAffected() == 0)
        AppendRoutineRow(db, QStringLiteral("PNoteDataText"),
                         {{QStringLiteral("NoteID"), noteID},
                          {QStringLiteral("Data"), Param(aCall, "a_data").toString()}});
    transaction.Commit();
    aCall.SetParam(QStringLiteral("last_updated"), updated);
}

// The note's text and tag links go with it.
void NotesTextDelete(TMvRoutineCall& aCall)
{
    // The statement names PNotes alone, so the removal of the text and the links rests on rules in
    // the database, not on this code.
    aCall.Database().Execute(QStringLiteral("DELETE FROM \"PNotes\" WHERE \"NoteID\" = ?"),
                             {Param(aCall, "a_id").toInt()});
}

void NoteTagInsert(TMvRoutineCall& aCall)
{
    const QVariant id =
        AppendRoutineRow(aCall.Database(), QStringLiteral("PNoteTags"),
                         {{QStringLiteral("Name"), Param(aCall, "a_name").toString()},
                          {QStringLiteral("Module"), Param(aCall, "a_module").toInt()}},
                         QStringLiteral("NoteTagID"));
    aCall.SetParam(QStringLiteral("tag_id"), id.toInt());
}

void NoteTagUpdate(TMvRoutineCall& aCall)
{
    aCall.Database().Execute(QStringLiteral("UPDATE \"PNoteTags\" SET \"Name\" = ?, \"Module\" = ? "
                                            "WHERE \"NoteTagID\" = ?"),
                             {Param(aCall, "a_name").toString(), Param(aCall, "a_module").toInt(),
                              Param(aCall, "a_id").toInt()});
}

// The tag's links go with it; the notes stay.
void NoteTagDelete(TMvRoutineCall& aCall)
{
    aCall.Database().Execute(QStringLiteral("DELETE FROM \"PNoteTags\" WHERE \"NoteTagID\" = ?"),
                             {Param(aCall, "a_id").toInt()});
}

// --- Running them

std::unique_ptr<TMvNexusStoredProcedure> RunProcedure(TDbDatabase& aDb, const QString& aName,
                                                      const TMvRoutineValues& aValues)
{
    // The values are given by position and must follow the order of the routine's parameters. The
    // procedure is returned after its run so that the caller can read output values such as
    // a_noteid from it.
    auto procedure = TMvStoredRoutineManager::Instance().GetProcedure(aDb, aName, aValues);
    procedure->Run();
    return procedure;
}

// The caller must keep the returned function for as long as it reads the rows, since the dataset
// is reached through it.
std::unique_ptr<TMvNexusStoredFunction> RunFunction(TDbDatabase& aDb, const QString& aName,
                                                    const TMvRoutineValues& aValues = {})
{
    auto function = TMvStoredRoutineManager::Instance().GetFunction(aDb, aName, aValues);
    function->Run();
    return function;
}

TDateTime DateTimeOf(const QVariant& aValue)
{
    const QDateTime value = aValue.toDateTime();
    return value.isValid() ? TDateTime::FromDateTime(value) : TDateTime();
}

// An empty column gives a default TDateTime. A note that was never updated is such a case, as the
// insert routine leaves LastUpdated unset.
TDateTime DateTimeField(TMvQuery& aRows, const QString& aName)
{
    const QDateTime value = aRows.FieldByName(aName).AsDateTime();
    return value.isValid() ? TDateTime::FromDateTime(value) : TDateTime();
}

// The users of the notes being loaded, each read once.
class TUserCache
{
public:
    explicit TUserCache(INotesUserService& aService)
        : fService(aService)
    {}
    // A note takes ownership of its user, so every call hands out a fresh copy. If user 7 created
    // three notes, the service is asked once and three copies are made. An unknown user gives
    // null.
    std::unique_ptr<TNoteUser> Get(int32_t aUserID)
    {
        auto it = fUsers.find(aUserID);
        if (it == fUsers.end()) {
            const auto user = fService.GetUser(aUserID);
            // A user who does not exist is remembered as well, as an empty optional, so that many
            // notes by a removed user do not cause repeated lookups.
            it = fUsers.insert(aUserID, user ? std::optional<TNoteUser>(*user) : std::nullopt);
        }
        const std::optional<TNoteUser>& cached = *it;
        return cached ? std::make_unique<TNoteUser>(*cached) : nullptr;
    }

private:
    INotesUserService& fService;
    // A missing key means not asked yet, and an empty value means asked and not found.
    QHash<int32_t, std::optional<TNoteUser>> fUsers;
};

// The rows must stand on a record. The text is filled in only if the note has a place for it.
void LoadNoteRow(INote& aNote, TMvQuery& aRows, TUserCache& aUsers)
{
    if (aNote.Data())
        aNote.Data()->Load(aRows.FieldByName(QStringLiteral("Data")).AsString());
    aNote.Load(aRows.FieldByName(QStringLiteral("NoteID")).AsInteger(),
               aRows.FieldByName(QStringLiteral("Title")).AsString(),
               DateTimeField(aRows, QStringLiteral("LastUpdated")),
               DateTimeField(aRows, QStringLiteral("Created")),
               aUsers.Get(aRows.FieldByName(QStringLiteral("UserIDModify")).AsInteger()),
               aUsers.Get(aRows.FieldByName(QStringLiteral("UserIDCreate")).AsInteger()));
}

} // namespace

void RegisterNotesRoutines()
{
    // Every store's constructor calls this, so the flag keeps later stores from registering again.
    // If the registration throws, the flag stays unset and the next call tries once more.
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterAllStoredRoutines();
        TMvStoredRoutineRegistry& registry = TMvStoredRoutineRegistry::Instance();
        // These names are the link to the RunFunction and RunProcedure calls below; a name changed
        // on one side must be changed on the other.
        registry.Register(QStringLiteral("PNotesText_GetAll"), NotesTextGetAll);
        registry.Register(QStringLiteral("PNotesText_Get"), NotesTextGet);
        registry.Register(QStringLiteral("PNoteTags_GetAll"), NoteTagsGetAll);
        registry.Register(QStringLiteral("PNoteTags_GetByNoteID"), NoteTagsGetByNoteID);
        registry.Register(QStringLiteral("PNotesTag_Get"), NotesTagGet);
        registry.Register(QStringLiteral("PNotesText_Insert"), NotesTextInsert);
        registry.Register(QStringLiteral("PNotesText_Update"), NotesTextUpdate);
        registry.Register(QStringLiteral("PNotesText_Delete"), NotesTextDelete);
        registry.Register(QStringLiteral("PNoteTag_Insert"), NoteTagInsert);
        registry.Register(QStringLiteral("PNoteTag_Update"), NoteTagUpdate);
        registry.Register(QStringLiteral("PNoteTag_Delete"), NoteTagDelete);
    });
}

// TNotesDataText

TNotesDataText::TNotesDataText(TDbDatabase& aDatabase,
                               std::shared_ptr<INotesUserService> aUserService,
                               std::shared_ptr<IDataPermissionGrant> aGrant)
    : FDb(aDatabase)
    , FUserService(aUserService ? std::move(aUserService)
                                : std::make_shared<TDatasetNotesUserService>(aDatabase))
    , FSigNoteChange(std::make_unique<TNewSignalClient>())
    , FSelf(std::make_shared<TNotesDataText*>(this))
{
    // The routines must be known before a callback can run, as all loading and saving goes through
    // them by name.
    RegisterNotesRoutines();
    FNotesManager = std::make_shared<TNotesManager>(FUserService, std::move(aGrant));
    // Callback wraps each method with a weak handle to FSelf, which the initializer list has
    // already created. Made before that, the callbacks would find an empty handle and do nothing.
    FNotesManager->SetLoad(Callback(&TNotesDataText::LoadAll));
    FNotesManager->SetSaveNote(Callback(&TNotesDataText::DoSaveNote));
    FNotesManager->SetDeleteNote(Callback(&TNotesDataText::DoDeleteNote));
    FNotesManager->SetSaveTag(Callback(&TNotesDataText::DoSaveTag));
    FNotesManager->SetDeleteTag(Callback(&TNotesDataText::DoDeleteTag));
    // This handler holds a plain pointer to the store, unlike the callbacks above, so the
    // destructor has to take the signal client down itself.
    FSigNoteChange->SetOnSignalChange(
        [this](TNewSignalClient*, const QString& aKey, const QString& aText, int32_t aValue,
               const TObjectPtr&) { RemoteChange(aKey, aText, aValue); });
    for (const QString& key :
         {RemoteNoteChanged, RemoteNoteDeleted, RemoteTagChanged, RemoteTagDeleted})
        FSigNoteChange->RegisterKey(key);
}

TNotesDataText::~TNotesDataText()
{
    // The handle goes first. The manager, the notes and the tags are shared and may outlive the
    // store, and from here on their save and delete callbacks find the handle empty and do
    // nothing.
    FSelf.reset();
    for (const QString& key :
         {RemoteNoteChanged, RemoteNoteDeleted, RemoteTagChanged, RemoteTagDeleted})
        FSigNoteChange->UnRegisterKey(key);
    FSigNoteChange.reset();
    // Notes still locked are released by cancelling the edit, so that no record stays locked and
    // nothing is written.
    for (const auto& table : std::as_const(FLockedNotes))
        if (table->State() == TDbDataSetState::dsEdit)
            table->Cancel();
    FLockedNotes.clear();
}

TINotifyEvent
TNotesDataText::Callback(void (TNotesDataText::*aOperation)(const std::shared_ptr<IData>&))
{
    // The handle shares a pointer to the store, not the store itself. It tells a callback whether
    // the store still exists but does not keep it alive, so the store must not be destroyed while
    // one of its callbacks is running.
    std::weak_ptr<TNotesDataText*> self = FSelf;
    return [self, aOperation](const std::shared_ptr<IData>& aSender) {
        if (const auto store = self.lock())
            ((*store)->*aOperation)(aSender);
    };
}

void TNotesDataText::LoadAll(const std::shared_ptr<IData>&)
{
    LoadNotes(*FNotesManager);
    LoadTags(*FNotesManager);
}

void TNotesDataText::LoadNotes(INotesManager& aManager)
{
    // The function object stays in rows for the whole loop because q refers to its dataset.
    // LoadNoteTags runs a function of its own inside the loop, which leaves this dataset's
    // position alone.
    auto rows = RunFunction(FDb, QStringLiteral("PNotesText_GetAll"));
    TMvQuery& q = *rows->Dataset();
    // One cache serves the whole load, so notes by the same user share a single lookup.
    TUserCache users(*FUserService);
    for (q.First(); !q.Eof(); q.Next()) {
        auto note = std::make_shared<TNote>();
        LoadNoteRow(*note, q, users);
        aManager.AddNote(note);
        LoadNoteTags(*note);
        // The handlers come from the manager, so saving or deleting a loaded note leads back to
        // the callbacks set in the constructor.
        note->SetSave(aManager.SaveNote());
        note->SetDelete(aManager.DeleteNote());
    }
}

// The tags made here are separate objects from those LoadTags puts in the manager's list, even
// where the IDs match. A new name given to one does not show in the other.
void TNotesDataText::LoadNoteTags(INote& aNote)
{
    auto rows = RunFunction(FDb, QStringLiteral("PNoteTags_GetByNoteID"), {aNote.ID()});
    TMvQuery& q = *rows->Dataset();
    TNoteTagList tags;
    for (q.First(); !q.Eof(); q.Next()) {
        auto tag = std::make_shared<TNoteTag>();
        tag->SetID(q.FieldByName(QStringLiteral("NoteTagID")).AsInteger());
        tag->SetName(q.FieldByName(QStringLiteral("Name")).AsString());
        tag->SetModule(q.FieldByName(QStringLiteral("Module")).AsInteger());
        tag->SetSave(FNotesManager->SaveTag());
        tag->SetDelete(FNotesManager->DeleteTag());
        tags.append(tag);
    }
    // The list is replaced as a whole, so reloading a note neither doubles its tags nor keeps
    // removed links.
    aNote.SetTags(std::move(tags));
}

void TNotesDataText::LoadTags(INotesManager& aManager)
{
    auto rows = RunFunction(FDb, QStringLiteral("PNoteTags_GetAll"));
    TMvQuery& q = *rows->Dataset();
    for (q.First(); !q.Eof(); q.Next()) {
        auto tag = std::make_shared<TNoteTag>();
        tag->Load(q.FieldByName(QStringLiteral("NoteTagID")).AsInteger(),
                  q.FieldByName(QStringLiteral("Name")).AsString(),
                  q.FieldByName(QStringLiteral("Module")).AsInteger());
        tag->SetSave(aManager.SaveTag());
        tag->SetDelete(aManager.DeleteTag());
        aManager.AddTag(tag);
    }
}

void TNotesDataText::LoadNote(INotesManager& aManager, int32_t aNoteID)
{
    auto rows = RunFunction(FDb, QStringLiteral("PNotesText_Get"), {aNoteID});
    TMvQuery& q = *rows->Dataset();
    q.First();
    // If the row is gone, the manager's copy is left as it is; taking a note out is the job of the
    // delete signal.
    if (q.Eof())
        return;
    // A note already held is refreshed in place, so whoever shares the object sees the new
    // content. A new one is created only for an ID the manager does not know.
    std::shared_ptr<INote> note = aManager.GetNote(aNoteID);
    if (!note) {
        note = std::make_shared<TNote>();
        aManager.AddNote(note);
    }
    TUserCache users(*FUserService);
    LoadNoteRow(*note, q, users);
    LoadNoteTags(*note);
    note->SetSave(aManager.SaveNote());
    note->SetDelete(aManager.DeleteNote());
}

void TNotesDataText::LoadTag(INoteTag& aTag)
{
    // The row is looked up by the ID already in the tag, so a caller with a new tag must set that
    // first. Without a row the tag stays unchanged.
    auto rows = RunFunction(FDb, QStringLiteral("PNotesTag_Get"), {aTag.ID()});
    TMvQuery& q = *rows->Dataset();
    q.First();
    if (q.Eof())
        return;
    aTag.Load(q.FieldByName(QStringLiteral("NoteTagID")).AsInteger(),
              q.FieldByName(QStringLiteral("Name")).AsString(),
              q.FieldByName(QStringLiteral("Module")).AsInteger());
    aTag.SetSave(FNotesManager->SaveTag());
    aTag.SetDelete(FNotesManager->DeleteTag());
}

void TNotesDataText::LockNote(const INote& aNote)
{
    // Every locked note has a table of its own, because a table can edit one record at a time;
    // notes 5 and 8 locked together need two. The lookup adds an empty entry for a new ID, and the
    // steps below remove it again unless the lock is obtained.
    auto& table = FLockedNotes[aNote.ID()];
    if (!table) {
        table = std::make_shared<TDbTable>(&FDb);
        table->SetTableName(QStringLiteral("PNotes"));
    }
    // Locking a note that is already locked here changes nothing, and a single unlock releases it.
    if (table->State() == TDbDataSetState::dsEdit)
        return;
    try {
        if (!table->Active())
            table->Open();
        // FindKey searches by the current index, so the index has to be on NoteID before the
        // search.
        table->SetIndexFieldNames(QStringLiteral("NoteID"));
        if (table->FindKey({aNote.ID()}))
            table->Edit();
    } catch (...) {
        // An entry may stay in the map only while its table is in edit state. If opening,
        // searching or editing fails, the entry is dropped and the caller gets the error. The
        // reference named table is invalid after the removal and must not be used again.
        FLockedNotes.remove(aNote.ID());
        throw;
    }
    // This catches a note that FindKey did not find, such as a new one with ID 0: no lock is held
    // and no entry remains.
    if (table->State() != TDbDataSetState::dsEdit)
        FLockedNotes.remove(aNote.ID());
}

void TNotesDataText::UnlockNote(const INote& aNote)
{
    // Taking the entry out of the map yields an empty pointer for a note that was not locked, so a
    // surplus unlock does no harm. The edit is cancelled, not posted, because the table serves
    // only to hold the lock and the content is written by the routines.
    const auto table = FLockedNotes.take(aNote.ID());
    if (table && table->State() == TDbDataSetState::dsEdit)
        table->Cancel();
}

void TNotesDataText::DoLockNote(const std::shared_ptr<IData>& aSender)
{
    // A sender that is not a note is ignored.
    if (const auto note = std::dynamic_pointer_cast<INote>(aSender))
        LockNote(*note);
}

void TNotesDataText::DoUnlockNote(const std::shared_ptr<IData>& aSender)
{
    if (const auto note = std::dynamic_pointer_cast<INote>(aSender))
        UnlockNote(*note);
}

QString TNotesDataText::TagList(const INote& aNote)
{
    QString list;
    // Each ID is followed by a comma, the last one included: tags 3 and 7 give "3,7,".
    // RemoteChange splits a text of this form and skips the empty piece at the end.
    for (const auto& tag : aNote.Tags())
        list += QString::number(tag->ID()) + QLatin1Char(',');
    return list;
}

void TNotesDataText::DoSaveNote(const std::shared_ptr<IData>& aSender)
{
    const auto note = std::dynamic_pointer_cast<INote>(aSender);
    if (!note)
        return;
    // The title is filled in before the dirty check and the write, so the generated title is part
    // of what gets stored.
    if (note->Title().isEmpty() && note->Data())
        note->SetTitle(FirstWords(note->Data()->Value(), TitleWords));
    if (note->Dirty()) {
        // ID 0 marks a note that has no row yet.
        if (note->ID() != 0)
            UpdateNote(*note);
        else
            InsertNote(*note);
    }
    // The signal goes out after the write, when a new note has its ID. It is sent for an unchanged
    // note as well.
    SignalChange(KeyNoteSaved, TagList(*note), note->ID());
}

void TNotesDataText::InsertNote(INote& aNote)
{
    // The insert routine needs a tag for its link row, so a note without tags is refused before
    // anything is written.
    if (aNote.Tags().isEmpty())
        RaiseListIndexError(0);
    auto procedure = RunProcedure(FDb, QStringLiteral("PNotesText_Insert"),
                                  {aNote.Title(), aNote.Data() ? aNote.Data()->Value() : QString(),
                                   aNote.UserCreate() ? aNote.UserCreate()->UserID : 0,
                                   aNote.Tags().first()->ID()});
    // From now on the note has a nonzero ID, and the next save takes the update path. The creation
    // time comes from the routine, so the object matches the row.
    aNote.SetID(procedure->Read(QStringLiteral("a_noteid")).toInt());
    if (auto* times = dynamic_cast<ILastUpdated*>(&aNote))
        times->SetCreated(DateTimeOf(procedure->Read(QStringLiteral("created"))));
}

void TNotesDataText::UpdateNote(INote& aNote)
{
    const int32_t userID = FUserService->LoggedInUserID();
    auto procedure = RunProcedure(
        FDb, QStringLiteral("PNotesText_Update"),
        {aNote.ID(), aNote.Title(), aNote.Data() ? aNote.Data()->Value() : QString(), userID});
    // The object's user and time are set after the routine has run, so a failed update leaves them
    // as they were.
    aNote.SetUserModify(FUserService->GetUser(userID));
    if (auto* times = dynamic_cast<ILastUpdated*>(&aNote))
        times->SetLastUpdated(DateTimeOf(procedure->Read(QStringLiteral("last_updated"))));
}

void TNotesDataText::DoSaveTag(const std::shared_ptr<IData>& aSender)
{
    const auto tag = std::dynamic_pointer_cast<INoteTag>(aSender);
    if (!tag)
        return;
    if (tag->Dirty()) {
        if (tag->ID() != 0) {
            RunProcedure(FDb, QStringLiteral("PNoteTag_Update"),
                         {tag->ID(), tag->Name(), tag->Module()});
        } else {
            auto procedure =
                RunProcedure(FDb, QStringLiteral("PNoteTag_Insert"), {tag->Name(), tag->Module()});
            // The new ID goes back into the tag, which the signal below and InsertTag both depend
            // on.
            tag->SetID(procedure->Read(QStringLiteral("tag_id")).toInt());
        }
    }
    SignalChange(KeyTagSaved, QString(), tag->ID());
}

void TNotesDataText::DoDeleteNote(const std::shared_ptr<IData>& aSender)
{
    const auto note = std::dynamic_pointer_cast<INote>(aSender);
    if (!note)
        return;
    // If the routine throws, the next line is not reached and no deletion is announced.
    RunProcedure(FDb, QStringLiteral("PNotesText_Delete"), {note->ID()});
    SignalChange(KeyNoteDeleted, QString(), note->ID());
}

void TNotesDataText::DoDeleteTag(const std::shared_ptr<IData>& aSender)
{
    const auto tag = std::dynamic_pointer_cast<INoteTag>(aSender);
    if (!tag)
        return;
    RunProcedure(FDb, QStringLiteral("PNoteTag_Delete"), {tag->ID()});
    SignalChange(KeyTagDeleted, QString(), tag->ID());
}

void TNotesDataText::SignalChange(const QString& aKey, const QString& aText, int32_t aValue)
{
    FSigNoteChange->ChangeForKey(aKey, aText, aValue, nullptr);
}

void TNotesDataText::RemoteChange(const QString& aKey, const QString& aText, int32_t aValue)
{
    if (aKey == RemoteNoteChanged) {
        // The text lists the note's tag IDs; a note with a tag held here is shown again.
        for (const QString& entry : aText.split(QLatin1Char(','), Qt::KeepEmptyParts)) {
            // With the text "3,7," and just tag 7 held here, 3 finds no match and 7 triggers the
            // reload. The return after the first match keeps a note that shares several tags from
            // being loaded repeatedly.
            bool whole = false;
            const int32_t tagID = entry.toInt(&whole);
            if (!whole)
                continue;
            for (const auto& tag : FNotesManager->Tags())
                if (tag->ID() == tagID) {
                    LoadNote(*FNotesManager, aValue);
                    FNotesManager->DataSource().DataChanged();
                    return;
                }
        }
    } else if (aKey == RemoteNoteDeleted) {
        FNotesManager->RemoveNote(aValue);
    } else if (aKey == RemoteTagChanged) {
        std::shared_ptr<INoteTag> tag = FNotesManager->GetTag(aValue);
        if (!tag) {
            tag = std::make_shared<TNoteTag>();
            // LoadTag finds the row by the tag's ID, so an unknown tag gets the ID before it is
            // loaded.
            tag->SetID(aValue);
            FNotesManager->AddTag(tag);
        }
        LoadTag(*tag);
        if (FTagChanged)
            FTagChanged(tag);
    } else if (aKey == RemoteTagDeleted) {
        // RemoveTag runs whether or not a handler is set. The handler hears of the deletion only
        // if the tag was held here.
        if (FNotesManager->RemoveTag(aValue) && FTagDeleted)
            FTagDeleted(aValue);
    }
}

int32_t TNotesDataText::InsertTag(const QString& aName, int32_t aModule)
{
    auto tag = std::make_shared<TNoteTag>();
    tag->SetName(aName);
    tag->SetModule(aModule);
    // DoSaveTag writes a tag only when it is dirty, so the setters above must have marked it;
    // otherwise no row would be added and 0 would be returned. Other listeners learn of the tag
    // through the signal sent there.
    DoSaveTag(tag);
    return tag->ID();
}

void TNotesDataText::InsertTextNote(const QString& aTitle, const QString& aText,
                                    const QList<int32_t>& aTagIds, const QString& aCreatingUser)
{
    auto user = FUserService->GetUser(aCreatingUser);
    // An unknown user stops the call before the transaction begins, so no note is stored without
    // its creator.
    if (!user)
        throw EMvException(QStringLiteral("There is no user %1").arg(aCreatingUser));
    TNote note;
    note.SetTitle(aTitle);
    note.Data()->SetValue(aText);
    note.SetUserCreate(std::move(user));
    for (const int32_t id : aTagIds) {
        auto tag = std::make_shared<TNoteTag>();
        // These tags carry only an ID, which is all that the link rows and the signal text need.
        tag->SetID(id);
        note.Tags().append(tag);
    }
    // This transaction joins the note and its further links into one step. The routine behind
    // InsertNote begins another one inside it.
    TDbTransaction transaction(FDb);
    InsertNote(note);
    // The loop starts at 1 because the routine has already linked the first tag: for tags 4, 9 and
    // 12 it linked 4, and the loop adds 9 and 12. An empty list does not get this far, since
    // InsertNote raises an error for it.
    for (qsizetype i = 1; i < aTagIds.size(); ++i)
        FDb.Execute(QStringLiteral("INSERT INTO \"PNotesTagsLink\" (\"NoteID\", \"NoteTagID\") "
                                   "VALUES (?, ?)"),
                    {note.ID(), aTagIds.at(i)});
    transaction.Commit();
    // Sent after the commit, so that a listener who reads the note at once finds it with all its
    // tags.
    SignalChange(KeyNoteSaved, TagList(note), note.ID());
}

void RegisterNotesStore(TContainer& aContainer)
{
    // Transient means that every request gets a store of its own, with its own manager, signal
    // client and locks. The default database is looked up when a store is created, not at
    // registration, so registering does not need one.
    aContainer.RegisterType<IQvNotesUpgradeStore, TNotesDataText>().AsTransient().DelegateTo([] {
        return std::make_shared<TNotesDataText>(TMvStoredRoutineManager::DefaultDatabase());
    });
}
