/*
 * Chooses one of the known icon sizes and puts the program's icon in that size on a label.
 */
#include "ui/dialogs/Mv.UI.AppIcon.h"

#include "ui/forms/Qv.UI.HighDPI.h"

#include <QLabel>

namespace {

// Must stay ascending, as both searches rely on it: 50 gives 64 for exact or larger, otherwise 48.
const int KnownSizes[] = {16, 20, 24, 32, 48, 64, 72, 96, 128, 256};

} // namespace

int TAppIcon::IconSize(int ASize, bool AExactOrLarger)
{
    if (AExactOrLarger) {
        for (int size : KnownSizes)
            if (size >= ASize)
                return size;
        return 256;
    }
    int best = 16;
    for (int size : KnownSizes)
        if (size < ASize)
            best = size;
    return best;
}

int TAppIcon::LoadIcon(QLabel* AImage, int ASize, bool AExactOrLarger)
{
    const int size = IconSize(ASize, AExactOrLarger);
    AImage->clear();
    AImage->setPixmap(ProgramIcon().pixmap(size));
    return size;
}
