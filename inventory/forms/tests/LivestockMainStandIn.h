#pragma once

// The livestock program's main window as the inventory window's tests see it: it counts the
// refreshes it is asked for and hands out the activity form the test gives it.

#include "livestock/forms/FLivestockMainI.h"

#include <QList>

#include <functional>
#include <utility>

class TLivestockMainStandIn : public ILivestockMain
{
public:
    bool IsReadOnly() override { return false; }
    TAnimal* FocusedAnimal() override { return nullptr; }
    void GetTickedAnimals(QList<int32_t>&) override {}
    bool AcceptsActivityType(TActivityType) override { return true; }
    bool MobSelected() override { return false; }
    bool CheckNoMobileChanges(const QString&, bool&) override { return true; }
    void ActivityClosed() override {}
    void AfterEventPosted() override {}
    void RefreshAfterEventPosted() override { ++Refreshes; }
    int32_t SelectionPosition() override { return 0; }
    void RestoreSelectionPosition(int32_t) override {}
    QWidget* ActivityForm(TActivityType aActivityType, bool aForMob) override
    {
        FormsAsked << std::pair{aActivityType, aForMob};
        return Form;
    }
    void ActivityReset(QObject*) override {}
    void BeginDetailsSave() override {}
    void EndDetailsSave() override {}
    int32_t MainWindowWidth() override { return 0; }

    int Refreshes = 0;
    QWidget* Form = nullptr;
    QList<std::pair<TActivityType, bool>> FormsAsked;
};
