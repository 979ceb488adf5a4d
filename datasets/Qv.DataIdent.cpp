/*
 * Moves a dataset's identity (company, contact, financial and warehouse fields) between a
 * TDataIdentification object and its database tables. TDataIdentification holds the fields and
 * hands the database work to its TDataIdentificationDB_D, which reads and fills them through fID.
 * That helper works on the database nxDB picks: the program's open one, a private connection to a
 * folder or server, or one lent by the caller. Loads clear the object first, then connect, check
 * for the Dataset table and fetch; saves need a primary company ID that is already set. A signal
 * also triggers a full reload from the open database.
 */
#include "datasets/Qv.DataIdent.h"

#include "core/base/AVersionInfoP.h"
#include "core/base/PExceptX.h"
#include "core/base/Qv.Version.h"
#include "core/log/Qv.Log.h"
#include "core/options/MvLocaleP.h"
#include "core/signals/mvSignalClient.h"
#include "database/access/ADatabaseProvider.h"
#include "database/access/MvStoredRoutineManager.h"
#include "database/schema/MvSchemaBuilder.h"
#include "datasets/Qv.LegacyDataId.h"
#include "datasets/QvCountrySettings.h"
#include "platform/db/QvDb.h"
#include "platform/os/KnownFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <mutex>

namespace {

// TDataIdentificationDB_D registers for the first key and reloads when it arrives;
// TDataIdentification announces the second after saving to the open database.
const QString SignalIdentityChanged = QStringLiteral("rCIC");
const QString SignalLocaleChanged = QStringLiteral("v6LCC");

// Guards gServerLogin, which all instances share: SetServerLogin replaces it and ConnectRemote
// calls it.
std::mutex gLoginMutex;
std::function<TDbServerSettings()> gServerLogin;

QString MajorText()
{
    return QString::number(GetProgramVersionInfo()->GetMajor());
}

// Underscores, tabs and NUL characters count as blank as well as spaces, so "_ _" is blank, and so
// is an empty name. DataName1 relies on this to decide when to show "Unnamed".
bool IsBlankName(const QString& aName)
{
    for (QChar c : aName)
        if (c != QChar(0) && c != u'\t' && c != u' ' && c != u'_')
            return false;
    return true;
}

// The open dataset's database, as the database provider hands it out.
TDbDatabase* ProcessWideDatabase()
{
    TDatabaseProvider provider(DatabaseProviderState());
    return provider.Database();
}

// Table names can't be bound as SQL parameters, so they are put into the statement text. The name
// is first resolved by the database and then quoted; callers add any prefix before passing it in.
QString TableRef(TDbDatabase& aDb, const QString& aTable)
{
    return aDb.QuoteName(aDb.ResolveTableName(aTable));
}

// The format settings of the country's locale. A locale the machine does not know ("mi-NZ" on
// many) takes those of the country's home locale, so that a New Zealand company keeps dollars.
TFormatSettings CountryFormatSettings(const QString& aLocale, uint16_t aCountryCode)
{
    const auto locale = CreateOsLocale();
    TLocaleId id = locale->GetLocaleIDForRFC4646(aLocale);
    // An ID of 0 means the locale was not found. For "mi-NZ" the country code is 64, so the second
    // lookup asks for "en-NZ"; for a country other than these two the ID stays 0.
    if (id == 0 && aCountryCode == 61)
        id = locale->GetLocaleIDForRFC4646(QStringLiteral("en-AU"));
    else if (id == 0 && aCountryCode == 64)
        id = locale->GetLocaleIDForRFC4646(QStringLiteral("en-NZ"));
    return locale->GetFormatSettings(id);
}

// Runs one statement with its values bound by name.
void RunSql(TDbQuery& aQuery, const QString& aSql, const QVariantMap& aValues = {})
{
    // For statements that return no rows; a SELECT is set up by the caller and started with Open.
    // The map's keys are the parameter names without the colon.
    aQuery.SetSQL(aSql);
    for (auto it = aValues.cbegin(); it != aValues.cend(); ++it)
        aQuery.SetParam(it.key(), it.value());
    aQuery.ExecSQL();
}

// A prefix goes in front of table names: letters, digits and "_" only.
bool IsValidTablePrefix(const QString& aPrefix)
{
    // The ASCII test is needed because isLetterOrNumber also accepts letters such as "é". "AU_"
    // passes and "AU-" does not; an empty prefix passes and leaves the table names as they are.
    for (QChar c : aPrefix)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'_')
            return false;
    return true;
}

// A date parameter: null when there is no date, so that no empty text is stored.
QVariant DateValue(const QDate& aDate)
{
    return aDate.isValid() ? QVariant(aDate) : QVariant();
}

} // namespace

std::shared_ptr<IQvVersion> ParseDataVersion(const QString& aText)
{
    if (aText.trimmed().isEmpty())
        return std::make_shared<TQvVersion>(0, 0, 0, 0);
    const auto v = TVersion::Parse(aText.trimmed());
    return std::make_shared<TQvVersion>(v->GetMajor(), v->GetMinor(), v->GetRevision(),
                                        v->GetBuild());
}

// The alias names end in the program's major version, so that each major version uses its own:
// major 12 gives "QVTEMP12" here, and "Predefs12" and "Quorvel12" below.
QString TempAliasName()
{
    return QStringLiteral("QVTEMP") + MajorText();
}

QString PredefAliasName()
{
    return QStringLiteral("Predefs") + MajorText();
}

QString ServerAliasName()
{
    return QStringLiteral("Quorvel") + MajorText();
}

// ---------------------------------------------------------------------------------------------

