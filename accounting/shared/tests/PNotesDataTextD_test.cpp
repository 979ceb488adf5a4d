#include "accounting/shared/PNotesDataTextD.h"
#include "accounting/tests/support/LedgerTestSupport.h"
#include "core/base/RtlExcept.h"
#include "core/signals/mvSignalClient.h"
#include "platform/ioc/IocContainer.h"

#include <QDir>
#include <QSqlQuery>

namespace {

// What the store announced, as "key|text|value".
class TSignalSpy
{
public:
    TSignalSpy()
    {
        fClient.SetOnSignalChange([this](TNewSignalClient*, const QString& aKey,
                                         const QString& aText, int32_t aValue, const TObjectPtr&) {
            Seen << QStringLiteral("%1|%2|%3").arg(aKey, aText).arg(aValue);
        });
        for (const char* key : {"v6NCS", "v6NDS", "v6NTC", "v6NTD"})
            fClient.RegisterKey(QLatin1String(key));
    }
    // Raises what another program's relay would.
    void Remote(const QString& aKey, const QString& aText, int32_t aValue)
    {
        fClient.ChangeForKey(aKey, aText, aValue, nullptr);
    }
    QStringList Seen;

private:
    TNewSignalClient fClient;
};

class NotesStoreTest : public TLedgerTest
{
protected:
    void SetUp() override
    {
        TLedgerTest::SetUp();
        if (IsSkipped())
            return;
        CreateTables({"User", "PNotes", "PNoteDataText", "PNoteTags", "PNotesTagsLink"});
        QSqlQuery admin = fDb->Execute(
            QStringLiteral("SELECT \"UserID\" FROM \"User\" WHERE \"UserName\" = 'Admin'"));
        ASSERT_TRUE(admin.next()) << "the template holds the administrator";
        fAdminID = admin.value(0).toInt();
    }

    int32_t NewTag(TNotesDataText& aStore, const QString& aName)
    {
        auto& manager = *aStore.NotesManager();
        return manager.Tags().at(manager.AddNewTag(aName))->ID();
    }

    std::shared_ptr<TNote> NewNote(TNotesDataText& aStore, const QString& aTitle,
                                   const QString& aBody, const QList<int32_t>& aTagIDs)
    {
        auto note = std::make_shared<TNote>();
        note->SetTitle(aTitle);
        note->Data()->SetValue(aBody);
        note->SetUserCreate(std::make_unique<TNoteUser>(TNoteUser{fAdminID, "Admin"}));
        for (const int32_t id : aTagIDs)
            note->Tags() << aStore.NotesManager()->GetTag(id);
        note->SetSave(aStore.NotesManager()->SaveNote());
        note->SetDelete(aStore.NotesManager()->DeleteNote());
        return note;
    }

    QStringList Column(const QString& aSql, const QVariantList& aValues = {})
    {
        QSqlQuery q = fDb->Execute(aSql, aValues);
        QStringList values;
        while (q.next())
            values << q.value(0).toString();
        return values;
    }

    int32_t fAdminID = 0;
};

TEST_P(NotesStoreTest, ANewNoteIsStoredWithItsFirstTagAndReadsBackUnchanged)
{
    TNotesDataText store(*fDb);
    TSignalSpy spy;
    const int32_t water = NewTag(store, "Water");
    const int32_t fencing = NewTag(store, "Fencing");
    auto note = NewNote(store, "Shed {north} \\ yard", "Fix the {gate}", {water, fencing});
    note->Save()(note);

    ASSERT_GT(note->ID(), 0);
    EXPECT_GT(note->Created(), 0);
    EXPECT_EQ(spy.Seen.last(),
              QStringLiteral("v6NCS|%1,%2,|%3").arg(water).arg(fencing).arg(note->ID()));
    EXPECT_EQ(spy.Seen.first(), QStringLiteral("v6NTC||%1").arg(water));
    EXPECT_EQ(
        Column("SELECT \"NoteTagID\" FROM \"PNotesTagsLink\" WHERE \"NoteID\" = ?", {note->ID()}),
        QStringList{QString::number(water)})
        << "the first tag goes with the insert";

    auto other = Connect();
    TNotesDataText reader(*other);
    reader.LoadAll(nullptr);
    ASSERT_EQ(reader.NotesManager()->Notes().size(), 1);
    const auto read = reader.NotesManager()->GetNote(note->ID());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Title(), "Shed {north} \\ yard");
    EXPECT_EQ(read->Data()->Value(), "Fix the {gate}");
    EXPECT_FALSE(read->Dirty());
    EXPECT_EQ(read->TagIDs(), QStringLiteral("%1:").arg(water));
    ASSERT_NE(read->UserCreate(), nullptr);
    EXPECT_EQ(read->UserCreate()->UserName, "Admin");
    EXPECT_EQ(
        reader.NotesManager()->DataSource().data(reader.NotesManager()->DataSource().index(0, 0)),
        "{\\rtf3{\\colortbl ;\\red165\\green165\\blue165;}\\pard Shed \\{north\\} \\\\ yard "
        "\\cf1 - Fix the \\{gate\\} \\cf0\\par}");
    EXPECT_EQ(reader.NotesManager()->Tags().size(), 2);
}

