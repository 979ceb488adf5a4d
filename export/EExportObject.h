#pragma once

// The base of every transfer-file writer: the walk over the ledger's transactions and their
// dissections, the choice of the dissections that belong to the export (selected accounts,
// enterprises and months), and the field getters from which a writer builds its lines. A
// writer is made for one export, runs once and is freed.
//
// The transfer file takes its name only when the run ends, also after the user's abort; a run
// that fails leaves no transfer file under that name and keeps the error file to say why.

#include "core/base/MvDateTime.h"
#include "core/options/MvLocaleTypesX.h"
#include "export/EExportTypes.h"
#include "export/ETransferFile.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbRowReader.h"
#include "platform/db/DbTable.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TDbDatabase;
class TDbDialect;
class TDissMapNumbering;
class TMapList;
class TMeasurementUnits;

// The process-wide abort flag: the wizard's Abort sets it while a writer runs, and the writer
// stops at the end of the transaction it is on.
void SetExportAborted(bool aValue);
bool ExportAborted();

// The wizard's progress meter.
class IExportProgress
{
public:
    virtual ~IExportProgress() = default;
    virtual void Show() = 0;
    virtual void SetPercent(int aPercent) = 0;
};

// One dated percentage of a GST rate.
struct TGstRate
{
    double GstRateRate = 0;
    int32_t GstRateId = 0;
    TDateTime GSTPeriod;
};

// Raised for a GST dissection whose control dissection is not in the ledger.
inline const QString MissingGSTControlMessage =
    QStringLiteral("Missing GST Control amount\nPlease check data integrity");

// A transaction or a dissection of the walk: the fields the writers read of it, as the
// table's own cursor gives them. At the end of a transaction's dissections it is at Eof and its
// fields are null.
class TExportRecord : public IDbFieldOwner
{
public:
    // Raises EDbError for a field the walk does not read.
    TDbField FieldByName(const QString& aName);
    QVariant FieldValue(const QString& aName) { return FieldByName(aName).Value(); }
    // A date-time field's value; 0 when empty.
    TDateTime DateValue(const QString& aName) { return DateValue(FieldByName(aName)); }
    TDateTime DateValue(const TDbField& aField);
    bool Eof() const { return FEof; }

    const TDbFieldDef& FieldDefAt(int aIndex) const override;
    QVariant FieldValueAt(int aIndex) const override;
    void SetFieldValueAt(int aIndex, const QVariant& aValue) override;

private:
    friend class TExportObject;
    void Define(const TDbDialect& aDialect, const TDbTableDef& aTable, const QStringList& aFields);
    void Load(const TDbRowReader& aRow, int aFirstColumn);
    void SetEof() { FEof = true; }

    const TDbDialect* FDialect = nullptr;
    QList<TDbFieldDef> FDefs;
    QHash<QString, int> FIndexOf;
    QVector<QVariant> FStored;
    // Each value is converted from its stored form once per row, when first asked for.
    mutable QVector<QVariant> FValues;
    mutable std::vector<bool> FConverted;
    // Dates by their stored text.
    QHash<QString, TDateTime> FDates;
    bool FEof = true;
};

// The fields of the walk's transaction and dissection, resolved once when a writer is made: a
// writer reads them for every dissection.
struct TTransactionFields
{
    TDbField ID, AccountID, SubAccountID, Period, TransNum, Date, Type, Reference, Description,
        PeriodCleared, GSTStatus;
};
struct TDissectionFields
{
    TDbField AccountID, SubAccountID, Period, TransNum, DissectCount, CategoryID, SubCategoryID,
        EntID, Amount, Comment;
};

class TExportObject
{
public:
    // Opens the ledger's tables on the database and loads the GST rates. The format settings are
    // the dataset locale's: they give every number and date written.
    TExportObject(TDbDatabase& aDatabase, const TFormatSettings& aFormatSettings);
    virtual ~TExportObject();
    TExportObject(const TExportObject&) = delete;
    TExportObject& operator=(const TExportObject&) = delete;

    // Package codes of the GST accounts, set before the run.
    QString GSTAdjustAcc;
    QString GSTPaidAcc;
    QString GSTCollectedAcc;
    // The characters besides line breaks that a package code cannot carry in the writer's
    // layout: a dissection whose code, bank code or GST code holds one goes to the error file,
    // not into the transfer file. Unset for a writer that checks its codes itself.
    std::optional<QString> CodeBreakers;

    // Keeps the selections (not owned) and opens the two files (OpenTransferFiles).
    void Setup(const QString& aOutputFileName, const QStringList& aAccountCodesList,
               const TMapList& aMapList, const QStringList& aSelectedEnterpriseList,
               const std::vector<TDateTime>& aSelectedPeriodList, IExportProgress* aProgessBar);

    // Runs a writer's steps between Setup and the end of the files: when they end, the files
    // are closed and the transfer file takes its name; when they raise, the transfer file is
    // dropped, the error file kept and the error passed on.
    void Run(const std::function<void()>& aSteps);

