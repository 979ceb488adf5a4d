/*
 * Takes the dataset's lock under one fixed name when the lock object is built and gives it back
 * when the object is destroyed, so the hold lasts as long as the object. A refusal throws out of
 * the constructor; the destructor then never runs and nothing is released.
 */
#include "datasets/Qv.Dataset.Lock.h"

#include "core/log/Qv.DatabaseErrorCodes.h"
#include "core/log/Qv.RuntimeErrors.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbLocks.h"

namespace {

TDbLockKind KindOf(bool locked)
{
    return locked ? TDbLockKind::lkOpenExclusive : TDbLockKind::lkOpenShared;
}

} // namespace

QString DatasetOpenRefusedText(const QString& aLabel)
{
    return QStringLiteral("Chosen Data \"%1\" is configured for Multi-user Access, or another "
                          "instance of Quorvel has opened this data.\r\n\r\nChange to "
                          "multi-user mode to open the data, or close the other instance of "
                          "Quorvel.")
        .arg(aLabel);
}

TQvDatasetLock::TQvDatasetLock(TDbDatabase& aDatabase, bool aLocked)
    : fDatabase(aDatabase)
    , fLocked(aLocked)
{
    if (!fDatabase.Locks().TryLock(DatasetLockName, KindOf(fLocked)))
        throw EnxDatabaseError(QStringLiteral("The dataset is in use by another program."),
                               QvDbError::DatasetLocked);
}

TQvDatasetLock::~TQvDatasetLock()
{
    try {
        // The kind given back must be the kind that was taken, which fLocked keeps for this
        // moment. A database that is no longer active is passed over.
        if (fDatabase.Active())
            fDatabase.Locks().Unlock(DatasetLockName, KindOf(fLocked));
    } catch (const std::exception&) {
        // A connection that is already gone has dropped its locks with it.
    }
}
