#pragma once

// The ledger data module: one shared table-access object per ledger table of the open dataset,
// created together and freed together. Older code reaches the ledger tables through it.

#include "accounting/PAccOptD.h"
#include "accounting/PAccSubD.h"
#include "accounting/PAccountD.h"
#include "accounting/PCategoryD.h"
#include "accounting/PDisGSTD.h"
#include "accounting/PDissectD.h"
#include "accounting/PNotesD.h"
#include "accounting/PPhysicalD.h"
#include "accounting/PTransD.h"
#include "accounting/trading/POpenItemPeriodD.h"

#include <memory>

class TdmQvData
{
public:
    // The ledger of the dataset on aDatabase, whose tables lie in aDataDir (its alias aAlias);
    // a blank alias is the database's own, a blank folder the open session's.
    TdmQvData(const QString& aAlias, const QString& aDataDir, TDbDatabase* aDatabase);
    static std::unique_ptr<TdmQvData> CreateForAlias(const QString& aAlias, const QString& aDataDir,
                                                     TDbDatabase* aDatabase);
    ~TdmQvData();
    TdmQvData(const TdmQvData&) = delete;
    TdmQvData& operator=(const TdmQvData&) = delete;

    const QString& DBAlias() const { return fDBAlias; }
    // Always with a trailing separator.
    const QString& DataDir() const { return fDataDir; }

    TAccount_D& Acct() const { return *FAcct; }
    // The periods of every account, with the month roll of the open-item accounts.
    TOpenItemPeriod_D& AcctPeriod() const { return *FAcctPeriod; }
    TAccountOption_D& AcctOption() const { return *FAcctOption; }
    TSubAccount_D& SubAccount() const { return *FSubAcct; }
    // The categories and their sub-categories, read only.
    TCategoryD& Category() const { return *FCategory; }
    TTrans_D& Transact() const { return *FTrans; }
    TDissect_D& Dissect() const { return *FDissect; }
    TDissectGST_D& DissGST() const { return *FDissGST; }
    TPhysical_D& TransactPhysical() const { return *FTransPhysic; }
    TPhysicalMovement_D& PhysicMovement() const { return *FPhysicMovement; }
    TNotes_D& Notes() const { return *FNotes; }

private:
    QString FilePath(const QString& aFileName) const;

    QString fDBAlias;
    QString fDataDir;
    std::unique_ptr<TAccount_D> FAcct;
    std::unique_ptr<TOpenItemPeriod_D> FAcctPeriod;
    std::unique_ptr<TAccountOption_D> FAcctOption;
    std::unique_ptr<TSubAccount_D> FSubAcct;
    std::unique_ptr<TCategoryD> FCategory;
    std::unique_ptr<TTrans_D> FTrans;
    std::unique_ptr<TDissect_D> FDissect;
    std::unique_ptr<TDissectGST_D> FDissGST;
    std::unique_ptr<TPhysical_D> FTransPhysic;
    std::unique_ptr<TPhysicalMovement_D> FPhysicMovement;
    std::unique_ptr<TNotes_D> FNotes;
};

// The ledger data module of the open dataset; null while none is open. The session's open makes
// it and its close frees it.
extern std::unique_ptr<TdmQvData> gQvDataAccess;
