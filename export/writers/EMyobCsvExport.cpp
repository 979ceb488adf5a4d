/*
 * Writes the MYOB and Vena CSV files, in which a dissection becomes up to three lines: the line
 * itself, its GST and its bank contra. In both writers ProcessDissection clears a shared record,
 * fills the account and transaction fields, then runs FillAmounts and FillContra. WriteLine picks
 * the transfer or the error file, and only a line that reached the transfer file is followed by
 * the GST and contra lines, which are derived from the same record. The formats differ in tax
 * codes, in how GST is found and in what is cached between dissections.
 */
#include "export/writers/EMyobCsvExport.h"

#include "core/base/MvNumber.h"
#include "core/options/MvFormatSettings.h"
#include "datasets/Qv.Session.h"
#include "export/writers/EExportWriters.h"
#include "export/writers/EWriterText.h"
#include "platform/ioc/ServiceLocator.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <tuple>
#include <utility>

using namespace ExportText;

namespace {

const QString kAccountId = QStringLiteral("Account ID");

// The contra amount: the stored amount with the opposite sign of the line's amount.
QString ContraAmount(const QString& aLineAmount, double aTotalAmount, const TFormatSettings& aFs)
{
    // Only the size of the stored amount is used, because its sign follows another rule than the
    // written line's. A line of "-100.00" with a stored 110 gives "110.00"; a line of "100.00"
    // gives "-110.00".
    const double total = std::fabs(aTotalAmount);
    return FormatTwoDecimals(aLineAmount.startsWith(u'-') ? total : -total, aFs);
}

// Runs every step of filling a line; false when one of them cannot complete it.
bool Completed(std::initializer_list<std::function<bool()>> aSteps)
{
    bool completed = true;
    for (const auto& step : aSteps) {
        try {
            // The step is called before the flag is tested, so later steps still run after one has
            // failed. That fills the error line as far as possible.
            completed = step() && completed;
        } catch (const EMvException&) {
            completed = false;
        }
    }
    return completed;
}

// The line's amount without the GST that the rate puts in the stored amount, and that GST with
// the line's sign; "0.00" without a rate.
std::pair<QString, QString> WithoutGst(double aStored, double aRate,
                                       const std::function<QString(double)>& aSigned,
                                       const TFormatSettings& aFs)
{
    // A zero or negative rate leaves the stored amount whole and never reaches the division.
    if (aRate <= 0)
        return {aSigned(aStored), FormatTwoDecimals(0, aFs)};
    // The stored amount includes the GST, so the divisor takes out its share: with a divisor of
    // 11, a stored 110 splits into 10 of GST and 100 for the line.
    const double gst = aStored / TExportObject::GetGSTDivisor(aRate);
    const QString amount = aSigned(aStored - gst);
    // The GST takes its sign from the formatted amount rather than from the stored value, so both
    // lines fall on the same side and the contra can balance them.
    return {amount, WithSignOf(FormatTwoDecimals(gst, aFs), amount)};
}

// The GST account of a GST amount: collected when it is negative, else paid.
std::pair<QString, QString> GstAccount(const QString& aGst, const TExportObject& aWriter)
{
    // Decides by the text's leading minus, so "0.00" counts as paid. The code may be empty when no
    // account was given for that side.
    if (aGst.startsWith(u'-'))
        return {aWriter.GSTCollectedAcc, QStringLiteral("GST Collected")};
    return {aWriter.GSTPaidAcc, QStringLiteral("GST Paid")};
}

// Writes a dissection's line to the transfer file; one that could not be completed, or has no
// account code, goes to the error file instead. True when the line was written to the transfer
// file. A line without an account code would be dropped by the package and leave its GST and
// contra lines unbalanced.
template <class TRecord>
bool WriteLine(TExportObject& aWriter, const TRecord& aRecord, bool aCompleted)
{
    // The result also tells the caller whether the GST and contra lines may follow.
    const bool written = aCompleted && !aRecord.fAcctCode.isEmpty();
    // The second argument makes Flush write a line to the error file even without an account code;
    // otherwise such a line would vanish from both files.
    aRecord.Flush(written ? aWriter.TransferFile() : aWriter.ErrorFile(), !written);
    return written;
}

// Adds the field to aLine as Unquoted gives it, without a text of its own when nothing in it
// needs changing (most fields).
void AppendUnquoted(QString& aLine, const QString& aText)
{
    for (const QChar c : aText)
        if (c == u',' || c == u'\r' || c == u'\n') {
            // The first character that needs changing sends the whole text through Unquoted, and
            // the return keeps it from being added a second time.
            aLine.append(Unquoted(aText));
            return;
        }
    aLine.append(aText);
}

// Both memos end in a blank because the dissection's comment is put straight after them: "GST Paid
// " and "Fuel" give "GST Paid Fuel".
const QString GstPaidMemo = QStringLiteral("GST Paid ");
const QString GstCollectedMemo = QStringLiteral("GST Collected ");

// Whether an amount the writer wrote (two decimals, or none) reads back as zero: such a text is
// zero or at least 0.01 away from it, so a digit other than 0 tells.
bool ShowsZero(const QString& aAmount)
{
    // Works on the characters and so does not depend on the decimal separator. "0.00" and an empty
    // text count as zero, "-0.01" does not.
    return std::none_of(aAmount.cbegin(), aAmount.cend(),
                        [](QChar c) { return c >= u'1' && c <= u'9'; });
}

} // namespace

