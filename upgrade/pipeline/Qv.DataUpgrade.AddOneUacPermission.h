#pragma once

// Gives one access item to one role, once.

#include "upgrade/pipeline/Qv.DataUpgrade.Interfaces.h"

#include <memory>

class TMvDataBase;

class TAddOneUacPermission : public IAddOneUacPermission
{
public:
    // The connection stays the caller's.
    TAddOneUacPermission(TMvDataBase& aDb, std::shared_ptr<IQvUpgradeLogger> aLogger);

    bool AddOneUACPermission(int aRoleId, int aAccessItemId, int aAccessTypes) override;

private:
    TMvDataBase& FDb;
    std::shared_ptr<IQvUpgradeLogger> FLogger;
};
