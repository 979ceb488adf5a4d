#include "ui/controls/MvTickDelegate.h"

#include <QApplication>
#include <QPainter>

void TMvTickDelegate::paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
                            const QModelIndex& aIndex) const
{
    QStyleOptionViewItem cell = aOption;
    initStyleOption(&cell, aIndex);
    cell.text.clear();
    QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, aPainter, cell.widget);
    QStyleOptionButton box;
    box.rect = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, cell.widget);
    box.rect.moveCenter(aOption.rect.center());
    box.state = QStyle::State_Enabled |
                (aIndex.data(Qt::EditRole).toBool() ? QStyle::State_On : QStyle::State_Off);
    style->drawControl(QStyle::CE_CheckBox, &box, aPainter, cell.widget);
}
