/*
 * Turns each dissection the base class walks over into comma-separated lines for the package.
 * ProcessDissection fills one shared transaction record: first the texts and the stored amount,
 * then the GST fields, then the bank and type fields. A record that completes is written, and the
 * GST and contra records copy it and replace a few fields to write their own lines, so both need
 * it finished. A record that fails goes to the error file after its reasons, and the walk
 * continues. The three lines are built in one reused text buffer.
 */
#include "export/writers/EMyobExport.h"

#include "core/options/MvFormatSettings.h"
#include "datasets/Qv.Session.h"
#include "export/writers/EWriterText.h"
#include "platform/db/DbTable.h"
#include "platform/ioc/ServiceLocator.h"

#include <cmath>

namespace {

using ExportText::CutReference;

// The package's own escape of free text: it has none for a comma or a double quote, so both go.
QString MyobText(const QString& aText)
{
    return ExportText::InField(aText, u',').remove(u'"');
}

// The codes stand unquoted: one holding a comma or a double quote would move every field after
// it.
const QString MyobCodeBreakers = QStringLiteral(",\"");

// A text field in double quotes and its comma; an empty or blank value is the comma alone.
// Free text comes here without commas, so no value ends in one.
void AppendQuoted(QString& aLine, QStringView aValue)
{
    // Only an empty text or exactly one space counts as blank. fOpenBalance starts as one space,
    // so by default its field comes out as a bare comma.
    if (aValue.isEmpty() || aValue == u" ") {
        aLine += u',';
        return;
    }
    aLine += u'"';
    aLine += aValue;
    aLine += u"\",";
}

// The value of an amount text in the locale's notation; 0 when it is not a number.
double AmountValue(const QString& aText, const TFormatSettings& aFs)
{
    QString text = aText.trimmed();
    text.replace(aFs.DecimalSeparator, u'.');
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : 0;
}

QString DebitOrCredit(const QString& aAmount)
{
    return aAmount.startsWith(u'-') ? QStringLiteral("C") : QStringLiteral("D");
}

bool IsCashAccountType(int aAccountType)
{
    // Types 18 and 22 share a New Zealand group with these in the table below but are not in this
    // list, so their lines carry .F. in the last field.
    static const QList<int> cashTypes = {4, 8, 10, 12, 14, 16, 21};
    return cashTypes.contains(aAccountType);
}

// New Zealand's transaction types: per group of account types, the letters of entry types 1, 2,
// 3, 11 and 12; "?" where the package has none.
const QList<int> NzEntryTypes = {1, 2, 3, 11, 12};
// A letter's place in the string matches the entry type's place in NzEntryTypes, so each string
// needs one letter per entry type. Account type 3 with entry type 11 takes index 3 of "DD?CC",
// which is C. An account type belongs to one group at most.
const QList<QPair<QList<int>, QString>> NzTransactionTypes = {
    {{2}, QStringLiteral("DQDP?")},
    {{3, 6, 7, 19, 20}, QStringLiteral("DD?CC")},
    {{5}, QStringLiteral("DDDCC")},
    {{4, 8, 10, 12, 14, 16, 18, 21, 22}, QStringLiteral("D??C?")}};

} // namespace

QString TMYOBTxnRecord::Line() const
{
    QString line;
    AppendLine(line);
    return line;
}

void TMYOBTxnRecord::WriteTo(TTransferTextFile& aFile, QString& aLine) const
{
    // Cutting to zero length keeps the allocated buffer for the next line.
    aLine.truncate(0);
    AppendLine(aLine);
    aFile.WriteLn(aLine);
}

