/*
 * Moves option values between an option container and a storage. RunLoads and RunSaves walk the
 * registered names, look each one up in the container and hand the option to its access object.
 * That object picks a primitive by the option's value type and calls back into the storage,
 * passing along the attributes that tell where the value lives. The option's modified flag ties
 * the two directions together: a successful load or save clears it, and a save run passes over
 * options that do not have it.
 */
#include "core/options/OptionStorageAccessP.h"

#include "core/options/OptionContainerP.h"

namespace {

// Unknown stands for a type name that has no matching primitive; Load and Save turn it into an
// exception.
enum class TValueKind { Integer, String, Double, Boolean, Unknown };

// The kind comes from the reported type name, not from the C++ class. Case must be ignored: string
// options report "string", while the text compared here is "String".
TValueKind KindOf(const TProgramOptionBase& option)
{
    const QString name = option.ValueTypeName();
    auto is = [&](const char* n) {
        return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0;
    };
    if (is("Integer"))
        return TValueKind::Integer;
    if (is("String"))
        return TValueKind::String;
    if (is("Double"))
        return TValueKind::Double;
    if (is("Boolean"))
        return TValueKind::Boolean;
    return TValueKind::Unknown;
}

// The cast is to a reference, so an option whose class does not fit its reported type name raises
// std::bad_cast instead of giving null.
template <class T> TProgramOption<T>& Typed(TProgramOptionBase& option)
{
    return dynamic_cast<TProgramOption<T>&>(option);
}

} // namespace

TOptionStorageAccessBase::TOptionStorageAccessBase(const TOptionAttributes& aAttributes)
    : fOptionStorageAttributes(aAttributes)
{}

// An index out of range gives an empty string, so a caller cannot tell a missing attribute from an
// empty one.
QString TOptionStorageAccessBase::GetAttribute(int aIndex) const
{
    return aIndex >= 0 && aIndex < fOptionStorageAttributes.size()
               ? fOptionStorageAttributes.at(aIndex)
               : QString();
}

void TOptionStorageAccessBase::SetAttribute(int aIndex, const QString& aValue)
{
    // Fills the gap with empty strings: setting index 3 in a list of one appends three entries,
    // then assigns the last. aIndex must not be negative.
    while (fOptionStorageAttributes.size() <= aIndex)
        fOptionStorageAttributes.append(QString());
    fOptionStorageAttributes[aIndex] = aValue;
}

// The value is read into a local and reaches the option only on success, so a failed load leaves
// the old value in place. The option's default goes along, and the storage decides what to do with
// it: the XML storage hands it to its store, the registry storage ignores it.
bool TPrimitiveOptionStorageAccess::Load(TProgramOptionBase& aOption, IPrimitiveAccess& aAccess)
{
    // Name() returns by value; binding it to a const reference keeps the temporary alive until the
    // method ends.
    const QString& item = aOption.Name();
    const auto& attrs = fOptionStorageAttributes;
    switch (KindOf(aOption)) {
    case TValueKind::Integer: {
        auto& o = Typed<int32_t>(aOption);
        int32_t v = 0;
        const bool ok = aAccess.LoadInteger(item, attrs, v, o.GetDefault()->GetValue());
        // SetValue marks the option modified; RunLoads takes the mark away again once this returns
        // true.
        if (ok)
            o.Get()->SetValue(v);
        return ok;
    }
    case TValueKind::String: {
        auto& o = Typed<QString>(aOption);
        QString v;
        const bool ok = aAccess.LoadString(item, attrs, v, o.GetDefault()->GetValue());
        if (ok)
            o.Get()->SetValue(v);
        return ok;
    }
    case TValueKind::Double: {
        auto& o = Typed<double>(aOption);
        double v = 0;
        const bool ok = aAccess.LoadDouble(item, attrs, v, o.GetDefault()->GetValue());
        if (ok)
            o.Get()->SetValue(v);
        return ok;
    }
    case TValueKind::Boolean: {
        auto& o = Typed<bool>(aOption);
        bool v = false;
        const bool ok = aAccess.LoadBoolean(item, attrs, v, o.GetDefault()->GetValue());
        if (ok)
            o.Get()->SetValue(v);
        return ok;
    }
    case TValueKind::Unknown:
        break;
    }
    throw EMvException(
        QStringLiteral("TPrimitiveOptionStorageAccess.Load: Unknown aOption data type"));
}

// Leaves the modified flag alone and only passes on the primitive's result, from which RunSaves
// decides whether to clear it.
bool TPrimitiveOptionStorageAccess::Save(TProgramOptionBase& aOption, IPrimitiveAccess& aAccess)
{
    const QString& item = aOption.Name();
    const auto& attrs = fOptionStorageAttributes;
    switch (KindOf(aOption)) {
    case TValueKind::Integer:
        return aAccess.SaveInteger(item, attrs, Typed<int32_t>(aOption).Get()->GetValue());
    case TValueKind::String:
        return aAccess.SaveString(item, attrs, Typed<QString>(aOption).Get()->GetValue());
    case TValueKind::Double:
        return aAccess.SaveDouble(item, attrs, Typed<double>(aOption).Get()->GetValue());
    case TValueKind::Boolean:
        return aAccess.SaveBoolean(item, attrs, Typed<bool>(aOption).Get()->GetValue());
    case TValueKind::Unknown:
        break;
    }
    throw EMvException(
        QStringLiteral("TPrimitiveOptionStorageAccess.Save: Unknown aOption data type"));
}

TOptionStorageBase::TOptionStorageBase(const TOptionAttributes& aStorageAttributes,
                                       TAttributeResolver aAttributeFunction)
    : fStorageAttributes(aStorageAttributes)
    , fAttributeFunction(std::move(aAttributeFunction))
{}

QString TOptionStorageBase::Resolve(const QString& aText) const
{
    return fAttributeFunction ? fAttributeFunction(aText) : aText;
}

// A second registration under the same name replaces the first, and the result is true either way.
// The runs call aAccess without a check, so it must not be null.
bool TOptionStorageBase::AddOption(const QString& aOptionName, IOptionStorageAccessPtr aAccess)
{
    fOptions[aOptionName] = std::move(aAccess);
    return true;
}

// Stops at the first modified option. Registered names that the container does not know are passed
// over, as in both runs.
bool TOptionStorageBase::HasModifiedOption(IOptionContainer& aContainer)
{
    for (const auto& [name, access] : fOptions) {
        const TProgramOptionBase* option = aContainer.GetOption(name);
        if (option && option->IsModified())
            return true;
    }
    return false;
}

void TOptionStorageBase::RunLoads(IOptionContainer& aContainer)
{
    for (const auto& [name, access] : fOptions) {
        TProgramOptionBase* option = aContainer.GetOption(name);
        // Without clearing the flag, the SetValue inside Load would make a freshly loaded option
        // look changed and the next save would write it back.
        if (option && access->Load(*option, *this))
            option->SetIsModified(false);
    }
}

bool TOptionStorageBase::RunSaves(IOptionContainer& aContainer)
{
    bool visited = false;
    for (const auto& [name, access] : fOptions) {
        TProgramOptionBase* option = aContainer.GetOption(name);
        if (!option || !option->IsModified())
            continue;
        // Set before the save is tried, so the result is true even when Save fails. The failed
        // option keeps its flag and is tried again in the next run.
        visited = true;
        if (access->Save(*option, *this))
            option->SetIsModified(false);
    }
    return visited;
}
