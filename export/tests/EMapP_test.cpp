#include "export/EMapP.h"

#include "export/tests/ExportTestSupport.h"

#include <QProcess>

namespace {

class CategoryMapTest : public DbEngineTest
{
protected:
    void SetUp() override
    {
        DbEngineTest::SetUp();
        if (IsSkipped())
            return;
        CreateDictionaryTable(*FDb, nxcgCategory);
        CreateDictionaryTable(*FDb, nxcgCategSub);
        CreateDictionaryTable(*FDb, nxcgCategMap);
        Wool = AddCategory(12, 0);
        Fuel = AddCategory(40, 1);
        // Rows out of order: the map follows category and code, not the order of entry.
        Diesel = AddSub(Fuel, 1, QStringLiteral("Diesel"));
        AddSub(Wool, 0, QStringLiteral("  Wool Sales "));
        Fleece = AddSub(Wool, 1, QStringLiteral("Fleece"));
        AddSub(Fuel, 0, QStringLiteral("Fuel & Oil"));
        Crutchings = AddSub(Wool, 2, QStringLiteral("Crutchings"));
        Orphan = AddSub(99, 1, QStringLiteral("Lost"));
        SetMapCode(Fleece, QStringLiteral("410 00"));
        SetMapCode(Orphan, QStringLiteral("999 99"));
        SetMapCode(Diesel, QStringLiteral("610 00"));
    }

    int AddCategory(int code, int type)
    {
        return InsertRow(*FDb, QStringLiteral("Category"),
                         {{QStringLiteral("Category Code"), code},
                          {QStringLiteral("Category Type"), type}},
                         QStringLiteral("Category ID"))
            .toInt();
    }

    int AddSub(int parent, int code, const QString& name)
    {
        return InsertRow(*FDb, QStringLiteral("CategSub"),
                         {{QStringLiteral("SubCategory Parent"), parent},
                          {QStringLiteral("SubCategory Code"), code},
                          {QStringLiteral("SubCategory Name"), name}},
                         QStringLiteral("SubCategory ID"))
            .toInt();
    }

    void SetMapCode(int subCategoryId, const QString& code)
    {
        AddCategMapRow(*FDb, subCategoryId, code);
    }

    // "SubCategory ID=code" for every row of the dataset's map, in row order.
    QStringList StoredCodes()
    {
        QStringList codes;
        TDbTable t(FDb.get());
        t.SetTableName(QStringLiteral("CategMap"));
        t.SetIndexName(SequentialAccessIndexName);
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            codes << QStringLiteral("%1=%2").arg(
                t.FieldByName(QStringLiteral("SubCategory ID")).AsString(),
                t.FieldByName(QStringLiteral("SubCat Alt Code")).AsString());
        return codes;
    }

