/*
 * Exercises the options service from the calls a program makes down to the XML files on disk.
 * OptionsTest runs TQvOptions over a real factory wrapped in a counting one, with dataset options
 * kept in a map and the other types in files whose folders follow the version and the Hosted flag.
 * TSettings describes its fields once, and the same descriptors drive loading and saving.
 * OptionsXmlTest works on the XML store directly: layout, dataset blocks, unusable files, merging
 * with another process and saves from other threads. Many checks go through a new service, a new
 * store or the raw file, so a value held in memory cannot pass for a saved one.
 */
#include "core/base/AVersionInfoP.h"
#include "core/options/QvOptions.h"
#include "core/options/QvOptionsSvcFactory.h"
#include "core/options/QvOptionsXml.h"
#include "core/options/QvProductNames.h"
#include "platform/ioc/IocContainer.h"
#include "platform/os/KnownFolders.h"

#include "testing/QvTest.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QXmlStreamReader>
#include <map>
#include <thread>

namespace {

// The options a file holds for every dataset, "Section/Name" to value, read by a plain XML
// reader rather than the store; a file that is not well-formed answers nothing.
std::map<QString, QString> OptionsOnDisk(const QString& aFile)
{
    QFile file(aFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::map<QString, QString> options;
    QXmlStreamReader xml(&file);
    // The names of the elements now open, outermost first. Inside a section this is the root,
    // Dataset and the section name, hence the size of 3 and the use of path[2] below.
    QStringList path;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"Option" && path.size() == 3 && path[1] == u"Dataset") {
                const QString name = xml.attributes().value(QStringLiteral("name")).toString();
                // readElementText also consumes the end tag, so Option is not put on the path;
                // adding it would leave the path one too long for the rest of the file. The
                // dataset's Id is not looked at, so an equal key in a later block replaces the
                // earlier one.
                options[path[2] + u'/' + name] = xml.readElementText();
                continue;
            }
            path.append(xml.name().toString());
        } else if (token == QXmlStreamReader::EndElement) {
            path.removeLast();
        }
    }
    // What was collected before an error is thrown away, so a half-written file cannot pass for a
    // complete one with fewer options.
    return xml.hasError() ? std::map<QString, QString>{} : options;
}

// Options kept in memory as the dataset would keep them.
class TMemoryDataOptions : public IDataOptionsDS
{
public:
    void WriteOption(const QString& s, const QString& n, const QString& v) override
    {
        // Options without a user are filed under user 0, which keeps them apart from those of user
        // 42 in the fixture.
        Values[{0, s + u'/' + n}] = v;
    }
    QString ReadOption(const QString& s, const QString& n, const QString& d) override
    {
        return ReadOption(s, n, d, 0);
    }
    void WriteOption(const QString& s, const QString& n, const QString& v, int user) override
    {
        Values[{user, s + u'/' + n}] = v;
    }
    QString ReadOption(const QString& s, const QString& n, const QString& d, int user) override
    {
        // Looked up with find, as indexing the map would create the option and a later read would
        // get an empty text instead of the default.
        const auto it = Values.find({user, s + u'/' + n});
        return it == Values.end() ? d : it->second;
    }
    // Keyed by user and then "Section/Name"; tests look in here directly to see which user an
    // option was saved for.
    std::map<std::pair<int, QString>, QString> Values;
};

// Counts the back ends it hands out.
class TCountingFactory : public IQvOptionsSvcFactory
{
public:
    explicit TCountingFactory(std::shared_ptr<IQvOptionsSvcFactory> inner)
        : Inner(std::move(inner))
    {}
    IOptionsSvcPtr GetInstance(TOptionType t) override
    {
        // Counted on every request, whatever the inner factory answers, so Calls shows how often
        // the service asks rather than how many objects exist.
        ++Calls;
        return Inner->GetInstance(t);
    }
    std::shared_ptr<IQvOptionsSvcFactory> Inner;
    int Calls = 0;
};

// The order must match the names given to TTypeInfo::Enum below, because the value travels as an
// int: plInfo is 2 here and the name at index 2 there.
enum class TLevel { plError, plWarn, plInfo, plDebug };

// Flag, OtherFlag, Timeout, Level, LastUsed and PerUser start with values other than their
// declared defaults, so a load that skipped one of them would show.
class TSettings : public IQvOptionsObject
{
public:
    bool Flag = false;
    bool OtherFlag = true;
    int Timeout = 0;
    TLevel Level = TLevel::plError;
    QStringList Folders;
    QString LastUsed = QStringLiteral("untouched");
    int Shared = 0;
    int PerUser = 0;

