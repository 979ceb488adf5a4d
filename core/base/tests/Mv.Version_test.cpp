#include "core/base/Mv.Version.h"

#include "testing/QvTest.h"

namespace {

TEST(Version, ParseFillsMissingPartsWithZero)
{
    const auto two = TVersion::Parse("1.2");
    EXPECT_EQ(two->ToString(4, false), "1.2.0.0");
    const auto four = TVersion::Parse("11.8.2.100");
    EXPECT_EQ(four->GetMajor(), 11);
    EXPECT_EQ(four->GetMinor(), 8);
    EXPECT_EQ(four->GetRevision(), 2);
    EXPECT_EQ(four->GetBuild(), 100);
    EXPECT_TRUE(four->GetVersionSuffix().isEmpty());
    EXPECT_EQ(TVersion::Parse("-1. 2")->ToString(2), "-1.2");
}

TEST(Version, ParseErrors)
{
    for (const char* input : {"", "   ", "\t\n"}) {
        try {
            TVersion::Parse(input);
            ADD_FAILURE() << "no error for '" << input << "'";
        } catch (const EArgumentNilException& e) {
            EXPECT_EQ(e.Message(), "aInput must not be nil, empty or whitespace.");
        }
    }
    for (const char* input : {"1", "1.2.3.4.5"}) {
        try {
            TVersion::Parse(input);
            ADD_FAILURE() << "no error for " << input;
        } catch (const EArgumentNilException&) {
            ADD_FAILURE() << "wrong error for " << input;
        } catch (const EArgumentException& e) {
            EXPECT_EQ(e.Message(), "Version parse input must have at least 2 and at most 4 "
                                   "elements. e.g. '1.2.3.4'");
        }
    }
    for (const char* input : {"1..2", "1.x", "1.2 ", "1.2147483648", "1.2.3."})
        EXPECT_THROW(TVersion::Parse(input), EConvertError) << input;
    try {
        TVersion::Parse("1.b");
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'b' is not a valid integer value");
    }
}

TEST(Version, TryParseNeverRaises)
{
    std::shared_ptr<IVersion> result = TVersion::Parse("9.9");
    EXPECT_FALSE(TVersion::TryParse("1..2", result));
    EXPECT_EQ(result, nullptr);
    EXPECT_FALSE(TVersion::TryParse("", result));
    ASSERT_TRUE(TVersion::TryParse("3.4.5", result));
    EXPECT_EQ(result->ToString(3), "3.4.5");
}

TEST(Version, ComparisonIsByNumbersAndGivesTheDifference)
{
    EXPECT_EQ(TVersion("11.8").CompareTo(TVersion("11.10")), -2);
    EXPECT_EQ(TVersion("11.8.10").CompareTo(TVersion("11.8.2")), 8);
    EXPECT_EQ(TVersion("12.0").CompareTo(TVersion("11.99.99.99")), 1);
    EXPECT_TRUE(TVersion("11.8.2.0").LessThan(TVersion("11.8.10.0")));
    EXPECT_TRUE(TVersion("11.8.2.0").LessThanOrEqual(TVersion("11.8.2")));
    EXPECT_TRUE(TVersion("11.8.2.1").GreaterThan(TVersion("11.8.2")));
    EXPECT_TRUE(TVersion("11.8.2").GreaterThanOrEqual("11.8.2.0"));
    EXPECT_TRUE(TVersion("11.8").Inequality(TVersion("11.9")));
    EXPECT_EQ(TVersion(INT32_MAX, 0, 0, 0).CompareTo(TVersion(INT32_MIN, 0, 0, 0)), INT32_MAX);
    EXPECT_THROW(TVersion("11.8").Equals(QString("11")), EArgumentException);
}

TEST(Version, TheSuffixIsShownButNeverCompared)
{
    TVersion a(11, 8, 0, 0);
    TVersion b(11, 8, 0, 0);
    a.SetVersionSuffix("beta");
    EXPECT_TRUE(a.Equals(b));
    EXPECT_TRUE(a.Equals(QString("11.8")));
    EXPECT_EQ(a.ToString(2, true), "11.8 (beta)");
    EXPECT_EQ(a.ToString(2, false), "11.8");
    b.SetVersionSuffix("   ");
    EXPECT_EQ(b.ToString(3, true), "11.8.0");
}

TEST(Version, ToStringFieldCounts)
{
    const TVersion v(11, 8, 2, 100);
    EXPECT_EQ(v.ToString(1), "11");
    EXPECT_EQ(v.ToString(2), "11.8");
    EXPECT_EQ(v.ToString(3), "11.8.2");
    EXPECT_EQ(v.ToString(4), "11.8.2.100");
    for (int count : {0, 5, -1}) {
        try {
            v.ToString(count, false);
            ADD_FAILURE() << count;
        } catch (const EArgumentException& e) {
            EXPECT_EQ(e.Message(),
                      "Cannot create a version string with <= 0 fields, or more than 4 fields.");
        }
    }
}

} // namespace
