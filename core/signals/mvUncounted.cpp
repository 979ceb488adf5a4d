/*
 * Gives the root class's virtual destructor its one out-of-line definition.
 */
#include "core/signals/mvUncounted.h"

TUncountedInterfacedObject::~TUncountedInterfacedObject() = default;
