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

// The text of a settings file: in the encoding its byte-order mark names, else UTF-8, else (for
// files of the older programs) the one-byte code page.
QString DecodeSettingsText(const QByteArray& data);

// Raises EMvException when the file cannot be read. Blank lines and ";" comments are skipped.
QList<TIniSection> ReadIniFile(const QString& path);
