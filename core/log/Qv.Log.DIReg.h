#pragma once

// The log's registrations in the container: the two option objects, made anew for each
// resolution and filled from the option store, and the one text-file writer of the process.
// The writer reads its options when it is first resolved, so they hold for the whole run.

#include "core/app/Qv.Ioc.h"
#include "core/log/Qv.Log.Options.h"

class TLogModRegistration : public TRegistrationModule
{
public:
    // The option store's reader and the logs folder come from the layers above the log.
    TLogModRegistration(TQvLogOptionReader read, QString logsDir);

    void Load(TContainer& container) override;

    // Points the system log's front door at the writer of the global container.
    static void UseGlobalContainer();

private:
    TQvLogOptionReader FRead;
    QString FLogsDir;
};
