#include "core/options/QvProductNames.h"

#include "core/app/Qv.Service.ActiveModuleProvider.h"
#include "core/base/AVersionInfoP.h"
#include "platform/ioc/ServiceLocator.h"
#include "platform/os/KnownFolders.h"
#include "platform/os/UserRegistry.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutex>

namespace {

QMutex StateLock;
TQvProductNameProvider::TActiveModule ActiveModuleSource;

const char* const ModuleNames[] = {"Suite",   "Financial", "Harrow Field", "Livestock", "Mapping",
                                   "Weather", "Cropping",  "Grazing",      "Ostrel",    "Payroll"};

// Empty in this version.
const QString BetaMarker;

QString Join(std::initializer_list<QString> parts)
{
    QStringList list(parts);
    return list.join(u'\\');
}

} // namespace

QString QuorvelModuleName(TQuorvelModules module)
{
    return QString::fromLatin1(ModuleNames[static_cast<int>(module)]);
}

TQvProductNameProvider::TQvProductNameProvider(TActiveModule activeModule)
    : FActiveModule(std::move(activeModule))
{}

QString TQvProductNameProvider::ActiveModuleName(TModuleNameAttrs aNameAttrs) const
{
    const TQuorvelModules module = FActiveModule ? FActiveModule() : DefaultActiveModule();
    QString name =
        module == TQuorvelModules::qmBudget ? GetProgramBaseName() : QuorvelModuleName(module);
    if (aNameAttrs & mnaSuiteName)
        name = GetSuiteName() + u' ' + name;
    if (aNameAttrs & mnaShowBeta)
        name += BetaMarker;
    return name;
}

void TQvProductNameProvider::SetActiveModuleSource(TActiveModule source)
{
    QMutexLocker lock(&StateLock);
    ActiveModuleSource = std::move(source);
}

TQuorvelModules TQvProductNameProvider::DefaultActiveModule()
{
    TActiveModule source;
    {
        QMutexLocker lock(&StateLock);
        source = ActiveModuleSource;
    }
    if (source)
        return source();
    TContainer& container = GlobalContainer();
    if (container.IsBuilt() && container.HasService<IQvActiveModuleProvider>())
        return container.Resolve<IQvActiveModuleProvider>()->ActiveModule();
    return TQuorvelModules::qmOstrel;
}

QString GetActiveModuleTitle()
{
    return TQvProductNameProvider(nullptr).ActiveModuleName(mnaSuiteName | mnaShowBeta);
}

QString GetSuiteName()
{
    return QStringLiteral("Quorvel");
}

QString GetProgramBaseName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString GetProgramMajorVersionText()
{
    return QString::number(GetProgramVersionInfo()->GetMajor());
}

QString GetRegistryRootKey()
{
    return QStringLiteral("Software\\Mor-Vane");
}

QString GetProductRegistryKey()
{
    return Join({GetRegistryRootKey(), GetSuiteName() + GetProgramMajorVersionText()});
}

// clang-format off
QString GetBackupRegistryKey() { return Join({GetProductRegistryKey(), "Backup"}); }
QString GetRestoreRegistryKey() { return Join({GetProductRegistryKey(), "Restore"}); }
QString GetFormStatesRegistryKey() { return Join({GetProductRegistryKey(), "FormStates"}); }
QString GetWarehouseRegistryKey() { return Join({GetProductRegistryKey(), "QvWarehouse"}); }
QString GetCroppingRegistryKey() { return Join({GetProductRegistryKey(), "Cropping"}); }
QString GetCroppingFormStatesRegistryKey() { return Join({GetCroppingRegistryKey(), "FormStates"}); }
QString GetCroppingGridsRegistryKey() { return Join({GetCroppingRegistryKey(), "Grids"}); }
QString GetLivestockRegistryKey() { return Join({GetProductRegistryKey(), "Livestock"}); }
QString GetLivestockFormStatesRegistryKey() { return Join({GetLivestockRegistryKey(), "FormStates"}); }
QString GetLivestockGridsRegistryKey() { return Join({GetLivestockRegistryKey(), "Grids"}); }
QString GetWeatherRegistryKey() { return Join({GetProductRegistryKey(), "Weather"}); }
QString GetWeatherFormStatesRegistryKey() { return Join({GetWeatherRegistryKey(), "FormStates"}); }
// clang-format on

QString MachineRegistryFilePath()
{
    return QvOs::CommonAppDataDir() + QStringLiteral("/MachineRegistry.ini");
}

QString ReadExampleDataWorkDir()
{
    if (!QFileInfo::exists(MachineRegistryFilePath()))
        return QString();
    const QvOs::TUserRegistry machine(MachineRegistryFilePath());
    return machine.ReadString(GetProductRegistryKey(), QStringLiteral("ExampleDataWorkDir"));
}
