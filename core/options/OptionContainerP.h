#pragma once

// A module's options: typed options by name, each bound to a storage, loaded and saved all
// at once; storage attributes may name variables that are resolved when a storage is used.

#include "core/options/OptionStorageFactoryP.h"

class TDbDatabase;

class IOptionContainer
{
public:
    virtual ~IOptionContainer() = default;
    virtual QString AddStorage(TOptionStorageType aType, const TOptionAttributes& aAttributes) = 0;
    // The container owns the option; a later option of the same name takes its place.
    virtual void AddOption(std::unique_ptr<TProgramOptionBase> aOption) = 0;
    // Raises when the storage was not added to this container.
    virtual void AddStoredOption(std::unique_ptr<TProgramOptionBase> aOption,
                                 const QString& aStorageName,
                                 TOptionStorageAccessClass aAccessClass,
                                 const TOptionAttributes& aOptionAttributes) = 0;
    // Null when there is none; a calculated option is recalculated first.
    virtual TProgramOptionBase* GetOption(const QString& aName) = 0;
    // The typed accessors raise when the name is not an option of that value type.
    virtual int32_t GetOptionValueInteger(const QString& aName) = 0;
    virtual double GetOptionValueDouble(const QString& aName) = 0;
    virtual QString GetOptionValueString(const QString& aName) = 0;
    virtual bool GetOptionValueBoolean(const QString& aName) = 0;
    virtual void SetOptionValueInteger(const QString& aName, int32_t aValue) = 0;
    virtual void SetOptionValueDouble(const QString& aName, double aValue) = 0;
    virtual void SetOptionValueString(const QString& aName, const QString& aValue) = 0;
    virtual void SetOptionValueBoolean(const QString& aName, bool aValue) = 0;
    virtual bool LoadAllOptions() = 0;
    virtual bool SaveAllOptions() = 0;
    virtual void SetAllOptionsToDefaultValues() = 0;
    virtual bool AddAttribute(const QString& aName, TStringAttributeFunction aFunction) = 0;
    virtual TDbDatabase* GetDB() const = 0;
    virtual void SetDB(TDbDatabase* aDatabase) = 0;
};

class TOptionContainer : public IOptionContainer
{
public:
    explicit TOptionContainer(TDbDatabase* aDatabase = nullptr);
    ~TOptionContainer() override;
    TOptionContainer(const TOptionContainer&) = delete;
    TOptionContainer& operator=(const TOptionContainer&) = delete;

    QString AddStorage(TOptionStorageType aType, const TOptionAttributes& aAttributes) override;
    void AddOption(std::unique_ptr<TProgramOptionBase> aOption) override;
    void AddStoredOption(std::unique_ptr<TProgramOptionBase> aOption, const QString& aStorageName,
                         TOptionStorageAccessClass aAccessClass,
                         const TOptionAttributes& aOptionAttributes) override;
    TProgramOptionBase* GetOption(const QString& aName) override;
    int32_t GetOptionValueInteger(const QString& aName) override;
    double GetOptionValueDouble(const QString& aName) override;
    QString GetOptionValueString(const QString& aName) override;
    bool GetOptionValueBoolean(const QString& aName) override;
    void SetOptionValueInteger(const QString& aName, int32_t aValue) override;
    void SetOptionValueDouble(const QString& aName, double aValue) override;
    void SetOptionValueString(const QString& aName, const QString& aValue) override;
    void SetOptionValueBoolean(const QString& aName, bool aValue) override;
    bool LoadAllOptions() override;
    bool SaveAllOptions() override;
    void SetAllOptionsToDefaultValues() override;
    bool AddAttribute(const QString& aName, TStringAttributeFunction aFunction) override;
    TDbDatabase* GetDB() const override { return fDB; }
    void SetDB(TDbDatabase* aDatabase) override { fDB = aDatabase; }

private:
    template <class T> TProgramOption<T>& Typed(const QString& aName);

    std::map<QString, std::unique_ptr<TProgramOptionBase>> fOptions;
    TVariableAttribute fVariableAttributes;
    std::unique_ptr<TOptionStorageFactory> fOptionStorageFactory;
    TDbDatabase* fDB;
};

// The base of a module's options object on one container.
class IModuleOptions
{
public:
    virtual ~IModuleOptions() = default;
    virtual void SetDataBase(TDbDatabase* aDatabase) = 0;
    virtual void SaveOptions() = 0;
};

class TModuleOptions : public IModuleOptions
{
public:
    explicit TModuleOptions(TDbDatabase* aDatabase = nullptr);
    // Saves first (only when something was changed).
    ~TModuleOptions() override;
    TModuleOptions(const TModuleOptions&) = delete;
    TModuleOptions& operator=(const TModuleOptions&) = delete;

    // Hands the database to the container and loads every option.
    void SetDataBase(TDbDatabase* aDatabase) override;
    void SaveOptions() override;
    // A text each module's options supply.
    virtual QString ModuleText() const = 0;

protected:
    IOptionContainer& Container() { return *fOptionContainer; }
    void SetModified() { fModified = true; }

private:
    std::unique_ptr<IOptionContainer> fOptionContainer;
    bool fModified = false;
};
