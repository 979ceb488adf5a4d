/*
 * Wraps the setup of one upgrade run so that the steps can ask about versions, tables and fields,
 * run statements and report progress in one place. The constructor refuses a setup that lacks an
 * essential part; optional parts are tested before they are dereferenced. Two methods turn the
 * environment's version and the table structure into run flags, which the context keeps for later
 * steps. A failed statement is raised again under its step's name, whereas a failure to apply
 * security to a table is only logged.
 */
#include "upgrade/legacy/Qv.LegacyUpgrade.Context.h"

#include "access/UacManager.h"
#include "core/base/MvExcept.h"
#include "core/base/Qv.Version.Interfaces.h"
#include "core/log/MvCategorisedMessageLoggerI.h"
#include "database/access/MvDB.h"
#include "database/access/MvNexusDB.h"
#include "database/schema/MvSchemaBuilder.h"
#include "upgrade/pipeline/Qv.DataUpgrade.StepSupport.h"
#include "upgrade/pipeline/Qv.DataUpgrade.TemplateTables.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Types.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>

namespace {

// "<status> <description> <progress>", the line a status change logs.
QString StatusLine(const QString& aStatus, const QString& aDescription, const QString& aProgress)
{
    // Trimming drops the blanks that empty parts leave at either end: a status of "Done" alone
    // gives "Done", and three empty parts give an empty line, which ShowProgress does not log.
    return (aStatus + QLatin1Char(' ') + aDescription + QLatin1Char(' ') + aProgress).trimmed();
}

} // namespace

TQvLegacyUpgradeContext::TQvLegacyUpgradeContext(TQvLegacyUpgradeSetup aSetup)
    : FSetup(std::move(aSetup))
{
    // The accessors and version tests dereference these four without a further check, so a setup
    // without one of them has to fail here.
    if (!FSetup.Database || !FSetup.Recorded || !FSetup.Log || !FSetup.Notes)
        throw EQvException(QStringLiteral("The legacy upgrade has no database to work on"));
}

bool TQvLegacyUpgradeContext::RecordedBelow(const QString& aVersion) const
{
    return FSetup.Recorded->LessThan(aVersion);
}

int TQvLegacyUpgradeContext::RecordedMajor() const
{
    return FSetup.Recorded->GetMajor();
}

int TQvLegacyUpgradeContext::RecordedMinor() const
{
    return FSetup.Recorded->GetMinor();
}

bool TQvLegacyUpgradeContext::RecordedEquals(const QString& aVersion) const
{
    return FSetup.Recorded->Equals(aVersion);
}

QString TQvLegacyUpgradeContext::RecordedText() const
{
    return FSetup.Recorded->ToDataVersionString();
}

bool TQvLegacyUpgradeContext::EnvironmentBelow(const QString& aVersion) const
{
    // Without an environment version the answer is false, so the three flags
    // DecideVersionConditions derives from it stay off.
    return FSetup.Environment && FSetup.Environment->LessThan(aVersion);
}

void TQvLegacyUpgradeContext::DecideVersionConditions()
{
    FFlags.AccountNumberNZFix = EnvironmentBelow(QStringLiteral("5.03"));
    FFlags.MigrateLivestockTests = EnvironmentBelow(QStringLiteral("5.30"));
    FFlags.InventoryUsageCostUpdate = EnvironmentBelow(QStringLiteral("5.65"));
}

void TQvLegacyUpgradeContext::DecideTableConditions()
{
    // Decided first because the next flag reads it. All these tests must see the old structure:
    // once a rebuild has added the tables and fields, they would answer differently.
    FFlags.MigrateMobLocations = !DatasetHasTable(QStringLiteral("AnimalLocationChange"));
    // A dataset with Animal but neither AnimalLocationChange nor AnimalLocation still gets this
    // flag, since the absent AnimalLocationChange has just set MigrateMobLocations.
    FFlags.RemoveAnimalLocations =
        DatasetHasTable(QStringLiteral("Animal")) &&
        (FFlags.MigrateMobLocations || DatasetHasTable(QStringLiteral("AnimalLocation")));
    FFlags.MigrateQtyToLifeEventsQty = DatasetHasTable(QStringLiteral("LifeEvents")) &&
                                       !DatasetHasTable(QStringLiteral("LifeEventsQty"));
    FFlags.UMSPasswordsReencryption =
        DatasetHasTable(QStringLiteral("UACConfig")) && RecordedMajor() < 6;
    FFlags.MigrateStorageBatches =
        FieldMissing(QStringLiteral("StrBa"), QStringLiteral("ExpiryStatus"));
    FFlags.UpdateMapObjectImages =
        FieldMissing(QStringLiteral("MapObjectImages"), QStringLiteral("ImageFormat"));
    FFlags.SetRoleFlags = FieldMissing(QStringLiteral("Role"), QStringLiteral("Flags"));
    // FieldMissing is also true when the table itself is absent, so this flag alone does not prove
    // that LifeEvents was there.
    FFlags.MigrateLegacyBirthByClass =
        FieldMissing(QStringLiteral("LifeEvents"), QStringLiteral("Ration"));
    // The negation asks for table and field together: a dataset without StockTrans gives false.
    FFlags.MigrateLegacyStockTransWeights =
        !FieldMissing(QStringLiteral("StockTrans"), QStringLiteral("Weight"));
    FFlags.InsertOpenItemInvoiceLayouts =
        FieldMissing(QStringLiteral("InvoiceLayouts"), QStringLiteral("IsOpenItem"));
}

