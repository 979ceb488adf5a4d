#pragma once

// The forms of crop inventory that other subsystems obtain from the service container: the usage
// allocation dialog and the harvest delivery grid the crop forms open.

class TContainer;

void RegisterInventoryFormServices(TContainer& aContainer);
