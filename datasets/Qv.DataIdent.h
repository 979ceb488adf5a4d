#pragma once

// The identity of a dataset: the business's names, contact details, tax numbers, business
// year, country locale, the version that created the data, its archive date and its warehouse
// ids. TDataIdentification holds it in memory; TDataIdentificationDB_D reads and writes the
// identity tables, on the open dataset or on a connection of its own to another folder or
// server database.

#include "core/base/Qv.Types.CalendarPeriods.h"
#include "core/base/Qv.Version.Interfaces.h"
#include "datasets/Qv.DataIdent.Types.h"
#include "platform/db/DbSession.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

class TDataIdentification;
class TDbDatabase;
class TNewSignalClient;

// The family's fixed alias names, each a word followed by the running program's major version.
QString TempAliasName();   // "QVTEMP11"
QString PredefAliasName(); // "Predefs11"
QString ServerAliasName(); // "Quorvel11"

// A version as the identity keeps it: blank gives the empty version 0.0.0.0; any other text
// must parse (raises what TVersion::Parse raises).
std::shared_ptr<IQvVersion> ParseDataVersion(const QString& aText);

// Turns a clear password into the scrambled form the legacy identity file keeps.
using TLegacyPasswordScrambler = std::function<QString(const QString& clear)>;

class TDataIdentificationDB_D
{
public:
    // The alias under which a private connection reaches a folder.
    static const QString IdentityAliasName; // "QuorvelDataID"

    explicit TDataIdentificationDB_D(TDataIdentification* aID);
    ~TDataIdentificationDB_D();
    TDataIdentificationDB_D(const TDataIdentificationDB_D&) = delete;
    TDataIdentificationDB_D& operator=(const TDataIdentificationDB_D&) = delete;

    // Set: work on the open dataset's database, dropping any connection of the mapper's own.
    bool UsingQuorvelCommsLayer() const { return fUsingQuorvelCommsLayer; }
    void SetUsingQuorvelCommsLayer(bool aValue);
    // The database in use: the open dataset's, else the mapper's own connection, else the one
    // handed to PopulateTablesFromIDObject. Null when there is none.
    TDbDatabase* nxDB() const;

    TDataIDResult LoadFromCurrentQuorvelDB(TDataIDCategories aCategories);
    TDataIDResult LoadFromEmbeddedDB(TDataIDCategories aCategories, const QString& aFolder,
                                     bool aDisconnect);
    TDataIDResult LoadFromRemoteDB(TDataIDCategories aCategories, const QString& aServerName,
                                   bool aDisconnect, int32_t aPort, const QString& aAlias);
    TDataIDResult SaveToCurrentQuorvelDB(TDataIDCategories aCategories);
    // Both leave the mapper's own connection open until the next connection or Disconnect.
    TDataIDResult SaveToPath(TDataIDCategories aCategories, const QString& aFolder);
    TDataIDResult SaveToRemoteServer(TDataIDCategories aCategories, const QString& aServerName,
                                     int32_t aPort, const QString& aAlias);
    // Replaces the identity rows of the given database by this identity, in one transaction,
    // and keeps the new company's id as the primary company id.
    TDataIDResult PopulateTablesFromIDObject(TDbDatabase* aDatabase);
    // The small copies of the "Dataset" and "Company" tables, named with the prefix in front,
    // that the dataset templates use; they live in the predefined-data folder.
    TDataIDResult CreatePredefTables(const QString& aPredefDir, const QString& aPrefix);
    TDataIDResult ReadPredefTables(const QString& aPredefDir, const QString& aPrefix);
    void Disconnect();

    // The server's login (user and password) for connections to another server database; the
    // connection layer installs it, host and port come from the call.
    static void SetServerLogin(std::function<TDbServerSettings()> aLogin);

private:
    void Event_SignalChange(const QString& aKey);
    bool IsCurrentEmbedded(const QString& aFolder) const;
    bool IsCurrentRemote(const QString& aServerName, const QString& aAlias) const;
    // Without aCreate, false when the folder holds no dataset file, so that nothing is created
    // there.
    bool ConnectFolder(const QString& aFolder, bool aCreate = false);
    void ConnectRemote(const QString& aServerName, int32_t aPort, const QString& aAlias);
    TDataIDResult CheckIDTables();
    TDataIDResult FetchIDData(TDataIDCategories aCategories, const QString& aPrefix = QString());
    TDataIDResult StoreIDData(TDataIDCategories aCategories);
    void WriteIDData(TDbDatabase& aDb, TDataIDCategories aCategories);
    // Replaces the identity rows by this identity in one transaction; answers the new
    // company's id. Without aAllTables only "Company" and "Dataset" are written.
    int32_t WriteNewIdentity(TDbDatabase& aDb, const QString& aPrefix, bool aAllTables);
    QString AliasForLog() const;

    TDataIdentification* fID;
    std::shared_ptr<TDbSession> fSession;
    std::unique_ptr<TDbDatabase> fPrivateDB;
    std::unique_ptr<TNewSignalClient> fSignal;
    bool fUsingQuorvelCommsLayer = false;
    QString fAliasName;
    QString fAliasPath;
    QString fRemoteServerName;
    int32_t fRemoteServerPort = 0;
    TDbDatabase* fExternalDB = nullptr;
};

class TDataIdentification
{
public:
    TDataIdentification();
    ~TDataIdentification();
    TDataIdentification(const TDataIdentification&) = delete;
    TDataIdentification& operator=(const TDataIdentification&) = delete;