TEST_P(NotesStoreTest, ANoteWithoutTitleTakesTheFirstFourWordsOfItsText)
{
    TNotesDataText store(*fDb);
    const int32_t tag = NewTag(store, "Jobs");
    auto note = NewNote(store, QString(), "Plough north paddock before rain arrives", {tag});
    store.DoSaveNote(note);
    EXPECT_EQ(note->Title(), "Plough north paddock before");
    EXPECT_EQ(Column("SELECT \"Title\" FROM \"PNotes\" WHERE \"NoteID\" = ?", {note->ID()}),
              QStringList{"Plough north paddock before"});

    // A text that does not begin with a word leaves the title empty, which a note cannot be
    // stored with.
    auto untitled = NewNote(store, QString(), "...then the rest", {tag});
    EXPECT_THROW(store.DoSaveNote(untitled), EDbError);
    EXPECT_EQ(untitled->Title(), "");
    EXPECT_EQ(untitled->ID(), 0);
    EXPECT_EQ(Count("PNotes"), 1);
}

TEST_P(NotesStoreTest, OnlyAChangedNoteIsStoredAgainButEverySaveIsAnnounced)
{
    TNotesDataText store(*fDb);
    TSignalSpy spy;
    const int32_t tag = NewTag(store, "Jobs");
    store.DoSaveNote(NewNote(store, "Drench", "weaners", {tag}));

    auto loadedDb = Connect();
    TNotesDataText loaded(*loadedDb);
    loaded.LoadAll(nullptr);
    const auto note = loaded.NotesManager()->Notes().first();
    spy.Seen.clear();
    note->Save()(note);
    EXPECT_EQ(spy.Seen, QStringList{QStringLiteral("v6NCS|%1,|%2").arg(tag).arg(note->ID())});
    EXPECT_EQ(Column("SELECT \"LastUpdated\" FROM \"PNotes\""), QStringList{QString()})
        << "a clean note is not written";

    note->Data()->SetValue("weaners and hoggets");
    note->Save()(note);
    EXPECT_GT(static_cast<ILastUpdated&>(dynamic_cast<TNote&>(*note)).LastUpdated(), 0);
    ASSERT_NE(note->UserModify(), nullptr);
    EXPECT_EQ(note->UserModify()->UserID, fAdminID);
    EXPECT_EQ(Column("SELECT \"Data\" FROM \"PNoteDataText\""), QStringList{"weaners and hoggets"});
    EXPECT_EQ(Column("SELECT \"UserIDModify\" FROM \"PNotes\""),
              QStringList{QString::number(fAdminID)});
}

TEST_P(NotesStoreTest, ANewNoteWithoutTagsIsRefusedBeforeAnythingIsStored)
{
    TNotesDataText store(*fDb);
    TSignalSpy spy;
    auto note = NewNote(store, "Orphan", "text", {});
    EXPECT_THROW(store.DoSaveNote(note), EListError);
    EXPECT_EQ(note->ID(), 0);
    EXPECT_EQ(Count("PNotes"), 0);
    EXPECT_TRUE(spy.Seen.isEmpty());
}

