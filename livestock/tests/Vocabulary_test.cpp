/*
 * Pins down the numbers and texts that the livestock enumerations stand for. One table compares
 * enumerators with their stored ordinals, and the other tests check the name lookups in both
 * directions, including how they treat letter case and unknown text. Activity names and detail
 * table names follow different rules: the first ignore case and raise on unknown text, the second
 * match case exactly and answer adtUndefined.
 */
#include "livestock/FActivityTypesP.h"

#include <gtest/gtest.h>

// The ordinals are stored values: every enumeration's numbering in one table.
TEST(LivestockVocabulary, EveryEnumerationKeepsItsStoredOrdinals)
{
    // The first of a pair is the enumerator as compiled, the second the number that stored data
    // uses. An enumerator inserted in the middle shifts those behind it: one placed before
    // gttFound would make it 4 against the expected 3, and entry 9 would fail. The answer to such
    // a failure is to move the new enumerator to the end, not to change the number here, since
    // rows already stored would then be read as something else. A value added at the end goes
    // unnoticed until it gets a pair of its own.
    const std::vector<std::pair<int, int>> ordinals = {{acsInactive, 0},
                                                       {acsActive, 1},
                                                       {dsUnused, 0},
                                                       {dsUsed, 1},
                                                       {dsLost, 2},
                                                       {dsDamaged, 3},
                                                       {gttUndefined, 0},
                                                       {gttMissing, 1},
                                                       {gttStolen, 2},
                                                       {gttFound, 3},
                                                       {aftIndivAnimals, 0},
                                                       {aftMob, 1},
                                                       {aftBoth, 2},
                                                       {ctChangeClass, 0},
                                                       {ctMovePaddock, 1},
                                                       {ctAgistment, 2},
                                                       {ctReplaceTag, 3},
                                                       {ctApplyTag, 4},
                                                       {ctChangeMobSplit, 5},
                                                       {ctChangeMobToIndiv, 6},
                                                       {ctMoveOrAgistment, 7},
                                                       {ctOpening, 8},
                                                       {letDeath, 0},
                                                       {letBirth, 1},
                                                       {letAdd, 2},
                                                       {letBorn, 3},
                                                       {adsBrowse, 0},
                                                       {adsNew, 1},
                                                       {adsEdit, 2},
                                                       {adsDelete, 3},
                                                       {sttPurchase, 0},
                                                       {sttSale, 1},
                                                       {adtUndefined, 0},
                                                       {adtAnimalWeight, 1},
                                                       {adtApplyProduct, 2},
                                                       {adtChanges, 3},
                                                       {adtComments, 4},
                                                       {adtLifeEvents, 5},
                                                       {adtStockTrans, 6},
                                                       {adtTests, 7},
                                                       {adtGeneralEvents, 8},
                                                       {adtGeneralTransactions, 9},
                                                       {adtShearCrutchEvents, 10},
                                                       {adtFeedDemandMob, 11},
                                                       {adtFeedDemandIndividual, 12},
                                                       {adtCarcase, 13},
                                                       {atPurchase, 0},
                                                       {atSale, 1},
                                                       {atBirth, 2},
                                                       {atDeath, 3},
                                                       {atApplyTag, 4},
                                                       {atReplaceTag, 5},
                                                       {atTreatment, 6},
                                                       {atLiveweight, 7},
                                                       {atFeed, 8},
                                                       {atTests, 9},
                                                       {atComments, 10},
                                                       {atChangeClass, 11},
                                                       {atChangePaddock, 12},
                                                       {atAgistment, 13},
                                                       {atChangeMob, 14},
                                                       {atGeneralEvent, 15},
                                                       {atBirthByClass, 16},
                                                       {atGeneralTransaction, 17},
                                                       {atShearCrutch, 18},
                                                       {atFeedlotEntry, 19},
                                                       {atDeathRation, 20},
                                                       {atOpening, 21},
                                                       {atFeedDemand, 22},
                                                       {atCarcase, 23},
                                                       {mitNLISID, 0},
                                                       {mitRFID, 1},
                                                       {mitMgtTag, 2},
                                                       {artIndiv, 0},
                                                       {artMob, 1},
                                                       {lhtNone, 0},
                                                       {lhtAll, 1},
                                                       {lhtCurrent, 2},
                                                       {astUnknown, 0},
                                                       {astMale, 1},
                                                       {astFemale, 2},
                                                       {vboFullName, 0},
                                                       {vboAbbrev, 1},
                                                       {vstMgtTag, 0},
                                                       {vstRFID, 1},
                                                       {vstNLISID, 2},
                                                       {vstDesc, 3},
                                                       {vstNone, 4},
                                                       {vdtMgtTag, 0},
                                                       {vdtRFID, 1},
                                                       {vdtNLISID, 2},
                                                       {vdtDesc, 3},
                                                       {vdtNone, 4},
                                                       {ofstUnknown, 0},
                                                       {ofstPutOnFeed, 1},
                                                       {ofstTakeOffFeed, 2},
                                                       {ofstStaysOnFeed, 3},
                                                       {ofstStaysOffFeed, 4},
                                                       {avtIndividuals, 0},
                                                       {avtMobs, 1},
                                                       {avtBoth, 2}};
    // The pairs hold plain ints, so a failure could not name the enumerator; the index, counted
    // from 0, leads to it. EXPECT lets the loop go on, and one run shows each entry that moved.
    for (size_t i = 0; i < ordinals.size(); ++i)
        EXPECT_EQ(ordinals[i].first, ordinals[i].second) << "entry " << i;
    // One byte each: bit 0 NLIS ID, bit 1 RF ID, bit 2 management tag.
    TMatchedIDTypeSet ids;
    // The bit is the member's ordinal: mitMgtTag is 2 and gives 0x04, mitNLISID is 0 and gives
    // 0x01, together 0x05. They are included highest first, as the order must not matter.
    ids.Include(mitMgtTag);
    ids.Include(mitNLISID);
    EXPECT_EQ(ids.Bits(), 0x05);
    // One byte is ample for the 24 values; a change of the underlying type would show here.
    EXPECT_EQ(sizeof(TActivityType), 1U);
}

