#pragma once

// The sections of an ini file, in file order, for the stores that copy one in.

#include <QList>
#include <QString>
#include <utility>

struct TIniSection
{
    QString Name;
    QList<std::pair<QString, QString>> Values;
};

// Raises EMvException when the file cannot be read. Blank lines and ";" comments are skipped.
QList<TIniSection> ReadIniFile(const QString& path);
