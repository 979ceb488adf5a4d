// Apart from the header: the schema build and the data-access layer each name the template
// file, so no unit sees both.

#include "database/schema/MvSchemaBuilder.h"
#include "platform/db/DbDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <stdexcept>

namespace LedgerTest {

QString TemplateFolder()
{
    // The build places the template dataset where the program looks for it.
    const QString folder =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../app/Template"));
    if (!QFileInfo::exists(QDir(folder).filePath(TemplateDatasetFileName)))
        throw std::runtime_error("the template dataset has not been built");
    return QDir(folder).absolutePath();
}

void UseSchemaTemplates(bool aUse)
{
    SetSchemaTemplateDir(aUse ? TemplateFolder() : QString());
}

void CreateTables(TDbDatabase& aDb, const QStringList& aTables)
{
    for (const QString& table : aTables)
        CreateOrUpgradeNamedTable(aDb, table, QString(), nullptr);
}

} // namespace LedgerTest
