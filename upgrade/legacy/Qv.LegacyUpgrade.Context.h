#pragma once

// What the repair and migration steps of the upgrade of data older than 9.5 share: the
// database they change, the recorded version and the force switches, the run flags, running a
// named statement, the technical log and the notes the user reads, and the progress display.
// Each step is a free function over one context; the legacy upgrade form owns the context and
// runs the steps in their fixed order.

#include "core/base/MvDateTime.h"
#include "database/schema/MvSchemaTypes.h"

#include <QByteArray>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <utility>

class IAddOneUacPermission;
class ICategorisedMessageLogger;
class IQvUpgradeLogger;
class IQvVersion;
class TMvDataBase;
class TDataIdentification;
class TUACManager;

// The conditions decided once per run. The first three come from the environment's data
// version when the form is made, the hay flag from the template step, the rest just before the
// table structure is rebuilt (DecideTableConditions).
struct TQvLegacyRunFlags
{
    bool AccountNumberNZFix = false;
    bool MigrateLivestockTests = false;
    bool InventoryUsageCostUpdate = false;
    bool UpdateUnallocHayEntType = false;
    bool MigrateMobLocations = false;
    bool RemoveAnimalLocations = false;
    bool MigrateQtyToLifeEventsQty = false;
    bool UMSPasswordsReencryption = false;
    bool MigrateStorageBatches = false;
    bool UpdateMapObjectImages = false;
    bool SetRoleFlags = false;
    bool MigrateLegacyBirthByClass = false;
    bool MigrateLegacyStockTransWeights = false;
    bool InsertOpenItemInvoiceLayouts = false;
};

// The form's display of a step's progress; without one the context only logs.
class IQvLegacyUpgradeProgress
{
public:
    virtual ~IQvLegacyUpgradeProgress() = default;
    virtual void ShowProgress(int aPosition, const QString& aPanelText,
                              const QString& aProgressText, const QString& aDescription,
                              const QString& aStatus) = 0;
    // A table rebuild's progress; aAbort is set when the run was cancelled.
    virtual void RebuildProgress(const QString& aTableName, int aPercentDone, bool& aAbort) = 0;
};

// The fuel tax credit regimes a step found in need of checking; the form shows them to the user
// once the run has succeeded.
struct TQvLegacyFuelTaxWarning
{
    struct TRow
    {
        QString Category;
        TDateTime RegimeStartDate;
        QString FuelUseDesc;
        QString EligibleFuelDesc;
        double Rate = 0;
        QString FuelUse;
    };
    bool Requested = false;
    bool ShowGstWarning = false;
    QList<TRow> Rows;
};

struct TQvLegacyUpgradeSetup
{
    TMvDataBase* Database = nullptr;         // the upgrade's database, borrowed
    std::shared_ptr<IQvVersion> Recorded;    // the dataset's CreateVersion
    std::shared_ptr<IQvVersion> Environment; // the environment's data version
    bool Force = false;                      // switch "F"
    bool ForcePlus = false;                  // switch "F+"
    QString DataDir;                         // the dataset folder
    std::shared_ptr<IQvUpgradeLogger> Log;   // the upgrade log
    QString LogFileName;                     // its file, which the run leaves alone
    QString SessionLogFileName;              // the session's log, which the run leaves alone too
    std::shared_ptr<ICategorisedMessageLogger> Notes;   // the notes shown at the end
    IQvLegacyUpgradeProgress* Progress = nullptr;       // borrowed; may be null
    TUACManager* Uac = nullptr;                         // the form's manager, borrowed; may be null
    std::shared_ptr<IAddOneUacPermission> Permissions;  // the single permission grant
    TDataIdentification* DataID = nullptr;              // the open dataset's identity; may be null
    std::function<void(int aPosition)> OverallProgress; // the form's overall bar; may be empty
    // Tells the upgrade which cipher form the dataset key is stored in now; may be empty.
    std::function<void(int aMajor)> KeyStoredInForm;
    // The overall bar's position and maximum; may be empty.
    std::function<std::pair<int, int>()> OverallBar;
    QByteArray CipherKey; // the string cipher's key
    QString PredefDir;    // the session's predefined-data folder; empty when there is none
};

class TQvLegacyUpgradeContext
{
public:
    explicit TQvLegacyUpgradeContext(TQvLegacyUpgradeSetup aSetup);

    TMvDataBase& Database() const { return *FSetup.Database; }
    const QString& DataDir() const { return FSetup.DataDir; }
    IQvUpgradeLogger& Log() const { return *FSetup.Log; }
    const QString& LogFileName() const { return FSetup.LogFileName; }
    const QString& SessionLogFileName() const { return FSetup.SessionLogFileName; }
    const QByteArray& CipherKey() const { return FSetup.CipherKey; }
    const QString& PredefDir() const { return FSetup.PredefDir; }
    ICategorisedMessageLogger& Notes() const { return *FSetup.Notes; }
    const std::shared_ptr<ICategorisedMessageLogger>& SharedNotes() const { return FSetup.Notes; }
    // The access-control manager of the upgrade's database; null where the caller gave none.
    TUACManager* Uac() const { return FSetup.Uac; }
    // Raises when the caller gave none.
    IAddOneUacPermission& Permissions() const;
    // The folder of the template dataset, and whether the upgraded dataset is that one.
    QString TemplateDir() const;
    bool IsTemplateDataset() const;

