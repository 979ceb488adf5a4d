#pragma once

// Facts about the user, the machine and the screen that the program once asked Windows for.
// Screen and font facts come from the running GUI application; without one (a console tool,
// a test without a screen) they fall back to a plain 96-dpi, 24-bit screen. A test can pin
// them with SetScreenFactsForTesting.

#include <QString>

#include <optional>

namespace QvOs {

// The login name of the user running the program.
QString UserName();
// The user's full name as the account database holds it; empty when none is recorded.
QString UserDisplayName();
// The machine's host name.
QString ComputerName();

struct TScreenFacts
{
    int BitsPerPixel = 24;
    int ColourPlanes = 1;
    double LogicalDpiX = 96.0;
    QString UiFontName;
    double UiFontPointSize = 9.0;
    bool FontSmoothing = true;
    bool SubpixelSmoothing = false;
};

TScreenFacts ScreenFacts();

// Memory in bytes, from the kernel; all 0 when unknown. The paging file is memory and swap
// together, as much as programs may commit.
struct TMemoryStatus
{
    int MemoryLoad = 0; // percent in use
    qint64 TotalPhysical = 0;
    qint64 AvailablePhysical = 0;
    qint64 TotalPageFile = 0;
    qint64 AvailablePageFile = 0;
};
TMemoryStatus MemoryStatus();
void SetScreenFactsForTesting(const std::optional<TScreenFacts>& facts);

} // namespace QvOs
