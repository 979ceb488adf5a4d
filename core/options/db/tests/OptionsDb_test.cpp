/*
 * Exercises the dataset options on each database engine, from the bare ini table up to the
 * registered services. The fixture creates an empty "QvStart" for a test, and the tests write
 * through one layer and read back through the same or a lower one. The wiring suite at the end
 * repeats this through the container, to show that a dataset option saved by IQvOptions lands in
 * the same rows.
 */
#include "core/options/ALocaleP.h"
#include "core/options/OptionContainerP.h"
#include "core/options/QvOptions.h"
#include "core/options/QvOptionsRegModule.h"
#include "core/options/db/MvIniTable.h"
#include "core/options/db/OptionStorageDbP.h"
#include "core/options/db/QvDataOptionsDS.h"
#include "core/options/db/QvOptionsDbRegModule.h"
#include "database/access/tests/DbAccessTestSupport.h"

namespace {

// "QvStart" as the dataset defines it.
TDbTableDef QvStartDef()
{
    // Section and Name are required but UserID is not, because shared options leave it null. The
    // 255 characters of Value are the limit that the failing ini load below runs into.
    TDbTableDef def;
    def.TableName = "QvStart";
    def.Fields = {FieldDef("Section", TDbFieldType::ftShortString, 100),
                  FieldDef("Name", TDbFieldType::ftShortString, 30),
                  FieldDef("Value", TDbFieldType::ftShortString, 255),
                  FieldDef("UserID", TDbFieldType::ftWord32, 10)};
    def.Fields[0].Required = true;
    def.Fields[1].Required = true;
    TDbIndexDef pk;
    pk.Name = "PK_SectionName";
    pk.Dups = TDbIndexDups::idNone;
    // UserID belongs to the unique key, so one Section and Name can occur once for each user.
    pk.Fields = {{"Section", false, true}, {"Name", false, true}, {"UserID"}};
    def.Indices = {pk};
    return def;
}

// Hands out the database it was given. A null pointer plays the part of a provider with no dataset
// open.
class TProvider : public IDatabaseProvider
{
public:
    explicit TProvider(TMvDataBase* db)
        : Db(db)
    {}
    bool CanAcquireSession() override { return true; }
    TMvDataBase* Database() override { return Db; }
    TMvDataBase* Db;
};

class OptionsDbTest : public DbAccessTest
{
protected:
    void SetUp() override
    {
        DbAccessTest::SetUp();
        // A skip inside the base set-up only leaves that function, so it has to be tested here
        // before fDb is used.
        if (IsSkipped())
            return;
        fDb->CreateTable(QvStartDef());
    }
    std::unique_ptr<TMvIniTable> Table(TReadWrite mode = TReadWrite::rwReadWrite)
    {
        // The table is opened by its file name with extension, although the definition names it
        // without one.
        return TMvIniTable::CreateNewAccess(fDb.get(), "QvStart.nx1", "PK_SectionName", mode);
    }
};

TEST_P(OptionsDbTest, IniTableReadsAndWritesRows)
{
    auto ini = Table();
    ini->WriteString("Advanced", "Hex", "0x1F");
    ini->WriteString("Advanced", "Short", "0x");
    ini->WriteString("Advanced", "Flag", "TRUE");
    ini->WriteBool("Advanced", "On", true);
    ini->WriteInteger("Other", "N", -4);
    // Differs from the earlier names only in case, so it overwrites the "Short" row instead of
    // adding one. The read below then gives 0X10, that is 16.
    ini->WriteString("ADVANCED", "short", "0X10");
    EXPECT_EQ(ini->ReadInteger("Advanced", "Hex", 0), 31);
    EXPECT_EQ(ini->ReadInteger("advanced", "Short", 7), 16);
    EXPECT_EQ(ini->ReadInteger("Advanced", "Missing", 7), 7);
    // "TRUE" is not recognised as a boolean text: the two reads return whichever default they are
    // given. WriteBool's own form does read back as true.
    EXPECT_TRUE(ini->ReadBool("Advanced", "Flag", true));
    EXPECT_FALSE(ini->ReadBool("Advanced", "Flag", false));
    EXPECT_TRUE(ini->ReadBool("Advanced", "On", false));
    EXPECT_EQ(ini->ReadString("Nothing", "X", "dflt"), "dflt");
    ini->WriteString("Advanced", "Short", "0x");
    // A prefix with no digit after it is not an integer, hence the default 9.
    EXPECT_EQ(ini->ReadInteger("Advanced", "Short", 9), 9);

    QStringList names;
    ini->ReadSection("Advanced", names);
    // Hex, Short, Flag and On; the write to "short" added no fifth row.
    EXPECT_EQ(names.size(), 4);
    EXPECT_TRUE(ini->ValueExists("advanced", "HEX"));
    EXPECT_TRUE(ini->SectionExists("Other"));
    QStringList values;
    ini->ReadSectionValues("Other", values);
    EXPECT_EQ(values, QStringList({"N=-4"}));
    ini->EraseSection("Advanced");
    EXPECT_FALSE(ini->SectionExists("Advanced"));
    EXPECT_TRUE(ini->SectionExists("Other"));
}

TEST_P(OptionsDbTest, LoadFromIniReplacesRowsOrKeepsThemOnFailure)
{
    auto ini = Table();
    ini->WriteString("Old", "A", "1");
    const QString path = QvTest::TempPath("start.ini");
    QvTest::WriteFile(path, "[Keep]\r\nA=1\r\nB=2\r\n[Skip]\r\nC=3\r\n");
    // The callback refuses "Skip", so only the rows of "Keep" replace the old contents.
    ini->LoadFromIni(path, [](QString& s) { return s != "Skip"; });
    EXPECT_FALSE(ini->SectionExists("Old"));
    EXPECT_EQ(ini->ReadString("Keep", "B", ""), "2");
    EXPECT_FALSE(ini->SectionExists("Skip"));

    // A value too long for its column fails the load; the rows before it stay as they were.
    QvTest::WriteFile(path, "[New]\r\nX=" + QByteArray(300, 'x') + "\r\n");
    // The 300 characters exceed the 255 of the column. The transaction is undone as a whole,
    // including the removal of the old rows, so Keep/A still reads 1.
    EXPECT_ANY_THROW(ini->LoadFromIni(path, nullptr));
    EXPECT_EQ(ini->ReadString("Keep", "A", ""), "1");
    EXPECT_FALSE(ini->SectionExists("New"));
}

TEST_P(OptionsDbTest, DataOptionsKeepSharedAndPerUserValues)
{
    TQvDataOptionsDS data(std::make_shared<TProvider>(fDb.get()));
    EXPECT_EQ(data.ReadOption("Schema", "RoutinesVersion", "0"), "0");
    data.WriteOption("Schema", "RoutinesVersion", "2");
    data.WriteOption("Grid", "Width", "10", 1);
    data.WriteOption("Grid", "Width", "20", 2);
    // Matches the row of user 1 without regard to case and turns its 10 into 11; the row of user 2
    // keeps 20.
    data.WriteOption("grid", "width", "11", 1);
    EXPECT_EQ(data.ReadOption("Schema", "RoutinesVersion", "0"), "2");
    EXPECT_EQ(data.ReadOption("Grid", "Width", "d", 1), "11");
    EXPECT_EQ(data.ReadOption("Grid", "Width", "d", 2), "20");
    // Rows exist for users 1 and 2 only, so neither the shared read nor the one for user 3 finds
    // anything.
    EXPECT_EQ(data.ReadOption("Grid", "Width", "d"), "d");
    EXPECT_EQ(data.ReadOption("Grid", "Width", "d", 3), "d");
    EXPECT_THROW(TQvDataOptionsDS(std::make_shared<TProvider>(nullptr)).ReadOption("a", "b", ""),
                 EQvException);
}

TEST_P(OptionsDbTest, ModuleOptionsInTheDatasetTable)
{
    TOptionStorageDB::Install();
    {
        TOptionContainer container(fDb.get());
        const QString db =
            container.AddStorage(TOptionStorageType::ostDB, {"QvStart.nx1", "PK_SectionName"});
        // The storage goes by its resolved table name, and that name ties the options below to it.
        EXPECT_EQ(db, "QvStart.nx1");
        container.AddStoredOption(std::make_unique<TStringProgramOption>("StockFiles", "", "/s"),
                                  db, nullptr, {"User Defined Locations"});
        container.AddStoredOption(std::make_unique<TBooleanProgramOption>("IsDayFractionVisible"),
                                  db, nullptr, {"Advanced"});
        container.AddStoredOption(std::make_unique<TIntegerProgramOption>("Count", 0, 3), db,
                                  nullptr, {"Advanced"});
        container.LoadAllOptions();
        // The table is still empty, so loading leaves the defaults "/s" and 3.
        EXPECT_EQ(container.GetOptionValueString("StockFiles"), "/s");
        EXPECT_EQ(container.GetOptionValueInteger("Count"), 3);
        container.SetOptionValueBoolean("IsDayFractionVisible", true);
        container.SetOptionValueString("StockFiles", "/stock");
        container.SaveAllOptions();

        // Added after the save, because a double option makes a load from this storage throw.
        container.AddStoredOption(std::make_unique<TDoubleProgramOption>("Ratio"), db, nullptr,
                                  {"Advanced"});
        try {
            container.LoadAllOptions();
            ADD_FAILURE() << "double loaded";
        } catch (const EMvException& e) {
            EXPECT_EQ(e.Message(),
                      "TOptionStorageDB.LoadDouble: odtDouble type not available for DB");
        }
    }
    // The container has left its scope by now, so these reads see what really reached the table.
    auto ini = Table(TReadWrite::rwReadOnly);
    EXPECT_EQ(ini->ReadString("Advanced", "IsDayFractionVisible", ""), "1");
    EXPECT_EQ(ini->ReadString("User Defined Locations", "StockFiles", ""), "/stock");
    // Count was never changed from its default, and the save wrote no row for it.
    EXPECT_FALSE(ini->ValueExists("Advanced", "Count"));
}

QV_ON_EACH_ENGINE(OptionsDbTest);

} // namespace

