/*
 * Answers the grid's record count and values straight from the item model, keeping no copy, and
 * turns the model's reset, change, insert and remove signals into DataChanged.
 */
#include "ui/controls/mvcxModelDataSource.h"

TmvcxModelDataSource::TmvcxModelDataSource(QAbstractItemModel* aModel, QObject* parent)
    : fModel(aModel)
{
    setParent(parent);
    const auto changed = [this] { DataChanged(); };
    connect(aModel, &QAbstractItemModel::modelReset, this, changed);
    connect(aModel, &QAbstractItemModel::dataChanged, this, changed);
    connect(aModel, &QAbstractItemModel::rowsInserted, this, changed);
    connect(aModel, &QAbstractItemModel::rowsRemoved, this, changed);
}

int TmvcxModelDataSource::GetRecordCount() const
{
    // The QPointer turns null once the model is destroyed; the count then drops to 0.
    return fModel ? fModel->rowCount() : 0;
}

QVariant TmvcxModelDataSource::GetValue(int aRecordIndex, int aItemIndex) const
{
    return fModel ? fModel->data(fModel->index(aRecordIndex, aItemIndex)) : QVariant();
}
