/*
 * Builds the list of aliases at a location and marks entries as owned, empty, archived, locked or
 * damaged by their position in that list. The embedded provider walks the folders of a location,
 * while the remote one takes the server's names, filters them and examines what remains. The live
 * provider reuses the remote loading through two hooks: one adds guest aliases before the
 * examination, the other decides which server aliases stay. Because marks are bare positions, list
 * and marks must be built in step, and entries may be added behind the marked ones but not in
 * front of them.
 */
#include "datasets/Qv.Database.AliasList.h"

#include "core/log/Qv.Log.h"
#include "core/log/Qv.RuntimeErrors.h"
#include "datasets/Qv.DataIdent.h"
#include "datasets/Qv.Dataset.Check.h"
#include "datasets/Qv.Dataset.NewBooks.h"

#include <QDir>
#include <QFileInfo>
#include <map>

namespace {

// A stored date on this day counts as no archive date; only later days mean archived.
const QDate DayZero(1899, 12, 30);
// Compared as a prefix and without regard to case, so RESTORE.SAV1 and restore.sav are both
// skipped.
const QString RestoreSaveText = QStringLiteral("RESTORE.SAV");

// A null value turns into an invalid date and so means not archived.
bool ArchivedDate(const QVariant& aValue)
{
    const QDate date = aValue.toDate();
    return date.isValid() && date > DayZero;
}

// The folders beside datasets that are never datasets themselves: hidden ones, the engine's
// own, and the safety copies a restore leaves.
bool SkippedFolder(const QString& aName)
{
    return aName.startsWith(QLatin1Char('.')) ||
           aName.compare(QLatin1String("$QVLIVE"), Qt::CaseInsensitive) == 0 ||
           aName.compare(QLatin1String("$SYSTEMDB"), Qt::CaseInsensitive) == 0 ||
           aName.startsWith(RestoreSaveText, Qt::CaseInsensitive);
}

} // namespace

TQvAliasListProviderBase::TQvAliasListProviderBase()
    : fPredefText(QStringLiteral("_Predef"))
    , fTempText(TempAliasName())
{}

// A negative index raises, while one past the end is logged and gives an empty string. With a
// count of 3, index -1 raises, 2 gives the last alias and 3 an empty string.
QString TQvAliasListProviderBase::GetAlias(int aIndex) const
{
    if (aIndex < 0)
        throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
    if (aIndex >= GetCount()) {
        TQvSystemLog::WriteLog(QStringLiteral("Node index %1 is out of range of the alias list "
                                              "count of %2 in TQvAliasListProviderBase.GetAlias")
                                   .arg(aIndex)
                                   .arg(GetCount()),
                               plError);
        return QString();
    }
    return fAliasList.at(aIndex);
}

// The comparison is case-sensitive and finds the first entry of that name; a name not in the list
// is not owned.
bool TQvAliasListProviderBase::AliasIsOwned(const QString& aAlias) const
{
    const qsizetype index = fAliasList.indexOf(aAlias);
    return index >= 0 && GetOwned(int(index));
}

// Either text may stand anywhere in the name, and case matters.
bool TQvAliasListProviderBase::IsFamilyAlias(const QString& aName) const
{
    return aName.contains(fPredefText) || aName.contains(fTempText);
}

TQvAlistListProviderEmbedded::TQvAlistListProviderEmbedded(
    std::shared_ptr<IQvDatabaseConnection> aConn, IQvDatasetCheckPtr aDatasetCheck)
    : fConn(std::move(aConn))
    , fDatasetCheck(std::move(aDatasetCheck))
{}

bool TQvAlistListProviderEmbedded::EmptyFolder(const QString& aFolder)
{
    // Half-made books are taken away when new books are made in their folder.
    if (HalfMadeSetOfBooks(aFolder))
        return true;
    const QDir folder(aFolder);
    // Hidden and system entries are asked for too, so a folder that merely looks empty to the user
    // is not taken for an empty one. Any subfolder rules it out.
    if (!folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
             .isEmpty())
        return false;
    const QStringList files = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    // The whole list of files is compared, so nxTrans.cfg is tolerated only when it is alone.
    return files.isEmpty() || files == QStringList{QStringLiteral("nxTrans.cfg")};
}

