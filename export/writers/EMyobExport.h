#pragma once

// MYOB Accountants Office transfer files: a comma-separated file without a header in which every
// selected dissection gives a transaction line, then a GST line when it carries GST and a bank
// contra line. Text fields stand in double quotes, logical fields as .T. or .F., the period as
// year and month. Australian and New Zealand datasets differ in their GST indicators and
// transaction types. A dissection whose line cannot be completed goes to the error file, in the
// same layout and without its GST and contra lines.

#include "export/EExportObject.h"
#include "export/writers/EExportWriters.h"

// A line of the file.
class TMYOBTxnRecord
{
public:
    void Clear() { *this = TMYOBTxnRecord(); }
    // The line as the package reads it. The reference and the description lose their commas and
    // double quotes: the package splits a line at every comma and takes no escape.
    QString Line() const;
    // Writes Line to the file through aLine, which a writer keeps for all its lines.
    void WriteTo(TTransferTextFile& aFile, QString& aLine) const;

    QString fOpenBalance = QStringLiteral(" ");
    QString fTrType = QStringLiteral("J");
    QString fNCash = QStringLiteral("T");
    QString fGstInd = QStringLiteral("Z");
    QString fStat = QStringLiteral("U");
    QString fUpdt = QStringLiteral("F");
    QString fGstAmt;
    QString fAmt;
    QString fQty;
    QString fBank;
    QString fGstAcc;
    QString fDesc;
    QString fRef;
    QString fAccNo;
    TDateTime fPerd;
    // The transaction's date as "dd/mm/yyyy".
    QString fDate;
    // The dissection's stored amount.
    double fTotalAmount = 0;

private:
    void AppendLine(QString& aLine) const;

    // The reference and the description as a line writes them, and the texts they were made
    // of: the three lines of a dissection share them.
    mutable QString FRefSource;
    mutable QString FRefWritten;
    mutable QString FDescSource;
    mutable QString FDescWritten;
};

// The GST line of a transaction line: the GST amount on the line's account.
class TGstAdjustRec : public TMYOBTxnRecord
{
public:
    void Include(const TMYOBTxnRecord& aRecord, TTransferTextFile& aFile,
                 const TFormatSettings& aFs, QString& aLine);
};

// The bank contra line of a transaction line: the dissection's amount with the opposite sign.
class TAccAdjustRec : public TMYOBTxnRecord
{
public:
    void Include(const TMYOBTxnRecord& aRecord, TTransferTextFile& aFile,
                 const TFormatSettings& aFs, QString& aLine);
};

// "MYOB Accountants Office".
class TMYOBExportModule : public TExportObject
{
public:
    using TExportObject::TExportObject;

    // The dataset's country: 64 New Zealand; any other value writes Australian indicators.
    uint16_t CountryCode = 0;

    void Execute(const TExportInputs& aInputs);
    void ProcessDissection();

private:
    bool IsNewZealand() const { return CountryCode == 64; }
    // The GST indicator and amounts; false when the line cannot be completed.
    bool FillGST();
    void FillAccountFields();
    QString NzTransactionType(int aAccountType, int aEntryType);

    TMYOBTxnRecord fTxnRecord;
    TAccAdjustRec fAccAdjustRecord;
    TGstAdjustRec fGstAdjustRecord;
    QString FLine;
};
