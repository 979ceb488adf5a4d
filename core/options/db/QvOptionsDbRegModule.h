#pragma once

// Puts the dataset's options into the container: the data options over "QvStart", the option
// storage over dataset tables and the company currency format the locale reads.

#include "core/app/Qv.Ioc.h"

class TQvOptionsDbRegModule : public TRegistrationModule
{
public:
    void Load(TContainer& container) override;
};
