#include "upgrade/pipeline/Qv.DataUpgrade.TemplateTables.h"

#include "access/UacManager.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "database/access/MvNexusDB.h"
#include "database/schema/MvSchemaBuilder.h"
#include "database/schema/MvTemplateDataset.h"
#include "upgrade/pipeline/Qv.DataUpgrade.StepSupport.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString TemplateFile()
{
    return QDir(SchemaTemplateDir()).filePath(TemplateDatasetFileName);
}

// The copy would leave a table the template lacks as it is; here that is a failed copy.
void RequireTemplateTable(const QString& aTableName)
{
    const QString file = TemplateFile();
    if (!QFileInfo(file).isFile())
        throw EQvException(QStringLiteral("The template dataset %1 is missing").arg(file));
    TDbDatabase source;
    source.SetDatabaseFile(file);
    source.SetReadOnly(true);
    source.Open();
    if (!source.TableExists(aTableName))
        throw EQvException(
            QStringLiteral("The template of table %1 is missing from %2").arg(aTableName, file));
}

} // namespace

TQvDataUpgradeTemplateTables::TQvDataUpgradeTemplateTables(
    std::shared_ptr<TMainDatabaseFactory> aDatabases,
    std::shared_ptr<IQvDataUpgradeLogging> aLogging)
    : FDatabases(std::move(aDatabases))
    , FLogging(std::move(aLogging))
{}

void TQvDataUpgradeTemplateTables::CopyTemplateTableToDataset(const QString& aTableName,
                                                              const QString& aDestinationName)
{
    const QString destination =
        aDestinationName.trimmed().isEmpty() ? aTableName : aDestinationName;
    const QString sourceText = DatasetTableText(SchemaTemplateDir(), aTableName);
    QString destinationText = destination;
    try {
        TMvDataBase& db = StepDatabase(*FDatabases);
        destinationText = db.ServerMode() == TDbServerMode::smEmbedded
                              ? DatasetTableText(db.DataFolder(), destination)
                              : QStringLiteral("%1 in %2").arg(destination, db.AliasName());
        if (destination.compare(aTableName, Qt::CaseInsensitive) != 0)
            throw EQvException(
                QStringLiteral("A template table is copied under its own name only"));
        RequireTemplateTable(aTableName);
        // The open dataset's access control knows its key; a dataset opened without one has
        // tables without security of their own.
        CopyTemplateTable(aTableName, db, TUACFactory::UACManager());
    } catch (const std::exception& e) {
        const QString message = QString::fromUtf8(e.what());
        FLogging->GetLogger()->Error(
            QStringLiteral("CopyTemplateTableToDataset: problem applying password to table %1")
                .arg(aTableName) +
            QStringLiteral("\r\nTemplate table copy failed. ") + message);
        throw EQvException(
            QStringLiteral("Problem copying template table \"%1\" to \"%2\". Error: %3")
                .arg(sourceText, destinationText, message));
    }
}
