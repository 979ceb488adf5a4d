#pragma once

// The guard of data sources by role and data value. A data source derived from TUACAuthD
// declares, for itself and for each of its operations, the access items needed to create, read,
// update or delete through it (TAuth) and, per data access item, the field of a returned dataset
// that holds the data value ID. A declared operation asks the guard before it runs; an operation
// that returns a dataset has it filtered to the rows whose data values the role may see.
//
// The property helpers restrict farm properties (access item 70, one data value per property)
// to those the user is permitted.

#include "access/UacTypes.h"
#include "accounting/Fin.Uac.Authorisation.h"
#include "core/base/QvModules.h"

#include <QHash>
#include <QMap>

class TDbTable;

// Access item 70: the properties, one data value per property.
constexpr int32_t PropertyAccessItemID = 70;

class TAuth
{
public:
    // aAccessItems: groups of a key letter, "=" and a parenthesised list of access item IDs, as
    // in c=(12,14) r=(12): "c" create, "r" read, "u" update, "d" delete. aDataAccessItems: pairs
    // of access item ID "=" field name, separated by commas or blanks ("70=PropertyID"); a pair
    // may be quoted. An ID that is not a whole number raises EConvertError, an item named twice
    // EListError.
    explicit TAuth(const QString& aAccessItems = QString(),
                   const QString& aDataAccessItems = QString());

    const QMap<int32_t, QString>& AccessItemsData() const { return fAccessItemsData; }
    const QList<int32_t>& CreateAccessItems() const { return fCreateAccessItems; }
    const QList<int32_t>& ReadAccessItems() const { return fReadAccessItems; }
    const QList<int32_t>& UpdateAccessItems() const { return fUpdateAccessItems; }
    const QList<int32_t>& DeleteAccessItems() const { return fDeleteAccessItems; }
    int AccessItemCount() const;
    // Raises EListError when the item is mapped already.
    void AddAccessItemData(int32_t aAccessItemID, const QString& aIdFieldName);

private:
    QMap<int32_t, QString> fAccessItemsData;
    QList<int32_t> fCreateAccessItems;
    QList<int32_t> fReadAccessItems;
    QList<int32_t> fUpdateAccessItems;
    QList<int32_t> fDeleteAccessItems;
};
using TAuthList = QList<TAuth>;

class TUacAuth;

// The checks; a refusal raises EUACNotAuthorisedException "Not authorised.".
class IUacAuthTypes
{
public:
    virtual ~IUacAuthTypes() = default;
    // The first declaration decides; none passes.
    virtual bool HasTypeAuth(const TAuthList& aTypeAuth) = 0;
    // Every declaration must pass; none passes.
    virtual bool HasMethodAuth(const TAuthList& aMethodAuth) = 0;
    virtual bool HasClassAuth(const TUacAuth& aInstance) = 0;
    virtual bool HasAttributeAuth(const TAuth& aAuth) = 0;
    // One of the items gives the access type; false for none.
    virtual bool HasPermission(const QList<int32_t>& aAccessItems, TAccessTypes aAccessType) = 0;
};

// Without a role authorisation (a dataset without access control) no item is permitted.
class TUACAuthUtils : public IUacAuthTypes
{
public:
    explicit TUACAuthUtils(std::shared_ptr<IRoleAuthorised> aManager);
    bool HasTypeAuth(const TAuthList& aTypeAuth) override;
    bool HasMethodAuth(const TAuthList& aMethodAuth) override;
    bool HasClassAuth(const TUacAuth& aInstance) override;
    bool HasAttributeAuth(const TAuth& aAuth) override;
    bool HasPermission(const QList<int32_t>& aAccessItems, TAccessTypes aAccessType) override;

private:
    std::shared_ptr<IRoleAuthorised> FUacManager;
};

// The base of a guarded data source: its declarations and the check before each call.
class TUacAuth
{
public:
    explicit TUacAuth(std::shared_ptr<IRoleAuthorised> aUacPermission);
    virtual ~TUacAuth() = default;

    IRoleAuthorised* UacPermission() const { return FUacPermission.get(); }
    IUacAuthTypes& UACAuthUtils() const { return *FUACAuthUtils; }

    const TAuthList& ClassAuth() const { return FClassAuth; }
    // The operation's declarations; none for an operation that declares nothing.
    TAuthList MethodAuth(const QString& aMethodName) const;
    // Adds a data declaration to the operation's first declaration; raises EListError when the
    // operation has none, and when the item is mapped already to another field.
    void AddUacFilter(const QString& aMethodName, int32_t aAccessItemID,
                      const QString& aIdFieldName);

    // The guard a declared operation calls first: the class's declarations, then the
    // operation's. Raises EUACNotAuthorisedException.
    void CheckCall(const QString& aMethodName);

protected:
    void DeclareClassAuth(const TAuth& aAuth) { FClassAuth.append(aAuth); }
    void DeclareMethodAuth(const QString& aMethodName, const TAuth& aAuth);

private:
    std::shared_ptr<IRoleAuthorised> FUacPermission;
    std::unique_ptr<IUacAuthTypes> FUACAuthUtils;
    TAuthList FClassAuth;
    QHash<QString, TAuthList> FMethodAuth;
};

// A data source whose operations return datasets, filtered by data value. It is the
// authorisation that the accounting data sources ask.
class TUACAuthD : public TUacAuth, public IUacAuthorisation
{
public:
    using TUacAuth::TUacAuth;

    // "Field = ID" for an empty filter, else "Filter OR Field = ID".
    static void AddFilterTerm(const QString& aIdFieldName, int32_t aDataValueID, QString& aFilter);
    void AddFilterTermForPair(int32_t aAccessItemID, const QString& aIdFieldName, QString& aFilter);
    // One term per data value the role may see, for every data declaration. Declarations that
    // let the role see no value at all give a filter that no row meets.
    void BuildDataFilter(const TAuthList& aAuth, QString& aFilter);
    // After an operation returned the dataset: the dataset shows only the rows the role may see,
    // under its own filter as well. An operation without data declarations, or no dataset,
    // leaves it as it is.
    void FilterDataset(const QString& aMethodName, TDbTable* aDataset);

    // A refused call reads nothing: it is logged and answered false.
    bool CallPermitted(const QString& aOperation) override;
    // The returned row passes the operation's data filter.
    bool RowPermitted(const QString& aOperation, const QVariantMap& aRow) override;

private:
    QList<int32_t> PermittedIDs(int32_t aAccessItemID);
    // Per declared field, the data values the role may see.
    QList<QPair<QString, QList<int32_t>>> PermittedValues(const TAuthList& aAuth);
};

// Both conditions hold: each in parentheses, joined by AND; an empty one is left out.
QString JoinFilters(const QString& aFilter, const QString& aCondition);

// The current row of a "Property" dataset may be used in the module.
bool PropertyAllowedForModule(IUacPermission& aPermission, TDbTable& aDataset,
                              TQuorvelModules aModuleType);
// The properties the user may use in the module, as an ungrouped chain of terms on
// "PropertyID"; callers combine it with their own conditions through JoinFilters.
void PropertyPermissionFilter(IUacPermission& aPermission, TQuorvelModules aModuleType,
                              QString& aFilter);
