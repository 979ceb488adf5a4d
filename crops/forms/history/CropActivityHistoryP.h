#pragma once

// The rules of the activity history view apart from its widgets: the text a row's activity
// shows, which rows are not actual yet, which types earn no income, the date filter of the two
// pickers and how it joins the type filter, and the grid's records over the main window's
// list of activities.

#include "ui/controls/mvcxGrid.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class IQuorvelSupportMode;
class TMvMemTable;
class TQvLocaleFormatController;

// The name of an activity type, the history's own rows (yield types, growth stages, the null
// activity, the closing soil moisture balance) included.
QString CropActivityTypeName(int32_t aActivityTypeID);
// The activity type name the history groups rows by; a produce row of a harvest takes the
// harvest's name.
QString CropHistoryTypeName(int32_t aActivityTypeID);
// The planting type a planting row names after its text: in support mode every type, else only
// the re-plants and the additional plantings; empty for none.
QString CropHistoryPlantingName(const QVariant& aActivitySubTypeID, bool aSupportMode);
// The text of the Activity column: the type name while grouped by it, a planting with its
// planting type, else the activity's own text.
QString CropHistoryActivityText(const QString& aActivity, int32_t aActivityTypeID,
                                const QVariant& aActivitySubTypeID, bool aGroupedByActivity,
                                bool aSupportMode);
// Not actual yet: scheduled or in progress, dated after aNow, or a growth stage.
bool IsCropProjectedRow(const QVariant& aActivityStatusID, const QVariant& aActivityDate,
                        const QVariant& aGrowthStage, const QDateTime& aNow);
// The colour of the rows that are not actual yet.
QColor CropProjectedRowColour();
// The types whose rows show no income.
bool IsCropNoIncomeType(int32_t aActivityTypeID);
// Whether a row of the type shows its income figures (aIncome) or its area and cost figures
// blank.
bool IsCropHistoryValueBlank(int32_t aActivityTypeID, bool aIncome);
// The support mode a history grid names plantings by: the one given, else the container's, else
// the default one.
std::shared_ptr<IQuorvelSupportMode>
CropHistorySupportMode(std::shared_ptr<IQuorvelSupportMode> aGiven);
// The formats of the open dataset's locale for a history grid; none without a dataset open, when
// the grid shows the user's own formats.
std::unique_ptr<TQvLocaleFormatController> NewCropHistoryFormatController();
// The layout of a history grid, kept per form class (the class name and ":AH") under the
// cropping grids key; restoring adds no columns and keeps the grouping.
void StoreCropHistoryGridLayout(TmvcxCustomTableView& aView, const QObject& aForm);
void RestoreCropHistoryGridLayout(TmvcxCustomTableView& aView, const QObject& aForm);
// The list's filter of the chosen dates, each an ISO constant, in parentheses; empty when
// neither date is chosen. The To date takes in its whole day.
QString BuildCropHistoryDateFilter(const QDate& aFrom, const QDate& aTo);
// The type filter and the date filter joined by "and"; either may be empty.
QString JoinCropHistoryFilter(const QString& aTypeFilter, const QString& aDateFilter);

// The records of a list of activities in memory as its grids read them: those the list's filter
// lets through, in its order, each with its stored and calculated fields. Read when first asked
// for after a change of the list, and kept for every grid over the list until the next one: a
// view made anew over a list another view has read takes the records as they are.
class TCropHistoryRecords : public QObject
{
    Q_OBJECT
public:
    using TRecords = std::vector<QVariantList>;

    explicit TCropHistoryRecords(TMvMemTable& aTable, QObject* aParent = nullptr);
    TMvMemTable& Table() const { return fTable; }
    // None while the list is closed.
    std::shared_ptr<const TRecords> Records();
    void Invalidate() { fRecords.reset(); }

private:
    TMvMemTable& fTable;
    std::shared_ptr<const TRecords> fRecords;
};

// The records of a list of activities in memory as the grid reads them (see
// TCropHistoryRecords), and items computed from the record after the list's own fields. The
// records are the source's own, or those kept for all the grids over the list when given.
class TCropHistoryGridSource : public TmvcxCustomDataSource
{
    Q_OBJECT
public:
    using TComputedItem = std::function<QVariant(int aRecordIndex)>;

    explicit TCropHistoryGridSource(TMvMemTable& aTable, QObject* aParent = nullptr,
                                    TCropHistoryRecords* aShared = nullptr);

    // The item of a field of the list; -1 for a name it lacks.
    int ItemIndex(const QString& aFieldName) const;
    // A computed item; answers its index.
    int AddComputedItem(TComputedItem aValue);
    TMvMemTable& Table() const { return fTable; }

    int GetRecordCount() const override;
    QVariant GetValue(int aRecordIndex, int aItemIndex) const override;

    // The list changed: its records are read again when next asked for. While updates are
    // held the change is told once, when the last update ends.
    void Invalidate();
    void BeginUpdate() { ++fUpdates; }
    void EndUpdate();

private:
    void Read() const;

    TMvMemTable& fTable;
    QPointer<TCropHistoryRecords> fShared;
    std::vector<TComputedItem> fComputed;
    mutable std::shared_ptr<const TCropHistoryRecords::TRecords> fRecords;
    mutable bool fRead = false;
    int fUpdates = 0;
    bool fChangedWhileHeld = false;
};
