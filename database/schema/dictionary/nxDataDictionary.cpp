/*
 * Builds one table definition through a chain of steps and answers comparison and text-length
 * questions about the finished definition. Each step writes into the single definition held in
 * FDict and returns the builder, so calls can be chained. Defaults, key fields, reference sources
 * and reference actions go to the element appended last to the matching list, so they must
 * directly follow the field, index or reference they belong to. Names are checked against what has
 * been added so far, and a bad one raises EDbError. Finish makes the closing checks and gives the
 * definition away, which leaves the builder empty.
 */
#include "database/schema/dictionary/nxDataDictionary.h"

#include "platform/db/DbDialect.h"

namespace {

// Being noreturn, it lets callers go on to use a pointer right after the null test that leads
// here.
[[noreturn]] void Invalid(const QString& message)
{
    throw EDbError(message, DbErrorCode::BadName);
}

// The library keeps units and decimals within what each type can show.
void CorrectUnits(TDbFieldDef& field)
{
    // Anything outside 1 to most becomes most, not the nearer bound: for ftInt16 both 0 and 9 give
    // 5, while 3 stays 3.
    auto digits = [&field](int most) {
        if (field.Units < 1 || field.Units > most)
            field.Units = most;
    };
    switch (field.Type) {
    case TDbFieldType::ftByte:
    case TDbFieldType::ftInt8:
        digits(3);
        break;
    case TDbFieldType::ftWord16:
    case TDbFieldType::ftInt16:
        digits(5);
        break;
    case TDbFieldType::ftWord32:
    case TDbFieldType::ftInt32:
        digits(10);
        break;
    case TDbFieldType::ftInt64:
        digits(20);
        break;
    case TDbFieldType::ftAutoInc:
        // Whatever the caller passed is overridden, so an auto-increment field never ends up as
        // required.
        field.Units = 10;
        field.Required = false;
        break;
    case TDbFieldType::ftCurrency:
    case TDbFieldType::ftBCD:
        // Decimals are settled first because the range for the units below is computed from them.
        if (field.Decimals < 0 || field.Decimals > 4)
            field.Decimals = 4;
        // Units must exceed the decimals and leave at most 16 digits before the point. With 2
        // decimals, 10 units stay, while 2 or 20 units both become 18.
        if (field.Units <= field.Decimals || field.Units > field.Decimals + 16)
            field.Units = field.Decimals + 16;
        break;
    case TDbFieldType::ftShortString:
        if (field.Units > 255)
            field.Units = 255;
        break;
    // Types not listed keep their units and decimals exactly as given.
    default:
        break;
    }
}

} // namespace

int TnxDataDictionary::FieldLength(const QString& fieldName) const
{
    // An unknown field gives 0 instead of an error, so a caller that must tell the two apart has
    // to look the field up itself.
    const TDbFieldDef* field = Table.FindField(fieldName);
    return field ? TDbDialect::TextLength(*field) : 0;
}

bool TnxDataDictionary::IsEqual(const TnxDataDictionary& other) const
{
    // The storage options count as well as the table, so two definitions with the same fields can
    // still differ. Constraint names are compared as a hash, so the order in which they were added
    // has no effect.
    return Table == other.Table && HasSequentialAccessIndex == other.HasSequentialAccessIndex &&
           VariableRecords == other.VariableRecords &&
           KeyConstraintNames == other.KeyConstraintNames;
}

TnxDictionaryBuilder::TnxDictionaryBuilder(const QString& tableName)
    : FDict(std::make_unique<TnxDataDictionary>())
{
    FDict->Table.TableName = tableName;
}

TnxDictionaryBuilder& TnxDictionaryBuilder::Encrypt(const QString& engine)
{
    // An empty engine name makes Encrypted() answer false.
    FDict->Table.EncryptionEngine = engine;
    return *this;
}

TnxDictionaryBuilder& TnxDictionaryBuilder::BlockSize(int bytes)
{
    FDict->Table.BlockSize = bytes;
    return *this;
}

