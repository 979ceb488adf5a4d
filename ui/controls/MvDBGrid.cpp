/*
 * Shows a data source's records as table rows and keeps the view's current row and the source's
 * current record together. FollowDataSource moves the view after the source, CurrentRowChanged
 * moves the source after the view, and FFollowing, shared by both, keeps one from setting off the
 * other. Columns come from the tab-separated entries of SetSelected: the model gets fields, titles
 * and read-only marks, while ApplySelected sets widths and image delegates after a model reset.
 * Loaded records the unscaled sizes that UpdateDpi multiplies.
 */
#include "ui/controls/MvDBGrid.h"

#include "ui/forms/Mv.UI.Fonts.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <cmath>

namespace {

// The cell of an image column: its image centred on the cell's own colour.
class TImageCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        // The painter is shared with the other cells, so the clip set here must be undone by
        // restore. It keeps an image larger than the cell from running into its neighbours.
        painter->save();
        painter->setClipRect(option.rect);
        painter->fillRect(option.rect, option.palette.brush(QPalette::Base));
        const QPixmap image = index.data(Qt::DecorationRole).value<QPixmap>();
        if (!image.isNull())
            painter->drawPixmap(QStyle::alignedRect(option.direction, Qt::AlignCenter,
                                                    image.deviceIndependentSize().toSize(),
                                                    option.rect),
                                image);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Measured in device-independent pixels: an image of 64 pixels with a ratio of 2 asks for
        // 32.
        const QPixmap image = index.data(Qt::DecorationRole).value<QPixmap>();
        return image.isNull() ? QStyledItemDelegate::sizeHint(option, index)
                              : image.deviceIndependentSize().toSize();
    }
};

} // namespace

TMvDBGrid::TMvDBGrid(QWidget* AOwner)
    : QTableView(AOwner)
    , FModel(new TMvDataSourceModel(this))
    , FImageDelegate(new TImageCellDelegate(this))
{
    // Must precede the connection to selectionModel below, as setModel gives the view a new
    // selection model.
    setModel(FModel);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The forms' own rules decide how narrow a column may be.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setFixedWidth(fStandardRowIndicatorWidth);
    verticalHeader()->setDefaultSectionSize(fStandardRowHeight);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { CurrentRowChanged(current); });
    // A reset drops the view's current index, so the source's row has to be found again once the
    // columns are set up.
    connect(FModel, &QAbstractItemModel::modelReset, this, [this] {
        ApplySelected();
        FollowDataSource();
    });
    SetOptions(FOptions);
}

void TMvDBGrid::SetDataSource(TMvDataSource* value)
{
    // Only the connections from the old source to this grid are cut; the model looks after its
    // own.
    if (DataSource())
        disconnect(DataSource(), nullptr, this, nullptr);
    FModel->SetDataSource(value);
    if (value)
        connect(value, &TMvDataSource::DataChanged, this, [this] { FollowDataSource(); });
}

void TMvDBGrid::SetOptions(TMvGridOptions value)
{
    FOptions = value;
    verticalHeader()->setVisible(value.testFlag(dgIndicator));
    FModel->SetEditable(value.testFlag(dgEditing));
    setEditTriggers(value.testFlag(dgEditing)
                        ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed
                        : QAbstractItemView::NoEditTriggers);
}

void TMvDBGrid::SetSelected(const QStringList& value)
{
    FSelected = value;
    QStringList fields;
    QStringList titles;
    QVector<bool> readOnly;
    for (const QString& entry : value) {
        // An entry holds field, width in characters, title and read-only mark: "Amount", "10",
        // "Total", "T" gives a read-only column headed Total. A part left out reads as an empty
        // string, so a short entry is writable.
        const QStringList parts = entry.split(u'\t');
        fields << parts.value(0);
        titles << parts.value(2);
        readOnly << parts.value(3).startsWith(u'T');
    }
    FModel->SetColumns(fields, titles, readOnly);
}

void TMvDBGrid::ApplySelected()
{
    // A null delegate hands the column back to the view's default, which matters when a column
    // that held images now shows something else.
    for (int column = 0; column < FModel->columnCount(); ++column)
        setItemDelegateForColumn(column,
                                 FModel->ColumnHasImages(column) ? FImageDelegate : nullptr);
    const int average = fontMetrics().averageCharWidth();
    for (int i = 0; i < FSelected.size(); ++i) {
        bool ok = false;
        // 10 characters at an average of 7 pixels make 70. A width that is missing, not a number
        // or not above 0 leaves the column as wide as it is.
        const int chars = FSelected[i].section(u'\t', 1, 1).toInt(&ok);
        if (ok && chars > 0)
            setColumnWidth(i, chars * average);
    }
}

