/*
 * Holds up to two register products for the product form: fCur, loaded from the store and tied to
 * fCurProductID, and fNew, chosen but not saved. While fNew is set it goes before fCur, both in
 * what GetLinkedApvmaProduct shows and in what SaveApvmaLink does. The fill methods only return
 * values for the product row, and the store is changed in SaveApvmaLink alone.
 */
#include "crops/setup/CropProductApvmaLinkP.h"

#include "core/app/Qv.Service.Apvma.h"
#include "core/base/MvString.h"

TCropProductApvmaLink::TCropProductApvmaLink(std::shared_ptr<IApvmaService> aService,
                                             std::shared_ptr<IApvmaApi> aApi,
                                             std::shared_ptr<TApvmaUnitsService> aUnits)
    : fService(std::move(aService))
    , fApi(std::move(aApi))
    , fUnits(std::move(aUnits))
{}

TCropProductApvmaLink::~TCropProductApvmaLink() = default;

// A product that is not stored yet counts as unlinked even when its code is already filled in.
bool TCropProductApvmaLink::HasApvmaLink(const TApvmaLinkProduct& aProduct)
{
    return aProduct.ProductID != 0 && !aProduct.Inserting && !aProduct.ApvmaProductCode.isEmpty();
}

QString TCropProductApvmaLink::LinkCaption(const TApvmaLinkProduct& aProduct, bool aCreating) const
{
    if (!HasClient())
        return QString();
    if (HasApvmaLink(aProduct))
        return QStringLiteral("<a href=\"#\">Change APVMA Product</a>");
    if (aCreating)
        return QStringLiteral("<a href=\"#\">Create Product via APVMA</a>");
    return QStringLiteral("<a href=\"#\">Link APVMA Product</a>");
}

TApvmaProduct* TCropProductApvmaLink::GetLinkedApvmaProduct(const TApvmaLinkProduct& aProduct)
{
    if (fNew)
        return fNew.get();
    // Both the product and the code must match, so moving to another product or changing the code
    // loads again. A code without a stored product leaves fCur null, and the store is then asked
    // at each call.
    if (fCur && fCurProductID == aProduct.ProductID &&
        SameAsciiText(fCur->ProductCode, aProduct.ApvmaProductCode))
        return fCur.get();
    fCur = aProduct.ApvmaProductCode.isEmpty() ? nullptr
                                               : fService->GetProduct(aProduct.ApvmaProductCode);
    fCurProductID = aProduct.ProductID;
    return fCur.get();
}

void TCropProductApvmaLink::SetNewLinkedApvmaProduct(std::unique_ptr<TApvmaProduct> aProduct)
{
    fNew = std::move(aProduct);
}

// The message is written only when the answer is false.
bool TCropProductApvmaLink::ValidateApvmaProduct(const TApvmaProduct& aApvmaProduct,
                                                 const QString& aProductName,
                                                 QString& aMessage) const
{
    const QString linked = fService->GetLinkedQuorvelProductName(aApvmaProduct.ProductCode);
    if (linked.isEmpty() || SameAsciiText(linked, aProductName))
        return true;
    aMessage = QStringLiteral("%1 is already linked to Quorvel product %2")
                   .arg(aApvmaProduct.Name, linked);
    return false;
}

// Null gives an empty code, which clears the link, and an empty name. A 40-character register name
// keeps its first 32 characters.
TApvmaProductFill TCropProductApvmaLink::LinkFields(const TApvmaProduct* aLinked)
{
    TApvmaProductFill fill;
    if (aLinked) {
        fill.ApvmaProductCode = aLinked->ProductCode;
        fill.ProductName = aLinked->Name.left(ProductNameLength);
    }
    return fill;
}

TApvmaProductFill
TCropProductApvmaLink::FillFromApvmaProduct(const TApvmaProduct& aApvmaProduct) const
{
    TApvmaProductFill fill = LinkFields(&aApvmaProduct);
    const int type = TApvmaService::TryMapApvmaProductType(aApvmaProduct.ProductType);
    // A negative result means the type has no mapping; the field is then left alone.
    if (type >= 0)
        fill.ProductTypeID = type;
    TQvProductUnits units;
    if (!aApvmaProduct.ProductCode.isEmpty() && fApi && fUnits) {
        const TApvmaPackSizeList packSizes = fApi->GetProductPackSizes(aApvmaProduct.ProductCode);
        if (!packSizes.isEmpty())
            units = fUnits->TryGetProductUnits(packSizes);
    }
    // Ids below 1 count as not found. Purchase unit 5 with application unit 0 gives 5 for both
    // fields; purchase unit 0 leaves both absent, whatever the application unit is.
    if (units.PurchaseUnitId >= 1) {
        fill.PurchaseUnitID = units.PurchaseUnitId;
        fill.DefRateUnitID =
            units.ApplicationUnitId >= 1 ? units.ApplicationUnitId : units.PurchaseUnitId;
    }
    return fill;
}

void TCropProductApvmaLink::SaveApvmaLink(const TApvmaLinkProduct& aSaved)
{
    if (fNew) {
        fService->SaveProduct(*fNew);
        // Let go only after SaveProduct has returned, so an exception there keeps the choice.
        fNew.reset();
        return;
    }
    // Only a link that this save took from the product fCur was loaded for goes on to the removal.
    // With fCur loaded for product 12, saving product 15, or product 12 with its code unchanged,
    // ends here.
    if (!fCur || fCurProductID != aSaved.ProductID ||
        SameAsciiText(fCur->ProductCode, aSaved.ApvmaProductCode))
        return;
    // Another product may still name the code: its register product stays.
    if (fService->GetLinkedQuorvelProductName(fCur->ProductCode).isEmpty())
        fService->DeleteProduct(fCur->ProductCode);
    fCur.reset();
    fCurProductID = 0;
}
