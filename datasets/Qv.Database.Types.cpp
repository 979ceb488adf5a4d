#include "datasets/Qv.Database.Types.h"

#include "core/log/Qv.RuntimeErrors.h"
#include "platform/db/DbLocks.h"

#include <QDir>
#include <QFileInfo>

int EngineErrorCode(const std::exception& aError)
{
    if (const auto* database = dynamic_cast<const EnxDatabaseError*>(&aError))
        return database->ErrorCode();
    return 0;
}

bool IsPlainFolderName(const QString& aName)
{
    return !aName.isEmpty() && aName != QLatin1String(".") && aName != QLatin1String("..") &&
           !aName.contains(QLatin1Char('/')) && !aName.contains(QLatin1Char('\\'));
}

TQvExaminedDataset::TQvExaminedDataset(TMvDataBase& aDatabase)
    : fDatabase(aDatabase)
{
    TMvDataBase& db = fDatabase;
    if (db.ServerMode() == TDbServerMode::smEmbedded) {
        const QString folder = db.DataFolder();
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            throw EnxDatabaseError(QStringLiteral("Invalid directory for alias: %1").arg(folder),
                                   QvDbError::MissingFolder);
        // Opening a folder without a dataset file would create one.
        if (!QFileInfo(QDir(folder).filePath(DatasetFileName)).isFile())
            return;
    } else if (!db.Session()->IsAlias(db.AliasName())) {
        throw EnxDatabaseError(QStringLiteral("Unknown alias: %1").arg(db.AliasName()),
                               QvDbError::MissingDatabase);
    }
    // A look reads the file's header and schema; every page is read before it is written.
    const TDbDatabase::TFileCheck check = db.FileCheck();
    db.SetFileCheck(TDbDatabase::TFileCheck::fcHeader);
    try {
        db.Open();
    } catch (...) {
        db.SetFileCheck(check);
        throw;
    }
    db.SetFileCheck(check);
    if (db.Locks().HeldByOther(DatasetLockName, TDbLockKind::lkOpenShared)) {
        db.Close();
        throw EnxDatabaseError(QStringLiteral("The dataset is in use by another program."),
                               QvDbError::DatasetLocked);
    }
    fOpen = true;
}

TQvExaminedDataset::~TQvExaminedDataset()
{
    if (fOpen)
        fDatabase.Close();
}

QStringList TQvExaminedDataset::TableNames()
{
    return fOpen ? fDatabase.GetTableNames() : QStringList();
}

bool TQvExaminedDataset::TableExists(const QString& aTable)
{
    return fOpen && fDatabase.TableExists(aTable);
}
