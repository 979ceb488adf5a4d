#pragma once

// The bodies of the crop records' dataset routines.

// "Crop_Plant_UpdateSeasonVariety" joins the routine registry; later calls change nothing.
void RegisterCropRoutineBodies();
