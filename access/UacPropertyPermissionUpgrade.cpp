#include "access/UacPropertyPermissionUpgrade.h"

#include "core/log/MvCategorisedMessageLoggerI.h"
#include "platform/db/DbDatabase.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

// Roles that the template denies every property by default.
bool DeniedByDefault(int32_t aRoleID)
{
    return aRoleID == 15 || aRoleID == 16;
}

QList<int32_t> RoleIDs(TDbDatabase& aDb)
{
    QList<int32_t> ids;
    QSqlQuery q =
        aDb.Execute(QStringLiteral("SELECT \"RoleID\" FROM \"Role\" ORDER BY \"RoleID\""));
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

std::optional<int64_t> Value(const QVariant& aValue)
{
    if (aValue.isNull())
        return std::nullopt;
    return aValue.toLongLong();
}

bool IsAllowed(const std::optional<int64_t>& aValue)
{
    return aValue && *aValue == 1;
}

QString Text(const std::optional<int64_t>& aValue)
{
    return aValue ? QString::number(*aValue) : QString();
}

const QString Caption1 = QStringLiteral("Allowed Livestock Properties");
const QString Caption2 = QStringLiteral("Allowed Cropping Properties");
const QString FinalCaption = QStringLiteral("Allowed Properties");

} // namespace

TdmPropertyPermissionUpgrade::TdmPropertyPermissionUpgrade(
    TDbDatabase& aDatabase, std::shared_ptr<ICategorisedMessageLogger> aMessages)
    : fDatabase(aDatabase)
    , fMessages(std::move(aMessages))
{}

bool TdmPropertyPermissionUpgrade::IsRequired(TDbDatabase& aDatabase)
{
    QSqlQuery q = aDatabase.Execute(
        QStringLiteral("SELECT COUNT(*) FROM \"Permission\" WHERE \"AccessItemID\" = ?"),
        {PropertiesItem});
    return q.next() && q.value(0).toLongLong() == 0;
}

void TdmPropertyPermissionUpgrade::SetupNewPropertyPermissions(bool aForTemplateTables)
{
    fPropertyPerms.clear();
    fDatabase.RunInTransaction([&] {
        std::vector<TPropertyPerm> merged;
        if (aForTemplateTables) {
            SetNewPropertyAccessItemDefaults();
        } else {
            for (const int32_t roleID : RoleIDs(fDatabase)) {
                std::vector<TPropertyPerm> rows = MergeRole(roleID);
                if (fMessages)
                    merged.insert(merged.end(), rows.begin(), rows.end());
            }
        }
        DeleteOldPropertyPermissionsRecords();
        fPropertyPerms = std::move(merged);
    });
    if (fMessages && !aForTemplateTables)
        Report();
}

void TdmPropertyPermissionUpgrade::SetNewPropertyAccessItemDefaults()
{
    for (const int32_t roleID : RoleIDs(fDatabase))
        fDatabase.Execute(QStringLiteral("INSERT INTO \"Permission\" (\"RoleID\", "
                                         "\"AccessItemID\", \"AccessTypes\") VALUES (?, ?, ?)"),
                          {roleID, PropertiesItem, DeniedByDefault(roleID) ? 0 : 1});
}

