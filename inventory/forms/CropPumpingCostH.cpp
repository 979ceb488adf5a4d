#include "inventory/forms/CropPumpingCostH.h"

#include "core/base/MvNumber.h"
#include "core/options/MvFormatSettings.h"
#include "datasets/Qv.Globals.h"
#include "inventory/forms/CropInventoryDialogsP.h"
#include "platform/db/DbDatabase.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString CurrencyText(double aValue)
{
    TFormatSettings fs;
    LocaleFormatSettings(fs);
    return MvFormatSettings::FormatFloat(QStringLiteral("#,##0.00"), aValue, fs);
}

// Reads the statement's rows as the key choices: the first column the id, the others the text.
std::vector<std::pair<int32_t, QString>> KeyItems(TDbDatabase& aDb, const QString& aSql)
{
    std::vector<std::pair<int32_t, QString>> items;
    QSqlQuery rows = aDb.Execute(aSql);
    const int columns = rows.record().count();
    while (rows.next()) {
        QStringList texts;
        for (int i = 1; i < columns; ++i)
            if (const QString text =
                    rows.value(i).isNull() ? QString() : rows.value(i).toString().trimmed();
                !text.isEmpty())
                texts << text;
        items.emplace_back(rows.value(0).toInt(), texts.join(u' '));
    }
    return items;
}

} // namespace

// --- the detail grid ----------------------------------------------------------------------------

