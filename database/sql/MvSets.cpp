/*
 * Keeps sets of 32-bit integers as a sorted array without duplicates, and builds SQL text for
 * timestamps. Of the fSize slots in fMemory the first fCounter are in use. Single additions and
 * removals go through Search, whose binary search depends on the order that InsertAt preserves.
 * The set operations take pointers and give null a defined meaning, and those that make a new set
 * hand its ownership to the caller. In the functions that can write NULL, a date of zero or below
 * stands for no date.
 */
#include "database/sql/MvSets.h"

#include <algorithm>
#include <cmath>

TmvIntegerSet::TmvIntegerSet()
{
    Reserve(16);
}

TmvIntegerSet::TmvIntegerSet(int32_t aLow, int32_t aHigh)
{
    // The count is taken in 64 bits because the distance between two int32 values can exceed 32
    // bits. A high end below the low one gives an empty set.
    const int64_t count = aHigh >= aLow ? int64_t(aHigh) - aLow + 1 : 0;
    // Rounds up to a multiple of four with at least one slot to spare: 5 to 14 is 10 values and
    // gives 10 / 4 * 4 + 4 = 12 slots.
    Reserve(int(count / 4 * 4 + 4));
    // The 64-bit counter can pass the largest int32, where a 32-bit one would overflow. The values
    // come in rising order, so they are stored without a search.
    for (int64_t v = aLow; v <= aHigh; ++v)
        fMemory[fCounter++] = int32_t(v);
}

// Sets the number of slots and keeps the values already stored. The new count must not be below
// fCounter.
void TmvIntegerSet::Reserve(int aCount)
{
    fSize = aCount;
    fMemory.resize(size_t(aCount));
}

// Finds the value, or the place where it belongs. In {2, 5, 9}, 5 gives true and position 1; 6
// gives false and position 2, just before the 9. An empty set gives false and position 0.
bool TmvIntegerSet::Search(int32_t aValue, int& aPos) const
{
    int low = 0;
    int high = fCounter - 1;
    bool found = false;
    while (high >= low) {
        const int middle = (low + high) / 2;
        if (fMemory[middle] < aValue) {
            low = middle + 1;
        } else {
            high = middle - 1;
            if (fMemory[middle] == aValue) {
                // With low at the hit and high one below it the loop ends, so aPos is the position
                // of the value itself.
                low = middle;
                found = true;
            }
        }
    }
    aPos = low;
    return found;
}

void TmvIntegerSet::InsertAt(int aPos, int32_t aValue)
{
    // The shift below writes one slot past the last value, so a full array has to grow first.
    if (fCounter == fSize)
        Reserve(fSize + 16);
    // Copies from the back because the ranges overlap; from the front, each value would overwrite
    // the next before it was moved. The position must come from Search, or the order is lost.
    std::copy_backward(fMemory.begin() + aPos, fMemory.begin() + fCounter,
                       fMemory.begin() + fCounter + 1);
    fMemory[aPos] = aValue;
    ++fCounter;
}

bool TmvIntegerSet::Add(int32_t aValue)
{
    int pos = 0;
    if (Search(aValue, pos))
        return false;
    InsertAt(pos, aValue);
    return true;
}

void TmvIntegerSet::Add(const TmvIntegerSet* aOther)
{
    if (!aOther)
        return;
    for (int i = 0; i < aOther->fCounter; ++i)
        Add(aOther->fMemory[i]);
}

bool TmvIntegerSet::Delete(int32_t aValue)
{
    int pos = 0;
    if (!Search(aValue, pos))
        return false;
    // Closes the gap by moving the later values down by one. The slots stay allocated for later
    // additions.
    std::copy(fMemory.begin() + pos + 1, fMemory.begin() + fCounter, fMemory.begin() + pos);
    --fCounter;
    return true;
}

bool TmvIntegerSet::Exists(int32_t aValue) const
{
    int pos = 0;
    return Search(aValue, pos);
}

void TmvIntegerSet::Assign(const TmvIntegerSet& aOther)
{
    if (&aOther == this)
        return;
    fMemory = aOther.fMemory;
    fSize = aOther.fSize;
    fCounter = aOther.fCounter;
}

