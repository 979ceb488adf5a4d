/*
 * Carries out backup, restore and verify over a TQvArchive that lives for one call. Each run makes
 * a new error list, hands it to the caller and fills it from the archive's Failure event;
 * exceptions and failures without an event are added afterwards. Progress passes through one
 * shared adapter, which also carries the caller's wish to cancel back to the archive. Success
 * needs both a good result and an empty list. The run's state is kept in members, so one object
 * serves one run at a time.
 */
#include "backup/Qv.Backup.FlexCompress.h"

#include "backup/Qv.Backup.Archive.h"
#include "backup/Qv.Backup.DatasetContent.h"
#include "backup/Qv.Backup.ErrorList.h"
#include "core/base/MvExcept.h"

#include <QFileInfo>
#include <cmath>

namespace {

// Maps the archive's phases to the stages callers know; a value outside the three counts as
// progress.
TBackupStageType StageOf(TQvArchiveEvents::TPhase aPhase)
{
    switch (aPhase) {
    case TQvArchiveEvents::Start:
        return bstInit;
    case TQvArchiveEvents::Working:
        return bstProgress;
    case TQvArchiveEvents::End:
        return bstFinished;
    }
    return bstProgress;
}

// Reports the archive's progress to the callback, which may ask the archive to stop.
void ConnectProgress(TQvArchive& aArchive, const TQvBackupProgress& aProgress,
                     const std::function<bool()>& aLargeFile = {})
{
    if (!aProgress)
        return;
    // The handler refers to the archive by reference and is kept in that archive's own events; the
    // callbacks are copied, so they may be temporaries.
    aArchive.Events().OverallProgress = [&aArchive, aProgress, aLargeFile](
                                            double aPercent, TQvArchiveEvents::TPhase aPhase) {
        bool cancel = false;
        // While the large-file test holds, its stage replaces whatever the phase would give.
        const TBackupStageType stage = aLargeFile && aLargeFile() ? bstLargeFile : StageOf(aPhase);
        // Rounded to the nearest, ties to even, as the default rounding mode does.
        aProgress(100, int(std::lrint(aPercent)), stage, cancel);
        // The callback only sets a flag; the archive is told to stop after the callback has
        // returned.
        if (cancel)
            aArchive.Cancel();
    };
}

} // namespace

TQvBackupFlexCompress::TQvBackupFlexCompress(std::shared_ptr<TMainDatabaseFactory> aDatabaseFactory)
    : fDatabaseFactory(std::move(aDatabaseFactory))
{}

bool TQvBackupFlexCompress::Backup(const QString& aSource, const QString& aTarget,
                                   const QString& aDescription, TQvBackupOptions aOptions,
                                   TBackupErrorListPtr& aErrors, const TQvBackupProgress& aProgress)
{
    // A missing source folder raises below while aErrors is still null, so callers must test the
    // pointer before reading the list.
    aErrors.reset();
    _options = aOptions;
    _progress = aProgress;
    _errors = std::make_shared<TQvBackupErrorList>();
    _largeFile = false;
    if (!QFileInfo(aSource).isDir())
        throw EQvException(QStringLiteral("Backup source directory does not exist: ") + aSource);

    const bool images = _options.testFlag(qvboMappingIncImg);
    TQvArchive archive(aTarget);
    archive.SetBaseDir(aSource);
    archive.Masks() = TQvArchiveMasks::ForBackup(images);
    archive.SetLevel(TQvCompressionLevel::Max);
    archive.SetMethodChooser(ServiceEntryMethod);
    archive.SetComment(aDescription);
    TQvArchiveEvents& events = archive.Events();
    events.ConfirmFile = [images](const QString& aEntry) {
        return !BackupLeavesOutImage(aEntry, images);
    };
    // Decided anew at each file, so a small file after a large one returns the reports to the
    // normal stage.
    events.FileStart = [this](const QString&, qint64 aSize) {
        _largeFile = aSize > LargeFileBytes;
    };
    // A message "Disk full" with code 3 is recorded as "Backup error. Disk full Error:3".
    events.Failure = [this](const QString& aMessage, int aCode, const QString&) {
        _errors->AddError(QStringLiteral("Backup error. ") + aMessage + QStringLiteral(" Error:") +
                          QString::number(aCode));
    };
    ConnectProgress(archive, _progress, [this] { return _largeFile; });

    // Handed out before the work starts; the pointer is shared, so the caller sees texts added
    // later.
    aErrors = _errors;
    bool written = false;
    try {
        // A null database selects the copy of the folder's own database. Opening the server's
        // database may fail too, so that call stands inside the try.
        written = ArchiveDataset(archive, ServerDatabaseOf(fDatabaseFactory));
    } catch (const std::exception& e) {
        _errors->AddError(QStringLiteral("Backup error. ") + QString::fromUtf8(e.what()) +
                          QStringLiteral(" Error:") + QString::number(aeReadFile));
    }
    // Failures before the first entry (the archive could not be made) reach no entry's event.
    if (!written && !archive.Cancelled() && !_errors->HasErrors())
        _errors->AddError(QStringLiteral("Backup error. ") + archive.ErrorMessage() +
                          QStringLiteral(" Error:") + QString::number(archive.ErrorCode()));
    // A cancelled run that wrote no archive gives false with no text added for it, so an empty
    // list alone does not mean success.
    return written && !_errors->HasErrors();
}

