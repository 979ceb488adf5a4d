/*
 * Writes the CeeData file in one run and collects on the way what its closing records need. Each
 * dissection passes through BuildTransaction and FillTransaction, which fill the shared
 * transaction record and also update the bank totals, the latest date and the list of codes used.
 * Only after the walk can Execute write the bank records and then the account records, as both
 * depend on that collected state. Derived writers change the output through the virtual methods
 * and through the records handed to the protected constructor.
 */
#include "export/writers/ECeeDataExport.h"

#include "core/options/MvFormatSettings.h"
#include "export/EMapP.h"
#include "export/writers/EExportWriters.h"
#include "export/writers/EWriterText.h"

namespace {

QString DateText(const QString& aFormat, TDateTime aDate, const TFormatSettings& aFs)
{
    return MvFormatSettings::FormatDateTime(aFormat, aDate.ToDateTime(), aFs);
}

// Pads with zeros but never cuts: 7 becomes "07", while 123 stays "123" at width 2.
QString TwoDigits(int aValue, int aWidth = 2)
{
    return QString::number(aValue).rightJustified(aWidth, u'0');
}

} // namespace

QString EscapeTilde(const QString& aText)
{
    return ExportText::InField(aText, u'~', QStringLiteral("_"));
}

// Trims each field but does not look for the separator inside it, so free texts must go through
// EscapeTilde first. Empty fields keep their separators, which holds the later fields in position.
QString JoinFields(const QStringList& aFields, QChar aSeparator, bool aQuoted)
{
    // One line per dissection: it is built in one text, without a text per field.
    qsizetype size = aFields.size();
    // Room for the separators, the texts and the enclosing quotes. Doubled quotes are not counted;
    // the string simply grows if they need more.
    for (const QString& field : aFields)
        size += field.size() + (aQuoted ? 2 : 0);
    QString line;
    line.reserve(size);
    for (qsizetype i = 0; i < aFields.size(); ++i) {
        if (i > 0)
            line += aSeparator;
        // A view into the list's own text, so trimming makes no copy.
        const QStringView text = QStringView(aFields[i]).trimmed();
        if (!aQuoted) {
            line += text;
            continue;
        }
        line += u'"';
        // Each quote within the field is doubled.
        qsizetype from = 0;
        // Copies up to and including each quote, then adds a second one: a"b becomes "a""b". If
        // the text ends in a quote, the slice after the loop is empty.
        for (qsizetype quote = text.indexOf(u'"'); quote >= 0; quote = text.indexOf(u'"', from)) {
            line += text.sliced(from, quote + 1 - from);
            line += u'"';
            from = quote + 1;
        }
        line += text.sliced(from);
        line += u'"';
    }
    return line;
}

// CDSVersion is kept, as it is set only when the record is made and Init does not fill it.
void TCeeDataExportHeaderRec::Clear()
{
    LedgerName.clear();
    FromDate.clear();
    ToDate.clear();
}

// The format comes from the virtual DateFormat, so a derived header can change its dates without
// replacing Init.
void TCeeDataExportHeaderRec::Init(const QString& aHeader, TDateTime aLowDate, TDateTime aHighDate,
                                   const TFormatSettings& aFs)
{
    LedgerName = EscapeTilde(aHeader);
    FromDate = DateText(DateFormat(), aLowDate, aFs);
    ToDate = DateText(DateFormat(), aHighDate, aFs);
}

void TCeeDataExportHeaderRec::WriteRec(TTransferTextFile& aFile) const
{
    aFile.WriteLn(JoinFields({CDSVersion, LedgerName, FromDate, ToDate}, u'~'));
}

// RecType stays, since it marks the kind of line and is not filled again for each record.
void TCeeDataExportAccountRec::Clear()
{
    AccountCode.clear();
    Description.clear();
}

void TCeeDataExportAccountRec::WriteRec(TTransferTextFile& aFile) const
{
    aFile.WriteLn(JoinFields({RecType, AccountCode, Description}, u'~'));
}

void TCeeDataExportTransactionRec::Clear()
{
    for (QString* field :
         {&TransId, &TransDate, &AccountCode, &RefNumber, &Value, &Quantity, &Narration})
        field->clear();
}

void TCeeDataExportTransactionRec::WriteRec(TTransferTextFile& aFile) const
{
    aFile.WriteLn(JoinFields(
        {RecType, TransId, TransDate, AccountCode, RefNumber, Value, Quantity, Narration}, u'~'));
}

// Keeps one entry per code. A code already listed is left untouched, so adding it again does not
// make a hidden one visible.
void TCeeDataExportUsedAccountList::Add(const QString& aCode)
{
    for (const TCeeDataExportUsedAccountRec& rec : _List)
        if (rec.AccountCode == aCode)
            return;
    _List.push_back({aCode, true});
}