const QString TDataIdentificationDB_D::IdentityAliasName = QStringLiteral("QuorvelDataID");

// Keeps aID as a plain pointer without owning it; the TDataIdentification that creates this helper
// also owns it and so outlives it. The signal handler captures this, which is why the destructor
// unregisters the key before it closes the connection.
TDataIdentificationDB_D::TDataIdentificationDB_D(TDataIdentification* aID)
    : fID(aID)
    , fSignal(std::make_unique<TNewSignalClient>())
{
    fSignal->SetOnSignalChange([this](TNewSignalClient*, const QString& key, const QString&,
                                      int32_t, const TObjectPtr&) { Event_SignalChange(key); });
    fSignal->RegisterKey(SignalIdentityChanged);
}

TDataIdentificationDB_D::~TDataIdentificationDB_D()
{
    fSignal->UnRegisterKey(SignalIdentityChanged);
    Disconnect();
}

// Takes effect at the next ConnectRemote; a connection that is already open keeps its settings.
void TDataIdentificationDB_D::SetServerLogin(std::function<TDbServerSettings()> aLogin)
{
    std::lock_guard lock(gLoginMutex);
    gServerLogin = std::move(aLogin);
}

// Turning this on also closes the private connection, since nxDB would no longer return it.
// Turning it off only clears the flag; ConnectFolder and ConnectRemote clear the flag themselves
// before they open their own database.
void TDataIdentificationDB_D::SetUsingQuorvelCommsLayer(bool aValue)
{
    fUsingQuorvelCommsLayer = aValue;
    if (aValue)
        Disconnect();
}

// The order decides which database is used: the program's open one while the flag is set, then the
// private connection, then the one given to PopulateTablesFromIDObject. The result may be null,
// which CheckIDTables turns into didNoDataIDTables. The caller does not own the pointer, and a
// private database is gone after Disconnect.
TDbDatabase* TDataIdentificationDB_D::nxDB() const
{
    if (fUsingQuorvelCommsLayer)
        return ProcessWideDatabase();
    if (fPrivateDB)
        return fPrivateDB.get();
    return fExternalDB;
}

void TDataIdentificationDB_D::Disconnect()
{
    // The database goes before the session it was built on, and the alias is removed while the
    // session still exists. With nothing open, each step does nothing, so repeated calls are fine.
    // The external database pointer is left as it is.
    fPrivateDB.reset();
    if (fSession && fSession->IsAlias(IdentityAliasName))
        fSession->DeleteAlias(IdentityAliasName);
    fSession.reset();
}

void TDataIdentificationDB_D::Event_SignalChange(const QString& aKey)
{
    // The reload clears the object first, so values changed in memory but not saved are replaced,
    // and a private connection is closed on the way.
    if (aKey == SignalIdentityChanged)
        LoadFromCurrentQuorvelDB(AllDataIDCategories);
}

// Tells whether the folder is the one the program already has open, so that loads and saves can
// use that connection instead of opening the same files a second time.
bool TDataIdentificationDB_D::IsCurrentEmbedded(const QString& aFolder) const
{
    const TDbDatabase* db = DatabaseProviderState().MainDatabase;
    if (!db || !db->Active() || db->ServerMode() != TDbServerMode::smEmbedded)
        return false;
    // Folder names keep their case: this file system tells "Data" from "data".
    return QDir::cleanPath(QDir(db->DataFolder()).absolutePath()) ==
           QDir::cleanPath(QDir(aFolder).absolutePath());
}

bool TDataIdentificationDB_D::IsCurrentRemote(const QString& aServerName,
                                              const QString& aAlias) const
{
    const TDbDatabase* db = DatabaseProviderState().MainDatabase;
    if (!db || !db->Active() || db->ServerMode() != TDbServerMode::smRemote)
        return false;
    if (aServerName.compare(db->Session()->Server().Host, Qt::CaseInsensitive) != 0)
        return false;
    // The alias may be given as the alias name or as the database it points to. ConnectRemote
    // passes its alias as a path, so both forms can reach this test.
    if (aAlias.compare(db->AliasName(), Qt::CaseInsensitive) == 0)
        return true;
    // Only another name asks the server what the database is called.
    const QString database =
        db->AliasPath().isEmpty() ? db->Session()->GetAliasPath(db->AliasName()) : db->AliasPath();
    return aAlias.compare(database, Qt::CaseInsensitive) == 0;
}

// Opens a private session and database on the folder. With aCreate false it returns false when the
// dataset file is missing, and no private database exists then, so callers must test the result
// before using it. With aCreate true it either returns true or throws.
bool TDataIdentificationDB_D::ConnectFolder(const QString& aFolder, bool aCreate)
{
    fUsingQuorvelCommsLayer = false;
    Disconnect();
    fAliasName = IdentityAliasName;
    fAliasPath = aFolder;
    // A folder without a dataset file holds no identity; opening it would create the file.
    if (aCreate)
        QvOs::MakePrivatePath(aFolder);
    else if (!QFileInfo(QDir(aFolder).filePath(DatasetFileName)).isFile())
        return false;
    // The alias has to be known to the session before the database refers to it by name, and the
    // file check is chosen before the database is opened.
    fSession = std::make_shared<TDbSession>();
    fSession->AddAlias(IdentityAliasName, aFolder);
    fPrivateDB = std::make_unique<TDbDatabase>(fSession);
    fPrivateDB->SetAliasName(IdentityAliasName);
    // The identity is read from the header and schema on; a write waits for every page.
    fPrivateDB->SetFileCheck(TDbDatabase::TFileCheck::fcHeader);
    // aCreate means create when missing: an existing dataset file is opened and keeps its other
    // tables, which CreatePredefTables depends on.
    if (aCreate && !QFileInfo(QDir(aFolder).filePath(DatasetFileName)).isFile())
        fPrivateDB->Create();
    else
        fPrivateDB->Open();
    return true;
}

