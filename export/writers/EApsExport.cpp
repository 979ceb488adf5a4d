/*
 * Fills the export record for one dissection at a time, in the APS or the APS Generic layout. When
 * a dissection needs several lines, ProcessTransaction writes all but the last itself and leaves
 * the last in the shared record for its caller to write. The constructors install the record that
 * ProcessTransaction later casts to, so the two must change together. The tax level tables at the
 * top serve one layout each, and RunApsExport chooses the writer, sets it up and runs it.
 */
#include "export/writers/EApsExport.h"

#include "core/base/MvNumber.h"
#include "core/base/MvString.h"
#include "export/writers/EExportWriters.h"
#include "export/writers/EWriterText.h"

namespace {

// An empty text in a row is a level in its own right: the rate is known and the field stays blank.
struct TTaxLevels
{
    int32_t RateId;
    const char* Revenue;
    const char* Expense;
};

// Returns the level from the first row with this rate: Expense for a non-zero category type,
// Revenue for type 0. aOther is used only for a rate without a row, not for a row whose text is
// empty.
QString TaxLevelOf(const TTaxLevels* aBegin, const TTaxLevels* aEnd, int32_t aRateId,
                   uint8_t aCatType, const char* aOther)
{
    for (const TTaxLevels* level = aBegin; level != aEnd; ++level)
        if (level->RateId == aRateId)
            return QString::fromLatin1(aCatType != 0 ? level->Expense : level->Revenue);
    return QString::fromLatin1(aOther);
}

// Rate 31 is an adjustment: only its GST line, the second, has a tax level.
QString ApsTaxLevel(int aPass, int32_t aRateId, uint8_t aCatType)
{
    // Rate 4 gives "2" for category type 0 and "12" for any other type. The row for rate 31 is
    // reached only on the second pass.
    static constexpr TTaxLevels levels[] = {{1, "1", "8"}, {4, "2", "12"}, {5, "4", "5"},
                                            {11, "", "7"}, {14, "", "11"}, {15, "", "6"},
                                            {24, "3", ""}, {31, "1", "8"}};
    if (aRateId == 31 && aPass == 0)
        return QString();
    return TaxLevelOf(std::begin(levels), std::end(levels), aRateId, aCatType, "");
}

// Takes no pass, because the GST shares its line with the amount here. Rate 5 gives "4" for
// category type 0 and "21" otherwise; a rate without a row gives "99", never a blank.
QString ApsGenTaxLevel(int32_t aRateId, uint8_t aCatType)
{
    static constexpr TTaxLevels levels[] = {{1, "1", "11"},   {4, "3", "14"},   {5, "4", "21"},
                                            {11, "99", "10"}, {14, "99", "13"}, {15, "99", "20"},
                                            {24, "2", "99"},  {31, "18", "19"}};
    return TaxLevelOf(std::begin(levels), std::end(levels), aRateId, aCatType, "99");
}

// Chooses the level of the part of an amount that cannot be claimed: "9" against "10" in the APS
// file, "15" against "16" in the Generic one.
bool IsCapitalRate(int32_t aRateId)
{
    return aRateId == 11 || aRateId == 14 || aRateId == 15;
}

// Used for the lines that come before a dissection's last. The record is not cleared afterwards,
// so the next line needs only the fields that differ.
void WriteLine(TSolution64aExportRec& aRec, TTransferTextFile& aFile)
{
    aRec.WriteRec(aFile);
    aFile.WriteLn();
}

} // namespace

TApsAccumilator::TApsAccumilator(const TFormatSettings& aFormatSettings)
    : TSolution64aAccumilator(aFormatSettings, std::make_unique<TAPSExportRec>())
{}

// Increm is left alone: resetting it would put another "A" line before the next line written.
void TAPSGenExportRec::Clear()
{
    TSolution651ExportRec::Clear();
    for (QString* field : {&Flag, &FurthDev, &Description, &GSTAmount, &Quantity})
        field->clear();
}

