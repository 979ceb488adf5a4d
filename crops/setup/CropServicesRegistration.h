#pragma once

// The crop records' services in the container: the register products kept in the dataset, the
// register product store over them, the unit look-up of register pack sizes, and the crop-area
// update of the data upgrade.

class TContainer;

void RegisterCropServices(TContainer& aContainer);
