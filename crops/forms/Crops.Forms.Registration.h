#pragma once

// The crop set-up forms that other forms obtain from the container: each is made with the
// services its constructor takes, shown modally by its caller and released.

class TContainer;

void RegisterCropSetupForms(TContainer& aContainer);
