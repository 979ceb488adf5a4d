#pragma once

// The one-byte code page of text files that other programs read (transfer files, error files,
// key files). The code page is named as iconv names it; the program's settings choose it at
// start-up and "windows-1252" holds until then.

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace QvOs {

// Raised when iconv does not know the code page.
class ECodePageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

QString AnsiCodePage();
void SetAnsiCodePage(const QString& codePage);

// A character the code page cannot hold becomes its nearest letter there ("ā" "a"), or "?" when
// it has none.
QByteArray EncodeAnsi(const QString& text);
QByteArray EncodeAnsi(const QString& text, const QString& codePage);
// Bytes the code page leaves undefined become U+FFFD.
QString DecodeAnsi(const QByteArray& bytes);
QString DecodeAnsi(const QByteArray& bytes, const QString& codePage);

} // namespace QvOs
