#pragma once

// A constituent of the register independent of any product, and the list the dataset's
// constituents are gathered in.

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class TApvmaConstituentList;

class TApvmaConstituent
{
public:
    QString ConstituentCode;
    QString Name;
    QString ChemicalGroup;

    // An empty list whose searches and sort compare codes without regard to the case of a to z.
    static std::unique_ptr<TApvmaConstituentList> CreateNewList();
};

// Below, at or above zero as the first constituent orders before, with or after the second.
using TApvmaConstituentComparer =
    std::function<int(const TApvmaConstituent& aLeft, const TApvmaConstituent& aRight)>;

// Keeps its constituents in the order added until sorted; searches and the sort use the comparer.
class TApvmaConstituentList
{
public:
    explicit TApvmaConstituentList(TApvmaConstituentComparer aComparer);

    void Add(const TApvmaConstituent& aConstituent);
    qsizetype IndexOf(const TApvmaConstituent& aConstituent) const;
    bool Contains(const TApvmaConstituent& aConstituent) const;
    // The index the constituent had, -1 when none compared equal.
    qsizetype Remove(const TApvmaConstituent& aConstituent);
    void Sort();

    qsizetype Count() const { return fItems.size(); }
    const TApvmaConstituent& operator[](qsizetype aIndex) const { return fItems.at(aIndex); }
    QList<TApvmaConstituent>::const_iterator begin() const { return fItems.cbegin(); }
    QList<TApvmaConstituent>::const_iterator end() const { return fItems.cend(); }

private:
    TApvmaConstituentComparer fComparer;
    QList<TApvmaConstituent> fItems;
};
