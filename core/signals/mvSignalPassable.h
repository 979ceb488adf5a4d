#pragma once

// The base of the objects that named signals carry and that can be passed between threads and
// programs as bytes: each writes its own items to a writer and reads them back in the same order.

#include "core/signals/mvSignalInterfaces.h"
#include "core/signals/mvUncounted.h"

class TSignal_COM_Passable : public TUncountedInterfacedObject, public ITransmission
{};