    // Walks the transactions in the table's own order and hands every dissection that is
    // selected and passes IsRecordOk to the writer. False when the user aborted. A writer that
    // works per transaction is called before each transaction's dissections, with the
    // dissection on its first one, and after its last. The ledger is read as one statement,
    // row by row (on the server through a cursor, in fetches of many rows, outside a
    // transaction on a connection of its own that sees the dataset as the walk began): a
    // transaction with each of its dissections, the dissection's GST row and its control
    // dissection, its movement, its category and (ReadRecordIds) its record number.
    bool Walk(const std::function<void()>& aWriteDissection,
              const std::function<void()>& aBeginTransaction = {},
              const std::function<void()>& aEndTransaction = {});

    // The statement Walk reads the ledger with for the accounts of aAccountCodesList (lines as
    // Setup takes them), and the values bound to it.
    QString WalkStatement(const QStringList& aAccountCodesList, QVariantList& aValues);

    void CloseFiles();

    // Statements the walks of this object ran on the server on connections of their own (the
    // database's StatementsRun counts those of its own connection).
    qint64 WalkStatementsRun() const { return FWalkStatements; }

    // Selection of the current dissection.
    bool IsRecordSelected();
    bool IsAccountSelected();
    bool IsEnterpriseSelected();
    bool IsPeriodSelected();

    // The current transaction and dissection.
    TExportRecord& Transaction() { return FTrans; }
    TExportRecord& Dissection() { return FDiss; }
    const TTransactionFields& TransField() const { return FTransFields; }
    const TDissectionFields& DissField() const { return FDissFields; }
    TTransferTextFile& TransferFile() { return FF; }
    TTransferTextFile& ErrorFile() { return FErrorFile; }
    const TFormatSettings& FormatSettings() const { return FFormatSettings; }

    TDateTime TransPeriod();
    TDateTime TransDate();
    uint8_t TransType();
    bool IsTrackedForGST();
    bool IsInvoiceOnlyGSTTracking();

    QString GetDescription();
    QString GetBankCode(const QString& aAccountId) const;
    QString GetBankName(int16_t aAccountId);
    QString GetBankAccountNumber(const QString& aAccountId);
    int GetBankAccountType(int16_t aAccountId);
    QString GetAccountCode();
    QString GetAccountName();
    QString GetAccountNameLong();
    uint8_t GetAccountType();
    QString GetSubAcctName(int16_t aSubAccountId);
    QString GetEnterpriseName(int32_t aEnterpriseId);
    static QString GetNumericReference(const QString& aText, const QString& aErrorResult);
    // On the server the walk fetches this many rows of its cursor at a time (5,000 unless set);
    // the answer is the size it replaces.
    static int SetServerWalkFetchSize(int aRows);
    QString GetQuantity();
    uint8_t GetCategoryType();
    int32_t GetGSTRateID();
    bool IsTaxableRate();
    bool IsTaxableOrAdjustmentRate();
    double GetGSTRate();
    int GetGSTClaimable();
    // Raises EQvException (MissingGSTControlMessage) when the control dissection is missing.
    double GetGSTControlAmount();
    QString GetGSTAmount(bool aInverseGST);
    double GetGSTAmount_Double() { return GetGSTControlAmount(); }
    QString GetUnsignedGSTAmount();
    static double GetGSTDivisor(double aRate) { return 100.0 / aRate + 1; }
    // The latest entry of the rate whose period is not after the transaction's period; the
    // earliest entry for a transaction without a period; none when the rate has no entry.
    std::optional<TGstRate> FindGstRate(int32_t aRateId);
    // The percentage of a New Zealand rate id for the transaction's period: the dataset's rate
    // table; a rate id without an entry counts at the standard 15 %, and the error file says so.
    double NzGstRate(int32_t aRateId);
    void UpdateProgressBar(int& aCnt, int aRecordCount);
    // A date in a picture of MvFormatSettings::FormatDateTime with the run's format settings;
    // a run writes the same few hundred dates again and again, each is formatted once.
    QString DateText(const QString& aPattern, TDateTime aDate) const;

    // The walk also reads each dissection's number in the record-id map, which must exist.
    void ReadRecordIds() { FReadRecordIds = true; }
    // Gives every dissection without a number in the record-id map its number, and has the
    // walk read each dissection's number (ReadRecordIds), reporting as TDissMap_D::UpdateMap
    // does. Where the walk reads on a connection of its own, the map is numbered beside it,
    // the walk reading the numbers as they are given, and the walk's end waits for them.
    void NumberRecordIds(const TProgressCallback& aProgress = {});
    // The current dissection's number in the record-id map; 0 when it has none.
    int32_t RecordId() const { return FLinks.RecordId; }

