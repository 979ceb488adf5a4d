/*
 * Holds the process-wide object that answers the session's questions to the user, and puts the
 * default in its place when it is asked for and none is installed.
 */
#include "datasets/Qv.Session.GUI.h"

namespace {

std::shared_ptr<IQvSessionGUI>& Installed()
{
    static std::shared_ptr<IQvSessionGUI> gui;
    return gui;
}

} // namespace

bool TQvSessionGUIDefault::ShowDataSelect(IQvDatasetConnectionParamsPtr& aParams)
{
    aParams.reset();
    return false;
}

void SetSessionGUI(std::shared_ptr<IQvSessionGUI> aGUI)
{
    Installed() = std::move(aGUI);
}

std::shared_ptr<IQvSessionGUI> SessionGUI()
{
    if (!Installed())
        Installed() = std::make_shared<TQvSessionGUIDefault>();
    return Installed();
}
