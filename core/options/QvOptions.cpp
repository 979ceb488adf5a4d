/*
 * Moves option values between settings objects and storage, with text in between. A load asks the
 * back end for the option's type for text, converts it and hands the value to the option's setter;
 * a save runs the same path backwards. LoadAll and SaveAll walk the descriptors an object
 * declares, while the single-value methods take section, name and type from the caller. Back ends
 * are obtained from the factory on first use and kept per option type.
 */
#include "core/options/QvOptions.h"
#include "core/log/Qv.Log.h"

#include "core/base/RtlExcept.h"
#include "core/options/QvValueConvertor.h"

namespace {

bool IsDatasetSpecific(TOptionType type)
{
    // The result goes to the back end as the last argument of Get and Write.
    return type == TOptionType::otUserRoamingDataSpecific;
}

} // namespace

OptionAttribute::OptionAttribute(const QString& aSection, TOptionType aStorageOption,
                                 const QString& aName, const QString& aDefaultValue,
                                 bool aReadOnlyOption)
    : FName(aName)
    , FStorageOption(aStorageOption)
    , FDefaultValue(aDefaultValue)
    , FSection(aSection)
    , fReadOnly(aReadOnlyOption)
{}

// Cuts off outer characters up to code 32, then turns true and false in any letter case into 1 and
// 0, so " True " gives "1" and "12 " gives "12". The cut differs from QString::trimmed: a no-break
// space stays, and control characters go.
QString OptionAttribute::DefaultValue() const
{
    qsizetype start = 0;
    qsizetype end = FDefaultValue.size();
    while (start < end && FDefaultValue.at(start).unicode() <= 32)
        ++start;
    while (end > start && FDefaultValue.at(end - 1).unicode() <= 32)
        --end;
    QString trimmed = FDefaultValue.mid(start, end - start);
    if (trimmed.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("0");
    if (trimmed.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("1");
    return trimmed;
}

TTypeInfo TTypeInfo::Of(TTypeKind kind, const QString& name)
{
    TTypeInfo info;
    info.Kind = kind;
    info.Name = name;
    return info;
}

TTypeInfo TTypeInfo::Enum(const QString& name, const QStringList& members)
{
    TTypeInfo info = Of(TTypeKind::Enumeration, name);
    info.EnumNames = members;
    return info;
}

TQvOptions::TQvOptions(std::shared_ptr<IQvOptionsSvcFactory> aOptionsSvcFactory)
    : fOptionsSvcFactory(std::move(aOptionsSvcFactory))
    , fConvertor(std::make_unique<TStringValueConvertor>())
{}

TQvOptions::~TQvOptions() = default;

IOptionsSvcPtr TQvOptions::Service(TOptionType aType)
{
    // The lock is held while the factory runs, so two threads asking for the same type get the
    // same instance.
    QMutexLocker lock(&fServicesLock);
    const auto it = fServices.find(aType);
    if (it != fServices.end())
        return it->second;
    IOptionsSvcPtr service = fOptionsSvcFactory->GetInstance(aType);
    // A null back end is not stored, so the next request asks the factory again.
    if (!service)
        throw EQvException(
            QStringLiteral("No options back end for option type %1").arg(int(aType)));
    fServices.emplace(aType, service);
    return service;
}

void TQvOptions::LoadAll(IQvOptionsObject& aObject, const QString& aPrependName)
{
    // The mutex is recursive, so a getter or setter that comes back into this service on the same
    // thread does not deadlock on it.
    QMutexLocker lock(&fCritical);
    for (const TOptionDescriptor& option : aObject.OptionDescriptors()) {
        const OptionAttribute& a = option.Attribute;
        // Prefix and name are joined without a separator: "Grid" and "Width" give "GridWidth".
        const QString key = aPrependName + a.Name();
        const QString defaultValue = a.DefaultValue();
        const QString text =
            Service(a.StorageType())
                ->Get(a.Section(), key, defaultValue, IsDatasetSpecific(a.StorageType()));
        // The convertor starts from the option's current value.
        QVariant value = option.Get();
        try {
            fConvertor->SetValue(text, value, option.Type, defaultValue);
        } catch (const EConvertError& e) {
            // One bad stored text must not leave the rest of the object unloaded.
            TQvSystemLog::WriteLog(
                QStringLiteral("Option %1/%2 holds \"%3\", which does not convert (%4); its "
                               "default \"%5\" applies")
                    .arg(a.Section(), key, text, e.Message(), defaultValue),
                plWarn);
            // Read again, because the failed conversion may have left value half changed.
            value = option.Get();
            try {
                fConvertor->SetValue(defaultValue, value, option.Type, defaultValue);
            } catch (const EConvertError&) {
                // Not even the default converts: the setter is not called and the option keeps the
                // value it had.
                continue;
            }
        }
        option.Set(value);
    }
}

void TQvOptions::SaveAll(IQvOptionsObject& aObject, const QString& aPrependName)
{
    QMutexLocker lock(&fCritical);
    for (const TOptionDescriptor& option : aObject.OptionDescriptors()) {
        const OptionAttribute& a = option.Attribute;
        // Read-only options are loaded but not written.
        if (a.ReadOnlyOption())
            continue;
        const QString text = fConvertor->GetValue(option.Type, option.Get());
        Service(a.StorageType())
            ->Write(a.Section(), aPrependName + a.Name(), text, IsDatasetSpecific(a.StorageType()));
    }
}

void TQvOptions::LoadSingle(const QString& aSection, TOptionType aStorageType, const QString& aName,
                            QVariant& aValue, const TTypeInfo& aType, const QString& aDefaultValue)
{
    QMutexLocker lock(&fCritical);
    // The name is trimmed here, unlike in LoadAll, and the default goes in as given, without the
    // true and false mapping of OptionAttribute.
    const QString text =
        Service(aStorageType)
            ->Get(aSection, aName.trimmed(), aDefaultValue, IsDatasetSpecific(aStorageType));
    // There is no fallback as in LoadAll: an EConvertError from the convertor goes on to the
    // caller.
    fConvertor->SetValue(text, aValue, aType, QString());
}

void TQvOptions::SaveSingle(const QString& aSection, TOptionType aStorageType, const QString& aName,
                            const TTypeInfo& aType, const QVariant& aValue)
{
    QMutexLocker lock(&fCritical);
    const QString text = fConvertor->GetValue(aType, aValue);
    Service(aStorageType)->Write(aSection, aName.trimmed(), text, IsDatasetSpecific(aStorageType));
}

std::shared_ptr<IOptionsXmlSvc> TQvOptions::XmlService(TOptionType aType, const char* operation)
{
    // Existence checks and section removal need the wider XML interface; a back end without it
    // leads to an exception naming the operation.
    auto xml = std::dynamic_pointer_cast<IOptionsXmlSvc>(Service(aType));
    if (!xml)
        throw EQvException(QStringLiteral("\"%1\" is not supported for the requested TOptionType")
                               .arg(QLatin1String(operation)));
    return xml;
}

bool TQvOptions::RemoveSection(const QString& aSection, TOptionType aStorageType)
{
    return XmlService(aStorageType, "RemoveSection")->RemoveSection(aSection);
}

bool TQvOptions::SectionExists(const QString& aSection, TOptionType aStorageType)
{
    return XmlService(aStorageType, "SectionExists")->SectionExists(aSection);
}

bool TQvOptions::ValueExists(const QString& aSection, const QString& aName,
                             TOptionType aStorageType)
{
    return XmlService(aStorageType, "ValueExists")->ValueExists(aSection, aName);
}

void TQvOptions::LoadSingleBoolean(const QString& ASection, TOptionType aStorageType,
                                   const QString& AName, bool& AValue, const QString& ADefault)
{
    // The convertor works on a copy, so AValue keeps its old value when the load throws.
    QVariant value = AValue;
    LoadSingle(ASection, aStorageType, AName, value, TTypeInfo::Of(TTypeKind::Boolean, "Boolean"),
               ADefault);
    AValue = value.toBool();
}

void TQvOptions::LoadSingleInteger(const QString& ASection, TOptionType aStorageType,
                                   const QString& AName, int& AValue, const QString& ADefault)
{
    QVariant value = AValue;
    LoadSingle(ASection, aStorageType, AName, value, TTypeInfo::Of(TTypeKind::Integer, "Integer"),
               ADefault);
    AValue = value.toInt();
}

void TQvOptions::LoadSingleString(const QString& ASection, TOptionType aStorageType,
                                  const QString& AName, QString& AValue, const QString& ADefault)
{
    QVariant value = AValue;
    LoadSingle(ASection, aStorageType, AName, value, TTypeInfo::Of(TTypeKind::String, "string"),
               ADefault);
    AValue = value.toString();
}

void TQvOptions::SaveSingleBoolean(const QString& aSection, TOptionType aStorageType,
                                   const QString& aName, bool aValue)
{
    // The type information matches that of LoadSingleBoolean, so a value is written and read back
    // as the same type.
    SaveSingle(aSection, aStorageType, aName, TTypeInfo::Of(TTypeKind::Boolean, "Boolean"), aValue);
}

void TQvOptions::SaveSingleInteger(const QString& aSection, TOptionType aStorageType,
                                   const QString& aName, int aValue)
{
    SaveSingle(aSection, aStorageType, aName, TTypeInfo::Of(TTypeKind::Integer, "Integer"), aValue);
}

void TQvOptions::SaveSingleString(const QString& aSection, TOptionType aStorageType,
                                  const QString& aName, const QString& aValue)
{
    SaveSingle(aSection, aStorageType, aName, TTypeInfo::Of(TTypeKind::String, "string"), aValue);
}
