/*
 * Checks how the logger files messages under named categories: their order, the current category
 * that takes messages given without one, and the errors for names and indexes it does not hold.
 */
#include "core/log/MvCategorisedMessageLogger.h"

#include "core/base/RtlExcept.h"

#include <gtest/gtest.h>

TEST(CategorisedMessageLogger, KeepsCategoriesInOrderOfFirstUse)
{
    TCategorisedMessageLogger logger;
    logger.Add("Stock", "a");
    logger.Add("Feed", "b");
    logger.Add("Stock", "c");
    // Differs from "Stock" only in case, so it opens a third category; the list adds one message
    // per entry.
    logger.Add("stock", QStringList({"d", "e"}));

    ASSERT_EQ(3, logger.GetCategoryCount());
    EXPECT_EQ("Stock", logger.GetCategory(0));
    EXPECT_EQ("Feed", logger.GetCategory(1));
    EXPECT_EQ("stock", logger.GetCategory(2)) << "names are compared with case";
    EXPECT_EQ(2, logger.GetMessageCount("Stock"));
    EXPECT_EQ("a", logger.GetMessages("Stock", 0));
    EXPECT_EQ("c", logger.GetMessages("Stock", 1));
    EXPECT_EQ("e", logger.GetMessages("stock", 1));
    EXPECT_TRUE(logger.HasMessages());
}

TEST(CategorisedMessageLogger, CurrentCategoryTakesUncategorisedMessages)
{
    TCategorisedMessageLogger logger;
    // No category has been set yet, so both forms of Add drop their text without raising.
    logger.Add("dropped");
    logger.Add(QStringList({"dropped too"}));
    EXPECT_EQ(0, logger.GetCategoryCount());

    logger.SetCategory("Empty");
    EXPECT_EQ(1, logger.GetCategoryCount()) << "a category counts before its first message";
    EXPECT_FALSE(logger.HasMessages());

    // A name of blanks only is no category: the message after it is dropped, not put under
    // "Empty".
    logger.SetCategory("  ");
    logger.Add("blank category drops it");
    EXPECT_EQ(0, logger.GetMessageCount("  "));

    logger.SetCategory("Paddocks");
    logger.Add("x");
    logger.Add(QStringList({"y", "z"}));
    EXPECT_EQ(3, logger.GetMessageCount("Paddocks"));

    // Clear removes categories and messages but not the current name, so the next message opens
    // "Paddocks" anew.
    logger.Clear();
    EXPECT_EQ(0, logger.GetCategoryCount());
    EXPECT_FALSE(logger.HasMessages());
    logger.Add("after clear");
    EXPECT_EQ(1, logger.GetCategoryCount()) << "the current category is used again";
    EXPECT_EQ("after clear", logger.GetMessages("Paddocks", 0));
}

TEST(CategorisedMessageLogger, UnknownCategoryAndBadIndexes)
{
    TCategorisedMessageLogger logger;
    logger.Add("Stock", "a");
    // Counting an unknown category gives 0, while reading from it raises EListError.
    EXPECT_EQ(0, logger.GetMessageCount("Feed"));
    EXPECT_THROW(logger.GetMessages("Feed", 0), EListError);
    EXPECT_THROW(logger.GetMessages("Stock", 1), EListError);
    EXPECT_THROW(logger.GetMessages("Stock", -1), EListError);
    EXPECT_THROW(logger.GetCategory(1), EListError);
}
