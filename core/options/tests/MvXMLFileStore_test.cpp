/*
 * Writes settings through TMvXMLFileStore, then checks both the bytes on disk and the values a
 * fresh store reads back. A store given a file name loads it while being constructed and writes it
 * when destroyed, so the tests put the writing store in an inner block and read the file after
 * that block ends. Other tests start from bytes written by hand: foreign layouts, older encodings,
 * raw control bytes and damaged structure. Together they fix the layout of one element a line with
 * CR LF ends, the mapping of names, and which input is repaired, refused or set aside.
 */
#include "core/options/MvXMLFileStore.h"

#include "core/base/RtlExcept.h"
#include "testing/QvTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString StorePath()
{
    return QvTest::TempPath(QStringLiteral("settings/Export.xml"));
}

TEST(MvXMLFileStoreTest, NewFileLayoutIsKeptByteForByte)
{
    {
        TMvXMLFileStore store(QString(), StorePath());
        store.WriteBool(QStringLiteral("Export"), QStringLiteral("GSTInc"), true);
        // Empty text for a new element is written as an opening and a closing tag without a value
        // attribute.
        store.WriteString(QStringLiteral("Export"), QStringLiteral("Empty"), QString());
    }
    EXPECT_EQ(QvTest::ReadFile(StorePath()),
              QByteArray("<?xml version='1.0' encoding='UTF-8' ?>\r\n"
                         "<!-- Orpheus TO32XMLStore Data File -->\r\n"
                         "<FORMS>\r\n"
                         "  <Export>\r\n"
                         "    <GSTInc value=\"1\"/>\r\n"
                         "    <Empty>\r\n"
                         "    </Empty>\r\n"
                         "  </Export>\r\n"
                         "</FORMS>\r\n"));
    // This second store loads what the first one wrote, so the reads below test the file and not
    // values still in memory.
    TMvXMLFileStore store(QString(), StorePath());
    EXPECT_TRUE(store.ReadBool(QStringLiteral("Export"), QStringLiteral("GSTInc"), false));
    // An element without a value reads as the empty text, not the default.
    EXPECT_EQ(store.ReadString(QStringLiteral("Export"), QStringLiteral("Empty"), "dflt"), "");
    EXPECT_EQ(store.ReadString(QStringLiteral("Export"), QStringLiteral("Missing"), "dflt"),
              "dflt");
}

TEST(MvXMLFileStoreTest, MissingFileIsCreatedEmptyOnClose)
{
    {
        // No value is written, yet closing the store still produces the header and an empty FORMS
        // element.
        TMvXMLFileStore store(QString(), StorePath());
    }
    EXPECT_EQ(QvTest::ReadFile(StorePath()),
              QByteArray("<?xml version='1.0' encoding='UTF-8' ?>\r\n"
                         "<!-- Orpheus TO32XMLStore Data File -->\r\n"
                         "<FORMS>\r\n"
                         "</FORMS>\r\n"));
}

