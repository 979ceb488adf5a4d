/*
 * Tells the container how to build the options service, its back ends and the location history.
 * Facts about the running program come through Context, which is asked when a fact is needed and
 * not at registration, so a context registered later still counts. The functions handed to the
 * built objects hold the container by reference, so it must outlive them.
 */
#include "core/options/QvOptionsRegModule.h"

#include "core/options/QvOptions.h"
#include "core/options/QvOptionsCommandLine.h"
#include "core/options/QvOptionsLocationHistory.h"
#include "core/options/QvOptionsSvcFactory.h"

namespace {

// Gives null when no context is registered; each caller then chooses its own fallback.
std::shared_ptr<IQvOptionsContext> Context(TContainer& c)
{
    return c.HasService<IQvOptionsContext>() ? c.Resolve<IQvOptionsContext>() : nullptr;
}

} // namespace

void TQvOptionsRegModule::Load(TContainer& container)
{
    container.RegisterType<TQvOptionDirs>().Implements<IQvOptionDir>().DelegateTo(
        [](TContainer& c) {
            return std::make_shared<TQvOptionDirs>([&c] {
                const auto context = Context(c);
                return context && context->GetIsLiveMode();
            });
        });
    container.RegisterType<TQvOptionsSvcFactory>().Implements<IQvOptionsSvcFactory>().DelegateTo(
        [](TContainer& c) {
            return std::make_shared<TQvOptionsSvcFactory>(c.Resolve<IQvOptionDir>(), c, [&c] {
                const auto context = Context(c);
                return context ? context->GetDatasetId() : QUuid();
            });
        });
    container.RegisterType<TQvCommandLineOptions>().Implements<IQvOptionsCommandLine>().DelegateTo(
        [] { return std::make_shared<TQvCommandLineOptions>(); });
    container.RegisterType<TQvOptions>()
        .Implements<IQvOptions>(QStringLiteral("BaseOptions"))
        .AsSingleton()
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TQvOptions>(c.Resolve<IQvOptionsSvcFactory>());
        });
    // This name and "otData" below must match the ones TQvOptionsSvcFactory::GetInstance resolves.
    container.RegisterType<TDbUserOptionsSvc>()
        .Implements<IOptionsSvc>(QStringLiteral("otQvUser"))
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TDbUserOptionsSvc>(c.Resolve<IDataOptionsDS>(), [&c] {
                const auto context = Context(c);
                // There is no fallback id for a user, so a missing context raises. That happens on
                // a read or write, not when the service is built.
                if (!context)
                    throw EQvException(QStringLiteral("No user is logged in"));
                return context->GetLoggedInUserId();
            });
        });
    container.RegisterType<TDbOptionsSvc>()
        .Implements<IOptionsSvc>(QStringLiteral("otData"))
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TDbOptionsSvc>(c.Resolve<IDataOptionsDS>());
        });
    container.RegisterType<TQvOptionsLocationHistory>()
        .Implements<IQvOptionsLocationHistory>()
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TQvOptionsLocationHistory>(c.Resolve<IQvOptions>());
        });
}
