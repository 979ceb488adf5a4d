/*
 * Writes the XLON1 and XLON2 transfer files on top of the CeeData export module, with its own
 * records, accumulators and transaction steps. Execute numbers the records first, since those
 * numbers become the transaction ids, and then hands over to the base run. IsRecordOk decides
 * whether a transaction is taken and keeps its id; BuildTransaction uses that id and writes one
 * line, or two when the GST is claimable only in part. XLON2 varies this through small virtual
 * methods that add a bank code and allow GST on invoice-only accounts.
 */
#include "export/writers/EXlonExport.h"

#include "core/base/MvNumber.h"
#include "core/options/MvFormatSettings.h"
#include "datasets/Qv.DataIdent.Types.h"
#include "datasets/Qv.DataIdent.h"
#include "export/writers/EExportWriters.h"
#include "export/writers/EWriterText.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbQuery.h"

namespace {

// Rates 11, 14 and 15 share their indicators with rates 1, 4 and 5 in the base GSTIndicatorFor, so
// the capital field is what tells them apart in the file.
bool IsCapitalRate(int32_t aRateId)
{
    return aRateId == 11 || aRateId == 14 || aRateId == 15;
}

} // namespace

// "Rent, June" becomes "Rent_ June".
QString EscapeComma(const QString& aText)
{
    return ExportText::InField(aText, u',', QStringLiteral("_"));
}

// Looks up the first name of the dataset's primary company. When either table is missing or no
// company matches, identity keeps no names and the result is whatever DataName1 makes of that. MIN
// reduces the dataset table to a single company id.
QString DatasetName1(TDbDatabase& aDatabase)
{
    const auto table = [&](TDataIDCategory aCategory) {
        return aDatabase.QuoteName(aDatabase.ResolveTableName(DataIDTableName(aCategory)));
    };
    TDataIdentification identity;
    if (aDatabase.TableExists(DataIDTableName(didcDataset)) &&
        aDatabase.TableExists(DataIDTableName(didcCompany))) {
        TDbQuery q(&aDatabase);
        q.SetSQL(QStringLiteral("SELECT c.\"Name1\" FROM %1 c WHERE c.\"CompanyID\" = "
                                "(SELECT MIN(d.\"PrimaryCompanyID\") FROM %2 d)")
                     .arg(table(didcCompany), table(didcDataset)));
        q.Open();
        if (!q.Eof())
            identity.SetNames(q.FieldByName(QStringLiteral("Name1")).AsString(), QString());
    }
    return identity.DataName1();
}

TXlonExportHeaderRec::TXlonExportHeaderRec(const QString& aVersion, const QString& aDatasetName)
    : FDatasetName(aDatasetName)
{
    CDSVersion = aVersion;
}

// The header text passed in is ignored. LedgerName is assigned after the base Init, so that the
// dataset name is the value that stands.
void TXlonExportHeaderRec::Init(const QString&, TDateTime aLowDate, TDateTime aHighDate,
                                const TFormatSettings& aFs)
{
    TCeeDataExportHeaderRec::Init(QString(), aLowDate, aHighDate, aFs);
    LedgerName = EscapeComma(FDatasetName);
}

void TXlonExportHeaderRec::WriteRec(TTransferTextFile& aFile) const
{
    aFile.WriteLn(JoinFields({CDSVersion, LedgerName, FromDate, ToDate}, u',', true));
}

void TXlonExportAccountRec::WriteRec(TTransferTextFile& aFile) const
{
    aFile.WriteLn(JoinFields({RecType, AccountCode, Description}, u',', true));
}

// A field added to this record belongs in this list too: BuildTransaction sets the GST fields only
// when HasGSTFields is true, so they rely on Clear to be empty otherwise.
void TXlonExportTransactionRec::Clear()
{
    TCeeDataExportTransactionRec::Clear();
    for (QString* field : {&TransType, &GSTAmount, &GSTIndicator, &CapitalIndicator})
        field->clear();
}

void TXlonExportTransactionRec::WriteRec(TTransferTextFile& aFile) const
{
    aFile.WriteLn(JoinFields({RecType, TransId, TransType, TransDate, AccountCode, RefNumber, Value,
                              GSTAmount, GSTIndicator, CapitalIndicator, Quantity, Narration},
                             u',', true));
}