// MYOB AE

void TMYOBCsvTxnRecord::Clear()
{
    *this = TMYOBCsvTxnRecord();
}

void TMYOBCsvTxnRecord::Flush(TTransferTextFile& aFile, bool aEvenWithoutCode) const
{
    // A line without an account code is dropped silently unless the caller insists, as the error
    // file's lines do.
    if (fAcctCode.isEmpty() && !aEvenWithoutCode)
        return;
    // The fourth column, the account type group, is left empty on purpose of position: the fields
    // after it must stay under their headings.
    aFile.WriteLn(QStringList{Unquoted(fAcctCode), Unquoted(fAcctName), Unquoted(fAcctType),
                              QString(), Unquoted(fTaxCode), Unquoted(fTransRef),
                              Unquoted(fTransDesc), fTransDate, fAmount}
                      .join(u','));
}

void TMYOBCsvTxnRecord::Assign(const TMYOBCsvTxnRecord& aOther)
{
    // The contra fields of this record survive the copy. They are saved first because the
    // assignment below overwrites the whole record.
    const QString contraCode = fContraAcctCode;
    const QString contraName = fContraAcctName;
    const QString contraType = fContraAcctType;
    *this = aOther;
    fContraAcctCode = contraCode;
    fContraAcctName = contraName;
    fContraAcctType = contraType;
}

void TMYOBCsvExportModule::TAdjustRec::SetAmount(const QString& aText, const TFormatSettings& aFs)
{
    // Reads the text back to a number and formats it again, so the amount has two decimals
    // whatever form the text had.
    fAmount = FormatTwoDecimals(ValueOf(aText, aFs), aFs);
}

void TMYOBCsvExportModule::TGstAdjustRec::Include(const TMYOBCsvTxnRecord& aRecord,
                                                  bool aNewZealand, TTransferTextFile& aFile,
                                                  const TFormatSettings& aFs)
{
    // No GST line is written for an amount that rounds to nothing.
    if (IsNearZero(ValueOf(aRecord.fGstAmount, aFs)))
        return;
    // The copy comes first and supplies reference, description and date; the account, amount and
    // tax code set after it would be lost if the order were reversed.
    Assign(aRecord);
    fAcctCode = aRecord.fGstAcctCode;
    fAcctName = aRecord.fGstAcctName;
    SetAmount(aRecord.fGstAmount, aFs);
    fTaxCode = aNewZealand ? QStringLiteral("E") : QStringLiteral("NTR");
    fAcctType = QStringLiteral("Liability");
    Flush(aFile);
}

void TMYOBCsvExportModule::TAccAdjustRec::Include(const TMYOBCsvTxnRecord& aRecord,
                                                  bool aNewZealand, TTransferTextFile& aFile,
                                                  const TFormatSettings& aFs)
{
    if (IsNearZero(ValueOf(aRecord.fAmount, aFs)))
        return;
    Assign(aRecord);
    // The contra carries the stored amount, GST included. With a line of 100.00, GST of 10.00 and
    // a stored 110 it is -110.00, and the three lines add up to zero.
    SetAmount(ContraAmount(aRecord.fAmount, aRecord.fTotalAmount, aFs), aFs);
    // Taken from the dissection's record, since Assign leaves this record's own contra fields as
    // they were.
    fAcctCode = aRecord.fContraAcctCode;
    fAcctName = aRecord.fContraAcctName;
    fAcctType = aRecord.fContraAcctType;
    fTaxCode = aNewZealand ? QStringLiteral("E") : QStringLiteral("NTR");
    Flush(aFile);
}

