#include "upgrade/checks/Fin.Check.GST.h"

#include "accounting/Fin.Service.AccountNameLookup.h"
#include "accounting/PGSTRatD.h"
#include "accounting/PTransD.h"
#include "datasets/Qv.Session.h"
#include "upgrade/checks/Fin.Check.Text.h"

#include <cmath>
#include <vector>

using namespace FinCheckText;

namespace {

// Above it a rate is not zero.
constexpr double ZeroRate = 1e-12;
// Above it the control dissection does not hold the claimable GST.
constexpr double ControlTolerance = 1e-5;

constexpr uint16_t Australia = 61;
constexpr uint16_t NewZealand = 64;

bool IsAustralianTaxableRate(int32_t aRateID)
{
    return aRateID == 1 || aRateID == 11 || aRateID == 31;
}

} // namespace

TCheckGSTBase::TCheckGSTBase(std::shared_ptr<IDissectTable> aDissect,
                             std::shared_ptr<IDissGSTTable> aDissGST,
                             std::shared_ptr<IAccountNameLookupService> aAccountNameService)
    : fDissect(std::move(aDissect))
    , fDissGST(std::move(aDissGST))
    , fAccountNameService(std::move(aAccountNameService))
{
    fDissect->SetIndexName(QStringLiteral("Key1"));
    fDissGST->SetIndexName(QStringLiteral("Key1"));
}

void TCheckGSTBase::DoProgress(int aCurrent, int aTotal)
{
    if (aCurrent % 20 == 0)
        TIntegrityCheck::DoProgress(aCurrent, aTotal);
}

QString TCheckGSTBase::DissGSTText(int32_t aAccountID, int32_t aSubAccountID, TDateTime aPeriod,
                                   int32_t aTransNum, int32_t aDissectCount)
{
    QStringList lines =
        TransactionLines(*fAccountNameService, aAccountID, aSubAccountID, aPeriod, aTransNum, true);
    lines << Format(QStringLiteral("DissectCount: %d"), {aDissectCount});
    return lines.join(LineBreak);
}

QString TCheckGSTBase::SourceText(IDissGSTTable& aDissGST)
{
    return DissGSTText(aDissGST.GetAccountID(), aDissGST.GetSubAccountID(), aDissGST.GetPeriod(),
                       aDissGST.GetTransNum(), aDissGST.GetDissectCount());
}

QString TCheckGSTBase::TransactionText(ITransactTableBase& aTable)
{
    return TransactionLines(*fAccountNameService, aTable, true).join(LineBreak);
}

void TCheckGSTBase::AddOrphanError(IDissGSTTable& aDissGST)
{
    const auto error = AddError(41);
    error->AppendToDescription(QStringLiteral("Orphaned GST Dissection"));
    error->AppendToDescription(
        QStringLiteral("DissGST record does not have a corresponding Dissect record:\r\n") +
        SourceText(aDissGST));
}

QVariantList TCheckGSTBase::SourceKey(IDissGSTTable& aDissGST)
{
    return {aDissGST.GetAccountID(), aDissGST.GetSubAccountID(), DateKey(aDissGST.GetPeriod()),
            aDissGST.GetTransNum(), aDissGST.GetDissectCount()};
}

QVariantList TCheckGSTBase::TransactionKey(ITransactTableBase& aTable)
{
    return {aTable.GetAccountID(), aTable.GetSubAccountID(), DateKey(aTable.GetPeriod()),
            aTable.GetTransNum()};
}

bool TCheckGSTLinks::ExecuteInternal()
{
    fDissGST->First();
    const int total = fDissGST->GetRecordCount();
    int position = 0;
    for (; !fDissGST->GetEof(); fDissGST->Next()) {
        DoProgress(++position, total);
        if (!fDissect->FindKey(SourceKey(*fDissGST)))
            AddOrphanError(*fDissGST);
        if (ShouldStop())
            return false;
    }
    return GetErrorCount() < 1;
}

TCheckGSTTransactions::TCheckGSTTransactions(
    std::shared_ptr<IDissectTable> aDissect, std::shared_ptr<IDissGSTTable> aDissGST,
    std::shared_ptr<ITransactTable> aTransact, std::shared_ptr<IAccountsTable> aAccounts,
    std::shared_ptr<IGSTRateTable> aGSTRate, std::shared_ptr<IDissGSTTable> aDissGSTForGST,
    std::shared_ptr<IAccountNameLookupService> aAccountNameService,
    std::shared_ptr<IQvDatasetCountry> aCountry)
    : TCheckGSTBase(std::move(aDissect), std::move(aDissGST), std::move(aAccountNameService))
    , fTransact(std::move(aTransact))
    , fAccounts(std::move(aAccounts))
    , fGSTRate(std::move(aGSTRate))
    , fDissGST_GSTFields(std::move(aDissGSTForGST))
    , fCountry(std::move(aCountry))
{
    fTransact->SetIndexName(QStringLiteral("Key3"));
    fGSTRate->SetIndexName(QStringLiteral("Key1"));
    fDissGST_GSTFields->SetIndexName(QStringLiteral("Key2"));
}