void TmvIntegerSet::Assign(const QStringList& aList)
{
    Clear();
    // Makes room once instead of growing by 16 at a time: 20 lines give 20 / 16 * 16 + 16 = 32
    // slots.
    if (aList.size() > fSize)
        Reserve(int(aList.size()) / 16 * 16 + 16);
    for (const QString& line : aList) {
        bool ok = false;
        const int32_t value = line.trimmed().toInt(&ok);
        // An empty line counts as invalid too. The values of the lines before it are in the set by
        // then, and the former contents are gone.
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(line));
        // Add sorts the value in and drops repeats, so the list may come in any order.
        Add(value);
    }
}

void TmvIntegerSet::Assign(const std::vector<int32_t>& aValues)
{
    Clear();
    if (int(aValues.size()) > fSize)
        Reserve(int(aValues.size()) / 16 * 16 + 16);
    for (int32_t v : aValues)
        Add(v);
}

std::unique_ptr<TmvIntegerSet> TmvIntegerSet::Clone() const
{
    auto result = std::make_unique<TmvIntegerSet>();
    result->Assign(*this);
    return result;
}

std::vector<int32_t> TmvIntegerSet::AsArray() const
{
    // Takes the used slots alone; those behind fCounter hold leftovers or zeros.
    return {fMemory.begin(), fMemory.begin() + fCounter};
}

QString TmvIntegerSet::AsList(const QString& aSeparator) const
{
    QStringList parts;
    parts.reserve(fCounter);
    for (int i = 0; i < fCounter; ++i)
        parts << QString::number(fMemory[i]);
    return parts.join(aSeparator);
}

int32_t TmvIntegerSet::getItem(int aIndex) const
{
    if (aIndex < 0 || aIndex >= fCounter)
        throw EMvException(QStringLiteral("%1: index %2 out of range (%3)")
                               .arg(QStringLiteral("TmvIntegerSet"))
                               .arg(aIndex)
                               .arg(fCounter));
    return fMemory[aIndex];
}

bool TmvIntegerSet::Contains(const TmvIntegerSet* aOther) const
{
    // Null counts as the empty set, which every set contains, even an empty one.
    if (!aOther || aOther->fCounter == 0)
        return true;
    // Neither set has duplicates, so a larger one cannot fit into a smaller one.
    if (aOther->fCounter > fCounter)
        return false;
    for (int i = 0; i < aOther->fCounter; ++i)
        if (!Exists(aOther->fMemory[i]))
            return false;
    return true;
}

bool TmvIntegerSet::Equal(const TmvIntegerSet* aOther) const
{
    // Here null is not the empty set: comparing an empty set with null gives false.
    if (!aOther || aOther->fCounter != fCounter)
        return false;
    // Both arrays are sorted, so equal sets hold equal values at each position.
    return std::equal(fMemory.begin(), fMemory.begin() + fCounter, aOther->fMemory.begin());
}

std::unique_ptr<TmvIntegerSet> TmvIntegerSet::Difference(const TmvIntegerSet* aOther) const
{
    // Nothing to take away still gives a new set, so the caller may change the result without
    // touching this one.
    if (!aOther || aOther->fCounter == 0)
        return Clone();
    auto result = std::make_unique<TmvIntegerSet>();
    for (int i = 0; i < fCounter; ++i)
        if (!aOther->Exists(fMemory[i]))
            result->Add(fMemory[i]);
    return result;
}

std::unique_ptr<TmvIntegerSet> TmvIntegerSet::Intersect(const TmvIntegerSet* aOther) const
{
    auto result = std::make_unique<TmvIntegerSet>();
    if (!aOther || aOther->fCounter == 0)
        return result;
    // Walks the smaller set and searches the larger: for 10 and 1000 values that is 10 searches of
    // about 10 steps each.
    const TmvIntegerSet* smaller = fCounter <= aOther->fCounter ? this : aOther;
    const TmvIntegerSet* larger = smaller == this ? aOther : this;
    for (int i = 0; i < smaller->fCounter; ++i)
        if (larger->Exists(smaller->fMemory[i]))
            result->Add(smaller->fMemory[i]);
    return result;
}

