#pragma once

// One pack size of a register product, as text such as a quantity with a unit.

#include <QList>
#include <QString>

struct TApvmaPackSize
{
    QString ProductCode;
    QString PackSize;
};

using TApvmaPackSizeList = QList<TApvmaPackSize>;
