#pragma once

// The sections of an ini file, in file order, for the stores that copy one in.

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

struct TIniSection
{
    QString Name;
    QList<std::pair<QString, QString>> Values;
};

// Settings files are small (QvOs::MaxSettingsFileSize) and shallow. One with elements nested
// deeper than this is damage (or a trap: a document nested tens of thousands deep takes minutes
// and gigabytes as a tree) and is refused before it is parsed.
inline constexpr int MaxSettingsNesting = 64;

// The text of a settings file: in the encoding its byte-order mark names, else UTF-16 when its
// zero bytes fall in every other byte, else UTF-8, else (for files of the older programs) the
// one-byte code page.
QString DecodeSettingsText(const QByteArray& data);

// Raises EMvException when the file cannot be read (or is no regular file, or is larger than a
// settings file), or when it holds text but no section.
// Blank lines and ";" comments are skipped; lines may end in CR LF, LF or CR.
QList<TIniSection> ReadIniFile(const QString& path);
