#include "datasets/Qv.Dataset.Check.h"

#include "datasets/Qv.Database.Types.h"
#include "datasets/Qv.Dataset.NewBooks.h"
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

namespace {

enum class TDatasetFileState { dfsNone, dfsDataset, dfsDamaged };

// Looked at read-only, so that nothing in the folder changes.
TDatasetFileState DatasetFileState(const QDir& aFolder, TDbDatabase::TFileCheck aCheck)
{
    if (!QFileInfo(aFolder.filePath(DatasetFileName)).isFile())
        return TDatasetFileState::dfsNone;
    try {
        TMvDataBase db(std::make_shared<TDbSession>());
        db.SetDatabaseFile(aFolder.filePath(DatasetFileName));
        db.SetReadOnly(true);
        db.SetFileCheck(aCheck);
        db.Open();
        const bool found = db.TableExists(QStringLiteral("Dataset"));
        db.Close();
        return found ? TDatasetFileState::dfsDataset : TDatasetFileState::dfsNone;
    } catch (const EDbError& e) {
        // A file the engine cannot read otherwise holds no dataset; a legacy file may still
        // say so.
        return e.Code() == DbErrorCode::Damaged ? TDatasetFileState::dfsDamaged
                                                : TDatasetFileState::dfsNone;
    }
}

} // namespace

bool TQvDatasetCheckEmbedded::FolderHoldsDataset(const QString& aFolder)
{
    const QDir folder(aFolder);
    if (aFolder.isEmpty() || !folder.exists() || HalfMadeSetOfBooks(aFolder))
        return false;
    // A damaged dataset is listed, so that opening it says it is damaged.
    if (DatasetFileState(folder, TDbDatabase::TFileCheck::fcHeader) != TDatasetFileState::dfsNone)
        return true;
    return QFileInfo(folder.filePath(LegacyIdFileName)).isFile() ||
           QFileInfo(folder.filePath(LegacyIdFileNameAlt)).isFile();
}

bool TQvDatasetCheckEmbedded::DatasetFileDamaged(const QString& aFolder)
{
    return !aFolder.isEmpty() &&
           DatasetFileState(QDir(aFolder), TDbDatabase::TFileCheck::fcHeader) ==
               TDatasetFileState::dfsDamaged;
}

bool TQvDatasetCheckEmbedded::DatasetPagesDamaged(const QString& aFolder)
{
    return !aFolder.isEmpty() &&
           DatasetFileState(QDir(aFolder), TDbDatabase::TFileCheck::fcPages) ==
               TDatasetFileState::dfsDamaged;
}
