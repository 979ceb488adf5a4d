/*
 * Supplies the rules the activity history grids follow, as free functions over plain values, and
 * the records those grids read. A row's ids pass through the naming, projection and blank-value
 * functions, while the two date pickers become a text filter that is joined to the type filter.
 * TCropHistoryRecords copies the filtered table into an immutable snapshot, and
 * TCropHistoryGridSource serves that snapshot by record and item index, with computed items after
 * the stored fields. Both keep what they read until Invalidate is called, so a change of the table
 * has to reach them through that call.
 */
#include "crops/forms/history/CropActivityHistoryP.h"

#include "core/options/QvLocaleFormatController.h"
#include "core/options/QvProductNames.h"
#include "crops/model/CropTypesX.h"
#include "crops/seasons/CropGridLayoutsP.h"
#include "database/memtable/MvMemTable.h"
#include "datasets/Qv.SupportMode.h"
#include "platform/ioc/ServiceLocator.h"

#include <algorithm>
#include <array>

namespace {

// Id of a yield type row, which CropHistoryTypeName folds into the harvest.
constexpr int32_t YieldTypeRow = -4;

QString IsoDate(const QDate& aDate)
{
    return aDate.toString(Qt::ISODate);
}

} // namespace

QString CropActivityTypeName(int32_t aActivityTypeID)
{
    // The ids named here are answered locally; any other id goes to CropActivityCaption.
    switch (aActivityTypeID) {
    case YieldTypeRow:
        return QStringLiteral("Yield Type");
    case -3:
        return QStringLiteral("Growth Stage");
    case 0:
        return QStringLiteral("Null Activity");
    case 100:
        return QStringLiteral("Closing Soil Moisture Balance");
    default:
        return CropActivityCaption(aActivityTypeID);
    }
}

QString CropHistoryTypeName(int32_t aActivityTypeID)
{
    // Mapping -4 to Harvesting before the lookup puts produce rows in the same group as their
    // harvest instead of under "Yield Type".
    return CropActivityTypeName(aActivityTypeID == YieldTypeRow ? CropActivityType::Harvesting
                                                                : aActivityTypeID);
}

QString CropHistoryPlantingName(const QVariant& aActivitySubTypeID, bool aSupportMode)
{
    // Indexed by the planting type's number, so the order has to match the pt constants compared
    // below.
    static const std::array<const char*, 6> names{{"Legacy", "Undefined", "Initial Planting",
                                                   "Full Re-plant", "Partial Re-plant",
                                                   "Additional"}};
    // Without this test a null would convert to 0 and be named "Legacy" in support mode.
    if (aActivitySubTypeID.isNull())
        return {};
    const int type = aActivitySubTypeID.toInt();
    // With six names, -1 and 6 both give an empty text instead of reading outside the array.
    if (type < 0 || type >= int(names.size()))
        return {};
    if (!aSupportMode && type != ptFullReplant && type != ptPartialReplant &&
        type != ptAdditionalPlant)
        return {};
    return QString::fromLatin1(names[size_t(type)]);
}

QString CropHistoryActivityText(const QString& aActivity, int32_t aActivityTypeID,
                                const QVariant& aActivitySubTypeID, bool aGroupedByActivity,
                                bool aSupportMode)
{
    if (aGroupedByActivity)
        return CropHistoryTypeName(aActivityTypeID);
    if (aActivityTypeID == CropActivityType::Planting) {
        const QString name = CropHistoryPlantingName(aActivitySubTypeID, aSupportMode);
        // The two-argument arg() fills both places in one pass, so a "%2" inside the activity's
        // own text is not replaced. Without a planting name the plain text is used, with no empty
        // brackets.
        if (!name.trimmed().isEmpty())
            return QStringLiteral("%1 (%2)").arg(aActivity, name);
    }
    return aActivity;
}

