#pragma once

// HandiLedger transfer files. The DOS package reads thirteen comma-separated fields per
// dissection, without GST or bank lines; the current package reads nine fields per line with its
// own tax codes, numbers each transaction from the record-id map, splits a dissection whose GST
// needs two lines and closes every transaction with a bank line. Both split a package code into
// a four-character account and a two-character sub-account.

#include "export/EExportObject.h"
#include "export/writers/EExportWriters.h"

// A field of a HandiLedger line: trimmed, a double quote turned into "'" and a "," into a blank,
// so that no text can end its field early; in double quotes when enclosed.
QString HandiSoftField(const QString& aText, bool aEnclose);
// The same field at the end of aLine.
void AppendHandiSoftField(QString& aLine, const QString& aText, bool aEnclose);

// "HandiLedger (DOS)".
class THandiSoftExportModule : public TExportObject
{
public:
    using TExportObject::TExportObject;

    void Execute(const TExportInputs& aInputs);

private:
    void WriteDissection();
};

// "HandiLedger".
class THandiSoft2ExportModule : public TExportObject
{
public:
    THandiSoft2ExportModule(TDbDatabase& aDatabase, const TFormatSettings& aFormatSettings);
    ~THandiSoft2ExportModule() override;

    void Execute(const TExportInputs& aInputs);
    // The record id of the current dissection.
    QString GenerateTransactionNumber();

protected:
    // Asks about accounts whose GST is tracked on invoices only, and refuses a dissection whose
    // record id is longer than the package takes.
    bool IsRecordOk() override;

private:
    struct TExportRec
    {
        QString TransNo;
        QString AccountNo;
        QString SubAccountNo;
        QString Date;
        QString Description;
        QString SignedAmount;
        QString TaxAmount;
        QString TaxCode;
        QString TransType;

        void Clear() { *this = TExportRec(); }
        QString Line() const;
    };

    void BeginTransaction();
    void WriteDissection();
    void EndTransaction();
    void SetAccount(const QString& aPackageCode);
    void WriteRec();

    TDbDatabase& FDatabase;
    TExportRec fExportRec;
    TInvoiceOnlyList fInvoiceOnlyList;
    QString fTransNum;
    // The transaction's bank totals, kept as the bank accumulators keep them.
    TAccountAccumulatorRec fBankTotals;
    bool fWritten = false;
};