TnxDictionaryBuilder& TnxDictionaryBuilder::VariableRecords()
{
    FDict->VariableRecords = true;
    return *this;
}

TnxDictionaryBuilder& TnxDictionaryBuilder::RemoveSequentialAccessIndex()
{
    FDict->HasSequentialAccessIndex = false;
    return *this;
}

TnxDictionaryBuilder& TnxDictionaryBuilder::Field(const QString& name, TDbFieldType type, int units,
                                                  int decimals, bool required,
                                                  const QString& description)
{
    // The test runs before the append, so a refused name leaves the definition as it was.
    if (FDict->Table.FindField(name))
        Invalid(QStringLiteral("Duplicated field name: %1").arg(name));
    TDbFieldDef field;
    field.Name = name;
    field.Type = type;
    field.Units = units;
    field.Decimals = decimals;
    field.Required = required;
    field.Description = description;
    // Corrected before it is stored, so later comparisons and length lookups see the adjusted
    // units and decimals, not the caller's.
    CorrectUnits(field);
    FDict->Table.Fields << field;
    return *this;
}

TnxDictionaryBuilder& TnxDictionaryBuilder::Default(const QVariant& value, bool applyOnModify)
{
    // The insert and overwrite flags keep the values they had; DefaultFlags is the step that
    // changes them.
    TDbDefaultDef& def = LastField().Default;
    def.Kind = TDbDefaultKind::dkConstant;
    def.Value = value;
    def.ApplyOnModify = applyOnModify;
    return *this;
}

TnxDictionaryBuilder& TnxDictionaryBuilder::DefaultCurrentDateTime(bool applyOnModify)
{
    // No time is taken here: just the kind is recorded, and Value is not written.
    TDbDefaultDef& def = LastField().Default;
    def.Kind = TDbDefaultKind::dkCurrentDateTime;
    def.ApplyOnModify = applyOnModify;
    return *this;
}

TnxDictionaryBuilder& TnxDictionaryBuilder::DefaultNewGuid(bool applyOnModify)
{
    // As with the current time, the definition records the kind and holds no GUID of its own.
    TDbDefaultDef& def = LastField().Default;
    def.Kind = TDbDefaultKind::dkNewGuid;
    def.ApplyOnModify = applyOnModify;
    return *this;
}

TnxDictionaryBuilder& TnxDictionaryBuilder::DefaultFlags(bool applyOnInsert, bool applyOnModify,
                                                         bool overwriteNonNull)
{
    TDbDefaultDef& def = LastField().Default;
    // Must come after one of the default steps, because flags on a field without a default would
    // have nothing to apply. All three flags are then replaced, including an applyOnModify given
    // to that earlier step.
    if (def.Kind == TDbDefaultKind::dkNone)
        Invalid(QStringLiteral("Default flags need a default: %1").arg(LastField().Name));
    def.ApplyOnInsert = applyOnInsert;
    def.ApplyOnModify = applyOnModify;
    def.OverwriteNonNull = overwriteNonNull;
    return *this;
}

TnxDictionaryBuilder& TnxDictionaryBuilder::Index(const QString& name, TDbIndexDups dups,
                                                  const QString& description)
{
    // The sequential access index's name is reserved in any letter case, even after
    // RemoveSequentialAccessIndex has cleared its flag.
    if (FDict->Table.FindIndex(name) ||
        name.compare(SequentialAccessIndexName, Qt::CaseInsensitive) == 0)
        Invalid(QStringLiteral("Duplicated index name: %1").arg(name));
    TDbIndexDef index;
    index.Name = name;
    index.Dups = dups;
    index.Description = description;
    FDict->Table.Indices << index;
    return *this;
}

