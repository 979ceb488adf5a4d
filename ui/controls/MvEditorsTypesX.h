#pragma once

// The calculator's operators and the entries of its tape.

#include <QString>

#include <functional>

enum class TCalcOperator { copMultiply, copAdd, copMinus, copDivide, copEquals };

// The operator keys: the character at position i is operator i; also what the tape prints.
inline const QString CalcOperatorKeys = QStringLiteral("*+-/=");

inline QChar CalcOperatorChar(TCalcOperator op)
{
    return CalcOperatorKeys.at(static_cast<int>(op));
}

struct TCalcRecord
{
    double Value = 0;
    TCalcOperator Op = TCalcOperator::copEquals;
};

using TCalcEvent = std::function<void(const TCalcRecord& aCalcRecord)>;
using TCalcTotalEvent = std::function<void(double aTotal)>;
