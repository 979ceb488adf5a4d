/*
 * Checks how versions are written, compared and emptied, with different written forms for major
 * version 5 and for 6 and 11.
 */
#include "core/base/Qv.Version.h"

#include "testing/QvTest.h"

namespace {

// Major 5 pads the second part to two digits and the third to three, and leaves out the fourth
// even when four fields are asked for.
TEST(QvVersion, OldVersionsKeepTheirDisplayForm)
{
    struct Case
    {
        TQvVersion Version;
        int Fields;
        const char* Expected;
    };
    const Case cases[] = {
        {{5, 3, 12, 0}, 0, "5.03.012"}, {{5, 3, 12, 7}, 4, "5.03.012"},
        {{5, 3, 12, 0}, 2, "5.03"},     {{5, 3, 12, 0}, 1, "5"},
        {{5, 3, 12, 0}, 9, "5.03.012"}, {{11, 8, 2, 100}, 4, "11.8.2.100"},
        {{6, 1, 2, 3}, 2, "6.1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Version.ToString(c.Fields, false), c.Expected) << c.Expected;
    EXPECT_THROW(TQvVersion(6, 0, 0, 0).ToString(0, false), EArgumentException);
}

TEST(QvVersion, DataVersionIsMajorAndMinor)
{
    const TQvVersion v(11, 8, 2, 100);
    const auto data = v.GetDataVersion();
    EXPECT_EQ(data->ToString(4), "11.8.0.0");
    EXPECT_EQ(v.ToDataVersionString(), "11.8");
    EXPECT_EQ(TQvVersion(5, 3, 12, 0).ToDataVersionString(), "5.03");
    // Parts compare as numbers: 8 is below 10, although as text 11.8 sorts after 11.10.
    EXPECT_TRUE(v.LessThan(QString("11.10")));
    EXPECT_FALSE(v.LessThan(QString("11.8.2.100")));
    EXPECT_THROW(v.LessThan(QString("x")), EArgumentException);
}

TEST(QvVersion, EmptyLooksOnlyAtTheParts)
{
    TQvVersion v(0, 0, 0, 0);
    // A suffix alone does not make a version non-empty, yet Clear removes it too.
    v.SetVersionSuffix("rc");
    EXPECT_TRUE(v.IsEmpty());
    TQvVersion w(1, 2, 3, 4);
    w.SetVersionSuffix("x");
    EXPECT_FALSE(w.IsEmpty());
    w.Clear();
    EXPECT_TRUE(w.IsEmpty());
    EXPECT_TRUE(w.GetVersionSuffix().isEmpty());
}

} // namespace
