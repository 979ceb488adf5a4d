/*
 * Checks how a list of entries, some of them chosen, becomes the text of an SQL condition, with
 * long runs written as ranges and the rest as single keys. TEntries builds the list and
 * Condition() groups it and turns the groups into text. The groups stay in Output, so that other
 * tests can hand the same ones to the column condition and the predicate; Condition() has to run
 * before Output is used.
 */
#include "inventory/forms/CropOperatorConditionP.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Entries for the keys given, chosen where the key is in aChosen.
class TEntries
{
public:
    TEntries(std::initializer_list<int32_t> aKeys, std::initializer_list<int32_t> aChosen)
    {
        for (const int32_t key : aKeys) {
            auto item = std::make_unique<TCropOperatorItem>();
            item->ID = key;
            const bool chosen = std::find(aChosen.begin(), aChosen.end(), key) != aChosen.end();
            item->Included = chosen;
            item->MultiSelected = chosen;
            // List holds plain pointers into objects owned by fItems; moving the unique_ptr, or
            // growing the vector, does not change their addresses.
            List << item.get();
            fItems.push_back(std::move(item));
        }
    }

    QString Condition(const QString& aQualifier = QString(), bool aBrackets = true)
    {
        QList<TOperatorItem*> output;
        GroupOperatorRuns(List, output);
        Output = output;
        return BuildOperatorCondition(aQualifier, QStringLiteral("StorageID"), output, aBrackets);
    }

    QList<TOperatorItem*> List;
    QList<TOperatorItem*> Output;

private:
    std::vector<std::unique_ptr<TCropOperatorItem>> fItems;
};

} // namespace

TEST(OperatorCondition, RunsOfThreeFollowedByAnotherEntryBecomeRanges)
{
    const struct
    {
        std::initializer_list<int32_t> Keys;
        std::initializer_list<int32_t> Chosen;
        const char* Expected;
    } cases[] = {
        {{1, 2, 3}, {}, ""},
        {{11, 12, 13}, {12}, "(([StorageID]=12))"},
        // Three chosen entries that end the list stay single keys.
        {{1, 2, 3}, {1, 2, 3}, "(([StorageID]=1)OR([StorageID]=2)OR([StorageID]=3))"},
        {{1, 2, 3, 4}, {1, 2, 3}, "((([StorageID]>=1)AND([StorageID]<=3)))"},
        {{5, 6, 7, 8, 9, 10, 12},
         {5, 7, 8, 9, 12},
         "(([StorageID]=5)OR(([StorageID]>=7)AND([StorageID]<=9))OR([StorageID]=12))"},
        // An entry that is not chosen splits a run; the second part is too short for a range.
        {{1, 2, 3, 4, 5, 6, 7, 8},
         {1, 2, 3, 5, 6},
         "((([StorageID]>=1)AND([StorageID]<=3))OR([StorageID]=5)OR([StorageID]=6))"},
        // A run takes every chosen entry up to the first that is not, even the last of the list.
        {{1, 2, 3, 4, 5}, {2, 3, 4, 5}, "((([StorageID]>=2)AND([StorageID]<=5)))"},
    };
    for (const auto& c : cases) {
        TEntries entries(c.Keys, c.Chosen);
        EXPECT_EQ(entries.Condition(), QString::fromLatin1(c.Expected)) << c.Expected;
    }
}

TEST(OperatorCondition, AnEntryIsChosenOnlyWhenIncludedAndMultiSelected)
{
    TEntries entries({1, 2}, {1, 2});
    // Each entry now lacks a different one of the two flags, so either flag alone is shown to be
    // insufficient.
    entries.List[0]->MultiSelected = false;
    entries.List[1]->Included = false;
    EXPECT_EQ(entries.Condition(), QString());
    EXPECT_TRUE(entries.Output.isEmpty());
}

TEST(OperatorCondition, TheQualifierAndTheQuotesFollowTheArguments)
{
    TEntries single({5}, {5});
    // Without brackets the column name is put in double quotes; the qualifier stands before it
    // unquoted in both forms.
    EXPECT_EQ(single.Condition("T", false), "((T.\"StorageID\"=5))");
    // Key 4 is listed but not chosen, so that 1 to 3 become a range and not three single keys.
    TEntries run({1, 2, 3, 4}, {1, 2, 3});
    EXPECT_EQ(run.Condition("S", true), "(((S.[StorageID]>=1)AND(S.[StorageID]<=3)))");
    EXPECT_EQ(BuildColumnCondition("StorageID", run.Output, true),
              "((([StorageID]>=1)AND([StorageID]<=3)))");
}

TEST(OperatorCondition, ThePredicateAdmitsExactlyTheChosenKeys)
{
    TEntries entries({5, 6, 7, 8, 9, 10, 12, 13}, {5, 7, 8, 9, 12});
    // Called only to fill Output; the text is not needed.
    entries.Condition();
    // Covers 4 and 11, which are not in the list at all, besides 6, 10 and 13, which are listed
    // but not chosen.
    for (const int32_t key : {4, 5, 6, 7, 8, 9, 10, 11, 12, 13})
        EXPECT_EQ(OperatorConditionAdmits(entries.Output, key),
                  key == 5 || (key >= 7 && key <= 9) || key == 12)
            << key;
}
