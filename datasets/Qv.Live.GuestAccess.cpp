#include "datasets/Qv.Live.GuestAccess.h"

#include "core/log/Qv.Log.h"
#include "core/log/Qv.RuntimeErrors.h"
#include "core/options/MvXMLFileStore.h"
#include "core/options/QvOptionsSvcFactory.h"
#include "database/access/MvStoredRoutineManager.h"
#include "platform/os/KnownFolders.h"

#include <QDir>
#include <cmath>

namespace {

const QString CoPermittedTable = QStringLiteral("CoPermitted");
const QString GuestsSection = QStringLiteral("LiveGuests");

} // namespace

TQvLivePermitted::TQvLivePermitted(std::shared_ptr<IQvDatabaseConnection> aConn,
                                   std::shared_ptr<IQuorvelSupportMode> aSupportMode)
    : fConn(std::move(aConn))
    , fSupportMode(std::move(aSupportMode))
{}

void TQvLivePermitted::Load(const QString& aLocation, int aPort, const QStringList& aAliasList,
                            const QString& aCompanyCode,
                            TLoadProgressCallback aLoadProgressCallback)
{
    if (aAliasList.isEmpty())
        return;
    fPermittedAliasList.clear();
    fLoadProgressCallback = std::move(aLoadProgressCallback);
    const int count = int(aAliasList.size());
    for (int i = 0; i < count; ++i) {
        if (fLoadProgressCallback && (i % 10 == 0 || i == count - 1))
            fLoadProgressCallback(int(std::nearbyint((i + 1) * 100.0 / count)));
        const QString& alias = aAliasList.at(i);
        try {
            CheckAlias(aLocation, aPort, alias, aCompanyCode);
        } catch (const EnxDatabaseError& e) {
            switch (e.ErrorCode()) {
            case QvDbError::OpenRefused:
                TQvSystemLog::WriteLog(
                    QStringLiteral("Guest Access Check: Could not open ") + alias, plInfo);
                break;
            case QvDbError::MissingFolder:
            case QvDbError::MissingDatabase:
                TQvSystemLog::WriteLog(QStringLiteral("Invalid directory for alias: ") + alias,
                                       plError);
                break;
            case QvDbError::DatasetLocked:
                TQvSystemLog::WriteLog(QStringLiteral("Guest Access Check: Could not check ") +
                                           alias +
                                           QStringLiteral("- already open with exclusive access."),
                                       plInfo);
                break;
            default:
                throw;
            }
        }
    }
}

void TQvLivePermitted::CheckAlias(const QString& aLocation, int aPort, const QString& aAlias,
                                  const QString& aCompanyCode)
{
    fConn->Connect(aLocation, aAlias, aPort, TQuorvelSysUser::qsuReadWrite,
                   TDbServerMode::smRemote);
    TQvExaminedDataset dataset(*fConn->Database());
    if (!dataset.TableExists(CoPermittedTable))
        return;
    TMvDataBase& db = *dataset.Database();
    auto guests = TMvStoredRoutineManager::Instance().GetFunction(
        db, QStringLiteral("CoPermitted_Exists"), {aCompanyCode});
    guests->Run();
    guests->Dataset()->First();
    if (!guests->Dataset()->Eof())
        fPermittedAliasList << aAlias;
    guests->Dataset()->Close();
    if (!fSupportMode || !fSupportMode->IsSupportMode() ||
        !dataset.TableExists(QStringLiteral("Dataset")))
        return;
    TMvQuery ids(&db);
    ids.SetSQL(QStringLiteral("SELECT \"GUID\" FROM \"Dataset\""));
    ids.Open();
    if (!ids.Eof()) {
        QString guid = ids.FieldByName(QStringLiteral("GUID")).AsString();
        if (guid.startsWith(QLatin1Char('{')))
            guid.remove(0, 1);
        if (guid.endsWith(QLatin1Char('}')))
            guid.chop(1);
        TQvSystemLog::WriteLog(
            QStringLiteral(",%1,%2,%3").arg(guid, aAlias, db.Session()->GetAliasPath(aAlias)),
            plInfo);
    }
    ids.Close();
}

