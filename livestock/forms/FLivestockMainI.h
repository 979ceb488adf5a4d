#pragma once

// The livestock main window as its activity forms see it. It belongs to the family's livestock
// program: this program registers no implementation, so the forms are reached only through one.

#include "livestock/FTypesX.h"

#include <QList>
#include <QString>

#include <cstdint>

class QObject;
class QWidget;
class TAnimal;

class ILivestockMain
{
public:
    virtual ~ILivestockMain() = default;
    // New, edit, delete and remove abort silently while the main window is read-only.
    virtual bool IsReadOnly() = 0;
    virtual TAnimal* FocusedAnimal() = 0;
    virtual void GetTickedAnimals(QList<int32_t>& aAnimalIDs) = 0;
    virtual bool AcceptsActivityType(TActivityType aActivityType) = 0;
    virtual bool MobSelected() = 0;
    // False when a mobile user changed the livestock data since the activity began; aAbort asks
    // for a silent abort.
    virtual bool CheckNoMobileChanges(const QString& aMessage, bool& aAbort) = 0;
    virtual void ActivityClosed() = 0;
    // Sent in this order after the event row was saved.
    virtual void AfterEventPosted() = 0;
    virtual void RefreshAfterEventPosted() = 0;
    virtual int32_t SelectionPosition() = 0;
    virtual void RestoreSelectionPosition(int32_t aPosition) = 0;
    virtual QWidget* ActivityForm(TActivityType aActivityType, bool aForMob) = 0;
    virtual void ActivityReset(QObject* aSender) = 0;
    virtual void BeginDetailsSave() = 0;
    virtual void EndDetailsSave() = 0;
    virtual int32_t MainWindowWidth() = 0;
};
