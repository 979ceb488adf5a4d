/*
 * Provides an editable table view over a data source, with a model that adds the row being
 * inserted and shows pending values for the row being edited. A user's write goes from the cell
 * editor through the model's setData, which puts the record into edit state and sets the field;
 * the record is posted later, when the user leaves it or the owner asks. The source's signals lead
 * back to the model and the grid, which repaint the row and move the cursor. The fFollowing flag
 * marks cursor moves the grid makes itself, so that they are not taken for the user's and do not
 * post. Errors end in one reporting function, which stays quiet about refusals already explained.
 */
#include "crops/forms/setup/CropEditGridH.h"

#include "core/options/MvFormatSettings.h"
#include "ui/controls/MvDateTimePicker.h"

#include <QFocusEvent>
#include <QFont>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace {

// Converted leaves values for these types exactly as typed.
bool IsTextField(TDbFieldType aType)
{
    return aType == TDbFieldType::ftShortString || aType == TDbFieldType::ftWideString ||
           aType == TDbFieldType::ftNullString || aType == TDbFieldType::ftBlobMemo;
}

// Decides which cells get an integer validator when their editor opens.
bool IsIntegerField(TDbFieldType aType)
{
    switch (aType) {
    case TDbFieldType::ftByte:
    case TDbFieldType::ftWord16:
    case TDbFieldType::ftWord32:
    case TDbFieldType::ftInt8:
    case TDbFieldType::ftInt16:
    case TDbFieldType::ftInt32:
    case TDbFieldType::ftInt64:
    case TDbFieldType::ftAutoInc:
        return true;
    default:
        return false;
    }
}

// Keeps the editor it opened, so that a post can first take what is being typed. The cell of
// an integer field takes only what reads as an integer, so that text never reaches the field.
class TTrackingDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Date and time fields get a picker, other fields the standard editor. Both paths record the
    // editor, as CommitOpenEditor can only commit one it finds there.
    QWidget* createEditor(QWidget* aParent, const QStyleOptionViewItem& aOption,
                          const QModelIndex& aIndex) const override
    {
        const auto* model = qobject_cast<const TCropEditGridModel*>(aIndex.model());
        if (const auto* grid = qobject_cast<const TCropEditGrid*>(parent()); grid && model) {
            const QString field = model->FieldOf(aIndex.column());
            if (grid->IsDateField(field) || grid->IsTimeField(field)) {
                auto* picker = new TMvDateTimePicker(aParent);
                picker->SetKind(grid->IsDateField(field) ? TMvDateTimePickerKind::kDate
                                                         : TMvDateTimePickerKind::kTime);
                if (grid->IsDateField(field))
                    picker->SetCenturyEpoch(1950);
                picker->Loaded();
                Editor = picker;
                return picker;
            }
        }
        QWidget* editor = QStyledItemDelegate::createEditor(aParent, aOption, aIndex);
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (model && line && model->DataSource() && model->DataSource()->DataSet()) {
            const TDbFieldDef* def = model->DataSource()->DataSet()->Definition().FindField(
                model->FieldOf(aIndex.column()));
            // The validator is a child of the line edit and is deleted with it.
            if (def && IsIntegerField(def->Type))
                line->setValidator(new QIntValidator(line));
        }
        Editor = editor;
        return editor;
    }

    // A picker opens on the cell's date or time, or on today or now for an empty cell; a time
    // of day alone stands on the zero day.
    void setEditorData(QWidget* aEditor, const QModelIndex& aIndex) const override
    {
        auto* picker = qobject_cast<TMvDateTimePicker*>(aEditor);
        if (!picker) {
            QStyledItemDelegate::setEditorData(aEditor, aIndex);
            return;
        }
        const auto* model = qobject_cast<const TCropEditGridModel*>(aIndex.model());
        QDateTime value;
        // Reads the field's value through RecordOf, not the formatted cell text, so the picker
        // does not depend on the display format and a pending value is shown for the row being
        // edited.
        if (model)
            value = model->RecordOf(aIndex.row())(model->FieldOf(aIndex.column())).toDateTime();
        if (!value.isValid())
            value = picker->Kind() == TMvDateTimePickerKind::kDate
                        ? QDate::currentDate().startOfDay()
                        : QDateTime(QDate(1899, 12, 30), QTime::currentTime());
        picker->SetDate(value);
    }
    // A date picker stores the day at its start; a time picker stores the time on the zero day, so
    // 14:30 becomes 1899-12-30 14:30. The value is a QDateTime, which Converted passes on
    // unchanged.
    void setModelData(QWidget* aEditor, QAbstractItemModel* aModel,
                      const QModelIndex& aIndex) const override
    {
        auto* picker = qobject_cast<TMvDateTimePicker*>(aEditor);
        if (!picker) {
            QStyledItemDelegate::setModelData(aEditor, aModel, aIndex);
            return;
        }
        const QDateTime value = picker->Date();
        aModel->setData(aIndex,
                        picker->Kind() == TMvDateTimePickerKind::kDate
                            ? value.date().startOfDay()
                            : QDateTime(QDate(1899, 12, 30), value.time()),
                        Qt::EditRole);
    }

    // Mutable because createEditor is const. The QPointer turns null when the view deletes the
    // editor, so it never dangles.
    mutable QPointer<QWidget> Editor;
};

} // namespace

