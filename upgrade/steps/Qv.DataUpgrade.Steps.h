#pragma once

// The registered upgrade steps: one explicit list, in the order the steps run within their
// stage, each with its version bounds and the maker that gives it its collaborators from the
// container. Called once at start-up, before the container modules load.

void RegisterDataUpgradeSteps();
