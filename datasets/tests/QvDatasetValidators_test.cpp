#include "datasets/Qv.DataIdent.h"
#include "datasets/Qv.Database.AliasDetails.h"
#include "datasets/Qv.Dataset.Validators.h"

#include <gtest/gtest.h>

namespace {

TEST(AliasNameValidator, NamesForCreatingAndOpening)
{
    const struct
    {
        QString Name;
        bool Create;
        bool Open;
    } cases[] = {
        {"Glenrock 2024", true, true},
        {QString(32, 'a'), true, true},
        {QString(33, 'a'), false, true},
        {QString(64, 'a'), false, true},
        {QString(65, 'a'), false, false},
        {"", false, false},
        {"Farm.old", false, false}, // the engine refuses the full stop
        {"..", false, false},
        {"../x", false, false},
        {"a/b", false, false},
        {"a\\b", false, false},
        {"$Farm", false, false},
        {"Farm$", true, true},
        {"O'Brien", false, false},
        {"a=b", false, false},
        {"a:b", false, false},
        {"a|b", false, false},
        {"tab\there", false, false},
        {"(Farm) [1] {x} ~@#%&+-^_!", true, true},
        {QString::fromUtf8("Müller"), true, true},
    };
    TQvAliasNameValidator validator;
    for (const auto& c : cases) {
        EXPECT_EQ(validator.ValidAliasName(c.Name), c.Create) << c.Name.toStdString();
        EXPECT_EQ(validator.ValidAliasNameForOpening(c.Name), c.Open) << c.Name.toStdString();
    }
}

TEST(AliasNameValidator, InvalidCharacterLists)
{
    TQvAliasNameValidator validator;
    const QList<QChar> invalid = validator.GetInvalidAliasNameChars();
    for (QChar c : QStringLiteral("\"*/:<>?\\|',;=`"))
        EXPECT_TRUE(invalid.contains(c)) << QString(c).toStdString();
    EXPECT_TRUE(invalid.contains(QChar(0)));
    EXPECT_TRUE(invalid.contains(QChar(127)));
    EXPECT_TRUE(invalid.contains(QChar(128)));
    for (QChar c : QStringLiteral(". $_-aZ0"))
        EXPECT_FALSE(invalid.contains(c)) << QString(c).toStdString();
    EXPECT_EQ(invalid.count(QLatin1Char('=')), 1);
    EXPECT_EQ(validator.GetInvalidAliasNameLeadingChars(), QList<QChar>{QLatin1Char('$')});
}

TEST(DatasetValidator, UpgradesFrom450AndNeverALockedAlias)
{
    const auto validator = std::make_shared<TQvDatasetValidator>(ParseDataVersion("11.8.2.0"));
    const struct
    {
        const char* Version;
        bool Locked;
        bool CanUpgrade;
    } cases[] = {
        {"4.49.9.9", false, false}, {"4.50.0.0", false, true}, {"4.51.0.0", false, true},
        {"11.9.0.0", false, true},  {"11.8.0.0", true, false}, {"3.99.0.0", false, false},
    };
    for (const auto& c : cases) {
        TQvAliasDetails details(validator, std::make_shared<TQvAliasNameValidator>());
        details.SetVersion(ParseDataVersion(QString::fromLatin1(c.Version)));
        details.SetLocked(c.Locked);
        EXPECT_EQ(details.GetCanUpgrade(), c.CanUpgrade) << c.Version;
    }
}

} // namespace