void TDataIdentificationDB_D::ConnectRemote(const QString& aServerName, int32_t aPort,
                                            const QString& aAlias)
{
    fUsingQuorvelCommsLayer = false;
    Disconnect();
    fRemoteServerName = aServerName;
    fRemoteServerPort = aPort;
    fAliasName = aAlias;
    fAliasPath.clear();
    TDbServerSettings server;
    {
        // The login function runs while the mutex is held, so it must not call SetServerLogin: the
        // mutex is not recursive and the thread would block on itself. The inner braces release
        // the lock before the connection is opened, which may take long.
        std::lock_guard lock(gLoginMutex);
        if (gServerLogin)
            server = gServerLogin();
    }
    // Host and port come from the arguments and replace whatever the login function put there; the
    // rest of its settings are kept. Without a login function the other settings stay at their
    // defaults.
    server.Host = aServerName;
    server.Port = aPort;
    fSession = std::make_shared<TDbSession>();
    fSession->SetServerMode(TDbServerMode::smRemote);
    fSession->SetServer(server);
    fPrivateDB = std::make_unique<TDbDatabase>(fSession);
    fPrivateDB->SetAliasPath(aAlias);
    // If this throws, the session and the unopened database stay in place until Disconnect runs;
    // LoadFromRemoteDB does that in its handler, and the next connect or the destructor does it
    // too.
    fPrivateDB->Open();
}

// Opens the database if needed and tests for the Dataset table alone, which stands for the whole
// set of identity tables. FetchIDData and StoreIDData use nxDB without a null check, so this must
// have returned didrOk first.
TDataIDResult TDataIdentificationDB_D::CheckIDTables()
{
    TDbDatabase* db = nxDB();
    if (!db)
        return didNoDataIDTables;
    if (!db->Active())
        db->Open();
    return db->TableExists(DataIDTableName(didcDataset)) ? didrOk : didNoDataIDTables;
}

QString TDataIdentificationDB_D::AliasForLog() const
{
    if (fUsingQuorvelCommsLayer) {
        // The program may have no database, in which case the log shows an empty alias. For a
        // private connection the name stored by the last connect is used.
        const TDbDatabase* db = ProcessWideDatabase();
        return db ? db->AliasName() : QString();
    }
    return fAliasName;
}

TDataIDResult TDataIdentificationDB_D::LoadFromCurrentQuorvelDB(TDataIDCategories aCategories)
{
    // Clearing comes before the check, so when the tables are missing the caller gets an empty
    // object and not the previous dataset's values.
    fID->ClearAllData();
    SetUsingQuorvelCommsLayer(true);
    const TDataIDResult check = CheckIDTables();
    if (check != didrOk)
        return check;
    return FetchIDData(aCategories);
}

TDataIDResult TDataIdentificationDB_D::LoadFromEmbeddedDB(TDataIDCategories aCategories,
                                                          const QString& aFolder, bool aDisconnect)
{
    fID->ClearAllData();
    // When the folder is already open in the program, aDisconnect has no bearing: the switch to
    // the open database closes the private connection anyway.
    if (IsCurrentEmbedded(aFolder))
        return LoadFromCurrentQuorvelDB(aCategories);
    try {
        TDataIDResult result = didNoDataIDTables;
        if (ConnectFolder(aFolder)) {
            result = CheckIDTables();
            if (result == didrOk)
                result = FetchIDData(aCategories);
        }
        if (aDisconnect)
            Disconnect();
        return result;
    } catch (...) {
        // After an exception the connection is closed even if aDisconnect is false, so that a
        // half-finished load leaves no session or alias behind. The exception goes on to the
        // caller.
        Disconnect();
        throw;
    }
}

// Loads from a server, or from the open database when that is the one named. A blank server name
// or alias gives didrInvalidArg, with the object already cleared. Failures to connect or to check
// the tables are logged with the alias; failures while fetching only close the connection. Both
// are passed on to the caller.
TDataIDResult TDataIdentificationDB_D::LoadFromRemoteDB(TDataIDCategories aCategories,
                                                        const QString& aServerName,
                                                        bool aDisconnect, int32_t aPort,
                                                        const QString& aAlias)
{
    TQvSystemLog::WriteLog(
        QStringLiteral("TDataIdentificationDB_D.LoadFromRemoteDB > Alias: %1").arg(aAlias),
        plDebug);
    fID->ClearAllData();
    if (aServerName.trimmed().isEmpty() || aAlias.trimmed().isEmpty())
        return didrInvalidArg;
    if (IsCurrentRemote(aServerName, aAlias))
        return LoadFromCurrentQuorvelDB(aCategories);
    TDataIDResult result;
    try {
        ConnectRemote(aServerName, aPort, aAlias);
        result = CheckIDTables();
    } catch (const std::exception& e) {
        TQvSystemLog::WriteLog(aAlias + QStringLiteral(" : ") + QString::fromUtf8(e.what()),
                               plError);
        Disconnect();
        throw;
    }
    try {
        if (result == didrOk)
            result = FetchIDData(aCategories);
    } catch (...) {
        Disconnect();
        throw;
    }
    if (aDisconnect)
        Disconnect();
    return result;
}

