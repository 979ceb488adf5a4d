/*
 * Stands between one cursor and the controls bound to it: moves and changes are passed to the
 * cursor, and signals then tell the controls what to read again. Values leave as text through
 * FormatValue, and edits come in through SetFieldValue after Edit, Insert or Append. Post first
 * emits UpdateData, so that the controls hand over what they still hold. Where lists must be
 * reread, RecordsChanged goes out before DataChanged, so a listener that looks up the current
 * record finds the lists fresh.
 */
#include "ui/controls/MvDataSource.h"

#include "core/options/MvFormatSettings.h"
#include "core/options/QvLocaleFormatController.h"
#include "platform/db/DbTypes.h"

namespace {

bool IsNumeric(TDbFieldType type)
{
    switch (type) {
    case TDbFieldType::ftByte:
    case TDbFieldType::ftWord16:
    case TDbFieldType::ftWord32:
    case TDbFieldType::ftInt8:
    case TDbFieldType::ftInt16:
    case TDbFieldType::ftInt32:
    case TDbFieldType::ftInt64:
    case TDbFieldType::ftAutoInc:
    case TDbFieldType::ftSingle:
    case TDbFieldType::ftDouble:
    case TDbFieldType::ftExtended:
    case TDbFieldType::ftCurrency:
    case TDbFieldType::ftBCD:
        return true;
    default:
        return false;
    }
}

bool IsFloat(TDbFieldType type)
{
    return IsNumeric(type) && (type == TDbFieldType::ftSingle || type == TDbFieldType::ftDouble ||
                               type == TDbFieldType::ftExtended ||
                               type == TDbFieldType::ftCurrency || type == TDbFieldType::ftBCD);
}

} // namespace

TMvDataSource::TMvDataSource(QObject* parent)
    : QObject(parent)
    , FFormatSettings(TQvLocaleFormatController::SystemUserFormatSettings())
{}

TMvDataSource::~TMvDataSource()
{
    // Emitted while the data source is still whole; QObject's own destroyed signal comes only
    // after this class's members are gone.
    emit Destroying();
}

void TMvDataSource::SetDataSet(IDbDataSet* dataSet)
{
    if (dataSet == FDataSet)
        return;
    FDataSet = dataSet;
    DataSetChanged();
}

TDbDataSetState TMvDataSource::State() const
{
    // No cursor counts as inactive, so a true Active() also proves that FDataSet is not null.
    return FDataSet ? FDataSet->State() : TDbDataSetState::dsInactive;
}

bool TMvDataSource::Editing() const
{
    return State() == TDbDataSetState::dsEdit || State() == TDbDataSetState::dsInsert;
}

bool TMvDataSource::CanModify() const
{
    return Active() && !FDataSet->ReadOnly();
}

void TMvDataSource::SetFormatSettings(const TFormatSettings& value)
{
    FFormatSettings = value;
    emit DataChanged();
}

TDbField TMvDataSource::Field(const QString& name) const
{
    if (!Active() || name.isEmpty())
        return {};
    return FDataSet->FindField(name);
}

void TMvDataSource::SetFieldFormat(const QString& name, const TMvFieldFormat& format)
{
    // Keyed in lower case to match FieldFormat, so "Price" and "PRICE" share one entry.
    FFormats.insert(name.toLower(), format);
    emit DataChanged();
}

Qt::Alignment TMvDataSource::FieldAlignment(const QString& name) const
{
    const TDbField field = Field(name);
    return field.IsValid() && IsNumeric(field.DataType()) ? Qt::AlignRight : Qt::AlignLeft;
}

QString TMvDataSource::DisplayText(const QString& name) const
{
    const TDbField field = Field(name);
    return field.IsValid() ? FormatValue(name, field.Value(), true) : QString();
}

QString TMvDataSource::EditText(const QString& name) const
{
    const TDbField field = Field(name);
    return field.IsValid() ? FormatValue(name, field.Value(), false) : QString();
}

QString TMvDataSource::FormatValue(const QString& name, const QVariant& value, bool display) const
{
    // The type comes from the definition, not from the current record, which lets the grid model
    // format values of other rows.
    const TDbFieldDef* def = Active() ? FDataSet->Definition().FindField(name) : nullptr;
    if (!def || value.isNull())
        return {};
    const TMvFieldFormat format = FieldFormat(name);
    // With DisplayFormat "#,##0.00" alone, both texts use it. With EditFormat "0.00" added, 1234.5
    // shows as 1,234.50 and is edited as 1234.50 (English separators).
    const QString pattern =
        display || format.EditFormat.isEmpty() ? format.DisplayFormat : format.EditFormat;
    const TDbFieldType type = def->Type;
    // A pattern goes before the defaults of the type, for whole numbers and currency too.
    if (IsNumeric(type) && !pattern.isEmpty())
        return MvFormatSettings::FormatFloat(pattern, value.toDouble(), FFormatSettings);
    if (type == TDbFieldType::ftCurrency && display)
        return MvFormatSettings::FormatCurr(value.toDouble(), FFormatSettings);
    // Currency gets here only for editing, where it becomes a plain number. Fifteen digits hide
    // binary rounding: 0.1 + 0.2 gives 0.3, or 0,3 where the separator is a comma.
    if (IsFloat(type))
        return QString::number(value.toDouble(), 'g', 15)
            .replace(u'.', FFormatSettings.DecimalSeparator);
    // startOfDay gives the first moment that exists on the date, even where a clock change skips
    // midnight.
    if (type == TDbFieldType::ftDate)
        return MvFormatSettings::FormatDateTime(FFormatSettings.ShortDateFormat,
                                                value.toDate().startOfDay(), FFormatSettings);
    if (type == TDbFieldType::ftDateTime)
        return MvFormatSettings::FormatDateTime(pattern.isEmpty()
                                                    ? FFormatSettings.ShortDateFormat + u' ' +
                                                          FFormatSettings.LongTimeFormat
                                                    : pattern,
                                                value.toDateTime(), FFormatSettings);
    return value.toString();
}

