#pragma once

// Registers the database providers: how services obtain the open dataset's database, a
// database on a pooled session for another thread, a query on the main database, and the main
// database itself.

#include "core/app/Qv.Ioc.h"

class TMvDataBase;

// Gives the open dataset's main database (null before a dataset is opened).
class TMainDatabaseFactory
{
public:
    TMvDataBase* operator()() const;
};

class TQvDatabaseRegistrationModule : public TRegistrationModule
{
public:
    void Load(TContainer& container) override;
};