TEST(MvXMLFileStoreTest, NamesAreMappedAndMainSectionNestsSections)
{
    {
        TMvXMLFileStore store(QStringLiteral("Main"), StorePath());
        // Characters that do not fit an element name become underscores: "My Section!" is stored
        // as My_Section_ and "a.b" as a_b. The quotes inside the value are written as they are,
        // and the reader must still find where the value ends.
        store.WriteString(QStringLiteral("My Section!"), QStringLiteral("a.b"), "x \"quoted\" y");
        store.WriteInteger(QStringLiteral("My Section!"), QStringLiteral("n"), -12);
    }
    const QByteArray text = QvTest::ReadFile(StorePath());
    EXPECT_TRUE(text.contains("  <Main>\r\n    <My_Section_>\r\n"
                              "      <a_b value=\"x \"quoted\" y\"/>\r\n"));
    TMvXMLFileStore store(QStringLiteral("Main"), StorePath());
    EXPECT_EQ(store.ReadString(QStringLiteral("My Section!"), QStringLiteral("a.b"), ""),
              "x \"quoted\" y");
    EXPECT_EQ(store.ReadIntegerDef(QStringLiteral("My Section!"), QStringLiteral("n"), 0), -12);
    // SectionExists compares with the name as stored and does not map its argument, whereas
    // ValueExists and the read methods do map the section name. A caller that passes the unmapped
    // name here gets false for a section that has values.
    EXPECT_FALSE(store.SectionExists(QStringLiteral("My Section!")));
    EXPECT_TRUE(store.SectionExists(QStringLiteral("My_Section_")));
    EXPECT_TRUE(store.ValueExists(QStringLiteral("My Section!"), QStringLiteral("n")));
    QStringList values;
    store.ReadSectionValues(QStringLiteral("My Section!"), values);
    // The list gives names in their stored form, a_b and not a.b, followed by "=" and the value.
    EXPECT_EQ(values, QStringList({"a_b=x \"quoted\" y", "n=-12"}));
    store.EraseSection(QStringLiteral("My Section!"));
    EXPECT_FALSE(store.ValueExists(QStringLiteral("My Section!"), QStringLiteral("n")));
}

TEST(MvXMLFileStoreTest, FormsAsMainSectionPutsSectionsDirectlyBelowIt)
{
    {
        // The main section has the name of the root element, so no second FORMS level is nested
        // and Layer sits directly below the root.
        TMvXMLFileStore store(QStringLiteral("FORMS"), StorePath());
        store.WriteString(QStringLiteral("Layer"), QStringLiteral("Colour"), "red");
    }
    EXPECT_TRUE(
        QvTest::ReadFile(StorePath())
            .contains("<FORMS>\r\n  <Layer>\r\n    <Colour value=\"red\"/>\r\n  </Layer>\r\n"));
}

TEST(MvXMLFileStoreTest, ReadsTheValuesOfForeignFilesAndKeepsTheirOuterLines)
{
    // This input differs from the store's own layout in several ways: bare line feeds, a
    // lower-case root, a value in single quotes, and lines before and after the root element.
    QvTest::WriteFile(StorePath(),
                      "<?xml version='1.0'?>\n<!-- other -->\n<forms>\n"
                      "  <Suite>\n    <Flag value='TRUE'/>\n    <Count value=\"abc\"/>\n"
                      "    <Emptied value=\"v\"/>\n  </Suite>\n</forms>\ntrailer\n");
    {
        TMvXMLFileStore store(QString(), StorePath());
        // Section and value names are found without regard to case: "suite" and "flag" reach Suite
        // and Flag.
        EXPECT_EQ(store.ReadString(QStringLiteral("suite"), QStringLiteral("flag"), ""), "TRUE");
        // TRUE is present but is not the "1" that WriteBool writes for true, so it reads as false;
        // the default of true does not step in.
        EXPECT_FALSE(store.ReadBool(QStringLiteral("Suite"), QStringLiteral("Flag"), true));
        // The default covers a missing value, not an unusable one: "abc" raises an error instead
        // of giving 1.
        EXPECT_THROW(store.ReadIntegerDef(QStringLiteral("Suite"), QStringLiteral("Count"), 1),
                     EConvertError);
        // This element already has a value attribute, so empty text keeps the attribute as
        // value="" instead of the tag pair a new element gets.
        store.WriteString(QStringLiteral("Suite"), QStringLiteral("Emptied"), QString());
        // The stored date has no time part: 13:00 on 5 July 2024 is written as 2024-07-05 and
        // reads back as midnight of that day.
        store.WriteDate(QStringLiteral("Suite"), QStringLiteral("When"),
                        QDateTime(QDate(2024, 7, 5), QTime(13, 0)));
    }
    const QByteArray text = QvTest::ReadFile(StorePath());
    // The declaration names the encoding the store writes in.
    EXPECT_TRUE(text.startsWith(
        "<?xml version='1.0' encoding='UTF-8' ?>\r\n<!-- other -->\r\n<FORMS>\r\n"));
    EXPECT_TRUE(text.contains("    <Emptied value=\"\"/>\r\n"));
    EXPECT_TRUE(text.contains("    <When value=\"2024-07-05\"/>\r\n"));
    // Lines outside the root element survive the rewrite, but their line feeds become CR LF.
    EXPECT_TRUE(text.endsWith("</FORMS>\r\ntrailer\r\n"));
    TMvXMLFileStore store(QString(), StorePath());
    EXPECT_EQ(store.ReadDate(QStringLiteral("Suite"), QStringLiteral("When"), QDateTime()),
              QDateTime(QDate(2024, 7, 5), QTime(0, 0)));
    const QDateTime fallback(QDate(2000, 1, 1), QTime(0, 0));
    // Unlike ReadIntegerDef, ReadDate returns the default when the text, here "abc", is no date.
    EXPECT_EQ(store.ReadDate(QStringLiteral("Suite"), QStringLiteral("Count"), fallback), fallback);
}

