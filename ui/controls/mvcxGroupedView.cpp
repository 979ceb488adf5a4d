/*
 * Flattens a table view's filtered and sorted records into one list of rows in which group rows,
 * record rows, detail rows and group footers follow each other, and shows that list through a
 * table model of its own. A change in the records reaches Regroup, and Rebuild then makes the
 * groups, the rows and at last the summaries; opening or closing something goes through Reshow,
 * which makes only the rows again. Model, view and footer widget share the view's state, above all
 * FRows and FGroups, and the rows may change only between BeginReset and EndReset. While the view
 * is hidden, changes only set FDirty or FSummaryDirty, and EnsureBuilt does the work when the view
 * shows or a caller asks for a result. Records are named throughout by their index in the data
 * source, not by their row in the view.
 */
#include "ui/controls/mvcxGroupedView.h"

#include "core/options/MvFormatSettings.h"
#include "platform/os/UserRegistry.h"

#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyleOption>

#include <algorithm>

namespace {

const QString GroupingValue = QStringLiteral("Grouping");

bool IsDate(const QVariant& value)
{
    const int type = value.metaType().id();
    return type == QMetaType::QDateTime || type == QMetaType::QDate;
}

// Empty values first, texts without regard to case, other values as the variant orders them
// and by their text where it cannot.
int CompareValues(const QVariant& a, const QVariant& b, const QString& aText, const QString& bText)
{
    // Two nulls count as equal, so a stable sort leaves them in the order they came; a single null
    // ranks below every value.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (a.metaType().id() == QMetaType::QString && b.metaType().id() == QMetaType::QString)
        return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
    // Variants that cannot be ordered against each other match none of the three cases below and
    // fall through to the texts. TColumnTotals passes empty texts, so there such a pair counts as
    // equal and the earlier value stays.
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    if (order == QPartialOrdering::Equivalent)
        return 0;
    return QString::compare(aText, bText, Qt::CaseInsensitive);
}

} // namespace

namespace {

QPixmap BlankSign()
{
    // Made at the first call and kept, since the model hands it out for each painted record that
    // has details.
    static const QPixmap blank = [] {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        return pixmap;
    }();
    return blank;
}

} // namespace

// ---------------------------------------------------------------------------------------------

// The rows the grouped view shows, over the plain view's filtered and sorted records: a record's
// cells come from those, group and footer rows from the view's groups.
class TmvcxGroupedModel : public QAbstractTableModel
{
public:
    // The view passes itself in while it is still being constructed, so only what its base class
    // has already set up, such as FilteredRecords, may be called here.
    explicit TmvcxGroupedModel(TmvcxGroupedTableView* view)
        : QAbstractTableModel(view)
        , FView(view)
        , FRecords(view->FilteredRecords())
        , FCells(FRecords->sourceModel())
    {
        // The records' keys are made again once the records changed.
        auto forgetKeys = [this] { FView->FMasterKeys.clear(); };
        // Qt calls slots in the order they were connected, so the keys are dropped before Regroup
        // builds rows that look details up by key. layoutChanged is left out of this group because
        // a new order leaves each record's index, and with it its key, as it was.
        connect(FRecords, &QAbstractItemModel::modelReset, this, forgetKeys);
        connect(FRecords, &QAbstractItemModel::rowsInserted, this, forgetKeys);
        connect(FRecords, &QAbstractItemModel::rowsRemoved, this, forgetKeys);
        connect(FRecords, &QAbstractItemModel::dataChanged, this, forgetKeys);
        auto regroup = [this] { FView->Regroup(); };
        connect(FRecords, &QAbstractItemModel::modelReset, this, regroup);
        connect(FRecords, &QAbstractItemModel::layoutChanged, this, regroup);
        connect(FRecords, &QAbstractItemModel::rowsInserted, this, regroup);
        connect(FRecords, &QAbstractItemModel::rowsRemoved, this, regroup);
        connect(FRecords, &QAbstractItemModel::dataChanged, this,
                &TmvcxGroupedModel::RecordsEdited);
        // Columns are passed on one to one, as this model has the same columns as the records;
        // only the rows differ.
        connect(FRecords, &QAbstractItemModel::columnsAboutToBeInserted, this,
                [this](const QModelIndex&, int first, int last) {
                    beginInsertColumns({}, first, last);
                });
        connect(FRecords, &QAbstractItemModel::columnsInserted, this,
                [this] { endInsertColumns(); });
        connect(FRecords, &QAbstractItemModel::headerDataChanged, this,
                &QAbstractItemModel::headerDataChanged);
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(FView->FRows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : FView->ColumnCount();
    }
    // A record row reads its cell from the source model at the record's own index, so the view row
    // never serves as a record number. Footer rows answer with summaries, and the other kinds of
    // row with nothing.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const auto& row = FView->FRows.at(size_t(index.row()));
        if (row.Record >= 0) {
            // The open/close sign of a record with detail records is drawn by the view in the
            // room a blank image keeps free.
            if (role == Qt::DecorationRole && FView->FDetailSource &&
                index.column() == FView->FirstVisibleColumn() &&
                !FView->DetailRecords(row.Record).empty())
                return BlankSign();
            return FCells->index(row.Record, index.column()).data(role);
        }
        // Detail rows leave here too: they hold neither a record nor the footer mark, and
        // PaintDetailRow draws their cells.
        if (!row.Footer)
            // Group rows are drawn across the whole row by the view.
            return {};
        switch (role) {
        case Qt::DisplayRole:
            // The first summary item on the column decides the text, so a second item on the same
            // column is not shown here. The check against SummaryValues matters between EndReset
            // and RunSummaries, when new groups are already shown but hold no figures yet.
            for (int i = 0; i < FView->GroupSummaryItemCount(); ++i)
                if (FView->FGroupItems.at(size_t(i)).Column == index.column())
                    return row.Group && size_t(i) < row.Group->SummaryValues.size()
                               ? FView->SummaryText(FView->FGroupItems[size_t(i)],
                                                    row.Group->SummaryValues[size_t(i)])
                               : QString();
            return {};
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(FView->Column(index.column()).HorzAlignment |
                                       Qt::AlignVCenter);
        case Qt::BackgroundRole:
            return FView->palette().alternateBase();
        default:
            return {};
        }
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        const auto& row = FView->FRows.at(size_t(index.row()));
        // Only record rows can be written; group, footer and detail rows return false before the
        // source is touched.
        return row.Record >= 0 &&
               FCells->setData(FCells->index(row.Record, index.column()), value, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        const auto& row = FView->FRows.at(size_t(index.row()));
        if (row.Record >= 0)
            return FCells->index(row.Record, index.column()).flags();
        // Group rows can be selected so that the current index can rest on them and the keyboard
        // can open and close them. Footers and detail rows are only enabled.
        return row.Footer || row.Detail >= 0 ? Qt::ItemIsEnabled
                                             : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // The filter passes every column: asking the records' own model spares the filter
        // working out which records pass while the columns are still being added.
        if (orientation == Qt::Horizontal)
            return FCells->headerData(section, orientation, role);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    void sort(int column, Qt::SortOrder order) override
    {
        // Column and order are kept before the sort, because sorting announces layoutChanged,
        // which leads to Regroup, and BuildGroups reads both to decide which way round the groups
        // go.
        FView->FSortColumn = column;
        FView->FSortOrder = order;
        FRecords->sort(column, order);
    }

    // These two open the protected reset calls to the view, which must put them around every
    // change of FRows.
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    void Repaint()
    {
        // Without rows the last index would lie at row -1, so nothing is announced. Only the
        // display role is named because the rows stay and just their figures have changed.
        if (!FView->FRows.empty())
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                             {Qt::DisplayRole});
    }

private:
    // An edit of a grouping column moves the record to another group; any other edit changes
    // only the figures.
    void RecordsEdited(const QModelIndex& topLeft, const QModelIndex& bottomRight)
    {
        // The edit covers a range of columns: with grouping on column 2, an edit of columns 1 to 3
        // regroups, while one of columns 3 to 4 falls through to Summarize.
        for (const int column : FView->FGrouping)
            if (column >= topLeft.column() && column <= bottomRight.column()) {
                FView->Regroup();
                return;
            }
        FView->Summarize();
    }

    TmvcxGroupedTableView* FView;
    QSortFilterProxyModel* FRecords;
    // The records' cells, read past the filter: the groups already hold the records it lets
    // through.
    QAbstractItemModel* FCells;
};

// ---------------------------------------------------------------------------------------------

// The grid's footer: the footer summaries under their columns, below the rows.
class TmvcxGridFooter : public QWidget
{
public:
    explicit TmvcxGridFooter(TmvcxGroupedTableView* view)
        : QWidget(view)
        , FView(view)
    {
        setObjectName(QStringLiteral("GridFooter"));
        // The strip lies outside the viewport and so has to fill its own background.
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::AlternateBase);
    }

