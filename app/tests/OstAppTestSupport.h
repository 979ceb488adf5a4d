#pragma once

// Undoes what the program's start-up set up process-wide, so that each test starts afresh.
void ResetProgramStartUp();
