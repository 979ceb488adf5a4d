#pragma once

// The cleared transactions of every account and sub-account add up to the balances stored for
// its periods and statements, and no open-item sub-account has an opening balance. The
// accounting model's balance checker does the arithmetic on the checks' connection, read-only;
// its first finding becomes the one error of a run.

#include "upgrade/checks/Qv.Check.IntegrityCheckDb.h"

class IAccountNameLookupService;
class TReconciledBalanceCheck;

class TCheckReconcile : public TDbIntegrityCheck
{
public:
    TCheckReconcile(std::shared_ptr<IIntegrityCheckDatabaseProvider> aDatabaseProvider,
                    std::shared_ptr<IAccountNameLookupService> aAccountNameService);

protected:
    // Runs both passes of the balances and, when they agree, the opening balances; neither
    // stop-on-error nor a stop request cuts the checker short.
    bool ExecuteInternal() override;
    // Every twentieth position.
    void DoProgress(int aCurrent, int aTotal) override;

private:
    void AddBalanceError(const TReconciledBalanceCheck& aChecker);
    void AddOpeningBalanceError(const TReconciledBalanceCheck& aChecker);

    std::shared_ptr<IAccountNameLookupService> fAccountNameService;
};
