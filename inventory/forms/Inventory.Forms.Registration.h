#pragma once

// The forms of crop inventory that other subsystems obtain from the service container: the usage
// allocation dialog the crop forms open.

class TContainer;

void RegisterInventoryFormServices(TContainer& aContainer);
