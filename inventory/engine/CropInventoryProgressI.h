#pragma once

// Where the inventory's long runs (the load, the costing, the write-back) show how far they
// are: the forms give a progress dialog, the upgrade its own bar, a test a recorder.

#include <QString>

class IInventoryProgress
{
public:
    virtual ~IInventoryProgress() = default;
    // Shows the title; the run has begun.
    virtual void Execute(const QString& aTitle) = 0;
    virtual void SetMessage(const QString& aText) = 0;
    virtual void ShowProgress(int aCount, int aTotal) = 0;
    virtual void HideProgress() = 0;
};
