/*
 * Writes two HandiLedger line formats from the walk over the selected dissections. The older one
 * builds thirteen fields per dissection and keeps nothing between lines. The newer one works per
 * transaction: BeginTransaction fetches the number and resets the totals, WriteDissection writes
 * one or two lines and adds to the totals, and EndTransaction writes the bank line from them.
 * These three steps share one export record, and the bank line reuses what the last dissection
 * left in it.
 */
#include "export/writers/EHandiSoftExport.h"

#include "accounting/PTransD.h"
#include "core/base/MvString.h"
#include "export/writers/EWriterText.h"
#include "platform/db/DbTable.h"

#include <cmath>
#include <iterator>
#include <utility>

namespace {

const QString kAccountId = QStringLiteral("Account ID");

bool IsAllDigitsNotEmpty(const QString& aText)
{
    // The test for emptiness is explicit, so that a missing reference does not count as a numeric
    // one.
    return !aText.isEmpty() && IsAllDigits(aText);
}

// The package's tax code of a rate id for revenue or expense; pass 1 is the second line of a
// dissection that needs two.
QString HandiTaxCode(int32_t aRateId, bool aExpense, int aPass)
{
    // An empty result means the line goes out without a tax code. Some rates have a code on one
    // side only: 11 gives "CAP" for expense and nothing for revenue, and 24 gives "ZUZ" for
    // revenue and nothing for expense.
    switch (aRateId) {
    case 1:
        return aExpense ? QStringLiteral("INP") : QStringLiteral("GST");
    case 4:
        return aExpense ? QStringLiteral("FOA") : QStringLiteral("FRE");
    case 5:
        return aExpense ? QStringLiteral("IOA") : QStringLiteral("ITS");
    case 11:
        return aExpense ? QStringLiteral("CAP") : QString();
    case 14:
        return aExpense ? QStringLiteral("FCA") : QString();
    case 15:
        return aExpense ? QStringLiteral("ICA") : QString();
    case 24:
        return aExpense ? QString() : QStringLiteral("ZUZ");
    case 31:
        // The first line of rate 31 carries the main amount and no code; only the adjustment line
        // after it is coded.
        if (aPass == 0)
            return QString();
        return aExpense ? QStringLiteral("ADA") : QStringLiteral("ADS");
    default:
        return QString();
    }
}

} // namespace

QString HandiSoftField(const QString& aText, bool aEnclose)
{
    QString field;
    AppendHandiSoftField(field, aText, aEnclose);
    return field;
}

void AppendHandiSoftField(QString& aLine, const QString& aText, bool aEnclose)
{
    // Kept in a named variable because the trimmed view below points into it.
    const QString one = OneLine(aText);
    const QStringView text = QStringView(one).trimmed();
    if (aEnclose)
        aLine += u'"';
    // Remembers where this field's text begins, behind the opening quote, so that the replacement
    // below leaves the earlier fields, their commas and that quote alone.
    const qsizetype start = aLine.size();
    aLine += text;
    // The pointer is taken after the text was appended, since appending can move the buffer. The
    // replacement swaps one character for one, so the length stays the same: 'Nuts, 3" bolt'
    // becomes "Nuts  3' bolt".
    QChar* c = aLine.data() + start;
    for (QChar* const end = aLine.data() + aLine.size(); c != end; ++c) {
        if (*c == u'"')
            *c = u'\'';
        else if (*c == u',')
            *c = u' ';
    }
    // The closing quote comes after the loop, which would otherwise turn it into a single quote.
    if (aEnclose)
        aLine += u'"';
}

void THandiSoftExportModule::Execute(const TExportInputs& aInputs)
{
    Setup(aInputs.OutputFileName, aInputs.AccountCodesList, *aInputs.MapList,
          aInputs.SelectedEnterpriseList, aInputs.SelectedPeriodList, aInputs.ProgessBar);
    Run([this] { Walk([this] { WriteDissection(); }); });
}

