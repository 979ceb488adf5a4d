#pragma once

// The small dialogs of a water input: the machinery and the labour cost of pumping itemised row
// by row, and the date and time of day the pumping started or ended. The cost dialogs edit a
// list in memory and hand it back; they write nothing to the database.

#include "core/base/MvDateTime.h"
#include "inventory/storages/CropWaterStorageD.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class QCalendarWidget;
class QComboBox;
class QPushButton;
class QTableWidget;
class TDbDatabase;

// What the two cost dialogs share: a grid of rows, each a chosen machine or worker (its key) and
// its figures, edited one row at a time. A row being edited is checked before it is kept (when
// the user leaves it, adds a row or saves): a blank row goes quietly, a row without its key is
// refused with a message, and so is a key another row has already.
class TFrmWaterCostDetails : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    // Whether a row is being edited; the dialog will not close then.
    bool Editing() const { return fPending >= 0; }
    void reject() override;

protected:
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

    TFrmWaterCostDetails(TDbDatabase& aDb, QWidget* aParent);
    // Builds the grid: the key column, then the figures; titles may hold a group title over a
    // line break.
    void BuildControls(const QString& aGridName, const TColumn& aKeyColumn,
                       const std::vector<TColumn>& aColumns);
    // The items of the key column: (id, text).
    void SetKeyItems(std::vector<std::pair<int32_t, QString>> aItems);

    void SetRows(std::vector<TRow> aRows);
    const std::vector<TRow>& Rows() const { return fRows; }
    TDbDatabase& Database() const { return fDb; }

    // Works out the row's other figures after the column changed.
    virtual void Recalculate(TRow& aRow, int aChangedColumn) = 0;
    // Whether a row without a key holds nothing worth a message.
    virtual bool IsBlank(const TRow& aRow) const = 0;
    virtual QString BlankKeyMessage() const = 0;
    virtual QString DuplicateKeyMessage() const = 0;
    // Whether Cancel abandons a row being edited (else it must be finished first).
    virtual bool CancelAbandonsEdit() const = 0;

    int32_t fStorageHistoryID = 0;

private:
    // Keeps the row being edited; false (the row still in edit) when it is refused.
    bool PostPending();
    // Puts the row being edited back as it was, or drops it when it is new.
    void AbandonPending();
    void BeginEdit(int aRow);
    void AddRow();
    void DeleteRow();
    void ClearRows();
    void Save();
    void InsertGridRow(int aRow);
    void ShowRow(int aRow);
    void CellChanged(int aRow, int aColumn);
    void CurrentRowChanged(int aRow, int aPreviousRow);
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

    TDbDatabase& fDb;
    QTableWidget* fGrid = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnClear = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;
    std::vector<TColumn> fColumns;
    std::vector<std::pair<int32_t, QString>> fKeyItems;
    std::vector<TRow> fRows;
    // The row being edited (-1: none) and how it stood before (none for a new row).
    int fPending = -1;
    std::optional<TRow> fPendingOriginal;
    bool fShowing = false;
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

protected:
    void Recalculate(TRow& aRow, int aChangedColumn) override;
    bool IsBlank(const TRow& aRow) const override;
    QString BlankKeyMessage() const override;
    QString DuplicateKeyMessage() const override;
    bool CancelAbandonsEdit() const override { return false; }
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

protected:
    void Recalculate(TRow& aRow, int aChangedColumn) override;
    bool IsBlank(const TRow& aRow) const override;
    QString BlankKeyMessage() const override;
    QString DuplicateKeyMessage() const override;
    bool CancelAbandonsEdit() const override { return true; }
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