TEST_P(NotesStoreTest, RemoteChangesReachTheManager)
{
    TNotesDataText here(*fDb);
    const int32_t held = NewTag(here, "Held");
    auto note = NewNote(here, "Before", "text", {held});
    here.DoSaveNote(note);
    here.NotesManager()->SetNotes({});
    here.NotesManager()->SetTags({});
    here.LoadAll(nullptr);

    auto otherDb = Connect();
    TNotesDataText there(*otherDb);
    there.LoadAll(nullptr);
    const auto theirs = there.NotesManager()->GetNote(note->ID());
    theirs->SetTitle("After");
    there.DoSaveNote(theirs);

    TSignalSpy relay;
    relay.Remote("rNC", "x,,abc", note->ID());
    EXPECT_EQ(here.NotesManager()->GetNote(note->ID())->Title(), "Before")
        << "no whole number names a tag held here";
    relay.Remote("rNC", QStringLiteral("%1,%2,").arg(held + 100).arg(held), note->ID());
    EXPECT_EQ(here.NotesManager()->GetNote(note->ID())->Title(), "After");
    EXPECT_EQ(here.NotesManager()->Notes().size(), 1);

    const int32_t fresh = NewTag(there, "Fresh");
    std::shared_ptr<INoteTag> changed;
    here.SetTagChanged([&](const std::shared_ptr<IData>& aTag) {
        changed = std::dynamic_pointer_cast<INoteTag>(aTag);
    });
    relay.Remote("rNTC", QString(), fresh);
    ASSERT_NE(here.NotesManager()->GetTag(fresh), nullptr);
    EXPECT_EQ(here.NotesManager()->GetTag(fresh)->Name(), "Fresh");
    EXPECT_EQ(changed, here.NotesManager()->GetTag(fresh));

    QList<int32_t> deletedTags;
    here.SetTagDeleted([&](int32_t aID) { deletedTags << aID; });
    relay.Remote("rNTD", QString(), fresh);
    relay.Remote("rNTD", QString(), 9999);
    EXPECT_EQ(here.NotesManager()->GetTag(fresh), nullptr);
    EXPECT_EQ(deletedTags, QList<int32_t>{fresh});

    relay.Remote("rND", QString(), 9999);
    EXPECT_EQ(here.NotesManager()->Notes().size(), 1);
    relay.Remote("rND", QString(), note->ID());
    EXPECT_EQ(here.NotesManager()->Notes().size(), 0);
}

TEST_P(NotesStoreTest, LoadingANoteAgainKeepsOneCopyOfEachTag)
{
    TNotesDataText store(*fDb);
    const int32_t a = NewTag(store, "A");
    const int32_t b = NewTag(store, "B");
    auto note = NewNote(store, "Twice", "text", {a});
    store.DoSaveNote(note);
    fDb->Execute(QStringLiteral("INSERT INTO \"PNotesTagsLink\" (\"NoteID\", \"NoteTagID\") "
                                "VALUES (?, ?)"),
                 {note->ID(), b});
    auto& manager = *store.NotesManager();
    store.LoadNote(manager, note->ID());
    store.LoadNote(manager, note->ID());
    ASSERT_EQ(manager.Notes().size(), 1);
    EXPECT_EQ(manager.Notes().first()->TagIDs(), QStringLiteral("%1:%2:").arg(a).arg(b));
}

TEST_P(NotesStoreTest, AnEditedNoteIsLockedAgainstOtherConnections)
{
    TNotesDataText store(*fDb);
    auto note = NewNote(store, "Locked", "text", {NewTag(store, "Jobs")});
    store.DoSaveNote(note);

    auto otherDb = Connect();
    TNotesDataText other(*otherDb);
    store.DoLockNote(note);
    EXPECT_THROW(other.LockNote(*note), EDbLockError);
    store.UnlockNote(*note);
    EXPECT_NO_THROW(other.LockNote(*note));
    other.UnlockNote(*note);
    other.UnlockNote(*note);

    auto missing = std::make_shared<TNote>();
    missing->SetID(9999);
    EXPECT_NO_THROW(store.LockNote(*missing));
    EXPECT_NO_THROW(other.LockNote(*missing));
}

// A note's user is found by name in either letter case, in every script, on both engines.
TEST_P(NotesStoreTest, UsersAreFoundByNameInEitherCase)
{
    int32_t id = 100;
    for (const char* name : {"Jürgen", "Ōtaki", "İ", "I"})
        fDb->Execute(
            QStringLiteral("INSERT INTO \"User\" (\"UserID\", \"UserName\", \"GivenName\", "
                           "\"Surname\", \"Password\") VALUES (?, ?, '', '', '')"),
            {++id, QString::fromUtf8(name)});
    const struct
    {
        const char* Typed;
        const char* Found; // "": nobody
    } cases[] = {{"JÜRGEN", "Jürgen"}, {"ōtaki", "Ōtaki"}, {"İ", "İ"},
                 {"i", "I"},           {"ı", ""},          {"ADMIN", "Admin"}};
    TDatasetNotesUserService users(*fDb);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        const auto user = users.GetUser(QString::fromUtf8(c.Typed));
        EXPECT_EQ(QString::fromUtf8(c.Found), user ? user->UserName : QString());
    }
}

