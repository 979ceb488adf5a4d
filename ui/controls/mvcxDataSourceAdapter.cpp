/*
 * Lets a grid view read and change the records of a TMvDataSource by row number and field number.
 * Reads go through FRecords, which maps a row to its row id and values; writes move the cursor to
 * that row id and run inside Change, which cancels a failed edit and reports it.
 */
#include "ui/controls/mvcxDataSourceAdapter.h"

#include "core/base/MvExcept.h"

TmvcxDataSourceAdapter::TmvcxDataSourceAdapter(TMvDataSource* aDataSource, QObject* parent)
{
    setParent(parent);
    // The records are attached before the signals are connected, so the first fill does not reach
    // DataChanged.
    FRecords.SetDataSource(aDataSource);
    connect(&FRecords, &QAbstractItemModel::modelReset, this, &TmvcxDataSourceAdapter::DataChanged);
    if (aDataSource)
        connect(aDataSource, &TMvDataSource::DataChanged, this,
                &TmvcxDataSourceAdapter::DataChanged);
}

int TmvcxDataSourceAdapter::ItemIndex(const QString& aFieldName) const
{
    const TMvDataSource* source = DataSource();
    if (!source || !source->DataSet())
        return -1;
    return source->DataSet()->Definition().FieldIndex(aFieldName);
}

QString TmvcxDataSourceAdapter::FieldName(int aItemIndex) const
{
    const TMvDataSource* source = DataSource();
    if (!source || !source->DataSet())
        return {};
    const auto& fields = source->DataSet()->Definition().Fields;
    return aItemIndex >= 0 && aItemIndex < fields.size() ? fields[aItemIndex].Name : QString();
}

// An unknown item or a missing data set gives an empty name and so an empty value.
QVariant TmvcxDataSourceAdapter::GetValue(int aRecordIndex, int aItemIndex) const
{
    const QString name = FieldName(aItemIndex);
    return name.isEmpty() ? QVariant() : FRecords.RecordValue(aRecordIndex, name);
}

void TmvcxDataSourceAdapter::Change(const std::function<void()>& aChange)
{
    TMvDataSource* source = DataSource();
    try {
        aChange();
    } catch (const std::exception& e) {
        // Without the cancel the record would stay in edit after the failure. The exception ends
        // here and does not reach the view.
        if (source->Editing())
            source->Cancel();
        HandleUnhandledException(e);
    }
}

void TmvcxDataSourceAdapter::SetValue(int aRecordIndex, int aItemIndex, const QVariant& aValue)
{
    const QString name = FieldName(aItemIndex);
    const auto rowId = FRecords.RowIdAt(aRecordIndex);
    // The name is tested first: it is empty when there is no data source, so CanModify is not
    // called on null.
    if (name.isEmpty() || !rowId || !DataSource()->CanModify())
        return;
    Change([&] {
        TMvDataSource* source = DataSource();
        // The row id is taken before the change because a row number holds only for the present
        // order. Editing works on the cursor's record, so the cursor has to be there first.
        source->GotoBookmark(TDbBookmark{*rowId});
        source->Edit();
        source->SetFieldValue(name, aValue);
        if (source->Editing())
            source->Post();
        else
            source->DataSetChanged(); // a handler of the field posted the record itself
    });
}

void TmvcxDataSourceAdapter::DeleteRecord(int aRecordIndex)
{
    const auto rowId = FRecords.RowIdAt(aRecordIndex);
    if (!rowId || !DataSource()->CanModify())
        return;
    Change([&] {
        DataSource()->GotoBookmark(TDbBookmark{*rowId});
        DataSource()->Delete();
    });
}

void TmvcxDataSourceAdapter::InsertRecord(int /*aRecordIndex*/)
{
    // The cursor's order places the record; where the view asked for it does not.
    AppendRecord();
}

void TmvcxDataSourceAdapter::AppendRecord()
{
    if (!DataSource() || !DataSource()->CanModify())
        return;
    Change([&] {
        DataSource()->Append();
        DataSource()->Post();
    });
}
