#include "database/schema/dictionary/QvDataDictionary.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(QvDataDictionary, RegistryAndListsHaveTheirSizesAndUniqueNames)
{
    EXPECT_EQ(nxcgTableInfos().size(), 275u);
    EXPECT_EQ(PrepopulatedTableInfos().size(), 59u);
    EXPECT_EQ(nxcgTableInfos().front().TableName, QStringLiteral("AccessItem"));
    EXPECT_EQ(nxcgTableInfos().back().TableName, QStringLiteral("WebLayersLocationsLink"));
    QSet<QString> names;
    for (const auto& info : nxcgTableInfos())
        names.insert(info.TableName.toLower());
    EXPECT_EQ(names.size(), 275);
    int immutable = 0;
    for (const auto& info : PrepopulatedTableInfos()) {
        EXPECT_TRUE(FindTableInfo(info.TableName)) << info.TableName.toStdString();
        immutable += info.Immutable ? 1 : 0;
    }
    EXPECT_EQ(immutable, 25);
}

TEST(QvDataDictionary, LookupsIgnoreCase)
{
    for (const QString& name :
         {QStringLiteral("Accounts"), QStringLiteral("ACCOUNTS"), QStringLiteral("accounts")}) {
        auto def = BuildTableDefinition(name);
        ASSERT_TRUE(def);
        EXPECT_EQ(def->TableName(), QStringLiteral("Accounts"));
    }
    EXPECT_EQ(FindTableBuilder(QStringLiteral("aCCOUNTS")),
              FindTableBuilder(QStringLiteral("Accounts")));
    EXPECT_EQ(BuildTableDefinition(QStringLiteral("NoSuchTable")), nullptr);
    EXPECT_TRUE(IsBudgetTableName(QStringLiteral("budget cell DATA")));
    EXPECT_FALSE(IsBudgetTableName(QStringLiteral("Log_Budgets")));
    EXPECT_TRUE(IsPrepopulatedTableName(QStringLiteral("user")));
    EXPECT_FALSE(IsPrepopulatedTableName(QStringLiteral("Accounts")));
}

TEST(QvDataDictionary, ProfitRatioIsFoundAtItsFirstPositionAndIsNotImmutable)
{
    TPrepopulatedTableInfo info;
    ASSERT_TRUE(GetPrepopulatedTableInfo(QStringLiteral("profitratio"), info));
    EXPECT_FALSE(info.Immutable);
    EXPECT_EQ(PrepopulatedTableInfos()[32].TableName, QStringLiteral("ProfitRatio"));
    EXPECT_EQ(PrepopulatedTableInfos()[54].TableName, QStringLiteral("ProfitRatio"));
    ASSERT_TRUE(GetPrepopulatedTableInfo(QStringLiteral("QvModule"), info));
    EXPECT_TRUE(info.Immutable);
}

TEST(QvDataDictionary, TwoCallsGiveDistinctEqualDefinitions)
{
    auto a = BuildTableDefinition(QStringLiteral("Transact"));
    auto b = BuildTableDefinition(QStringLiteral("Transact"));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_TRUE(a->IsEqual(*b));
    b->Table.Fields[0].Units = 3;
    EXPECT_FALSE(a->IsEqual(*b));
}

TEST(QvDataDictionary, StorageOptionsAndCorrectedUnits)
{
    auto dd = BuildTableDefinition(QStringLiteral("DashboardsDefault"));
    EXPECT_FALSE(dd->HasSequentialAccessIndex);
    ASSERT_EQ(dd->Table.Indices.size(), 1);
    EXPECT_EQ(dd->Table.Indices[0].Name, QStringLiteral("DashboardID"));
    EXPECT_EQ(dd->Table.DefaultIndex, QStringLiteral("DashboardID"));
    EXPECT_TRUE(BuildTableDefinition(QStringLiteral("Accounts"))->HasSequentialAccessIndex);

    auto user = BuildTableDefinition(QStringLiteral("User"));
    EXPECT_EQ(user->FieldLength(QStringLiteral("UserName")), 255);
    EXPECT_EQ(user->Table.EncryptionEngine, QStringLiteral("nx1xDefault"));
    EXPECT_EQ(BuildTableDefinition(QStringLiteral("Dissect"))
                  ->Table.FindField(QStringLiteral("LiveOrDressed"))
                  ->Units,
              10);
    EXPECT_EQ(BuildTableDefinition(QStringLiteral("Role"))->Table.BlockSize, 16384);
    EXPECT_EQ(BuildTableDefinition(QStringLiteral("Dissect"))->Table.BlockSize, 65536);
    EXPECT_EQ(BuildTableDefinition(QStringLiteral("Transact"))->Table.BlockSize, 8192);
    EXPECT_TRUE(BuildTableDefinition(QStringLiteral("EmailSent"))->VariableRecords);
    EXPECT_TRUE(BuildTableDefinition(QStringLiteral("Accounts"))->Table.EncryptionEngine.isEmpty());
}

TEST(QvDataDictionary, EveryTableIsDefinedConsistentlyAndItsReferencesMeetTheirTargets)
{
    int built = 0;
    int indices = 0;
    int references = 0;
    for (const auto& info : nxcgTableInfos()) {
        ASSERT_TRUE(info.Callback) << info.TableName.toStdString();
        ++built;
        auto def = info.Callback();
        indices += int(def->Table.Indices.size());
        references += int(def->Table.References.size());
        EXPECT_EQ(def->TableName(), info.TableName);
        for (const auto& ref : def->Table.References) {
            const TnxcgTableInfo* target = FindTableInfo(ref.TargetTable);
            ASSERT_TRUE(target) << ref.TargetTable.toStdString();
            auto targetDef = target->Callback();
            const TDbIndexDef* index = targetDef->Table.FindIndex(ref.TargetIndex);
            ASSERT_TRUE(index) << info.TableName.toStdString() << " -> "
                               << ref.TargetIndex.toStdString();
            EXPECT_LE(ref.Sources.size(), index->Fields.size());
        }
    }
    EXPECT_EQ(built, 275);
    EXPECT_EQ(indices, 707);
    EXPECT_EQ(references, 109);
}

TEST(QvDataDictionary, NoteLinkDoesNotTakeItsNoteAlong)
{
    auto link = BuildTableDefinition(QStringLiteral("PNotesTagsLink"));
    for (const auto& ref : link->Table.References)
        for (const auto& action : ref.Actions)
            EXPECT_NE(action.Action, TDbReferenceAction::raCascadeDelete);
    EXPECT_EQ(link->KeyConstraintNames.value(QStringLiteral("$sql$unique$index#0")),
              QStringLiteral("ccPNotesLinksUnique"));
}
