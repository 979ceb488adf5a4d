/*
 * Copies a table of the program's template dataset over the same table of the dataset being
 * upgraded. The class method settles the destination and the connection, then hands over to the
 * free function, which checks the template before it starts the copy. Failures on either path end
 * in FailCopy, which logs once and raises one EQvException with the original message inside.
 */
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
    // The file is looked for before the open, so that a missing template is reported by its path
    // and not as an engine error.
    const QString file = TemplateFile();
    if (!QFileInfo(file).isFile())
        throw EQvException(QStringLiteral("The template dataset %1 is missing").arg(file));
    // A connection of its own, read-only, so that the check cannot alter the template. It goes out
    // of scope before the copy starts.
    TDbDatabase source;
    source.SetDatabaseFile(file);
    source.SetReadOnly(true);
    source.Open();
    if (!source.TableExists(aTableName))
        throw EQvException(
            QStringLiteral("The template of table %1 is missing from %2").arg(aTableName, file));
}

QString DestinationText(const TMvDataBase& aDb, const QString& aTableName)
{
    // The embedded engine's table is named by data folder, the server's by database alias, as in
    // "Accounts in Farm".
    return aDb.ServerMode() == TDbServerMode::smEmbedded
               ? DatasetTableText(aDb.DataFolder(), aTableName)
               : QStringLiteral("%1 in %2").arg(aTableName, aDb.AliasName());
}

// Never returns. Callers rely on this: CopyTemplateTableToDataset dereferences its connection
// pointer right after the catch that calls it.
[[noreturn]] void FailCopy(IQvUpgradeLogger& aLog, const QString& aCaller,
                           const QString& aTableName, const QString& aDestinationText,
                           const std::exception& aError)
{
    const QString message = QString::fromUtf8(aError.what());
    aLog.Error(
        QStringLiteral("%1: problem applying password to table %2").arg(aCaller, aTableName) +
        QStringLiteral("\r\nTemplate table copy failed. ") + message);
    throw EQvException(
        QStringLiteral("Problem copying template table \"%1\" to \"%2\". Error: %3")
            .arg(DatasetTableText(SchemaTemplateDir(), aTableName), aDestinationText, message));
}

} // namespace

void CopyTemplateTableInto(TMvDataBase& aDb, const QString& aTableName, IUACTableSecurity* aUac,
                           IQvUpgradeLogger& aLog, const QString& aCaller)
{
    try {
        // Must come before the copy, which would not report a table the template lacks.
        RequireTemplateTable(aTableName);
        CopyTemplateTable(aTableName, aDb, aUac);
    } catch (const std::exception& e) {
        FailCopy(aLog, aCaller, aTableName, DestinationText(aDb, aTableName), e);
    }
}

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
    const auto logger = FLogging->GetLogger();
    const QString caller = QStringLiteral("CopyTemplateTableToDataset");
    // Stays null when no dataset is open; the handler then names the bare destination, since
    // DestinationText needs a connection.
    TMvDataBase* db = nullptr;
    try {
        db = &StepDatabase(*FDatabases);
        // Case does not count: "accounts" is accepted for "Accounts", while "Accounts2" raises.
        // The exception is caught just below, so it is logged and worded like a failed copy.
        if (destination.compare(aTableName, Qt::CaseInsensitive) != 0)
            throw EQvException(
                QStringLiteral("A template table is copied under its own name only"));
    } catch (const std::exception& e) {
        FailCopy(*logger, caller, aTableName, db ? DestinationText(*db, destination) : destination,
                 e);
    }
    // The open dataset's access control knows its key; a dataset opened without one has
    // tables without security of their own.
    CopyTemplateTableInto(*db, aTableName, TUACFactory::UACManager(), *logger, caller);
}