    // The descriptors reach into this object, through this or a bound field, so they must not be
    // used after it is gone.
    std::vector<TOptionDescriptor> OptionDescriptors() override
    {
        const auto integer = TTypeInfo::Of(TTypeKind::Integer, "Integer");
        const auto boolean = TTypeInfo::Of(TTypeKind::Boolean, "Boolean");
        // The defaults are deliberately uneven, such as " 48000 " with blanks and "False" in mixed
        // case, to exercise the normalising. The extra true on LastUsedLocation marks it
        // read-only: it is loaded but SaveAll leaves it out.
        return {
            OptionField(OptionAttribute("Suite", TOptionType::otUserRoaming, "Flag", "true"),
                        boolean, Flag),
            OptionField(OptionAttribute("Suite", TOptionType::otUserRoaming, "Other", "False"),
                        boolean, OtherFlag),
            OptionField(
                OptionAttribute("Suite", TOptionType::otUserRoaming, "DB_Timeout", " 48000 "),
                integer, Timeout),
            {OptionAttribute("Suite", TOptionType::otComputer, "LogLevel", "plInfo"),
             TTypeInfo::Enum("TLogLevel", {"plError", "plWarn", "plInfo", "plDebug"}),
             [this] { return QVariant(int(Level)); },
             [this](const QVariant& v) { Level = TLevel(v.toInt()); }},
            OptionField(OptionAttribute("DataSelect", TOptionType::otUserCommon,
                                        "EmbeddedLocationHistory", ""),
                        TTypeInfo::Of(TTypeKind::StringList, "TStringList"), Folders),
            OptionField(OptionAttribute("DataSelect", TOptionType::otUserCommon, "LastUsedLocation",
                                        "", true),
                        TTypeInfo::Of(TTypeKind::String, "string"), LastUsed),
            OptionField(OptionAttribute("OIOpenBal", TOptionType::otData, "IncomeCatID", "0"),
                        integer, Shared),
            OptionField(OptionAttribute("Grid", TOptionType::otQvUser, "Width", "7"), integer,
                        PerUser),
        };
    }
};

class OptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QvTest::TempDir();
        SetProgramVersionInfo(std::make_shared<TQvVersionInfo>(11, 8, 2, 0));
        Data = std::make_shared<TMemoryDataOptions>();
        // The factory finds the two dataset back ends by the name of the option type, so the names
        // here must be spelled as in TOptionType. The user id is fixed at 42 so that tests know
        // the key.
        Container.RegisterType<TDbOptionsSvc>()
            .Implements<IOptionsSvc>(QStringLiteral("otData"))
            .DelegateTo([this] { return std::make_shared<TDbOptionsSvc>(Data); });
        Container.RegisterType<TDbUserOptionsSvc>()
            .Implements<IOptionsSvc>(QStringLiteral("otQvUser"))
            .DelegateTo(
                [this] { return std::make_shared<TDbUserOptionsSvc>(Data, [] { return 42; }); });
        Container.Build();
        // The container has to be built first, since the new factory resolves its dataset back
        // ends from it.
        NewService();
    }
    void TearDown() override
    {
        // The service goes first, while the version info that names its folders is still set.
        Options.reset();
        SetProgramVersionInfo(nullptr);
    }

    // Starts over as a restarted program would: file options have to come from disk again and the
    // call count is back at 0. Data is kept, so dataset options survive. The old service is
    // released before the new one is built, so the two do not overlap.
    void NewService()
    {
        Options.reset();
        Factory = std::make_shared<TCountingFactory>(std::make_shared<TQvOptionsSvcFactory>(
            std::make_shared<TQvOptionDirs>([this] { return Hosted; }), Container,
            [this] { return DatasetId; }));
        Options = std::make_shared<TQvOptions>(Factory);
    }

    // The result ends in a slash for otComputer but not for the other types, so callers that
    // append a file name have to allow for both.
    QString Dir(TOptionType type)
    {
        return TQvOptionDirs([this] { return Hosted; }).OptionDir(type);
    }

    TContainer Container;
    std::shared_ptr<TMemoryDataOptions> Data;
    std::shared_ptr<TCountingFactory> Factory;
    std::shared_ptr<TQvOptions> Options;
    bool Hosted = false;
    QUuid DatasetId;
};

TEST_F(OptionsTest, MissingOptionsLoadTheirNormalisedDefaults)
{
    TSettings s;
    Options->LoadAll(s, QString());
    EXPECT_TRUE(s.Flag);
    EXPECT_FALSE(s.OtherFlag);
    // The default is declared as " 48000 "; the blanks are gone before it is converted.
    EXPECT_EQ(s.Timeout, 48000);
    EXPECT_EQ(s.Level, TLevel::plInfo);
    EXPECT_TRUE(s.Folders.isEmpty());
    // An absent option with an empty default still overwrites the field; "untouched" does not
    // survive.
    EXPECT_EQ(s.LastUsed, "");
    EXPECT_EQ(s.Shared, 0);
    EXPECT_EQ(s.PerUser, 7);
    // A Boolean default is kept as "1" whatever its letters and surrounding white space, including
    // tabs and line ends.
    EXPECT_EQ(OptionAttribute("S", TOptionType::otUser, "N", "\t TRUE \r\n").DefaultValue(), "1");
}

