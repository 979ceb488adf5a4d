/*
 * Checks that numbering starts at 1 when there is no previous number and throws instead of
 * wrapping past 32767.
 */
#include "accounting/LedgerKeyReads.h"
#include "core/base/PExceptX.h"

#include <gtest/gtest.h>

namespace {

TEST(NextSmallNumber, CountsOnAndStopsAtTheSixteenBitLimit)
{
    EXPECT_EQ(NextSmallNumber(QVariant()), 1);
    EXPECT_EQ(NextSmallNumber(-32768), -32767);
    EXPECT_EQ(NextSmallNumber(0), 1);
    EXPECT_EQ(NextSmallNumber(32766), 32767);
    EXPECT_THROW(NextSmallNumber(32767), EInvalidTransaction);
}

} // namespace
