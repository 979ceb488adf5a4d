#include "upgrade/pipeline/Qv.DataUpgrade.Registry.h"

#include "core/base/Qv.Version.h"
#include "platform/ioc/IocContainer.h"

#include <map>

namespace {

std::shared_ptr<IQvVersion> VersionBound(const QString& aText)
{
    if (aText.trimmed().isEmpty())
        return nullptr;
    const std::shared_ptr<IVersion> parsed = TVersion::Parse(aText.trimmed());
    return std::make_shared<TQvVersion>(parsed->GetMajor(), parsed->GetMinor(),
                                        parsed->GetRevision(), parsed->GetBuild());
}

std::map<TQvDataUpgradeStage, std::vector<TQvDataUpgradeRegisteredItem>>& Stages()
{
    static std::map<TQvDataUpgradeStage, std::vector<TQvDataUpgradeRegisteredItem>> stages;
    return stages;
}

} // namespace

TQvDataUpgradeRegisteredItem::TQvDataUpgradeRegisteredItem(std::type_index aType, QString aName,
                                                           const QString& aFrom,
                                                           const QString& aTarget, TMake aMake)
    : Type(aType)
    , Name(std::move(aName))
    , VersionFrom(VersionBound(aFrom))
    , TargetVersion(VersionBound(aTarget))
    , Make(std::move(aMake))
{}

const std::vector<TQvDataUpgradeRegisteredItem>&
TQvDataUpgradeRegistry::ItemsForStage(TQvDataUpgradeStage aStage)
{
    static const std::vector<TQvDataUpgradeRegisteredItem> none;
    const auto found = Stages().find(aStage);
    return found == Stages().end() ? none : found->second;
}

int TQvDataUpgradeRegistry::UpgradeItemCountForStage(TQvDataUpgradeStage aStage)
{
    return static_cast<int>(ItemsForStage(aStage).size());
}

void TQvDataUpgradeRegistry::Clear()
{
    Stages().clear();
}

void TQvDataUpgradeRegistry::Add(TQvDataUpgradeStage aStage, TQvDataUpgradeRegisteredItem aItem)
{
    Stages()[aStage].push_back(std::move(aItem));
}

QString DataUpgradeStepServiceName(std::type_index aType)
{
    return QString::fromLatin1(aType.name());
}

void TQvDataUpgradeItemRegistration::Load(TContainer& container)
{
    for (const TQvDataUpgradeStage stage :
         {TQvDataUpgradeStage::dusNone, TQvDataUpgradeStage::dusPreDbMigration,
          TQvDataUpgradeStage::dusPostDbMigration})
        for (const TQvDataUpgradeRegisteredItem& entry :
             TQvDataUpgradeRegistry::ItemsForStage(stage))
            container.RegisterType<TQvDataUpgradeItem>()
                .Implements<TQvDataUpgradeItem>(DataUpgradeStepServiceName(entry.Type))
                .AsTransient()
                .DelegateTo([make = entry.Make](TContainer& c) {
                    return std::shared_ptr<TQvDataUpgradeItem>(make(c));
                });
}