TEST_F(OptionsTest, SaveWritesEveryStoreButNotReadOnlyOptions)
{
    TSettings s;
    Options->LoadAll(s, QString());
    s.Flag = false;
    s.Timeout = 60000;
    s.Level = TLevel::plDebug;
    s.Folders = {QStringLiteral("/data/farm"), QStringLiteral("/data/my farm")};
    // Changed on purpose, so that a save of this read-only option would leave a trace in the file.
    s.LastUsed = QStringLiteral("/somewhere");
    s.Shared = 3;
    s.PerUser = 9;
    Options->SaveAll(s, QString());

    // The extra parentheses stop the preprocessor from splitting the macro argument at the comma
    // inside the braces.
    EXPECT_EQ((Data->Values[{0, "OIOpenBal/IncomeCatID"}]), "3");
    EXPECT_EQ((Data->Values[{42, "Grid/Width"}]), "9");
    const QByteArray common = QvTest::ReadFile(Dir(TOptionType::otUserCommon) + "/QvOptions.xml");
    // Lists are stored as comma text: the folder with a blank in its name is quoted, the other is
    // not.
    EXPECT_TRUE(common.contains(
        "<Option name=\"EmbeddedLocationHistory\">/data/farm,\"/data/my farm\"</Option>"));
    EXPECT_FALSE(common.contains("LastUsedLocation"));
    // No slash is added here because the folder of otComputer already ends in one.
    EXPECT_TRUE(QvTest::ReadFile(Dir(TOptionType::otComputer) + "QvOptions.xml")
                    .contains("<Option name=\"LogLevel\">plDebug</Option>"));

    // The values below must now come from the files and from Data, not from what the first service
    // remembered.
    NewService();
    TSettings again;
    Options->LoadAll(again, QString());
    EXPECT_FALSE(again.Flag);
    EXPECT_EQ(again.Timeout, 60000);
    EXPECT_EQ(again.Level, TLevel::plDebug);
    EXPECT_EQ(again.Folders, s.Folders);
    EXPECT_EQ(again.Shared, 3);
    EXPECT_EQ(again.PerUser, 9);

    // The read-only mark belongs to the descriptor, so a single save of the same option goes
    // through and LoadAll picks it up.
    Options->SaveSingleString("DataSelect", TOptionType::otUserCommon, "LastUsedLocation", "/x");
    Options->LoadAll(again, QString());
    EXPECT_EQ(again.LastUsed, "/x");
}

TEST_F(OptionsTest, EachFileTypeWritesItsOwnFile)
{
    // The types that are stored in a file of their own folder. Each saves its own ordinal under
    // the same key, so two types sharing a file would overwrite each other and the loop below
    // would find a wrong number.
    const TOptionType types[] = {TOptionType::otUser,           TOptionType::otUserRoaming,
                                 TOptionType::otComputer,       TOptionType::otUserVersion,
                                 TOptionType::otComputerCommon, TOptionType::otUserRoamingCommon,
                                 TOptionType::otUserCommon};
    for (const TOptionType type : types)
        Options->SaveSingleInteger("Kind", type, "Ordinal", int(type));
    DatasetId = QUuid::createUuid();
    Options->SaveSingleString("Livestock", TOptionType::otUserRoamingDataSpecific, "AnimalView",
                              "avtMobs");
    NewService();
    for (const TOptionType type : types) {
        // Evens out the folders that end in a slash and those that do not.
        QString dir = Dir(type);
        if (!dir.endsWith(u'/'))
            dir += u'/';
        EXPECT_TRUE(QvTest::ReadFile(dir + "QvOptions.xml")
                        .contains(QStringLiteral("<Kind><Option name=\"Ordinal\">%1</Option>")
                                      .arg(int(type))
                                      .toUtf8()))
            << int(type);
        // Starts at -1 and has -1 as its default, so an option that was not found cannot look like
        // an ordinal.
        int value = -1;
        Options->LoadSingleInteger("Kind", type, "Ordinal", value, "-1");
        EXPECT_EQ(value, int(type));
    }
    // Options tied to a dataset share the folder of otUserRoaming but go to a different file.
    EXPECT_FALSE(QvTest::ReadFile(Dir(TOptionType::otUserRoaming) + "/QvOptions.xml")
                     .contains("AnimalView"));
    QString view;
    Options->LoadSingleString("Livestock", TOptionType::otUserRoamingDataSpecific, "AnimalView",
                              view, "avtIndividuals");
    EXPECT_EQ(view, "avtMobs");
    // Another dataset has no block in the file yet, so the new service answers with the default
    // instead of the first dataset's avtMobs.
    DatasetId = QUuid::createUuid();
    NewService();
    Options->LoadSingleString("Livestock", TOptionType::otUserRoamingDataSpecific, "AnimalView",
                              view, "avtIndividuals");
    EXPECT_EQ(view, "avtIndividuals");
}

TEST_F(OptionsTest, PrefixGoesBeforeEveryKeyButNotTheSection)
{
    TSettings s;
    s.Timeout = 50000;
    Options->SaveAll(s, QStringLiteral("frmMain_"));
    // The option is found as section Suite with name frmMain_DB_Timeout, so several forms can keep
    // the same settings side by side in one section.
    EXPECT_TRUE(Options->ValueExists("Suite", "frmMain_DB_Timeout", TOptionType::otUserRoaming));
    EXPECT_FALSE(Options->ValueExists("Suite", "DB_Timeout", TOptionType::otUserRoaming));
    TSettings loaded;
    Options->LoadAll(loaded, QStringLiteral("frmMain_"));
    EXPECT_EQ(loaded.Timeout, 50000);
}

