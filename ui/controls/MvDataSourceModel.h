#pragma once

// The records of a data source as a table model for the grids. Rows are read in blocks through
// a cursor of the model's own over the same table and index, and only a few blocks are kept:
// the memory stays the same however long the table, and opening or scrolling to the end never
// reads the whole table. Written, deleted or re-read records make it read afresh. A column may
// show a field computed from its record instead of a stored one, and a field's value may pick
// the image the column shows from an image list.

#include "ui/controls/MvDataSource.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>
#include <QPointer>
#include <QSize>

#include <functional>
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
    // A stored field's value of the record being computed; null for a name the table lacks.
    using TMvRecordValue = std::function<QVariant(const QString& fieldName)>;
    using TMvCalculatedField = std::function<QVariant(const TMvRecordValue& record)>;
    // A field the column list may name like a stored one, computed from each record as it is
    // read; it is never edited.
    void SetCalculatedField(const QString& name, TMvCalculatedField calculate);
    // The column of the field shows no text but the image of the list its value indexes, at the
    // given size; an index outside the list (-1) or a null image shows none. Its title is only
    // the one the column list gives.
    void SetFieldImages(const QString& fieldName, const QList<QIcon>& images, QSize size);
    bool ColumnHasImages(int column) const;
    // The fields whose column titles stand right.
    void SetRightTitles(const QStringList& fieldNames) { FRightTitles = fieldNames; }
    // The cells of the field's column drawn on the colour (read-only columns shown grey); an
    // invalid colour gives the column back the view's.
    void SetFieldBackground(const QString& fieldName, const QColor& color);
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
    // The index of a stored or calculated field among a block row's values; -1 when none.
    int ValueIndex(const QString& fieldName) const;
    QString FieldName(int column) const;
    bool IsCalculated(int column) const;
    QVariant Image(const QString& fieldName, const QVariant& value) const;

    struct TImages
    {
        QList<QIcon> Icons;
        QSize Size;
    };

    QPointer<TMvDataSource> FDataSource;
    QStringList FFields;
    QStringList FTitles;
    QVector<bool> FReadOnly;
    // Stored fields by their index in the table, calculated ones after them.
    QVector<int> FFieldIndex;
    QList<std::pair<QString, TMvCalculatedField>> FCalculated;
    QHash<QString, TImages> FImages;
    QStringList FRightTitles;
    QHash<QString, QColor> FBackgrounds;
    bool FEditable = false;
    std::unique_ptr<IDbDataSet> FReader;
    mutable int FReaderPos = -1;
    qint64 FCount = 0;
    mutable QHash<int, TBlock> FBlocks;
    mutable QList<int> FRecent;
    QList<QMetaObject::Connection> FConnections;
};
