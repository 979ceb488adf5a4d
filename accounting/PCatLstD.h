#pragma once

// All 1000 category slots in memory, indexed by code, filled from tables Category and CategSub
// and kept current by the category-changed signal.

#include "accounting/PCategP.h"
#include "accounting/PChangeOperationX.h"
#include "core/base/MvDateTime.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>

class TDbDatabase;
class TGST;
class TNewSignalClient;

// The slot's category with code 1000 is the transfer category.
constexpr TCategoryCode CategoryCodeCount = 1000;

class TCategoryList
{
public:
    using TCategoryChangeEvent = std::function<void(TChangeOperation AChange, TCategoryCode ACode,
                                                    const std::shared_ptr<TCategory>& ACategory)>;

    explicit TCategoryList(TDbDatabase* aDatabase);
    ~TCategoryList();

    // With a GST service, each category's GST values come from its second sub-category row,
    // the rate being the one in force in aGSTPeriod. False, after showing why, on a failure.
    bool FillList(TGST* aGST = nullptr, TDateTime aGSTPeriod = {});
    bool UpdateListItem(TCategoryCode ACode, TGST* aGST = nullptr, TDateTime aGSTPeriod = {});
    // Raises ECategoryCodeOutOfBounds for a code of 0 or above 1000.
    void UpdateCat(int ACode, int16_t AId, const QString& AName, TCategoryType AType,
                   TGroupSet AGroups, int32_t aGSTRateID, double aGSTRate, double AGstClaimable);
    void DeleteCat(TCategoryCode Code);
    bool GetCat(TCategoryCode Code, int16_t& AId, QString& AName, TCategoryType& AType,
                TGroupSet& AGroups) const;
    bool GetCatByID(int16_t AId, TCategoryCode& ACode, QString& AName, TCategoryType& AType,
                    TGroupSet& AGroups, int32_t& ARateID, double& aGSTRate,
                    double& AClaimable) const;
    TCategoryType GetCatTypeForID(int16_t AId, double AAmount) const;
    QString GetCatNameForID(int16_t AId) const;
    bool IDExists(int16_t AId) const;
    bool IsTransferCat(int16_t AId) const;
    int16_t CodeToID(TCategoryCode ACode) const;
    bool Exists(int ACode) const;
    TCategoryCode_WithNull IndexToCode(int AIndex) const;
    int Count() const { return fFilled ? CategoryCodeCount : 0; }
    void SetOnChange(TCategoryChangeEvent aValue) { FOnChange = std::move(aValue); }

private:
    const TCategory* Slot(int aCode) const;
    const TCategory* FindByID(int16_t AId) const;
    bool Fill(TGST* aGST, TDateTime aGSTPeriod, std::optional<TCategoryCode> aOnly);

    TDbDatabase* fDatabase;
    std::array<TCategory, CategoryCodeCount> fSlots;
    bool fFilled = false;
    TCategoryChangeEvent FOnChange;
    std::unique_ptr<TNewSignalClient> _CategoryChange;
};
