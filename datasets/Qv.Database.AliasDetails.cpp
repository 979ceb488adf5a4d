/*
 * Examines one alias and records the findings in a shared details object, which the data version
 * comparisons then read. Each provider's Load connects, sets the alias and permission, then tests
 * for tables, for the Dataset table and for its row, each step running only if the earlier ones
 * left a reason to go on. Known engine conditions such as a lock or a missing folder become marks
 * on the details instead of exceptions, so the order of the steps and the marks they leave steer
 * the rest of Load. For a folder, a legacy identity file can stand in for the dataset row, and the
 * slow reading of pages is put off to a separate call. The alias path lookup at the end works
 * without the providers.
 */
#include "datasets/Qv.Database.AliasDetails.h"

#include "core/base/PExceptX.h"
#include "core/log/Qv.RuntimeErrors.h"
#include "datasets/Qv.DataIdent.h"
#include "datasets/Qv.Database.Types.h"
#include "datasets/Qv.Dataset.Check.h"
#include "datasets/Qv.Dataset.NewBooks.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <utility>

namespace {

// Day zero of the date count: an archive date on this day means the same as none, so 30 December
// 1899 is not archived and 31 December 1899 is.
const QDate DayZero(1899, 12, 30);

} // namespace

TQvAliasDetails::TQvAliasDetails(std::shared_ptr<IQvDatasetValidator> aValidator,
                                 std::shared_ptr<IQvAliasNameValidator> aAliasNameValidator)
    : fValidator(std::move(aValidator))
    , fAliasNameValidator(std::move(aAliasNameValidator))
{}

// An unset or null date is invalid in Qt and gives false before the comparison with day zero.
bool TQvAliasDetails::GetArchived() const
{
    return fArchivedDate.isValid() && fArchivedDate > DayZero;
}

bool TQvAliasDetails::GetCanUpgrade() const
{
    // The validator is asked only once a version is known; without one the answer is false.
    return fVersion && fValidator->CanUpgrade(*this);
}

bool TQvAliasDetails::GetValidName() const
{
    return fAliasNameValidator->ValidAliasName(fAlias);
}

bool TQvAliasDetails::GetValidNameForOpen() const
{
    return fAliasNameValidator->ValidAliasNameForOpening(fAlias);
}

TQvAliasDetailsProviderBase::TQvAliasDetailsProviderBase(
    std::shared_ptr<IQvDatabaseConnection> aConn, IQvAliasDetailsPtr aAliasDetails,
    std::shared_ptr<IQvVersion> aCurrentVersion)
    : fConn(std::move(aConn))
    , fCurrentVersion(std::move(aCurrentVersion))
    , fAliasDetails(std::move(aAliasDetails))
{}

// Both versions must be present: the details need a version from the dataset row or a legacy
// identity file before this or the three comparisons below are called.
int TQvAliasDetailsProviderBase::CompareDataVersion() const
{
    return fAliasDetails->GetVersion()->GetDataVersion()->CompareTo(
        *fCurrentVersion->GetDataVersion());
}

bool TQvAliasDetailsProviderBase::GetDataVersionLaterThanCurrent() const
{
    return CompareDataVersion() > 0;
}

bool TQvAliasDetailsProviderBase::GetDataVersionEarlierThanCurrent() const
{
    return CompareDataVersion() < 0;
}

bool TQvAliasDetailsProviderBase::GetDataVersionCurrent() const
{
    return CompareDataVersion() == 0;
}

// Besides its result this can set a mark, and then it returns false, since nothing is known of the
// tables. Callers must therefore look at the marks before they take false to mean that the dataset
// has tables.
bool TQvAliasDetailsProviderBase::EmptinessTest()
{
    try {
        TQvExaminedDataset dataset(*fConn->Database());
        return dataset.TableNames().isEmpty();
    } catch (const EnxDatabaseError& e) {
        switch (e.ErrorCode()) {
        case QvDbError::OpenRefused:
        case QvDbError::DatasetLocked:
            fAliasDetails->SetLocked(true);
            return false;
        case QvDbError::MissingDatabase:
            fAliasDetails->SetGuestDBDeleted(true);
            return false;
        case QvDbError::MissingFolder:
            fAliasDetails->SetFolderDoesntExist(true);
            return false;
        default:
            // Conditions without a mark go on to the caller with their original exception.
            throw;
        }
    }
}

