/*
 * Runs a check's body and holds what it finds. Execute resets the state and calls ExecuteInternal,
 * whose findings arrive through AddError and which asks ShouldStop whether to go on. fErrors and
 * fPlaces run side by side, one place for each error, so both are filled, cleared and reordered
 * together. WalkInAnyOrder lets a body read its records in a cheaper order and has OrderErrors
 * restore the index's order afterwards.
 */
#include "upgrade/checks/Qv.Check.IntegrityCheck.h"

#include "core/base/RtlExcept.h"
#include "upgrade/checks/Qv.Check.IntegrityError.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <numeric>

TIntegrityCheck::TIntegrityCheck(std::shared_ptr<IIntegrityErrorRegister> aErrorRegister)
    : fErrorRegister(std::move(aErrorRegister))
{}

TIntegrityCheck::~TIntegrityCheck() = default;

std::shared_ptr<IIntegrityError> TIntegrityCheck::GetError(int aIndex)
{
    if (aIndex < 0 || aIndex >= GetErrorCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(aIndex));
    return fErrors[size_t(aIndex)];
}

void TIntegrityCheck::Clear()
{
    fFinished = false;
    fErrors.clear();
    fPlaces.clear();
}

bool TIntegrityCheck::Execute(bool aStopOnError)
{
    fStopOnError = aStopOnError;
    fFinished = false;
    fErrors.clear();
    fPlaces.clear();
    fPlace = 0;
    bool result = false;
    try {
        result = ExecuteInternal();
    } catch (const std::exception& e) {
        // The findings made before the exception stay in the list; 999 goes after them, and the
        // result is false whatever aStopOnError says.
        const auto error = AddError(999);
        error->AppendToDescription(QStringLiteral("Unhandled Exception - %1").arg(GetName()));
        error->AppendToDescription(QString::fromUtf8(e.what()));
        result = false;
    } catch (...) {
        fFinished = !GetTerminate();
        throw;
    }
    fFinished = !GetTerminate();
    return result;
}

void TIntegrityCheck::DoProgress(int aCurrent, int aTotal)
{
    // Of 250 records counted from 1 the callback hears of 100, 200 and 250.
    if ((aCurrent % 100 == 0 || aCurrent >= aTotal) && fCallback)
        fCallback(*this, aCurrent, aTotal);
}

std::shared_ptr<IIntegrityErrorBuilder> TIntegrityCheck::AddError(int aErrorCode)
{
    auto error = std::make_shared<TIntegrityError>(fErrorRegister);
    error->SetErrorCode(aErrorCode);
    fErrors.push_back(error);
    fPlaces.push_back(fPlace);
    return error;
}

bool TIntegrityCheck::ShouldStop()
{
    return (GetErrorCount() > 0 && fStopOnError) || GetTerminate();
}

bool TIntegrityCheck::WalkInAnyOrder(bool aCheaper, const std::function<bool(bool)>& aWalk,
                                     const TErrorPositions& aPositions)
{
    // A run that ends at its first error has nothing to sort afterwards, so it must walk in order
    // from the beginning.
    if (!aCheaper || fStopOnError)
        return aWalk(true);
    bool result = false;
    try {
        result = aWalk(false);
    } catch (const std::exception&) {
        // What the cheaper walk found is dropped, or the second walk would list it twice.
        fErrors.clear();
        fPlaces.clear();
        fPlace = 0;
        return aWalk(true);
    }
    OrderErrors(aPositions);
    return result;
}

void TIntegrityCheck::OrderErrors(const TErrorPositions& aPositions)
{
    std::vector<qint64> places = fPlaces;
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    // With a single place the order found already stands, and the positions need not be asked for.
    if (places.size() < 2)
        return;
    const std::unordered_map<qint64, qint64> positions = aPositions(places);
    // A record gone from the index since it was read goes last.
    const auto position = [&positions](qint64 aPlace) {
        const auto found = positions.find(aPlace);
        return found == positions.end() ? std::numeric_limits<qint64>::max() : found->second;
    };
    std::vector<size_t> order(fErrors.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Stability keeps each record's errors in the order found: places 7, 3, 7 at positions 2, 1, 2
    // give the order 1, 0, 2.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return position(fPlaces[a]) < position(fPlaces[b]);
    });
    std::vector<std::shared_ptr<IIntegrityError>> errors;
    std::vector<qint64> errorPlaces;
    errors.reserve(order.size());
    errorPlaces.reserve(order.size());
    for (const size_t i : order) {
        errors.push_back(fErrors[i]);
        errorPlaces.push_back(fPlaces[i]);
    }
    fErrors = std::move(errors);
    fPlaces = std::move(errorPlaces);
}
