#pragma once

// The small dialogs of a water input: the machinery and the labour cost of pumping itemised row
// by row, and the date and time of day the pumping started or ended. The cost dialogs edit a
// list in memory and hand it back; they write nothing to the database.

#include "core/base/MvDateTime.h"
#include "inventory/storages/CropWaterStorageD.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QCalendarWidget;
class QComboBox;
class QPushButton;
class QTableWidget;
class TDbDatabase;

// A grid of detail rows of a water input, each a chosen machine, worker or meter (its key) and
// its figures, edited one row at a time. A row being edited is checked before it is kept (when
// the user leaves it, adds a row or the dialog saves): a blank row goes quietly, a row the rules
// refuse stays in edit with their message, and so does a key another row has already (its key
// cleared for the user to choose another). Escape abandons the row being edited.
class TWaterDetailGrid : public QWidget
{
    Q_OBJECT
public:
    struct TColumn
    {
        QString Title;
        int Width = 13; // characters
        bool Currency = false;
        bool ReadOnly = false;
    };
    struct TRow
    {
        int32_t Key = 0;
        std::vector<double> Values;
    };
    struct TRules
    {
        // Works out the row's other figures after the column changed.
        std::function<void(TRow& aRow, int aChangedColumn)> Recalculate;
        // Whether a row without a key holds nothing worth a message.
        std::function<bool(const TRow& aRow)> IsBlank;
        // Why the row may not be kept; empty when it may.
        std::function<QString(const TRow& aRow)> RowError;
        QString DuplicateKeyMessage;
    };

    // Titles may hold a group title over a line break.
    TWaterDetailGrid(const QString& aGridName, const TColumn& aKeyColumn,
                     std::vector<TColumn> aColumns, TRules aRules, QWidget* aParent);

    // The items of the key column: (id, text).
    void SetKeyItems(std::vector<std::pair<int32_t, QString>> aItems);
    void SetRows(std::vector<TRow> aRows);
    const std::vector<TRow>& Rows() const { return fRows; }
    QTableWidget* Grid() const { return fGrid; }

    bool Editing() const { return fPending >= 0; }
    // Keeps the row being edited; false (the row still in edit) when it is refused.
    bool PostPending();
    // Puts the row being edited back as it was, or drops it when it is new.
    void AbandonPending();
    void AddRow();
    void DeleteRow();

    // After a row was kept, dropped or deleted.
    std::function<void()> OnRowsChanged;

private:
    void BeginEdit(int aRow);
    void RemoveRow(int aRow);
    void InsertGridRow(int aRow);
    void ShowRow(int aRow);
    void CellChanged(int aRow, int aColumn);
    void CurrentRowChanged(int aRow, int aPreviousRow);
    void RowsChanged();
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

    QTableWidget* fGrid = nullptr;
    std::vector<TColumn> fColumns;
    TRules fRules;
    std::vector<std::pair<int32_t, QString>> fKeyItems;
    std::vector<TRow> fRows;
    // The row being edited (-1: none) and how it stood before (none for a new row).
    int fPending = -1;
    std::optional<TRow> fPendingOriginal;
    bool fShowing = false;
};

// What the two cost dialogs share: the grid with its add, delete and clear buttons, Save and
// Cancel; the dialog closes only while no row is being edited.
class TFrmWaterCostDetails : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    bool Editing() const { return fDetails->Editing(); }
    void reject() override;

protected:
    TFrmWaterCostDetails(TDbDatabase& aDb, const QString& aGridName,
                         const TWaterDetailGrid::TColumn& aKeyColumn,
                         std::vector<TWaterDetailGrid::TColumn> aColumns,
                         TWaterDetailGrid::TRules aRules, bool aCancelAbandonsEdit,
                         QWidget* aParent);
    TDbDatabase& Database() const { return fDb; }
    TWaterDetailGrid& Details() const { return *fDetails; }

    int32_t fStorageHistoryID = 0;

private:
    TDbDatabase& fDb;
    TWaterDetailGrid* fDetails = nullptr;
    // The labour dialog's Cancel abandons a row being edited; the machinery dialog's does not.
    bool fCancelAbandonsEdit = false;
};

class TFrmWaterMachineryCosts : public TFrmWaterCostDetails
{
    Q_OBJECT
public:
    explicit TFrmWaterMachineryCosts(TDbDatabase& aDb, QWidget* aParent = nullptr);

    // With aLoadMemTableArg the given rows (an earlier visit's), else, for an event
    // (aStorageHistoryID > 0), its stored machinery rows.
    void Initialise(const std::vector<TWaterMachineryCost>& aMachineryCostHistory,
                    bool aLoadMemTableArg, int32_t aStorageHistoryID);
    std::vector<TWaterMachineryCost> MachineryCosts() const;
};

class TFrmWaterLabourCosts : public TFrmWaterCostDetails
{
    Q_OBJECT
public:
    explicit TFrmWaterLabourCosts(TDbDatabase& aDb, QWidget* aParent = nullptr);

    // As the machinery dialog's, with the event's stored labour rows.
    void Initialise(const std::vector<TWaterLabourCost>& aLabourCostHistory, bool aLoadMemTableArg,
                    int32_t aStorageHistoryID);
    std::vector<TWaterLabourCost> LabourCosts() const;
};

// A day and a time of day to the minute, on a twelve-hour clock.
class TFrmCropDateTime : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    explicit TFrmCropDateTime(QWidget* aParent = nullptr);

    void SetDateTime(TDateTime aDateTime);
    // 0 after Cancel.
    TDateTime GetDateTime() const { return fSelectedDateTime; }
    TDateTime SelectedDateTime() const { return fSelectedDateTime; }

private:
    void OkClick();
    void CancelClick();

    QCalendarWidget* calDate = nullptr;
    QComboBox* cmbHour = nullptr;
    QComboBox* cmbMinute = nullptr;
    QComboBox* cmbAmPm = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    TDateTime fSelectedDateTime;
};
