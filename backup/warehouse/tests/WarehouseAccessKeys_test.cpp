/*
 * Writes enciphered key files into temporary folders and checks how they are read, ordered and
 * matched to an owner, and how a dataset is marked with an owner id. TWarehouseAccessKeys reads a
 * folder into an ordered list, and selection by mask or by the dataset's identity then takes
 * login, rights and filters from that list. TWarehouseKeyLogins answers similar questions for
 * callers that have only a folder or an owner's key name, and works on the program's own tokens
 * folder. Most tests write their files first and read the keys afterwards, because the list
 * reflects the folder as it was when read. Log lines and user questions are captured, so the tests
 * can count them.
 */
#include "backup/warehouse/Qv.Warehouse.AccessKeys.h"
#include "backup/warehouse/tests/WarehouseKeysTestSupport.h"

#include "core/base/MvWin32.h"
#include "core/crypto/Mv1wayEncrypt.h"
#include "core/crypto/MvCipherKeys.h"
#include "core/log/Qv.RuntimeErrors.h"
#include "datasets/Qv.DataIdent.h"
#include "testing/QvTest.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMap>

namespace {

// Eight characters that begin the names of the owner's own key files and also serve as the owner
// id stored in datasets.
const QString Owner = QStringLiteral("AB12CD34");

// The order of the members matters. Keys is built from Dir and holds a callback that appends to
// Log, so both are declared before it and are destroyed after it. Messages stands in for the user:
// it records the texts shown and the questions asked, and its Answer decides the reply.
class WarehouseKeysTest : public ::testing::Test
{
protected:
    QString Dir = QvTest::TempPath(QStringLiteral("home/TOKENS"));
    QStringList Log;
    TWarehouseAccessKeys Keys{TestKeyFiles(), Dir, Owner,
                              [this](const QString& line) { Log << line; }};
    TAnsweringMessagesScope Messages;
};

// Key files hold logins and passwords: on disk they are enciphered, written once for their owner
// alone, and read through memory.
TEST_F(WarehouseKeysTest, AKeyFileIsEncipheredForItsOwnerAndReadsBack)
{
    TTestKey key;
    key.OwnerID = Owner;
    key.Login = QStringLiteral("annelogin77");
    key.Password = QStringLiteral("s3cretpass");
    const QString path = WriteTestKey(Dir, Owner + QStringLiteral("251219101500A.TOK"), key);
    EXPECT_EQ(QvTest::FileMode(path) & 0777, 0600u);
    // The length is a whole number of 8-byte units, so short contents are padded. That is why
    // reading a request back has to remove the padding.
    EXPECT_EQ(QFileInfo(path).size() % 8, 0);
    // The search covers the whole temporary directory and not just the key file, so a clear
    // working copy left anywhere below it would be found as well.
    EXPECT_EQ(FilesHolding(QvTest::TempDir(), "annelogin77"), QStringList());
    EXPECT_EQ(FilesHolding(QvTest::TempDir(), "s3cretpass"), QStringList());
    const TToken read = TestKeyFiles().ReadToken(path);
    EXPECT_EQ(read.LoginID(), "annelogin77");
    EXPECT_EQ(read.LoginPass(), "s3cretpass");

    // A request's lines come back as they were given, without the cipher's padding.
    const TRequestLines lines{{"Filename", "REQAB12CD34202512191015JoSmithSon.TOK"},
                              {"RequesterName", "Zoë Brown"},
                              {"Comment1", "a=b"}};
    const QString request = QvTest::TempPath(QStringLiteral("home/REQ.TOK"));
    TestKeyFiles().WriteRequest(request, lines);
    // The lines include a non-ASCII name and a value that itself contains "=", so equality also
    // covers the text encoding and the separation of name from value.
    EXPECT_EQ(TestKeyFiles().ReadRequest(request), lines);
    EXPECT_EQ(FilesHolding(QvTest::TempDir(), "JoSmithSon"), QStringList());
}

// Reading the keys rewrites none of them, even when one cannot be read on the way.
TEST_F(WarehouseKeysTest, AReadThatFailsHalfwayLeavesEveryKeyFileAsItWas)
{
    TTestKey master;
    master.Type = QStringLiteral("MASTER");
    master.OwnerID = Owner;
    master.Login = QStringLiteral("masterlogin1");
    WriteTestKey(Dir, Owner + QStringLiteral("2512191015A1.TOK"), master);
    TTestKey old = master;
    // The contents differ from the accepted master key in the version alone, so the rejection
    // logged below can only be due to "001" where "002" is required.
    old.Version = QStringLiteral("001");
    WriteTestKey(Dir, QStringLiteral("ZZ99ZZ99251219101500A.TOK"), old);
    // The link's target does not exist, so this entry has a key file's name but cannot be opened.
    // It is the read that fails on the way.
    QFile::link(QvTest::TempPath(QStringLiteral("gone")), QDir(Dir).filePath("BROKEN.TOK"));
    QMap<QString, QByteArray> before;
    QMap<QString, QDateTime> modified;
    // Contents and modification times are both kept. Comparing bytes alone would miss a file that
    // was rewritten with the same contents.
    for (const QFileInfo& file : QDir(Dir).entryInfoList(QDir::Files)) {
        before.insert(file.fileName(), QvTest::ReadFile(file.filePath()));
        modified.insert(file.fileName(), file.lastModified());
    }

    Keys.ReadAccessKeys();

    // Of the three entries only the master key is accepted. The other two leave one log line each,
    // the unreadable one first, and neither stops the reading.
    ASSERT_EQ(Keys.FTokenArray().size(), 1);
    EXPECT_TRUE(Keys.FTokenFound());
    EXPECT_TRUE(Keys.FMasterTokenFound());
    ASSERT_EQ(Log.size(), 2) << Log.join('\n').toStdString();
    EXPECT_TRUE(Log.at(0).startsWith("Exception line 2539 PBackupH ")) << Log.at(0).toStdString();
    EXPECT_EQ(Log.at(1), "Invalid access key found: " + Dir +
                             "/ZZ99ZZ99251219101500A.TOK. Version 001 found. Version 002 "
                             "required.");
    // A name missing from the earlier snapshot yields an empty value here, so a new file with
    // contents would fail the comparison too.
    for (const QFileInfo& file : QDir(Dir).entryInfoList(QDir::Files)) {
        EXPECT_EQ(QvTest::ReadFile(file.filePath()), before.value(file.fileName()))
            << file.fileName().toStdString();
        EXPECT_EQ(file.lastModified(), modified.value(file.fileName()));
    }
    EXPECT_EQ(FilesHolding(QvTest::TempDir(), "masterlogin1"), QStringList());
}

TEST_F(WarehouseKeysTest, MasterKeysComeFirstThenTheLaterStampsOfATypeFirst)
{
    // The stamps are 250101091500 and 250101101500, so the Z1 key is the later one and has to
    // precede the Y2 key. Sorting by name would put them the other way round. The master key is
    // written last and still comes first.
    WriteTestKey(Dir, QStringLiteral("Y2Y2Y2Y2250101091500A.TOK"), {});
    WriteTestKey(Dir, QStringLiteral("Z1Z1Z1Z1250101101500A.TOK"), {});
    TTestKey master;
    master.Type = QStringLiteral("MASTER");
    WriteTestKey(Dir, Owner + QStringLiteral("2501011015AA.TOK"), master);
    Keys.ReadAccessKeys();
    QStringList order;
    for (const TTokenRec& key : Keys.FTokenArray())
        order << key.LongFilename;
    EXPECT_EQ(order, QStringList({Owner + "2501011015AA.TOK", "Z1Z1Z1Z1250101101500A.TOK",
                                  "Y2Y2Y2Y2250101091500A.TOK"}));
}

// Two guest keys of one owner: the later one's login is used, and both keys' filters.
TEST_F(WarehouseKeysTest, TheGuestKeyWithTheLaterStampSuppliesTheLogin)
{
    TTestKey first;
    first.OwnerID = QStringLiteral("EF56GH78");
    first.Login = QStringLiteral("older");
    first.Filter = QStringLiteral("BOOKA01\\*.QV");
    first.AllowBackup = QStringLiteral("false");
    WriteTestKey(Dir, QStringLiteral("EF56GH78BOOKA01251201101500A.TOK"), first);
    // The copy keeps the owner id, which makes the two files keys of one owner. Only login, filter
    // and the backup right differ.
    TTestKey second = first;
    second.Login = QStringLiteral("newer");
    second.Filter = QStringLiteral("BOOKA01\\F.QV");
    second.AllowBackup = QStringLiteral("true");
    WriteTestKey(Dir, QStringLiteral("EF56GH78BOOKA01251202101500B.TOK"), second);
    Keys.ReadAccessKeys();

    // The mask here is a bare owner id, while the next test passes a wildcard file name.
    // SelectKeyByMask accepts both.
    EXPECT_TRUE(Keys.SelectKeyByMask(QStringLiteral("EF56GH78")));
    EXPECT_EQ(Keys.FUserId(), "newer");
    EXPECT_TRUE(Keys.FAllowBackup());
    EXPECT_EQ(Keys.FOwnerKey(), "EF56GH78");
    // The filters of both keys are joined in list order: the key stamped 251202 comes first, then
    // the one stamped 251201. The login and the backup right come from the first of them alone.
    EXPECT_EQ(Keys.FFilterList(), QStringList({"BOOKA01\\F.QV", "BOOKA01\\*.QV"}));
    EXPECT_FALSE(Keys.SelectKeyByMask(QStringLiteral("NOBODY00")));
}

TEST_F(WarehouseKeysTest, AMasterKeyMatchingTheMaskWinsAtOnce)
{
    TTestKey master;
    master.Type = QStringLiteral("MASTER");
    master.OwnerID = Owner;
    master.Login = QStringLiteral("mine");
    master.Filter = QStringLiteral("*.QV");
    master.OldOwnerID1 = QStringLiteral("OLD00001");
    WriteTestKey(Dir, Owner + QStringLiteral("2501011015AA.TOK"), master);
    TTestKey guest;
    guest.OwnerID = Owner;
    guest.Login = QStringLiteral("theirs");
    guest.Filter = QStringLiteral("G\\*.QV");
    // The guest key carries the same owner id and a later stamp, 251202 against 250101. It would
    // win if the stamp decided before the type.
    WriteTestKey(Dir, Owner + QStringLiteral("BOOK01251202101500A.TOK"), guest);
    Keys.ReadAccessKeys();

    EXPECT_TRUE(Keys.SelectKeyByMask(Owner + QStringLiteral("*.TOK")));
    EXPECT_EQ(Keys.FUserId(), "mine");
    EXPECT_EQ(Keys.FOldOwnerID(1), "OLD00001");
    // With a master key the filters are not joined: the guest's "G\*.QV" is absent although its
    // file also matches the mask.
    EXPECT_EQ(Keys.FFilterList(), QStringList({"*.QV"}));
    // A former owner id still finds the key, and case is ignored: "old00001" matches OLD00001 at
    // index 0. No match gives -1, so 0 must not be taken for a failure.
    EXPECT_EQ(Keys.FindOwnerKey(QStringLiteral("old00001")), 0);
    EXPECT_EQ(Keys.ListOwnerKeys(Owner), (QList<int>{0, 1}));
    EXPECT_EQ(Keys.FindOwnerKey(QStringLiteral("NOBODY00")), -1);
}

TEST_F(WarehouseKeysTest, CredentialsFollowWhoseDataItIs)
{
    TTestKey master;
    master.Type = QStringLiteral("MASTER");
    master.OwnerID = Owner;
    master.Login = QStringLiteral("mine");
    WriteTestKey(Dir, Owner + QStringLiteral("2501011015AA.TOK"), master);
    TTestKey guest;
    guest.OwnerID = QStringLiteral("EF56GH78");
    guest.Login = QStringLiteral("theirs");
    WriteTestKey(Dir, QStringLiteral("EF56GH78BOOK01251202101500A.TOK"), guest);
    Keys.ReadAccessKeys();
    TDataIdentification identity;
    const Tmv1WayEncrypt oneWay(TMvCipherKeys::LoadFromFile(QStringLiteral(QV_TEST_KEYS_FILE)));
    // This callback reports a failed save. The identities below already carry an owner id, so
    // IdentifyDataset has to succeed without relying on it.
    const auto noSave = [](TDataIdentification&) { return false; };

    identity.SetOwnerID(Owner);
    ASSERT_TRUE(Keys.IdentifyDataset(identity, true, oneWay, noSave));
    EXPECT_TRUE(Keys.ChooseCredentials());
    EXPECT_TRUE(Keys.FIsOwner());
    EXPECT_EQ(Keys.FUserId(), "mine");

    identity.SetOwnerID(QStringLiteral("EF56GH78"));
    // The second argument is true for a backup and false for a restore. Data that already has an
    // owner id is identified in either case.
    ASSERT_TRUE(Keys.IdentifyDataset(identity, false, oneWay, noSave));
    EXPECT_TRUE(Keys.ChooseCredentials());
    EXPECT_FALSE(Keys.FIsOwner());
    EXPECT_EQ(Keys.FUserId(), "theirs");

    identity.SetOwnerID(QStringLiteral("STRANGER"));
    // Identification and credentials are separate steps. A dataset of an unknown owner is
    // identified, because it has an owner id, but no key matches and ChooseCredentials returns
    // false.
    ASSERT_TRUE(Keys.IdentifyDataset(identity, false, oneWay, noSave));
    EXPECT_FALSE(Keys.ChooseCredentials());
}

TEST_F(WarehouseKeysTest, MarkingTheDataAsTheUsersOwn)
{
    const Tmv1WayEncrypt oneWay(TMvCipherKeys::LoadFromFile(QStringLiteral(QV_TEST_KEYS_FILE)));
    int saves = 0;
    // The callback succeeds only if the identity already holds an owner id, so IdentifyDataset
    // must set the id before it asks for the save.
    const auto save = [&saves](TDataIdentification& identity) {
        ++saves;
        return !identity.OwnerID().isEmpty();
    };
    const QString noKey = "No valid access key found for this machine.\r\nNo master access key "
                          "matches the Owner ID.";
    {
        // Nobody's key: the data stays unmarked and the user is told why.
        TDataIdentification identity;
        identity.SetNames(QStringLiteral("Hillview"), QStringLiteral("Farm"));
        // The folder holds no key yet. The failure reaches both the user and the log with the same
        // text, and the book's description is filled in all the same.
        EXPECT_FALSE(Keys.IdentifyDataset(identity, true, oneWay, save));
        EXPECT_EQ(Messages.Messages->Shown, QStringList({"message|" + noKey}));
        EXPECT_EQ(Log, QStringList({noKey}));
        EXPECT_EQ(Keys.FBookDescription(), "Hillview");
    }
    TTestKey master;
    master.Type = QStringLiteral("MASTER");
    WriteTestKey(Dir, Owner + QStringLiteral("2501011015AA.TOK"), master);
    {
        // Answering No leaves the data without an owner id.
        Messages.Messages->Answer = false;
        TDataIdentification identity;
        // ReadAccessKeys is not called after the master key is written, so IdentifyDataset has to
        // find the new file itself. The one question asked shows that it did.
        EXPECT_FALSE(Keys.IdentifyDataset(identity, true, oneWay, save));
        EXPECT_EQ(Messages.Messages->Questions.size(), 1);
        EXPECT_TRUE(identity.OwnerID().isEmpty());
        EXPECT_EQ(saves, 0);
    }
    {
        // A restore never marks the data.
        TDataIdentification identity;
        EXPECT_FALSE(Keys.IdentifyDataset(identity, false, oneWay, save));
        // Questions add up over the blocks. The count staying at 1 means that the restore asked
        // nothing, although a matching master key is present.
        EXPECT_EQ(Messages.Messages->Questions.size(), 1);
    }
    {
        Messages.Messages->Answer = true;
        TDataIdentification identity;
        identity.SetNames(QStringLiteral("Hillview"), QStringLiteral("Farm"));
        // The earlier blocks left lines in Log. They are dropped so that the two lines of a
        // successful marking can be checked by position.
        Log.clear();
        EXPECT_TRUE(Keys.IdentifyDataset(identity, true, oneWay, save));
        EXPECT_EQ(saves, 1);
        EXPECT_EQ(identity.OwnerID(), Owner);
        EXPECT_EQ(Keys.FStoredOwnerID(), Owner);
        // The test supplies no book id. Marking creates one of eight characters and stores the
        // same value in the identity and in Keys.
        EXPECT_EQ(identity.BookID().size(), 8);
        EXPECT_EQ(Keys.FStoredBookID(), identity.BookID());
        ASSERT_EQ(Log.size(), 2);
        EXPECT_TRUE(Log.at(0).startsWith("Data marked by user: "));
        EXPECT_EQ(Log.at(1), "BookID written to ID file");
    }
}

TEST_F(WarehouseKeysTest, AFailedSaveLeavesTheDataUnmarked)
{
    TTestKey master;
    master.Type = QStringLiteral("MASTER");
    WriteTestKey(Dir, Owner + QStringLiteral("2501011015AA.TOK"), master);
    const Tmv1WayEncrypt oneWay(TMvCipherKeys::LoadFromFile(QStringLiteral(QV_TEST_KEYS_FILE)));
    TDataIdentification identity;
    identity.SetNames(QStringLiteral("Hillview"), QString());
    EXPECT_FALSE(
        Keys.IdentifyDataset(identity, true, oneWay, [](TDataIdentification&) { return false; }));
    EXPECT_EQ(Log.last(), "Could not write DataID Warehouse info");
    EXPECT_TRUE(Keys.FStoredOwnerID().isEmpty());
    // The owner id is set before the save is tried, so a failed save has to take it back.
    // Otherwise the data would look marked in memory while nothing was written.
    EXPECT_TRUE(identity.OwnerID().isEmpty());
}

// Without an owner id the installation holds no key of its own, whatever lies in the folder.
TEST_F(WarehouseKeysTest, AnEmptyOwnerIdHasNoKeyFile)
{
    WriteTestKey(Dir, QStringLiteral("X1X1X1X1250101101500A.TOK"), {});
    // As a prefix, an empty id would match whatever name is in the folder, so it is turned down on
    // its own. The lower-case lookup after it shows that a real id matches regardless of case.
    EXPECT_FALSE(Keys.KeyFileExists(QString()));
    EXPECT_TRUE(Keys.KeyFileExists(QStringLiteral("x1x1x1x1")));
}

} // namespace

