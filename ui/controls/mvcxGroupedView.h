#pragma once

// A table view whose records are gathered in groups by the values of one or more columns, each
// group a row of its own that opens and closes, with summaries of the records in group footers
// and in a footer under the grid. A level of detail records may stand under each record: the
// records of a second source whose key items equal the record's, shown while the record is
// open. The columns, the data source, the filter, the formats and the layout store are those of
// the plain table view.

#include "ui/controls/mvcxGrid.h"

#include <QHash>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TmvcxGroupedModel;
class TmvcxGridFooter;

enum class TcxSummaryKind { skSum, skAverage, skMax, skCount };

// A figure over the records of a group or of the whole grid, shown under a column.
struct TmvcxSummaryItem
{
    int Column = -1;
    TcxSummaryKind Kind = TcxSummaryKind::skSum;
    // A number format of the locale format settings; dates take a date format.
    QString Format;
};

// The records that share the value of a grouping column, under the group above them.
struct TmvcxGridGroup
{
    int Level = 0;
    int GroupColumn = -1;
    QVariant Value;
    QString DisplayText;
    TmvcxGridGroup* Parent = nullptr;
    // The groups of the next level; empty at the last level.
    std::vector<std::unique_ptr<TmvcxGridGroup>> Children;
    // Every record of the group, in the order the view shows them.
    std::vector<int> Records;
    // One value per group summary item, computed by each summary pass; a form may overwrite
    // them after it.
    std::vector<QVariant> SummaryValues;
    bool Expanded = true;
    // The group row's place in the rows shown; -1 while a closed group above hides it.
    int Row = -1;

    int RecordCount() const { return int(Records.size()); }
};

// Which groups show a footer of their summaries under their records.
enum class TcxGroupFooters { gfNone, gfAll, gfMoreThanOneRecord };

// What a form is given to draw a group row with.
struct TcxGroupRowDrawInfo
{
    QPainter* Painter = nullptr;
    // The whole row, and the part right of the open/close sign.
    QRect RowRect;
    QRect TextRect;
    const TmvcxGridGroup* Group = nullptr;
    // The text the view would draw.
    QString Text;
};

// A column of the detail level: a detail record's item shown under the records of the view.
struct TmvcxDetailColumn
{
    QString Name;
    QString Caption;
    int DataBinding = -1;
    TcxValueType ValueType = TcxValueType::vtString;
    QString DisplayFormat;
    // Device-independent pixels.
    int Width = 100;
    bool Visible = true;
    Qt::Alignment HorzAlignment = Qt::AlignLeft;
};

class TmvcxGroupedTableView : public TmvcxCustomTableView
{
    Q_OBJECT
public:
    explicit TmvcxGroupedTableView(QWidget* parent = nullptr);
    ~TmvcxGroupedTableView() override;

    // The grouping columns, outermost first; none shows the records as the plain view does.
    void SetGrouping(const std::vector<int>& aColumns);
    const std::vector<int>& Grouping() const { return FGrouping; }
    // The top level groups, in the order they are shown.
    const std::vector<std::unique_ptr<TmvcxGridGroup>>& Groups() const;
    // Every group at every level, parents before their children.
    void ForEachGroup(const std::function<void(TmvcxGridGroup&)>& aVisit);

    void FullExpand();
    void FullCollapse();
    void SetGroupExpanded(TmvcxGridGroup& aGroup, bool aExpanded);

    // Rows of the view: a group row, a record or a group footer.
    int RowCount() const;
    int RecordIndexAtRow(int aRow) const { return RecordIndexOfViewRow(aRow); }
    const TmvcxGridGroup* GroupAtRow(int aRow) const;
    // The group whose footer the row is; null for other rows.
    const TmvcxGridGroup* GroupFooterAtRow(int aRow) const;
    // The row that shows the record, its closed groups opened; -1 when the filter hides it.
    int ShowRecord(int aRecordIndex);
    // The text a group row shows: the grouping column's caption and the group's value.
    QString GroupRowText(const TmvcxGridGroup& aGroup) const;

