#include "ui/controls/MvComboBoxPlus.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

TMvComboBoxPlus::TMvComboBoxPlus(QWidget* AOwner)
    : QComboBox(AOwner)
    , FItems(new QStandardItemModel(this))
    , FView(new QTableView(this))
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setModel(FItems);
    FView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FView->verticalHeader()->hide();
    FView->horizontalHeader()->hide();
    setView(FView);
    setModelColumn(1);
    lineEdit()->installEventFilter(this);
}

void TMvComboBoxPlus::AddRow(const QStringList& cells)
{
    QList<QStandardItem*> items;
    for (const QString& cell : cells)
        items << new QStandardItem(cell);
    FItems->appendRow(items);
}

QString TMvComboBoxPlus::Cell(int column, int row) const
{
    const QStandardItem* item = FItems->item(row, column);
    return item ? item->text() : QString();
}

int TMvComboBoxPlus::RowOf(const QString& AValue) const
{
    for (int row = FFixedRows; row < FItems->rowCount(); ++row)
        if (Cell(0, row).compare(AValue, Qt::CaseInsensitive) == 0)
            return row;
    return -1;
}

int TMvComboBoxPlus::DefaultRowHeight() const
{
    return FView->verticalHeader()->defaultSectionSize();
}

void TMvComboBoxPlus::SetDefaultRowHeight(int value)
{
    FView->verticalHeader()->setMinimumSectionSize(1);
    FView->verticalHeader()->setDefaultSectionSize(value);
}

bool TMvComboBoxPlus::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress &&
        KeyPress(static_cast<QKeyEvent*>(event)))
        return true;
    return QComboBox::eventFilter(watched, event);
}

void TMvComboBoxPlus::keyPressEvent(QKeyEvent* event)
{
    if (!KeyPress(event))
        QComboBox::keyPressEvent(event);
}

bool TMvComboBoxPlus::KeyPress(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Up:
    case Qt::Key_Down:
        FSearchValue.clear();
        return false;
    default:
        break;
    }
    if (FSorted)
        return false;
    const QString text = event->text();
    const bool backspace = event->key() == Qt::Key_Backspace;
    const char16_t c = text.isEmpty() ? 0 : text.at(0).unicode();
    if (!backspace && (c < 32 || c > 122))
        return false;
    if (FAutoDropDown && !view()->isVisible())
        showPopup();
    Search(backspace ? QChar(8) : text.at(0));
    return true;
}

void TMvComboBoxPlus::Search(QChar key)
{
    QString value = FSearchValue;
    if (key == QChar(8))
        value.chop(1);
    else
        value += key.unicode() >= u'a' && key.unicode() <= u'z' ? key.toUpper() : key;
    for (int row = FFixedRows; row < FItems->rowCount(); ++row) {
        if (Cell(1, row).toUpper().startsWith(value)) {
            setCurrentIndex(row);
            FSearchValue = value;
            break;
        }
    }
    // What follows the part typed stays selected, so that typing completes it.
    const QString shown = currentText();
    qsizetype matched = 0;
    while (matched < FSearchValue.size() && matched < shown.size() &&
           shown.at(matched).toUpper() == FSearchValue.at(matched))
        ++matched;
    lineEdit()->setSelection(int(shown.size()), int(matched - shown.size()));
}

void TMvComboBoxPlus::showPopup()
{
    FSearchValue.clear();
    QComboBox::showPopup();
}

void TMvComboBoxPlus::hidePopup()
{
    if (OnCloseUp)
        OnCloseUp(this);
    QComboBox::hidePopup();
    FSearchValue.clear();
    SelectAllFromStart();
}

void TMvComboBoxPlus::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    SelectAllFromStart();
}

void TMvComboBoxPlus::SelectAllFromStart()
{
    const int length = int(lineEdit()->text().size());
    lineEdit()->setSelection(length, -length);
}