bool TmvIntegerSet::Intersected(const TmvIntegerSet* aOther) const
{
    if (!aOther || aOther->fCounter == 0 || fCounter == 0)
        return false;
    const TmvIntegerSet* smaller = fCounter <= aOther->fCounter ? this : aOther;
    const TmvIntegerSet* larger = smaller == this ? aOther : this;
    for (int i = 0; i < smaller->fCounter; ++i)
        if (larger->Exists(smaller->fMemory[i]))
            return true;
    return false;
}

namespace {

QString DayText(TDateTime aDate)
{
    return aDate.ToDate().toString(QStringLiteral("yyyy-MM-dd"));
}

QString Quoted(const QString& aColumnName)
{
    // An inner quote is doubled so that a name can never end the identifier early.
    QString name = aColumnName;
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

} // namespace

QString SqlTimestampLiteralWithTimeFormat(int aPrecision, TDateTime aDate)
{
    static const char* const kTimePatterns[] = {"00:00:00", "HH:00:00", "HH:mm:00", "HH:mm:ss",
                                                "HH:mm:ss.zzz"};
    // A precision outside 0 to 4 takes the nearest end. For 14:35:20, 0 gives 00:00:00, 1 gives
    // 14:00:00 and 2 gives 14:35:00; the finer parts are cut, not rounded.
    const int precision = std::clamp(aPrecision, 0, 4);
    // QDate and QTime format with fixed separators whatever the locale.
    return QStringLiteral("TIMESTAMP'%1 %2'")
        .arg(DayText(aDate), aDate.ToTime().toString(QLatin1String(kTimePatterns[precision])));
}

QString SqlTimestampLiteral(bool aWithTime, TDateTime aDate)
{
    if (aDate <= 0)
        return QStringLiteral("NULL");
    return SqlTimestampLiteralWithTimeFormat(aWithTime ? 4 : 0, aDate);
}

QString SqlTimestampCondition(bool aWithTime, TDateTime aDate)
{
    // A comparison with = NULL is never true in SQL, so a missing date needs IS NULL.
    // SqlTimestampAssignment differs for that reason: in a SET clause, = NULL is the correct form.
    if (aDate <= 0)
        return QStringLiteral(" IS NULL");
    return QStringLiteral(" = ") + SqlTimestampLiteral(aWithTime, aDate);
}

QString SqlTimestampAssignment(bool aWithTime, TDateTime aDate)
{
    if (aDate <= 0)
        return QStringLiteral(" = NULL");
    return QStringLiteral(" = ") + SqlTimestampLiteral(aWithTime, aDate);
}

QString SqlOnDayCondition(const QString& aColumnName, TDateTime aDate)
{
    const QString day = DayText(aDate);
    // One arg call fills both places of %1. The column name is added outside that call, so a
    // percent sign in it is not taken for a placeholder.
    return Quoted(aColumnName) +
           QStringLiteral(" BETWEEN TIMESTAMP'%1 00:00:00' and TIMESTAMP'%1 23:59:59'").arg(day);
}

QString SqlOnOrAfterDayCondition(const QString& aColumnName, TDateTime aDate)
{
    return Quoted(aColumnName) + QStringLiteral(" >= TIMESTAMP'%1 00:00:00'").arg(DayText(aDate));
}

QString SqlOnOrBeforeDayCondition(const QString& aColumnName, TDateTime aDate)
{
    return Quoted(aColumnName) + QStringLiteral(" <= TIMESTAMP'%1 23:59:59'").arg(DayText(aDate));
}

QVariant VarDateOrNull(TDateTime aDate)
{
    // A null that still has the type QDateTime, so whoever receives it can tell that a date is
    // missing.
    if (aDate <= 0)
        return QVariant(QMetaType(QMetaType::QDateTime));
    return QVariant(QDateTime(aDate.ToDate(), aDate.ToTime()));
}
