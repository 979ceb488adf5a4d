#pragma once

// Connects the notes in memory to the dataset: loads and stores notes and tags through the
// dataset's routines, locks a note's row while it is edited, and keeps the programs that have
// the dataset open in step through the relayed note signals. It is also the store the data
// upgrade takes old note files into.

#include "accounting/shared/PNotesP.h"
#include "datasets/PDataUpgradeNotesD.h"

#include <QHash>
#include <memory>

class TContainer;
class TDbDatabase;
class TDbTable;
class TNewSignalClient;

// The bodies of the notes' routines; registering again changes nothing.
void RegisterNotesRoutines();

class INotesData
{
public:
    virtual ~INotesData() = default;
    virtual std::shared_ptr<INotesManager> NotesManager() const = 0;
    virtual void LoadNotes(INotesManager& aManager) = 0;
    virtual void LoadTags(INotesManager& aManager) = 0;
    virtual void LoadTag(INoteTag& aTag) = 0;
    virtual void LoadAll(const std::shared_ptr<IData>& aSender) = 0;
    virtual void LockNote(const INote& aNote) = 0;
    virtual void UnlockNote(const INote& aNote) = 0;
    virtual void DoSaveNote(const std::shared_ptr<IData>& aSender) = 0;
    virtual void DoSaveTag(const std::shared_ptr<IData>& aSender) = 0;
    virtual void DoDeleteTag(const std::shared_ptr<IData>& aSender) = 0;
    virtual void DoDeleteNote(const std::shared_ptr<IData>& aSender) = 0;
    virtual void DoLockNote(const std::shared_ptr<IData>& aSender) = 0;
    virtual void DoUnlockNote(const std::shared_ptr<IData>& aSender) = 0;
    virtual const TIntNotifyEvent& TagDeleted() const = 0;
    virtual void SetTagDeleted(TIntNotifyEvent aValue) = 0;
    virtual const TINotifyEvent& TagChanged() const = 0;
    virtual void SetTagChanged(TINotifyEvent aValue) = 0;
};

class TNotesDataText : public INotesData, public IQvNotesUpgradeStore
{
public:
    // Without a user service the dataset's users are read; without a grant the container's,
    // else the access control's hooks, are used.
    explicit TNotesDataText(TDbDatabase& aDatabase,
                            std::shared_ptr<INotesUserService> aUserService = nullptr,
                            std::shared_ptr<IDataPermissionGrant> aGrant = nullptr);
    ~TNotesDataText() override;
    TNotesDataText(const TNotesDataText&) = delete;
    TNotesDataText& operator=(const TNotesDataText&) = delete;

    std::shared_ptr<INotesManager> NotesManager() const override { return FNotesManager; }
    // Appends every note, with its own tags, to what the manager holds.
    void LoadNotes(INotesManager& aManager) override;
    void LoadTags(INotesManager& aManager) override;
    void LoadTag(INoteTag& aTag) override;
    void LoadAll(const std::shared_ptr<IData>& aSender) override;
    // Loads the note again, or adds it when the manager does not hold it.
    void LoadNote(INotesManager& aManager, int32_t aNoteID);
    // Holds the row's record lock until the note is unlocked; raises the engine's lock error
    // while another connection holds it. A note without a row changes nothing.
    void LockNote(const INote& aNote) override;
    void UnlockNote(const INote& aNote) override;
    // A note without a title takes the first four words of its text. Stores a changed note
    // (a new one needs a tag) and announces "v6NCS" with the note's tag IDs, stored or not.
    void DoSaveNote(const std::shared_ptr<IData>& aSender) override;
    void DoSaveTag(const std::shared_ptr<IData>& aSender) override;
    void DoDeleteTag(const std::shared_ptr<IData>& aSender) override;
    void DoDeleteNote(const std::shared_ptr<IData>& aSender) override;
    void DoLockNote(const std::shared_ptr<IData>& aSender) override;
    void DoUnlockNote(const std::shared_ptr<IData>& aSender) override;
    const TIntNotifyEvent& TagDeleted() const override { return FTagDeleted; }
    void SetTagDeleted(TIntNotifyEvent aValue) override { FTagDeleted = std::move(aValue); }
    const TINotifyEvent& TagChanged() const override { return FTagChanged; }
    void SetTagChanged(TINotifyEvent aValue) override { FTagChanged = std::move(aValue); }

    // The data upgrade's notes.
    int32_t InsertTag(const QString& aName, int32_t aModule) override;
    // Raises EMvException when the dataset has no user of that name.
    void InsertTextNote(const QString& aTitle, const QString& aText, const QList<int32_t>& aTagIds,
                        const QString& aCreatingUser) override;

    // The text of "v6NCS": each tag's ID followed by a comma.
    static QString TagList(const INote& aNote);

private:
    void SignalChange(const QString& aKey, const QString& aText, int32_t aValue);
    void RemoteChange(const QString& aKey, const QString& aText, int32_t aValue);
    void InsertNote(INote& aNote);
    void UpdateNote(INote& aNote);
    std::shared_ptr<INoteTag> NewLoadedTag(int32_t aID, const QString& aName, int32_t aModule);
    void LoadNoteTags(INote& aNote);
    // The manager's callbacks and the notes' and tags' callbacks, which do nothing once the
    // store is gone.
    TINotifyEvent Callback(void (TNotesDataText::*aOperation)(const std::shared_ptr<IData>&));

    TDbDatabase& FDb;
    std::shared_ptr<INotesUserService> FUserService;
    std::shared_ptr<TNotesManager> FNotesManager;
    std::unique_ptr<TNewSignalClient> FSigNoteChange;
    TIntNotifyEvent FTagDeleted;
    TINotifyEvent FTagChanged;
    // One cursor on "PNotes" per locked note, holding that row's lock.
    QHash<int32_t, std::shared_ptr<TDbTable>> FLockedNotes;
    std::shared_ptr<TNotesDataText*> FSelf;
};

// Registers the store as the data upgrade's notes store, on the open dataset's database.
void RegisterNotesStore(TContainer& aContainer);