TEST_F(OptionsTest, StoredTextThatDoesNotConvert)
{
    // Saving as a string skips any conversion, which is how text of the wrong kind gets into
    // options that are later read with a type.
    Options->SaveSingleString("Suite", TOptionType::otUserRoaming, "Flag", "maybe");
    Options->SaveSingleString("Suite", TOptionType::otUserRoaming, "Other", "1");
    Options->SaveSingleString("Suite", TOptionType::otUserRoaming, "DB_Timeout", "soon");
    Options->SaveSingleString("Suite", TOptionType::otComputer, "LogLevel", "plLoud");
    TSettings s;
    Options->LoadAll(s, QString());
    // The bad Boolean takes its default and the options after it still load.
    EXPECT_TRUE(s.Flag);
    // The stored "1" counts as true and wins over the default False.
    EXPECT_TRUE(s.OtherFlag);
    EXPECT_EQ(s.Timeout, 48000);
    EXPECT_EQ(s.Level, TLevel::plInfo);

    int value = -1;
    Options->LoadSingleInteger("Suite", TOptionType::otUserRoaming, "Nothing", value, "5");
    EXPECT_EQ(value, 5);
    Options->LoadSingleInteger("Suite", TOptionType::otUserRoaming, "DB_Timeout", value, "5");
    // A single integer that does not convert becomes 0. The default of 5 applies just when the
    // option is absent, as above; LoadAll, in contrast, fell back to 48000 for the same text.
    EXPECT_EQ(value, 0);
    bool flag = false;
    // A single Boolean load passes the failed conversion on to the caller, where LoadAll took the
    // default.
    EXPECT_ANY_THROW(
        Options->LoadSingleBoolean("Suite", TOptionType::otUserRoaming, "Flag", flag, "True"));
    Options->LoadSingleBoolean("Suite", TOptionType::otUserRoaming, "Other", flag, "False");
    EXPECT_TRUE(flag);
}

TEST_F(OptionsTest, CommaTextOfLists)
{
    const TTypeInfo list = TTypeInfo::Of(TTypeKind::StringList, "TStringList");
    // An empty list and a list of one empty text must stay distinct, so the latter is written as a
    // pair of quotes. Blanks, commas and quotes force quoting, and inner quotes are doubled. An
    // empty last item shows as a trailing comma: "a," reads back as two items.
    const struct
    {
        QStringList Items;
        const char* Text;
    } cases[] = {{{}, ""},
                 {{""}, "\"\""},
                 {{"a", "b c", "d,e", "say \"hi\""}, "a,\"b c\",\"d,e\",\"say \"\"hi\"\"\""},
                 {{"a", ""}, "a,"}};
    for (const auto& c : cases) {
        Options->SaveSingle("Lists", TOptionType::otUser, "L", list, c.Items);
        QString text;
        Options->LoadSingleString("Lists", TOptionType::otUser, "L", text, "");
        EXPECT_EQ(text, c.Text);
        // Starts with an item so that a load which added to the list instead of replacing it would
        // fail.
        QVariant back = QStringList{"old"};
        Options->LoadSingle("Lists", TOptionType::otUser, "L", back, list, "");
        EXPECT_EQ(back.toStringList(), c.Items) << c.Text;
    }
    // Reads the text left by the last case, "a,", with the appending kind: its two items follow
    // the one already there.
    QVariant appended = QStringList{"kept"};
    Options->LoadSingle("Lists", TOptionType::otUser, "L", appended,
                        TTypeInfo::Of(TTypeKind::StringListAppend, "TList<string>"), "");
    EXPECT_EQ(appended.toStringList(), QStringList({"kept", "a", ""}));

    const TTypeInfo dict = TTypeInfo::Of(TTypeKind::StringDict, "TDictionary<string,string>");
    // One key and one value contain a blank, so the pairs have to survive the quoting as well.
    QMap<QString, QString> map{{"k 1", "v 1"}, {"k2", "v2"}};
    Options->SaveSingle("Lists", TOptionType::otUser, "D", dict, QVariant::fromValue(map));
    QVariant loaded = QVariant::fromValue(QMap<QString, QString>());
    Options->LoadSingle("Lists", TOptionType::otUser, "D", loaded, dict, "");
    EXPECT_EQ(loaded.value<decltype(map)>(), map);
}

TEST_F(OptionsTest, DatesAndUnsupportedTypes)
{
    const TTypeInfo date = TTypeInfo::Of(TTypeKind::DateTime, "TDateTime");
    // Whole seconds, because the stored text goes no finer and a fraction would be lost on the way
    // back.
    const QDateTime when(QDate(2024, 7, 5), QTime(13, 4, 5));
    Options->SaveSingle("D", TOptionType::otUser, "When", date, when);
    QString text;
    Options->LoadSingleString("D", TOptionType::otUser, "When", text, "");
    EXPECT_EQ(text, "2024-07-05 13:04:05");
    QVariant back;
    Options->LoadSingle("D", TOptionType::otUser, "When", back, date, "");
    EXPECT_EQ(back.toDateTime(), when);

    const TTypeInfo real = TTypeInfo::Of(TTypeKind::Float, "Double");
    // Compared for exact equality, so the text has to carry enough digits to give back the same
    // double.
    for (const double number : {0.1, -1234.5, 1e-7}) {
        Options->SaveSingle("D", TOptionType::otUser, "Real", real, number);
        QVariant read;
        Options->LoadSingle("D", TOptionType::otUser, "Real", read, real, "");
        EXPECT_EQ(read.toDouble(), number);
    }
    // Exactness must not come from writing a fixed number of digits: 0.1 is stored as the short
    // text that still reads back the same.
    Options->SaveSingle("D", TOptionType::otUser, "Real", real, 0.1);
    Options->LoadSingleString("D", TOptionType::otUser, "Real", text, "");
    EXPECT_EQ(text, "0.1");

    const TTypeInfo record = TTypeInfo::Of(TTypeKind::Unsupported, "TRect");
    EXPECT_THROW(Options->SaveSingle("D", TOptionType::otUser, "R", record, QVariant()),
                 EQvException);
    QVariant value;
    // Nothing is stored under "R" after the failed save, so a load throws for the type itself and
    // does not fall back to the default.
    EXPECT_THROW(Options->LoadSingle("D", TOptionType::otUser, "R", value, record, ""),
                 EQvException);
}

