#include "core/options/OptionContainerP.h"
#include "core/log/Qv.Log.h"

TOptionContainer::TOptionContainer(TDbDatabase* aDatabase)
    : fOptionStorageFactory(std::make_unique<TOptionStorageFactory>(
          [this](const QString& text) { return fVariableAttributes.Resolve(text); }))
    , fDB(aDatabase)
{}

TOptionContainer::~TOptionContainer()
{
    // The storages go first: they may still refer to the options.
    fOptionStorageFactory.reset();
}

QString TOptionContainer::AddStorage(TOptionStorageType aType, const TOptionAttributes& aAttributes)
{
    return fOptionStorageFactory->GetOptionStorage(aType, aAttributes)->StorageName();
}

void TOptionContainer::AddOption(std::unique_ptr<TProgramOptionBase> aOption)
{
    const QString name = aOption->Name();
    fOptions[name] = std::move(aOption);
}

void TOptionContainer::AddStoredOption(std::unique_ptr<TProgramOptionBase> aOption,
                                       const QString& aStorageName,
                                       TOptionStorageAccessClass aAccessClass,
                                       const TOptionAttributes& aOptionAttributes)
{
    const IOptionStoragePtr storage = fOptionStorageFactory->GetOptionStorage(aStorageName);
    if (!storage)
        throw EMvException(
            QStringLiteral("The option storage \"%1\" was not added to this container")
                .arg(aStorageName));
    const QString name = aOption->Name();
    AddOption(std::move(aOption));
    IOptionStorageAccessPtr access =
        aAccessClass ? aAccessClass(aOptionAttributes)
                     : std::make_shared<TPrimitiveOptionStorageAccess>(aOptionAttributes);
    storage->AddOption(name, std::move(access));
}

TProgramOptionBase* TOptionContainer::GetOption(const QString& aName)
{
    const auto it = fOptions.find(aName);
    if (it == fOptions.end())
        return nullptr;
    TProgramOptionBase* option = it->second.get();
    if (option->ComponentOptionCount() > 0) {
        QList<TProgramOptionBase*> components;
        for (int i = 0; i < option->ComponentOptionCount(); ++i)
            components.append(GetOption(option->ComponentOptionName(i)));
        option->Calculate(components);
    }
    return option;
}

template <class T> TProgramOption<T>& TOptionContainer::Typed(const QString& aName)
{
    auto* option = dynamic_cast<TProgramOption<T>*>(GetOption(aName));
    if (!option)
        throw EMvException(QStringLiteral("\"%1\" is not an option of type %2")
                               .arg(aName, TProgramOptionTraits<T>::Name()));
    return *option;
}

// clang-format off
int32_t TOptionContainer::GetOptionValueInteger(const QString& n) { return Typed<int32_t>(n).Get()->GetValue(); }
double TOptionContainer::GetOptionValueDouble(const QString& n) { return Typed<double>(n).Get()->GetValue(); }
QString TOptionContainer::GetOptionValueString(const QString& n) { return Typed<QString>(n).Get()->GetValue(); }
bool TOptionContainer::GetOptionValueBoolean(const QString& n) { return Typed<bool>(n).Get()->GetValue(); }
void TOptionContainer::SetOptionValueInteger(const QString& n, int32_t v) { Typed<int32_t>(n).Get()->SetValue(v); }
void TOptionContainer::SetOptionValueDouble(const QString& n, double v) { Typed<double>(n).Get()->SetValue(v); }
void TOptionContainer::SetOptionValueString(const QString& n, const QString& v) { Typed<QString>(n).Get()->SetValue(v); }
void TOptionContainer::SetOptionValueBoolean(const QString& n, bool v) { Typed<bool>(n).Get()->SetValue(v); }
// clang-format on

bool TOptionContainer::LoadAllOptions()
{
    for (const auto& [name, storage] : fOptionStorageFactory->Storages())
        storage->LoadOptions(*this);
    return true;
}

bool TOptionContainer::SaveAllOptions()
{
    for (const auto& [name, storage] : fOptionStorageFactory->Storages())
        storage->SaveOptions(*this);
    return true;
}

void TOptionContainer::SetAllOptionsToDefaultValues()
{
    for (const auto& [name, option] : fOptions)
        option->ResetToDefaultValue();
}

bool TOptionContainer::AddAttribute(const QString& aName, TStringAttributeFunction aFunction)
{
    return fVariableAttributes.Add(aName, std::move(aFunction));
}

TModuleOptions::TModuleOptions(TDbDatabase* aDatabase)
    : fOptionContainer(std::make_unique<TOptionContainer>(aDatabase))
{}

TModuleOptions::~TModuleOptions()
{
    try {
        // A derived object is gone by now: what it adds it saves in its own destructor.
        TModuleOptions::SaveOptions();
    } catch (const std::exception& e) {
        TQvSystemLog::WriteLog(QStringLiteral("Module options could not be saved: %1")
                                   .arg(QString::fromUtf8(e.what())),
                               plError);
    }
}

void TModuleOptions::SetDataBase(TDbDatabase* aDatabase)
{
    fOptionContainer->SetDB(aDatabase);
    fOptionContainer->LoadAllOptions();
}

void TModuleOptions::SaveOptions()
{
    if (!fModified)
        return;
    fOptionContainer->SaveAllOptions();
    fModified = false;
}
