#pragma once

// Single option values kept under the current user's registry key of the product, one key per
// module: Software\Mor-Vane\Quorvel<major>\QvOptions\<module name>.

#include "core/base/QvModules.h"
#include "core/options/MvLocaleTypesX.h"
#include "platform/os/UserRegistry.h"

#include <optional>

namespace AOptionsP {

// A value of the user's store when it exists with one of the expected kinds; none otherwise
// (reads of the registry never fail).
std::optional<QVariant> ReadRegistryValue(const QString& key, const QString& name,
                                          std::initializer_list<QvOs::TRegDataType> kinds);

// Only otUser values are kept: the program has no callers of the other two, so for them no
// key is opened, reads give the default and writes report failure.
enum class TOptionType { otUser = 0, otMachine = 1, otData = 2 };

class TOptionBase
{
public:
    static QString GetOptionsRegistryKey(TQuorvelModules module);
};

class TStringOption : public TOptionBase
{
public:
    static QString GetOption(TOptionType type, TQuorvelModules module, const QString& name,
                             const QString& defaultValue);
    static bool SetOption(TOptionType type, TQuorvelModules module, const QString& name,
                          const QString& value);
};

class TCharOption : public TOptionBase
{
public:
    static QChar GetOption(TOptionType type, TQuorvelModules module, const QString& name,
                           QChar defaultValue);
    static bool SetOption(TOptionType type, TQuorvelModules module, const QString& name,
                          QChar value);
};

class TBoolOption : public TOptionBase
{
public:
    static bool GetOption(TOptionType type, TQuorvelModules module, const QString& name,
                          bool defaultValue);
    static bool SetOption(TOptionType type, TQuorvelModules module, const QString& name,
                          bool value);
};

class TNegativeSignOption : public TOptionBase
{
public:
    static TNegativeSign GetOption(TOptionType type, TQuorvelModules module, const QString& name,
                                   TNegativeSign defaultValue);
    // Unlike the other writers, a failed write raises EMvException.
    static bool SetOption(TOptionType type, TQuorvelModules module, const QString& name,
                          TNegativeSign value);
};

} // namespace AOptionsP
