/*
 * Presents the records of a data source as table rows, read through a reader of its own in blocks,
 * of which only the recently used are kept. A request for a cell goes from data to Block, which on
 * a miss places the reader with SeekTo and reads raw and calculated values. Columns reach their
 * values through FFieldIndex. Reload replaces reader, count, column mapping and blocks together,
 * because each is valid only with the others. Edits bypass the blocks: setData writes through the
 * data source, whose Post brings about the reload.
 */
#include "ui/controls/MvDataSourceModel.h"

#include "core/options/MvFormatSettings.h"

#include <cstdlib>

TMvDataSourceModel::TMvDataSourceModel(QObject* parent)
    : QAbstractTableModel(parent)
{}

TMvDataSourceModel::~TMvDataSourceModel() = default;

void TMvDataSourceModel::SetDataSource(TMvDataSource* source)
{
    // The old source must be cut off first, or its signals would go on reloading this model. The
    // Destroying handler also comes through here with null, which leaves an empty model.
    for (const auto& connection : FConnections)
        disconnect(connection);
    FConnections.clear();
    FDataSource = source;
    if (source) {
        FConnections << connect(source, &TMvDataSource::RecordsChanged, this,
                                &TMvDataSourceModel::Reload)
                     << connect(source, &TMvDataSource::Destroying, this,
                                [this] { SetDataSource(nullptr); });
    }
    Reload();
}

void TMvDataSourceModel::SetColumns(const QStringList& fieldNames, const QStringList& titles,
                                    const QVector<bool>& readOnly)
{
    FFields = fieldNames;
    FTitles = titles;
    FReadOnly = readOnly;
    Reload();
}

void TMvDataSourceModel::SetCalculatedField(const QString& name, TMvCalculatedField calculate)
{
    const auto same = [&name](const auto& entry) {
        return entry.first.compare(name, Qt::CaseInsensitive) == 0;
    };
    // A replaced calculation moves to the end of the list, which can shift the positions of the
    // others; the Reload below maps the columns and fills the blocks anew.
    FCalculated.removeIf(same);
    FCalculated.append({name, std::move(calculate)});
    Reload();
}

void TMvDataSourceModel::SetFieldImages(const QString& fieldName, const QList<QIcon>& images,
                                        QSize size)
{
    FImages.insert(fieldName.toLower(), TImages{images, size});
    Reload();
}

void TMvDataSourceModel::SetFieldBackground(const QString& fieldName, const QColor& color)
{
    // An invalid colour takes the field's background away.
    if (color.isValid())
        FBackgrounds.insert(fieldName.toLower(), color);
    else
        FBackgrounds.remove(fieldName.toLower());
    // An empty table has no corner cells to name in the signal.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::BackgroundRole});
}

bool TMvDataSourceModel::ColumnHasImages(int column) const
{
    return FieldIndex(column) >= 0 && FImages.contains(FieldName(column).toLower());
}

void TMvDataSourceModel::SetEditable(bool value)
{
    FEditable = value;
    // Views are not told of changed flags by themselves; this makes them ask for the cells again.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void TMvDataSourceModel::OpenReader()
{
    // Everything is reset before the check below, so a closed or absent source leaves no rows and
    // no columns.
    FReader.reset();
    FReaderPos = -1;
    FCount = 0;
    FFieldIndex.clear();
    if (!FDataSource || !FDataSource->Active())
        return;
    // The reader keeps to the cursor's order, range and filter.
    FReader = FDataSource->DataSet()->CreateReader();
    FCount = FReader->RecordCount();
    // Without a field list the reader's own fields are shown, so a calculated field appears only
    // when it is listed.
    const QStringList names = FFields.isEmpty() ? FReader->FieldNames() : FFields;
    for (const QString& name : names)
        FFieldIndex << ValueIndex(name);
}

int TMvDataSourceModel::ValueIndex(const QString& fieldName) const
{
    if (!FReader)
        return -1;
    // Stored fields win over calculated ones of the same name. With 5 stored fields, the
    // calculated ones take positions 5, 6 and so on, the order in which Block appends their
    // values.
    const int stored = FReader->Definition().FieldIndex(fieldName);
    if (stored >= 0)
        return stored;
    for (int i = 0; i < FCalculated.size(); ++i)
        if (FCalculated[i].first.compare(fieldName, Qt::CaseInsensitive) == 0)
            return FReader->FieldCount() + i;
    return -1;
}

QString TMvDataSourceModel::FieldName(int column) const
{
    const int field = FieldIndex(column);
    if (field < 0)
        return {};
    if (IsCalculated(column))
        return FCalculated[field - FReader->FieldCount()].first;
    return FReader->Definition().Fields[field].Name;
}

bool TMvDataSourceModel::IsCalculated(int column) const
{
    return FReader && FieldIndex(column) >= FReader->FieldCount();
}

QVariant TMvDataSourceModel::Image(const QString& fieldName, const QVariant& value) const
{
    const auto images = FImages.constFind(fieldName.toLower());
    bool ok = false;
    const int at = value.toInt(&ok);
    // The value is a position in the icon list: 0 picks the first icon. Text that is no number, a
    // negative value or one past the end gives no image.
    if (images == FImages.constEnd() || !ok || at < 0 || at >= images->Icons.size() ||
        images->Icons[at].isNull())
        return {};
    return images->Icons[at].pixmap(images->Size);
}

void TMvDataSourceModel::Reload()
{
    // The whole exchange happens between begin and end of the reset, so views do not ask for cells
    // while count and blocks disagree.
    beginResetModel();
    FBlocks.clear();
    FRecent.clear();
    OpenReader();
    endResetModel();
}

int TMvDataSourceModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(FCount);
}

int TMvDataSourceModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(FFieldIndex.size());
}

int TMvDataSourceModel::FieldIndex(int column) const
{
    return column >= 0 && column < FFieldIndex.size() ? FFieldIndex[column] : -1;
}

void TMvDataSourceModel::SeekTo(int row) const
{
    // From wherever is nearest: the reader's place, the first record or the last.
    const int fromHere = FReaderPos >= 0 ? std::abs(row - FReaderPos) : INT_MAX;
    // Of 1000 records with the reader at 400, row 450 is 50 steps from here and is reached
    // directly. Row 100 is nearer to the first record, and row 990 is reached from the last by
    // going back 9.
    const int fromLast = int(FCount) - 1 - row;
    if (fromHere <= row && fromHere <= fromLast) {
        FReader->MoveBy(row - FReaderPos);
    } else if (row <= fromLast) {
        FReader->First();
        FReader->MoveBy(row);
    } else {
        FReader->Last();
        FReader->MoveBy(-fromLast);
    }
    FReaderPos = row;
}

const TMvDataSourceModel::TBlock& TMvDataSourceModel::Block(int number) const
{
    // FRecent runs from the latest used block to the oldest. The wanted number goes to the front
    // before anything is dropped, so the oldest go first. The returned reference points into
    // FBlocks and may end with a later call that drops the block; callers take their value before
    // asking for another.
    FRecent.removeOne(number);
    FRecent.prepend(number);
    if (auto it = FBlocks.constFind(number); it != FBlocks.constEnd())
        return *it;
    while (FRecent.size() > MaxBlocks)
        FBlocks.remove(FRecent.takeLast());
    TBlock block;
    const int first = number * BlockSize;
    SeekTo(first);
    // The count dates from the last reload. If records have gone since, Eof ends the block early,
    // and so callers check the position against the block's size.
    for (int row = first; row < std::min<qint64>(FCount, first + BlockSize) && !FReader->Eof();
         ++row) {
        // A record without an id gets 0, which keeps RowIds and Rows parallel.
        block.RowIds << FReader->RowId().value_or(0);
        QVector<QVariant> values;
        for (int field = 0; field < FReader->FieldCount(); ++field)
            values << FReader->Fields(field).Value();
        // Looks only among the stored fields. A calculation that asks for another calculated field
        // gets a null value, so the order of the calculations does not matter.
        const TMvRecordValue stored = [this, &values](const QString& name) {
            const int field = FReader->Definition().FieldIndex(name);
            return field >= 0 ? values[field] : QVariant();
        };
        QVector<QVariant> calculated;
        for (const auto& [name, calculate] : FCalculated)
            calculated << calculate(stored);
        values << calculated;
        block.Rows << values;
        FReader->Next();
        ++FReaderPos;
    }
    // Past the last record the reader stands on it, not beyond.
    if (FReader->Eof())
        FReaderPos = -1;
    return *FBlocks.insert(number, block);
}

int TMvDataSourceModel::CachedRows() const
{
    int rows = 0;
    for (const TBlock& block : FBlocks)
        rows += int(block.Rows.size());
    return rows;
}

std::optional<qint64> TMvDataSourceModel::RowIdAt(int row) const
{
    if (!FReader || row < 0 || row >= FCount)
        return std::nullopt;
    // Were a block 50 records long, row 120 would be record 20 of block 2.
    const TBlock& block = Block(row / BlockSize);
    const int at = row % BlockSize;
    return at < block.RowIds.size() ? std::optional(block.RowIds[at]) : std::nullopt;
}

QVariant TMvDataSourceModel::RecordValue(int row, const QString& fieldName) const
{
    const int field = ValueIndex(fieldName);
    if (field < 0 || row < 0 || row >= FCount)
        return {};
    const TBlock& block = Block(row / BlockSize);
    const int at = row % BlockSize;
    return at < block.Rows.size() ? block.Rows[at][field] : QVariant();
}