bool TQvLegacyUpgradeContext::DatasetHasTable(const QString& aTable) const
{
    return Database().TableExists(aTable);
}

bool TQvLegacyUpgradeContext::TemplateHasTable(const QString& aTable) const
{
    const QString file = QDir(SchemaTemplateDir()).filePath(TemplateDatasetFileName);
    if (!QFileInfo(file).isFile())
        return false;
    // The template gets a local read-only connection of its own, so the question leaves the
    // upgraded dataset's connection alone.
    TDbDatabase source;
    source.SetDatabaseFile(file);
    source.SetReadOnly(true);
    source.Open();
    return source.TableExists(aTable);
}

bool TQvLegacyUpgradeContext::FieldMissing(const QString& aTable, const QString& aField) const
{
    // Tested first so that a definition is asked for only when the table exists.
    if (!DatasetHasTable(aTable))
        return true;
    return Database().TableDefinition(aTable).FindField(aField) == nullptr;
}

QString TQvLegacyUpgradeContext::Table(const QString& aTable) const
{
    return QuotedTable(Database(), aTable);
}

QSqlQuery TQvLegacyUpgradeContext::RunQuery(const QString& aSql, const QVariantList& aValues,
                                            bool aExecute, const QString& aName)
{
    try {
        // A result set is read forward only either way; aExecute tells the log what was meant.
        Q_UNUSED(aExecute);
        return Database().Execute(aSql, aValues);
    } catch (const std::exception& e) {
        // The caller's name is put in front of the database's message, because the message alone
        // would not tell which step issued the statement.
        throw EQvException(QStringLiteral("Error running query %1:\r\n  %2")
                               .arg(aName, QString::fromUtf8(e.what())));
    }
}

void TQvLegacyUpgradeContext::LogInfo(const QString& aText)
{
    Log().Info(aText);
}

void TQvLegacyUpgradeContext::AddNote(const QString& aCategory, const QString& aText)
{
    Notes().Add(aCategory, aText);
}

void TQvLegacyUpgradeContext::ShowProgress(int aPosition, const QString& aPanelText,
                                           const QString& aProgressText,
                                           const QString& aDescription, const QString& aStatus)
{
    const QString line = StatusLine(aStatus, aDescription, aProgressText);
    if (!line.isEmpty())
        LogInfo(line);
    // Logging above does not depend on a display, so a run without one still leaves its status
    // lines in the log.
    if (FSetup.Progress)
        FSetup.Progress->ShowProgress(aPosition, aPanelText, aProgressText, aDescription, aStatus);
}

bool TQvLegacyUpgradeContext::RebuildProgress(const QString& aTableName, int aPercentDone)
{
    // Starts as false so that a run without a display carries on; only the display can ask for a
    // stop.
    bool abort = false;
    if (FSetup.Progress)
        FSetup.Progress->RebuildProgress(aTableName, aPercentDone, abort);
    return !abort;
}

TSchemaTaskProgress TQvLegacyUpgradeContext::RebuildCallback()
{
    // The callback holds this context by pointer, so the context must outlive the rebuild. It only
    // ever sets aCancel to true and leaves a cancel requested elsewhere in place.
    return [this](const QString& aTableName, const TSchemaTaskStatus& aStatus, bool& aCancel) {
        if (!RebuildProgress(aTableName, aStatus.PercentDone))
            aCancel = true;
    };
}

IAddOneUacPermission& TQvLegacyUpgradeContext::Permissions() const
{
    if (!FSetup.Permissions)
        throw EQvException(QStringLiteral("The legacy upgrade has no permission grant"));
    return *FSetup.Permissions;
}

QString TQvLegacyUpgradeContext::TemplateDir() const
{
    return SchemaTemplateDir();
}

bool TQvLegacyUpgradeContext::IsTemplateDataset() const
{
    // Canonical paths make two spellings of one folder compare equal. The empty test is needed
    // because QDir takes an empty path as the current directory.
    return !DataDir().isEmpty() &&
           QDir(DataDir()).canonicalPath() == QDir(TemplateDir()).canonicalPath();
}

void TQvLegacyUpgradeContext::CopyTemplateTableToDataset(const QString& aTable)
{
    CopyTemplateTableInto(Database(), aTable, FSetup.Uac, Log(),
                          QStringLiteral("TfrmMvUpdate.CopyTemplateTableToDataset"));
}

void TQvLegacyUpgradeContext::ApplySecurityToTable(const QString& aTable)
{
    const auto failed = [&](const QString& aReason) {
        LogInfo(QStringLiteral("Data upgrade failed to apply security to %1 db table - Data "
                               "version %2 - Force Update=%3 - %4")
                    .arg(aTable, RecordedText(),
                         Force() ? QStringLiteral("True") : QStringLiteral("False"), aReason));
    };
    if (!FSetup.Uac)
        return;
    // A non-zero result and an exception both end in the log line above, so the caller goes on and
    // is not told of the failure.
    try {
        const QString key = FSetup.Uac->DBKey();
        if (FSetup.Uac->ApplyCurrentSecurityToTable(aTable, key, key) != 0)
            failed(QString());
    } catch (const std::exception& e) {
        failed(ExceptionClassName(e) + QStringLiteral(" > ") + QString::fromUtf8(e.what()));
    }
}
