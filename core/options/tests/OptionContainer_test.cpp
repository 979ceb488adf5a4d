/*
 * Registers options in a TOptionContainer together with the storage they belong to, then loads,
 * changes and saves them and looks at the XML file, the registry or a second container for the
 * result. AddStorage returns the name that AddStoredOption needs, so storage comes first; the
 * attributes passed along say where in that storage the value sits. Saving depends on a modified
 * mark: setting a value sets it, while loading and saving clear it. Small option classes defined
 * here supply a calculated value and a type the storage does not know, and a module class ties a
 * container to the life of an object.
 */
#include "core/options/OptionContainerP.h"

#include "testing/QvTest.h"

#include <QFileInfo>

namespace {

// In XML storage these become nested sections, so a value lands in Advanced inside Main.
const TOptionAttributes Advanced = {"Main", "Advanced"};

// Gives the text of the EMvException that the call throws, or empty text if it throws nothing, so
// comparing with an expected message also fails when no error occurs. Exceptions of other types
// pass through.
QString Message(const std::function<void()>& call)
{
    try {
        call();
    } catch (const EMvException& e) {
        return e.Message();
    }
    return QString();
}

// The sum of its two component options.
class TSumOption : public TIntegerProgramOption
{
public:
    // The components are given by name, and the container hands the matching options to Calculate.
    TSumOption()
        : TIntegerProgramOption("Sum", QStringList{"A", "B"})
    {}
    void Calculate(const QList<TProgramOptionBase*>& c) override
    {
        int sum = 0;
        // A component that is not an integer option fails the cast and adds nothing to the sum.
        for (auto* o : c)
            if (auto* i = dynamic_cast<TIntegerProgramOption*>(o))
                sum += i->Get()->GetValue();
        Get()->SetValue(sum);
    }
};

// Behaves as an integer option but reports the type name "Date", which leads the storage code to
// its error for unknown types.
class TDateOption : public TIntegerProgramOption
{
public:
    using TIntegerProgramOption::TIntegerProgramOption;
    QString ValueTypeName() const override { return "Date"; }
};

class OptionContainerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Folder = QvTest::TempDir() + "/opts";
        // The folder is given as a function, not as a text, so a later change of Folder takes
        // effect the next time the variable is resolved.
        Container.AddAttribute("Dir", [this] { return Folder; });
    }
    QString File() { return Folder + "/Module.xml"; }
    QString Xml()
    {
        return Container.AddStorage(TOptionStorageType::ostXML, {"Module.xml", "!>Dir"});
    }

    // Declared before Container and so destroyed after it, which keeps the string read by the
    // "Dir" function alive as long as the container.
    QString Folder;
    TOptionContainer Container;
};

TEST_F(OptionContainerTest, XmlStorageSharedByNameLoadsAndSavesModifiedOptions)
{
    const QString first = Xml();
    // "Dir" and "!>Dir" resolve to the same folder, so both calls give the same storage name and
    // the options below share one file.
    const QString second = Container.AddStorage(TOptionStorageType::ostXML, {"Module.xml", "Dir"});
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, File());
    // After the name come the present value and the default: this option starts empty and has
    // /stock to fall back on.
    Container.AddStoredOption(std::make_unique<TStringProgramOption>("StockFiles", "", "/stock"),
                              first, nullptr, Advanced);
    Container.AddStoredOption(std::make_unique<TBooleanProgramOption>("Visible", false, true),
                              second, nullptr, Advanced);
    Container.AddStoredOption(std::make_unique<TIntegerProgramOption>("Count", 0, 7), second,
                              nullptr, {"Main"});

    Container.LoadAllOptions();
    // The file did not exist; loading creates it without values, and the options take their
    // defaults.
    EXPECT_EQ(QvTest::ReadFile(File()), QByteArray("<?xml version='1.0' encoding='UTF-8' ?>\r\n"
                                                   "<!-- Orpheus TO32XMLStore Data File -->\r\n"
                                                   "<FORMS>\r\n</FORMS>\r\n"));
    EXPECT_EQ(Container.GetOptionValueString("StockFiles"), "/stock");
    EXPECT_TRUE(Container.GetOptionValueBoolean("Visible"));
    EXPECT_EQ(Container.GetOptionValueInteger("Count"), 7);
    for (const char* name : {"StockFiles", "Visible", "Count"})
        EXPECT_FALSE(Container.GetOption(name)->IsModified()) << name;

    // With the file gone, a save that wrote anything would bring it back; no option is modified,
    // so none appears.
    QFile::remove(File());
    Container.SaveAllOptions();
    EXPECT_FALSE(QFileInfo::exists(File()));

    // Setting the value the option already holds still marks it as modified, which gets a default
    // written to the file.
    Container.SetOptionValueString("StockFiles", "/stock");
    EXPECT_TRUE(Container.GetOption("StockFiles")->IsModified());
    Container.SetOptionValueBoolean("Visible", false);
    Container.SaveAllOptions();
    EXPECT_FALSE(Container.GetOption("StockFiles")->IsModified());
    const QByteArray text = QvTest::ReadFile(File());
    EXPECT_TRUE(text.contains("  <Main>\r\n    <Advanced>\r\n      <StockFiles value=\"/stock\"/>"
                              "\r\n      <Visible value=\"0\"/>\r\n"));
    // Count was never set, so its default of 7 stays out of the file.
    EXPECT_FALSE(text.contains("Count"));

    TOptionContainer other;
    const QString name = other.AddStorage(TOptionStorageType::ostXML, {"Module.xml", Folder});
    // Both the value and the default are true, so the false read below can have come from the file
    // alone.
    other.AddStoredOption(std::make_unique<TBooleanProgramOption>("Visible", true, true), name,
                          nullptr, Advanced);
    other.LoadAllOptions();
    EXPECT_FALSE(other.GetOptionValueBoolean("Visible"));
}