// What XML cannot hold literally, and what would end the value's line, reads back as written;
// the file stays text of one element a line, and the other values of the file still read.
TEST(MvXMLFileStoreTest, ControlCharactersAndLoneSurrogatesReadBackExactly)
{
    // Holds the 32 characters from 0 to 0x1F, among them tab, line feed and carriage return.
    QString allControls;
    for (char16_t c = 0; c < 0x20; ++c)
        allControls += QChar(c);
    // The values are stored as V0 to V6. Half a surrogate pair has no UTF-8 form, and the fourth
    // text puts the low half before the high one so that the two do not join into a pair. Text
    // that already looks like a reference must come back as that text, so the writer has to keep
    // it apart from the references it makes itself. The last value holds a proper pair and plain
    // quotes.
    const QString values[] = {
        QStringLiteral("C:/Export/Books.csv") + QChar(0) + QStringLiteral("after a NUL"),
        allControls,
        QStringLiteral("lone high ") + QChar(0xD800) + QStringLiteral(" and low ") + QChar(0xDFFF),
        QString(QChar(0xDC00)) + QChar(0xD800),
        QStringLiteral("one\r\ntwo\nthree\rfour"),
        // Texts that look like the references written for the characters above.
        QStringLiteral("&#x0; &#xD800; &#x26; &#x41; &amp; Smith & Sons"),
        QString::fromUtf8("Wh\xc4\x81nau \xf0\x9f\x90\x91 \"quoted\""),
    };
    {
        TMvXMLFileStore store(QStringLiteral("Main"), StorePath());
        store.WriteString(QStringLiteral("Export"), QStringLiteral("Type"), "Generic CSV");
        for (int i = 0; i < int(std::size(values)); ++i)
            store.WriteString(QStringLiteral("Export"), QStringLiteral("V%1").arg(i), values[i]);
        // Written after the difficult values, so reading it back shows that none of them broke the
        // lines that follow.
        store.WriteBool(QStringLiteral("Export"), QStringLiteral("GSTInc"), false);
    }
    const QByteArray bytes = QvTest::ReadFile(StorePath());
    // Just the CR LF pairs are taken out; a carriage return or line feed on its own, left by a
    // value, stays and fails the check below.
    QByteArray withoutLineEnds = bytes;
    withoutLineEnds.replace("\r\n", "");
    // XML allows the tab alone of the control characters.
    withoutLineEnds.replace('\t', "");
    // The cast to uchar matters where char is signed: the UTF-8 bytes from 0x80 up would otherwise
    // be negative and count as below 0x20.
    for (const char c : withoutLineEnds)
        EXPECT_GE(uchar(c), 0x20) << "control byte " << int(c) << " in the file";
    EXPECT_TRUE(bytes.endsWith("  </Main>\r\n</FORMS>\r\n"));
    EXPECT_TRUE(bytes.contains("<Type value=\"Generic CSV\"/>\r\n"));
    // Rewritten with one change and read again: nothing is lost or added on the way.
    for (int pass = 0; pass < 2; ++pass) {
        TMvXMLFileStore store(QStringLiteral("Main"), StorePath());
        EXPECT_EQ(store.ReadString(QStringLiteral("Export"), QStringLiteral("Type"), ""),
                  "Generic CSV");
        EXPECT_FALSE(store.ReadBool(QStringLiteral("Export"), QStringLiteral("GSTInc"), true));
        for (int i = 0; i < int(std::size(values)); ++i)
            EXPECT_EQ(store.ReadString(QStringLiteral("Export"), QStringLiteral("V%1").arg(i), ""),
                      values[i])
                << "value " << i << ", pass " << pass;
        // Changes the store before it closes, so pass 1 reads a file that has been loaded and
        // saved once more, which would expose references escaped twice.
        store.WriteInteger(QStringLiteral("Export"), QStringLiteral("Pass"), pass);
    }
    EXPECT_TRUE(QvTest::ReadFile(StorePath()).endsWith("  </Main>\r\n</FORMS>\r\n"));
}

