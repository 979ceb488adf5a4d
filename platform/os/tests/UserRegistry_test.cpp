/*
 * Checks the registry store from outside: values are written through one object and read back
 * through it, through another, or from the file itself. Most tests give the store a path of their
 * own; two use the current user's store below QV_HOME. The last test starts two writer processes
 * on one file to show that changes made at once do not overwrite each other.
 */
#include "platform/os/UserRegistry.h"

#include "testing/QvTest.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

using QvOs::TRegDataType;
using QvOs::TUserRegistry;

namespace {

// The tests share this key but mostly not the file, so what one leaves behind does not disturb the
// next.
const QString Key = QStringLiteral("Software\\Mor-Vane\\Ostrel\\11");

TEST(UserRegistry, StoreLivesInTheConfigurationFolderBelowQvHome)
{
    TUserRegistry registry;
    ASSERT_TRUE(registry.WriteString(Key, "Name", "x"));
    EXPECT_TRUE(registry.FilePath().startsWith(qEnvironmentVariable("QV_HOME")));
    EXPECT_TRUE(QFile::exists(registry.FilePath()));
}

TEST(UserRegistry, TypedValuesRoundTripThroughTheFile)
{
    const QString path = QvTest::TempPath("reg.ini");
    {
        TUserRegistry writer(path);
        // Holds the characters that have a meaning in an INI file (equals sign, semicolon,
        // brackets), line breaks, a backslash and a letter outside ASCII. Written unescaped, the
        // line break alone would cut the value in two.
        ASSERT_TRUE(writer.WriteString(Key, "Text", "a=b; [c]\n%d\r\\e ü"));
        // Below -2147483648, so a value squeezed through 32 bits would come back changed.
        ASSERT_TRUE(writer.WriteInteger(Key, "Count", -4200000000LL));
        ASSERT_TRUE(writer.WriteBool(Key, "Flag", true));
        // The length is given because the first byte is zero; without it the array would end there
        // and be empty.
        ASSERT_TRUE(writer.WriteBinary(Key, "Blob", QByteArray("\x00\x01\xff", 3)));
        // An empty name is a value in its own right, as the default value of a registry key is.
        ASSERT_TRUE(writer.WriteString(Key, "", "default value"));
        ASSERT_TRUE(writer.WriteString(Key, "odd=name[;]", "v"));
    }
    // A second object on the same path has nothing but the file to read from.
    const TUserRegistry reader(path);
    EXPECT_EQ(reader.ReadString(Key, "Text"), "a=b; [c]\n%d\r\\e ü");
    EXPECT_EQ(reader.ReadInteger(Key, "Count"), -4200000000LL);
    EXPECT_TRUE(reader.ReadBool(Key, "Flag"));
    EXPECT_EQ(reader.ReadBinary(Key, "Blob"), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(reader.ReadString(Key, ""), "default value");
    EXPECT_EQ(reader.ReadString(Key, "odd=name[;]"), "v");
    EXPECT_EQ(reader.GetDataType(Key, "Text"), TRegDataType::String);
    EXPECT_EQ(reader.GetDataType(Key, "Count"), TRegDataType::Integer);
    EXPECT_EQ(reader.GetDataType(Key, "Flag"), TRegDataType::Boolean);
    EXPECT_EQ(reader.GetDataType(Key, "Blob"), TRegDataType::Binary);
    EXPECT_EQ(reader.GetDataType(Key, "Missing"), TRegDataType::None);
    // The order is that of writing, not of the alphabet, and the empty name keeps its place in it.
    EXPECT_EQ(reader.GetValueNames(Key),
              QStringList({"Text", "Count", "Flag", "Blob", "", "odd=name[;]"}));
}

TEST(UserRegistry, KeysWithBackslashesKeepTheirNamesAndIgnoreCase)
{
    TUserRegistry registry(QvTest::TempPath("reg.ini"));
    ASSERT_TRUE(registry.WriteString("Software\\Mor-Vane\\Ostrel\\Locale", "Id", "en-AU"));
    ASSERT_TRUE(registry.WriteInteger("Software\\Mor-Vane\\Quorvel", "Run", 3));
    EXPECT_EQ(registry.ReadString("SOFTWARE\\mor-vane\\ostrel\\locale", "ID"), "en-AU");
    // Backslashes at either end of a key do not count.
    EXPECT_EQ(registry.ReadString("\\Software\\Mor-Vane\\Ostrel\\Locale\\", "Id"), "en-AU");
    // No value was written to this key itself; it exists because keys below it do.
    EXPECT_TRUE(registry.KeyExists("Software\\Mor-Vane"));
    // A key is matched by whole parts, so the beginning of a name is not a parent.
    EXPECT_FALSE(registry.KeyExists("Software\\Mor"));
    // "Ostrel" comes from a key two levels further down and is still listed once, as a direct
    // sub-key.
    EXPECT_EQ(registry.GetKeyNames("Software\\Mor-Vane"), QStringList({"Ostrel", "Quorvel"}));
    EXPECT_EQ(registry.GetKeyNames("Software"), QStringList({"Mor-Vane"}));
    // The file holds the key as written, not a mangled form of it.
    EXPECT_TRUE(QvTest::ReadFile(registry.FilePath()).contains("[Software\\Mor-Vane\\Quorvel]"));
}

TEST(UserRegistry, DeleteValueAndKey)
{
    TUserRegistry registry(QvTest::TempPath("reg.ini"));
    ASSERT_TRUE(registry.WriteString(Key, "A", "1"));
    ASSERT_TRUE(registry.WriteString(Key, "B", "2"));
    ASSERT_TRUE(registry.WriteString(Key + "\\Sub", "C", "3"));
    ASSERT_TRUE(registry.WriteString("Software\\Mor-Vane\\Other", "D", "4"));

    // Written as "A" and deleted as "a": names ignore case when deleting too. The second attempt
    // finds nothing and reports false.
    EXPECT_TRUE(registry.DeleteValue(Key, "a"));
    EXPECT_FALSE(registry.DeleteValue(Key, "a"));
    EXPECT_FALSE(registry.ValueExists(Key, "A"));
    EXPECT_TRUE(registry.ValueExists(Key, "B"));

    EXPECT_TRUE(registry.DeleteKey(Key));
    EXPECT_FALSE(registry.KeyExists(Key));
    EXPECT_FALSE(registry.KeyExists(Key + "\\Sub"));
    // A neighbour under the same parent must outlive the deletion.
    EXPECT_EQ(registry.ReadString("Software\\Mor-Vane\\Other", "D"), "4");
    EXPECT_FALSE(registry.DeleteKey(Key));
}

TEST(UserRegistry, ReadersConvertPlainCasesAndOtherwiseGiveTheDefault)
{
    TUserRegistry registry(QvTest::TempPath("reg.ini"));
    // The spaces around the number are ignored when it is read as an integer.
    ASSERT_TRUE(registry.WriteString(Key, "Number", " 42 "));
    ASSERT_TRUE(registry.WriteString(Key, "Word", "True"));
    ASSERT_TRUE(registry.WriteInteger(Key, "One", 1));
    EXPECT_EQ(registry.ReadInteger(Key, "Number", -1), 42);
    // "Word" holds text that is no number. The default of -1 tells a refused conversion apart from
    // a 0 that was really read.
    EXPECT_EQ(registry.ReadInteger(Key, "Word", -1), -1);
    EXPECT_TRUE(registry.ReadBool(Key, "Word"));
    EXPECT_TRUE(registry.ReadBool(Key, "One"));
    EXPECT_EQ(registry.ReadString(Key, "One"), "1");
    EXPECT_EQ(registry.ReadString(Key, "Missing", "dflt"), "dflt");
    // Text is not turned into bytes: a value of another type reads as an empty array.
    EXPECT_TRUE(registry.ReadBinary(Key, "Number").isEmpty());
}

TEST(UserRegistry, CreateKeyMakesAnEmptyKey)
{
    TUserRegistry registry(QvTest::TempPath("reg.ini"));
    EXPECT_FALSE(registry.KeyExists(Key));
    ASSERT_TRUE(registry.CreateKey(Key));
    EXPECT_TRUE(registry.KeyExists(Key));
    // The key has to be kept in the file although it holds nothing, or KeyExists would not find
    // it.
    EXPECT_TRUE(registry.GetValueNames(Key).isEmpty());
}

TEST(UserRegistry, ConfigurationFolderAndStoreAreTheUsersAlone)
{
    TUserRegistry registry;
    ASSERT_TRUE(registry.WriteString(Key, "Name", "x"));
    EXPECT_EQ(QvTest::FileMode(QFileInfo(registry.FilePath()).absolutePath()), 0700u);
    EXPECT_EQ(QvTest::FileMode(registry.FilePath()), 0600u);

    // A store that an earlier version left readable to others is narrowed when next written.
    const QString older = QvTest::TempPath("older/reg.ini");
    QvTest::WriteFile(older, "[Software]\n");
    // Gives the file mode 0644, which the next write has to bring down to 0600.
    ASSERT_TRUE(QFile::setPermissions(older, QFile::ReadOwner | QFile::WriteOwner |
                                                 QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(TUserRegistry(older).WriteString(Key, "Name", "x"));
    EXPECT_EQ(QvTest::FileMode(older), 0600u);
}

TEST(UserRegistry, TwoInstancesWritingAtOnceLoseNothing)
{
    const QString path = QvTest::TempPath("shared/reg.ini");
    const int count = 300;
    // Separate processes are used because the turns are taken between program instances, each with
    // its own view of the file.
    QProcess first;
    QProcess second;
    first.start(QStringLiteral(QV_REGISTRY_WRITER), {path, "A", QString::number(count)});
    second.start(QStringLiteral(QV_REGISTRY_WRITER), {path, "B", QString::number(count)});
    for (QProcess* writer : {&first, &second}) {
        // The limit is generous because every one of the 600 changes rewrites the whole store and
        // may have to wait for the other process.
        ASSERT_TRUE(writer->waitForFinished(240000));
        EXPECT_EQ(writer->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(writer->exitCode(), 0) << writer->readAll().toStdString();
    }
    const TUserRegistry reader(path);
    const QString key = QStringLiteral("Software\\Mor-Vane\\Shared");
    // 300 names from each writer. If one saved over a change it had not read, the count would fall
    // short.
    EXPECT_EQ(reader.GetValueNames(key).size(), 2 * count);
    QStringList lost;
    for (int i = 0; i < count; ++i) {
        for (const QString prefix : {"A", "B"}) {
            // Each writer stores the index as the value, so "A17" has to read "17"; this also
            // finds a name that survived with the wrong content.
            if (reader.ReadString(key, prefix + QString::number(i)) != QString::number(i))
                lost << prefix + QString::number(i);
        }
    }
    EXPECT_TRUE(lost.isEmpty()) << lost.join(' ').toStdString();
    // The lock is given up after each change.
    EXPECT_FALSE(QFileInfo::exists(path + ".lock"));
}

} // namespace
