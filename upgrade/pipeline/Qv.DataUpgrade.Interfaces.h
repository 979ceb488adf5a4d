#pragma once

// The services one data upgrade is made of. The pipeline drives the phases; the environment,
// the logging and the database provider live for one upgrade (made on first use, forgotten
// when it ends); the others are made anew wherever they are asked for.

#include "upgrade/pipeline/Qv.DataUpgrade.Types.h"

#include <QString>
#include <functional>
#include <memory>

class IQvVersion;
class IQvVersionInfo;
class TMvDataBase;

// The signals an upgrade sends. A signal sent without a value carries the integer -1 and an
// empty text.
namespace QvUpgradeSignals {
inline constexpr char Started[] = "v10_DUS"; // exclusive use proven
inline constexpr char SnapshotStarted[] = "v10_DUBS";
inline constexpr char SnapshotComplete[] = "v10_DUBC";
inline constexpr char LegacyStarted[] = "v10_LDUS";
inline constexpr char LegacyComplete[] = "v10_LDUC";
inline constexpr char StageStarted[] = "v10_DUSS";  // int: the stage
inline constexpr char StageComplete[] = "v10_DUSC"; // int: the stage
inline constexpr char MigrationStarted[] = "v10_DUMS";
inline constexpr char MigrationComplete[] = "v10_DUMC";
inline constexpr char KeyReencrypted[] = "v10_DUNC";
inline constexpr char Complete[] = "v10_DUC"; // text: "-1"
inline constexpr char Error[] = "v10_DUE";    // text: the error
inline constexpr char RestoreStarted[] = "v10_DURS";
inline constexpr char RestoreComplete[] = "v10_DURC"; // restored, or nothing to restore
inline constexpr char CancelRequested[] = "v10_DUCS";
inline constexpr char Cancelled[] = "v10_DUCC";      // data restored or untouched
inline constexpr char EndedWithError[] = "v10_DUEC"; // text: the error; int: NotRestored or -1
// The value of "v10_DUEC" when the restore itself failed: the books are not as they were.
inline constexpr int NotRestored = 0;
inline constexpr char DatasetClosed[] = "v9dsc"; // sent by nothing in this program
} // namespace QvUpgradeSignals

// What is being upgraded. Versions and folders come from the open session; the flags follow
// the upgrade's signals.
class IQvDataUpgradeEnvironment
{
public:
    virtual ~IQvDataUpgradeEnvironment() = default;
    // The encryption version once overridden (above 0), else the data version's major number.
    virtual int GetEncryptionVersion() const = 0;
    // The dataset's recorded version ("CreateVersion").
    virtual std::shared_ptr<IQvVersion> GetDataVersion() const = 0;
    // The running program's version; its data version is the target.
    virtual std::shared_ptr<IQvVersionInfo> GetTargetDataVersion() const = 0;
    virtual bool GetForceUpgrade() const = 0;
    virtual QString GetDataDirectory() const = 0;
    // The data folder's own name.
    virtual QString GetDataIdentity() const = 0;
    virtual QString GetMappingDataDirectory() const = 0;
    virtual QString GetQuorvelLiveWorkingDirectory() const = 0;
    virtual bool GetIsLiveMode() const = 0;
    virtual QString GetDataName() const = 0;
    virtual bool GetExclusiveAccess() const = 0;
    virtual bool GetUpgradeInProgress() const = 0;
    virtual bool GetLegacyUpgradeInProgress() const = 0;
    virtual bool GetLegacyUpgradePerformed() const = 0;
    // The data folder joined with "DetachedFiles"; a server dataset's lies in the user's
    // documents folder under the server and the alias.
    virtual QString GetDetachedFilesDirectory() const = 0;
    virtual void OverrideEncryptionVersion(int aMajorVersion) = 0;
};

class IQvDataUpgradeLogging
{
public:
    virtual ~IQvDataUpgradeLogging() = default;
    virtual std::shared_ptr<IQvUpgradeLogger> GetLogger() = 0;
    // The full name of this upgrade's log file, fixed on the first call.
    virtual QString GetLogFilename() = 0;
};

