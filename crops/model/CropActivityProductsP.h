#pragma once

// The products recorded on a set of activities, for lists that show them under each activity:
// each activity's product rows with the product's name, the rate that drives the row and its
// unit ("kg" and "/ha" for a rate per hectare, "L" and "/100L" for a share of the spray water).

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TDbDatabase;
class TContainer;

struct TCropActivityProduct
{
    int32_t ProductHistoryID = 0;
    int32_t ProductID = 0;
    QString ProductName;
    int16_t DominantRate = 0;
    double ApplicationRate = 0;
    // The rate unit's abbreviation, then "/ha" or "/100L".
    QString UnitText1;
    QString UnitText2;
};

struct TCropActivityProducts
{
    int32_t ActivityHistoryID = 0;
    int32_t ActivityTypeID = 0;
    std::vector<TCropActivityProduct> Products;

    int ProductCount() const { return int(Products.size()); }
    const TCropActivityProduct& Product(int aIndex) const { return Products.at(size_t(aIndex)); }
};

class ICropActivityProductsService
{
public:
    virtual ~ICropActivityProductsService() = default;
    virtual void Reset() = 0;
    // Adds the products of the activities to those loaded; an activity without products is not
    // listed.
    virtual void Load(TDbDatabase& aDb, const QList<int32_t>& aActivityHistoryIDs) = 0;
    // The loaded activities, by ActivityHistoryID, each with its products in the order they
    // were recorded.
    virtual const std::vector<TCropActivityProducts>& Activities() const = 0;
};

std::shared_ptr<ICropActivityProductsService> CreateCropActivityProductsService();

void RegisterCropActivityProductsService(TContainer& aContainer);
