#include "app/OstRegisterAll.h"

#include "core/base/AVersionInfoP.h"
#include "core/base/MvWin32.h"
#include "core/log/Qv.Log.DIReg.h"
#include "core/options/QvOptionsIntf.h"
#include "core/options/QvOptionsRegModule.h"
#include "core/options/db/QvOptionsDbRegModule.h"
#include "core/startup/QvChecksRegModule.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "platform/ioc/ServiceLocator.h"

#include <mutex>

namespace {

// The log's options live in the computer-wide option file; the options service is asked only
// when the writer is first made, after the container is built.
QString ReadComputerOption(const QString& section, const QString& name, const QString& fallback)
{
    try {
        QString value;
        ServiceLocator().GetService<IQvOptions>()->LoadSingleString(
            section, TOptionType::otComputer, name, value, fallback);
        return value;
    } catch (const std::exception& e) {
        QvLogFallback(QStringLiteral("The log option %1 could not be read: %2")
                          .arg(name, QString::fromUtf8(e.what())));
        return fallback;
    }
}

template <class TModule> TProgramModule Module(const char* name)
{
    return {QString::fromLatin1(name), [] { return std::make_unique<TModule>(); }};
}

} // namespace

const std::vector<TProgramModule>& ProgramModules()
{
    static const std::vector<TProgramModule> modules = {
        {QStringLiteral("TLogModRegistration"),
         [] {
             return std::make_unique<TLogModRegistration>(ReadComputerOption,
                                                          TMvWinPath::GetLogsDir());
         }},
        Module<TQvChecksRegModule>("TQvChecksRegModule"),
        Module<TQvOptionsRegModule>("TQvOptionsRegModule"),
        // The options kept in the dataset, split from the options module by its library.
        Module<TQvOptionsDbRegModule>("TQvOptionsDbRegModule"),
        Module<TQvDatabaseRegistrationModule>("TQvDatabaseRegistrationModule"),
    };
    return modules;
}

void RegisterProgramModules()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        for (const TProgramModule& module : ProgramModules())
            TQvIoc::RegisterModule(module.Make);
    });
}

void RegisterAll()
{
    TContainer& container = GlobalContainer();
    container.RegisterInstance(GetProgramVersionInfo()).Implements<IQvVersionInfo>();
    RegisterProgramModules();
    TQvIoc::LoadModules(container);
    container.Build();
    TLogModRegistration::UseGlobalContainer();
}
