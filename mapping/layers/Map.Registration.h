#pragma once

// The mapping services the map upgrade resolves from the container.

class TContainer;

void RegisterMappingServices(TContainer& aContainer);
