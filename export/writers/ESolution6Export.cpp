/*
 * Turns the selected dissections into Solution 6 transfer files, along one of two paths.
 * RunSolution6Export picks a writer for the type and calls its Execute, which runs Setup and then
 * walks the transactions inside Run. The fixed-width writer tests and writes one line per
 * dissection and adds up bank totals for a closing journal. The comma-separated writers post a
 * dissection to the open contra group first and write it afterwards, so a finished group's line
 * lands just before the first line of the next group. The GST variants replace the record and the
 * step that fills it, and keep the rest of that path.
 */
#include "export/writers/ESolution6Export.h"

#include "core/base/MvDate.h"
#include "core/base/MvNumber.h"
#include "export/writers/EExportWriters.h"
#include "export/writers/EWriterText.h"

namespace {

// Handed to GetNumericReference along with the transaction's own reference. Its six characters
// exactly fill the reference column of the fixed-width layout.
const QString NoNumericReference = QStringLiteral("900000");

// Pads on the left but never cuts: a value longer than aWidth comes back whole and would push the
// later columns along, which is why WriteDissection tests Overlong before it writes.
// Right("123.45", 14) gives eight blanks and then the number.
QString Right(const QString& aValue, int aWidth)
{
    return aValue.trimmed().rightJustified(aWidth, u' ');
}

QString Left(const QString& aValue, int aWidth)
{
    return aValue.trimmed().leftJustified(aWidth, u' ');
}

// A narration's "," would start a new field.
QString NarrationField(const QString& aText)
{
    // The trim comes last because a replaced comma can leave a blank at either end: ",rent,June"
    // becomes " rent June" and then "rent June".
    return ExportText::InField(aText, u',', QStringLiteral(" ")).trimmed();
}

QString AccountIdText(TExportObject& aWriter)
{
    return aWriter.TransField().AccountID.AsString();
}

// The numeric form of the id, as GetBankName and EnterData are given it; the lookups of the bank's
// code and account number use AccountIdText. The id has to fit into 16 bits.
int16_t AccountId(TExportObject& aWriter)
{
    return int16_t(aWriter.TransField().AccountID.AsInteger());
}

QString Reference(TExportObject& aWriter)
{
    return TExportObject::GetNumericReference(aWriter.TransField().Reference.AsString(),
                                              NoNumericReference);
}

double DissectionAmount(TExportObject& aWriter)
{
    return aWriter.DissField().Amount.AsFloat();
}

} // namespace

QString TSolution6ExportRec::Text() const
{
    // The widths and the blanks between them add up to the line length:
    // 8+1+1+1+3+1+6+2+10+1+15+1+14+2+60+1 = 127. The narration is trimmed before it is cut, so
    // that leading blanks do not use up any of its sixty characters.
    return Right(Date, 8) + u' ' + Right(RecType1, 1) + u' ' + Right(RecType2, 3) + u' ' +
           Right(Reference, 6) + QStringLiteral("  ") + Left(Account, 10) + u' ' +
           Right(Quantity, 15) + u' ' + Right(Amount, 14) + QStringLiteral("  ") +
           Left(ExportText::Cut(OneLine(Narration).trimmed(), 60), 60) + u' ';
}

QString TSolution6ExportRec::Overlong() const
{
    const std::pair<const QString*, int> columns[] = {
        {&Date, 8},     {&RecType1, 1},  {&RecType2, 3}, {&Reference, 6},
        {&Account, 10}, {&Quantity, 15}, {&Amount, 14}};
    // The length is taken after AsWritten, because the column holds the characters of the code
    // page and not those held in memory. The value returned is still the trimmed original, so the
    // error message shows it unconverted.
    for (const auto& [value, width] : columns)
        if (ExportText::AsWritten(value->trimmed()).size() > width)
            return value->trimmed();
    return QString();
}

