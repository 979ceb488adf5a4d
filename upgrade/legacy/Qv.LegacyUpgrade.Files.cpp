#include "upgrade/legacy/Qv.LegacyUpgrade.Files.h"

#include "access/UacManager.h"
#include "core/base/MvExcept.h"
#include "core/base/MvFiles.h"
#include "database/access/MvDB.h"
#include "database/schema/MvSchemaBuilder.h"
#include "database/schema/dictionary/QvDataDictionary.h"
#include "datasets/Qv.DataIdent.h"
#include "datasets/Qv.LegacyDataId.h"
#include "platform/db/DbTransaction.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Accounts.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Context.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.CropsInventory.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Livestock.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Sequence.h"
#include "upgrade/pipeline/Qv.DataUpgrade.StepSupport.h"
#include "upgrade/steps/Qv.DataUpgrade.Budget.DatabaseMigration.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace {

const QString FarmFolderName = QStringLiteral("Farm1");

// Replaces each table of the folder's dataset file in the upgraded dataset, all or none.
void TakeOverFarmTables(TQvLegacyUpgradeContext& aContext, const QString& aDatasetFile)
{
    QStringList tables;
    {
        TDbDatabase source;
        source.SetDatabaseFile(aDatasetFile);
        source.SetReadOnly(true);
        source.Open();
        tables = source.GetTableNames();
    }
    TMvDataBase& db = aContext.Database();
    TDbTransaction transaction(db);
    for (const QString& table : tables) {
        DropTableIfExists(db, table);
        CopyTemplateDatasetTable(aDatasetFile, table, db, table);
    }
    transaction.Commit();
}

// The dataset file and the engine's files beside it are taken over as tables, never as files.
bool IsDatasetFile(const QString& aName)
{
    return aName.startsWith(DatasetFileName, Qt::CaseInsensitive);
}

bool MoveFarmFiles(const QString& aFarm, const QString& aDataDir)
{
    bool moved = true;
    const QDir farm(aFarm);
    for (const QFileInfo& file : farm.entryInfoList(QDir::Files | QDir::Hidden)) {
        if (file.fileName().compare(QStringLiteral("NXTRANS.CFG"), Qt::CaseInsensitive) == 0 ||
            IsDatasetFile(file.fileName()))
            continue;
        const QString target = QDir(aDataDir).filePath(file.fileName());
        if (QFileInfo::exists(target))
            QFile::remove(target);
        moved = QFile::rename(file.filePath(), target) && moved;
    }
    return moved;
}

// Older versions left exports, logs and snapshot folders beside the tables; they go to the
// trash rather than being deleted, since a user may have put files of their own there.
void MoveFilesToStandardLocations(TQvLegacyUpgradeContext& aContext)
{
    aContext.ShowStatus(QStringLiteral("Moving files to standard locations..."));
    const QDir folder(aContext.DataDir());
    QStringList kept;
    for (const QString& log : {aContext.LogFileName(), aContext.SessionLogFileName()})
        if (!log.isEmpty() && QFileInfo::exists(log))
            kept << QFileInfo(log).canonicalFilePath();
    for (const char* mask : {"*.xml", "*.log", "FFSAVE*"}) {
        for (const QFileInfo& entry :
             folder.entryInfoList({QString::fromLatin1(mask)},
                                  QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (kept.contains(entry.canonicalFilePath()))
                continue;
            if (ShellFileOperation(entry.filePath(), QString(), FO_DELETE, FOF_ALLOWUNDO) == 0)
                aContext.LogInfo(QStringLiteral("Moved to the trash: ") + entry.fileName());
        }
    }
    for (const char* name : {"QvFarmsGrids.ini", "Ratio.lst", "profitratio.tre"})
        QFile::remove(folder.filePath(QString::fromLatin1(name)));
}

void FillEmptyMapObjectNotes(TQvLegacyUpgradeContext& aContext)
{
    if (!aContext.DatasetHasTable(QStringLiteral("MapObjectNotes")))
        return;
    aContext.RunQuery(QStringLiteral("UPDATE %1 SET \"Note\" = ? WHERE \"Note\" IS NULL OR "
                                     "\"Note\" = ''")
                          .arg(aContext.Table(QStringLiteral("MapObjectNotes"))),
                      {QStringLiteral(" ")}, true, QStringLiteral("FillEmptyMapObjectNotes"));
}

void DecideUnallocatedHayFlag(TQvLegacyUpgradeContext& aContext)
{
    bool found = false;
    if (aContext.DatasetHasTable(QStringLiteral("EnterpriType"))) {
        QSqlQuery q = aContext.RunQuery(QStringLiteral("SELECT \"ID\" FROM %1\r\nWHERE \"ID\" = ?")
                                            .arg(aContext.Table(QStringLiteral("EnterpriType"))),
                                        {QStringLiteral("20.10.10")}, false,
                                        QStringLiteral("UpdateUnallocHayEntType"));
        found = q.next();
    }
    aContext.Flags().UpdateUnallocHayEntType = !found;
}

void CopyWhenTemplated(TQvLegacyUpgradeContext& aContext, const QString& aTable)
{
    if (aContext.TemplateHasTable(aTable))
        aContext.CopyTemplateTableToDataset(aTable);
}

// A dataset's own layouts and images are kept; only a missing table is taken from the template.
void CopyWhenMissing(TQvLegacyUpgradeContext& aContext, const QString& aTable)
{
    if (!aContext.DatasetHasTable(aTable) && aContext.TemplateHasTable(aTable))
        aContext.CopyTemplateTableToDataset(aTable);
}

} // namespace

