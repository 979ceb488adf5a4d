/*
 * Answers questions about start-up switches by searching the argument list afresh on each call.
 * The list and the runtime check are passed in as functions, so the class itself does not depend
 * on the running application. Plain switches match as a whole, value switches by their start.
 */
#include "core/options/QvOptionsCommandLine.h"

#include "core/base/MvString.h"

#include <QCoreApplication>

namespace {

bool IsSwitchChar(QChar c)
{
    return c == u'-' || c == u'\\';
}

} // namespace

QStringList ProgramCommandLine()
{
    return QCoreApplication::arguments();
}

bool FindCmdLineSwitch(const QStringList& commandLine, const QString& name)
{
    // Index 0 is the program itself. Case is ignored and the whole name must match: "-mus" finds
    // MUS, "-mus1" does not.
    for (qsizetype i = 1; i < commandLine.size(); ++i) {
        const QString& arg = commandLine.at(i);
        if (arg.size() > 1 && IsSwitchChar(arg.at(0)) &&
            arg.mid(1).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool FindCmdLineSwitchValue(const QStringList& commandLine, const QString& nameWithEquals,
                            QString& value)
{
    for (qsizetype i = 1; i < commandLine.size(); ++i) {
        const QString& arg = commandLine.at(i);
        // A value switch needs a hyphen; the backslash is not accepted here.
        if (!arg.startsWith(u'-') ||
            arg.mid(1, nameWithEquals.size()).compare(nameWithEquals, Qt::CaseInsensitive) != 0)
            continue;
        // One colon after the equals sign is dropped, so "-mvapi=:abc" and "-mvapi=abc" both give
        // "abc".
        value = arg.mid(1 + nameWithEquals.size());
        if (value.startsWith(u':'))
            value.remove(0, 1);
        return true;
    }
    return false;
}

TQvCommandLineOptions::TQvCommandLineOptions(TCommandLine commandLine,
                                             TBrowserRuntime browserRuntime)
    : FCommandLine(std::move(commandLine))
    , FBrowserRuntime(std::move(browserRuntime))
{}

bool TQvCommandLineOptions::Has(const char* name) const
{
    return FindCmdLineSwitch(FCommandLine(), QLatin1String(name));
}

bool TQvCommandLineOptions::GetMultiUserSelection()
{
    return Has("MUS");
}

QString TQvCommandLineOptions::GetLocation()
{
    const QStringList args = FCommandLine();
    if (args.size() < 2)
        return QString();
    QString first = args.at(1);
    // A leading switch character means there is no location, unless another one or a slash
    // follows: "-x" gives an empty result, while "\\srv\data\" is taken as a path and loses its
    // last backslash.
    if (first.size() >= 1 && IsSwitchChar(first.at(0)) &&
        (first.size() < 2 || !(IsSwitchChar(first.at(1)) || first.at(1) == u'/')))
        return QString();
    if (first.size() > 1 && (first.endsWith(u'/') || first.endsWith(u'\\')))
        first.chop(1);
    return first;
}

bool TQvCommandLineOptions::GetAllowGadgets()
{
    // The switch wins over the runtime check; an empty runtime function also gives false.
    if (Has("NOGT"))
        return false;
    return FBrowserRuntime && FBrowserRuntime();
}

bool TQvCommandLineOptions::GetAllModulesMultiUser()
{
    return Has("MUALL");
}

bool TQvCommandLineOptions::GetTestAutomationMode()
{
    return Has("TAM");
}

bool TQvCommandLineOptions::GetEnableReportBuilderEndUserDesigner()
{
    return Has("RB");
}

bool TQvCommandLineOptions::GetOverrideMorvaneApiUrl()
{
    // A switch given with nothing but spaces as its value does not count as an override.
    return !IsBlank(GetMorvaneApiUrl());
}

QString TQvCommandLineOptions::GetMorvaneApiUrl()
{
    QString value;
    if (!FindCmdLineSwitchValue(FCommandLine(), QStringLiteral("mvapi="), value))
        return QString();
    return value.trimmed();
}
