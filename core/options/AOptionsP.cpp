/*
 * Reads and writes single typed option values in the user's registry. The getters go through
 * ReadKind and ReadRegistryValue, which yield a value only if it exists with an expected kind, and
 * otherwise return the caller's default. The setters pass a small write function to WriteUser,
 * directly or through TStringOption. Both sides take the key from GetOptionsRegistryKey, so a
 * value is read back from where it was written.
 */
#include "core/options/AOptionsP.h"

#include "core/options/QvProductNames.h"
#include "platform/os/UserRegistry.h"

#include <optional>

namespace AOptionsP {

namespace {

using QvOs::TRegDataType;

std::optional<QVariant> ReadKind(TOptionType type, TQuorvelModules module, const QString& name,
                                 std::initializer_list<TRegDataType> kinds)
{
    // Other option types end here, before a key is built or the registry is opened.
    if (type != TOptionType::otUser)
        return std::nullopt;
    return ReadRegistryValue(TOptionBase::GetOptionsRegistryKey(module), name, kinds);
}

// Opens the registry and hands it with the module's key to the given function, so that each setter
// chooses only how its value is written. The function's result becomes the setter's result.
template <typename TWrite> bool WriteUser(TOptionType type, TQuorvelModules module, TWrite write)
{
    if (type != TOptionType::otUser)
        return false;
    QvOs::TUserRegistry registry;
    return write(registry, TOptionBase::GetOptionsRegistryKey(module));
}

} // namespace

std::optional<QVariant> ReadRegistryValue(const QString& key, const QString& name,
                                          std::initializer_list<QvOs::TRegDataType> kinds)
{
    const QvOs::TUserRegistry registry;
    if (!registry.KeyExists(key) || !registry.ValueExists(key, name))
        return std::nullopt;
    const TRegDataType kind = registry.GetDataType(key, name);
    // A value of another kind counts as missing, so a number stored under a string option's name
    // gives the default and is not converted.
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
        return std::nullopt;
    return registry.ReadValue(key, name);
}

QString TOptionBase::GetOptionsRegistryKey(TQuorvelModules module)
{
    return GetProductRegistryKey() + QStringLiteral("\\QvOptions\\") + QuorvelModuleName(module);
}

QString TStringOption::GetOption(TOptionType type, TQuorvelModules module, const QString& name,
                                 const QString& defaultValue)
{
    const auto value = ReadKind(type, module, name, {TRegDataType::String});
    // A stored empty string is a value and is returned as such; only a missing one gives the
    // default.
    return value ? value->toString() : defaultValue;
}

bool TStringOption::SetOption(TOptionType type, TQuorvelModules module, const QString& name,
                              const QString& value)
{
    return WriteUser(type, module, [&](QvOs::TUserRegistry& r, const QString& key) {
        return r.WriteString(key, name, value);
    });
}

QChar TCharOption::GetOption(TOptionType type, TQuorvelModules module, const QString& name,
                             QChar defaultValue)
{
    const auto value = ReadKind(type, module, name, {TRegDataType::String});
    if (!value)
        return defaultValue;
    const QString text = value->toString();
    // Empty text means that no character was chosen, which differs from a missing value. Of longer
    // text only the first character counts.
    return text.isEmpty() ? QChar() : text.at(0);
}

bool TCharOption::SetOption(TOptionType type, TQuorvelModules module, const QString& name,
                            QChar value)
{
    // A null character is stored as empty text, which GetOption turns back into a null character;
    // QString(value) would store a one-character string holding U+0000.
    return TStringOption::SetOption(type, module, name,
                                    value.isNull() ? QString() : QString(value));
}

bool TBoolOption::GetOption(TOptionType type, TQuorvelModules module, const QString& name,
                            bool defaultValue)
{
    const auto value = ReadKind(type, module, name, {TRegDataType::Integer, TRegDataType::Boolean});
    // Any number other than 0 reads as true.
    return value ? value->toLongLong() != 0 : defaultValue;
}

bool TBoolOption::SetOption(TOptionType type, TQuorvelModules module, const QString& name,
                            bool value)
{
    return WriteUser(type, module, [&](QvOs::TUserRegistry& r, const QString& key) {
        // Written as an integer, one of the two kinds GetOption accepts.
        return r.WriteInteger(key, name, value ? 1 : 0);
    });
}

TNegativeSign TNegativeSignOption::GetOption(TOptionType type, TQuorvelModules module,
                                             const QString& name, TNegativeSign defaultValue)
{
    const auto value = ReadKind(type, module, name, {TRegDataType::String});
    // Starts as the default, which is the result when no value is stored. The return value of
    // NegativeSignFromName is not used, so with a stored name the result is whatever that call
    // leaves in sign.
    TNegativeSign sign = defaultValue;
    if (value)
        NegativeSignFromName(value->toString(), sign);
    return sign;
}

bool TNegativeSignOption::SetOption(TOptionType type, TQuorvelModules module, const QString& name,
                                    TNegativeSign value)
{
    // Checked here as well because TStringOption would also return false for these types, and that
    // would be raised below as a failed write.
    if (type != TOptionType::otUser)
        return false;
    if (!TStringOption::SetOption(type, module, name, NegativeSignName(value)))
        throw EMvException(QStringLiteral("Failed to write registry value \"%1\"").arg(name));
    return true;
}

} // namespace AOptionsP
