#pragma once

// The records of a data source as a table model for the grids. Rows are read in blocks through
// a cursor of the model's own over the same table and index, and only a few blocks are kept:
// the memory stays the same however long the table, and opening or scrolling to the end never
// reads the whole table. Written, deleted or re-read records make it read afresh.

#include "ui/controls/MvDataSource.h"

#include <QAbstractTableModel>
#include <QPointer>

#include <memory>
#include <optional>

class TMvDataSourceModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int BlockSize = 100;
    static constexpr int MaxBlocks = 8;

    explicit TMvDataSourceModel(QObject* parent = nullptr);
    ~TMvDataSourceModel() override;

    TMvDataSource* DataSource() const { return FDataSource; }
    void SetDataSource(TMvDataSource* source);
    // The fields shown, one a column, with their titles and whether each is read-only; none:
    // every field of the table.
    void SetColumns(const QStringList& fieldNames, const QStringList& titles,
                    const QVector<bool>& readOnly = {});
    QStringList ColumnFields() const { return FFields; }
    bool Editable() const { return FEditable; }
    void SetEditable(bool value);

    std::optional<qint64> RowIdAt(int row) const;
    // A field's value in a row, shown or not.
    QVariant RecordValue(int row, const QString& fieldName) const;
    // The first row whose field holds the value; -1 when none. Reads block by block.
    int FindRow(const QString& fieldName, const QVariant& value) const;
    // The row of a record among those read; -1 when it was not read.
    int RowOf(qint64 rowId) const;
    int CachedRows() const;
    // Reads the records afresh.
    void Reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Writes the value into the record through the data source (edit and post).
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    struct TBlock
    {
        QVector<qint64> RowIds;
        QVector<QVector<QVariant>> Rows;
    };
    const TBlock& Block(int number) const;
    void SeekTo(int row) const;
    void OpenReader();
    int FieldIndex(int column) const;

    QPointer<TMvDataSource> FDataSource;
    QStringList FFields;
    QStringList FTitles;
    QVector<bool> FReadOnly;
    QVector<int> FFieldIndex;
    bool FEditable = false;
    std::unique_ptr<TDbTable> FReader;
    mutable int FReaderPos = -1;
    qint64 FCount = 0;
    mutable QHash<int, TBlock> FBlocks;
    mutable QList<int> FRecent;
    QList<QMetaObject::Connection> FConnections;
};
