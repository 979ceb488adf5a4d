#pragma once

// Fills value objects from a row: a dictionary of column name to value.

#include <QVariantMap>
#include <memory>

using TRowValues = QVariantMap;

template <class T> class IFactory
{
public:
    virtual ~IFactory() = default;
    virtual std::shared_ptr<T> GetInstance(const TRowValues& aValues) = 0;
    // A column that is absent leaves its property as it was.
    virtual void GetInstance(const TRowValues& aValues, const std::shared_ptr<T>& aInterface) = 0;
};

// A value that does not convert raises the run time's conversion error.
int ConvertToInteger(const QVariant& aValue, const QString& aColumn);
double ConvertToFloat(const QVariant& aValue, const QString& aColumn);

// Calls aSet with the column's integer when the row has the column.
template <class TSet> void IfRowInteger(const TRowValues& aValues, const char* aColumn, TSet aSet)
{
    const QString column = QLatin1String(aColumn);
    if (aValues.contains(column))
        aSet(ConvertToInteger(aValues.value(column), column));
}
