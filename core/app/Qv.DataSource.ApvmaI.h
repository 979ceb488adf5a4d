#pragma once

// The records of the national chemical register that crop products link to, and the data source
// that keeps the linked products and their constituents in the dataset. The crop records provide
// the data source; the services here only use it.

#include <QList>
#include <QString>

#include <optional>

// A constituent of one register product, as the register gives it.
struct TApvmaProductConstituent
{
    QString ProductCode;
    QString ConstituentCode;
    QString Name;
    QString ChemicalGroup;
    bool IsActive = false;
    double Amount = 0;
    QString Units;
};

// A constituent as the dataset stores it; two are the same constituent when their codes are
// equal without regard to case.
struct TApvmaConstituent
{
    QString ConstituentCode;
    QString Name;
    QString ChemicalGroup;

    bool SameAs(const TApvmaConstituent& aOther) const
    {
        return ConstituentCode.compare(aOther.ConstituentCode, Qt::CaseInsensitive) == 0;
    }
};

// A register product; a copy holds copies of the constituents and shares nothing with its source.
struct TApvmaProduct
{
    QString ProductCode;
    QString Name;
    QString ProductType;
    QString Manufacturer;
    QString PoisonSchedule;
    QList<TApvmaProductConstituent> ProductConstituents;
};

struct TApvmaPackSize
{
    QString PackSize;
};

class IApvmaDatasource
{
public:
    virtual ~IApvmaDatasource() = default;

    // None when the dataset holds no product of that register code.
    virtual std::optional<TApvmaProduct> GetProduct(const QString& aProductCode) = 0;
    virtual void SaveProduct(const TApvmaProduct& aProduct) = 0;
    virtual void DeleteProduct(const QString& aProductCode) = 0;
    // The constituents the dataset already holds for the product.
    virtual QList<TApvmaConstituent> GetStoredConstituents(const TApvmaProduct& aProduct) = 0;
    virtual void SaveConstituents(const QList<TApvmaConstituent>& aConstituents) = 0;
    // The name of the dataset's product linked to the register code; empty when none is.
    virtual QString GetLinkedProductName(const QString& aApvmaProductCode) = 0;
    // Removes the constituents and links that no product uses any more.
    virtual void RemoveUnused() = 0;
};