void TMYOBTxnRecord::AppendLine(QString& aLine) const
{
    // The cleaned texts are remade only when their source changes. Copying a record copies them
    // too, so the GST line reuses both, while the contra line remakes just the description it
    // replaces.
    if (fRef != FRefSource) {
        FRefSource = fRef;
        FRefWritten = CutReference(MyobText(fRef));
    }
    if (fDesc != FDescSource) {
        FDescSource = fDesc;
        FDescWritten = MyobText(fDesc).trimmed();
    }
    const auto field = [&](QStringView aValue) {
        aLine += aValue;
        aLine += u',';
    };
    // Adds no comma of its own, because the last field of the line is a logical one and must end
    // without a comma.
    const auto logical = [&](QStringView aValue) {
        aLine += u'.';
        aLine += aValue;
        aLine += u'.';
    };
    field(fAccNo);
    field(fDate);
    AppendQuoted(aLine, FRefWritten);
    AppendQuoted(aLine, FDescWritten);
    field(fAmt);
    field(fQty.isEmpty() ? QStringView(u"0") : QStringView(fQty));
    field(fGstAmt);
    field(fGstAcc);
    logical(fUpdt);
    aLine += u',';
    // A zero date means no period and leaves the field empty. June 2024 is written as 202406, the
    // month always with two digits.
    if (double(fPerd) != 0) {
        const QDate period = fPerd.ToDate();
        aLine += QString::number(period.year());
        aLine += QChar(u'0' + period.month() / 10);
        aLine += QChar(u'0' + period.month() % 10);
    }
    aLine += u',';
    AppendQuoted(aLine, fOpenBalance);
    // Two fields that are always empty.
    aLine += u",,";
    field(QStringView(fBank).trimmed());
    AppendQuoted(aLine, fStat);
    AppendQuoted(aLine, fTrType);
    AppendQuoted(aLine, fGstInd);
    logical(fNCash);
}

void TGstAdjustRec::Include(const TMYOBTxnRecord& aRecord, TTransferTextFile& aFile,
                            const TFormatSettings& aFs, QString& aLine)
{
    const double gst = AmountValue(aRecord.fGstAmt, aFs);
    if (gst == 0)
        return;
    // Copies the whole transaction line, so date, reference, description, bank and period stay the
    // same and only the fields set below differ.
    TMYOBTxnRecord::operator=(aRecord);
    fAmt = FormatTwoDecimals(gst, aFs);
    fGstAmt = QStringLiteral("0");
    fGstAcc = aRecord.fAccNo;
    fStat = QStringLiteral("X");
    fGstInd = QStringLiteral("Z");
    // Reads the sign of the amount just set, so it has to follow that assignment.
    fTrType = DebitOrCredit(fAmt);
    WriteTo(aFile, aLine);
    Clear();
}

void TAccAdjustRec::Include(const TMYOBTxnRecord& aRecord, TTransferTextFile& aFile,
                            const TFormatSettings& aFs, QString& aLine)
{
    if (AmountValue(aRecord.fAmt, aFs) == 0)
        return;
    TMYOBTxnRecord::operator=(aRecord);
    // The size comes from the stored amount, GST included, but the sign is the reverse of the
    // line's own amount text. A line of 100.00 with 10.00 GST and a stored 110 gives -110.00 and
    // C, which brings the three lines to zero.
    const double total = std::fabs(aRecord.fTotalAmount);
    fAmt = FormatTwoDecimals(aRecord.fAmt.startsWith(u'-') ? total : -total, aFs);
    fGstAmt = FormatTwoDecimals(0, aFs);
    fGstAcc.clear();
    fDesc = QStringLiteral("Bank Contra");
    fStat = QStringLiteral("X");
    fTrType = DebitOrCredit(fAmt);
    WriteTo(aFile, aLine);
}

void TMYOBExportModule::Execute(const TExportInputs& aInputs)
{
    Setup(aInputs.OutputFileName, aInputs.AccountCodesList, *aInputs.MapList,
          aInputs.SelectedEnterpriseList, aInputs.SelectedPeriodList, aInputs.ProgessBar);
    Run([this] { Walk([this] { ProcessDissection(); }); });
}