namespace {

// A suite of its own on the same fixture, so it needs its own engine instantiation below.
class OptionsWiringTest : public OptionsDbTest
{};

TEST_P(OptionsWiringTest, DatasetOptionTypesReachQvStart)
{
    TContainer container;
    TQvOptionsRegModule().Load(container);
    TQvOptionsDbRegModule().Load(container);
    // The provider must be registered before Build, as the data options resolve it when they are
    // created.
    container.RegisterInstance<IDatabaseProvider>(std::make_shared<TProvider>(fDb.get()))
        .Implements<IDatabaseProvider>();
    container.Build();
    auto options = container.Resolve<IQvOptions>();
    options->SaveSingleInteger("OIOpenBal", TOptionType::otData, "IncomeCatID", 12);
    int value = 0;
    options->LoadSingleInteger("OIOpenBal", TOptionType::otData, "IncomeCatID", value, "0");
    EXPECT_EQ(value, 12);
    // Reads the row past the option service, to prove that the value was stored in "QvStart" and
    // not just remembered.
    EXPECT_EQ(Table()->ReadString("OIOpenBal", "IncomeCatID", ""), "12");
    // Nobody is logged in: per-user dataset options cannot be written.
    EXPECT_THROW(options->SaveSingleInteger("Grid", TOptionType::otQvUser, "Width", 1),
                 EQvException);
    // The currency reader is process-wide and would otherwise stay set for later tests.
    TQvLocaleD::SetReader(nullptr);
}

QV_ON_EACH_ENGINE(OptionsWiringTest);

} // namespace
