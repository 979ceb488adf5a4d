/*
 * Checks how map palettes are stored in a database table and how a new table gets its standard
 * set. PaletteStorageTest runs on a real database: palettes go in through TPaletteDataSource and
 * come back either as raw rows or as loaded palette objects. With the palette module registered in
 * the global container, creating the table also fills it from the standard file.
 * StandardPaletteFileTest leaves the database out and gives the file reader a stub storage, so
 * that faults in the file can be told from faults in storing.
 */
#include "accounting/tests/support/LedgerTestSupport.h"
#include "core/base/RtlExcept.h"
#include "database/datasource/Qv.DataSource.ProgramData.h"
#include "database/datasource/tests/ProgramDataTestSupport.h"
#include "mapping/themes/Map.PaletteDataSource.h"
#include "mapping/themes/Map.PaletteRegistration.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/QvTest.h"

#include <QSqlQuery>

namespace {

// Stored text is the six-digit hex of the value as it stands, so Red is saved as 0000FF.
constexpr TColor Red = 0x0000FF;
constexpr TColor White = 0xFFFFFF;

// The standard palette file given as its lines.
class TLinesReader : public TProgramDataLinesReader
{
public:
    // Lines come straight from the test. The path names no file written here; it serves to show up
    // in the error texts.
    explicit TLinesReader(QStringList aLines)
        : TProgramDataLinesReader(TQvProgramDataType::pdtMappingPalettes,
                                  QStringLiteral("/data/pmp.qvs"), std::move(aLines))
    {}
};

// Gives each test a data source on the fixture's database and an empty global container.
class PaletteStorageTest : public TLedgerTest
{
protected:
    void SetUp() override
    {
        TLedgerTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // set-up would carry on.
        if (IsSkipped())
            return;
        // The container is global. It is emptied before and after a test so that registrations do
        // not reach the next one.
        ResetGlobalContainer();
        fSource = std::make_shared<TPaletteDataSource>(
            TMainDatabaseFactory([this] { return fDb.get(); }));
    }

    void TearDown() override
    {
        // Emptied before the base class tears down, because a registered factory may still refer
        // to this fixture's fDb.
        ResetGlobalContainer();
        TLedgerTest::TearDown();
    }

    // What the table holds, in insertion order: type|name|colours.
    QStringList Rows()
    {
        QSqlQuery q = fDb->Execute(QStringLiteral(
            "SELECT \"PaletteType\", \"Name\", \"Colours\" FROM \"Palette\" ORDER BY \"Id\""));
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1|%2|%3")
                        .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return rows;
    }

