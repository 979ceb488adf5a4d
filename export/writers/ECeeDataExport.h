#pragma once

// The CeeData transfer file: a "~"-separated header record, one transaction record per selected
// dissection, two bank records per bank account and one account record per package code used.
// The XLON writers reuse its run and change its date format, transaction ids, record check,
// record contents and field layout.

#include "export/EExportObject.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// A free text on one line with every "~" replaced by "_", so that the text cannot split its
// record.
QString EscapeTilde(const QString& aText);

class TCeeDataExportHeaderRec
{
public:
    virtual ~TCeeDataExportHeaderRec() = default;

    QString CDSVersion = QStringLiteral("CDS1");
    QString LedgerName;
    QString FromDate;
    QString ToDate;

    virtual QString DateFormat() const { return QStringLiteral("dd/mm/yy"); }
    virtual void Clear();
    virtual void Init(const QString& aHeader, TDateTime aLowDate, TDateTime aHighDate,
                      const TFormatSettings& aFs);
    virtual void WriteRec(TTransferTextFile& aFile) const;
};

class TCeeDataExportAccountRec
{
public:
    virtual ~TCeeDataExportAccountRec() = default;

    QString RecType = QStringLiteral("AC");
    QString AccountCode;
    QString Description;

    virtual void Clear();
    virtual void WriteRec(TTransferTextFile& aFile) const;
};

class TCeeDataExportTransactionRec
{
public:
    virtual ~TCeeDataExportTransactionRec() = default;

    QString RecType = QStringLiteral("TR");
    QString TransId;
    QString TransDate;
    QString AccountCode;
    QString RefNumber;
    QString Value;
    QString Quantity;
    QString Narration;

    virtual void Clear();
    virtual void WriteRec(TTransferTextFile& aFile) const;
};

// The package codes met, each with whether its account record is still to be written.
class TCeeDataExportUsedAccountList
{
public:
    void Add(const QString& aCode);
    // The code's Visible (false when absent); a listed code's Visible becomes not aHideIt.
    bool InList(const QString& aCode, bool aHideIt);

private:
    struct TCeeDataExportUsedAccountRec
    {
        QString AccountCode;
        bool Visible = true;
    };
    std::vector<TCeeDataExportUsedAccountRec> _List;
};

// Per bank account, the totals from which the bank records are written.
class TCeeDataAccumulator : public TAccountAccumulator
{
public:
    virtual ~TCeeDataAccumulator() = default;

    virtual QString BankDate(TDateTime aDate, const TFormatSettings& aFs) const;
    virtual QString BankTransId(int16_t aAccountId, TDateTime aDate) const;
    // Two records per bank: what went out of it and what came in, written through aRec.
    virtual void PrintList(TTransferTextFile& aFile, TDateTime aDate,
                           TCeeDataExportTransactionRec& aRec, const TFormatSettings& aFs) const;
};

class TCeeDataExportModule : public TExportObject
{
public:
    TCeeDataExportModule(TDbDatabase& aDatabase, const TFormatSettings& aFormatSettings);

    // Progress of a writer's preparatory work; the XLON writers report through it.
    TProgressCallback SubTaskCallback;

    void Execute(const QString& AOutputFileName, const QString& AHeader,
                 const QStringList& AAccountCodesList, const TMapList& AMapList,
                 const QStringList& ASelectedEnterpriseList,
                 const std::vector<TDateTime>& ASelectedPeriodList, TDateTime LowDate,
                 TDateTime HighDate, IExportProgress* AProgessBar);

protected:
    // The records, accumulator and formats of the writer; the XLON writers give their own.
    TCeeDataExportModule(TDbDatabase& aDatabase, const TFormatSettings& aFormatSettings,
                         std::unique_ptr<TCeeDataExportHeaderRec> aHeaderRec,
                         std::unique_ptr<TCeeDataExportAccountRec> aAccountRec,
                         std::unique_ptr<TCeeDataExportTransactionRec> aTransactionRec,
                         std::unique_ptr<TCeeDataAccumulator> aAccumulator);

    // Fills the transaction record of the current dissection and writes it.
    virtual void BuildTransaction();
    virtual QString FormattedDate(TDateTime aDate) const;
    virtual QString GetTransactionNumber();

    // The common part of every transaction record: id, date, code, reference, value, quantity
    // and narration; and the dissection entered into the bank totals and the codes used.
    void FillTransaction(const QString& aTransId);

    TCeeDataExportTransactionRec& TransactionRec() { return *_TransactionExportRec; }

private:
    void WriteAccountRecords();

    std::unique_ptr<TCeeDataExportHeaderRec> _HeaderExportRec;
    std::unique_ptr<TCeeDataExportAccountRec> _AccountExportRec;
    std::unique_ptr<TCeeDataExportTransactionRec> _TransactionExportRec;
    std::unique_ptr<TCeeDataAccumulator> _Accumlator;
    TCeeDataExportUsedAccountList _UsedAccountsList;
    // The latest date of the transactions written; none before the first.
    TDateTime _LastDate;
    bool _HasLastDate = false;
    const TMapList* _MapList = nullptr;
};

// The trimmed fields joined by the separator. Quoted, each field is put between double quotes
// and a double quote inside it doubled, so that the field cannot end early.
QString JoinFields(const QStringList& aFields, QChar aSeparator, bool aQuoted = false);
