#pragma once

// The records of a data source, a table's or rows in memory, as the grid views read them: one
// record a row in the cursor's order, range and filter, and the cursor's fields as the items a
// column binds to by number. Values written or records deleted in the view go through the data
// source, so that its other controls follow and the record lock is taken as for any edit.

#include "ui/controls/MvDataSourceModel.h"
#include "ui/controls/mvcxGrid.h"

class TmvcxDataSourceAdapter : public TmvcxCustomDataSource
{
    Q_OBJECT
public:
    explicit TmvcxDataSourceAdapter(TMvDataSource* aDataSource, QObject* parent = nullptr);

    TMvDataSource* DataSource() const { return FRecords.DataSource(); }
    // The item index of a field of the cursor; -1 when it has none of that name.
    int ItemIndex(const QString& aFieldName) const;
    // The cursor's record shown in the row (its row id); empty for a row not there.
    std::optional<qint64> RecordId(int aRecordIndex) const
    {
        return FRecords.RowIdAt(aRecordIndex);
    }

    int GetRecordCount() const override { return FRecords.rowCount(); }
    QVariant GetValue(int aRecordIndex, int aItemIndex) const override;
    // Edits the record, writes the value and posts it; a refused value leaves the record as it
    // was and goes to the program's error handler.
    void SetValue(int aRecordIndex, int aItemIndex, const QVariant& aValue) override;
    void DeleteRecord(int aRecordIndex) override;
    // A new record with the cursor's defaults, posted at once.
    void InsertRecord(int aRecordIndex) override;
    void AppendRecord() override;

private:
    QString FieldName(int aItemIndex) const;
    // Runs a change of the data source; a failure cancels it and is handled as unhandled.
    void Change(const std::function<void()>& aChange);

    TMvDataSourceModel FRecords;
};
