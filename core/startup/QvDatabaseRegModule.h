#pragma once

// Registers the database providers: how services obtain the open dataset's database, a
// database on a pooled session for another thread, a query on the main database, and the main
// database itself.

#include "core/app/Qv.Ioc.h"

#include <functional>

class TMvDataBase;

// Gives the database that work on the calling thread uses: the data upgrade's while an upgrade
// runs, else the thread's pooled database (null while no dataset is open).
class TMainDatabaseFactory
{
public:
    explicit TMainDatabaseFactory(std::function<TMvDataBase*()> aPoolDatabase);
    TMvDataBase* operator()() const;

private:
    std::function<TMvDataBase*()> fPoolDatabase;
};

class TQvDatabaseRegistrationModule : public TRegistrationModule
{
public:
    void Load(TContainer& container) override;
};
