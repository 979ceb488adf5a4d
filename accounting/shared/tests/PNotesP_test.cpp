#include "accounting/shared/PNotesP.h"
#include "accounting/shared/tests/SharedTestSupport.h"
#include "core/app/Qv.Service.ActiveModuleProvider.h"
#include "core/base/MvExcept.h"
#include "testing/QvTest.h"

namespace {

std::unique_ptr<TNoteUser> User(int32_t aID)
{
    return std::make_unique<TNoteUser>(TNoteUser{aID, QStringLiteral("user%1").arg(aID)});
}

std::shared_ptr<TNoteTag> Tag(int32_t aID)
{
    auto tag = std::make_shared<TNoteTag>();
    tag->Load(aID, QStringLiteral("tag%1").arg(aID), 1);
    return tag;
}

TEST(NoteRtf, TitleAndBodyAreEscapedForRtf)
{
    const struct
    {
        QString Text;
        QString Rtf;
    } cases[] = {
        {QStringLiteral("Caf\u00e9"), "Caf\\u233?"},
        {QStringLiteral("Stop\uff01"), "Stop\\u-255?"},
        {"Shed {north} \\ yard", "Shed \\{north\\} \\\\ yard"},
        {"\\par injected", "\\\\par injected"},
        {"plain text", "plain text"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringToRtf(c.Text), c.Rtf) << c.Text.toStdString();
}

TEST(NoteRtf, TheListShowsTheTitleAndTheBodyInGrey)
{
    TNote note;
    note.SetTitle("Fences {west}");
    EXPECT_EQ(TNotesDataSource::NoteRtf(note),
              "{\\rtf3{\\colortbl ;\\red165\\green165\\blue165;}\\pard Fences \\{west\\}\\par}")
        << "no grey part without a body";
    note.Data()->SetValue("Fix gate");
    EXPECT_EQ(TNotesDataSource::NoteRtf(note),
              "{\\rtf3{\\colortbl ;\\red165\\green165\\blue165;}\\pard Fences \\{west\\} \\cf1 - "
              "Fix gate \\cf0\\par}");
}

TEST(Note, TagIDsEndEachIDWithAColon)
{
    TNote note;
    EXPECT_EQ(note.TagIDs(), "");
    note.Tags() << Tag(3) << Tag(7);
    EXPECT_EQ(note.TagIDs(), "3:7:");
    EXPECT_EQ(TNotesDataSource::Value(note, TNotesDataSource::hTagIDs).toString(), "3:7:");
    EXPECT_EQ(note.DataTypeName(), "string");
}

TEST(Note, OnlyRealChangesMakeALoadedNoteDirtyButAnyNameMakesATagDirty)
{
    TNote note;
    note.Data()->Load("body");
    note.Load(5, "Title", 0, 45000, User(2), User(1));
    EXPECT_FALSE(note.Dirty());
    note.SetTitle("Title");
    note.SetUserModify(User(2));
    EXPECT_FALSE(note.Dirty()) << "same title, same modifying user";
    note.Data()->SetValue("body");
    EXPECT_FALSE(note.Dirty());
    note.SetUserModify(User(3));
    EXPECT_TRUE(note.Dirty());

    TNote retitled;
    retitled.Load(6, "Title", 0, 45000, User(2), User(1));
    retitled.SetTitle("Other");
    EXPECT_TRUE(retitled.Dirty());

    TNote bodyChanged;
    bodyChanged.Load(7, "Title", 0, 45000, nullptr, User(1));
    bodyChanged.Data()->SetValue("new body");
    EXPECT_TRUE(bodyChanged.Dirty());
    TNote firstUser;
    firstUser.Load(8, "Title", 0, 45000, nullptr, User(1));
    firstUser.SetUserModify(User(1));
    EXPECT_TRUE(firstUser.Dirty()) << "no modifying user was set before";

    auto tag = Tag(4);
    EXPECT_FALSE(tag->Dirty());
    tag->SetName(tag->Name());
    EXPECT_TRUE(tag->Dirty());
    tag->SetModule(3);
    tag->SetID(9);
    tag->Load(9, "x", 3);
    EXPECT_FALSE(tag->Dirty());
}

TEST(NotesDataSource, TheDateColumnFallsBackToTheCreationTime)
{
    TNotesDataSource source;
    auto created = std::make_shared<TNote>();
    created->Load(1, "A", 0, TDateTime::EncodeDate(2011, 3, 1), nullptr, User(1));
    auto changed = std::make_shared<TNote>();
    changed->Load(2, "B", TDateTime::EncodeDate(2011, 4, 2), TDateTime::EncodeDate(2011, 3, 1),
                  nullptr, User(1));
    source.SetNotes({created, changed});
    ASSERT_EQ(source.rowCount(), 2);
    EXPECT_EQ(source.data(source.index(0, 1)).toDateTime().date(), QDate(2011, 3, 1));
    EXPECT_EQ(source.data(source.index(1, 1)).toDateTime().date(), QDate(2011, 4, 2));

    EXPECT_TRUE(source.setData(source.index(0, 0), "Renamed"));
    EXPECT_EQ(created->Title(), "Renamed");
    EXPECT_FALSE(source.setData(source.index(0, 2), "9:"));
    EXPECT_FALSE(source.flags(source.index(0, 1)) & Qt::ItemIsEditable);
}

class TUsers : public INotesUserService
{
public:
    std::unique_ptr<TNoteUser> GetUser(int32_t aUserID) override
    {
        return aUserID > 0 ? User(aUserID) : nullptr;
    }
    std::unique_ptr<TNoteUser> GetUser(const QString&) override { return nullptr; }
    int32_t LoggedInUserID() override { return 4; }
};

TEST(NotesManager, ANewTagIsStoredGrantedToTheRoleAndListed)
{
    auto grants = std::make_shared<TGrantsRecorder>();
    auto module =
        std::make_shared<TQvActiveModuleProvider>([] { return TQuorvelModules::qmOstrel; });
    TNotesManager manager(std::make_shared<TUsers>(), grants, module);
    manager.SetSaveTag([](const std::shared_ptr<IData>& aSender) {
        std::dynamic_pointer_cast<INoteTag>(aSender)->SetID(31);
    });
    EXPECT_EQ(manager.AddNewTag("Fencing"), 0);
    ASSERT_NE(manager.GetTag(31), nullptr);
    EXPECT_EQ(manager.GetTag(31)->Module(), int32_t(TQuorvelModules::qmOstrel));
    EXPECT_EQ(grants->Grants, QStringList{"65/31/1"});
    EXPECT_EQ(manager.GetTag(32), nullptr);
}

TEST(NotesManager, WithoutAGrantTheAccessControlsHooksGrant)
{
    QStringList grants;
    TSharedUacHooks hooks;
    hooks.AddPermissionToDataForCurrentRole = [&](int32_t aItem, int32_t aValue, int32_t aTypes) {
        grants << QStringLiteral("%1/%2/%3").arg(aItem).arg(aValue).arg(aTypes);
    };
    SetSharedUacHooks(hooks);
    TNotesManager manager(std::make_shared<TUsers>());
    manager.SetSaveTag([](const std::shared_ptr<IData>& aSender) {
        std::dynamic_pointer_cast<INoteTag>(aSender)->SetID(8);
    });
    manager.AddNewTag("Dams");
    SetSharedUacHooks({});
    EXPECT_EQ(grants, QStringList{"65/8/1"});
}

TEST(NotesManager, ANewNoteIsListedOnlyOnceStored)
{
    TNotesManager manager(std::make_shared<TUsers>(), std::make_shared<TGrantsRecorder>());
    bool fail = true;
    std::shared_ptr<INote> saved;
    manager.SetSaveNote([&](const std::shared_ptr<IData>& aSender) {
        saved = std::dynamic_pointer_cast<INote>(aSender);
        if (fail)
            throw EMvException("store refused");
        saved->SetID(12);
    });
    EXPECT_THROW(manager.AddNewNote("Spray", Tag(3)), EMvException);
    EXPECT_EQ(manager.Notes().size(), 0);
    fail = false;
    EXPECT_EQ(manager.AddNewNote("Spray", Tag(3)), 0);
    ASSERT_EQ(manager.GetNote(12), saved);
    EXPECT_EQ(saved->Title(), "Spray");
    EXPECT_EQ(saved->TagIDs(), "3:");
    ASSERT_NE(saved->UserCreate(), nullptr);
    EXPECT_EQ(saved->UserCreate()->UserID, 4) << "created by the logged-in user";
    EXPECT_EQ(manager.DataSource().rowCount(), 1);
    EXPECT_TRUE(manager.RemoveNote(12));
    EXPECT_FALSE(manager.RemoveNote(12));
    EXPECT_EQ(manager.DataSource().rowCount(), 0);
}

} // namespace
