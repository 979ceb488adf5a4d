#pragma once

// The links between bank-feed transactions and the dataset's transactions: the amounts of
// linked sides agree, a whole transaction is linked to one bank transaction only, and no
// excluded bank transaction is linked. Four queries on the checks' connection.

#include "upgrade/checks/Qv.Check.IntegrityCheckDb.h"

class TFinFeedRecordsLinked : public TDbIntegrityCheck
{
public:
    using TDbIntegrityCheck::TDbIntegrityCheck;

    // Bank transactions are read in pages of this many.
    static constexpr int PageSize = 1000;

protected:
    // All four tests run to their end, whatever stop-on-error or a stop request say.
    bool ExecuteInternal() override;

private:
    // False when there is no link at all.
    bool CheckWholeTransactionLinks();
    void CheckSplitLinks();
    void CheckManyToOneLinks();
    void CheckExcludedLinks();
};
