#pragma once

// A table definition as the data dictionary's builders return it: the engine layer's table
// definition plus the storage options that the dictionary declares but the engine does not act
// on (the heap record descriptor, the sequential access index, key constraint names).

#include "platform/db/DbTypes.h"

#include <QHash>
#include <memory>

// The encryption engine name that marks the access-control tables.
inline const QString DefaultEncryptionEngine = QStringLiteral("nx1xDefault");

// How a key field compares: the field's natural order, the extended text key, or the basic
// text key; both text keys may ignore case.
enum class TnxKeyFieldKind { kfPlain, kfText, kfBasicText };

class TnxDataDictionary
{
public:
    TDbTableDef Table;
    // Cleared by the one builder that takes the sequential access index away.
    bool HasSequentialAccessIndex = true;
    // Records kept with their actual length and compressed.
    bool VariableRecords = false;
    // Index name (lower case) -> the constraint name carried by its key.
    QHash<QString, QString> KeyConstraintNames;

    const QString& TableName() const { return Table.TableName; }
    bool Encrypted() const { return !Table.EncryptionEngine.isEmpty(); }
    // The text length the library keeps for a field (short strings hold 255 at most).
    int FieldLength(const QString& fieldName) const;
    bool IsEqual(const TnxDataDictionary& other) const;
};

using TnxDataDictionaryPtr = std::unique_ptr<TnxDataDictionary>;

// Builds one definition in the dictionary's order of steps: storage options, fields with their
// defaults, indices with their key fields, the default index, references, validation.
class TnxDictionaryBuilder
{
public:
    explicit TnxDictionaryBuilder(const QString& tableName);

    TnxDictionaryBuilder& Encrypt(const QString& engine = DefaultEncryptionEngine);
    TnxDictionaryBuilder& BlockSize(int bytes);
    TnxDictionaryBuilder& VariableRecords();
    TnxDictionaryBuilder& RemoveSequentialAccessIndex();

    TnxDictionaryBuilder& Field(const QString& name, TDbFieldType type, int units, int decimals,
                                bool required, const QString& description = QString());
    // The default of the field added last.
    TnxDictionaryBuilder& Default(const QVariant& value, bool applyOnModify = false);
    TnxDictionaryBuilder& DefaultCurrentDateTime(bool applyOnModify = false);
    TnxDictionaryBuilder& DefaultNewGuid(bool applyOnModify = false);
    // The three flags of that default where they differ from the usual (applied on insert, to a
    // null field only).
    TnxDictionaryBuilder& DefaultFlags(bool applyOnInsert, bool applyOnModify,
                                       bool overwriteNonNull);

    TnxDictionaryBuilder& Index(const QString& name, TDbIndexDups dups,
                                const QString& description = QString());
    // A key field of the index added last.
    TnxDictionaryBuilder& Key(const QString& fieldName,
                              TnxKeyFieldKind kind = TnxKeyFieldKind::kfPlain,
                              bool ignoreCase = false, bool descending = false);
    TnxDictionaryBuilder& KeyConstraint(const QString& constraintName);
    TnxDictionaryBuilder& DefaultIndex(const QString& indexName);

    TnxDictionaryBuilder& Reference(const QString& targetTable, const QString& targetIndex);
    // A source field and an action of the reference added last.
    TnxDictionaryBuilder& Source(const QString& fieldName, bool skipOnNull = false);
    TnxDictionaryBuilder& Action(TDbReferenceAction action, bool skipOnNull = false);

    // Validates and hands the definition over; raises EDbError when it is inconsistent.
    TnxDataDictionaryPtr Finish();

private:
    TDbFieldDef& LastField();
    TDbIndexDef& LastIndex();
    TDbReferenceDef& LastReference();
    TnxDataDictionaryPtr FDict;
};