    int Wool = 0, Fuel = 0, Diesel = 0, Fleece = 0, Crutchings = 0, Orphan = 0;
};

TEST_P(CategoryMapTest, LoadsTheSubCategoriesOfExistingCategoriesWithTheirCodes)
{
    TMapList map;
    map.LoadFromFiles(etSol6, *FDb, true);
    EXPECT_FALSE(map.IsDirty());
    ASSERT_EQ(map.Items().size(), 3u);
    const TMapRecord& fleece = map.Items()[0];
    EXPECT_EQ(fleece.Id, Fleece);
    EXPECT_EQ(fleece.CatId, 12);
    EXPECT_EQ(fleece.CatCode, QString::number(Wool));
    EXPECT_EQ(fleece.SubCatCode, QStringLiteral("1"));
    EXPECT_EQ(fleece.Description, QStringLiteral("Fleece"));
    EXPECT_EQ(fleece.LongDescription, QStringLiteral("Wool Sales - Fleece"));
    EXPECT_EQ(fleece.AccountCode(), QStringLiteral("410 00"));
    EXPECT_EQ(fleece.CatType, 0);
    EXPECT_EQ(map.Items()[1].Id, Crutchings);
    EXPECT_EQ(map.Items()[1].AccountCode(), QString());
    EXPECT_EQ(map.Items()[2].Id, Diesel);
    EXPECT_EQ(map.Items()[2].LongDescription, QStringLiteral("Fuel & Oil - Diesel"));
    EXPECT_EQ(map.Items()[2].CatType, 1);
    EXPECT_EQ(map.FindIndexbyId(Orphan), -1);
}

TEST_P(CategoryMapTest, ANewMapStartsWithEveryCodeEmpty)
{
    TMapList map;
    map.LoadFromFiles(etSol6, *FDb, false);
    EXPECT_TRUE(map.IsDirty());
    ASSERT_EQ(map.Items().size(), 3u);
    for (const TMapRecord& record : map.Items())
        EXPECT_TRUE(record.AccountCode().isEmpty());
    EXPECT_EQ(map.GetIsValid(), 0);
}

TEST_P(CategoryMapTest, LookUpsByIdAndByCodes)
{
    TMapList map;
    map.LoadFromFiles(etSol6, *FDb, true);
    EXPECT_EQ(map.TranslateCode(QString::number(Fuel), QStringLiteral("1")),
              QStringLiteral("610 00"));
    EXPECT_EQ(map.TranslateCode(QStringLiteral("7"), QStringLiteral("3")), QStringLiteral("7 3"));
    EXPECT_EQ(map.FindNewCodebyId(Fleece), QStringLiteral("410 00"));
    EXPECT_EQ(map.FindNewCodebyId(42), QStringLiteral("*42*"));
    EXPECT_EQ(map.FindDescriptionById(Diesel), QStringLiteral("Diesel"));
    EXPECT_EQ(map.FindDescriptionById(42), QString());
    EXPECT_EQ(map.FindLongDescriptionById(42), QString());
    EXPECT_EQ(map.FindCatTypeById(Diesel), 1);
    EXPECT_EQ(map.FindCatTypeById(42), 0);
}

TEST_P(CategoryMapTest, CodesAreCheckedAgainstTheMaskOfTheExportType)
{
    TMapList map;
    map.LoadFromFiles(etSol6, *FDb, true);
    EXPECT_EQ(map.GetIsValid(), 1); // Crutchings has no code yet
    map.UpDateItem(QStringLiteral("1 2"), 1);
    EXPECT_EQ(map.GetIsValid(), -1);
    map.SetExportType(etHandiSoft);
    EXPECT_EQ(map.Format().GetExportFormat(), QStringLiteral("999999"));
    EXPECT_EQ(map.GetIsValid(), 0); // "410 00" holds a blank
}

TEST_P(CategoryMapTest, SavingWritesTheCodesChangedAndLeavesTheOtherRowsAlone)
{
    TMapList map;
    map.LoadFromFiles(etSol6, *FDb, true);
    map.UpDateItem(QString(), 0);                // Fleece cleared
    map.UpDateItem(QStringLiteral("420 00"), 1); // Crutchings mapped
    map.UpDateItem(QStringLiteral("620 00"), 2); // Diesel changed
    EXPECT_TRUE(map.IsDirty());
    map.WriteToFile(*FDb);
    EXPECT_FALSE(map.IsDirty());
    // The row of a sub-category the map does not list is no code of this list to clear.
    EXPECT_EQ(StoredCodes(), QStringList({QStringLiteral("%1=").arg(Fleece),
                                          QStringLiteral("%1=999 99").arg(Orphan),
                                          QStringLiteral("%1=620 00").arg(Diesel),
                                          QStringLiteral("%1=420 00").arg(Crutchings)}));

    TMapList again;
    again.LoadFromFiles(etSol6, *FDb, true);
    EXPECT_EQ(again.FindNewCodebyId(Fleece), QString());
    EXPECT_EQ(again.FindNewCodebyId(Crutchings), QStringLiteral("420 00"));
}

// Two lists read from the same books, as the wizard's page and the code editor, or two programs,
// hold them: each save writes its own changes only, so neither puts back the other's old code,
// and a save takes what the other saved meanwhile.
TEST_P(CategoryMapTest, AListReadBeforeAnotherSavedKeepsTheOthersCodes)
{
    const std::unique_ptr<TDbDatabase> other = Connect();
    TMapList first;
    first.LoadFromFiles(etSol6, *FDb, true);
    TMapList second;
    second.LoadFromFiles(etSol6, *other, true);
    second.UpDateItem(QStringLiteral("422 22"), 0); // Fleece
    second.WriteToFile(*other);
    first.UpDateItem(QStringLiteral("630 00"), 2); // Diesel
    first.WriteToFile(*FDb);
    EXPECT_EQ(StoredCodes(), QStringList({QStringLiteral("%1=422 22").arg(Fleece),
                                          QStringLiteral("%1=999 99").arg(Orphan),
                                          QStringLiteral("%1=630 00").arg(Diesel)}));
    EXPECT_EQ(first.FindNewCodebyId(Fleece), QStringLiteral("422 22")) << "no stale code shown";
    EXPECT_FALSE(first.IsDirty());
}

// "New Mapping File": the list starts empty and its first save leaves nothing of the old map.
TEST_P(CategoryMapTest, ANewMapReplacesTheStoredMapWhole)
{
    TMapList map;
    map.LoadFromFiles(etSol6, *FDb, false);
    map.UpDateItem(QStringLiteral("420 00"), 1); // Crutchings
    map.WriteToFile(*FDb);
    EXPECT_EQ(StoredCodes(),
              QStringList({QStringLiteral("%1=").arg(Fleece), QStringLiteral("%1=").arg(Orphan),
                           QStringLiteral("%1=").arg(Diesel),
                           QStringLiteral("%1=420 00").arg(Crutchings)}));
    // Saved once, it is the stored map: the next save writes its changes only.
    SetMapCode(777, QStringLiteral("100 00")); // another program's row
    map.UpDateItem(QStringLiteral("610 00"), 2);
    map.WriteToFile(*FDb);
    EXPECT_TRUE(StoredCodes().contains(QStringLiteral("777=100 00")));
    EXPECT_TRUE(StoredCodes().contains(QStringLiteral("%1=610 00").arg(Diesel)));
}

// The books a child process saves one code into: the folder, or the server's database, and the
// sub-category and its code.
const char* const ChildBooks = "QV_MAP_CHILD_BOOKS";
const char* const ChildRemote = "QV_MAP_CHILD_REMOTE";
const char* const ChildSubCategory = "QV_MAP_CHILD_SUB";
const char* const ChildCode = "QV_MAP_CHILD_CODE";

// The child of the two-program test: another program, which loads the map, changes one code and
// saves.
TEST(CategoryMapChild, SavesOneCodeInAProcessOfItsOwn)
{
    if (!qEnvironmentVariableIsSet(ChildBooks))
        GTEST_SKIP() << "runs only as the child of AnotherProgramsSavedCodeIsKept";
    auto session = std::make_shared<TDbSession>();
    if (qEnvironmentVariableIsSet(ChildRemote)) {
        session->SetServerMode(TDbServerMode::smRemote);
        session->SetServer(QvTest::ServerSettings(QvTest::PgServer()));
    }
    TDbDatabase db(session);
    db.SetAliasPath(qEnvironmentVariable(ChildBooks));
    db.Open();
    TMapList map;
    map.LoadFromFiles(etSol6, db, true);
    const int index = map.FindIndexbyId(qEnvironmentVariableIntValue(ChildSubCategory));
    ASSERT_NE(index, -1);
    map.UpDateItem(qEnvironmentVariable(ChildCode), index);
    map.WriteToFile(db);
}

// Two programs on the same books: the second saves a code while the first holds the map it
// loaded before; the first then saves another code of the same map. Both codes are kept.
TEST_P(CategoryMapTest, AnotherProgramsSavedCodeIsKept)
{
    TMapList first;
    first.LoadFromFiles(etSol6, *FDb, true);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(ChildBooks), Remote() ? FPg->Name() : QvTest::TempDir());
    if (Remote())
        environment.insert(QString::fromLatin1(ChildRemote), QStringLiteral("1"));
    environment.insert(QString::fromLatin1(ChildSubCategory), QString::number(Fleece));
    environment.insert(QString::fromLatin1(ChildCode), QStringLiteral("422 22"));
    QProcess second;
    second.setProcessEnvironment(environment);
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=CategoryMapChild.SavesOneCodeInAProcessOfItsOwn")});
    ASSERT_TRUE(second.waitForStarted(10000));
    ASSERT_TRUE(second.waitForFinished(60000));
    ASSERT_EQ(second.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(second.exitCode(), 0) << "the second program's save failed";
    ASSERT_TRUE(StoredCodes().contains(QStringLiteral("%1=422 22").arg(Fleece)));

    first.UpDateItem(QStringLiteral("630 00"), first.FindIndexbyId(Diesel));
    first.WriteToFile(*FDb);
    EXPECT_EQ(StoredCodes(), QStringList({QStringLiteral("%1=422 22").arg(Fleece),
                                          QStringLiteral("%1=999 99").arg(Orphan),
                                          QStringLiteral("%1=630 00").arg(Diesel)}));
}

TEST_P(CategoryMapTest, ADatasetWithoutAMapTableIsLeftAsItIs)
{
    FDb->DeleteTable(QStringLiteral("CategMap"));
    TMapList map;
    map.LoadFromFiles(etSol6, *FDb, true);
    EXPECT_EQ(map.Items().size(), 3u);
    map.UpDateItem(QStringLiteral("420 00"), 1);
    map.WriteToFile(*FDb);
    EXPECT_FALSE(FDb->TableExists(QStringLiteral("CategMap")));
}

QV_ON_EACH_ENGINE(CategoryMapTest);

} // namespace
