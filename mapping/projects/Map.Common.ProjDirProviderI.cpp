/*
 * Asks the map state on each call and caches nothing.
 */
#include "mapping/projects/Map.Common.ProjDirProviderI.h"

#include "mapping/layers/Map.Utils.h"

QString TMapStateProjDirProvider::ProjDir() const
{
    return MapState().MapProjectFolder;
}