void TAPSGenExportRec::WriteRec(TTransferTextFile& aFile)
{
    if (Quantity.isEmpty())
        Quantity = QStringLiteral("0");
    if (Increm == 0)
        aFile.WriteLn(QStringLiteral("A"));
    // Set on each write because Clear empties it.
    Flag = QStringLiteral("B");
    aFile.Write(QStringList{Flag.trimmed(), Date.trimmed(), FurthDev.trimmed(), Reference.trimmed(),
                            Account.trimmed(), Amount.trimmed(),
                            ExportText::InField(Description, u',', QStringLiteral(" ")).trimmed(),
                            TaxLevel.trimmed(), GSTAmount.trimmed(), Quantity.trimmed()}
                    .join(u','));
    ++Increm;
}

TApsGenAccumilator::TApsGenAccumilator(const TFormatSettings& aFormatSettings)
    : TSolution64aAccumilator(aFormatSettings, [] {
        auto rec = std::make_unique<TAPSGenExportRec>();
        // Starting above 0 skips the test in WriteRec; from 0, the first contra line would put an
        // "A" line in the middle of the file.
        rec->Increm = 1;
        return rec;
    }())
{}

void TApsGenAccumilator::Last(TTransferTextFile& aFile)
{
    TSolution64aAccumilator::Last(aFile);
    // Ends the last contra line, so that "X" stands on a line of its own.
    aFile.WriteLn();
    aFile.Write(QStringLiteral("X"));
}

TAPSExportModule::TAPSExportModule(TDbDatabase& aDatabase, const TFormatSettings& aFormatSettings)
    : TSolution651ExportModule(aDatabase, aFormatSettings)
{
    SetExportRec(std::make_unique<TAPSExportRec>());
    SetAccumulator(std::make_unique<TApsAccumilator>(FormatSettings()));
}

// Leaves the base fields as the only line when there is no GST to report. Otherwise it makes two
// passes, the first for the amount and the second for the GST line. A partly claimable amount adds
// a line: the part that cannot be claimed, the claimable part, then the GST.
void TAPSExportModule::ProcessTransaction()
{
    // The base fields only: this writer's GST part replaces the type 0 one.
    TSolution64aExportModule::ProcessTransaction(); // NOLINT(bugprone-parent-virtual-call)
    const bool linked = IsTrackedForGST();
    if (!linked && !(IsInvoiceOnlyGSTTracking() && fIncludeCashGSTInfo))
        return;
    auto& rec = static_cast<TAPSExportRec&>(ExportRec());
    const TFormatSettings& fs = FormatSettings();
    const double a = DissField().Amount.AsFloat();
    const int32_t r = GetGSTRateID();
    const double c = GetGSTClaimable();
    const uint8_t catType = GetCategoryType();
    // At 0 or 100 percent there is nothing to split.
    const bool whole = IsNearZero(c) || IsNearZero(c - 100);
    // The control dissection is read only for a GST-linked transaction: an invoice-only one has
    // none.
    const auto g = [this] { return GetGSTAmount_Double(); };
    // The GST line, written by the caller: the invoice-only GST is taken from the stored amount
    // as it stands, without the sign rules.
    const auto gstLine = [&] {
        rec.Account = GSTAdjustAcc;
        rec.Amount =
            linked ? GetGSTAmount(false)
                   : GSTFromInclusive(ExportText::General(a, fs), IsTaxableOrAdjustmentRate(), fs);
    };
    for (int pass = 0; pass < 2; ++pass) {
        rec.CashJournal = QStringLiteral("N");
        // Worked out again on each pass, since the first may have replaced it with "9" or "10" and
        // rate 31 has a level only on the second.
        rec.TaxLevel = ApsTaxLevel(pass, r, catType);
        rec.TaxAmount.clear();
        rec.TaxBal2.clear();
        if (r == 31 || whole) {
            if (pass == 0) {
                rec.Amount = linked ? SignedAmount(a + g()) : SignedAmount(a);
                WriteLine(rec, TransferFile());
            } else {
                gstLine();
            }
        } else if (pass == 0) {
            // With an amount of 200 and 75 percent claimable, this line takes 50 and the next 150,
            // plus the control dissection's GST if linked, before the sign rules.
            rec.Amount = SignedAmount((100 - c) / 100 * a);
            rec.TaxLevel = IsCapitalRate(r) ? QStringLiteral("9") : QStringLiteral("10");
            WriteLine(rec, TransferFile());
        } else {
            rec.Amount = linked ? SignedAmount(a * c / 100 + g()) : SignedAmount(a * c / 100);
            WriteLine(rec, TransferFile());
            // Has to follow the write above, because it overwrites the account and the amount in
            // the same record.
            gstLine();
        }
    }
}