int TMvDataSourceModel::FindRow(const QString& fieldName, const QVariant& value) const
{
    if (value.isNull())
        return -1;
    // Goes from the top and loads blocks on the way, so of several equal keys the lowest row is
    // found. A null value was turned away above and does not match a null key.
    for (int row = 0; row < FCount; ++row)
        if (RecordValue(row, fieldName) == value)
            return row;
    return -1;
}

int TMvDataSourceModel::RowOf(qint64 rowId) const
{
    // Searches only the blocks in memory and reads nothing, so -1 can also mean that the record's
    // block is not loaded.
    for (auto it = FBlocks.constBegin(); it != FBlocks.constEnd(); ++it) {
        const qsizetype at = it->RowIds.indexOf(rowId);
        if (at >= 0)
            return it.key() * BlockSize + int(at);
    }
    return -1;
}

QVariant TMvDataSourceModel::data(const QModelIndex& index, int role) const
{
    if (!FReader || !index.isValid() || FieldIndex(index.column()) < 0)
        return {};
    // Background and alignment depend on the column alone and are answered before Block, so they
    // cause no reading.
    if (role == Qt::BackgroundRole) {
        const auto background = FBackgrounds.constFind(FieldName(index.column()).toLower());
        return background == FBackgrounds.constEnd() ? QVariant() : QVariant(*background);
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::TextAlignmentRole &&
        role != Qt::DecorationRole)
        return {};
    const QString field = FieldName(index.column());
    const bool images = ColumnHasImages(index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(
            (images ? Qt::AlignHCenter : FDataSource->FieldAlignment(field)) | Qt::AlignVCenter);
    if (role == Qt::DecorationRole && !images)
        return {};
    const TBlock& block = Block(index.row() / BlockSize);
    const int at = index.row() % BlockSize;
    if (at >= block.Rows.size())
        return {};
    const QVariant& value = block.Rows[at][FieldIndex(index.column())];
    // An image column gives no text, so its number does not appear beside the icon.
    if (images)
        return role == Qt::DecorationRole ? Image(field, value) : QVariant();
    if (IsCalculated(index.column()))
        return value;
    // The blocks hold raw values and the text is made at each request, so changed formats need no
    // rereading.
    return FDataSource->FormatValue(field, value, role == Qt::DisplayRole);
}

QVariant TMvDataSourceModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole &&
        FRightTitles.contains(FieldName(section), Qt::CaseInsensitive))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || FieldIndex(section) < 0)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < FTitles.size() && !FTitles[section].isEmpty())
        return FTitles[section];
    // An image column without a title keeps an empty header instead of showing its field name.
    return ColumnHasImages(section) ? QString() : FieldName(section);
}

Qt::ItemFlags TMvDataSourceModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    // A column beyond the end of FReadOnly counts as writable. CanModify is asked each time, so a
    // cursor that turns read-only stops editing without a reload.
    if (FEditable && FDataSource && FDataSource->CanModify() &&
        !FReadOnly.value(index.column(), false) && !IsCalculated(index.column()))
        result |= Qt::ItemIsEditable;
    return result;
}

bool TMvDataSourceModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const auto rowId = RowIdAt(index.row());
    if (!rowId)
        return false;
    const TDbFieldDef& def = FReader->Definition().Fields[FieldIndex(index.column())];
    QVariant stored = value;
    // Typed text becomes a value for fields that are not text: blank becomes null, and "1,5"
    // becomes 1.5 where the comma is the decimal separator. Text that is no number, such as a
    // date, goes on unchanged for the field to take or refuse.
    if (value.typeId() == QMetaType::QString && def.Type != TDbFieldType::ftShortString &&
        def.Type != TDbFieldType::ftWideString && def.Type != TDbFieldType::ftNullString) {
        double number = 0;
        const QString text = value.toString();
        if (text.trimmed().isEmpty())
            stored = QVariant();
        else if (MvFormatSettings::TryTextToFloat(text, number, FDataSource->FormatSettings()))
            stored = number;
    }
    try {
        // The edited cell may belong to another record than the cursor's, so the cursor moves
        // there before Edit takes the lock.
        FDataSource->GotoBookmark(TDbBookmark{*rowId});
        FDataSource->Edit();
        FDataSource->SetFieldValue(def.Name, stored);
        FDataSource->Post();
    } catch (const std::exception& e) {
        // Drops a half-made edit after a refused value or post; if Edit itself failed, there is
        // nothing to cancel and the call returns at once. The exception is reported here and does
        // not pass into the view.
        FDataSource->Cancel();
        HandleUnhandledException(e);
        return false;
    }
    // Post has already reset the model through RecordsChanged, so no dataChanged is needed, and
    // indexes taken before the call are no longer valid.
    return true;
}