TnxDictionaryBuilder& TnxDictionaryBuilder::Key(const QString& fieldName, TnxKeyFieldKind kind,
                                                bool ignoreCase, bool descending)
{
    const TDbFieldDef* field = FDict->Table.FindField(fieldName);
    // Composing the message calls LastIndex, so an unknown field with no index added yet raises
    // the missing-index error instead.
    if (!field)
        Invalid(
            QStringLiteral("Index %1 names an unknown field: %2").arg(LastIndex().Name, fieldName));
    TDbIndexFieldDef key;
    // Takes the spelling the field was declared with, not the one passed in.
    key.FieldName = field->Name;
    key.Descending = descending;
    // A plain key drops the request to ignore case: kfPlain with true stores false, while either
    // text kind with true stores true.
    key.IgnoreCase = kind != TnxKeyFieldKind::kfPlain && ignoreCase;
    LastIndex().Fields << key;
    return *this;
}

TnxDictionaryBuilder& TnxDictionaryBuilder::KeyConstraint(const QString& constraintName)
{
    // Keyed by the lower-case name of the latest index; a second call for the same index replaces
    // the first name.
    FDict->KeyConstraintNames.insert(LastIndex().Name.toLower(), constraintName);
    return *this;
}

TnxDictionaryBuilder& TnxDictionaryBuilder::DefaultIndex(const QString& indexName)
{
    // The index has to be added before this step, and its declared spelling is what gets stored.
    const TDbIndexDef* index = FDict->Table.FindIndex(indexName);
    if (!index)
        Invalid(QStringLiteral("Unknown default index: %1").arg(indexName));
    FDict->Table.DefaultIndex = index->Name;
    return *this;
}

TnxDictionaryBuilder& TnxDictionaryBuilder::Reference(const QString& targetTable,
                                                      const QString& targetIndex)
{
    // The target names are taken unchecked, since they belong to another table; Finish just makes
    // sure they are not empty.
    TDbReferenceDef ref;
    ref.TargetTable = targetTable;
    ref.TargetIndex = targetIndex;
    FDict->Table.References << ref;
    return *this;
}

TnxDictionaryBuilder& TnxDictionaryBuilder::Source(const QString& fieldName, bool skipOnNull)
{
    const TDbFieldDef* field = FDict->Table.FindField(fieldName);
    if (!field)
        Invalid(QStringLiteral("Reference names an unknown field: %1").arg(fieldName));
    // Sources keep the order of the calls.
    LastReference().Sources << TDbReferenceSource{field->Name, skipOnNull};
    return *this;
}

TnxDictionaryBuilder& TnxDictionaryBuilder::Action(TDbReferenceAction action, bool skipOnNull)
{
    LastReference().Actions << TDbReferenceActionDef{action, skipOnNull};
    return *this;
}

TnxDataDictionaryPtr TnxDictionaryBuilder::Finish()
{
    // The table's own validation comes first, then each reference must have a source, an action
    // and both target names.
    FDict->Table.Validate();
    for (const auto& ref : FDict->Table.References)
        if (ref.Sources.isEmpty() || ref.Actions.isEmpty() || ref.TargetTable.isEmpty() ||
            ref.TargetIndex.isEmpty())
            Invalid(QStringLiteral("Incomplete reference in table %1").arg(FDict->Table.TableName));
    // Moved out last, so a failed check leaves the definition with the builder. After success
    // FDict is null and no further step may be called.
    return std::move(FDict);
}

TDbFieldDef& TnxDictionaryBuilder::LastField()
{
    if (FDict->Table.Fields.isEmpty())
        Invalid(QStringLiteral("A default needs a field"));
    // The reference points into the list, so it must be used before another field is appended.
    return FDict->Table.Fields.last();
}

TDbIndexDef& TnxDictionaryBuilder::LastIndex()
{
    if (FDict->Table.Indices.isEmpty())
        Invalid(QStringLiteral("A key field needs an index"));
    return FDict->Table.Indices.last();
}

TDbReferenceDef& TnxDictionaryBuilder::LastReference()
{
    if (FDict->Table.References.isEmpty())
        Invalid(QStringLiteral("A reference source or action needs a reference"));
    return FDict->Table.References.last();
}
