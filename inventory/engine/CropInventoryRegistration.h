#pragma once

// The crop inventory's services in the container: the usage-cost write-back the legacy upgrade
// runs on older sets of books.

class TContainer;

void RegisterInventoryServices(TContainer& aContainer);
