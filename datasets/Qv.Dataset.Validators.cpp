/*
 * Judges alias names against character tables, and upgrades by an alias's lock and data version.
 * Both public name checks end in ValidName and differ in the length they pass to it. The list of
 * refused characters is built apart from that check, so a changed rule has to be carried into
 * both.
 */
#include "datasets/Qv.Dataset.Validators.h"

#include "datasets/Qv.Database.AliasDetails.h"

namespace {

const QString FileNameInvalid = QStringLiteral("\"*/:<>?\\|");
// Holds the dot beside what FileNameInvalid holds, so ValidName refuses "Farm.1" although
// InvalidAliasChar lets a dot through.
const QString EngineNameInvalid = QStringLiteral("\"*./:<>?\\|");

bool InvalidInFileName(QChar c)
{
    return c.unicode() < 32 || FileNameInvalid.contains(c);
}

// Within the blank to character 128, everything but the characters an alias may hold.
bool InvalidAliasChar(QChar c)
{
    static const QString allowedPunctuation = QStringLiteral(" !#$%&()+-.@[]^_{}~");
    const ushort code = c.unicode();
    // Codes above 128 are not judged here: "é" (233) passes, while a comma (44) reaches the
    // punctuation test and is refused.
    if (code < 32 || code > 128)
        return false;
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
        (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
        (c >= QLatin1Char('a') && c <= QLatin1Char('z')))
        return false;
    return !allowedPunctuation.contains(c);
}

} // namespace

TQvDatasetValidator::TQvDatasetValidator(std::shared_ptr<IQvVersion> aCurrentVersion)
    : fCurrentVersion(std::move(aCurrentVersion))
{}

bool TQvDatasetValidator::CanUpgrade(const IQvAliasDetails& aDetails) const
{
    // An alias without a version cannot be upgraded, and the null test has to precede the
    // comparison below.
    if (aDetails.GetLocked() || !aDetails.GetVersion())
        return false;
    return aDetails.GetVersion()->GetDataVersion()->GreaterThanOrEqual(QStringLiteral("4.50.0.0"));
}

QList<QChar> TQvAliasNameValidator::GetInvalidAliasNameChars() const
{
    QList<QChar> chars;
    for (ushort code = 0; code < 32; ++code)
        chars << QChar(code);
    for (QChar c : FileNameInvalid)
        chars << c;
    // The contains test keeps characters that both tables refuse, such as "*", from being listed
    // twice.
    for (ushort code = 32; code <= 128; ++code)
        if (InvalidAliasChar(QChar(code)) && !chars.contains(QChar(code)))
            chars << QChar(code);
    if (!chars.contains(QLatin1Char('=')))
        chars << QLatin1Char('=');
    chars.removeAll(QLatin1Char('.'));
    return chars;
}

QList<QChar> TQvAliasNameValidator::GetInvalidAliasNameLeadingChars() const
{
    return {QLatin1Char('$')};
}

bool TQvAliasNameValidator::ValidAliasName(const QString& aName) const
{
    return ValidName(aName, 32);
}

bool TQvAliasNameValidator::ValidAliasNameForOpening(const QString& aName) const
{
    return ValidName(aName, 64);
}

bool TQvAliasNameValidator::ValidName(const QString& aName, int aMaxLength)
{
    // Turning the empty name away here also keeps at(0) below within the text.
    if (aName.isEmpty() || aName.size() > aMaxLength)
        return false;
    for (QChar c : aName)
        if (InvalidInFileName(c) || EngineNameInvalid.contains(c))
            return false;
    if (aName.at(0) == QLatin1Char('$'))
        return false;
    for (QChar c : aName)
        if (c == QLatin1Char('=') || InvalidAliasChar(c))
            return false;
    return true;
}
