// The livestock display options: per user and dataset through the options service, per dataset
// in QvStart, and what the register shows with them.

#include "core/options/QvOptionsRegModule.h"
#include "core/options/db/OptionStorageDbP.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "database/access/tests/DbAccessTestSupport.h"
#include "database/schema/dictionary/QvDataDictionary.h"
#include "livestock/FAnimalClassesP.h"
#include "livestock/FOptionsImplP.h"
#include "livestock/LStock.Options.Settings.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/options/QvFixedOptionsContext.h"

#include <QSqlQuery>

namespace {

class LivestockOptionsTest : public DbAccessTest
{
protected:
    void SetUp() override
    {
        DbAccessTest::SetUp();
        if (IsSkipped())
            return;
        // The dataset options live in this table, so it has to exist before a settings object
        // loads or writes them.
        fDb->CreateTable(BuildTableDefinition("QvStart")->Table);
        TOptionStorageDB::Install();
        ResetGlobalContainer();
        TQvOptionsRegModule().Load(GlobalContainer());
        GlobalContainer().RegisterInstance<IQvOptionsContext>(
            std::make_shared<QvTest::TFixedOptionsContext>());
        // The factory hands out a plain pointer to the fixture's database and owns nothing.
        // TearDown therefore empties the container before the base class lets go of the database.
        GlobalContainer().RegisterInstance<TMainDatabaseFactory>(
            std::make_shared<TMainDatabaseFactory>([this] { return fDb.get(); }));
        GlobalContainer().Build();
    }

    void TearDown() override
    {
        ResetGlobalContainer();
        DbAccessTest::TearDown();
    }

    static IQvOptions& Store() { return *ServiceLocator().GetService<IQvOptions>(); }
    // Writes straight to the options service, past any settings object, so a test can change a
    // stored value behind the back of an object that is already loaded.
    static void Stored(const char* aKey, const char* aValue)
    {
        Store().SaveSingleString("Livestock", TOptionType::otUserRoamingDataSpecific, aKey, aValue);
    }

    // Gives a new object each time, so what it reports comes from storage and not from values set
    // on an earlier object.
    std::unique_ptr<TFarmsClientGlobalSettings> Loaded()
    {
        auto options = TLivestockSettings::ClientOptions(fDb.get());
        options->LoadValues();
        return options;
    }

    // Reads the table with plain SQL, as "Section|Name|Value" rows, so that a check on saved
    // options does not depend on the settings class that wrote them.
    QStringList QvStart()
    {
        QSqlQuery q = fDb->Execute("SELECT \"Section\", \"Name\", \"Value\" FROM \"QvStart\" ORDER "
                                   "BY \"Section\", \"Name\"");
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1|%2|%3")
                        .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return rows;
    }
};

} // namespace

TEST_P(LivestockOptionsTest, ADatasetWithoutLivestockOptionsReadsTheDefaults)
{
    auto options = TLivestockSettings::ClientOptions(fDb.get());
    EXPECT_FALSE(options->Loaded()) << "a settings object on a given database waits for a load";
    options->LoadValues();
    EXPECT_TRUE(options->Loaded());
    EXPECT_EQ(options->AnimalView(), avtIndividuals);
    EXPECT_EQ(options->BreedOptions(), vboAbbrev);
    EXPECT_FALSE(options->DoNotShowMovementDoc());
    EXPECT_EQ(options->NLISTransfersDir(), "");
    EXPECT_EQ(options->StockFilesDir(), "");
    EXPECT_FALSE(options->IsDayFractionVisible());
    const TSireDamOrderArray standard = {vstMgtTag, vstRFID, vstNLISID, vstDesc};
    EXPECT_EQ(options->ViewSireOrder(), standard);
    EXPECT_EQ(options->ViewDamOrder(), standard);
    // The "none" kinds have no position and answer -1. Real kinds count from 0, so the
    // description, last of the four, answers 3.
    EXPECT_EQ(options->GetViewDamSettings(vdtNone), -1);
    EXPECT_EQ(options->GetViewSireSettings(vstNone), -1);
    EXPECT_EQ(options->GetViewDamSettings(vdtDesc), 3);
    EXPECT_EQ(TLivestockSettings::AnimalView(), avtIndividuals);
}