    TcxGroupFooters GroupFooters() const { return FGroupFooters; }
    void SetGroupFooters(TcxGroupFooters value);
    bool ShowFooter() const { return FShowFooter; }
    void SetShowFooter(bool value);

    int AddFooterSummaryItem(int aColumn, TcxSummaryKind aKind, const QString& aFormat = {});
    int AddGroupSummaryItem(int aColumn, TcxSummaryKind aKind, const QString& aFormat = {});
    int FooterSummaryItemCount() const { return int(FFooterItems.size()); }
    int GroupSummaryItemCount() const { return int(FGroupItems.size()); }
    TmvcxSummaryItem& FooterSummaryItem(int aIndex) { return FFooterItems.at(size_t(aIndex)); }
    TmvcxSummaryItem& GroupSummaryItem(int aIndex) { return FGroupItems.at(size_t(aIndex)); }
    // Drops the items from aFirst on, as when the columns they sum go.
    void RemoveFooterSummaryItems(int aFirst);
    void RemoveGroupSummaryItems(int aFirst);

    QVariant FooterSummaryValue(int aItem) const;
    void SetFooterSummaryValue(int aItem, const QVariant& aValue);
    QString FooterSummaryText(int aItem) const;
    QString GroupSummaryText(const TmvcxGridGroup& aGroup, int aItem) const;
    // The footer's text under a column: its first item's.
    QString FooterText(int aColumn) const;
    // Computes every summary again, then lets the form have its say.
    void Summarize();

    // Runs after every summary pass; a form overwrites the values it works out itself here.
    std::function<void()> OnAfterSummary;
    // Draws a group row's text itself; answers false to leave it to the view.
    std::function<bool(const TcxGroupRowDrawInfo& aInfo)> OnCustomDrawGroupRow;

    // --- the detail level -----------------------------------------------------------------------
    // The records of aSource whose items aDetailKeyItems equal a record's items aMasterKeyItems
    // stand under that record; no source removes the level.
    void SetDetailLevel(TmvcxCustomDataSource* aSource, const std::vector<int>& aMasterKeyItems,
                        const std::vector<int>& aDetailKeyItems);
    TmvcxCustomDataSource* DetailDataSource() const { return FDetailSource.data(); }
    TmvcxDetailColumn& AddDetailColumn(const QString& aName, int aDataBinding,
                                       TcxValueType aValueType = TcxValueType::vtString);
    int DetailColumnCount() const { return int(FDetailColumns.size()); }
    TmvcxDetailColumn& DetailColumn(int aIndex) { return FDetailColumns.at(size_t(aIndex)); }
    QColor DetailTextColor() const { return FDetailTextColor; }
    void SetDetailTextColor(const QColor& value);
    // The detail records under a record, in the detail source's order.
    const std::vector<int>& DetailRecords(int aRecordIndex) const;
    // A record opens only when it has detail records.
    bool RecordExpanded(int aRecordIndex) const;
    void SetRecordExpanded(int aRecordIndex, bool aExpanded);
    // Opens every record that has detail records, or closes every record.
    void SetAllRecordsExpanded(bool aExpanded);
    // The detail record a row shows and the record it stands under; -1 for other rows.
    int DetailRecordAtRow(int aRow) const;
    int MasterRecordAtRow(int aRow) const;
    QString DetailDisplayText(int aDetailRecord, int aDetailColumn) const;

    // --- hooks of the form --------------------------------------------------------------------
    // Asked for each record a footer summary item (not a count) adds, with the value it would
    // add: the form may change it, or clear it to leave the record out.
    std::function<void(int aItem, int aRecordIndex, QVariant& aValue)> OnFooterSummaryRecord;
    // While the view is grouped: orders two values of a column (a group's value, or a record's
    // when the records of a group are sorted by the column), each with the record it comes
    // from; no answer leaves the order to the view.
    std::function<std::optional<int>(int aColumn, int aRecordA, const QVariant& aValueA,
                                     int aRecordB, const QVariant& aValueB)>
        OnCompare;

