/*
 * Gathers constituents in a list whose notion of equality and order comes from one comparer given
 * at construction. Lookup, membership test and removal share one linear search, and sorting uses
 * the same comparer, so they agree on which constituents are equal. Adding does not look for
 * duplicates: a caller that wants distinct entries asks Contains first.
 */
#include "core/app/ApvmaConstituent.h"

#include "core/base/MvString.h"

#include <algorithm>
#include <utility>

std::unique_ptr<TApvmaConstituentList> TApvmaConstituent::CreateNewList()
{
    return std::make_unique<TApvmaConstituentList>(
        [](const TApvmaConstituent& aLeft, const TApvmaConstituent& aRight) {
            return CompareAsciiText(aLeft.ConstituentCode, aRight.ConstituentCode);
        });
}

TApvmaConstituentList::TApvmaConstituentList(TApvmaConstituentComparer aComparer)
    : fComparer(std::move(aComparer))
{}

void TApvmaConstituentList::Add(const TApvmaConstituent& aConstituent)
{
    fItems.append(aConstituent);
}

qsizetype TApvmaConstituentList::IndexOf(const TApvmaConstituent& aConstituent) const
{
    // Works on an unsorted list too, and gives the first match when several compare equal.
    for (qsizetype i = 0; i < fItems.size(); ++i) {
        if (fComparer(fItems.at(i), aConstituent) == 0)
            return i;
    }
    return -1;
}

bool TApvmaConstituentList::Contains(const TApvmaConstituent& aConstituent) const
{
    return IndexOf(aConstituent) >= 0;
}

qsizetype TApvmaConstituentList::Remove(const TApvmaConstituent& aConstituent)
{
    const qsizetype index = IndexOf(aConstituent);
    if (index >= 0)
        fItems.removeAt(index);
    return index;
}

void TApvmaConstituentList::Sort()
{
    // Stable, so constituents that compare equal keep their relative order.
    std::stable_sort(fItems.begin(), fItems.end(),
                     [this](const TApvmaConstituent& aLeft, const TApvmaConstituent& aRight) {
                         return fComparer(aLeft, aRight) < 0;
                     });
}