// Answering true for a locked dataset sends Load on to ReadDatasetRow, which tries once more and
// clears the mark if the lock has gone by then.
bool TQvAliasDetailsProviderBase::DatasetTableTest()
{
    try {
        TQvExaminedDataset dataset(*fConn->Database());
        return dataset.TableExists(QStringLiteral("Dataset"));
    } catch (const EnxDatabaseError& e) {
        if (e.ErrorCode() != QvDbError::DatasetLocked)
            throw;
        fAliasDetails->SetLocked(true);
        return true;
    }
}

void TQvAliasDetailsProviderBase::ReadDatasetRow()
{
    try {
        TQvExaminedDataset dataset(*fConn->Database());
        TMvQuery query(dataset.Database());
        // The inner join gives no row when the dataset's primary company is missing; version,
        // company name and archive date then keep their earlier values.
        query.SetSQL(QStringLiteral(
            "SELECT d.\"CreateVersion\" AS \"Version\", d.\"ArchiveDate\" AS \"ArchiveDate\", "
            "c.\"Name1\" AS \"CompanyName\" FROM \"Dataset\" d INNER JOIN \"Company\" c ON "
            "d.\"PrimaryCompanyID\" = c.\"CompanyID\""));
        query.Open();
        if (!query.Eof()) {
            fAliasDetails->SetCompanyName(
                query.FieldByName(QStringLiteral("CompanyName")).AsString());
            fAliasDetails->SetArchivedDate(
                query.FieldByName(QStringLiteral("ArchiveDate")).Value().toDate());
            fAliasDetails->SetVersion(ParseDataVersion(
                query.FieldByName(QStringLiteral("Version")).AsString().trimmed()));
        }
        query.Close();
        // Reached only when the dataset could be opened and queried, so a lock noted by an earlier
        // step is withdrawn.
        fAliasDetails->SetLocked(false);
    } catch (const EnxDatabaseError& e) {
        if (e.ErrorCode() != QvDbError::DatasetLocked)
            throw;
        fAliasDetails->SetLocked(true);
    }
}

// Changes the details only when an identity file was read; on false they are left as they were.
bool TQvAliasDetailsProviderBase::LegacyIdentity(const QString& aLocation, const QString& aAlias)
{
    TQvLegacyIdentity legacy;
    if (!ReadLegacyIdentity(aLocation, aAlias, legacy))
        return false;
    // A folder without tables was marked empty just before; with an identity file it holds old
    // data and must not be offered as an empty place.
    fAliasDetails->SetEmpty(false);
    fAliasDetails->SetVersion(legacy.Version);
    fAliasDetails->SetCompanyName(legacy.CompanyName);
    fAliasDetails->SetArchivedDate(legacy.ArchiveDate);
    fAliasDetails->SetValid(true);
    return true;
}

void TQvAliasDetailsProviderRemote::Load(const QString& aLocation, const QString& aAlias, int aPort)
{
    fConn->Connect(aLocation, aAlias, aPort, TQuorvelSysUser::qsuReadWrite,
                   TDbServerMode::smRemote);
    fAliasDetails->SetAlias(aAlias);
    fAliasDetails->SetPermission(true);
    // These two marks are reset before EmptinessTest because that test may set them again;
    // resetting them afterwards would lose its findings.
    fAliasDetails->SetGuestDBDeleted(false);
    fAliasDetails->SetFolderDoesntExist(false);
    fAliasDetails->SetEmpty(EmptinessTest());
    // Short of a dataset row, a server alias is invalid: it has no folder of its own that could
    // hold a legacy identity file.
    bool valid = false;
    if (!fAliasDetails->GetGuestDBDeleted() && !fAliasDetails->GetFolderDoesntExist()) {
        if (fAliasDetails->GetLocked() || fAliasDetails->GetEmpty()) {
            // A locked or empty alias passes without its row being read, so its version and
            // company name are not filled in here.
            valid = true;
        } else if (DatasetTableTest()) {
            ReadDatasetRow();
            valid = true;
        }
    }
    fAliasDetails->SetValid(valid);
    fConn->Close();
}