    // A default row height of 30 gives a footer of 34. updateGeometries reserves exactly this
    // height under the rows.
    int FooterHeight() const { return FView->verticalHeader()->defaultSectionSize() + 4; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(0, 0, width(), 0);
        painter.setPen(palette().color(QPalette::Text));
        const QHeaderView* header = FView->horizontalHeader();
        // The loop runs over logical columns, while sectionViewportPosition gives the place after
        // moving and scrolling, so each text stays under its column however the header is
        // arranged.
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            const QString text = FView->FooterText(column);
            if (text.isEmpty())
                continue;
            // The cell starts one pixel down to leave the separating line at the top free.
            const QRect cell(header->sectionViewportPosition(column), 1,
                             header->sectionSize(column), height() - 1);
            painter.drawText(cell.adjusted(3, 0, -3, 0),
                             int(FView->Column(column).HorzAlignment | Qt::AlignVCenter), text);
        }
    }

private:
    TmvcxGroupedTableView* FView;
};

// ---------------------------------------------------------------------------------------------

TmvcxGroupedTableView::TmvcxGroupedTableView(QWidget* parent)
    : TmvcxCustomTableView(QStringLiteral("TmvcxGroupedTableView"), parent)
    , FGroupedModel(new TmvcxGroupedModel(this))
    , FFooter(new TmvcxGridFooter(this))
{
    setModel(FGroupedModel);
    FFooter->hide();
    // The footer is a separate widget that does not scroll with the viewport, so everything that
    // shifts or resizes a column has to repaint it.
    auto repaintFooter = [this] { FFooter->update(); };
    connect(horizontalHeader(), &QHeaderView::sectionResized, FFooter, repaintFooter);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, FFooter, repaintFooter);
    connect(horizontalHeader(), &QHeaderView::geometriesChanged, FFooter, repaintFooter);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, FFooter, repaintFooter);
    // Nothing has been grouped yet; the mark makes the first EnsureBuilt do the whole build.
    FDirty = true;
}

TmvcxGroupedTableView::~TmvcxGroupedTableView() = default;

TmvcxGroupedTableView* TmvcxGrid::CreateGroupedView(const QString& aName)
{
    auto* view = new TmvcxGroupedTableView(this);
    AddView(view, aName);
    return view;
}

// Groups live until the next Rebuild, which clears them, so a caller must not keep references or
// pointers to them across a change of records, sorting or grouping.
const std::vector<std::unique_ptr<TmvcxGridGroup>>& TmvcxGroupedTableView::Groups() const
{
    EnsureBuilt();
    return FGroups;
}

// Numbers outside the columns are dropped: {2, 99, 0} in a view of five columns becomes {2, 0}.
// The open and closed marks are forgotten because their keys are made of the texts of the old
// grouping columns. The groups are made again even when the grouping is the same, but
// GroupingChanged is sent only for a real change, after the regrouping.
void TmvcxGroupedTableView::SetGrouping(const std::vector<int>& aColumns)
{
    std::vector<int> grouping;
    for (const int column : aColumns)
        if (column >= 0 && column < ColumnCount())
            grouping.push_back(column);
    const bool changed = grouping != FGrouping;
    FGrouping = std::move(grouping);
    FToggled.clear();
    Regroup();
    if (changed)
        emit GroupingChanged();
}

void TmvcxGroupedTableView::StoreLayout(const QString& aKey)
{
    QStringList columns;
    for (const int column : FGrouping)
        columns << QString::number(column);
    const QString grouping = columns.join(u',');
    // A layout kept as it stands already is not written again.
    const QvOs::TUserRegistry store;
    QStringList names = store.GetValueNames(aKey);
    // Sorting makes the comparison independent of the order in which the store lists its names;
    // the list compared with below has to be in that same order.
    names.sort(Qt::CaseInsensitive);
    // The stored layout counts as unchanged only if the key holds no subkeys and exactly these two
    // values, both equal to the present state. Any further entry leads to a new write.
    if (store.GetKeyNames(aKey).isEmpty() &&
        names == QStringList{GroupingValue, QStringLiteral("HeaderState")} &&
        store.ReadString(aKey, GroupingValue) == grouping &&
        store.ReadBinary(aKey, QStringLiteral("HeaderState")) == horizontalHeader()->saveState())
        return;
    // The base class stores its part first and the grouping is added to the same key afterwards.
    TmvcxCustomTableView::StoreLayout(aKey);
    QvOs::TUserRegistry().WriteString(aKey, GroupingValue, grouping);
}

// When the base class restores nothing, the grouping stays untouched and the result is false. A
// layout kept without a grouping value still counts as restored and leaves the present grouping in
// place.
bool TmvcxGroupedTableView::RestoreLayout(const QString& aKey)
{
    if (!TmvcxCustomTableView::RestoreLayout(aKey))
        return false;
    const QvOs::TUserRegistry store;
    if (!store.ValueExists(aKey, GroupingValue))
        return true;
    std::vector<int> columns;
    // A view stored without grouping has an empty list here, so no column is added and SetGrouping
    // ungroups the view. SetGrouping also drops columns that no longer exist.
    for (const QString& column :
         store.ReadString(aKey, GroupingValue).split(u',', Qt::SkipEmptyParts))
        columns.push_back(column.toInt());
    SetGrouping(columns);
    return true;
}

// The entry for callers from outside builds what is pending first. Code in this class uses
// VisitGroups instead, which takes the groups as they are and so neither forces a build on a
// hidden view nor starts one while building.
void TmvcxGroupedTableView::ForEachGroup(const std::function<void(TmvcxGridGroup&)>& aVisit)
{
    EnsureBuilt();
    VisitGroups(aVisit);
}

void TmvcxGroupedTableView::VisitGroups(const std::function<void(TmvcxGridGroup&)>& aVisit)
{
    // A group is visited before its children, level by level down each branch. The visitor may
    // change a group's fields but must not add or remove groups while the loops run over them.
    std::function<void(TmvcxGridGroup&)> visit = [&](TmvcxGridGroup& group) {
        aVisit(group);
        for (auto& child : group.Children)
            visit(*child);
    };
    for (auto& group : FGroups)
        visit(*group);
}

bool TmvcxGroupedTableView::Deferred() const
{
    // While this holds, changes are only marked. It covers the time inside showEvent too, when the
    // view already counts as visible.
    return !isVisible() || FShowing;
}

void TmvcxGroupedTableView::EnsureBuilt() const
{
    // The groups of a view not yet shown are built once, when asked for or when it shows.
    auto* self = const_cast<TmvcxGroupedTableView*>(this);
    // Rebuild ends with the summaries, so a separate run is needed only when the groups themselves
    // are up to date.
    if (FDirty)
        self->Rebuild();
    else if (FSummaryDirty)
        self->RunSummaries();
}

// The request ends in one of three ways: marked for later on a hidden view, held back while an
// editor is open, or carried out at once.
void TmvcxGroupedTableView::Regroup()
{
    if (Deferred()) {
        FDirty = true;
        return;
    }
    // An edit being written must keep its rows until the editor has closed.
    if (state() == QAbstractItemView::EditingState) {
        // closeEditor looks at this mark and calls Regroup again.
        FRegroupPending = true;
        return;
    }
    Rebuild();
}

