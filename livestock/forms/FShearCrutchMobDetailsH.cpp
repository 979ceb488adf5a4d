/*
 * Lists the activity's animal grid in a table, one table row per grid row, and writes each edited
 * count straight into that grid. The grid is held by reference and matched by row index, so it
 * must outlive the dialog and keep its row order while the dialog is open. Saving therefore only
 * has to close with mrOk, while cancelling copies OldMobCount back over the edits. The total is
 * summed from the grid after each edit, not from the table's cells.
 */
#include "livestock/forms/FShearCrutchMobDetailsH.h"

#include "livestock/forms/FActivityBaseH.h"
#include "ui/forms/MvMsgBox.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

// The order must match the header labels set in the constructor; the change handler also uses it
// to tell an edited count from other cells.
enum TMobColumn { colDescription = 0, colNewMobCount = 1, colMobCount = 2 };

} // namespace

TfrmShearCrutchMobDetails::TfrmShearCrutchMobDetails(TActivityAnimalGrid& aGrid, QWidget* parent)
    : TfrmMvStayOnTop(parent)
    , fGrid(aGrid)
{
    setObjectName(QStringLiteral("frmShearCrutchMobDetails"));
    setWindowTitle(QStringLiteral("Shearing/Crutching Mob Details"));
    SetCentredOnOwner(true);
    grdMobCount = new QTableWidget(int(fGrid.Rows().size()), 3, this);
    grdMobCount->setObjectName(QStringLiteral("grdMobCount"));
    grdMobCount->setHorizontalHeaderLabels({QStringLiteral("Mob (Head Count)"),
                                            QStringLiteral("Mob Count"),
                                            QStringLiteral("MobCount")});
    grdMobCount->setColumnHidden(colMobCount, true);
    grdMobCount->horizontalHeader()->setStretchLastSection(false);
    grdMobCount->setTabKeyNavigation(true);
    int row = 0;
    for (const TActivityAnimalRow& animal : fGrid.Rows()) {
        auto* description = new QTableWidgetItem(animal.Description);
        // Enabled without the editable flag, so the description can't be typed over.
        description->setFlags(Qt::ItemIsEnabled);
        grdMobCount->setItem(row, colDescription, description);
        grdMobCount->setItem(row, colNewMobCount,
                             new QTableWidgetItem(QString::number(animal.NewMobCount)));
        grdMobCount->setItem(row, colMobCount,
                             new QTableWidgetItem(QString::number(animal.MobCount)));
        ++row;
    }
    lblMobCountTotal = new QLabel(this);
    lblMobCountTotal->setObjectName(QStringLiteral("lblMobCountTotal"));
    lblMobCountTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    btnSave = new QPushButton(QStringLiteral("&Save"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(grdMobCount, 0, 0, 1, 3);
    layout->addWidget(lblMobCountTotal, 1, 0, 1, 3);
    layout->addWidget(btnSave, 2, 1);
    layout->addWidget(btnCancel, 2, 2);
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    // Connected only after the rows are filled, because setItem also raises itemChanged and would
    // run the handler for each cell.
    connect(grdMobCount, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* aItem) {
        if (aItem->column() != colNewMobCount || size_t(aItem->row()) >= fGrid.Rows().size())
            return;
        // toInt gives 0 for text that isn't a number, so an emptied cell takes no head from that
        // mob.
        fGrid.Rows()[size_t(aItem->row())].NewMobCount = aItem->text().toInt();
        ShowTotal();
    });
    if (grdMobCount->rowCount() > 0)
        grdMobCount->setCurrentCell(0, colNewMobCount);
    ShowTotal();
}

void TfrmShearCrutchMobDetails::ShowTotal()
{
    int total = 0;
    for (const TActivityAnimalRow& animal : fGrid.Rows())
        total += animal.NewMobCount;
    lblMobCountTotal->setText(QString::number(total));
}

void TfrmShearCrutchMobDetails::btnSaveClick()
{
    // A count still being typed is taken too: moving off the cell commits its editor.
    grdMobCount->setCurrentItem(nullptr);
    done(mrOk);
}

void TfrmShearCrutchMobDetails::btnCancelClick()
{
    // The edits are already in the grid, so closing alone would keep them.
    for (TActivityAnimalRow& animal : fGrid.Rows())
        animal.NewMobCount = animal.OldMobCount;
    done(mrCancel);
}
