/*
 * Strict number conversion for row values: a null counts as zero, while a value that can't be read
 * as a number raises an error naming its column.
 */
#include "accounting/AFactoryI.h"

#include "core/base/RtlExcept.h"

int ConvertToInteger(const QVariant& aValue, const QString& aColumn)
{
    // Tested first so that an empty database column gives 0 instead of the conversion error.
    if (aValue.isNull())
        return 0;
    bool ok = false;
    const int value = aValue.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value for %2")
                                .arg(aValue.toString(), aColumn));
    return value;
}

double ConvertToFloat(const QVariant& aValue, const QString& aColumn)
{
    if (aValue.isNull())
        return 0;
    bool ok = false;
    const double value = aValue.toDouble(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value for %2")
                                .arg(aValue.toString(), aColumn));
    return value;
}
