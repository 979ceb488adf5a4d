#include "core/base/Qv.EmailAddress.h"
#include "core/base/Qv.StringObject.h"

#include <gtest/gtest.h>

TEST(EmailAddress, Normalise)
{
    EXPECT_EQ(NormaliseEmailAddress(QStringLiteral("  Jo Smith@Farm.Example.COM ")),
              QStringLiteral("JoSmith@farm.example.com"));
    EXPECT_EQ(NormaliseEmailAddress(QStringLiteral("A@B@C")), QStringLiteral("A@b@c"));
    EXPECT_EQ(NormaliseEmailAddress(QStringLiteral(" No At Sign ")), QStringLiteral("NoAtSign"));
    // Only blanks go; a tab is left for validation to refuse.
    EXPECT_EQ(NormaliseEmailAddress(QStringLiteral("a\t@X.com")), QStringLiteral("a\t@x.com"));
}

TEST(EmailAddress, Validate)
{
    struct Case
    {
        const char* address;
        bool valid;
    };
    const Case cases[] = {
        {"a@b.cd", true},
        {"first.last+tag@example.com.au", true},
        {"o'brien!#$%&*/=?^_`{|}~-@farm-1.example", true},
        {"a@bc.d.e", true},
        {"a@b.c", false},
        {"a@bcd.e", false},
        {"a@.bcd", false},
        {"@b.cd", false},
        {"a@b.", false},
        {"a@bcd", false},
        {"a..b@c.de", false},
        {"a@b..cd", false},
        {"a@b@c.de", false},
        {"a b@c.de", false},
        {"ab@c.de ", false},
        {"a@b_c.de", false},
        {"\xc3\xa9@c.de", false},
        {"plain", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidEmailAddress(QString::fromUtf8(c.address)), c.valid) << c.address;
}

TEST(StringObject, CarriesItsText)
{
    TStringObject object(QStringLiteral("first"));
    EXPECT_EQ(object.ToString(), QStringLiteral("first"));
    object.SetValue(QStringLiteral("second"));
    EXPECT_EQ(object.GetValue(), QStringLiteral("second"));
    EXPECT_EQ(object.ToString(), QStringLiteral("second"));
}
