/*
 * Decides once, when the mode object is built, whether the program works hosted, and derives the
 * company code that hosted datasets are matched against. The settings read from the machine
 * registry file supply the domain, an optional fixed company code and the servers. User name and
 * company code are worked out when asked for, and a company code that cannot be found is raised as
 * an exception.
 */
#include "datasets/PLiveD.h"

#include "core/options/QvProductNames.h"
#include "platform/os/SystemInfo.h"
#include "platform/os/UserRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

const QStringList HostedDomains{QStringLiteral("QVLIVE"), QStringLiteral("QVLTEST")};
const QStringList HostedAdministrators{QStringLiteral("live_admin"),
                                       QStringLiteral("Administrator")};

// The program's own name, without folder or ".exe".
bool IsExportProgram(const QStringList& commandLine)
{
    QString name = commandLine.isEmpty() ? QString() : QFileInfo(commandLine.first()).fileName();
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return name.compare(QLatin1String("Ostrel"), Qt::CaseInsensitive) == 0;
}

} // namespace

// Without the registry file the defaults are returned, whose missing domain means that nothing is
// hosted.
TQvLiveSettings TQvLiveSettings::Read()
{
    TQvLiveSettings settings;
    if (!QFileInfo::exists(MachineRegistryFilePath()))
        return settings;
    const QvOs::TUserRegistry machine(MachineRegistryFilePath());
    const QString key = GetProductRegistryKey() + QStringLiteral("\\Hosted");
    // A value that is present but empty still sets the optional, which is not the same as no
    // value: the constructor gives up early only for the latter.
    if (const auto domain = machine.ReadValue(key, QStringLiteral("LogonDomain")))
        settings.LogonDomain = domain->toString();
    settings.CompanyCode = machine.ReadString(key, QStringLiteral("CompanyCode")).trimmed();
    // Blank entries are skipped: "a; ;b" gives the servers "a" and "b".
    for (const QString& server :
         machine.ReadString(key, QStringLiteral("Servers")).split(QLatin1Char(';')))
        if (!server.trimmed().isEmpty())
            settings.Servers << server.trimmed();
    return settings;
}

TQuorvelLiveMode::TQuorvelLiveMode(TQvLiveSettings settings, const TCommandLine& commandLine,
                                   TUserNameSource userName)
    : fNetworkLogonDomainName(std::move(settings.LogonDomain))
    , fCompanyCode(settings.CompanyCode.toLower())
    , fUserName(userName ? std::move(userName) : TUserNameSource(QvOs::UserName))
{
    if (!fNetworkLogonDomainName)
        return;
    const QStringList args = commandLine();
    fLiveMode =
        HostedDomain() || (IsExportProgram(args) && FindCmdLineSwitch(args, QStringLiteral("LV")));
}

bool TQuorvelLiveMode::HostedDomain() const
{
    return fNetworkLogonDomainName &&
           HostedDomains.contains(fNetworkLogonDomainName->trimmed(), Qt::CaseInsensitive);
}

QString TQuorvelLiveMode::GetNetUserName()
{
    // A blank name is not kept as the answer, so the source is asked again on the next call.
    if (fNetworkUserName.trimmed().isEmpty())
        fNetworkUserName = fUserName();
    return fNetworkUserName;
}

QString TQuorvelLiveMode::GetCompanyCode()
{
    // The configured code wins before hosted working is even considered, so it also answers in a
    // program that is not live.
    if (!fCompanyCode.isEmpty())
        return fCompanyCode;
    // Outside hosted working a user's name says nothing about a company.
    if (!fLiveMode)
        throw EQvLiveCompanyCodeNotFound(QStringLiteral("Network user name is missing the dash."));
    const QString user = GetNetUserName();
    // "abcde-jo" has its dash at 5 and gives "abcde"; "abcd-jo" has it at 4 and gives no code, and
    // neither does a name without a dash (-1).
    const qsizetype dash = user.indexOf(QLatin1Char('-'));
    // A code of at least five characters before the dash.
    if (dash >= 5)
        return user.left(dash).toLower();
    if (HostedAdministrators.contains(user, Qt::CaseInsensitive) && HostedDomain())
        return QStringLiteral("zentu");
    throw EQvLiveCompanyCodeNotFound(QStringLiteral("Network user name is missing the dash."));
}

bool TQuorvelLiveMode::ValidLiveDirectory(const QString& aDir)
{
    // Only the start of the text is judged, with either kind of slash; whether the folder exists
    // is not asked.
    const bool unc = aDir.startsWith(QLatin1String("\\\\")) || aDir.startsWith(QLatin1String("//"));
    return unc || aDir.left(2).compare(QLatin1String("H:"), Qt::CaseInsensitive) == 0;
}

TQuorvelLive::TQuorvelLive(std::shared_ptr<IQuorvelLiveMode> liveMode, QStringList servers)
    : FQuorvelLiveMode(std::move(liveMode))
    , FServers(std::move(servers))
{}

bool TQuorvelLive::AliasIsPermitted(const QString& aAliasPath)
{
    // Cleaning resolves ".." before the parts are counted, so "H:\abcde\x\..\books" is judged as
    // "H:/abcde/books".
    QString path =
        QDir::cleanPath(QString(aAliasPath).replace(QLatin1Char('\\'), QLatin1Char('/')));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return false;
    // The last part is the alias's own folder and the one before it must be the company's: "abcde"
    // in the example above. GetCompanyCode may raise here.
    return parts[parts.size() - 2].compare(GetCompanyCode(), Qt::CaseInsensitive) == 0;
}