void TQvAlistListProviderEmbedded::Load(const QString& aLocation, bool aLoadArchiveStatus, int)
{
    const QDir location(aLocation);
    // An empty path has to be ruled out first, because QDir takes it for the current directory,
    // which exists.
    fLocationExists = !aLocation.isEmpty() && location.exists();
    if (!fLocationExists)
        return;
    const QStringList names =
        location.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
    for (const QString& name : names) {
        if (SkippedFolder(name))
            continue;
        const QString folder = location.filePath(name);
        // A folder may have gone since the names were listed; it is then logged and left out.
        if (!QFileInfo(folder).isDir()) {
            TQvSystemLog::WriteLog(QStringLiteral("Could not find directory: %1").arg(folder),
                                   plDebug);
            continue;
        }
        const bool dataset = fDatasetCheck->IsQuorvelDataset(folder, QString());
        TQvSystemLog::WriteLog(folder + QStringLiteral(" contains Quorvel dataset: ") +
                                   (dataset ? QStringLiteral("True") : QStringLiteral("False")),
                               plDebug);
        if (dataset) {
            // The size before the append is the position the new entry gets: with four aliases
            // listed, this one is marked as 4. The name must be added exactly once for each index
            // taken.
            const int index = int(fAliasList.size());
            fAliasList << name;
            fOwned.Add(index);
            // A damaged file is not queried for its archive date, so an entry is marked damaged or
            // archived, never both.
            if (TQvDatasetCheckEmbedded::DatasetFileDamaged(folder))
                fDamaged.Add(index);
            else if (aLoadArchiveStatus && Archived(aLocation, name))
                fArchived.Add(index);
        } else if (EmptyFolder(folder)) {
            // As above, the position is taken before the name is added. A folder that is neither a
            // dataset nor empty is not listed at all.
            fEmpty.Add(int(fAliasList.size()));
            fAliasList << name;
        }
    }
}

// Asks the dataset's own row first and the legacy identity file second. The file is consulted
// whenever the row does not say archived, including when the table is missing or the engine cannot
// read the data.
bool TQvAlistListProviderEmbedded::Archived(const QString& aLocation, const QString& aAlias)
{
    try {
        fConn->Connect(aLocation, aAlias, 0, TQuorvelSysUser::qsuReadWrite,
                       TDbServerMode::smEmbedded);
        TQvExaminedDataset dataset(*fConn->Database());
        if (dataset.TableExists(QStringLiteral("Dataset"))) {
            QSqlQuery q = dataset.Database()->Execute(
                QStringLiteral("SELECT \"ArchiveDate\" FROM \"Dataset\""));
            // Only a yes ends the search here; no row or no archive date falls through to the
            // identity file.
            if (q.next() && ArchivedDate(q.value(0)))
                return true;
        }
    } catch (const EDbError&) {
        // Data the engine cannot read counts as not archived.
    } catch (const EnxDatabaseError&) {
    }
    // A legacy file that cannot be read marks only its own dataset: it is listed, not archived.
    try {
        TQvLegacyIdentity legacy;
        return ReadLegacyIdentity(aLocation, aAlias, legacy) && legacy.Archived;
    } catch (const std::exception& e) {
        TQvSystemLog::WriteLog(
            QStringLiteral("The identity file of %1 cannot be read: %2")
                .arg(QDir(aLocation).filePath(aAlias), QString::fromUtf8(e.what())),
            plWarn);
        return false;
    }
}

TQvAliasListProviderRemote::TQvAliasListProviderRemote(
    std::shared_ptr<IQvDatabaseSessionConnection> aConn)
    : fConn(std::move(aConn))
{}

void TQvAliasListProviderRemote::Load(const QString& aLocation, bool aLoadArchiveStatus, int aPort)
{
    // Names are collected in a local list, since the classification below may drop some, and they
    // join the alias list only at the end.
    QStringList names;
    try {
        fConn->Connect(aLocation, TDbServerMode::smRemote, aPort, TQuorvelSysUser::qsuReadWrite);
        fConn->Session()->Open();
        names = fConn->Session()->GetAliasNames();
    } catch (const std::exception&) {
        // Any failure to connect or to fetch the names is reported as a location that does not
        // exist, not as an exception.
        fLocationExists = false;
        return;
    }
    fLocationExists = true;
    ClassifyAliases(aLocation, aPort, names, aLoadArchiveStatus);
    fConn->Close();
    // The server's names go in front because their marks count from 0. With names A and B and a
    // guest alias G added by the hook, the list becomes A, B, G: marks 0 and 1 fit, and G at 2
    // carries none.
    fAliasList = names + fAliasList;
}

