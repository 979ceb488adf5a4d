#pragma once

// The events of one produce or water storage as the inventory window's pages list them: one row
// per storage-history row, oldest first, with the quantity in the In or the Out column by the
// event's type and sums of both and of the cost under the grid.

#include "core/base/MvDateTime.h"
#include "ui/controls/mvcxGrid.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class TDbDatabase;
class TmvcxGroupedTableView;

struct TStorageEventRow
{
    int32_t StorageHistoryID = 0;
    int32_t StorageID = 0;
    int32_t EventTypeID = 0;
    int32_t AdjustmentTypeID = 0;
    int32_t UnitID = 0;
    int32_t DeliveryID = 0;
    int32_t ActivityHistoryID = 0;
    TDateTime Date;
    double Quantity = 0;
    std::optional<double> Cost;
    QString UserDescription;
    std::optional<double> In;
    std::optional<double> Out;
};

// The items of the source, in column order.
enum TStorageEventItem : int { seiDate = 0, seiDescription, seiCost, seiIn, seiOut, seiCount };

class TStorageEventGridSource : public TmvcxCustomDataSource
{
public:
    // The storage's rows, oldest first; aAdmits picks the ones shown.
    void SetRows(std::vector<TStorageEventRow> aRows);
    void SetAdmits(std::function<bool(const TStorageEventRow&)> aAdmits);
    void Clear() { SetRows({}); }

    int GetRecordCount() const override { return int(fShown.size()); }
    QVariant GetValue(int aRecordIndex, int aItemIndex) const override;
    const TStorageEventRow& Row(int aRecord) const { return fRows.at(fShown.at(aRecord)); }
    // The shown record of the event; -1 when it is not shown.
    int RecordOf(int32_t aStorageHistoryID) const;

private:
    void Show();

    std::vector<TStorageEventRow> fRows;
    std::vector<std::size_t> fShown;
    std::function<bool(const TStorageEventRow&)> fAdmits;
};

// Every storage-history row of the storage.
std::vector<TStorageEventRow> ReadStorageEvents(TDbDatabase& aDb, int32_t aStorageID);

// The columns Date, description, Cost, In and Out over the source, not editable, with the
// footer's sums.
TmvcxGroupedTableView& BuildStorageEventGrid(TmvcxGrid& aGrid, const QString& aViewName,
                                             TStorageEventGridSource& aSource,
                                             const QString& aDescriptionCaption);

// The view's record on the focused row; -1 when none is focused.
int FocusedRecord(const TmvcxGroupedTableView& aView);
// Focuses the row of the record; false when it is not shown.
bool FocusRecord(TmvcxGroupedTableView& aView, int aRecord);