void THandiSoftExportModule::WriteDissection()
{
    const QString code = GetAccountCode();
    const QString reference =
        GetNumericReference(TransField().Reference.AsString(), QStringLiteral("Return"));
    // The sixth field becomes "U" only for an all-digit reference whose cleared period has the
    // date value 0; in the other cases it is empty.
    const bool presented = IsAllDigitsNotEmpty(reference) &&
                           double(Transaction().DateValue(TransField().PeriodCleared)) == 0;
    const int count = DissField().DissectCount.AsInteger();
    // The first field joins the transaction number and the dissection count padded to two digits:
    // 57 and 3 give "5703". The amount is written without its sign; the field after it tells the
    // direction, "D" for transaction types below 11 and "C" from 11 on. Only the reference goes
    // out without quotes.
    const QStringList fields = {
        HandiSoftField(TransField().TransNum.AsString() +
                           QStringLiteral("%1").arg(count, 2, 10, QLatin1Char('0')),
                       true),
        HandiSoftField(code.left(4), true),
        HandiSoftField(code.mid(4, 2), true),
        HandiSoftField(PayRecLetter(TransType()), true),
        HandiSoftField(DateText(QStringLiteral("dd/mm/yy"), TransDate()), true),
        HandiSoftField(presented ? QStringLiteral("U") : QString(), true),
        HandiSoftField(reference, false),
        HandiSoftField(GetDescription(), true),
        HandiSoftField(FormatTwoDecimals(std::fabs(DissField().Amount.AsFloat()), FormatSettings()),
                       true),
        HandiSoftField(TransType() < 11 ? QStringLiteral("D") : QStringLiteral("C"), true),
        HandiSoftField(QString(), true),
        HandiSoftField(QString(), true),
        HandiSoftField(QString(), true)};
    TransferFile().WriteLn(fields.join(u','));
}

QString THandiSoft2ExportModule::TExportRec::Line() const
{
    // A line per dissection: its fields go straight into it.
    const std::pair<const QString*, bool> fields[] = {
        {&TransNo, false},   {&AccountNo, true},   {&SubAccountNo, true},
        {&Date, true},       {&Description, true}, {&SignedAmount, false},
        {&TaxAmount, false}, {&TaxCode, true},     {&TransType, true}};
    QString line;
    line.reserve(128);
    // The table's order is the column order, and its flag says which fields are quoted. The
    // transaction number and the two amounts stay bare.
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        if (i > 0)
            line += u',';
        AppendHandiSoftField(line, *fields[i].first, fields[i].second);
    }
    return line;
}

THandiSoft2ExportModule::THandiSoft2ExportModule(TDbDatabase& aDatabase,
                                                 const TFormatSettings& aFormatSettings)
    : TExportObject(aDatabase, aFormatSettings)
    , FDatabase(aDatabase)
{}

THandiSoft2ExportModule::~THandiSoft2ExportModule() = default;

void THandiSoft2ExportModule::Execute(const TExportInputs& aInputs)
{
    // Transaction numbers are record ids, so the numbering is done before the walk asks for any of
    // them.
    NumberRecordIds();
    Setup(aInputs.OutputFileName, aInputs.AccountCodesList, *aInputs.MapList,
          aInputs.SelectedEnterpriseList, aInputs.SelectedPeriodList, aInputs.ProgessBar);
    // The walk is skipped when the export has already been aborted by this point.
    Run([this] {
        if (!ExportAborted())
            Walk([this] { WriteDissection(); }, [this] { BeginTransaction(); },
                 [this] { EndTransaction(); });
    });
}

QString THandiSoft2ExportModule::GenerateTransactionNumber()
{
    return QString::number(RecordId());
}

bool THandiSoft2ExportModule::IsRecordOk()
{
    // Invoice-only accounts are decided through the shared list, which also gets the error file; a
    // refusal leaves the dissection out before its id is looked at.
    if (IsInvoiceOnlyGSTTracking()) {
        const auto account = int16_t(TransField().AccountID.AsInteger());
        if (!fInvoiceOnlyList.IncludeInvoiceOnly(account, GetBankName(account), ErrorFile()))
            return false;
    }
    const QString id = GenerateTransactionNumber();
    // Eight characters are the limit: "12345678" passes, while "123456789" is reported in the
    // error file and refused.
    if (id.length() > 8) {
        ErrorFile().WriteLn(QStringLiteral("Generated Transaction ID > 8 digits - \"%1\"").arg(id));
        return false;
    }
    return true;
}

void THandiSoft2ExportModule::BeginTransaction()
{
    // The number is fetched once and shared by the transaction's lines, the bank line included. At
    // the end of the dissections there is no record to number, so it stays empty.
    fTransNum = Dissection().Eof() ? QString() : GenerateTransactionNumber();
    fBankTotals = TAccountAccumulatorRec();
    fWritten = false;
}

void THandiSoft2ExportModule::SetAccount(const QString& aPackageCode)
{
    // A code "123456" gives account "1234" and sub-account "56". Characters after the sixth are
    // dropped, and a code of four characters or fewer has an empty sub-account.
    fExportRec.AccountNo = aPackageCode.left(4);
    fExportRec.SubAccountNo = aPackageCode.mid(4, 2);
}

void THandiSoft2ExportModule::WriteRec()
{
    TransferFile().WriteLn(fExportRec.Line());
}