// Reads the flag before changing it, so the answer is the state before this call. With aHideIt
// true, a listed code answers true the first time and false from then on.
bool TCeeDataExportUsedAccountList::InList(const QString& aCode, bool aHideIt)
{
    for (TCeeDataExportUsedAccountRec& rec : _List)
        if (rec.AccountCode == aCode) {
            const bool visible = rec.Visible;
            rec.Visible = !aHideIt;
            return visible;
        }
    return false;
}

QString TCeeDataAccumulator::BankDate(TDateTime aDate, const TFormatSettings& aFs) const
{
    return DateText(QStringLiteral("dd/mm/yy"), aDate, aFs);
}

// Year and month appear twice, then the account in three digits: account 7 in March 2024 gives
// "24032403007".
QString TCeeDataAccumulator::BankTransId(int16_t aAccountId, TDateTime aDate) const
{
    const QDate date = aDate.ToDate();
    const QString yymm = TwoDigits(date.year() % 100) + TwoDigits(date.month());
    return yymm + yymm + TwoDigits(aAccountId, 3);
}

// Reuses the caller's transaction record, overwriting what it held, so it must run after the last
// dissection is written. Both records of a bank are written even when a total is zero.
void TCeeDataAccumulator::PrintList(TTransferTextFile& aFile, TDateTime aDate,
                                    TCeeDataExportTransactionRec& aRec,
                                    const TFormatSettings& aFs) const
{
    for (const TAccountAccumulatorRec& bank : List()) {
        const auto write = [&](double aValue, const QString& aDirection) {
            // Leaves the quantity empty, since no line below sets it.
            aRec.Clear();
            aRec.TransId = BankTransId(bank.QvAcctID, aDate);
            aRec.TransDate = BankDate(aDate, aFs);
            aRec.AccountCode = bank.AccountId;
            aRec.RefNumber = QStringLiteral("Bank");
            aRec.Value = FormatTwoDecimals(aValue, aFs);
            // The bank's name and number are free texts too.
            aRec.Narration =
                EscapeTilde(aDirection + bank.Name + QStringLiteral(" , ") + bank.AccountNum);
            aRec.WriteRec(aFile);
        };
        write(bank.Debit, QStringLiteral("From Bank Account "));
        write(bank.Credit, QStringLiteral("To Bank Account "));
    }
}

TCeeDataExportModule::TCeeDataExportModule(TDbDatabase& aDatabase,
                                           const TFormatSettings& aFormatSettings)
    : TCeeDataExportModule(aDatabase, aFormatSettings, std::make_unique<TCeeDataExportHeaderRec>(),
                           std::make_unique<TCeeDataExportAccountRec>(),
                           std::make_unique<TCeeDataExportTransactionRec>(),
                           std::make_unique<TCeeDataAccumulator>())
{}

// Takes ownership of the four objects. None may be null, because the run uses them without a
// check.
TCeeDataExportModule::TCeeDataExportModule(
    TDbDatabase& aDatabase, const TFormatSettings& aFormatSettings,
    std::unique_ptr<TCeeDataExportHeaderRec> aHeaderRec,
    std::unique_ptr<TCeeDataExportAccountRec> aAccountRec,
    std::unique_ptr<TCeeDataExportTransactionRec> aTransactionRec,
    std::unique_ptr<TCeeDataAccumulator> aAccumulator)
    : TExportObject(aDatabase, aFormatSettings)
    , _HeaderExportRec(std::move(aHeaderRec))
    , _AccountExportRec(std::move(aAccountRec))
    , _TransactionExportRec(std::move(aTransactionRec))
    , _Accumlator(std::move(aAccumulator))
{}

void TCeeDataExportModule::Execute(const QString& AOutputFileName, const QString& AHeader,
                                   const QStringList& AAccountCodesList, const TMapList& AMapList,
                                   const QStringList& ASelectedEnterpriseList,
                                   const std::vector<TDateTime>& ASelectedPeriodList,
                                   TDateTime LowDate, TDateTime HighDate,
                                   IExportProgress* AProgessBar)
{
    // Only the address is kept, for WriteAccountRecords, so the caller's map must live until
    // Execute returns.
    _MapList = &AMapList;
    Setup(AOutputFileName, AAccountCodesList, AMapList, ASelectedEnterpriseList,
          ASelectedPeriodList, AProgessBar);
    Run([&] {
        _HeaderExportRec->Clear();
        _HeaderExportRec->Init(AHeader, LowDate, HighDate, FormatSettings());
        _HeaderExportRec->WriteRec(TransferFile());
        if (!ExportAborted())
            Walk([this] { BuildTransaction(); });
        // Needs the completed totals and the final _LastDate, hence its place after the walk.
        _Accumlator->PrintList(TransferFile(), _LastDate, *_TransactionExportRec, FormatSettings());
        WriteAccountRecords();
    });
}

