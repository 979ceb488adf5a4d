#pragma once

// The livestock main window as its activity forms see it. The family's livestock program
// registers it; this program registers none, so the forms are reached only through it.

#include <cstdint>

class ILivestockMain
{
public:
    virtual ~ILivestockMain() = default;
    // The activity shown for the main window's current animal or mob.
    virtual int32_t CurrentAnimalID() const = 0;
    virtual void RefreshAnimals() = 0;
};
