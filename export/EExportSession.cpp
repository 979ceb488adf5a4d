/*
 * Finds the export program's documents folder and opens a dataset for it; both functions fetch the
 * shared session anew and accept that there may be none.
 */
#include "export/EExportSession.h"

#include "core/base/MvWin32.h"
#include "core/base/QvModules.h"
#include "datasets/Qv.Session.h"

#include <QDir>

namespace {

const QString OstrelFolder = QStringLiteral("Ostrel");

} // namespace

QString GetOstrelDocsFolder()
{
    // The session's documents folder is known only while a dataset is open.
    const TQuorvelSession* session = QvSession();
    if (!session || session->State() != qvsActive)
        return TMvWinPath::GetMyDocumentsDir();
    return QDir(session->QuorvelDocsDir()).filePath(OstrelFolder);
}

bool OpenExportSession(const QString& aLocation)
{
    TQuorvelSession* session = QvSession();
    if (!session)
        return false;
    session->NewSession(aLocation, false);
    session->SetActiveModule(TQuorvelModules::qmOstrel);
    // Success is read from the state NewSession left behind, the same test GetOstrelDocsFolder
    // makes.
    return session->State() == qvsActive;
}