TEST(LivestockVocabulary, EveryActivityNameMapsBackToItsType)
{
    // 24 is one entry for each ordinal from atPurchase, 0, to atCarcase, 23. ASSERT ends the test
    // on another size, before the loop looks names up in a table that does not match the
    // enumeration.
    ASSERT_EQ(ActivityNameTable.size(), 24U);
    // Counts in int because an enumeration has no increment, and relies on the ordinals having no
    // gaps. An activity type added after atCarcase needs a new upper bound here as well as a new
    // table size above.
    for (int type = atPurchase; type <= atCarcase; ++type) {
        const QString name = TActivityNames::ActivityName(TActivityType(type));
        // Two types sharing a name would fail here, as the lookup can return just one of them.
        // Since it ignores case, names that differ in case alone would clash too.
        EXPECT_EQ(TActivityNames::ActivityType(name), type) << name.toStdString();
    }
    // The round trip would still pass if two types had swapped their names, so a few texts are
    // fixed outright. This one also differs from its enumerator: atChangePaddock reads "Move
    // Stock".
    EXPECT_EQ(TActivityNames::ActivityName(atChangePaddock), "Move Stock");
    EXPECT_EQ(TActivityNames::ActivityName(atCarcase), "Carcase Traits");
}

TEST(LivestockVocabulary, NamesCompareWithoutCaseAndAnUnknownOneRaises)
{
    // The lookup takes any mix of upper and lower case, but the hyphen and the rest of the text
    // have to match.
    EXPECT_EQ(TActivityNames::ActivityType("deaths-ration"), atDeathRation);
    EXPECT_EQ(TActivityNames::ActivityType("MOVE STOCK"), atChangePaddock);
    // A text that merely resembles a known name is refused. "Move Stock On/Off Feed" is what the
    // selector shows for the feedlot entry, and it is not accepted as a name either.
    for (const char* unknown : {"Death", "Move Stock On/Off Feed", ""}) {
        try {
            // The result is dropped, as the call is made for its exception.
            TActivityNames::ActivityType(QString::fromLatin1(unknown));
            // Reached only when nothing was thrown. ADD_FAILURE records that and lets the
            // remaining texts be tried.
            ADD_FAILURE() << unknown << " was recognised";
        } catch (const EMvException& e) {
            // The message repeats the text as it was passed, in quotes: "Death" gives Unknown
            // activity "Death". Catching the exception by hand, in place of EXPECT_THROW, is what
            // makes the message available.
            EXPECT_EQ(e.Message(), QStringLiteral("Unknown activity \"%1\"").arg(unknown));
        }
    }
}

TEST(LivestockVocabulary, TheSelectorNamesTheFeedlotEntryAsAMoveOnOrOffFeed)
{
    // The selector has its own wording for this type. ActivityType raises on that wording, so a
    // text that has to be turned back into a type must come from ActivityName.
    EXPECT_EQ(TActivityNames::ActivityNameSelector(atFeedlotEntry), "Move Stock On/Off Feed");
    EXPECT_EQ(TActivityNames::ActivityName(atFeedlotEntry), "Feedlot Entry");
    // A type without special wording gives its ordinary name in the selector too.
    EXPECT_EQ(TActivityNames::ActivityNameSelector(atSale), "Sale");
}

TEST(LivestockVocabulary, DetailTableNamesGiveTheirKindAndAnyOtherTextNone)
{
    EXPECT_EQ(ActivityDetailTableOf(u"Changes"), adtChanges);
    // The table name and the enumerator need not agree word for word: "AnimalCarcase" belongs to
    // adtCarcase.
    EXPECT_EQ(ActivityDetailTableOf(u"AnimalCarcase"), adtCarcase);
    EXPECT_EQ(ActivityDetailTableOf(u"GeneralTransactions"), adtGeneralTransactions);
    // Unknown text gives adtUndefined instead of an exception, so a caller has to test for that
    // value.
    EXPECT_EQ(ActivityDetailTableOf(u"Unknown Activity"), adtUndefined);
    // Case counts here, unlike with activity names: "Changes" is known and "changes" is not.
    EXPECT_EQ(ActivityDetailTableOf(u"changes"), adtUndefined);
    EXPECT_EQ(ActivityDetailTableOf(u""), adtUndefined);
}
