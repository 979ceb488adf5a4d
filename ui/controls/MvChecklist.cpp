#include "ui/controls/MvChecklist.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextOption>

namespace {

class TCheckListDelegate : public QStyledItemDelegate
{
public:
    explicit TCheckListDelegate(TMvCheckList* list)
        : QStyledItemDelegate(list)
        , fList(list)
    {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyle::State state = option.state;
        if (fList->currentIndex() == index && fList->hasFocus())
            state |= QStyle::State_HasFocus;
        fList->PaintCheckItem(*painter, index.row(), option.rect, state);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), fList->ItemHeight()));
        return size;
    }

private:
    TMvCheckList* fList;
};

} // namespace

TMvCheckList::TMvCheckList(QWidget* parent)
    : QListWidget(parent)
{
    setItemDelegate(new TCheckListDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

TMvCheckList::~TMvCheckList()
{
    FreeItemObjects();
}

int TMvCheckList::AddItem(const QString& text, QObject* object)
{
    addItem(text);
    FObjects.append(object);
    return count() - 1;
}

QObject* TMvCheckList::ItemObject(int index) const
{
    return FObjects.value(index);
}

void TMvCheckList::SetItemObject(int index, QObject* object)
{
    if (index >= 0 && index < FObjects.size())
        FObjects[index] = object;
}

void TMvCheckList::FreeItemObjects()
{
    if (FFreeObjects)
        qDeleteAll(FObjects);
    FObjects.clear();
}

void TMvCheckList::Clear()
{
    FreeItemObjects();
    clear();
}

int TMvCheckList::SelectedCount() const
{
    return int(selectedItems().size());
}

bool TMvCheckList::Checked(int index) const
{
    const QListWidgetItem* it = item(index);
    return it && it->isSelected();
}

void TMvCheckList::SetChecked(int index, bool value)
{
    if (QListWidgetItem* it = item(index))
        it->setSelected(value);
}

void TMvCheckList::SelectAll(bool Value)
{
    if (!FMultiSelect || count() == 0)
        return;
    const QItemSelection all(model()->index(0, 0), model()->index(count() - 1, 0));
    selectionModel()->select(all,
                             Value ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

void TMvCheckList::SetTabsChars(const QList<int>& Tabs)
{
    _TabCount = int(std::min<qsizetype>(Tabs.size(), 10));
    const int average = fontMetrics().averageCharWidth();
    for (int i = 0; i < _TabCount; ++i)
        _PixTabs[i] = Tabs[i] * average;
    viewport()->update();
}

QList<int> TMvCheckList::PixelTabs() const
{
    return QList<int>(_PixTabs.begin(), _PixTabs.begin() + _TabCount);
}

void TMvCheckList::SetMultiSelect(bool value)
{
    FMultiSelect = value;
    setSelectionMode(value ? QAbstractItemView::MultiSelection
                           : QAbstractItemView::SingleSelection);
    viewport()->update();
}

void TMvCheckList::SetBoxOnMultiSelectOnly(bool value)
{
    FBoxOnMultiSelectOnly = value;
    viewport()->update();
}

void TMvCheckList::SetItemHeight(int value)
{
    FItemHeight = value;
    doItemsLayout();
}

void TMvCheckList::SetSearchEdit(QLineEdit* value)
{
    if (FSearchConnection)
        disconnect(FSearchConnection);
    FSearchEdit = value;
    if (FSearchEdit && hasFocus())
        FSearchConnection =
            connect(FSearchEdit, &QLineEdit::textChanged, this, [this] { SearchEditChange(); });
}

void TMvCheckList::PaintCheckItem(QPainter& painter, int index, const QRect& rect,
                                  QStyle::State state)
{
    if (state & QStyle::State_HasFocus) {
        FIndexFocused = index;
        if (OnDrawFocused)
            OnDrawFocused(this, index);
    }
    if (OnBeforeDrawItem)
        OnBeforeDrawItem(index, rect, state);

    const QListWidgetItem* it = item(index);
    const bool enabled = it && (it->flags() & Qt::ItemIsEnabled);
    const bool checked = (state & QStyle::State_Selected) && enabled;
    const int m = BoxMargin;
    painter.save();
    painter.fillRect(rect, palette().color(QPalette::Base));
    int s = rect.height() - 2 * m;
    if (s % 2 == 0)
        s -= 1;
    const QPoint box(rect.left() + m, rect.top() + m);
    if (FMultiSelect || !FBoxOnMultiSelectOnly) {
        painter.setBrush(BoxBackColor);
        painter.setPen(BoxFrameColor);
        painter.drawRect(QRect(box, QSize(s - 1, s - 1)));
    }
    if (checked) {
        painter.setPen(CheckXColor);
        auto line = [&](int x1, int y1, int x2, int y2) {
            painter.drawLine(box + QPoint(x1, y1), box + QPoint(x2, y2));
        };
        if (CheckMark) {
            int x = 2;
            int y = s / 2 + 1;
            for (int i = 0; i < s / 3 - 1; ++i, ++x, ++y)
                line(x, y, x, y + 2);
            y -= 2;
            x = s / 3 + 1;
            for (int i = 0; i < s - (s / 3 + 1) - 2; ++i, ++x, --y)
                line(x, y, x, y + 2);
        } else {
            line(1, 1, s - 2, s - 2);
            line(1, s - 2, s - 2, 1);
            if (BoldX) {
                line(1, 2, s - 3, s - 2);
                line(2, 1, s - 2, s - 3);
                line(1, s - 3, s - 3, 1);
                line(2, s - 2, s - 2, 2);
            }
        }
    }
    int textLeft = rect.left() + 2 * m + s;
    if (ShowGlyphs && it) {
        const QPixmap glyph = it->data(Qt::DecorationRole).value<QPixmap>();
        if (!glyph.isNull()) {
            const int y = std::max(rect.top(), rect.top() + (rect.height() - glyph.height()) / 2);
            painter.drawPixmap(rect.left() + m + s + m, y, glyph);
            textLeft += glyph.width() + m;
        }
    }
    painter.setPen(enabled ? palette().color(QPalette::Text) : QColor(192, 192, 192));
    QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
    QList<QTextOption::Tab> tabs;
    for (int i = 0; i < _TabCount; ++i)
        tabs << QTextOption::Tab(_PixTabs[i], QTextOption::LeftTab);
    option.setTabs(tabs);
    const QString text = it ? it->text().left(255) : QString();
    painter.drawText(QRectF(textLeft, rect.top(), rect.right() - textLeft, rect.height()), text,
                     option);
    painter.restore();
}

void TMvCheckList::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && BoxClickOnly && event->button() == Qt::LeftButton) {
        const QRect rect = visualRect(index);
        const int x = event->position().toPoint().x();
        if (x < rect.left() || x > rect.left() + rect.height() - BoxMargin / 2) {
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            emit itemClicked(item(index.row()));
            return;
        }
    }
    QListWidget::mousePressEvent(event);
}

void TMvCheckList::focusInEvent(QFocusEvent* event)
{
    QListWidget::focusInEvent(event);
    if (FSearchEdit) {
        FSearchEdit->clear();
        if (!FSearchConnection)
            FSearchConnection =
                connect(FSearchEdit, &QLineEdit::textChanged, this, [this] { SearchEditChange(); });
    }
}

void TMvCheckList::focusOutEvent(QFocusEvent* event)
{
    if (FSearchConnection) {
        disconnect(FSearchConnection);
        FSearchConnection = {};
    }
    QListWidget::focusOutEvent(event);
}

QString TMvCheckList::SearchText() const
{
    return FSearchEdit ? FSearchEdit->text() : QString();
}

void TMvCheckList::SetSearchText(const QString& text)
{
    if (FSearchEdit)
        FSearchEdit->setText(text);
}

void TMvCheckList::SearchEditChange()
{
    if (isVisible() && !SearchText().isEmpty())
        FindNext(true, true);
}

void TMvCheckList::FindNext(bool fromTop, bool forward)
{
    const QString text = SearchText();
    if (text.isEmpty()) {
        setCurrentRow(0);
        return;
    }
    const int current = currentRow();
    int i = fromTop ? 0 : (forward ? current + 1 : current - 1);
    const QString wanted = text.toUpper();
    for (; i >= 0 && i < count(); i += forward ? 1 : -1) {
        if (item(i)->text().toUpper().contains(wanted)) {
            if (FMultiSelect)
                selectionModel()->setCurrentIndex(model()->index(i, 0),
                                                  QItemSelectionModel::NoUpdate);
            else
                setCurrentRow(i);
            emit itemClicked(item(i));
            return;
        }
    }
    // Nothing matches: the last character goes, which searches again from the top.
    SetSearchText(text.left(text.size() - 1));
}

void TMvCheckList::keyPressEvent(QKeyEvent* event)
{
    if (!FSearchEdit) {
        QListWidget::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if ((ctrl && key == Qt::Key_Down) || key == Qt::Key_F3) {
        FindNext(false, true);
        return;
    }
    if (ctrl && key == Qt::Key_Up) {
        FindNext(false, false);
        return;
    }
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_End ||
        key == Qt::Key_Home || key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right ||
        key == Qt::Key_Down) {
        FSearchEdit->clear();
        QListWidget::keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_Backspace) {
        const QString text = SearchText();
        SetSearchText(text.left(text.size() - 1));
        return;
    }
    const QString typed = event->text();
    if (typed.size() != 1) {
        QListWidget::keyPressEvent(event);
        return;
    }
    const ushort c = typed.at(0).unicode();
    if (c == ' ' && !FMultiSelect && !SearchText().isEmpty()) {
        SetSearchText(SearchText() + typed);
        return;
    }
    if (c < 33 || c > 127) {
        FSearchEdit->clear();
        QListWidget::keyPressEvent(event);
        return;
    }
    SetSearchText(SearchText() + typed);
}
