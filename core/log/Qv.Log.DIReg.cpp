/*
 * Registers recipes rather than objects: the option store is not read until a resolution runs one
 * of the lambdas. Resolving the writer resolves both option objects through the same container,
 * and log calls reach that writer through the resolver set at the end.
 */
#include "core/log/Qv.Log.DIReg.h"

#include "core/base/MvWin32.h"
#include "core/log/Qv.Log.Writer.TextFile.h"
#include "platform/ioc/ServiceLocator.h"

TLogModRegistration::TLogModRegistration(TQvLogOptionReader read, QString logsDir)
    : FRead(std::move(read))
    , FLogsDir(std::move(logsDir))
{}

void TLogModRegistration::Load(TContainer& container)
{
    // The lambdas capture copies, so they stay valid after this module object is gone.
    const TQvLogOptionReader read = FRead;
    const QString logsDir = FLogsDir;
    container.RegisterType<IQvTextLogOptions, TQvTextLogOptions>().AsTransient().DelegateTo(
        [read, logsDir]() {
            auto options = std::make_shared<TQvTextLogOptions>(logsDir);
            if (read)
                options->Load(read);
            QString userName;
            // When the name cannot be had, the file name stays without a prefix.
            if (QvIsRemoteSession() && GetNetworkUserName(userName))
                options->SetUserNamePrefix(true, userName);
            return options;
        });
    container.RegisterType<IQvLogOptions, TQvLogOptions>().AsTransient().DelegateTo([read]() {
        auto options = std::make_shared<TQvLogOptions>();
        if (read)
            options->Load(read);
        return options;
    });
    container.RegisterType<IQvSystemLogWriter, TQvLogWriterTextFile>().AsSingleton().DelegateTo(
        [](TContainer& c) {
            return std::make_shared<TQvLogWriterTextFile>(c.Resolve<IQvLogOptions>(),
                                                          c.Resolve<IQvTextLogOptions>());
        });
}

void TLogModRegistration::UseGlobalContainer()
{
    // The lambda runs at each log call, so setting it resolves nothing yet.
    TQvSystemLog::SetWriterResolver(
        [] { return ServiceLocator().GetService<IQvSystemLogWriter>(); });
}
