#pragma once

// A crop product's link to the national chemical register, as the product set-up keeps it: the
// register product loaded for the product shown (tied to that product), the one chosen in this
// edit and not saved yet, what the link label offers, the check that a register product is not
// linked to another crop product, and what a save stores or removes.

#include "core/app/Qv.Service.ApvmaI.h"
#include "core/app/Qv.Service.ApvmaProductUnits.h"

#include <cstdint>
#include <memory>
#include <optional>

// The product row as the link sees it.
struct TApvmaLinkProduct
{
    // 0 for a product not stored yet.
    int32_t ProductID = 0;
    bool Inserting = false;
    QString ApvmaProductCode;
    QString ProductName;
};

// What a register product puts on the product row; an absent value leaves the field alone.
struct TApvmaProductFill
{
    QString ApvmaProductCode;
    QString ProductName;
    std::optional<int32_t> ProductTypeID;
    std::optional<int32_t> PurchaseUnitID;
    std::optional<int32_t> DefRateUnitID;
};

// The product name's field holds this many characters; longer register names are cut.
inline constexpr int ProductNameLength = 32;

class TCropProductApvmaLink
{
public:
    // Without a register client the set-up offers no link at all.
    TCropProductApvmaLink(std::shared_ptr<IApvmaService> aService, std::shared_ptr<IApvmaApi> aApi,
                          std::shared_ptr<TApvmaUnitsService> aUnits);
    ~TCropProductApvmaLink();

    bool HasClient() const { return fApi != nullptr; }
    const std::shared_ptr<IApvmaApi>& Api() const { return fApi; }

    static bool HasApvmaLink(const TApvmaLinkProduct& aProduct);
    // The link label's caption; empty when no label is shown.
    QString LinkCaption(const TApvmaLinkProduct& aProduct, bool aCreating) const;

    // The new register product, else the one loaded for this product and code, else the stored
    // one of the product's code, loaded and kept; none when there is none.
    TApvmaProduct* GetLinkedApvmaProduct(const TApvmaLinkProduct& aProduct);
    TApvmaProduct* NewLinkedApvmaProduct() const { return fNew.get(); }
    TApvmaProduct* CurLinkedApvmaProduct() const { return fCur.get(); }
    void SetNewLinkedApvmaProduct(std::unique_ptr<TApvmaProduct> aProduct);

    // Valid when no crop product, or only the product being edited (any letter case), is
    // linked to the register product's code.
    bool ValidateApvmaProduct(const TApvmaProduct& aApvmaProduct, const QString& aProductName,
                              QString& aMessage) const;

    // A new product from a register product: its code, name, mapped type and pack-size units.
    TApvmaProductFill FillFromApvmaProduct(const TApvmaProduct& aApvmaProduct) const;
    // Linking an existing product: the code and name of the linked register product, or the
    // code cleared after an unlink; type and units stay.
    static TApvmaProductFill LinkFields(const TApvmaProduct* aLinked);

    // Run inside the product's save, after the product row was written: stores a new register
    // product, or removes the stored one whose link this save removed from the product it was
    // loaded for, when no other product still names its code.
    void SaveApvmaLink(const TApvmaLinkProduct& aSaved);
    // A cancel or a move to another product.
    void DropNew() { fNew.reset(); }

private:
    std::shared_ptr<IApvmaService> fService;
    std::shared_ptr<IApvmaApi> fApi;
    std::shared_ptr<TApvmaUnitsService> fUnits;
    std::unique_ptr<TApvmaProduct> fCur;
    // The product fCur was loaded for.
    int32_t fCurProductID = 0;
    std::unique_ptr<TApvmaProduct> fNew;
};