// A refusal has already shown its own message, so it is dropped here; other exceptions go to the
// general handler.
void ReportCropSetupError(const std::exception& aError)
{
    if (dynamic_cast<const ECropSetupRefused*>(&aError))
        return;
    HandleUnhandledException(aError);
}

TCropEditGridModel::TCropEditGridModel(QObject* aParent)
    : TMvDataSourceModel(aParent)
{}

// Null detaches the model. The old source is disconnected first so that its signals no longer
// reach this model. The insert flag is set from the new source's present state, since the source
// may already be inserting and StateChanged compares against this flag.
void TCropEditGridModel::SetSource(TMvDataSource* aSource)
{
    if (DataSource())
        disconnect(DataSource(), nullptr, this, nullptr);
    SetDataSource(aSource);
    fShowsInsertRow = InsertRow() >= 0;
    if (!aSource)
        return;
    connect(aSource, &TMvDataSource::StateChanged, this, &TCropEditGridModel::StateChanged);
    connect(aSource, &TMvDataSource::FieldChanged, this, &TCropEditGridModel::CurrentFieldChanged);
}

void TCropEditGridModel::StateChanged()
{
    // Entering or leaving an insert adds or removes the last row; any other change of state
    // only changes how the current row shows.
    const bool inserting = InsertRow() >= 0;
    if (inserting != fShowsInsertRow) {
        fShowsInsertRow = inserting;
        Reload();
        return;
    }
    CurrentFieldChanged();
}

void TCropEditGridModel::SetCheckFields(const QStringList& aFields)
{
    fCheckFields = aFields;
    Reload();
}

bool TCropEditGridModel::IsCheckColumn(int aColumn) const
{
    return fCheckFields.contains(FieldOf(aColumn), Qt::CaseInsensitive);
}

// A lookup column shows a computed text and has no value of its own to write, so it is read-only
// even when not listed as such. Lookup keys are kept in lower case, hence the conversion.
bool TCropEditGridModel::ColumnIsReadOnly(int aColumn) const
{
    return fReadOnlyFields.contains(FieldOf(aColumn), Qt::CaseInsensitive) ||
           fLookups.contains(FieldOf(aColumn).toLower());
}

// Registered twice on purpose: the base model uses the calculated field for rows it has read,
// while data() uses fLookups for the row being edited, so that the text follows pending values.
void TCropEditGridModel::SetLookupField(const QString& aName, const TMvCalculatedField& aLookup)
{
    fLookups.insert(aName.toLower(), aLookup);
    SetCalculatedField(aName, aLookup);
}

// Gives a reader for one row: pending values from the source for the edited row, read values for
// the others. It holds the row number and a pointer, so use it at once and do not keep it across a
// reload or a change of state.
TMvDataSourceModel::TMvRecordValue TCropEditGridModel::RecordOf(int aRow) const
{
    if (IsEditedRow(aRow))
        return [source = DataSource()](const QString& aField) {
            return source->Field(aField).Value();
        };
    return [this, aRow](const QString& aField) { return RecordValue(aRow, aField); };
}