bool TMvDBGrid::ColumnReadOnly(const QString& fieldName) const
{
    // The first entry with the name decides, whatever its case; a field without an entry counts as
    // writable.
    for (const QString& entry : FSelected)
        if (entry.section(u'\t', 0, 0).compare(fieldName, Qt::CaseInsensitive) == 0)
            return entry.section(u'\t', 3, 3).startsWith(u'T');
    return false;
}

int TMvDBGrid::ClientWidth() const
{
    // The viewport leaves out the vertical header, so its width is added while it is shown: 300
    // and 12 give 312.
    return viewport()->width() + (FOptions.testFlag(dgIndicator) ? IndicatorWidth() : 0);
}

int TMvDBGrid::IndicatorWidth() const
{
    return verticalHeader()->width();
}

int TMvDBGrid::RowHeight() const
{
    return verticalHeader()->defaultSectionSize();
}

int TMvDBGrid::HeaderHeight() const
{
    return horizontalHeader()->height();
}

void TMvDBGrid::Loaded()
{
    // Meant for sizes not yet scaled. Called after UpdateDpi at 1.5, a height of 20 would be
    // recorded as 30 and scaled to 45 the next time.
    fStandardRowIndicatorWidth = IndicatorWidth();
    fStandardRowHeight = RowHeight();
}

float TMvDBGrid::ScaleFactor() const
{
    return TFontScaling::ScaleFactorOf(this);
}

void TMvDBGrid::UpdateDpi(const TMvDbGridColumnWidthCallback& aColumnWidthsCallback)
{
    // Sizes are worked from the recorded standards, not from the present ones, so repeated calls
    // do not add up: 17 at 1.25 gives 21 each time.
    const float factor = ScaleFactor();
    if (fStandardRowHeight > 0) {
        const int height = int(std::lround(fStandardRowHeight * factor));
        verticalHeader()->setDefaultSectionSize(height);
        horizontalHeader()->setFixedHeight(height);
    }
    if (fStandardRowIndicatorWidth > 0)
        verticalHeader()->setFixedWidth(int(std::lround(fStandardRowIndicatorWidth * factor)));
    // Runs last, so the callback finds the indicator already at its new width.
    if (aColumnWidthsCallback)
        aColumnWidthsCallback(this);
}

void TMvDBGrid::FollowDataSource()
{
    TMvDataSource* source = DataSource();
    if (!source || !source->Active() || FFollowing)
        return;
    const auto rowId = source->DataSet()->RowId();
    const int row = rowId ? FModel->RowOf(*rowId) : -1;
    // A record that has no row in the model leaves the current row alone.
    if (row < 0 || row == currentIndex().row())
        return;
    FFollowing = true;
    // The column is kept as the row changes; without a current index it is -1, which max turns
    // into the first column.
    setCurrentIndex(FModel->index(row, std::max(0, currentIndex().column())));
    FFollowing = false;
}

void TMvDBGrid::CurrentRowChanged(const QModelIndex& current)
{
    TMvDataSource* source = DataSource();
    if (FFollowing || !source || !current.isValid())
        return;
    const auto rowId = FModel->RowIdAt(current.row());
    // Nothing to do when the source already stands on this record.
    if (!rowId || source->DataSet()->RowId() == rowId)
        return;
    FFollowing = true;
    try {
        source->GotoBookmark(TDbBookmark{*rowId});
    } catch (const std::exception& e) {
        // The exception is handled here, so FFollowing is cleared below and the two go on
        // following each other.
        HandleUnhandledException(e);
    }
    FFollowing = false;
}

void TMvDBGrid::keyPressEvent(QKeyEvent* event)
{
    int key = event->key();
    if (OnKeyDown)
        OnKeyDown(this, key, event->modifiers());
    // A key of 0 after OnKeyDown counts as dealt with: the event is accepted and neither Insert
    // nor the table sees it.
    if (key == 0) {
        event->accept();
        return;
    }
    if (key == Qt::Key_Insert && FKeyOptions.testFlag(dgAllowInsert) && DataSource()) {
        try {
            DataSource()->Append();
        } catch (const std::exception& e) {
            HandleUnhandledException(e);
        }
        return;
    }
    QTableView::keyPressEvent(event);
}
