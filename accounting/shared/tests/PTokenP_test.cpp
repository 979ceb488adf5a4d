#include "accounting/shared/PTokenP.h"
#include "core/log/Qv.RuntimeErrors.h"
#include "testing/QvTest.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QByteArray Field(const QByteArray& aFile, int aOffset, int aWidth)
{
    return aFile.mid(aOffset, aWidth);
}

QByteArray Padded(const QByteArray& aText, int aWidth)
{
    return aText + QByteArray(aWidth - aText.size(), '\0');
}

// Holds the file's exclusive lock as another program would while it reads or writes it.
class THeldFile
{
public:
    explicit THeldFile(const QString& aPath)
        : fHandle(::open(QFile::encodeName(aPath).constData(), O_RDONLY))
    {
        EXPECT_GE(fHandle, 0);
        EXPECT_EQ(::flock(fHandle, LOCK_EX | LOCK_NB), 0);
    }
    ~THeldFile() { ::close(fHandle); }

private:
    int fHandle;
};

TEST(Token, ANewTokenIsWrittenAsOneThousandAndTwentyEightZeroBytesForItsOwnerOnly)
{
    const QString path = QvTest::TempPath("keys/new.TOK");
    TToken().SaveToFile(path);
    EXPECT_EQ(QvTest::ReadFile(path), QByteArray(1028, '\0'));
    EXPECT_EQ(QFileInfo(path).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(TToken::GetDataSize(), 1028);
}

TEST(Token, EachFieldLiesAtItsOffsetAndReadsBack)
{
    TToken token;
    token.SetTokenType("MASTER");
    token.SetTokenVersion("002");
    token.SetLongFilename("Smith Farm.TOK");
    token.SetOwnerID("ABCDEFGHIJKLMNOP"); // exactly its width: no terminator
    token.SetOldOwnerID(3, "OLD3");
    token.SetLoginID("login");
    token.SetLoginPass("secret");
    token.SetGuestID("guest");
    token.SetGuestPass("gpass");
    token.SetHostIP("10.0.0.1");
    token.SetBackupHostIP("10.0.0.2");
    token.SetHostAddr("store.example.com");
    token.SetBackupHostAddr("backup.example.com");
    token.SetBookDesc("Smith Farm books");
    token.SetFilter("*.zip");
    token.SetReceiptNo("R-17");
    token.SetUserType("Owner");
    token.SetAllowBackup("TRUE");
    token.SetBookSuffix("AB"); // "ABCD" would fill it
    const QString path = QvTest::TempPath("fields.TOK");
    token.SaveToFile(path);

    const QByteArray file = QvTest::ReadFile(path);
    ASSERT_EQ(file.size(), 1028);
    const struct
    {
        int Offset;
        int Width;
        QByteArray Bytes;
    } fields[] = {{0, 7, "MASTER"},
                  {7, 4, "002"},
                  {11, 5, QByteArray(5, '\0')}, // the gap and the version
                  {16, 48, "Smith Farm.TOK"},
                  {64, 16, "ABCDEFGHIJKLMNOP"},
                  {80, 16, ""},
                  {112, 16, "OLD3"},
                  {176, 16, "login"},
                  {192, 16, "secret"},
                  {208, 16, "guest"},
                  {224, 16, "gpass"},
                  {240, 16, "10.0.0.1"},
                  {256, 16, "10.0.0.2"},
                  {272, 40, "store.example.com"},
                  {312, 40, "backup.example.com"},
                  {352, 40, "Smith Farm books"},
                  {392, 80, "*.zip"},
                  {472, 16, "R-17"},
                  {488, 22, "Owner"},
                  {510, 6, "TRUE"},
                  {516, 4, "AB"},
                  {520, 508, QByteArray(508, '\0')}};
    for (const auto& f : fields)
        EXPECT_EQ(Field(file, f.Offset, f.Width),
                  f.Bytes.size() == f.Width ? f.Bytes : Padded(f.Bytes, f.Width))
            << "at offset " << f.Offset;

    TToken read;
    read.LoadFromFile(path);
    EXPECT_EQ(read.OwnerID(), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(read.OldOwnerID3(), "OLD3");
    EXPECT_EQ(read.HostAddr(), "store.example.com");
    EXPECT_EQ(read.BookSuffix(), "AB");
    EXPECT_EQ(read.TokenVersion(), "002");
}

TEST(Token, AnEmptyValueEndsTheFieldAtItsFirstByte)
{
    TToken token;
    token.SetOwnerID("ABCDEFGH");
    token.SetOwnerID("");
    EXPECT_EQ(token.OwnerID(), "");
    EXPECT_EQ(QByteArray(token.Data().diOwnerID, 8), QByteArray("\0BCDEFGH", 8))
        << "the older characters stay behind the terminator";
}

TEST(Token, OldOwnerIDOutsideOneToSixReadsEmptyAndWritesNothing)
{
    TToken token;
    for (int i = 1; i <= 6; ++i)
        token.SetOldOwnerID(i, QStringLiteral("owner%1").arg(i));
    const QByteArray before(reinterpret_cast<const char*>(&token.Data()), sizeof(TTokenData));
    token.SetOldOwnerID(0, "zero");
    token.SetOldOwnerID(7, "seven");
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&token.Data()), sizeof(TTokenData)), before);
    EXPECT_EQ(token.OldOwnerID(0), "");
    EXPECT_EQ(token.OldOwnerID(7), "");
    EXPECT_EQ(token.OldOwnerID6(), "owner6");
}

