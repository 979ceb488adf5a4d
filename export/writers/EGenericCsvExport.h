#pragma once

// The generic comma-separated export: a header line and one line of twelve fields per selected
// dissection, for any package that reads plain CSV. Its amounts carry the opposite sign of the
// other writers'. A line that cannot be completed goes to the error file as far as it was
// filled, and the run goes on.

#include "export/EExportObject.h"
#include "export/writers/EWriterText.h"

class TGenericCSVTnxRecord
{
public:
    // The date becomes the smallest date, every text empty.
    void Clear();
    // Only the description carries its own quotes; any other field that holds a comma, a quote
    // or a line break is quoted here so that it cannot shift the fields after it. The date comes
    // formatted: a run writes the same dates again and again.
    void Flush(TTransferTextFile& aFile, const QString& aDate) const;

    TDateTime fTransDate;
    QString fTransType;
    QString fTransReference;
    QString fAccountNo;
    QString fAmount;
    QString fQty;
    QString fDescription;
    QString fContra;
    QString fGSTAmount;
    QString fGSTRate;
    QString fGSTClaimable;
    QString fReconciled;
};

class TGenericCSVExportModule : public TExportObject
{
public:
    using TExportObject::TExportObject;

    // aOverrideReference replaces each reference by GeneratedReference; aGSTExclusive adds the
    // GST control amount to a GST-linked dissection's amount. aHeader is not written.
    void Execute(const QString& aOutputFileName, const QString& aHeader,
                 const QStringList& aAccountCodesList, const TMapList& aMapList,
                 const QStringList& aSelectedEnterpriseList,
                 const std::vector<TDateTime>& aSelectedPeriodList, bool aOverrideReference,
                 bool aGSTExclusive, IExportProgress* aProgessBar);

    // The month of the date times 10000 plus the transaction number, then the dissection count:
    // June, 123 and 2 give "601232".
    static QString GeneratedReference(int32_t aTransNum, int32_t aDissectCount, TDateTime aDate);

private:
    void ProcessDissection(bool aOverrideReference, bool aGSTExclusive);
    void FillDissection(bool aOverrideReference, bool aGSTExclusive);

    TGenericCSVTnxRecord fTransRecord;
    TTransTypeCaptions fTypeCaptions;
};