void TmvcxGroupedTableView::Rebuild()
{
    // Both marks fall before the work starts, because ShowRecord below calls EnsureBuilt and would
    // otherwise begin the same rebuild again.
    FDirty = false;
    FRegroupPending = false;
    // The current cell is remembered by record, as the reset drops the current index and the row
    // numbers change. A group, footer or detail row gives -1 here and is not made current again.
    const int currentRecord = currentIndex().isValid() ? RecordAt(currentIndex().row()) : -1;
    const int currentColumn = qMax(0, currentIndex().column());
    FGroupedModel->BeginReset();
    BuildGroups();
    BuildRows();
    FGroupedModel->EndReset();
    if (currentRecord >= 0) {
        // ShowRecord opens the groups around the record if they are closed now, for instance after
        // an edit moved it to another group. A record that the filter no longer lets through gives
        // -1, and the view stays without a current cell.
        const int row = ShowRecord(currentRecord);
        if (row >= 0)
            setCurrentIndex(FGroupedModel->index(row, currentColumn));
    }
    // Summaries come after EndReset because they end in Repaint, which announces changed cells and
    // must not do so in the middle of a reset.
    RunSummaries();
}

// Fills FFilteredRecords with the record indexes in shown order and splits them into a tree of
// groups, one level for each grouping column. Without grouping only the flat list is made.
void TmvcxGroupedTableView::BuildGroups()
{
    FGroups.clear();
    QSortFilterProxyModel* records = FilteredRecords();
    const int count = records->rowCount();
    FFilteredRecords.resize(size_t(count));
    // Without a filter or an order the records keep their own order: no mapping to look up.
    const bool asStored = Filter().Root.Items.empty() && records->sortColumn() < 0;
    for (int row = 0; row < count; ++row)
        FFilteredRecords[size_t(row)] = asStored ? row : RecordIndexOfRow(row);
    if (FGrouping.empty())
        return;

    // Each call splits one list of records by one column and calls itself for each group found.
    // With grouping {2, 0}, level 0 splits all records by column 2 and level 1 splits each of
    // those groups by column 0.
    std::function<void(std::vector<std::unique_ptr<TmvcxGridGroup>>&, const std::vector<int>&, int,
                       TmvcxGridGroup*)>
        build = [&](std::vector<std::unique_ptr<TmvcxGridGroup>>& groups,
                    const std::vector<int>& recordIndexes, int level, TmvcxGridGroup* parent) {
            const int column = FGrouping.at(size_t(level));
            const int binding = Column(column).DataBinding;
            QHash<QString, TmvcxGridGroup*> byText;
            TmvcxGridGroup* last = nullptr;
            // A text column shows its values as they are: no formatting to go through.
            const TmvcxGridColumn& col = Column(column);
            TmvcxCustomDataSource* source = binding >= 0 ? DataSource() : nullptr;
            const bool asText =
                source && col.DisplayFormat.isEmpty() && col.ValueType == TcxValueType::vtString;
            for (const int record : recordIndexes) {
                // Records are grouped by the text shown, not by the value: two times on one day
                // fall into one group when the column's format shows only the date.
                const QString text = asText ? source->GetValue(record, binding).toString()
                                            : DisplayText(record, column);
                // Records of one group often come together.
                if (last && last->DisplayText == text) {
                    last->Records.push_back(record);
                    continue;
                }
                // The lookup adds an empty entry for a text not met before, and the reference lets
                // the new group be put straight into it. Equal texts that lie apart in the list
                // thus still end in one group.
                TmvcxGridGroup*& group = byText[text];
                if (!group) {
                    auto made = std::make_unique<TmvcxGridGroup>();
                    made->Level = level;
                    made->GroupColumn = column;
                    made->DisplayText = text;
                    // The group takes the value of its first record, and the groups are ordered by
                    // it. Without a data binding the value stays null, so CompareValues treats
                    // such groups as equal.
                    if (binding >= 0 && DataSource())
                        made->Value = DataSource()->GetValue(record, binding);
                    made->Parent = parent;
                    // The plain pointer is taken before ownership moves into the list. It stays
                    // valid when the list grows or is sorted, since only the owning pointers move
                    // and not the groups themselves.
                    group = made.get();
                    groups.push_back(std::move(made));
                }
                group->Records.push_back(record);
                last = group;
            }
            // A click on the grouping column's header turns the groups round.
            const bool descending = FSortColumn == column && FSortOrder == Qt::DescendingOrder;
            // The sort is stable, so groups that compare as equal stay in the order in which their
            // first records came. Each group has at least one record, as it is made only when one
            // is found, so front() is always there.
            std::stable_sort(groups.begin(), groups.end(), [&](const auto& a, const auto& b) {
                // An OnCompare handler may decline by returning no value; the built-in comparison
                // then decides for that pair.
                std::optional<int> asked;
                if (OnCompare)
                    asked = OnCompare(column, a->Records.front(), a->Value, b->Records.front(),
                                      b->Value);
                const int order =
                    asked ? *asked
                          : CompareValues(a->Value, b->Value, a->DisplayText, b->DisplayText);
                return descending ? order > 0 : order < 0;
            });
            for (auto& group : groups) {
                // The key needs DisplayText and Parent, both set above. Through it a group made
                // anew gets back the open or closed state it had before the rebuild.
                group->Expanded = DefaultExpanded(GroupKey(*group));
                // Children are split from the group's own records, which the group keeps as well.
                // A group on any level therefore lists every record below it.
                if (level + 1 < int(FGrouping.size()))
                    build(group->Children, group->Records, level + 1, group.get());
            }
        };
    build(FGroups, FFilteredRecords, 0, nullptr);
    SortRecordsOfGroups();
}

void TmvcxGroupedTableView::SortRecordsOfGroups()
{
    // The records come sorted by their values; a form that orders the column itself orders the
    // records of each group.
    if (!OnCompare || FSortColumn < 0 || FSortColumn >= ColumnCount() || !DataSource())
        return;
    const int binding = Column(FSortColumn).DataBinding;
    if (binding < 0)
        return;
    const bool descending = FSortOrder == Qt::DescendingOrder;
    VisitGroups([&](TmvcxGridGroup& group) {
        // Rows are made from the records of last-level groups only, so the groups above need no
        // ordering of their records.
        if (!group.Children.empty())
            return;
        // Each value is read once and carried along, instead of being fetched again for every
        // comparison of the sort.
        std::vector<std::pair<int, QVariant>> records;
        records.reserve(group.Records.size());
        for (const int record : group.Records)
            records.emplace_back(record, DataSource()->GetValue(record, binding));
        // As soon as the handler declines one pair it is not asked again for this group: the
        // remaining pairs count as equal, and the half-sorted copy is then thrown away so the
        // group keeps its order.
        bool answered = true;
        std::stable_sort(records.begin(), records.end(), [&](const auto& a, const auto& b) {
            const std::optional<int> order =
                answered ? OnCompare(FSortColumn, a.first, a.second, b.first, b.second)
                         : std::nullopt;
            answered = order.has_value();
            return order && (descending ? *order > 0 : *order < 0);
        });
        if (!answered)
            return;
        for (size_t i = 0; i < records.size(); ++i)
            group.Records[i] = records[i].first;
    });
}

