#pragma once

// The format routine of the older code: "%" [index ":"] ["-"] [width] ["." precision] type,
// with the types d (integer), u (unsigned), x (hexadecimal), e, f, g, n (floating point) and s
// (text), "*" taking a width or precision from the arguments, and "%%" for a percent sign.
// Raises EConvertError when a specifier is malformed, has no argument or does not fit its
// argument.

#include <QString>
#include <QVariantList>

QString MvFormat(const QString& format, const QVariantList& args);
