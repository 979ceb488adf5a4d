#pragma once

// The bodies of the dataset's stored routines that this program runs. The program's start-up
// registers them; registering again replaces them with the same bodies.
void RegisterStoredRoutineBodies();