// Written before control characters were referenced: a value with a raw NUL byte. The file is
// still UTF-8, not UTF-16, and every value of it reads.
TEST(MvXMLFileStoreTest, FileWithARawNulByteStillReads)
{
    // The NUL is added as a QByteArray of length one because a plain C string would end at it and
    // lose the rest of the file.
    const QByteArray data = "<?xml version='1.0' encoding='us-ascii' ?>\r\n"
                            "<!-- Orpheus TO32XMLStore Data File -->\r\n<FORMS>\r\n"
                            "  <Export>\r\n    <FilePath value=\"C:/a" +
                            QByteArray(1, '\0') +
                            "b.csv\"/>\r\n    <Type value=\"Generic CSV\"/>\r\n"
                            "  </Export>\r\n</FORMS>\r\n";
    QvTest::WriteFile(StorePath(), data);
    {
        TMvXMLFileStore store(QString(), StorePath());
        // Type stands after the NUL in the file, so finding it shows that reading did not stop at
        // that byte.
        EXPECT_EQ(store.ReadString(QStringLiteral("Export"), QStringLiteral("Type"), ""),
                  "Generic CSV");
        EXPECT_EQ(store.ReadString(QStringLiteral("Export"), QStringLiteral("FilePath"), ""),
                  QStringLiteral("C:/a") + QChar(0) + QStringLiteral("b.csv"));
        // Adds a value before closing; in the rewritten file the raw NUL has become the reference
        // &#x0;, and the new element follows the old ones in its section.
        store.WriteBool(QStringLiteral("Export"), QStringLiteral("GSTInc"), true);
    }
    const QByteArray rewritten = QvTest::ReadFile(StorePath());
    EXPECT_FALSE(rewritten.contains('\0'));
    EXPECT_TRUE(rewritten.contains("    <FilePath value=\"C:/a&#x0;b.csv\"/>\r\n"));
    EXPECT_TRUE(rewritten.endsWith("    <GSTInc value=\"1\"/>\r\n  </Export>\r\n</FORMS>\r\n"));
}

TEST(MvXMLFileStoreTest, OneByteFilesOfOlderProgramsKeepTheirLetters)
{
    // Both files must give the same text. The lone byte E9 is not valid UTF-8, so it is taken from
    // a one-byte code page as é; the bytes C3 A9 are valid UTF-8 and must become one é, not two
    // letters.
    const struct
    {
        QByteArray Bytes;
        const char* Why;
    } cases[] = {
        {"<FORMS>\r\n  <Map>\r\n    <Folder value=\"C:\\Caf\xe9\"/>\r\n  </Map>\r\n</FORMS>\r\n",
         "one-byte code page"},
        {"<FORMS>\r\n  <Map>\r\n    <Folder value=\"C:\\Caf\xc3\xa9\"/>\r\n  "
         "</Map>\r\n</FORMS>\r\n",
         "UTF-8"},
    };
    for (const auto& c : cases) {
        QvTest::WriteFile(StorePath(), c.Bytes);
        {
            TMvXMLFileStore store(QString(), StorePath());
            EXPECT_EQ(store.ReadString(QStringLiteral("Map"), QStringLiteral("Folder"), ""),
                      QString::fromUtf8("C:\\Caf\xc3\xa9"))
                << c.Why;
            store.WriteString(QStringLiteral("Map"), QStringLiteral("Other"), "1");
        }
        // The first store has rewritten the file by now, so this read shows that the letter also
        // survives being saved.
        TMvXMLFileStore store(QString(), StorePath());
        EXPECT_EQ(store.ReadString(QStringLiteral("Map"), QStringLiteral("Folder"), ""),
                  QString::fromUtf8("C:\\Caf\xc3\xa9"))
            << c.Why << " after rewriting";
    }
}

