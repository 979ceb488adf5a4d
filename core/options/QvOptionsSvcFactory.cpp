/*
 * Turns an option type into the back end that keeps it. The database types are resolved by name
 * from the container; the others get a new XML store, pointed at the folder that OptionDir works
 * out. The database services hand each call on to the data source, the per-user one adding the
 * user's id. Hosted mode, dataset and user are asked through functions at the time of the call.
 */
#include "core/options/QvOptionsSvcFactory.h"

#include "core/base/AVersionInfoP.h"
#include "core/options/QvOptionsXml.h"
#include "core/options/QvProductNames.h"
#include "platform/ioc/IocContainer.h"
#include "platform/os/KnownFolders.h"

namespace {

const QString ProductFolder = QStringLiteral("/Morvane/Ostrel/");

QString DataVersionText()
{
    return GetProgramVersionInfo()->ToDataVersionString();
}

} // namespace

TQvOptionDirs::TQvOptionDirs(TLiveMode aQuorvelLiveMode)
    : fQuorvelLive(std::move(aQuorvelLiveMode))
{}

// The base folder decides whether an option is per user or per computer, and the last part which
// program versions share it. Outside hosted mode otUserCommon gives the local folder followed by
// "/Morvane/Ostrel/Common".
QString TQvOptionDirs::OptionDir(TOptionType aOptionType)
{
    const QString major = GetProgramMajorVersionText();
    const QString common = QStringLiteral("Common");
    auto roaming = [] { return QvOs::RoamingAppDataDir() + ProductFolder; };
    auto local = [] { return QvOs::LocalAppDataDir() + ProductFolder; };
    // An unset function counts as not hosted.
    auto hostedOrLocal = [&] { return fQuorvelLive && fQuorvelLive() ? roaming() : local(); };
    switch (aOptionType) {
    case TOptionType::otUser:
        return hostedOrLocal() + major;
    // These two share a folder but not a file: the store of the second type uses another file
    // name.
    case TOptionType::otUserRoaming:
    case TOptionType::otUserRoamingDataSpecific:
        return roaming() + major;
    case TOptionType::otComputer:
        return QvOs::CommonAppDataDir() + ProductFolder + major + u'/';
    case TOptionType::otUserVersion:
        return local() + DataVersionText();
    case TOptionType::otComputerCommon:
        return QvOs::CommonAppDataDir() + ProductFolder + common;
    case TOptionType::otUserRoamingCommon:
        return roaming() + common;
    case TOptionType::otUserCommon:
        return hostedOrLocal() + common;
    case TOptionType::otQvUser:
    case TOptionType::otData:
        break;
    }
    return QString();
}

TDbOptionsSvc::TDbOptionsSvc(std::shared_ptr<IDataOptionsDS> aDataSource)
    : fDataSource(std::move(aDataSource))
{}

QString TDbOptionsSvc::Get(const QString& aSection, const QString& aName,
                           const QString& aDefaultValue, bool)
{
    return fDataSource->ReadOption(aSection, aName, aDefaultValue);
}

bool TDbOptionsSvc::Write(const QString& aSection, const QString& aName, const QString& aValue,
                          bool)
{
    // WriteOption returns nothing, so true means only that it did not raise.
    fDataSource->WriteOption(aSection, aName, aValue);
    return true;
}

TDbUserOptionsSvc::TDbUserOptionsSvc(std::shared_ptr<IDataOptionsDS> aDataSource, TUserId aUserId)
    : fDataSource(std::move(aDataSource))
    , FUserId(std::move(aUserId))
{}

QString TDbUserOptionsSvc::Get(const QString& aSection, const QString& aName,
                               const QString& aDefaultValue, bool)
{
    return fDataSource->ReadOption(aSection, aName, aDefaultValue, FUserId());
}

bool TDbUserOptionsSvc::Write(const QString& aSection, const QString& aName, const QString& aValue,
                              bool)
{
    // The id is asked before the data source is called, so nothing is written when asking for it
    // raises.
    fDataSource->WriteOption(aSection, aName, aValue, FUserId());
    return true;
}

TQvOptionsSvcFactory::TQvOptionsSvcFactory(std::shared_ptr<IQvOptionDir> aQvOptionDir,
                                           TContainer& aContainer, TDatasetId aDatasetId)
    : fDir(std::move(aQvOptionDir))
    , FContainer(aContainer)
    , FDatasetId(std::move(aDatasetId))
{}

IOptionsSvcPtr TQvOptionsSvcFactory::GetInstance(TOptionType aOptionType)
{
    const int ordinal = static_cast<int>(aOptionType);
    // Stops a number cast to the enum, such as 10. A type added to the enum needs OptionTypeCount
    // raised, or it ends here as null.
    if (ordinal < 0 || ordinal >= OptionTypeCount)
        return nullptr;
    switch (aOptionType) {
    case TOptionType::otQvUser:
        return FContainer.Resolve<IOptionsSvc>(QStringLiteral("otQvUser"));
    case TOptionType::otData:
        return FContainer.Resolve<IOptionsSvc>(QStringLiteral("otData"));
    default:
        break;
    }
    std::shared_ptr<TQvOptionsXmlService> store;
    // Passing an id at all makes the store dataset-specific, and the store keeps that id for its
    // whole life.
    if (aOptionType == TOptionType::otUserRoamingDataSpecific)
        store = std::make_shared<TQvOptionsXmlService>(FDatasetId ? FDatasetId() : QUuid());
    else
        store = std::make_shared<TQvOptionsXmlService>();
    store->SetPath(fDir->OptionDir(aOptionType));
    return store;
}