void TSolution6Accumulator::PrintList(TTransferTextFile& aFile, TDateTime aLastDate,
                                      const TFormatSettings& aFormatSettings) const
{
    // One date serves the whole journal: if the last transaction written is of 10 March, every
    // line is dated 31 March.
    const QString date =
        TSol6ExportObject::FormattedDate(LastDayOfMonth(aLastDate), aFormatSettings);
    int counter = 1;
    for (const TAccountAccumulatorRec& bank : List()) {
        TSolution6ExportRec rec;
        rec.RecType1 = QStringLiteral("J");
        // The "8" and a number padded with zeros fill the six characters of the reference column.
        // The loop does not step counter itself; the numbering is left to NumberedReference.
        rec.Reference = NumberedReference(QStringLiteral("8"), u'0', counter, 6);
        rec.Date = date;
        rec.Account = bank.AccountId;
        const QString details = bank.Name + QStringLiteral(" , ") + bank.AccountNum + u'.';
        rec.Narration = QStringLiteral("From Bank Account , ") + details;
        rec.Amount = FormatTwoDecimals(bank.Debit, aFormatSettings);
        aFile.WriteLn(rec.Text());
        // Only the narration and the amount change for the second line. Date, reference and
        // account carry over from the first, which is what pairs the two. RecType2 and Quantity
        // are not set for either line and print as blanks.
        rec.Narration = QStringLiteral("To Bank Account , ") + details;
        rec.Amount = FormatTwoDecimals(bank.Credit, aFormatSettings);
        aFile.WriteLn(rec.Text());
    }
}

void TSolution6ExportModule::Execute(const QString& aOutputFileName, const QString& aHeader,
                                     const QStringList& aAccountCodesList, const TMapList& aMapList,
                                     const QStringList& aSelectedEnterpriseList,
                                     const std::vector<TDateTime>& aSelectedPeriodList,
                                     IExportProgress* aProgessBar)
{
    Setup(aOutputFileName, aAccountCodesList, aMapList, aSelectedEnterpriseList,
          aSelectedPeriodList, aProgessBar);
    Run([&] {
        TransferFile().WriteLn(ExportText::Cut(FormattedString(aHeader), 76));
        Walk([this] { WriteDissection(); });
        // FLastDate gets its value only when a dissection is written, so a run that found none, or
        // rejected all of them, ends after the heading without a journal.
        if (FLastDate)
            FAccumlator.PrintList(TransferFile(), *FLastDate, FormatSettings());
    });
}

// Fills the record, tests it, and only then lets the dissection count towards the date and the
// bank totals. RecType2 is left empty by Clear and prints as blanks.
void TSolution6ExportModule::WriteDissection()
{
    const TDateTime date = TransDate();
    const uint8_t type = TransType();
    const uint8_t catType = GetCategoryType();
    const double amount = DissectionAmount(*this);
    FExportRec.Clear();
    FExportRec.Date = FormattedDate(date);
    FExportRec.RecType1 = PayRecLetter(type);
    FExportRec.Reference = Reference(*this);
    FExportRec.Account = GetAccountCode();
    FExportRec.Quantity = GetQuantity();
    FExportRec.Amount = FormatSignedAmount(catType, type, false, amount, FormatSettings());
    FExportRec.Narration = FormattedString(GetDescription());
    const QString overlong = FExportRec.Overlong();
    // A rejected dissection leaves the method before FLastDate and the totals are touched. The
    // closing journal therefore covers just the lines that reached the transfer file, and its date
    // comes from them as well.
    if (!overlong.isEmpty()) {
        ErrorFile().WriteLn(
            QStringLiteral("\"%1\" does not fit its column in \"%2\"; line not transferred")
                .arg(overlong, GetDescription()));
        ErrorFile().WriteLn(FExportRec.Text());
        return;
    }
    if (!FLastDate || *FLastDate < date)
        FLastDate = date;
    TransferFile().WriteLn(FExportRec.Text());
    const QString accountId = AccountIdText(*this);
    // The totals receive the stored amount together with the entry and category types, not the
    // signed text that went into the line.
    FAccumlator.EnterData(GetBankCode(accountId), GetBankName(AccountId(*this)), type, catType,
                          amount, int16_t(TransField().SubAccountID.AsInteger()), AccountId(*this),
                          GetBankAccountNumber(accountId));
}

void TSolution64aExportRec::Clear()
{
    // ExportType is not in this list: it holds for the whole run, while Clear is called again for
    // each line.
    for (QString* field :
         {&Date, &RecType, &Group, &Reference, &Account, &Amount, &Bal, &Narration, &Contra})
        field->clear();
}

