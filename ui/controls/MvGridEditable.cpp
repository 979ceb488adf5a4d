/*
 * Switches editing on or off by adding or removing a fixed set of flags in the options of a grid
 * or view, so flags outside that set keep their state.
 */
#include "ui/controls/MvGridEditable.h"

#include "ui/controls/MvDBGrid.h"
#include "ui/controls/mvcxGrid.h"

void SetGridEditable(TMvDBGrid* grid, bool Editable)
{
    const TMvDBGrid::TMvGridKeyOptions keys = TMvDBGrid::dgAllowDelete | TMvDBGrid::dgAllowInsert;
    if (Editable) {
        grid->SetOptions(grid->Options() | TMvDBGrid::dgEditing);
        grid->SetKeyOptions(grid->KeyOptions() | keys);
    } else {
        // Wrapped in the flag set type first, so that ~ gives a mask of that type.
        grid->SetOptions(grid->Options() & ~TMvDBGrid::TMvGridOptions(TMvDBGrid::dgEditing));
        grid->SetKeyOptions(grid->KeyOptions() & ~keys);
    }
}

void SetViewEditable(TmvcxCustomTableView* view, bool Value)
{
    const TcxDataOptions all = dcoAppending | dcoDeleting | dcoEditing | dcoInserting;
    view->SetDataOptions(Value ? view->DataOptions() | all : view->DataOptions() & ~all);
}
