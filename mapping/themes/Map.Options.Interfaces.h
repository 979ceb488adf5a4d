#pragma once

// The map options of a project that the upgrade hands to the services converting it.

// Plain values; the caller owns them.
struct TMapProjectSettings
{
    int AreaUnitsIndex = 0;
    int DistanceUnitsIndex = 0;
    bool LegacyLSZoomActive = false;
    // The scale at which the legacy label and symbol zoom drew sizes as given; 0 when the
    // project did not use it.
    double LegacyLSZoomBaseScale = 0;
    double LegacyLSZoomMinFontSize = 0;
    double LegacyLSZoomMaxFontSize = 0;
};
