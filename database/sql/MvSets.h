#pragma once

// Small sorted containers for selections of ids and objects, and the helpers that write dates
// into SQL text.

#include "core/base/MvDateTime.h"
#include "core/base/MvExcept.h"
#include "core/base/RtlExcept.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// A strictly ascending set of 32-bit integers.
class TmvIntegerSet
{
public:
    TmvIntegerSet();
    TmvIntegerSet(int32_t aLow, int32_t aHigh);

    bool Add(int32_t aValue);
    void Add(const TmvIntegerSet* aOther);
    bool Delete(int32_t aValue);
    bool Exists(int32_t aValue) const;
    void Clear() { fCounter = 0; }

    void Assign(const TmvIntegerSet& aOther);
    // Each line must be a whole number; anything else raises EConvertError.
    void Assign(const QStringList& aList);
    void Assign(const std::vector<int32_t>& aValues);

    std::unique_ptr<TmvIntegerSet> Clone() const;
    std::vector<int32_t> AsArray() const;
    QString AsList(const QString& aSeparator) const;

    int32_t getItem(int aIndex) const;
    int32_t operator[](int aIndex) const { return getItem(aIndex); }
    int Count() const { return fCounter; }
    int Capacity() const { return fSize; }

    bool Contains(const TmvIntegerSet* aOther) const;
    bool Equal(const TmvIntegerSet* aOther) const;
    std::unique_ptr<TmvIntegerSet> Difference(const TmvIntegerSet* aOther) const;
    std::unique_ptr<TmvIntegerSet> Intersect(const TmvIntegerSet* aOther) const;
    bool Intersected(const TmvIntegerSet* aOther) const;

private:
    bool Search(int32_t aValue, int& aPos) const;
    void InsertAt(int aPos, int32_t aValue);
    void Reserve(int aCount);

    std::vector<int32_t> fMemory;
    int fSize = 0;
    int fCounter = 0;
};

// A set of objects kept ascending by a compare function (or by address without one). An owning
// set deletes its objects when they leave it.
template <class T> class TObjectSet
{
public:
    using TCompareFunct = std::function<int(const T*, const T*)>;

    explicit TObjectSet(bool aOwnObjects = false)
        : fOwnObjects(aOwnObjects)
    {
        fMemory.resize(16);
        fSize = 16;
    }
    virtual ~TObjectSet() { Clear(); }
    TObjectSet(const TObjectSet&) = delete;
    TObjectSet& operator=(const TObjectSet&) = delete;

    virtual bool Search(const T* aObject, int& aPos) const
    {
        int low = 0;
        int high = fCounter - 1;
        bool found = false;
        while (high >= low) {
            const int middle = (low + high) / 2;
            const int cmp = Compare(fMemory[middle], aObject);
            if (cmp < 0) {
                low = middle + 1;
            } else {
                high = middle - 1;
                if (cmp == 0) {
                    low = middle;
                    found = true;
                }
            }
        }
        aPos = low;
        return found;
    }

    virtual bool Add(T* aObject)
    {
        int pos = 0;
        if (Search(aObject, pos))
            return false;
        if (fCounter == fSize) {
            fSize += 16;
            fMemory.resize(fSize);
        }
        for (int i = fCounter; i > pos; --i)
            fMemory[i] = fMemory[i - 1];
        fMemory[pos] = aObject;
        ++fCounter;
        return true;
    }

    bool Delete(T* aObject)
    {
        int pos = 0;
        if (!Search(aObject, pos))
            return false;
        T* victim = fMemory[pos];
        for (int i = pos; i < fCounter - 1; ++i)
            fMemory[i] = fMemory[i + 1];
        --fCounter;
        Release(victim);
        return true;
    }

    bool Exists(const T* aObject) const
    {
        int pos = 0;
        return Search(aObject, pos);
    }

    void Clear()
    {
        for (int i = 0; i < fCounter; ++i)
            Release(fMemory[i]);
        fCounter = 0;
    }

    T* getItem(int aIndex) const
    {
        if (aIndex < 0 || aIndex >= fCounter)
            throw EMvException(QStringLiteral("index out of range"));
        return fMemory[aIndex];
    }
    T* operator[](int aIndex) const { return getItem(aIndex); }
    int Count() const { return fCounter; }

    const TCompareFunct& CompareFunc() const { return fCompareFunc; }
    void SetCompareFunc(TCompareFunct aFunc)
    {
        fCompareFunc = std::move(aFunc);
        if (fCounter > 0 && fCompareFunc)
            Sort();
    }

    // Re-inserts every object under the current order. When the new order throws or finds
    // objects equal, the set keeps its previous order rather than losing entries.
    void Sort()
    {
        std::vector<T*> oldMemory = fMemory;
        const int oldCounter = fCounter;
        const int oldSize = fSize;
        fMemory.assign(oldSize, nullptr);
        fCounter = 0;
        bool complete = true;
        try {
            for (int i = 0; i < oldCounter; ++i)
                Add(oldMemory[i]);
            complete = fCounter == oldCounter;
        } catch (...) {
            complete = false;
        }
        if (!complete) {
            fMemory = std::move(oldMemory);
            fCounter = oldCounter;
            fSize = oldSize;
        }
    }

private:
    int Compare(const T* aLeft, const T* aRight) const
    {
        if (fCompareFunc)
            return fCompareFunc(aLeft, aRight);
        return std::less<const T*>()(aLeft, aRight) ? -1 : (aLeft == aRight ? 0 : 1);
    }
    void Release(T* aObject)
    {
        if (fOwnObjects)
            std::unique_ptr<T> reaper(aObject);
    }

    std::vector<T*> fMemory;
    int fSize = 0;
    int fCounter = 0;
    bool fOwnObjects = false;
    TCompareFunct fCompareFunc;
};

// SQL date texts. The texts are parsed by the database server, so their separators are fixed
// and never taken from the user's locale.
QString SqlTimestampLiteralWithTimeFormat(int aPrecision, TDateTime aDate);
QString SqlTimestampLiteral(bool aWithTime, TDateTime aDate);
QString SqlTimestampCondition(bool aWithTime, TDateTime aDate);
QString SqlTimestampAssignment(bool aWithTime, TDateTime aDate);
QString SqlOnDayCondition(const QString& aColumnName, TDateTime aDate);
QString SqlOnOrAfterDayCondition(const QString& aColumnName, TDateTime aDate);
QString SqlOnOrBeforeDayCondition(const QString& aColumnName, TDateTime aDate);
// A query parameter: the date and time, or null for a date of 0 or less.
QVariant VarDateOrNull(TDateTime aDate);