void TQvAliasDetailsProviderEmbedded::Load(const QString& aLocation, const QString& aAlias, int)
{
    if (!IsPlainFolderName(aAlias))
        throw EQvException(QStringLiteral("Invalid alias name: %1").arg(aAlias));
    fConn->Connect(aLocation, aAlias, 0, TQuorvelSysUser::qsuReadWrite, TDbServerMode::smEmbedded);
    fAliasDetails->SetAlias(aAlias);
    // Without write access, or when the folder does not exist, Load stops here: the tables are not
    // examined and version and company name are not read.
    fAliasDetails->SetPermission(CanWriteTo(QDir(aLocation).filePath(aAlias)));
    if (!fAliasDetails->GetPermission())
        return;
    // Half-made books are taken away when new books are made in their folder.
    if (HalfMadeSetOfBooks(QDir(aLocation).filePath(aAlias))) {
        // Empty alone makes GetValid true, so the folder is offered as a place for new books.
        fAliasDetails->SetEmpty(true);
        return;
    }
    // The engine's word that the file is damaged is what the user is shown of it.
    auto damaged = [this] {
        fAliasDetails->SetDamaged(true);
        // GetValid is true for an empty place whatever the other marks say, so both Empty and
        // Valid have to be cleared for a damaged file to count as invalid.
        fAliasDetails->SetEmpty(false);
        fAliasDetails->SetValid(false);
    };
    try {
        fAliasDetails->SetEmpty(EmptinessTest());
        // A lock leaves nothing more to read, and Valid keeps the value it had.
        if (fAliasDetails->GetLocked())
            return;
        if (fAliasDetails->GetEmpty()) {
            // The result can be ignored: without an identity file Empty stays true, which already
            // makes the place valid, and with one the call itself clears Empty and sets Valid.
            LegacyIdentity(aLocation, aAlias);
            return;
        }
        if (DatasetTableTest()) {
            ReadDatasetRow();
            // Only books that could be read just now are noted for the page reading; for a locked
            // dataset PagesDamaged has no folder and answers false.
            if (!fAliasDetails->GetLocked())
                fPagesToRead = QDir(aLocation).filePath(aAlias);
            fAliasDetails->SetValid(true);
        } else {
            fAliasDetails->SetValid(LegacyIdentity(aLocation, aAlias));
        }
    } catch (const EDbError& e) {
        // Only damage is turned into marks; other engine errors reach the caller of Load.
        if (e.Code() != DbErrorCode::Damaged)
            throw;
        damaged();
    }
}

bool TQvAliasDetailsProviderEmbedded::PagesDamaged()
{
    // Taking the folder out clears it, so the pages are read once for each Load that noted one; a
    // second call returns false without reading and does not repeat the first result.
    const QString folder = std::exchange(fPagesToRead, QString());
    return !folder.isEmpty() && TQvDatasetCheckEmbedded::DatasetPagesDamaged(folder);
}

bool TQvAliasDetailsProviderEmbedded::CanWriteTo(const QString& aFolder)
{
    if (!QFileInfo(aFolder).isDir())
        return false;
    // Opening creates a real file, with the X's replaced to make an unused name, which tests the
    // rights in effect instead of the permission flags. The file is removed when the probe goes
    // out of scope.
    QTemporaryFile probe(QDir(aFolder).filePath(QStringLiteral("qvprobe-XXXXXX")));
    return probe.open();
}

TQvDatasetAliasUtils::TQvDatasetAliasUtils(TSessionConnectionSource aSessionConnection)
    : fSessionConnection(std::move(aSessionConnection))
{}

QString TQvDatasetAliasUtils::GetAliasPath(const IQvDatasetConnectionParams& aParams)
{
    // Parameters with no server mode chosen are treated as embedded.
    const TDbServerMode mode = aParams.GetServerMode().value_or(TDbServerMode::smEmbedded);
    if (mode == TDbServerMode::smEmbedded) {
        if (!IsPlainFolderName(aParams.GetAlias()))
            throw EQvException(QStringLiteral("Invalid alias name: %1").arg(aParams.GetAlias()));
        return QDir(aParams.GetLocation()).filePath(aParams.GetAlias());
    }
    // A remote path is known only to the server, so a session is opened for this one question. It
    // is closed both after the answer and when asking fails, and the failure is passed on
    // unchanged.
    const std::shared_ptr<IQvDatabaseSessionConnection> connection = fSessionConnection();
    connection->Connect(aParams.GetSelectedLocation(), mode, aParams.GetSelectedPort(),
                        TQuorvelSysUser::qsuReadWrite);
    try {
        QString path = connection->Session()->GetAliasPath(aParams.GetAlias());
        connection->Close();
        return path;
    } catch (...) {
        connection->Close();
        throw;
    }
}