void TMYOBCsvExportModule::Execute(const QString& aOutputFileName, const QString&,
                                   const QStringList& aAccountCodesList, const TMapList& aMapList,
                                   const QStringList& aSelectedEnterpriseList,
                                   const std::vector<TDateTime>& aSelectedPeriodList,
                                   IExportProgress* aProgessBar)
{
    // Settled once before the walk: it selects the set of tax codes for the dissection lines, the
    // source of the invoice-only rate, and "E" or "NTR" on the GST and contra lines.
    fNewZealand = ServiceLocator().GetService<IQvDatasetCountry>()->GetCode() == 64;
    Setup(aOutputFileName, aAccountCodesList, aMapList, aSelectedEnterpriseList,
          aSelectedPeriodList, aProgessBar);
    Run([&] {
        TransferFile().WriteLn(QStringLiteral(
            "account code,account name,account type,account type group,tax code,transaction "
            "reference,transaction description,transaction date,transaction amount,"));
        Walk([&] { ProcessDissection(); });
    });
}

void TMYOBCsvExportModule::ProcessDissection()
{
    TMYOBCsvTxnRecord& r = fTxnRecord;
    r.Clear();
    r.fAcctCode = GetAccountCode();
    r.fAcctName = GetAccountName();
    // Other account types leave the type column empty; the line is still written.
    switch (GetAccountType()) {
    case 0:
        r.fAcctType = QStringLiteral("Income");
        break;
    case 1:
        r.fAcctType = QStringLiteral("Expense");
        break;
    default:
        break;
    }
    r.fTransRef = CutReference(TransField().Reference.AsString());
    r.fTransDate = DateText(QStringLiteral("dd/mm/yyyy"), TransDate());
    r.fTransDesc = GetDescription().remove(u',');
    // Must be set before the steps below: FillAmounts works from it, and the contra line takes its
    // size from it.
    r.fTotalAmount = DissField().Amount.AsFloat();

    // When the line goes to the error file the dissection ends here, so no GST or contra line is
    // left in the transfer file without it.
    if (!WriteLine(*this, r,
                   Completed({[&] { return FillAmounts(); }, [&] { return FillContra(); }})))
        return;
    fGstAdjustRecord.Include(r, fNewZealand, TransferFile(), FormatSettings());
    fAccAdjustRecord.Include(r, fNewZealand, TransferFile(), FormatSettings());
}

bool TMYOBCsvExportModule::FillAmounts()
{
    TMYOBCsvTxnRecord& r = fTxnRecord;
    // Without GST the stored amount goes out whole under "NTR", and the GST fields stay empty.
    if (!IsTrackedForGST() && !IsInvoiceOnlyGSTTracking()) {
        r.fTaxCode = QStringLiteral("NTR");
        r.fAmount = FormatSignedAmount(GetCategoryType(), TransType(), false, r.fTotalAmount,
                                       FormatSettings());
        return true;
    }
    return FillGstAmounts();
}