TEST(MvXMLFileStoreTest, DamagedFilesRaiseAndStayUntouched)
{
    // In the first text Suite is still open when FORMS closes; in the second the value has no
    // closing quote.
    const QByteArray unclosed = "<FORMS>\r\n  <Suite>\r\n</FORMS>\r\n";
    const QByteArray badQuote = "<FORMS>\r\n  <A value=\"x/>\r\n</FORMS>\r\n";
    // Nested or sized far past any settings file: refused, not taken in.
    const QByteArray deep = "<FORMS>\r\n" + QByteArray("<A>\r\n").repeated(50000) +
                            QByteArray("</A>\r\n").repeated(50000) + "</FORMS>\r\n";
    // The elements are not nested, so it is size that counts here: 18 bytes a line times 1,048,576
    // lines is about 18.9 million bytes.
    const QByteArray large = "<FORMS>\r\n" +
                             QByteArray("  <A value=\"1\"/>\r\n").repeated(qsizetype(1024) * 1024) +
                             "</FORMS>\r\n";
    for (const QByteArray& data : {unclosed, badQuote, deep, large}) {
        QvTest::WriteFile(StorePath(), data);
        // The constructor throws, so the store's destructor does not run and cannot replace the
        // damaged file with an empty one.
        EXPECT_THROW(TMvXMLFileStore(QString(), StorePath()), EMvXMLFileStoreError);
        // Comparing inside EXPECT_TRUE keeps a failure from printing millions of bytes.
        EXPECT_TRUE(QvTest::ReadFile(StorePath()) == data);
    }
}

TEST(MvXMLFileStoreTest, ADamagedFileOfRememberedChoicesIsKeptAsideAndANewOneStarted)
{
    const QByteArray unclosed = "<FORMS>\r\n  <Suite>\r\n</FORMS>\r\n";
    const QByteArray badQuote = "<FORMS>\r\n  <A value=\"x/>\r\n</FORMS>\r\n";
    const QByteArray deep = "<FORMS>\r\n" + QByteArray("<A>\r\n").repeated(50000) +
                            QByteArray("</A>\r\n").repeated(50000) + "</FORMS>\r\n";
    const QDir folder = QFileInfo(StorePath()).dir();
    for (const QByteArray& data : {unclosed, badQuote, deep}) {
        // Clears what an earlier round set aside, so that the count of one below belongs to this
        // round's file.
        for (const QString& old : folder.entryList({QStringLiteral("*.unreadable")}))
            QFile::remove(folder.filePath(old));
        QvTest::WriteFile(StorePath(), data);
        {
            // With KeepAside the constructor does not throw on the same kinds of damage. It keeps
            // the old file in the same folder under a name ending in .unreadable and goes on with
            // an empty store that can be written to.
            TMvXMLFileStore store(QString(), StorePath(), TMvXMLFileStore::TDamagedFile::KeepAside);
            store.WriteString(QStringLiteral("Export"), QStringLiteral("Type"), "XLON1");
        }
        const QStringList aside = folder.entryList({QStringLiteral("Export.xml.*.unreadable")});
        ASSERT_EQ(aside.size(), 1);
        // The file set aside must hold the damaged bytes unchanged, so its content can still be
        // recovered by hand.
        EXPECT_TRUE(QvTest::ReadFile(folder.filePath(aside.first())) == data);
        // Opened without KeepAside, so the new file must be sound or this line would throw.
        TMvXMLFileStore store(QString(), StorePath());
        EXPECT_EQ(store.ReadString(QStringLiteral("Export"), QStringLiteral("Type"), ""), "XLON1");
    }
}