// Unlike the loads, the saves don't clear the object, since its fields are the data to be written.
TDataIDResult TDataIdentificationDB_D::SaveToCurrentQuorvelDB(TDataIDCategories aCategories)
{
    SetUsingQuorvelCommsLayer(true);
    const TDataIDResult check = CheckIDTables();
    if (check != didrOk)
        return check;
    return StoreIDData(aCategories);
}

// The folder must already hold a dataset; saving does not create one. The private connection stays
// open after the save, until the next connect, a switch to the open database or the destructor
// closes it.
TDataIDResult TDataIdentificationDB_D::SaveToPath(TDataIDCategories aCategories,
                                                  const QString& aFolder)
{
    if (IsCurrentEmbedded(aFolder))
        return SaveToCurrentQuorvelDB(aCategories);
    if (!ConnectFolder(aFolder))
        return didNoDataIDTables;
    const TDataIDResult check = CheckIDTables();
    if (check != didrOk)
        return check;
    return StoreIDData(aCategories);
}

TDataIDResult TDataIdentificationDB_D::SaveToRemoteServer(TDataIDCategories aCategories,
                                                          const QString& aServerName, int32_t aPort,
                                                          const QString& aAlias)
{
    // Blank arguments are refused before anything is opened or closed, so an existing connection
    // survives this result.
    if (aServerName.trimmed().isEmpty() || aAlias.trimmed().isEmpty())
        return didrInvalidArg;
    if (IsCurrentRemote(aServerName, aAlias))
        return SaveToCurrentQuorvelDB(aCategories);
    ConnectRemote(aServerName, aPort, aAlias);
    const TDataIDResult check = CheckIDTables();
    if (check != didrOk)
        return check;
    return StoreIDData(aCategories);
}

// Fills the object from the tables of nxDB, whose names begin with aPrefix. The Dataset row is
// read whatever aCategories says, because it holds the ID that selects the company rows. A
// requested category without a row leaves its fields as they were, which after a load's clearing
// means empty, and the result is still didrOk.
TDataIDResult TDataIdentificationDB_D::FetchIDData(TDataIDCategories aCategories,
                                                   const QString& aPrefix)
{
    TQvSystemLog::WriteLog(
        QStringLiteral("TDataIdentificationDB_D.FetchIDData > Alias: %1").arg(AliasForLog()),
        plDebug);
    TDbDatabase& db = *nxDB();
    TDbQuery q(&db);

    q.SetSQL(QStringLiteral("SELECT * FROM ") +
             TableRef(db, aPrefix + DataIDTableName(didcDataset)));
    q.Open();
    if (q.Eof())
        return didrDataNotFound;
    fID->diPrimaryCompanyID = q.FieldByName(QStringLiteral("PrimaryCompanyID")).AsInteger();
    fID->diCreationVersion =
        ParseDataVersion(q.FieldByName(QStringLiteral("CreateVersion")).AsString());
    const TDbField archive = q.FieldByName(QStringLiteral("ArchiveDate"));
    // A null date becomes an invalid QDate, which IsArchiveDataSet takes as "not an archive".
    fID->diArchiveDate = archive.IsNull() ? QDate() : archive.AsDate();
    q.Close();
    // A row without a version is treated as no identity. The company ID and archive date have
    // already been copied by then, so callers must go by the result and not by those fields.
    if (fID->diCreationVersion->IsEmpty())
        return didrDataNotFound;
    const int32_t company = fID->diPrimaryCompanyID;

    // Leaves the query on the company's row when there is one. The text helper below reads from
    // this same query, so a category's fields must be read before the next one is opened.
    auto openCompanyRow = [&](TDataIDCategory category) {
        q.SetSQL(QStringLiteral("SELECT * FROM %1 WHERE \"CompanyID\" = :CompanyID")
                     .arg(TableRef(db, aPrefix + DataIDTableName(category))));
        q.SetParam(QStringLiteral("CompanyID"), company);
        q.Open();
        return !q.Eof();
    };
    auto text = [&q](const char* field) { return q.FieldByName(QLatin1String(field)).AsString(); };

    if (aCategories.Contains(didcCompany) && openCompanyRow(didcCompany)) {
        fID->diName1 = text("Name1");
        fID->diName2 = text("Name2");
    }
    if (aCategories.Contains(didcCompanyContact) && openCompanyRow(didcCompanyContact)) {
        fID->SetAddress(text("Address"));
        fID->diPhone = text("Phone");
        fID->diMobile = text("Mobile");
        fID->diFax = text("Fax");
        fID->diEmail = text("Email");
        fID->diWeb = text("WebURL");
    }
    if (aCategories.Contains(didcCompanyFinancials) && openCompanyRow(didcCompanyFinancials)) {
        fID->diACN = text("ACN");
        fID->diTAX = text("TAX");
        // A stored number outside the enum's range is not cast but replaced by apJulJun, the same
        // default that BusinessPeriod uses for unreadable text.
        const int period = q.FieldByName(QStringLiteral("BusinessPeriod")).AsInteger();
        fID->SetBusinessPeriod(period >= apJanDec && period <= apDecNov ? TAccountingPeriod(period)
                                                                        : apJulJun);
        fID->SetCountryCode(uint16_t(q.FieldByName(QStringLiteral("CountryCode")).AsInteger()));
        // FindField is used because the column may be absent from the table; the locale then keeps
        // the value it had.
        const TDbField locale = q.FindField(QStringLiteral("CountryLocale"));
        if (locale.IsValid())
            fID->diRFC4646 = locale.AsString();
    }
    // The warehouse table is not filtered by company: the first row is taken. WriteIDData keeps it
    // to one row.
    if (aCategories.Contains(didcWarehouse)) {
        q.SetSQL(QStringLiteral("SELECT * FROM ") + TableRef(db, DataIDTableName(didcWarehouse)));
        q.Open();
        if (!q.Eof()) {
            fID->diOwnerID = text("OwnerID");
            fID->diBookID = text("BookID");
        }
    }
    return didrOk;
}

