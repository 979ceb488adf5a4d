/*
 * Loads the category table into a fixed array, where code n sits at index n - 1, and answers
 * lookups by code or by id from memory. Full and single-code loads share Fill, which hands its
 * rows to UpdateCat, the method that change signals also use. An empty name marks a slot as
 * unused, and both lookup helpers, Slot and FindByID, go by it. Until FillList has run, Count is 0
 * and IndexToCode answers 0.
 */
#include "accounting/PCatLstD.h"

#include "accounting/PGSTP.h"
#include "core/base/MvLegacyAssert.h"
#include "core/base/PExceptX.h"
#include "core/log/Qv.ExceptionHandlers.h"
#include "core/signals/mvSignalClient.h"
#include "platform/db/DbQuery.h"

TCategoryList::TCategoryList(TDbDatabase* aDatabase)
    : fDatabase(aDatabase)
    , _CategoryChange(std::make_unique<TNewSignalClient>())
{
    _CategoryChange->RegisterKey(QStringLiteral("v4CC"));
    _CategoryChange->RegisterKey(QStringLiteral("rCC"));
    _CategoryChange->SetOnSignalChange([this](TNewSignalClient*, const QString&,
                                              const QString& letter, int32_t code,
                                              const TObjectPtr& object) {
        // Null when the signal carries no object or one of another class; an update then changes
        // no slot, though the listener is still called.
        const auto category = std::dynamic_pointer_cast<TCategory>(object);
        const TChangeOperation change = ChangeOperationFromLetter(letter);
        try {
            switch (change) {
            case coUpdate:
                if (category)
                    UpdateCat(code, category->ciID, category->ciName, category->ciType,
                              category->ciGroups, category->ciGSTRateID, category->ciGSTRate,
                              category->ciGSTClaimable);
                break;
            case coDelete:
                DeleteCat(TCategoryCode(code));
                break;
            // The signal names a single code, so these two reread the whole table instead of
            // patching one slot.
            case coMove:
            case coMerge:
                FillList();
                break;
            default:
                // The letter A passes without touching the slots; another letter that ends up here
                // is reported as invalid.
                if (letter != QStringLiteral("A"))
                    LegacyAssertFailed(QStringLiteral("Invalid category change parameter"));
            }
        } catch (const std::exception& e) {
            // Handled here so that an exception, such as UpdateCat's for a code out of range, does
            // not leave the signal callback and the listener below still runs.
            TQvExceptionHandlers::HandleException(e);
        }
        // Called last, so a listener that queries the list finds the change already applied.
        if (FOnChange)
            FOnChange(change, TCategoryCode(code), category);
    });
}

// Defined here because the header only forward-declares TNewSignalClient, and unique_ptr needs the
// complete type to delete it.
TCategoryList::~TCategoryList() = default;

bool TCategoryList::FillList(TGST* aGST, TDateTime aGSTPeriod)
{
    // Fill writes only the slots whose codes it finds, so without this wipe categories gone from
    // the table would linger.
    fSlots.fill(TCategory());
    fFilled = true;
    return Fill(aGST, aGSTPeriod, std::nullopt);
}

bool TCategoryList::UpdateListItem(TCategoryCode ACode, TGST* aGST, TDateTime aGSTPeriod)
{
    // The slot is not cleared beforehand: a code without a row gives false and the slot keeps its
    // earlier values.
    return Fill(aGST, aGSTPeriod, ACode);
}

bool TCategoryList::Fill(TGST* aGST, TDateTime aGSTPeriod, std::optional<TCategoryCode> aOnly)
{
    try {
        TDbQuery categories(fDatabase);
        categories.SetSQL(
            QStringLiteral("SELECT \"Category ID\", \"Category Code\", \"Category Type\", "
                           "\"Category Group\" FROM \"Category\"") +
            (aOnly ? QStringLiteral(" WHERE \"Category Code\" = :code") : QString()) +
            QStringLiteral(" ORDER BY \"Category ID\""));
        if (aOnly)
            categories.ParamByName(QStringLiteral("code")).Value = int(*aOnly);
        categories.Open();
        // Only a single-code load treats no rows as a failure; a full load of an empty table
        // returns true.
        if (aOnly && categories.Eof())
            return false;
        TDbQuery subs(fDatabase);
        // One query object serves all categories, with just its id parameter changing between
        // runs. The order by code matters, as the loop tells the two rows apart by position alone.
        subs.SetSQL(
            QStringLiteral("SELECT \"SubCategory Name\", \"GST Rate ID\", \"GST Claimable\" "
                           "FROM \"CategSub\" WHERE \"SubCategory Parent\" = :id "
                           "ORDER BY \"SubCategory Code\" LIMIT 2"));
        for (; !categories.Eof(); categories.Next()) {
            const int id = categories.Fields(0).AsInteger();
            subs.Close();
            subs.ParamByName(QStringLiteral("id")).Value = id;
            subs.Open();
            // The first row is the category's heading: its name. The second holds its GST.
            const QString name = subs.Eof() ? QString() : subs.Fields(0).AsString();
            int32_t rateID = -1;
            double rate = 0;
            double claimable = 0;
            // A category without sub-category rows is already at the end and is not advanced. One
            // with a single row reaches the end here and keeps the defaults -1, 0 and 0.
            if (!subs.Eof())
                subs.Next();
            // aGST is tested before the call through it. Without a service, or with a null or
            // invalid rate id, the claimable value stays 0 too.
            if (!subs.Eof() && aGST && !subs.Fields(1).IsNull() &&
                aGST->ValidRateID(int16_t(subs.Fields(1).AsInteger()))) {
                rateID = subs.Fields(1).AsInteger();
                claimable = subs.Fields(2).AsFloat();
                rate = aGST->GSTRateForID(int16_t(rateID), aGSTPeriod);
            }
            // An exception from here ends the load through the catch below: slots already written
            // stay, and the result is false.
            UpdateCat(categories.Fields(1).AsInteger(), int16_t(id), name,
                      TCategoryType(categories.Fields(2).AsInteger()),
                      TGroupSet::FromBits(uint32_t(categories.Fields(3).AsInteger())), rateID, rate,
                      claimable);
        }
        return true;
    } catch (const std::exception& e) {
        TQvExceptionHandlers::HandleException(e);
        return false;
    }
}