bool TCheckGSTTransactions::ExecuteInternal()
{
    fCountryCode = fCountry ? fCountry->GetCode() : 0;
    fRates.clear();
    const int total = fTransact->GetRecordCount();
    int position = 0;
    for (fTransact->First(); !fTransact->GetEof(); fTransact->Next()) {
        DoProgress(++position, total);
        const TGSTStatus status = fTransact->GetGSTStatus();
        if (status == gsGSTLinked || status == gsInvoiceOnly)
            CheckMarkedTransaction();
        else if (fAccounts.Find(fTransact->GetAccountID()) == atGSTControl)
            CheckControlTransaction();
        else
            CheckUnmarkedTransaction();
        if (ShouldStop())
            return false;
    }
    return GetErrorCount() < 1;
}

void TCheckGSTTransactions::CheckMarkedTransaction()
{
    const QVariantList key = TransactionKey(*fTransact);
    fDissect->SetRange(key, key);
    try {
        for (fDissect->First(); !fDissect->GetEof(); fDissect->Next()) {
            const int32_t count = fDissect->GetDissectCount();
            const QVariantList dissectionKey = key + QVariantList{count};
            if (!fDissGST->FindKey(dissectionKey)) {
                const auto error = AddError(43);
                error->AppendToDescription(
                    QStringLiteral("A dissection marked for GST is missing a DissGST record."));
                error->AppendToDescription(QString());
                error->AppendToDescription(TransactionText(*fTransact));
                error->AppendToDescription(Format(QStringLiteral("DissectCount: %d"), {count}));
                if (ShouldStop())
                    break;
                continue;
            }
            const int32_t rateID = fDissGST->GetGSTRateID();
            if (rateID != 0 && rateID != 99 && !RateExists(rateID)) {
                const auto error = AddError(44);
                error->AppendToDescription(QStringLiteral("Invalid GST Rate ID"));
                error->AppendToDescription(TransactionText(*fTransact));
                if (ShouldStop())
                    break;
                continue;
            }
            if (!ZeroRatePasses() && ShouldStop())
                break;
        }
    } catch (...) {
        fDissect->CancelRange();
        throw;
    }
    fDissect->CancelRange();
}

bool TCheckGSTTransactions::RateExists(int32_t aRateID)
{
    const auto known = fRates.find(aRateID);
    if (known != fRates.end())
        return known->second;
    const bool exists = fGSTRate->FindKey({aRateID});
    fRates.emplace(aRateID, exists);
    return exists;
}

bool TCheckGSTTransactions::ZeroRatePasses()
{
    if (std::fabs(fDissGST->GetRate()) > ZeroRate)
        return true;
    const int32_t rateID = fDissGST->GetGSTRateID();
    QString line;
    if (fCountryCode == Australia && IsAustralianTaxableRate(rateID))
        line = QStringLiteral(
            "GSTRate is 0 but the GSTRateID is an Australian taxable or adjustment rate.");
    else if (fCountryCode == NewZealand && rateID == 3)
        line = QStringLiteral("GSTRate is 0 but the GSTRateID is NZ Standard.");
    else
        return true;
    AddError(45)->AppendToDescription(line);
    return false;
}

void TCheckGSTTransactions::CheckControlTransaction()
{
    // The transaction's dissection counts first, so that the source dissections are looked up
    // in the whole table without giving up and setting the range again for each.
    const QVariantList key = TransactionKey(*fTransact);
    std::vector<int32_t> counts;
    fDissect->SetRange(key, key);
    try {
        for (fDissect->First(); !fDissect->GetEof(); fDissect->Next())
            counts.push_back(fDissect->GetDissectCount());
    } catch (...) {
        fDissect->CancelRange();
        throw;
    }
    fDissect->CancelRange();
    for (const int32_t count : counts) {
        // The DissGST record that puts its GST on this control dissection.
        if (!fDissGST_GSTFields->FindKey({fTransact->GetAccountID(),
                                          DateKey(fTransact->GetPeriod()), fTransact->GetTransNum(),
                                          count}))
            break;
        if (!fDissect->FindKey(SourceKey(*fDissGST_GSTFields))) {
            const auto error = AddError(32);
            error->AppendToDescription(
                QStringLiteral("GST Control account dissection with DissGST record missing "
                               "linked dissection"));
            error->AppendToDescription(QString());
            error->AppendToDescription(TransactionText(*fTransact));
            error->AppendToDescription(Format(QStringLiteral("DissectCount: %d"), {count}));
            break;
        }
    }
}