void TMYOBExportModule::ProcessDissection()
{
    const double amount = DissField().Amount.AsFloat();
    // The record is reused for every dissection; clearing it keeps GST, period or bank values of
    // the previous one out of this line.
    fTxnRecord.Clear();
    fTxnRecord.fDate = DateText(QStringLiteral("dd/mm/yyyy"), TransDate());
    fTxnRecord.fRef = CutReference(TransField().Reference.AsString());
    fTxnRecord.fAccNo = GetAccountCode();
    fTxnRecord.fQty = GetQuantity();
    fTxnRecord.fDesc = GetDescription();
    fTxnRecord.fTotalAmount = amount;

    // Why the line cannot be completed: the error file says it before the line.
    QStringList reasons;
    bool failed = false;
    // Each step runs even when an earlier one failed, so the error file gets all the reasons and
    // as full a line as possible. Exceptions other than EMvException pass through and are not
    // turned into a rejected line.
    const auto step = [&](const std::function<void()>& aStep) {
        try {
            aStep();
        } catch (const EMvException& e) {
            failed = true;
            reasons << e.Message().split(u'\n');
        }
    };
    step([&] {
        if (IsTrackedForGST() || IsInvoiceOnlyGSTTracking()) {
            if (!FillGST())
                failed = true;
        } else {
            // Without GST tracking the GST amount stays empty, which reads as zero, so no GST line
            // follows.
            fTxnRecord.fAmt =
                FormatSignedAmount(GetCategoryType(), TransType(), false, amount, FormatSettings());
        }
    });
    step([this] { FillAccountFields(); });
    if (fTxnRecord.fAccNo.trimmed().isEmpty()) {
        failed = true;
        reasons << QStringLiteral("No account code for \"%1\"; line not transferred")
                       .arg(GetAccountNameLong());
    }
    // Checked after both steps because they fill the GST account and the bank code. Codes are
    // refused rather than stripped, since a changed code would name a different account.
    for (const QString* code : {&fTxnRecord.fAccNo, &fTxnRecord.fGstAcc, &fTxnRecord.fBank})
        if (!ExportText::FitsField(*code, MyobCodeBreakers)) {
            failed = true;
            reasons << ExportText::UncarriedCode(*code);
        }

    if (failed) {
        // The list can be empty here: when FillGST returns false it has already written its own
        // warning.
        for (const QString& reason : reasons)
            ErrorFile().WriteLn(reason);
        ErrorFile().WriteLn(fTxnRecord.Line());
        return;
    }
    // The transaction line goes first; writing it also prepares the cleaned texts that the next
    // two records copy.
    fTxnRecord.WriteTo(TransferFile(), FLine);
    fGstAdjustRecord.Include(fTxnRecord, TransferFile(), FormatSettings(), FLine);
    fAccAdjustRecord.Include(fTxnRecord, TransferFile(), FormatSettings(), FLine);
}

// Needs fTotalAmount set beforehand. Chooses the indicator from the rate id, then splits the
// amount, and last sets period and GST account if any GST remains.
bool TMYOBExportModule::FillGST()
{
    const int32_t r = GetGSTRateID();
    const bool expense = GetCategoryType() != 0;
    const QString inOrOut = expense ? QStringLiteral("I") : QStringLiteral("O");
    // A New Zealand line without a rate id is set to zero.
    bool zeroRated = false;
    if (IsNewZealand()) {
        switch (r) {
        case 1:
            fTxnRecord.fGstInd = QStringLiteral("E");
            break;
        case 2:
            fTxnRecord.fGstInd = QStringLiteral("Z");
            break;
        case 3:
            fTxnRecord.fGstInd = inOrOut;
            break;
        case 4:
            fTxnRecord.fGstInd = QStringLiteral("2");
            break;
        case 5:
            fTxnRecord.fGstInd = QStringLiteral("3");
            break;
        default:
            ErrorFile().WriteLn(QStringLiteral("WARNING: Unknown GST Rate Id %1 in txn").arg(r));
            // An unknown id other than zero rejects the line. Id 0 is only reported: the line is
            // logged as it stands, before its amounts are filled, and is still transferred with
            // indicator Z and no GST.
            if (r != 0)
                return false;
            ErrorFile().WriteLn(fTxnRecord.Line());
            ErrorFile().WriteLn(QStringLiteral("GST Rate set to Zero"));
            fTxnRecord.fGstInd = QStringLiteral("Z");
            zeroRated = true;
        }
    } else if (r == 4 || r == 14 || r == 24) {
        fTxnRecord.fGstInd = QStringLiteral("Z");
    } else if (r == 5) {
        fTxnRecord.fGstInd = QStringLiteral("I");
    } else if (r == 99) {
        fTxnRecord.fGstInd = QStringLiteral("E");
    } else {
        fTxnRecord.fGstInd = inOrOut;
    }

    const double a = fTxnRecord.fTotalAmount;
    const auto signedAmount = [&](double x) {
        return FormatSignedAmount(GetCategoryType(), TransType(), false, x, FormatSettings());
    };
    if (IsInvoiceOnlyGSTTracking()) {
        double gst = 0;
        double net = a;
        // An Australian line is taken at 10 %.
        const double rate = !IsNewZealand() ? 10.0 : zeroRated ? 0.0 : NzGstRate(r);
        // At a zero rate the whole amount stays net. Otherwise, with a divisor of 11, an amount of
        // 110 splits into 10 GST and 100 net.
        if (rate > 0) {
            const double d = GetGSTDivisor(rate);
            gst = a / d;
            net = a / d * (d - 1);
        }
        fTxnRecord.fAmt = signedAmount(net);
        QString gstText = FormatTwoDecimals(gst, FormatSettings());
        // FormatSignedAmount may turn the sign of the net amount, so the GST text is made to
        // follow it: net -100.00 turns 10.00 into -10.00. A zero GST gets no minus added.
        const bool negative = fTxnRecord.fAmt.startsWith(u'-');
        if (gstText.startsWith(u'-') && !negative)
            gstText.remove(0, 1);
        else if (!gstText.startsWith(u'-') && negative &&
                 AmountValue(gstText, FormatSettings()) != 0)
            gstText.prepend(u'-');
        fTxnRecord.fGstAmt = gstText;
    } else {
        fTxnRecord.fGstAmt = GetGSTAmount(false);
        fTxnRecord.fAmt = signedAmount(GetGSTControlAmount() + a);
    }
    // Tests the formatted text, as the GST record does, so GST that rounds to 0.00 gets no period,
    // no GST account and no GST line.
    if (AmountValue(fTxnRecord.fGstAmt, FormatSettings()) != 0) {
        fTxnRecord.fPerd = TransPeriod();
        fTxnRecord.fGstAcc = GSTAdjustAcc;
    }
    return true;
}

