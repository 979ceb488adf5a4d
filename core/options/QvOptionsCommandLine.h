#pragma once

// The answers of the family's start-up switches. Nothing is kept: every question reads the
// command line afresh. A switch begins with "-" or "\"; an argument that begins with "/" is a
// path (the data location), never a switch. Switches with a value ("mvapi=") begin with "-".

#include <QStringList>
#include <functional>
#include <memory>

class IQvOptionsCommandLine
{
public:
    virtual ~IQvOptionsCommandLine() = default;
    virtual bool GetMultiUserSelection() = 0;
    virtual QString GetLocation() = 0;
    virtual bool GetAllowGadgets() = 0;
    virtual bool GetAllModulesMultiUser() = 0;
    virtual bool GetTestAutomationMode() = 0;
    virtual bool GetEnableReportBuilderEndUserDesigner() = 0;
    virtual bool GetOverrideMorvaneApiUrl() = 0;
    virtual QString GetMorvaneApiUrl() = 0;
};

// The program's command line, the program name first.
using TCommandLine = std::function<QStringList()>;

// The arguments of the running program.
QStringList ProgramCommandLine();

// A switch without a value ("-MUS", "\MUS"), compared without case.
bool FindCmdLineSwitch(const QStringList& commandLine, const QString& name);
// A switch with a value ("-mvapi=address"; a ":" right after the "=" is skipped). The first
// matching argument wins; false when none matches.
bool FindCmdLineSwitchValue(const QStringList& commandLine, const QString& nameWithEquals,
                            QString& value);

class TQvCommandLineOptions : public IQvOptionsCommandLine
{
public:
    // Whether the embedded web-browser runtime is installed; gadgets need it.
    using TBrowserRuntime = std::function<bool()>;

    explicit TQvCommandLineOptions(TCommandLine commandLine = ProgramCommandLine,
                                   TBrowserRuntime browserRuntime = nullptr);

    bool GetMultiUserSelection() override;
    QString GetLocation() override;
    bool GetAllowGadgets() override;
    // A development switch: forces multi-user access to every module.
    bool GetAllModulesMultiUser() override;
    bool GetTestAutomationMode() override;
    bool GetEnableReportBuilderEndUserDesigner() override;
    bool GetOverrideMorvaneApiUrl() override;
    // A development switch: reaches the maker's web API at another address.
    QString GetMorvaneApiUrl() override;

private:
    bool Has(const char* name) const;

    TCommandLine FCommandLine;
    TBrowserRuntime FBrowserRuntime;
};