TEST_F(OptionContainerTest, VariablesResolveWhenUsed)
{
    // A name already in use is refused with false, and the first function stays in force.
    EXPECT_FALSE(Container.AddAttribute("Dir", [] { return QString("/elsewhere"); }));
    EXPECT_EQ(Xml(), File());
    Folder = QvTest::TempDir() + "/moved";
    EXPECT_EQ(Xml(), File());
    // An unknown variable raises no error; its text remains in the path as it was written.
    EXPECT_EQ(Container.AddStorage(TOptionStorageType::ostXML, {"f.xml", "!>Nope"}),
              "!>Nope/f.xml");
}

TEST_F(OptionContainerTest, ErrorsNameWhatIsWrong)
{
    EXPECT_EQ(Message([this] { Container.AddStorage(TOptionStorageType::ostINI, {"x.ini"}); }),
              "TOptionStorageFactory.GetStorageName: Storage type not implemented");
    Container.AddStoredOption(std::make_unique<TDoubleProgramOption>("Ratio", 0, 1.5), Xml(),
                              nullptr, Advanced);
    EXPECT_EQ(Message([this] { Container.LoadAllOptions(); }),
              "TOptionStorageXML.LoadDouble: odtDouble type not available in XML");
    // Saving skips unmodified options, so a value must be set before the storage can refuse the
    // double.
    Container.SetOptionValueDouble("Ratio", 2);
    EXPECT_EQ(Message([this] { Container.SaveAllOptions(); }),
              "TOptionStorageXML.SaveDouble: odtDouble type not available in XML");

    // A separate container is needed because Ratio would raise its own error in the shared one.
    TOptionContainer dates;
    const QString name = dates.AddStorage(TOptionStorageType::ostXML, {"d.xml", Folder});
    dates.AddStoredOption(std::make_unique<TDateOption>("When"), name, nullptr, Advanced);
    EXPECT_EQ(Message([&] { dates.LoadAllOptions(); }),
              "TPrimitiveOptionStorageAccess.Load: Unknown aOption data type");
    // Loading failed, so the mark is set by hand to make the save reach this option.
    dates.GetOption("When")->SetIsModified(true);
    EXPECT_EQ(Message([&] { dates.SaveAllOptions(); }),
              "TPrimitiveOptionStorageAccess.Save: Unknown aOption data type");

    EXPECT_THROW(Container.AddStoredOption(std::make_unique<TIntegerProgramOption>("X"),
                                           "not-added", nullptr, {}),
                 EMvException);
    // Ratio exists but is a double: asking for it as a string is an error, just like asking for an
    // unknown name.
    EXPECT_THROW(Container.GetOptionValueString("Ratio"), EMvException);
    EXPECT_THROW(Container.GetOptionValueInteger("Missing"), EMvException);
}

