#pragma once

// The water use index and growth stages forms in the crop main window's form table.

void RegisterCropWaterUseGrowthStageForms();
