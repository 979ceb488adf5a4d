#pragma once

// Where an option of the module option containers is stored, and the names of the value types
// the storages know.

#include <QString>

enum class TOptionStorageType { ostUnknownStorage = 0, ostXML, ostINI, ostRegistry, ostDB };

// Compared without case with an option's ValueTypeName; index 0 names no type.
inline const QString OptionValueTypeNames[] = {QStringLiteral("Unknown Type"),
                                               QStringLiteral("Integer"), QStringLiteral("Double"),
                                               QStringLiteral("Boolean"), QStringLiteral("String")};