void MoveLegacyFarmFolder(TQvLegacyUpgradeContext& aContext)
{
    const QString farm = QDir(aContext.DataDir()).filePath(FarmFolderName);
    if (aContext.DataDir().isEmpty() || !QFileInfo(farm).isDir())
        return;
    if (aContext.DatasetHasTable(QStringLiteral("Animal"))) {
        QDir().rename(farm, QStringLiteral("%1_IGNORED_%2")
                                .arg(farm, QDateTime::currentDateTime().toString(
                                               QStringLiteral("yyyyMMddhhmm"))));
        return;
    }
    const QString farmDataset = QDir(farm).filePath(DatasetFileName);
    if (QFileInfo(farmDataset).isFile())
        TakeOverFarmTables(aContext, farmDataset);
    if (MoveFarmFiles(farm, aContext.DataDir()))
        ShellFileOperation(farm, QString(), FO_DELETE, FOF_ALLOWUNDO);
}

void CopyTemplateTables(TQvLegacyUpgradeContext& aContext)
{
    DecideUnallocatedHayFlag(aContext);
    for (const char* table :
         {"CMCODE", "EnterpriType", "SeasonType", "FarmEnterprise_Reports", "MeasType"})
        aContext.CopyTemplateTableToDataset(QString::fromLatin1(table));
    CopyWhenTemplated(aContext, QStringLiteral("ActType"));
    if (!aContext.DatasetHasTable(QStringLiteral("MeasUnit"))) {
        bool cancel = false;
        CreateDictionaryTableIfMissing(
            aContext.Database(), QStringLiteral("MeasUnit"), QString(), aContext.Uac(), cancel,
            [] { return BuildTableDefinition(QStringLiteral("MeasUnit")); });
    }
    for (const char* table : {"InvoiceHeaders", "InvoiceBody", "InvoiceFooters"})
        CopyWhenTemplated(aContext, QString::fromLatin1(table));
    for (const char* table : {"InvoiceLayouts", "InvoiceImages"})
        CopyWhenMissing(aContext, QString::fromLatin1(table));
    for (const char* table : {"StatementHeaders", "StatementBody", "StatementFooters"})
        CopyWhenTemplated(aContext, QString::fromLatin1(table));
    for (const char* table : {"StatementLayouts", "StatementImages"})
        CopyWhenMissing(aContext, QString::fromLatin1(table));
    CopyWhenTemplated(aContext, QStringLiteral("AdjTy"));
    CopyWhenMissing(aContext, QStringLiteral("ActivityContractorLink"));
    for (const char* table :
         {"WebLayerLocations", "WebServiceLicenses", "WebLayers", "WebLayersLocationsLink"})
        CopyWhenTemplated(aContext, QString::fromLatin1(table));
    MoveFilesToStandardLocations(aContext);
    FixDuplicateCategoryCodes(aContext);
    RenameMuelsingEventType(aContext);
    RemoveDuplicateFleeceQualities(aContext);
    FillEmptyMapObjectNotes(aContext);
    MigrateContractors(aContext);
}