void TMYOBExportModule::FillAccountFields()
{
    fTxnRecord.fStat =
        TransField().PeriodCleared.IsNull() ? QStringLiteral("U") : QStringLiteral("R");
    fTxnRecord.fBank = GetBankCode(DissField().AccountID.AsString());
    const int accountType = GetBankAccountType(int16_t(TransField().AccountID.AsInteger()));
    const int entryType = TransType();
    if (IsNewZealand())
        fTxnRecord.fTrType = NzTransactionType(accountType, entryType);
    else
        fTxnRecord.fTrType = entryType > 10 ? QStringLiteral("C") : QStringLiteral("D");
    fTxnRecord.fNCash = IsCashAccountType(accountType) ? QStringLiteral("T") : QStringLiteral("F");
}

QString TMYOBExportModule::NzTransactionType(int aAccountType, int aEntryType)
{
    QChar type = u'?';
    // Gives -1 for an entry type outside the table, which leaves the type at "?" and leads to the
    // fallback.
    const qsizetype entry = NzEntryTypes.indexOf(aEntryType);
    for (const auto& [accountTypes, letters] : NzTransactionTypes)
        if (entry >= 0 && accountTypes.contains(aAccountType))
            type = letters[entry];
    if (type != u'?')
        return type;
    // The fallback is the Australian rule. Account type 4 with entry type 2 finds "?" and becomes
    // D; the error file notes it, but the line is still transferred.
    QString chosen = aEntryType > 10 ? QStringLiteral("C") : QStringLiteral("D");
    ErrorFile().WriteLn(QStringLiteral("Unknown Txn Type %1 for account type %2; set to %3")
                            .arg(aEntryType)
                            .arg(aAccountType)
                            .arg(chosen));
    return chosen;
}

void RunMyobExport(TExportType aType, TDbDatabase& aDatabase,
                   const TFormatSettings& aFormatSettings, const TExportInputs& aInputs)
{
    if (aType != etMYOBOffice)
        throw ENoExportType(QStringLiteral("No Export Type"));
    TMYOBExportModule writer(aDatabase, aFormatSettings);
    // Country and GST account must be set before Execute, since FillGST reads both during the
    // walk.
    writer.CountryCode = ServiceLocator().GetService<IQvDatasetCountry>()->GetCode();
    writer.GSTAdjustAcc = aInputs.GSTAdjustAcc;
    writer.Execute(aInputs);
}
