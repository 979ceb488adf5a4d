#pragma once

// What crop inventory gives the crop records through the service container: the water storage
// module of an irrigation and the level-to-volume curve of a water storage, each made by its
// factory.

class TContainer;

void RegisterCropStorageServices(TContainer& aContainer);
