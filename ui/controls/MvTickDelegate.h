#pragma once

// A Boolean cell drawn as a check box, ticked when the cell's value is true; an empty value
// shows unticked. Drawing only: what turns the tick over is the view's business.

#include <QStyledItemDelegate>

class TMvTickDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
               const QModelIndex& aIndex) const override;
};