bool TMYOBCsvExportModule::FillGstAmounts()
{
    TMYOBCsvTxnRecord& r = fTxnRecord;
    const TFormatSettings& fs = FormatSettings();
    const uint8_t catType = GetCategoryType();
    const int32_t rateId = GetGSTRateID();
    const double a = r.fTotalAmount;
    const auto s = [&](double x) { return FormatSignedAmount(catType, TransType(), false, x, fs); };

    // The rate that takes the GST out of an invoice-only amount; the dataset's own rates decide
    // whether a line carries GST at all.
    bool zeroRated = false;
    // The switch picks the tax code and may refuse the line; the amounts are worked out further
    // down.
    if (fNewZealand) {
        switch (rateId) {
        case 2:
            r.fTaxCode = QStringLiteral("Z");
            break;
        case 3:
            r.fTaxCode = QStringLiteral("GST");
            break;
        case 1:
        case 4:
        case 5:
            r.fTaxCode = QStringLiteral("E");
            break;
        default:
            ErrorFile().WriteLn(
                QStringLiteral("WARNING: Unknown GST Rate Id %1 in transaction").arg(rateId));
            // An unknown rate other than 0 fails the line, which then goes to the error file
            // without an amount. Rate 0 is tolerated and carries on as zero-rated.
            if (rateId != 0)
                return false;
            // Logs the line as filled so far, before tax code and amount are set; the line itself
            // can still reach the transfer file afterwards.
            r.Flush(ErrorFile(), true);
            ErrorFile().WriteLn(QStringLiteral("GST Rate set to Zero"));
            r.fTaxCode = QStringLiteral("Z");
            zeroRated = true;
            break;
        }
    } else {
        switch (rateId) {
        case 4:
        case 14:
        case 24:
            r.fTaxCode = QStringLiteral("FRE");
            break;
        case 5:
        case 15:
            // The same rate has two codes: "INP" when the category type is not 0, "ITS" when it is
            // 0.
            r.fTaxCode = catType != 0 ? QStringLiteral("INP") : QStringLiteral("ITS");
            break;
        case 11:
            r.fTaxCode = QStringLiteral("CAP");
            break;
        case 99:
            r.fTaxCode = QStringLiteral("NA");
            break;
        default:
            r.fTaxCode = QStringLiteral("GST");
            break;
        }
    }

    if (IsInvoiceOnlyGSTTracking()) {
        // Stays 0 for a rate that is neither taxable nor an adjustment, and WithoutGst then
        // returns the full amount with "0.00" of GST.
        double rate = 0;
        if (fNewZealand)
            rate = zeroRated ? 0 : NzGstRate(rateId);
        else if (IsTaxableOrAdjustmentRate())
            rate = 10;
        std::tie(r.fAmount, r.fGstAmount) = WithoutGst(a, rate, s, fs);
    } else {
        // For tracked dissections the base class supplies the GST, and the control amount is added
        // to the stored amount to get the line's own amount.
        r.fGstAmount = GetGSTAmount(false);
        r.fAmount = s(GetGSTControlAmount() + a);
    }
    // Has to follow both branches, because the sign of the finished GST amount chooses between the
    // collected and the paid account.
    std::tie(r.fGstAcctCode, r.fGstAcctName) = GstAccount(r.fGstAmount, *this);
    return true;
}

bool TMYOBCsvExportModule::FillContra()
{
    TMYOBCsvTxnRecord& r = fTxnRecord;
    const int16_t account = int16_t(DissField().AccountID.AsInteger());
    r.fContraAcctCode = GetBankCode(QString::number(account));
    r.fContraAcctName = GetBankName(account);
    // Bank account types not listed leave only the type column empty. Completeness depends on the
    // code alone, so such a contra line still goes out.
    switch (GetBankAccountType(account)) {
    case 2:
    case 5:
    case 6:
    case 7:
    case 16:
        r.fContraAcctType = QStringLiteral("Asset");
        break;
    case 4:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
        r.fContraAcctType = QStringLiteral("Liability");
        break;
    default:
        break;
    }
    // Without a code the contra line would be dropped and the dissection left unbalanced.
    return !r.fContraAcctCode.isEmpty();
}

// Vena

void TVenaTxnRecord::Clear()
{
    *this = TVenaTxnRecord();
}

void TVenaTxnRecord::Flush(TTransferTextFile& aFile, bool aEvenWithoutCode) const
{
    // The same rule as for the MYOB record: without a code nothing is written unless the caller
    // asks for it.
    if (fAcctCode.isEmpty() && !aEvenWithoutCode)
        return;
    WriteLine(aFile, fAcctCode, fAcctName, fDissectComment, fAmount);
}