    // The engine refuses to insert a palette of this name.
    void RefuseInsertOf(const QString& aName)
    {
        // The trigger syntax differs: PostgreSQL needs a separate function, created before the
        // trigger that names it, while SQLite takes the condition and the RAISE inside the
        // trigger.
        if (Remote()) {
            fDb->Execute(QStringLiteral("CREATE FUNCTION \"RefusePalette\"() RETURNS trigger AS "
                                        "$$ BEGIN IF NEW.\"Name\" = '%1' THEN RAISE EXCEPTION "
                                        "'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                             .arg(aName));
            fDb->Execute(QStringLiteral("CREATE TRIGGER \"RefusePalette\" BEFORE INSERT ON "
                                        "\"Palette\" FOR EACH ROW EXECUTE FUNCTION "
                                        "\"RefusePalette\"()"));
        } else {
            fDb->Execute(QStringLiteral("CREATE TRIGGER \"RefusePalette\" BEFORE INSERT ON "
                                        "\"Palette\" WHEN NEW.\"Name\" = '%1' BEGIN "
                                        "SELECT RAISE(ABORT, 'refused'); END")
                             .arg(aName));
        }
    }

    // The palette module in the container, on this test's dataset, with the reader given.
    void
    RegisterPalettes(const std::function<std::shared_ptr<IQvProgramDataStreamReader>()>& aReader)
    {
        // The database factory and the palette module are both registered before Build. A test
        // calls this ahead of CreateTables, since it is the table build that asks for the standard
        // palettes.
        GlobalContainer().RegisterInstance<TMainDatabaseFactory>(
            std::make_shared<TMainDatabaseFactory>([this] { return fDb.get(); }));
        TMappingPalettesRegModule([aReader](TContainer&) {
            return aReader();
        }).Load(GlobalContainer());
        GlobalContainer().Build();
    }

    std::shared_ptr<TPaletteDataSource> fSource;
};

std::shared_ptr<TPalette> Static(const QString& aName, const QList<TColor>& aColours)
{
    auto palette = std::make_shared<TPalette>();
    palette->SetName(aName);
    for (const TColor colour : aColours)
        palette->AddColour(colour);
    return palette;
}

TPaletteList ListOf(const QList<IPalettePtr>& aPalettes)
{
    TPaletteList list;
    for (const IPalettePtr& palette : aPalettes)
        list.Add(palette);
    return list;
}

TEST_P(PaletteStorageTest, PalettesAreSavedWithEngineIdsAndLoadBack)
{
    // No palette module is registered here, so the new table starts empty and Rows shows just what
    // the test saved.
    CreateTables({"Palette"});
    auto gradient = std::make_shared<TGradientPalette>();
    gradient->SetName("Dry to Wet");
    gradient->SetPaletteType(TPaletteType::ptGradientRgb);
    gradient->AddColour(White);
    gradient->AddColour(Red);
    // The count is not stored. The row holds only the two end colours, and the palette loads back
    // with a count of 2 until SetCount is called again.
    gradient->SetCount(6);
    // The quotes and dashes in the name must arrive as plain text, and 0x1000000 shows that a
    // value above six digits is not cut.
    fSource->SavePalettes(
        ListOf({Static("O'Hara's \"Best\"; --", {Red, 0x1000000}), Static("Empty", {}), gradient}));
    // Saving an empty list neither adds nor removes rows.
    fSource->SavePalettes(TPaletteList());
    EXPECT_EQ(Rows(), (QStringList{"1|O'Hara's \"Best\"; --|0000FF 1000000", "1|Empty|",
                                   "3|Dry to Wet|FFFFFF 0000FF"}));
    QSqlQuery ids = fDb->Execute("SELECT DISTINCT \"Id\" FROM \"Palette\" WHERE \"Id\" > 0");
    int distinct = 0;
    while (ids.next())
        ++distinct;
    EXPECT_EQ(distinct, 3);

    TPaletteList loaded;
    loaded.Add(Static("kept", {Red}));
    EXPECT_TRUE(fSource->LoadPalettes(loaded));
    // Loading appends: the palette already in the list stays at index 0 and the three stored ones
    // follow.
    ASSERT_EQ(loaded.GetCount(), 4);
    // Looked up by name, so the test does not depend on the order in which rows are loaded.
    QMap<QString, IPalettePtr> byName;
    for (int i = 1; i < 4; ++i)
        byName.insert(loaded.GetPalette(i)->GetName(), loaded.GetPalette(i));
    EXPECT_EQ(loaded.GetPalette(0)->GetName(), "kept");
    EXPECT_EQ(PaletteColoursText(*byName.value("O'Hara's \"Best\"; --")), "0000FF 1000000");
    EXPECT_EQ(byName.value("Empty")->GetCount(), 0);
    const auto read = std::dynamic_pointer_cast<IGradientPalette>(byName.value("Dry to Wet"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetPaletteType(), TPaletteType::ptGradientRgb);
    EXPECT_EQ(read->GetCount(), 2);
    EXPECT_EQ(read->GetStartColour(), White);
    EXPECT_EQ(read->GetEndColour(), Red);
    read->SetCount(5);
    EXPECT_EQ(read->GetCount(), 5);
    EXPECT_EQ(read->GetColour(4), Red);

    fSource->DeleteAllPalettes();
    EXPECT_TRUE(Rows().isEmpty());
}

TEST_P(PaletteStorageTest, StoredTypesAndColoursReadAsTheyCan)
{
    CreateTables({"Palette"});
    // Raw records allow rows that no palette object would produce. The unknown type 7 loads as
    // static colours, a missing end colour becomes 0, and in "zz 00FF00 0000FF" the unreadable
    // start becomes 0, the second value is the end and the third is ignored.
    fSource->WriteRawPaletteRecords(
        {{7, "odd type", "0000FF"}, {2, "one end", "FFFFFF"}, {2, "bad ends", "zz 00FF00 0000FF"}},
        false);
    TPaletteList loaded;
    fSource->LoadPalettes(loaded);
    QMap<QString, IPalettePtr> byName;
    for (int i = 0; i < loaded.GetCount(); ++i)
        byName.insert(loaded.GetPalette(i)->GetName(), loaded.GetPalette(i));
    ASSERT_EQ(byName.size(), 3);
    EXPECT_EQ(byName.value("odd type")->GetPaletteType(), TPaletteType::ptStaticColours);
    const auto oneEnd = std::dynamic_pointer_cast<IGradientPalette>(byName.value("one end"));
    ASSERT_TRUE(oneEnd);
    EXPECT_EQ(oneEnd->GetPaletteType(), TPaletteType::ptGradientHsl);
    EXPECT_EQ(oneEnd->GetStartColour(), White);
    EXPECT_EQ(oneEnd->GetEndColour(), 0u);
    const auto badEnds = std::dynamic_pointer_cast<IGradientPalette>(byName.value("bad ends"));
    ASSERT_TRUE(badEnds);
    EXPECT_EQ(badEnds->GetStartColour(), 0u);
    EXPECT_EQ(badEnds->GetEndColour(), 0x00FF00u);
    EXPECT_EQ(badEnds->GetCount(), 2);
}

TEST_P(PaletteStorageTest, AReplaceThatFailsRaisesAndKeepsTheFormerRows)
{
    CreateTables({"Palette"});
    fSource->SavePalettes(ListOf({Static("Old", {Red})}));
    fSource->ReplacePalettes(ListOf({Static("New", {White}), Static("Newer", {})}));
    EXPECT_EQ(Rows(), (QStringList{"1|New|FFFFFF", "1|Newer|"}));

    RefuseInsertOf("Refused");
    try {
        // "Fine" is inserted before "Refused" fails. Finding the former rows afterwards shows that
        // the deletion and the first insert were both undone.
        fSource->ReplacePalettes(ListOf({Static("Fine", {Red}), Static("Refused", {Red})}));
        FAIL() << "a failed replace was reported as saved";
    } catch (const EMappingException& e) {
        // Only the start is compared, because the rest of the text depends on the engine.
        EXPECT_TRUE(e.Message().startsWith("The palettes could not be replaced: "))
            << e.Message().toStdString();
    }
    EXPECT_EQ(Rows(), (QStringList{"1|New|FFFFFF", "1|Newer|"}));
}

TEST_P(PaletteStorageTest, RawRecordsAreRefusedOnATableThatHasRows)
{
    CreateTables({"Palette"});
    // An empty list leaves the table empty, so the next call, which also demands an empty table,
    // is still accepted.
    fSource->WriteRawPaletteRecords({}, true);
    fSource->WriteRawPaletteRecords({{1, "First", "0000FF"}}, true);
    try {
        fSource->WriteRawPaletteRecords({{1, "Second", "FFFFFF"}}, true);
        FAIL() << "a table with rows took the records";
    } catch (const EPaletteTableHasRecords& e) {
        EXPECT_EQ(e.Message(), "Error Message");
    }
    // With false the check for existing rows is skipped and the record is added after the first.
    fSource->WriteRawPaletteRecords({{3, "Third", "FFFFFF 0000FF"}}, false);
    EXPECT_EQ(Rows(), (QStringList{"1|First|0000FF", "3|Third|FFFFFF 0000FF"}));
}

TEST_P(PaletteStorageTest, ANewSetOfBooksGetsTheStandardPalettes)
{
    // Registered before CreateTables, which would otherwise leave the table without its standard
    // rows.
    RegisterPalettes([] { return ShippedProgramDataReader(); });
    CreateTables({"Palette"});
    const QStringList rows = Rows();
    ASSERT_EQ(rows.size(), 11);
    EXPECT_EQ(rows.first(),
              "1|Pasture Greens|205E1B 327D2E 3C8E38 47A043 6ABB66 84C781 A7D6A5 C9E6C8");
    EXPECT_TRUE(rows.contains("2|Yield, Low to High|2F2FD3 3C8E38"));
    EXPECT_EQ(rows.last(), "3|Greyscale|FFFFFF 000000");

    const auto standard = ServiceLocator().GetService<IStandardPaletteDS>();
    // The table build has already written the palettes, so a second write is refused and must
    // leave the rows as they were.
    EXPECT_THROW(standard->WriteStandardPaletteDBRecords(), EPaletteTableHasRecords);
    EXPECT_EQ(Rows(), rows);

    TPaletteList loaded;
    ServiceLocator().GetService<IPaletteDatasource>()->LoadPalettes(loaded);
    EXPECT_EQ(loaded.FilterByColourCount(8), 8);
}

TEST_P(PaletteStorageTest, TheSchemaBuildFailsWithTheTextOfAFaultyPaletteFile)
{
    RegisterPalettes([] { return std::make_shared<TLinesReader>(QStringList{"Id,Kind"}); });
    try {
        // The exception leaves the table build with its own type and text, so a caller can tell a
        // faulty palette file from other failures.
        CreateTables({"Palette"});
        FAIL() << "the build went on without the standard palettes";
    } catch (const EStandardPaletteFileInvalid& e) {
        EXPECT_EQ(e.Message(), "Standard palette data file is invalid: /data/pmp.qvs");
    }
}

// The standard palette file's faults, each with the text it gives.
class StandardPaletteFileTest : public ::testing::Test
{
protected:
    // Keeps the records it is given and whether an empty table was demanded. Written stays empty
    // when the file is rejected before anything is stored.
    struct TStubStorage : IPaletteDatasource
    {
        void WriteRawPaletteRecords(const QList<TPaletteRec>& aPalettes, bool aEmpty) override
        {
            Written = aPalettes;
            EmptyRequired = aEmpty;
        }
        bool LoadPalettes(IPaletteList&) override { return true; }
        void SavePalettes(const IPaletteList&) override {}
        void ReplacePalettes(const IPaletteList&) override {}
        void DeleteAllPalettes() override {}
        QList<TPaletteRec> Written;
        bool EmptyRequired = false;
    };
};

TEST_F(StandardPaletteFileTest, AGoodFileIsReadAndWrittenOnlyIntoAnEmptyTable)
{
    // Column names match in any case, the blank line is skipped, the quoted comma stays part of
    // the name, and the surplus fifth field is ignored.
    auto reader = std::make_shared<TLinesReader>(
        QStringList{"Id,paletteTYPE,Name,Colours", "", "1,1,\"Greens, Dark\",205E1B 327D2E",
                    "2,3,White to Red,FFFFFF 0000FF,extra"});
    auto storage = std::make_shared<TStubStorage>();
    TStandardPaletteDataSource standard(reader, storage);
    standard.WriteStandardPaletteDBRecords();
    EXPECT_FALSE(reader->IsOpen());
    ASSERT_EQ(storage->Written.size(), 2);
    // The reader side only asks for an empty table; enforcing that is left to the storage.
    EXPECT_TRUE(storage->EmptyRequired);
    EXPECT_EQ(storage->Written.at(0).Name, "Greens, Dark");
    EXPECT_EQ(storage->Written.at(0).Colours, "205E1B 327D2E");
    EXPECT_EQ(storage->Written.at(1).PaletteType, 3);
    EXPECT_EQ(standard.GetStandardPalettes().size(), 2);
}

TEST_F(StandardPaletteFileTest, AFaultyFileGivesItsText)
{
    const QString invalid = "Standard palette data file is invalid: /data/pmp.qvs";
    // One short row condemns the whole file, even after a good one. The header "Id,PaletteType"
    // alone passes the header check, so the last case fails for want of records and not as
    // invalid.
    const struct
    {
        QStringList Lines;
        QString Message;
    } cases[] = {
        {{}, "Standard palette data file is empty: /data/pmp.qvs"},
        {{"PaletteType"}, invalid},
        {{"Id,Type,Name,Colours", "1,1,A,0000FF"}, invalid},
        {{"Id,PaletteType,Name,Colours", "1,1,A,0000FF", "2,1,B"}, invalid},
        {{"Id,PaletteType"}, "There are no standard palette records loaded."},
    };
    for (const auto& c : cases) {
        auto reader = std::make_shared<TLinesReader>(c.Lines);
        auto storage = std::make_shared<TStubStorage>();
        try {
            TStandardPaletteDataSource(reader, storage).WriteStandardPaletteDBRecords();
            ADD_FAILURE() << c.Message.toStdString();
        } catch (const EMappingException& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
        // The reader must be closed on failure too, and nothing may have reached the storage.
        EXPECT_FALSE(reader->IsOpen()) << c.Message.toStdString();
        EXPECT_TRUE(storage->Written.isEmpty()) << c.Message.toStdString();
    }

    // The type "x" is no number, which surfaces as a conversion error and not as the invalid-file
    // text.
    auto reader = std::make_shared<TLinesReader>(QStringList{"Id,PaletteType", "1,x,A,0000FF"});
    TStandardPaletteDataSource badType(reader, std::make_shared<TStubStorage>());
    EXPECT_THROW(badType.LoadStandardPalettes(), EConvertError);
    EXPECT_FALSE(reader->IsOpen());
}

TEST_F(StandardPaletteFileTest, AMissingFileGivesItsPath)
{
    const QString folder = QvTest::TempPath("NoProgramData");
    // Construction succeeds although the folder holds no palette file; the error comes only when
    // the palettes are loaded.
    TStandardPaletteDataSource standard(ShippedProgramDataReader(folder),
                                        std::make_shared<TStubStorage>());
    try {
        standard.LoadStandardPalettes();
        FAIL() << "a missing file was read";
    } catch (const EStandardPaletteNotFound& e) {
        EXPECT_EQ(e.Message(), "Could not read standard palette data file: " + folder + "/pmp.qvs");
    }
}

// TEST_P cases run only for a fixture that has been instantiated. StandardPaletteFileTest uses
// TEST_F and is not part of this.
QV_ON_EACH_ENGINE(PaletteStorageTest);

} // namespace