TQvLiveGuestAccessPersistence::TQvLiveGuestAccessPersistence(
    const QString& aServerName, std::shared_ptr<IQvOptionDir> aOptionsDir)
    : fServerName(aServerName)
    , fOptionsDir(std::move(aOptionsDir))
{}

QString TQvLiveGuestAccessPersistence::SectionName(const QString& aServerName)
{
    QString name = aServerName;
    for (QChar& c : name) {
        const ushort code = c.unicode();
        const bool kept = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                          (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                          (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                          (code >= 161 && code <= 255);
        if (!kept)
            c = QLatin1Char('_');
    }
    return name;
}

QString TQvLiveGuestAccessPersistence::FilePath() const
{
    const QString folder = fOptionsDir->OptionDir(TOptionType::otUserRoaming);
    QvOs::MakePrivatePath(folder);
    return QDir(folder).filePath(QStringLiteral("QvStart.xml"));
}

void TQvLiveGuestAccessPersistence::SaveGuestAccessAliases(const IQvLivePermitted& aGuestAliases)
{
    TMvXMLFileStore store(SectionName(fServerName), FilePath());
    store.EraseSection(GuestsSection);
    for (int i = 0; i < aGuestAliases.Count(); ++i)
        store.WriteString(GuestsSection, GuestsSection + QString::number(i + 1),
                          aGuestAliases.GetAlias(i));
}

void TQvLiveGuestAccessPersistence::ReadGuestAccessAliases(IQvLivePermitted& aGuestAliases)
{
    TMvXMLFileStore store(SectionName(fServerName), FilePath());
    QStringList lines;
    store.ReadSectionValues(GuestsSection, lines);
    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals >= 0)
            aGuestAliases.AddAlias(line.mid(equals + 1));
    }
}

TQvLiveGuestAccessPermitted::TQvLiveGuestAccessPermitted(
    std::shared_ptr<IQvDatabaseConnection> aDatabaseConnection,
    std::shared_ptr<IQuorvelLiveMode> aQvLive)
    : fConn(std::move(aDatabaseConnection))
    , fQvLive(std::move(aQvLive))
{}

TGuestAccessPermission
TQvLiveGuestAccessPermitted::GuestAccessPermissionToAlias(const QString& aLocation,
                                                          const QString& aAliasName, int aPort)
{
    if (!fQvLive || !fQvLive->GetIsLiveMode())
        return TGuestAccessPermission::gaNotPermitted;
    fConn->Connect(aLocation, aAliasName, aPort, TQuorvelSysUser::qsuReadWrite,
                   TDbServerMode::smRemote);
    try {
        TQvExaminedDataset dataset(*fConn->Database());
        // A dataset without the table grants nobody access.
        if (!dataset.TableExists(CoPermittedTable))
            return TGuestAccessPermission::gaNotPermitted;
        TMvQuery found(dataset.Database());
        found.SetSQL(QStringLiteral("SELECT count(*) AS \"Found\" FROM \"CoPermitted\" WHERE "
                                    "lower(\"Code\") = lower(:code)"));
        found.SetParam(QStringLiteral("code"), fQvLive->GetCompanyCode());
        found.Open();
        const bool permitted =
            !found.Eof() && found.FieldByName(QStringLiteral("Found")).AsInteger() > 0;
        found.Close();
        return permitted ? TGuestAccessPermission::gaPermitted
                         : TGuestAccessPermission::gaNotPermitted;
    } catch (const EnxDatabaseError& e) {
        switch (e.ErrorCode()) {
        case QvDbError::OpenRefused:
            return TGuestAccessPermission::gaUnknownTableInUse;
        case QvDbError::MissingFolder:
        case QvDbError::MissingDatabase:
            return TGuestAccessPermission::gaDBDirDoesNotExist;
        case QvDbError::DatasetLocked:
            return TGuestAccessPermission::gaUnknownExclusive;
        default:
            throw;
        }
    }
}
