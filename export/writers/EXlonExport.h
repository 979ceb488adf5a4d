#pragma once

// The two XLON transfer files. They share the CeeData run (header, transaction records, bank
// records, account records) and write every field between double quotes, separated by ",". A
// dissection's transaction id is its number in the record-id map, which the writer brings up
// to date first; GST-linked dissections carry GST fields, in two records when only part of the
// GST can be claimed. XLON2 writes no bank records: each transaction record names its bank.

#include "export/writers/ECeeDataExport.h"

// On one line, every "," replaced by "_".
QString EscapeComma(const QString& aText);

// The first name line of the dataset's identity ("Unnamed" when it is blank).
QString DatasetName1(TDbDatabase& aDatabase);

class TXlonExportHeaderRec : public TCeeDataExportHeaderRec
{
public:
    TXlonExportHeaderRec(const QString& aVersion, const QString& aDatasetName);

    QString DateFormat() const override { return QStringLiteral("dd/mm/yyyy"); }
    // The ledger is named by the dataset, not by the description.
    void Init(const QString& aHeader, TDateTime aLowDate, TDateTime aHighDate,
              const TFormatSettings& aFs) override;
    void WriteRec(TTransferTextFile& aFile) const override;

private:
    QString FDatasetName;
};

class TXlonExportAccountRec : public TCeeDataExportAccountRec
{
public:
    void WriteRec(TTransferTextFile& aFile) const override;
};

class TXlonExportTransactionRec : public TCeeDataExportTransactionRec
{
public:
    QString TransType;
    QString GSTAmount;
    QString GSTIndicator;
    QString CapitalIndicator;

    void Clear() override;
    void WriteRec(TTransferTextFile& aFile) const override;
    // The next id: the numeric value of TransId plus one.
    void IncTransID();
};

class TXlon2ExportTransactionRec : public TXlonExportTransactionRec
{
public:
    QString ItemID;
    QString BalAccountCode;

    void Clear() override;
    void WriteRec(TTransferTextFile& aFile) const override;
};

class TXlonAccumulator : public TCeeDataAccumulator
{
public:
    QString BankDate(TDateTime aDate, const TFormatSettings& aFs) const override;
    QString BankTransId(int16_t aAccountId, TDateTime aDate) const override;
};

// XLON2 names the bank in every transaction record instead.
class TXlon2Accumulator : public TXlonAccumulator
{
public:
    void PrintList(TTransferTextFile&, TDateTime, TCeeDataExportTransactionRec&,
                   const TFormatSettings&) const override
    {}
};

class TXlonExportModule : public TCeeDataExportModule
{
public:
    TXlonExportModule(TDbDatabase& aDatabase, const TFormatSettings& aFormatSettings);

    // Brings the record-id map up to date (NumberRecordIds), reporting through
    // SubTaskCallback, then runs the CeeData run.
    void Execute(const QString& AOutputFileName, const QString& AHeader,
                 const QStringList& AAccountCodesList, const TMapList& AMapList,
                 const QStringList& ASelectedEnterpriseList,
                 const std::vector<TDateTime>& ASelectedPeriodList, TDateTime LowDate,
                 TDateTime HighDate, IExportProgress* AProgessBar);

protected:
    TXlonExportModule(TDbDatabase& aDatabase, const TFormatSettings& aFormatSettings,
                      const QString& aVersion, std::unique_ptr<TXlonExportTransactionRec> aRec,
                      std::unique_ptr<TCeeDataAccumulator> aAccumulator, int aMaxIdLength);

    bool IsRecordOk() override;
    void BuildTransaction() override;
    QString FormattedDate(TDateTime aDate) const override;
    QString GetTransactionNumber() override;

    // Whether the invoice-only transactions of the current bank account go out; asks once per
    // account.
    virtual bool IncludeInvoiceOnly();
    // Fields a writer adds to every transaction record.
    virtual void FillBankFields() {}
    // Whether the current dissection carries GST fields.
    virtual bool HasGSTFields();
    virtual QString GSTIndicatorFor(int32_t aRateId, uint8_t aCatType, double aAmount);
    // The GST amount of a record whose value is filled.
    virtual QString GSTAmountOf(const TXlonExportTransactionRec& aRec);
    virtual QString PartialIndicator(const QString& aIndicator) const { return aIndicator; }

    TXlonExportTransactionRec& XlonRec();
    TInvoiceOnlyList FInvoiceOnlyList;

private:
    int FMaxIdLength;
    // The id of the dissection that IsRecordOk passed.
    QString FCheckedId;
};

class TXlon2ExportModule : public TXlonExportModule
{
public:
    TXlon2ExportModule(TDbDatabase& aDatabase, const TFormatSettings& aFormatSettings);

protected:
    bool IncludeInvoiceOnly() override;
    void FillBankFields() override;
    bool HasGSTFields() override;
    QString GSTIndicatorFor(int32_t aRateId, uint8_t aCatType, double aAmount) override;
    QString GSTAmountOf(const TXlonExportTransactionRec& aRec) override;
    QString PartialIndicator(const QString&) const override { return QStringLiteral("A4"); }

private:
    bool fIncludeCashGSTInfo = false;
};
