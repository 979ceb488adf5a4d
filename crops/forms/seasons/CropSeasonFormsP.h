#pragma once

// The open and close season forms as the crop main window's dispatcher finds them.

void RegisterCropSeasonForms();
