#include "ui/controls/MvTCForm.h"

#include "ui/controls/MvFormScale.h"
#include "ui/controls/MvGrid.h"
#include "ui/controls/MvGridPnlFrm.h"
#include "ui/forms/CSFrmPnl.h"
#include "ui/forms/Qv.UI.HighDPI.h"

#include <QApplication>
#include <QPainter>

namespace {

// Every control in the widget, and in those in it.
void InvalidateAll(QWidget* widget)
{
    widget->update();
    for (auto* child : widget->findChildren<QWidget*>())
        child->update();
}

// The bitmap with its magenta background left out.
QPixmap Transparent(const QPixmap& bitmap)
{
    QPixmap result = bitmap;
    result.setMask(bitmap.createMaskFromColor(QColor(255, 0, 255), Qt::MaskInColor));
    return result;
}

} // namespace

TMvTCCustomFormPanel::TMvTCCustomFormPanel(QObject* AOwner)
    : QStyledItemDelegate(AOwner)
{}

TMvTCCustomFormPanel::~TMvTCCustomFormPanel() = default;

QString TMvTCCustomFormPanel::EllipsisBitmapName(float aScaleFactor)
{
    if (TDisplayScale::Is100Percent(aScaleFactor))
        return QStringLiteral("BMP_ELLIPSES_8X8");
    if (TDisplayScale::Is125Percent(aScaleFactor))
        return QStringLiteral("BMP_ELLIPSES_11X11");
    if (TDisplayScale::Is150Percent(aScaleFactor))
        return QStringLiteral("BMP_ELLIPSES_14X14");
    if (TDisplayScale::Is200Percent(aScaleFactor))
        return QStringLiteral("BMP_ELLIPSES_16X16");
    if (TDisplayScale::Is250PercentOrMore(aScaleFactor))
        return QStringLiteral("BMP_ELLIPSES_20X20");
    return QStringLiteral("BMP_ELLIPSES_8X8");
}

const QPixmap& TMvTCCustomFormPanel::FormBitmap(float aScaleFactor) const
{
    const QString name = EllipsisBitmapName(aScaleFactor);
    if (name != FFormBitmapStr) {
        TDisplayScaling::LoadBitmapFromResource(FFormBitmap, name);
        FFormBitmapStr = name;
    }
    return FFormBitmap;
}

int TMvTCCustomFormPanel::ButtonWidth(const QWidget* aTable)
{
    const float factor = FormScaleFactor(aTable);
    return TDisplayScale::Scale(10, factor) + FormBitmap(factor).width();
}

void TMvTCCustomFormPanel::SetShowButton(bool value)
{
    if (FShowButton == value)
        return;
    FShowButton = value;
    if (FTable)
        FTable->viewport()->update();
}

QWidget* TMvTCCustomFormPanel::EditHandle() const
{
    if (!FForm)
        return nullptr;
    QWidget* active = FForm->GetClientActiveControl();
    return active ? active : FForm.data();
}

QWidget* TMvTCCustomFormPanel::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const
{
    auto* table = qobject_cast<TMvGrid*>(parent ? parent->parentWidget() : nullptr);
    if (!FForm || !table)
        return nullptr;
    FTable = table;
    QWidget* host = FFormParent ? FFormParent.data() : parent;
    auto* edit = new TcsFormPanel(host);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Window, option.palette.color(QPalette::Base));
    palette.setColor(QPalette::WindowText, option.palette.color(QPalette::Text));
    edit->setPalette(palette);
    edit->setAutoFillBackground(true);
    edit->setFont(option.font);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setToolTip(index.data(Qt::ToolTipRole).toString());
    edit->setFrameShape(FCellStyle == 1   ? QFrame::Box
                        : FCellStyle == 2 ? QFrame::Panel
                                          : QFrame::NoFrame);
    edit->setFrameShadow(FCellStyle == 2 ? QFrame::Raised : QFrame::Plain);
    edit->hide();
    edit->SetForm(FForm);
    for (auto* grid : FForm->findChildren<TMvGrid*>())
        grid->SetParentGrid(table);
    QPointer<TMvGrid> target = table;
    FForm->StopEditing = [target](QObject*, uint16_t command) {
        if (target)
            target->PostStopEditingKey(command);
    };
    FEdit = edit;
    FStarted = false;
    return edit;
}