// The inserted record is shown one past the stored rows: with 3 stored rows it is row 3. It has to
// ask the base class for the count, because the override of rowCount calls this method and would
// recurse without end.
int TCropEditGridModel::InsertRow() const
{
    if (!DataSource() || DataSource()->State() != TDbDataSetState::dsInsert)
        return -1;
    return TMvDataSourceModel::rowCount();
}

// An insert comes first, as the new record has no stored row to be looked up. Otherwise the row is
// found by the dataset's row id, and -1 means there is no current row to show.
int TCropEditGridModel::CurrentRow() const
{
    if (InsertRow() >= 0)
        return InsertRow();
    if (!DataSource() || !DataSource()->Active())
        return -1;
    const auto rowId = DataSource()->DataSet()->RowId();
    if (!rowId)
        return -1;
    const int read = RowOf(*rowId);
    if (read >= 0)
        return read;
    // Not read yet: the lists these grids show are short.
    for (int row = 0; row < TMvDataSourceModel::rowCount(); ++row)
        if (RowIdAt(row) == rowId)
            return row;
    return -1;
}

// During an insert only the extra row counts as edited; during an edit it is the row whose id is
// the dataset's.
bool TCropEditGridModel::IsEditedRow(int aRow) const
{
    if (!DataSource() || !DataSource()->Editing() || aRow < 0)
        return false;
    if (DataSource()->State() == TDbDataSetState::dsInsert)
        return aRow == InsertRow();
    return RowIdAt(aRow) == DataSource()->DataSet()->RowId();
}