namespace {

// A folder that is not the open dataset is never marked: its identity is only read.
TEST_F(WarehouseKeysTest, TheChannelsLoginForAnUnmarkedFolderIsNoOwnerId)
{
    TTestKey master;
    master.Type = QStringLiteral("MASTER");
    master.OwnerID = Owner;
    // TWarehouseKeyLogins is given no folder, so the key goes into the program's tokens folder and
    // not into the fixture's Dir.
    WriteTestKey(TMvWinPath::GetTokensDir(), Owner + QStringLiteral("250101101500.TOK"), master);
    TWarehouseKeyLogins logins(TestKeyFiles(),
                               std::make_shared<Tmv1WayEncrypt>(
                                   TMvCipherKeys::LoadFromFile(QStringLiteral(QV_TEST_KEYS_FILE))),
                               [] { return Owner; });
    QString problem;
    // A master key and an owner id are both available, yet the dataset gets no login. The reason
    // comes back in problem, and the user is neither asked nor told anything.
    EXPECT_EQ(logins.LoginForDataset(QvTest::TempPath(QStringLiteral("books/x")), problem),
              std::nullopt);
    EXPECT_EQ(problem, "No Owner ID");
    EXPECT_EQ(Messages.Messages->Questions, QStringList());
    EXPECT_EQ(Messages.Messages->Shown, QStringList());
}

// A restore into a folder without books offers each owner's keys once: the user's own books
// first, then the sets granted by others; each owner's keys then give the login and filters.
TEST_F(WarehouseKeysTest, TheKeyOwnersAndTheirLogins)
{
    const QString tokens = TMvWinPath::GetTokensDir();
    TTestKey master;
    master.Type = QStringLiteral("MASTER");
    master.OwnerID = Owner;
    master.Login = QStringLiteral("mine");
    master.Filter = QStringLiteral("*\\*.QV");
    WriteTestKey(tokens, Owner + QStringLiteral("250101101500.TOK"), master);
    TTestKey guest;
    guest.OwnerID = QStringLiteral("EF56GH78");
    guest.Login = QStringLiteral("older");
    guest.Filter = QStringLiteral("BOOKA01\\*.QV");
    guest.BookDesc = QStringLiteral("Neighbour's books");
    WriteTestKey(tokens, QStringLiteral("EF56GH78BOOKA01251201101500A.TOK"), guest);
    // The guest record is reused with its owner id unchanged, which gives that owner two keys. The
    // later one differs in login, filter and description.
    guest.Login = QStringLiteral("newer");
    guest.Filter = QStringLiteral("BOOKB01\\*.QV");
    guest.BookDesc = QStringLiteral("Neighbour's other books");
    WriteTestKey(tokens, QStringLiteral("EF56GH78BOOKB01251202101500B.TOK"), guest);
    QString ownerId = Owner;
    // The owner id is supplied by a callback that captures the local variable by reference, so
    // changing ownerId later affects this same object.
    TWarehouseKeyLogins logins(TestKeyFiles(),
                               std::make_shared<Tmv1WayEncrypt>(
                                   TMvCipherKeys::LoadFromFile(QStringLiteral(QV_TEST_KEYS_FILE))),
                               [&ownerId] { return ownerId; });

    QStringList owners;
    for (const TWarehouseKeyOwner& owner : logins.KeyOwners())
        owners << owner.Caption + "|" + owner.KeyName + "|" + (owner.OwnerBooks ? "own" : "");
    // Three key files give two entries. The user's own books get the fixed caption "MY DATA", and
    // the granted sets take the description of the later key.
    EXPECT_EQ(owners,
              QStringList({"MY DATA|" + Owner + "|own", "Neighbour's other books|EF56GH78|"}));

    // An absent login becomes a default one, so a failed lookup shows up as a mismatch below and
    // does not throw.
    const TWarehouseLogin mine = logins.LoginForKey(Owner).value_or(TWarehouseLogin());
    EXPECT_EQ(mine.UserId, "mine");
    EXPECT_TRUE(mine.IsOwner);
    ASSERT_EQ(mine.Filters.size(), 1);
    EXPECT_TRUE(mine.Filters[0].Master);
    const TWarehouseLogin granted = logins.LoginForKey("EF56GH78").value_or(TWarehouseLogin());
    EXPECT_EQ(granted.UserId, "newer");
    EXPECT_FALSE(granted.IsOwner);
    QStringList filters;
    for (const TWarehouseFilter& filter : granted.Filters)
        filters << filter.Filter + (filter.Master ? "|master" : "");
    // Unlike the owner list, the filters keep both keys apart, the later key's first. Neither is
    // flagged as coming from a master key.
    EXPECT_EQ(filters, QStringList({"BOOKB01\\*.QV", "BOOKA01\\*.QV"}));
    EXPECT_EQ(logins.LoginForKey("NOBODY00"), std::nullopt);
    EXPECT_EQ(logins.LoginForKey(QString()), std::nullopt);

    // Without an owner id of the installation's there are no books of the user's own.
    ownerId.clear();
    // The master key file still lies in the folder, but without an installation owner id it is no
    // longer offered. Only the granting owner remains.
    ASSERT_EQ(logins.KeyOwners().size(), 1);
    EXPECT_EQ(logins.KeyOwners()[0].KeyName, "EF56GH78");
}

} // namespace