// Lays the present groups out as rows without touching the groups. The caller has to put
// BeginReset and EndReset around it.
void TmvcxGroupedTableView::BuildRows()
{
    FRows.clear();
    // AddRecordRows reads the detail index directly and relies on its being up to date here.
    EnsureDetails();
    // Both tests are needed: a grouped view without records also has no groups, but takes the path
    // below and ends with no rows.
    if (FGroups.empty() && FGrouping.empty()) {
        FRows.reserve(FFilteredRecords.size());
        for (const int record : FFilteredRecords)
            AddRecordRows(record);
        return;
    }
    int groupCount = 0;
    VisitGroups([&](TmvcxGridGroup& group) {
        // -1 marks a group that has no row because a group above it is closed; Reshow relies on
        // this when it looks for the nearest shown group.
        group.Row = -1;
        ++groupCount;
    });
    // A group takes at most two rows, its own and its footer: 100 records in 5 groups reserve 110.
    // Detail rows are not counted in, so the list may still grow.
    FRows.reserve(FFilteredRecords.size() + size_t(2 * groupCount));
    std::function<void(TmvcxGridGroup&)> add = [&](TmvcxGridGroup& group) {
        group.Row = int(FRows.size());
        // A closed group contributes this row alone, with neither contents nor footer.
        FRows.push_back({-1, &group, false});
        if (!group.Expanded)
            return;
        if (group.Children.empty())
            for (const int record : group.Records)
                AddRecordRows(record);
        else
            for (auto& child : group.Children)
                add(*child);
        if (ShowsGroupFooter(group))
            FRows.push_back({-1, &group, true});
    };
    for (auto& group : FGroups)
        add(*group);
}

bool TmvcxGroupedTableView::ShowsGroupFooter(const TmvcxGridGroup& aGroup) const
{
    switch (FGroupFooters) {
    case TcxGroupFooters::gfAll:
        return true;
    case TcxGroupFooters::gfMoreThanOneRecord:
        return aGroup.RecordCount() > 1;
    default:
        return false;
    }
}

// Makes the rows anew after something was opened or closed and keeps the current cell as near as
// possible to where it was. The groups are kept, so pointers to them stay good across the
// BuildRows call.
void TmvcxGroupedTableView::Reshow()
{
    // A view not yet shown shows its groups open or closed as they were left when it builds them.
    if (Deferred()) {
        FDirty = true;
        return;
    }
    EnsureBuilt();
    // Read only after EnsureBuilt, as a build that was still pending may move the current index.
    const QModelIndex current = currentIndex();
    const int record = current.isValid() ? RecordAt(current.row()) : -1;
    const TmvcxGridGroup* group = current.isValid() ? GroupAtRow(current.row()) : nullptr;
    FGroupedModel->BeginReset();
    BuildRows();
    FGroupedModel->EndReset();
    int row = -1;
    if (record >= 0) {
        // Inside a closed group the record has no row and this gives -1; the search then goes on
        // from the record's last-level group upwards. If group B, closed away inside group A at
        // row 0, held the record, B has Row -1 and A's row 0 becomes current.
        row = RowOfRecord(record);
        group = LeafGroupOf(record);
    } else if (group) {
        row = group->Row;
    }
    // A record or group inside a group just closed gives its place to that group's row.
    for (const TmvcxGridGroup* above = group; row < 0 && above; above = above->Parent)
        row = above->Row;
    if (row >= 0)
        setCurrentIndex(FGroupedModel->index(row, qMax(0, current.column())));
    FFooter->update();
}

// The key is the path of texts from the top level down, joined by a control character. Groups of
// the same name under different parents so keep separate states, and "A" with "BC" cannot be
// mistaken for "AB" with "C".
QString TmvcxGroupedTableView::GroupKey(const TmvcxGridGroup& aGroup) const
{
    QString key = aGroup.DisplayText;
    for (const TmvcxGridGroup* above = aGroup.Parent; above; above = above->Parent)
        key = above->DisplayText + QChar(0x1f) + key;
    return key;
}

bool TmvcxGroupedTableView::DefaultExpanded(const QString& aKey) const
{
    // FToggled holds only the groups that differ from the default: with open as the default, a key
    // in the set means closed.
    return FToggled.contains(aKey) ? !FExpandedByDefault : FExpandedByDefault;
}

// Changing the default and clearing the exceptions also settles groups that are made later. The
// visit touches just the groups that exist now, so a hidden view is not built for it.
void TmvcxGroupedTableView::FullExpand()
{
    FExpandedByDefault = true;
    FToggled.clear();
    VisitGroups([](TmvcxGridGroup& group) { group.Expanded = true; });
    Reshow();
}

void TmvcxGroupedTableView::FullCollapse()
{
    FExpandedByDefault = false;
    FToggled.clear();
    VisitGroups([](TmvcxGridGroup& group) { group.Expanded = false; });
    Reshow();
}

void TmvcxGroupedTableView::SetGroupExpanded(TmvcxGridGroup& aGroup, bool aExpanded)
{
    if (aGroup.Expanded == aExpanded)
        return;
    aGroup.Expanded = aExpanded;
    const QString key = GroupKey(aGroup);
    // Going back to the default removes the exception, so the set never holds a group that is in
    // its default state.
    if (aExpanded == FExpandedByDefault)
        FToggled.remove(key);
    else
        FToggled.insert(key);
    Reshow();
}

int TmvcxGroupedTableView::RowCount() const
{
    EnsureBuilt();
    return int(FRows.size());
}

int TmvcxGroupedTableView::RecordIndexOfViewRow(int aRow) const
{
    EnsureBuilt();
    return RecordAt(aRow);
}

// Unlike RecordIndexOfViewRow this builds nothing, so Rebuild can call it to read the old rows
// before they go. Rows out of range give -1, as do group, footer and detail rows.
int TmvcxGroupedTableView::RecordAt(int aRow) const
{
    if (aRow < 0 || aRow >= int(FRows.size()))
        return -1;
    return FRows[size_t(aRow)].Record;
}

// A footer row holds its group too, but gives null here and is answered by GroupFooterAtRow;
// record and detail rows give null in both.
const TmvcxGridGroup* TmvcxGroupedTableView::GroupAtRow(int aRow) const
{
    EnsureBuilt();
    if (aRow < 0 || aRow >= int(FRows.size()) || FRows[size_t(aRow)].Footer)
        return nullptr;
    return FRows[size_t(aRow)].Group;
}

const TmvcxGridGroup* TmvcxGroupedTableView::GroupFooterAtRow(int aRow) const
{
    EnsureBuilt();
    if (aRow < 0 || aRow >= int(FRows.size()) || !FRows[size_t(aRow)].Footer)
        return nullptr;
    return FRows[size_t(aRow)].Group;
}

// Searches the records of the last-level groups one after another. The result is null in a view
// without grouping and for a record the filter holds back.
TmvcxGridGroup* TmvcxGroupedTableView::LeafGroupOf(int aRecordIndex)
{
    TmvcxGridGroup* found = nullptr;
    VisitGroups([&](TmvcxGridGroup& group) {
        if (!found && group.Children.empty() &&
            std::find(group.Records.begin(), group.Records.end(), aRecordIndex) !=
                group.Records.end())
            found = &group;
    });
    return found;
}

// Finds only records that have a row now; one inside a closed group gives -1. The index must not
// be negative, as group, footer and detail rows hold -1 in this field.
int TmvcxGroupedTableView::RowOfRecord(int aRecordIndex) const
{
    for (int row = 0; row < int(FRows.size()); ++row)
        if (FRows[size_t(row)].Record == aRecordIndex)
            return row;
    return -1;
}

// Opens each closed group from the record's own up to the top level, then returns the record's
// row, or -1 if the filter holds it back.
int TmvcxGroupedTableView::ShowRecord(int aRecordIndex)
{
    EnsureBuilt();
    TmvcxGridGroup* found = LeafGroupOf(aRecordIndex);
    bool opened = false;
    for (TmvcxGridGroup* above = found; above; above = above->Parent)
        if (!above->Expanded) {
            above->Expanded = true;
            const QString key = GroupKey(*above);
            // Opening a group is recorded in the same way as in SetGroupExpanded, so that the next
            // rebuild leaves it open.
            if (FExpandedByDefault)
                FToggled.remove(key);
            else
                FToggled.insert(key);
            opened = true;
        }
    // The reset is done once after all levels are open, and not at all when nothing was closed, as
    // it would lose the current cell.
    if (opened) {
        FGroupedModel->BeginReset();
        BuildRows();
        FGroupedModel->EndReset();
    }
    return RowOfRecord(aRecordIndex);
}

