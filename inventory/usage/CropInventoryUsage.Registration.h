#pragma once

// What crop inventory gives the crop records through the service container for the products an
// event uses: the usage model, made by its factory on the open dataset.

class TContainer;

void RegisterInventoryUsageServices(TContainer& aContainer);