TEST_F(OptionsTest, SectionOperationsNeedAnXmlStore)
{
    // Dataset back ends have no sections, so these calls throw instead of answering false, which a
    // caller could take for an absent section.
    const struct
    {
        const char* Name;
        std::function<void()> Call;
    } cases[] = {
        {"RemoveSection", [this] { Options->RemoveSection("S", TOptionType::otData); }},
        {"SectionExists", [this] { Options->SectionExists("S", TOptionType::otQvUser); }},
        {"ValueExists", [this] { Options->ValueExists("S", "N", TOptionType::otData); }},
    };
    for (const auto& c : cases) {
        // Written out instead of using EXPECT_THROW because the message is checked too: it has to
        // name the method that was called.
        try {
            c.Call();
            ADD_FAILURE() << c.Name;
        } catch (const EQvException& e) {
            EXPECT_EQ(e.Message(),
                      QStringLiteral("\"%1\" is not supported for the requested TOptionType")
                          .arg(QLatin1String(c.Name)));
        }
    }
    Options->SaveSingleInteger("Gone", TOptionType::otUser, "N", 1);
    EXPECT_TRUE(Options->SectionExists("Gone", TOptionType::otUser));
    // The result tells whether there was anything to remove.
    EXPECT_FALSE(Options->RemoveSection("Absent", TOptionType::otUser));
    EXPECT_TRUE(Options->RemoveSection("Gone", TOptionType::otUser));
    EXPECT_FALSE(Options->SectionExists("Gone", TOptionType::otUser));
    // The removal reaches the file at once, without a further write.
    EXPECT_FALSE(QvTest::ReadFile(Dir(TOptionType::otUser) + "/QvOptions.xml").contains("Gone"));
}

TEST_F(OptionsTest, EachOptionTypeHasOneBackEnd)
{
    int v = 0;
    for (int i = 0; i < 3; ++i) {
        Options->LoadSingleInteger("S", TOptionType::otUser, "N", v, "0");
        Options->SaveSingleInteger("S", TOptionType::otUser, "N", i);
        Options->LoadSingleInteger("S", TOptionType::otData, "N", v, "0");
    }
    // Nine calls in three rounds touch two option types, so the service asks the factory once for
    // each and keeps the answer.
    EXPECT_EQ(Factory->Calls, 2);
}

TEST_F(OptionsTest, FoldersPerOptionType)
{
    const QString roaming = QvOs::RoamingAppDataDir() + "/Morvane/Ostrel/";
    const QString local = QvOs::LocalAppDataDir() + "/Morvane/Ostrel/";
    const QString common = QvOs::CommonAppDataDir() + "/Morvane/Ostrel/";
    // Folders follow the version to different depths: "11" for most version-bound types, "11.8"
    // for otUserVersion, and "Common" for those shared by all versions.
    EXPECT_EQ(Dir(TOptionType::otUser), local + "11");
    EXPECT_EQ(Dir(TOptionType::otUserRoaming), roaming + "11");
    EXPECT_EQ(Dir(TOptionType::otUserRoamingDataSpecific), roaming + "11");
    EXPECT_EQ(Dir(TOptionType::otComputer), common + "11/");
    EXPECT_EQ(Dir(TOptionType::otUserVersion), local + "11.8");
    EXPECT_EQ(Dir(TOptionType::otComputerCommon), common + "Common");
    EXPECT_EQ(Dir(TOptionType::otUserRoamingCommon), roaming + "Common");
    EXPECT_EQ(Dir(TOptionType::otUserCommon), local + "Common");
    // Dataset options are not kept in files, so they have no folder.
    EXPECT_EQ(Dir(TOptionType::otData), "");
    // When hosted, the options that normally stay on the machine move to the roaming folder; the
    // part after it does not change.
    Hosted = true;
    EXPECT_EQ(Dir(TOptionType::otUser), roaming + "11");
    EXPECT_EQ(Dir(TOptionType::otUserCommon), roaming + "Common");

    // A null callable is accepted for the hosted check.
    TQvOptionsSvcFactory factory(std::make_shared<TQvOptionDirs>(nullptr), Container,
                                 [] { return QUuid::createUuid(); });
    // A type number without a back end gives null rather than an exception, so a caller has to
    // check for it.
    EXPECT_EQ(factory.GetInstance(static_cast<TOptionType>(10)), nullptr);
    const auto plain = std::dynamic_pointer_cast<TQvOptionsXmlService>(
        factory.GetInstance(TOptionType::otUserRoaming));
    const auto data = std::dynamic_pointer_cast<TQvOptionsXmlService>(
        factory.GetInstance(TOptionType::otUserRoamingDataSpecific));
    ASSERT_TRUE(plain && data);
    // Same folder, different file name: this is what keeps dataset options out of the general
    // options file.
    EXPECT_EQ(plain->GetPath(), data->GetPath());
    EXPECT_TRUE(plain->FileName().endsWith("/QvOptions.xml"));
    EXPECT_TRUE(data->FileName().endsWith("/QvDataOptions.xml"));
}

