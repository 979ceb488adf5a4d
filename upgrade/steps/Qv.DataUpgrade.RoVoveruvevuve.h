#pragma once

// "Add Manage RoVoveruvevuve permission": the dataset takes the program's current access items
// and the administrator roles get access item 91. The 11.8.2 release leaves it out.

#include "upgrade/pipeline/Qv.DataUpgrade.StepSupport.h"

class IQvDataUpgradeTemplateTables;
class IVersion;

class TAddAiTransactionPermission : public TQvDatabaseUpgradeItem
{
public:
    // aProgramVersion: the running program's version.
    TAddAiTransactionPermission(std::shared_ptr<TMainDatabaseFactory> aDatabases,
                                std::shared_ptr<IQvDataUpgradeTemplateTables> aTemplateTables,
                                std::shared_ptr<IVersion> aProgramVersion);
    std::shared_ptr<IQvDataUpgradeResult> DoUpgrade() override;

private:
    std::shared_ptr<IQvDataUpgradeTemplateTables> FTemplateTables;
    std::shared_ptr<IVersion> FProgramVersion;
};
