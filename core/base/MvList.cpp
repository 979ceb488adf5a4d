#include "core/base/MvList.h"

#include <algorithm>

void RaiseListIndexError(qsizetype index)
{
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

qsizetype TListInteger::Add(int32_t AValue)
{
    FCells.push_back(AValue);
    return Count() - 1;
}

int32_t TListInteger::Value(qsizetype AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        RaiseListIndexError(AIndex);
    return FCells[AIndex];
}

bool TListInteger::Exists(int32_t AValue) const
{
    return std::find(FCells.begin(), FCells.end(), AValue) != FCells.end();
}

void TListInteger::Delete(qsizetype AIndex)
{
    if (AIndex < 0 || AIndex >= Count())
        RaiseListIndexError(AIndex);
    FCells.erase(FCells.begin() + AIndex);
}

void TListInteger::ForEach() const
{
    if (!FOnGetInteger)
        return;
    for (const int32_t value : FCells)
        FOnGetInteger(value);
}

void TListInteger::Clear()
{
    FCells.clear();
}

bool TListFloat::IsEmptySlot(qsizetype AIndex) const
{
    return AIndex >= 0 && AIndex < Count() && !FCells[AIndex].has_value();
}

double TListFloat::GetValue(qsizetype AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        return 1.0;
    return FCells[AIndex].value_or(1.0);
}

qsizetype TListFloat::Add(double AValue)
{
    FCells.emplace_back(AValue);
    return Count() - 1;
}

void TListFloat::InsertAt(qsizetype AIndex, double AValue)
{
    if (AIndex < 0)
        RaiseListIndexError(AIndex);
    while (Count() < AIndex)
        FCells.emplace_back(std::nullopt);
    if (AIndex < Count() && !FCells[AIndex].has_value())
        FCells.erase(FCells.begin() + AIndex);
    FCells.insert(FCells.begin() + AIndex, AValue);
}

void TListFloat::Delete(qsizetype AIndex)
{
    if (AIndex < 0 || AIndex >= Count())
        RaiseListIndexError(AIndex);
    FCells.erase(FCells.begin() + AIndex);
}

void TListFloat::ForEach() const
{
    if (!FOnGetFloat)
        return;
    for (const auto& cell : FCells)
        if (cell)
            FOnGetFloat(*cell);
}

void TListFloat::Clear()
{
    FCells.clear();
}