// Only the narration has its commas replaced. The other fields are just trimmed, so a comma in one
// of them would shift all the fields after it; RunWriter gives the writer the characters that a
// package code may not carry.
QString TSolution64aExportRec::NineFields() const
{
    return QStringList{Date.trimmed(),      RecType.trimmed(),         Group.trimmed(),
                       Reference.trimmed(), Account.trimmed(),         Amount.trimmed(),
                       Bal.trimmed(),       NarrationField(Narration), Contra.trimmed()}
        .join(u',');
}

void TSolution64aExportRec::WriteRec(TTransferTextFile& aFile)
{
    // No line end is written here because the last contra line of the file must not have one.
    // Callers that need a line end add it themselves.
    aFile.Write(NineFields());
}

void TSolution651ExportRec::Clear()
{
    TSolution64aExportRec::Clear();
    for (QString* field : {&CashJournal, &TaxLevel, &TaxAmount, &TaxBal2})
        field->clear();
}

void TSolution651ExportRec::WriteRec(TTransferTextFile& aFile)
{
    // Empty GST fields keep their commas, so a line without GST still has thirteen fields and ends
    // in ",,,," after the contra code.
    aFile.Write(NineFields() + u',' +
                QStringList{CashJournal.trimmed(), TaxLevel.trimmed(), TaxAmount.trimmed(),
                            TaxBal2.trimmed()}
                    .join(u','));
}

// The settings are kept by reference and must outlive this object. The contra line has a record of
// its own, separate from the module's: SetExportRec does not affect it, so the GST writers below
// also write contra lines of nine fields.
TSolution64aAccumilator::TSolution64aAccumilator(const TFormatSettings& aFormatSettings,
                                                 std::unique_ptr<TSolution64aExportRec> aRec)
    : FFormatSettings(aFormatSettings)
    , fExportRec(aRec ? std::move(aRec) : std::make_unique<TSolution64aExportRec>())
{}

void TSolution64aAccumilator::SetExportType(uint8_t aType)
{
    fExportType = aType;
    fExportRec->ExportType = aType;
}

// RecType and Account of the record double as the key of the group, which Check compares with each
// dissection, so they must not change while the group is open. New takes no amount; the dissection
// that opens a group is counted by Check.
void TSolution64aAccumilator::New(TDateTime aDate, uint8_t aEntryType, const QString& aContraCode)
{
    Rec().Clear();
    fDate = aDate;
    Rec().RecType = PayRecWord(aEntryType);
    Rec().Account = aContraCode;
    fAmount = 0;
    fInitialized = true;
}

void TSolution64aAccumilator::Check(TDateTime aDate, uint8_t aEntryType, TTransferTextFile& aFile,
                                    const QString& aContraCode, double aAmount)
{
    if (PayRecWord(aEntryType) != Rec().RecType || aContraCode != Rec().Account) {
        // The old group has to be written before New clears its key, date and total. It gets a
        // line end because a dissection line follows it.
        WriteGroup(aFile);
        aFile.WriteLn();
        New(aDate, aEntryType, aContraCode);
    }
    // Subtracting gives the contra line the opposite sign, so that it balances its group:
    // dissections of 110.00 and -10.00 leave a total of -100.
    fAmount -= aAmount;
    if (fDate < aDate)
        fDate = aDate;
}

void TSolution64aAccumilator::Last(TTransferTextFile& aFile)
{
    WriteGroup(aFile);
}

void TSolution64aAccumilator::WriteGroup(TTransferTextFile& aFile)
{
    Rec().Date = TSol6ExportObject::FormattedDate(fDate, FFormatSettings);
    Rec().Amount = TotalText(fAmount, FFormatSettings);
    Rec().WriteRec(aFile);
}

QString TSolution64aAccumilator::TotalText(long double aTotal,
                                           const TFormatSettings& aFormatSettings)
{
    // The amounts added up have two decimals; rounding to them drops the binary noise that
    // would otherwise show as a total like 5.6843418860808e-14 for a group that comes to nil.
    double total = RoundDecimal(double(aTotal), 2);
    // Negative zero compares equal to 0, so this assignment replaces it with plain zero; otherwise
    // the text would be "-0". A total of -1234.50 is written as "-1234.5" when the decimal
    // separator is a point.
    if (total == 0)
        total = 0;
    return QString::number(total, 'g', 15).replace(u'.', aFormatSettings.DecimalSeparator);
}