// "41" becomes "42". A text that is not a number reads as 0 and gives "1".
void TXlonExportTransactionRec::IncTransID()
{
    TransId = QString::number(TransId.toLongLong() + 1);
}

void TXlon2ExportTransactionRec::Clear()
{
    TXlonExportTransactionRec::Clear();
    ItemID.clear();
    BalAccountCode.clear();
}

void TXlon2ExportTransactionRec::WriteRec(TTransferTextFile& aFile) const
{
    aFile.WriteLn(JoinFields({RecType, TransId, ItemID, TransType, TransDate, AccountCode,
                              BalAccountCode, RefNumber, Value, GSTAmount, GSTIndicator,
                              CapitalIndicator, Quantity, Narration},
                             u',', true));
}

QString TXlonAccumulator::BankDate(TDateTime aDate, const TFormatSettings& aFs) const
{
    return MvFormatSettings::FormatDateTime(QStringLiteral("dd/mm/yyyy"), aDate.ToDateTime(), aFs);
}

// Two digits for the month, then the account id padded to three: account 7 in March gives "03007".
QString TXlonAccumulator::BankTransId(int16_t aAccountId, TDateTime aDate) const
{
    return QString::number(aDate.ToDate().month()).rightJustified(2, u'0') +
           QString::number(aAccountId).rightJustified(3, u'0');
}

TXlonExportModule::TXlonExportModule(TDbDatabase& aDatabase, const TFormatSettings& aFormatSettings)
    : TXlonExportModule(aDatabase, aFormatSettings, QStringLiteral("XLON1"),
                        std::make_unique<TXlonExportTransactionRec>(),
                        std::make_unique<TXlonAccumulator>(), 9)
{}

// DatasetName1 queries the database while the base class is being constructed, so the database
// must be ready for reading before a writer is created.
TXlonExportModule::TXlonExportModule(TDbDatabase& aDatabase, const TFormatSettings& aFormatSettings,
                                     const QString& aVersion,
                                     std::unique_ptr<TXlonExportTransactionRec> aRec,
                                     std::unique_ptr<TCeeDataAccumulator> aAccumulator,
                                     int aMaxIdLength)
    : TCeeDataExportModule(
          aDatabase, aFormatSettings,
          std::make_unique<TXlonExportHeaderRec>(aVersion, DatasetName1(aDatabase)),
          std::make_unique<TXlonExportAccountRec>(), std::move(aRec), std::move(aAccumulator))
    , FMaxIdLength(aMaxIdLength)
{}

void TXlonExportModule::Execute(const QString& AOutputFileName, const QString& AHeader,
                                const QStringList& AAccountCodesList, const TMapList& AMapList,
                                const QStringList& ASelectedEnterpriseList,
                                const std::vector<TDateTime>& ASelectedPeriodList,
                                TDateTime LowDate, TDateTime HighDate, IExportProgress* AProgessBar)
{
    // The numbering has to be finished before the base run, because IsRecordOk asks for the id of
    // each transaction. SubTaskCallback may be unset and is therefore tested before it is called.
    NumberRecordIds([this](int aCount, int aTotal) {
        if (SubTaskCallback)
            SubTaskCallback(aCount, aTotal);
    });
    if (SubTaskCallback)
        SubTaskCallback(1, 0);
    TCeeDataExportModule::Execute(AOutputFileName, AHeader, AAccountCodesList, AMapList,
                                  ASelectedEnterpriseList, ASelectedPeriodList, LowDate, HighDate,
                                  AProgessBar);
}

// The cast is unchecked. It holds because the constructor accepts only a TXlonExportTransactionRec
// or a record derived from it.
TXlonExportTransactionRec& TXlonExportModule::XlonRec()
{
    return static_cast<TXlonExportTransactionRec&>(TransactionRec());
}

QString TXlonExportModule::FormattedDate(TDateTime aDate) const
{
    return DateText(QStringLiteral("dd/mm/yyyy"), aDate);
}

