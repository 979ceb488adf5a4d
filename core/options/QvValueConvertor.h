#pragma once

// Option values as text: integers in decimal, enumerations by member name, Booleans as "True"
// and "False", dates as "yyyy-mm-dd hh:nn:ss", lists as comma-delimited text.

#include "core/options/QvOptionsIntf.h"

class TStringValueConvertor : public IValueConvertor
{
public:
    // Raises EQvException for a type that cannot be an option.
    QString GetValue(const TTypeInfo& aType, const QVariant& aValue) const override;
    // Raises EConvertError for a Boolean text that is neither a number nor "True"/"False".
    void SetValue(const QString& aData, QVariant& aValue, const TTypeInfo& aType,
                  const QString& aDefaultValue) const override;

    // Items joined by ","; an item with a blank, a control character, a comma or a double
    // quote is quoted with inner quotes doubled; one empty item is written as "".
    static QString CommaText(const QStringList& items);
    // Split at commas and, unless strict, at unquoted blanks; quotes removed.
    static QStringList SplitCommaText(const QString& text, bool strict = false);
};
