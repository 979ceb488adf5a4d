#pragma once

// The base of forms that edit one cell of a cell grid in place. A client form reports that the
// user leaves it with a command, which the grid turns into a key (Escape, or an arrow).

#include "ui/forms/MvPnlFrm.h"

#include <cstdint>
#include <functional>

class TMvGrid;

class TfrmTableCellClient : public TfrmPanelClient
{
    Q_OBJECT
public:
    using TStopEditingEvent = std::function<void(QObject* sender, uint16_t command)>;

    explicit TfrmTableCellClient(TMvGrid* AOwner);
    TfrmTableCellClient(QWidget* AOwner, TMvGrid* AGrid);

    TMvGrid* MvGrid() const { return FMvGrid; }
    TStopEditingEvent StopEditing;

    virtual void Execute(QObject* objParm, QObject* objVar) = 0;
    // Puts the focus where editing starts.
    virtual void FocusStart() = 0;

private:
    TMvGrid* FMvGrid;
};