void THandiSoft2ExportModule::WriteDissection()
{
    const double a = DissField().Amount.AsFloat();
    const uint8_t catType = GetCategoryType();
    const uint8_t entryType = TransType();
    const auto signedAmount = [&](double x) {
        return FormatSignedAmount(catType, entryType, false, x, FormatSettings());
    };
    // The whole stored amount is added once, before any splitting, so a dissection written on two
    // lines does not count twice in the bank line.
    fBankTotals.AddAmount(a, catType, entryType);
    fExportRec.Clear();
    fExportRec.TransNo = fTransNum;
    SetAccount(GetAccountCode());
    fExportRec.Date = DateText(QStringLiteral("dd/mm/yy"), TransDate());
    fExportRec.Description = ExportText::Cut(GetDescription(), 40);
    fExportRec.SignedAmount = signedAmount(a);
    fExportRec.TransType = PayRecLetter(entryType);
    if (IsTrackedForGST()) {
        const int32_t r = GetGSTRateID();
        const int c = GetGSTClaimable();
        const bool whole = c == 0 || c == 100;
        // Two lines are needed when the GST is claimable only in part, or for rate 31 whatever its
        // claimable percentage. A claimable share of 0 or 100 fits on one line.
        const int passes = !whole || r == 31 ? 2 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            fExportRec.TaxCode = HandiTaxCode(r, catType != 0, pass);
            // Rate 31 is tested before the percentage, so it never takes the partial split. Its
            // first line carries the amount with the GST added and no tax amount; the second
            // carries the GST alone.
            if (r == 31 && pass == 0) {
                fExportRec.SignedAmount = signedAmount(a + GetGSTAmount_Double());
                fExportRec.TaxAmount.clear();
            } else if (r == 31) {
                fExportRec.SignedAmount = GetGSTAmount(false);
                fExportRec.TaxAmount.clear();
                // Moves the second line to the adjustment account. The next dissection sets its
                // own account again after Clear, so the change does not last.
                SetAccount(GSTAdjustAcc);
            } else if (whole) {
                fExportRec.SignedAmount = signedAmount(a);
                fExportRec.TaxAmount = GetUnsignedGSTAmount();
            } else if (pass == 0) {
                // The part that cannot be claimed comes first, without a tax amount and with a
                // code of its own in place of the rate's. With 200 and 60 percent claimable,
                // before the sign is applied, this line has 80 and the second has 120 with the tax
                // amount.
                fExportRec.SignedAmount = signedAmount((100.0 - c) / 100.0 * a);
                fExportRec.TaxAmount.clear();
                fExportRec.TaxCode =
                    r == 11 || r == 14 || r == 15 ? QStringLiteral("PCA") : QStringLiteral("POA");
            } else {
                fExportRec.SignedAmount = signedAmount(c / 100.0 * a);
                fExportRec.TaxAmount = GetUnsignedGSTAmount();
            }
            // Writes only the first line of a pair. The last or only line is left in the record
            // for the call after the block, which also serves dissections without GST.
            if (pass + 1 < passes)
                WriteRec();
        }
    }
    WriteRec();
    fWritten = true;
}

void THandiSoft2ExportModule::EndTransaction()
{
    // A transaction from which no dissection was written gets no bank line.
    if (!fWritten)
        return;
    // The record is not cleared here: number, date and transaction type are still those of the
    // last dissection written. Account, description, amount and tax fields are replaced.
    SetAccount(GetBankCode(TransField().AccountID.AsString()));
    fExportRec.Description = TransField().Description.AsString();
    fExportRec.SignedAmount =
        FormatTwoDecimals(fBankTotals.Debit + fBankTotals.Credit, FormatSettings());
    fExportRec.TaxAmount.clear();
    fExportRec.TaxCode.clear();
    WriteRec();
}

void RunHandiSoftExport(TExportType aType, TDbDatabase& aDatabase,
                        const TFormatSettings& aFormatSettings, const TExportInputs& aInputs)
{
    // The adjustment account is handed only to the newer writer, because the older format has no
    // second GST line.
    if (aType == etHandiSoft) {
        THandiSoftExportModule writer(aDatabase, aFormatSettings);
        writer.CodeBreakers = ExportText::CodeBreakers(aType);
        writer.Execute(aInputs);
    } else if (aType == etHandiSoft2) {
        THandiSoft2ExportModule writer(aDatabase, aFormatSettings);
        // Rate 31's second line goes to the GST adjustment account.
        writer.GSTAdjustAcc = aInputs.GSTAdjustAcc;
        writer.CodeBreakers = ExportText::CodeBreakers(aType);
        writer.Execute(aInputs);
    } else {
        throw ENoExportType(QStringLiteral("No Export Type"));
    }
}
