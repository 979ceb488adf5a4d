#include "core/base/Qv.Version.h"

namespace {

// printf's "%.Nd": at least N digits, the sign in front.
QString ZeroPadded(int32_t aValue, int aDigits)
{
    const QString digits =
        QStringLiteral("%1").arg(qAbs(int64_t(aValue)), aDigits, 10, QLatin1Char('0'));
    return aValue < 0 ? QLatin1Char('-') + digits : digits;
}

const int32_t FirstNewFormatMajor = 6;

} // namespace

TQvVersion::TQvVersion(int32_t aMajor, int32_t aMinor, int32_t aRevision, int32_t aBuild)
    : TVersion(aMajor, aMinor, aRevision, aBuild)
{}

QString TQvVersion::ToString(int aFieldCount, bool aAppendSuffix) const
{
    if (fMajor >= FirstNewFormatMajor)
        return TVersion::ToString(aFieldCount, aAppendSuffix);
    QString text = QString::number(fMajor);
    if (aFieldCount != 1)
        text += QLatin1Char('.') + ZeroPadded(fMinor, 2);
    if (aFieldCount != 1 && aFieldCount != 2)
        text += QLatin1Char('.') + ZeroPadded(fRevision, 3);
    return text + SuffixText(aAppendSuffix);
}

std::shared_ptr<IQvVersion> TQvVersion::GetDataVersion() const
{
    return std::make_shared<TQvVersion>(fMajor, fMinor, 0, 0);
}

QString TQvVersion::ToDataVersionString() const
{
    return GetDataVersion()->ToString(2, false);
}

void TQvVersion::Clear()
{
    fMajor = 0;
    fMinor = 0;
    fRevision = 0;
    fBuild = 0;
    fVersionSuffix.clear();
}

bool TQvVersion::IsEmpty() const
{
    return fMajor == 0 && fMinor == 0 && fRevision == 0 && fBuild == 0;
}

bool TQvVersion::LessThan(const QString& aVersion) const
{
    return TVersion::LessThan(TVersion(aVersion));
}
