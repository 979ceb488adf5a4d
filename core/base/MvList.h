#pragma once

// The older list classes: an owning list of objects, and lists of integers and of doubles. Each
// list owns what it holds, and each has an event that ForEach calls with every element.

#include "core/base/RtlExcept.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

[[noreturn]] void RaiseListIndexError(qsizetype index);

// Owns its objects; an item may be empty (null).
template <class T> class TListCollection
{
public:
    // Below 0, 0 or above 0 as Item1 sorts before, with or after Item2.
    using TListSortCompare = std::function<int(const T* Item1, const T* Item2)>;
    using TOnGetItem = std::function<void(T* item)>;

    virtual ~TListCollection() = default;

    qsizetype Count() const { return static_cast<qsizetype>(FItems.size()); }
    T* Items(qsizetype index) const { return FItems.at(Checked(index)).get(); }

    qsizetype Add(std::unique_ptr<T> item)
    {
        FItems.push_back(std::move(item));
        return Count() - 1;
    }
    void Insert(qsizetype index, std::unique_ptr<T> item)
    {
        if (index != Count())
            Checked(index);
        FItems.insert(FItems.begin() + index, std::move(item));
    }
    // Frees the item.
    void Delete(qsizetype index) { FItems.erase(FItems.begin() + Checked(index)); }
    // Frees the item and returns the index it had, or -1 when the list does not hold it.
    qsizetype Remove(const T* item)
    {
        for (qsizetype i = 0; i < Count(); ++i)
            if (FItems[i].get() == item) {
                Delete(i);
                return i;
            }
        return -1;
    }

    // Frees the items in index order, then empties the list.
    virtual void Clear()
    {
        for (auto& item : FItems)
            item.reset();
        FItems.clear();
    }

    void ForEach() const
    {
        if (!FOnGetItem)
            return;
        for (const auto& item : FItems)
            FOnGetItem(item.get());
    }

    // Quicksort: the order of equal items is not kept.
    void Sort(const TListSortCompare& Compare)
    {
        if (!FItems.empty())
            QuickSort(0, Count() - 1, Compare);
    }

    const TOnGetItem& OnGetItem() const { return FOnGetItem; }
    void SetOnGetItem(TOnGetItem handler) { FOnGetItem = std::move(handler); }

private:
    std::vector<std::unique_ptr<T>> FItems;
    TOnGetItem FOnGetItem;

    qsizetype Checked(qsizetype index) const
    {
        if (index < 0 || index >= Count())
            RaiseListIndexError(index);
        return index;
    }

    void QuickSort(qsizetype low, qsizetype high, const TListSortCompare& Compare)
    {
        qsizetype left;
        do {
            left = low;
            qsizetype right = high;
            const T* pivot = FItems[(low + high) / 2].get();
            do {
                while (Compare(FItems[left].get(), pivot) < 0)
                    ++left;
                while (Compare(FItems[right].get(), pivot) > 0)
                    --right;
                if (left <= right) {
                    std::swap(FItems[left], FItems[right]);
                    ++left;
                    --right;
                }
            } while (left <= right);
            if (low < right)
                QuickSort(low, right, Compare);
            low = left;
        } while (left < high);
    }
};

class TListInteger
{
public:
    using TOnGetIntegerEvent = std::function<void(int32_t ALongint)>;

    virtual ~TListInteger() = default;

    qsizetype Count() const { return static_cast<qsizetype>(FCells.size()); }
    // Returns the index of the new cell.
    virtual qsizetype Add(int32_t AValue);
    // Raises EListError for an index outside the list.
    virtual int32_t Value(qsizetype AIndex) const;
    bool Exists(int32_t AValue) const;
    void Delete(qsizetype AIndex);
    void ForEach() const;
    virtual void Clear();

    const TOnGetIntegerEvent& OnGetInteger() const { return FOnGetInteger; }
    void SetOnGetInteger(TOnGetIntegerEvent handler) { FOnGetInteger = std::move(handler); }

private:
    std::vector<int32_t> FCells;
    TOnGetIntegerEvent FOnGetInteger;
};

// Conversion factors by id: a slot may be empty, and an empty or missing slot reads as 1.0,
// the neutral factor.
class TListFloat
{
public:
    using TOnGetFloatEvent = std::function<void(double AFloat)>;

    virtual ~TListFloat() = default;

    qsizetype Count() const { return static_cast<qsizetype>(FCells.size()); }
    bool IsEmptySlot(qsizetype AIndex) const;
    // 1.0 for an empty slot and an index outside the list; never raises.
    virtual double GetValue(qsizetype AIndex) const;
    double Value(qsizetype AIndex) const { return GetValue(AIndex); }
    // Returns the index of the new cell.
    virtual qsizetype Add(double AValue);
    // Places AValue at AIndex: empty slots fill the list up to it, an empty slot there is
    // replaced, a slot with a value is pushed one place up.
    void InsertAt(qsizetype AIndex, double AValue);
    void Delete(qsizetype AIndex);
    // Calls the event with the value of every cell in index order; empty slots are passed over.
    void ForEach() const;
    virtual void Clear();

    const TOnGetFloatEvent& OnGetFloat() const { return FOnGetFloat; }
    void SetOnGetFloat(TOnGetFloatEvent handler) { FOnGetFloat = std::move(handler); }

private:
    std::vector<std::optional<double>> FCells;
    TOnGetFloatEvent FOnGetFloat;
};
