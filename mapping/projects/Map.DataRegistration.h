#pragma once

// The data services of the map upgrade that the container gives out.

class TContainer;

void RegisterMappingDataServices(TContainer& aContainer);
