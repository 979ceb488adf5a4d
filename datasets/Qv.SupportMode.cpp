/*
 * Answers from an in-memory flag or the command line; clearing the flag leaves a given switch in
 * force.
 */
#include "datasets/Qv.SupportMode.h"

bool TQuorvelSupportMode::IsSupportMode()
{
    return fSupportMode || FindCmdLineSwitch(fCommandLine(), QStringLiteral("S"));
}

bool TQuorvelSupportMode::EnableSupportMode()
{
    fSupportMode = true;
    return true;
}

bool TQuorvelSupportMode::DisableSupportMode()
{
    fSupportMode = false;
    return true;
}