TEST(Token, ResetEmptiesEveryTextAndKeepsTheVersion)
{
    const QString path = QvTest::TempPath("versioned.TOK");
    QByteArray bytes(1028, 'x');
    bytes[11] = 7;
    bytes[12] = 0x2A; // Version 42, little-endian
    bytes[13] = bytes[14] = bytes[15] = 0;
    QvTest::WriteFile(path, bytes);
    TToken token;
    token.LoadFromFile(path);
    EXPECT_EQ(token.OwnerID(), QString(16, 'x')) << "a field without a terminator reads whole";
    token.Reset();
    for (const QString& value :
         {token.TokenType(),   token.TokenVersion(),   token.LongFilename(), token.OwnerID(),
          token.OldOwnerID1(), token.OldOwnerID6(),    token.LoginID(),      token.LoginPass(),
          token.GuestID(),     token.GuestPass(),      token.HostIP(),       token.BackupHostIP(),
          token.HostAddr(),    token.BackupHostAddr(), token.BookDesc(),     token.Filter(),
          token.ReceiptNo(),   token.UserType(),       token.AllowBackup(),  token.BookSuffix()})
        EXPECT_EQ(value, "");
    EXPECT_EQ(token.Data().Version, 42);
    EXPECT_EQ(token.Data().Gap, 7);
    EXPECT_EQ(token.Data().diSpare[0], 0);
}

// A letter the code page lacks becomes its nearest one; a character without one becomes "?".
TEST(Token, CharactersOutsideTheCodePageAreReplaced)
{
    TToken token;
    token.SetBookDesc(QStringLiteral("Caf\u00e9 \u0100 \u6f22 farm"));
    EXPECT_EQ(QByteArray(token.Data().diBookDesc), QByteArray("Caf\xe9 A ? farm"));
    EXPECT_EQ(token.BookDesc(), QStringLiteral("Caf\u00e9 A ? farm"));
}