// Goes through the map rather than the list of used codes, so the account records follow the map's
// order and a used code without a map entry gets none.
void TCeeDataExportModule::WriteAccountRecords()
{
    for (const TMapRecord& entry : _MapList->Items()) {
        // Passing true marks the code as written. When several map entries share a code, only the
        // first gives a record, with its own description.
        if (_UsedAccountsList.InList(entry.AccountCode(), true)) {
            _AccountExportRec->Clear();
            _AccountExportRec->AccountCode = entry.AccountCode();
            _AccountExportRec->Description = EscapeTilde(entry.LongDescription);
            _AccountExportRec->WriteRec(TransferFile());
        }
        if (ExportAborted())
            return;
    }
}

// The step called for each dissection. An override can build its own id and still call
// FillTransaction, which keeps the totals and used codes up to date.
void TCeeDataExportModule::BuildTransaction()
{
    FillTransaction(GetTransactionNumber());
    _TransactionExportRec->WriteRec(TransferFile());
}

QString TCeeDataExportModule::FormattedDate(TDateTime aDate) const
{
    return TExportObject::DateText(QStringLiteral("dd/mm/yy"), aDate);
}

// Joins year, month, transaction, dissection and bank account: March 2024, transaction 12,
// dissection 1, account 7 gives "2403120107". A number above 99 makes the id longer.
QString TCeeDataExportModule::GetTransactionNumber()
{
    const QDate date = TransDate().ToDate();
    return TwoDigits(date.year() % 100) + TwoDigits(date.month()) +
           TwoDigits(TransField().TransNum.AsInteger()) +
           TwoDigits(DissField().DissectCount.AsInteger()) +
           TwoDigits(TransField().AccountID.AsInteger());
}

// Does more than fill the record: a dissection that skips this method is absent from the bank
// records, the latest date and the account records.
void TCeeDataExportModule::FillTransaction(const QString& aTransId)
{
    const TDateTime date = TransDate();
    const uint8_t catType = GetCategoryType();
    const uint8_t entryType = TransType();
    const double amount = DissField().Amount.AsFloat();
    const QString accountCode = GetAccountCode();
    const QString accountId = TransField().AccountID.AsString();
    // The account id is needed both as text, for the bank code and number, and as a number, for
    // the bank name and the totals. Text that is not a number gives 0.
    const auto bankId = int16_t(accountId.toInt());

    TCeeDataExportTransactionRec& rec = *_TransactionExportRec;
    rec.Clear();
    rec.TransId = aTransId;
    rec.TransDate = FormattedDate(date);
    rec.AccountCode = accountCode;
    // The reference is free text as much as the narration is.
    rec.RefNumber = EscapeTilde(TransField().Reference.AsString());
    rec.Value = FormatSignedAmount(catType, entryType, false, amount, FormatSettings());
    rec.Quantity = GetQuantity();
    rec.Narration = EscapeTilde(GetDescription());

    // The bank records carry the latest date of the transactions written, so that no bank
    // record is dated before a transaction it balances.
    if (!_HasLastDate || date > _LastDate) {
        _LastDate = date;
        // Makes the first date count whatever it is, instead of comparing it with the initial
        // value of _LastDate. Dates of 3 May and then 28 April leave 3 May.
        _HasLastDate = true;
    }
    // Passes the stored amount with its entry and category types, not the signed text written to
    // the record.
    _Accumlator->EnterData(GetBankCode(accountId), GetBankName(bankId), entryType, catType, amount,
                           int16_t(TransField().SubAccountID.AsInteger()), bankId,
                           GetBankAccountNumber(accountId));
    _UsedAccountsList.Add(accountCode);
}

// Makes a new writer for each export, so the totals, used codes and latest date start empty;
// Execute does not reset them. The settings must be in place before Execute, and MapList must not
// be null.
void RunCeeDataExport(TExportType aType, TDbDatabase& aDatabase,
                      const TFormatSettings& aFormatSettings, const TExportInputs& aInputs)
{
    TCeeDataExportModule writer(aDatabase, aFormatSettings);
    writer.CodeBreakers = ExportText::CodeBreakers(aType);
    writer.GSTAdjustAcc = aInputs.GSTAdjustAcc;
    writer.GSTPaidAcc = aInputs.GSTPaidAcc;
    writer.GSTCollectedAcc = aInputs.GSTCollectedAcc;
    writer.SubTaskCallback = aInputs.SubTaskCallback;
    writer.Execute(aInputs.OutputFileName, aInputs.Header, aInputs.AccountCodesList,
                   *aInputs.MapList, aInputs.SelectedEnterpriseList, aInputs.SelectedPeriodList,
                   aInputs.LowDate, aInputs.HighDate, aInputs.ProgessBar);
}