TEST_P(LivestockOptionsTest, StoredTagPositionsOrderTheSireAndDamTags)
{
    // Kinds without a stored position keep their default: management tag 0, RFID 1, NLIS ID 2,
    // description 3. With the description at 7, nothing claims slot 3, and it reads vstMgtTag.
    // With the NLIS ID at 0, two kinds claim slot 0 and the NLIS ID gets it; slot 2 is then
    // unclaimed and reads vstMgtTag as well.
    const struct
    {
        const char* Case;
        std::vector<std::pair<TViewSireTagType, int>> Positions;
        TSireDamOrderArray Order;
    } cases[] = {
        {"RF ID first", {{vstRFID, 0}, {vstMgtTag, 1}}, {vstRFID, vstMgtTag, vstNLISID, vstDesc}},
        {"a position outside the four", {{vstDesc, 7}}, {vstMgtTag, vstRFID, vstNLISID, vstMgtTag}},
        {"two kinds on one position", {{vstNLISID, 0}}, {vstNLISID, vstRFID, vstMgtTag, vstDesc}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        // Without this the positions stored by one case would carry over into the next and change
        // its order.
        Store().RemoveSection("Livestock", TOptionType::otUserRoamingDataSpecific);
        auto writer = TLivestockSettings::ClientOptions(fDb.get());
        for (const auto& [kind, position] : c.Positions) {
            // These setters store at once: the object loaded below sees the positions although
            // WriteValuesToFile is never called. The dataset options behave differently and wait
            // for that call.
            writer->SetViewSireSettings(kind, position);
            // The cast relies on the sire and dam enumerations giving the same number to the same
            // kind of tag.
            writer->SetViewDamSettings(TViewDamTagType(kind), position);
        }
        // Setting a position for "none" must leave the order alone; the expected orders below hold
        // with this call made.
        writer->SetViewSireSettings(vstNone, 0);
        auto options = Loaded();
        EXPECT_EQ(options->ViewSireOrder(), c.Order);
        EXPECT_EQ(options->ViewDamOrder(), c.Order);
    }
    // The last case stored 0 for this key. The variable starts at -1 and the fallback is 9, so a 0
    // can only have come from the store.
    int position = -1;
    Store().LoadSingleInteger("Livestock", TOptionType::otUserRoamingDataSpecific, "SireNLISID",
                              position, "9");
    EXPECT_EQ(position, 0);
}

TEST_P(LivestockOptionsTest, DatasetOptionsAreSavedToQvStartOnlyWhenWritten)
{
    auto options = Loaded();
    EXPECT_FALSE(options->Modified());
    options->SetStockFilesDir("/farm/stock");
    options->SetIsDayFractionVisible(true);
    EXPECT_TRUE(options->Modified());
    // The object answers with the new value before anything is saved.
    EXPECT_EQ(options->StockFilesDir(), "/farm/stock");
    options->WriteValuesToFile();
    EXPECT_FALSE(options->Modified());
    EXPECT_TRUE(QvStart().contains("User Defined Locations|StockFiles|/farm/stock"));
    // A true flag is kept as "1" in this table.
    EXPECT_TRUE(QvStart().contains("Advanced|IsDayFractionVisible|1"));

    auto unsaved = Loaded();
    EXPECT_EQ(unsaved->StockFilesDir(), "/farm/stock");
    EXPECT_TRUE(unsaved->IsDayFractionVisible());
    // The change stays in this object. It is destroyed without a write, so the next load still
    // finds the empty default.
    unsaved->SetNLISTransfersDir("/farm/nlis");
    unsaved.reset();
    EXPECT_EQ(Loaded()->NLISTransfersDir(), "") << "freeing the object saves nothing";
}

TEST_P(LivestockOptionsTest, TheAnimalViewIsReadAfreshAtEachCall)
{
    // Enumerated options are stored as the text of their enumerator's name.
    Stored("AnimalView", "avtMobs");
    Stored("BreedDisplay", "vboFullName");
    Stored("DoNotShowMovementDoc", "True");
    auto options = Loaded();
    EXPECT_EQ(options->AnimalView(), avtMobs);
    EXPECT_EQ(options->BreedOptions(), vboFullName);
    EXPECT_TRUE(options->DoNotShowMovementDoc());
    EXPECT_EQ(TLivestockSettings::AnimalView(), avtMobs);
    // The store now differs from the loaded object, which still holds avtMobs. The static call
    // returns avtBoth because it goes back to the store.
    Stored("AnimalView", "avtBoth");
    EXPECT_EQ(TLivestockSettings::AnimalView(), avtBoth);
    // Saving writes the view the object loaded, so it overwrites the newer avtBoth.
    options->WriteValuesToFile();
    QString kept;
    Store().LoadSingleString("Livestock", TOptionType::otUserRoamingDataSpecific, "AnimalView",
                             kept, "");
    EXPECT_EQ(kept, "avtMobs") << "a save writes the object's own values";
}

// The register shows breeds and sires as the user's options say.
TEST_P(LivestockOptionsTest, TheRegisterShowsBreedsAndSiresAsTheOptionsSay)
{
    Stored("BreedDisplay", "vboFullName");
    // RFID at 0 and the management tag at 1 reverse the default order of these two, and the bull
    // carries both, so the text shown for the sire tells which order was used.
    Stored("SireRFID", "0");
    Stored("SireMgtTag", "1");
    auto breeds = std::make_unique<TAnimalBreeds>();
    auto angus = std::make_unique<TAnimalBreed>(1, "Angus", "AA", "Beef");
    breeds->Add(angus);
    TAnimals animals(nullptr, nullptr, nullptr, nullptr, std::move(breeds));
    auto bull = std::make_unique<TAnimal>();
    bull->SetAnimalId(1);
    bull->SetMgtTag("B1");
    bull->SetRFID("RF1");
    bull->SetBreedId(1);
    animals.Add(std::move(bull));
    auto calf = std::make_unique<TAnimal>();
    // The calf holds just the sire's number. The text for its sire has to be found through the
    // bull in the same list.
    calf->SetAnimalId(2);
    calf->SetSireId(1);
    animals.Add(std::move(calf));
    // Column 15 shows the breed and column 17 the sire. The user's options are already stored, but
    // a register that has not been given settings still uses the defaults: abbreviation and
    // management tag.
    EXPECT_EQ(animals.ByAnimalId(1)->GetValue(15).toString(), "AA");
    EXPECT_EQ(animals.ByAnimalId(2)->GetValue(17).toString(), "B1");

    // The animals are not added again: new settings change what the existing rows show.
    animals.SetSettings(Loaded());
    EXPECT_EQ(animals.ByAnimalId(1)->GetValue(15).toString(), "Angus");
    EXPECT_EQ(animals.ByAnimalId(2)->GetValue(17).toString(), "RF1");
}

QV_ON_EACH_ENGINE(LivestockOptionsTest);
