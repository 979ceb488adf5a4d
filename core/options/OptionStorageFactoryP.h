#pragma once

// The storages of one option container, shared by name, and the variables their attributes
// may name.

#include "core/options/OptionStorageAccessP.h"

using TStringAttributeFunction = std::function<QString()>;

class TVariableAttribute
{
public:
    // False when the name exists already (the first stays).
    bool Add(const QString& aName, TStringAttributeFunction aFunction);
    // "!>name" or the bare name of a variable gives the variable's current value; any other
    // text stays as written.
    QString Resolve(const QString& aText) const;

private:
    std::map<QString, TStringAttributeFunction> fAttributes;
};

class TOptionStorageFactory
{
public:
    // Makes a dataset-table storage; the database layer installs it.
    using TDbStorageClass =
        std::function<IOptionStoragePtr(const TOptionAttributes&, TAttributeResolver)>;

    explicit TOptionStorageFactory(TAttributeResolver aAttributeFunction);

    // Raises for a storage type that has no storage.
    QString GetStorageName(TOptionStorageType aType, const TOptionAttributes& aAttributes) const;
    IOptionStoragePtr GetOptionStorage(TOptionStorageType aType,
                                       const TOptionAttributes& aAttributes);
    IOptionStoragePtr GetOptionStorage(const QString& aName) const;
    const std::map<QString, IOptionStoragePtr>& Storages() const { return fOptionStorageDict; }

    static void SetDbStorageClass(TDbStorageClass aClass);

private:
    std::map<QString, IOptionStoragePtr> fOptionStorageDict;
    TAttributeResolver fAttributeFunction;
};