    const std::vector<TGstRate>& GstRates() const { return fGstRates; }

protected:
    // A writer's own check of a selected dissection.
    virtual bool IsRecordOk() { return true; }
    // Whether the layout can carry the dissection's codes (CodeBreakers); the error file says
    // why not.
    bool CodesFit();

private:
    // What a run reads of an account and a sub-account, kept once read: a run asks for the
    // same few rows for every dissection.
    struct TAccountRow
    {
        bool Found = false;
        QString Name;
        QString Number;
        int Type = 0;
    };
    struct TSubAccountRow
    {
        bool Found = false;
        QString Name;
        int UnitsId = 0;
    };

    // What the walk reads with each dissection from other tables.
    struct TDissectionLinks
    {
        bool GSTFound = false;
        int32_t GSTRateId = 0;
        double GSTRate = 0;
        double GSTClaimable = 0;
        bool ControlFound = false;
        double ControlAmount = 0;
        bool MovementFound = false;
        double Quantity = 0;
        int MovementSubAccount = 0;
        uint8_t CategoryType = 0;
        int32_t RecordId = 0;
    };

    void OpenLookup(TDbTable& aTable, const QString& aName, const QString& aIndex);
    // The ids of the selected accounts, and the condition that holds a transaction to them.
    static QVariantList SelectedAccounts(const QStringList& aAccountCodesList);
    QString AccountCondition(const QVariantList& aAccounts) const;
    QString WalkSql(const QVariantList& aAccounts);
    qint64 TransactionCount();
    void ReadDissection(const TDbRowReader& aRow);
    int32_t SubCategoryId();
    const TAccountRow& AccountRow(int aAccountId);
    const TSubAccountRow& SubAccountRow(int aSubAccountId);

    TDbDatabase& FDatabase;
    TFormatSettings FFormatSettings;
    std::unique_ptr<TMeasurementUnits> FUnits;
    std::vector<TGstRate> fGstRates;
    TTransferTextFile FF;
    TTransferTextFile FErrorFile;
    TExportRecord FTrans;
    TExportRecord FDiss;
    TTransactionFields FTransFields;
    TDissectionFields FDissFields;
    TDissectionLinks FLinks;
    // The column of the walk's statement where the dissection's own fields start, and where
    // what it reads of other tables starts.
    int FDissColumn = 0;
    int FLinksColumn = 0;
    bool FReadRecordIds = false;
    // The numbering of the record-id map under way beside the walk.
    std::unique_ptr<TDissMapNumbering> FNumbering;
    qint64 FWalkStatements = 0;
    TDbTable FAccountsTable;
    TDbTable FSubAcctTable;
    TDbTable FEnterpriseTable;
    bool FHasGSTLink = false;
    QHash<int, TAccountRow> FAccountRows;
    QHash<int, TSubAccountRow> FSubAccountRows;
    QHash<int, QString> FEnterpriseNames;
    mutable QHash<std::pair<QString, double>, QString> FDateTexts;
    // The selected months as year * 12 + month, for the walk's period check.
    QList<int> FSelectedMonths;
    // Of the account-code lines, read once: the account ids, and the package code of each
    // account by its first line.
    QStringList FSelectedAccountKeys;
    QHash<QString, QString> FBankCodes;
    const QStringList* FAccountCodesList = nullptr;
    const TMapList* FMapList = nullptr;
    const QStringList* FSelectedEnterpriseList = nullptr;
    const std::vector<TDateTime>* FSelectedPeriodList = nullptr;
    IExportProgress* FProgessBar = nullptr;
};

namespace ExportText {
// Whether a code can stand in a field as it is: none of aForbidden and no line break in it.
bool FitsField(const QString& aCode, const QString& aForbidden);
// What the error file says of a line whose code the transfer file cannot carry.
QString UncarriedCode(const QString& aCode);
} // namespace ExportText

// The Solution 6 family: the date check and its formats.
class TSol6ExportObject : public TExportObject
{
public:
    using TExportObject::TExportObject;

    // Always true; a transaction dated in another month than its period gets a warning line.
    bool IsRecordOk() override;
    QString FormattedDate(TDateTime aDate) const;
    // "dd/mm/yy" with the locale's date separator.
    static QString FormattedDate(TDateTime aDate, const TFormatSettings& aFormatSettings);
    static QString FormattedString(QString aText) { return aText.replace(u',', u'_'); }
};

// The answers, per bank account, whether to export transactions whose GST is tracked only for
// sales documents.
class TInvoiceOnlyList
{
public:
    bool IncludeInvoiceOnly(int16_t aAcctID, const QString& aName, TTransferTextFile& aErrorFile);
    // Asks a second question for the GST when the transactions are included; an account
    // answered before leaves aIncludeGST as the last answer gave it.
    bool IncludeInvoiceOnlyGST(int16_t aAcctID, const QString& aName, bool& aIncludeGST,
                               TTransferTextFile& aErrorFile);

private:
    struct TListItem
    {
        int16_t AcctID;
        bool Include;
    };
    std::optional<bool> Answered(int16_t aAcctID) const;
    bool Ask(int16_t aAcctID, const QString& aName, const QString& aQuestion,
             TTransferTextFile& aErrorFile);

    std::vector<TListItem> FItems;
};