// Repaints the whole row and not one cell, because lookups, bold type and cell looks may depend on
// other fields of the record.
void TCropEditGridModel::CurrentFieldChanged()
{
    const int row = CurrentRow();
    if (row >= 0 && columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// Counts the inserted record as well: 3 stored rows make 4 during an insert, the last being
// InsertRow.
int TCropEditGridModel::rowCount(const QModelIndex& aParent) const
{
    if (aParent.isValid())
        return 0;
    return TMvDataSourceModel::rowCount() + (InsertRow() >= 0 ? 1 : 0);
}

// The order of the tests sets the precedence: a look supplied from outside wins for every role
// except the text itself, then bold type, then tick columns. Rows not being edited are left to the
// base, and only the edited row is answered from the source.
QVariant TCropEditGridModel::data(const QModelIndex& aIndex, int aRole) const
{
    if (!aIndex.isValid())
        return {};
    const QString field = FieldOf(aIndex.column());
    const bool edited = IsEditedRow(aIndex.row());
    if (CellLook && aRole != Qt::DisplayRole && aRole != Qt::EditRole)
        if (QVariant look = CellLook(field, aRole); look.isValid())
            return look;
    if (aRole == Qt::FontRole) {
        if (!BoldCell || !BoldCell(RecordOf(aIndex.row()), field))
            return {};
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    // A tick column answers with its check state and centring only; the empty result for the other
    // roles keeps text such as "true" from appearing beside the box.
    if (IsCheckColumn(aIndex.column())) {
        if (aRole != Qt::CheckStateRole)
            return aRole == Qt::TextAlignmentRole ? QVariant(Qt::AlignCenter) : QVariant();
        const QVariant value =
            edited ? DataSource()->Field(field).Value() : RecordValue(aIndex.row(), field);
        return value.toBool() ? Qt::Checked : Qt::Unchecked;
    }
    if (!edited)
        return TMvDataSourceModel::data(aIndex, aRole);
    if (aRole == Qt::TextAlignmentRole)
        return QVariant::fromValue(DataSource()->FieldAlignment(field) | Qt::AlignVCenter);
    if (aRole != Qt::DisplayRole && aRole != Qt::EditRole)
        return {};
    // Computed from the pending values, so the text changes as soon as the field it depends on
    // does, before any post.
    if (const auto lookup = fLookups.constFind(field.toLower()); lookup != fLookups.constEnd())
        return (*lookup)(RecordOf(aIndex.row()));
    return DataSource()->FormatValue(field, DataSource()->Field(field).Value(),
                                     aRole == Qt::DisplayRole);
}

// This is the one place that decides whether a cell can be written; setData checks these flags
// again. A tick column is made checkable instead of editable, so no text editor opens on it.
Qt::ItemFlags TCropEditGridModel::flags(const QModelIndex& aIndex) const
{
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!aIndex.isValid() || !Editable() || !DataSource() || !DataSource()->CanModify() ||
        ColumnIsReadOnly(aIndex.column()) ||
        (CellReadOnly && CellReadOnly(RecordOf(aIndex.row()), FieldOf(aIndex.column()))))
        return result;
    result |= IsCheckColumn(aIndex.column()) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return result;
}

// Turns typed text into what a field that is not text can take: "12" becomes the number 12, and
// blanks alone become a null value. Text that does not read as a number goes on unchanged for the
// field to deal with. The number format is the source's own.
QVariant TCropEditGridModel::Converted(const QString& aField, const QVariant& aValue) const
{
    const TDbFieldDef* def = DataSource()->DataSet()->Definition().FindField(aField);
    if (!def || aValue.typeId() != QMetaType::QString || IsTextField(def->Type))
        return aValue;
    const QString text = aValue.toString();
    if (text.trimmed().isEmpty())
        return {};
    double number = 0;
    if (MvFormatSettings::TryTextToFloat(text, number, DataSource()->FormatSettings()))
        return number;
    return aValue;
}

// Having nothing to post counts as success, so callers may call it at any time. A failure is
// reported here and returned as false.
bool TCropEditGridModel::PostEdits()
{
    if (!DataSource() || !DataSource()->Editing())
        return true;
    try {
        DataSource()->Post();
    } catch (const std::exception& e) {
        ReportCropSetupError(e);
        return false;
    }
    return true;
}

// Writes the field but does not post: the record stays in edit state, so several cells can be
// filled in before the rules for the record are checked.
bool TCropEditGridModel::setData(const QModelIndex& aIndex, const QVariant& aValue, int aRole)
{
    const bool check = IsCheckColumn(aIndex.column());
    if (!(flags(aIndex) & (check ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable)) ||
        aRole != (check ? Qt::CheckStateRole : Qt::EditRole))
        return false;
    TMvDataSource* source = DataSource();
    const QString field = FieldOf(aIndex.column());
    // Only the full check state gives true; unchecked and partly checked both give false.
    const QVariant value =
        check ? QVariant(aValue.toInt() == Qt::Checked) : Converted(field, aValue);
    try {
        // Writing to another row first has to finish the record in progress. The row id is read
        // before that post, which may re-sort the rows and make the index point at a different
        // record.
        if (!IsEditedRow(aIndex.row())) {
            const auto rowId = RowIdAt(aIndex.row());
            if (!rowId || !PostEdits())
                return false;
            if (source->DataSet()->RowId() != rowId)
                source->GotoBookmark(TDbBookmark{*rowId});
            source->Edit();
        }
        // Both hooks run with the record in edit state and inside the try block, so an exception
        // from either is reported and makes the write fail.
        if (BeforeCellWrite)
            BeforeCellWrite(field);
        source->SetFieldValue(field, value);
        if (AfterCellWrite)
            AfterCellWrite(field);
    } catch (const std::exception& e) {
        ReportCropSetupError(e);
        return false;
    }
    return true;
}

// The model is set first because the selection model connected below exists only from then on. The
// delegate must stay a TTrackingDelegate, as CommitOpenEditor casts to it without a check.
TCropEditGrid::TCropEditGrid(QWidget* aParent)
    : QTableView(aParent)
    , fModel(new TCropEditGridModel(this))
{
    setModel(fModel);
    setItemDelegate(new TTrackingDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(19);
    verticalHeader()->setFixedWidth(11);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& aCurrent, const QModelIndex& aPrevious) {
                // The row change is handled before the column hook, so by the time OnColumnEnter
                // runs the source has been asked to move to the new record.
                if (aCurrent.row() != aPrevious.row())
                    RowChanged(aCurrent, aPrevious);
                // Only the user's moves enter a column; the grid following its data does not.
                if (!fFollowing && hasFocus() && aCurrent.isValid() &&
                    aCurrent.column() != aPrevious.column() && OnColumnEnter)
                    OnColumnEnter(fModel->FieldOf(aCurrent.column()));
            });
    // A reset loses the current cell and can lose the column widths, so both are restored here. A
    // width of 25 in an entry gives 25 average characters; an entry without a positive width keeps
    // the default.
    connect(fModel, &QAbstractItemModel::modelReset, this, [this] {
        const int average = fontMetrics().averageCharWidth();
        for (int i = 0; i < fEntries.size(); ++i) {
            const int chars = fEntries[i].section(u'\t', 1, 1).toInt();
            if (chars > 0)
                setColumnWidth(i, chars * average);
        }
        FollowDataSource();
    });
    SetEditable(true);
}

// Null detaches the grid, which the owner needs when its source goes before the grid. UpdateData
// is connected so that text still in an open editor reaches the field before the source goes on.
void TCropEditGrid::SetDataSource(TMvDataSource* aSource)
{
    if (DataSource()) {
        disconnect(DataSource(), nullptr, this, nullptr);
    }
    fModel->SetSource(aSource);
    if (!aSource)
        return;
    connect(aSource, &TMvDataSource::DataChanged, this, &TCropEditGrid::FollowDataSource);
    connect(aSource, &TMvDataSource::UpdateData, this, &TCropEditGrid::CommitOpenEditor);
}

// The parts of an entry are field, width, title and a flag starting with T for read-only. Missing
// parts read as empty, so a bare field name gives an untitled, writable column. The entries are
// stored before the model gets its columns, so that a reset this causes uses the new widths.
void TCropEditGrid::SetColumns(const QStringList& aEntries)
{
    fEntries = aEntries;
    QStringList fields;
    QStringList titles;
    QVector<bool> readOnly;
    for (const QString& entry : aEntries) {
        const QStringList parts = entry.split(u'\t');
        fields << parts.value(0);
        titles << parts.value(2);
        readOnly << parts.value(3).startsWith(u'T');
    }
    QStringList readOnlyFields;
    for (int i = 0; i < fields.size(); ++i)
        if (readOnly[i])
            readOnlyFields << fields[i];
    fModel->SetReadOnlyFields(readOnlyFields);
    fModel->SetColumns(fields, titles, readOnly);
}

// Sets both sides: the model's flags stop ticks and writes, and the triggers stop an editor from
// opening.
void TCropEditGrid::SetEditable(bool aEditable)
{
    fModel->SetEditable(aEditable);
    setEditTriggers(aEditable
                        ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed
                        : QAbstractItemView::NoEditTriggers);
}

QString TCropEditGrid::CurrentField() const
{
    return fModel->FieldOf(currentIndex().column());
}

// Puts the cursor in the given column of the source's current row, which during an insert is the
// new row. With no current row it stays on the cursor's row, or takes row 0. The name must match
// the column's in case as well; an unknown one does nothing.
void TCropEditGrid::FocusField(const QString& aField)
{
    const int column = int(fModel->ColumnFields().indexOf(aField));
    const int row = fModel->CurrentRow();
    if (column < 0)
        return;
    // Set so that RowChanged does not take this move for the user's and post the record.
    fFollowing = true;
    setCurrentIndex(fModel->index(row >= 0 ? row : std::max(0, currentIndex().row()), column));
    fFollowing = false;
    setFocus();
}

void TCropEditGrid::CommitOpenEditor()
{
    auto* delegate = static_cast<TTrackingDelegate*>(itemDelegate());
    if (QWidget* editor = delegate->Editor; editor && state() == QAbstractItemView::EditingState) {
        // Cleared before the commit, since writing the value may lead to a post that asks for open
        // editors again; the second call then finds none.
        delegate->Editor = nullptr;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// Brings the cursor to the source's current record and keeps its column. It does nothing while the
// grid is moving things itself, which also ends the loop between cursor and source.
void TCropEditGrid::FollowDataSource()
{
    if (fFollowing)
        return;
    const int row = fModel->CurrentRow();
    if (row < 0 || row == currentIndex().row())
        return;
    fFollowing = true;
    setCurrentIndex(fModel->index(row, std::max(0, currentIndex().column())));
    fFollowing = false;
}

// Carries a move by the user over to the source: post the record being left, then go to the new
// one. The grid's own moves are skipped at once.
void TCropEditGrid::RowChanged(const QModelIndex& aCurrent, const QModelIndex& aPrevious)
{
    TMvDataSource* source = DataSource();
    if (fFollowing || !source || !source->Active() || !aCurrent.isValid())
        return;
    // The source is already on the record being edited, so returning to its row needs neither a
    // post nor a move.
    if (fModel->IsEditedRow(aCurrent.row()))
        return;
    // Taken before the post, which may sort the posted record in above it.
    const auto rowId = fModel->RowIdAt(aCurrent.row());
    // Leaving the record being edited posts it; a refused post keeps the user on it.
    if (source->Editing() && !fModel->PostEdits()) {
        fFollowing = true;
        setCurrentIndex(fModel->index(fModel->CurrentRow(), std::max(0, aPrevious.column())));
        fFollowing = false;
        return;
    }
    // When the source already stands on the record there is nothing to move, and OnRowChanged is
    // not called.
    if (!rowId || source->DataSet()->RowId() == rowId)
        return;
    // Going to the record makes the source signal changes; the flag keeps FollowDataSource from
    // moving the cursor in the middle of it.
    fFollowing = true;
    try {
        source->GotoBookmark(TDbBookmark{*rowId});
    } catch (const std::exception& e) {
        ReportCropSetupError(e);
    }
    fFollowing = false;
    // A post on the way may have read the rows afresh: the cursor marks the record again.
    FollowDataSource();
    if (OnRowChanged)
        OnRowChanged();
}

void TCropEditGrid::focusInEvent(QFocusEvent* aEvent)
{
    QTableView::focusInEvent(aEvent);
    // Coming back to the window (after a message, say) is not entering the grid.
    if (aEvent->reason() != Qt::ActiveWindowFocusReason && aEvent->reason() != Qt::PopupFocusReason)
        emit Entered();
}

// With fTabLeavesOnLastColumn set, Tab on the last column leaves the grid from any row. Tabbing
// backwards keeps the view's usual behaviour.
bool TCropEditGrid::focusNextPrevChild(bool aNext)
{
    const QModelIndex at = currentIndex();
    if (aNext && fTabLeavesOnLastColumn && at.isValid() && at.column() + 1 >= fModel->columnCount())
        // The item view's own handling is what is passed over: it would go on to the next row.
        return QWidget::focusNextPrevChild(aNext); // NOLINT(bugprone-parent-virtual-call)
    return QTableView::focusNextPrevChild(aNext);
}

// Keys handled here return without reaching the base class, so they are consumed even when they
// have no effect.
void TCropEditGrid::keyPressEvent(QKeyEvent* aEvent)
{
    const int key = aEvent->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && state() != EditingState) {
        // Enter moves to the next column, and from the last to the next row.
        const QModelIndex at = currentIndex();
        if (at.isValid()) {
            // With 2 columns and 3 rows, Enter goes from row 0, column 1 to row 1, column 0, and
            // in the last cell it stays put. Moving to another row runs RowChanged and so posts an
            // edited record.
            if (at.column() + 1 < fModel->columnCount())
                setCurrentIndex(fModel->index(at.row(), at.column() + 1));
            else if (at.row() + 1 < fModel->rowCount())
                setCurrentIndex(fModel->index(at.row() + 1, 0));
        }
        return;
    }
    // Insert and Delete act on records only where the grid and its source allow changes; otherwise
    // they fall through to the view.
    if (Editable() && DataSource() && DataSource()->CanModify()) {
        if (key == Qt::Key_Insert) {
            try {
                DataSource()->Append();
            } catch (const std::exception& e) {
                ReportCropSetupError(e);
            }
            return;
        }
        // With an editor open, Delete belongs to the text being typed and must not remove the
        // record.
        if (key == Qt::Key_Delete && state() != EditingState) {
            if (OnDeleteKey)
                OnDeleteKey();
            return;
        }
    }
    QTableView::keyPressEvent(aEvent);
}
