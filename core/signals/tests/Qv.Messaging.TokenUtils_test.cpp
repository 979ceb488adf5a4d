/*
 * Checks how the company and user are cut out of a quoted, comma-separated client description, and
 * how two texts compare once trimmed and with letter case ignored.
 */
#include "core/signals/Qv.Messaging.TokenUtils.h"

#include <gtest/gtest.h>

namespace {

TEST(QvMsgTokenUtilsTest, ElementsOfClientDescriptions)
{
    struct TCase
    {
        const char* Description;
        const char* Company;
        const char* User;
    };
    // A comma inside quotes belongs to the element, and a doubled quote inside them stands for one
    // quote. Absent elements come back empty.
    const TCase cases[] = {
        {R"("ACME-export","jane",4711)", "ACME-export", "jane"},
        {R"("Smith, Jones","bob",12)", "Smith, Jones", "bob"},
        {R"("say ""hi""","a b",1)", R"(say "hi")", "a b"},
        {R"("ACME")", "ACME", ""},
        {R"(plain,name with space,3)", "plain", "name with space"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TQvMsgTokenUtils::CompanyCodeFromClientDesc(c.Description), c.Company)
            << c.Description;
        EXPECT_EQ(TQvMsgTokenUtils::QvUserNameFromClientDesc(c.Description), c.User)
            << c.Description;
    }
}

TEST(QvMsgTokenUtilsTest, SameTrimmedText)
{
    EXPECT_TRUE(SameTrimmedText("acme", "  ACME\t"));
    // Character 1 is trimmed like a blank.
    EXPECT_TRUE(SameTrimmedText(QString("\x01x"), "X"));
    EXPECT_FALSE(SameTrimmedText("acme", "ac me"));
    EXPECT_FALSE(SameTrimmedText("acme", "acme_"));
}

} // namespace
