#pragma once

// A database provider over a database the test holds.

#include "database/access/ADatabaseProviderI.h"

class TTestDatabaseProvider : public IDatabaseProvider
{
public:
    bool CanAcquireSession() override { return true; }
    TMvDataBase* Database() override { return Db; }
    TMvDataBase* Db = nullptr;
};
