/*
 * Checks how templates and clauses combine, first as plain text and parameters and at the end
 * through a query on a real table. The expected strings include each space and line break, because
 * removing a marker leaves the characters around it untouched. Several tests create the template
 * before adding clauses, which exercises the renewed resolving on the next read.
 */
#include "database/access/tests/DbAccessTestSupport.h"
#include "database/sql/MvSqlBuilder.h"

#include <gtest/gtest.h>

TEST(TSqlBuilder, TemplateWithoutClausesDropsItsMarkers)
{
    TSqlBuilder builder;
    auto tmpl = builder.AddTemplate("SELECT * FROM T /**where**/ /**orderby**/", nullptr);
    // Two spaces remain: the one before the first marker and the one between the two.
    EXPECT_EQ(tmpl->RawSql(), "SELECT * FROM T  ");
    EXPECT_EQ(tmpl->Parameters().Count(), 0);
}

TEST(TSqlBuilder, ClausesJoinAndLaterClausesAreSeen)
{
    TSqlBuilder builder;
    TDynamicParameters init;
    init.Add("year", 2024);
    auto tmpl =
        builder.AddTemplate("SELECT * FROM T /**innerjoin**/ /**where**//**orderby**/", &init);
    TSqlBuilder& chained = builder.Where("a = :a", "a", 1).Where("b = :b", "b", "x");
    EXPECT_EQ(&chained, &builder);
    builder.OrderBy("Period").OrderBy("TransNum");
    EXPECT_EQ(tmpl->RawSql(),
              "SELECT * FROM T  WHERE a = :a AND b = :b\r\nORDER BY Period , TransNum\r\n");
    // The count includes year, which the text never names; a template does not compare its
    // parameters with its SQL.
    EXPECT_EQ(tmpl->Parameters().Count(), 3);

    builder.Where("c = :c", "c", 3.5).InnerJoin("U ON U.id = T.id");
    // The text was already read once, so this fails if the cached result is not renewed. The join
    // goes where its marker stands, although it was added last.
    EXPECT_EQ(tmpl->RawSql(), "SELECT * FROM T \r\nINNER JOIN U ON U.id = T.id\r\n WHERE a = :a "
                              "AND b = :b AND c = :c\r\nORDER BY Period , TransNum\r\n");
    const auto& params = tmpl->Parameters();
    EXPECT_EQ(params.Value("year").toInt(), 2024);
    EXPECT_EQ(params.Value("b").toString(), "x");
    EXPECT_DOUBLE_EQ(params.Value("c").toDouble(), 3.5);
}

TEST(TSqlBuilder, MarkerNamesAreCaseSensitiveButCleanUpIsNot)
{
    TSqlBuilder builder;
    builder.Where("a = 1");
    auto tmpl = builder.AddTemplate("SELECT 1 /**WHERE**/\n/**where**/", nullptr);
    // The upper-case marker matches no clause name, so it gets no text and is then removed as a
    // leftover.
    EXPECT_EQ(tmpl->RawSql(), "SELECT 1 \nWHERE a = 1\r\n");
}

TEST(TSqlBuilder, MarkersDoNotSpanLines)
{
    TSqlBuilder builder;
    auto tmpl = builder.AddTemplate("a /** x\n y **/ b /**other**/c", nullptr);
    EXPECT_EQ(tmpl->RawSql(), "a /** x\n y **/ b c");
}

TEST(TSqlBuilder, DuplicateParameterNamesFailOnResolve)
{
    TSqlBuilder builder;
    TDynamicParameters init;
    init.Add("a", 1);
    EXPECT_THROW(init.Add("a", 2), EListError);
    auto tmpl = builder.AddTemplate("SELECT /**where**/", &init);
    builder.Where("x = :a", "a", 5);
    // Where accepts the clashing name; the clash shows only when the initial and clause parameters
    // are merged.
    EXPECT_THROW(tmpl->RawSql(), EListError);

    TSqlBuilder twice;
    auto other = twice.AddTemplate("/**where**/", nullptr);
    twice.Where("x = :p", "p", 1).Where("y = :p", "p", 2);
    // Here the clash is between two clauses, and reading the parameters raises it just as reading
    // the text does.
    EXPECT_THROW(other->Parameters(), EListError);
}

TEST(TSqlBuilder, OwnedInitialParametersAreKept)
{
    TSqlBuilder builder;
    auto init = std::make_unique<TDynamicParameters>();
    init->Add("id", 7);
    // Moving the pointer selects the overload that takes ownership, so init is null afterwards.
    auto tmpl = builder.AddTemplate("SELECT :id", std::move(init));
    EXPECT_EQ(tmpl->Parameters().Value("id").toInt(), 7);
}

class SqlTemplateQueryTest : public DbAccessTest
{};
QV_ON_EACH_ENGINE(SqlTemplateQueryTest);

TEST_P(SqlTemplateQueryTest, QueryCarriesTheTemplatesSqlAndParameters)
{
    fDb->CreateTable(ItemsDef());
    AddItem(*fDb, "Items", 1, "Apple", 1, 0);
    AddItem(*fDb, "Items", 2, "Banana", 2, 0);
    AddItem(*fDb, "Items", 3, "Cherry", 2, 0);

    TSqlBuilder builder;
    auto tmpl =
        builder.AddTemplate("SELECT \"Name\" FROM \"Items\" /**where**/ /**orderby**/", nullptr);
    builder.Where("\"Grp\" = :grp", "grp", 2).OrderBy("\"Name\" DESC");
    auto query = CreateQueryFromTemplate(*tmpl, fDb.get(), "qryItems");
    EXPECT_EQ(query->Database(), fDb.get());
    query->Open();
    QStringList names;
    for (; !query->Eof(); query->Next())
        names << query->FieldByName("Name").AsString();
    // The filter drops Apple, and the descending order puts Cherry before Banana.
    EXPECT_EQ(names, (QStringList{"Cherry", "Banana"}));

    // A parameter that the text does not name is an error.
    auto stray = builder.AddTemplate("SELECT 1 AS one", nullptr);
    // The stray parameter is grp: the template shares the builder, so it collects the where
    // clause's parameter although it has no marker for the clause.
    EXPECT_THROW(CreateQueryFromTemplate(*stray, fDb.get()), EDbError);
}
