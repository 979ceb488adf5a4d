/*
 * Creates the table-access objects of one dataset's ledger and frees them in a set order. The
 * constructor settles the alias and the folder first, because the file paths and several of the
 * objects are made from them. The objects share the database passed in, which this class does not
 * own.
 */
#include "accounting/PDataAccessD.h"

#include "datasets/Qv.Session.h"

std::unique_ptr<TdmQvData> gQvDataAccess;

TdmQvData::TdmQvData(const QString& aAlias, const QString& aDataDir, TDbDatabase* aDatabase)
    : fDBAlias(aAlias)
    , fDataDir(aDataDir)
{
    // The database's own alias: any other would have the tables open a second dataset.
    if (fDBAlias.isEmpty() && aDatabase)
        fDBAlias = aDatabase->AliasName();
    // The open session supplies the folder only when the caller gave none; a session in the
    // undefined state is not asked.
    if (TQuorvelSession* session = QvSession();
        fDataDir.isEmpty() && session && session->State() != qvsUndefined)
        fDataDir = session->DataDir();
    // FilePath joins by plain concatenation, so the separator has to be there: "/data/books"
    // becomes "/data/books/" and gives "/data/books/Accper.nx1". An empty folder stays empty, and
    // the paths are then bare file names.
    if (!fDataDir.isEmpty() && !fDataDir.endsWith(QLatin1Char('/')))
        fDataDir += QLatin1Char('/');
    const auto rw = TReadWrite::rwReadWrite;
    FAcct = std::make_unique<TAccount_D>(rw, aDatabase);
    FAcctPeriod = std::make_unique<TOpenItemPeriod_D>(FilePath(QStringLiteral("Accper.nx1")),
                                                      QStringLiteral("KEY1"), rw, aDatabase);
    FAcctOption = std::make_unique<TAccountOption_D>(rw, aDatabase);
    FSubAcct = std::make_unique<TSubAccount_D>(rw, aDatabase);
    FCategory = std::make_unique<TCategoryD>(aDatabase);
    FTrans = std::make_unique<TTrans_D>(fDBAlias, FilePath(QStringLiteral("Transact.nx1")),
                                        QStringLiteral("KEY3"), rw, aDatabase);
    FDissect = std::make_unique<TDissect_D>(fDBAlias, FilePath(QStringLiteral("Dissect.nx1")),
                                            QStringLiteral("KEY1"), rw, aDatabase);
    FDissGST = std::make_unique<TDissectGST_D>(rw, aDatabase);
    FTransPhysic = std::make_unique<TPhysical_D>(fDBAlias, FilePath(QStringLiteral("PhyTrans.nx1")),
                                                 QStringLiteral("KEY1"), rw, aDatabase);
    // Opened read only, unlike the other tables given a mode here.
    FPhysicMovement = std::make_unique<TPhysicalMovement_D>(
        fDBAlias, FilePath(QStringLiteral("MoveType.nx1")), QStringLiteral("Key1"),
        TReadWrite::rwReadOnly, aDatabase);
    // A plain pointer: FPhysicMovement keeps ownership and must outlive FTransPhysic.
    FTransPhysic->SetMovementTypes(FPhysicMovement.get());
    FNotes = std::make_unique<TNotes_D>(fDBAlias, FilePath(QStringLiteral("notes.nx1")),
                                        QStringLiteral("KEY1"), rw, aDatabase);
}

std::unique_ptr<TdmQvData> TdmQvData::CreateForAlias(const QString& aAlias, const QString& aDataDir,
                                                     TDbDatabase* aDatabase)
{
    return std::make_unique<TdmQvData>(aAlias, aDataDir, aDatabase);
}

// Freed in the order the module has always freed them; the physical movements go before the
// movement types they share.
TdmQvData::~TdmQvData()
{
    // Without these resets the members would go in reverse order of declaration, which frees
    // FPhysicMovement while FTransPhysic still points to it.
    FAcctPeriod.reset();
    FTransPhysic.reset();
    FTrans.reset();
    FDissect.reset();
    FDissGST.reset();
    FAcct.reset();
    FAcctOption.reset();
    FSubAcct.reset();
    FCategory.reset();
    FPhysicMovement.reset();
    FNotes.reset();
}

QString TdmQvData::FilePath(const QString& aFileName) const
{
    return fDataDir + aFileName;
}
