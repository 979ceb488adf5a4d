#pragma once

// The editing grid of the crop set-up lists. Unlike the plain data grid, whose every cell
// change is posted at once, it edits the data source's record as a form does: typing puts the
// record into edit and writes the edit buffer, a record being inserted is shown as the last row
// and takes typing like the others, and the record is posted when the user leaves its row (or
// when the form posts it, which first takes the text of an open cell). A post that the form's
// own rules refuse keeps the user on the row. A Boolean field may be shown as a check box.

#include "core/base/MvExcept.h"
#include "ui/controls/MvDataSourceModel.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTableView>

#include <functional>

// A post or delete refused by a form's own rule after it told the user why: it ends the
// operation without a message of its own.
QV_DECLARE_EXCEPTION(ECropSetupRefused, EMvException);

class TCropEditGridModel : public TMvDataSourceModel
{
    Q_OBJECT
public:
    explicit TCropEditGridModel(QObject* aParent = nullptr);

    void SetSource(TMvDataSource* aSource);
    void SetCheckFields(const QStringList& aFields);
    // The row of the record being inserted; -1 while none is.
    int InsertRow() const;
    // The row of the data source's current record; -1 when it is not shown.
    int CurrentRow() const;
    QString FieldOf(int aColumn) const { return ColumnFields().value(aColumn); }
    bool IsCheckColumn(int aColumn) const;
    void SetReadOnlyFields(const QStringList& aFields) { fReadOnlyFields = aFields; }
    // A field the columns may show, computed from the record (the edit buffer for the row being
    // edited); it is never typed into.
    void SetLookupField(const QString& aName, const TMvCalculatedField& aLookup);
    // Told the field a typed value is about to be written into, and that it was written.
    std::function<void(const QString& aField)> BeforeCellWrite;
    std::function<void(const QString& aField)> AfterCellWrite;
    // Whether the field's cell of a record may not be typed into, beside its column's flag.
    std::function<bool(const TMvRecordValue& aRecord, const QString& aField)> CellReadOnly;
    // Whether the field's cell of a record is drawn bold.
    std::function<bool(const TMvRecordValue& aRecord, const QString& aField)> BoldCell;
    // A look of the field's cells for a role (background, alignment); invalid for the default.
    std::function<QVariant(const QString& aField, int aRole)> CellLook;
    bool ColumnIsReadOnly(int aColumn) const;

    int rowCount(const QModelIndex& aParent = {}) const override;
    QVariant data(const QModelIndex& aIndex, int aRole) const override;
    Qt::ItemFlags flags(const QModelIndex& aIndex) const override;
    bool setData(const QModelIndex& aIndex, const QVariant& aValue, int aRole) override;

    // Posts the record being edited; false (and the record still in edit) when refused.
    bool PostEdits();
    // Whether the row shows the record being edited or inserted.
    bool IsEditedRow(int aRow) const;
    // The values of the row's record: the data source's while the row is being edited.
    TMvRecordValue RecordOf(int aRow) const;

private:
    QVariant Converted(const QString& aField, const QVariant& aValue) const;
    void CurrentFieldChanged();
    void StateChanged();

    QStringList fCheckFields;
    bool fShowsInsertRow = false;
    QStringList fReadOnlyFields;
    QHash<QString, TMvCalculatedField> fLookups;
};

class TCropEditGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TCropEditGrid(QWidget* aParent = nullptr);

    TMvDataSource* DataSource() const { return fModel->DataSource(); }
    void SetDataSource(TMvDataSource* aSource);
    TCropEditGridModel* Model() const { return fModel; }
    // One entry a column: field name, display width in characters, title, read-only flag "T"
    // or "F", separated by tabs.
    void SetColumns(const QStringList& aEntries);
    // Boolean fields shown as a check box.
    void SetCheckFields(const QStringList& aFields) { fModel->SetCheckFields(aFields); }
    void SetReadOnlyFields(const QStringList& aFields) { fModel->SetReadOnlyFields(aFields); }

    // Editing, and the Insert and Delete keys.
    bool Editable() const { return fModel->Editable(); }
    void SetEditable(bool aEditable);

    // Puts the cell of the field under the cursor in the current row.
    void FocusField(const QString& aField);
    QString CurrentField() const;
    // Writes the text of a cell being typed into the record.
    void CommitOpenEditor();

    // Date-time fields whose cells edit with the date picker or with the time picker.
    void SetPickerFields(const QStringList& aDateFields, const QStringList& aTimeFields)
    {
        fDateFields = aDateFields;
        fTimeFields = aTimeFields;
    }
    bool IsDateField(const QString& aField) const
    {
        return fDateFields.contains(aField, Qt::CaseInsensitive);
    }
    bool IsTimeField(const QString& aField) const
    {
        return fTimeFields.contains(aField, Qt::CaseInsensitive);
    }

    // Tab on the last column leaves the grid instead of going on to the next row.
    void SetTabLeavesOnLastColumn(bool aLeaves) { fTabLeavesOnLastColumn = aLeaves; }
    // The Delete key, while the grid is editable; none: the key deletes nothing.
    std::function<void()> OnDeleteKey;
    // The column under the cursor changed (to the field named).
    std::function<void(const QString& aField)> OnColumnEnter;
    // The current row changed (after the data source moved).
    std::function<void()> OnRowChanged;

protected:
    void keyPressEvent(QKeyEvent* aEvent) override;
    void focusInEvent(QFocusEvent* aEvent) override;
    bool focusNextPrevChild(bool aNext) override;

signals:
    void Entered();

private:
    void FollowDataSource();
    void RowChanged(const QModelIndex& aCurrent, const QModelIndex& aPrevious);

    TCropEditGridModel* fModel;
    QStringList fEntries;
    QStringList fDateFields;
    QStringList fTimeFields;
    bool fFollowing = false;
    bool fTabLeavesOnLastColumn = false;
};

// Reports an error of a grid edit or post: one the form's rules already explained is dropped.
void ReportCropSetupError(const std::exception& aError);
