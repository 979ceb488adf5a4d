/*
 * Checks how the application font is chosen and applied, and how support mode is switched.
 * TQvFont::Decide is fed made-up system facts, so its answer does not depend on the fonts of the
 * machine running the test. The applying test then sets a choice directly through static calls and
 * looks at what reaches a QFont and a widget. Support mode reads its command line through a
 * function given to the constructor, which lets a test supply its own switches.
 */
#include "datasets/PVisualH.h"
#include "datasets/Qv.SupportMode.h"

#include "core/startup/AAppStartupServices.h"
#include "testing/QvTest.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Builds one set of facts for Decide, putting a program name ahead of the arguments as on a real
// command line.
TQvFontFacts Facts(const QStringList& args, const QString& systemName, int systemSize,
                   const QStringList& installed, bool clearType = true)
{
    TQvFontFacts facts;
    facts.CommandLine = QStringList{QStringLiteral("Ostrel")} + args;
    facts.SystemFontName = systemName;
    facts.SystemFontSize = systemSize;
    facts.ClearType = clearType;
    // The list is captured by value because the function is called after Facts has returned, when
    // a temporary list passed by a case no longer exists.
    facts.IsInstalled = [installed](const QString& family) { return installed.contains(family); };
    return facts;
}

} // namespace

TEST(AppFont, DecisionFollowsParametersSystemFontAndFallbacks)
{
    const QStringList all{QStringLiteral("Segoe UI"), QStringLiteral("Tahoma"),
                          QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")};
    struct Case
    {
        const char* Name;
        TQvFontFacts Facts;
        const char* Font;
        int Size;
        bool Apply;
    };
    // Underscores in the Font parameter stand for spaces. A requested 8 rises to the system size
    // but not beyond 11: with a system size of 9 it becomes 9, with 14 it becomes 11. A requested
    // 14 over a system size of 9 is kept. In the last case Arial is installed but is not among the
    // fallbacks, so a name is still returned with Apply false.
    const Case cases[] = {
        {"small point size rises to the system's",
         Facts({"Font=Segoe_UI", "PointSize=8"}, "Segoe UI", 9, all), "Segoe UI", 9, true},
        {"point size kept when not below",
         Facts({"Font=DejaVu_Sans", "PointSize=14"}, "Tahoma", 9, all), "DejaVu Sans", 14, true},
        {"small point size capped at 11", Facts({"Font=Arial", "PointSize=8"}, "Tahoma", 14, all),
         "Arial", 11, true},
        {"point size not a number", Facts({"Font=Arial", "PointSize=big"}, "Tahoma", 10, all),
         "Arial", 9, true},
        {"font without point size", Facts({"Font=Arial"}, "Tahoma", 10, all), "Arial", 9, true},
        {"requested font not installed", Facts({"Font=Nope", "PointSize=12"}, "Tahoma", 10, all),
         "Tahoma", 10, true},
        {"large system Tahoma clamped", Facts({}, "Tahoma", 14, all), "Tahoma", 11, true},
        {"small system Segoe UI raised", Facts({}, "Segoe UI", 8, all), "Segoe UI", 9, true},
        {"other system font uses fallbacks", Facts({}, "Arial", 12, all), "Segoe UI", 9, true},
        {"no smoothing skips Segoe UI", Facts({}, "Arial", 12, all, false), "Tahoma", 9, true},
        {"no known font at all", Facts({}, "Arial", 12, {"Arial"}), "MS Sans Serif", 9, false},
    };
    for (const Case& c : cases) {
        const TQvFontChoice choice = TQvFont::Decide(c.Facts);
        EXPECT_EQ(choice.Name, QString::fromLatin1(c.Font)) << c.Name;
        EXPECT_EQ(choice.Size, c.Size) << c.Name;
        EXPECT_EQ(choice.Apply, c.Apply) << c.Name;
    }
}

TEST(AppFont, FormsTakeTheNameFontsTakeNameAndSizeUnlessNothingApplies)
{
    InstallQvAppFont();
    // The choice is static state, so it replaces whatever was decided before and is what the
    // object from AppFont() uses below.
    TQvFont::SetChoice({QStringLiteral("Tahoma"), 11, true});
    EXPECT_TRUE(TQvFont::IsLargeFont());
    QFont font(QStringLiteral("Arial"), 20);
    AppFont()->SetFontNameAndSize(font);
    EXPECT_EQ(font.family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(font.pointSize(), 11);

    QWidget form;
    form.setFont(QFont(QStringLiteral("Arial"), 20));
    TQvFont::SetFormFont(form);
    EXPECT_EQ(form.font().family(), QStringLiteral("Tahoma"));
    // A form takes over the family alone; its own size of 20 has to survive.
    EXPECT_EQ(form.font().pointSize(), 20);

    // With Apply false the name and size are still filled in, yet the font passed in must keep its
    // own.
    TQvFont::SetChoice({QStringLiteral("MS Sans Serif"), 9, false});
    EXPECT_FALSE(TQvFont::IsLargeFont());
    QFont kept(QStringLiteral("Arial"), 20);
    TQvFont::SetFontNameAndSize(kept);
    EXPECT_EQ(kept.family(), QStringLiteral("Arial"));
    EXPECT_EQ(kept.pointSize(), 20);
}

TEST(SupportMode, StartSwitchOutlastsDisabling)
{
    TQuorvelSupportMode plain([] { return QStringList{QStringLiteral("Ostrel")}; });
    EXPECT_FALSE(plain.IsSupportMode());
    EXPECT_TRUE(plain.EnableSupportMode());
    EXPECT_TRUE(plain.IsSupportMode());
    EXPECT_TRUE(plain.DisableSupportMode());
    EXPECT_FALSE(plain.IsSupportMode());

    TQuorvelSupportMode started([] {
        return QStringList{QStringLiteral("Ostrel"), QStringLiteral("-s")};
    });
    // Disabling has no lasting effect here, since the -s switch on the command line keeps support
    // mode on by itself.
    started.DisableSupportMode();
    EXPECT_TRUE(started.IsSupportMode());
}
