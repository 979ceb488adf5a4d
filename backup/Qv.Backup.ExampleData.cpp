/*
 * Compares the two folders as resolved paths, both read anew on each call, so a change of dataset
 * is noticed.
 */
#include "backup/Qv.Backup.ExampleData.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The folder's path with its links resolved, so that a link to the example data counts too.
QString CanonicalOrClean(const QString& aFolder)
{
    // canonicalFilePath is empty for a path that does not exist; the cleaned absolute path stands
    // in.
    const QString canonical = QFileInfo(aFolder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(aFolder).absoluteFilePath()) : canonical;
}

} // namespace

TQvExampleDataService::TQvExampleDataService(std::function<QString()> aDataFolder,
                                             std::function<QString()> aExampleDataWorkDir)
    : fDataFolder(std::move(aDataFolder))
    , fExampleDataWorkDir(std::move(aExampleDataWorkDir))
{}

bool TQvExampleDataService::IsExampleData()
{
    const QString folder = fDataFolder();
    const QString work = fExampleDataWorkDir();
    if (folder.trimmed().isEmpty() || work.trimmed().isEmpty())
        return false;
    const QString data = CanonicalOrClean(folder);
    const QString example = CanonicalOrClean(work);
    // The added slash keeps siblings out: with /a/Example as work folder, /a/Example/Demo counts
    // and /a/Example2 does not.
    return data == example || data.startsWith(example + QLatin1Char('/'));
}
