#include "core/startup/AAppInitBase.h"

#include "core/base/MvWin32.h"
#include "core/options/QvOptionsCommandLine.h"
#include "core/options/QvProductNames.h"
#include "core/startup/ACrashReportSettings.h"
#include "database/access/MvDB.h"
#include "platform/os/UserRegistry.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <vector>

namespace {

const QString MigratedValue = QStringLiteral("Migrated");

QString SubKey(const QString& key, const QString& name)
{
    return key + u'\\' + name;
}

// A key's values and sub-keys, read whole before anything is written, so that a target inside
// its own source cannot feed the copy.
struct TKeySnapshot
{
    QString Name;
    std::vector<std::pair<QString, QVariant>> Values;
    std::vector<TKeySnapshot> SubKeys;
};

TKeySnapshot ReadTree(const QvOs::TUserRegistry& registry, const QString& key, const QString& name)
{
    TKeySnapshot snapshot;
    snapshot.Name = name;
    for (const QString& valueName : registry.GetValueNames(key))
        if (auto value = registry.ReadValue(key, valueName))
            snapshot.Values.emplace_back(valueName, *value);
    for (const QString& subKey : registry.GetKeyNames(key))
        snapshot.SubKeys.push_back(ReadTree(registry, SubKey(key, subKey), subKey));
    return snapshot;
}

bool WriteValue(QvOs::TUserRegistry& registry, const QString& key, const QString& name,
                const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return registry.WriteBool(key, name, value.toBool());
    case QMetaType::LongLong:
    case QMetaType::Int:
        return registry.WriteInteger(key, name, value.toLongLong());
    case QMetaType::QByteArray:
        return registry.WriteBinary(key, name, value.toByteArray());
    default:
        return registry.WriteString(key, name, value.toString());
    }
}

bool WriteTree(QvOs::TUserRegistry& registry, const QString& key, const TKeySnapshot& snapshot)
{
    if (!registry.CreateKey(key))
        return false;
    for (const auto& [name, value] : snapshot.Values)
        if (!WriteValue(registry, key, name, value))
            return false;
    for (const TKeySnapshot& subKey : snapshot.SubKeys)
        if (!WriteTree(registry, SubKey(key, subKey.Name), subKey))
            return false;
    return true;
}

} // namespace

TAppStartupState& AppStartupState()
{
    static TAppStartupState state;
    return state;
}

std::unique_ptr<IAppSession>& AppSession()
{
    static std::unique_ptr<IAppSession> session;
    return session;
}

TWindowsFacts RunningWindowsFacts()
{
    return TWindowsFacts();
}

bool DecideDXMultiThreading(const QStringList& commandLine, const TWindowsFacts& facts)
{
    const bool windows8x64 = facts.ReportedMajorVersion < 10 && facts.Windows8OrLater && facts.X64;
    return !windows8x64 && !FindCmdLineSwitch(commandLine, QStringLiteral("NODXMULTI"));
}

bool TAppInitBase::Init()
{
    ApplyCrashReportSettings();
    const std::shared_ptr<IQvAppFont> font = AppFont();
    font->InitAppFonts();
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QFont appFont = QGuiApplication::font();
        font->SetFontNameAndSize(appFont);
        QGuiApplication::setFont(appFont);
    }
    AppStartupState().NegativeCurrencyFormat = 0; // ($1)
    const QStringList commandLine =
        QCoreApplication::instance() ? ProgramCommandLine() : QStringList();
    AppStartupState().DXMultiThreading = DecideDXMultiThreading(commandLine, RunningWindowsFacts());
    AppStartupState().HelpFile = GetHelpFile();
    return true;
}

void InitDataAccessTemplates()
{
    SetDataAccessTemplateDir(TMvWinPath::GetTemplateDir());
    TDataAccess::SetCommonCreateCallback(ApplyUacSecurityToNewTable);
}

void ApplyUacSecurityToNewTable(TDbTable& table)
{
    if (IUacTableSecurity* manager = UacManager())
        manager->ApplyCurrentSecurityToTable(table.TableName(), table);
}

bool CreateAppSession(std::unique_ptr<IAppSession>& session)
{
    const TDbServerMode serverMode = ReadStartupSwitches(IsLiveMode());
    session = AppSessionFactory()(serverMode);
    return true;
}

void FreeAppSession(std::unique_ptr<IAppSession>& session)
{
    session.reset();
}

const QList<TLegacyRegistryKey>& LegacyProductKeys()
{
    static const QList<TLegacyRegistryKey> keys = {
        {QStringLiteral("Quorvel Financial"), QStringLiteral("Financial")},
        {QStringLiteral("Quorvel Budgets"), QStringLiteral("Budgets")},
        {QStringLiteral("Quorvel Mapping"), QStringLiteral("Mapping")},
        {QStringLiteral("Quorvel Payroll"), QStringLiteral("Payroll")},
        {QStringLiteral("Quorvel Weather"), QStringLiteral("Weather")},
        {QStringLiteral("Quorvel Livestock"), QStringLiteral("Livestock")},
    };
    return keys;
}

const TLegacyRegistryKey& LegacyCroppingKey()
{
    static const TLegacyRegistryKey key = {QStringLiteral("Quorvel Cropping"),
                                           QStringLiteral("Cropping")};
    return key;
}

void MigrateLegacyRegistrySettings()
{
    const QvOs::TUserRegistry registry;
    const QString product = GetProductRegistryKey();
    if (registry.KeyExists(product) && registry.ReadBool(product, MigratedValue, false))
        return;
    for (const TLegacyRegistryKey& key : LegacyProductKeys())
        CopyRegistryKey(SubKey(GetRegistryRootKey(), key.Source), SubKey(product, key.Target),
                        false);
    CopyRegistryKey(SubKey(GetLivestockFormStatesRegistryKey(), QStringLiteral("WeatherMain")),
                    SubKey(GetWeatherFormStatesRegistryKey(), QStringLiteral("WeatherMain")), true);
    CopyRegistryKey(SubKey(GetRegistryRootKey(), LegacyCroppingKey().Source),
                    SubKey(product, LegacyCroppingKey().Target), false);
    DeleteCropActivityGridStates();
    QvOs::TUserRegistry writer;
    if (writer.KeyExists(product))
        writer.WriteBool(product, MigratedValue, true);
}

void CopyRegistryKey(const QString& source, const QString& target, bool deleteSource)
{
    QvOs::TUserRegistry registry;
    if (!registry.KeyExists(source))
        return;
    const TKeySnapshot tree = ReadTree(registry, source, QString());
    if (!WriteTree(registry, target, tree))
        return;
    if (deleteSource)
        registry.DeleteKey(source);
}

void DeleteCropActivityGridStates()
{
    QvOs::TUserRegistry registry;
    const QString grids = GetCroppingGridsRegistryKey();
    if (!registry.KeyExists(grids))
        return;
    for (const QString& name : registry.GetKeyNames(grids)) {
        const QString upper = name.toUpper();
        if (upper.startsWith(QLatin1String("TFRMCROPACTIVITYHISTORY")) ||
            upper.startsWith(QLatin1String("TFRMCROPACTIVITYTODOLIST")))
            registry.DeleteKey(SubKey(grids, name));
    }
}
