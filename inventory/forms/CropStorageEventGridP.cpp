/*
 * Turns the stored events of one storage into a sorted, filtered list and shows it in a read-only
 * grid. ReadStorageEvents fetches the rows but leaves In and Out empty, so its caller fills them
 * before handing the rows to SetRows, after which they can be read but not changed. The source
 * keeps the full list beside an index of the admitted rows, and the grid addresses records through
 * that index. FocusedRecord and FocusRecord translate between such records and the view's rows.
 */
#include "inventory/forms/CropStorageEventGridP.h"

#include "inventory/engine/CropInventoryBatchP.h"
#include "platform/db/DbDatabase.h"
#include "ui/controls/mvcxGroupedView.h"

#include <QSqlQuery>

#include <algorithm>

void TStorageEventGridSource::SetRows(std::vector<TStorageEventRow> aRows)
{
    fRows = std::move(aRows);
    // The sort is stable, so events with an equal Date keep the order they came in; from
    // ReadStorageEvents that is ascending StorageHistoryID, and events 7 and 9 at the same moment
    // stay 7, 9.
    std::stable_sort(
        fRows.begin(), fRows.end(),
        [](const TStorageEventRow& a, const TStorageEventRow& b) { return a.Date < b.Date; });
    Show();
}

void TStorageEventGridSource::SetAdmits(std::function<bool(const TStorageEventRow&)> aAdmits)
{
    fAdmits = std::move(aAdmits);
    Show();
}

void TStorageEventGridSource::Show()
{
    // fShown holds positions in fRows, not copies, so it must be rebuilt after a change of the
    // rows or of the filter. With four rows of which the second is refused it becomes 0, 2, 3, and
    // record 1 is then fRows[2].
    fShown.clear();
    for (std::size_t pos = 0; pos < fRows.size(); ++pos)
        if (!fAdmits || fAdmits(fRows[pos]))
            fShown.push_back(pos);
    // Sent last, so that the view asks for values when the count and the index already agree.
    DataChanged();
}

QVariant TStorageEventGridSource::GetValue(int aRecordIndex, int aItemIndex) const
{
    const TStorageEventRow& row = Row(aRecordIndex);
    // An empty optional gives an invalid QVariant, which keeps a missing amount apart from a real
    // 0.
    const auto optional = [](const std::optional<double>& aValue) {
        return aValue ? QVariant(*aValue) : QVariant();
    };
    switch (aItemIndex) {
    case seiDate:
        return row.Date > 0 ? QVariant(row.Date.ToDateTime()) : QVariant();
    case seiDescription:
        return row.UserDescription;
    case seiCost:
        return optional(row.Cost);
    case seiIn:
        return optional(row.In);
    case seiOut:
        return optional(row.Out);
    default:
        return {};
    }
}

int TStorageEventGridSource::RecordOf(int32_t aStorageHistoryID) const
{
    // Searches the shown records, so an event that was loaded but refused by fAdmits also gives
    // -1.
    for (int record = 0; record < GetRecordCount(); ++record)
        if (Row(record).StorageHistoryID == aStorageHistoryID)
            return record;
    return -1;
}

std::vector<TStorageEventRow> ReadStorageEvents(TDbDatabase& aDb, int32_t aStorageID)
{
    std::vector<TStorageEventRow> rows;
    QSqlQuery q = aDb.Execute(
        QStringLiteral("SELECT \"StorageHistoryID\", \"StorageID\", \"EventTypeID\", "
                       "\"AdjustmentTypeID\", \"UnitID\", \"DeliveryID\", \"ActivityHistoryID\", "
                       "\"Date\", \"Quantity\", \"Cost\", \"UserDescription\" FROM \"StrgH\" "
                       "WHERE \"StorageID\" = ? ORDER BY \"StorageHistoryID\""),
        {aStorageID});
    while (q.next()) {
        TStorageEventRow row;
        // A NULL identifier reads as 0, the same as the field's default.
        row.StorageHistoryID = q.value(0).toInt();
        row.StorageID = q.value(1).toInt();
        row.EventTypeID = q.value(2).toInt();
        row.AdjustmentTypeID = q.value(3).toInt();
        row.UnitID = q.value(4).toInt();
        row.DeliveryID = q.value(5).toInt();
        row.ActivityHistoryID = q.value(6).toInt();
        row.Date = StoredDate(q.value(7));
        row.Quantity = q.value(8).toDouble();
        // A NULL cost leaves Cost empty instead of turning it into 0.
        if (!q.value(9).isNull())
            row.Cost = q.value(9).toDouble();
        row.UserDescription = q.value(10).toString();
        rows.push_back(std::move(row));
    }
    return rows;
}

TmvcxGroupedTableView& BuildStorageEventGrid(TmvcxGrid& aGrid, const QString& aViewName,
                                             TStorageEventGridSource& aSource,
                                             const QString& aDescriptionCaption)
{
    TmvcxGroupedTableView& view = *aGrid.CreateGroupedView(aViewName);
    view.SetDataSource(&aSource);
    view.SetDataOptions({});
    view.setShowGrid(false);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const auto add = [&](const char* aName, const QString& aCaption, int aItem,
                         TcxValueType aType) -> TmvcxGridColumn& {
        TmvcxGridColumn& col = view.CreateColumn(QLatin1String(aName));
        col.Caption = aCaption;
        view.LinkColumn(col, aItem, aType);
        col.Editing = false;
        // Of the types used below this right-aligns the currency and float columns; text and dates
        // keep the default side.
        if (aType != TcxValueType::vtString && aType != TcxValueType::vtDateTime)
            col.HorzAlignment = Qt::AlignRight;
        return col;
    };
    add("colDate", QStringLiteral("Date"), seiDate, TcxValueType::vtDateTime).PropertiesClassName =
        QStringLiteral("TcxDateEditProperties");
    add("colUserDescription", aDescriptionCaption, seiDescription, TcxValueType::vtString);
    add("colCost", QStringLiteral("Cost"), seiCost, TcxValueType::vtCurrency);
    for (const auto& [name, caption, item] :
         {std::tuple{"colIn", "In", seiIn}, std::tuple{"colOut", "Out", seiOut}})
        add(name, QLatin1String(caption), item, TcxValueType::vtFloat).DisplayFormat =
            QStringLiteral("#,##0.##");
    const QString quantitySum = QStringLiteral("#,###.#0");
    view.AddFooterSummaryItem(seiIn, TcxSummaryKind::skSum, quantitySum);
    view.AddFooterSummaryItem(seiOut, TcxSummaryKind::skSum, quantitySum);
    view.AddFooterSummaryItem(seiCost, TcxSummaryKind::skSum);
    view.SetShowFooter(true);
    view.ColumnsChanged();
    view.Loaded();
    return view;
}

int FocusedRecord(const TmvcxGroupedTableView& aView)
{
    const QModelIndex current = aView.currentIndex();
    if (!current.isValid())
        return -1;
    const int record = aView.RecordIndexAtRow(current.row());
    // The record is checked against the source's count, so a row without a record of its own gives
    // -1.
    const TmvcxCustomDataSource* source = aView.DataSource();
    return source && record >= 0 && record < source->GetRecordCount() ? record : -1;
}

bool FocusRecord(TmvcxGroupedTableView& aView, int aRecord)
{
    // A negative record is refused before ShowRecord is asked, which lets callers pass the result
    // of RecordOf straight in.
    const int row = aRecord >= 0 ? aView.ShowRecord(aRecord) : -1;
    if (row < 0)
        return false;
    aView.setCurrentIndex(aView.model()->index(row, 0));
    return true;
}
