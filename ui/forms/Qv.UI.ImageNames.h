#pragma once

#include <QString>

class TResImageNames
{
public:
    // The base name followed by the size suffix for the scale factor ("save" at 24 pixels and
    // 125 % gives "save-32"). Raises EQvException for a base size other than 16, 20, 24 and 32.
    static QString ImageNameForDisplayScale(int aBaseSize, const QString& aBaseName,
                                            float aScaleFactor);
};
