/*
 * Writes one CSV line per dissection that the base class's walk visits, after a fixed header line.
 * Execute sets up the base class first, then runs the walk with ProcessDissection as its callback.
 * That method clears the one shared record, lets FillDissection fill it field by field, and
 * flushes it to the transfer file, or to the error file when filling raised an EMvException.
 */
#include "export/writers/EGenericCsvExport.h"

#include "core/options/MvFormatSettings.h"
#include "export/writers/EExportWriters.h"
#include "export/writers/EWriterText.h"

using namespace ExportText;

void TGenericCSVTnxRecord::Clear()
{
    *this = TGenericCSVTnxRecord();
    // Flushing formats this date even when filling failed before the date was set, so it needs a
    // definite value here.
    fTransDate = TDateTime::EncodeDate(1, 1, 1);
}

void TGenericCSVTnxRecord::Flush(TTransferTextFile& aFile, const QString& aDate) const
{
    // The order must match the header line that Execute writes. The description goes in as it
    // stands because FillDissection has already quoted it; CsvField would quote it again.
    aFile.WriteLn(QStringList{aDate, CsvField(fTransType), CsvField(fTransReference),
                              CsvField(fAccountNo), CsvField(fAmount), CsvField(fQty), fDescription,
                              CsvField(fContra), CsvField(fGSTAmount), CsvField(fGSTRate),
                              CsvField(fGSTClaimable), CsvField(fReconciled)}
                      .join(u','));
}

void TGenericCSVExportModule::Execute(const QString& aOutputFileName, const QString&,
                                      const QStringList& aAccountCodesList,
                                      const TMapList& aMapList,
                                      const QStringList& aSelectedEnterpriseList,
                                      const std::vector<TDateTime>& aSelectedPeriodList,
                                      bool aOverrideReference, bool aGSTExclusive,
                                      IExportProgress* aProgessBar)
{
    Setup(aOutputFileName, aAccountCodesList, aMapList, aSelectedEnterpriseList,
          aSelectedPeriodList, aProgessBar);
    Run([&] {
        TransferFile().WriteLn(
            QStringLiteral("Date,Transaction Type,Reference,Account Code,Amount,Qty,Description,"
                           "Contra Account Code,GST Amount,GST Rate,GST Claimable,Reconciled"));
        Walk([&] { ProcessDissection(aOverrideReference, aGSTExclusive); });
    });
}

QString TGenericCSVExportModule::GeneratedReference(int32_t aTransNum, int32_t aDissectCount,
                                                    TDateTime aDate)
{
    // The two numbers are joined as text, not added: December, transaction 5 and dissection 10
    // give 120005 followed by 10, so "12000510".
    return QString::number(aDate.ToDate().month() * 10000 + aTransNum) +
           QString::number(aDissectCount);
}

void TGenericCSVExportModule::ProcessDissection(bool aOverrideReference, bool aGSTExclusive)
{
    // The record is reused for each dissection. Without the clearing, a line that fails halfway
    // would show fields of the line before it.
    fTransRecord.Clear();
    bool failed = false;
    try {
        FillDissection(aOverrideReference, aGSTExclusive);
    } catch (const EMvException&) {
        // Only EMvException is turned into an error line; other exceptions leave this method and
        // nothing is flushed for the dissection.
        failed = true;
    }
    fTransRecord.Flush(failed ? ErrorFile() : TransferFile(),
                       DateText(QStringLiteral("dd/mm/yyyy"), fTransRecord.fTransDate));
}

// Fills the record in an order that matters on failure: what is set before an exception still
// reaches the error file, and the rest stays empty. The date therefore comes first.
void TGenericCSVExportModule::FillDissection(bool aOverrideReference, bool aGSTExclusive)
{
    TGenericCSVTnxRecord& r = fTransRecord;
    const TFormatSettings& fs = FormatSettings();
    r.fTransDate = TransDate();
    const int16_t account = int16_t(TransField().AccountID.AsInteger());
    r.fTransType = fTypeCaptions.Caption(GetBankAccountType(account), TransType());
    r.fTransReference = aOverrideReference
                            ? GeneratedReference(TransField().TransNum.AsInteger(),
                                                 DissField().DissectCount.AsInteger(), r.fTransDate)
                            : TransField().Reference.AsString();
    r.fAccountNo = GetAccountCode();
    r.fQty = GetQuantity();
    r.fDescription = Quoted(GetDescription());
    r.fContra = GetBankCode(QString::number(account));
    r.fReconciled = TransField().PeriodCleared.IsNull() ? QStringLiteral("N") : QStringLiteral("Y");

    const uint8_t catType = GetCategoryType();
    const double a = DissField().Amount.AsFloat();
    // The third argument is true here, while the HandiLedger, MYOB and Vena writers pass false; it
    // gives this format its opposite sign.
    const auto t = [&](double x) { return FormatSignedAmount(catType, TransType(), true, x, fs); };
    // A dissection that is neither tracked nor invoice-only keeps the three GST fields empty, as
    // Clear left them.
    if (IsTrackedForGST() || IsInvoiceOnlyGSTTracking()) {
        r.fGSTRate = General(GetGSTRate(), fs);
        r.fGSTClaimable = General(GetGSTClaimable(), fs);
        if (IsInvoiceOnlyGSTTracking()) {
            r.fAmount = t(a);
            // The GST is worked out from the amount text just written, so fAmount has to be set
            // first. A blank rate leaves the GST amount empty.
            if (!r.fGSTRate.trimmed().isEmpty())
                r.fGSTAmount = GSTFromInclusive(r.fAmount, IsTaxableOrAdjustmentRate(), fs);
        } else {
            // Only this branch looks at aGSTExclusive; invoice-only and untracked amounts go out
            // the same with or without it.
            r.fAmount = aGSTExclusive ? t(GetGSTControlAmount() + a) : t(a);
            r.fGSTAmount = GetGSTAmount(true);
        }
    } else {
        r.fAmount = t(a);
    }
}

void RunGenericCsvExport(TExportType aType, TDbDatabase& aDatabase,
                         const TFormatSettings& aFormatSettings, const TExportInputs& aInputs)
{
    TGenericCSVExportModule writer(aDatabase, aFormatSettings);
    // Set before Execute, which does the whole run.
    writer.CodeBreakers = ExportText::CodeBreakers(aType);
    writer.Execute(aInputs.OutputFileName, aInputs.Header, aInputs.AccountCodesList,
                   *aInputs.MapList, aInputs.SelectedEnterpriseList, aInputs.SelectedPeriodList,
                   aInputs.OverrideReference, aInputs.GSTExclusive, aInputs.ProgessBar);
}
