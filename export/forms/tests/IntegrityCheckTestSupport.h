/*
 * Replaces the process-wide container with one that holds an integrity check over records supplied
 * by the test, together with the registrations of its window. The records travel through a
 * function-local static, because the check is registered by type and its constructor takes no
 * arguments.
 */
#pragma once

// The program's integrity-check window in the process's container, over one stand-in check of
// the given records in place of the financial checks.

#include "datasets/Qv.Session.h"
#include "platform/ioc/ServiceLocator.h"
#include "upgrade/checks/Qv.Check.CheckProvider.h"
#include "upgrade/checks/Qv.Check.Register.h"
#include "upgrade/checks/tests/CheckTestSupport.h"
#include "upgrade/ui/Qv.Check.UIRegistration.h"

inline std::vector<TRecordCheck::TRecord>& StandInRecords()
{
    static std::vector<TRecordCheck::TRecord> records;
    return records;
}

class TStandInCheck : public TRecordCheck
{
public:
    TStandInCheck()
        : TRecordCheck(StandInRecords())
    {}
};

inline void RegisterIntegrityCheckWindow(std::vector<TRecordCheck::TRecord> aRecords)
{
    StandInRecords() = std::move(aRecords);
    // Registrations left by an earlier test go with the old container; the new ones have to be in
    // before Build.
    ResetGlobalContainer();
    TContainer& container = GlobalContainer();
    container.RegisterType<IQvDatasetCountry, TQvDatasetCountry>().AsSingleton();
    RegisterIntegrityCheck<TStandInCheck>(container, TQuorvelModules::qmFinancial,
                                          QStringLiteral("Transactions"),
                                          QStringLiteral("Dissections"));
    TQvChecksRegModule().Load(container);
    TIntegrityCheckUIRegistrationModule().Load(container);
    container.Build();
}
