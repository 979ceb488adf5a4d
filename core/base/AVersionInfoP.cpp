#include "core/base/AVersionInfoP.h"

#include "platform/os/KnownFolders.h"
#include "platform/os/VersionBlock.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

const QString CopyrightCaption = QStringLiteral("Copyright ©");
const QString ExportProgramName = QStringLiteral("Ostrel");
const QString BudgetProgramNames[] = {QStringLiteral("QvBudget"), QStringLiteral("QvBudgetLive")};

// The file name without folder; program files here carry no ".exe", older names do.
bool IsProgramNamed(const QString& aFileName, const QString& aName)
{
    return aFileName.compare(aName, Qt::CaseInsensitive) == 0 ||
           aFileName.compare(aName + QStringLiteral(".exe"), Qt::CaseInsensitive) == 0;
}

QMutex& ProgramInfoLock()
{
    static QMutex lock;
    return lock;
}

// Returns the shared slot itself, so callers must hold ProgramInfoLock for as long as they use the
// reference.
std::shared_ptr<IQvVersionInfo>& ProgramInfo()
{
    static std::shared_ptr<IQvVersionInfo> info;
    return info;
}

} // namespace

TQvVersionInfo::TQvVersionInfo(int32_t aMajor, int32_t aMinor, int32_t aRevision, int32_t aBuild,
                               const QString& aProgramFile)
    : TQvVersion(aMajor, aMinor, aRevision, aBuild)
    , fProgramFile(aProgramFile)
{}

QString TQvVersionInfo::ProgramFileName() const
{
    const QString path = fProgramFile.isEmpty() ? QvOs::ProgramFilePath() : fProgramFile;
    // Cuts after the last separator of either style, so "C:\Apps\Ostrel.exe" gives "Ostrel.exe".
    // Without a separator cut is -1 and the whole text is kept.
    const qsizetype cut =
        std::max({path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')),
                  path.lastIndexOf(QLatin1Char(':'))});
    return path.mid(cut + 1);
}

QString TQvVersionInfo::GetLegalCopyrightString() const
{
    return CopyrightCaption + QLatin1Char(' ') + fLegalCopyright;
}

QString TQvVersionInfo::GetProductName() const
{
    return fProductName;
}

bool TQvVersionInfo::GetIsQuorvel() const
{
    // Everything not named like the export program counts, so a budget program answers true here
    // and in GetIsAnyBudgets.
    return !GetIsOstrel();
}

bool TQvVersionInfo::GetIsOstrel() const
{
    return IsProgramNamed(ProgramFileName(), ExportProgramName);
}

bool TQvVersionInfo::GetIsAnyBudgets() const
{
    const QString name = ProgramFileName();
    for (const QString& budgets : BudgetProgramNames) {
        if (IsProgramNamed(name, budgets))
            return true;
    }
    return false;
}

void TQvVersionInfo::LoadVersionFromFile(const QString& aFilename)
{
    const std::optional<QvOs::TVersionBlock> block = QvOs::ReadVersionBlock(aFilename);
    if (!block)
        return;
    // The parts, notice and product name are replaced together; fProgramFile stays, so loading
    // another file's block does not change the GetIs answers.
    fMajor = block->Major;
    fMinor = block->Minor;
    fRevision = block->Revision;
    fBuild = block->Build;
    fLegalCopyright = block->LegalCopyright;
    fProductName = block->ProductName;
}

std::shared_ptr<IQvVersionInfo> GetProgramVersionInfo()
{
    QMutexLocker lock(&ProgramInfoLock());
    if (!ProgramInfo()) {
        auto info = std::make_shared<TQvVersionInfo>(0, 0, 0, 0);
        info->LoadVersionFromFile(QvOs::ProgramFilePath());
        ProgramInfo() = info;
    }
    return ProgramInfo();
}

void SetProgramVersionInfo(const std::shared_ptr<IQvVersionInfo>& aVersionInfo)
{
    QMutexLocker lock(&ProgramInfoLock());
    ProgramInfo() = aVersionInfo;
}