void TCategoryList::UpdateCat(int ACode, int16_t AId, const QString& AName, TCategoryType AType,
                              TGroupSet AGroups, int32_t aGSTRateID, double aGSTRate,
                              double AGstClaimable)
{
    // Checked on the int, before the cast to TCategoryCode and before a slot is touched. Code 1
    // goes to index 0, code 1000 to index 999.
    if (ACode < 1 || ACode > CategoryCodeCount)
        throw ECategoryCodeOutOfBounds(
            QStringLiteral("Category code %1 has been found but is out of bounds.\nPlease call "
                           "technical support")
                .arg(ACode));
    TCategory& slot = fSlots[size_t(ACode - 1)];
    slot.ciID = AId;
    slot.ciCode = TCategoryCode(ACode);
    slot.ciName = AName;
    slot.ciType = AType;
    slot.ciGroups = AGroups;
    slot.ciGSTRateID = aGSTRateID;
    slot.ciGSTRate = aGSTRate;
    slot.ciGSTClaimable = AGstClaimable;
}

void TCategoryList::DeleteCat(TCategoryCode Code)
{
    // Clearing the name is enough to hide the slot from Slot and FindByID; the id stays, so
    // CodeToID still returns it.
    if (Code >= 1 && Code <= CategoryCodeCount)
        fSlots[size_t(Code - 1)].ciName.clear();
}

const TCategory* TCategoryList::Slot(int aCode) const
{
    if (aCode < 1 || aCode > CategoryCodeCount || fSlots[size_t(aCode - 1)].ciName.isEmpty())
        return nullptr;
    return &fSlots[size_t(aCode - 1)];
}

const TCategory* TCategoryList::FindByID(int16_t AId) const
{
    if (AId <= 0)
        return nullptr;
    // The array is ordered by code, not id, hence the linear search. It stops at the first slot
    // with the id and answers null if that slot's name is empty.
    for (const TCategory& slot : fSlots)
        if (slot.ciID == AId)
            return slot.ciName.isEmpty() ? nullptr : &slot;
    return nullptr;
}

bool TCategoryList::GetCat(TCategoryCode Code, int16_t& AId, QString& AName, TCategoryType& AType,
                           TGroupSet& AGroups) const
{
    // Reset before the lookup, so a miss leaves these defaults rather than the caller's old
    // values.
    AId = 0;
    AName.clear();
    AType = ctRevenue;
    AGroups = {};
    const TCategory* slot = Slot(Code);
    if (!slot)
        return false;
    AId = slot->ciID;
    AName = slot->ciName;
    AType = slot->ciType;
    AGroups = slot->ciGroups;
    return true;
}

bool TCategoryList::GetCatByID(int16_t AId, TCategoryCode& ACode, QString& AName,
                               TCategoryType& AType, TGroupSet& AGroups, int32_t& ARateID,
                               double& aGSTRate, double& AClaimable) const
{
    ACode = 0;
    AName.clear();
    AType = ctRevenue;
    AGroups = {};
    ARateID = -1;
    aGSTRate = 0;
    // Tells a missing category from a loaded one without GST, for which Fill stores 0.
    AClaimable = -1.0;
    const TCategory* slot = FindByID(AId);
    if (!slot)
        return false;
    ACode = slot->ciCode;
    AName = slot->ciName;
    AType = slot->ciType;
    AGroups = slot->ciGroups;
    ARateID = slot->ciGSTRateID;
    aGSTRate = slot->ciGSTRate;
    AClaimable = slot->ciGSTClaimable;
    return true;
}

TCategoryType TCategoryList::GetCatTypeForID(int16_t AId, double AAmount) const
{
    const TCategory* slot = FindByID(AId);
    if (!slot)
        return ctRevenue;
    // The transfer category takes its type from the sign of the amount: -50 gives ctExpense, while
    // 0 and 50 give ctRevenue.
    if (slot->ciCode == CategoryCodeCount)
        return AAmount < 0 ? ctExpense : ctRevenue;
    return slot->ciType;
}

QString TCategoryList::GetCatNameForID(int16_t AId) const
{
    const TCategory* slot = FindByID(AId);
    return slot ? slot->ciName : QString();
}

bool TCategoryList::IDExists(int16_t AId) const
{
    return FindByID(AId) != nullptr;
}

bool TCategoryList::IsTransferCat(int16_t AId) const
{
    return AId == fSlots[CategoryCodeCount - 1].ciID;
}

int16_t TCategoryList::CodeToID(TCategoryCode ACode) const
{
    return ACode >= 1 && ACode <= CategoryCodeCount ? fSlots[size_t(ACode - 1)].ciID : 0;
}

bool TCategoryList::Exists(int ACode) const
{
    return Slot(ACode) != nullptr;
}

TCategoryCode_WithNull TCategoryList::IndexToCode(int AIndex) const
{
    // Index 0 is code 1 and index 999 is code 1000; 0 means no code.
    return AIndex >= 0 && AIndex < Count() ? TCategoryCode_WithNull(AIndex + 1) : 0;
}