TEST(Token, AValueLongerThanItsFieldIsRefusedAndTheOldFileStays)
{
    const QString path = QvTest::TempPath("owner.TOK");
    TToken token;
    token.SetOwnerID("OWNER-1");
    token.SaveToFile(path);
    const QByteArray before = QvTest::ReadFile(path);

    try {
        token.SetOwnerID("ABCDEFGHIJKLMNOPQ");
        FAIL() << "17 characters were taken into a field of 16";
    } catch (const ETokenValueTooLong& e) {
        EXPECT_EQ(e.Message(), "The value of OwnerID is longer than its 16 characters");
    }
    EXPECT_THROW(token.SetOldOwnerID(2, QString(17, 'x')), ETokenValueTooLong);
    EXPECT_EQ(token.OwnerID(), "OWNER-1");
    token.SaveToFile(path);
    EXPECT_EQ(QvTest::ReadFile(path), before);
}

TEST(Token, AShortFileFillsTheStartAndALongOneIsReadAndRewrittenToItsRecord)
{
    const QString shortPath = QvTest::TempPath("short.TOK");
    QvTest::WriteFile(shortPath, QByteArray("GUEST\0\0"
                                            "002",
                                            10));
    TToken token;
    token.SetOwnerID("KEPT");
    token.LoadFromFile(shortPath);
    EXPECT_EQ(token.TokenType(), "GUEST");
    EXPECT_EQ(token.TokenVersion(), "002");
    EXPECT_EQ(token.OwnerID(), "KEPT");

    const QString longPath = QvTest::TempPath("long.TOK");
    QByteArray longFile(1028, '\0');
    longFile.replace(0, 6, "MASTER");
    longFile += QByteArray("TAIL-OF-AN-OLDER-FILE");
    QvTest::WriteFile(longPath, longFile);
    TToken fromLong;
    fromLong.LoadFromFile(longPath);
    EXPECT_EQ(fromLong.TokenType(), "MASTER");
    EXPECT_EQ(QByteArray(fromLong.Data().diSpare + 508, 3), QByteArray(3, '\0'))
        << "the record's last three bytes are never read";
    fromLong.SaveToFile(longPath);
    EXPECT_EQ(QvTest::ReadFile(longPath), longFile.left(1028));
}

TEST(Token, AFileHeldOrMissingIsNotOpenedAndTheRecordStays)
{
    const QString path = QvTest::TempPath("held.TOK");
    TToken saved;
    saved.SetTokenType("MASTER");
    saved.SaveToFile(path);
    const QByteArray before = QvTest::ReadFile(path);

    TToken token;
    token.SetTokenType("GUEST");
    {
        THeldFile held(path);
        EXPECT_THROW(token.LoadFromFile(path), EFOpenError);
        EXPECT_THROW(token.SaveToFile(path), EFCreateError);
    }
    EXPECT_EQ(token.TokenType(), "GUEST");
    EXPECT_EQ(QvTest::ReadFile(path), before);
    EXPECT_THROW(token.LoadFromFile(QvTest::TempPath("missing.TOK")), EFOpenError);
    EXPECT_THROW(token.SaveToFile(QvTest::TempPath("no-such-folder") + "/x/y.TOK"), EFCreateError);
    EXPECT_EQ(token.TokenType(), "GUEST");
}

} // namespace

// The warehouse keeps key files enciphered and reads them through memory: the bytes are the
// file's, and a cipher's zero padding after the record is not taken for it.
TEST(Token, TheRecordGoesToAndFromBytesAsItsFileHoldsIt)
{
    TToken token;
    token.SetTokenType(QStringLiteral("GUEST"));
    token.SetLoginID(QStringLiteral("anne"));
    token.SetBookSuffix(QStringLiteral("07"));
    const QString path = QvTest::TempDir() + QStringLiteral("/key.TOK");
    token.SaveToFile(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = token.SaveToBytes();
    EXPECT_EQ(bytes, file.readAll());

    TToken read;
    read.LoadFromBytes(bytes + QByteArray(4, 'x'));
    EXPECT_EQ(read.SaveToBytes(), bytes);
    EXPECT_EQ(read.LoginID(), "anne");
    TToken partial;
    partial.LoadFromBytes(bytes.left(20));
    EXPECT_EQ(partial.TokenType(), "GUEST");
    EXPECT_EQ(partial.LoginID(), QString());
}
