#pragma once

// The options service's types: where an option is kept, how a settings object declares its
// options, and the contract of the back ends that keep the texts.

#include "core/base/MvExcept.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

enum class TOptionType {
    otQvUser = 0,
    otUser,
    otUserRoaming,
    otUserRoamingDataSpecific,
    otComputer,
    otData,
    otUserVersion,
    otComputerCommon,
    otUserRoamingCommon,
    otUserCommon
};
constexpr int OptionTypeCount = 10;

// One kept option of a settings object.
class OptionAttribute
{
public:
    OptionAttribute(const QString& aSection, TOptionType aStorageOption, const QString& aName,
                    const QString& aDefaultValue, bool aReadOnlyOption = false);

    QString Name() const { return FName; }
    TOptionType StorageType() const { return FStorageOption; }
    // Trimmed; "true" and "false" in any case become "1" and "0".
    QString DefaultValue() const;
    QString Section() const { return FSection; }
    bool ReadOnlyOption() const { return fReadOnly; }

private:
    QString FName;
    TOptionType FStorageOption;
    QString FDefaultValue;
    QString FSection;
    bool fReadOnly;
};

// What the value converter knows of a member's type.
enum class TTypeKind {
    Integer,          // int (32-bit)
    Int64,            // qint64
    UInteger,         // uint32
    Boolean,          // bool
    Char,             // QChar
    String,           // QString
    Enumeration,      // int ordinal; EnumNames gives the members' names
    Float,            // double
    DateTime,         // QDateTime
    StringList,       // QStringList, cleared and refilled on load
    StringListAppend, // QStringList, loaded items are appended
    StringDict,       // QMap<QString, QString>
    Unsupported       // records, sets, other classes
};

struct TTypeInfo
{
    TTypeKind Kind = TTypeKind::String;
    QString Name; // "TDateTime" or "TDate" for dates
    QStringList EnumNames;

    static TTypeInfo Of(TTypeKind kind, const QString& name = QString());
    static TTypeInfo Enum(const QString& name, const QStringList& members);
};

// One declared member of a settings object: its declaration, its type and how to read and
// assign it. Declarations stand in a table per settings class, properties before fields.
struct TOptionDescriptor
{
    OptionAttribute Attribute;
    TTypeInfo Type;
    std::function<QVariant()> Get;
    std::function<void(const QVariant&)> Set;
};

class IQvOptionsObject
{
public:
    virtual ~IQvOptionsObject() = default;
    virtual std::vector<TOptionDescriptor> OptionDescriptors() = 0;
};

// Builds a descriptor bound to a plain member.
template <class T>
TOptionDescriptor OptionField(const OptionAttribute& attribute, const TTypeInfo& type, T& member)
{
    return {attribute, type, [&member] { return QVariant::fromValue(member); },
            [&member](const QVariant& v) { member = v.value<T>(); }};
}

class IOptionsSvc
{
public:
    virtual ~IOptionsSvc() = default;
    // The stored text, or aDefaultValue when there is none; a stored empty text stays empty.
    virtual QString Get(const QString& aSection, const QString& aName, const QString& aDefaultValue,
                        bool aDatasetSpecific) = 0;
    virtual bool Write(const QString& aSection, const QString& aName, const QString& aValue,
                       bool aDatasetSpecific) = 0;
};
using IOptionsSvcPtr = std::shared_ptr<IOptionsSvc>;

class IOptionsXmlSvc : public IOptionsSvc
{
public:
    virtual QString GetPath() const = 0;
    virtual void SetPath(const QString& aPath) = 0;
    virtual bool SectionExists(const QString& aSection) = 0;
    virtual bool ValueExists(const QString& aSection, const QString& aName) = 0;
    virtual bool RemoveSection(const QString& aSection) = 0;
};

class IQvOptionsSvcFactory
{
public:
    virtual ~IQvOptionsSvcFactory() = default;
    // None for a type outside the ten.
    virtual IOptionsSvcPtr GetInstance(TOptionType aOptionType) = 0;
};

class IValueConvertor
{
public:
    virtual ~IValueConvertor() = default;
    virtual QString GetValue(const TTypeInfo& aType, const QVariant& aValue) const = 0;
    virtual void SetValue(const QString& aData, QVariant& aValue, const TTypeInfo& aType,
                          const QString& aDefaultValue) const = 0;
};

class IQvOptions
{
public:
    virtual ~IQvOptions() = default;
    virtual void LoadAll(IQvOptionsObject& aObject, const QString& aPrependName) = 0;
    virtual void SaveAll(IQvOptionsObject& aObject, const QString& aPrependName) = 0;
    virtual void LoadSingle(const QString& aSection, TOptionType aStorageType, const QString& aName,
                            QVariant& aValue, const TTypeInfo& aType,
                            const QString& aDefaultValue) = 0;
    virtual void SaveSingle(const QString& aSection, TOptionType aStorageType, const QString& aName,
                            const TTypeInfo& aType, const QVariant& aValue) = 0;
    virtual bool RemoveSection(const QString& aSection, TOptionType aStorageType) = 0;
    virtual bool SectionExists(const QString& aSection, TOptionType aStorageType) = 0;
    virtual bool ValueExists(const QString& aSection, const QString& aName,
                             TOptionType aStorageType) = 0;
    virtual void LoadSingleBoolean(const QString& ASection, TOptionType aStorageType,
                                   const QString& AName, bool& AValue, const QString& ADefault) = 0;
    virtual void LoadSingleInteger(const QString& ASection, TOptionType aStorageType,
                                   const QString& AName, int& AValue, const QString& ADefault) = 0;
    virtual void LoadSingleString(const QString& ASection, TOptionType aStorageType,
                                  const QString& AName, QString& AValue,
                                  const QString& ADefault) = 0;
    virtual void SaveSingleBoolean(const QString& aSection, TOptionType aStorageType,
                                   const QString& aName, bool aValue) = 0;
    virtual void SaveSingleInteger(const QString& aSection, TOptionType aStorageType,
                                   const QString& aName, int aValue) = 0;
    virtual void SaveSingleString(const QString& aSection, TOptionType aStorageType,
                                  const QString& aName, const QString& aValue) = 0;
};
using IQvOptionsPtr = std::shared_ptr<IQvOptions>;
