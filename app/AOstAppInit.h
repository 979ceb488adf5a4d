#pragma once

// The export program's start-up object: the family's start-up steps, the program's composition
// root, the data-access templates and the session.

#include "core/startup/AAppInitBase.h"

class TOstAppInit : public TAppInitBase
{
public:
    // "Export.chm" in the program folder.
    QString GetHelpFile() const override;
    bool Init() override;
    void Finalise() override;
};