class OptionsXmlTest : public ::testing::Test
{
protected:
    // Several levels below the temporary folder are left uncreated, so the first write has to make
    // them all.
    void SetUp() override { Folder = QvTest::TempDir() + "/not/yet/there"; }
    // Each call gives a separate store that shares nothing but the folder, and so stands in for
    // another run of the program. Without an id the store uses QvOptions.xml and the block "all";
    // with one it uses QvDataOptions.xml and the block of that dataset.
    std::shared_ptr<TQvOptionsXmlService> Store(std::optional<QUuid> id = std::nullopt)
    {
        auto store = std::make_shared<TQvOptionsXmlService>(id);
        store->SetPath(Folder);
        return store;
    }
    QString Folder;
};

TEST_F(OptionsXmlTest, FirstWriteCreatesFolderAndExactFile)
{
    Store()->Write("Suite", "LogLevel", "plDebug", false);
    // The whole file is compared, so an added XML declaration, indentation or line end would fail
    // here.
    EXPECT_EQ(QvTest::ReadFile(Folder + "/QvOptions.xml"),
              QByteArray("<QuorvelOptions><Dataset Id=\"all\"><Suite><Option name=\"LogLevel\">"
                         "plDebug</Option></Suite></Dataset></QuorvelOptions>"));
}

TEST_F(OptionsXmlTest, UnchangedWritesDoNotSaveAndEmptyTextIsNotTheDefault)
{
    auto store = Store();
    // Writing an empty text to an option that does not exist counts as no change, so no file
    // appears. The option is remembered all the same: Get answers "" and not the default.
    store->Write("Suite", "Empty", "", false);
    EXPECT_FALSE(QFileInfo::exists(Folder + "/QvOptions.xml"));
    EXPECT_EQ(store->Get("Suite", "Empty", "dflt", false), "");
    EXPECT_EQ(store->Get("Suite", "Missing", "dflt", false), "dflt");
    // The first real change, and the one that creates the file.
    store->Write("Suite", "A", "1", false);
    // Once changed, every later write saves the whole file again.
    QFile::remove(Folder + "/QvOptions.xml");
    store->Write("Suite", "A", "1", false);
    EXPECT_TRUE(QFileInfo::exists(Folder + "/QvOptions.xml"));
}

TEST_F(OptionsXmlTest, AnotherFolderInOtherLettersIsAnotherStore)
{
    auto store = Store();
    store->Write("Suite", "A", "1", false);
    // On a file system that tells letter case apart this is a different folder, so the value must
    // not follow the store there. Going back to the first path reads the saved value again.
    store->SetPath(Folder.toUpper());
    EXPECT_EQ(store->GetPath(), Folder.toUpper());
    EXPECT_EQ(store->Get("Suite", "A", "none", false), "none");
    store->SetPath(Folder);
    EXPECT_EQ(store->Get("Suite", "A", "none", false), "1");
}

TEST_F(OptionsXmlTest, DatasetBlocksAreKeptApart)
{
    // A fixed id with lower-case letters, because the file is expected to hold it in upper case
    // and in braces.
    const QUuid first = QUuid::fromString(QStringLiteral("{0a1b2c3d-0000-4000-8000-00000000abcd}"));
    const QUuid second = QUuid::createUuid();
    Store(first)->Write("Livestock", "AnimalView", "avtMobs", true);
    auto other = Store(second);
    other->Write("Livestock", "AnimalView", "avtIndividuals", true);
    // Released before the file is read, so nothing keeps it open.
    other.reset();
    const QByteArray text = QvTest::ReadFile(Folder + "/QvDataOptions.xml");
    // The second dataset's save leaves the first block in place at the head of the file.
    EXPECT_TRUE(text.startsWith("<QuorvelOptions><Dataset Id=\"{0A1B2C3D-0000-4000-8000-"
                                "00000000ABCD}\"><Livestock><Option name=\"AnimalView\">avtMobs"));
    EXPECT_EQ(Store(first)->Get("Livestock", "AnimalView", "", true), "avtMobs");
    EXPECT_EQ(Store(second)->Get("Livestock", "AnimalView", "", true), "avtIndividuals");
    EXPECT_TRUE(Store(second)->ValueExists("Livestock", "AnimalView"));
    EXPECT_FALSE(Store(second)->ValueExists("Livestock", "Other"));
}

TEST_F(OptionsXmlTest, UpdateNotesOnDiskWin)
{
    auto store = Store();
    store->Write("Updates", "UpdateVersion", "11.1", false);
    // Replaces the file behind the store's back, while the store still remembers 11.1.
    QvTest::WriteFile(Folder + "/QvOptions.xml",
                      "<QuorvelOptions><Dataset Id=\"all\"><Updates><Option name=\"UpdateVersion\">"
                      "11.9</Option></Updates></Dataset></QuorvelOptions>");
    // Saving an unrelated option must not put the remembered 11.1 back over the newer 11.9, and
    // the store takes over the value from disk as well.
    store->Write("Suite", "X", "1", false);
    EXPECT_TRUE(QvTest::ReadFile(Folder + "/QvOptions.xml")
                    .contains("<Option name=\"UpdateVersion\">11.9</Option>"));
    EXPECT_EQ(store->Get("Updates", "UpdateVersion", "", false), "11.9");
}