bool IsCropProjectedRow(const QVariant& aActivityStatusID, const QVariant& aActivityDate,
                        const QVariant& aGrowthStage, const QDateTime& aNow)
{
    // One match out of status, date and growth stage is enough. A null status is skipped rather
    // than read as status 0, and a null growth stage converts to false.
    if (!aActivityStatusID.isNull()) {
        const int status = aActivityStatusID.toInt();
        if (status == casScheduled || status == casInProgress)
            return true;
    }
    if (!aActivityDate.isNull() && aActivityDate.toDateTime() > aNow)
        return true;
    return aGrowthStage.toBool();
}

QColor CropProjectedRowColour()
{
    return Qt::blue;
}

bool IsCropNoIncomeType(int32_t aActivityTypeID)
{
    static constexpr std::array<int32_t, 11> types{{1, 2, 15, 20, 25, 26, 30, 50, 65, 75, 99}};
    return std::find(types.begin(), types.end(), aActivityTypeID) != types.end();
}

bool IsCropHistoryValueBlank(int32_t aActivityTypeID, bool aIncome)
{
    // The conditional covers the whole "or": without aIncome, the opening and the closing of a
    // season are the two blank types.
    return aIncome ? IsCropNoIncomeType(aActivityTypeID)
                   : aActivityTypeID == CropActivityType::OpenSeason ||
                         aActivityTypeID == CropActivityType::CloseSeason;
}

std::shared_ptr<IQuorvelSupportMode>
CropHistorySupportMode(std::shared_ptr<IQuorvelSupportMode> aGiven)
{
    if (aGiven)
        return aGiven;
    return GlobalContainer().HasService<IQuorvelSupportMode>()
               ? GlobalContainer().Resolve<IQuorvelSupportMode>()
               : std::make_shared<TQuorvelSupportMode>();
}

std::unique_ptr<TQvLocaleFormatController> NewCropHistoryFormatController()
{
    auto controller = std::make_unique<TQvLocaleFormatController>();
    try {
        // Called for its exception alone: a LocaleException here means no formats can be had, and
        // the caller gets null. Other exceptions pass through.
        controller->FormatSettings();
    } catch (const LocaleException&) {
        return nullptr;
    }
    return controller;
}

namespace {

QString CropHistoryLayoutName(const QObject& aForm)
{
    // metaObject() answers for the object's actual class, so a derived form with its own Q_OBJECT
    // gets a layout apart from its base form's.
    return QString::fromLatin1(aForm.metaObject()->className()) + QStringLiteral(":AH");
}

} // namespace

void StoreCropHistoryGridLayout(TmvcxCustomTableView& aView, const QObject& aForm)
{
    StoreGridViewToRegistry(aView, CropHistoryLayoutName(aForm), GetCroppingGridsRegistryKey());
}

void RestoreCropHistoryGridLayout(TmvcxCustomTableView& aView, const QObject& aForm)
{
    RestoreGridViewFromRegistry(aView, CropHistoryLayoutName(aForm), GetCroppingGridsRegistryKey(),
                                false, true);
}

QString BuildCropHistoryDateFilter(const QDate& aFrom, const QDate& aTo)
{
    // Given only a To date D, the result is (ActivityDate<='D 23:59:59'); an invalid date adds no
    // condition.
    QString filter;
    if (aFrom.isValid())
        filter = QStringLiteral("ActivityDate>='%1'").arg(IsoDate(aFrom));
    if (aTo.isValid()) {
        if (!filter.isEmpty())
            filter += QStringLiteral(" and ");
        // Activities of the To day carry times of that day.
        filter += QStringLiteral("ActivityDate<='%1 23:59:59'").arg(IsoDate(aTo));
    }
    return filter.isEmpty() ? filter : u'(' + filter + u')';
}

QString JoinCropHistoryFilter(const QString& aTypeFilter, const QString& aDateFilter)
{
    if (aDateFilter.isEmpty())
        return aTypeFilter;
    // No spaces surround "and", so the type filter has to come in parentheses like the date
    // filter: (a) and (b) join as (a)and(b).
    return aTypeFilter.isEmpty() ? aDateFilter : aTypeFilter + QStringLiteral("and") + aDateFilter;
}

