#pragma once

// The crop records' services in the container: the register products kept in the dataset, the
// register product store over them, and the unit look-up of register pack sizes.

class TContainer;

void RegisterCropServices(TContainer& aContainer);
