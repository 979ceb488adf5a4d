#pragma once

// What the data-aware controls of a form share: one cursor, its state, its fields with
// the way each is shown and edited, and the changes made through it (Edit, Post, Cancel,
// Delete, which take and release the cursor's record lock). The controls listen to its
// notifications through their data links. Every move and change the form makes goes through
// the data source, so that its controls follow; a change made on the cursor directly is
// announced with DataSetChanged.

#include "core/options/MvLocaleTypesX.h"
#include "platform/db/DbDataSet.h"

#include <QHash>
#include <QObject>

// How a field is shown and edited on the forms.
struct TMvFieldFormat
{
    // Float-format patterns ("#,##0.00"), or for a date-time field a date-time pattern; an empty
    // edit format edits by the display format.
    QString DisplayFormat;
    QString EditFormat;
};

class TMvDataSource : public QObject
{
    Q_OBJECT
public:
    explicit TMvDataSource(QObject* parent = nullptr);
    ~TMvDataSource() override;

    // The cursor, a table's or rows in memory, is not owned; it must outlive the data source
    // or be taken away first.
    IDbDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(IDbDataSet* dataSet);
    // Whether typing into a control puts the cursor into edit mode (default true).
    bool AutoEdit() const { return FAutoEdit; }
    void SetAutoEdit(bool value) { FAutoEdit = value; }

    TDbDataSetState State() const;
    bool Active() const { return State() != TDbDataSetState::dsInactive; }
    bool Editing() const;
    // Active and not read-only.
    bool CanModify() const;

    // Formats of numbers and dates shown by the fields (default: the user's default locale).
    const TFormatSettings& FormatSettings() const { return FFormatSettings; }
    void SetFormatSettings(const TFormatSettings& value);

    // The field of the current record (the edit buffer while editing); an invalid handle for a
    // field that does not exist or while the cursor is closed.
    TDbField Field(const QString& name) const;
    TMvFieldFormat FieldFormat(const QString& name) const { return FFormats.value(name.toLower()); }
    void SetFieldFormat(const QString& name, const TMvFieldFormat& format);
    // Numbers stand right, everything else left.
    Qt::Alignment FieldAlignment(const QString& name) const;
    // The value as the field shows it, and as it is edited; empty for a null value.
    QString DisplayText(const QString& name) const;
    QString EditText(const QString& name) const;
    // A value of the field, of any record, as the field shows it.
    QString FormatValue(const QString& name, const QVariant& value, bool display = true) const;
    // Writes a field of the record being edited (raising where the field refuses the value) and
    // tells the controls.
    void SetFieldValue(const QString& name, const QVariant& value);

    // Moving; each tells the controls that the record changed.
    void First();
    void Last();
    void Next();
    void Prior();
    void MoveBy(int distance);
    void GotoBookmark(const TDbBookmark& bookmark);
    void Refresh();
    // A key range of the cursor's index, which the lists of the records keep to as well.
    void SetRange(const QVariantList& startValues, const QVariantList& endValues);
    void CancelRange();
    bool RangeSet() const { return FDataSet && FDataSet->RangeSet() && FRangeSet; }
    const QVariantList& RangeStart() const { return FRangeStart; }
    const QVariantList& RangeEnd() const { return FRangeEnd; }

    // Changing. Edit takes the record lock (EDbLockError when another connection holds it).
    // Post first has the controls write what they edited, then posts; a refused post raises
    // and leaves the record in edit mode. Cancel returns the record as it is stored.
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    // Asks the controls to write their edits into the record.
    void UpdateRecord();
    // Announces a change made on the cursor directly (state and record).
    void DataSetChanged();

signals:
    void StateChanged();
    // The current record changed as a whole: moved, refreshed, posted or cancelled.
    void DataChanged();
    // One field of the record being edited changed.
    void FieldChanged(const QString& name);
    // Records were written, deleted or read again: lists of the records read them afresh.
    void RecordsChanged();
    // The controls are to write their edits into the record.
    void UpdateData();
    // The data source goes away; links forget it.
    void Destroying();

private:
    void AfterChange(TDbDataSetState before);

    IDbDataSet* FDataSet = nullptr;
    bool FAutoEdit = true;
    TFormatSettings FFormatSettings;
    QHash<QString, TMvFieldFormat> FFormats;
    bool FRangeSet = false;
    QVariantList FRangeStart;
    QVariantList FRangeEnd;
};