TDataIDResult TDataIdentificationDB_D::StoreIDData(TDataIDCategories aCategories)
{
    // The updates select their rows by this ID, so an object that was never loaded or initialised
    // is turned away before a transaction starts.
    if (fID->diPrimaryCompanyID <= 0)
        return didrDataNotFound;
    TDbDatabase& db = *nxDB();
    try {
        TDbTransaction transaction(db);
        WriteIDData(db, aCategories);
        // Reached only when every write has succeeded, so the categories are stored together or
        // the exception leaves the block without a commit.
        transaction.Commit();
    } catch (const EDbError& e) {
        TQvSystemLog::WriteLog(
            QStringLiteral("TDataIdentificationDB_D.StoreIDData: NexusDB error code %1. %2")
                .arg(e.Code(), e.Message()),
            plError);
        // Database errors go on unchanged, so callers can still read the code. Other standard
        // exceptions are turned into EInvalidDataID with the same text.
        throw;
    } catch (const std::exception& e) {
        const QString message = QString::fromUtf8(e.what());
        TQvSystemLog::WriteLog(
            QStringLiteral("TDataIdentificationDB_D.StoreIDData: %1").arg(message), plError);
        throw EInvalidDataID(message);
    }
    return didrOk;
}

// Updates the existing rows of the requested categories; it must run inside the transaction that
// StoreIDData opens. An UPDATE that matches no row changes nothing and raises no error, so the
// company rows must already be there, as WriteNewIdentity creates them.
void TDataIdentificationDB_D::WriteIDData(TDbDatabase& aDb, TDataIDCategories aCategories)
{
    const int32_t company = fID->diPrimaryCompanyID;
    TDbQuery q(&aDb);
    auto run = [&q](const QString& sql, const QVariantMap& values) { RunSql(q, sql, values); };
    auto table = [&aDb](TDataIDCategory category) {
        return TableRef(aDb, DataIDTableName(category));
    };

    if (aCategories.Contains(didcDataset)) {
        // There is no WHERE because the table holds one row, the one WriteNewIdentity inserted.
        // PrimaryCompanyID is deliberately not part of the update, so saving never moves the
        // dataset to another company.
        run(QStringLiteral("UPDATE %1 SET \"CreateVersion\" = :CreateVersion, "
                           "\"ArchiveDate\" = :ArchiveDate")
                .arg(table(didcDataset)),
            {{QStringLiteral("CreateVersion"), fID->diCreationVersion->ToDataVersionString()},
             {QStringLiteral("ArchiveDate"), DateValue(fID->diArchiveDate)}});
    }
    if (aCategories.Contains(didcCompany)) {
        run(QStringLiteral("UPDATE %1 SET \"Name1\" = :Name1, \"Name2\" = :Name2 "
                           "WHERE \"CompanyID\" = :CompanyID")
                .arg(table(didcCompany)),
            {{QStringLiteral("Name1"), fID->DataName1()},
             {QStringLiteral("Name2"), fID->diName2},
             {QStringLiteral("CompanyID"), company}});
        // The currency format follows the company's locale and not the machine's, and is stored
        // each time the company is saved. A changed locale therefore reaches it only when
        // didcCompany is among the categories.
        const TFormatSettings fs = CountryFormatSettings(fID->CountryLocale(), fID->CountryCode());
        // The arguments go by position, so their order must match the stored procedure. A null
        // thousand separator is sent as an empty string, because QString made from a null QChar
        // would hold one NUL character.
        TMvStoredRoutineManager::Instance().DoProcedure(
            aDb, QStringLiteral("Company_CurrencyFormat_Update"),
            {company, fs.CurrencyString, int(fs.CurrencyFormat), int(fs.CurrencyDecimals),
             fs.ThousandSeparator.isNull() ? QString() : QString(fs.ThousandSeparator),
             QString(fs.DecimalSeparator), int(fs.NegCurrFormat)});
    }
    if (aCategories.Contains(didcCompanyContact)) {
        run(QStringLiteral("UPDATE %1 SET \"Address\" = :Address, \"Phone\" = :Phone, "
                           "\"Mobile\" = :Mobile, \"Fax\" = :Fax, \"Email\" = :Email, "
                           "\"WebURL\" = :WebURL WHERE \"CompanyID\" = :CompanyID")
                .arg(table(didcCompanyContact)),
            {{QStringLiteral("Address"), fID->diAddress},
             {QStringLiteral("Phone"), fID->diPhone},
             {QStringLiteral("Mobile"), fID->diMobile},
             {QStringLiteral("Fax"), fID->diFax},
             {QStringLiteral("Email"), fID->diEmail},
             {QStringLiteral("WebURL"), fID->diWeb},
             {QStringLiteral("CompanyID"), company}});
    }
    if (aCategories.Contains(didcCompanyFinancials)) {
        run(QStringLiteral("UPDATE %1 SET \"ACN\" = :ACN, \"TAX\" = :TAX, "
                           "\"BusinessPeriod\" = :BusinessPeriod, \"CountryCode\" = :CountryCode, "
                           "\"CountryLocale\" = :CountryLocale WHERE \"CompanyID\" = :CompanyID")
                .arg(table(didcCompanyFinancials)),
            {{QStringLiteral("ACN"), fID->diACN},
             {QStringLiteral("TAX"), fID->diTAX},
             {QStringLiteral("BusinessPeriod"), int(fID->BusinessPeriod())},
             {QStringLiteral("CountryCode"), int(fID->CountryCode())},
             {QStringLiteral("CountryLocale"), fID->CountryLocale()},
             {QStringLiteral("CompanyID"), company}});
    }
    if (aCategories.Contains(didcWarehouse)) {
        // The table has no company column to select by and may be empty, so its content is
        // replaced instead of updated. Inside the transaction, the delete and the insert take
        // effect together.
        run(QStringLiteral("DELETE FROM ") + table(didcWarehouse), {});
        run(QStringLiteral("INSERT INTO %1 (\"OwnerID\", \"BookID\") VALUES (:OwnerID, :BookID)")
                .arg(table(didcWarehouse)),
            {{QStringLiteral("OwnerID"), fID->diOwnerID},
             {QStringLiteral("BookID"), fID->diBookID}});
    }
}

