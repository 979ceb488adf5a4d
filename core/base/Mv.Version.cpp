/*
 * Parses, compares and prints versions of up to four numeric parts. Text goes through Parse, which
 * splits it at the dots and converts each piece with PieceToInt; the string constructor, TryParse
 * and the string overloads of the comparisons all build on it. The comparisons in turn rest on
 * CompareTo, so they agree with each other and ignore the suffix. Only ToString shows the suffix,
 * and only on request.
 */
#include "core/base/Mv.Version.h"

#include <QStringList>

#include <algorithm>

namespace {

const int MaxFieldCount = 4;

// The run time's integer conversion: optional leading blanks, an optional sign, decimal
// digits, and nothing after them.
int32_t PieceToInt(const QString& aPiece)
{
    qsizetype i = 0;
    while (i < aPiece.size() && aPiece.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < aPiece.size() && (aPiece.at(i) == QLatin1Char('+') || aPiece.at(i) == QLatin1Char('-')))
        negative = aPiece.at(i++) == QLatin1Char('-');
    const qsizetype digitsStart = i;
    int64_t value = 0;
    for (; i < aPiece.size(); ++i) {
        const QChar c = aPiece.at(i);
        // Stops once value has passed 2147483648, which keeps the next multiplication far inside
        // 64 bits. The digits left over then make the check after the loop fail. 2147483648 itself
        // is let through here, because with a minus sign it is still a valid 32-bit value.
        if (c < QLatin1Char('0') || c > QLatin1Char('9') || value > int64_t(INT32_MAX) + 1)
            break;
        value = value * 10 + (c.unicode() - '0');
    }
    if (negative)
        value = -value;
    // Rejects trailing characters, a piece without digits and values out of range: "2 ", "-" and
    // "2147483648" all raise, while " +2" gives 2.
    if (i != aPiece.size() || i == digitsStart || value < INT32_MIN || value > INT32_MAX)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(aPiece));
    return int32_t(value);
}

bool IsWhiteSpaceOnly(const QString& aInput)
{
    for (const QChar c : aInput) {
        // Control characters such as tab and line feed count as blank too, and an empty text
        // passes as blank.
        if (c.unicode() > 32)
            return false;
    }
    return true;
}

} // namespace

TVersion::TVersion(int32_t aMajor, int32_t aMinor, int32_t aRevision, int32_t aBuild)
    : fMajor(aMajor)
    , fMinor(aMinor)
    , fRevision(aRevision)
    , fBuild(aBuild)
{}

TVersion::TVersion(const QString& aInput)
{
    // Only the four parts are taken over; the suffix stays empty, as the text form has no place
    // for one.
    const std::shared_ptr<IVersion> parsed = Parse(aInput);
    fMajor = parsed->GetMajor();
    fMinor = parsed->GetMinor();
    fRevision = parsed->GetRevision();
    fBuild = parsed->GetBuild();
}

std::shared_ptr<IVersion> TVersion::Parse(const QString& aInput)
{
    if (IsWhiteSpaceOnly(aInput))
        throw EArgumentNilException(QStringLiteral("aInput must not be nil, empty or whitespace."));
    // Empty pieces are kept, so "1..2" has three pieces and fails in PieceToInt instead of being
    // read as 1.2.
    const QStringList pieces = aInput.split(QLatin1Char('.'));
    if (pieces.size() < 2 || pieces.size() > MaxFieldCount)
        throw EArgumentException(QStringLiteral("Version parse input must have at least 2 and at "
                                                "most 4 elements. e.g. '1.2.3.4'"));
    int32_t parts[MaxFieldCount] = {0, 0, 0, 0};
    for (qsizetype i = 0; i < pieces.size(); ++i)
        parts[i] = PieceToInt(pieces.at(i));
    return std::make_shared<TVersion>(parts[0], parts[1], parts[2], parts[3]);
}

bool TVersion::TryParse(const QString& aInput, std::shared_ptr<IVersion>& aResult)
{
    // Cleared first, so that a result from an earlier call does not survive a failed parse.
    aResult.reset();
    try {
        aResult = Parse(aInput);
        return true;
    } catch (...) {
        return false;
    }
}

int TVersion::CompareTo(const IVersion& aVersion) const
{
    // A difference of parts, as callers may weigh it; 64-bit so that extreme parts cannot wrap.
    const int64_t differences[] = {
        int64_t(fMajor) - aVersion.GetMajor(), int64_t(fMinor) - aVersion.GetMinor(),
        int64_t(fRevision) - aVersion.GetRevision(), int64_t(fBuild) - aVersion.GetBuild()};
    for (const int64_t difference : differences) {
        if (difference != 0)
            return int(std::clamp<int64_t>(difference, INT32_MIN, INT32_MAX));
    }
    return 0;
}

QString TVersion::SuffixText(bool aAppendSuffix) const
{
    // Trimming serves the test only; a suffix that is shown keeps its own blanks.
    if (aAppendSuffix && !fVersionSuffix.trimmed().isEmpty())
        return QStringLiteral(" (") + fVersionSuffix + QLatin1Char(')');
    return QString();
}

QString TVersion::ToString(int aFieldCount, bool aAppendSuffix) const
{
    if (aFieldCount < 1 || aFieldCount > MaxFieldCount)
        throw EArgumentException(QStringLiteral("Cannot create a version string with <= 0 fields, "
                                                "or more than %1 fields.")
                                     .arg(MaxFieldCount));
    const int32_t parts[MaxFieldCount] = {fMajor, fMinor, fRevision, fBuild};
    QStringList shown;
    for (int i = 0; i < aFieldCount; ++i)
        shown.append(QString::number(parts[i]));
    return shown.join(QLatin1Char('.')) + SuffixText(aAppendSuffix);
}

bool TVersion::Equals(const IVersion& aVersion) const
{
    return CompareTo(aVersion) == 0;
}

bool TVersion::Equals(const QString& aVersion) const
{
    // The text is parsed first, so a malformed one raises instead of comparing as unequal.
    return Equals(TVersion(aVersion));
}

bool TVersion::GreaterThan(const IVersion& aVersion) const
{
    return CompareTo(aVersion) > 0;
}

bool TVersion::GreaterThanOrEqual(const IVersion& aVersion) const
{
    return CompareTo(aVersion) >= 0;
}

bool TVersion::GreaterThanOrEqual(const QString& aVersion) const
{
    return GreaterThanOrEqual(TVersion(aVersion));
}

bool TVersion::Inequality(const IVersion& aVersion) const
{
    return CompareTo(aVersion) != 0;
}

bool TVersion::LessThan(const IVersion& aVersion) const
{
    return CompareTo(aVersion) < 0;
}

bool TVersion::LessThanOrEqual(const IVersion& aVersion) const
{
    return CompareTo(aVersion) <= 0;
}
