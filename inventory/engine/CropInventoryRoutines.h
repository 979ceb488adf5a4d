#pragma once

// The dataset's routines over produce-storage events: "Inv_Produce_QuantityAtDate" and
// "Inv_StrgH_GetLatestEventForInterval". Registering again replaces them with the same bodies.
void RegisterInventoryRoutineBodies();