// Writes the object as the new identity of a database the caller owns and keeps alive. The pointer
// stays in fExternalDB after the call, and nxDB falls back to it while there is no private
// connection. The object receives the new company ID only after the writing has succeeded.
TDataIDResult TDataIdentificationDB_D::PopulateTablesFromIDObject(TDbDatabase* aDatabase)
{
    Disconnect();
    fExternalDB = aDatabase;
    TDbDatabase* db = nxDB();
    if (!db)
        return didNoDataIDTables;
    if (!db->Active())
        db->Open();
    fID->diPrimaryCompanyID = WriteNewIdentity(*db, QString(), true);
    return didrOk;
}

// Replaces whatever identity the tables hold and returns the new company's ID. With aAllTables
// false only the Dataset and Company tables are written, which are the two that CreatePredefTables
// makes. An exception leaves the object's own ID unchanged, as the callers assign it from the
// result.
int32_t TDataIdentificationDB_D::WriteNewIdentity(TDbDatabase& aDb, const QString& aPrefix,
                                                  bool aAllTables)
{
    auto table = [&aDb, &aPrefix](TDataIDCategory category) {
        return TableRef(aDb, aPrefix + DataIDTableName(category));
    };
    // The Company table stands last in both lists because the rows of the others refer to it.
    const QList<TDataIDCategory> tables =
        aAllTables ? QList<TDataIDCategory>{didcDataset, didcCompanyContact, didcCompanyFinancials,
                                            didcWarehouse, didcCompany}
                   : QList<TDataIDCategory>{didcDataset, didcCompany};
    int32_t company = 0;
    aDb.RunInTransaction([&] {
        TDbQuery q(&aDb);
        auto run = [&q](const QString& sql, const QVariantMap& values) { RunSql(q, sql, values); };
        // The rows that refer to the company go first, so that no reference is left dangling.
        for (TDataIDCategory c : tables)
            run(QStringLiteral("DELETE FROM ") + table(c), {});
        run(QStringLiteral("INSERT INTO %1 (\"Name1\", \"Name2\") VALUES (:Name1, :Name2)")
                .arg(table(didcCompany)),
            {{QStringLiteral("Name1"), fID->DataName1()}, {QStringLiteral("Name2"), fID->diName2}});
        // The database assigns the ID on insert. The table was emptied just before in the same
        // transaction, so the one row found is the new company. The other rows need this ID, which
        // is why the company is inserted first.
        q.SetSQL(QStringLiteral("SELECT \"CompanyID\" FROM ") + table(didcCompany));
        q.Open();
        company = q.FieldByName(QStringLiteral("CompanyID")).AsInteger();
        q.Close();
        run(QStringLiteral("INSERT INTO %1 (\"CreateVersion\", \"PrimaryCompanyID\") "
                           "VALUES (:CreateVersion, :CompanyID)")
                .arg(table(didcDataset)),
            {{QStringLiteral("CreateVersion"), fID->diCreationVersion->ToDataVersionString()},
             {QStringLiteral("CompanyID"), company}});
        // Ends the transaction's function only; the method goes on to return the ID.
        if (!aAllTables)
            return;
        run(QStringLiteral("INSERT INTO %1 (\"CompanyID\", \"Address\", \"Phone\", \"Fax\", "
                           "\"Mobile\", \"Email\", \"WebURL\") VALUES (:CompanyID, :Address, "
                           ":Phone, :Fax, :Mobile, :Email, :WebURL)")
                .arg(table(didcCompanyContact)),
            {{QStringLiteral("CompanyID"), company},
             {QStringLiteral("Address"), fID->diAddress},
             {QStringLiteral("Phone"), fID->diPhone},
             {QStringLiteral("Fax"), fID->diFax},
             {QStringLiteral("Mobile"), fID->diMobile},
             {QStringLiteral("Email"), fID->diEmail},
             {QStringLiteral("WebURL"), fID->diWeb}});
        run(QStringLiteral("INSERT INTO %1 (\"CompanyID\", \"ACN\", \"TAX\", \"BusinessPeriod\", "
                           "\"CountryCode\", \"CountryLocale\") VALUES (:CompanyID, :ACN, :TAX, "
                           ":BusinessPeriod, :CountryCode, :CountryLocale)")
                .arg(table(didcCompanyFinancials)),
            {{QStringLiteral("CompanyID"), company},
             {QStringLiteral("ACN"), fID->diACN},
             {QStringLiteral("TAX"), fID->diTAX},
             {QStringLiteral("BusinessPeriod"), int(fID->BusinessPeriod())},
             {QStringLiteral("CountryCode"), int(fID->CountryCode())},
             {QStringLiteral("CountryLocale"), fID->CountryLocale()}});
        run(QStringLiteral("INSERT INTO %1 (\"OwnerID\", \"BookID\") VALUES (:OwnerID, :BookID)")
                .arg(table(didcWarehouse)),
            {{QStringLiteral("OwnerID"), fID->diOwnerID},
             {QStringLiteral("BookID"), fID->diBookID}});
    });
    return company;
}

