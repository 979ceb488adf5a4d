/*
 * Checks small functions and lookup tables for text counters, rounding, account signs and headings
 * against fixed expected values. The tests share no state, so they can run in any order. Within
 * the sign test, variables do carry over from call to call, because BalanceWithCrSuffix gives its
 * answer through its amount and suffix arguments.
 */
#include "datasets/PTypesX.h"

#include "testing/QvTest.h"

#include <gtest/gtest.h>

TEST(PTypesX, IncrementNumberInTextKeepsTheCounterWidth)
{
    // Just the digits at the end of the text count, and they keep their width. INV0099 carries to
    // INV0100, but INV999 has no room for a fourth digit and wraps to INV000. In 12A5 the leading
    // 12 stays as it is, and text without a final digit comes back unchanged.
    const std::pair<const char*, const char*> cases[] = {{"INV0099", "INV0100"},
                                                         {"INV0999", "INV1000"},
                                                         {"INV999", "INV000"},
                                                         {"12A5", "12A6"},
                                                         {"A00", "A01"},
                                                         {"ABC", "ABC"},
                                                         {"", ""},
                                                         {"7", "8"},
                                                         {"9", "0"},
                                                         {"X-009", "X-010"}};
    for (const auto& [text, next] : cases)
        EXPECT_EQ(IncrementNumberInText(QString::fromLatin1(text)), QString::fromLatin1(next))
            << text;
}

TEST(PTypesX, RoundingSendsTiesToEven)
{
    // Eighths and similar binary fractions are stored exactly, so these are true ties: 2.125 is
    // 212.5 hundredths and goes to the even 212, while 2.375 is 237.5 and goes to 238.
    EXPECT_DOUBLE_EQ(RoundTo2dp(2.125), 2.12);
    EXPECT_DOUBLE_EQ(RoundTo2dp(2.375), 2.38);
    EXPECT_DOUBLE_EQ(RoundTo2dp(-2.375), -2.38);
    EXPECT_DOUBLE_EQ(RoundTo4dp(1.03125), 1.0312);
    EXPECT_DOUBLE_EQ(RoundTo4dp(1.09375), 1.0938);
    EXPECT_DOUBLE_EQ(RoundTo4dp(1.23456), 1.2346);
}

TEST(PTypesX, SignsFollowTheAccountTypeWithTheTolerance)
{
    double amount = 0;
    QString suffix = QStringLiteral("x");
    BalanceWithCrSuffix(atCreditPurchase, amount, suffix, 50);
    EXPECT_DOUBLE_EQ(amount, 50);
    EXPECT_EQ(suffix, QStringLiteral("Cr"));
    BalanceWithCrSuffix(atBank, amount, suffix, -50);
    EXPECT_DOUBLE_EQ(amount, 50);
    EXPECT_EQ(suffix, QStringLiteral("Cr"));
    // The suffix still holds Cr from the call before, so an empty result proves that a balance
    // within the tolerance clears it.
    BalanceWithCrSuffix(atBank, amount, suffix, -0.0000005);
    EXPECT_TRUE(suffix.isEmpty());

    // An amount this close to zero comes back with its sign untouched, whereas 10 is negated for
    // the same type.
    EXPECT_DOUBLE_EQ(SignAmountForTypeCode(atBank, 0.0000005), 0.0000005);
    EXPECT_DOUBLE_EQ(SignAmountForTypeCode(atBank, 10), -10);
    EXPECT_DOUBLE_EQ(SignAmountForTypeCode(atLivestock, 10), 10);
    EXPECT_TRUE(IsTypeCode11To20(at11));
    EXPECT_TRUE(IsTypeCode11To20(atCreditPurchase));
    EXPECT_FALSE(IsTypeCode11To20(atLiability));
    EXPECT_DOUBLE_EQ(SignedAmountByDirection(atBank, false, 10), -10);
    EXPECT_DOUBLE_EQ(SignedAmountByDirection(atBank, true, 10), 10);
    EXPECT_DOUBLE_EQ(SignedAmountByDirection(atLivestock, false, 10), 10);
    EXPECT_DOUBLE_EQ(NegateIfFlag(true, 3), -3);
    EXPECT_DOUBLE_EQ(NegateIfFlag(false, 3), 3);
}

TEST(PTypesX, SmallTexts)
{
    // The month is written without padding and the number is padded to four digits: March and 7
    // give 3 then 0007.
    EXPECT_EQ(DatePartAndNumberText(7, TDateTime::EncodeDate(2024, 3, 15)),
              QStringLiteral("30007"));
    EXPECT_EQ(DatePartAndNumberText(123, TDateTime::EncodeDate(2024, 11, 1)),
              QStringLiteral("110123"));
    EXPECT_EQ(NumberPrefixedText(3, QStringLiteral("Wool")), QStringLiteral("3-Wool"));
    EXPECT_EQ(NumberPrefixedText(0, QStringLiteral("Wool")), QStringLiteral("Wool"));
}

TEST(PTypesX, AccountTypeSetsHoldTheirTypes)
{
    EXPECT_FALSE(AccountTypeSets[0].Contains(at9));
    EXPECT_TRUE(AccountTypeSets[0].Contains(atLoan));
    EXPECT_FALSE(AccountTypeSets[1].Contains(atLoan));
    EXPECT_TRUE(AccountTypeSets[1].Contains(atCreditCard));
    // Comparing whole sets also catches an extra type, which the Contains checks above would let
    // pass.
    EXPECT_EQ(AccountTypeSets[2], (TAccountSet{atCreditSale, atOpenItemCreditSale,
                                               atOpenItemCreditPurchase, atCreditPurchase}));
    EXPECT_EQ(AgePeriodLongHeadings[ttt30days][apPeriod3], QStringLiteral("more than 60 days"));
    EXPECT_EQ(FormTypeNames[ftTransactionInbox], QStringLiteral("Transaction Inbox"));
}
