/*
 * Locates the template dataset relative to the test executable, not the working directory, and
 * throws when its file is absent instead of returning the path.
 */
#include "accounting/tests/support/LedgerTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <stdexcept>

QString LedgerTest::TemplateFolder()
{
    const QString folder =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../app/Template"));
    if (!QFileInfo::exists(QDir(folder).filePath(TemplateDatasetFileName)))
        throw std::runtime_error("the template dataset has not been built");
    return QDir(folder).absolutePath();
}