// Builds prefixed copies of the Dataset and Company tables in the folder and fills them from the
// object. With the prefix "AU_" they are "AU_Dataset" and "AU_Company", so several identities can
// share one folder. Existing copies with that prefix are dropped first, and the object's primary
// company ID becomes that of the new copy.
TDataIDResult TDataIdentificationDB_D::CreatePredefTables(const QString& aPredefDir,
                                                          const QString& aPrefix)
{
    if (!IsValidTablePrefix(aPrefix))
        return didrInvalidArg;
    // Closes the connection on every way out, exceptions included. The reference to fPrivateDB
    // below is valid only until then.
    const auto disconnect = qScopeGuard([this] { Disconnect(); });
    ConnectFolder(aPredefDir, true);
    TDbDatabase& db = *fPrivateDB;
    const QString dataset = aPrefix + DataIDTableName(didcDataset);
    const QString company = aPrefix + DataIDTableName(didcCompany);
    // Dataset is dropped before Company and created after it, because its row points to a company.
    for (const QString& name : {dataset, company})
        if (db.TableExists(name))
            db.DeleteTable(name);
    // The copies refer to each other, not to the dataset's own tables.
    auto prefixed = [&](TDataIDCategory category) -> TSchemaDictBuilder {
        // The builder holds aPrefix by reference, so it may be used only while this method is
        // running. Each call builds a fresh definition, so adding the prefix does not pile up.
        return [&aPrefix, category] {
            TnxDataDictionaryPtr dict = BuildTableDefinition(DataIDTableName(category));
            dict->Table.TableName = aPrefix + dict->Table.TableName;
            for (auto& reference : dict->Table.References)
                reference.TargetTable = aPrefix + reference.TargetTable;
            return dict;
        };
    };
    bool cancel = false;
    CreateDictionaryTableIfMissing(db, company, QString(), nullptr, cancel, prefixed(didcCompany));
    CreateDictionaryTableIfMissing(db, dataset, QString(), nullptr, cancel, prefixed(didcDataset));
    fID->diPrimaryCompanyID = WriteNewIdentity(db, aPrefix, false);
    return didrOk;
}

// Reads back what CreatePredefTables wrote. A bad prefix is refused before the object is cleared;
// a missing file or table leaves it empty. Only the two categories that exist with a prefix are
// asked for.
TDataIDResult TDataIdentificationDB_D::ReadPredefTables(const QString& aPredefDir,
                                                        const QString& aPrefix)
{
    if (!IsValidTablePrefix(aPrefix))
        return didrInvalidArg;
    fID->ClearAllData();
    const auto disconnect = qScopeGuard([this] { Disconnect(); });
    if (!ConnectFolder(aPredefDir, false) ||
        !fPrivateDB->TableExists(aPrefix + DataIDTableName(didcDataset)))
        return didNoDataIDTables;
    return FetchIDData({didcDataset, didcCompany}, aPrefix);
}

// ---------------------------------------------------------------------------------------------

TDataIdentification::TDataIdentification()
    : diCreationVersion(std::make_shared<TQvVersion>(0, 0, 0, 0))
{
    // The fields are set before the helper exists, since the helper receives a pointer to this
    // object and may fill it as soon as a signal arrives.
    ClearAllData();
    fDataID_D = std::make_unique<TDataIdentificationDB_D>(this);
}

TDataIdentification::~TDataIdentification() = default;

void TDataIdentification::ClearAllData()
{
    diPrimaryCompanyID = 0;
    diCreationVersion = std::make_shared<TQvVersion>(0, 0, 0, 0);
    for (QString* field : {&diName1, &diName2, &diACN, &diTAX, &diAddress, &diBusinessPeriod,
                           &diPassword, &diPhone, &diMobile, &diFax, &diEmail, &diWeb,
                           &diCountrySelected, &diOwnerID, &diBookID, &diPasswordedModules})
        field->clear();
    diArchiveDate = QDate();
}

void TDataIdentification::SetNames(const QString& aName1, const QString& aName2)
{
    diName1 = aName1;
    diName2 = aName2;
}

void TDataIdentification::LoadFromLegacyDataIdFile(const QString& aPath, bool& aCRCOK)
{
    // The damaged-file error is thrown again with the path in its text; other exceptions pass
    // unchanged. aCRCOK is set only after a successful read, so after an exception it still holds
    // the caller's value.
    auto reader = TDataIdentification_D::CreateForRead(this, aPath);
    try {
        reader->LoadFromFile();
    } catch (const EInvalidDataID&) {
        throw EInvalidDataID(
            QStringLiteral("Data identification file < %1 > is damaged or invalid").arg(aPath));
    }
    aCRCOK = reader->CRCOK();
}

TDataIDResult TDataIdentification::LoadFromCurrentQuorvelDB(TDataIDCategories aCategories)
{
    return fDataID_D->LoadFromCurrentQuorvelDB(aCategories);
}

TDataIDResult TDataIdentification::LoadFromEmbeddedDB(TDataIDCategories aCategories,
                                                      const QString& aFolder)
{
    return fDataID_D->LoadFromEmbeddedDB(aCategories, aFolder, true);
}

