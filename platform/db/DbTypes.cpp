/*
 * Looks up, checks and stores table definitions, and builds the errors for a lost connection and a
 * busy dataset. Lookups ignore case, and Validate relies on them to check that indices and
 * references name existing fields. ToJson writes a definition as compact JSON text; FromJson reads
 * it back, checks each entry's shape as it goes and runs Validate on the result. The two must
 * agree on every key and on the numbers behind the enums. Faults in a stored text reach the caller
 * as EDbError with the code Damaged.
 */
#include "platform/db/DbTypes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

int TDbTableDef::FieldIndex(const QString& name) const
{
    for (int i = 0; i < Fields.size(); ++i)
        if (Fields[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The pointer leads into Fields, so it holds only as long as the definition lives and its field
// list is not changed. An unknown name gives null.
const TDbFieldDef* TDbTableDef::FindField(const QString& name) const
{
    const int i = FieldIndex(name);
    return i < 0 ? nullptr : &Fields[i];
}

// SequentialAccessIndexName gives null here for a valid definition, since Validate refuses an
// index of that name; callers have to treat it apart from a real index.
const TDbIndexDef* TDbTableDef::FindIndex(const QString& name) const
{
    for (const auto& index : Indices)
        if (index.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &index;
    return nullptr;
}

// Stops at the first fault, because bad throws; the checks below therefore rely on the ones above
// having passed.
void TDbTableDef::Validate() const
{
    auto bad = [](const QString& message) { throw EDbError(message, DbErrorCode::BadName); };
    if (TableName.trimmed().isEmpty())
        bad(QStringLiteral("Table name is empty"));
    QSet<QString> names;
    for (const auto& field : Fields) {
        // Names beginning with two underscores are refused for fields, whatever follows; index
        // names have no such rule.
        if (field.Name.trimmed().isEmpty() || field.Name.startsWith(QStringLiteral("__")))
            bad(QStringLiteral("Invalid field name: %1").arg(field.Name));
        // Compared in lower case to agree with FieldIndex: with "Rank" and "RANK" both present, a
        // lookup would only ever reach the first.
        if (names.contains(field.Name.toLower()))
            bad(QStringLiteral("Duplicated field name: %1").arg(field.Name));
        names.insert(field.Name.toLower());
    }
    // Fields and indices are separate name spaces, so an index may bear the name of a field.
    names.clear();
    for (const auto& index : Indices) {
        if (index.Name.trimmed().isEmpty())
            bad(QStringLiteral("Invalid index name in table %1").arg(TableName));
        if (names.contains(index.Name.toLower()) ||
            index.Name.compare(SequentialAccessIndexName, Qt::CaseInsensitive) == 0)
            bad(QStringLiteral("Duplicated index name: %1").arg(index.Name));
        names.insert(index.Name.toLower());
        if (index.Fields.isEmpty())
            bad(QStringLiteral("Index %1 has no key fields").arg(index.Name));
        for (const auto& key : index.Fields)
            if (!FindField(key.FieldName))
                bad(QStringLiteral("Index %1 names an unknown field: %2")
                        .arg(index.Name, key.FieldName));
    }
    // An empty default is allowed, and so is the sequential name, which needs its own test because
    // it can never be found among Indices.
    if (!DefaultIndex.isEmpty() && !FindIndex(DefaultIndex) &&
        DefaultIndex.compare(SequentialAccessIndexName, Qt::CaseInsensitive) != 0)
        bad(QStringLiteral("Unknown default index: %1").arg(DefaultIndex));
    // Only the source fields belong to this definition and can be checked here; the target table
    // and index are not looked up.
    for (const auto& ref : References)
        for (const auto& source : ref.Sources)
            if (!FindField(source.FieldName))
                bad(QStringLiteral("Reference names an unknown field: %1").arg(source.FieldName));
}

namespace {

// A value is kept as its type name and its text, so that the type survives: an int 5 becomes
// {"t":"int","v":"5"}. As a plain JSON number it would come back as a double. Invalid and null
// values both become JSON null and lose their type.
QJsonValue VariantToJson(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QJsonValue();
    return QJsonObject{{QStringLiteral("t"), QString::fromLatin1(value.typeName())},
                       {QStringLiteral("v"), value.toString()}};
}

// Reverses VariantToJson. Anything but an object, a missing key included, gives an invalid value.
QVariant JsonToVariant(const QJsonValue& json)
{
    if (!json.isObject())
        return QVariant();
    const auto object = json.toObject();
    const QString text = object.value(QStringLiteral("v")).toString();
    const QMetaType type =
        QMetaType::fromName(object.value(QStringLiteral("t")).toString().toLatin1());
    QVariant value(text);
    if (type.isValid() && value.convert(type))
        return value;
    // Built again from the text, because a failed convert clears the value it was called on. An
    // unknown type name ends here too, so the value survives as a string.
    return QVariant(text);
}

} // namespace

// Enums are stored as their integer values, so renumbering an enumerator would change the meaning
// of definitions already stored. The lists keep their order, which fixes the field numbers and the
// order of the key fields in an index.
QString TDbTableDef::ToJson() const
{
    QJsonArray fields;
    for (const auto& f : Fields)
        fields.append(QJsonObject{{QStringLiteral("name"), f.Name},
                                  {QStringLiteral("type"), int(f.Type)},
                                  {QStringLiteral("units"), f.Units},
                                  {QStringLiteral("decimals"), f.Decimals},
                                  {QStringLiteral("required"), f.Required},
                                  {QStringLiteral("description"), f.Description},
                                  {QStringLiteral("default"), int(f.Default.Kind)},
                                  {QStringLiteral("defaultValue"), VariantToJson(f.Default.Value)},
                                  {QStringLiteral("onInsert"), f.Default.ApplyOnInsert},
                                  {QStringLiteral("onModify"), f.Default.ApplyOnModify},
                                  {QStringLiteral("overwrite"), f.Default.OverwriteNonNull}});
    QJsonArray indices;
    for (const auto& index : Indices) {
        QJsonArray keys;
        for (const auto& k : index.Fields)
            keys.append(QJsonObject{{QStringLiteral("field"), k.FieldName},
                                    {QStringLiteral("desc"), k.Descending},
                                    {QStringLiteral("nocase"), k.IgnoreCase}});
        indices.append(QJsonObject{{QStringLiteral("name"), index.Name},
                                   {QStringLiteral("dups"), int(index.Dups)},
                                   {QStringLiteral("description"), index.Description},
                                   {QStringLiteral("fields"), keys}});
    }
    QJsonArray references;
    for (const auto& ref : References) {
        QJsonArray sources;
        for (const auto& s : ref.Sources)
            sources.append(QJsonObject{{QStringLiteral("field"), s.FieldName},
                                       {QStringLiteral("skipNull"), s.SkipOnNull}});
        QJsonArray actions;
        for (const auto& a : ref.Actions)
            actions.append(QJsonObject{{QStringLiteral("action"), int(a.Action)},
                                       {QStringLiteral("skipNull"), a.SkipOnNull}});
        references.append(QJsonObject{{QStringLiteral("table"), ref.TargetTable},
                                      {QStringLiteral("index"), ref.TargetIndex},
                                      {QStringLiteral("sources"), sources},
                                      {QStringLiteral("actions"), actions}});
    }
    const QJsonObject root{{QStringLiteral("table"), TableName},
                           {QStringLiteral("fields"), fields},
                           {QStringLiteral("indices"), indices},
                           {QStringLiteral("references"), references},
                           {QStringLiteral("defaultIndex"), DefaultIndex},
                           {QStringLiteral("encryption"), EncryptionEngine},
                           {QStringLiteral("blockSize"), BlockSize}};
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

TDbTableDef TDbTableDef::FromJson(const QString& json)
{
    // A definition that is not as ToJson wrote it describes no table; read as far as it goes it
    // would open as a table without fields or with wrong ones.
    auto damaged = [](const QString& what) -> void {
        throw EDbError(QStringLiteral("Invalid stored table definition: %1").arg(what),
                       DbErrorCode::Damaged);
    };
    // An optional list may be absent and then reads as empty, but a key that is present with
    // another type, null included, is refused even when optional.
    auto array = [&](const QJsonObject& o, const char* key, bool required) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isArray() && (required || !v.isUndefined()))
            damaged(QStringLiteral("\"%1\" is not a list").arg(QLatin1String(key)));
        return v.toArray();
    };
    auto object = [&](const QJsonValue& v) {
        if (!v.isObject())
            damaged(QStringLiteral("an entry is not an object"));
        return v.toObject();
    };
    // The trim serves only the test for blankness; the name is returned with its spaces as stored.
    auto name = [&](const QJsonObject& o, const char* key) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isString() || v.toString().trimmed().isEmpty())
            damaged(QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
        return v.toString();
    };
    // Accepts whole numbers from 0 to last. With last 3, a stored 3 passes, while 4, 2.5, the text
    // "3" and a missing key are refused. This keeps a cast to an enum within its enumerators.
    auto number = [&](const QJsonObject& o, const char* key, int last) {
        const QJsonValue v = o.value(QLatin1String(key));
        const int n = v.toInt(-1);
        if (!v.isDouble() || n < 0 || n > last || double(n) != v.toDouble())
            damaged(QStringLiteral("\"%1\" is out of range").arg(QLatin1String(key)));
        return n;
    };

    QJsonParseError error;
    const auto doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        damaged(error.errorString());
    const auto root = doc.object();
    TDbTableDef def;
    def.TableName = name(root, "table");
    def.DefaultIndex = root.value(QStringLiteral("defaultIndex")).toString();
    def.EncryptionEngine = root.value(QStringLiteral("encryption")).toString();
    // Settings read without the helpers are lenient: a missing or mistyped one takes its default,
    // here 4096, and an empty text for the two above.
    def.BlockSize = root.value(QStringLiteral("blockSize")).toInt(4096);
    for (const auto& v : array(root, "fields", true)) {
        const auto o = object(v);
        TDbFieldDef f;
        f.Name = name(o, "name");
        // The bound is the enumerator named here, so a type added with a higher number is refused
        // as damaged until this bound is raised. The same holds for the other enums read below.
        f.Type = TDbFieldType(number(o, "type", int(TDbFieldType::ftBlobWideMemo)));
        f.Units = o.value(QStringLiteral("units")).toInt();
        f.Decimals = o.value(QStringLiteral("decimals")).toInt();
        f.Required = o.value(QStringLiteral("required")).toBool();
        f.Description = o.value(QStringLiteral("description")).toString();
        // An absent key means kind 0, but one that is present must be in range.
        f.Default.Kind = TDbDefaultKind(o.contains(QStringLiteral("default"))
                                            ? number(o, "default", int(TDbDefaultKind::dkNewGuid))
                                            : 0);
        f.Default.Value = JsonToVariant(o.value(QStringLiteral("defaultValue")));
        // Without its flags a default applies on insert only: this one falls back to true, the
        // next two to false.
        f.Default.ApplyOnInsert = o.value(QStringLiteral("onInsert")).toBool(true);
        f.Default.ApplyOnModify = o.value(QStringLiteral("onModify")).toBool();
        f.Default.OverwriteNonNull = o.value(QStringLiteral("overwrite")).toBool();
        def.Fields.append(f);
    }
    for (const auto& v : array(root, "indices", false)) {
        const auto o = object(v);
        TDbIndexDef index;
        index.Name = name(o, "name");
        index.Dups = TDbIndexDups(number(o, "dups", int(TDbIndexDups::idAll)));
        index.Description = o.value(QStringLiteral("description")).toString();
        // The list must be there, yet an empty one gets past this point; Validate then refuses the
        // index for having no key fields.
        for (const auto& k : array(o, "fields", true)) {
            const auto ko = object(k);
            index.Fields.append({name(ko, "field"), ko.value(QStringLiteral("desc")).toBool(),
                                 ko.value(QStringLiteral("nocase")).toBool()});
        }
        def.Indices.append(index);
    }
    for (const auto& v : array(root, "references", false)) {
        const auto o = object(v);
        TDbReferenceDef ref;
        ref.TargetTable = o.value(QStringLiteral("table")).toString();
        ref.TargetIndex = o.value(QStringLiteral("index")).toString();
        // Braced initializers run from left to right, so object(s) has refused a wrong entry
        // before toObject reads the flag from it. The actions below rely on the same order.
        for (const auto& s : array(o, "sources", false))
            ref.Sources.append({name(object(s), "field"),
                                s.toObject().value(QStringLiteral("skipNull")).toBool()});
        for (const auto& a : array(o, "actions", false))
            ref.Actions.append({TDbReferenceAction(number(object(a), "action",
                                                          int(TDbReferenceAction::raBlockModify))),
                                a.toObject().value(QStringLiteral("skipNull")).toBool()});
        def.References.append(ref);
    }
    // Faults between entries, such as duplicate names or a key on an unknown field, show only once
    // the whole definition is read. Validate reports them as BadName; they are raised again as
    // Damaged, since here the stored text is at fault and not a caller's name.
    try {
        def.Validate();
    } catch (const EDbError& e) {
        damaged(e.Message());
    }
    return def;
}

// The message names the statement in brackets when there is one. Server and database are left out
// of the text and kept as fields.
EDbConnectionLost::EDbConnectionLost(const QString& server, const QString& database,
                                     const QString& statement)
    : EDbError(statement.isEmpty()
                   ? QStringLiteral("connection to the server lost")
                   : QStringLiteral("connection to the server lost [%1]").arg(statement),
               DbErrorCode::NotConnected)
    , FServer(server)
    , FDatabase(database)
{}

// Returns the error without raising it, so the caller has to throw it. A detail is added after a
// space; an empty one leaves the message without a trailing space.
EDbLockError DbBusyError(const QString& detail)
{
    const QString message = QStringLiteral("The dataset is busy with another user's change");
    return EDbLockError(detail.isEmpty() ? message : message + QLatin1Char(' ') + detail,
                        DbErrorCode::Locked);
}
