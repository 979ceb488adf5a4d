#pragma once

// What the legacy upgrade asks of the livestock records: the names of three activity types and
// the repair of the on-feed records. The livestock subsystem stands above the upgrade and
// registers these in the container; a build without it has neither, and a step that needs one
// fails the run rather than leaving old records as they were.

#include "core/base/MvExcept.h"
#include "platform/ioc/ServiceLocator.h"

#include <QString>
#include <memory>

// The activity types whose names the upgrade writes, numbered as the livestock records number
// them.
enum class TLivestockActivityType { atChangePaddock = 12, atShearCrutch = 18, atOpening = 21 };

class ILivestockActivityNames
{
public:
    virtual ~ILivestockActivityNames() = default;
    // The type's display name, as the activity forms show it.
    virtual QString ActivityName(TLivestockActivityType aType) const = 0;
};

class IOnFeedRepairer
{
public:
    virtual ~IOnFeedRepairer() = default;
    // Rewrites the on-feed state of the movement rows of the data-access layer's current
    // database.
    virtual void RepairOnFeedData() = 0;
};

// The registered service; without one, raises "<aServiceName> is not available in this build".
template <class TService>
std::shared_ptr<TService> RequiredLegacyUpgradeService(const QString& aServiceName)
{
    TContainer& container = GlobalContainer();
    if (container.IsBuilt() && container.HasService<TService>())
        return container.Resolve<TService>();
    throw EQvException(QStringLiteral("%1 is not available in this build").arg(aServiceName));
}

inline QString LegacyActivityName(TLivestockActivityType aType)
{
    return RequiredLegacyUpgradeService<ILivestockActivityNames>(
               QStringLiteral("ILivestockActivityNames"))
        ->ActivityName(aType);
}