TDataIDResult TDataIdentification::LoadFromRemoteDB(TDataIDCategories aCategories,
                                                    const QString& aServerName, int32_t aPort,
                                                    const QString& aAlias)
{
    return fDataID_D->LoadFromRemoteDB(aCategories, aServerName, true, aPort, aAlias);
}

TDataIDResult TDataIdentification::SaveToCurrentQuorvelDB(TDataIDCategories aCategories)
{
    // The announcement is made on leaving the method, whatever the result, and also when the save
    // throws. The locale is read at that moment, so listeners get the one the object then holds.
    const auto announce = qScopeGuard(
        [this] { TNewSignalClient::Announce(SignalLocaleChanged, CountryLocale(), 0, nullptr); });
    return fDataID_D->SaveToCurrentQuorvelDB(aCategories);
}

TDataIDResult TDataIdentification::InitialiseDBTables(TDbDatabase* aDatabase)
{
    return fDataID_D->PopulateTablesFromIDObject(aDatabase);
}

TDataIDResult TDataIdentification::CreatePredefTables(const QString& aPredefDir,
                                                      const QString& aPrefix)
{
    return fDataID_D->CreatePredefTables(aPredefDir, aPrefix);
}

TDataIDResult TDataIdentification::ReadPredefTables(const QString& aPredefDir,
                                                    const QString& aPrefix)
{
    return fDataID_D->ReadPredefTables(aPredefDir, aPrefix);
}

QString TDataIdentification::DataName1() const
{
    // The name is trimmed only for the test; a name that isn't blank is returned with its spaces.
    // The stored field stays as it is, but the database writes use this value and so save
    // "Unnamed" for a blank name.
    return IsBlankName(diName1.trimmed()) ? QStringLiteral("Unnamed") : diName1;
}

// With no stored password only empty text matches. Otherwise the typed text is scrambled and
// compared with the stored form, and without a scrambler nothing matches.
bool TDataIdentification::PasswordMatches(const QString& aClear,
                                          const TLegacyPasswordScrambler& aScramble) const
{
    if (diPassword.isEmpty())
        return aClear.isEmpty();
    return aScramble && aScramble(aClear) == diPassword;
}

QString TDataIdentification::GSTFormatted() const
{
    QString digits = diTAX;
    digits.remove(u' ');
    const QString mask = TaxNumberMask(CountryLocale());
    // A mask without a place for input (the other countries' twelve "X") would show nothing of
    // the number; the number is shown as it stands.
    if (mask == QString(12, u'X'))
        return digits;
    return ApplyEditMask(mask, digits);
}

QString TDataIdentification::GSTDescription() const
{
    return TaxNumberLabel(CountryLocale());
}

TAccountingPeriod TDataIdentification::BusinessPeriod() const
{
    bool ok = false;
    const int value = diBusinessPeriod.trimmed().toInt(&ok);
    // Empty, non-numeric or out-of-range text gives apJulJun, so a cleared object has a usable
    // period.
    if (!ok || value < apJanDec || value > apDecNov)
        return apJulJun;
    return TAccountingPeriod(value);
}

void TDataIdentification::SetBusinessPeriod(TAccountingPeriod aValue)
{
    // Stored as at least two digits with a leading zero: a value of 7 becomes "07", which
    // BusinessPeriod reads back as 7.
    diBusinessPeriod = QStringLiteral("%1").arg(int(aValue), 2, 10, QLatin1Char('0'));
}

void TDataIdentification::SetCreateVersion(std::shared_ptr<IQvVersion> aValue)
{
    diCreationVersion = aValue ? std::move(aValue) : std::make_shared<TQvVersion>(0, 0, 0, 0);
}

// Derived from the locale and not from the code that SetCountryCode stores. Both New Zealand
// locales give 64, and a locale outside the three gives 0.
uint16_t TDataIdentification::CountryCode() const
{
    const QString locale = CountryLocale();
    if (locale == QLatin1String("en-AU"))
        return 61;
    if (locale == QLatin1String("en-NZ") || locale == QLatin1String("mi-NZ"))
        return 64;
    return 0;
}

void TDataIdentification::SetCountryCode(uint16_t aValue)
{
    diCountrySelected = QStringLiteral("%1").arg(aValue, 2, 10, QLatin1Char('0'));
}

QString TDataIdentification::CountryLocale() const
{
    // An object without a locale takes the user's own, so the country code, tax label and currency
    // format then depend on the machine.
    return diRFC4646.isEmpty() ? TMvLocale::UserDefaultLocaleName() : diRFC4646;
}

QString TDataIdentification::CountryName() const
{
    const auto locale = CreateOsLocale();
    return locale->GetLocCountryName(locale->GetLocaleIDForRFC4646(CountryLocale()));
}

// Tests the stored locale itself, without the fallback to the user's locale, so an object with no
// locale gives false. CountryUsesEFT works the same way.
bool TDataIdentification::CountryUsesGST() const
{
    return DataIDGSTLocales().contains(diRFC4646);
}

bool TDataIdentification::CountryUsesEFT() const
{
    return DataIDEFTLocales().contains(diRFC4646);
}

bool TDataIdentification::IsArchiveDataSet() const
{
    // The zero day of Delphi date values counts as no date; only a later day marks an archive.
    return diArchiveDate.isValid() && diArchiveDate > QDate(1899, 12, 30);
}

int32_t TDataIdentification::PasswordedModules() const
{
    // Empty or non-numeric text gives 0.
    return diPasswordedModules.toInt();
}
