#pragma once

// The ledger data module: one shared table-access object per ledger table of the open dataset,
// created together and freed together. Older code reaches the ledger tables through it.

#include "accounting/PDissectD.h"
#include "accounting/PNotesD.h"
#include "accounting/PPhysicalD.h"
#include "accounting/PTransD.h"

#include <memory>

class TdmQvData
{
public:
    // The ledger of the dataset on aDatabase, whose tables lie in aDataDir (its alias aAlias).
    TdmQvData(const QString& aAlias, const QString& aDataDir, TDbDatabase* aDatabase);
    static std::unique_ptr<TdmQvData> CreateForAlias(const QString& aAlias, const QString& aDataDir,
                                                     TDbDatabase* aDatabase);
    ~TdmQvData();
    TdmQvData(const TdmQvData&) = delete;
    TdmQvData& operator=(const TdmQvData&) = delete;

    const QString& DBAlias() const { return fDBAlias; }
    // Always with a trailing separator.
    const QString& DataDir() const { return fDataDir; }

    // The open-item account periods are not built yet: no object stands behind them.
    TTrans_D& Transact() const { return *FTrans; }
    TDissect_D& Dissect() const { return *FDissect; }
    TPhysical_D& TransactPhysical() const { return *FTransPhysic; }
    TPhysicalMovement_D& PhysicMovement() const { return *FPhysicMovement; }
    TNotes_D& Notes() const { return *FNotes; }

private:
    QString FilePath(const QString& aFileName) const;

    QString fDBAlias;
    QString fDataDir;
    std::unique_ptr<TTrans_D> FTrans;
    std::unique_ptr<TDissect_D> FDissect;
    std::unique_ptr<TPhysical_D> FTransPhysic;
    std::unique_ptr<TPhysicalMovement_D> FPhysicMovement;
    std::unique_ptr<TNotes_D> FNotes;
};