// The copy of the dataset taken before anything changes, and its way back.
class IQvDataUpgradeSnapshot
{
public:
    virtual ~IQvDataUpgradeSnapshot() = default;
    // True once the copy is taken; false when the snapshot folder could not be freed (nothing
    // copied). An earlier upgrade of the dataset that never ended is put back first. Raises when
    // the copy, or that putting back, fails.
    virtual bool Snapshot() = 0;
    // Puts this upgrade's snapshot back and marks it ended; raises when it cannot.
    virtual bool RestoreSnapshot() = 0;
    // Marks this upgrade's snapshot ended once the upgrade is through: it is not put back.
    virtual void EndSnapshot() = 0;
    // Where this upgrade's snapshot lies.
    virtual QString SnapshotLocation() = 0;
};

// Runs the registered steps of one stage.
class IQvDataUpgradeRunner
{
public:
    virtual ~IQvDataUpgradeRunner() = default;
    virtual std::shared_ptr<IQvUpgradeLogger> GetLogger() = 0;
    virtual std::shared_ptr<IQvDataUpgradeResult> RunStage(TQvDataUpgradeStage aStage) = 0;
};

// The upgrade of data older than 9.5.
class IQvDataUpgradeRunnerLegacy
{
public:
    virtual ~IQvDataUpgradeRunnerLegacy() = default;
    virtual std::shared_ptr<IQvDataUpgradeResult> DoUpgrade() = 0;
};

// The legacy upgrade's window, shown modally on the given database; the library that builds it
// registers it. Answers the window's modal result: 1 (OK) once the data is current.
class IQvLegacyUpgradeForm
{
public:
    virtual ~IQvLegacyUpgradeForm() = default;
    virtual int ShowModal(TMvDataBase& aDatabase) = 0;
};

class IQvDatabaseUpgrader
{
public:
    virtual ~IQvDatabaseUpgrader() = default;
    // Brings every table's structure to the program's dictionary.
    virtual void UpgradeDatabase() = 0;
    // Records the data version ("11.9") on every row of "Dataset".
    virtual void WriteDataVersion(const QString& aVersion) = 0;
};

class IQvDataUpgradeTemplateTables
{
public:
    virtual ~IQvDataUpgradeTemplateTables() = default;
    // Replaces the dataset's table with the program's template of it; an empty destination
    // means the table's own name. Raises when the copy fails.
    virtual void CopyTemplateTableToDataset(const QString& aTableName,
                                            const QString& aDestinationName = QString()) = 0;
};

class IAddOneUacPermission
{
public:
    virtual ~IAddOneUacPermission() = default;
    // True when the row is there afterwards; false when the role is missing or the key refused
    // the row as a duplicate.
    virtual bool AddOneUACPermission(int aRoleId, int aAccessItemId, int aAccessTypes) = 0;
};

// The pipeline behind the upgrade dialog.
class IQvDataUpgrade
{
public:
    virtual ~IQvDataUpgrade() = default;
    // Starts the upgrade and returns at once; its end is one of the signals Complete,
    // Cancelled or EndedWithError.
    virtual void UpgradeData() = 0;
    virtual void Cancel() = 0;
};

// A question a step puts to the user while it runs on a pool thread.
struct TQvUpgradeQuestion
{
    int DialogType = 0; // a TMsgDlgType
    QString Title;
    QString Text;
    QString YesCaption;
    QString NoCaption;
    QString YesHint;
    QString NoHint;
    int DefaultResult = 6; // Yes
};

// Hands a step's question to whoever shows the upgrade on the main thread (the dialog sets
// the asker while it is open) and waits for the answer. The call blocks the asking thread only;
// asked on the main thread, the asker runs at once. Without an asker the question goes
// unanswered and aUnanswered comes back.
class TQvDataUpgradePrompt
{
public:
    using TAsker = std::function<int(const TQvUpgradeQuestion& aQuestion)>;
    static void SetAsker(TAsker aAsker);
    static int Ask(const TQvUpgradeQuestion& aQuestion, int aUnanswered);
};