std::vector<TdmPropertyPermissionUpgrade::TPropertyPerm>
TdmPropertyPermissionUpgrade::MergeRole(int32_t aRoleID)
{
    const auto roleDefault = [&](int32_t aItem) -> std::optional<int64_t> {
        QSqlQuery q = fDatabase.Execute(
            QStringLiteral("SELECT \"AccessTypes\" FROM \"Permission\" WHERE \"RoleID\" = ? AND "
                           "\"AccessItemID\" = ?"),
            {aRoleID, aItem});
        return q.next() ? Value(q.value(0)) : std::nullopt;
    };
    const std::optional<int64_t> default1 = roleDefault(LivestockPropertiesItem);
    const std::optional<int64_t> default2 = roleDefault(CroppingPropertiesItem);
    const int64_t newDefault = IsAllowed(default1) || IsAllowed(default2) ? 1 : 0;

    // Each property takes the role's own row of the item when there is one, else its default.
    QSqlQuery q = fDatabase.Execute(
        QStringLiteral(
            "SELECT p.\"PropertyID\", "
            "(SELECT d.\"AccessTypes\" FROM \"PermissionData\" d WHERE d.\"RoleID\" = ? AND "
            "d.\"AccessItemID\" = ? AND d.\"DataValueID\" = p.\"PropertyID\"), "
            "(SELECT d.\"AccessTypes\" FROM \"PermissionData\" d WHERE d.\"RoleID\" = ? AND "
            "d.\"AccessItemID\" = ? AND d.\"DataValueID\" = p.\"PropertyID\") "
            "FROM \"Property\" p ORDER BY p.\"PropertyID\""),
        {aRoleID, LivestockPropertiesItem, aRoleID, CroppingPropertiesItem});
    std::vector<TPropertyPerm> rows;
    rows.push_back({aRoleID, 0, default1, default2, newDefault});
    while (q.next()) {
        TPropertyPerm row;
        row.RoleID = aRoleID;
        row.PropertyID = q.value(0).toInt();
        row.PermAi1 = q.value(1).isNull() ? default1 : Value(q.value(1));
        row.PermAi2 = q.value(2).isNull() ? default2 : Value(q.value(2));
        row.PermFinal = IsAllowed(row.PermAi1) || IsAllowed(row.PermAi2) ? 1 : 0;
        rows.push_back(row);
    }

    fDatabase.Execute(QStringLiteral("INSERT INTO \"Permission\" (\"RoleID\", \"AccessItemID\", "
                                     "\"AccessTypes\") VALUES (?, ?, ?)"),
                      {aRoleID, PropertiesItem, qlonglong(newDefault)});
    for (const TPropertyPerm& row : rows)
        if (row.PropertyID != 0 && row.PermFinal != newDefault)
            fDatabase.Execute(
                QStringLiteral("INSERT INTO \"PermissionData\" (\"RoleID\", \"AccessItemID\", "
                               "\"DataValueID\", \"AccessTypes\") VALUES (?, ?, ?, ?)"),
                {aRoleID, PropertiesItem, row.PropertyID, qlonglong(row.PermFinal)});
    return rows;
}

void TdmPropertyPermissionUpgrade::DeleteOldPropertyPermissionsRecords()
{
    const QVariantList items = {LivestockPropertiesItem, GrazingPropertiesItem,
                                CroppingPropertiesItem, WeatherPropertiesItem};
    for (const QString& table : {QStringLiteral("Permission"), QStringLiteral("PermissionData")})
        fDatabase.Execute(
            QStringLiteral("DELETE FROM \"%1\" WHERE \"AccessItemID\" IN (?, ?, ?, ?)").arg(table),
            items);
}

void TdmPropertyPermissionUpgrade::Report()
{
    QHash<int32_t, QString> properties{{0, QStringLiteral("Default Permission")}};
    QSqlQuery p = fDatabase.Execute(
        QStringLiteral("SELECT \"PropertyID\", \"PropertyName\" FROM \"Property\""));
    while (p.next())
        properties.insert(p.value(0).toInt(), p.value(1).toString());
    QHash<int32_t, QString> roles;
    QSqlQuery r =
        fDatabase.Execute(QStringLiteral("SELECT \"RoleID\", \"RoleName\" FROM \"Role\""));
    while (r.next())
        roles.insert(r.value(0).toInt(), r.value(1).toString());

    QStringList lines;
    int32_t lastRole = -1;
    for (const TPropertyPerm& row : fPropertyPerms) {
        if (row.PermAi1 == row.PermAi2)
            continue;
        if (row.RoleID != lastRole) {
            lines << QString() << QStringLiteral(" Role: %1").arg(roles.value(row.RoleID));
            lastRole = row.RoleID;
        }
        lines << QStringLiteral("  %1: \"%2\" was %3,  \"%4\" was %5, \"%6\" (final) is %7")
                     .arg(properties.value(row.PropertyID), Caption1, Text(row.PermAi1), Caption2,
                          Text(row.PermAi2), FinalCaption, QString::number(row.PermFinal));
    }
    if (lines.isEmpty())
        return;
    fMessages->Add(QStringLiteral("Results of merging the \"%1\" & \"%2\" access items: ")
                       .arg(Caption1, Caption2),
                   lines);
}
