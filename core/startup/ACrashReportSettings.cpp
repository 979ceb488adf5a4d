#include "core/startup/ACrashReportSettings.h"

#include "core/options/QvProductNames.h"
#include "core/startup/AAppStartupServices.h"

namespace {

TCrashReportSettings& Settings()
{
    static TCrashReportSettings settings;
    return settings;
}

} // namespace

TCrashReportSettings BuildCrashReportSettings(const QString& productName, bool hostedMode)
{
    TCrashReportSettings settings;
    settings.Applied = true;
    settings.MessageText = QStringLiteral("%1 has encountered a problem").arg(productName);
    settings.Title = productName;
    settings.ContinueButtonCaption = QStringLiteral("Continue %1").arg(productName);
    settings.RestartButtonCaption = QStringLiteral("Restart %1").arg(productName);
    settings.CloseButtonCaption = QStringLiteral("Close %1").arg(productName);
    settings.SendButtonCaption = QStringLiteral("Send Error Report");
    settings.ViewErrorButtonCaption = QStringLiteral("View Error");
    settings.ShowPrintButton = false;
    settings.OwnerDrawButtons = false;
    settings.SendReportByMail = !hostedMode;
    settings.SaveReportToFile = hostedMode;
    return settings;
}

void ApplyCrashReportSettings()
{
    Settings() = BuildCrashReportSettings(GetActiveModuleTitle(), IsLiveMode());
}

const TCrashReportSettings& CrashReportSettings()
{
    return Settings();
}

void ResetCrashReportSettings()
{
    Settings() = TCrashReportSettings();
}
