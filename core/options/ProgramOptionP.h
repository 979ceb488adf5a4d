/*
 * An option holds two value cells, the current value and the default, behind an untyped base
 * class. Storages see only the base: they read ValueTypeName, cast to the matching TProgramOption
 * and work on its cells. The modified flag sits in the current value's cell, so it is set by
 * whoever writes there and has to be cleared separately after a load or save.
 */
#pragma once

// The typed, named options of the module option containers. Setting a value always marks the
// option modified, even when the value does not change; only modified options are saved.

#include <QList>
#include <QStringList>
#include <memory>
#include <optional>

class TProgramOptionBase
{
public:
    explicit TProgramOptionBase(const QString& aName,
                                std::optional<QStringList> aComponentOptionNames = std::nullopt);
    virtual ~TProgramOptionBase();

    QString Name() const { return FName; }
    // Storages choose the cast by this name, so it must agree with the template type of the class.
    virtual QString ValueTypeName() const = 0;
    virtual bool IsModified() const = 0;
    virtual void SetIsModified(bool aValue) = 0;
    virtual int ComponentOptionCount() const;
    virtual QString ComponentOptionName(int aIndex) const;
    // Derives the option's value from its component options; nothing in the base.
    virtual void Calculate(const QList<TProgramOptionBase*>& aComponents);
    virtual void ResetToDefaultValue() = 0;
    virtual void ResetToZeroValue() = 0;

private:
    QString FName;
    std::optional<QStringList> FComponentOptionNames;
};

template <class T> class IOptionValue
{
public:
    virtual ~IOptionValue() = default;
    virtual T GetValue() const = 0;
    virtual void SetValue(const T& aValue) = 0;
    virtual bool GetModified() const = 0;
    virtual void SetModified(bool aValue) = 0;
};

template <class T> class TOptionValue : public IOptionValue<T>
{
public:
    // The starting value does not count as a change; the flag is first set by SetValue.
    explicit TOptionValue(const T& aValue = T())
        : FValue(aValue)
    {}
    T GetValue() const override { return FValue; }
    void SetValue(const T& aValue) override
    {
        FValue = aValue;
        FModified = true;
    }
    bool GetModified() const override { return FModified; }
    void SetModified(bool aValue) override { FModified = aValue; }

private:
    T FValue;
    bool FModified = false;
};

// Declared without a body, so an option of a type that has no specialization below does not
// compile.
template <class T> struct TProgramOptionTraits;
template <> struct TProgramOptionTraits<int32_t>
{
    static QString Name() { return QStringLiteral("Integer"); }
};
template <> struct TProgramOptionTraits<QString>
{
    // Written in lower case, so comparisons with "String" must ignore case.
    static QString Name() { return QStringLiteral("string"); }
};
template <> struct TProgramOptionTraits<double>
{
    static QString Name() { return QStringLiteral("Double"); }
};
template <> struct TProgramOptionTraits<bool>
{
    static QString Name() { return QStringLiteral("Boolean"); }
};

template <class T> class TProgramOption : public TProgramOptionBase
{
public:
    // An option made with value 5 and default 3 starts unmodified and is not saved until something
    // sets it.
    TProgramOption(const QString& aName, const T& aValue, const T& aDefault)
        : TProgramOptionBase(aName)
        , FValue(std::make_shared<TOptionValue<T>>(aValue))
        , FDefault(std::make_shared<TOptionValue<T>>(aDefault))
    {}
    explicit TProgramOption(const QString& aName)
        : TProgramOption(aName, T(), T())
    {}
    // Both cells start at T(): 0, false or an empty string, depending on the type.
    TProgramOption(const QString& aName, const QStringList& aComponentOptionNames)
        : TProgramOptionBase(aName, aComponentOptionNames)
        , FValue(std::make_shared<TOptionValue<T>>())
        , FDefault(std::make_shared<TOptionValue<T>>())
    {}

    QString ValueTypeName() const override { return TProgramOptionTraits<T>::Name(); }
    // Only the current value's flag counts; writing to the default's cell does not make the option
    // modified.
    bool IsModified() const override { return FValue->GetModified(); }
    void SetIsModified(bool aValue) override { FValue->SetModified(aValue); }
    // Goes through SetValue, so a reset marks the option modified and the next save writes the
    // default out.
    void ResetToDefaultValue() override { FValue->SetValue(FDefault->GetValue()); }
    void ResetToZeroValue() override { FValue->SetValue(T()); }

    // Returns the cell itself, not a copy, so SetValue on the result changes this option. The flag
    // and reset methods use FValue directly, so overriding Get alone does not redirect them.
    virtual std::shared_ptr<IOptionValue<T>> Get() const { return FValue; }
    virtual std::shared_ptr<IOptionValue<T>> GetDefault() const { return FDefault; }

private:
    std::shared_ptr<IOptionValue<T>> FValue;
    std::shared_ptr<IOptionValue<T>> FDefault;
};

using TIntegerProgramOption = TProgramOption<int32_t>;
using TStringProgramOption = TProgramOption<QString>;
using TDoubleProgramOption = TProgramOption<double>;
using TBooleanProgramOption = TProgramOption<bool>;
