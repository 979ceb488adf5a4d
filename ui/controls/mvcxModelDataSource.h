#pragma once

// Shows the records of an item model in a grid view: rows are records, columns the items.

#include "ui/controls/mvcxGrid.h"

#include <QAbstractItemModel>
#include <QPointer>

class TmvcxModelDataSource : public TmvcxCustomDataSource
{
    Q_OBJECT
public:
    // The model is not owned; its resets and changes reach the views.
    explicit TmvcxModelDataSource(QAbstractItemModel* aModel, QObject* parent = nullptr);

    int GetRecordCount() const override;
    QVariant GetValue(int aRecordIndex, int aItemIndex) const override;

private:
    QPointer<QAbstractItemModel> fModel;
};
