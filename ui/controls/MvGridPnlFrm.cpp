/*
 * Sets a cell form up as a hidden child widget; the one-argument constructor makes the grid its
 * owner as well.
 */
#include "ui/controls/MvGridPnlFrm.h"

#include "ui/controls/MvGrid.h"

TfrmTableCellClient::TfrmTableCellClient(TMvGrid* AOwner)
    : TfrmTableCellClient(AOwner, AOwner)
{}

TfrmTableCellClient::TfrmTableCellClient(QWidget* AOwner, TMvGrid* AGrid)
    : TfrmPanelClient(AOwner)
    , FMvGrid(AGrid)
{
    // Shown only inside the cell's editor panel.
    setWindowFlags(Qt::Widget);
    hide();
}