TEST(MvXMLFileStoreTest, AnOlderFilesDeclarationIsRewrittenForTheUtf8ItHolds)
{
    QvTest::WriteFile(StorePath(), "<?xml version='1.0' encoding='us-ascii' ?>\r\n"
                                   "<!-- Orpheus TO32XMLStore Data File -->\r\n"
                                   "<FORMS>\r\n</FORMS>\r\n");
    {
        TMvXMLFileStore store(QString(), StorePath());
        // The literal is split after \xa9 because the next letter, e, is a hexadecimal digit and
        // would be read as part of the escape.
        store.WriteString(QStringLiteral("Export"), QStringLiteral("FilePath"),
                          QString::fromUtf8("/home/ren\xc3\xa9"
                                            "e/Export.TFR"));
    }
    const QByteArray text = QvTest::ReadFile(StorePath());
    EXPECT_TRUE(text.startsWith("<?xml version='1.0' encoding='UTF-8' ?>\r\n"));
    EXPECT_TRUE(text.contains("ren\xc3\xa9"
                              "e"));
}

TEST(MvXMLFileStoreTest, FileWithoutFormsGetsTheHeaderBeforeItsLines)
{
    // There is no FORMS element to hang values on, so the store adds a header and an empty root;
    // the unknown line is kept below them.
    QvTest::WriteFile(StorePath(), "junk\r\n");
    {
        TMvXMLFileStore store(QString(), StorePath());
    }
    EXPECT_EQ(QvTest::ReadFile(StorePath()),
              QByteArray("<?xml version='1.0' encoding='UTF-8' ?>\r\n"
                         "<!-- Orpheus TO32XMLStore Data File -->\r\n"
                         "<FORMS>\r\n"
                         "</FORMS>\r\n"
                         "junk\r\n"));
}

TEST(MvXMLFileStoreTest, LoadFromIniCopiesChosenSections)
{
    const QString ini = QvTest::TempPath(QStringLiteral("old/Legacy.ini"));
    // Written by an older program: one-byte letters, blanks around "=".
    QvTest::WriteFile(ini, "[Keep]\r\nA=1\r\nB=two words\r\nPlace = Caf\xe9\r\n[Skip]\r\nC=3\r\n"
                           "[Rename]\r\nD=4\r\n");
    // A store made without a file name must be given one and then opened before it is used.
    TMvXMLFileStore store;
    store.SetXMLFileName(StorePath());
    store.Open();
    // The callback is asked about a section by name: returning false leaves the section out, and
    // assigning to the reference changes the name it is stored under. Keep passes unchanged,
    // Rename arrives as Renamed, and Skip is dropped.
    store.LoadFromIni(ini, [](QString& section) {
        if (section == QLatin1String("Rename"))
            section = QStringLiteral("Renamed");
        return section != QLatin1String("Skip");
    });
    EXPECT_EQ(store.ReadString(QStringLiteral("Keep"), QStringLiteral("B"), ""), "two words");
    // The byte E9 is read as é, and the blanks around "=" belong neither to the name nor to the
    // value.
    EXPECT_EQ(store.ReadString(QStringLiteral("Keep"), QStringLiteral("Place"), ""),
              QString::fromUtf8("Caf\xc3\xa9"));
    EXPECT_EQ(store.ReadString(QStringLiteral("Renamed"), QStringLiteral("D"), ""), "4");
    EXPECT_FALSE(store.ValueExists(QStringLiteral("Skip"), QStringLiteral("C")));
    // After the import the main section must not be left holding a path of joined section names.
    EXPECT_FALSE(store.MainSection().contains(u'/'));
    store.Close();
}

} // namespace
