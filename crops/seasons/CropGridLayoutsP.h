#pragma once

// The user's layout of a grid view (column order, widths, visibility, sorting and, for the
// grouped view, grouping) kept in the per-user key store, one key per view under the key path
// of the module that owns the grid.

#include <QString>

class TmvcxCustomTableView;

// Stores the layout under aKeyPath + "\" + aViewName, replacing what was kept there.
void StoreGridViewToRegistry(TmvcxCustomTableView& aView, const QString& aViewName,
                             const QString& aKeyPath);

// Restores the layout kept under aKeyPath + "\" + aViewName. Until a layout was stored once the
// view keeps its own and no key is made. The form makes every column, so aChildrenCreating has
// nothing to add.
void RestoreGridViewFromRegistry(TmvcxCustomTableView& aView, const QString& aViewName,
                                 const QString& aKeyPath, bool aUngroup,
                                 bool aChildrenCreating = false);

// Takes every column out of grouping and shows it as an ordinary column.
void UngroupGridView(TmvcxCustomTableView& aView);