TAPSGenExportModule::TAPSGenExportModule(TDbDatabase& aDatabase,
                                         const TFormatSettings& aFormatSettings)
    : TSolution651ExportModule(aDatabase, aFormatSettings)
{
    SetExportRec(std::make_unique<TAPSGenExportRec>());
    SetAccumulator(std::make_unique<TApsGenAccumilator>(FormatSettings()));
}

// Puts the GST on the amount's own line, so a dissection gives one line, or two when only part of
// it can be claimed.
void TAPSGenExportModule::ProcessTransaction()
{
    auto& rec = static_cast<TAPSGenExportRec&>(ExportRec());
    const TFormatSettings& fs = FormatSettings();
    const double a = DissField().Amount.AsFloat();
    rec.Date = FormattedDate(TransDate());
    rec.RecType = PayRecWord(TransType());
    rec.FurthDev = QStringLiteral("0");
    rec.Reference =
        GetNumericReference(TransField().Reference.AsString(), QStringLiteral("900000"));
    rec.Account = GetAccountCode();
    rec.Amount = SignedAmount(a);
    rec.Description = GetDescription();
    rec.Quantity = GetQuantity();
    // The sign comes from the amount after the sign rules, not from the stored one: "-55.00" turns
    // a quantity of "3" into "-3". A blank quantity is left blank, so that WriteRec can still make
    // it "0".
    if (ExportText::ValueOf(rec.Amount, fs) < -1e-6 && !IsBlank(rec.Quantity))
        rec.Quantity.prepend(u'-');

    const bool linked = IsTrackedForGST();
    if (!linked && !(IsInvoiceOnlyGSTTracking() && fIncludeCashGSTInfo))
        return;
    const int32_t r = GetGSTRateID();
    const double c = GetGSTClaimable();
    const bool whole = IsNearZero(c) || IsNearZero(c - 100);
    // Reads rec.Amount when called, so the amount of the line in hand must be set first. For
    // invoice-only GST on a split line that is the claimable part alone.
    const auto gst = [&] {
        return linked ? GetGSTAmount(false)
                      : GSTFromInclusive(rec.Amount, IsTaxableOrAdjustmentRate(), fs);
    };
    rec.TaxLevel = ApsGenTaxLevel(r, GetCategoryType());
    if (whole) {
        rec.Amount = SignedAmount(a);
        rec.GSTAmount = gst();
        return;
    }
    // The part that cannot be claimed carries no GST amount.
    rec.GSTAmount.clear();
    rec.Amount = SignedAmount((100 - c) / 100 * a);
    // Kept for the second line: for rate 5 with a non-zero category type, the first line gets "16"
    // and the second "21".
    const QString partLevel = rec.TaxLevel;
    rec.TaxLevel = IsCapitalRate(r) ? QStringLiteral("15") : QStringLiteral("16");
    WriteLine(rec, TransferFile());
    rec.TaxLevel = partLevel;
    rec.Amount = SignedAmount(c / 100 * a);
    rec.GSTAmount = gst();
}

void RunApsExport(TExportType aType, TDbDatabase& aDatabase, const TFormatSettings& aFormatSettings,
                  const TExportInputs& aInputs)
{
    // Shared by both writers, which are separate types with a common base. Execute does the whole
    // run, so the account and code breakers are set before it; MapList must not be null.
    const auto run = [&](TSolution651ExportModule& aWriter) {
        aWriter.GSTAdjustAcc = aInputs.GSTAdjustAcc;
        aWriter.CodeBreakers = ExportText::CodeBreakers(aType);
        aWriter.Execute(aInputs.OutputFileName, aInputs.Header, aInputs.AccountCodesList,
                        *aInputs.MapList, aInputs.SelectedEnterpriseList,
                        aInputs.SelectedPeriodList, aInputs.ProgessBar);
    };
    if (aType == etApsGeneric) {
        TAPSGenExportModule writer(aDatabase, aFormatSettings);
        run(writer);
    } else {
        TAPSExportModule writer(aDatabase, aFormatSettings);
        run(writer);
    }
}
