#pragma once

// The Solution 6 family of writers.
//
// MAS 3 (type 2) writes fixed-width lines of 127 characters, one per dissection, and ends with a
// journal of two contra lines per bank account. A dissection whose reference, code or amount is
// longer than its column goes to the error file.
//
// MAS 4 (type 1) writes comma-separated journal lines of nine fields; MAS 4 release 5.1 (type 0)
// and Comparto (type 11) add four GST fields, may split a dissection into two lines and ask
// whether to take the transactions of accounts whose GST is tracked on invoices only. In all
// three, consecutive dissections with the same payment/receipt word and bank account make one
// contra group, whose line is written when the word or the bank changes and once more, without
// a line end, at the end of the file.

#include "export/EExportObject.h"

#include <memory>

// One line of a MAS 3 file.
struct TSolution6ExportRec
{
    QString Date;
    QString RecType1;
    QString RecType2;
    QString Reference;
    QString Account;
    QString Quantity;
    QString Amount;
    QString Narration;

    void Clear() { *this = TSolution6ExportRec(); }
    // The line without its end: each value trimmed and padded to its column; the narration is
    // cut to its 60 characters.
    QString Text() const;
    // The first value but the narration that is longer than its column, which no cut could
    // keep (a reference, a code, an amount); empty when every value fits.
    QString Overlong() const;
};

// The bank totals of a MAS 3 run and their contra journal.
class TSolution6Accumulator : public TAccountAccumulator
{
public:
    // Two lines per bank account, in the order of first use, dated the last day of the month of
    // aLastDate; both lines of a bank share one reference (800001, 800002, ...).
    void PrintList(TTransferTextFile& aFile, TDateTime aLastDate,
                   const TFormatSettings& aFormatSettings) const;
};

class TSolution6ExportModule : public TSol6ExportObject
{
public:
    using TSol6ExportObject::TSol6ExportObject;

    void Execute(const QString& aOutputFileName, const QString& aHeader,
                 const QStringList& aAccountCodesList, const TMapList& aMapList,
                 const QStringList& aSelectedEnterpriseList,
                 const std::vector<TDateTime>& aSelectedPeriodList, IExportProgress* aProgessBar);

private:
    void WriteDissection();

    TSolution6ExportRec FExportRec;
    TSolution6Accumulator FAccumlator;
    // The latest date of the transactions written, none before the first.
    std::optional<TDateTime> FLastDate;
};

// One line of a MAS 4 file: nine fields.
class TSolution64aExportRec
{
public:
    virtual ~TSolution64aExportRec() = default;

    QString Date;
    QString RecType;
    QString Group;
    QString Reference;
    QString Account;
    QString Amount;
    QString Bal;
    QString Narration;
    QString Contra;
    uint8_t ExportType = 0;

    virtual void Clear();
    // The fields trimmed and joined by ","; a "," of the narration becomes a blank. No line end.
    virtual void WriteRec(TTransferTextFile& aFile);

protected:
    QString NineFields() const;
};

// The nine fields and four GST fields.
class TSolution651ExportRec : public TSolution64aExportRec
{
public:
    QString CashJournal;
    QString TaxLevel;
    QString TaxAmount;
    QString TaxBal2;

    void Clear() override;
    void WriteRec(TTransferTextFile& aFile) override;
};

class TCompartoExportRec : public TSolution651ExportRec
{};

// The contra group in progress: the payment/receipt word, the bank's package code, the latest
// date and the running total of the amounts written for it.
class TSolution64aAccumilator
{
public:
    // The record defaults to the nine-field one.
    explicit TSolution64aAccumilator(const TFormatSettings& aFormatSettings,
                                     std::unique_ptr<TSolution64aExportRec> aRec = nullptr);
    virtual ~TSolution64aAccumilator() = default;
    TSolution64aAccumilator(const TSolution64aAccumilator&) = delete;
    TSolution64aAccumilator& operator=(const TSolution64aAccumilator&) = delete;

    bool Initialized() const { return fInitialized; }
    void SetExportType(uint8_t aType);

    virtual void New(TDateTime aDate, uint8_t aEntryType, const QString& aContraCode);
    // Writes the group's line and starts a new group when the word or the bank changes; then
    // takes the amount off the total and keeps the later of the two dates.
    virtual void Check(TDateTime aDate, uint8_t aEntryType, TTransferTextFile& aFile,
                       const QString& aContraCode, double aAmount);
    // Writes the group's line without a line end.
    virtual void Last(TTransferTextFile& aFile);

    // The total in general notation: up to 15 significant digits, no trailing zeros.
    static QString TotalText(long double aTotal, const TFormatSettings& aFormatSettings);

protected:
    TSolution64aExportRec& Rec() { return *fExportRec; }
    const TFormatSettings& FormatSettings() const { return FFormatSettings; }
    // Puts the date and the total into the record and writes it, without a line end.
    void WriteGroup(TTransferTextFile& aFile);

    TDateTime fDate;
    long double fAmount = 0;
    bool fInitialized = false;
    uint8_t fExportType = 0;

private:
    const TFormatSettings& FFormatSettings;
    std::unique_ptr<TSolution64aExportRec> fExportRec;
};

// Type 1; the base of types 0 and 11.
class TSolution64aExportModule : public TSol6ExportObject
{
public:
    TSolution64aExportModule(TDbDatabase& aDatabase, const TFormatSettings& aFormatSettings);

    void SetExportType(uint8_t aType);

    void Execute(const QString& aOutputFileName, const QString& aHeader,
                 const QStringList& aAccountCodesList, const TMapList& aMapList,
                 const QStringList& aSelectedEnterpriseList,
                 const std::vector<TDateTime>& aSelectedPeriodList, IExportProgress* aProgessBar);

    // The package code of the transaction's bank account.
    QString GetContraCode();

protected:
    // What the writers derived from this one replace.
    virtual void WriteTransaction();
    virtual void PostTransaction();
    virtual void ProcessTransaction();

    TSolution64aExportRec& ExportRec() { return *FExportRec; }
    TSolution64aAccumilator& Accumulator() { return *FAccumulator; }
    void SetExportRec(std::unique_ptr<TSolution64aExportRec> aRec);
    void SetAccumulator(std::unique_ptr<TSolution64aAccumilator> aAccumulator);

    // S(x): the amount signed by the category type and the entry type.
    QString SignedAmount(double aAmount);

private:
    uint8_t fExportType = 0;
    std::unique_ptr<TSolution64aExportRec> FExportRec;
    std::unique_ptr<TSolution64aAccumilator> FAccumulator;
};

// Type 0: the nine fields with the GST fields, and the invoice-only questions.
class TSolution651ExportModule : public TSolution64aExportModule
{
public:
    TSolution651ExportModule(TDbDatabase& aDatabase, const TFormatSettings& aFormatSettings);

protected:
    // A transaction of an account that tracks GST on invoices only is taken when the user
    // agrees; then the date check.
    bool IsRecordOk() override;
    void ProcessTransaction() override;

    TInvoiceOnlyList FInvoiceOnlyList;
    bool fIncludeCashGSTInfo = false;

private:
    QString TaxLevel(int aLine, int32_t aRateId, uint8_t aCatType) const;
};

// Type 11: the same file as type 0.
class TCompartoExportModule : public TSolution651ExportModule
{
public:
    TCompartoExportModule(TDbDatabase& aDatabase, const TFormatSettings& aFormatSettings);
};