// Takes account, comment and amount as parameters and the rest from the record, so one record can
// produce the dissection, GST and contra lines without being changed.
void TVenaTxnRecord::WriteLine(TTransferTextFile& aFile, const QString& aAcctCode,
                               const QString& aAcctName, const QString& aComment,
                               const QString& aAmount) const
{
    // One text for the line, each field added as Unquoted gives it: three lines go out for most
    // dissections, and a text made for each field and a list to join them cost more than the
    // line itself.
    QString line;
    line.reserve(160);
    // A 32-bit id takes at most 11 characters with its sign, so the conversion fits the buffer.
    std::array<char, 16> id{};
    const auto digits = std::to_chars(id.data(), id.data() + id.size(), fTransId);
    line.append(QLatin1StringView(id.data(), digits.ptr)).append(u',');
    AppendUnquoted(line, fTransType);
    line.append(u',').append(fTransDate).append(u',');
    AppendUnquoted(line, fTransRef);
    line.append(u',');
    AppendUnquoted(line, fTransDesc);
    line.append(u',');
    AppendUnquoted(line, aComment);
    line.append(u',');
    AppendUnquoted(line, aAcctCode);
    // Code, name and an optional sub-account name share one column, separated by " - ": code 610
    // with the name Fuel gives "610 - Fuel".
    line.append(QStringLiteral(" - "));
    AppendUnquoted(line, aAcctName);
    if (!fSubAcctName.isEmpty()) {
        line.append(QStringLiteral(" - "));
        AppendUnquoted(line, fSubAcctName);
    }
    line.append(u',');
    AppendUnquoted(line, fTransEnt);
    line.append(u',').append(aAmount);
    aFile.WriteLn(line);
}

// The GST and contra lines are the dissection's line with another account, memo and amount:
// each is written from the line itself rather than from a copy of it.
void TVenaExportModule::TGstAdjustRec::Include(const TVenaTxnRecord& aRecord,
                                               TTransferTextFile& aFile, const TFormatSettings&)
{
    // Skipped when there is no GST to show, which includes the empty amount of an untracked
    // dissection, or no account to post it to.
    if (ShowsZero(aRecord.fGstAmount) || aRecord.fGstAcctCode.isEmpty())
        return;
    // Tests the same leading minus as GstAccount, so the memo names the side whose account was
    // chosen. The two tests must stay alike.
    const QString& kind = aRecord.fGstAmount.startsWith(u'-') ? GstCollectedMemo : GstPaidMemo;
    aRecord.WriteLine(aFile, aRecord.fGstAcctCode, aRecord.fGstAcctName,
                      kind + aRecord.fDissectComment, aRecord.fGstAmount);
}

void TVenaExportModule::TAccAdjustRec::Include(const TVenaTxnRecord& aRecord,
                                               TTransferTextFile& aFile, const TFormatSettings& aFs)
{
    if (ShowsZero(aRecord.fAmount) || aRecord.fContraAcctCode.isEmpty())
        return;
    // The contra line has an empty comment and the full stored amount, with the sign opposite to
    // the dissection's line.
    aRecord.WriteLine(aFile, aRecord.fContraAcctCode, aRecord.fContraAcctName, QString(),
                      ContraAmount(aRecord.fAmount, aRecord.fTotalAmount, aFs));
}

void TVenaExportModule::Execute(const QString& aOutputFileName, const QString&,
                                const QStringList& aAccountCodesList, const TMapList& aMapList,
                                const QStringList& aSelectedEnterpriseList,
                                const std::vector<TDateTime>& aSelectedPeriodList,
                                IExportProgress* aProgessBar)
{
    Setup(aOutputFileName, aAccountCodesList, aMapList, aSelectedEnterpriseList,
          aSelectedPeriodList, aProgessBar);
    // Texts and contra accounts remembered from an earlier run of the same writer must not reach
    // this one, so both are emptied before the walk.
    fTransTexts = TTransTexts();
    fContras.clear();
    Run([&] {
        TransferFile().WriteLn(QStringLiteral(
            "_Transaction,_Type,_Date,_Num,_Name,_Memo,_Account,_Department,_Amount"));
        Walk([&] { ProcessDissection(); });
    });
}