TEST_F(OptionContainerTest, RegistryStorage)
{
    const QString reg = Container.AddStorage(TOptionStorageType::ostRegistry, {});
    EXPECT_EQ(reg, "REGISTRY");
    // For the registry the first attribute is the root key and the second the path below it.
    const TOptionAttributes key = {"HKEY_CURRENT_USER", "Software\\Mor-Vane\\Test\\Module"};
    // Value and default differ, 5 and 1 here, so the checks after loading can tell a kept value
    // from a default. XML storage, in contrast, gives the default for a missing value.
    Container.AddStoredOption(std::make_unique<TIntegerProgramOption>("I", 5, 1), reg, nullptr,
                              key);
    Container.AddStoredOption(std::make_unique<TStringProgramOption>("S", "keep", "d"), reg,
                              nullptr, key);
    Container.AddStoredOption(std::make_unique<TDoubleProgramOption>("D", 0.5, 0), reg, nullptr,
                              key);
    Container.AddStoredOption(std::make_unique<TBooleanProgramOption>("B", true, false), reg,
                              nullptr, key);
    // Missing values keep what the options hold.
    Container.LoadAllOptions();
    EXPECT_EQ(Container.GetOptionValueInteger("I"), 5);
    EXPECT_EQ(Container.GetOptionValueString("S"), "keep");

    Container.SetOptionValueInteger("I", -3);
    Container.SetOptionValueString("S", "text");
    Container.SetOptionValueDouble("D", 2.25);
    Container.SetOptionValueBoolean("B", false);
    Container.SaveAllOptions();

    TOptionContainer other;
    const QString name = other.AddStorage(TOptionStorageType::ostRegistry, {});
    other.AddStoredOption(std::make_unique<TIntegerProgramOption>("I"), name, nullptr, key);
    other.AddStoredOption(std::make_unique<TStringProgramOption>("S"), name, nullptr, key);
    other.AddStoredOption(std::make_unique<TDoubleProgramOption>("D"), name, nullptr, key);
    // Starts as true so that the false expected below proves a stored false was read.
    other.AddStoredOption(std::make_unique<TBooleanProgramOption>("B", true, true), name, nullptr,
                          key);
    other.LoadAllOptions();
    EXPECT_EQ(other.GetOptionValueInteger("I"), -3);
    EXPECT_EQ(other.GetOptionValueString("S"), "text");
    EXPECT_DOUBLE_EQ(other.GetOptionValueDouble("D"), 2.25);
    EXPECT_FALSE(other.GetOptionValueBoolean("B"));

    TOptionContainer machine;
    const QString m = machine.AddStorage(TOptionStorageType::ostRegistry, {});
    machine.AddStoredOption(std::make_unique<TIntegerProgramOption>("I"), m, nullptr,
                            {"HKEY_LOCAL_MACHINE", "Software"});
    // The root key is checked when the options are loaded, not when the option is added.
    EXPECT_EQ(Message([&] { machine.LoadAllOptions(); }), "Unknown key \"HKEY_LOCAL_MACHINE\"");
}

TEST_F(OptionContainerTest, CalculatedOptionsAndDefaults)
{
    Container.AddOption(std::make_unique<TIntegerProgramOption>("A", 2, 10));
    Container.AddOption(std::make_unique<TIntegerProgramOption>("B", 3, 20));
    Container.AddOption(std::make_unique<TSumOption>());
    // The sum follows from the present values, 2 + 3, without a call to calculate it; after A
    // becomes 4 it is 7.
    EXPECT_EQ(Container.GetOptionValueInteger("Sum"), 5);
    Container.SetOptionValueInteger("A", 4);
    EXPECT_EQ(Container.GetOptionValueInteger("Sum"), 7);
    Container.SetAllOptionsToDefaultValues();
    // The defaults 10 and 20 now count, not the values set before.
    EXPECT_EQ(Container.GetOptionValueInteger("Sum"), 30);
    // Zero is neither the default nor the earlier value: the sum falls to 0 + 20, and the reset
    // marks A as modified.
    Container.GetOption("A")->ResetToZeroValue();
    EXPECT_EQ(Container.GetOptionValueInteger("Sum"), 20);
    EXPECT_TRUE(Container.GetOption("A")->IsModified());
    // Sum has two components, so index 5 is out of range and gives empty text instead of an error.
    EXPECT_EQ(Container.GetOption("Sum")->ComponentOptionName(5), "");
}

// Registers its storage and its option in the constructor, so both are in place before SetDataBase
// is called.
class TTestModuleOptions : public TModuleOptions
{
public:
    explicit TTestModuleOptions(const QString& folder)
    {
        const QString name =
            Container().AddStorage(TOptionStorageType::ostXML, {"Livestock.xml", folder});
        Container().AddStoredOption(std::make_unique<TBooleanProgramOption>("IsDayFractionVisible"),
                                    name, nullptr, {"", "Advanced"});
    }
    QString ModuleText() const override { return QString(); }
    bool Visible() { return Container().GetOptionValueBoolean("IsDayFractionVisible"); }
    void SetVisible(bool v)
    {
        // Changes the option in the container first and then marks the module itself as modified.
        Container().SetOptionValueBoolean("IsDayFractionVisible", v);
        SetModified();
    }
};

TEST_F(OptionContainerTest, ModuleOptionsLoadOnDatabaseAndSaveWhenDestroyed)
{
    {
        TTestModuleOptions options(Folder);
        // A null database is enough here, since the value is kept in the XML file.
        options.SetDataBase(nullptr);
        EXPECT_FALSE(options.Visible());
        options.SetVisible(true);
    }
    // Nothing was saved explicitly: the first object had to write the file when its block ended,
    // before this one reads it.
    TTestModuleOptions again(Folder);
    again.SetDataBase(nullptr);
    EXPECT_TRUE(again.Visible());
}

} // namespace