// Works in two passes: the first examines each alias and notes findings under its starting
// position, the second rebuilds the list from what is left and turns the findings into final
// positions. The session must already be open.
void TQvAliasListProviderRemote::ClassifyAliases(const QString& aLocation, int aPort,
                                                 QStringList& aAliasList, bool aLoadArchiveStatus)
{
    aAliasList.removeIf([this](const QString& name) {
        return IsFamilyAlias(name) ||
               name.compare(QLatin1String("_QVLIVE_SYSTEM"), Qt::CaseInsensitive) == 0;
    });
    // Called before the starting positions are given out, so a change the hook makes to the list
    // is taken into account.
    if (fOnPrecheckAliases)
        fOnPrecheckAliases(aLocation, aPort, aAliasList);

    // Each entry keeps its starting position through the removals below.
    QList<std::pair<QString, int>> entries;
    for (int i = 0; i < aAliasList.size(); ++i)
        entries.append({aAliasList.at(i), i});
    // Only the presence of a key counts; the stored value is not read.
    std::map<int, char> owned, empty, archived, locked;
    TMvDataBase db(fConn->Session());
    // Runs from the end so that removing an entry does not shift those still to be visited.
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        const int start = entries.at(i).second;
        db.SetAliasName(entries.at(i).first);
        try {
            // Without a plugin every alias passes. A refused one disappears from the list rather
            // than being listed as not owned.
            if (fValidationPlugin && !fValidationPlugin(db)) {
                entries.removeAt(i);
                continue;
            }
            // Noted before the dataset is opened, so an alias that turns out locked or unreadable
            // still counts as owned.
            owned[start] = 1;
            TQvExaminedDataset dataset(db);
            // A server alias has no folder that could hold a legacy identity file.
            if (!dataset.TableExists(QStringLiteral("Dataset"))) {
                // Here empty means that the Dataset table is missing, even if other tables exist.
                // There is then no archive date to ask for.
                empty[start] = 1;
                continue;
            }
            if (aLoadArchiveStatus) {
                QSqlQuery q = db.Execute(QStringLiteral("SELECT \"ArchiveDate\" FROM \"Dataset\""));
                if (q.next() && ArchivedDate(q.value(0)))
                    archived[start] = 1;
            }
        } catch (const EnxDatabaseError& e) {
            // Other conditions add no mark, and the alias stays in the list.
            if (e.ErrorCode() == QvDbError::DatasetLocked)
                locked[start] = 1;
        } catch (const EDbError&) {
            // Engine errors on one alias leave it unmarked.
        }
    }
    fLocked.Clear();
    fEmpty.Clear();
    fArchived.Clear();
    fOwned.Clear();
    aAliasList.clear();
    for (int i = 0; i < entries.size(); ++i) {
        // Translates the starting position into the final one. If B is dropped from A, B, C, then
        // C, noted under 2, now stands at 1, and its marks are set for 1.
        const int start = entries.at(i).second;
        aAliasList << entries.at(i).first;
        if (owned.count(start))
            fOwned.Add(i);
        if (empty.count(start))
            fEmpty.Add(i);
        if (archived.count(start))
            fArchived.Add(i);
        if (locked.count(start))
            fLocked.Add(i);
    }
}

TQvLiveAliasListProvider::TQvLiveAliasListProvider(
    std::shared_ptr<IQvDatabaseSessionConnection> aConn,
    std::shared_ptr<IQvLiveRefreshGuestAccess> aRefreshGuestAccess,
    IQvLivePermittedPtr aQvLiveGuestAccess, std::shared_ptr<IQuorvelLive> aQvLive,
    TPersistenceFactory aPersistence)
    : TQvAliasListProviderRemote(std::move(aConn))
    , fQvLive(std::move(aQvLive))
    , fQvLiveGuestAccess(std::move(aQvLiveGuestAccess))
    , fRefreshGuestAccess(std::move(aRefreshGuestAccess))
    , fPersistence(std::move(aPersistence))
{
    // The permission is decided by the path the server holds for the alias, not by its name, so
    // each alias costs a question to the session.
    fValidationPlugin = [this](TMvDataBase& aDatabase) {
        return fQvLive->AliasIsPermitted(aDatabase.Session()->GetAliasPath(aDatabase.AliasName()));
    };
}

void TQvLiveAliasListProvider::Load(const QString& aLocation, bool aLoadArchiveStatus, int aPort)
{
    // The hook must be in place before the inherited Load runs, which calls it midway, after
    // connecting and before examining the aliases.
    fOnPrecheckAliases = [this](const QString& aLoc, int aP, QStringList& aList) {
        PrecheckAliases(aLoc, aP, aList);
    };
    TQvAliasListProviderRemote::Load(aLocation, aLoadArchiveStatus, aPort);
}

void TQvLiveAliasListProvider::PrecheckAliases(const QString& aLocation, int aPort,
                                               QStringList& aAliasList)
{
    // Guest aliases are kept per server, under the host name of the connected session, so this can
    // run only after the connection is made.
    const std::shared_ptr<IQvLiveGuestAccessPersistence> persistence =
        fPersistence(fConn->Session()->Server().Host);
    // Without a refresh object, or when it asks for no refresh, the saved guest aliases are read
    // instead.
    if (fRefreshGuestAccess && fRefreshGuestAccess->DoRefresh()) {
        fQvLiveGuestAccess->Load(aLocation, aPort, aAliasList, fQvLive->GetCompanyCode(),
                                 fLoadProgressCallback);
        // Saving the fresh result lets later loads without a refresh show the same guest aliases.
        persistence->SaveGuestAccessAliases(*fQvLiveGuestAccess);
    } else {
        persistence->ReadGuestAccessAliases(*fQvLiveGuestAccess);
    }
    // Guest aliases go straight into the provider's list and not into the list passed in, so they
    // are neither tested for permission nor examined and get no marks. Load later puts the
    // server's own names in front of them.
    for (int i = 0; i < fQvLiveGuestAccess->Count(); ++i)
        fAliasList << fQvLiveGuestAccess->GetAlias(i);
}
