#pragma once

// The format routine of the older code: "%" [index ":"] ["-"] [width] ["." precision] type,
// with the types d (integer), u (unsigned), x (hexadecimal), e, f, g, n (floating point) and s
// (text), "*" taking a width or precision from the arguments, and "%%" for a percent sign.
// Raises EConvertError when a specifier is malformed, has no argument or does not fit its
// argument.

#include <QString>
#include <QVariantList>

#include <functional>

// How a locale writes numbers: the thousand separator of "n" (null: none), the decimal point of
// e, f, g and n, and the money of "m", which is refused where none is given.
struct TMvFormatNumbers
{
    QChar ThousandSeparator = u',';
    QChar DecimalSeparator = u'.';
    // The amount as money; the precision is -1 when the specifier gives none.
    std::function<QString(double value, int precision)> Money;
};

QString MvFormat(const QString& format, const QVariantList& args);
QString MvFormat(const QString& format, const QVariantList& args, const TMvFormatNumbers& numbers);