QString TmvcxGroupedTableView::GroupRowText(const TmvcxGridGroup& aGroup) const
{
    const QString caption = aGroup.GroupColumn >= 0 && aGroup.GroupColumn < ColumnCount()
                                ? Column(aGroup.GroupColumn).Caption
                                : QString();
    // A group of the value Paris in a column with the caption City reads "City : Paris"; without a
    // caption only the value is left.
    return caption.isEmpty() ? aGroup.DisplayText
                             : caption + QStringLiteral(" : ") + aGroup.DisplayText;
}

void TmvcxGroupedTableView::SetGroupFooters(TcxGroupFooters value)
{
    FGroupFooters = value;
    Reshow();
}

void TmvcxGroupedTableView::SetShowFooter(bool value)
{
    // The flag has to be set before updateGeometries, which reads it to reserve the strip or give
    // it back.
    FShowFooter = value;
    FFooter->setVisible(value);
    updateGeometries();
}

// The number returned is the item's position, by which its value and text are asked for later. It
// changes only through RemoveFooterSummaryItems, which cuts from the end.
int TmvcxGroupedTableView::AddFooterSummaryItem(int aColumn, TcxSummaryKind aKind,
                                                const QString& aFormat)
{
    FFooterItems.push_back({aColumn, aKind, aFormat});
    Summarize();
    return int(FFooterItems.size()) - 1;
}

int TmvcxGroupedTableView::AddGroupSummaryItem(int aColumn, TcxSummaryKind aKind,
                                               const QString& aFormat)
{
    FGroupItems.push_back({aColumn, aKind, aFormat});
    Summarize();
    return int(FGroupItems.size()) - 1;
}

// Keeps the items before aFirst: with five items, 2 leaves items 0 and 1. A negative number
// removes all, and one past the end removes none.
void TmvcxGroupedTableView::RemoveFooterSummaryItems(int aFirst)
{
    if (aFirst < int(FFooterItems.size()))
        FFooterItems.resize(size_t(qMax(0, aFirst)));
    Summarize();
}

void TmvcxGroupedTableView::RemoveGroupSummaryItems(int aFirst)
{
    if (aFirst < int(FGroupItems.size()))
        FGroupItems.resize(size_t(qMax(0, aFirst)));
    Summarize();
}

QVariant TmvcxGroupedTableView::FooterSummaryValue(int aItem) const
{
    EnsureBuilt();
    return aItem >= 0 && aItem < int(FFooterValues.size()) ? FFooterValues[size_t(aItem)]
                                                           : QVariant();
}

// The value stands only until the next pass, as ComputeSummaries fills the figures anew. A form
// that wants it to last sets it from OnAfterSummary, which runs after each pass.
void TmvcxGroupedTableView::SetFooterSummaryValue(int aItem, const QVariant& aValue)
{
    // A pass still pending is run first, as it would otherwise overwrite the new value later.
    EnsureBuilt();
    if (aItem < 0 || aItem >= int(FFooterValues.size()))
        return;
    FFooterValues[size_t(aItem)] = aValue;
    FFooterReplaced.resize(FFooterValues.size());
    FFooterReplaced[size_t(aItem)] = true;
    FFooter->update();
}

QString TmvcxGroupedTableView::FooterSummaryText(int aItem) const
{
    if (aItem < 0 || aItem >= int(FFooterItems.size()))
        return {};
    // The value must be asked for before the replaced mark is read, since the call may run a
    // pending pass that clears the marks.
    const QVariant value = FooterSummaryValue(aItem);
    const bool replaced = size_t(aItem) < FFooterReplaced.size() && FFooterReplaced[size_t(aItem)];
    return SummaryText(FFooterItems[size_t(aItem)], value, replaced);
}

QString TmvcxGroupedTableView::GroupSummaryText(const TmvcxGridGroup& aGroup, int aItem) const
{
    EnsureBuilt();
    if (aItem < 0 || aItem >= int(FGroupItems.size()) || aItem >= int(aGroup.SummaryValues.size()))
        return {};
    return SummaryText(FGroupItems[size_t(aItem)], aGroup.SummaryValues[size_t(aItem)]);
}

QString TmvcxGroupedTableView::FooterText(int aColumn) const
{
    for (int i = 0; i < int(FFooterItems.size()); ++i)
        if (FFooterItems[size_t(i)].Column == aColumn)
            return FooterSummaryText(i);
    return {};
}

void TmvcxGroupedTableView::Summarize()
{
    if (Deferred())
        FSummaryDirty = true;
    else
        RunSummaries();
}

void TmvcxGroupedTableView::RunSummaries()
{
    // A form that changes the records from its own handler must not start another pass.
    if (FInSummary)
        return;
    // Lowered before the handler runs, so that figures asked for from within it are read as they
    // stand.
    FSummaryDirty = false;
    FInSummary = true;
    ComputeSummaries();
    try {
        if (OnAfterSummary)
            OnAfterSummary();
    } catch (...) {
        // The flag is lowered before the exception goes on; left up, it would make every later
        // call return at once.
        FInSummary = false;
        throw;
    }
    FInSummary = false;
    // Painting follows the handler so that figures it has replaced are the ones shown.
    FGroupedModel->Repaint();
    viewport()->update();
    FFooter->update();
}

namespace {

// The running figures of one summed column over some records.
struct TColumnTotals
{
    double Sum = 0;
    int Count = 0;
    QVariant Highest;

    void AddValue(const QVariant& value, bool highest)
    {
        // Nulls are left out of the count as well, so an average over 10, null and 20 is 15 and
        // not 10.
        if (value.isNull())
            return;
        ++Count;
        if (!highest)
            Sum += value.toDouble();
        else if (!Highest.isValid() || CompareValues(value, Highest, {}, {}) > 0)
            Highest = value;
    }
    void Add(const TColumnTotals& other)
    {
        // Sums and counts are added, never averages: two records with sum 30 and one with 40 give
        // 70 over 3 for the group above, so larger groups weigh more.
        Sum += other.Sum;
        Count += other.Count;
        if (other.Highest.isValid() &&
            (!Highest.isValid() || CompareValues(other.Highest, Highest, {}, {}) > 0))
            Highest = other.Highest;
    }
};

} // namespace

