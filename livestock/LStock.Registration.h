#pragma once

// The livestock services in the container: the on-feed service and its repair, the data
// sources, the integrity checks' views of the livestock tables, and what the legacy upgrade
// asks of the livestock records.

class TContainer;

void RegisterLivestockServices(TContainer& aContainer);
