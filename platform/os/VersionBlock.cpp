/*
 * Answers version queries for the running executable alone: the path asked about is matched
 * against the program's own, then the block is filled from the build's version macro and two fixed
 * texts.
 */
#include "platform/os/VersionBlock.h"

#include "platform/os/KnownFolders.h"

#include <QFileInfo>
#include <QStringList>

#ifndef QV_PROGRAM_VERSION
#error "The build must define QV_PROGRAM_VERSION"
#endif

namespace QvOs {
namespace {

const char* const ProductName = "Ostrel";
const char* const LegalCopyright = "Mor-Vane Pty Ltd";

bool IsRunningProgram(const QString& fileName)
{
    // The canonical path resolves symbolic links and is empty for a file that does not exist, so a
    // missing file never matches.
    const QString wanted = QFileInfo(fileName).canonicalFilePath();
    return !wanted.isEmpty() && wanted == QFileInfo(ProgramFilePath()).canonicalFilePath();
}

} // namespace

std::optional<TVersionBlock> ReadVersionBlock(const QString& fileName)
{
    if (!IsRunningProgram(fileName))
        return std::nullopt;
    const QStringList parts = QStringLiteral(QV_PROGRAM_VERSION).split(QLatin1Char('.'));
    TVersionBlock block;
    int* const fields[] = {&block.Major, &block.Minor, &block.Revision, &block.Build};
    // "11.2" fills Major and Minor and leaves the others 0.
    for (qsizetype i = 0; i < parts.size() && i < 4; ++i)
        *fields[i] = parts.at(i).toInt();
    block.ProductName = QString::fromUtf8(ProductName);
    block.LegalCopyright = QString::fromUtf8(LegalCopyright);
    return block;
}

} // namespace QvOs