TSolution64aExportModule::TSolution64aExportModule(TDbDatabase& aDatabase,
                                                   const TFormatSettings& aFormatSettings)
    : TSol6ExportObject(aDatabase, aFormatSettings)
    , FExportRec(std::make_unique<TSolution64aExportRec>())
    , FAccumulator(std::make_unique<TSolution64aAccumilator>(FormatSettings()))
{}

void TSolution64aExportModule::SetExportType(uint8_t aType)
{
    // The type is also kept in the module, so that a record or an accumulator installed later
    // receives it, whichever call comes first.
    fExportType = aType;
    FExportRec->ExportType = aType;
    FAccumulator->SetExportType(aType);
}

// The record must not be null, as the type is stored through it at once. The previous record is
// destroyed here, so a reference obtained from ExportRec() earlier is no longer valid.
void TSolution64aExportModule::SetExportRec(std::unique_ptr<TSolution64aExportRec> aRec)
{
    FExportRec = std::move(aRec);
    FExportRec->ExportType = fExportType;
}

void TSolution64aExportModule::SetAccumulator(std::unique_ptr<TSolution64aAccumilator> aAccumulator)
{
    FAccumulator = std::move(aAccumulator);
    FAccumulator->SetExportType(fExportType);
}

void TSolution64aExportModule::Execute(const QString& aOutputFileName, const QString& aHeader,
                                       const QStringList& aAccountCodesList,
                                       const TMapList& aMapList,
                                       const QStringList& aSelectedEnterpriseList,
                                       const std::vector<TDateTime>& aSelectedPeriodList,
                                       IExportProgress* aProgessBar)
{
    Setup(aOutputFileName, aAccountCodesList, aMapList, aSelectedEnterpriseList,
          aSelectedPeriodList, aProgessBar);
    Run([&] {
        TransferFile().WriteLn(FormattedDate(TDateTime::Today()) + u' ' + FormattedString(aHeader));
        Walk([this] { PostTransaction(); });
        // With no dissection posted there is no open group, and the file consists of the heading
        // alone.
        if (FAccumulator->Initialized())
            FAccumulator->Last(TransferFile());
    });
}

QString TSolution64aExportModule::GetContraCode()
{
    return GetBankCode(AccountIdText(*this));
}

QString TSolution64aExportModule::SignedAmount(double aAmount)
{
    return FormatSignedAmount(GetCategoryType(), TransType(), false, aAmount, FormatSettings());
}

// The contra group is handled before the dissection is written, because Check may have to close
// the previous group and that line must come ahead of the new group's first line. For the very
// first dissection New opens the group; Check then finds the same key, writes nothing and takes
// the amount, so it is counted once.
void TSolution64aExportModule::PostTransaction()
{
    const TDateTime date = TransDate();
    const uint8_t type = TransType();
    const QString contra = GetContraCode();
    if (!FAccumulator->Initialized())
        FAccumulator->New(date, type, contra);
    // The amount is signed, turned into text and read back, so the total adds up figures as the
    // text states them and not the raw stored values.
    FAccumulator->Check(date, type, TransferFile(), contra,
                        AmountTextValue(SignedAmount(DissectionAmount(*this)), FormatSettings()));
    WriteTransaction();
}

// Writes the only or the last line of a dissection. An override of ProcessTransaction may write
// earlier lines itself, but has to leave the final one in the record.
void TSolution64aExportModule::WriteTransaction()
{
    FExportRec->Clear();
    ProcessTransaction();
    FExportRec->WriteRec(TransferFile());
    TransferFile().WriteLn();
}

void TSolution64aExportModule::ProcessTransaction()
{
    TSolution64aExportRec& rec = *FExportRec;
    rec.Date = FormattedDate(TransDate());
    rec.RecType = PayRecWord(TransType());
    rec.Group.clear();
    rec.Reference = Reference(*this);
    rec.Account = GetAccountCode();
    // The quantity travels in the field named Bal.
    rec.Bal = GetQuantity();
    rec.Narration = GetDescription();
    rec.Contra = GetContraCode();
    rec.Amount = SignedAmount(DissectionAmount(*this));
}