TEST_F(OptionsXmlTest, UnreadableFileIsKeptAsideBeforeItIsReplaced)
{
    // The Dataset element is left open here; the texts built from it close it themselves. They
    // hold a usable "old" value, so a store that parsed them after all would not answer "dflt".
    const QByteArray option = "<Dataset Id=\"all\"><Suite><Option name=\"X\">old</Option></Suite>";
    // Well-formed, but nested or sized far past any options file: refused before it is parsed.
    const QByteArray deep = "<QuorvelOptions>" + option + QByteArray("<a>").repeated(50000) +
                            QByteArray("</a>").repeated(50000) + "</Dataset></QuorvelOptions>";
    // The bulk is a comment, which adds nothing to the options, so the size alone is what gets
    // this file refused.
    const QByteArray large = "<QuorvelOptions><!--" + QByteArray(qsizetype(17) * 1024 * 1024, 'x') +
                             "-->" + option + "</Dataset></QuorvelOptions>";
    const struct
    {
        const char* Why;
        QByteArray Data;
    } cases[] = {{"broken", "<QuorvelOptions><broken"},
                 {"deep", deep},
                 {"large", large},
                 {"of another layout", "<Settings><Option name=\"X\">old</Option></Settings>"}};
    for (const auto& c : cases) {
        // Starts each case with an empty folder, so the count of files kept aside is for this case
        // alone.
        QDir(Folder).removeRecursively();
        QvTest::WriteFile(Folder + "/QvOptions.xml", c.Data);
        auto store = Store();
        EXPECT_EQ(store->Get("Suite", "X", "dflt", false), "dflt") << c.Why;
        store->Write("Suite", "X", "1", false);
        const QStringList aside =
            QDir(Folder).entryList({QStringLiteral("QvOptions.xml.*.unreadable")}, QDir::Files);
        ASSERT_EQ(aside.size(), 1) << c.Why;
        // Compared inside EXPECT_TRUE so that a failure does not print some 17 MiB of file text.
        EXPECT_TRUE(QvTest::ReadFile(Folder + "/" + aside.first()) == c.Data) << c.Why;
        // The replacement is a normal file again that a new store can read.
        EXPECT_EQ(Store()->Get("Suite", "X", "", false), "1") << c.Why;
    }
}

TEST_F(OptionsXmlTest, WhatAnotherProgramSavedMeanwhileIsKept)
{
    auto store = Store();
    store->Write("DataSelect", "LastUsedLocation", "/old", false);
    store->Write("Gone", "G", "1", false);
    // Another program of the family saves the same file while this one runs.
    QvTest::WriteFile(
        Folder + "/QvOptions.xml",
        "<QuorvelOptions><Dataset Id=\"all\"><DataSelect><Option name=\"LastUsedLocation\">"
        "/old</Option><Option name=\"Theirs\">7</Option></DataSelect><Gone><Option "
        "name=\"G\">1</Option></Gone></Dataset></QuorvelOptions>");
    // The save brings just this store's own change to what is on disk now: /old becomes /new and
    // "Theirs" stays, although this store did not know of it.
    store->Write("DataSelect", "LastUsedLocation", "/new", false);
    // A removal has to be carried over as well; merging the file's sections back in would
    // otherwise revive "Gone", which is still on disk.
    store->RemoveSection("Gone");

    const std::map<QString, QString> onDisk = OptionsOnDisk(Folder + "/QvOptions.xml");
    // The complete map is compared, so a leftover of the removed section would also fail.
    EXPECT_EQ(onDisk, (std::map<QString, QString>{{"DataSelect/LastUsedLocation", "/new"},
                                                  {"DataSelect/Theirs", "7"}}));
    auto reread = Store();
    EXPECT_EQ(reread->Get("DataSelect", "Theirs", "", false), "7");
    EXPECT_FALSE(reread->SectionExists("Gone"));
    // This store reads the other program's option too from its save on.
    EXPECT_EQ(store->Get("DataSelect", "Theirs", "", false), "7");
}

// Environment variable that tells the child process which folder to write to; its presence alone
// is what makes the child test run.
constexpr char ChildFolder[] = "QV_OPTIONS_CHILD_FOLDER";
// Used by both the writing and the counting, so the test expects 2 * 40 = 80 options in the end.
constexpr int OptionsEach = 40;

// One program's saves: an option at a time, each saved as it is written, a moment apart, so
// that the two programs' saves take turns.
void WriteOptionsAs(const QString& aFolder, const QString& aProgram)
{
    auto store = std::make_shared<TQvOptionsXmlService>();
    store->SetPath(aFolder);
    for (int i = 0; i < OptionsEach; ++i) {
        store->Write(aProgram, QStringLiteral("K%1").arg(i), QString::number(i), false);
        // Forty pauses of 10 ms stretch one program's work to at least 400 ms, which leaves the
        // other time to join in.
        QThread::msleep(10);
    }
}

TEST(OptionsXmlChild, WritesItsOptions)
{
    // In an ordinary run of the test program the variable is not set, so this test is skipped and
    // writes nothing.
    if (!qEnvironmentVariableIsSet(ChildFolder))
        GTEST_SKIP() << "runs only as the child of TwoProgramsSavingOneFileKeepEachOthersOptions";
    WriteOptionsAs(qEnvironmentVariable(ChildFolder), QStringLiteral("Child"));
}