void TMvTCCustomFormPanel::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                const QModelIndex&) const
{
    auto* edit = qobject_cast<TcsFormPanel*>(editor);
    if (!edit)
        return;
    // The cell's rectangle is in the table's viewport; the panel may sit elsewhere.
    QRect rect = option.rect;
    if (FTable && edit->parentWidget() != FTable->viewport())
        rect.moveTopLeft(
            edit->parentWidget()->mapFromGlobal(FTable->viewport()->mapToGlobal(rect.topLeft())));
    edit->setGeometry(rect);
    if (!FStarted) {
        FStarted = true;
        edit->show();
        // After the view has given the editor its focus.
        QPointer<TfrmTableCellClient> form = FForm;
        QMetaObject::invokeMethod(
            edit,
            [form] {
                if (form)
                    form->FocusStart();
            },
            Qt::QueuedConnection);
    }
    edit->update();
}

void TMvTCCustomFormPanel::destroyEditor(QWidget* editor, const QModelIndex&) const
{
    auto* edit = qobject_cast<TcsFormPanel*>(editor);
    if (!edit) {
        delete editor;
        return;
    }
    if (FTable) {
        _EditRect = QRect(FTable->mapFromGlobal(edit->mapToGlobal(QPoint(0, 0))), edit->size());
        FTable->viewport()->update();
    }
    // The form belongs to the cell's owner, not to the panel that goes now.
    if (FForm) {
        FForm->StopEditing = nullptr;
        edit->SetForm(nullptr);
        FForm->hide();
        FForm->setParent(qobject_cast<QWidget*>(parent()), Qt::Widget);
    }
    if (FFormParent && edit->parentWidget() == FFormParent)
        InvalidateAll(FFormParent);
    edit->hide();
    edit->deleteLater();
    if (FEdit == edit)
        FEdit = nullptr;
}

void TMvTCCustomFormPanel::setEditorData(QWidget*, const QModelIndex&) const {}

void TMvTCCustomFormPanel::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const {}

void TMvTCCustomFormPanel::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    auto* table = qobject_cast<const TMvGrid*>(option.widget);
    if (index.data().toString().isEmpty() || !FShowButton || !table || !table->hasFocus() ||
        table->currentIndex() != index) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const float factor = FormScaleFactor(table);
    const QPixmap& bitmap = FormBitmap(factor);
    const int buttonWidth = TDisplayScale::Scale(10, factor) + bitmap.width();
    QStyleOptionViewItem narrowed = option;
    narrowed.rect.setRight(option.rect.right() - buttonWidth);
    QStyledItemDelegate::paint(painter, narrowed, index);

    // One pixel in from the cell's top, bottom and right.
    const QRect button(option.rect.right() - buttonWidth, option.rect.top() + 1, buttonWidth,
                       option.rect.height() - 2);
    const QPalette& palette = table->palette();
    painter->save();
    painter->setPen(Qt::black);
    painter->setBrush(palette.color(QPalette::Button));
    painter->drawRect(button.adjusted(0, 0, -1, -1));
    const QRect inner = button.adjusted(1, 1, -2, -2);
    painter->setPen(palette.color(QPalette::Light));
    painter->drawLine(inner.topLeft(), inner.topRight());
    painter->drawLine(inner.topLeft(), inner.bottomLeft());
    painter->setPen(palette.color(QPalette::Dark));
    painter->drawLine(inner.bottomLeft(), inner.bottomRight());
    painter->drawLine(inner.topRight(), inner.bottomRight());
    painter->drawPixmap(button.left() + (button.width() - bitmap.width()) / 2,
                        button.top() + (button.height() - bitmap.height()) / 2,
                        Transparent(bitmap));
    painter->restore();
}