void TMvDataSource::SetFieldValue(const QString& name, const QVariant& value)
{
    if (!Active())
        throw EDbError(QStringLiteral("Dataset not open"), DbErrorCode::BadState);
    TDbField field = FDataSet->FieldByName(name);
    field.SetValue(value);
    // Only this one field is announced. Lists of records are not told, so they keep the stored
    // value until Post.
    emit FieldChanged(field.FieldName());
}

void TMvDataSource::First()
{
    if (Active()) {
        FDataSet->First();
        emit DataChanged();
    }
}

void TMvDataSource::Last()
{
    if (Active()) {
        FDataSet->Last();
        emit DataChanged();
    }
}

void TMvDataSource::Next()
{
    MoveBy(1);
}

void TMvDataSource::Prior()
{
    MoveBy(-1);
}

void TMvDataSource::MoveBy(int distance)
{
    if (!Active())
        return;
    // Leaving a record posts what was edited in it, as the forms expect.
    if (Editing())
        Post();
    // A refused Post throws before this step, so the cursor stays on the record being edited.
    FDataSet->MoveBy(distance);
    emit DataChanged();
}

void TMvDataSource::GotoBookmark(const TDbBookmark& bookmark)
{
    if (!Active())
        return;
    if (Editing())
        Post();
    FDataSet->GotoBookmark(bookmark);
    emit DataChanged();
}

void TMvDataSource::Refresh()
{
    if (Active()) {
        FDataSet->Refresh();
        emit RecordsChanged();
        emit DataChanged();
    }
}

void TMvDataSource::SetRange(const QVariantList& startValues, const QVariantList& endValues)
{
    if (!Active())
        return;
    if (Editing())
        Post();
    FDataSet->SetRange(startValues, endValues);
    // The bounds are remembered only after the cursor has taken them; if it throws, the earlier
    // ones stay.
    FRangeSet = true;
    FRangeStart = startValues;
    FRangeEnd = endValues;
    emit RecordsChanged();
    emit DataChanged();
}

void TMvDataSource::CancelRange()
{
    if (!Active())
        return;
    if (Editing())
        Post();
    FDataSet->CancelRange();
    FRangeSet = false;
    FRangeStart.clear();
    FRangeEnd.clear();
    emit RecordsChanged();
    emit DataChanged();
}

void TMvDataSource::Edit()
{
    if (!Active() || Editing())
        return;
    const TDbDataSetState before = State();
    FDataSet->Edit();
    AfterChange(before);
}

void TMvDataSource::Insert()
{
    if (!Active())
        return;
    if (Editing())
        Post();
    // Read after the Post above, not before it. Coming from an unfinished insert, Post has
    // announced the end of editing; a state read earlier would compare dsInsert with dsInsert, and
    // the new insert would not be announced.
    const TDbDataSetState before = State();
    FDataSet->Insert();
    AfterChange(before);
}

void TMvDataSource::Append()
{
    if (!Active())
        return;
    if (Editing())
        Post();
    const TDbDataSetState before = State();
    FDataSet->Append();
    AfterChange(before);
}

void TMvDataSource::Post()
{
    if (!Editing())
        return;
    // Has to precede the cursor's Post, or text still held by the controls would be missing from
    // the stored record.
    UpdateRecord();
    const TDbDataSetState before = State();
    FDataSet->Post();
    // Not reached when the cursor refuses the record: the exception passes to the caller and the
    // lists are not reread.
    emit RecordsChanged();
    AfterChange(before);
}

void TMvDataSource::Cancel()
{
    if (!Editing())
        return;
    const TDbDataSetState before = State();
    FDataSet->Cancel();
    // The stored records are as before, so there is no RecordsChanged and the lists keep their
    // blocks.
    AfterChange(before);
}

void TMvDataSource::Delete()
{
    if (!Active())
        return;
    const TDbDataSetState before = State();
    // A record still being inserted is not stored yet, so deleting it means dropping the insert,
    // and no list needs rereading.
    if (State() == TDbDataSetState::dsInsert) {
        FDataSet->Cancel();
    } else {
        FDataSet->Delete();
        emit RecordsChanged();
    }
    AfterChange(before);
}

void TMvDataSource::UpdateRecord()
{
    if (Editing())
        emit UpdateData();
}

void TMvDataSource::DataSetChanged()
{
    emit RecordsChanged();
    emit StateChanged();
    emit DataChanged();
}

void TMvDataSource::AfterChange(TDbDataSetState before)
{
    // State goes first, so controls know whether the record is being edited when DataChanged has
    // them read it. DataChanged goes out even if the state is the same, as after a delete while
    // browsing.
    if (State() != before)
        emit StateChanged();
    emit DataChanged();
}
