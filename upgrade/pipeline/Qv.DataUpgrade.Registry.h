#pragma once

// The registry of upgrade steps: each stage's steps in the order they registered (and run),
// with the data versions they apply to. The steps register once, from one explicit list, before
// the container modules load.

#include "core/app/Qv.Ioc.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Types.h"

#include <QString>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

class IQvVersion;
class TContainer;

struct TQvDataUpgradeRegisteredItem
{
    using TMake = std::function<std::unique_ptr<TQvDataUpgradeItem>(TContainer&)>;

    // Blank version texts leave their bound unset; others are parsed as versions ("10.1" is
    // 10.1.0.0) and raise what the parse raises.
    TQvDataUpgradeRegisteredItem(std::type_index aType, QString aName, const QString& aFrom,
                                 const QString& aTarget, TMake aMake);

    std::type_index Type;
    QString Name;
    // Lowest data version the step applies to (inclusive); null when unset.
    std::shared_ptr<IQvVersion> VersionFrom;
    // Data version from which on the step no longer applies (exclusive); null when unset.
    std::shared_ptr<IQvVersion> TargetVersion;
    // Makes the step with the collaborators it needs, resolved from the container.
    TMake Make;
};

class TQvDataUpgradeRegistry
{
public:
    template <class TStep>
    static void RegisterUpgradeItem(const QString& aName, const QString& aFrom,
                                    const QString& aTarget, TQvDataUpgradeStage aStage,
                                    std::function<std::unique_ptr<TStep>(TContainer&)> aMake)
    {
        static_assert(std::is_base_of_v<TQvDataUpgradeItem, TStep>);
        Add(aStage,
            TQvDataUpgradeRegisteredItem(
                typeid(TStep), aName, aFrom, aTarget,
                [make = std::move(aMake)](TContainer& c) -> std::unique_ptr<TQvDataUpgradeItem> {
                    return make(c);
                }));
    }

    // The stage's entries in registration order; empty when the stage has none.
    static const std::vector<TQvDataUpgradeRegisteredItem>&
    ItemsForStage(TQvDataUpgradeStage aStage);
    static int UpgradeItemCountForStage(TQvDataUpgradeStage aStage);
    // Forgets every entry, so that a test can register its own steps.
    static void Clear();

private:
    static void Add(TQvDataUpgradeStage aStage, TQvDataUpgradeRegisteredItem aItem);
};

// Puts every registered step into the container, a new instance for each resolve, under the
// name DataUpgradeStepServiceName gives its class.
class TQvDataUpgradeItemRegistration : public TRegistrationModule
{
public:
    void Load(TContainer& container) override;
};

// The name under which the container holds the step of the given class.
QString DataUpgradeStepServiceName(std::type_index aType);
