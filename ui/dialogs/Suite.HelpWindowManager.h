#pragma once

// Context help: the program's help file, opened with the desktop's viewer for it. One manager
// exists per process; while it exists it answers the application's help requests.

class THelpWindowManager
{
public:
    THelpWindowManager();
    ~THelpWindowManager();
    THelpWindowManager(const THelpWindowManager&) = delete;
    THelpWindowManager& operator=(const THelpWindowManager&) = delete;

    // Always handled, so no other help is tried. A context request opens the help file (the
    // desktop viewer cannot be sent to a topic, so it opens at its start); a missing file or
    // one that cannot be opened is reported. Keyword and index requests show nothing.
    bool HelpEvent(int command, int data);
};
