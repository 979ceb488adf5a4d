/*
 * Turns a TFieldType value into its text name through one switch, with no table or state behind
 * it.
 */
#include "database/access/MvDBTypes.h"

QString FieldTypeName(TFieldType aType)
{
    switch (aType) {
    case TFieldType::ftUnknown:
        return QStringLiteral("Unknown");
    case TFieldType::ftString:
        return QStringLiteral("String");
    case TFieldType::ftSmallint:
        return QStringLiteral("Smallint");
    case TFieldType::ftInteger:
        return QStringLiteral("Integer");
    case TFieldType::ftWord:
        return QStringLiteral("Word");
    case TFieldType::ftBoolean:
        return QStringLiteral("Boolean");
    case TFieldType::ftFloat:
        return QStringLiteral("Float");
    case TFieldType::ftCurrency:
        return QStringLiteral("Currency");
    case TFieldType::ftDate:
        return QStringLiteral("Date");
    case TFieldType::ftTime:
        return QStringLiteral("Time");
    case TFieldType::ftDateTime:
        return QStringLiteral("DateTime");
    case TFieldType::ftAutoInc:
        return QStringLiteral("AutoInc");
    case TFieldType::ftBlob:
        return QStringLiteral("Blob");
    case TFieldType::ftMemo:
        return QStringLiteral("Memo");
    // The text is not always the enumerator without its prefix: ftLargeint gives "LargeInt" with a
    // capital I, so the names are spelled out one by one.
    case TFieldType::ftLargeint:
        return QStringLiteral("LargeInt");
    case TFieldType::ftGuid:
        return QStringLiteral("Guid");
    case TFieldType::ftWideString:
        return QStringLiteral("WideString");
    case TFieldType::ftWideMemo:
        return QStringLiteral("WideMemo");
    }
    // Reached only for a number outside the enumerators, such as a cast integer, which then reads
    // like ftUnknown. As the switch has no default label, a compiler can warn when a new
    // enumerator lacks its case.
    return QStringLiteral("Unknown");
}