TEST_F(OptionsXmlTest, TwoProgramsSavingOneFileKeepEachOthersOptions)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(ChildFolder), Folder);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Starts this same test program again, limited to the one test that does the child's writing.
    // A real second process is needed, since two stores in one process would not show how the file
    // is shared between programs.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=OptionsXmlChild.WritesItsOptions")});
    ASSERT_TRUE(child.waitForStarted(10000));
    // Both programs have the file open from the child's first save on.
    const QDeadlineTimer deadline(30000);
    // Opening fails until the child has created the file, and that simply counts as not saved yet.
    const auto childSaved = [this] {
        QFile file(Folder + "/QvOptions.xml");
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("<Child>");
    };
    while (!childSaved() && !deadline.hasExpired())
        QThread::msleep(5);
    ASSERT_FALSE(deadline.hasExpired()) << "the child never saved";
    // Begins as soon as the child's section appears, when the child normally still has most of its
    // 40 writes ahead, so the saves interleave.
    WriteOptionsAs(Folder, QStringLiteral("Parent"));
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAll());
    ASSERT_EQ(child.exitCode(), 0) << output.toStdString();
    // An exit code of 0 is not enough: a skipped test, or a filter that matches none, exits with 0
    // too. The text proves that the child's test really ran.
    ASSERT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();

    const std::map<QString, QString> onDisk = OptionsOnDisk(Folder + "/QvOptions.xml");
    int kept = 0;
    for (const QString& program : {QStringLiteral("Parent"), QStringLiteral("Child")})
        for (int i = 0; i < OptionsEach; ++i) {
            const auto found = onDisk.find(program + QStringLiteral("/K%1").arg(i));
            // An option counts only when its value is right as well, so one that is present with a
            // wrong value lowers the sum.
            kept += found != onDisk.end() && found->second == QString::number(i);
        }
    EXPECT_EQ(kept, 2 * OptionsEach);
    // With 80 correct options found, an equal size means there is nothing else in the file.
    EXPECT_EQ(onDisk.size(), std::size_t(2 * OptionsEach));
}

TEST_F(OptionsXmlTest, BlankValuesComeBackAsWritten)
{
    // Text made of white space alone is easily dropped by an XML reader, which would turn these
    // values into empty ones.
    const QStringList blanks = {" ", "\t", " \t  "};
    auto store = Store();
    for (qsizetype i = 0; i < blanks.size(); ++i)
        store->Write("Suite", "Blank" + QString::number(i), blanks.at(i), false);
    for (qsizetype i = 0; i < blanks.size(); ++i)
        EXPECT_EQ(Store()->Get("Suite", "Blank" + QString::number(i), "dflt", false), blanks.at(i));
}

TEST_F(OptionsXmlTest, WritesOnOtherThreadsAreSavedOnTheMainThread)
{
    auto store = Store();
    // The thread holds its own shared pointer, so the store lives at least as long as the write.
    std::thread worker([store] { store->Write("Suite", "FromWorker", "1", false); });
    worker.join();
    // The join guarantees that the write has returned, so the absent file shows that the save was
    // put off and not just slow.
    EXPECT_FALSE(QFileInfo::exists(Folder + "/QvOptions.xml"));
    // Runs the save waiting in the main thread's event queue; without a running event loop nothing
    // would reach the file.
    QCoreApplication::processEvents();
    EXPECT_TRUE(QvTest::ReadFile(Folder + "/QvOptions.xml").contains("FromWorker"));
}

TEST_F(OptionsXmlTest, WhatIsWrittenKeepsTheFileReadable)
{
    // A section name becomes an element name, so a blank or markup in it would break the file. The
    // write is refused instead of the name being altered.
    EXPECT_THROW(Store()->Write("Bad Section", "X", "1", false), EQvException);
    EXPECT_THROW(Store()->Write("<x/>", "X", "1", false), EQvException);
    // A key is an attribute value and may hold anything.
    auto store = Store();
    store->Write("Suite", "a \"b\" <c>", "v & w", false);
    EXPECT_EQ(Store()->Get("Suite", "a \"b\" <c>", "", false), "v & w");
    // A control character would make the whole file unreadable: it is kept as a blank.
    store->Write("Suite", "Odd\x02", QStringLiteral("one\ttwo\x01three"), false);
    // The lookup uses the same raw key and still finds the option, so the replacement applies to
    // keys on reading too. A tab is legal in XML and is kept.
    EXPECT_EQ(Store()->Get("Suite", "Odd\x02", "", false), "one\ttwo three");
    // Line breaks come back as written.
    store->Write("Suite", "Lines", QStringLiteral("one\r\ntwo\nthree "), false);
    // XML readers turn a plain "\r\n" into "\n", so the carriage return has to be stored in a form
    // that survives. The blank at the end must not be trimmed either.
    EXPECT_EQ(Store()->Get("Suite", "Lines", "", false), "one\r\ntwo\nthree ");
    // The first option is read once more, to show that the later odd writes left the file readable
    // as a whole.
    EXPECT_EQ(Store()->Get("Suite", "a \"b\" <c>", "", false), "v & w");
}

} // namespace
