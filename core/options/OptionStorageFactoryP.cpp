/*
 * Hands out the storages of one container so that requests with the same storage name share one
 * object. A request is first turned into a name from its resolved attributes and looked up; only
 * on a miss is a storage built and then filed under the name it reports itself. XML and registry
 * storages are built directly, while the database storage comes from a process-wide function that
 * must be installed before the first such request.
 */
#include "core/options/OptionStorageFactoryP.h"

#include "core/options/OptionStorageRegistryP.h"
#include "core/options/OptionStorageXmlP.h"

#include <QMutex>

namespace {

// Guards DbStorageClass, which every factory in the process shares.
QMutex DbClassLock;
TOptionStorageFactory::TDbStorageClass DbStorageClass;

} // namespace

bool TVariableAttribute::Add(const QString& aName, TStringAttributeFunction aFunction)
{
    return fAttributes.emplace(aName, std::move(aFunction)).second;
}

QString TVariableAttribute::Resolve(const QString& aText) const
{
    // "!>user" is looked up as "user". The bare text "!>" has no name after it, so it is looked up
    // whole.
    const QString name =
        aText.size() > 2 && aText.startsWith(QLatin1String("!>")) ? aText.mid(2) : aText;
    const auto it = fAttributes.find(name);
    // The function runs at each call, so nothing is cached. An unknown name returns the full text,
    // with its "!>" if it had one.
    return it == fAttributes.end() ? aText : it->second();
}

TOptionStorageFactory::TOptionStorageFactory(TAttributeResolver aAttributeFunction)
    : fAttributeFunction(std::move(aAttributeFunction))
{}

void TOptionStorageFactory::SetDbStorageClass(TDbStorageClass aClass)
{
    QMutexLocker lock(&DbClassLock);
    DbStorageClass = std::move(aClass);
}

// The name has to equal what the built storage returns from StorageName(), or a later request will
// not find it. Missing attributes count as empty strings.
QString TOptionStorageFactory::GetStorageName(TOptionStorageType aType,
                                              const TOptionAttributes& aAttributes) const
{
    switch (aType) {
    case TOptionStorageType::ostXML: {
        // Attributes "app.xml" and "cfg" give "cfg/app.xml", joined the same way as in
        // TOptionStorageXML::StorageName.
        QString folder = fAttributeFunction(aAttributes.value(1));
        if (!folder.endsWith(u'/'))
            folder += u'/';
        return folder + fAttributeFunction(aAttributes.value(0));
    }
    case TOptionStorageType::ostRegistry:
        // One fixed name means one registry storage per factory; the keys come from the attributes
        // of the single options.
        return QStringLiteral("REGISTRY");
    case TOptionStorageType::ostDB:
        return fAttributeFunction(aAttributes.value(0));
    default:
        throw EMvException(
            QStringLiteral("TOptionStorageFactory.GetStorageName: Storage type not implemented"));
    }
}

IOptionStoragePtr TOptionStorageFactory::GetOptionStorage(TOptionStorageType aType,
                                                          const TOptionAttributes& aAttributes)
{
    // Raises for the types without a storage, so the last branch below is reached for ostDB alone.
    const QString name = GetStorageName(aType, aAttributes);
    if (auto existing = GetOptionStorage(name))
        return existing;
    IOptionStoragePtr storage;
    if (aType == TOptionStorageType::ostXML) {
        storage = std::make_shared<TOptionStorageXML>(aAttributes, fAttributeFunction);
    } else if (aType == TOptionStorageType::ostRegistry) {
        storage = std::make_shared<TOptionStorageRegistry>(fAttributeFunction);
    } else {
        TDbStorageClass dbClass;
        {
            // Only the copy is made under the lock. The function itself runs after the lock is
            // released, so it may call SetDbStorageClass without a deadlock.
            QMutexLocker lock(&DbClassLock);
            dbClass = DbStorageClass;
        }
        if (!dbClass)
            throw EMvException(QStringLiteral("No storage for dataset tables is installed"));
        storage = dbClass(aAttributes, fAttributeFunction);
    }
    fOptionStorageDict[storage->StorageName()] = storage;
    return storage;
}

IOptionStoragePtr TOptionStorageFactory::GetOptionStorage(const QString& aName) const
{
    const auto it = fOptionStorageDict.find(aName);
    return it == fOptionStorageDict.end() ? nullptr : it->second;
}
