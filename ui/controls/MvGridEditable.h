#pragma once

// The two switches with which the record forms make a grid editable or read-only.

class TMvDBGrid;
class TmvcxCustomTableView;

// Editable sets editing and lets the keyboard delete and insert records; read-only clears all
// three.
void SetGridEditable(TMvDBGrid* grid, bool Editable);
// Sets appending, deleting, editing and inserting of the view's records to Value.
void SetViewEditable(TmvcxCustomTableView* view, bool Value);