TQvRestoreFlexCompress::TQvRestoreFlexCompress(
    std::shared_ptr<TMainDatabaseFactory> aDatabaseFactory)
    : fDatabaseFactory(std::move(aDatabaseFactory))
{}

bool TQvRestoreFlexCompress::Restore(const QString& aSource, const QString& aTarget,
                                     TBackupErrorListPtr& aErrors,
                                     const TQvBackupProgress& aProgress)
{
    aErrors.reset();
    _errors = std::make_shared<TQvBackupErrorList>();
    _source = aSource;
    _target = aTarget;
    _progress = aProgress;
    aErrors = _errors;

    TQvArchive archive(_source);
    // Once the archive's event has recorded a failure, an exception that follows adds no second
    // entry.
    bool reported = false;
    archive.Events().Failure = [this, &reported](const QString& aMessage, int aCode,
                                                 const QString&) {
        _errors->AddError(aMessage + QStringLiteral(" Error: ") + QString::number(aCode));
        reported = true;
    };
    ConnectProgress(archive, _progress);
    try {
        // The request's defaults apply: every entry is restored, the old images are kept, and the
        // old contents are deleted because no save folder is named.
        TQvDatasetRestoreRequest request;
        request.Archive = &archive;
        request.Target = _target;
        request.Server = ServerDatabaseOf(fDatabaseFactory);
        RestoreDataset(request);
    } catch (const std::exception& e) {
        if (!reported)
            _errors->AddError(QString::fromUtf8(e.what()));
    }
    // Cancelling counts as not restored, even when no error was recorded.
    return !_errors->HasErrors() && !archive.Cancelled();
}

QString TQvRestoreFlexCompress::BackupDescription(const QString& aSource)
{
    if (!QFileInfo(aSource).isFile())
        throw EQvException(QStringLiteral("Backup file does not exist."));
    TQvArchive archive(aSource);
    QString comment;
    // A failed read raises, so a returned text, even an empty one, comes from a successful read.
    if (!archive.ReadComment(comment))
        throw EQvException(archive.ErrorMessage());
    return comment;
}

bool TQvBackupVerifyFlexCompress::Verify(const QString& aSource, TBackupErrorListPtr& aErrors,
                                         const TQvBackupProgress& aProgress)
{
    aErrors.reset();
    _errors = std::make_shared<TQvBackupErrorList>();
    _progress = aProgress;
    aErrors = _errors;
    // Unlike Backup, which raises for a missing source, this records the problem in the list
    // already handed out.
    if (!QFileInfo(aSource).isFile()) {
        _errors->AddError(QStringLiteral("Backup file does not exist: ") + aSource);
        return false;
    }
    TQvArchive archive(aSource);
    archive.Events().Failure = [this](const QString& aMessage, int aCode, const QString& aEntry) {
        _errors->AddError(QStringLiteral("Verify failed. Error ") + QString::number(aCode) +
                          QLatin1Char(' ') + aMessage + QStringLiteral(": ") + aEntry);
    };
    ConnectProgress(archive, _progress);
    const bool tested = archive.Test();
    // A test may fail without reporting any entry; the archive's last error then fills the list,
    // with the archive's path in place of an entry name.
    if (!tested && !_errors->HasErrors())
        _errors->AddError(QStringLiteral("Verify failed. Error ") +
                          QString::number(archive.ErrorCode()) + QLatin1Char(' ') +
                          archive.ErrorMessage() + QStringLiteral(": ") + aSource);
    return tested && !_errors->HasErrors();
}
