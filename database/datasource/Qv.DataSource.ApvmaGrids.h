#pragma once

// The grids of the national chemical registry's search and of the crop product set-up: products
// as the caller keeps them, and a product's constituents as copies taken when they are set.

#include "core/app/ApvmaProduct.h"

#include <QAbstractTableModel>

// A record at or beyond the count raises; a missing entry reads as empty.
class TApvmaGridDatasource : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Keeps the caller's list, which must outlive the grid's use of it: later changes to the
    // list show on the next repaint.
    void SetData(const TApvmaProductList* aProducts);
    QVariant Value(int aRecord, int aColumn) const;

    int rowCount(const QModelIndex& aParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& aParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& aIndex, int aRole = Qt::DisplayRole) const override;

private:
    const TApvmaProductList* fProducts = nullptr;
};

class TApvmaProductConstituentGridDatasource : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Takes copies of the constituents; none empties the grid.
    void SetData(const TApvmaProductConstituentList* aConstituents);
    QVariant Value(int aRecord, int aColumn) const;

    int rowCount(const QModelIndex& aParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& aParent = QModelIndex()) const override;
    // Column 3, whether the constituent is active, also shows as a check.
    QVariant data(const QModelIndex& aIndex, int aRole = Qt::DisplayRole) const override;

private:
    TApvmaProductConstituentList fProductConstituents;
};
