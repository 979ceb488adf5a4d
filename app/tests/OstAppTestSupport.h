#pragma once

#include "datasets/Qv.Session.GUI.h"

// Undoes what the program's start-up set up process-wide, so that each test starts afresh.
void ResetProgramStartUp();

// The session's dialogs, answering "create new books" for a folder without a dataset.
class TNewBooksGUI : public TQvSessionGUIDefault
{
public:
    int ShowNewDataOptions() override { return 1; }
};
