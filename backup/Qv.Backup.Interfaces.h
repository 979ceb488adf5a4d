#pragma once

// The vocabulary of backing up and restoring a dataset, and the services the controllers, the
// restore points and the backup form work through. Every service is held by shared_ptr and used
// only through its interface.

#include "datasets/Qv.BackupRestore.Intf.h"

#include <QFlags>
#include <QString>
#include <functional>
#include <memory>

class IQvVersion;
class QDateTime;

// The state a progress report carries.
enum TBackupStageType {
    bstNone,
    bstError,
    bstInit,
    bstProgress,
    bstCancelling,
    bstReverting,
    bstFinalising,
    bstFinished,
    bstLargeFile
};

enum TQvBackupOption {
    qvboMappingIncImg = 0x1 // include mapping images
};
Q_DECLARE_FLAGS(TQvBackupOptions, TQvBackupOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TQvBackupOptions)

enum TQvRestoreType { rtDesktop, rtLive, rtExampleData };

// Called on the worker's thread with the total (always 100), the position (the percentage done,
// rounded half to even) and the stage; setting aCancel asks the run to stop.
using TQvBackupProgress =
    std::function<void(int aTotal, int aPosition, TBackupStageType aStage, bool& aCancel)>;

class IBackupRestoreErrorList
{
public:
    virtual ~IBackupRestoreErrorList() = default;
    // The text at a position counted from 0.
    virtual QString Errors(int aIndex) const = 0;
    // Appends a text and returns its position.
    virtual int AddError(const QString& aError) = 0;
    virtual int Count() const = 0;
    virtual bool HasErrors() const = 0;
};

using TBackupErrorListPtr = std::shared_ptr<IBackupRestoreErrorList>;

class IBackup
{
public:
    virtual ~IBackup() = default;
    // Writes the folder aSource into the new archive aTarget with aDescription as its comment.
    // True when the run recorded no error; aErrors receives the run's list whenever the archive
    // was started. Raises EQvException when aSource is no folder.
    virtual bool Backup(const QString& aSource, const QString& aTarget, const QString& aDescription,
                        TQvBackupOptions aOptions, TBackupErrorListPtr& aErrors,
                        const TQvBackupProgress& aProgress) = 0;
};

class IRestore
{
public:
    virtual ~IRestore() = default;
    // Extracts every entry of the archive aSource into the folder aTarget. True when no error was
    // recorded; aErrors receives the list.
    virtual bool Restore(const QString& aSource, const QString& aTarget,
                         TBackupErrorListPtr& aErrors, const TQvBackupProgress& aProgress) = 0;
    // The archive's comment. Raises EQvException when the file is missing.
    virtual QString BackupDescription(const QString& aSource) = 0;
};

class IBackupVerify
{
public:
    virtual ~IBackupVerify() = default;
    // Tests every entry of aSource; one message per bad entry. aProgress may be empty.
    virtual bool Verify(const QString& aSource, TBackupErrorListPtr& aErrors,
                        const TQvBackupProgress& aProgress) = 0;
};

class IBackupFilenameGenerator
{
public:
    virtual ~IBackupFilenameGenerator() = default;
    // The file name (no folder) of a new archive. A null version gives no version tag; an invalid
    // time stands for the present local time.
    virtual QString GetFilename(const std::shared_ptr<IQvVersion>& aVersion,
                                const QDateTime& aDateTime) = 0;
    virtual QString GetFilename(const std::shared_ptr<IQvVersion>& aVersion) = 0;
    // "_v" and the data version's letters and digits ("_v118" for 11.8).
    virtual QString GetVersionTag(const std::shared_ptr<IQvVersion>& aVersion) = 0;
};

class IBackupRestorePoint
{
public:
    virtual ~IBackupRestorePoint() = default;
    // Copies the folder aTarget into a new restore point; aErrors is cleared first and receives a
    // list when something failed.
    virtual bool NewRestorePoint(const QString& aTarget, TBackupErrorListPtr& aErrors,
                                 bool aForce) = 0;
    // Copies this object's restore point back into aTarget.
    virtual bool RevertToRestorePoint(const QString& aTarget) = 0;
    // Copies the restore point's image files that aDestinationPath lacks.
    virtual bool CopyRestorePointImagesToFolder(const QString& aDestinationPath) = 0;
};

// Asked before a controller starts; false stops it.
using TBackupBeforeStart = std::function<bool(TBackupRestore)>;

class IBackupController
{
public:
    virtual ~IBackupController() = default;
    virtual bool Execute(const TBackupBeforeStart& aOnBeforeStart) = 0;
};

class IRestoreController : public IBackupController
{
public:
    virtual TQvRestoreType RestoreType() const = 0;
};
