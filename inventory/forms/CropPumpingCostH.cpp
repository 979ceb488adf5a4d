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

// --- the shared grid -----------------------------------------------------------------------------

TFrmWaterCostDetails::TFrmWaterCostDetails(TDbDatabase& aDb, QWidget* aParent)
    : TfrmMvStayOnTop(aParent)
    , fDb(aDb)
{}

void TFrmWaterCostDetails::BuildControls(const QString& aGridName, const TColumn& aKeyColumn,
                                         const std::vector<TColumn>& aColumns)
{
    fColumns = aColumns;
    fGrid = new QTableWidget(0, int(aColumns.size()) + 1, this);
    fGrid->setObjectName(aGridName);
    fGrid->installEventFilter(this);
    QStringList titles{aKeyColumn.Title};
    for (const TColumn& column : aColumns)
        titles << column.Title;
    fGrid->setHorizontalHeaderLabels(titles);
    const int charWidth = fGrid->fontMetrics().averageCharWidth();
    fGrid->horizontalHeaderItem(0)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    fGrid->horizontalHeader()->resizeSection(0, aKeyColumn.Width * charWidth);
    for (int i = 0; i < int(aColumns.size()); ++i) {
        fGrid->horizontalHeaderItem(i + 1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        fGrid->horizontalHeader()->resizeSection(i + 1, aColumns[i].Width * charWidth);
    }

    const auto button = [this](QPushButton*& aButton, const QString& aCaption, const char* aName) {
        aButton = new QPushButton(aCaption, this);
        aButton->setObjectName(QLatin1String(aName));
    };
    button(btnAdd, QStringLiteral("+"), "btnAdd");
    button(btnDelete, QStringLiteral("-"), "btnDelete");
    button(btnClear, QStringLiteral("Clear"), "btnClear");
    button(btnSave, QStringLiteral("&Save"), "btnSave");
    button(btnCancel, QStringLiteral("Cancel"), "btnCancel");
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
    layout->addWidget(fGrid, 1);
    layout->addLayout(buttons);

    connect(btnAdd, &QPushButton::clicked, this, [this] { AddRow(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteRow(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { ClearRows(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(fGrid, &QTableWidget::cellChanged, this,
            [this](int aRow, int aColumn) { CellChanged(aRow, aColumn); });
    connect(
        fGrid, &QTableWidget::currentCellChanged, this,
        [this](int aRow, int, int aPreviousRow, int) { CurrentRowChanged(aRow, aPreviousRow); });
}

void TFrmWaterCostDetails::SetKeyItems(std::vector<std::pair<int32_t, QString>> aItems)
{
    fKeyItems = std::move(aItems);
}

void TFrmWaterCostDetails::SetRows(std::vector<TRow> aRows)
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

void TFrmWaterCostDetails::InsertGridRow(int aRow)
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

void TFrmWaterCostDetails::ShowRow(int aRow)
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

void TFrmWaterCostDetails::BeginEdit(int aRow)
{
    if (fPending == aRow)
        return;
    fPending = aRow;
    fPendingOriginal = fRows[aRow];
}

void TFrmWaterCostDetails::CellChanged(int aRow, int aColumn)
{
    if (fShowing || aColumn < 1 || aRow >= int(fRows.size()))
        return;
    BeginEdit(aRow);
    TRow& row = fRows[aRow];
    const double typed = QuantityFromText(fGrid->item(aRow, aColumn)->text());
    row.Values[aColumn - 1] = fColumns[aColumn - 1].Currency ? RoundToCurrency(typed) : typed;
    Recalculate(row, aColumn - 1);
    ShowRow(aRow);
}

void TFrmWaterCostDetails::CurrentRowChanged(int aRow, int aPreviousRow)
{
    if (fShowing || aRow == aPreviousRow || fPending < 0 || fPending != aPreviousRow)
        return;
    if (!PostPending()) {
        const bool wasShowing = std::exchange(fShowing, true);
        fGrid->setCurrentCell(fPending, fGrid->currentColumn());
        fShowing = wasShowing;
    }
}

bool TFrmWaterCostDetails::PostPending()
{
    if (fPending < 0)
        return true;
    TRow& row = fRows[fPending];
    if (row.Key == 0) {
        if (!IsBlank(row)) {
            ShowMsg(BlankKeyMessage());
            return false;
        }
        const int blank = fPending;
        fPending = -1;
        fPendingOriginal.reset();
        fRows.erase(fRows.begin() + blank);
        const bool wasShowing = std::exchange(fShowing, true);
        fGrid->removeRow(blank);
        fShowing = wasShowing;
        return true;
    }
    for (int other = 0; other < int(fRows.size()); ++other)
        if (other != fPending && fRows[other].Key == row.Key) {
            ShowMsg(DuplicateKeyMessage());
            // The row stays in edit with its key cleared, for the user to choose another.
            row.Key = 0;
            ShowRow(fPending);
            return false;
        }
    fPending = -1;
    fPendingOriginal.reset();
    return true;
}

void TFrmWaterCostDetails::AbandonPending()
{
    if (fPending < 0)
        return;
    const int row = fPending;
    fPending = -1;
    if (fPendingOriginal) {
        fRows[row] = *fPendingOriginal;
        fPendingOriginal.reset();
        ShowRow(row);
        return;
    }
    fRows.erase(fRows.begin() + row);
    const bool wasShowing = std::exchange(fShowing, true);
    fGrid->removeRow(row);
    fShowing = wasShowing;
}

void TFrmWaterCostDetails::AddRow()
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

void TFrmWaterCostDetails::DeleteRow()
{
    const int row = fGrid->currentRow();
    if (row < 0 || row >= int(fRows.size()))
        return;
    if (fPending == row) {
        fPending = -1;
        fPendingOriginal.reset();
    } else if (fPending > row) {
        --fPending;
    }
    fRows.erase(fRows.begin() + row);
    const bool wasShowing = std::exchange(fShowing, true);
    fGrid->removeRow(row);
    fShowing = wasShowing;
}

void TFrmWaterCostDetails::ClearRows()
{
    SetRows({});
}

void TFrmWaterCostDetails::Save()
{
    if (PostPending())
        accept();
}

void TFrmWaterCostDetails::reject()
{
    if (CancelAbandonsEdit())
        AbandonPending();
    if (Editing())
        return;
    TfrmMvStayOnTop::reject();
}

bool TFrmWaterCostDetails::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // Escape in the grid abandons the row being edited, as a data grid does.
    if (aWatched == fGrid && aEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(aEvent)->key() == Qt::Key_Escape && Editing()) {
        AbandonPending();
        return true;
    }
    return TfrmMvStayOnTop::eventFilter(aWatched, aEvent);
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

} // namespace

TFrmWaterMachineryCosts::TFrmWaterMachineryCosts(TDbDatabase& aDb, QWidget* aParent)
    : TFrmWaterCostDetails(aDb, aParent)
{
    setWindowTitle(QStringLiteral("Water Machinery Costs"));
    BuildControls(QStringLiteral("grdMachinery"), {QStringLiteral("Machine"), 26},
                  {{QStringLiteral("$/Hour"), 13, true},
                   {QStringLiteral("Meter\nStart"), 13},
                   {QStringLiteral("Meter\nFinish"), 13},
                   {QStringLiteral("\nTotal Hours"), 13},
                   {QStringLiteral("Fuel\nL/Hour"), 6},
                   {QStringLiteral("Fuel\n$/L"), 6, true},
                   {QStringLiteral("Fuel\nTotal Litres"), 14},
                   {QStringLiteral("\nCost"), 15, true, true}});
    SetKeyItems(KeyItems(aDb, QStringLiteral("SELECT \"MachineID\", \"MachineName\", \"Make\", "
                                             "\"Model\", \"Year\" FROM \"Machinery\" ORDER BY "
                                             "\"MachineName\"")));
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
    std::vector<TRow> rows;
    rows.reserve(costs.size());
    for (const TWaterMachineryCost& m : costs)
        rows.push_back({m.MachineID,
                        {m.CostPerHour, m.StartHourMeter, m.FinishHourMeter, m.TotalHours,
                         m.FuelperHour, m.FuelCostperLitre, m.TotalFuel, m.MachineryCost}});
    SetRows(std::move(rows));
}

std::vector<TWaterMachineryCost> TFrmWaterMachineryCosts::MachineryCosts() const
{
    std::vector<TWaterMachineryCost> costs;
    for (const TRow& row : Rows()) {
        const std::vector<double>& v = row.Values;
        costs.push_back({row.Key, v[mcCostPerHour], v[mcStartHourMeter], v[mcFinishHourMeter],
                         v[mcFuelperHour], v[mcFuelCostperLitre], v[mcTotalFuel], v[mcTotalHours],
                         v[mcMachineryCost]});
    }
    return costs;
}

void TFrmWaterMachineryCosts::Recalculate(TRow& aRow, int aChangedColumn)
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

bool TFrmWaterMachineryCosts::IsBlank(const TRow& aRow) const
{
    // Hours alone cost nothing: a row without a machine is blank unless it holds a reading, a
    // rate, fuel or a cost.
    for (int i = 0; i < int(aRow.Values.size()); ++i)
        if (i != mcTotalHours && aRow.Values[i] != 0)
            return false;
    return true;
}

QString TFrmWaterMachineryCosts::BlankKeyMessage() const
{
    return QStringLiteral("Please select a machine");
}

QString TFrmWaterMachineryCosts::DuplicateKeyMessage() const
{
    return QStringLiteral("Details for this machine have already been entered.");
}

// --- labour --------------------------------------------------------------------------------------

TFrmWaterLabourCosts::TFrmWaterLabourCosts(TDbDatabase& aDb, QWidget* aParent)
    : TFrmWaterCostDetails(aDb, aParent)
{
    setWindowTitle(QStringLiteral("Labour Costs"));
    // A typed cost stands alone (the rate and hours are cleared), so the cost is editable.
    BuildControls(QStringLiteral("grdLabour"), {QStringLiteral("Labour"), 39},
                  {{QStringLiteral("$/Hour"), 13, true},
                   {QStringLiteral("Hours"), 15},
                   {QStringLiteral("Cost"), 14, true}});
    SetKeyItems(KeyItems(aDb, QStringLiteral("SELECT \"Client Id\", \"Client Name\" FROM "
                                             "\"Client\" ORDER BY \"Client Name\"")));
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
    std::vector<TRow> rows;
    rows.reserve(costs.size());
    for (const TWaterLabourCost& l : costs)
        rows.push_back({l.LabourID, {l.CostPerHour, l.NumberOfHours, l.LabourCost}});
    SetRows(std::move(rows));
}

std::vector<TWaterLabourCost> TFrmWaterLabourCosts::LabourCosts() const
{
    std::vector<TWaterLabourCost> costs;
    for (const TRow& row : Rows())
        costs.push_back({row.Key, row.Values[lcCostPerHour], row.Values[lcNumberOfHours],
                         row.Values[lcLabourCost]});
    return costs;
}

void TFrmWaterLabourCosts::Recalculate(TRow& aRow, int aChangedColumn)
{
    std::vector<double>& v = aRow.Values;
    if (aChangedColumn == lcLabourCost) {
        v[lcCostPerHour] = 0;
        v[lcNumberOfHours] = 0;
    } else {
        v[lcLabourCost] = RoundToCurrency(v[lcCostPerHour] * v[lcNumberOfHours]);
    }
}

bool TFrmWaterLabourCosts::IsBlank(const TRow& aRow) const
{
    return std::all_of(aRow.Values.begin(), aRow.Values.end(),
                       [](double aValue) { return aValue == 0; });
}

QString TFrmWaterLabourCosts::BlankKeyMessage() const
{
    return QStringLiteral("Labour cannot be blank");
}

QString TFrmWaterLabourCosts::DuplicateKeyMessage() const
{
    return QStringLiteral("Labour is already present on another row.");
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
