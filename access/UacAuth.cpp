/*
 * Turns textual access declarations into checks and row filters for guarded data sources. A TAuth
 * parses its texts once, at construction; CheckCall then puts the declarations of the class and
 * the operation to the role authorisation, where a refusal travels as an exception that
 * CallPermitted turns into a logged false. Row limits take a second path: PermittedValues pairs a
 * field with the IDs the role may see, and FilterDataset and RowPermitted apply the same pairs to
 * a dataset and to a single row. The two property functions stand apart and work on a user
 * permission passed in.
 */
#include "access/UacAuth.h"

#include "core/base/RtlExcept.h"
#include "core/log/Qv.Log.h"
#include "platform/db/DbTable.h"

#include <QRegularExpression>

namespace {

// Every access item ID of the groups under the key letter, each once, in order of appearance.
QList<int32_t> AccessItemsOf(const QString& aAccessItems, QChar aKey)
{
    // The letter is matched with its case, and blanks may surround the "=". In "c=(12,14) r=(12)"
    // the key c finds "c=(12,14)", as a blank ends the list. A list with a blank inside, such as
    // "c=(12, 14)", is therefore not matched.
    const QRegularExpression group(QStringLiteral("[%1]\\s*=\\s*\\([(\\d),?]+\\)").arg(aKey));
    static const QRegularExpression number(QStringLiteral("\\d+"));
    QList<int32_t> ids;
    for (auto groups = group.globalMatch(aAccessItems); groups.hasNext();) {
        const QString text = groups.next().captured();
        for (auto numbers = number.globalMatch(text); numbers.hasNext();) {
            const int32_t id = numbers.next().captured().toInt();
            if (!ids.contains(id))
                ids.append(id);
        }
    }
    return ids;
}

// Entries separated by commas or blanks; double quotes keep an entry together, and a doubled
// quote inside them stands for one.
QStringList DelimitedEntries(const QString& aText)
{
    // Outside quotes a blank ends an entry, so 70 = PropertyID without quotes breaks into "70",
    // "=" and "PropertyID", and TAuth then raises on "=", which has no number before it.
    QStringList entries;
    QString current;
    bool quoted = false;
    for (int i = 0; i < aText.size(); ++i) {
        const QChar c = aText.at(i);
        if (quoted) {
            if (c != u'"')
                current += c;
            else if (i + 1 < aText.size() && aText.at(i + 1) == u'"')
                current += aText.at(++i);
            else
                quoted = false;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',' || c.isSpace()) {
            // Separators in a row leave current empty and add no entry.
            if (!current.isEmpty())
                entries << current;
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        entries << current;
    return entries;
}

QVariant RowValue(const QVariantMap& aRow, const QString& aFieldName)
{
    // Goes through the keys one by one because the map's own lookup heeds letter case. Without a
    // matching key the answer is an invalid value, which RowPermitted takes as no match.
    for (auto it = aRow.cbegin(); it != aRow.cend(); ++it)
        if (it.key().compare(aFieldName, Qt::CaseInsensitive) == 0)
            return it.value();
    return QVariant();
}

} // namespace

// --- TAuth

TAuth::TAuth(const QString& aAccessItems, const QString& aDataAccessItems)
    : fCreateAccessItems(AccessItemsOf(aAccessItems, u'c'))
    , fReadAccessItems(AccessItemsOf(aAccessItems, u'r'))
    , fUpdateAccessItems(AccessItemsOf(aAccessItems, u'u'))
    , fDeleteAccessItems(AccessItemsOf(aAccessItems, u'd'))
{
    for (const QString& entry : DelimitedEntries(aDataAccessItems)) {
        // Split at the first "=": "70=PropertyID" maps item 70 to the field PropertyID. An entry
        // without "=" maps its item to an empty field name.
        const qsizetype equals = entry.indexOf(u'=');
        const QString name = equals < 0 ? entry : entry.left(equals);
        bool isNumber = false;
        const int32_t id = name.trimmed().toInt(&isNumber);
        if (!isNumber)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(name));
        AddAccessItemData(id, equals < 0 ? QString() : entry.mid(equals + 1));
    }
}

int TAuth::AccessItemCount() const
{
    // An item under two letters counts twice: c=(12) r=(12) gives 2. HasAttributeAuth compares the
    // sum with zero.
    return int(fCreateAccessItems.size() + fReadAccessItems.size() + fUpdateAccessItems.size() +
               fDeleteAccessItems.size());
}

void TAuth::AddAccessItemData(int32_t aAccessItemID, const QString& aIdFieldName)
{
    // QMap::insert would silently replace the field name mapped before.
    if (fAccessItemsData.contains(aAccessItemID))
        throw EListError(QStringLiteral("Duplicates not allowed"));
    fAccessItemsData.insert(aAccessItemID, aIdFieldName);
}

// --- TUACAuthUtils

TUACAuthUtils::TUACAuthUtils(std::shared_ptr<IRoleAuthorised> aManager)
    : FUacManager(std::move(aManager))
{}

bool TUACAuthUtils::HasPermission(const QList<int32_t>& aAccessItems, TAccessTypes aAccessType)
{
    if (!FUacManager)
        return false;
    // NoDataValue asks about the item as a whole; single data values are dealt with later by the
    // row filter.
    for (const int32_t item : aAccessItems)
        if (FUacManager->RoleAuthorised(item, aAccessType, NoDataValue) == urOk)
            return true;
    return false;
}

bool TUACAuthUtils::HasAttributeAuth(const TAuth& aAuth)
{
    // One granted item under one letter is enough: with c=(12) r=(14), a role that may read 14
    // passes without create on 12. A declaration that holds data items alone has a count of 0 and
    // passes here.
    if (aAuth.AccessItemCount() == 0 || HasPermission(aAuth.CreateAccessItems(), atCreate) ||
        HasPermission(aAuth.ReadAccessItems(), atRead) ||
        HasPermission(aAuth.UpdateAccessItems(), atUpdate) ||
        HasPermission(aAuth.DeleteAccessItems(), atDelete))
        return true;
    throw EUACNotAuthorisedException(QStringLiteral("Not authorised."));
}

// A declaration passes or raises, so the first one decides.
bool TUACAuthUtils::HasTypeAuth(const TAuthList& aTypeAuth)
{
    return aTypeAuth.isEmpty() || HasAttributeAuth(aTypeAuth.first());
}

bool TUACAuthUtils::HasClassAuth(const TUacAuth& aInstance)
{
    return HasTypeAuth(aInstance.ClassAuth());
}

bool TUACAuthUtils::HasMethodAuth(const TAuthList& aMethodAuth)
{
    // The results need no test, because a refusal leaves the loop as an exception.
    for (const TAuth& auth : aMethodAuth)
        HasAttributeAuth(auth);
    return true;
}

// --- TUacAuth

TUacAuth::TUacAuth(std::shared_ptr<IRoleAuthorised> aUacPermission)
    : FUacPermission(std::move(aUacPermission))
    , FUACAuthUtils(std::make_unique<TUACAuthUtils>(FUacPermission))
{}

TAuthList TUacAuth::MethodAuth(const QString& aMethodName) const
{
    // An unknown name gives an empty list, which HasMethodAuth passes and PermittedValues reads as
    // no row limit. The name has to match the declared one exactly, letter case included.
    return FMethodAuth.value(aMethodName);
}

void TUacAuth::DeclareMethodAuth(const QString& aMethodName, const TAuth& aAuth)
{
    FMethodAuth[aMethodName].append(aAuth);
}

void TUacAuth::AddUacFilter(const QString& aMethodName, int32_t aAccessItemID,
                            const QString& aIdFieldName)
{
    // Works on the stored list through find, since MethodAuth would hand out a copy and the
    // addition would be lost.
    auto method = FMethodAuth.find(aMethodName);
    if (method == FMethodAuth.end() || method->isEmpty())
        throw EListError(QStringLiteral("List index out of bounds (0)"));
    TAuth& first = method->first();
    // Repeating the same mapping does nothing, so a caller may add its filter more than once. A
    // different field falls through to AddAccessItemData, which raises.
    if (first.AccessItemsData().contains(aAccessItemID) &&
        first.AccessItemsData().value(aAccessItemID).compare(aIdFieldName, Qt::CaseInsensitive) ==
            0)
        return;
    first.AddAccessItemData(aAccessItemID, aIdFieldName);
}

void TUacAuth::CheckCall(const QString& aMethodName)
{
    if (FUACAuthUtils->HasClassAuth(*this))
        FUACAuthUtils->HasMethodAuth(MethodAuth(aMethodName));
}

// --- TUACAuthD

void TUACAuthD::AddFilterTerm(const QString& aIdFieldName, int32_t aDataValueID, QString& aFilter)
{
    // IDs 5 and 7 on PropertyID give "PropertyID = 5 OR PropertyID = 7". The chain has no
    // parentheses of its own; JoinFilters adds them before an AND.
    aFilter = aFilter.isEmpty()
                  ? QStringLiteral("%1 = %2").arg(aIdFieldName).arg(aDataValueID)
                  : QStringLiteral("%1 OR %2 = %3").arg(aFilter, aIdFieldName).arg(aDataValueID);
}

QList<int32_t> TUACAuthD::PermittedIDs(int32_t aAccessItemID)
{
    return UacPermission() ? UacPermission()->RoleDataAuthorised(aAccessItemID, atAllowed)
                           : QList<int32_t>();
}

QList<QPair<QString, QList<int32_t>>> TUACAuthD::PermittedValues(const TAuthList& aAuth)
{
    QList<QPair<QString, QList<int32_t>>> values;
    for (const TAuth& auth : aAuth) {
        const QMap<int32_t, QString>& data = auth.AccessItemsData();
        // A pair is added even when its ID list is empty. That lets the callers tell "nothing
        // declared", which means no limit, from "declared but nothing permitted", which means no
        // rows.
        for (auto it = data.cbegin(); it != data.cend(); ++it)
            values.append({it.value(), PermittedIDs(it.key())});
    }
    return values;
}

void TUACAuthD::AddFilterTermForPair(int32_t aAccessItemID, const QString& aIdFieldName,
                                     QString& aFilter)
{
    // Without a permitted ID the filter stays as it was; the term that matches no row is added by
    // BuildDataFilter, not here.
    for (const int32_t id : PermittedIDs(aAccessItemID))
        AddFilterTerm(aIdFieldName, id, aFilter);
}

void TUACAuthD::BuildDataFilter(const TAuthList& aAuth, QString& aFilter)
{
    // Terms of different declarations are joined by OR as well, so a row shows as soon as one
    // declared field holds a permitted ID.
    const auto values = PermittedValues(aAuth);
    for (const auto& [field, ids] : values)
        for (const int32_t id : ids)
            AddFilterTerm(field, id, aFilter);
    // No value to see is no row to see, not every row.
    if (aFilter.isEmpty() && !values.isEmpty())
        AddFilterTerm(values.first().first, NoDataValue, aFilter);
}

void TUACAuthD::FilterDataset(const QString& aMethodName, TDbTable* aDataset)
{
    if (!aDataset)
        return;
    QString filter;
    BuildDataFilter(MethodAuth(aMethodName), filter);
    if (filter.isEmpty())
        return;
    // The dataset's own filter is kept and narrowed, not replaced.
    aDataset->SetFilter(JoinFilters(aDataset->Filter(), filter));
    aDataset->SetFiltered(true);
}

bool TUACAuthD::CallPermitted(const QString& aOperation)
{
    // Only a refusal becomes false; other exceptions, such as a failing database, pass on to the
    // caller.
    try {
        CheckCall(aOperation);
        return true;
    } catch (const EUACNotAuthorisedException&) {
        TQvSystemLog::WriteLog(QStringLiteral("Not authorised: %1").arg(aOperation), plWarn);
        return false;
    }
}

bool TUACAuthD::RowPermitted(const QString& aOperation, const QVariantMap& aRow)
{
    const auto values = PermittedValues(MethodAuth(aOperation));
    if (values.isEmpty())
        return true;
    for (const auto& [field, ids] : values) {
        const QVariant value = RowValue(aRow, field);
        // A null would convert to 0 and could match an ID 0, so it is ruled out before the
        // conversion. One matching field is enough, as in the OR chain of BuildDataFilter.
        if (!value.isNull() && ids.contains(value.toInt()))
            return true;
    }
    return false;
}

QString JoinFilters(const QString& aFilter, const QString& aCondition)
{
    if (aFilter.trimmed().isEmpty())
        return aCondition;
    if (aCondition.trimmed().isEmpty())
        return aFilter;
    // AND binds tighter than OR: "A = 1 OR A = 2" joined to "B = 3" without parentheses would let
    // rows with A = 1 through whatever B holds.
    return QStringLiteral("(%1) AND (%2)").arg(aFilter, aCondition);
}

// --- Properties

bool PropertyAllowedForModule(IUacPermission& aPermission, TDbTable& aDataset,
                              TQuorvelModules aModuleType)
{
    QString flag;
    switch (aModuleType) {
    case TQuorvelModules::qmMap:
        // The map module depends on the property's flag alone; the user's permission is not asked.
        return aDataset.FieldValue(QStringLiteral("QvMapping")).toBool();
    case TQuorvelModules::qmWeather:
        flag = QStringLiteral("QvWeather");
        break;
    case TQuorvelModules::qmCropping:
        flag = QStringLiteral("QvCropping");
        break;
    case TQuorvelModules::qmLivestock:
    case TQuorvelModules::qmGrazing:
        flag = QStringLiteral("QvLivestock");
        break;
    default:
        return true;
    }
    // The user's permission for this PropertyID is asked only when the property has the module's
    // flag set.
    return aDataset.FieldValue(flag).toBool() &&
           aPermission.UserHasPermission(
               PropertyAccessItemID, atAllowed,
               aDataset.FieldValue(QStringLiteral("PropertyID")).toInt()) == urOk;
}

void PropertyPermissionFilter(IUacPermission& aPermission, TQuorvelModules aModuleType,
                              QString& aFilter)
{
    // An empty result means no restriction, which is also the answer for modules not listed below.
    aFilter.clear();
    switch (aModuleType) {
    case TQuorvelModules::qmLivestock:
    case TQuorvelModules::qmWeather:
    case TQuorvelModules::qmCropping:
    case TQuorvelModules::qmGrazing:
        break;
    default:
        return;
    }
    const QString field = QStringLiteral("PropertyID");
    const TPermissionList* permissions = aPermission.GetCurrentPermissions();
    const TPermission* permission = permissions ? permissions->Find(PropertyAccessItemID) : nullptr;
    if (permission && permission->AccessAllowed(atAllowed)) {
        if (const auto refused = permission->GetDataValues(atAllowed, false))
            aFilter = refused->CreateFilter(field, false);
        // Returns before the fallback at the end, because here an empty filter rightly means that
        // no property is refused.
        return;
    }
    if (permission)
        if (const auto permitted = permission->GetDataValues(atAllowed, true))
            aFilter = permitted->CreateFilter(field, true);
    // Left empty, the filter would let every property through, so a user without permitted
    // properties gets a term on NoDataValue instead.
    if (aFilter.isEmpty())
        aFilter = QStringLiteral("%1=%2").arg(field).arg(NoDataValue);
}