TSolution651ExportModule::TSolution651ExportModule(TDbDatabase& aDatabase,
                                                   const TFormatSettings& aFormatSettings)
    : TSolution64aExportModule(aDatabase, aFormatSettings)
{
    SetExportRec(std::make_unique<TSolution651ExportRec>());
}

// A refusal returns before the base check is reached. fIncludeCashGSTInfo goes along with the
// question, and ProcessTransaction tests it later to decide whether an invoice-only transaction
// gets GST fields.
bool TSolution651ExportModule::IsRecordOk()
{
    if (IsInvoiceOnlyGSTTracking()) {
        const int16_t account = AccountId(*this);
        if (!FInvoiceOnlyList.IncludeInvoiceOnlyGST(account, GetBankName(account),
                                                    fIncludeCashGSTInfo, ErrorFile()))
            return false;
    }
    return TSol6ExportObject::IsRecordOk();
}

// Category type 0 takes the revenue column and any other type the expense column: rate 4 gives "2"
// or "12". An empty entry, such as rate 11 on revenue, and a rate missing from the table both give
// an empty text, and an invoice-only transaction then gets no tax amount.
QString TSolution651ExportModule::TaxLevel(int aLine, int32_t aRateId, uint8_t aCatType) const
{
    struct TTaxLevels
    {
        int32_t RateId;
        const char* Revenue;
        const char* Expense;
    };
    // Rate 31 is an adjustment: only its GST line, the second, has a tax level.
    static constexpr TTaxLevels levels[] = {{1, "1", "8"}, {4, "2", "12"}, {5, "4", "6"},
                                            {11, "", "7"}, {14, "", "11"}, {15, "", "5"},
                                            {24, "3", ""}, {31, "1", "8"}};
    if (aRateId == 31 && aLine == 0)
        return QString();
    for (const TTaxLevels& level : levels)
        if (level.RateId == aRateId)
            return QString::fromLatin1(aCatType != 0 ? level.Expense : level.Revenue);
    return QString();
}

// The base version fills the nine common fields, and the GST fields are added on top. A dissection
// is split when its rate is 31 or its claimable percentage is neither 0 nor 100. Take a linked
// amount of 100 with GST of 10 and 75 percent claimable: the first line has 25 and no tax amount,
// the second 10 + 75 = 85 with the tax amount, together 110.
void TSolution651ExportModule::ProcessTransaction()
{
    TSolution64aExportModule::ProcessTransaction();
    // On this early return the four GST fields stay empty from Clear, and WriteTransaction writes
    // the line as the base version filled it.
    const bool linked = IsTrackedForGST();
    if (!linked && !(IsInvoiceOnlyGSTTracking() && fIncludeCashGSTInfo))
        return;
    // The thirteen-field record is set at construction, by this writer or one derived from it.
    auto& rec = static_cast<TSolution651ExportRec&>(ExportRec());
    const TFormatSettings& fs = FormatSettings();
    const double a = DissectionAmount(*this);
    const int32_t r = GetGSTRateID();
    const double c = GetGSTClaimable();
    const uint8_t catType = GetCategoryType();
    const bool whole = IsNearZero(c) || IsNearZero(c - 100);
    const bool twoLines = !whole || r == 31;
    // The control dissection is read only for a GST-linked transaction: an invoice-only one has
    // none.
    const auto g = [this] { return GetGSTAmount_Double(); };
    const auto G = [this] { return GetGSTAmount(false); };
    const auto H = [&](const QString& aText) {
        return GSTFromInclusive(aText, IsTaxableOrAdjustmentRate(), fs);
    };
    // Reads TaxLevel and Amount from the record, so both must already be set for the current line
    // when this is called.
    const auto taxOnInvoice = [&] { return rec.TaxLevel.isEmpty() ? QString() : H(rec.Amount); };
    for (int line = 0; line < (twoLines ? 2 : 1); ++line) {
        rec.CashJournal = QStringLiteral("N");
        rec.TaxLevel = TaxLevel(line, r, catType);
        rec.TaxAmount.clear();
        // Rate 31 is tested before the claimable share and so takes the adjustment form whatever
        // the percentage: first the amount on the dissection's own account, then the GST alone on
        // GSTAdjustAcc. Neither line has a tax amount.
        if (r == 31 && line == 0) {
            rec.Amount = linked ? SignedAmount(a + g()) : SignedAmount(a);
        } else if (r == 31) {
            rec.Amount = linked ? G() : H(SignedAmount(a));
            rec.Account = GSTAdjustAcc;
        } else if (whole) {
            rec.Amount = linked ? SignedAmount(g() + a) : SignedAmount(a);
            rec.TaxAmount = linked ? G() : taxOnInvoice();
        } else if (line == 0) {
            rec.Amount = SignedAmount((100 - c) / 100 * a);
            // The share that cannot be claimed does not use the level from the table: it gets "9"
            // for rates 11, 14 and 15 and "10" for the others.
            rec.TaxLevel =
                r == 11 || r == 14 || r == 15 ? QStringLiteral("9") : QStringLiteral("10");
        } else {
            rec.Amount = linked ? SignedAmount(g() + c / 100 * a) : SignedAmount(c / 100 * a);
            rec.TaxAmount = linked ? G() : taxOnInvoice();
        }
        rec.TaxBal2.clear();
        // Only the first of two lines is written here. The second reuses the record, so fields not
        // assigned in the loop, such as date, reference and contra code, carry over. The last line
        // is left to WriteTransaction; writing it here as well would put it in the file twice.
        if (twoLines && line == 0) {
            rec.WriteRec(TransferFile());
            TransferFile().WriteLn();
        }
    }
}