// ---------------------------------------------------------------------------------------------

TCropHistoryRecords::TCropHistoryRecords(TMvMemTable& aTable, QObject* aParent)
    : QObject(aParent)
    , fTable(aTable)
{}

std::shared_ptr<const TCropHistoryRecords::TRecords> TCropHistoryRecords::Records()
{
    // A closed list tells no change: nothing is kept of it.
    if (fTable.State() == TDbDataSetState::dsInactive) {
        fRecords.reset();
        return std::make_shared<const TRecords>();
    }
    // The same snapshot is handed out until Invalidate; a caller still holding an older one keeps
    // it alive and unchanged.
    if (fRecords)
        return fRecords;
    auto records = std::make_shared<TRecords>();
    const std::unique_ptr<IDbDataSet> reader = fTable.CreateReader();
    for (reader->First(); !reader->Eof(); reader->Next()) {
        const std::optional<qint64> id = reader->RowId();
        // Rows without an id, or whose id the table cannot place, are left out.
        const int record = id ? fTable.RecordOfRowId(*id) : -1;
        if (record >= 0)
            records->push_back(fTable.RecordValues(record));
    }
    fRecords = std::move(records);
    return fRecords;
}

// ---------------------------------------------------------------------------------------------

TCropHistoryGridSource::TCropHistoryGridSource(TMvMemTable& aTable, QObject* aParent,
                                               TCropHistoryRecords* aShared)
    : fTable(aTable)
    , fShared(aShared)
{
    setParent(aParent);
}

int TCropHistoryGridSource::ItemIndex(const QString& aFieldName) const
{
    return fTable.FieldIndex(aFieldName);
}

int TCropHistoryGridSource::AddComputedItem(TComputedItem aValue)
{
    fComputed.push_back(std::move(aValue));
    // With 20 table fields the first computed item gets index 20 and the next 21. GetValue counts
    // from the record's own length, so the fields must not change in number after this.
    return int(fTable.Fields().size() + fComputed.size()) - 1;
}

void TCropHistoryGridSource::Read() const
{
    if (fRead)
        return;
    fRead = true;
    // fShared is a QPointer: once the shared records are destroyed it turns null and the source
    // reads for itself.
    if (fShared) {
        fRecords = fShared->Records();
        return;
    }
    // The reader object may be temporary because the shared pointer keeps the snapshot alive after
    // it.
    TCropHistoryRecords own(fTable);
    fRecords = own.Records();
}

int TCropHistoryGridSource::GetRecordCount() const
{
    Read();
    return int(fRecords->size());
}

QVariant TCropHistoryGridSource::GetValue(int aRecordIndex, int aItemIndex) const
{
    Read();
    if (aRecordIndex < 0 || aRecordIndex >= int(fRecords->size()) || aItemIndex < 0)
        return {};
    const QVariantList& values = (*fRecords)[size_t(aRecordIndex)];
    // With 20 stored values, item 19 is the last field and item 21 is fComputed[1]. An index past
    // the computed items gives an empty value.
    if (aItemIndex < values.size())
        return values[aItemIndex];
    const size_t computed = size_t(aItemIndex - values.size());
    return computed < fComputed.size() ? fComputed[computed](aRecordIndex) : QVariant();
}

void TCropHistoryGridSource::Invalidate()
{
    // Cleared before DataChanged, so a view that reads in answer to the signal gets new records.
    // Another source over the same shared records keeps its snapshot until it is invalidated
    // itself.
    fRead = false;
    if (fShared)
        fShared->Invalidate();
    if (fUpdates > 0) {
        fChangedWhileHeld = true;
        return;
    }
    DataChanged();
}

void TCropHistoryGridSource::EndUpdate()
{
    // An unmatched call is ignored, so the count cannot go below zero. After two BeginUpdate calls
    // the first EndUpdate leaves 1 and tells nothing.
    if (fUpdates == 0 || --fUpdates > 0)
        return;
    if (fChangedWhileHeld) {
        fChangedWhileHeld = false;
        DataChanged();
    }
}
