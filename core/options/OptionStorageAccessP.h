#pragma once

// How one option is read from and written to its storage: the access object keeps the
// option's storage attributes and dispatches on the option's value type to the storage's
// primitive operations.

#include "core/base/MvExcept.h"
#include "core/options/OptionTypesX.h"
#include "core/options/ProgramOptionP.h"

#include <functional>
#include <map>

class IOptionContainer;

using TOptionAttributes = QStringList;
// Resolves the variables in a storage attribute ("!>name" or the bare name).
using TAttributeResolver = std::function<QString(const QString&)>;

class IPrimitiveAccess
{
public:
    virtual ~IPrimitiveAccess() = default;
    virtual bool LoadInteger(const QString& aItem, const TOptionAttributes& aAttributes,
                             int32_t& aValue, int32_t aDefault) = 0;
    virtual bool LoadDouble(const QString& aItem, const TOptionAttributes& aAttributes,
                            double& aValue, double aDefault) = 0;
    virtual bool LoadString(const QString& aItem, const TOptionAttributes& aAttributes,
                            QString& aValue, const QString& aDefault) = 0;
    virtual bool LoadBoolean(const QString& aItem, const TOptionAttributes& aAttributes,
                             bool& aValue, bool aDefault) = 0;
    virtual bool SaveInteger(const QString& aItem, const TOptionAttributes& aAttributes,
                             int32_t aValue) = 0;
    virtual bool SaveDouble(const QString& aItem, const TOptionAttributes& aAttributes,
                            double aValue) = 0;
    virtual bool SaveString(const QString& aItem, const TOptionAttributes& aAttributes,
                            const QString& aValue) = 0;
    virtual bool SaveBoolean(const QString& aItem, const TOptionAttributes& aAttributes,
                             bool aValue) = 0;
};

class IOptionStorageAccess
{
public:
    virtual ~IOptionStorageAccess() = default;
    virtual QString GetAttribute(int aIndex) const = 0;
    virtual void SetAttribute(int aIndex, const QString& aValue) = 0;
    virtual bool Load(TProgramOptionBase& aOption, IPrimitiveAccess& aAccess) = 0;
    virtual bool Save(TProgramOptionBase& aOption, IPrimitiveAccess& aAccess) = 0;
};
using IOptionStorageAccessPtr = std::shared_ptr<IOptionStorageAccess>;

class TOptionStorageAccessBase : public IOptionStorageAccess
{
public:
    explicit TOptionStorageAccessBase(const TOptionAttributes& aAttributes);
    QString GetAttribute(int aIndex) const override;
    void SetAttribute(int aIndex, const QString& aValue) override;

protected:
    TOptionAttributes fOptionStorageAttributes;
};

class TPrimitiveOptionStorageAccess : public TOptionStorageAccessBase
{
public:
    using TOptionStorageAccessBase::TOptionStorageAccessBase;
    // Raise EMvException for an option of another value type.
    bool Load(TProgramOptionBase& aOption, IPrimitiveAccess& aAccess) override;
    bool Save(TProgramOptionBase& aOption, IPrimitiveAccess& aAccess) override;
};

// Makes the access object of one stored option from its option attributes.
using TOptionStorageAccessClass =
    std::function<IOptionStorageAccessPtr(const TOptionAttributes& aAttributes)>;

class IOptionStorage
{
public:
    virtual ~IOptionStorage() = default;
    virtual TOptionStorageType GetStorageType() const = 0;
    virtual QString StorageName() const = 0;
    virtual bool AddOption(const QString& aOptionName, IOptionStorageAccessPtr aAccess) = 0;
    virtual bool LoadOptions(IOptionContainer& aContainer) = 0;
    virtual bool SaveOptions(IOptionContainer& aContainer) = 0;
    virtual bool HasModifiedOption(IOptionContainer& aContainer) = 0;
};
using IOptionStoragePtr = std::shared_ptr<IOptionStorage>;

// The runs every storage shares: each registered option through its access object, with the
// storage's own primitives.
class TOptionStorageBase : public IOptionStorage, public IPrimitiveAccess
{
public:
    TOptionStorageBase(const TOptionAttributes& aStorageAttributes,
                       TAttributeResolver aAttributeFunction);
    bool AddOption(const QString& aOptionName, IOptionStorageAccessPtr aAccess) override;
    bool HasModifiedOption(IOptionContainer& aContainer) override;

protected:
    // Loads every registered option; an option whose load succeeded is no longer modified.
    void RunLoads(IOptionContainer& aContainer);
    // Saves the modified options; returns whether any was visited.
    bool RunSaves(IOptionContainer& aContainer);
    QString Resolve(const QString& aText) const;

    TOptionAttributes fStorageAttributes;
    std::map<QString, IOptionStorageAccessPtr> fOptions;
    TAttributeResolver fAttributeFunction;
};