QString TXlonExportModule::GetTransactionNumber()
{
    return QString::number(RecordId());
}

bool TXlonExportModule::IncludeInvoiceOnly()
{
    const auto account = int16_t(TransField().AccountID.AsInteger());
    return FInvoiceOnlyList.IncludeInvoiceOnly(account, GetBankName(account), ErrorFile());
}

bool TXlonExportModule::IsRecordOk()
{
    if (IsInvoiceOnlyGSTTracking() && !IncludeInvoiceOnly())
        return false;
    // BuildTransaction takes its id from here, so IsRecordOk must have run for the same
    // transaction before it.
    FCheckedId = GetTransactionNumber();
    // With a limit of 7, "1234567" passes, while "12345678" is reported in the error file and its
    // transaction left out.
    if (FCheckedId.size() > FMaxIdLength) {
        ErrorFile().WriteLn(QStringLiteral("Generated Transaction ID > %1 digits - \"%2\"")
                                .arg(FMaxIdLength)
                                .arg(FCheckedId));
        return false;
    }
    return true;
}

bool TXlonExportModule::HasGSTFields()
{
    return IsTrackedForGST();
}

// Category type 0 gives the S codes and any other type the A codes. Rate 24 has a code for revenue
// only, and a rate not listed has none.
QString TXlonExportModule::GSTIndicatorFor(int32_t aRateId, uint8_t aCatType, double aAmount)
{
    const bool revenue = aCatType == 0;
    switch (aRateId) {
    case 1:
    case 11:
        return revenue ? QStringLiteral("S1") : QStringLiteral("A1");
    case 4:
    case 14:
        return revenue ? QStringLiteral("S4") : QStringLiteral("A3");
    case 5:
    case 15:
        return revenue ? QStringLiteral("S2") : QStringLiteral("A2");
    case 24:
        return revenue ? QStringLiteral("S3") : QString();
    case 31:
        // For rate 31 the sign of the stored amount chooses the code, and zero counts as positive:
        // -50 gives "S6" on revenue and "A5" on expense.
        if (revenue)
            return aAmount < 0 ? QStringLiteral("S6") : QStringLiteral("S5");
        return aAmount < 0 ? QStringLiteral("A5") : QStringLiteral("A6");
    default:
        return QString();
    }
}

QString TXlonExportModule::GSTAmountOf(const TXlonExportTransactionRec&)
{
    return GetGSTAmount(false);
}

// The bank fields are filled before anything is written, because a split transaction writes its
// first line halfway through and both lines need them. Without GST fields the record goes out as
// FillTransaction and FillBankFields left it.
void TXlonExportModule::BuildTransaction()
{
    FillTransaction(FCheckedId);
    FillBankFields();
    TXlonExportTransactionRec& rec = XlonRec();
    if (HasGSTFields()) {
        const uint8_t catType = GetCategoryType();
        const uint8_t entryType = TransType();
        const double a = DissField().Amount.AsFloat();
        const double c = GetGSTClaimable();
        const int32_t r = GetGSTRateID();
        const auto signedAmount = [&](double x) {
            return FormatSignedAmount(catType, entryType, false, x, FormatSettings());
        };
        const QString indicator = GSTIndicatorFor(r, catType, a);
        rec.TransType = IsTrackedForGST() ? QStringLiteral("C") : QString();
        rec.CapitalIndicator = IsCapitalRate(r) ? QStringLiteral("C") : QStringLiteral("O");
        if (!IsNearZero(c) && !IsNearZero(c - 100)) {
            // The share that cannot be claimed goes first, without GST, then the claimable
            // share with its GST under the next id.
            rec.GSTIndicator = PartialIndicator(indicator);
            rec.GSTAmount.clear();
            // An amount of 200 with 25 percent claimable puts (100 - 25) / 100 * 200 = 150 on this
            // line and 200 * 25 / 100 = 50 on the next, before signing.
            rec.Value = signedAmount((100 - c) / 100 * a);
            rec.WriteRec(TransferFile());
            rec.IncTransID();
            rec.Value = signedAmount(a * c / 100);
        } else {
            rec.Value = signedAmount(a);
        }
        // The indicator and Value must be in the record before GSTAmountOf is called, as the XLON2
        // version reads both.
        rec.GSTIndicator = indicator;
        rec.GSTAmount = GSTAmountOf(rec);
    }
    rec.WriteRec(TransferFile());
}

