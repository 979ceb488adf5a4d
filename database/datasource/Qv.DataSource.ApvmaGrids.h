#pragma once

// The grids of the national chemical registry's search and of the crop product set-up: products
// as the caller keeps them, and a product's constituents as copies taken when they are set.

#include <QAbstractTableModel>
#include <QList>
#include <memory>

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

    std::shared_ptr<TApvmaProductConstituent> Copy() const
    {
        return std::make_shared<TApvmaProductConstituent>(*this);
    }
};
using TApvmaProductConstituents = QList<std::shared_ptr<TApvmaProductConstituent>>;

class TApvmaProduct
{
public:
    QString ProductCode;
    QString Name;
    QString ProductType;
    QString Manufacturer;
    QString PoisonSchedule;
    TApvmaProductConstituents ProductConstituents;
};
using TApvmaProducts = QList<std::shared_ptr<TApvmaProduct>>;

// A record at or beyond the count raises; a missing entry reads as empty.
class TApvmaGridDatasource : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Keeps the caller's list, which must outlive the grid's use of it: later changes to the
    // list show on the next repaint.
    void SetData(const TApvmaProducts* aProducts);
    QVariant Value(int aRecord, int aColumn) const;

    int rowCount(const QModelIndex& aParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& aParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& aIndex, int aRole = Qt::DisplayRole) const override;

private:
    const TApvmaProducts* fProducts = nullptr;
};

class TApvmaProductConstituentGridDatasource : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Takes copies of the constituents.
    void SetData(const TApvmaProductConstituents& aConstituents);
    QVariant Value(int aRecord, int aColumn) const;

    int rowCount(const QModelIndex& aParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& aParent = QModelIndex()) const override;
    // Column 3, whether the constituent is active, also shows as a check.
    QVariant data(const QModelIndex& aIndex, int aRole = Qt::DisplayRole) const override;

private:
    TApvmaProductConstituents fProductConstituents;
};
