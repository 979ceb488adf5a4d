/*
 * Connects a walk over dissections and the removal of their payments to two stored routines. The
 * constructor of TTransDissections_D installs Next and DeletePayments as handlers on the two
 * interfaces it is given, which for the shared walker are both the walker itself. Next turns one
 * row into its output arguments per call, while the rows stay in Fsf between calls. Create and
 * Release share one walker through a user count, so two walks at once would share the same Fsf.
 */
#include "accounting/trading/PIteratePaidDissectionsP.h"

#include "database/access/MvStoredRoutineManager.h"

TTransDissections_D::TTransDissections_D(IIterateDissections& aIterateDissect,
                                         IDissectReadWrite& aDeletePaymentsToDissect)
{
    // The handlers capture this, so they must not be called once this object is gone.
    aIterateDissect.SetOnNextDissect(
        [this](const IDissectBase& AValue, bool AFirst, int16_t& AAcctID, int16_t& ASubAcctID,
               TDateTime& APeriod, int16_t& ATransNum, int16_t& ADissectCount, bool& ADissectExists,
               double& ADissectAmount, double& ASignedDissectAmount) {
            return Next(AValue, AFirst, AAcctID, ASubAcctID, APeriod, ATransNum, ADissectCount,
                        ADissectExists, ADissectAmount, ASignedDissectAmount);
        });
    aDeletePaymentsToDissect.SetOnDelete(
        [this](const IDissectBase& AValue) { return DeletePayments(AValue); });
}

TTransDissections_D::~TTransDissections_D() = default;

bool TTransDissections_D::Next(const IDissectBase& AValue, bool AFirst, int16_t& AAcctID,
                               int16_t& ASubAcctID, TDateTime& APeriod, int16_t& ATransNum,
                               int16_t& ADissectCount, bool& ADissectExists, double& ADissectAmount,
                               double& ASignedDissectAmount)
{
    TMvQuery& rows =
        StepRoutineRows(Fsf, AFirst, QStringLiteral("Fin_Trans_PaidDissectionsForInvoice"),
                        KeyValues(KeyOf(AValue)));
    if (rows.Eof()) {
        // Ends the walk and drops the rows; the reference rows must not be used after this.
        Fsf.reset();
        return false;
    }
    const auto field = [&rows](const char* aName) {
        return rows.FieldByName(QLatin1String(aName));
    };
    AAcctID = int16_t(field("Account ID").AsInteger());
    ASubAcctID = int16_t(field("SubAccount ID").AsInteger());
    APeriod = TDateTime::FromDateTime(field("ToPeriod").AsDateTime());
    ATransNum = int16_t(field("ToTransNum").AsInteger());
    ADissectCount = int16_t(field("ToDissectCount").AsInteger());
    ADissectExists = field("DissectExists").AsBoolean();
    ADissectAmount = field("DissectAmount").AsFloat();
    ASignedDissectAmount = field("SignedDissectAmount").AsFloat();
    return true;
}

bool TTransDissections_D::DeletePayments(const IDissectBase& AValue)
{
    // The dissect count goes in last, after the key values, because the values are handed over by
    // position.
    TMvStoredRoutineManager::Instance().DoProcedure(
        PaymentDatabase(), QStringLiteral("Fin_Trans_DeletePaymentsToInvoiceDissection"),
        KeyValues(KeyOf(AValue)) << int(AValue.GetDissectCount()), 0);
    return true;
}

namespace {

std::unique_ptr<TIteratePaidDissectionsForTrans>& SharedWalker()
{
    static std::unique_ptr<TIteratePaidDissectionsForTrans> walker;
    return walker;
}

} // namespace

// FOnDelete is declared before FDissectionsD, so it already exists when the new object calls
// SetOnDelete on this half-built walker.
TIteratePaidDissectionsForTrans::TIteratePaidDissectionsForTrans(TCreateKey)
    : FDissectionsD(std::make_unique<TTransDissections_D>(*this, *this))
{}

TIteratePaidDissectionsForTrans::~TIteratePaidDissectionsForTrans() = default;

TIteratePaidDissectionsForTrans& TIteratePaidDissectionsForTrans::Create()
{
    auto& walker = SharedWalker();
    if (!walker)
        walker = std::make_unique<TIteratePaidDissectionsForTrans>(TCreateKey());
    ++walker->FInstanceCount;
    return *walker;
}

void TIteratePaidDissectionsForTrans::Release()
{
    // Two calls to Create give a count of 2: the first Release leaves 1 and returns, the second
    // reaches 0 and frees.
    if (--FInstanceCount > 0)
        return;
    // Frees this object: nothing may touch it afterwards.
    SharedWalker().reset();
}
