#include "datasets/Qv.Dataset.Check.h"

#include "datasets/Qv.Database.Types.h"
#include "datasets/Qv.LegacyDataId.h"

#include <QDir>
#include <QFileInfo>

bool ReadLegacyIdentity(const QString& aLocation, const QString& aAlias,
                        TQvLegacyIdentity& aIdentity)
{
    TQvLegacyDataId legacy;
    if (!legacy.Load(aLocation, aAlias))
        return false;
    aIdentity.Version = legacy.Version();
    aIdentity.CompanyName = legacy.CompanyName();
    aIdentity.ArchiveDate = legacy.ArchiveDate();
    aIdentity.Archived = legacy.Archived();
    return true;
}

bool TQvDatasetCheckEmbedded::IsQuorvelDataset(const QString& aLocation, const QString& aAlias)
{
    if (aAlias.isEmpty())
        return FolderHoldsDataset(aLocation);
    return IsPlainFolderName(aAlias) && FolderHoldsDataset(QDir(aLocation).filePath(aAlias));
}

bool TQvDatasetCheckEmbedded::IsQuorvelDataset(const QString& aFolder, QString& aLocation,
                                               QString& aAlias)
{
    aLocation.clear();
    aAlias.clear();
    if (!FolderHoldsDataset(aFolder))
        return false;
    const QFileInfo folder(QDir::cleanPath(aFolder));
    aLocation = folder.path();
    aAlias = folder.fileName();
    return true;
}

bool TQvDatasetCheckEmbedded::FolderHoldsDataset(const QString& aFolder)
{
    const QDir folder(aFolder);
    if (aFolder.isEmpty() || !folder.exists())
        return false;
    if (QFileInfo(folder.filePath(DatasetFileName)).isFile()) {
        // Looked at read-only, so that nothing in the folder changes.
        try {
            TMvDataBase db(std::make_shared<TDbSession>());
            db.SetDatabaseFile(folder.filePath(DatasetFileName));
            db.SetReadOnly(true);
            db.Open();
            const bool found = db.TableExists(QStringLiteral("Dataset"));
            db.Close();
            if (found)
                return true;
        } catch (const EDbError& e) {
            // A damaged dataset is listed, so that opening it says it is damaged. A file the
            // engine cannot read otherwise holds no dataset; a legacy file may still say so.
            if (e.Code() == DbErrorCode::Damaged)
                return true;
        }
    }
    return QFileInfo(folder.filePath(LegacyIdFileName)).isFile() ||
           QFileInfo(folder.filePath(LegacyIdFileNameAlt)).isFile();
}
