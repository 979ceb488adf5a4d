#pragma once

class QLabel;

// The program's icon in the size that fits best.
class TAppIcon
{
public:
    // With AExactOrLarger the first known size not below ASize (256 when none fits), otherwise
    // the largest known size below ASize (16 when none); answers the size used.
    static int IconSize(int ASize, bool AExactOrLarger);
    static int LoadIcon(QLabel* AImage, int ASize, bool AExactOrLarger);
};
