#pragma once

// Registers the harvesting and irrigation forms with the crop main window's form table.

void RegisterCropHarvestIrrigationForms();