    // Builds the groups again from the filtered records; the view does so on every change. A view
    // not yet shown builds them once, when it shows or when they are asked for.
    void Regroup();

    // The layout with the grouping columns.
    void StoreLayout(const QString& aKey) override;
    bool RestoreLayout(const QString& aKey) override;

signals:
    // The grouping columns changed.
    void GroupingChanged();
    // The user opened or closed a group row.
    void GroupToggled(const TmvcxGridGroup* aGroup);

protected:
    int RecordIndexOfViewRow(int aRow) const override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void updateGeometries() override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class TmvcxGroupedModel;
    friend class TmvcxGridFooter;

    struct TRow
    {
        int Record = -1;
        TmvcxGridGroup* Group = nullptr;
        bool Footer = false;
        // A detail row: the detail record and the record it stands under.
        int Detail = -1;
        int Master = -1;
    };

    bool Deferred() const;
    void VisitGroups(const std::function<void(TmvcxGridGroup&)>& aVisit);
    void EnsureBuilt() const;
    void Rebuild();
    void RunSummaries();
    void BuildGroups();
    void BuildRows();
    void AddRows(TmvcxGridGroup& aGroup);
    bool ShowsGroupFooter(const TmvcxGridGroup& aGroup) const;
    void ComputeSummaries();
    QString SummaryText(const TmvcxSummaryItem& aItem, const QVariant& aValue,
                        bool aReplaced = false) const;
    void AddRecordRows(int aRecordIndex);
    void EnsureDetails() const;
    QString MasterKey(int aRecordIndex) const;
    int FirstVisibleColumn() const;
    // Where a record's open/close sign stands; empty for a record without detail records.
    QRect DetailSignRect(int aRow) const;
    void SortRecordsOfGroups();
    void PaintDetailRow(QPainter& aPainter, int aRow);
    QString GroupKey(const TmvcxGridGroup& aGroup) const;
    bool DefaultExpanded(const QString& aKey) const;
    TmvcxGridGroup* LeafGroupOf(int aRecordIndex);
    int RecordAt(int aRow) const;
    int RowOfRecord(int aRecordIndex) const;
    void ToggleGroupAt(int aRow);
    int GroupIndent() const;
    void Reshow();

    TmvcxGroupedModel* FGroupedModel;
    TmvcxGridFooter* FFooter;
    std::vector<int> FGrouping;
    std::vector<std::unique_ptr<TmvcxGridGroup>> FGroups;
    std::vector<TRow> FRows;
    std::vector<int> FFilteredRecords;
    // Open or closed as FExpandedByDefault says, except the groups named in FToggled.
    bool FExpandedByDefault = true;
    QSet<QString> FToggled;
    TcxGroupFooters FGroupFooters = TcxGroupFooters::gfNone;
    bool FShowFooter = false;
    std::vector<TmvcxSummaryItem> FFooterItems;
    std::vector<TmvcxSummaryItem> FGroupItems;
    std::vector<QVariant> FFooterValues;
    // The footer values a form put in since the last summary pass.
    std::vector<bool> FFooterReplaced;
    QPointer<TmvcxCustomDataSource> FDetailSource;
    std::vector<int> FMasterKeyItems;
    std::vector<int> FDetailKeyItems;
    std::vector<TmvcxDetailColumn> FDetailColumns;
    QColor FDetailTextColor = Qt::gray;
    // The detail records of each master key, made again after the detail source changed.
    mutable QHash<QString, std::vector<int>> FDetailsByKey;
    mutable bool FDetailsDirty = true;
    // The master key of each record, made when first asked for after the records changed.
    mutable std::vector<std::optional<QString>> FMasterKeys;
    // Open as FRecordsExpandedByDefault says, except the master keys named in FRecordsToggled.
    bool FRecordsExpandedByDefault = false;
    QSet<QString> FRecordsToggled;
    bool FRegroupPending = false;
    bool FDirty = false;
    bool FSummaryDirty = false;
    bool FShowing = false;
    bool FInSummary = false;
    int FSortColumn = -1;
    Qt::SortOrder FSortOrder = Qt::AscendingOrder;
};
