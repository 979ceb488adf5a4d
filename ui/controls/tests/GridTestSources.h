/*
 * A grid view addresses a value here by record and item index, and inserting or deleting a record
 * ends with DataChanged so that the view can follow.
 */
#pragma once

// Records held in memory for the grid views of the tests and benchmarks.

#include "ui/controls/mvcxGrid.h"

#include <QVariantList>

#include <vector>

class TListDataSource : public TmvcxCustomDataSource
{
public:
    std::vector<QVariantList> Records;

    int GetRecordCount() const override { return int(Records.size()); }
    QVariant GetValue(int aRecordIndex, int aItemIndex) const override
    {
        // An item past the end of a record reads as an invalid QVariant; a bad record index throws
        // std::out_of_range.
        return Records.at(size_t(aRecordIndex)).value(aItemIndex);
    }
    void SetValue(int aRecordIndex, int aItemIndex, const QVariant& aValue) override
    {
        Records.at(size_t(aRecordIndex))[aItemIndex] = aValue;
    }
    void DeleteRecord(int aRecordIndex) override
    {
        Records.erase(Records.begin() + aRecordIndex);
        DataChanged();
    }
    void InsertRecord(int aRecordIndex) override
    {
        Records.insert(Records.begin() + aRecordIndex, QVariantList{});
        DataChanged();
    }
};