TEST_P(NotesStoreTest, DeletingANoteOrTagTakesItsRowsAndIsAnnounced)
{
    TNotesDataText store(*fDb);
    const int32_t keep = NewTag(store, "Keep");
    const int32_t drop = NewTag(store, "Drop");
    auto gone = NewNote(store, "Gone", "text", {keep});
    auto kept = NewNote(store, "Kept", "text", {drop});
    store.DoSaveNote(gone);
    store.DoSaveNote(kept);
    TSignalSpy spy;
    store.DoDeleteNote(gone);
    store.DoDeleteTag(store.NotesManager()->GetTag(drop));
    EXPECT_EQ(spy.Seen, (QStringList{QStringLiteral("v6NDS||%1").arg(gone->ID()),
                                     QStringLiteral("v6NTD||%1").arg(drop)}));
    EXPECT_EQ(Column("SELECT \"Title\" FROM \"PNotes\""), QStringList{"Kept"});
    EXPECT_EQ(Column("SELECT \"NoteID\" FROM \"PNoteDataText\""),
              QStringList{QString::number(kept->ID())});
    EXPECT_EQ(Count("PNotesTagsLink"), 0);
    EXPECT_EQ(Column("SELECT \"Name\" FROM \"PNoteTags\""), QStringList{"Keep"});
}

TEST_P(NotesStoreTest, TheNotesUpgradeTakesOldNoteFilesIntoTheStore)
{
    const QString folder = QvTest::TempPath("notepad");
    QDir().mkpath(folder);
    QvTest::WriteFile(QDir(folder).filePath("Dam {old}.txt"), "Dam wall \\ leaks");
    QvTest::WriteFile(QDir(folder).filePath("Fences.txt"), "Caf\xc3\xa9 paddock");
    auto store = std::make_shared<TNotesDataText>(*fDb);
    TSignalSpy spy;
    QString error;
    EXPECT_TRUE(TNoteUpgrade(store).UpgradeNotepad(folder, error)) << error.toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{"Dam {old}.V5_Note", "Fences.V5_Note"}));

    auto readerDb = Connect();
    TNotesDataText reader(*readerDb);
    reader.LoadAll(nullptr);
    const TNoteList& notes = reader.NotesManager()->Notes();
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes.at(0)->Title(), "Dam {old}");
    EXPECT_EQ(notes.at(0)->Data()->Value(), "Dam wall \\ leaks");
    EXPECT_EQ(notes.at(1)->Data()->Value(), QStringLiteral("Caf\u00e9 paddock"));
    EXPECT_EQ(notes.at(1)->Tags().size(), 1);
    EXPECT_EQ(notes.at(1)->Tags().first()->Name(), "Fences");
    EXPECT_EQ(notes.at(1)->Tags().first()->Module(), 1);
    EXPECT_EQ(notes.at(1)->UserCreate()->UserID, fAdminID);
    EXPECT_EQ(spy.Seen.filter("v6NCS").size(), 2);

    EXPECT_THROW(store->InsertTextNote("Nobody's", "text", {notes.at(0)->Tags().first()->ID()},
                                       "NoSuchUser"),
                 EMvException);
    EXPECT_EQ(Count("PNotes"), 2);
}

TEST_P(NotesStoreTest, AManagerKeptPastItsStoreNoLongerWrites)
{
    auto store = std::make_unique<TNotesDataText>(*fDb);
    auto note = NewNote(*store, "Kept", "text", {NewTag(*store, "Jobs")});
    const auto manager = store->NotesManager();
    store.reset();
    note->Data()->SetValue("changed");
    note->Save()(note);
    manager->Load()(nullptr);
    EXPECT_EQ(Count("PNotes"), 0);
    EXPECT_TRUE(manager->Notes().isEmpty());
}

TEST(NotesStoreRegistration, TheUpgradeFindsTheStoreInTheContainer)
{
    TContainer container;
    RegisterNotesStore(container);
    container.Build();
    EXPECT_TRUE(container.HasService<IQvNotesUpgradeStore>());
}

QV_ON_EACH_ENGINE(NotesStoreTest);

} // namespace
