#pragma once

// One constituent (an active ingredient or another component) of one register product, held as
// the register gives it.

#include <QString>

#include <memory>
#include <vector>

class TApvmaProductConstituent
{
public:
    QString ProductCode;
    QString ConstituentCode;
    QString Name;
    QString ChemicalGroup;
    bool IsActive = false;
    double Amount = 0;
    QString Units;

    std::unique_ptr<TApvmaProductConstituent> Copy() const;
};

// A list that owns its constituents; an entry may be missing.
using TApvmaProductConstituentList = std::vector<std::unique_ptr<TApvmaProductConstituent>>;