TCompartoExportModule::TCompartoExportModule(TDbDatabase& aDatabase,
                                             const TFormatSettings& aFormatSettings)
    : TSolution651ExportModule(aDatabase, aFormatSettings)
{
    // Takes the place of the record that the base constructor installed. The type must stay
    // derived from TSolution651ExportRec, because ProcessTransaction casts to it without a check.
    SetExportRec(std::make_unique<TCompartoExportRec>());
}

namespace {

// Everything the writer needs must be set before Execute, which carries out the whole export.
// MapList is dereferenced here and must not be null.
template <typename TWriter>
void RunWriter(TWriter& aWriter, TExportType aType, const TExportInputs& aInputs)
{
    aWriter.CodeBreakers = ExportText::CodeBreakers(aType);
    aWriter.Execute(aInputs.OutputFileName, aInputs.Header, aInputs.AccountCodesList,
                    *aInputs.MapList, aInputs.SelectedEnterpriseList, aInputs.SelectedPeriodList,
                    aInputs.ProgessBar);
}

// Types 0 and 11 post GST adjustments to the adjustment account.
template <typename TWriter>
void RunGstWriter(TExportType aType, TDbDatabase& aDatabase, const TFormatSettings& aFormatSettings,
                  const TExportInputs& aInputs)
{
    TWriter writer(aDatabase, aFormatSettings);
    writer.SetExportType(aType);
    writer.GSTAdjustAcc = aInputs.GSTAdjustAcc;
    RunWriter(writer, aType, aInputs);
}

} // namespace

// A writer lives for one call only, so totals, open groups and dates do not carry over into the
// next export. A type other than these four throws before any writer is created.
void RunSolution6Export(TExportType aType, TDbDatabase& aDatabase,
                        const TFormatSettings& aFormatSettings, const TExportInputs& aInputs)
{
    switch (aType) {
    case etSol651:
        RunGstWriter<TSolution651ExportModule>(aType, aDatabase, aFormatSettings, aInputs);
        break;
    case etComparto:
        RunGstWriter<TCompartoExportModule>(aType, aDatabase, aFormatSettings, aInputs);
        break;
    case etSol64a: {
        TSolution64aExportModule writer(aDatabase, aFormatSettings);
        RunWriter(writer, aType, aInputs);
        break;
    }
    case etSol6: {
        TSolution6ExportModule writer(aDatabase, aFormatSettings);
        RunWriter(writer, aType, aInputs);
        break;
    }
    default:
        throw ENoExportType(QStringLiteral("No Export Type"));
    }
}