TWaterDetailGrid::TWaterDetailGrid(const QString& aGridName, const TColumn& aKeyColumn,
                                   std::vector<TColumn> aColumns, TRules aRules, QWidget* aParent)
    : QWidget(aParent)
    , fColumns(std::move(aColumns))
    , fRules(std::move(aRules))
{
    fGrid = new QTableWidget(0, int(fColumns.size()) + 1, this);
    fGrid->setObjectName(aGridName);
    fGrid->installEventFilter(this);
    QStringList titles{aKeyColumn.Title};
    for (const TColumn& column : fColumns)
        titles << column.Title;
    fGrid->setHorizontalHeaderLabels(titles);
    const int charWidth = fGrid->fontMetrics().averageCharWidth();
    fGrid->horizontalHeaderItem(0)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    fGrid->horizontalHeader()->resizeSection(0, aKeyColumn.Width * charWidth);
    for (int i = 0; i < int(fColumns.size()); ++i) {
        fGrid->horizontalHeaderItem(i + 1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        fGrid->horizontalHeader()->resizeSection(i + 1, fColumns[i].Width * charWidth);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fGrid);
    connect(fGrid, &QTableWidget::cellChanged, this,
            [this](int aRow, int aColumn) { CellChanged(aRow, aColumn); });
    connect(
        fGrid, &QTableWidget::currentCellChanged, this,
        [this](int aRow, int, int aPreviousRow, int) { CurrentRowChanged(aRow, aPreviousRow); });
}

void TWaterDetailGrid::SetKeyItems(std::vector<std::pair<int32_t, QString>> aItems)
{
    fKeyItems = std::move(aItems);
}

void TWaterDetailGrid::SetRows(std::vector<TRow> aRows)
{
    fPending = -1;
    fPendingOriginal.reset();
    fRows = std::move(aRows);
    const bool wasShowing = std::exchange(fShowing, true);
    fGrid->setRowCount(0);
    for (int row = 0; row < int(fRows.size()); ++row)
        InsertGridRow(row);
    fShowing = wasShowing;
}

void TWaterDetailGrid::InsertGridRow(int aRow)
{
    const bool wasShowing = std::exchange(fShowing, true);
    fGrid->insertRow(aRow);
    auto* keys = new QComboBox(fGrid);
    keys->setObjectName(QStringLiteral("cmbKey"));
    for (const auto& [id, text] : fKeyItems)
        keys->addItem(text, id);
    fGrid->setCellWidget(aRow, 0, keys);
    connect(keys, &QComboBox::activated, this, [this, keys] {
        for (int row = 0; row < fGrid->rowCount(); ++row)
            if (fGrid->cellWidget(row, 0) == keys) {
                BeginEdit(row);
                fRows[row].Key = keys->currentData().toInt();
            }
    });
    for (int column = 1; column <= int(fColumns.size()); ++column) {
        auto* item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (fColumns[column - 1].ReadOnly)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        fGrid->setItem(aRow, column, item);
    }
    ShowRow(aRow);
    fShowing = wasShowing;
}

void TWaterDetailGrid::ShowRow(int aRow)
{
    const bool wasShowing = std::exchange(fShowing, true);
    const TRow& row = fRows[aRow];
    if (auto* keys = qobject_cast<QComboBox*>(fGrid->cellWidget(aRow, 0))) {
        const QSignalBlocker quiet(keys);
        keys->setCurrentIndex(keys->findData(row.Key));
    }
    for (int i = 0; i < int(fColumns.size()); ++i) {
        const double value = row.Values[i];
        fGrid->item(aRow, i + 1)
            ->setText(value == 0             ? QString()
                      : fColumns[i].Currency ? CurrencyText(value)
                                             : QuantityText(value));
    }
    fShowing = wasShowing;
}

void TWaterDetailGrid::BeginEdit(int aRow)
{
    if (fPending == aRow)
        return;
    fPending = aRow;
    fPendingOriginal = fRows[aRow];
}

void TWaterDetailGrid::CellChanged(int aRow, int aColumn)
{
    if (fShowing || aColumn < 1 || aRow >= int(fRows.size()))
        return;
    BeginEdit(aRow);
    TRow& row = fRows[aRow];
    const double typed = QuantityFromText(fGrid->item(aRow, aColumn)->text());
    row.Values[aColumn - 1] = fColumns[aColumn - 1].Currency ? RoundToCurrency(typed) : typed;
    if (fRules.Recalculate)
        fRules.Recalculate(row, aColumn - 1);
    ShowRow(aRow);
}

void TWaterDetailGrid::CurrentRowChanged(int aRow, int aPreviousRow)
{
    if (fShowing || aRow == aPreviousRow || fPending < 0 || fPending != aPreviousRow)
        return;
    if (!PostPending()) {
        const bool wasShowing = std::exchange(fShowing, true);
        fGrid->setCurrentCell(fPending, fGrid->currentColumn());
        fShowing = wasShowing;
    }
}

bool TWaterDetailGrid::PostPending()
{
    if (fPending < 0)
        return true;
    TRow& row = fRows[fPending];
    if (row.Key == 0 && fRules.IsBlank(row)) {
        RemoveRow(fPending);
        return true;
    }
    if (const QString error = fRules.RowError(row); !error.isEmpty()) {
        ShowMsg(error);
        return false;
    }
    for (int other = 0; other < int(fRows.size()); ++other)
        if (other != fPending && fRows[other].Key == row.Key) {
            ShowMsg(fRules.DuplicateKeyMessage);
            row.Key = 0;
            ShowRow(fPending);
            return false;
        }
    fPending = -1;
    fPendingOriginal.reset();
    RowsChanged();
    return true;
}

void TWaterDetailGrid::AbandonPending()
{
    if (fPending < 0)
        return;
    if (!fPendingOriginal) {
        RemoveRow(fPending);
        return;
    }
    const int row = std::exchange(fPending, -1);
    fRows[row] = *fPendingOriginal;
    fPendingOriginal.reset();
    ShowRow(row);
}

void TWaterDetailGrid::AddRow()
{
    if (!PostPending())
        return;
    const int row = int(fRows.size());
    fRows.push_back(TRow{0, std::vector<double>(fColumns.size(), 0.0)});
    InsertGridRow(row);
    fPending = row;
    fPendingOriginal.reset();
    const bool wasShowing = std::exchange(fShowing, true);
    fGrid->setCurrentCell(row, 1);
    fShowing = wasShowing;
}

void TWaterDetailGrid::DeleteRow()
{
    const int row = fGrid->currentRow();
    if (row >= 0 && row < int(fRows.size()))
        RemoveRow(row);
}

void TWaterDetailGrid::RemoveRow(int aRow)
{
    if (fPending == aRow) {
        fPending = -1;
        fPendingOriginal.reset();
    } else if (fPending > aRow) {
        --fPending;
    }
    fRows.erase(fRows.begin() + aRow);
    const bool wasShowing = std::exchange(fShowing, true);
    fGrid->removeRow(aRow);
    fShowing = wasShowing;
    RowsChanged();
}

void TWaterDetailGrid::RowsChanged()
{
    if (OnRowsChanged)
        OnRowsChanged();
}

bool TWaterDetailGrid::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // Escape in the grid abandons the row being edited, as a data grid does.
    if (aWatched == fGrid && aEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(aEvent)->key() == Qt::Key_Escape && Editing()) {
        AbandonPending();
        return true;
    }
    return QWidget::eventFilter(aWatched, aEvent);
}

// --- the cost dialogs ----------------------------------------------------------------------------