void UpgradeTableFileFormat(TQvLegacyUpgradeContext& aContext)
{
    // The tables reach the current format when the schema build restructures them.
    aContext.ShowStatus(QStringLiteral("Upgrading table file format..."));
}

void DropGroPerTable(TQvLegacyUpgradeContext& aContext)
{
    DropTableIfExists(aContext.Database(), QStringLiteral("GroPer"));
}

void BuildDatabaseSchema(TQvLegacyUpgradeContext& aContext)
{
    aContext.ShowStatus(QStringLiteral("Upgrading data..."));
    struct TAfter
    {
        TQvLegacyUpgradeContext& Context;
        ~TAfter() { Context.ShowStatus(QStringLiteral("Upgrading data. Please wait...")); }
    } after{aContext};
    BuildDatabaseSchema(aContext.Database(), aContext.Uac(), QString(), aContext.RebuildCallback(),
                        true);
}

void InitialiseDataIDTables(TQvLegacyUpgradeContext& aContext)
{
    aContext.SetDataIDFileRenamed(false);
    const QDir folder(aContext.DataDir());
    const QString file = folder.filePath(LegacyIdFileName);
    if (!QFileInfo(file).isFile())
        return;
    // The open dataset's own identity takes the file in, so the rest of the program sees it;
    // without one open the tables are still filled.
    TDataIdentification unopened;
    TDataIdentification* identity = aContext.DataID() ? aContext.DataID() : &unopened;
    bool crcOk = false;
    identity->LoadFromLegacyDataIdFile(file, crcOk);
    if (identity->InitialiseDBTables(&aContext.Database()) != didrOk)
        return;
    const bool renamed = QFile::rename(file, folder.filePath(LegacyIdOldFileName));
    aContext.SetDataIDFileRenamed(renamed);
    if (!renamed)
        aContext.LogInfo(
            QStringLiteral("TfrmMvUpdate.InitialiseDataIDTables: unable to rename DataID file"));
}

void MigratePredefinedIdFiles(TQvLegacyUpgradeContext& aContext)
{
    if (aContext.PredefDir().isEmpty())
        return;
    const QDir folder(aContext.PredefDir());
    for (const QFileInfo& file : folder.entryInfoList({QStringLiteral("*.ID")}, QDir::Files)) {
        const QString name = file.completeBaseName();
        // Table names take no "-": the copies are named with "_" after the file's name.
        try {
            TDataIdentification identity;
            bool crcOk = false;
            identity.LoadFromLegacyDataIdFile(file.filePath(), crcOk);
            if (identity.CreatePredefTables(folder.path(), name + QLatin1Char('_')) == didrOk)
                QFile::rename(file.filePath(), folder.filePath(name + QStringLiteral("-id.old")));
        } catch (const std::exception& e) {
            // A file that cannot be taken in stays as it is for another run.
            aContext.LogInfo(QStringLiteral("The identity file %1 was not converted: %2")
                                 .arg(file.fileName(), QString::fromUtf8(e.what())));
        }
    }
}

void UpgradeBudgetTables(TQvLegacyUpgradeContext& aContext)
{
    aContext.ShowStatus(QStringLiteral("Upgrading budgets..."));
    struct TAfter
    {
        TQvLegacyUpgradeContext& Context;
        ~TAfter() { Context.ShowStatus(QStringLiteral("Upgrading data. Please wait...")); }
    } after{aContext};
    bool cancel = false;
    const QStringList cellDataTables = MigrateBudgetTables(aContext.Database(), aContext.Log(),
                                                           aContext.RebuildCallback(), cancel);
    if (!cancel)
        ForgetMissingCellDataTables(aContext.Database(), cellDataTables);
}

void UpdateMapObjectImages(TQvLegacyUpgradeContext& aContext)
{
    aContext.RunQuery(QStringLiteral("UPDATE %1 SET \"ImageFormat\" = ?")
                          .arg(aContext.Table(QStringLiteral("MapObjectImages"))),
                      {1}, true, QStringLiteral("UpdateMapObjectImages"));
}