void TmvcxGroupedTableView::ComputeSummaries()
{
    // Each record is read once per summed column, in the groups of the last level; the levels
    // above and the grid's footer add up the totals of the groups below them.
    struct TSummed
    {
        int Binding = -1;
        bool Highest = false;
    };
    std::vector<TSummed> summed;
    QHash<int, size_t> slotOfColumn;
    // Gives the position of the item's column in the list of columns to read, or -1 if there is
    // nothing to read: for a count, which needs only the number of records, and for a column that
    // does not exist or has no data binding.
    auto slotOf = [&](const TmvcxSummaryItem& item) -> int {
        if (item.Kind == TcxSummaryKind::skCount || !DataSource() || item.Column < 0 ||
            item.Column >= ColumnCount() || Column(item.Column).DataBinding < 0)
            return -1;
        auto found = slotOfColumn.find(item.Column);
        if (found == slotOfColumn.end()) {
            found = slotOfColumn.insert(item.Column, summed.size());
            summed.push_back({Column(item.Column).DataBinding, false});
        }
        if (item.Kind == TcxSummaryKind::skMax)
            summed[*found].Highest = true;
        return int(*found);
    };
    std::vector<int> footerSlots;
    std::vector<int> groupSlots;
    footerSlots.reserve(FFooterItems.size());
    groupSlots.reserve(FGroupItems.size());
    for (const auto& item : FFooterItems)
        footerSlots.push_back(slotOf(item));
    for (const auto& item : FGroupItems)
        groupSlots.push_back(slotOf(item));
    // A column summed only for the footer, whose figures the form's per-record pass below
    // works out again, is not read in the first pass.
    const bool footerPerRecord = OnFooterSummaryRecord && DataSource();
    std::vector<char> readFirst(summed.size(), footerPerRecord ? 0 : 1);
    // Columns used by group items are read in any case, as the per-record handler works only on
    // the footer.
    for (const int slot : groupSlots)
        if (slot >= 0)
            readFirst[size_t(slot)] = 1;

    using TTotals = std::vector<TColumnTotals>;
    // The records are read in their shown order, each adding to the totals of its group of the
    // last level: records next to each other are read one after another.
    std::vector<TmvcxGridGroup*> leaves;
    VisitGroups([&](TmvcxGridGroup& group) {
        if (group.Children.empty())
            leaves.push_back(&group);
    });
    const size_t slotCount = summed.size();
    // The totals of all last-level groups lie in one block, slotCount entries to a group: with
    // three slots, group 2 starts at entry 6.
    std::vector<TColumnTotals> leafTotals(leaves.size() * slotCount);
    TTotals grid(slotCount);
    if (slotCount > 0 && DataSource()) {
        std::vector<int> leafOf;
        if (!leaves.empty()) {
            // Indexed by record over the whole data source, so records the filter holds back keep
            // -1.
            leafOf.assign(size_t(DataSource()->GetRecordCount()), -1);
            for (size_t leaf = 0; leaf < leaves.size(); ++leaf)
                for (const int record : leaves[leaf]->Records)
                    leafOf.at(size_t(record)) = int(leaf);
        }
        for (const int record : FFilteredRecords) {
            // Without groups the records add straight to the grid's totals. With groups these stay
            // at zero here and are filled from the top-level groups further down, so no record is
            // counted twice.
            TColumnTotals* totals = grid.data();
            if (!leaves.empty()) {
                const int leaf = leafOf.at(size_t(record));
                if (leaf < 0)
                    continue;
                totals = &leafTotals[size_t(leaf) * slotCount];
            }
            for (size_t slot = 0; slot < slotCount; ++slot)
                if (readFirst[slot])
                    totals[slot].AddValue(DataSource()->GetValue(record, summed[slot].Binding),
                                          summed[slot].Highest);
        }
    }
    QHash<const TmvcxGridGroup*, size_t> leafIndex;
    for (size_t leaf = 0; leaf < leaves.size(); ++leaf)
        leafIndex.insert(leaves[leaf], leaf);
    auto valuesOf = [](const std::vector<TmvcxSummaryItem>& items,
                       const std::vector<int>& itemSlots, const TTotals& totals, int recordCount,
                       std::vector<QVariant>& values) {
        // Values end up at the same positions as their items, which is what lets the text methods
        // use one index for both.
        values.assign(items.size(), QVariant());
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].Kind == TcxSummaryKind::skCount) {
                values[i] = recordCount;
                continue;
            }
            // With no value other than null the figure stays null and shows as an empty text
            // instead of 0.
            if (itemSlots[i] < 0 || totals[size_t(itemSlots[i])].Count == 0)
                continue;
            const TColumnTotals& column = totals[size_t(itemSlots[i])];
            switch (items[i].Kind) {
            case TcxSummaryKind::skSum:
                values[i] = column.Sum;
                break;
            case TcxSummaryKind::skAverage:
                values[i] = column.Sum / column.Count;
                break;
            default:
                values[i] = column.Highest;
                break;
            }
        }
    };
    // Works from the bottom up: a last-level group copies its part of the block, a group above
    // adds up what its children return, and each sets its own figures before passing its totals
    // on.
    std::function<TTotals(TmvcxGridGroup&)> summarize = [&](TmvcxGridGroup& group) {
        TTotals totals(slotCount);
        if (group.Children.empty()) {
            const auto first =
                leafTotals.begin() + std::ptrdiff_t(leafIndex.value(&group) * slotCount);
            totals.assign(first, first + std::ptrdiff_t(slotCount));
        }
        for (auto& child : group.Children) {
            const TTotals below = summarize(*child);
            for (size_t slot = 0; slot < summed.size(); ++slot)
                totals[slot].Add(below[slot]);
        }
        valuesOf(FGroupItems, groupSlots, totals, group.RecordCount(), group.SummaryValues);
        return totals;
    };
    for (auto& group : FGroups) {
        const TTotals below = summarize(*group);
        for (size_t slot = 0; slot < summed.size(); ++slot)
            grid[slot].Add(below[slot]);
    }
    valuesOf(FFooterItems, footerSlots, grid, int(FFilteredRecords.size()), FFooterValues);
    // Figures a form had put in are gone after this pass, so their marks go too.
    FFooterReplaced.assign(FFooterItems.size(), false);
    if (!footerPerRecord)
        return;
    // Each figure of the footer over the values the form lets each record add.
    for (size_t i = 0; i < FFooterItems.size(); ++i) {
        const TmvcxSummaryItem& item = FFooterItems[i];
        // Counts have no slot and keep the number of records already set above.
        if (footerSlots[i] < 0)
            continue;
        const int binding = summed[size_t(footerSlots[i])].Binding;
        const bool highest = item.Kind == TcxSummaryKind::skMax;
        TTotals totals(1);
        for (const int record : FFilteredRecords) {
            QVariant value = DataSource()->GetValue(record, binding);
            // The handler gets the item, the record and the value read for it. A value that is
            // null after the call adds neither to the sum nor to the count behind an average.
            OnFooterSummaryRecord(int(i), record, value);
            totals[0].AddValue(value, highest);
        }
        std::vector<QVariant> value;
        // One item with its single total in slot 0 goes through the same calculation as the full
        // lists.
        valuesOf({item}, {0}, totals, int(FFilteredRecords.size()), value);
        FFooterValues[i] = value.front();
    }
}

QString TmvcxGroupedTableView::SummaryText(const TmvcxSummaryItem& aItem, const QVariant& aValue,
                                           bool aReplaced) const
{
    if (aValue.isNull())
        return {};
    // A form may put a text of its own in an item; a count shows as a count until a form puts
    // a figure of its own in it.
    if (aValue.metaType().id() == QMetaType::QString ||
        (aItem.Kind == TcxSummaryKind::skCount && !aReplaced))
        return aValue.toString();
    QString format = aItem.Format;
    const bool validColumn = aItem.Column >= 0 && aItem.Column < ColumnCount();
    // The item's own format goes before the column's. Counts have left the method by now, so a
    // count of 7 does not turn into 7.00 under a column format with decimals.
    if (format.isEmpty() && validColumn)
        format = Column(aItem.Column).DisplayFormat;
    if (IsDate(aValue)) {
        if (format.isEmpty())
            format = FormatSettings().ShortDateFormat;
        return MvFormatSettings::FormatDateTime(format, aValue.toDateTime(), FormatSettings());
    }
    if (format.isEmpty())
        return aValue.toString();
    return MvFormatSettings::FormatFloat(format, aValue.toDouble(), FormatSettings());
}

// The two key lists belong together by position: the first master item is matched with the first
// detail item, and so on. Without a source the detail rows disappear.
void TmvcxGroupedTableView::SetDetailLevel(TmvcxCustomDataSource* aSource,
                                           const std::vector<int>& aMasterKeyItems,
                                           const std::vector<int>& aDetailKeyItems)
{
    // The former source must no longer trigger a reshow once another one is in place.
    if (FDetailSource)
        disconnect(FDetailSource, nullptr, this, nullptr);
    FDetailSource = aSource;
    FMasterKeyItems = aMasterKeyItems;
    FDetailKeyItems = aDetailKeyItems;
    // The kept keys were made from the former key items.
    FMasterKeys.clear();
    FDetailsDirty = true;
    if (aSource)
        connect(aSource, &TmvcxCustomDataSource::Changed, this, [this] {
            // Set before Reshow, since BuildRows reads the detail records again only when it finds
            // this mark.
            FDetailsDirty = true;
            Reshow();
        });
    Reshow();
}

TmvcxDetailColumn& TmvcxGroupedTableView::AddDetailColumn(const QString& aName, int aDataBinding,
                                                          TcxValueType aValueType)
{
    TmvcxDetailColumn column;
    column.Name = aName;
    column.DataBinding = aDataBinding;
    column.ValueType = aValueType;
    if (aValueType == TcxValueType::vtInteger || aValueType == TcxValueType::vtFloat ||
        aValueType == TcxValueType::vtCurrency)
        column.HorzAlignment = Qt::AlignRight;
    FDetailColumns.push_back(column);
    viewport()->update();
    return FDetailColumns.back();
}

