#pragma once

// The MYOB AE and Vena comma-separated exports: a header line, then for each selected
// dissection its line with the GST taken out, a line on the GST paid or GST collected account
// when the GST is not zero, and a contra line on the bank account. Values are not quoted: a
// free text loses its commas and line breaks so that it stays in its field. A dissection whose
// line cannot be completed goes to the error file, without the two other lines, and the run
// goes on.

#include "export/EExportObject.h"
#include "export/writers/EWriterText.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <utility>

class TMYOBCsvTxnRecord
{
public:
    virtual ~TMYOBCsvTxnRecord() = default;

    virtual void SetAmount(const QString& aText, const TFormatSettings&) { fAmount = aText; }
    void Clear();
    // Writes nothing when the account code is empty, unless aEvenWithoutCode (the error file).
    void Flush(TTransferTextFile& aFile, bool aEvenWithoutCode = false) const;
    // Everything but the three contra fields.
    void Assign(const TMYOBCsvTxnRecord& aOther);

    QString fAcctCode;
    QString fContraAcctCode;
    QString fAcctName;
    QString fContraAcctName;
    QString fAcctType;
    QString fContraAcctType;
    QString fTaxCode;
    QString fTransRef;
    QString fTransDesc;
    // The transaction's date as the package writes it.
    QString fTransDate;
    QString fAmount;
    double fTotalAmount = 0;
    QString fGstAmount;
    QString fGstAcctCode;
    QString fGstAcctName;
};

class TMYOBCsvExportModule : public TExportObject
{
public:
    using TExportObject::TExportObject;

    // aHeader is not written.
    void Execute(const QString& aOutputFileName, const QString& aHeader,
                 const QStringList& aAccountCodesList, const TMapList& aMapList,
                 const QStringList& aSelectedEnterpriseList,
                 const std::vector<TDateTime>& aSelectedPeriodList, IExportProgress* aProgessBar);

    // A line made from a dissection's line, its amount written with the picture "#####0.00".
    class TAdjustRec : public TMYOBCsvTxnRecord
    {
    public:
        void SetAmount(const QString& aText, const TFormatSettings& aFs) override;
    };
    // The GST line of a dissection's line: nothing when its GST is zero.
    class TGstAdjustRec : public TAdjustRec
    {
    public:
        void Include(const TMYOBCsvTxnRecord& aRecord, bool aNewZealand, TTransferTextFile& aFile,
                     const TFormatSettings& aFs);
    };
    // The bank contra line of a dissection's line: nothing when its amount is zero.
    class TAccAdjustRec : public TAdjustRec
    {
    public:
        void Include(const TMYOBCsvTxnRecord& aRecord, bool aNewZealand, TTransferTextFile& aFile,
                     const TFormatSettings& aFs);
    };

private:
    void ProcessDissection();
    // False when the line cannot be completed.
    bool FillAmounts();
    bool FillGstAmounts();
    bool FillContra();

    bool fNewZealand = false;
    TMYOBCsvTxnRecord fTxnRecord;
    TAccAdjustRec fAccAdjustRecord;
    TGstAdjustRec fGstAdjustRecord;
};

class TVenaTxnRecord
{
public:
    void Clear();
    // Writes nothing when the account code is empty, unless aEvenWithoutCode (the error file).
    void Flush(TTransferTextFile& aFile, bool aEvenWithoutCode = false) const;
    // The line with its account, memo and amount in place of the record's own.
    void WriteLine(TTransferTextFile& aFile, const QString& aAcctCode, const QString& aAcctName,
                   const QString& aComment, const QString& aAmount) const;

    int32_t fTransId = 0;
    QString fTransType;
    // The transaction's date as the package writes it.
    QString fTransDate;
    QString fTransRef;
    QString fTransDesc;
    QString fDissectComment;
    QString fAcctCode;
    QString fContraAcctCode;
    QString fAcctName;
    QString fSubAcctName;
    QString fContraAcctName;
    QString fTransEnt;
    QString fAmount;
    QString fGstAmount;
    QString fGstAcctCode;
    QString fGstAcctName;
    double fTotalAmount = 0;
};

class TVenaExportModule : public TExportObject
{
public:
    using TExportObject::TExportObject;

    // aHeader is not written.
    void Execute(const QString& aOutputFileName, const QString& aHeader,
                 const QStringList& aAccountCodesList, const TMapList& aMapList,
                 const QStringList& aSelectedEnterpriseList,
                 const std::vector<TDateTime>& aSelectedPeriodList, IExportProgress* aProgessBar);

    // The GST line of a dissection's line: nothing when its GST is zero.
    class TGstAdjustRec
    {
    public:
        void Include(const TVenaTxnRecord& aRecord, TTransferTextFile& aFile,
                     const TFormatSettings& aFs);
    };
    // The bank contra line of a dissection's line: nothing when its amount is zero.
    class TAccAdjustRec
    {
    public:
        void Include(const TVenaTxnRecord& aRecord, TTransferTextFile& aFile,
                     const TFormatSettings& aFs);
    };

private:
    void ProcessDissection();
    bool FillAmounts();
    bool FillContra();

    // The texts of the transaction being walked, the same on each of its dissections' lines.
    struct TTransTexts
    {
        bool Read = false;
        int32_t Id = 0;
        QString Type;
        QString Date;
        QString Ref;
        QString Desc;
    };

    TVenaTxnRecord fTransRecord;
    TTransTexts fTransTexts;
    TTransTypeCaptions fTypeCaptions;
    // The contra line's code and name of each bank account and sub-account.
    QHash<int32_t, std::pair<QString, QString>> fContras;
    TAccAdjustRec fAccAdjustRecord;
    TGstAdjustRec fGstAdjustRecord;
};
