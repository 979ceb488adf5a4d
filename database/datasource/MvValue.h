#pragma once

// A run-time typed value, as the newer data code hands values around (key values, mapped
// fields). Explicit, so that a list of plain values never silently becomes a list of these.

#include <QVariant>
#include <vector>

struct TValue
{
    TValue() = default;
    explicit TValue(QVariant aValue)
        : Value(std::move(aValue))
    {}
    QVariant Value;
};

using TValueArray = std::vector<TValue>;