void TmvcxGroupedTableView::SetDetailTextColor(const QColor& value)
{
    FDetailTextColor = value;
    viewport()->update();
}

// Joins the texts of the record's key items with a control character between them. Because texts
// are compared, a number 12 in the records matches a text "12" in the details. The view needs a
// data source when this is called.
QString TmvcxGroupedTableView::MasterKey(int aRecordIndex) const
{
    // Each record's key is made once until the records change: every build of the rows and
    // every painted sign asks for it.
    const int count = DataSource()->GetRecordCount();
    // A changed number of records makes all kept keys void, as they are stored by record index.
    if (FMasterKeys.size() != size_t(count))
        FMasterKeys.assign(size_t(count), std::nullopt);
    // For an index outside the records the key is still made, but there is no place to keep it.
    std::optional<QString>* kept =
        aRecordIndex >= 0 && aRecordIndex < count ? &FMasterKeys[size_t(aRecordIndex)] : nullptr;
    if (kept && *kept)
        return **kept;
    QString key;
    for (size_t i = 0; i < FMasterKeyItems.size(); ++i) {
        if (i > 0)
            key += QChar(0x1f);
        key += DataSource()->GetValue(aRecordIndex, FMasterKeyItems[i]).toString();
    }
    if (kept)
        *kept = key;
    return key;
}

// Files the detail records under their keys so that each record finds its own by one lookup. The
// separator and the use of texts must stay the same as in MasterKey, or nothing would match.
void TmvcxGroupedTableView::EnsureDetails() const
{
    if (!FDetailsDirty)
        return;
    FDetailsDirty = false;
    FDetailsByKey.clear();
    if (!FDetailSource)
        return;
    const int count = FDetailSource->GetRecordCount();
    // Made as MasterKey makes a record's key.
    for (int record = 0; record < count; ++record) {
        QString key;
        for (size_t i = 0; i < FDetailKeyItems.size(); ++i) {
            if (i > 0)
                key += QChar(0x1f);
            key += FDetailSource->GetValue(record, FDetailKeyItems[i]).toString();
        }
        // Records of one key stay in the order of the detail source, which is also the order of
        // their rows.
        FDetailsByKey[key].push_back(record);
    }
}

// The reference points into the detail index, or to a shared empty list where there is nothing to
// find. It holds only until the details are read again.
const std::vector<int>& TmvcxGroupedTableView::DetailRecords(int aRecordIndex) const
{
    static const std::vector<int> none;
    if (!FDetailSource || !DataSource() || aRecordIndex < 0 ||
        aRecordIndex >= DataSource()->GetRecordCount())
        return none;
    EnsureDetails();
    const auto found = FDetailsByKey.constFind(MasterKey(aRecordIndex));
    return found == FDetailsByKey.constEnd() ? none : *found;
}

bool TmvcxGroupedTableView::RecordExpanded(int aRecordIndex) const
{
    if (DetailRecords(aRecordIndex).empty())
        return false;
    // The set holds the exceptions to the default, so the record is open when exactly one of the
    // two is true. States are kept by key, which means that records with the same key open and
    // close together.
    return FRecordsToggled.contains(MasterKey(aRecordIndex)) != FRecordsExpandedByDefault;
}

void TmvcxGroupedTableView::SetRecordExpanded(int aRecordIndex, bool aExpanded)
{
    // Records without details are left alone, so no key is noted for them.
    if (RecordExpanded(aRecordIndex) == aExpanded || DetailRecords(aRecordIndex).empty())
        return;
    const QString key = MasterKey(aRecordIndex);
    if (aExpanded == FRecordsExpandedByDefault)
        FRecordsToggled.remove(key);
    else
        FRecordsToggled.insert(key);
    Reshow();
}

void TmvcxGroupedTableView::SetAllRecordsExpanded(bool aExpanded)
{
    FRecordsExpandedByDefault = aExpanded;
    FRecordsToggled.clear();
    Reshow();
}

void TmvcxGroupedTableView::AddRecordRows(int aRecordIndex)
{
    // The record's own row comes first and its details follow directly below.
    FRows.push_back({aRecordIndex, nullptr, false});
    if (!FDetailSource)
        return;
    // Every record's key is made once a build.
    const QString key = MasterKey(aRecordIndex);
    const auto found = FDetailsByKey.constFind(key);
    if (found == FDetailsByKey.constEnd() ||
        FRecordsToggled.contains(key) == FRecordsExpandedByDefault)
        return;
    // The record field stays -1 so that RecordAt does not take a detail row for a record; the last
    // field leads back to the record it belongs to.
    for (const int detail : *found)
        FRows.push_back({-1, nullptr, false, detail, aRecordIndex});
}

int TmvcxGroupedTableView::DetailRecordAtRow(int aRow) const
{
    EnsureBuilt();
    return aRow >= 0 && aRow < int(FRows.size()) ? FRows[size_t(aRow)].Detail : -1;
}

int TmvcxGroupedTableView::MasterRecordAtRow(int aRow) const
{
    EnsureBuilt();
    return aRow >= 0 && aRow < int(FRows.size()) ? FRows[size_t(aRow)].Master : -1;
}

// Gives an empty text for nulls and for columns without a binding. The display format is applied
// only to floating-point and currency columns; other types show their plain text.
QString TmvcxGroupedTableView::DetailDisplayText(int aDetailRecord, int aDetailColumn) const
{
    if (!FDetailSource || aDetailColumn < 0 || aDetailColumn >= DetailColumnCount())
        return {};
    const TmvcxDetailColumn& col = FDetailColumns[size_t(aDetailColumn)];
    if (col.DataBinding < 0)
        return {};
    const QVariant value = FDetailSource->GetValue(aDetailRecord, col.DataBinding);
    if (value.isNull())
        return {};
    if (!col.DisplayFormat.isEmpty() &&
        (col.ValueType == TcxValueType::vtFloat || col.ValueType == TcxValueType::vtCurrency))
        return MvFormatSettings::FormatFloat(col.DisplayFormat, value.toDouble(), FormatSettings());
    return value.toString();
}

int TmvcxGroupedTableView::FirstVisibleColumn() const
{
    const QHeaderView* header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        // The loop follows the order on screen, which differs from the logical one once columns
        // were moved, and returns the logical number. With all columns hidden the result is -1.
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column))
            return column;
    }
    return -1;
}

// The rectangle is empty for rows without a sign. An empty rectangle contains no point, so
// mousePressEvent can test any row against it.
QRect TmvcxGroupedTableView::DetailSignRect(int aRow) const
{
    const int record = RecordAt(aRow);
    const int column = FirstVisibleColumn();
    if (record < 0 || column < 0 || !FDetailSource || DetailRecords(record).empty())
        return {};
    const int indent = GroupIndent();
    return QRect(columnViewportPosition(column) + 2, rowViewportPosition(aRow), indent - 4,
                 rowHeight(aRow));
}

int TmvcxGroupedTableView::GroupIndent() const
{
    // Small icons of 16 pixels give an indent of 20, which leaves two pixels on either side of a
    // sign.
    return style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this) + 4;
}

void TmvcxGroupedTableView::showEvent(QShowEvent* event)
{
    // Localising the columns on the first showing must not build the groups a second time.
    FShowing = true;
    TmvcxCustomTableView::showEvent(event);
    FShowing = false;
    // Whatever was only marked while the base class handled the event is built here in one go.
    EnsureBuilt();
}

