/*
 * Makes a complete set of books under a hidden name and renames it to its final one as the last
 * step. BuildSampleDataset decides whether there is anything to build and creates the schema, then
 * has FillSampleDataset write the ledger and the identity into the open database. The database has
 * to be filled and closed before the rename.
 */
#include "testing/ledger/QvSampleDataset.h"

#include "core/base/AVersionInfoP.h"
#include "core/base/MvExcept.h"
#include "core/base/MvWin32.h"
#include "database/access/ADatabaseProvider.h"
#include "datasets/Qv.DataIdent.h"
#include "platform/db/DbDatabase.h"
#include "platform/os/KnownFolders.h"
#include "testing/ledger/QvLedgerFixture.h"

#include <QDir>
#include <QFileInfo>

QString SampleDatasetLocation()
{
    return TMvWinPath::GetLocalProductDir() + QStringLiteral("/Data");
}

void FillSampleDataset(TDbDatabase& aDb, const QString& aTemplateFolder, TSampleCountry aCountry)
{
    OpenLedgerFixtureYear(aDb, BuildLedgerFixture(aDb, aTemplateFolder, false));
    const bool australia = aCountry == TSampleCountry::Australia;
    TDataIdentification identity;
    identity.SetNames(australia ? SampleCompanyNameAustralia : SampleCompanyName,
                      QStringLiteral("Sample set of books"));
    identity.SetCountryCode(australia ? 61 : 64);
    identity.SetCountryLocale(australia ? QStringLiteral("en-AU") : QStringLiteral("en-NZ"));
    // The books' year runs from April in either country.
    identity.SetBusinessPeriod(apAprMar);
    identity.SetCreateVersion(GetProgramVersionInfo()->GetDataVersion());
    if (identity.InitialiseDBTables(&aDb) != didrOk)
        throw EMvException(QStringLiteral("The sample's identity cannot be written"));
}

bool BuildSampleDataset(const QString& aLocation, const QString& aTemplateFolder,
                        TSampleCountry aCountry, const QString& aAlias)
{
    const QDir location(aLocation);
    const QString folder = location.filePath(aAlias);
    // The dataset file marks an existing sample, not the folder, so the call ends here with false
    // before it has changed anything.
    if (QFileInfo::exists(QDir(folder).filePath(DatasetFileName)))
        return false;
    // An existing but empty folder passes and is replaced at the end.
    if (QFileInfo::exists(folder) && !QDir(folder).isEmpty())
        throw EMvException(
            QStringLiteral("%1 holds other files: the sample set of books is not made there")
                .arg(folder));
    // A hidden folder is never listed as a set of books.
    const QString building = location.filePath(QLatin1Char('.') + aAlias);
    // An interrupted build may have left this folder behind; Create has to start without its
    // files.
    QDir(building).removeRecursively();
    if (!QvOs::MakePrivatePath(building))
        throw EMvException(QStringLiteral("The folder %1 cannot be made").arg(building));
    {
        // The block ends the database object before the rename, which on Windows fails while a
        // file in the folder is open.
        TMvDataBase db;
        db.SetAliasPath(building);
        db.Create();
        // What the schema build fills as it goes (the standard palettes) goes into the sample.
        const TUpgradeDatabaseScope filling(db);
        FillSampleDataset(db, aTemplateFolder, aCountry);
        db.Close();
    }
    // QDir::rename does not replace an existing folder, so the one that passed the check above has
    // to go first.
    QDir(folder).removeRecursively();
    if (!QDir().rename(building, folder))
        throw EMvException(QStringLiteral("%1 cannot be moved to %2").arg(building, folder));
    return true;
}