TFrmWaterCostDetails::TFrmWaterCostDetails(TDbDatabase& aDb, const QString& aGridName,
                                           const TWaterDetailGrid::TColumn& aKeyColumn,
                                           std::vector<TWaterDetailGrid::TColumn> aColumns,
                                           TWaterDetailGrid::TRules aRules,
                                           bool aCancelAbandonsEdit, QWidget* aParent)
    : TfrmMvStayOnTop(aParent)
    , fDb(aDb)
    , fCancelAbandonsEdit(aCancelAbandonsEdit)
{
    fDetails =
        new TWaterDetailGrid(aGridName, aKeyColumn, std::move(aColumns), std::move(aRules), this);
    const auto button = [this](const QString& aCaption, const char* aName) {
        auto* b = new QPushButton(aCaption, this);
        b->setObjectName(QLatin1String(aName));
        return b;
    };
    QPushButton* btnAdd = button(QStringLiteral("+"), "btnAdd");
    QPushButton* btnDelete = button(QStringLiteral("-"), "btnDelete");
    QPushButton* btnClear = button(QStringLiteral("Clear"), "btnClear");
    QPushButton* btnSave = button(QStringLiteral("&Save"), "btnSave");
    QPushButton* btnCancel = button(QStringLiteral("Cancel"), "btnCancel");
    btnAdd->setToolTip(QStringLiteral("Add a row"));
    btnDelete->setToolTip(QStringLiteral("Delete the current row"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnDelete);
    buttons->addWidget(btnClear);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fDetails, 1);
    layout->addLayout(buttons);

    connect(btnAdd, &QPushButton::clicked, this, [this] { fDetails->AddRow(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { fDetails->DeleteRow(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { fDetails->SetRows({}); });
    connect(btnSave, &QPushButton::clicked, this, [this] {
        if (fDetails->PostPending())
            accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void TFrmWaterCostDetails::reject()
{
    if (fCancelAbandonsEdit)
        fDetails->AbandonPending();
    if (Editing())
        return;
    TfrmMvStayOnTop::reject();
}

// --- machinery -----------------------------------------------------------------------------------

namespace {

enum TMachineryColumn : uint8_t {
    mcCostPerHour,
    mcStartHourMeter,
    mcFinishHourMeter,
    mcTotalHours,
    mcFuelperHour,
    mcFuelCostperLitre,
    mcTotalFuel,
    mcMachineryCost
};

enum TLabourColumn : uint8_t { lcCostPerHour, lcNumberOfHours, lcLabourCost };

// Hours alone cost nothing: a row without a machine is blank unless it holds a reading, a
// rate, fuel or a cost.
bool MachineryRowIsBlank(const TWaterDetailGrid::TRow& aRow)
{
    for (int i = 0; i < int(aRow.Values.size()); ++i)
        if (i != mcTotalHours && aRow.Values[i] != 0)
            return false;
    return true;
}

void RecalculateMachineryRow(TWaterDetailGrid::TRow& aRow, int aChangedColumn)
{
    std::vector<double>& v = aRow.Values;
    switch (aChangedColumn) {
    case mcStartHourMeter:
    case mcFinishHourMeter:
        v[mcTotalHours] = v[mcFinishHourMeter] - v[mcStartHourMeter];
        break;
    case mcFuelperHour:
        v[mcTotalFuel] = v[mcFuelperHour] * v[mcTotalHours];
        break;
    case mcTotalFuel:
        if (v[mcTotalHours] != 0)
            v[mcFuelperHour] = v[mcTotalFuel] / v[mcTotalHours];
        break;
    case mcTotalHours:
        // Hours typed as a total stand without meter readings.
        v[mcStartHourMeter] = 0;
        v[mcFinishHourMeter] = 0;
        v[mcTotalFuel] = v[mcFuelperHour] * v[mcTotalHours];
        break;
    default:
        break;
    }
    v[mcMachineryCost] = RoundToCurrency(v[mcCostPerHour] * v[mcTotalHours] +
                                         v[mcFuelCostperLitre] * v[mcTotalFuel]);
}

void RecalculateLabourRow(TWaterDetailGrid::TRow& aRow, int aChangedColumn)
{
    std::vector<double>& v = aRow.Values;
    if (aChangedColumn == lcLabourCost) {
        // A typed total stands alone.
        v[lcCostPerHour] = 0;
        v[lcNumberOfHours] = 0;
    } else {
        v[lcLabourCost] = RoundToCurrency(v[lcCostPerHour] * v[lcNumberOfHours]);
    }
}

bool AllZero(const TWaterDetailGrid::TRow& aRow)
{
    return std::all_of(aRow.Values.begin(), aRow.Values.end(),
                       [](double aValue) { return aValue == 0; });
}

// The message for a row without its key; empty for a row with one.
std::function<QString(const TWaterDetailGrid::TRow&)> KeyRequired(const QString& aMessage)
{
    return [aMessage](const TWaterDetailGrid::TRow& aRow) {
        return aRow.Key == 0 ? aMessage : QString();
    };
}

} // namespace

TFrmWaterMachineryCosts::TFrmWaterMachineryCosts(TDbDatabase& aDb, QWidget* aParent)
    : TFrmWaterCostDetails(aDb, QStringLiteral("grdMachinery"), {QStringLiteral("Machine"), 26},
                           {{QStringLiteral("$/Hour"), 13, true},
                            {QStringLiteral("Meter\nStart"), 13},
                            {QStringLiteral("Meter\nFinish"), 13},
                            {QStringLiteral("\nTotal Hours"), 13},
                            {QStringLiteral("Fuel\nL/Hour"), 6},
                            {QStringLiteral("Fuel\n$/L"), 6, true},
                            {QStringLiteral("Fuel\nTotal Litres"), 14},
                            {QStringLiteral("\nCost"), 15, true, true}},
                           {RecalculateMachineryRow, MachineryRowIsBlank,
                            KeyRequired(QStringLiteral("Please select a machine")),
                            QStringLiteral("Details for this machine have already been entered.")},
                           false, aParent)
{
    setWindowTitle(QStringLiteral("Water Machinery Costs"));
    Details().SetKeyItems(KeyItems(aDb, QStringLiteral("SELECT \"MachineID\", \"MachineName\", "
                                                       "\"Make\", \"Model\", \"Year\" FROM "
                                                       "\"Machinery\" ORDER BY \"MachineName\"")));
}

void TFrmWaterMachineryCosts::Initialise(
    const std::vector<TWaterMachineryCost>& aMachineryCostHistory, bool aLoadMemTableArg,
    int32_t aStorageHistoryID)
{
    fStorageHistoryID = aStorageHistoryID;
    std::vector<TWaterMachineryCost> costs;
    if (aLoadMemTableArg) {
        costs = aMachineryCostHistory;
    } else if (aStorageHistoryID > 0) {
        QSqlQuery rows = Database().Execute(
            QStringLiteral("SELECT \"MachineID\", \"CostPerHour\", \"StartHourMeter\", "
                           "\"FinishHourMeter\", \"FuelperHour\", \"FuelCostperLitre\", "
                           "\"TotalFuel\", \"TotalHours\", \"MachineryCost\" FROM \"MachCostH\" "
                           "WHERE \"StorageHistoryID\" = ? ORDER BY \"MachineID\""),
            {aStorageHistoryID});
        while (rows.next())
            costs.push_back(
                {rows.value(0).toInt(), rows.value(1).toDouble(), rows.value(2).toDouble(),
                 rows.value(3).toDouble(), rows.value(4).toDouble(), rows.value(5).toDouble(),
                 rows.value(6).toDouble(), rows.value(7).toDouble(), rows.value(8).toDouble()});
    }
    std::vector<TWaterDetailGrid::TRow> rows;
    rows.reserve(costs.size());
    for (const TWaterMachineryCost& m : costs)
        rows.push_back({m.MachineID,
                        {m.CostPerHour, m.StartHourMeter, m.FinishHourMeter, m.TotalHours,
                         m.FuelperHour, m.FuelCostperLitre, m.TotalFuel, m.MachineryCost}});
    Details().SetRows(std::move(rows));
}

std::vector<TWaterMachineryCost> TFrmWaterMachineryCosts::MachineryCosts() const
{
    std::vector<TWaterMachineryCost> costs;
    for (const TWaterDetailGrid::TRow& row : Details().Rows()) {
        const std::vector<double>& v = row.Values;
        costs.push_back({row.Key, v[mcCostPerHour], v[mcStartHourMeter], v[mcFinishHourMeter],
                         v[mcFuelperHour], v[mcFuelCostperLitre], v[mcTotalFuel], v[mcTotalHours],
                         v[mcMachineryCost]});
    }
    return costs;
}

// --- labour --------------------------------------------------------------------------------------

TFrmWaterLabourCosts::TFrmWaterLabourCosts(TDbDatabase& aDb, QWidget* aParent)
    // A typed cost stands alone (the rate and hours are cleared), so the cost is editable.
    : TFrmWaterCostDetails(aDb, QStringLiteral("grdLabour"), {QStringLiteral("Labour"), 39},
                           {{QStringLiteral("$/Hour"), 13, true},
                            {QStringLiteral("Hours"), 15},
                            {QStringLiteral("Cost"), 14, true}},
                           {RecalculateLabourRow, AllZero,
                            KeyRequired(QStringLiteral("Labour cannot be blank")),
                            QStringLiteral("Labour is already present on another row.")},
                           true, aParent)
{
    setWindowTitle(QStringLiteral("Labour Costs"));
    Details().SetKeyItems(KeyItems(aDb, QStringLiteral("SELECT \"Client Id\", \"Client Name\" "
                                                       "FROM \"Client\" ORDER BY \"Client "
                                                       "Name\"")));
}

void TFrmWaterLabourCosts::Initialise(const std::vector<TWaterLabourCost>& aLabourCostHistory,
                                      bool aLoadMemTableArg, int32_t aStorageHistoryID)
{
    fStorageHistoryID = aStorageHistoryID;
    std::vector<TWaterLabourCost> costs;
    if (aLoadMemTableArg) {
        costs = aLabourCostHistory;
    } else if (aStorageHistoryID > 0) {
        QSqlQuery rows = Database().Execute(
            QStringLiteral("SELECT \"LabourID\", \"CostPerHour\", \"NumberOfHours\", "
                           "\"LabourCost\" FROM \"LabCostH\" WHERE \"StorageHistoryID\" = ? "
                           "ORDER BY \"LabourID\""),
            {aStorageHistoryID});
        while (rows.next())
            costs.push_back({rows.value(0).toInt(), rows.value(1).toDouble(),
                             rows.value(2).toDouble(), rows.value(3).toDouble()});
    }
    std::vector<TWaterDetailGrid::TRow> rows;
    rows.reserve(costs.size());
    for (const TWaterLabourCost& l : costs)
        rows.push_back({l.LabourID, {l.CostPerHour, l.NumberOfHours, l.LabourCost}});
    Details().SetRows(std::move(rows));
}

std::vector<TWaterLabourCost> TFrmWaterLabourCosts::LabourCosts() const
{
    std::vector<TWaterLabourCost> costs;
    for (const TWaterDetailGrid::TRow& row : Details().Rows())
        costs.push_back({row.Key, row.Values[lcCostPerHour], row.Values[lcNumberOfHours],
                         row.Values[lcLabourCost]});
    return costs;
}

// --- date and time -------------------------------------------------------------------------------

TFrmCropDateTime::TFrmCropDateTime(QWidget* aParent)
    : TfrmMvStayOnTop(aParent)
{
    setWindowTitle(QStringLiteral("Select Date/Time"));
    calDate = new QCalendarWidget(this);
    calDate->setObjectName(QStringLiteral("calDate"));
    const auto list = [this](QComboBox*& aBox, const char* aName) {
        aBox = new QComboBox(this);
        aBox->setObjectName(QLatin1String(aName));
    };
    list(cmbHour, "cmbHour");
    list(cmbMinute, "cmbMinute");
    list(cmbAmPm, "cmbAmPm");
    for (int hour = 1; hour <= 12; ++hour)
        cmbHour->addItem(QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')));
    for (int minute = 0; minute < 60; ++minute)
        cmbMinute->addItem(QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0')));
    cmbAmPm->addItems({QStringLiteral("AM"), QStringLiteral("PM")});
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* time = new QHBoxLayout;
    time->addWidget(cmbHour);
    time->addWidget(cmbMinute);
    time->addWidget(cmbAmPm);
    time->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(calDate);
    layout->addLayout(time);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
}

void TFrmCropDateTime::SetDateTime(TDateTime aDateTime)
{
    calDate->setSelectedDate(aDateTime.ToDate());
    const QTime time = aDateTime.ToTime();
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    cmbHour->setCurrentIndex(hour - 1);
    cmbMinute->setCurrentIndex(time.minute());
    cmbAmPm->setCurrentIndex(time.hour() >= 12 ? 1 : 0);
}

void TFrmCropDateTime::OkClick()
{
    int hour = cmbHour->currentIndex() + 1;
    const bool pm = cmbAmPm->currentIndex() == 1;
    if (pm && hour < 12)
        hour += 12;
    else if (!pm && hour == 12)
        hour = 0;
    fSelectedDateTime = TDateTime(TDateTime::FromDate(calDate->selectedDate()) +
                                  TDateTime::EncodeTime(hour, cmbMinute->currentIndex(), 0, 0));
    accept();
}

void TFrmCropDateTime::CancelClick()
{
    fSelectedDateTime = TDateTime(0);
    reject();
}