void TmvcxGroupedTableView::paintEvent(QPaintEvent* event)
{
    // The base class paints the cells first; group and detail rows are then painted over them
    // across the full width.
    TmvcxCustomTableView::paintEvent(event);
    if (FGroups.empty() && !FDetailSource)
        return;
    QPainter painter(viewport());
    const int first = qMax(0, rowAt(event->rect().top()));
    int last = rowAt(event->rect().bottom());
    // Below the last row rowAt gives -1, so painting goes on to the end of the list.
    if (last < 0)
        last = int(FRows.size()) - 1;
    const int indent = GroupIndent();
    QFont bold = font();
    bold.setBold(true);
    for (int row = first; row <= last; ++row) {
        // With details in use, record rows need their sign and detail rows their cells. Without
        // them record rows stay as the base class painted them, because GroupAtRow gives null.
        if (FDetailSource && row < int(FRows.size()) &&
            (FRows[size_t(row)].Record >= 0 || FRows[size_t(row)].Detail >= 0)) {
            PaintDetailRow(painter, row);
            continue;
        }
        const TmvcxGridGroup* group = GroupAtRow(row);
        if (!group)
            continue;
        const QRect rowRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row));
        const bool current = currentIndex().isValid() && currentIndex().row() == row;
        painter.fillRect(rowRect, current ? palette().highlight() : palette().button());
        QStyleOption sign;
        sign.initFrom(this);
        // A group on level 1 with an indent of 20 has its sign at 22 and its text from 40 on.
        // mousePressEvent uses the same steps to tell a click on the sign.
        sign.rect = QRect(group->Level * indent + 2, rowRect.top(), indent - 4, rowRect.height());
        style()->drawPrimitive(group->Expanded ? QStyle::PE_IndicatorArrowDown
                                               : QStyle::PE_IndicatorArrowRight,
                               &sign, &painter, this);
        TcxGroupRowDrawInfo info;
        info.Painter = &painter;
        info.RowRect = rowRect;
        info.TextRect = rowRect.adjusted((group->Level + 1) * indent, 0, 0, 0);
        info.Group = group;
        info.Text = GroupRowText(*group);
        // Saved for each row, so that the bold font, the pen and anything the handler changes do
        // not reach the next row.
        painter.save();
        painter.setFont(bold);
        painter.setPen(palette().color(current ? QPalette::HighlightedText : QPalette::ButtonText));
        // Background and sign are already painted; a handler that returns true takes over only the
        // text.
        if (!OnCustomDrawGroupRow || !OnCustomDrawGroupRow(info))
            painter.drawText(info.TextRect, int(Qt::AlignLeft | Qt::AlignVCenter), info.Text);
        painter.restore();
    }
}

void TmvcxGroupedTableView::PaintDetailRow(QPainter& aPainter, int aRow)
{
    const TRow& row = FRows[size_t(aRow)];
    if (row.Record >= 0) {
        const QRect sign = DetailSignRect(aRow);
        if (sign.isEmpty())
            return;
        QStyleOption option;
        option.initFrom(this);
        option.rect = sign;
        style()->drawPrimitive(RecordExpanded(row.Record) ? QStyle::PE_IndicatorArrowDown
                                                          : QStyle::PE_IndicatorArrowRight,
                               &option, &aPainter, this);
        return;
    }
    if (row.Detail < 0)
        return;
    // The whole width is filled, as detail cells follow their own column widths and not the
    // header's.
    const QRect rowRect(0, rowViewportPosition(aRow), viewport()->width(), rowHeight(aRow));
    aPainter.fillRect(rowRect, palette().base());
    const int column = FirstVisibleColumn();
    // Detail cells begin one indent to the right of the first visible column and scroll sideways
    // with it.
    int left = (column >= 0 ? columnViewportPosition(column) : 0) + GroupIndent();
    aPainter.save();
    aPainter.setPen(FDetailTextColor);
    for (int i = 0; i < DetailColumnCount(); ++i) {
        const TmvcxDetailColumn& col = FDetailColumns[size_t(i)];
        if (!col.Visible)
            continue;
        const QRect cell(left, rowRect.top(), col.Width, rowRect.height());
        aPainter.drawText(cell.adjusted(3, 0, -3, 0), int(col.HorzAlignment | Qt::AlignVCenter),
                          DetailDisplayText(row.Detail, i));
        left += col.Width;
    }
    aPainter.restore();
}

void TmvcxGroupedTableView::ToggleGroupAt(int aRow)
{
    if (aRow < 0 || aRow >= int(FRows.size()) || FRows[size_t(aRow)].Footer)
        return;
    if (TmvcxGridGroup* group = FRows[size_t(aRow)].Group) {
        SetGroupExpanded(*group, !group->Expanded);
        // Toggling replaces the entries of FRows but not the groups, so the signal passes the
        // group itself and not its row.
        emit GroupToggled(group);
    }
}

void TmvcxGroupedTableView::mousePressEvent(QMouseEvent* event)
{
    const int row = rowAt(event->position().toPoint().y());
    if (DetailSignRect(row).contains(event->position().toPoint())) {
        const int record = RecordAt(row);
        // The clicked row becomes current before the toggle, so that Reshow finds it and keeps the
        // current cell on it.
        setCurrentIndex(FGroupedModel->index(row, qMax(0, currentIndex().column())));
        SetRecordExpanded(record, !RecordExpanded(record));
        event->accept();
        return;
    }
    if (const TmvcxGridGroup* group = GroupAtRow(row)) {
        const int x = event->position().toPoint().x();
        // Only the sign's own indent toggles on a press: on level 1 with an indent of 20 that is x
        // from 20 to 39. Elsewhere on the row the press goes to the base class.
        if (x >= group->Level * GroupIndent() && x < (group->Level + 1) * GroupIndent()) {
            setCurrentIndex(FGroupedModel->index(row, qMax(0, currentIndex().column())));
            ToggleGroupAt(row);
            event->accept();
            return;
        }
    }
    TmvcxCustomTableView::mousePressEvent(event);
}

void TmvcxGroupedTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int row = rowAt(event->position().toPoint().y());
    // A double click toggles anywhere on the group row, not just on the sign.
    if (GroupAtRow(row)) {
        ToggleGroupAt(row);
        event->accept();
        return;
    }
    TmvcxCustomTableView::mouseDoubleClickEvent(event);
}

void TmvcxGroupedTableView::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex current = currentIndex();
    if (const int record = current.isValid() ? RecordAt(current.row()) : -1;
        record >= 0 && !DetailRecords(record).empty()) {
        // On a record only plus and minus are used; left and right stay with the base class for
        // moving between cells.
        const bool open = event->key() == Qt::Key_Plus;
        const bool close = event->key() == Qt::Key_Minus;
        if ((open && !RecordExpanded(record)) || (close && RecordExpanded(record))) {
            SetRecordExpanded(record, open);
            event->accept();
            return;
        }
    }
    if (const TmvcxGridGroup* group = current.isValid() ? GroupAtRow(current.row()) : nullptr) {
        const bool open = event->key() == Qt::Key_Right || event->key() == Qt::Key_Plus;
        const bool close = event->key() == Qt::Key_Left || event->key() == Qt::Key_Minus;
        // A key that would change nothing, such as Right on an open group, is passed on to the
        // base class.
        if ((open && !group->Expanded) || (close && group->Expanded)) {
            ToggleGroupAt(current.row());
            event->accept();
            return;
        }
    }
    TmvcxCustomTableView::keyPressEvent(event);
}

void TmvcxGroupedTableView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The base class has to close the editor first, otherwise Regroup would still find the view in
    // its editing state and put the work off again.
    TmvcxCustomTableView::closeEditor(editor, hint);
    if (FRegroupPending)
        Regroup();
}

void TmvcxGroupedTableView::updateGeometries()
{
    TmvcxCustomTableView::updateGeometries();
    // The footer takes a strip under the rows, above the horizontal scroll bar.
    const int height = FShowFooter ? FFooter->FooterHeight() : 0;
    const QMargins margins = viewportMargins();
    // The margins are set only where the bottom one differs, since setting them lays the view out
    // again and can lead back here. The other three pass through as the base class left them.
    if (margins.bottom() != height)
        setViewportMargins(margins.left(), margins.top(), margins.right(), height);
    if (FShowFooter) {
        // Read after the margins are set, when the viewport has already given up the strip. As
        // bottom() is the last line inside, a viewport from 20 with a height of 100 ends at 119
        // and the footer starts at 120.
        const QRect area = viewport()->geometry();
        FFooter->setGeometry(area.left(), area.bottom() + 1, area.width(), height);
        FFooter->update();
    }
}