    // The recorded version's terms: "recorded < v", its major and minor numbers, "recorded =
    // v" (all four parts equal), and its data-version text for messages.
    bool RecordedBelow(const QString& aVersion) const;
    int RecordedMajor() const;
    int RecordedMinor() const;
    bool RecordedEquals(const QString& aVersion) const;
    QString RecordedText() const;
    bool EnvironmentBelow(const QString& aVersion) const;
    bool Force() const { return FSetup.Force; }
    bool ForcePlus() const { return FSetup.ForcePlus; }
    // "recorded < v, or switch F"
    bool RecordedBelowOrForced(const QString& aVersion) const
    {
        return Force() || RecordedBelow(aVersion);
    }

    TQvLegacyRunFlags& Flags() { return FFlags; }
    const TQvLegacyRunFlags& Flags() const { return FFlags; }
    // Sets the flags decided from the environment's data version.
    void DecideVersionConditions();
    // Sets the flags decided from the tables and fields, before the structure is rebuilt.
    void DecideTableConditions();

    // "X.nx1 present": the dataset holds the table. "Template file exists": the template
    // dataset holds it.
    bool DatasetHasTable(const QString& aTable) const;
    bool TemplateHasTable(const QString& aTable) const;
    // The table does not exist, or has no field of that name.
    bool FieldMissing(const QString& aTable, const QString& aField) const;
    // The table's name quoted as the dataset spells it, for statement texts.
    QString Table(const QString& aTable) const;

    // Replaces the dataset's table by the template's; a failure raises EQvException with
    // "Problem copying template table ..." (the step fails).
    void CopyTemplateTableToDataset(const QString& aTable);
    // Applies the dataset's current security to the table; never fails the run.
    void ApplySecurityToTable(const QString& aTable);

    // Runs a statement with bound values: executed (aExecute) or opened as a result set. Any
    // failure raises EQvException "Error running query <name>:\r\n  <message>".
    QSqlQuery RunQuery(const QString& aSql, const QVariantList& aValues, bool aExecute,
                       const QString& aName);

    void LogInfo(const QString& aText);
    // Categories used: NoteFinancials and NoteSecurity.
    void AddNote(const QString& aCategory, const QString& aText);

    void ShowProgress(int aPosition, const QString& aPanelText, const QString& aProgressText,
                      const QString& aDescription, const QString& aStatus);
    void ShowStatus(const QString& aStatus) { ShowProgress(0, {}, {}, {}, aStatus); }
    void ClearStatus() { ShowProgress(0, {}, {}, {}, {}); }
    // The callback handed to table rebuilds; false asks the rebuild to stop.
    bool RebuildProgress(const QString& aTableName, int aPercentDone);
    // The same in the form the schema build takes.
    TSchemaTaskProgress RebuildCallback();

    // Filled by the step that checks the fuel tax rates; read by the form at the end.
    // The identity that follows the dataset's country locale; null when the run has none.
    TDataIdentification* DataID() const { return FSetup.DataID; }
    // The overall bar's range that a long step moves through (the form sets it), and moving it
    // to aDone of aTotal within that range.
    void SetOverallProgressRange(int aStart, int aEnd)
    {
        FOverallStart = aStart;
        FOverallEnd = aEnd;
    }
    // Takes the overall bar's position and maximum as that range.
    void RememberOverallProgress()
    {
        if (FSetup.OverallBar) {
            const auto [position, maximum] = FSetup.OverallBar();
            SetOverallProgressRange(position, maximum);
        }
    }
    void ShowOverallProgress(int aDone, int aTotal) const
    {
        if (FSetup.OverallProgress && aTotal > 0)
            FSetup.OverallProgress(FOverallStart + (FOverallEnd - FOverallStart) * aDone / aTotal);
    }
    bool FuelTaxWarningWanted() const { return FFuelTaxWarning.Requested; }
    // The dataset key was stored again in the cipher form of that major version.
    void KeyStoredInForm(int aMajor) const
    {
        if (FSetup.KeyStoredInForm)
            FSetup.KeyStoredInForm(aMajor);
    }
    TQvLegacyFuelTaxWarning& FuelTaxWarning() { return FFuelTaxWarning; }
    const TQvLegacyFuelTaxWarning& FuelTaxWarning() const { return FFuelTaxWarning; }
    // Set once the legacy identity file was renamed in this run, so a failed run renames it back.
    bool DataIDFileRenamed() const { return FDataIDFileRenamed; }
    void SetDataIDFileRenamed(bool aValue) { FDataIDFileRenamed = aValue; }

private:
    TQvLegacyUpgradeSetup FSetup;
    TQvLegacyRunFlags FFlags;
    TQvLegacyFuelTaxWarning FFuelTaxWarning;
    bool FDataIDFileRenamed = false;
    int FOverallStart = 0;
    int FOverallEnd = 0;
};

inline const QString NoteFinancials = QStringLiteral("Financials");
inline const QString NoteSecurity = QStringLiteral("User Management & Security");
