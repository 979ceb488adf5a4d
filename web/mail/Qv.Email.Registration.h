#pragma once

// The mail services the container hands out: the method check, the configuration, its
// validator, the account row and the message; and the factory through which the session makes
// its configuration.

class TContainer;

void RegisterEmailTypes(TContainer& aContainer);
