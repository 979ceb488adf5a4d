/*
 * Offers whole-object and single-value access over the same private pieces: a convertor, and back
 * ends looked up by option type. The typed methods for Boolean, integer and string wrap LoadSingle
 * and SaveSingle. Loading and saving run under fCritical; the section and existence queries take
 * only the lock of the back end map, inside Service.
 */
#pragma once

// The options service: loads and saves the declared options of settings objects and single
// values, converting them to text and handing the text to one back end per option type.

#include "core/options/QvOptionsIntf.h"

#include <QRecursiveMutex>
#include <map>

class TQvOptions : public IQvOptions
{
public:
    explicit TQvOptions(std::shared_ptr<IQvOptionsSvcFactory> aOptionsSvcFactory);
    ~TQvOptions() override;

    void LoadAll(IQvOptionsObject& aObject, const QString& aPrependName) override;
    void SaveAll(IQvOptionsObject& aObject, const QString& aPrependName) override;
    void LoadSingle(const QString& aSection, TOptionType aStorageType, const QString& aName,
                    QVariant& aValue, const TTypeInfo& aType,
                    const QString& aDefaultValue) override;
    void SaveSingle(const QString& aSection, TOptionType aStorageType, const QString& aName,
                    const TTypeInfo& aType, const QVariant& aValue) override;
    bool RemoveSection(const QString& aSection, TOptionType aStorageType) override;
    bool SectionExists(const QString& aSection, TOptionType aStorageType) override;
    bool ValueExists(const QString& aSection, const QString& aName,
                     TOptionType aStorageType) override;
    void LoadSingleBoolean(const QString& ASection, TOptionType aStorageType, const QString& AName,
                           bool& AValue, const QString& ADefault) override;
    void LoadSingleInteger(const QString& ASection, TOptionType aStorageType, const QString& AName,
                           int& AValue, const QString& ADefault) override;
    void LoadSingleString(const QString& ASection, TOptionType aStorageType, const QString& AName,
                          QString& AValue, const QString& ADefault) override;
    void SaveSingleBoolean(const QString& aSection, TOptionType aStorageType, const QString& aName,
                           bool aValue) override;
    void SaveSingleInteger(const QString& aSection, TOptionType aStorageType, const QString& aName,
                           int aValue) override;
    void SaveSingleString(const QString& aSection, TOptionType aStorageType, const QString& aName,
                          const QString& aValue) override;

private:
    // Returns the stored back end or creates it; throws when the factory has none for the type, so
    // the result is not null.
    IOptionsSvcPtr Service(TOptionType aType);
    // The operation name is used only in the text of the exception.
    std::shared_ptr<IOptionsXmlSvc> XmlService(TOptionType aType, const char* operation);

    std::shared_ptr<IQvOptionsSvcFactory> fOptionsSvcFactory;
    // Filled on demand; a type keeps the first back end it got until the service is destroyed.
    std::map<TOptionType, IOptionsSvcPtr> fServices;
    std::unique_ptr<IValueConvertor> fConvertor;
    // Recursive, as loading runs an object's own setters, which may load or save again. Where both
    // locks are needed this one is taken first; the reverse order could deadlock two threads.
    QRecursiveMutex fCritical;
    // Guards fServices for the operations that run without fCritical.
    QRecursiveMutex fServicesLock;
};
