/*
 * Two flat table models turn lists of products and constituents into cells. SetData swaps the list
 * inside a model reset, rowCount and columnCount give the shape, and data passes display requests
 * on to Value. The first model reads through the caller's pointer, the second from its own copies.
 * Value raises on a bad record number but gives an empty value for an unknown column or a null
 * entry, so data checks the row before calling it.
 */
#include "database/datasource/Qv.DataSource.ApvmaGrids.h"

#include "core/base/MvExcept.h"

namespace {

[[noreturn]] void RaiseOutOfRange(int aRecord)
{
    throw EMvException(QStringLiteral("Argument out of range (%1)").arg(aRecord));
}

// With three entries the records 0 to 2 pass, while -1 and 3 raise; an empty list raises for any
// number.
template <class TList> void CheckRecord(const TList& aList, int aRecord)
{
    if (aRecord < 0 || aRecord >= int(aList.size()))
        RaiseOutOfRange(aRecord);
}

} // namespace

void TApvmaGridDatasource::SetData(const TApvmaProductList* aProducts)
{
    beginResetModel();
    fProducts = aProducts;
    endResetModel();
}

QVariant TApvmaGridDatasource::Value(int aRecord, int aColumn) const
{
    // With no list set there is no valid record. Views don't get here, because rowCount is then 0
    // and data returns first.
    if (!fProducts)
        RaiseOutOfRange(aRecord);
    CheckRecord(*fProducts, aRecord);
    const TApvmaProduct* product = fProducts->at(aRecord).get();
    if (!product)
        return QVariant();
    switch (aColumn) {
    case 0:
        return product->ProductCode;
    case 1:
        return product->Name;
    case 2:
        return product->ProductType;
    case 3:
        return product->Manufacturer;
    default:
        return QVariant();
    }
}

int TApvmaGridDatasource::rowCount(const QModelIndex& aParent) const
{
    // A valid parent is a cell, and cells have no children in a flat table, so the answer must be
    // 0 there.
    return aParent.isValid() || !fProducts ? 0 : int(fProducts->size());
}

int TApvmaGridDatasource::columnCount(const QModelIndex& aParent) const
{
    return aParent.isValid() ? 0 : 4;
}

QVariant TApvmaGridDatasource::data(const QModelIndex& aIndex, int aRole) const
{
    if (aRole != Qt::DisplayRole || !aIndex.isValid() || aIndex.row() >= rowCount())
        return QVariant();
    return Value(aIndex.row(), aIndex.column());
}

void TApvmaProductConstituentGridDatasource::SetData(
    const TApvmaProductConstituentList* aConstituents)
{
    beginResetModel();
    TApvmaProductConstituentList copies;
    if (aConstituents) {
        // A null entry stays null in the copy, so the row numbers still match the caller's list.
        for (const auto& constituent : *aConstituents)
            copies.push_back(constituent ? constituent->Copy() : nullptr);
    }
    fProductConstituents = std::move(copies);
    endResetModel();
}

QVariant TApvmaProductConstituentGridDatasource::Value(int aRecord, int aColumn) const
{
    CheckRecord(fProductConstituents, aRecord);
    const TApvmaProductConstituent* constituent = fProductConstituents.at(aRecord).get();
    if (!constituent)
        return QVariant();
    switch (aColumn) {
    case 0:
        return constituent->ConstituentCode;
    case 1:
        return constituent->Name;
    case 2:
        return constituent->ChemicalGroup;
    case 3:
        return constituent->IsActive;
    case 4:
        return constituent->Amount;
    case 5:
        return constituent->Units;
    default:
        return QVariant();
    }
}

int TApvmaProductConstituentGridDatasource::rowCount(const QModelIndex& aParent) const
{
    return aParent.isValid() ? 0 : int(fProductConstituents.size());
}

int TApvmaProductConstituentGridDatasource::columnCount(const QModelIndex& aParent) const
{
    return aParent.isValid() ? 0 : 6;
}

QVariant TApvmaProductConstituentGridDatasource::data(const QModelIndex& aIndex, int aRole) const
{
    if (!aIndex.isValid() || aIndex.row() >= rowCount())
        return QVariant();
    // This must come before the display-role test below, which would turn the check-state role
    // away.
    if (aRole == Qt::CheckStateRole && aIndex.column() == 3) {
        const QVariant active = Value(aIndex.row(), 3);
        // A missing entry gives a null value and so no check box at all, rather than an unchecked
        // one.
        return active.isNull() ? QVariant()
                               : QVariant(active.toBool() ? Qt::Checked : Qt::Unchecked);
    }
    if (aRole != Qt::DisplayRole)
        return QVariant();
    return Value(aIndex.row(), aIndex.column());
}