TXlon2ExportModule::TXlon2ExportModule(TDbDatabase& aDatabase,
                                       const TFormatSettings& aFormatSettings)
    : TXlonExportModule(aDatabase, aFormatSettings, QStringLiteral("XLON2"),
                        std::make_unique<TXlon2ExportTransactionRec>(),
                        std::make_unique<TXlon2Accumulator>(), 7)
{}

// Unlike the base version, this one passes fIncludeCashGSTInfo along with the question.
// HasGSTFields tests it later for the same kind of account.
bool TXlon2ExportModule::IncludeInvoiceOnly()
{
    const auto account = int16_t(TransField().AccountID.AsInteger());
    return FInvoiceOnlyList.IncludeInvoiceOnlyGST(account, GetBankName(account),
                                                  fIncludeCashGSTInfo, ErrorFile());
}

void TXlon2ExportModule::FillBankFields()
{
    // The cast relies on the constructor above, which hands a TXlon2ExportTransactionRec to the
    // base.
    auto& rec = static_cast<TXlon2ExportTransactionRec&>(XlonRec());
    rec.ItemID = QStringLiteral("0");
    rec.BalAccountCode = GetBankCode(TransField().AccountID.AsString());
}

bool TXlon2ExportModule::HasGSTFields()
{
    return IsTrackedForGST() || (IsInvoiceOnlyGSTTracking() && fIncludeCashGSTInfo);
}

// Invoice-only accounts have codes of their own for rates 1 and 11, whatever the sign of the
// amount. Other rates use the base table.
QString TXlon2ExportModule::GSTIndicatorFor(int32_t aRateId, uint8_t aCatType, double aAmount)
{
    if (IsInvoiceOnlyGSTTracking() && (aRateId == 1 || aRateId == 11))
        return aCatType == 0 ? QStringLiteral("S7") : QStringLiteral("A7");
    return TXlonExportModule::GSTIndicatorFor(aRateId, aCatType, aAmount);
}

// A linked transaction takes its GST from GetGSTAmount. For an invoice-only one it is worked out
// from Value, which in a split already holds just the claimable share: 50 for an amount of 200 at
// 25 percent. Without an indicator the GST amount stays empty.
QString TXlon2ExportModule::GSTAmountOf(const TXlonExportTransactionRec& aRec)
{
    if (IsTrackedForGST())
        return GetGSTAmount(false);
    if (aRec.GSTIndicator.isEmpty())
        return QString();
    return GSTFromInclusive(aRec.Value, IsTaxableOrAdjustmentRate(), FormatSettings());
}

// Any type other than etXlon2 gets the XLON1 writer. The accounts, code breakers and callback must
// be assigned before Execute, which carries out the whole export, and MapList must not be null.
void RunXlonExport(TExportType aType, TDbDatabase& aDatabase,
                   const TFormatSettings& aFormatSettings, const TExportInputs& aInputs)
{
    std::unique_ptr<TXlonExportModule> writer;
    if (aType == etXlon2)
        writer = std::make_unique<TXlon2ExportModule>(aDatabase, aFormatSettings);
    else
        writer = std::make_unique<TXlonExportModule>(aDatabase, aFormatSettings);
    writer->GSTAdjustAcc = aInputs.GSTAdjustAcc;
    writer->CodeBreakers = ExportText::CodeBreakers(aType);
    writer->GSTPaidAcc = aInputs.GSTPaidAcc;
    writer->GSTCollectedAcc = aInputs.GSTCollectedAcc;
    writer->SubTaskCallback = aInputs.SubTaskCallback;
    writer->Execute(aInputs.OutputFileName, aInputs.Header, aInputs.AccountCodesList,
                    *aInputs.MapList, aInputs.SelectedEnterpriseList, aInputs.SelectedPeriodList,
                    aInputs.LowDate, aInputs.HighDate, aInputs.ProgessBar);
}