void TVenaExportModule::ProcessDissection()
{
    TVenaTxnRecord& r = fTransRecord;
    r.Clear();
    // A transaction's fields are the same on each of its dissections' lines.
    const int32_t transId = TransField().ID.AsInteger();
    // Rebuilds the texts only when the transaction changes. The Read flag marks an empty cache, so
    // the first transaction is read whatever its id is.
    if (!fTransTexts.Read || fTransTexts.Id != transId) {
        fTransTexts.Read = true;
        fTransTexts.Id = transId;
        fTransTexts.Type = fTypeCaptions.Caption(
            GetBankAccountType(int16_t(TransField().AccountID.AsInteger())), TransType());
        fTransTexts.Ref = CutReference(TransField().Reference.AsString());
        fTransTexts.Date = DateText(QStringLiteral("yyyy-mm-dd"), TransDate());
        fTransTexts.Desc = TransField().Description.AsString();
    }
    // Clear has wiped the record, so the remembered texts are copied in again for each dissection.
    r.fTransId = transId;
    r.fTransType = fTransTexts.Type;
    r.fAcctCode = GetAccountCode();
    r.fAcctName = GetAccountNameLong();
    r.fTransRef = fTransTexts.Ref;
    r.fTransDate = fTransTexts.Date;
    r.fTransDesc = fTransTexts.Desc;
    r.fDissectComment = DissField().Comment.AsString().remove(u',');
    r.fTransEnt = GetEnterpriseName(DissField().EntID.AsInteger());
    r.fTotalAmount = DissField().Amount.AsFloat();

    // FillContra runs even when FillAmounts fails, but the GST and contra lines follow only a line
    // that was written to the transfer file.
    if (!WriteLine(*this, r,
                   Completed({[&] { return FillAmounts(); }, [&] { return FillContra(); }})))
        return;
    fGstAdjustRecord.Include(r, TransferFile(), FormatSettings());
    fAccAdjustRecord.Include(r, TransferFile(), FormatSettings());
}

bool TVenaExportModule::FillAmounts()
{
    TVenaTxnRecord& r = fTransRecord;
    const TFormatSettings& fs = FormatSettings();
    const uint8_t catType = GetCategoryType();
    const double a = r.fTotalAmount;
    const auto s = [&](double x) { return FormatSignedAmount(catType, TransType(), false, x, fs); };
    if (!IsTrackedForGST() && !IsInvoiceOnlyGSTTracking()) {
        r.fAmount = s(a);
        return true;
    }
    // Tracked and invoice-only dissections are treated alike here: the dissection's own rate takes
    // the GST out of the stored amount.
    std::tie(r.fAmount, r.fGstAmount) = WithoutGst(a, GetGSTRate(), s, fs);
    std::tie(r.fGstAcctCode, r.fGstAcctName) = GstAccount(r.fGstAmount, *this);
    return true;
}

bool TVenaExportModule::FillContra()
{
    TVenaTxnRecord& r = fTransRecord;
    const int16_t account = int16_t(DissField().AccountID.AsInteger());
    const int16_t subAccountId = int16_t(DissField().SubAccountID.AsInteger());
    // The bank account and sub-account come back on most lines: their code and name are worked
    // out once.
    const int32_t key = int32_t(uint32_t(uint16_t(account)) << 16 | uint16_t(subAccountId));
    auto known = fContras.constFind(key);
    if (known == fContras.cend()) {
        QString name = GetBankName(account);
        const QString subAccount = GetSubAcctName(subAccountId);
        // A blank sub-account adds nothing, so the name does not end in a loose separator.
        if (!subAccount.trimmed().isEmpty())
            name += QStringLiteral(" - ") + subAccount;
        // An empty bank code is remembered too, so later dissections of that account fail in the
        // same way without a new lookup.
        known = fContras.insert(key, {GetBankCode(QString::number(account)), name});
    }
    std::tie(r.fContraAcctCode, r.fContraAcctName) = *known;
    // An incomplete contra sends the whole dissection to the error file, since its line alone
    // would not balance.
    return !r.fContraAcctCode.isEmpty();
}

void RunMyobCsvExport(TExportType aType, TDbDatabase& aDatabase,
                      const TFormatSettings& aFormatSettings, const TExportInputs& aInputs)
{
    // Generic because each writer type has its own Execute with the same parameters. The GST
    // accounts and code breakers are set first, as the run reads the accounts for each GST
    // dissection.
    const auto run = [&](auto& aWriter) {
        aWriter.GSTPaidAcc = aInputs.GSTPaidAcc;
        aWriter.GSTCollectedAcc = aInputs.GSTCollectedAcc;
        aWriter.CodeBreakers = ExportText::CodeBreakers(aType);
        aWriter.Execute(aInputs.OutputFileName, aInputs.Header, aInputs.AccountCodesList,
                        *aInputs.MapList, aInputs.SelectedEnterpriseList,
                        aInputs.SelectedPeriodList, aInputs.ProgessBar);
    };
    // Types other than etVena get the MYOB writer; RunExportWriter sends only etVena and etMYOBCSV
    // here.
    if (aType == etVena) {
        TVenaExportModule writer(aDatabase, aFormatSettings);
        run(writer);
    } else {
        TMYOBCsvExportModule writer(aDatabase, aFormatSettings);
        run(writer);
    }
}