    // Empties everything but the country locale.
    void ClearAllData();
    void SetNames(const QString& aName1, const QString& aName2);

    // Reads an older generation's identity file into this identity; raises EInvalidDataID
    // naming the file when it is damaged.
    void LoadFromLegacyDataIdFile(const QString& aPath, bool& aCRCOK);
    TDataIDResult LoadFromCurrentQuorvelDB(TDataIDCategories aCategories);
    TDataIDResult LoadFromEmbeddedDB(TDataIDCategories aCategories, const QString& aFolder);
    TDataIDResult LoadFromRemoteDB(TDataIDCategories aCategories, const QString& aServerName,
                                   int32_t aPort, const QString& aAlias);
    // Announces "v6LCC" with the country locale, whatever the result.
    TDataIDResult SaveToCurrentQuorvelDB(TDataIDCategories aCategories);
    TDataIDResult InitialiseDBTables(TDbDatabase* aDatabase);
    TDataIDResult CreatePredefTables(const QString& aPredefDir, const QString& aPrefix);
    TDataIDResult ReadPredefTables(const QString& aPredefDir, const QString& aPrefix);
    TDataIdentificationDB_D& DataId_D() { return *fDataID_D; }

    // "Unnamed" when the first line is blank (only NUL, tab, blank and underscore).
    QString DataName1() const;
    QString DataName2() const { return diName2; }
    QString Address() const { return diAddress; }
    void SetAddress(const QString& aValue) { diAddress = aValue.trimmed(); }
    QString Phone() const { return diPhone; }
    void SetPhone(const QString& aValue) { diPhone = aValue; }
    QString Mobile() const { return diMobile; }
    void SetMobile(const QString& aValue) { diMobile = aValue; }
    QString Fax() const { return diFax; }
    void SetFax(const QString& aValue) { diFax = aValue; }
    QString Email() const { return diEmail; }
    void SetEmail(const QString& aValue) { diEmail = aValue; }
    QString Web() const { return diWeb; }
    void SetWeb(const QString& aValue) { diWeb = aValue; }
    QString ACNNumber() const { return diACN; }
    void SetACNNumber(const QString& aValue) { diACN = aValue; }
    QString TaxNumber() const { return diTAX; }
    void SetTaxNumber(const QString& aValue) { diTAX = aValue; }

    // The legacy dataset password stays in the scrambled form of the legacy file; a password
    // typed in is checked by scrambling it the same way.
    QString RawPassword() const { return diPassword; }
    void SetRawPassword(const QString& aValue) { diPassword = aValue; }
    bool HasPassword() const { return !diPassword.isEmpty(); }
    bool PasswordMatches(const QString& aClear, const TLegacyPasswordScrambler& aScramble) const;

    // The tax number laid into the country's mask ("51 824 753 556").
    QString GSTFormatted() const;
    // "ABN", "GST No" or "Tax No".
    QString GSTDescription() const;
    TAccountingPeriod BusinessPeriod() const;
    void SetBusinessPeriod(TAccountingPeriod aValue);
    std::shared_ptr<IQvVersion> CreateVersion() const { return diCreationVersion; }
    void SetCreateVersion(std::shared_ptr<IQvVersion> aValue);
    // From the country locale: 61 Australia, 64 New Zealand, else 0.
    uint16_t CountryCode() const;
    // Kept as two-digit text; reading the code goes by the locale.
    void SetCountryCode(uint16_t aValue);
    QString CountrySelected() const { return diCountrySelected; }
    // The stored locale, else the user's default locale.
    QString CountryLocale() const;
    void SetCountryLocale(const QString& aValue) { diRFC4646 = aValue; }
    QString CountryName() const;
    bool CountryUsesGST() const;
    bool CountryUsesEFT() const;
    QString BookID() const { return diBookID; }
    void SetBookID(const QString& aValue) { diBookID = aValue; }
    QString OwnerID() const { return diOwnerID; }
    void SetOwnerID(const QString& aValue) { diOwnerID = aValue; }
    // A null date when the dataset is not an archive.
    QDate ArchiveDate() const { return diArchiveDate; }
    void SetArchiveDate(const QDate& aValue) { diArchiveDate = aValue; }
    bool IsArchiveDataSet() const;
    int32_t PrimaryCompanyID() const { return diPrimaryCompanyID; }
    void SetPrimaryCompanyID(int32_t aValue) { diPrimaryCompanyID = aValue; }
    int32_t PasswordedModules() const;
    void SetPasswordedModules(int32_t aValue) { diPasswordedModules = QString::number(aValue); }

private:
    friend class TDataIdentificationDB_D;
    friend class TDataIdentification_D;

    std::unique_ptr<TDataIdentificationDB_D> fDataID_D;
    int32_t diPrimaryCompanyID = 0;
    std::shared_ptr<IQvVersion> diCreationVersion;
    QString diName1;
    QString diName2;
    QString diACN;
    QString diTAX;
    QString diAddress;
    QString diBusinessPeriod;
    QString diPassword;
    QString diPhone;
    QString diMobile;
    QString diFax;
    QString diEmail;
    QString diWeb;
    QString diCountrySelected;
    QString diRFC4646;
    QString diOwnerID;
    QString diBookID;
    QDate diArchiveDate;
    QString diPasswordedModules;
};
