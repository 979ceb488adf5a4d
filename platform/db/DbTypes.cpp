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

const TDbFieldDef* TDbTableDef::FindField(const QString& name) const
{
    const int i = FieldIndex(name);
    return i < 0 ? nullptr : &Fields[i];
}

const TDbIndexDef* TDbTableDef::FindIndex(const QString& name) const
{
    for (const auto& index : Indices)
        if (index.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &index;
    return nullptr;
}

void TDbTableDef::Validate() const
{
    auto bad = [](const QString& message) { throw EDbError(message, DbErrorCode::BadName); };
    if (TableName.trimmed().isEmpty())
        bad(QStringLiteral("Table name is empty"));
    QSet<QString> names;
    for (const auto& field : Fields) {
        if (field.Name.trimmed().isEmpty() || field.Name.startsWith(QStringLiteral("__")))
            bad(QStringLiteral("Invalid field name: %1").arg(field.Name));
        if (names.contains(field.Name.toLower()))
            bad(QStringLiteral("Duplicated field name: %1").arg(field.Name));
        names.insert(field.Name.toLower());
    }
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
    if (!DefaultIndex.isEmpty() && !FindIndex(DefaultIndex) &&
        DefaultIndex.compare(SequentialAccessIndexName, Qt::CaseInsensitive) != 0)
        bad(QStringLiteral("Unknown default index: %1").arg(DefaultIndex));
    for (const auto& ref : References)
        for (const auto& source : ref.Sources)
            if (!FindField(source.FieldName))
                bad(QStringLiteral("Reference names an unknown field: %1").arg(source.FieldName));
}

namespace {

QJsonValue VariantToJson(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QJsonValue();
    return QJsonObject{{QStringLiteral("t"), QString::fromLatin1(value.typeName())},
                       {QStringLiteral("v"), value.toString()}};
}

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
    return QVariant(text);
}

} // namespace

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
    QJsonParseError error;
    const auto doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw EDbError(
            QStringLiteral("Invalid stored table definition: %1").arg(error.errorString()));
    const auto root = doc.object();
    TDbTableDef def;
    def.TableName = root.value(QStringLiteral("table")).toString();
    def.DefaultIndex = root.value(QStringLiteral("defaultIndex")).toString();
    def.EncryptionEngine = root.value(QStringLiteral("encryption")).toString();
    def.BlockSize = root.value(QStringLiteral("blockSize")).toInt(4096);
    for (const auto& v : root.value(QStringLiteral("fields")).toArray()) {
        const auto o = v.toObject();
        TDbFieldDef f;
        f.Name = o.value(QStringLiteral("name")).toString();
        f.Type = TDbFieldType(o.value(QStringLiteral("type")).toInt());
        f.Units = o.value(QStringLiteral("units")).toInt();
        f.Decimals = o.value(QStringLiteral("decimals")).toInt();
        f.Required = o.value(QStringLiteral("required")).toBool();
        f.Description = o.value(QStringLiteral("description")).toString();
        f.Default.Kind = TDbDefaultKind(o.value(QStringLiteral("default")).toInt());
        f.Default.Value = JsonToVariant(o.value(QStringLiteral("defaultValue")));
        f.Default.ApplyOnInsert = o.value(QStringLiteral("onInsert")).toBool(true);
        f.Default.ApplyOnModify = o.value(QStringLiteral("onModify")).toBool();
        f.Default.OverwriteNonNull = o.value(QStringLiteral("overwrite")).toBool();
        def.Fields.append(f);
    }
    for (const auto& v : root.value(QStringLiteral("indices")).toArray()) {
        const auto o = v.toObject();
        TDbIndexDef index;
        index.Name = o.value(QStringLiteral("name")).toString();
        index.Dups = TDbIndexDups(o.value(QStringLiteral("dups")).toInt());
        index.Description = o.value(QStringLiteral("description")).toString();
        for (const auto& k : o.value(QStringLiteral("fields")).toArray()) {
            const auto ko = k.toObject();
            index.Fields.append({ko.value(QStringLiteral("field")).toString(),
                                 ko.value(QStringLiteral("desc")).toBool(),
                                 ko.value(QStringLiteral("nocase")).toBool()});
        }
        def.Indices.append(index);
    }
    for (const auto& v : root.value(QStringLiteral("references")).toArray()) {
        const auto o = v.toObject();
        TDbReferenceDef ref;
        ref.TargetTable = o.value(QStringLiteral("table")).toString();
        ref.TargetIndex = o.value(QStringLiteral("index")).toString();
        for (const auto& s : o.value(QStringLiteral("sources")).toArray())
            ref.Sources.append({s.toObject().value(QStringLiteral("field")).toString(),
                                s.toObject().value(QStringLiteral("skipNull")).toBool()});
        for (const auto& a : o.value(QStringLiteral("actions")).toArray())
            ref.Actions.append(
                {TDbReferenceAction(a.toObject().value(QStringLiteral("action")).toInt()),
                 a.toObject().value(QStringLiteral("skipNull")).toBool()});
        def.References.append(ref);
    }
    return def;
}