void TCheckGSTTransactions::CheckUnmarkedTransaction()
{
    if (!fDissGST->FindKey(TransactionKey(*fTransact)))
        return;
    const auto error = AddError(999);
    error->AppendToDescription(
        QStringLiteral("Transaction not marked for GST has DissGST record."));
    error->AppendToDescription(TransactionText(*fTransact));
}

TCheckGSTDissections::TCheckGSTDissections(
    std::shared_ptr<IDissectTable> aDissect, std::shared_ptr<IDissGSTTable> aDissGST,
    std::shared_ptr<ITransactTable> aTransact,
    std::shared_ptr<IAccountNameLookupService> aAccountNameService,
    std::shared_ptr<IAccperTable> aPeriod)
    : TCheckGSTBase(std::move(aDissect), std::move(aDissGST), std::move(aAccountNameService))
    , fTransact(std::move(aTransact))
    , fPeriod(std::move(aPeriod))
{
    fTransact->SetIndexName(QStringLiteral("Key3"));
    fPeriod->SetIndexName(QStringLiteral("Key1"));
}

bool TCheckGSTDissections::ExecuteInternal()
{
    const TDateTime booksStart = fPeriod->GetSystemStart();
    fDissGST->First();
    const int total = fDissGST->GetRecordCount();
    DoProgress(0, total);
    int position = 0;
    for (; !fDissGST->GetEof(); fDissGST->Next()) {
        DoProgress(++position, total);
        CheckAmount(booksStart);
        if (ShouldStop())
            return false;
    }
    return GetErrorCount() < 1;
}

void TCheckGSTDissections::CheckAmount(TDateTime aBooksStart)
{
    IDissGSTTable& gst = *fDissGST;
    if (gst.GetPeriod().Value() < aBooksStart.Value())
        return;
    if (!fDissect->FindKey(SourceKey(gst))) {
        AddOrphanError(gst);
        return;
    }
    const double source = fDissect->GetAmount();
    if (!fTransact->FindKey(TransactionKey(gst))) {
        AddError(47)->AppendToDescription(
            QStringLiteral("DissGST record does not have a corresponding Transact record:\r\n") +
            TransactionText(gst));
        return;
    }
    if (fTransact->GetGSTStatus() == gsInvoiceOnly)
        return;
    const int32_t count = gst.GetDissectCount();
    const QString controlText =
        DissGSTText(gst.GetGSTAccountID(), 0, gst.GetGSTPeriod(), gst.GetGSTTransNum(), count);
    if (!fDissect->FindKey(
            {gst.GetGSTAccountID(), 0, DateKey(gst.GetGSTPeriod()), gst.GetGSTTransNum(), count})) {
        const auto error = AddError(41);
        for (const QString& line :
             {QStringLiteral("GST Control Dissection Missing"),
              QStringLiteral("A dissection is marked for GST, however the GST control dissection "
                             "it is linked to in DissGST doesn't exist in Dissect"),
              QString(),
              QStringLiteral("Below is the GST Control dissection that couldn't be found in "
                             "DissGST:"),
              controlText, QString(), QStringLiteral("And here is the Source DissGST record:"),
              SourceText(gst)})
            error->AppendToDescription(line);
        return;
    }
    const double control = fDissect->GetAmount();
    const bool twoPlaces = gst.GetGSTRateID() == 0;
    const double gross = GSTComponentOfInclusive(twoPlaces, gst.GetRate(), source);
    const double claimable = PercentOfAmount(twoPlaces, gst.GetGSTClaimable(), gross);
    if (std::fabs(control + claimable) <= ControlTolerance)
        return;
    const auto error = AddError(46);
    for (const QString& line :
         {QStringLiteral("GST Control amount incorrect"), QString(),
          QStringLiteral("The GST control dissection amount does not match the claimable GST for "
                         "a dissection"),
          QStringLiteral("GST Gross Amount: ") + Money4(gross),
          QStringLiteral("Claimable GST: ") + Money4(claimable),
          QStringLiteral("GST Control Amount: ") + Money4(control),
          QStringLiteral("DissGST source dissection"), SourceText(gst), QString(),
          QStringLiteral("DissGST GST Control dissection:"), controlText})
        error->AppendToDescription(line);
}
