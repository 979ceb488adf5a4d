#pragma once

// Field reads and writes of the activity calculations: the current row of a memory table or a
// lookup, by field name (letter case ignored), money rounded to the currency's four decimals as
// it is stored.

#include "core/base/MvNumber.h"
#include "platform/db/DbDataSet.h"
#include "platform/db/DbTable.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <utility>

namespace CropCalcRows {

inline double Num(IDbDataSet& aRows, const QString& aField)
{
    return aRows.FieldByName(aField).AsFloat();
}

inline int32_t Int(IDbDataSet& aRows, const QString& aField)
{
    return aRows.FieldByName(aField).AsInteger();
}

inline QString Text(IDbDataSet& aRows, const QString& aField)
{
    return aRows.FieldByName(aField).AsString();
}

inline bool Flag(IDbDataSet& aRows, const QString& aField)
{
    return aRows.FieldByName(aField).AsBoolean();
}

inline bool HasValue(IDbDataSet& aRows, const QString& aField)
{
    return !aRows.FieldByName(aField).IsNull();
}

inline void Put(IDbDataSet& aRows, const QString& aField, const QVariant& aValue)
{
    aRows.FieldByName(aField).SetValue(aValue);
}

inline void PutMoney(IDbDataSet& aRows, const QString& aField, double aValue)
{
    aRows.FieldByName(aField).SetValue(RoundToCurrency(aValue));
}

inline bool Editing(const IDbDataSet& aRows)
{
    return aRows.State() == TDbDataSetState::dsEdit || aRows.State() == TDbDataSetState::dsInsert;
}

// Puts the row into edit mode unless it is being edited or inserted already.
inline void BeginEdit(IDbDataSet& aRows)
{
    if (!Editing(aRows))
        aRows.Edit();
}

// Posts a pending edit, so that the rows can be walked.
inline void PostEdit(IDbDataSet& aRows)
{
    if (Editing(aRows))
        aRows.Post();
}

inline bool HasRows(IDbDataSet* aRows)
{
    return aRows && aRows->Active() && !aRows->IsEmpty();
}

// a ÷ b, 0 when b is not above 0.
inline double PerPositive(double a, double b)
{
    return b > 0 ? a / b : 0;
}

// Finds the row whose field holds the value, ordering the table by that field first.
inline bool Seek(TDbTable& aTable, const QString& aField, const QVariant& aValue)
{
    if (!aTable.Active())
        return false;
    const QStringList order = aTable.IndexFieldNames();
    if (order.size() != 1 || order.first().compare(aField, Qt::CaseInsensitive) != 0)
        aTable.SetIndexFieldNames(aField);
    return aTable.FindKey({aValue});
}

// Raises a flag for the scope's life, lowering it also when the scope ends by an exception.
class TFlagScope
{
public:
    explicit TFlagScope(bool& aFlag)
        : fFlag(aFlag)
    {
        fFlag = true;
    }
    ~TFlagScope() { fFlag = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& fFlag;
};

// Restricts a template table to one activity while it lives; afterwards the table follows
// the store's current activity again.
class TActivityRange
{
public:
    TActivityRange(TDbTable& aTable, int32_t aActivityID, const std::function<void()>& aRestore)
        : fRestore(aRestore)
    {
        const QStringList order = aTable.IndexFieldNames();
        if (order.isEmpty() ||
            order.first().compare(QStringLiteral("ActivityID"), Qt::CaseInsensitive) != 0)
            aTable.SetIndexFieldNames(QStringLiteral("ActivityID"));
        aTable.SetRange({aActivityID}, {aActivityID});
        aTable.First();
    }
    ~TActivityRange() { fRestore(); }
    TActivityRange(const TActivityRange&) = delete;
    TActivityRange& operator=(const TActivityRange&) = delete;

private:
    std::function<void()> fRestore;
};

// Whether the template table holds rows of the activity.
inline bool TemplateHasRows(TDbTable& aTemplate, int32_t aActivityID,
                            const std::function<void()>& aFollow)
{
    if (!aTemplate.Active())
        return false;
    TActivityRange range(aTemplate, aActivityID, aFollow);
    return !aTemplate.IsEmpty();
}

} // namespace CropCalcRows
